#pragma once

#include "tasks/TWorkerPost.h"

#include <atomic>
#include <memory>

class TBoss;
struct TBossLink;

// One unit of work (a keyword on an engine, an address, a page) on a thread
// of its own (taken from TWorkerThreads). A family derives from it, fills in
// Execute() and DeliverResult(), and hands it to TBoss::AddWorker, which
// starts it.
//
// The boss owns the worker and reaps it once its body has returned. A worker
// that the boss gives up (BossDestroyed) keeps running on its own, posts
// nothing, and frees itself when its body returns; it never touches the boss.
class TWorker
{
public:
    // Binds the worker to its boss's result queue; the thread starts in TBoss::AddWorker.
    explicit TWorker(TBoss& boss);
    virtual ~TWorker();

    TWorker(const TWorker&) = delete;
    TWorker& operator=(const TWorker&) = delete;

    // The unit of work's number, chosen by the boss.
    int ID = 0;
    // Pause before the network work, in whole seconds.
    int SearchDelay = 0;

    // Asks the body to stop at its next check (loops, sleeps, HTTP transfers).
    void Terminate() { m_stop.store(true); }
    bool Terminated() const { return m_stop.load(); }
    // For Clock::sleepMs and the HTTP client's cancel hook.
    const std::atomic_bool* StopFlag() const { return &m_stop; }

    // Set by the boss when it gives the worker up; from then on the worker
    // posts nothing.
    bool BossDestroyed() const { return m_bossDestroyed.load(); }

protected:
    // The thread body. An exception it throws reaches the boss, which
    // reports the run as failed.
    virtual void Execute() = 0;
    // Builds the family's record and posts it (see Post).
    virtual void DeliverResult() = 0;

    // Hands a record to the boss. False when the boss is gone or has given
    // this worker up; the record is then freed here.
    bool Post(std::unique_ptr<TWorkerPost> record);

    // Waits a randomly drawn part of SearchDelay (none when it is 0 or less),
    // so that workers started together do not ask at the same moment. False
    // when `stop` cut the wait short.
    bool SleepPartOfSearchDelay(const std::atomic_bool* stop) const;

private:
    friend class TBoss;
    friend struct TBossPool;

    void Start();
    void ThreadMain();

    std::shared_ptr<TBossLink> m_link;
    std::atomic_bool m_stop{false};
    std::atomic_bool m_bossDestroyed{false};
    // Both guarded by the link's lock.
    bool m_done = false;
    bool m_abandoned = false;
};
