#include "util/Clock.h"

#include "util/ValueText.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

class SystemClock final : public Clock
{
};

namespace {
SystemClock g_systemClock;
Clock* g_clock = &g_systemClock;
}

QDateTime Clock::currentDateTime() const
{
    // Local time: asks the C library's time-zone state, which workers share.
    std::lock_guard guard(LocalTimeLock());
    return QDateTime::currentDateTime();
}

bool Clock::sleepMs(qint64 ms, const std::atomic_bool* cancel)
{
    // Sleep in short slices so a stop request is honoured within ~50 ms.
    constexpr qint64 slice = 50;
    while (ms > 0) {
        if (cancel && cancel->load())
            return false;
        const qint64 step = std::min(ms, slice);
        QThread::msleep(static_cast<unsigned long>(step));
        ms -= step;
    }
    return !(cancel && cancel->load());
}

int Clock::randomInt(int low, int high)
{
    if (high <= low)
        return low;
    return static_cast<int>(QRandomGenerator::global()->bounded(static_cast<qint64>(low),
                                                                  static_cast<qint64>(high) + 1));
}

Clock& Clock::instance()
{
    return *g_clock;
}

void Clock::setInstance(Clock* clock)
{
    g_clock = clock ? clock : &g_systemClock;
}
