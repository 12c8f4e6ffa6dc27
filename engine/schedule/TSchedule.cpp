/*
 * Works out when a schedule is next due. NextEventAfter drives the search: FirstPickedDayFrom
 * names the next day the recurrence picks, FirstTimeFrom the first time of day left on it, and
 * wallClock turns the pair into a moment, until one lies after the given moment; the end rule then
 * accepts or refuses it. Intervals are counted from StartDate, so moving the start shifts which
 * days are picked. Triggered keeps the counters that the end rules and the one-shot check read, so
 * a run must be recorded before the next one is asked for.
 */
#include "schedule/TSchedule.h"

#include <algorithm>

namespace {

constexpr int kMsPerDay = 24 * 60 * 60 * 1000;
const char* const kInvalidSettings = "Invalid schedule settings found.";

// Long enough for any sane interval; bounds the search when a rule picks a day
// that rarely exists (the 5th Monday of February every 7 years...).
constexpr int kMaxPeriodsSearched = 2400;

// Intervals below 1 count as 1, which keeps the divisions and remainders below from dividing by
// zero.
int positive(int value)
{
    return value < 1 ? 1 : value;
}

bool isWeekDay(const QDate& d)
{
    return d.dayOfWeek() <= 5;
}

bool dayMatchesKind(const QDate& d, TScheduleIndexKind kind)
{
    switch (kind) {
    case sikDay:
        return true;
    case sikWeekDay:
        return isWeekDay(d);
    case sikWeekendDay:
        return !isWeekDay(d);
    // dayInMonth deals with sikNone before it gets here. For example sikWednesday is 6, and 6 - 4
    // + 1 = 3, Qt's Wednesday.
    default:
        // sikMonday (4) .. sikSunday (10) map to Qt's 1..7.
        return d.dayOfWeek() == static_cast<int>(kind) - static_cast<int>(sikMonday) + 1;
    }
}

// The day a monthly or yearly rule picks in one month; invalid when the month
// has no such day.
QDate dayInMonth(int year, int month, TScheduleIndexKind kind, int index, int day)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    const int days = first.daysInMonth();
    if (kind == sikNone) {
        if (day < 1)
            return {};
        // Day 31 gives 30 April and 28 or 29 February, so a plain day rule does not pass over
        // short months.
        return QDate(year, month, std::min(day, days));
    }
    if (index == 0 || index < -1)
        return {};
    if (index == -1) {
        for (int d = days; d >= 1; --d) {
            const QDate date(year, month, d);
            if (dayMatchesKind(date, kind))
                return date;
        }
        return {};
    }
    int seen = 0;
    for (int d = 1; d <= days; ++d) {
        const QDate date(year, month, d);
        if (dayMatchesKind(date, kind) && ++seen == index)
            return date;
    }
    return {};
}

// Monday of the week that holds `d`.
QDate weekStart(const QDate& d)
{
    return d.addDays(1 - d.dayOfWeek());
}

// Adding ms to the start of the day counts elapsed time, which differs from the clock reading once
// the clocks have changed, so it serves only when the exact time does not exist: 02:30 in a gap
// from 02:00 to 03:00 becomes 03:30.
QDateTime wallClock(const QDate& date, int ms)
{
    const QDateTime exact(date, QTime::fromMSecsSinceStartOfDay(ms), Qt::LocalTime);
    if (exact.isValid())
        return exact;
    // The time falls in a spring-forward gap: move it on by the gap's length.
    return date.startOfDay(Qt::LocalTime).addMSecs(ms);
}

} // namespace

TScheduleRecurringKind RecurringKindFromInt(int value)
{
    if (value < srkOneShot || value > srkYearly)
        throw ESchedule(kInvalidSettings);
    return static_cast<TScheduleRecurringKind>(value);
}

TScheduleEndKind EndKindFromInt(int value)
{
    if (value < sekNone || value > sekDayCount)
        throw ESchedule(kInvalidSettings);
    return static_cast<TScheduleEndKind>(value);
}

TScheduleIndexKind IndexKindFromInt(int value)
{
    if (value < sikNone || value > sikSunday)
        throw ESchedule(kInvalidSettings);
    return static_cast<TScheduleIndexKind>(value);
}

TScheduleWeekDays::TScheduleWeekDays(std::initializer_list<TScheduleWeekDay> days)
{
    for (TScheduleWeekDay d : days)
        insert(d);
}

TScheduleWeekDays TScheduleWeekDays::fromMask(int mask)
{
    TScheduleWeekDays days;
    days.m_mask = static_cast<quint8>(mask & 0x7f);
    return days;
}

// Clearing LastTriggered matters as much as the counts: with a value from today left in place, the
// next run today would not be counted as a new day. A zero TriggerCount also lets a one-shot
// schedule be due again.
void TSchedule::Reset()
{
    TriggerCount = 0;
    DayCount = 0;
    LastTriggered = QDateTime();
}

void TSchedule::Triggered(const QDateTime& when)
{
    const QDate day = when.toLocalTime().date();
    // Compared before LastTriggered is overwritten, so only the first run on a local date adds a
    // day: runs at 09:00 and 10:00 make two triggers but one day.
    if (!LastTriggered.isValid() || LastTriggered.toLocalTime().date() != day)
        ++DayCount;
    ++TriggerCount;
    LastTriggered = when;
}

bool TSchedule::IsDayPicked(const QDate& day) const
{
    const QDate start = StartDate.toLocalTime().date();
    // Days before the start are refused, so the differences below are not negative.
    if (!day.isValid() || !start.isValid() || day < start)
        return false;
    switch (RecurringType) {
    case srkOneShot:
        return day == start;
    case srkDaily:
        if (Daily.EveryWeekDay)
            return isWeekDay(day);
        return start.daysTo(day) % positive(Daily.Interval) == 0;
    case srkWeekly: {
        // Measured between Mondays: with an interval of 2 and a start on a Wednesday, the Monday
        // five days later already belongs to a skipped week.
        const qint64 weeks = weekStart(start).daysTo(weekStart(day)) / 7;
        return weeks % positive(Weekly.Interval) == 0
               && Weekly.DaysOfWeek.contains(static_cast<TScheduleWeekDay>(day.dayOfWeek() - 1));
    }
    case srkMonthly: {
        const int months = (day.year() - start.year()) * 12 + (day.month() - start.month());
        return months % positive(Monthly.Interval) == 0
               && dayInMonth(day.year(), day.month(), Monthly.IndexKind, Monthly.IndexValue, Monthly.Day) == day;
    }
    case srkYearly: {
        const int years = day.year() - start.year();
        return years % positive(Yearly.Interval) == 0 && day.month() == Yearly.Month
               && dayInMonth(day.year(), day.month(), Yearly.IndexKind, Yearly.IndexValue, Yearly.Day) == day;
    }
    }
    return false;
}

QDate TSchedule::FirstPickedDayFrom(const QDate& from) const
{
    const QDate start = StartDate.toLocalTime().date();
    if (!start.isValid())
        return {};
    const QDate d = std::max(from, start);
    switch (RecurringType) {
    case srkOneShot:
        return d == start ? d : QDate();
    case srkDaily: {
        if (Daily.EveryWeekDay) {
            QDate c = d;
            while (!isWeekDay(c))
                c = c.addDays(1);
            return c;
        }
        const qint64 n = positive(Daily.Interval);
        const qint64 offset = start.daysTo(d);
        // Rounds the offset up to a whole number of intervals: with n = 3 and 4 days since the
        // start, (4 + 2) / 3 * 3 = 6, so the sixth day after the start.
        return start.addDays((offset + n - 1) / n * n);
    }
    case srkWeekly: {
        if (Weekly.DaysOfWeek.isEmpty())
            return {};
        // The next week in step begins at most 7 * Interval days after the Monday of the current
        // one, and the extra 7 days cover that week, so a chosen day is found within the span.
        const qint64 span = 7LL * positive(Weekly.Interval) + 7;
        for (qint64 i = 0; i <= span; ++i) {
            const QDate c = d.addDays(i);
            if (IsDayPicked(c))
                return c;
        }
        return {};
    }
    case srkMonthly: {
        const int n = positive(Monthly.Interval);
        // Months are numbered year * 12 + month - 1, so year ends need no special case. A start in
        // January 2024 is 24288; for a day in February and n = 3, the offset 1 rounds up to 3, and
        // 24291 turns back into April 2024.
        const int startIndex = start.year() * 12 + start.month() - 1;
        const int offset = d.year() * 12 + d.month() - 1 - startIndex;
        int index = startIndex + (offset + n - 1) / n * n;
        for (int i = 0; i < kMaxPeriodsSearched; ++i, index += n) {
            const QDate c = dayInMonth(index / 12, index % 12 + 1, Monthly.IndexKind, Monthly.IndexValue, Monthly.Day);
            if (c.isValid() && c >= d)
                return c;
        }
        return {};
    }
    case srkYearly: {
        if (Yearly.Month < 1 || Yearly.Month > 12)
            return {};
        const int n = positive(Yearly.Interval);
        int year = start.year() + (d.year() - start.year() + n - 1) / n * n;
        for (int i = 0; i < kMaxPeriodsSearched; ++i, year += n) {
            const QDate c = dayInMonth(year, Yearly.Month, Yearly.IndexKind, Yearly.IndexValue, Yearly.Day);
            if (c.isValid() && c >= d)
                return c;
        }
        return {};
    }
    }
    return {};
}

// Returns milliseconds after midnight, or -1 when no run is left that day. With runs from 09:00 to
// 10:00 every 30 minutes, asking from 09:10 gives 09:30 and asking from 10:01 gives -1.
int TSchedule::FirstTimeFrom(int fromMs) const
{
    const int start = std::clamp(DayFrequency.StartTime, 0, kMsPerDay - 1);
    const int end = std::clamp(DayFrequency.EndTime, 0, kMsPerDay - 1);
    if (start == end || DayFrequency.Interval <= 0 || end < start)
        return start >= fromMs ? start : -1;
    if (fromMs <= start)
        return start;
    const qint64 step = DayFrequency.Interval;
    const qint64 t = start + (fromMs - start + step - 1) / step * step;
    return t <= end ? static_cast<int>(t) : -1;
}

QDateTime TSchedule::NextEventAfter(const QDateTime& after) const
{
    if (!StartDate.isValid())
        return {};
    if (EndType == sekTriggerCount && TriggerCount >= EndCount)
        return {};

    const QDateTime start = StartDate.toLocalTime();
    QDateTime result;
    if (RecurringType == srkOneShot) {
        if (TriggerCount > 0 || start <= after)
            return {};
        result = start;
    } else {
        // Work on wall-clock (date, time of day) pairs; the lower bound is the
        // later of "just after `after`" and the start moment.
        const QDateTime afterLocal = after.toLocalTime();
        QDate day = afterLocal.date();
        // One millisecond on makes the search strictly later than `after`; from 23:59:59.999 it
        // rolls over to midnight of the next day.
        int fromMs = afterLocal.time().msecsSinceStartOfDay() + 1;
        if (fromMs >= kMsPerDay) {
            day = day.addDays(1);
            fromMs = 0;
        }
        const int startMs = start.time().msecsSinceStartOfDay();
        if (day < start.date() || (day == start.date() && fromMs < startMs)) {
            day = start.date();
            fromMs = startMs;
        }
        for (int step = 0; step < kMaxPeriodsSearched && !result.isValid(); ++step) {
            const QDate picked = FirstPickedDayFrom(day);
            if (!picked.isValid())
                return {};
            // The lower bound belongs to `day` alone; a later picked day is searched from
            // midnight.
            if (picked != day)
                fromMs = 0;
            const int ms = FirstTimeFrom(fromMs);
            if (ms < 0) {
                day = picked.addDays(1);
                fromMs = 0;
                continue;
            }
            const QDateTime candidate = wallClock(picked, ms);
            if (candidate > after) {
                result = candidate;
                break;
            }
            // A wall-clock time in a spring-forward gap can map to a moment that
            // is not after `after`: go on from just after `after` on that day.
            day = picked;
            fromMs = ms + 1;
            if (afterLocal.date() == picked)
                fromMs = std::max(fromMs, afterLocal.time().msecsSinceStartOfDay() + 1);
            if (fromMs >= kMsPerDay) {
                day = picked.addDays(1);
                fromMs = 0;
            }
        }
        if (!result.isValid())
            return {};
    }

    switch (EndType) {
    case sekNone:
        break;
    case sekDate:
        // A run exactly at EndDate is still due, and an invalid EndDate sets no limit.
        if (EndDate.isValid() && result > EndDate)
            return {};
        break;
    case sekTriggerCount:
        break;
    case sekDayCount:
        // Once the day quota is used up, the last counted day may still finish its runs: with
        // EndCount 2, a second run on the second day goes ahead, but the first on a third day does
        // not.
        if (DayCount >= EndCount
            && (!LastTriggered.isValid() || LastTriggered.toLocalTime().date() != result.date()))
            return {};
        break;
    }
    return result;
}
