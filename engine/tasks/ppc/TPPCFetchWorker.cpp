/*
 * Runs one keyword through the Google adapter and posts the ads, the outcome and the failure
 * reason to the boss as a single report.
 */
#include "tasks/ppc/TPPCFetchWorker.h"

#include "engines/Google.h"

TPPCFetchWorker::TPPCFetchWorker(TBoss& boss, const QString& keyword)
    : TWorker(boss)
    , m_keyword(keyword)
{
}

void TPPCFetchWorker::Execute()
{
    {
        TGoogle google(GoogleLocation);
        google.SetKeyword(m_keyword);
        google.SetStopFlag(StopFlag());
        m_ads = google.GetAds();
        m_outcome = google.Outcome();
        m_failureReason = google.FailureReason();
    }
    // Asked after the fetch, since the boss may go while it runs; the result is then dropped.
    if (!BossDestroyed())
        DeliverResult();
}

void TPPCFetchWorker::DeliverResult()
{
    TPPCWorkerReport report;
    report.Result.Keyword = m_keyword;
    report.Result.Ads = m_ads;
    report.Outcome = m_outcome;
    report.FailureReason = m_failureReason;
    Post(std::make_unique<TWorkerPostOf<TPPCWorkerReport>>(std::move(report)));
}
