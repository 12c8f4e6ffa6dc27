/*
 * Tests how a schedule works out its next run, and how a set of events fires, stops, and is saved
 * and loaded. The table cases ask NextEventAfter for a run, record it with Triggered and ask again
 * from that run, so that ends counted in runs or days can take effect. Tests that use dates pin
 * the process time zone first, because the date texts are read as local wall-clock time. The event
 * tests set the present time through a FakeClock and call CheckDue by hand, so they never wait for
 * real time.
 */
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "schedule/ScheduleStorage.h"
#include "schedule/TScheduledEvents.h"
#include "util/SettingsStore.h"

#include <QTimeZone>

#include <cstdlib>
#include <ctime>

namespace {

// Reads the text as wall-clock time in the zone in force at the call, so a LocalZone has to be in
// place before it. Text that does not match the pattern gives an invalid date.
QDateTime local(const char* text)
{
    QDateTime d = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    d.setTimeSpec(Qt::LocalTime);
    return d;
}

QString text(const QDateTime& d)
{
    return d.isValid() ? d.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm ddd")) : QStringLiteral("none");
}

// The next `n` runs after `from`, each recorded as it happens.
QStringList runs(TSchedule s, const QDateTime& from, int n)
{
    // The schedule came by value, so recording runs here leaves the caller's copy as it was. An
    // invalid date is written as "none" and ends the list, which may then be shorter than n.
    QStringList out;
    QDateTime t = from;
    for (int i = 0; i < n; ++i) {
        const QDateTime next = s.NextEventAfter(t);
        out << text(next);
        if (!next.isValid())
            break;
        // Without this the schedule would not learn that a run took place, and an end after 3 runs
        // would not be reached.
        s.Triggered(next);
        t = next;
    }
    return out;
}

// Times of day are milliseconds since midnight: 6:30 becomes (6 * 60 + 30) * 60'000 = 23'400'000.
// The end equals the start, so each chosen day has a single run. The schedule stays one-shot until
// the caller sets RecurringType.
TSchedule onceAt(const char* start, int hour, int minute = 0)
{
    TSchedule s;
    s.StartDate = local(start);
    s.DayFrequency.StartTime = (hour * 60 + minute) * 60'000;
    s.DayFrequency.EndTime = s.DayFrequency.StartTime;
    return s;
}

// Sets the TZ variable for its lifetime and then puts back the earlier value, or unsets it when
// there was none. The variable belongs to the whole process, so no other thread should be using
// local time meanwhile. Declare it before any dates are made.
class LocalZone
{
public:
    explicit LocalZone(const char* tz)
    {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        // The text is copied because setenv may invalidate the pointer getenv returned.
        if (m_had)
            m_old = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

// The length of expected also sets how many runs are asked for. A trailing "none" therefore checks
// that the schedule has ended, while a list without one checks only the first runs.
struct Case
{
    const char* name;
    TSchedule schedule;
    const char* from;
    QStringList expected;
};

} // namespace

TEST(Schedule, NextDueTimesTable)
{
    LocalZone zone("UTC");
    std::vector<Case> cases;

    {
        TSchedule s = onceAt("2026-01-01 00:00", 9);
        s.RecurringType = srkDaily; // every weekday
        // 8 January 2026 is a Thursday and its 09:00 has passed, so Friday comes first, then
        // Monday the 12th.
        cases.push_back({"weekdays skip the weekend", s, "2026-01-08 10:00",
                         {"2026-01-09 09:00 Fri", "2026-01-12 09:00 Mon", "2026-01-13 09:00 Tue"}});
    }
    {
        TSchedule s = onceAt("2026-01-01 00:00", 6, 30);
        s.RecurringType = srkDaily;
        s.Daily.EveryWeekDay = false;
        // Days are counted 1, 4, 7 January from StartDate. Counting from the query moment, 2
        // January, would wrongly give the 5th.
        s.Daily.Interval = 3;
        cases.push_back({"every 3 days counts from the start day", s, "2026-01-02 12:00",
                         {"2026-01-04 06:30 Sun", "2026-01-07 06:30 Wed"}});
    }
    {
        TSchedule s = onceAt("2026-01-05 00:00", 8);
        s.RecurringType = srkWeekly;
        s.Weekly.DaysOfWeek = {swdMonday, swdFriday};
        // The week of 5 January is the first active one, so 12 and 16 January are passed over and
        // the 19th follows the 9th.
        s.Weekly.Interval = 2;
        cases.push_back({"weekly every 2 weeks on Monday and Friday", s, "2026-01-05 00:00",
                         {"2026-01-05 08:00 Mon", "2026-01-09 08:00 Fri", "2026-01-19 08:00 Mon",
                          "2026-01-23 08:00 Fri", "2026-02-02 08:00 Mon"}});
    }
    {
        TSchedule s = onceAt("2026-01-01 00:00", 7);
        s.RecurringType = srkMonthly;
        s.Monthly.IndexKind = sikFriday;
        // An index of -1 counts from the end of the month: January has Fridays on 2, 9, 16, 23 and
        // 30, and the 30th is taken.
        s.Monthly.IndexValue = -1;
        cases.push_back({"last Friday of the month", s, "2026-01-01 00:00",
                         {"2026-01-30 07:00 Fri", "2026-02-27 07:00 Fri", "2026-03-27 07:00 Fri"}});
    }
    {
        TSchedule s = onceAt("2026-01-01 00:00", 7);
        s.RecurringType = srkMonthly;
        s.Monthly.IndexKind = sikWeekDay;
        // The query is an hour after the run of Thursday 1 January, so February is next. Both 1
        // February and 1 March are Sundays, which moves those runs to Monday the 2nd.
        s.Monthly.IndexValue = 1;
        cases.push_back({"first weekday of the month", s, "2026-01-01 08:00",
                         {"2026-02-02 07:00 Mon", "2026-03-02 07:00 Mon", "2026-04-01 07:00 Wed"}});
    }
    {
        TSchedule s = onceAt("2026-01-01 00:00", 23, 59);
        s.RecurringType = srkMonthly;
        // The shortening applies to one month at a time: after 28 February the run returns to 31
        // March and does not stay on the 28th.
        s.Monthly.Day = 31;
        cases.push_back({"day 31 runs on the last day of shorter months", s, "2026-01-01 00:00",
                         {"2026-01-31 23:59 Sat", "2026-02-28 23:59 Sat", "2026-03-31 23:59 Tue",
                          "2026-04-30 23:59 Thu"}});
    }
    {
        TSchedule s = onceAt("2026-01-01 00:00", 12);
        s.RecurringType = srkMonthly;
        s.Monthly.IndexKind = sikMonday;
        // Unlike day 31, an index the month lacks is not moved to an earlier date. January and
        // February have four Mondays each, so the first run falls on 30 March.
        s.Monthly.IndexValue = 5;
        cases.push_back({"a fifth Monday passes over months without one", s, "2026-01-01 00:00",
                         {"2026-03-30 12:00 Mon", "2026-06-29 12:00 Mon"}});
    }
    {
        TSchedule s = onceAt("2026-01-01 00:00", 10);
        s.RecurringType = srkYearly;
        // Years without a leap day use 28 February, and 2028 goes back to the 29th.
        s.Yearly.Day = 29;
        s.Yearly.Month = 2;
        cases.push_back({"29 February yearly", s, "2026-01-01 00:00",
                         {"2026-02-28 10:00 Sat", "2027-02-28 10:00 Sun", "2028-02-29 10:00 Tue"}});
    }
    {
        TSchedule s = onceAt("2026-01-01 00:00", 10);
        s.RecurringType = srkYearly;
        s.Yearly.IndexKind = sikSunday;
        s.Yearly.IndexValue = -1;
        s.Yearly.Month = 3;
        // The interval counts years from 2026, so March 2027 is passed over.
        s.Yearly.Interval = 2;
        cases.push_back({"last Sunday of March every 2 years", s, "2026-01-01 00:00",
                         {"2026-03-29 10:00 Sun", "2028-03-26 10:00 Sun"}});
    }
    {
        TSchedule s = onceAt("2026-01-01 00:00", 9);
        s.RecurringType = srkDaily;
        s.Daily.EveryWeekDay = false;
        s.EndType = sekTriggerCount;
        s.EndCount = 3;
        cases.push_back({"an end after 3 runs", s, "2026-01-01 00:00",
                         {"2026-01-01 09:00 Thu", "2026-01-02 09:00 Fri", "2026-01-03 09:00 Sat", "none"}});
    }
    {
        TSchedule s = onceAt("2026-01-01 00:00", 9);
        s.RecurringType = srkDaily;
        s.Daily.EveryWeekDay = false;
        s.DayFrequency.EndTime = 10 * 3'600'000;
        // Both ends of the window count: 09:00, 09:30 and 10:00 make three runs a day.
        s.DayFrequency.Interval = 30 * 60'000;
        s.EndType = sekDayCount;
        // The count here is of days, not runs, so two days give six runs before "none".
        s.EndCount = 2;
        cases.push_back({"half-hourly runs on two days", s, "2026-01-01 00:00",
                         {"2026-01-01 09:00 Thu", "2026-01-01 09:30 Thu", "2026-01-01 10:00 Thu",
                          "2026-01-02 09:00 Fri", "2026-01-02 09:30 Fri", "2026-01-02 10:00 Fri", "none"}});
    }
    {
        TSchedule s = onceAt("2026-01-01 00:00", 9);
        s.RecurringType = srkDaily;
        s.Daily.EveryWeekDay = false;
        s.EndType = sekDate;
        // The end carries a time of day: the run at 09:00 on 2 January still comes before noon,
        // the one on the 3rd is too late.
        s.EndDate = local("2026-01-02 12:00");
        cases.push_back({"an end date", s, "2026-01-01 00:00",
                         {"2026-01-01 09:00 Thu", "2026-01-02 09:00 Fri", "none"}});
    }
    {
        TSchedule s;
        // With no recurrence and no time of day set, the run takes both its date and its time from
        // StartDate.
        s.StartDate = local("2026-01-10 14:15");
        cases.push_back({"one-shot runs once at its start", s, "2026-01-01 00:00",
                         {"2026-01-10 14:15 Sat", "none"}});
    }
    {
        // The 09:00 slot of 6 January lies before the 15:00 start, so the first run is on the 7th.
        TSchedule s = onceAt("2026-01-06 15:00", 9);
        s.RecurringType = srkDaily;
        s.Daily.EveryWeekDay = false;
        cases.push_back({"no run before the start moment", s, "2026-01-01 00:00",
                         {"2026-01-07 09:00 Wed"}});
    }

    for (const Case& c : cases)
        EXPECT_EQ(runs(c.schedule, local(c.from), static_cast<int>(c.expected.size())), c.expected) << c.name;
}

TEST(Schedule, WallClockTimesAcrossDaylightSaving)
{
    LocalZone zone("Europe/London"); // 2026-03-29 01:00 -> 02:00, 2026-10-25 02:00 -> 01:00
    {
        TSchedule s = onceAt("2026-03-01 00:00", 9);
        s.RecurringType = srkDaily;
        s.Daily.EveryWeekDay = false;
        const QDateTime before = s.NextEventAfter(local("2026-03-28 00:00"));
        s.Triggered(before);
        const QDateTime after = s.NextEventAfter(before);
        EXPECT_EQ(text(after), QStringLiteral("2026-03-29 09:00 Sun"));
        // 09:00 to 09:00 spans only 23 hours because the clock jumps forward, so adding 24 hours
        // to the last run would give 10:00.
        EXPECT_EQ(before.secsTo(after), 23 * 3600); // the short day
    }
    {
        // 01:30 does not exist on 29 March: it runs once, after the gap, and the
        // day after at 01:30 again.
        TSchedule s = onceAt("2026-03-01 00:00", 1, 30);
        s.RecurringType = srkDaily;
        s.Daily.EveryWeekDay = false;
        const QStringList got = runs(s, local("2026-03-28 12:00"), 2);
        // Asserted rather than expected, since the lines below index both entries.
        ASSERT_EQ(got.size(), 2);
        EXPECT_TRUE(got[0].startsWith(QStringLiteral("2026-03-29 02:30"))) << got[0].toStdString();
        EXPECT_EQ(got[1], QStringLiteral("2026-03-30 01:30 Mon"));
    }
    {
        // 01:30 happens twice on 25 October: one run.
        TSchedule s = onceAt("2026-10-01 00:00", 1, 30);
        s.RecurringType = srkDaily;
        s.Daily.EveryWeekDay = false;
        // A repeated run would show up as a second 25 October entry in place of the 26th.
        EXPECT_EQ(runs(s, local("2026-10-24 12:00"), 2),
                  (QStringList{"2026-10-25 01:30 Sun", "2026-10-26 01:30 Mon"}));
    }
}

TEST(Schedule, IndexKindOutsideTheEnumerationRaises)
{
    // 11 and -1 lie just outside the accepted values, and 10 is the highest one.
    EXPECT_THROW(IndexKindFromInt(11), ESchedule);
    EXPECT_THROW(IndexKindFromInt(-1), ESchedule);
    EXPECT_EQ(IndexKindFromInt(10), sikSunday);
    try {
        IndexKindFromInt(42);
    } catch (const ESchedule& e) {
        EXPECT_STREQ(e.what(), "Invalid schedule settings found.");
    }
}

TEST(ScheduledEvents, FiresOnTheMainLoopSkipsMissedRunsAndRefusesStartWhileFiring)
{
    LocalZone zone("UTC");
    FakeClock clock;
    // The clock is set before Add, which takes the new schedule's start date from it.
    clock.setNow(local("2026-01-05 08:00"));
    TScheduledEvents events;
    TScheduledEvent& e = events.Add(QStringLiteral("SE_project3"));
    EXPECT_EQ(e.Schedule.StartDate, local("2026-01-05 08:00"));
    e.Schedule = onceAt("2026-01-01 00:00", 9);
    e.Schedule.RecurringType = srkDaily;

    int fired = 0;
    bool restartRefused = false;
    e.OnExecute = [&](TScheduledEvent& ev) {
        ++fired;
        // Start reports refusal by returning false, so the flag turns true only if the callback
        // ran and was refused.
        restartRefused = !ev.Start();
    };
    ASSERT_TRUE(events.Start(e));
    EXPECT_EQ(text(e.NextDue()), QStringLiteral("2026-01-05 09:00 Mon"));

    events.CheckDue();
    EXPECT_EQ(fired, 0);

    // Closed for three days: the missed runs are not caught up, one run happens.
    clock.setNow(local("2026-01-08 09:30"));
    events.CheckDue();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(restartRefused);
    // The recorded run is the time it was due, not 09:30 on the 8th when it fired. The next one is
    // counted from the present, which leaves out the 6th, 7th and 8th.
    EXPECT_EQ(text(e.LastTriggered()), QStringLiteral("2026-01-05 09:00 Mon"));
    EXPECT_EQ(text(e.NextDue()), QStringLiteral("2026-01-09 09:00 Fri"));

    // The clock then passes the 09:00 run due on the 9th, so an unchanged count shows that Stop
    // cancelled it.
    e.Stop();
    clock.setNow(local("2026-01-09 10:00"));
    events.CheckDue();
    EXPECT_EQ(fired, 1);
}

TEST(ScheduledEvents, ACallbackMayRemoveItsOwnEvent)
{
    LocalZone zone("UTC");
    FakeClock clock;
    clock.setNow(local("2026-01-05 08:00"));
    TScheduledEvents events;
    TScheduledEvent& e = events.Add(QStringLiteral("PPC_project1"));
    e.Schedule.StartDate = local("2026-01-05 08:30");
    // Remove is called while CheckDue is still handling this event, so CheckDue must cope with the
    // event going away under it. Neither ev nor e may be used afterwards.
    e.OnExecute = [&](TScheduledEvent& ev) { events.Remove(ev); };
    events.Start(e);
    clock.setNow(local("2026-01-05 08:31"));
    events.CheckDue();
    EXPECT_EQ(events.Count(), 0);
}

TEST(ScheduledEvents, StoredInTheScheduleGroupAndBadEntriesLeftOut)
{
    LocalZone zone("UTC");
    FakeClock clock;
    clock.setNow(local("2026-01-05 08:00"));
    auto settings = SettingsStore::open();
    {
        TScheduledEvents events;
        TScheduledEvent& a = events.Add(QStringLiteral("SE_project3"));
        a.Schedule = onceAt("2026-01-01 00:00", 9);
        a.Schedule.RecurringType = srkMonthly;
        a.Schedule.Monthly.IndexKind = sikFriday;
        a.Schedule.Monthly.IndexValue = -1;
        a.Schedule.Monthly.Interval = 2;
        a.Schedule.EndType = sekTriggerCount;
        a.Schedule.EndCount = 4;
        // Records one run before saving, so the stored schedule is one already under way.
        a.Schedule.Triggered(local("2026-01-30 09:00"));
        TScheduledEvent& b = events.Add(QStringLiteral("PPC_project3"));
        b.Schedule.RecurringType = srkWeekly;
        b.Schedule.Weekly.DaysOfWeek = {swdTuesday, swdSunday};
        events.Save(*settings);

        TScheduledEvents loaded;
        loaded.Load(*settings);
        ASSERT_EQ(loaded.Count(), 2);
        EXPECT_EQ(loaded.Event(0).Name, QStringLiteral("SE_project3"));
        EXPECT_TRUE(loaded.Event(0).Schedule == a.Schedule);
        EXPECT_TRUE(loaded.Event(1).Schedule == b.Schedule);
        // Loading does not start an event; that takes a call to Start.
        EXPECT_FALSE(loaded.Event(0).IsRunning());
    }
    // Stored entries are numbered from 1 while Event counts from 0, so this damages SE_project3.
    // As 12 is above the highest index kind, 10, Load drops that entry alone and PPC_project3
    // moves up to position 0.
    settings->setValue(QStringLiteral("Schedule/Events/1/MonthlyIndexKind"), 12);
    TScheduledEvents loaded;
    loaded.Load(*settings);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Event(0).Name, QStringLiteral("PPC_project3"));
}
