/*
 * Moves the scheduled events between the settings store and the live list; loading also prunes
 * events without a database file and starts those that get a handler.
 */
#include "schedule/ProgramSchedule.h"

#include "schedule/TScheduledEvents.h"
#include "util/SettingsStore.h"
#include "util/UntGlobal.h"

#include <QFileInfo>

namespace ProgramSchedule {

void Save(const TScheduledEvents& events)
{
    auto settings = SettingsStore::open();
    events.Save(*settings);
}

void Load(TScheduledEvents& events, const THandlerFor& handlerFor)
{
    auto settings = SettingsStore::open();
    events.Load(*settings);
    bool removed = false;
    // Counts down so that removing entry i leaves the indexes still to be visited unchanged.
    for (int i = events.Count() - 1; i >= 0; --i) {
        TScheduledEvent& event = events.Event(i);
        events.Stop(event);
        const QString file = DatabasesFolder() + event.Name.toLower() + QStringLiteral(".adb");
        if (!QFileInfo::exists(file)) {
            events.Remove(event);
            removed = true;
        } else if (TScheduledEvent::Callback run = handlerFor(event.Name)) {
            event.OnExecute = std::move(run);
            events.Start(event);
        }
    }
    // Uses the settings object already open, and writes nothing when no event was dropped.
    if (removed)
        events.Save(*settings);
}

} // namespace ProgramSchedule
