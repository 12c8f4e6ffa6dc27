#pragma once

#include <QDateTime>

#include <atomic>

// The one place where the engine reads the time, waits or draws a random
// number. Adapters and tasks never call QThread::sleep or QDateTime directly,
// so a test can swap in a clock whose waits return at once and whose random
// draws are fixed, and "five attempts five seconds apart" runs in milliseconds.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime currentDateTime() const;

    // Waits `ms` milliseconds. Returns early (false) as soon as `cancel` is set;
    // true when the whole wait passed.
    virtual bool sleepMs(qint64 ms, const std::atomic_bool* cancel = nullptr);

    // A uniformly drawn whole number in [low, high].
    virtual int randomInt(int low, int high);

    static Clock& instance();
    // Installs a replacement (tests). Pass nullptr to go back to the real clock.
    // Not thread-safe: swap it only while no task runs.
    static void setInstance(Clock* clock);

protected:
    Clock() = default;
};
