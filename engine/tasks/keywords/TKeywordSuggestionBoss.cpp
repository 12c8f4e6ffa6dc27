/*
 * Asks the suggestion service once for keywords related to a seed and keeps the ones not yet
 * listed. Execute builds a TKeywordSuggest, reports its failure if there is one, and gives its
 * result to MergeSuggestions, which fills m_listed and m_result. The seed already occupies one
 * entry of m_listed, so it counts towards TotalKeywords and is skipped when the service returns
 * it.
 */
#include "tasks/keywords/TKeywordSuggestionBoss.h"

#include "engines/keywords/TKeywordSuggest.h"
#include "util/Clock.h"
#include "util/ProgramLog.h"

namespace {

constexpr qint64 kStartPauseMs = 300;
// The service is asked for a few more than needed, as it returns the seed and
// keywords the window may already list.
constexpr int kExtraSuggestions = 5;

} // namespace

const QString TKeywordSuggestionBoss::SourceName = QStringLiteral("Keyword suggestion service");

TKeywordSuggestionBoss::TKeywordSuggestionBoss(TKeywordSuggestionInput input, QObject* parent)
    : TBoss(parent)
    , m_input(std::move(input))
    , m_listed(m_input.Keyword)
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

    // With TotalKeywords 20 the service is asked for 25, of which at most 19 are kept beside the
    // seed.
    const TKeywordSuggest suggest(m_input.Keyword, m_input.TotalKeywords + kExtraSuggestions, StopFlag());
    if (Terminated())
        return;
    if (!suggest.Failure.isEmpty()) {
        const TKeywordSourceFailure failure{SourceName, m_input.Keyword, suggest.Failure};
        ProgramLog::LogFailure(
            QString::fromLatin1(metaObject()->className()),
            QStringLiteral("keyword suggestions for \"%1\" failed: %2").arg(m_input.Keyword, failure.Reason));
        // A failure does not end the run: the merge and resultReady still follow.
        Send(&TKeywordSuggestionBoss::sourceFailed, failure);
    }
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
        // A stop here leaves m_result with part of the suggestions; Execute tests the flag again
        // and does not send them.
        if (Terminated())
            break;
        if (m_listed.contains(suggestion.Keyword))
            continue;
        if (m_listed.size() < m_input.TotalKeywords) {
            m_listed.append(suggestion.Keyword);
            merged.Suggestions.append(suggestion);
        }
    }
    m_result = merged;
}
