/*
 * Runs jobs on detached threads that are kept for reuse. A thread that finishes its job lists its
 * slot as idle and sleeps on it; Run fills and wakes such a slot, or creates a thread when there
 * is none. One lock guards the idle list, the thread count and the hand-over of a job.
 */
#include "tasks/TWorkerThreads.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Lives on its thread's stack, so the idle list may hold its address only while that thread waits
// in Loop.
struct Slot
{
    std::function<void()> Job;
    std::condition_variable Wake;
};

class Cache
{
public:
    void Run(std::function<void()> job)
    {
        std::unique_lock lock(m_lock);
        if (!m_idle.empty()) {
            // The thread that went idle last is taken first, which lets the others reach their
            // timeout.
            Slot* slot = m_idle.back();
            m_idle.pop_back();
            slot->Job = std::move(job);
            slot->Wake.notify_one();
            return;
        }
        ++m_threads;
        lock.unlock();
        try {
            std::thread([this, first = std::move(job)]() mutable { Loop(std::move(first)); }).detach();
        } catch (...) {
            lock.lock();
            --m_threads;
            throw;
        }
    }

    int ThreadCount()
    {
        std::lock_guard guard(m_lock);
        return m_threads;
    }

private:
    void Loop(std::function<void()> job)
    {
        Slot slot;
        for (;;) {
            job();
            // Frees what the job captured before the thread goes idle, and outside the lock.
            job = nullptr;
            std::unique_lock lock(m_lock);
            m_idle.push_back(&slot);
            const bool woken = slot.Wake.wait_for(lock, std::chrono::milliseconds(TWorkerThreads::IdleTimeoutMs),
                                                  [&slot] { return static_cast<bool>(slot.Job); });
            if (!woken) {
                // Nobody handed this thread a job in time: it ends. It is
                // still listed as idle, so take it out first.
                for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
                    if (*it == &slot) {
                        m_idle.erase(it);
                        break;
                    }
                }
                // The lock is held from the timeout to here, so no Run can fill this slot in
                // between.
                --m_threads;
                return;
            }
            job = std::move(slot.Job);
            // A moved-from std::function may still test as set, which would end the next wait
            // without a job.
            slot.Job = nullptr;
        }
    }

    std::mutex m_lock;
    std::deque<Slot*> m_idle;
    int m_threads = 0;
};

// Runs that are to fail, for tests (FailNextRuns).
std::atomic_int g_failingRuns{0};

// Deliberately never destroyed: idle threads may wait on it while the
// process exits.
Cache& Instance()
{
    static Cache* cache = new Cache;
    return *cache;
}

} // namespace

void TWorkerThreads::Run(std::function<void()> job)
{
    int failing = g_failingRuns.load();
    // A failed exchange reloads `failing`. After FailNextRuns(2), two calls take 2 and 1 and
    // throw; the third reads 0 and runs.
    while (failing > 0 && !g_failingRuns.compare_exchange_weak(failing, failing - 1)) {
    }
    if (failing > 0)
        throw std::system_error(EAGAIN, std::generic_category()); // what std::thread throws then
    Instance().Run(std::move(job));
}

int TWorkerThreads::ThreadCount()
{
    return Instance().ThreadCount();
}

void TWorkerThreads::FailNextRuns(int count)
{
    g_failingRuns.store(count);
}
