#pragma once

#include "schedule/TScheduledEvent.h"

#include <memory>
#include <vector>

class QSettings;

// The stored form of scheduled events: an array in the settings group
// "Schedule", one entry per event with its name, schedule and counters.
namespace ScheduleStorage {

// Reads every stored event (stopped, no callback). An entry whose values are
// out of range (ESchedule) is left out.
std::vector<std::unique_ptr<TScheduledEvent>> Load(QSettings& settings);

// Replaces the stored list by `events`.
void Save(QSettings& settings, const std::vector<const TScheduledEvent*>& events);

} // namespace ScheduleStorage
