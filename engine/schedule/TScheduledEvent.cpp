#include "schedule/TScheduledEvent.h"

#include "util/Clock.h"

#include <QTime>

TScheduledEvent::TScheduledEvent(const QString& name)
    : Name(name)
{
    QDateTime now = Clock::instance().currentDateTime().toLocalTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    Schedule.StartDate = now;
}

bool TScheduledEvent::Start()
{
    if (m_firing)
        return false;
    m_nextDue = Schedule.NextEventAfter(Clock::instance().currentDateTime().addMSecs(-1));
    m_running = true;
    return true;
}

void TScheduledEvent::Stop()
{
    m_running = false;
    m_nextDue = QDateTime();
}

bool TScheduledEvent::FireIfDue(const QDateTime& now)
{
    if (!m_running || m_firing || !m_nextDue.isValid() || m_nextDue > now)
        return false;
    const QDateTime due = m_nextDue;
    m_firing = true;
    Schedule.Triggered(due);
    // The next due time is worked out before the callback so that a callback
    // which stops the event keeps it stopped.
    m_nextDue = Schedule.NextEventAfter(now);
    if (OnExecute)
        OnExecute(*this);
    m_firing = false;
    return true;
}
