#pragma once

#include "schedule/TScheduledEvent.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class QSettings;

// The program's collection of scheduled events and the timer that fires them.
// Lives on the main thread; callbacks run there, one at a time. A callback may
// stop, restart (after it returns) or remove any event, its own included.
class TScheduledEvents : public QObject
{
    Q_OBJECT
public:
    explicit TScheduledEvents(QObject* parent = nullptr);
    ~TScheduledEvents() override;

    int Count() const { return static_cast<int>(m_events.size()); }
    TScheduledEvent& Event(int index) const { return *m_events.at(static_cast<size_t>(index)); }
    TScheduledEvent* Find(const QString& name) const;

    // A new, stopped event named `name`.
    TScheduledEvent& Add(const QString& name);
    // Removes and frees the event (deferred until its own callback returns).
    void Remove(TScheduledEvent& event);
    void Clear();

    // Starts or stops one event and rearms the timer.
    bool Start(TScheduledEvent& event);
    void Stop(TScheduledEvent& event);

    // Storage in the settings group "Schedule". Load empties the collection first;
    // loaded events are stopped and have no callback.
    void Load(QSettings& settings);
    void Save(QSettings& settings) const;

    // Fires every running event that is due now (by Clock::instance()) and
    // rearms the timer. The timer calls it; tests call it after moving a fake clock.
    void CheckDue();

    // Longest the timer sleeps before it looks again, so clock changes and
    // a suspended machine are noticed.
    static constexpr int kMaxTimerMs = 30'000;

private:
    void Rearm();
    void PurgeRemoved();

    std::vector<std::unique_ptr<TScheduledEvent>> m_events;
    std::vector<TScheduledEvent*> m_removed;
    QTimer m_timer;
    bool m_checking = false;
};
