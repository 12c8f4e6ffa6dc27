/*
 * Looks a phrase up on Google and Yahoo, then has each Google hit analysed by a worker of its own.
 * Search fills the result list and both totals before OnAssignUrls runs, so the callback can read
 * them from the boss. Execute then queues the addresses in m_urls, StartWorkers takes them from
 * the front, and HandleResult hands each finished record on.
 */
#include "tasks/pages/TSeoAnalysisBoss.h"

#include "engines/Google.h"
#include "engines/Yahoo.h"
#include "tasks/pages/TSeoAnalysisWorker.h"
#include "util/Clock.h"

namespace {

constexpr int kLoopWaitMs = 100;
constexpr int kRoundWaitMs = 250;
constexpr qint64 kWorkerStartPauseMs = 100;

} // namespace

TSeoAnalysisBoss::TSeoAnalysisBoss(TSeoAnalysisInput input, QObject* parent)
    : TBoss(parent)
    , m_input(std::move(input))
{
    SetWorkersCount(Workers);
}

TSeoAnalysisBoss::~TSeoAnalysisBoss()
{
    Shutdown();
    StopWorkers(true);
}

void TSeoAnalysisBoss::Search()
{
    {
        TGoogle google(m_input.GoogleLocation);
        google.SetStopFlag(StopFlag());
        google.SetKeyword(m_input.Keyword);
        google.SetMaxResults(m_input.MaxResults);
        m_googleResults = google.Search(0, true);
    }
    // When a stop arrives during the Google search, Yahoo is not asked and its total stays 0.
    if (!Terminated()) {
        TYahoo yahoo;
        yahoo.SetStopFlag(StopFlag());
        yahoo.SetKeyword(m_input.Keyword);
        // Only the total is used, so a single result is enough.
        yahoo.SetMaxResults(1);
        m_yahooTotal = yahoo.Search(1, true).TotalResults;
    }
    m_googleTotal = m_googleResults.TotalResults;
}

void TSeoAnalysisBoss::Execute()
{
    // The same text whatever the number of results asked for.
    ReportStatus(QStringLiteral("Fetching 20 urls"), true);
    Search();
    if (m_input.OnAssignUrls && !Terminated())
        RunOnMainThread([this] { m_input.OnAssignUrls(this, m_googleResults); });
    for (const TsearchResult& hit : std::as_const(m_googleResults.Results))
        m_urls.append(hit.Url);

    while (!Terminated()) {
        // An empty queue alone is not the end, since active workers still have records to post.
        if (m_urls.isEmpty() && ActiveWorkers() == 0)
            break;
        WaitForActivity(kLoopWaitMs);
        PumpMessages();
        StartWorkers();
        WaitForActivity(kRoundWaitMs);
    }
    PumpMessages();

    // Only addresses still queued make a run aborted. With ten hits and ten worker places, the
    // first full round empties the queue, so a later stop still reads "Update completed".
    const bool aborted = Terminated() && !m_urls.isEmpty();
    ReportStatus(FinalStatus(aborted ? QStringLiteral("Update aborted") : QStringLiteral("Update completed")), true);
}

void TSeoAnalysisBoss::StartWorkers()
{
    while (ActiveWorkers() < WorkersCount() && !m_urls.isEmpty() && !Terminated()) {
        std::unique_ptr<TSeoAnalysisWorker> worker = NewWorker();
        worker->SetUrl(m_urls.takeFirst());
        worker->Keyword = m_input.Keyword;
        worker->GoogleLocation = m_input.GoogleLocation;
        // The worker's fields are set before this call, which takes ownership of it and lets it
        // run.
        AddWorker(std::move(worker));
        Clock::instance().sleepMs(kWorkerStartPauseMs, StopFlag());
    }
}

std::unique_ptr<TSeoAnalysisWorker> TSeoAnalysisBoss::NewWorker()
{
    return std::make_unique<TSeoAnalysisWorker>(*this);
}

void TSeoAnalysisBoss::HandleResult(TWorkerPost& record)
{
    // Kept in a member so that the callback can also read it through Info(); the next record
    // overwrites it.
    m_info = static_cast<TWorkerPostOf<TSeoAnalysisInfo>&>(record).Value;
    if (!m_info.Failure.isEmpty())
        ReportTaskFailure(QStringLiteral("the analysis of %1 failed: %2").arg(m_info.Url, m_info.Failure));
    if (m_input.OnAssignUrlDetails)
        RunOnMainThread([this] {
            // Tested on the main thread, so a stop made before the callback's turn is still
            // noticed.
            if (!Terminated())
                m_input.OnAssignUrlDetails(this, m_info);
        });
}
