#pragma once

#include "util/Clock.h"
#include "util/ValueText.h"

#include <QVector>

#include <deque>
#include <mutex>

// A clock for tests: waits return at once (but are recorded), the time is
// whatever the test sets, and random draws come from a script when one is given.
class FakeClock : public Clock
{
public:
    FakeClock() { Clock::setInstance(this); }
    ~FakeClock() override { Clock::setInstance(nullptr); }

    QDateTime currentDateTime() const override
    {
        std::lock_guard l(m_lock);
        return m_now;
    }

    bool sleepMs(qint64 ms, const std::atomic_bool* cancel = nullptr) override
    {
        // Moving a local time asks the C library, as any local-time
        // conversion does; that lock comes first, as it does for callers
        // that read this clock while they hold it.
        std::lock_guard local(LocalTimeLock());
        std::lock_guard l(m_lock);
        m_sleeps.append(ms);
        m_now = m_now.addMSecs(ms);
        return !(cancel && cancel->load());
    }

    int randomInt(int low, int high) override
    {
        std::lock_guard l(m_lock);
        if (m_randoms.empty())
            return low;
        const int v = m_randoms.front();
        m_randoms.pop_front();
        return qBound(low, v, high);
    }

    void setNow(const QDateTime& now)
    {
        std::lock_guard l(m_lock);
        m_now = now;
    }
    void scriptRandoms(std::initializer_list<int> values)
    {
        std::lock_guard l(m_lock);
        m_randoms.insert(m_randoms.end(), values);
    }
    QVector<qint64> sleeps() const
    {
        std::lock_guard l(m_lock);
        return m_sleeps;
    }

private:
    // A lock the race checker sees, unlike Qt's own.
    mutable std::mutex m_lock;
    QDateTime m_now = QDateTime(QDate(2026, 1, 15), QTime(12, 0));
    QVector<qint64> m_sleeps;
    std::deque<int> m_randoms;
};
