#include "seproject/TeSEProjectNav.h"

#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "model/TSearchEngineProject.h"
#include "regex/UntRegExp.h"
#include "project/ISEProjectView.h"
#include "seproject/TdModifySEProj.h"
#include "settings/TAppSettings.h"
#include "storage/TDBClass.h"
#include "storage/TdbSEProjects.h"
#include "tasks/TSearchEngineBoss.h"
#include "util/Clock.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

#include <utility>

namespace {

const QString kUpdatingCaption = QStringLiteral("Project is updating...");
const QString kConfirmCaption = QStringLiteral("Just need to confirm...");

QString busyText(const QString& what)
{
    return QStringLiteral("The current project is currently updating, you need to wait for this to complete before you ")
           + what;
}

} // namespace

TeSEProjectNav::TeSEProjectNav(const TAppSettings& settings, TScheduledEvents& scheduler, QWidget* parent)
    : TeBaseProjNav(kEventPrefix, scheduler, parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("TeSEProjectNav"));
    Catalog = std::make_unique<TDBClass>(TdbSEProjects::DatabaseName);
    connect(aAddProject, &QAction::triggered, this, &TeSEProjectNav::aAddProjectExecute);
    connect(aEditProject, &QAction::triggered, this, &TeSEProjectNav::aEditProjectExecute);
    connect(aDeleteProject, &QAction::triggered, this, &TeSEProjectNav::aDeleteProjectExecute);
    connect(aScheduler, &QAction::triggered, this, &TeSEProjectNav::aSchedulerExecute);
    ClearViews();
    ActionList1Update();
    m_reloadRetry.setSingleShot(true);
    m_reloadRetry.setInterval(500);
    connect(&m_reloadRetry, &QTimer::timeout, this, [this] { ReloadProject(m_reloadId); });
}

TeSEProjectNav::~TeSEProjectNav()
{
    EndScheduledRuns();
    m_project.reset();
}

void TeSEProjectNav::ActionList1Update()
{
    const bool onPositions = ProjectButtonsShown();
    btnAdd->setVisible(onPositions);
    for (QPushButton* b : {btnEdit, btnDelete, btnScheduler})
        b->setVisible(onPositions && m_project);
}

void TeSEProjectNav::PrepareUpdate(TSearchEngineBoss& boss, const TSearchEngineProject& project) const
{
    boss.SetDomain(project.Domain());
    boss.GoogleLocation = project.GoogleLocation();
    boss.Keywords = project.KeywordRankings();
    boss.MaxResults = project.MaxResults();
    boss.SearchDelay = m_settings.SearchDelay();
    boss.Sources = project.SearchEngines();
    boss.UrlStartsWith = project.UrlStartsWith();
}

void TeSEProjectNav::RegisterView(ISEProjectView* view)
{
    if (view && !m_views.contains(view))
        m_views.append(view);
}

void TeSEProjectNav::UnregisterView(ISEProjectView* view)
{
    m_views.removeAll(view);
}

void TeSEProjectNav::PositionsUpdateStarting()
{
    for (ISEProjectView* view : m_views)
        view->PositionsUpdateStarting();
}

bool TeSEProjectNav::IsBusy() const
{
    for (const ISEProjectView* view : m_views)
        if (view->HoldsProject())
            return true;
    return false;
}

bool TeSEProjectNav::IsProjectUpdating(int id) const
{
    if (IsScheduledRunning(id))
        return true;
    if (!m_project || m_project->Id() != id)
        return false;
    for (const ISEProjectView* view : m_views)
        if (view->UpdatesPositions())
            return true;
    return false;
}

bool TeSEProjectNav::RefuseWhileBusy(const QString& what)
{
    // A scheduled run of the open project holds it as a run from the page does.
    if (IsBusy() || (m_project && IsProjectUpdating(m_project->Id()))) {
        ShowInfoMessageCaption(kUpdatingCaption, busyText(what));
        return true;
    }
    return false;
}

void TeSEProjectNav::ClearViews()
{
    for (ISEProjectView* view : m_views)
        view->ClearResults();
    emit projectChanged(nullptr);
}

void TeSEProjectNav::LoadProject(int id, bool force)
{
    if (IsBusy()) {
        ShowInfoMessageCaption(kUpdatingCaption,
                               QStringLiteral("The current project is currently updating, you need to wait for this to "
                                              "complete before you change to another project."));
        return;
    }
    if (m_project && m_project->Id() == id && !force)
        return;
    if (m_project && !force && !AskQuestionCaption(kConfirmCaption, QStringLiteral("Close the currently open project?")))
        return;

    if (!OpenProject(id))
        return;
    emit showSectionRequested();
    ActionList1Update();
}

bool TeSEProjectNav::OpenProject(int id)
{
    m_project.reset();
    ClearViews();
    ActionList1Update();

    if (Catalog->GetInteger(QStringLiteral("SELECT id FROM projects WHERE id=:S0"), {id}) == TDBClass::MissingInt) {
        ShowStopMessageCaption(QStringLiteral("Little problem here..."), QStringLiteral("Unable to locate this project"));
        return false;
    }
    try {
        m_project = std::make_unique<TSearchEngineProject>(id);
    } catch (const std::exception& e) {
        qWarning("The project could not be opened: %s", e.what());
        ShowStopMessageCaption(QStringLiteral("Little problem here..."), QStringLiteral("Unable to locate this project"));
        return false;
    }

    // Names may repeat: the entry is found by its id.
    const int entry = FindProjectItem(id);
    if (entry >= 0)
        cbProjects->setCurrentIndex(entry);

    emit projectChanged(m_project.get());
    for (ISEProjectView* view : m_views)
        view->ProjectOpened(*m_project);
    ShowScheduledRun(false);
    return true;
}

void TeSEProjectNav::ReloadProject(int id)
{
    m_reloadRetry.stop();
    if (!m_project || m_project->Id() != id)
        return;
    if (IsBusy()) {
        m_reloadId = id;
        m_reloadRetry.start();
        return;
    }
    OpenProject(id);
    ActionList1Update();
}

void TeSEProjectNav::StoreDialog(TSearchEngineProject& project, const TdModifySEProj& dialog)
{
    project.Save();
    // Google country and matching mode do not mark the project modified;
    // they are stored all the same.
    project.Catalog().Execute(QStringLiteral("UPDATE projects SET googleloc=:S0, url_starts_with=:S1 WHERE id=:S2"),
                              {project.GoogleLocation(), project.UrlStartsWith(), project.Id()});
    const QStringList wanted = dialog.Competitors();
    for (const QString& domain : project.Competition())
        if (!wanted.contains(domain, Qt::CaseInsensitive))
            project.DeleteCompetition(domain);
    for (const QString& domain : wanted)
        project.AddCompetition(domain);
    project.Save();
}

void TeSEProjectNav::RunProjectDialog(std::unique_ptr<TSearchEngineProject> project)
{
    TdModifySEProj dialog(this);
    dialog.SetProject(project.get());
    if (DialogSeam::Exec(dialog) != QDialog::Accepted)
        return;
    try {
        StoreDialog(*project, dialog);
    } catch (const std::exception& e) {
        ShowStopMessageCaption(QStringLiteral("Unable to save project"), QString::fromUtf8(e.what()));
        return;
    }
    const int id = project->Id();
    SetProjectItem(id, project->Name());
    // The navigator opens its own object of the stored project.
    project.reset();
    LoadProject(id, true);
}

void TeSEProjectNav::aAddProjectExecute()
{
    if (IsBusy()) {
        ShowInfoMessageCaption(kUpdatingCaption, busyText(QStringLiteral("add a project.")));
        return;
    }
    RunProjectDialog(std::make_unique<TSearchEngineProject>(-1));
}

void TeSEProjectNav::aEditProjectExecute()
{
    if (RefuseWhileBusy(QStringLiteral("edit a project.")) || !m_project)
        return;
    // The dialog works on a copy read from storage: Cancel leaves the open
    // project exactly as it was.
    std::unique_ptr<TSearchEngineProject> copy;
    try {
        copy = std::make_unique<TSearchEngineProject>(m_project->Id());
    } catch (const std::exception& e) {
        ShowStopMessageCaption(QStringLiteral("Little problem here..."), QString::fromUtf8(e.what()));
        return;
    }
    RunProjectDialog(std::move(copy));
}

void TeSEProjectNav::aDeleteProjectExecute()
{
    if (RefuseWhileBusy(QStringLiteral("delete a project.")) || !m_project)
        return;
    if (!AskQuestionCaption(kConfirmCaption, QStringLiteral("Are you sure you want to remove this project?")))
        return;
    const int id = m_project->Id();
    DeleteSchedule(kEventPrefix + QString::number(id));
    ClearViews();
    m_project->Delete();
    const int entry = FindProjectItem(id);
    if (entry >= 0)
        cbProjects->removeItem(entry);
    cbProjects->setCurrentIndex(cbProjects->count() > 0 ? 0 : -1);
    m_project.reset();
    ActionList1Update();
}

void TeSEProjectNav::aSchedulerExecute()
{
    if (RefuseWhileBusy(QStringLiteral("schedule project.")) || !m_project)
        return;
    EditSchedule(kEventPrefix + QString::number(m_project->Id()),
                 [this](TScheduledEvent& event) { SECheckExecute(event); });
}

void TeSEProjectNav::SECheckExecute(TScheduledEvent& event)
{
    QString name = event.Name;
    const int id = name.remove(kEventPrefix, Qt::CaseInsensitive).toInt();
    // One update per project at a time: a firing while it runs is skipped.
    if (IsProjectUpdating(id))
        return;
    std::unique_ptr<TSearchEngineBoss> boss;
    QString projectName;
    try {
        TSearchEngineProject project(id);
        projectName = project.Name();
        boss = std::make_unique<TSearchEngineBoss>(id);
        boss->CheckDate = Clock::instance().currentDateTime();
        boss->CheckID = project.AddCheckDate(boss->CheckDate);
        PrepareUpdate(*boss, project);
    } catch (const std::exception& e) {
        qWarning("The scheduled update of project %d could not start: %s", id, e.what());
        return;
    }
    connect(boss.get(), &TBoss::taskFailed, this, [id](const QString& reason) {
        qWarning("The scheduled update of project %d failed: %s", id, qUtf8Printable(reason));
    });
    TSearchEngineBoss* run = boss.get();
    TrackScheduledRun(id, std::move(boss), projectName);
    ShowScheduledRun(true);
    run->Start();
}

void TeSEProjectNav::ShowScheduledRun(bool fromStart)
{
    if (!m_project)
        return;
    auto* run = static_cast<TSearchEngineBoss*>(ScheduledRunOf(m_project->Id()));
    if (!run)
        return;
    for (ISEProjectView* view : m_views)
        view->ShowRun(*run, fromStart);
}

QString TeSEProjectNav::ScheduledTaskName(const QString& eventName) const
{
    if (!eventName.contains(QLatin1String("SE_p")))
        return {};
    const QString name = ProjectNameOf(ExtractNumber(eventName));
    return name.isEmpty() ? QString() : QStringLiteral("(SE) ") + name;
}

