/*
 * Runs one backlink query on the worker's thread and posts its outcome. Execute creates the
 * engine, waits, queries, and copies hits and failure reason into members, from which
 * DeliverResult builds the record. An engine without such a query, or a stop during the wait, ends
 * the worker with no post.
 */
#include "tasks/backlinks/TSearchEngineBLWorkers.h"

#include "engines/SearchEngineApi.h"
#include "engines/SearchEngineFactory.h"
#include "model/UntThreadMessages.h"

TSearchEngineBLWorkers::TSearchEngineBLWorkers(TBoss& boss)
    : TWorker(boss)
{
}

std::unique_ptr<TSearchEngine> TSearchEngineBLWorkers::CreateBackLinkEngine(TSearchEngineSource source)
{
    // Ask and MSN Live have no backlink query.
    if (source == seAsk || source == seMsnLive)
        return nullptr;
    return CreateSearchEngine(source);
}

void TSearchEngineBLWorkers::Execute()
{
    std::unique_ptr<TSearchEngine> engine = CreateBackLinkEngine(Source);
    if (!engine)
        return;
    if (IsSearchEngineApi(engine.get()))
        SearchDelay = 0;
    if (!SleepPartOfSearchDelay(StopFlag()))
        return;
    engine->SetStopFlag(StopFlag());
    engine->SetWebsite(Website);
    m_results = engine->GetBackLinks();
    // Read while the engine still exists. A failed query is delivered too, so the reason reaches
    // the boss with the record.
    m_failureReason = engine->FailureReason();
    engine.reset();

    if (!BossDestroyed() && !Terminated())
        DeliverResult();
}

void TSearchEngineBLWorkers::DeliverResult()
{
    TSEWorkerResult record;
    record.ID = 0;
    record.Source = Source;
    record.Keyword = Website;
    record.Results = m_results;
    record.FailureReason = m_failureReason;
    Post(std::make_unique<TWorkerPostOf<TSEWorkerResult>>(std::move(record)));
}
