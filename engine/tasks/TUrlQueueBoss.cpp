/*
 * Hands page addresses from the owner's feed to one worker each and passes the records that come
 * back to the derived class. The queue has its own lock because the feed fills it on the main
 * thread while the boss's thread empties it.
 */
#include "tasks/TUrlQueueBoss.h"

#include "util/Clock.h"

namespace {

// The boss wakes at once for a record or a worker's end, else after these.
constexpr int kResultWaitMs = 150;
constexpr int kCycleWaitMs = 100;
constexpr qint64 kWorkerStartPauseMs = 50;

} // namespace

TUrlQueueBoss::TUrlQueueBoss(TUrlFeed feed, QObject* parent)
    : TBoss(parent)
    , m_feed(std::move(feed))
{
}

void TUrlQueueBoss::AddUrl(const QString& url)
{
    std::lock_guard guard(m_urlsLock);
    m_urls.append(url);
}

int TUrlQueueBoss::TotalUrls() const
{
    std::lock_guard guard(m_urlsLock);
    return static_cast<int>(m_urls.size());
}

bool TUrlQueueBoss::TakeUrl(QString& url)
{
    std::lock_guard guard(m_urlsLock);
    if (m_urls.isEmpty())
        return false;
    url = m_urls.takeFirst();
    return true;
}

void TUrlQueueBoss::RunQueue()
{
    while (!Terminated()) {
        WaitForActivity(kResultWaitMs);
        HandleWaitingResults();
        WaitForActivity(kCycleWaitMs);
        if (!MasterDone() && m_feed)
            RunOnMainThread([this] { m_feed(*this); });
        // Tested after the feed has run, so addresses handed over together with MasterDone are
        // seen and still get their workers.
        if (MasterDone() && TotalUrls() == 0 && ActiveWorkers() == 0)
            break;
        StartWorkers();
    }
    // A worker can post and end between the handling above and the break, so its record is picked
    // up here.
    WaitForActivity(kResultWaitMs);
    HandleWaitingResults();
}

void TUrlQueueBoss::StartWorkers()
{
    QString url;
    while (ActiveWorkers() < WorkersCount() && !Terminated() && TakeUrl(url)) {
        StartWorker(url);
        Clock::instance().sleepMs(kWorkerStartPauseMs, StopFlag());
    }
}

void TUrlQueueBoss::HandleWaitingResults()
{
    auto records = TakeMessages();
    for (auto& record : records) {
        RunReportingFailure([&] { HandleResult(*record); });
        record.reset();
    }
}
