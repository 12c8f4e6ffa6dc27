#pragma once

#include <QDate>
#include <QDateTime>

#include <stdexcept>

// When a scheduled event runs: a start moment, a recurrence (one-shot, daily,
// weekly, monthly, yearly), the times of day it runs on each picked day, and
// an optional end. Plain data plus the arithmetic of "when is it due next";
// the timer that fires events lives in TScheduledEvents.
//
// All times are local wall-clock times: an event set for 09:00 runs at 09:00
// on both sides of a daylight-saving change. A wall-clock time that does not
// exist on a spring-forward day runs that much later (01:30 in a one-hour gap
// from 01:00 runs at 02:30); a time that occurs twice on a fall-back day runs once.

enum TScheduleRecurringKind { srkOneShot, srkDaily, srkWeekly, srkMonthly, srkYearly };
enum TScheduleEndKind { sekNone, sekDate, sekTriggerCount, sekDayCount };
enum TScheduleWeekDay { swdMonday, swdTuesday, swdWednesday, swdThursday, swdFriday, swdSaturday, swdSunday };
enum TScheduleIndexKind {
    sikNone,
    sikDay,
    sikWeekDay,
    sikWeekendDay,
    sikMonday,
    sikTuesday,
    sikWednesday,
    sikThursday,
    sikFriday,
    sikSaturday,
    sikSunday
};

class ESchedule : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Turns stored or typed numbers into the enumerations; a value outside the
// enumeration raises ESchedule ("Invalid schedule settings found.").
TScheduleRecurringKind RecurringKindFromInt(int value);
TScheduleEndKind EndKindFromInt(int value);
TScheduleIndexKind IndexKindFromInt(int value);

// A set of week days, Monday to Sunday.
class TScheduleWeekDays
{
public:
    TScheduleWeekDays() = default;
    TScheduleWeekDays(std::initializer_list<TScheduleWeekDay> days);

    bool contains(TScheduleWeekDay day) const { return (m_mask >> day) & 1u; }
    void insert(TScheduleWeekDay day) { m_mask = static_cast<quint8>(m_mask | (1u << day)); }
    void remove(TScheduleWeekDay day) { m_mask = static_cast<quint8>(m_mask & ~(1u << day)); }
    bool isEmpty() const { return m_mask == 0; }
    int toMask() const { return m_mask; }
    static TScheduleWeekDays fromMask(int mask);
    bool operator==(const TScheduleWeekDays&) const = default;

private:
    quint8 m_mask = 0;
};

class TSchedule
{
public:
    // The times of day the event runs on each picked day, in milliseconds after
    // midnight. StartTime equal to EndTime (or no positive Interval) means once
    // a day at StartTime; otherwise StartTime, StartTime + Interval, ... up to
    // EndTime.
    struct TDayFrequency
    {
        int StartTime = 0;
        int EndTime = 0;
        int Interval = 1;
        bool operator==(const TDayFrequency&) const = default;
    };
    struct TDaily
    {
        bool EveryWeekDay = true; // Monday to Friday
        int Interval = 1;         // every n days, when not EveryWeekDay
        bool operator==(const TDaily&) const = default;
    };
    struct TWeekly
    {
        TScheduleWeekDays DaysOfWeek{swdMonday};
        int Interval = 1; // every n weeks (weeks begin on Monday)
        bool operator==(const TWeekly&) const = default;
    };
    // Monthly and yearly share their day rule: with sikNone the event runs on
    // Day of the month (the month's last day when the month is shorter);
    // otherwise on the IndexValue-th (1, 2, ...; -1 = last) day of IndexKind
    // in the month; a month without such a day is passed over.
    struct TMonthly
    {
        TScheduleIndexKind IndexKind = sikNone;
        int IndexValue = 1;
        int Day = 1;
        int Interval = 1;
        bool operator==(const TMonthly&) const = default;
    };
    struct TYearly
    {
        TScheduleIndexKind IndexKind = sikNone;
        int IndexValue = 1;
        int Day = 1;
        int Month = 1; // 1..12
        int Interval = 1;
        bool operator==(const TYearly&) const = default;
    };

    QDateTime StartDate; // local; also the one moment of a one-shot schedule
    TScheduleRecurringKind RecurringType = srkOneShot;
    TScheduleEndKind EndType = sekNone;
    QDateTime EndDate;   // with sekDate: no run after it
    int EndCount = 1;    // with sekTriggerCount: runs; with sekDayCount: days with a run
    TDayFrequency DayFrequency;
    TDaily Daily;
    TWeekly Weekly;
    TMonthly Monthly;
    TYearly Yearly;

    // Run-time state, kept with the schedule so that count ends survive a restart.
    int TriggerCount = 0;
    int DayCount = 0;
    QDateTime LastTriggered;

    // Starts the counters afresh after the schedule was changed.
    void Reset();

    // Records one run at `when`.
    void Triggered(const QDateTime& when);

    // The first run strictly after `after`, not before StartDate, within the end
    // rule and the counters; an invalid QDateTime when the schedule has ended or
    // never runs. Runs between `after` and the result are simply not due: a
    // program that was closed does not catch up on them.
    QDateTime NextEventAfter(const QDateTime& after) const;

    // Whether the recurrence picks `day` (ignoring start, end and times).
    bool IsDayPicked(const QDate& day) const;

    bool operator==(const TSchedule&) const = default;

private:
    QDate FirstPickedDayFrom(const QDate& from) const;
    int FirstTimeFrom(int fromMs) const;
};
