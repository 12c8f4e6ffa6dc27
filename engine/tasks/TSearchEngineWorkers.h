#pragma once

#include "model/UntSearchEngineResults.h"
#include "tasks/TWorker.h"

#include <QString>

// One keyword on one engine of a positions run: waits the search delay (none
// for the interface-based engines), reads the engine's result pages through
// its adapter and posts the hits (TSEWorkerResult) to its boss. Its ID is the
// row of the boss's work list.
class TSearchEngineWorkers final : public TWorker
{
public:
    explicit TSearchEngineWorkers(TBoss& boss);

    QString Country;  // Google location name
    QString Keyword;
    quint8 Source = UnknownSearchEngine;
    int MaxResults = 0;

    const TSearchResults& Results() const { return m_results; }

protected:
    void Execute() override;
    void DeliverResult() override;

private:
    TSearchResults m_results;
    QString m_failureReason;
};
