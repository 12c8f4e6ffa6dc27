/*
 * Turns a queue of pages into infoFound signals and running totals. RunQueue works through the
 * queue with the StartWorker and HandleResult given here, and Execute sends the totals once it
 * returns.
 */
#include "tasks/pages/TUrlInfoBoss.h"

#include "tasks/pages/TUrlInfoWorker.h"

TUrlInfoBoss::TUrlInfoBoss(TUrlInfoInput input, QObject* parent)
    : TUrlQueueBoss(std::move(input.GetNewUrls), parent)
{
    SetWorkersCount(Workers);
}

TUrlInfoBoss::~TUrlInfoBoss()
{
    Shutdown();
    StopWorkers(true);
}

void TUrlInfoBoss::Execute()
{
    // Pages already looked up are counted and reported, also after a stop.
    RunQueue();
    Send(&TUrlInfoBoss::assignStats, m_stats.PageRankCounts(), m_stats.IpCounts(), m_stats.TldCounts());
}

void TUrlInfoBoss::StartWorker(const QString& url)
{
    auto worker = std::make_unique<TUrlInfoWorker>(*this);
    worker->SetUrl(url);
    AddWorker(std::move(worker));
}

void TUrlInfoBoss::HandleResult(TWorkerPost& record)
{
    m_result = static_cast<TWorkerPostOf<TUrlInfoResult>&>(record).Value;
    // Each record is counted once, in the same step that reports it, so the totals cover the pages
    // sent with infoFound.
    m_stats.Count(m_result.Url, m_result.IP, m_result.PageRank);
    Send(&TUrlInfoBoss::infoFound, m_result);
}
