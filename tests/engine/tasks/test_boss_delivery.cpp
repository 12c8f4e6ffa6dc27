// How a boss reaches the main thread: reports are queued copies the window
// takes when it gets round to them, and a call for the main thread runs there
// without ever holding up a stop.

#include "TaskTestSupport.h"

#include "tasks/TBoss.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <stdexcept>

namespace {

// Runs the function a test hands in as its whole body, passing itself so that the function can
// report or call the main thread.
class ScriptBoss final : public TBoss
{
public:
    explicit ScriptBoss(std::function<void(ScriptBoss&)> body)
        : m_body(std::move(body))
    {
    }
    // Shutdown belongs in this destructor: once the base destructor runs, m_body is gone and
    // Execute no longer resolves to this class.
    ~ScriptBoss() override { Shutdown(); }

    using TBoss::ReportStatus;

protected:
    void Execute() override { m_body(*this); }

private:
    std::function<void(ScriptBoss&)> m_body;
};

class Window : public QObject
{
public:
    QStringList Texts;
    int Ended = 0;
    QThread* SeenOn = nullptr;
};

} // namespace

TEST(BossDelivery, ReportsReachTheWindowQueuedAndInOrderAfterTheBossHasMovedOn)
{
    Window window;
    ScriptBoss boss([](ScriptBoss& b) {
        b.ReportStatus(QStringLiteral("Starting up"), true);
        b.ReportStatus(QStringLiteral("Done 1 of 2"), true);
        b.ReportStatus(QStringLiteral("Update completed"), true);
    });
    // The window lives on the main thread and the reports come from the boss thread, so this
    // default connection queues a copy of each one.
    QObject::connect(&boss, &TBoss::statusReported, &window, [&](const TBossStatus& s) {
        window.Texts << s.Text;
        window.SeenOn = QThread::currentThread();
    });
    QObject::connect(&boss, &TBoss::finished, &window, [&] { ++window.Ended; });

    boss.Start();
    ASSERT_TRUE(boss.Wait(HangGuard::LimitMs())); // the boss never waited for the window
    // Wait() blocks the main thread without delivering events, so all three reports are still
    // pending here.
    EXPECT_TRUE(window.Texts.isEmpty());

    // finished is queued to the same receiver after the reports, so once Ended is 1 all three
    // texts have arrived.
    ASSERT_TRUE(WaitUntil([&] { return window.Ended == 1; }));
    EXPECT_EQ(window.Texts, (QStringList{"Starting up", "Done 1 of 2", "Update completed"}));
    EXPECT_EQ(window.SeenOn, QCoreApplication::instance()->thread());
}

TEST(BossDelivery, ACallForTheMainThreadRunsThere)
{
    QThread* ranOn = nullptr;
    ScriptBoss boss([&](ScriptBoss& b) { b.RunOnMainThread([&] { ranOn = QThread::currentThread(); }); });
    boss.Start();
    // Blocking in Wait() would keep the call from running; WaitUntil handles events while it
    // polls.
    ASSERT_TRUE(WaitUntil([&] { return boss.IsFinished(); }));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(BossDelivery, ACallForTheMainThreadThatThrowsEndsTheTaskAsFailedWithItsReason)
{
    QStringList failures;
    ScriptBoss boss([](ScriptBoss& b) {
        b.RunOnMainThread([] { throw std::runtime_error("the list could not take the rows"); });
        b.ReportStatus(QStringLiteral("went on after the failure"), true);
    });
    // Direct, so the reason is stored at once on the emitting thread and needs no event delivery
    // before the check.
    QObject::connect(
        &boss, &TBoss::taskFailed, &boss, [&](const QString& reason) { failures << reason; }, Qt::DirectConnection);
    boss.Start();
    ASSERT_TRUE(WaitUntil([&] { return boss.IsFinished(); }));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("the list could not take the rows")) << failures[0].toStdString();
}

TEST(BossDelivery, AStopWhileACallWaitsForTheMainThreadNeverDeadlocks)
{
    // Both flags are declared outside the block because the boss's lambdas refer to them until it
    // is destroyed.
    std::atomic_bool asked{false};
    bool ran = false;
    {
        ScriptBoss boss([&](ScriptBoss& b) {
            asked = true;
            b.RunOnMainThread([&] { ran = true; });
        });
        boss.Start();
        ASSERT_TRUE(WaitUntil([&] { return asked.load(); }));
        // The main thread frees the boss without handling events first.
    }
    // A call that had outlived its boss in the event queue would run now and set ran.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}
