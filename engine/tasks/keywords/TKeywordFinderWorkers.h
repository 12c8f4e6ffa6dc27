#pragma once

#include "model/UntSearchEngineResults.h"
#include "tasks/TWorker.h"

#include <QString>

#include <atomic>
#include <memory>

class TSearchEngine;

// One keyword on one keyword source: asks the source for suggestions, cleans
// them (see CleanSuggestion) and posts a TKeywordFinderResult to its boss,
// also when the list is empty; a source that could not be asked (its page
// failed or was refused) posts a TKeywordSourceFailure instead.
//
// The request runs to its end when the boss asks the worker to stop (its
// result is still wanted while the boss drains); only the run's own stop flag
// (RunStop), raised when the user stops the run, cuts it short.
class TKeywordFinderWorkers final : public TWorker
{
public:
    explicit TKeywordFinderWorkers(TBoss& boss);

    QString Keyword;
    quint8 Source = kwsYahoo;
    // Raised when the user stops the run; shared so that it outlives the boss.
    std::shared_ptr<const std::atomic_bool> RunStop;

    const TSuggestionResults& Suggestions() const { return m_suggestions; }

    // The adapter that serves a source; null for a value that is no source.
    static std::unique_ptr<TSearchEngine> CreateSource(quint8 source);
    // The source's name in the result: its enumeration name less "kws".
    static QString SourceName(quint8 source);
    // Every character but a-z (either case), 0-9, "-", "_" and blank becomes a
    // blank; then lower case; then each pair of blanks becomes one, in one
    // pass ("a    b" keeps two). Not trimmed.
    static QString CleanSuggestion(const QString& text);

protected:
    void Execute() override;
    void DeliverResult() override;

private:
    bool RunStopped() const { return RunStop && RunStop->load(); }

    TSuggestionResults m_suggestions;
};
