/*
 * Binds each stored event to the navigator that claims its name, and holds back closing the
 * program while checks run. Navigators must be added before Bind, because events get their
 * callbacks there. Stopping is a countdown shared by all navigators, and the last one to report
 * lets the close go on.
 */
#include "project/TScheduledChecks.h"

#include "base/MessageDialogs.h"
#include "base/PageInterfaces.h"
#include "schedule/ProgramSchedule.h"

#include <QTimer>

#include <memory>

namespace {

QString stopQuestion(const QStringList& running)
{
    // The question contains HTML line breaks, so a name such as R&D must be escaped to show as
    // typed.
    QStringList quoted;
    for (const QString& name : running)
        quoted << QStringLiteral("\"") + name.toHtmlEscaped() + QStringLiteral("\"");
    return running.size() == 1
               ? QStringLiteral("A scheduled check of project %1 is running.<br><br>Do you want to stop it and quit "
                                "Quorvane?")
                     .arg(quoted.first())
               : QStringLiteral("Scheduled checks of projects %1 are running.<br><br>Do you want to stop them and quit "
                                "Quorvane?")
                     .arg(quoted.join(QStringLiteral(", ")));
}

} // namespace

TScheduledChecks::TScheduledChecks(QObject* parent)
    : QObject(parent)
{
}

void TScheduledChecks::AddNavigator(IScheduledCheck* navigator, const QString& claims)
{
    m_navigators.append({navigator, claims});
}

void TScheduledChecks::Bind()
{
    ProgramSchedule::Load(m_events, [this](const QString& eventName) -> TScheduledEvent::Callback {
        IScheduledCheck* handler = HandlerFor(eventName);
        if (!handler)
            return {};
        // The callback keeps a bare pointer, so the navigator must outlive the events.
        return [handler](TScheduledEvent& e) { handler->RunScheduledCheck(e); };
    });
}

void TScheduledChecks::Save() const
{
    ProgramSchedule::Save(m_events);
}

IScheduledCheck* TScheduledChecks::HandlerFor(const QString& eventName) const
{
    // The first matching claim wins at once, wherever "*" stands in the list. An empty claim is
    // skipped, since contains() would accept it for every name.
    IScheduledCheck* fallback = nullptr;
    for (const Navigator& n : m_navigators) {
        if (n.Claims == QLatin1String("*"))
            fallback = n.Check;
        else if (!n.Claims.isEmpty() && eventName.contains(n.Claims))
            return n.Check;
    }
    return fallback;
}

QString TScheduledChecks::TaskName(const QString& eventName) const
{
    for (const Navigator& n : m_navigators) {
        const QString name = n.Check->ScheduledTaskName(eventName);
        if (!name.isEmpty())
            return name;
    }
    return {};
}

TScheduledChecks::TCloseAnswer TScheduledChecks::OfferToStop(const std::function<void()>& whenStopped)
{
    QStringList running;
    for (const Navigator& n : m_navigators)
        running += n.Check->RunningChecks();
    if (running.isEmpty())
        return TCloseAnswer::Now;
    if (m_stopping)
        return TCloseAnswer::Later;
    if (!AskQuestionCaption(kScheduledCheckCaption, stopQuestion(running)))
        return TCloseAnswer::Refused;
    m_stopping = true;
    // The count covers every navigator, idle ones too, and is set before the first request, so one
    // that reports at once cannot end the wait early: with three, it goes 3, 2, 1, 0.
    auto waiting = std::make_shared<int>(static_cast<int>(m_navigators.size()));
    for (const Navigator& n : m_navigators)
        n.Check->StopRunningChecks([this, waiting, whenStopped] {
            if (--*waiting > 0)
                return;
            m_stopping = false;
            // Not from inside the navigator that reported the end: closing
            // may free it.
            QTimer::singleShot(0, this, whenStopped);
        });
    return TCloseAnswer::Later;
}
