#pragma once

#include "../lookups/LookupTestSupport.h"
#include "../tasks/TaskTestSupport.h"

#include "model/UntThreadMessages.h"
#include "tasks/TBoss.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

// Lets the main thread take every event still queued (signals sent just
// before a boss finished).
inline void Drain()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Has a boss wait for its stopped workers far beyond the hang guard (no
// limit of its own ends a fetch the local server holds, Reply::endless()):
// a stop that does not cut its fetches short then fails the one wait.
inline void WaitOutWorkers(TBoss& boss)
{
    boss.SetStopWait(2 * HangGuard::LimitMs() / 250, 250);
}

// Stops a running boss and waits until it has ended and the main thread has
// taken what it sent; false when it did not end.
inline bool StopAndWait(TBoss& boss)
{
    boss.Terminate();
    if (!WaitUntil([&boss] { return boss.IsFinished(); }))
        return false;
    Drain();
    return true;
}

// Status texts a boss reported, in order (queued to the main thread).
class StatusTexts
{
public:
    // Called on the boss thread: a queued delivery would hand the record
    // over through Qt's event queue, whose lock the race checker cannot see.
    void attach(TBoss& boss)
    {
        QObject::connect(&boss, &TBoss::statusReported, &boss,
                         [this](const TBossStatus& s) {
                             std::lock_guard g(m_lock);
                             m_texts.append(s.Text);
                         },
                         Qt::DirectConnection);
    }
    QStringList texts() const
    {
        std::lock_guard g(m_lock);
        return m_texts;
    }

private:
    mutable std::mutex m_lock;
    QStringList m_texts;
};

// Replaces "%%name%%" markers of a fixture text.
inline std::string Fill(QString text, std::initializer_list<std::pair<const char*, QString>> values)
{
    for (const auto& [name, value] : values)
        text.replace(QStringLiteral("%%") + QLatin1String(name) + QStringLiteral("%%"), value);
    return text.toStdString();
}
