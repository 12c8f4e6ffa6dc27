// What closing does while scheduled checks run, without a main window.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FakeScheduledCheck.h"
#include "project/TScheduledChecks.h"

class TestScheduledChecks : public QObject
{
    Q_OBJECT

private slots:
    // Nothing runs: the window closes at once, asking nothing.
    void closeWithNothingRunningAsksNothing()
    {
        FakeScheduledCheck se;
        FakeScheduledCheck ppc;
        TScheduledChecks checks;
        checks.AddNavigator(&se, QStringLiteral("SE_p"));
        checks.AddNavigator(&ppc, QStringLiteral("*"));
        DialogRecorder dialogs;
        bool stopped = false;
        QCOMPARE(checks.OfferToStop([&] { stopped = true; }), TScheduledChecks::TCloseAnswer::Now);
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(se.stopRequests + ppc.stopRequests, 0);
        QVERIFY(!stopped);
    }

    // One project's check: the question names it alone. Yes stops every
    // navigator; one with nothing running answers at once, and the close
    // waits for the one that still runs; the rule can be asked again after.
    void oneRunningCheckIsNamedAndWaitedFor()
    {
        FakeScheduledCheck se;
        se.running = QStringList{QStringLiteral("Shop <1>")};
        FakeScheduledCheck ppc;
        TScheduledChecks checks;
        checks.AddNavigator(&se, QStringLiteral("SE_p"));
        checks.AddNavigator(&ppc, QStringLiteral("*"));
        int stopped = 0;
        DialogRecorder dialogs;
        dialogs.answer(QDialog::Accepted);
        QCOMPARE(checks.OfferToStop([&] { ++stopped; }), TScheduledChecks::TCloseAnswer::Later);
        QCOMPARE(dialogs.captions(), QStringList{kScheduledCheckCaption});
        QCOMPARE(dialogs.texts(),
                 QStringList{"A scheduled check of project \"Shop &lt;1&gt;\" is running.<br><br>Do you "
                             "want to stop it and quit Quorvane?"});
        QCOMPARE(se.stopRequests, 1);
        QCOMPARE(ppc.stopRequests, 1);
        QTest::qWait(20);
        QCOMPARE(stopped, 0);
        se.EndRuns();
        QCOMPARE(stopped, 0); // from the event loop, not from inside the navigator
        QV_TRY_COMPARE(stopped, 1);
        QCOMPARE(checks.OfferToStop([&] { ++stopped; }), TScheduledChecks::TCloseAnswer::Now);
        QCOMPARE(dialogs.shown.size(), 1);
    }
};

QV_UI_TEST_MAIN(TestScheduledChecks)
#include "test_scheduled_checks.moc"
