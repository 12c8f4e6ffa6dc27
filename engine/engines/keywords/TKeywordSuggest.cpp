/*
 * Collects the keywords related to one seed while the object is being built. The constructor runs
 * Fetch, which sends one suggestion request, lower-cases the answer and hands the keyword of each
 * pair to AddSuggestion. Count and Result.Suggestions are reset together and grow together.
 */
#include "engines/keywords/TKeywordSuggest.h"

#include "engines/keywords/KeywordDataService.h"
#include "net/TWebStuff.h"

const QString TKeywordSuggest::UserAgent = QStringLiteral("Mozilla/3.0 (compatible; QVv3 APIv5.4)");

TKeywordSuggest::TKeywordSuggest(const QString& keyword, int limit, const std::atomic_bool* stop)
    : Keyword(keyword)
    , Limit(limit)
    , m_stop(stop)
{
    Result.Source = QStringLiteral("Cache");
    Result.Keyword = keyword;
    Fetch();
}

bool TKeywordSuggest::Fetch()
{
    Count = 0;
    Result.Suggestions.clear();

    Failure.clear();

    TWebReply reply = TWebReply::Failed();
    {
        TWebStuff http;
        http.SetStopFlag(m_stop);
        http.SetUserAgent(UserAgent);
        reply = KeywordDataService::Call(http, KeywordDataService::SuggestionModule(Keyword, Limit));
    }
    QString answer = reply.Body().toLower();
    // Settled before any pair is read, so a refusal such as "false" ends here with its reason. An
    // answer without usable pairs leaves Failure empty, though Fetch returns false for it too.
    Failure = KeywordDataService::AnswerFailure(answer, reply.Failure());
    if (!Failure.isEmpty())
        return false;

    // A keyword the service has no figure for is still a suggestion.
    answer.replace(QStringLiteral(":false}"), QStringLiteral(":0}"));
    for (const TKeywordDataPair& pair : KeywordDataService::ReadPairs(answer))
        AddSuggestion(pair.Keyword);
    return Count > 0;
}

void TKeywordSuggest::AddSuggestion(const QString& text)
{
    if (text == Keyword)
        return;
    Result.Suggestions.append(TSuggestionResult{text});
    ++Count;
}
