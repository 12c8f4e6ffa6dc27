#pragma once

#include "main/ToolPages.h"
#include "seproject/TeBaseProjNav.h"

#include <QList>

#include <map>
#include <memory>

class ISEProjectView;
class TSearchEngineBoss;
class TSearchEngineProject;
class TdModifySEProj;

// The navigator of search-engine projects: owns the open project, fills the
// positions page when one opens, clears every search-engine page when it
// changes, refuses to change while a page is busy, and runs scheduled
// positions updates (tracked, one per project at a time). A scheduled run of
// the open project shows on the positions page like one started there; the
// runs of other projects go on in the background.
class TeSEProjectNav : public TeBaseProjNav, public IScheduledCheck
{
    Q_OBJECT
public:
    static inline const QString kEventPrefix = QStringLiteral("SE_project");

    explicit TeSEProjectNav(QWidget* parent = nullptr);
    ~TeSEProjectNav() override;

    // The open project, or nullptr.
    TSearchEngineProject* Project() const { return m_project.get(); }

    // A search-engine page is busy: positions update, backlinks, top sites, report.
    bool IsBusy() const;
    // The project's update runs, started here or on the positions page.
    bool IsProjectUpdating(int id) const;
    bool IsScheduledRunning(int id) const;
    int ScheduledRunCount() const { return static_cast<int>(m_scheduledRuns.size()); }

    void ClearViews();
    void LoadProject(int id, bool force) override;

    void aAddProjectExecute();
    void aEditProjectExecute();
    void aDeleteProjectExecute();
    void aSchedulerExecute();
    void ActionList1Update();

    // The scheduled positions update of the event's project.
    void SECheckExecute(TScheduledEvent& event);
    void RunScheduledCheck(TScheduledEvent& event) override { SECheckExecute(event); }

    // The other search-engine pages (backlinks, top sites) register here.
    void RegisterView(ISEProjectView* view);
    void UnregisterView(ISEProjectView* view);
    const QList<ISEProjectView*>& Views() const { return m_views; }

    // The search delay of the program's settings, in seconds.
    static int SearchDelaySetting();
    // Hands a positions update the project's site, keywords, engines and
    // search settings; the same for a run from the page and a scheduled one.
    static void PrepareUpdate(TSearchEngineBoss& boss, const TSearchEngineProject& project);

signals:
    // A scheduled run ended (tests wait for it).
    void ScheduledRunEnded(int id);

private:
    bool RefuseWhileBusy(const QString& what);
    // Stores what the dialog changed; the project's id afterwards.
    void StoreDialog(TSearchEngineProject& project, const TdModifySEProj& dialog);
    // The project dialog on `project`; OK stores it and opens it.
    void RunProjectDialog(std::unique_ptr<TSearchEngineProject> project);
    void ScheduledRunFinished(int id);
    // The open project's scheduled run, shown on the positions page.
    void ShowScheduledRun(bool fromStart);

    std::unique_ptr<TSearchEngineProject> m_project;
    std::map<int, std::unique_ptr<TSearchEngineBoss>> m_scheduledRuns;
    QList<ISEProjectView*> m_views;
};

extern TeSEProjectNav* SEProjectNav;
