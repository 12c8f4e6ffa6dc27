/*
 * Builds the project bar and binds projects to scheduled events and to their running checks.
 * Checks sit in a map by project id: TrackScheduledRun adds one, and its queued finished signal
 * takes it out again through ScheduledRunFinished, which also calls those who asked
 * StopRunningChecks to tell them. Separately, WhenFree holds calls back until a timer finds that
 * IsBusy has turned false. The schedule methods find events by name in the shared scheduler and
 * save it after a change. Opening a project is left to the derived class through LoadProject.
 */
#include "project/TeBaseProjNav.h"

#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "schedule/ProgramSchedule.h"
#include "schedule/TScheduledEvents.h"
#include "project/TdScheduleEditor.h"
#include "base/UiActions.h"
#include "storage/TDBClass.h"
#include "tasks/TBoss.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <utility>

TeBaseProjNav::TeBaseProjNav(const QString& eventPrefix, TScheduledEvents& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_eventPrefix(eventPrefix)
    , m_scheduler(scheduler)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("Select a project:"), this);
    cbProjects = new QComboBox(this);
    cbProjects->setObjectName(QStringLiteral("cbProjects"));
    cbProjects->setMinimumWidth(220);
    cbProjects->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto action = [this](const QString& text, const char* name) { return UiActions::Make(this, text, name); };
    aLoad = action(QStringLiteral("Load"), "aLoad");
    aAddProject = action(QStringLiteral("Add Project"), "aAddProject");
    aEditProject = action(QStringLiteral("Edit Project"), "aEditProject");
    aDeleteProject = action(QStringLiteral("Delete Project"), "aDeleteProject");
    aScheduler = action(QStringLiteral("Scheduler"), "aScheduler");
    // Load is the one action connected here; it ends in the virtual LoadProject, so the derived
    // class decides what opening means.
    connect(aLoad, &QAction::triggered, this, &TeBaseProjNav::aLoadExecute);

    btnLoad = UiActions::Button(aLoad, this);
    btnAdd = UiActions::Button(aAddProject, this);
    btnEdit = UiActions::Button(aEditProject, this);
    btnDelete = UiActions::Button(aDeleteProject, this);
    btnScheduler = UiActions::Button(aScheduler, this);

    layout->addWidget(Label1);
    layout->addWidget(cbProjects);
    layout->addWidget(btnLoad);
    layout->addSpacing(16);
    layout->addWidget(btnAdd);
    layout->addWidget(btnEdit);
    layout->addWidget(btnDelete);
    layout->addWidget(btnScheduler);
    layout->addStretch(1);

    // Only sets the pace: the timer stands still until WhenFree starts it, and CallWhenFree stops
    // it again.
    m_freeCheck.setInterval(250);
    connect(&m_freeCheck, &QTimer::timeout, this, &TeBaseProjNav::CallWhenFree);
}

// Never calls `then` directly, even when no page is busy: the first look comes with the next timer
// tick, so the caller can finish its own work first.
void TeBaseProjNav::WhenFree(QObject* receiver, std::function<void()> then)
{
    for (FreeWait& wait : m_freeWaits)
        if (wait.Receiver == receiver) {
            wait.Then = std::move(then);
            return;
        }
    // Starting a running timer restarts its interval, so a new receiver puts the next look off to
    // 250 ms from now. A replaced wait returned above and leaves the timer as it was.
    m_freeWaits.append({receiver, std::move(then)});
    m_freeCheck.start();
}

void TeBaseProjNav::CallWhenFree()
{
    if (IsBusy())
        return;
    m_freeCheck.stop();
    // A call may hold the project again, or wait again.
    const QList<FreeWait> waits = std::exchange(m_freeWaits, {});
    // Receiver is a QPointer and reads null once its object is deleted, even by an earlier call in
    // this same loop.
    for (const FreeWait& wait : waits)
        if (wait.Receiver)
            wait.Then();
}

TeBaseProjNav::~TeBaseProjNav()
{
    EndScheduledRuns();
}

void TeBaseProjNav::TrackScheduledRun(int id, std::unique_ptr<TBoss> boss, const QString& projectName)
{
    // Queued, so the check is never removed from the map while it is still emitting finished.
    // StopRunningChecks relies on this too.
    connect(boss.get(), &TBoss::finished, this, [this, id] { ScheduledRunFinished(id); }, Qt::QueuedConnection);
    m_scheduledRuns[id] = ScheduledRun{std::move(boss), projectName};
}

TBoss* TeBaseProjNav::ScheduledRunOf(int id) const
{
    const auto it = m_scheduledRuns.find(id);
    return it == m_scheduledRuns.end() ? nullptr : it->second.Boss.get();
}

void TeBaseProjNav::EndScheduledRuns()
{
    // Each check is stopped and waited for by its destructor.
    m_scheduledRuns.clear();
}

void TeBaseProjNav::ScheduledRunFinished(int id)
{
    // A queued finish can still arrive after EndScheduledRuns has emptied the map; it then finds
    // no entry and is ignored.
    auto it = m_scheduledRuns.find(id);
    if (it == m_scheduledRuns.end())
        return;
    // Ownership passes from the map to the event loop, which deletes the check later. Without
    // release, erasing the entry would delete it at once.
    it->second.Boss.release()->deleteLater();
    m_scheduledRuns.erase(it);
    // Sent after the erase, so a slot that asks IsScheduledRunning(id) already gets false.
    emit ScheduledRunEnded(id);
    if (m_scheduledRuns.empty()) {
        // The list is emptied before the calls, so a callback may call StopRunningChecks again
        // without changing the list being walked.
        const QList<std::function<void()>> waiting = std::exchange(m_whenRunsEnded, {});
        for (const auto& ended : waiting)
            ended();
    }
}

QStringList TeBaseProjNav::RunningChecks() const
{
    // The map is ordered by key, so the names come in order of project id, not alphabetically.
    QStringList names;
    for (const auto& [id, run] : m_scheduledRuns)
        names << run.ProjectName;
    return names;
}

void TeBaseProjNav::StopRunningChecks(const std::function<void()>& ended)
{
    // With nothing running no finish would ever come, so the callback is called right here, before
    // this method returns.
    if (m_scheduledRuns.empty()) {
        ended();
        return;
    }
    // Registered before any check is told to stop. The callback comes when the map becomes empty,
    // so a check started in the meantime delays it.
    m_whenRunsEnded.append(ended);
    for (auto& [id, run] : m_scheduledRuns)
        run.Boss->Terminate();
}

void TeBaseProjNav::SetProjectButtonsShown(bool shown)
{
    m_projectButtonsShown = shown;
    ActionList1Update();
}

void TeBaseProjNav::LoadProjectList()
{
    // Cleared before the catalogue is tested, so without a catalogue the list ends up empty rather
    // than stale.
    cbProjects->clear();
    if (!Catalog)
        return;
    const TDbResults rows = Catalog->GetRows(QStringLiteral("SELECT id,name FROM projects ORDER BY name ASC"));
    for (const TDbResult& row : rows.Rows)
        cbProjects->addItem(FieldByNameDef(row, QStringLiteral("name"), QString()).toString(),
                            FieldByNameDef(row, QStringLiteral("id"), 0).toInt());
}

void TeBaseProjNav::aLoadExecute()
{
    const int index = cbProjects->currentIndex();
    if (cbProjects->currentText().isEmpty() || index < 0)
        return;
    const int id = cbProjects->itemData(index).toInt();
    // Id 0 stands for no project: it is the default LoadProjectList stores when a row has no id.
    // The false leaves the load unforced.
    if (id != 0)
        LoadProject(id, false);
}

void TeBaseProjNav::SetProjectItem(int id, const QString& name)
{
    const int index = FindProjectItem(id);
    if (index < 0) {
        // A new entry goes to the end; the order by name returns with the next LoadProjectList.
        cbProjects->addItem(name, id);
        return;
    }
    cbProjects->setItemText(index, name);
}

int TeBaseProjNav::FindProjectItem(int id) const
{
    for (int i = 0; i < cbProjects->count(); ++i)
        if (cbProjects->itemData(i).toInt() == id)
            return i;
    return -1;
}

QString TeBaseProjNav::ProjectNameOf(int id) const
{
    QString name;
    for (int i = 0; i < cbProjects->count(); ++i)
        if (cbProjects->itemData(i).toInt() == id)
            name = cbProjects->itemText(i);
    return name;
}

void TeBaseProjNav::FillDropDown(QComboBox* dropDown, const QStringList& list)
{
    dropDown->clear();
    dropDown->addItems(list);
    if (list.isEmpty())
        dropDown->setCurrentIndex(-1);
    else
        dropDown->setCurrentIndex(0);
}

void TeBaseProjNav::SaveSchedule() const
{
    ProgramSchedule::Save(m_scheduler);
}

// Returns a position, valid only until events are added or removed, or -1 when no event has
// exactly this name.
int TeBaseProjNav::FindSchedule(const QString& eventName) const
{
    for (int i = 0; i < m_scheduler.Count(); ++i)
        if (m_scheduler.Event(i).Name == eventName)
            return i;
    return -1;
}

void TeBaseProjNav::DeleteSchedule(const QString& eventName)
{
    const int index = FindSchedule(eventName);
    if (index < 0)
        return;
    m_scheduler.Remove(m_scheduler.Event(index));
    SaveSchedule();
}

void TeBaseProjNav::EditSchedule(const QString& eventName, const TScheduledEvent::Callback& callback)
{
    TScheduledEvents& events = m_scheduler;
    const int index = FindSchedule(eventName);
    // Remembered because an event added just for this dialog must go again unless the user
    // confirms it.
    const bool added = index < 0;
    TScheduledEvent& event = added ? events.Add(eventName) : events.Event(index);
    event.Name = eventName;

    TdScheduleEditor editor(this);
    if (m_taskNamer)
        editor.ListScheduledTasks(events, m_taskNamer);
    else
        editor.ListScheduledTasks(events, [this](const QString& name) { return ScheduledTaskName(name); });
    editor.ShowTimes(event.LastTriggered(), event.NextDue());

    bool opened = true;
    try {
        // The editor works on the event's own schedule, so the event must stay in the scheduler
        // until the dialog has closed.
        editor.SetSchedule(&event.Schedule);
    } catch (const ESchedule& e) {
        opened = false;
        ShowStopMessage(QString::fromUtf8(e.what()));
    }
    // A schedule the editor cannot show counts as Cancel: an existing event is kept as it is, a
    // newly added one is removed below.
    const int result = opened ? DialogSeam::Exec(editor) : QDialog::Rejected;
    if (result == QDialog::Accepted) {
        event.OnExecute = callback;
        // For example, OK on a new event binds and starts it, Cancel on a new one removes it,
        // Cancel on an existing one changes nothing here, and DeleteResult removes either.
        events.Start(event);
    } else if (result == TdScheduleEditor::DeleteResult || added) {
        events.Remove(event);
    }
    SaveSchedule();
}
