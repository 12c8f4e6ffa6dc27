#pragma once

#include "schedule/TSchedule.h"

#include <QDateTime>
#include <QString>

#include <functional>

// One named scheduled event: its schedule, the callback it runs when due (not
// stored; bound again by whoever loads the events), and whether it is running.
class TScheduledEvent
{
public:
    using Callback = std::function<void(TScheduledEvent&)>;

    // The schedule of a new event starts now (whole seconds), one-shot, no end.
    explicit TScheduledEvent(const QString& name);

    QString Name;
    TSchedule Schedule;
    Callback OnExecute;

    // Computes the next due time from now. Refused (false) while the event is firing.
    bool Start();
    void Stop();

    bool IsRunning() const { return m_running; }
    bool IsFiring() const { return m_firing; }

    // Invalid when the event is stopped or its schedule has ended.
    QDateTime NextDue() const { return m_nextDue; }
    QDateTime LastTriggered() const { return Schedule.LastTriggered; }

    // Runs the callback when the event is running and due at `now`, then moves
    // on to the next due time after `now` (runs missed meanwhile are skipped).
    // True when the callback ran.
    bool FireIfDue(const QDateTime& now);

private:
    bool m_running = false;
    bool m_firing = false;
    QDateTime m_nextDue;
};
