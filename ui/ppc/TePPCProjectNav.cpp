#include "ppc/TePPCProjectNav.h"

#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "model/ppc/TPPCProject.h"
#include "project/IPPCProjectView.h"
#include "ppc/TdModifyPPCProj.h"
#include "regex/UntRegExp.h"
#include "settings/TAppSettings.h"
#include "storage/TDBClass.h"
#include "storage/TdbPPCProjects.h"
#include "tasks/ppc/TPPCFetchBoss.h"
#include "util/Clock.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

#include <utility>

namespace {

const QString kUpdatingCaption = QStringLiteral("Project is updating...");
const QString kConfirmCaption = QStringLiteral("Just need to confirm...");
const QString kProblemCaption = QStringLiteral("Little problem here...");

QString busyText(const QString& what)
{
    return QStringLiteral("The current project is currently updating, you need to wait for this to complete before you ")
           + what;
}

} // namespace

TePPCProjectNav::TePPCProjectNav(const TAppSettings& settings, TScheduledEvents& scheduler, QWidget* parent)
    : TeBaseProjNav(kEventPrefix, scheduler, parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("TePPCProjectNav"));
    Catalog = std::make_unique<TDBClass>(TdbPPCProjects::DatabaseName);
    connect(aAddProject, &QAction::triggered, this, &TePPCProjectNav::aAddProjectExecute);
    connect(aEditProject, &QAction::triggered, this, &TePPCProjectNav::aEditProjectExecute);
    connect(aDeleteProject, &QAction::triggered, this, &TePPCProjectNav::aDeleteProjectExecute);
    connect(aScheduler, &QAction::triggered, this, &TePPCProjectNav::aSchedulerExecute);
    ClearViews();
    ActionList1Update();
}

TePPCProjectNav::~TePPCProjectNav()
{
    EndScheduledRuns();
    m_project.reset();
}

void TePPCProjectNav::ActionList1Update()
{
    const bool onKeywords = ProjectButtonsShown();
    btnAdd->setVisible(onKeywords);
    for (QPushButton* b : {btnEdit, btnDelete, btnScheduler})
        b->setVisible(onKeywords && m_project);
}

void TePPCProjectNav::PrepareFetch(TPPCFetchBoss& boss, TPPCProject& project) const
{
    boss.CheckDate = Clock::instance().currentDateTime();
    boss.CheckID = project.AddCheckDate(boss.CheckDate);
    boss.PrevCheck = project.GetPreviousCheckId(boss.CheckID);
    boss.GoogleLocation = project.GoogleLocation();
    boss.Keywords = project.Keywords();
    boss.SearchDelay = m_settings.SearchDelay();
}

void TePPCProjectNav::RegisterView(IPPCProjectView* view)
{
    if (view && !m_views.contains(view))
        m_views.append(view);
}

void TePPCProjectNav::UnregisterView(IPPCProjectView* view)
{
    m_views.removeAll(view);
}

bool TePPCProjectNav::IsBusy() const
{
    for (const IPPCProjectView* view : m_views)
        if (view->HoldsProject())
            return true;
    return false;
}

bool TePPCProjectNav::IsProjectUpdating(int id) const
{
    if (IsScheduledRunning(id))
        return true;
    if (!m_project || m_project->Id() != id)
        return false;
    for (const IPPCProjectView* view : m_views)
        if (view->FetchesAds())
            return true;
    return false;
}

bool TePPCProjectNav::RefuseWhileBusy(const QString& what)
{
    // A scheduled check of the open project holds it as a check from the page does.
    if (IsBusy() || (m_project && IsProjectUpdating(m_project->Id()))) {
        ShowInfoMessageCaption(kUpdatingCaption, busyText(what));
        return true;
    }
    return false;
}

void TePPCProjectNav::ClearViews()
{
    for (IPPCProjectView* view : m_views)
        view->ClearResults();
    emit projectChanged(nullptr);
}

void TePPCProjectNav::LoadProject(int id, bool force)
{
    if (IsBusy()) {
        ShowInfoMessageCaption(kUpdatingCaption, busyText(QStringLiteral("change to another project.")));
        return;
    }
    if (m_project && m_project->Id() == id && !force)
        return;
    if (m_project && !force && !AskQuestionCaption(kConfirmCaption, QStringLiteral("Close the currently open project?")))
        return;

    m_project.reset();
    ClearViews();
    ActionList1Update();

    if (Catalog->GetInteger(QStringLiteral("SELECT id FROM projects WHERE id=:S0"), {id}) == TDBClass::MissingInt) {
        ShowStopMessageCaption(kProblemCaption, QStringLiteral("Unable to locate this project"));
        return;
    }
    try {
        m_project = std::make_unique<TPPCProject>(id);
    } catch (const std::exception& e) {
        qWarning("The PPC project could not be opened: %s", e.what());
        ShowStopMessageCaption(kProblemCaption, QStringLiteral("Unable to locate this project"));
        return;
    }

    // Names may repeat: the entry is found by its id.
    const int entry = FindProjectItem(id);
    if (entry >= 0)
        cbProjects->setCurrentIndex(entry);

    emit projectChanged(m_project.get());
    for (IPPCProjectView* view : m_views)
        view->ProjectOpened(*m_project);
    ShowScheduledRun(false);
    emit showSectionRequested();
    ActionList1Update();
}

void TePPCProjectNav::RunProjectDialog(std::unique_ptr<TPPCProject> project)
{
    TdModifyPPCProj dialog(this);
    dialog.SetProject(project.get());
    if (DialogSeam::Exec(dialog) != QDialog::Accepted)
        return;
    try {
        project->Save();
        // The Google country alone does not mark the project modified; it is
        // stored all the same.
        project->Catalog().Execute(QStringLiteral("UPDATE projects SET googleloc=:S0 WHERE id=:S1"),
                                   {project->GoogleLocation(), project->Id()});
    } catch (const std::exception& e) {
        qWarning("The PPC project could not be saved: %s", e.what());
        ShowStopMessageCaption(QStringLiteral("Unable to save project"), QString::fromUtf8(e.what()));
        return;
    }
    const int id = project->Id();
    SetProjectItem(id, project->Name());
    // The navigator opens its own object of the stored project.
    project.reset();
    LoadProject(id, true);
}

void TePPCProjectNav::aAddProjectExecute()
{
    if (IsBusy()) {
        ShowInfoMessageCaption(kUpdatingCaption, busyText(QStringLiteral("add a project.")));
        return;
    }
    RunProjectDialog(std::make_unique<TPPCProject>(-1));
}

void TePPCProjectNav::aEditProjectExecute()
{
    if (RefuseWhileBusy(QStringLiteral("edit a project.")) || !m_project)
        return;
    // The dialog works on a copy read from storage: Cancel leaves the open
    // project exactly as it was.
    std::unique_ptr<TPPCProject> copy;
    try {
        copy = std::make_unique<TPPCProject>(m_project->Id());
    } catch (const std::exception& e) {
        qWarning("The PPC project could not be read: %s", e.what());
        ShowStopMessageCaption(kProblemCaption, QString::fromUtf8(e.what()));
        return;
    }
    RunProjectDialog(std::move(copy));
}

void TePPCProjectNav::aDeleteProjectExecute()
{
    if (RefuseWhileBusy(QStringLiteral("delete a project.")) || !m_project)
        return;
    if (!AskQuestionCaption(kConfirmCaption, QStringLiteral("Are you sure you want to remove this project?")))
        return;
    const int id = m_project->Id();
    ClearViews();
    DeleteSchedule(kEventPrefix + QString::number(id));
    m_project->Delete();
    const int entry = FindProjectItem(id);
    if (entry >= 0)
        cbProjects->removeItem(entry);
    cbProjects->setCurrentIndex(cbProjects->count() > 0 ? 0 : -1);
    m_project.reset();
    ActionList1Update();
}

void TePPCProjectNav::aSchedulerExecute()
{
    if (RefuseWhileBusy(QStringLiteral("schedule project.")) || !m_project)
        return;
    EditSchedule(kEventPrefix + QString::number(m_project->Id()),
                 [this](TScheduledEvent& event) { PPCCheckExecute(event); });
}

void TePPCProjectNav::PPCCheckExecute(TScheduledEvent& event)
{
    QString name = event.Name;
    const int id = name.remove(kEventPrefix, Qt::CaseInsensitive).toInt();
    // One check per project at a time: a firing while one runs is skipped.
    if (IsProjectUpdating(id))
        return;
    // A project removed since its schedule was made has nothing to check.
    if (Catalog->GetInteger(QStringLiteral("SELECT id FROM projects WHERE id=:S0"), {id}) == TDBClass::MissingInt)
        return;
    std::unique_ptr<TPPCFetchBoss> boss;
    QString projectName;
    try {
        TPPCProject project(id);
        projectName = project.Name();
        boss = std::make_unique<TPPCFetchBoss>(id);
        PrepareFetch(*boss, project);
    } catch (const std::exception& e) {
        qWarning("The scheduled ad check of PPC project %d could not start: %s", id, e.what());
        return;
    }
    connect(boss.get(), &TBoss::taskFailed, this, [id](const QString& reason) {
        qWarning("The scheduled ad check of PPC project %d failed: %s", id, qUtf8Printable(reason));
    });
    connect(boss.get(), &TPPCFetchBoss::adCheckFailed, this, [id](const TPPCFailure& failure) {
        qWarning("PPC project %d: the ad page of \"%s\" failed: %s", id, qUtf8Printable(failure.Keyword),
                 qUtf8Printable(failure.Reason));
    });
    TPPCFetchBoss* run = boss.get();
    TrackScheduledRun(id, std::move(boss), projectName);
    ShowScheduledRun(true);
    run->Start();
}

void TePPCProjectNav::ShowScheduledRun(bool fromStart)
{
    if (!m_project)
        return;
    auto* run = static_cast<TPPCFetchBoss*>(ScheduledRunOf(m_project->Id()));
    if (!run)
        return;
    for (IPPCProjectView* view : m_views)
        view->ShowRun(*run, fromStart);
}

QString TePPCProjectNav::ScheduledTaskName(const QString& eventName) const
{
    if (eventName.contains(QLatin1String("SE_p")))
        return {};
    const QString name = ProjectNameOf(ExtractNumber(eventName));
    return name.isEmpty() ? QString() : QStringLiteral("(PPC) ") + name;
}

