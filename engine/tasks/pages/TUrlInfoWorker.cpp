/*
 * Runs the three lookups for one page inside DeliverResult and posts them as one record.
 */
#include "tasks/pages/TUrlInfoWorker.h"

#include "model/UntThreadMessages.h"

TUrlInfoWorker::TUrlInfoWorker(TBoss& boss)
    : TWorker(boss)
{
    m_info.SetStopFlag(StopFlag());
}

void TUrlInfoWorker::Execute()
{
    if (!Terminated())
        DeliverResult();
}

void TUrlInfoWorker::DeliverResult()
{
    TUrlInfoResult result;
    result.ID = 0; // the window matches results by address
    result.Url = m_info.Url;
    result.IP = m_info.GetHostIP();
    // Read after GetHostIP, as it tells how that lookup went.
    result.IPFailure = m_info.HostIPFailure();
    result.PageRank = m_info.GetPageRank();
    result.TrafficRank = m_info.GetTrafficRank();
    // Tested again because a stop may have come during the lookups.
    if (!Terminated() && !BossDestroyed())
        Post(std::make_unique<TWorkerPostOf<TUrlInfoResult>>(std::move(result)));
}
