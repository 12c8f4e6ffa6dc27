// The boss/worker framework driven by a trivial task: workers that count how
// many of them run at once, optionally wait at a gate, and post a counted
// record; a boss that hands out N units and counts what it handles.

#include "TaskTestSupport.h"

#include "storage/TDbError.h"
#include "tasks/TBoss.h"
#include "tasks/TWorker.h"
#include "tasks/TWorkerThreads.h"
#include "util/ProgramLog.h"
#include "util/UntGlobal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <memory>
#include <set>
#include <stdexcept>

namespace {

// Switches and counters shared by a test, its boss and its workers. The counters are atomic
// because worker threads change them; the plain switches are set before the start and only read
// afterwards. Workers keep a reference, so a probe has to outlive the last of them, even one that
// outlives its boss.
struct PoolProbe
{
    std::atomic_int Running{0};
    std::atomic_int MaxRunning{0};
    std::atomic_int Bodies{0};
    std::atomic_int Posts{0};
    std::atomic_int FailedPosts{0};
    std::atomic_int LiveWorkers{0};
    TestGate Gate;
    bool UseGate = false;
    bool IgnoreStop = false; // a worker that does not honour its stop flag
    // Where the run throws: the worker of this unit, the handling of its
    // record, or the boss's body after it started; -1 / false for nowhere.
    int ThrowInWorker = -1;
    int ThrowInHandling = -1;
    bool ThrowInBody = false;
};

class ProbeWorker final : public TWorker
{
public:
    ProbeWorker(TBoss& boss, PoolProbe& probe)
        : TWorker(boss)
        , m_probe(probe)
    {
        ++m_probe.LiveWorkers;
    }
    ~ProbeWorker() override { --m_probe.LiveWorkers; }

protected:
    void Execute() override
    {
        ++m_probe.Bodies;
        // Thrown before Running is raised, so a broken worker does not leave that count one too
        // high.
        if (ID == m_probe.ThrowInWorker)
            throw std::runtime_error("worker broke");
        const int now = ++m_probe.Running;
        int seen = m_probe.MaxRunning.load();
        // Raises the maximum without losing another thread's update. With now 3 and seen 2, a
        // thread that stores 4 first makes the exchange fail and reloads seen as 4, which ends the
        // loop; otherwise 3 is stored.
        while (now > seen && !m_probe.MaxRunning.compare_exchange_weak(seen, now)) {
        }
        // With IgnoreStop the gate gets no stop flag, so only opening it releases the worker.
        // Otherwise a stop also lets the worker through, although the gate stays shut.
        if (m_probe.UseGate)
            m_probe.Gate.pass(m_probe.IgnoreStop ? nullptr : StopFlag());
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Lowered before the record is posted: a boss that reacts to the record by starting the
        // next worker must not push MaxRunning above the cap.
        --m_probe.Running;
        DeliverResult();
    }
    void DeliverResult() override
    {
        // A worker may outlive its boss. It then makes no record, and neither post counter moves.
        if (BossDestroyed())
            return;
        // CountedRecord has a copy constructor and no move constructor, so each copy made on the
        // way into the post raises Live and must be destroyed to bring it back to zero.
        if (Post(std::make_unique<TWorkerPostOf<CountedRecord>>(CountedRecord(ID))))
            ++m_probe.Posts;
        else
            ++m_probe.FailedPosts;
    }

private:
    PoolProbe& m_probe;
};

// The body pattern every family follows: start workers up to the cap, pump,
// wait, start more, until no unit is left and no worker runs.
class ProbeBoss final : public TBoss
{
public:
    ProbeBoss(int units, PoolProbe& probe)
        : m_units(units)
        , m_probe(probe)
    {
    }
    // Stops the run while the counters, HandledIds and the HandleResult override still exist; in
    // the base destructor they would already be gone.
    ~ProbeBoss() override { Shutdown(); }

    std::atomic_int Handled{0};
    std::set<int> HandledIds; // boss thread only, read after Wait()
    std::atomic_int Next{0};

protected:
    void Execute() override
    {
        ReportStatus(QStringLiteral("Starting up"), true);
        if (m_probe.ThrowInBody)
            throw std::logic_error("body broke");
        Refill();
        // Running out of units is not enough to leave, since the last workers may still owe their
        // records. A stop ends the loop at once, whatever is left.
        while ((Next < m_units || ActiveWorkers() > 0) && !Terminated()) {
            PumpMessages();
            WaitForActivity(100);
            Refill();
        }
        // Picks up a record posted between the loop's last pump and the moment its worker stopped
        // counting as active.
        PumpMessages();
        ReportStatus(FinalStatus(QStringLiteral("Finished")), true);
    }
    // The cast holds because ProbeWorker posts nothing but CountedRecord. The throw comes before
    // the counting, so a refused record appears in neither Handled nor HandledIds.
    void HandleResult(TWorkerPost& record) override
    {
        auto& r = static_cast<TWorkerPostOf<CountedRecord>&>(record);
        if (r.Value.Id == m_probe.ThrowInHandling)
            throw TDbError(QStringLiteral("store refused"));
        ++Handled;
        HandledIds.insert(r.Value.Id);
    }

private:
    // Tops the workers up to the cap. With 40 units and a cap of 3, the first call starts units 0,
    // 1 and 2, and later calls fill only the places that have come free.
    void Refill()
    {
        while (Next < m_units && ActiveWorkers() < WorkersCount() && !Terminated()) {
            auto w = std::make_unique<ProbeWorker>(*this, m_probe);
            // Set before AddWorker, because the worker may run at once and reads ID on its own
            // thread; w is also empty after the move.
            w->ID = Next++;
            AddWorker(std::move(w));
        }
    }

    int m_units;
    PoolProbe& m_probe;
};

// TearDown runs after the test body's locals are destroyed, so records still held by a local boss
// have been freed by the time Live is checked.
class BossFramework : public ::testing::Test
{
protected:
    void SetUp() override { CountedRecord::Live = 0; }
    void TearDown() override { EXPECT_EQ(CountedRecord::Live.load(), 0) << "a record leaked"; }
};

} // namespace

TEST_F(BossFramework, StatusIsSentEveryIntervalthUnforcedCallAndForcedCallsDoNotMoveTheCount)
{
    PoolProbe probe;
    ProbeBoss boss(0, probe);
    StatusLog log;
    log.attach(boss);
    ASSERT_EQ(boss.StatusInterval(), 15);

    // The boss is never started, so its reports are made on the test's own thread and the direct
    // connection logs each one before ReportStatus returns.
    QList<int> sentAt;
    for (int call = 1; call <= 30; ++call) {
        const int before = log.items().size();
        boss.ReportStatus(QStringLiteral("n%1").arg(call), false);
        if (log.items().size() > before)
            sentAt << call;
        // Had the forced report counted, the fifteenth count would fall on call 14 instead of 15.
        // It is sent after this call's check, so it never enters sentAt.
        if (call == 7) {
            boss.ReportStatus(QStringLiteral("forced"), true);
            EXPECT_EQ(boss.StatusCount(), 7) << "a forced report moved the count";
        }
    }
    EXPECT_EQ(sentAt, (QList<int>{15, 30}));
    EXPECT_EQ(log.texts(), (QStringList{"forced", "n15", "n30"}));
    EXPECT_EQ(log.items().front().ThreadHandle, boss.ThreadHandle());
    EXPECT_EQ(log.items().front().ActiveWorkers, 0);
}

TEST_F(BossFramework, StickyTextsAreSentAgainWhateverComesLater)
{
    for (const QString& sticky : {TBoss::StickyNoResults, TBoss::StickyOutOfKeywords}) {
        PoolProbe probe;
        ProbeBoss boss(0, probe);
        StatusLog log;
        log.attach(boss);
        boss.ReportStatus(QStringLiteral("Working"), true);
        boss.ReportStatus(sticky, true);
        boss.ReportStatus(QStringLiteral("Done 3 of 9"), true);
        boss.ReportStatus(QString(), true);
        // Four reports give four texts: after the sticky one, both the ordinary text and the empty
        // one are replaced by it.
        EXPECT_EQ(log.texts(), (QStringList{"Working", sticky, sticky, sticky}));
    }
    // An empty text keeps the last one.
    PoolProbe probe;
    ProbeBoss boss(0, probe);
    StatusLog log;
    log.attach(boss);
    boss.ReportStatus(QStringLiteral("A"), true);
    boss.ReportStatus(QString(), true);
    EXPECT_EQ(log.texts(), (QStringList{"A", "A"}));
}

TEST_F(BossFramework, WorkersCountIsFrozenOnceTerminated)
{
    PoolProbe probe;
    ProbeBoss boss(0, probe);
    boss.SetWorkersCount(4);
    boss.Terminate();
    boss.SetWorkersCount(9);
    EXPECT_EQ(boss.WorkersCount(), 4);
}

TEST_F(BossFramework, RunsEveryUnitOnceWithinTheCapAndFreesEveryRecord)
{
    for (int cap : {1, 3, 8}) {
        PoolProbe probe;
        std::atomic_int finishedSignals{0}; // outlives the boss, which may still end after a failed wait
        auto boss = std::make_unique<ProbeBoss>(40, probe);
        boss->SetWorkersCount(cap);
        // Direct, so the signal is counted on the boss thread while the main thread sits in Wait()
        // and delivers no events.
        QObject::connect(boss.get(), &TBoss::finished, boss.get(), [&] { ++finishedSignals; },
                         Qt::DirectConnection);
        boss->Start();
        ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));
        EXPECT_EQ(boss->Handled.load(), 40) << "cap " << cap;
        // Forty records handled and forty different ids together show that no unit was lost or run
        // twice.
        EXPECT_EQ(boss->HandledIds.size(), 40u);
        EXPECT_LE(probe.MaxRunning.load(), cap);
        EXPECT_EQ(finishedSignals.load(), 1);
        EXPECT_EQ(boss->ActiveWorkers(), 0);
        boss.reset();
        EXPECT_EQ(probe.LiveWorkers.load(), 0);
        EXPECT_EQ(probe.Posts.load(), 40);
    }
}

TEST_F(BossFramework, ATerminatedBossFreesTheRecordsOfItsTenSearchingWorkersUnhandled)
{
    PoolProbe probe;
    probe.UseGate = true;
    probe.IgnoreStop = true; // they finish their unit first, as family workers may
    auto boss = std::make_unique<ProbeBoss>(10, probe);
    boss->SetWorkersCount(10);
    boss->Start();
    // The stop must find all ten workers inside their units, so that every record is posted after
    // it.
    ASSERT_TRUE(WaitUntil([&] { return probe.Running.load() == 10; }));

    boss->Terminate();
    // Let the workers post while the boss waits for them in its teardown.
    std::thread opener([&] {
        // The gate is opened from another thread because this one blocks in Wait(). The pause
        // gives the boss time to leave its loop and begin waiting for its workers.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        probe.Gate.open();
    });
    ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));
    opener.join();

    EXPECT_EQ(boss->Handled.load(), 0) << "a record was handled after the stop";
    // Each worker tries to post exactly once, so accepted and refused posts must add up to ten
    // however the timing falls.
    EXPECT_EQ(probe.Posts.load() + probe.FailedPosts.load(), 10);
    EXPECT_GT(probe.Posts.load(), 0) << "the records should reach the boss during its wait";
    // Checked before the boss is destroyed: the end of the run itself must free the records, not
    // the destructor.
    EXPECT_EQ(CountedRecord::Live.load(), 0);
    boss.reset();
    EXPECT_EQ(probe.LiveWorkers.load(), 0);
}

TEST_F(BossFramework, AWorkerThatOutlivesItsBossEndsWithoutTouchingIt)
{
    PoolProbe probe;
    probe.UseGate = true;
    probe.IgnoreStop = true;
    auto boss = std::make_unique<ProbeBoss>(3, probe);
    boss->SetWorkersCount(3);
    // The workers ignore the stop and the gate is still shut, so the boss has to give up waiting
    // for them if Wait() is to return.
    boss->SetStopWait(2, 10);
    boss->Start();
    ASSERT_TRUE(WaitUntil([&] { return probe.Running.load() == 3; }));

    boss->Terminate();
    ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));
    boss.reset(); // the three workers are still inside their unit
    EXPECT_EQ(probe.LiveWorkers.load(), 3);

    probe.Gate.open();
    // The workers still use the probe, so the test must see them gone before it leaves its scope.
    ASSERT_TRUE(WaitUntil([&] { return probe.LiveWorkers.load() == 0; }));
    EXPECT_EQ(CountedRecord::Live.load(), 0);
}

TEST_F(BossFramework, ABossTerminatedBeforeItStartsRunsNoBodyButStillEnds)
{
    PoolProbe probe;
    ProbeBoss boss(5, probe);
    boss.SetWorkersCount(2);
    StatusLog log;
    log.attach(boss);
    std::atomic_int finishedSignals{0};
    QObject::connect(&boss, &TBoss::finished, &boss, [&] { ++finishedSignals; }, Qt::DirectConnection);
    boss.Terminate();
    boss.Start();
    ASSERT_TRUE(boss.Wait(HangGuard::LimitMs()));
    // Execute begins with a forced status, so an empty log shows that the body was never entered.
    EXPECT_TRUE(log.items().isEmpty());
    EXPECT_EQ(probe.Bodies.load(), 0);
    EXPECT_EQ(finishedSignals.load(), 1);
}

TEST_F(BossFramework, DestroyingARunningBossStopsItAndItsWorkers)
{
    PoolProbe probe;
    probe.UseGate = true; // workers wait until stopped
    {
        // The block's end destroys the boss in mid-run. The gate is never opened; only the stop
        // flag can release the four workers.
        ProbeBoss boss(20, probe);
        boss.SetWorkersCount(4);
        boss.Start();
        ASSERT_TRUE(WaitUntil([&] { return probe.Running.load() == 4; }));
    }
    // Read without waiting: the destructor must not return before its workers are gone.
    EXPECT_EQ(probe.LiveWorkers.load(), 0);
    // Sixteen units were still to come, and a stopped boss must not start them in the places that
    // come free.
    EXPECT_LE(probe.Bodies.load(), 4);
}

TEST_F(BossFramework, WorkerThreadsAreReusedAndNeverQueued)
{
    // Every job starts at once, however many run already.
    TestGate gate;
    std::atomic_int running{0};
    for (int i = 0; i < 6; ++i)
        TWorkerThreads::Run([&] {
            ++running;
            gate.pass();
            --running;
        });
    // All six jobs stay at the gate, so the count reaches 6 only if each has its own thread; a
    // queued job would never raise it.
    ASSERT_TRUE(WaitUntil([&] { return running.load() == 6; }));
    gate.open();
    ASSERT_TRUE(WaitUntil([&] { return running.load() == 0; }));

    // 120 short units on a cap of 3 reuse a handful of threads (a unit's
    // thread may not be idle yet when the next unit starts).
    const int before = TWorkerThreads::ThreadCount();
    for (int round = 0; round < 2; ++round) {
        PoolProbe probe;
        ProbeBoss boss(60, probe);
        boss.SetWorkersCount(3);
        boss.Start();
        ASSERT_TRUE(boss.Wait(HangGuard::LimitMs()));
        EXPECT_EQ(boss.Handled.load(), 60);
    }
    // Measured against the count before the rounds, since the threads are shared by the whole
    // process. Without reuse, 120 units could add as many as 120 threads; 12 leaves room for those
    // not yet idle.
    EXPECT_LE(TWorkerThreads::ThreadCount() - before, 12);
}

// Whatever throws (the body, the handling of a record, a worker), the run
// says so: taskFailed once with the reason before finished(), the program's
// log keeps it, and the last status is no success.
TEST_F(BossFramework, AFailureAnywhereInTheRunIsReportedLoggedAndEndsTheRunAsFailed)
{
    InitDataFolders();
    struct Case
    {
        const char* name;
        void (*arrange)(PoolProbe&);
        // The full expected text, including the prefix the framework puts before a worker's own
        // message.
        const char* reason;
    };
    const Case cases[] = {
        {"body", [](PoolProbe& p) { p.ThrowInBody = true; }, "body broke"},
        {"handling", [](PoolProbe& p) { p.ThrowInHandling = 2; }, "store refused"},
        {"worker", [](PoolProbe& p) { p.ThrowInWorker = 3; }, "a worker failed: worker broke"},
        {"worker start", [](PoolProbe&) { TWorkerThreads::FailNextRuns(1); },
         "a worker could not start: Resource temporarily unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reason left in the log by an earlier run would otherwise satisfy the check at the end.
        QFile::remove(ProgramLog::LogFilePath());
        PoolProbe probe;
        c.arrange(probe);
        // Six units on a cap of 2 put the failing units 2 and 3 behind the first pair, so those
        // two cases break a run already under way.
        ProbeBoss boss(6, probe);
        boss.SetWorkersCount(2);
        StatusLog log;
        log.attach(boss);
        std::mutex lock;
        QStringList events;
        // Both connections are direct, so events holds the order in which the signals were sent,
        // not the order of a later delivery.
        QObject::connect(&boss, &TBoss::taskFailed, &boss, [&](const QString& reason) {
            std::lock_guard g(lock);
            events << QStringLiteral("failed: ") + reason;
        }, Qt::DirectConnection);
        QObject::connect(&boss, &TBoss::finished, &boss, [&] {
            std::lock_guard g(lock);
            events << QStringLiteral("finished");
        }, Qt::DirectConnection);
        boss.Start();
        ASSERT_TRUE(boss.Wait(HangGuard::LimitMs()));

        const QString reason = QString::fromLatin1(c.reason);
        // Comparing the whole list also rules out a second failure report or a second finished.
        EXPECT_EQ(events, (QStringList{QStringLiteral("failed: ") + reason, QStringLiteral("finished")}));
        EXPECT_TRUE(boss.TaskFailed());
        EXPECT_EQ(boss.TaskFailure(), reason);
        EXPECT_EQ(log.texts().last(), QStringLiteral("Update failed: ") + reason);
        // The body passes this text through FinalStatus, which must replace it after a failure; a
        // body that throws never gets that far.
        EXPECT_FALSE(log.texts().contains(QStringLiteral("Finished")));

        QFile file(ProgramLog::LogFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(file.readAll());
        // The bracket ties the reason to the start of the message, right after the log line's
        // prefix.
        EXPECT_TRUE(logged.contains(QStringLiteral("] ") + reason)) << logged.toStdString();
    }
}
