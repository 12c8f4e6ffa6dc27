#pragma once

#include "HangGuard.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <thread>

// Polls `done` for up to `ms` milliseconds (the hang guard unless given),
// handling queued events meanwhile.
inline bool WaitUntil(const std::function<bool()>& done, int ms = HangGuard::LimitMs())
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
