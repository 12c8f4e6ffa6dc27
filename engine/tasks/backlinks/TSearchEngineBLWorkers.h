#pragma once

#include "model/UntSearchEngineResults.h"
#include "tasks/TWorker.h"

#include <QString>

#include <memory>

class TSearchEngine;

// One engine's backlink query for a site: waits a random part of the search
// delay (none for the interface-based engines), runs the query and posts the
// hits (TSEWorkerResult, ID 0) to its boss. An engine without a backlink
// query ends without a result.
class TSearchEngineBLWorkers final : public TWorker
{
public:
    explicit TSearchEngineBLWorkers(TBoss& boss);

    QString Website;
    TSearchEngineSource Source = seGoogle;

    const TSearchResults& Results() const { return m_results; }

    // The adapter that answers backlink queries for an engine; null for the
    // engines that have none.
    static std::unique_ptr<TSearchEngine> CreateBackLinkEngine(TSearchEngineSource source);

protected:
    void Execute() override;
    void DeliverResult() override;

private:
    TSearchResults m_results;
    // The adapter's reason when its query failed, for the window to show.
    QString m_failureReason;
};
