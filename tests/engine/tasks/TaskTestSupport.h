#pragma once

// Small helpers shared by the task tests: a gate that holds workers until a
// test opens it, a record that counts its live copies, and a collector of the
// status reports a boss sends.

#include "HangGuard.h"
#include "WaitUntil.h"
#include "model/UntThreadMessages.h"
#include "tasks/TBoss.h"

#include <QCoreApplication>
#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TestGate
{
public:
    void open()
    {
        {
            std::lock_guard g(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // Waits until the gate opens or `stop` is set (when given).
    void pass(const std::atomic_bool* stop = nullptr)
    {
        std::unique_lock l(m_lock);
        while (!m_open && !(stop && stop->load()))
            m_changed.wait_for(l, std::chrono::milliseconds(5));
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
};

struct CountedRecord
{
    inline static std::atomic_int Live{0};

    explicit CountedRecord(int id)
        : Id(id)
    {
        ++Live;
    }
    CountedRecord(const CountedRecord& other)
        : Id(other.Id)
    {
        ++Live;
    }
    ~CountedRecord() { --Live; }

    int Id;
};

// Collects what a boss reports; connected directly, so it is called on the
// boss thread and guards itself.
class StatusLog
{
public:
    void attach(TBoss& boss)
    {
        QObject::connect(&boss, &TBoss::statusReported, &boss,
                         [this](const TBossStatus& s) { add(s); }, Qt::DirectConnection);
    }
    void add(const TBossStatus& s)
    {
        std::lock_guard g(m_lock);
        m_items.append(s);
    }
    QList<TBossStatus> items() const
    {
        std::lock_guard g(m_lock);
        return m_items;
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto& s : items())
            t << s.Text;
        return t;
    }

private:
    mutable std::mutex m_lock;
    QList<TBossStatus> m_items;
};

// Stops a run of several tasks that a failed wait may have left going and
// waits until its tasks have ended, with the local server stopped so that no
// answer holds them: the fixture may then free what their workers read.
template <class Run, class Server>
void EndRun(Run& run, Server& server)
{
    run.Stop();
    server.stop();
    EXPECT_TRUE(WaitUntil([&run] { return !run.IsRunning(); })) << "a run did not end";
}
