// The window's one way of running one-shot background work.
#include "UiTestMain.h"

#include "base/OffThread.h"

#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>

// Checks that TOffThread runs a piece of work on another thread and delivers its outcome to a
// handler on the window thread. Start() takes both functions and returns false while earlier work
// is still running. Delivery needs a running event loop, so the tests wait with the QV_TRY macros.
// Atomic flags hold the work at a known point, so the order of events does not hang on timing.
class TestOffThread : public QObject
{
    Q_OBJECT

private slots:
    // The value, or what was thrown as text, comes back on the window thread
    // from the event loop, never from inside Start().
    void resultOrFailureComesBackOnTheWindowThread_data()
    {
        QTest::addColumn<int>("throwKind");
        QTest::addColumn<QString>("failure");
        QTest::newRow("returns") << 0 << QString();
        QTest::newRow("throws a std::exception") << 1 << QStringLiteral("the disk is gone");
        QTest::newRow("throws something else") << 2 << QStringLiteral("an unexpected error");
    }
    void resultOrFailureComesBackOnTheWindowThread()
    {
        QFETCH(int, throwKind);
        QFETCH(QString, failure);
        TOffThread run;
        // Written by the worker and read only after the result has arrived, so the two threads do
        // not touch it at the same time.
        QThread* worker = nullptr;
        std::optional<TOffThreadResult<int>> got;
        QThread* deliveredOn = nullptr;
        QVERIFY(run.Start(
            [&worker, throwKind] {
                worker = QThread::currentThread();
                if (throwKind == 1)
                    throw std::runtime_error("the disk is gone");
                if (throwKind == 2)
                    throw 42;
                return 7;
            },
            [&](TOffThreadResult<int> result) {
                deliveredOn = QThread::currentThread();
                got = std::move(result);
            }));
        // The event loop has not run since Start(), so the handler cannot have been called, even
        // if the work is already done.
        QVERIFY(!got);
        QVERIFY(run.IsRunning());
        QV_TRY_VERIFY(got.has_value());
        QVERIFY(!run.IsRunning());
        QCOMPARE(deliveredOn, QThread::currentThread());
        QVERIFY(worker != QThread::currentThread());
        QCOMPARE(got->Failure, failure);
        QCOMPARE(got->Ok(), failure.isEmpty());
        if (got->Ok())
            QCOMPARE(got->Value, 7);
    }

    // One work at a time; the result's handler may start the next.
    void oneAtATimeAndTheHandlerMayStartTheNext()
    {
        TOffThread run;
        std::atomic_bool release{false};
        QStringList order;
        QVERIFY(run.Start(
            [&release] {
                // Keeps the first work running until the second Start() has been tried; otherwise
                // that call might find the runner idle.
                while (!release.load())
                    QThread::yieldCurrentThread();
            },
            [&](const TOffThreadResult<void>&) {
                order << QStringLiteral("first");
                // This succeeds only if the runner already counts as idle when it calls the
                // handler.
                QVERIFY(run.Start([] { return QStringLiteral("second"); },
                                  [&](const TOffThreadResult<QString>& r) { order << r.Value; }));
            }));
        QVERIFY(!run.Start([] {}, [&](const TOffThreadResult<void>&) { order << QStringLiteral("refused"); }));
        release.store(true);
        QV_TRY_COMPARE(order, (QStringList{"first", "second"}));
    }

    // Freeing the runner cancels the work, waits for it and drops its result.
    void freeingCancelsWaitsAndDropsTheResult()
    {
        auto run = std::make_unique<TOffThread>();
        std::atomic_bool started{false};
        std::atomic_bool ended{false};
        bool delivered = false;
        const std::atomic_bool& cancel = run->CancelFlag();
        run->Start(
            [&] {
                started.store(true);
                while (!cancel.load())
                    QThread::msleep(1);
                ended.store(true);
            },
            [&](const TOffThreadResult<void>&) { delivered = true; });
        // Without this wait the runner could be freed before the work has begun, and the wait for
        // running work would go untested.
        QV_TRY_VERIFY(started.load());
        run.reset();
        QVERIFY(ended.load());
        // Runs the event loop for a moment, so that a result wrongly left in the queue would show
        // up.
        QTest::qWait(20);
        QVERIFY(!delivered);
    }
};

QV_UI_TEST_MAIN(TestOffThread)
#include "test_off_thread.moc"
