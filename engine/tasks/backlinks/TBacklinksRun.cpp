/*
 * Drives a backlink search and the two tasks that read the pages it finds, and turns their reports
 * into signals for the page. The addresses of each search result go into two queues, one per task,
 * which the bosses empty through their feeds on the main thread. Hits, page details and link
 * checks gather in a batch that a timer sends. The end of the search reaches the other two through
 * the same feeds, and the run ends when all three bosses have been retired.
 */
#include "tasks/backlinks/TBacklinksRun.h"

#include "model/TSearchEngineProject.h"
#include "tasks/backlinks/TLinkBackUrlBoss.h"
#include "tasks/backlinks/TSearchEngineBankLinksBoss.h"
#include "tasks/pages/TUrlInfoBoss.h"

#include <QTimer>

#include <exception>
#include <utility>

const QString TBacklinksRun::StillProcessing = QStringLiteral("Still processing items...");

TBacklinksRun::TBacklinksRun(QObject* parent)
    : TTaskRun(parent)
    , m_batchTimer(new QTimer(this))
    , m_remainingWork(new QTimer(this))
{
    m_batchTimer->setSingleShot(true);
    m_batchTimer->setInterval(BatchIntervalMs);
    connect(m_batchTimer, &QTimer::timeout, this, &TBacklinksRun::SendBatch);
    m_remainingWork->setInterval(RemainingWorkMs);
    connect(m_remainingWork, &QTimer::timeout, this, &TBacklinksRun::ShowRemainingWork);
}

TBacklinksRun::~TBacklinksRun()
{
    // The bosses go before any member is destroyed, because their feeds reach the run's queues
    // through `this`.
    m_search.reset();
    m_linkBack.reset();
    m_urlInfo.reset();
}

// No separate flag is kept: a boss counts as running until TaskEnded retires it, which leaves its
// pointer null.
bool TBacklinksRun::IsRunning() const
{
    return m_search || m_linkBack || m_urlInfo;
}

// Refuses, with nothing changed, while a boss of the previous run remains. `project` may be null;
// the filter then comes from the input alone. All three bosses are built and connected before the
// first one starts, so no report can come before its slot is in place.
bool TBacklinksRun::Start(const TBacklinksInput& input, TSearchEngineProject* project)
{
    if (IsRunning())
        return false;
    // Left true from an earlier run, this would make the feeds tell both bosses at once that no
    // more addresses will come.
    m_searchDone = false;
    m_failures.clear();
    m_urlStatsSent = false;
    m_anchorsSent = false;
    bool filter = input.FilterBackLinks;
    if (project) {
        try {
            project->SetFilterBackLinks(filter);
        } catch (const std::exception& e) {
            // The run goes on with the choice made; only keeping it failed.
            const QString reason = QStringLiteral("the filter setting could not be saved: ")
                                   + QString::fromUtf8(e.what());
            qWarning("Backlinks: %s", qUtf8Printable(reason));
            m_failures << reason;
        }
        // Read back, so the search uses the value the project now holds.
        filter = project->FilterBackLinks();
    }
    m_batchTimer->stop();
    m_batch = {};
    m_status.reset();
    Send(&TBacklinksRun::statusChanged, QStringLiteral("Starting up"));

    // Made before the boss, because the feed dereferences it. TaskEnded resets it once that boss
    // has ended, and SearchResult then skips it.
    m_urlInfoQueue.emplace();
    m_urlInfo = std::make_unique<TUrlInfoBoss>(TUrlInfoInput{
        [this](TUrlQueueBoss& boss) { GetNewUrls(boss, *m_urlInfoQueue); }});
    TUrlInfoBoss* urlInfo = m_urlInfo.get();
    connect(urlInfo, &TUrlInfoBoss::infoFound, this, [this](const TUrlInfoResult& info) {
        m_batch.Infos.append(info);
        ArmBatch();
    });
    connect(urlInfo, &TUrlInfoBoss::assignStats, this, &TBacklinksRun::UrlStats);
    connect(urlInfo, &TBoss::taskFailed, this, &TBacklinksRun::TaskFailed);
    connect(urlInfo, &TBoss::finished, this, [this] { TaskEnded(Task::UrlInfo); });

    m_linkBackQueue.emplace();
    m_linkBack = std::make_unique<TLinkBackUrlBoss>(TLinkBackInput{
        input.Site, [this](TUrlQueueBoss& boss) { GetNewUrls(boss, *m_linkBackQueue); }});
    TLinkBackUrlBoss* linkBack = m_linkBack.get();
    connect(linkBack, &TLinkBackUrlBoss::linkBackFound, this, [this](const TLinkBackResult& result) {
        m_batch.LinkBacks.append(result);
        ArmBatch();
    });
    connect(linkBack, &TLinkBackUrlBoss::assignStats, this, &TBacklinksRun::AnchorStats);
    connect(linkBack, &TBoss::taskFailed, this, &TBacklinksRun::TaskFailed);
    connect(linkBack, &TBoss::finished, this, [this] { TaskEnded(Task::LinkBack); });

    m_search = std::make_unique<TSearchEngineBankLinksBoss>(TBacklinkSearchInput{input.Site, input.Engines, filter});
    TSearchEngineBankLinksBoss* search = m_search.get();
    connect(search, &TBoss::statusReported, this, [this](const TBossStatus& status) {
        // Only the newest status is kept; one replaced before the batch goes out is not shown.
        m_status = status;
        ArmBatch();
    });
    connect(search, &TSearchEngineBankLinksBoss::resultFound, this, &TBacklinksRun::SearchResult);
    connect(search, &TBoss::taskFailed, this, &TBacklinksRun::TaskFailed);
    connect(search, &TBoss::finished, this, [this] { TaskEnded(Task::Search); });

    // The two that take addresses wait for them; the search comes last.
    urlInfo->Start();
    linkBack->Start();
    search->Start();
    return true;
}

// Only asks the bosses to stop. Their pointers stay until each end has been handled, so IsRunning
// can still be true after this returns.
void TBacklinksRun::Stop()
{
    for (TBoss* boss : std::initializer_list<TBoss*>{m_search.get(), m_linkBack.get(), m_urlInfo.get()})
        if (boss)
            boss->Terminate();
}

void TBacklinksRun::GetNewUrls(TUrlQueueBoss& boss, QStringList& queue)
{
    // The flag and the addresses are handed over in one call while the boss waits, so its end test
    // sees both. The flag turns true only after the search's last result has been queued, so no
    // address can follow it.
    boss.SetMasterDone(m_searchDone);
    for (const QString& url : std::as_const(queue))
        boss.AddUrl(url);
    queue.clear();
}

void TBacklinksRun::SearchResult(const TSEWorkerResult& result)
{
    const QString engine = SearchEngineName(result.Source);
    // A cancelled search is not listed as a failure. This branch does not return, so hits that
    // came with a failed search are still queued and shown.
    if (IsSearchFailure(result.Results.Outcome) && result.Results.Outcome != soCancelled) {
        const QString reason = result.FailureReason.isEmpty() ? QStringLiteral("no page could be read")
                                                              : result.FailureReason;
        qWarning("Backlinks: the %s search failed: %s", qUtf8Printable(engine), qUtf8Printable(reason));
        m_failures << QStringLiteral("%1 search failed (%2)").arg(engine, reason);
        Send(&TBacklinksRun::statusChanged, m_failures.last());
    }
    if (result.Results.Results.isEmpty())
        return;
    TBacklinkHits hits{engine, {}};
    hits.Addresses.reserve(result.Results.Results.size());
    for (const TsearchResult& hit : result.Results.Results)
        hits.Addresses << hit.Url;
    // The addresses are queued at once, so that they are handed over at the
    // next request even when the search ends before the batch goes out.
    if (m_urlInfoQueue)
        *m_urlInfoQueue += hits.Addresses;
    if (m_linkBackQueue)
        *m_linkBackQueue += hits.Addresses;
    // Moved only now, because both queues copy the addresses from `hits` first.
    m_batch.Hits.append(std::move(hits));
    ArmBatch();
}

void TBacklinksRun::TaskFailed(const QString& reason)
{
    qWarning("Backlinks: a task failed: %s", qUtf8Printable(reason));
    m_failures << reason;
    Send(&TBacklinksRun::statusChanged, QStringLiteral("Update failed: ") + reason);
}

void TBacklinksRun::AnchorStats(const TAItems& anchorTexts)
{
    // Tells TaskEnded that the statistics have gone out; otherwise it would send an empty set
    // after them.
    m_anchorsSent = true;
    Send(&TBacklinksRun::anchorStats, anchorTexts);
}

void TBacklinksRun::UrlStats(const QList<TPRStats>& pageRanks, const QList<TIpStats>& ips, const QList<TTldStats>& tlds)
{
    m_urlStatsSent = true;
    Send(&TBacklinksRun::urlStats, pageRanks, ips, tlds);
}

// Answers come as fast as four pages at a time can be read; they go out in
// batches so that a long run repaints its page once per batch.
void TBacklinksRun::ArmBatch()
{
    // A running timer is left alone, so a batch leaves one interval after its first answer instead
    // of being put off by each later one.
    if (!m_batchTimer->isActive())
        m_batchTimer->start();
}

void TBacklinksRun::SendBatch()
{
    // TaskEnded also calls this directly, when the timer may still be running; stopping it saves a
    // needless second call.
    m_batchTimer->stop();
    if (m_status) {
        // Taken out before it is sent, so a slot that leads back here cannot send it twice. The
        // batch below is handled the same way.
        const TBossStatus status = *std::exchange(m_status, std::nullopt);
        Send(&TBacklinksRun::statusChanged, status.Text);
        Send(&TBacklinksRun::threadsChanged, status.ActiveWorkers);
    }
    if (m_batch.IsEmpty())
        return;
    Send(&TBacklinksRun::batchReady, std::exchange(m_batch, {}));
}

void TBacklinksRun::TaskEnded(Task task)
{
    // Every answer of the task came before its end.
    SendBatch();
    switch (task) {
    case Task::Search:
        // Retired, not reset, because the boss's end is still being handled here. The pointer is
        // null afterwards, which the IsRunning test below relies on.
        Retire(m_search);
        // From the next request on, the feeds set MasterDone, and the other two bosses can end
        // once their queues are empty.
        m_searchDone = true;
        break;
    // A task stopped before its thread began runs no body and sends no
    // statistics: it gathered nothing, which is what is sent then.
    case Task::LinkBack:
        Retire(m_linkBack);
        m_linkBackQueue.reset();
        if (!m_anchorsSent)
            AnchorStats({});
        break;
    case Task::UrlInfo:
        Retire(m_urlInfo);
        m_urlInfoQueue.reset();
        if (!m_urlStatsSent)
            UrlStats({}, {}, {});
        break;
    }
    if (IsRunning()) {
        // Once the search has ended nothing else reports: the run looks at
        // what the other two still have to do, so that the line tells.
        if (m_search) {
            Send(&TBacklinksRun::statusChanged, StillProcessing);
        } else {
            // Shown at once, because the repeating timer first fires a whole interval after its
            // start.
            ShowRemainingWork();
            m_remainingWork->start();
        }
        Send(&TBacklinksRun::taskEnded);
        return;
    }
    // Reached once per run, by whichever task ends last. The failures gathered on the way do not
    // stop the run; they are only named in its closing line.
    m_remainingWork->stop();
    Send(&TBacklinksRun::threadsChanged, 0);
    Send(&TBacklinksRun::ended, m_failures.isEmpty() ? QStringLiteral("Update completed")
                                                     : QStringLiteral("Update completed, with failures: ")
                                                           + m_failures.join(QStringLiteral("; ")));
}

// Counts an address wherever it stands: in the run's queue, in the boss's queue or with a worker.
// With 5, 12 and 4 of them it gives 21. The boss keeps working while the parts are read one after
// another, so the sum can be briefly off.
int TBacklinksRun::PagesLeft(const TUrlQueueBoss& boss, const std::optional<QStringList>& queue)
{
    return static_cast<int>(queue ? queue->size() : 0) + boss.TotalUrls() + boss.ActiveWorkers();
}

// A task that has ended is left out of the line. With 21 pages to check and 3 to read it says
// "Still processing items... (link check: 21 page(s) left, page details: 3 page(s) left)", and the
// thread count is the sum over both bosses.
void TBacklinksRun::ShowRemainingWork()
{
    QStringList left;
    int threads = 0;
    if (m_linkBack) {
        left << QStringLiteral("link check: %1 page(s) left").arg(PagesLeft(*m_linkBack, m_linkBackQueue));
        threads += m_linkBack->ActiveWorkers();
    }
    if (m_urlInfo) {
        left << QStringLiteral("page details: %1 page(s) left").arg(PagesLeft(*m_urlInfo, m_urlInfoQueue));
        threads += m_urlInfo->ActiveWorkers();
    }
    Send(&TBacklinksRun::statusChanged,
         left.isEmpty() ? StillProcessing
                        : StillProcessing + QStringLiteral(" (") + left.join(QStringLiteral(", ")) + QLatin1Char(')'));
    Send(&TBacklinksRun::threadsChanged, threads);
}
