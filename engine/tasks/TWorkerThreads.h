#pragma once

#include <functional>

// The threads workers run on. Each started worker gets a thread of its own
// at once, as ever, but a thread whose unit is done waits a while for the
// next one instead of ending: creating a thread costs far more than a short
// search, and a positions run starts thousands of units.
//
// Threads that stay idle for IdleTimeoutMs end. The cache is never torn
// down: an idle thread may still be waiting when the process exits.
namespace TWorkerThreads {

inline constexpr int IdleTimeoutMs = 30000;

// Runs `job` on an idle thread, or on a new one when none is idle. Never
// queues: the job starts at once. Throws std::system_error when no thread
// can be had.
void Run(std::function<void()> job);

// Threads currently alive (running a job or idle), for tests.
int ThreadCount();

// For tests: the next `count` calls of Run throw as when the system has no
// thread left to give.
void FailNextRuns(int count);

} // namespace TWorkerThreads
