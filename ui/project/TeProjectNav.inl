// The members of TeProjectNav; included only where a kind instantiates it.
#pragma once

#include "project/TeProjectNav.h"

#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "regex/UntRegExp.h"
#include "storage/TDBClass.h"
#include "tasks/TBoss.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

namespace ProjectNavText {

inline const QString kUpdatingCaption = QStringLiteral("Project is updating...");
inline const QString kConfirmCaption = QStringLiteral("Just need to confirm...");
inline const QString kProblemCaption = QStringLiteral("Little problem here...");

inline QString busyText(const QString& what)
{
    return QStringLiteral(
               "The current project is currently updating, you need to wait for this to complete before you ")
           + what;
}

} // namespace ProjectNavText

template <class ProjectType, class RunType>
TeProjectNav<ProjectType, RunType>::TeProjectNav(const Kind& kind, TScheduledEvents& scheduler, QWidget* parent)
    : TeBaseProjNav(kind.EventPrefix, scheduler, parent)
    , m_kind(kind)
{
    Catalog = std::make_unique<TDBClass>(kind.CatalogName);
    connect(aAddProject, &QAction::triggered, this, [this] { aAddProjectExecute(); });
    connect(aEditProject, &QAction::triggered, this, [this] { aEditProjectExecute(); });
    connect(aDeleteProject, &QAction::triggered, this, [this] { aDeleteProjectExecute(); });
    connect(aScheduler, &QAction::triggered, this, [this] { aSchedulerExecute(); });
    ClearViews();
    ActionList1Update();
}

template <class ProjectType, class RunType>
TeProjectNav<ProjectType, RunType>::~TeProjectNav()
{
    EndScheduledRuns();
    m_project.reset();
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::ActionList1Update()
{
    const bool onFirstPage = ProjectButtonsShown();
    btnAdd->setVisible(onFirstPage);
    for (QPushButton* b : {btnEdit, btnDelete, btnScheduler})
        b->setVisible(onFirstPage && m_project);
}

template <class ProjectType, class RunType>
std::unique_ptr<RunType> TeProjectNav<ProjectType, RunType>::MakeRun(ProjectType& project) const
{
    return std::make_unique<RunType>(project.Id(), RunInput(project));
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::RegisterView(View* view)
{
    if (view && !m_views.contains(view))
        m_views.append(view);
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::UnregisterView(View* view)
{
    m_views.removeAll(view);
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::CheckStarting()
{
    for (View* view : m_views)
        view->CheckStarting();
}

template <class ProjectType, class RunType>
bool TeProjectNav<ProjectType, RunType>::IsBusy() const
{
    for (const View* view : m_views)
        if (view->HoldsProject())
            return true;
    return false;
}

template <class ProjectType, class RunType>
bool TeProjectNav<ProjectType, RunType>::IsProjectUpdating(int id) const
{
    if (IsScheduledRunning(id))
        return true;
    if (!m_project || m_project->Id() != id)
        return false;
    for (const View* view : m_views)
        if (view->RunsCheck())
            return true;
    return false;
}

template <class ProjectType, class RunType>
bool TeProjectNav<ProjectType, RunType>::RefuseWhileBusy(const QString& what)
{
    // A scheduled check of the open project holds it as a check from the page does.
    if (IsBusy() || (m_project && IsProjectUpdating(m_project->Id()))) {
        ShowInfoMessageCaption(ProjectNavText::kUpdatingCaption, ProjectNavText::busyText(what));
        return true;
    }
    return false;
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::ClearViews()
{
    for (View* view : m_views)
        view->ClearResults();
    emit projectChanged(nullptr);
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::LoadProject(int id, bool force)
{
    if (IsBusy()) {
        ShowInfoMessageCaption(ProjectNavText::kUpdatingCaption,
                               ProjectNavText::busyText(QStringLiteral("change to another project.")));
        return;
    }
    if (m_project && m_project->Id() == id && !force)
        return;
    if (m_project && !force
        && !AskQuestionCaption(ProjectNavText::kConfirmCaption, QStringLiteral("Close the currently open project?")))
        return;

    if (!OpenProject(id))
        return;
    emit showSectionRequested();
    ActionList1Update();
}

template <class ProjectType, class RunType>
bool TeProjectNav<ProjectType, RunType>::OpenProject(int id)
{
    m_project.reset();
    ClearViews();
    ActionList1Update();

    if (Catalog->GetInteger(QStringLiteral("SELECT id FROM projects WHERE id=:S0"), {id}) == TDBClass::MissingInt) {
        ShowStopMessageCaption(ProjectNavText::kProblemCaption, QStringLiteral("Unable to locate this project"));
        return false;
    }
    try {
        m_project = std::make_unique<ProjectType>(id);
    } catch (const std::exception& e) {
        qWarning("The %s project could not be opened: %s", m_kind.LogName, e.what());
        ShowStopMessageCaption(ProjectNavText::kProblemCaption, QStringLiteral("Unable to locate this project"));
        return false;
    }

    // Names may repeat: the entry is found by its id.
    const int entry = FindProjectItem(id);
    if (entry >= 0)
        cbProjects->setCurrentIndex(entry);

    emit projectChanged(m_project.get());
    for (View* view : m_views)
        view->ProjectOpened(*m_project);
    ShowScheduledRun(false);
    return true;
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::ReloadProject(int id)
{
    if (!m_project || m_project->Id() != id)
        return;
    if (IsBusy()) {
        WhenFree(this, [this, id] { ReloadProject(id); });
        return;
    }
    OpenProject(id);
    ActionList1Update();
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::RunProjectDialog(std::unique_ptr<ProjectType> project)
{
    try {
        if (!EditAndStore(*project))
            return;
    } catch (const std::exception& e) {
        qWarning("The %s project could not be saved: %s", m_kind.LogName, e.what());
        ShowStopMessageCaption(QStringLiteral("Unable to save project"), QString::fromUtf8(e.what()));
        return;
    }
    const int id = project->Id();
    SetProjectItem(id, project->Name());
    // The navigator opens its own object of the stored project.
    project.reset();
    LoadProject(id, true);
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::aAddProjectExecute()
{
    if (IsBusy()) {
        ShowInfoMessageCaption(ProjectNavText::kUpdatingCaption,
                               ProjectNavText::busyText(QStringLiteral("add a project.")));
        return;
    }
    RunProjectDialog(std::make_unique<ProjectType>(-1));
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::aEditProjectExecute()
{
    if (RefuseWhileBusy(QStringLiteral("edit a project.")) || !m_project)
        return;
    // The dialog works on a copy read from storage: Cancel leaves the open
    // project exactly as it was.
    std::unique_ptr<ProjectType> copy;
    try {
        copy = std::make_unique<ProjectType>(m_project->Id());
    } catch (const std::exception& e) {
        qWarning("The %s project could not be read: %s", m_kind.LogName, e.what());
        ShowStopMessageCaption(ProjectNavText::kProblemCaption, QString::fromUtf8(e.what()));
        return;
    }
    RunProjectDialog(std::move(copy));
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::aDeleteProjectExecute()
{
    if (RefuseWhileBusy(QStringLiteral("delete a project.")) || !m_project)
        return;
    if (!AskQuestionCaption(ProjectNavText::kConfirmCaption,
                            QStringLiteral("Are you sure you want to remove this project?")))
        return;
    const int id = m_project->Id();
    DeleteSchedule(m_kind.EventPrefix + QString::number(id));
    ClearViews();
    m_project->Delete();
    const int entry = FindProjectItem(id);
    if (entry >= 0)
        cbProjects->removeItem(entry);
    cbProjects->setCurrentIndex(cbProjects->count() > 0 ? 0 : -1);
    m_project.reset();
    ActionList1Update();
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::aSchedulerExecute()
{
    if (RefuseWhileBusy(QStringLiteral("schedule project.")) || !m_project)
        return;
    EditSchedule(m_kind.EventPrefix + QString::number(m_project->Id()),
                 [this](TScheduledEvent& event) { RunScheduledCheck(event); });
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::RunScheduledCheck(TScheduledEvent& event)
{
    QString name = event.Name;
    const int id = name.remove(m_kind.EventPrefix, Qt::CaseInsensitive).toInt();
    // One check per project at a time: a firing while one runs is skipped.
    if (IsProjectUpdating(id))
        return;
    // A project removed since its schedule was made has nothing to check.
    if (Catalog->GetInteger(QStringLiteral("SELECT id FROM projects WHERE id=:S0"), {id}) == TDBClass::MissingInt)
        return;
    std::unique_ptr<RunType> boss;
    QString projectName;
    try {
        ProjectType project(id);
        projectName = project.Name();
        boss = MakeRun(project);
    } catch (const std::exception& e) {
        qWarning("The scheduled check of %s project %d could not start: %s", m_kind.LogName, id, e.what());
        return;
    }
    const char* kindName = m_kind.LogName;
    connect(boss.get(), &TBoss::taskFailed, this, [kindName, id](const QString& reason) {
        qWarning("The scheduled check of %s project %d failed: %s", kindName, id, qUtf8Printable(reason));
    });
    WatchScheduledRun(*boss, id);
    RunType* run = boss.get();
    TrackScheduledRun(id, std::move(boss), projectName);
    ShowScheduledRun(true);
    run->Start();
}

template <class ProjectType, class RunType>
void TeProjectNav<ProjectType, RunType>::ShowScheduledRun(bool fromStart)
{
    if (!m_project)
        return;
    auto* run = static_cast<RunType*>(ScheduledRunOf(m_project->Id()));
    if (!run)
        return;
    for (View* view : m_views)
        view->ShowRun(*run, fromStart);
}

template <class ProjectType, class RunType>
QString TeProjectNav<ProjectType, RunType>::ScheduledTaskName(const QString& eventName) const
{
    if (!OwnsEvent(eventName))
        return {};
    const QString name = ProjectNameOf(ExtractNumber(eventName));
    return name.isEmpty() ? QString() : m_kind.TaskTag + name;
}
