/*
 * Turns scheduled events into an array of settings entries and back, one value per schedule field.
 * Load walks the array and has readEvent build each event, dropping entries without a name or with
 * an enumeration value out of range. Save clears the old group and has writeEvent fill a new one.
 * Both sides depend on the same key names, date format and enumeration numbers, so a change on one
 * side needs the same change on the other, and data already stored keeps the old form.
 */
#include "schedule/ScheduleStorage.h"

#include "util/RegistryHelpers.h"

#include <QSettings>
#include <QtDebug>

namespace {

const QString kGroup = QStringLiteral("Schedule");
// Local time down to the millisecond, with no zone or offset. Changing it would make readDate
// return invalid dates for entries already stored.
const QString kDateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// An invalid date is stored as empty text, which readDate turns back into an invalid one, so "no
// end date" and "never run" survive the round trip.
QString dateText(const QDateTime& d)
{
    return d.isValid() ? d.toLocalTime().toString(kDateFormat) : QString();
}

QDateTime readDate(const QSettings& s, const QString& key)
{
    const QString text = s.value(key).toString();
    if (text.isEmpty())
        return {};
    return QDateTime::fromString(text, kDateFormat);
}

// Gives null for an entry without a name, and lets ESchedule from the enumeration conversions pass
// up to Load.
std::unique_ptr<TScheduledEvent> readEvent(const QSettings& s)
{
    const QString name = s.value(QStringLiteral("Name")).toString();
    if (name.isEmpty())
        return nullptr;
    auto event = std::make_unique<TScheduledEvent>(name);
    TSchedule& sc = event->Schedule;
    // Assigned only when valid, so an entry with a missing or unreadable start keeps the date the
    // new event already has.
    const QDateTime start = readDate(s, QStringLiteral("StartDate"));
    if (start.isValid())
        sc.StartDate = start;
    // The three conversions from numbers to enumerations are what can reject an entry; intervals
    // and counts are taken as stored, and TSchedule deals with intervals below 1 when it computes.
    sc.RecurringType = RecurringKindFromInt(ReadRegInteger(s, QStringLiteral("RecurringType"), srkOneShot));
    sc.EndType = EndKindFromInt(ReadRegInteger(s, QStringLiteral("EndType"), sekNone));
    sc.EndDate = readDate(s, QStringLiteral("EndDate"));
    sc.EndCount = ReadRegInteger(s, QStringLiteral("EndCount"), 1);
    sc.DayFrequency.StartTime = ReadRegInteger(s, QStringLiteral("FreqStartTime"), 0);
    sc.DayFrequency.EndTime = ReadRegInteger(s, QStringLiteral("FreqEndTime"), 0);
    sc.DayFrequency.Interval = ReadRegInteger(s, QStringLiteral("FreqInterval"), 1);
    sc.Daily.EveryWeekDay = s.value(QStringLiteral("DailyEveryWeekDay"), true).toBool();
    sc.Daily.Interval = ReadRegInteger(s, QStringLiteral("DailyInterval"), 1);
    // Bit 0 is Monday and bit 6 Sunday, so a mask of 1 means Monday alone and 31 Monday to Friday;
    // fromMask drops higher bits.
    sc.Weekly.DaysOfWeek = TScheduleWeekDays::fromMask(ReadRegInteger(s, QStringLiteral("WeeklyDays"), 1));
    sc.Weekly.Interval = ReadRegInteger(s, QStringLiteral("WeeklyInterval"), 1);
    sc.Monthly.IndexKind = IndexKindFromInt(ReadRegInteger(s, QStringLiteral("MonthlyIndexKind"), sikNone));
    sc.Monthly.IndexValue = ReadRegInteger(s, QStringLiteral("MonthlyIndexValue"), 1);
    sc.Monthly.Day = ReadRegInteger(s, QStringLiteral("MonthlyDay"), 1);
    sc.Monthly.Interval = ReadRegInteger(s, QStringLiteral("MonthlyInterval"), 1);
    sc.Yearly.IndexKind = IndexKindFromInt(ReadRegInteger(s, QStringLiteral("YearlyIndexKind"), sikNone));
    sc.Yearly.IndexValue = ReadRegInteger(s, QStringLiteral("YearlyIndexValue"), 1);
    sc.Yearly.Day = ReadRegInteger(s, QStringLiteral("YearlyDay"), 1);
    sc.Yearly.Month = ReadRegInteger(s, QStringLiteral("YearlyMonth"), 1);
    sc.Yearly.Interval = ReadRegInteger(s, QStringLiteral("YearlyInterval"), 1);
    // The counters come back with the rule: an event limited to 5 runs that has had 3 gets 2 more
    // after a restart.
    sc.TriggerCount = ReadRegInteger(s, QStringLiteral("TriggerCount"), 0);
    sc.DayCount = ReadRegInteger(s, QStringLiteral("DayCount"), 0);
    sc.LastTriggered = readDate(s, QStringLiteral("LastTriggered"));
    return event;
}

void writeEvent(QSettings& s, const TScheduledEvent& event)
{
    const TSchedule& sc = event.Schedule;
    s.setValue(QStringLiteral("Name"), event.Name);
    s.setValue(QStringLiteral("StartDate"), dateText(sc.StartDate));
    s.setValue(QStringLiteral("RecurringType"), static_cast<int>(sc.RecurringType));
    s.setValue(QStringLiteral("EndType"), static_cast<int>(sc.EndType));
    s.setValue(QStringLiteral("EndDate"), dateText(sc.EndDate));
    s.setValue(QStringLiteral("EndCount"), sc.EndCount);
    s.setValue(QStringLiteral("FreqStartTime"), sc.DayFrequency.StartTime);
    s.setValue(QStringLiteral("FreqEndTime"), sc.DayFrequency.EndTime);
    s.setValue(QStringLiteral("FreqInterval"), sc.DayFrequency.Interval);
    s.setValue(QStringLiteral("DailyEveryWeekDay"), sc.Daily.EveryWeekDay ? 1 : 0);
    s.setValue(QStringLiteral("DailyInterval"), sc.Daily.Interval);
    s.setValue(QStringLiteral("WeeklyDays"), sc.Weekly.DaysOfWeek.toMask());
    s.setValue(QStringLiteral("WeeklyInterval"), sc.Weekly.Interval);
    s.setValue(QStringLiteral("MonthlyIndexKind"), static_cast<int>(sc.Monthly.IndexKind));
    s.setValue(QStringLiteral("MonthlyIndexValue"), sc.Monthly.IndexValue);
    s.setValue(QStringLiteral("MonthlyDay"), sc.Monthly.Day);
    s.setValue(QStringLiteral("MonthlyInterval"), sc.Monthly.Interval);
    s.setValue(QStringLiteral("YearlyIndexKind"), static_cast<int>(sc.Yearly.IndexKind));
    s.setValue(QStringLiteral("YearlyIndexValue"), sc.Yearly.IndexValue);
    s.setValue(QStringLiteral("YearlyDay"), sc.Yearly.Day);
    s.setValue(QStringLiteral("YearlyMonth"), sc.Yearly.Month);
    s.setValue(QStringLiteral("YearlyInterval"), sc.Yearly.Interval);
    s.setValue(QStringLiteral("TriggerCount"), sc.TriggerCount);
    s.setValue(QStringLiteral("DayCount"), sc.DayCount);
    s.setValue(QStringLiteral("LastTriggered"), dateText(sc.LastTriggered));
}

} // namespace

namespace ScheduleStorage {

std::vector<std::unique_ptr<TScheduledEvent>> Load(QSettings& settings)
{
    std::vector<std::unique_ptr<TScheduledEvent>> events;
    settings.beginGroup(kGroup);
    const int count = settings.beginReadArray(QStringLiteral("Events"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        // Caught inside the loop, so a bad entry costs only itself, and endArray and endGroup
        // still run to bring the settings back to the group they came in with.
        try {
            if (auto e = readEvent(settings))
                events.push_back(std::move(e));
        } catch (const ESchedule& ex) {
            qWarning("Scheduled event %d left out: %s", i, ex.what());
        }
    }
    settings.endArray();
    settings.endGroup();
    return events;
}

void Save(QSettings& settings, const std::vector<const TScheduledEvent*>& events)
{
    // Must come before beginGroup, since keys are relative to the current group. Without it,
    // saving 2 events over 5 would leave the values of the other three in the store.
    settings.remove(kGroup);
    settings.beginGroup(kGroup);
    settings.beginWriteArray(QStringLiteral("Events"), static_cast<int>(events.size()));
    for (size_t i = 0; i < events.size(); ++i) {
        settings.setArrayIndex(static_cast<int>(i));
        writeEvent(settings, *events[i]);
    }
    settings.endArray();
    settings.endGroup();
    settings.sync();
}

} // namespace ScheduleStorage
