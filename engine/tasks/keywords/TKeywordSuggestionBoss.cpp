#include "tasks/keywords/TKeywordSuggestionBoss.h"

#include "engines/keywords/TKeywordSuggest.h"
#include "util/Clock.h"

namespace {

constexpr qint64 kStartPauseMs = 300;
// The service is asked for a few more than needed, as it returns the seed and
// keywords the window may already list.
constexpr int kExtraSuggestions = 5;

} // namespace

TKeywordSuggestionBoss::TKeywordSuggestionBoss(const QString& keyword, QObject* parent)
    : TBoss(parent)
    , m_keyword(keyword)
    , m_listed(keyword)
{
}

TKeywordSuggestionBoss::~TKeywordSuggestionBoss()
{
    Shutdown();
}

void TKeywordSuggestionBoss::Execute()
{
    ReportStatus(QStringLiteral("Fetching keywords..."), true);
    Clock::instance().sleepMs(kStartPauseMs, StopFlag());
    if (Terminated())
        return;

    const TKeywordSuggest suggest(m_keyword, TotalKeywords + kExtraSuggestions, StopFlag());
    if (Terminated())
        return;
    MergeSuggestions(suggest.Result);
    if (Terminated())
        return;
    Send(&TKeywordSuggestionBoss::resultReady, m_result);
}

void TKeywordSuggestionBoss::MergeSuggestions(const TKeywordFinderResult& fetched)
{
    TKeywordFinderResult merged;
    merged.Source = fetched.Source;
    merged.Keyword = fetched.Keyword;
    for (const TSuggestionResult& suggestion : fetched.Suggestions) {
        if (Terminated())
            break;
        if (m_listed.contains(suggestion.Keyword))
            continue;
        if (m_listed.size() < TotalKeywords) {
            m_listed.append(suggestion.Keyword);
            merged.Suggestions.append(suggestion);
        }
    }
    m_result = merged;
}
