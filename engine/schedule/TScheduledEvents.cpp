/*
 * Runs scheduled events from one single-shot timer that is set for the earliest due time among the
 * running ones. When it expires, CheckDue offers the same moment to the events in turn, frees
 * those removed meanwhile and sets the timer again. Callbacks may call back into the collection
 * during such a pass, so m_checking makes Remove and Clear postpone the freeing and turns Rearm
 * into a no-op until the pass ends.
 */
#include "schedule/TScheduledEvents.h"

#include "schedule/ScheduleStorage.h"
#include "util/Clock.h"

#include <algorithm>

namespace {

bool isListed(const std::vector<TScheduledEvent*>& list, const TScheduledEvent* event)
{
    return std::find(list.begin(), list.end(), event) != list.end();
}

} // namespace

TScheduledEvents::TScheduledEvents(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TScheduledEvents::CheckDue);
}

TScheduledEvents::~TScheduledEvents() = default;

TScheduledEvent* TScheduledEvents::Find(const QString& name) const
{
    // An event waiting to be freed counts as gone, so a callback can remove an event, add another
    // of the same name and find the new one. Add does not check for duplicates; the first match
    // wins.
    for (const auto& e : m_events)
        if (e->Name == name && !isListed(m_removed, e.get()))
            return e.get();
    return nullptr;
}

TScheduledEvent& TScheduledEvents::Add(const QString& name)
{
    // The vector holds pointers, so the returned reference stays valid when later additions make
    // it grow.
    m_events.push_back(std::make_unique<TScheduledEvent>(name));
    return *m_events.back();
}

void TScheduledEvents::Remove(TScheduledEvent& event)
{
    event.Stop();
    event.OnExecute = nullptr;
    // Erasing during a pass would shift the indexes CheckDue is walking and could free an event
    // whose FireIfDue is still on the stack.
    if (m_checking) {
        if (!isListed(m_removed, &event))
            m_removed.push_back(&event);
        return;
    }
    m_events.erase(std::remove_if(m_events.begin(), m_events.end(),
                                  [&](const auto& e) { return e.get() == &event; }),
                   m_events.end());
    Rearm();
}

void TScheduledEvents::Clear()
{
    if (m_checking) {
        // Iterating here is sound because Remove leaves m_events untouched during a pass and just
        // notes the pointer.
        for (const auto& e : m_events)
            Remove(*e);
        return;
    }
    m_events.clear();
    m_timer.stop();
}

bool TScheduledEvents::Start(TScheduledEvent& event)
{
    const bool started = event.Start();
    Rearm();
    return started;
}

void TScheduledEvents::Stop(TScheduledEvent& event)
{
    event.Stop();
    Rearm();
}

void TScheduledEvents::Load(QSettings& settings)
{
    // During a pass the old events stay in m_events, marked as removed, and the loaded ones are
    // appended behind them.
    Clear();
    for (auto& e : ScheduleStorage::Load(settings))
        m_events.push_back(std::move(e));
    Rearm();
}

void TScheduledEvents::Save(QSettings& settings) const
{
    std::vector<const TScheduledEvent*> kept;
    for (const auto& e : m_events)
        if (!isListed(m_removed, e.get()))
            kept.push_back(e.get());
    ScheduleStorage::Save(settings, kept);
}

void TScheduledEvents::CheckDue()
{
    // A callback that opens a modal dialog spins an event loop in which the
    // timer may fire again; that inner pass must not fire anything.
    if (m_checking)
        return;
    m_checking = true;
    // One moment serves the whole pass: an event that falls due during a slow callback waits for
    // the next timer shot, which Rearm then sets to 0 ms.
    const QDateTime now = Clock::instance().currentDateTime();
    // Index loop: callbacks may add events while we go.
    for (size_t i = 0; i < m_events.size(); ++i) {
        TScheduledEvent* e = m_events[i].get();
        if (isListed(m_removed, e))
            continue;
        e->FireIfDue(now);
    }
    // The flag has to drop before Rearm, which returns at once while it is set and would leave the
    // timer idle.
    m_checking = false;
    PurgeRemoved();
    Rearm();
}

void TScheduledEvents::PurgeRemoved()
{
    for (TScheduledEvent* gone : m_removed)
        m_events.erase(std::remove_if(m_events.begin(), m_events.end(),
                                      [&](const auto& e) { return e.get() == gone; }),
                       m_events.end());
    m_removed.clear();
}

void TScheduledEvents::Rearm()
{
    if (m_checking)
        return;
    QDateTime earliest;
    for (const auto& e : m_events)
        if (e->IsRunning() && e->NextDue().isValid() && (!earliest.isValid() || e->NextDue() < earliest))
            earliest = e->NextDue();
    if (!earliest.isValid()) {
        m_timer.stop();
        return;
    }
    const qint64 wait = Clock::instance().currentDateTime().msecsTo(earliest);
    // An event due in 70 s gives waits of 30, 30 and 10 s, the first two passes firing nothing;
    // one overdue by 5 ms gives -5, raised to 0. The upper bound also keeps the value within int.
    m_timer.start(static_cast<int>(std::clamp<qint64>(wait, 0, kMaxTimerMs)));
}
