#include "tasks/TWorker.h"

#include "tasks/TBoss.h"
#include "tasks/TBossLink.h"
#include "tasks/TWorkerThreads.h"
#include "util/Clock.h"

TWorker::TWorker(TBoss& boss)
    : m_link(boss.Link())
{
}

// Freed by its boss once its body has returned, or by its own thread when
// the boss gave it up.
TWorker::~TWorker() = default;

bool TWorker::Post(std::unique_ptr<TWorkerPost> record)
{
    if (BossDestroyed())
        return false;
    return m_link->Post(record);
}

bool TWorker::SleepPartOfSearchDelay(const std::atomic_bool* stop) const
{
    if (SearchDelay <= 0)
        return true;
    Clock& clock = Clock::instance();
    return clock.sleepMs(clock.randomInt(0, SearchDelay * 1000 - 1), stop);
}

void TWorker::Start()
{
    TWorkerThreads::Run([this] { ThreadMain(); });
}

void TWorker::ThreadMain()
{
    QString failure;
    try {
        if (!Terminated())
            Execute();
    } catch (...) {
        failure = TBoss::CurrentExceptionText();
    }

    bool freeSelf = false;
    {
        std::lock_guard guard(m_link->Lock);
        // A boss that gave this worker up no longer listens.
        if (!failure.isEmpty() && !m_abandoned && !m_link->Closed)
            m_link->WorkerFailures.push_back(QStringLiteral("a worker failed: ") + failure);
        if (m_abandoned) {
            freeSelf = true;
        } else {
            m_done = true;
            --m_link->Running;
            m_link->NotifyLocked();
        }
    }
    // Nothing of this object may be touched after the unlock unless it is
    // ours to free: the boss may free it at once.
    if (freeSelf)
        delete this;
}
