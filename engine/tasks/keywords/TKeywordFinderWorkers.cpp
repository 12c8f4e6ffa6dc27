/*
 * Asks one source about one keyword and posts either its cleaned suggestions or the reason it
 * could not be asked. Execute creates the adapter, waits out part of the search delay, runs the
 * request and reads the outcome before releasing the adapter. A stop of the run seen after the
 * wait or the request ends the work without a post.
 */
#include "tasks/keywords/TKeywordFinderWorkers.h"

#include "engines/Ask.h"
#include "engines/Google.h"
#include "engines/Yahoo.h"
#include "engines/keywords/TWorktracker.h"
#include "model/UntThreadMessages.h"
#include "regex/UntRegExp.h"
#include "tasks/keywords/TKeywordSourceFailures.h"

TKeywordFinderWorkers::TKeywordFinderWorkers(TBoss& boss)
    : TWorker(boss)
{
}

std::unique_ptr<TSearchEngine> TKeywordFinderWorkers::CreateSource(quint8 source)
{
    switch (source) {
    case kwsYahoo:
        return std::make_unique<TYahoo>();
    case kwsAsk:
        return std::make_unique<TAsk>();
    case kwsWordTracker:
        return std::make_unique<TWorktracker>();
    case kwsGoogle:
        return std::make_unique<TGoogle>();
    // An unknown ordinal yields null, on which Execute returns without posting anything.
    default:
        return nullptr;
    }
}

QString TKeywordFinderWorkers::SourceName(quint8 source)
{
    switch (source) {
    case kwsYahoo:
        return QStringLiteral("Yahoo");
    case kwsAsk:
        return QStringLiteral("Ask");
    case kwsWordTracker:
        return QStringLiteral("WordTracker");
    case kwsGoogle:
        return QStringLiteral("Google");
    default:
        return QString();
    }
}

QString TKeywordFinderWorkers::CleanSuggestion(const QString& text)
{
    QString clean = RegExReplace(QStringLiteral("[^a-z0-9\\-\\_ ]"), QStringLiteral(" "), text).toLower();
    clean.replace(QStringLiteral("  "), QStringLiteral(" "));
    return clean;
}

void TKeywordFinderWorkers::Execute()
{
    std::unique_ptr<TSearchEngine> adapter = CreateSource(Source);
    if (!adapter)
        return;
    adapter->SetStopFlag(RunStop.get());

    if (!SleepPartOfSearchDelay(RunStop.get()))
        return;
    adapter->SetKeyword(Keyword);
    m_suggestions = adapter->GetSuggestions();
    const TSearchOutcome outcome = adapter->Outcome();
    // The outcome and reason are copied out first because the adapter is destroyed on the next
    // line.
    const QString failure = adapter->FailureReason();
    adapter.reset();
    if (RunStopped())
        return;
    // A source that could not be asked is told apart from one that had
    // nothing to suggest.
    if (IsSearchFailure(outcome) && outcome != soCancelled) {
        if (!BossDestroyed())
            Post(std::make_unique<TWorkerPostOf<TKeywordSourceFailure>>(TKeywordSourceFailure{
                SourceName(Source), Keyword, failure.isEmpty() ? QStringLiteral("no page could be read") : failure}));
        return;
    }

    // Cleaned in place, so Suggestions() and the posted record carry the same text.
    for (TSuggestionResult& suggestion : m_suggestions)
        suggestion.Keyword = CleanSuggestion(suggestion.Keyword);

    if (!BossDestroyed())
        DeliverResult();
}

void TKeywordFinderWorkers::DeliverResult()
{
    TKeywordFinderResult record;
    record.Source = SourceName(Source);
    record.Keyword = Keyword;
    // Copied rather than moved, so Suggestions() still returns the list after the post.
    record.Suggestions = m_suggestions;
    Post(std::make_unique<TWorkerPostOf<TKeywordFinderResult>>(std::move(record)));
}
