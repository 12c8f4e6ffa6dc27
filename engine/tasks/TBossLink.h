#pragma once

#include "tasks/TWorkerPost.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class TWorker;

// What a boss shares with its workers: the pool, the result queue and the one
// lock that guards both. Workers hold it by shared_ptr, so a worker that
// outlives its boss still has a valid (closed) queue to fail a post against
// and never reaches the boss object itself.
struct TBossLink
{
    TBossLink();
    ~TBossLink();

    std::mutex Lock;
    // Woken on every post, every worker end and every stop request.
    std::condition_variable Activity;
    // Bumped with each of those events, so a waiter can tell whether anything
    // happened since it last looked.
    std::uint64_t Events = 0;

    // Every worker started and not yet reaped, finished ones included.
    std::vector<std::unique_ptr<TWorker>> Workers;
    // Workers whose body has not returned yet.
    int Running = 0;

    std::deque<std::unique_ptr<TWorkerPost>> Inbox;
    // What worker bodies threw, for the boss to report.
    std::vector<QString> WorkerFailures;
    // Set once the boss has given up its workers; later posts fail.
    bool Closed = false;

    // Under Lock: queues the record unless the link is closed. On failure the
    // record stays with the caller.
    bool Post(std::unique_ptr<TWorkerPost>& record);

    void NotifyLocked()
    {
        ++Events;
        Activity.notify_all();
    }
};
