#pragma once

// The fake clock for task tests: every wait is recorded and the fake time
// moves on, but each also yields for a real millisecond, so a boss polling
// its workers does not spin while the local server answers.

#include "FakeClock.h"

#include <chrono>
#include <thread>

class TaskTestClock : public FakeClock
{
public:
    bool sleepMs(qint64 ms, const std::atomic_bool* cancel = nullptr) override
    {
        const bool whole = FakeClock::sleepMs(ms, cancel);
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return whole && !(cancel && cancel->load());
    }
};
