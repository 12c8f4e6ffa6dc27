#pragma once

#include "schedule/TScheduledEvents.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class IScheduledCheck;

// The caption of the close rule's question while scheduled checks run.
inline const QString kScheduledCheckCaption = QStringLiteral("Scheduled check running");

// The program's scheduled project checks: the stored events, the navigators
// that run them, and what closing the program does while they run. The main
// window owns it and hands its events to the navigators; both store them
// through ProgramSchedule.
class TScheduledChecks : public QObject
{
    Q_OBJECT
public:
    explicit TScheduledChecks(QObject* parent = nullptr);

    TScheduledEvents& Events() { return m_events; }

    // A navigator runs the events whose names contain `claims`; "*" takes
    // the events no other navigator claims. Added before Bind().
    void AddNavigator(IScheduledCheck* navigator, const QString& claims);
    // Loads the stored events and starts each with its navigator.
    void Bind();
    void Save() const;
    // How the schedule editor names an event: as its navigator does.
    QString TaskName(const QString& eventName) const;

    enum class TCloseAnswer { Now, Refused, Later };
    // Nothing runs: Now. Otherwise asks whether to stop the running checks:
    // No refuses; Yes asks every navigator to stop and answers Later, and
    // `whenStopped` runs from the event loop once the last has ended. Asked
    // once: a close while they wind down answers Later without a question.
    TCloseAnswer OfferToStop(const std::function<void()>& whenStopped);

private:
    struct Navigator
    {
        IScheduledCheck* Check = nullptr;
        QString Claims;
    };
    IScheduledCheck* HandlerFor(const QString& eventName) const;

    TScheduledEvents m_events;
    QList<Navigator> m_navigators;
    // The user chose to stop the scheduled checks; they are winding down.
    bool m_stopping = false;
};
