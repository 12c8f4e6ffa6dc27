/*
 * Moves a worker's record into the shared inbox and wakes the waiting boss.
 */
#include "tasks/TBossLink.h"

#include "tasks/TWorker.h"

// Defined here because destroying Workers needs TWorker's complete type.
TBossLink::TBossLink() = default;
TBossLink::~TBossLink() = default;

bool TBossLink::Post(std::unique_ptr<TWorkerPost>& record)
{
    std::lock_guard guard(Lock);
    if (Closed || !record)
        return false;
    Inbox.push_back(std::move(record));
    NotifyLocked();
    return true;
}
