/*
 * Runs one search on the worker's own thread: it builds the engine's adapter, waits out the delay,
 * keeps the hits and the failure reason in the worker and posts copies of them to the boss.
 */
#include "tasks/TSearchEngineWorkers.h"

#include "engines/SearchEngineApi.h"
#include "engines/SearchEngineFactory.h"
#include "model/UntThreadMessages.h"
#include "util/Clock.h"

TSearchEngineWorkers::TSearchEngineWorkers(TBoss& boss)
    : TWorker(boss)
{
}

void TSearchEngineWorkers::Execute()
{
    // An engine no adapter answers to ends the unit without a result.
    std::unique_ptr<TSearchEngine> engine = CreateSearchEngine(Source, Country);
    if (!engine)
        return;
    engine->SetKeyword(Keyword);
    engine->SetMaxResults(MaxResults);
    engine->SetStopFlag(StopFlag());
    if (IsSearchEngineApi(engine.get()))
        SearchDelay = 0;

    // Widened before multiplying, so a long delay cannot overflow int. A stop during the wait ends
    // the unit with no record posted.
    if (!Clock::instance().sleepMs(qint64(SearchDelay) * 1000, StopFlag()))
        return;
    m_results = engine->Search(0, true);
    m_failureReason = engine->FailureReason();
    engine.reset();

    if (!BossDestroyed())
        DeliverResult();
}

void TSearchEngineWorkers::DeliverResult()
{
    TSEWorkerResult record;
    record.ID = ID;
    record.Source = static_cast<TSearchEngineSource>(Source);
    record.Keyword = Keyword;
    record.Results = m_results;
    record.FailureReason = m_failureReason;
    Post(std::make_unique<TWorkerPostOf<TSEWorkerResult>>(std::move(record)));
}
