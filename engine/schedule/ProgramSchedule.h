#pragma once

#include "schedule/TScheduledEvent.h"

#include <QString>

#include <functional>

class TScheduledEvents;

// The program's scheduled project checks as they are kept between runs. The
// settings store is their one home: the main window and the project
// navigators write them through here, so every edit is stored the same way.
namespace ProgramSchedule {

// Replaces the stored events by `events`.
void Save(const TScheduledEvents& events);

// Who runs an event: its callback, or an empty one when no navigator of this
// build takes the event.
using THandlerFor = std::function<TScheduledEvent::Callback(const QString& eventName)>;

// Loads the stored events into `events` and starts each one `handlerFor`
// binds; one without a handler is kept, stopped. An event lives only as long
// as its project's file ("SE_project12" belongs to "se_project12.adb" in the
// databases folder): events whose file is gone are dropped from the store in
// one write.
void Load(TScheduledEvents& events, const THandlerFor& handlerFor);

} // namespace ProgramSchedule
