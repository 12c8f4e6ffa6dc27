// The schedule editor: reading and writing each kind of schedule, and the task list.
#include "UiTestMain.h"

#include "DialogRecorder.h"
#include "FindNamed.h"
#include "test_se_support.h"

#include "project/TdScheduleEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {

// The shared starting point of the cases: a start date and one time of day, with the recurrence
// and the ending left at the defaults of TSchedule, so a test sets just the part it is about.
TSchedule base()
{
    TSchedule s;
    s.StartDate = QDateTime(QDate(2024, 1, 10), QTime(8, 15, 0));
    // Times of day are milliseconds since midnight: 9 * 3'600'000 = 32'400'000 is 09:00. Equal
    // start and end mean a single run a day, which the editor shows as rbFreqOneshot.
    s.DayFrequency = {9 * 3'600'000, 9 * 3'600'000, 1};
    return s;
}

// A project of one keyword, opened in the navigator as a user does; the
// window shown, so that its scheduler button opens the editor.
void openNewProject(SEPagesHost& host, const QString& name)
{
    const int id = MakeSEProject(name, QStringLiteral("www.a.com"), {seGoogle}, {QStringLiteral("k")});
    // The list is read again after the project is made. Otherwise findData would return -1 for the
    // new id, and setCurrentIndex(-1) would leave no project chosen to load.
    host.nav->LoadProjectList();
    auto* projects = named<QComboBox>(*host.nav, "cbProjects");
    projects->setCurrentIndex(projects->findData(id));
    named<QPushButton>(*host.nav, "btnLoad")->click();
    host.window.show();
}

} // namespace

// Tests the editor in two ways. Some tests hand it a local schedule, which SetSchedule keeps by
// pointer and Init or the OK button writes back to, so the schedule is declared before the editor
// and outlives it. Others open it with the navigator's scheduler button, let a DialogRecorder
// answer the dialog, and then look at the event stored in host.events.
class TestSEScheduleEditor : public QObject
{
    Q_OBJECT

private slots:
    // A row carries just an index into m_cases, which the test uses to fetch its schedule. The
    // names array is read with the same index, so a new case needs its name at the same place in
    // both lists.
    void roundTripPerKind_data()
    {
        QTest::addColumn<int>("kind");
        TSchedule daily = base();
        daily.RecurringType = srkDaily;
        daily.Daily = {false, 3};
        TSchedule weekly = base();
        weekly.RecurringType = srkWeekly;
        weekly.Weekly = {TScheduleWeekDays{swdMonday, swdFriday}, 2};
        TSchedule monthlyDay = base();
        monthlyDay.RecurringType = srkMonthly;
        // In order: index kind, index value, day, interval. With sikNone the day counts, here the
        // 15th of every second month, and the index value 1 is idle.
        monthlyDay.Monthly = {sikNone, 1, 15, 2};
        TSchedule monthlyIndex = base();
        monthlyIndex.RecurringType = srkMonthly;
        // Index value -1 means the last one of the month, here the last Friday. The day, 1, is
        // idle because an index kind is set.
        monthlyIndex.Monthly = {sikFriday, -1, 1, 1};
        TSchedule yearlyDate = base();
        yearlyDate.RecurringType = srkYearly;
        // Yearly has the month between day and interval: day 29, month 2, every year. The editor
        // has to keep a day that February has only in leap years.
        yearlyDate.Yearly = {sikNone, 1, 29, 2, 1};
        TSchedule yearlyIndex = base();
        yearlyIndex.RecurringType = srkYearly;
        // The third weekend day of month 11, every 4 years; the day, 1, is idle.
        yearlyIndex.Yearly = {sikWeekendDay, 3, 1, 11, 4};
        TSchedule every = base();
        every.RecurringType = srkDaily;
        // A range from 08:00 to 18:00 with a step of 90 * 60'000 = 5'400'000 ms, in contrast to
        // the single time from base().
        every.DayFrequency = {8 * 3'600'000, 18 * 3'600'000, 90 * 60'000};
        every.EndType = sekTriggerCount;
        every.EndCount = 7;
        TSchedule ending = base();
        ending.RecurringType = srkWeekly;
        ending.EndType = sekDate;
        // The end date is compared as a whole QDateTime, so 23:59:59 has to survive the editor as
        // well as the day.
        ending.EndDate = QDateTime(QDate(2025, 6, 30), QTime(23, 59, 59));
        m_cases = {daily, weekly, monthlyDay, monthlyIndex, yearlyDate, yearlyIndex, every, ending};
        const char* names[] = {"daily every 3",       "weekly mon fri / 2",  "monthly day 15",
                               "monthly last friday", "yearly 29 feb",       "yearly 3rd weekend day nov",
                               "every 90 minutes",    "weekly with end date"};
        for (int i = 0; i < m_cases.size(); ++i)
            QTest::newRow(names[i]) << i;
    }
    void roundTripPerKind()
    {
        QFETCH(int, kind);
        TSchedule s = m_cases.at(kind);
        // Reset runs before the editor reads s, and s is also the expected value, so whatever
        // Reset changes counts on both sides of the comparisons.
        s.Reset();
        TdScheduleEditor editor;
        editor.SetSchedule(&s);
        // The result goes into a separate schedule, which leaves s intact as the expected value.
        TSchedule written;
        QVERIFY(editor.WriteSchedule(written));
        QCOMPARE(written.RecurringType, s.RecurringType);
        QCOMPARE(written.StartDate, s.StartDate);
        QCOMPARE(written.EndType, s.EndType);
        // End date and end count are compared only under the ending that uses them; under another
        // ending the editor need not carry them over.
        if (s.EndType == sekDate)
            QCOMPARE(written.EndDate, s.EndDate);
        if (s.EndType == sekTriggerCount)
            QCOMPARE(written.EndCount, s.EndCount);
        QCOMPARE(written.DayFrequency, s.DayFrequency);
        // Only the part that belongs to the recurrence is compared, since a schedule may hold idle
        // values for the other kinds.
        switch (s.RecurringType) {
        case srkDaily:
            QCOMPARE(written.Daily, s.Daily);
            break;
        case srkWeekly:
            QCOMPARE(written.Weekly, s.Weekly);
            break;
        case srkMonthly:
            QCOMPARE(written.Monthly.IndexKind, s.Monthly.IndexKind);
            QCOMPARE(written.Monthly.Interval, s.Monthly.Interval);
            // Day and index value exclude each other: the "monthly day 15" row compares the day
            // 15, the "monthly last friday" row the index value -1. The yearly branch follows the
            // same rule.
            if (s.Monthly.IndexKind == sikNone)
                QCOMPARE(written.Monthly.Day, s.Monthly.Day);
            else
                QCOMPARE(written.Monthly.IndexValue, s.Monthly.IndexValue);
            break;
        case srkYearly:
            QCOMPARE(written.Yearly.IndexKind, s.Yearly.IndexKind);
            QCOMPARE(written.Yearly.Month, s.Yearly.Month);
            QCOMPARE(written.Yearly.Interval, s.Yearly.Interval);
            if (s.Yearly.IndexKind == sikNone)
                QCOMPARE(written.Yearly.Day, s.Yearly.Day);
            else
                QCOMPARE(written.Yearly.IndexValue, s.Yearly.IndexValue);
            break;
        case srkOneShot:
            break;
        }
    }

    // The event's schedule is passed on untouched, so this fixes what the defaults look like in
    // the editor: daily, on weekdays, at 00:00.
    void newScheduleOpensAsDailyWeekdays()
    {
        TScheduledEvent event(QStringLiteral("SE_project1"));
        TdScheduleEditor editor;
        editor.SetSchedule(&event.Schedule);
        QVERIFY(named<QRadioButton>(editor, "rbDaily")->isChecked());
        QVERIFY(named<QRadioButton>(editor, "rbDailyEveryWeekDay")->isChecked());
        QCOMPARE(named<QTimeEdit>(editor, "dtpDayFreqOneshot")->time(), QTime(0, 0));
        // The editor is never shown here, so isVisible() would be false for every child.
        // isVisibleTo(&editor) tells whether the child would appear if the editor were shown.
        QVERIFY(!named<QPushButton>(editor, "btnDelete")->isVisibleTo(&editor));
        QVERIFY(named<QGroupBox>(editor, "pnlDailySchedule")->isVisibleTo(&editor));
        QVERIFY(!named<QGroupBox>(editor, "pnlWeeklySchedule")->isVisibleTo(&editor));
    }

    // One schedule and one editor serve all the steps, and each step starts from the controls as
    // the previous one left them, so their order matters.
    void controlsWriteTheSchedule()
    {
        TSchedule s = base();
        TdScheduleEditor editor;
        editor.SetSchedule(&s);
        named<QRadioButton>(editor, "rbMonthly")->click();
        QVERIFY(named<QGroupBox>(editor, "pnlMonthlySchedule")->isVisibleTo(&editor));
        named<QRadioButton>(editor, "rbMonthlyEveryIndex")->click();
        QVERIFY(named<QComboBox>(editor, "cbMonthlyIndexType")->isEnabled());
        QVERIFY(!named<QSpinBox>(editor, "edMonthlyDay")->isEnabled());
        // Position 4, the fifth entry, stands for the last one and is written as -1, not as 5.
        named<QComboBox>(editor, "cbMonthlyIndexValue")->setCurrentIndex(4);
        named<QComboBox>(editor, "cbMonthlyIndexType")->setCurrentText(QStringLiteral("friday"));
        // Init writes the controls into s without closing the dialog, so the test can go on with
        // the same editor.
        QVERIFY(editor.Init());
        QCOMPARE(s.RecurringType, srkMonthly);
        QCOMPARE(s.Monthly.IndexKind, sikFriday);
        QCOMPARE(s.Monthly.IndexValue, -1);
        QCOMPARE(s.Monthly.Interval, 1);

        // A typed number with no entry chosen.
        named<QComboBox>(editor, "cbMonthlyIndexValue")->setCurrentIndex(-1);
        // The chosen entry is cleared first because changing the entry also rewrites the edit
        // text. With no entry left, the value 3 can come only from the typed "3".
        named<QComboBox>(editor, "cbMonthlyIndexValue")->setEditText(QStringLiteral("3"));
        QVERIFY(editor.Init());
        QCOMPARE(s.Monthly.IndexValue, 3);

        // No number at all: refused, the schedule untouched.
        const TSchedule before = s;
        named<QComboBox>(editor, "cbMonthlyIndexValue")->setEditText(QString());
        // Going to weekly and back must neither fill in the empty number nor write anything to the
        // schedule.
        named<QRadioButton>(editor, "rbWeekly")->click();
        named<QRadioButton>(editor, "rbMonthly")->click();
        // Created just before the click on OK, so the one dialog it counts is the one raised by
        // the refused input.
        DialogRecorder rec;
        named<QPushButton>(editor, "btnOK")->click();
        QCOMPARE(rec.shown.size(), 1);
        // Comparing the whole schedule also catches a partial write, such as a changed recurrence
        // beside an old index value.
        QCOMPARE(s, before);
        QVERIFY(editor.result() != QDialog::Accepted);

        named<QRadioButton>(editor, "rbWeekly")->click();
        named<QCheckBox>(editor, "cbWeeklyFri")->setChecked(true);
        named<QSpinBox>(editor, "edWeeklyInterval")->setValue(2);
        named<QPushButton>(editor, "btnOK")->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(s.RecurringType, srkWeekly);
        // Only Friday was ticked above; Monday was already among the weekly days the editor
        // started from.
        QCOMPARE(s.Weekly.DaysOfWeek, (TScheduleWeekDays{swdMonday, swdFriday}));
        QCOMPARE(s.Weekly.Interval, 2);
    }

    // The time of day typed into the time field, after a click on it, as a
    // user enters it; the arrows still step it. The navigator's scheduler
    // button opens the editor, OK writes the event's schedule.
    void typedTimeSetsTheSchedule_data()
    {
        QTest::addColumn<bool>("clickMinutes");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("digits only") << false << "062545" << QTime(6, 25, 45);
        QTest::newRow("with colons") << false << "06:25:45" << QTime(6, 25, 45);
        // The colons close a section early, so 9, 5 and 7 become 09, 05 and 07.
        QTest::newRow("one digit that must be the hour") << false << "9:5:7" << QTime(9, 5, 7);
        // No hour begins with 9, so the first digit completes the hour as 09. The digits 57 then
        // fill the minutes and the seconds stay 0.
        QTest::newRow("digits that cannot begin two") << false << "957" << QTime(9, 57, 0);
        // Typing starts in the minutes: 30 fills them, 15 moves on to the seconds, and the hour
        // stays 0.
        QTest::newRow("minutes clicked") << true << "3015" << QTime(0, 30, 15);
        // "up up" is not typed but stands for two presses of the arrow key, which take the hour
        // from 0 to 2.
        QTest::newRow("arrow up twice") << false << "up up" << QTime(2, 0, 0);
    }
    void typedTimeSetsTheSchedule()
    {
        QFETCH(bool, clickMinutes);
        QFETCH(QString, keys);
        QFETCH(QTime, expected);
        SEPagesHost host;
        openNewProject(host, QStringLiteral("Typed"));
        DialogRecorder rec;
        QString shown;
        // The answer is set before the button is clicked, because it runs while that click is
        // still in progress. It returns an int, so QVERIFY, which returns without a value, cannot
        // be used inside; failures leave shown empty and are reported after the click.
        rec.answerWith([&](QDialog& dialog) {
            dialog.show();
            // Keyboard focus needs an active window, so nothing is clicked or typed before that.
            if (!QTest::qWaitForWindowActive(&dialog, HangGuard::LimitMs()))
                return int(QDialog::Rejected);
            auto* field = named<QTimeEdit>(dialog, "dtpDayFreqOneshot");
            auto* text = field->findChild<QLineEdit*>();
            const QFontMetrics metrics(text->font());
            // The text is "00:00:00". The width of "00:0" plus the 2 pixels added below falls on
            // the second digit of the minutes; 1 plus 2 falls on the first digit of the hour.
            const int x = clickMinutes ? metrics.horizontalAdvance(QStringLiteral("00:0")) : 1;
            QTest::mouseClick(text, Qt::LeftButton, {},
                              QPoint(text->contentsRect().left() + x + 2, text->height() / 2));
            // The keys go where the keyboard is, as a user's do.
            QWidget* focus = QApplication::focusWidget();
            // The inner line edit takes the mouse click but hands its focus to the time edit, so
            // the field itself is expected here, not text.
            if (focus != field)
                return int(QDialog::Rejected);
            if (keys == QLatin1String("up up")) {
                QTest::keyClick(focus, Qt::Key_Up);
                QTest::keyClick(focus, Qt::Key_Up);
            } else {
                QTest::keyClicks(focus, keys);
            }
            shown = field->text();
            named<QPushButton>(dialog, "btnOK")->click();
            return dialog.result();
        });
        named<QPushButton>(*host.nav, "btnScheduler")->click();
        QCOMPARE(rec.shown.size(), 1);
        QVERIFY2(!shown.isEmpty(), "the time field did not take the keyboard focus");
        QCOMPARE(shown, expected.toString(QStringLiteral("HH:mm:ss")));
        QCOMPARE(host.events.Count(), 1);
        const TSchedule& written = host.events.Event(0).Schedule;
        // A single time is stored as both start and end. For 06:25:45 that is 23'145 seconds, or
        // 23'145'000 ms.
        QCOMPARE(written.DayFrequency.StartTime, expected.msecsSinceStartOfDay());
        QCOMPARE(written.DayFrequency.EndTime, expected.msecsSinceStartOfDay());
    }

    // A click on the chosen button of any set of choices keeps it chosen, and
    // leaves the other sets as they were.
    void clickOnTheChosenButtonKeepsIt_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("choice");
        QTest::newRow("daily") << QStringLiteral("rbDaily") << QStringLiteral("rbDaily");
        QTest::newRow("weekly") << QStringLiteral("rbWeekly") << QStringLiteral("rbWeekly");
        QTest::newRow("monthly") << QStringLiteral("rbMonthly") << QStringLiteral("rbMonthly");
        QTest::newRow("yearly") << QStringLiteral("rbYearly") << QStringLiteral("rbYearly");
        QTest::newRow("every weekday") << QStringLiteral("rbDaily") << QStringLiteral("rbDailyEveryWeekDay");
        QTest::newRow("every n days") << QStringLiteral("rbDaily") << QStringLiteral("rbDailyInterval");
        QTest::newRow("monthly day") << QStringLiteral("rbMonthly") << QStringLiteral("rbMonthlyDay");
        QTest::newRow("monthly the") << QStringLiteral("rbMonthly") << QStringLiteral("rbMonthlyEveryIndex");
        QTest::newRow("yearly on") << QStringLiteral("rbYearly") << QStringLiteral("rbYearlyDate");
        QTest::newRow("yearly the") << QStringLiteral("rbYearly") << QStringLiteral("rbYearlyIndex");
    }
    void clickOnTheChosenButtonKeepsIt()
    {
        QFETCH(QString, type);
        QFETCH(QString, choice);
        TSchedule s = base();
        TdScheduleEditor editor;
        editor.SetSchedule(&s);
        editor.show();
        // The mouse clicks are sent to positions on real widgets, so the editor has to be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&editor, HangGuard::LimitMs()));
        auto* typeButton = named<QRadioButton>(editor, type.toLatin1().constData());
        auto* button = named<QRadioButton>(editor, choice.toLatin1().constData());
        // The recurrence comes first because its click brings up the panel that holds the inner
        // choices.
        QTest::mouseClick(typeButton, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button->isChecked());
        // The click before this one made sure the button was chosen, whatever its state on
        // opening; this second click is the one under test.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(button->isChecked(), "a second click cleared the choice");
        QVERIFY(typeButton->isChecked());
        // Counting over all five recurrence buttons shows that exactly one is chosen, which a
        // check of typeButton alone would not.
        int types = 0;
        for (const char* name : {"rbSingleShot", "rbDaily", "rbWeekly", "rbMonthly", "rbYearly"})
            types += named<QRadioButton>(editor, name)->isChecked() ? 1 : 0;
        QCOMPARE(types, 1);
        // The frequency and ending sets were not touched, so they must still show the single time
        // and the open end that base() gave them.
        QVERIFY(named<QRadioButton>(editor, "rbFreqOneshot")->isChecked());
        QVERIFY(named<QRadioButton>(editor, "rbInfinite")->isChecked());
    }

    // The user clicks "Daily", already chosen, types a time and presses OK:
    // the event stays daily, at that time.
    void clickOnChosenDailyKeepsTheEventDaily()
    {
        SEPagesHost host;
        openNewProject(host, QStringLiteral("Daily"));
        DialogRecorder rec;
        bool stillDaily = false;
        rec.answerWith([&](QDialog& dialog) {
            dialog.show();
            if (!QTest::qWaitForWindowActive(&dialog, HangGuard::LimitMs()))
                return int(QDialog::Rejected);
            auto* daily = named<QRadioButton>(dialog, "rbDaily");
            QTest::mouseClick(daily, Qt::LeftButton);
            // Noted at once, before the time is typed. It also stays false if the window never
            // became active, so the check after the click covers both.
            stillDaily = daily->isChecked();
            auto* text = named<QTimeEdit>(dialog, "dtpDayFreqOneshot")->findChild<QLineEdit*>();
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->contentsRect().left() + 3, text->height() / 2));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("073000"));
            named<QPushButton>(dialog, "btnOK")->click();
            return dialog.result();
        });
        named<QPushButton>(*host.nav, "btnScheduler")->click();
        QCOMPARE(rec.shown.size(), 1);
        QVERIFY(stillDaily);
        QCOMPARE(host.events.Count(), 1);
        const TSchedule& written = host.events.Event(0).Schedule;
        QCOMPARE(written.RecurringType, srkDaily);
        // The event is new, so the weekday choice comes from the defaults and must survive the
        // click on "Daily".
        QVERIFY(written.Daily.EveryWeekDay);
        // 07:30 is 27'000'000 ms, again stored as both start and end.
        QCOMPARE(written.DayFrequency.StartTime, QTime(7, 30).msecsSinceStartOfDay());
        QCOMPARE(written.DayFrequency.EndTime, QTime(7, 30).msecsSinceStartOfDay());
        QCOMPARE(written.EndType, sekNone);
    }

    // Three events are added and one row is expected: the started event whose project the
    // navigator can name.
    void taskListNamesProjects()
    {
        SEPagesHost host;
        const int a = MakeSEProject(QStringLiteral("Alpha site"), QStringLiteral("www.a.com"), {seGoogle},
                                    {QStringLiteral("k")});
        host.nav->LoadProjectList();
        // The event name ends in the project's id, from which the navigator finds the project. The
        // reference is used up before the next Add, so the test does not rely on it surviving one.
        TScheduledEvent& known = host.events.Add(QStringLiteral("SE_project%1").arg(a));
        known.Schedule.RecurringType = srkDaily;
        host.events.Start(known);
        // Set up and started just like the first event; what sets it apart is an id without a
        // project, so it must be left out of the list.
        TScheduledEvent& unknown = host.events.Add(QStringLiteral("SE_project999"));
        unknown.Schedule.RecurringType = srkDaily;
        host.events.Start(unknown);
        host.events.Add(QStringLiteral("PPC_project3")); // no navigator, never due
        TdScheduleEditor editor;
        // The editor gets the names through the callback, so the row text checked below comes from
        // the navigator.
        editor.ListScheduledTasks(host.events,
                                  [&](const QString& event) { return host.nav->ScheduledTaskName(event); });
        QCOMPARE(named<QTreeWidget>(editor, "lvScheduledTasks")->topLevelItemCount(), 1);
        QCOMPARE(named<QTreeWidget>(editor, "lvScheduledTasks")->topLevelItem(0)->text(0),
                 QStringLiteral("(SE) Alpha site"));
        QVERIFY(!named<QTreeWidget>(editor, "lvScheduledTasks")->topLevelItem(0)->text(1).isEmpty());
    }

private:
    // Filled anew by roundTripPerKind_data, which Qt Test runs before the rows of
    // roundTripPerKind; the rows refer to it by index.
    QList<TSchedule> m_cases;
};

QV_UI_TEST_MAIN(TestSEScheduleEditor)
#include "test_se_schedule.moc"
