/*
 * Provides the project drop-down with its buttons and ties each project to a scheduled event found
 * by name. Entries carry the project id as item data, and loading, renaming and lookup go through
 * that id rather than the text. Every living navigator is registered in a shared list, which lets
 * other code find the one for an event prefix. The schedule methods work on one TScheduledEvents
 * collection and write it to the settings store after a change.
 */
#include "seproject/TeBaseProjNav.h"

#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "main/TfMain.h"
#include "schedule/TScheduledEvents.h"
#include "seproject/LocalDateText.h"
#include "seproject/TdScheduleEditor.h"
#include "seproject/UiActions.h"
#include "storage/TDBClass.h"
#include "util/SettingsStore.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The list is created on first use, so it exists whenever the first navigator registers, whatever
// the order of static initialisation. It does not own the navigators.
QList<TeBaseProjNav*>& liveNavigators()
{
    static QList<TeBaseProjNav*> list;
    return list;
}

} // namespace

TeBaseProjNav::TeBaseProjNav(const QString& eventPrefix, QWidget* parent)
    : QWidget(parent)
    , m_eventPrefix(eventPrefix)
{
    // Registration happens while the derived part is still unbuilt, so Catalog is null at this
    // point.
    liveNavigators().append(this);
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
    // Load is the only action connected here, because its handler needs nothing but the drop-down
    // and the virtual LoadProject.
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
}

// Without this removal NavigatorFor would go through a dangling pointer on its next search.
TeBaseProjNav::~TeBaseProjNav()
{
    liveNavigators().removeAll(this);
}

// The prefix must match in full and in case. If two living navigators share one, the one built
// first is returned.
TeBaseProjNav* TeBaseProjNav::NavigatorFor(const QString& eventPrefix)
{
    for (TeBaseProjNav* nav : liveNavigators())
        if (nav->m_eventPrefix == eventPrefix)
            return nav;
    return nullptr;
}

// The old entries go even when there is no catalogue, which leaves the drop-down empty. A row
// without an id gets 0, a value that aLoadExecute ignores.
void TeBaseProjNav::LoadProjectList()
{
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
    if (id != 0)
        LoadProject(id, false);
}

// A new entry goes to the end and a renamed one keeps its place; name order returns with the next
// LoadProjectList.
void TeBaseProjNav::SetProjectItem(int id, const QString& name)
{
    const int index = FindProjectItem(id);
    if (index < 0) {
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

// A scheduler handed in takes precedence over the main window's. The result is null when neither
// exists, and callers have to allow for that.
TScheduledEvents* TeBaseProjNav::Scheduler() const
{
    if (m_scheduler)
        return m_scheduler;
    return MainWindow ? &MainWindow->Scheduler() : nullptr;
}

// Saves the whole collection, not one event, and does nothing without a scheduler.
void TeBaseProjNav::SaveSchedule() const
{
    if (TScheduledEvents* events = Scheduler()) {
        auto settings = SettingsStore::open();
        events->Save(*settings);
    }
}

// Returns -1 both for an unknown name and for a missing scheduler. An index of 0 or more therefore
// proves that Scheduler() is not null, which DeleteSchedule relies on.
int TeBaseProjNav::FindSchedule(const QString& eventName) const
{
    TScheduledEvents* events = Scheduler();
    if (!events)
        return -1;
    for (int i = 0; i < events->Count(); ++i)
        if (events->Event(i).Name == eventName)
            return i;
    return -1;
}

void TeBaseProjNav::DeleteSchedule(const QString& eventName)
{
    const int index = FindSchedule(eventName);
    if (index < 0)
        return;
    Scheduler()->Remove(Scheduler()->Event(index));
    SaveSchedule();
}

// A missing event is added before the dialog opens, because the editor works on the Schedule of a
// real event. Every outcome except OK then has to take that new event out again.
void TeBaseProjNav::EditSchedule(const QString& eventName, const TScheduledEvent::Callback& callback)
{
    TScheduledEvents* events = Scheduler();
    if (!events)
        return;
    const int index = FindSchedule(eventName);
    const bool added = index < 0;
    TScheduledEvent& event = added ? events->Add(eventName) : events->Event(index);
    event.Name = eventName;

    TdScheduleEditor editor(this);
    editor.ListScheduledTasks(*events);
    if (event.LastTriggered().isValid())
        editor.lbLastRan->setText(LocalDateTimeText(event.LastTriggered()));
    if (event.NextDue().isValid())
        editor.lbDueRun->setText(LocalDateTimeText(event.NextDue()));

    // A schedule the editor refuses is reported and then treated like Cancel: an existing event
    // stays and a newly added one is removed.
    bool opened = true;
    try {
        editor.SetSchedule(&event.Schedule);
    } catch (const ESchedule& e) {
        opened = false;
        ShowStopMessage(QString::fromUtf8(e.what()));
    }
    const int result = opened ? DialogSeam::Exec(editor) : QDialog::Rejected;
    if (result == QDialog::Accepted) {
        event.OnExecute = callback;
        // The callback is bound before the event starts, so it is in place when the event comes
        // due.
        events->Start(event);
    } else if (result == TdScheduleEditor::DeleteResult || added) {
        // Delete removes the event in either case, Cancel only one added above. The reference
        // event must not be used after this line.
        events->Remove(event);
    }
    SaveSchedule();
}
