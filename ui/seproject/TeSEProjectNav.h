#pragma once

#include "project/TeBaseProjNav.h"

#include <QList>
#include <QTimer>

#include <functional>
#include <memory>

class ISEProjectView;
class TAppSettings;
class TSearchEngineBoss;
class TSearchEngineProject;
class TdModifySEProj;

// The navigator of search-engine projects: owns the open project, tells the
// search-engine pages when it opens or closes, refuses to change while a
// page holds it, and runs scheduled positions updates (tracked, one per
// project at a time). A scheduled run of the open project shows on the pages
// like one started there; the runs of other projects go on in the background.
// It knows the pages only as ISEProjectView and its owner only through its
// signals.
class TeSEProjectNav : public TeBaseProjNav
{
    Q_OBJECT
public:
    static inline const QString kEventPrefix = QStringLiteral("SE_project");

    TeSEProjectNav(const TAppSettings& settings, TScheduledEvents& scheduler, QWidget* parent = nullptr);
    ~TeSEProjectNav() override;

    // The open project, or nullptr.
    TSearchEngineProject* Project() const { return m_project.get(); }

    // A search-engine page holds the open project (an update, a graph...).
    bool IsBusy() const;
    // The project's update runs, started on a page or scheduled.
    bool IsProjectUpdating(int id) const;

    void ClearViews();
    void LoadProject(int id, bool force) override;
    // Opens the project again when it is the open one, so that what was
    // stored in its file from elsewhere (a competitor added from another
    // page) shows and is kept by later edits. Asks nothing and stays on the
    // page shown; while a page holds the project it waits until it is free.
    void ReloadProject(int id);

    void aAddProjectExecute();
    void aEditProjectExecute();
    void aDeleteProjectExecute();
    void aSchedulerExecute();

    // The scheduled positions update of the event's project.
    void SECheckExecute(TScheduledEvent& event);
    void RunScheduledCheck(TScheduledEvent& event) override { SECheckExecute(event); }
    QString ScheduledTaskName(const QString& eventName) const override;

    // The search-engine pages register here.
    void RegisterView(ISEProjectView* view);
    void UnregisterView(ISEProjectView* view);
    // Tells every page that a positions update of the open project starts.
    void PositionsUpdateStarting();

    // Hands a positions update the project's site, keywords, engines and
    // search settings; the same for a run from the page and a scheduled one.
    void PrepareUpdate(TSearchEngineBoss& boss, const TSearchEngineProject& project) const;

signals:
    // The open project changed: the new one, or nullptr while none is open.
    void projectChanged(TSearchEngineProject* project);
    // A project was opened: its section of the window is to be shown.
    void showSectionRequested();

protected:
    void ActionList1Update() override;

private:
    bool RefuseWhileBusy(const QString& what);
    // Opens the project and shows it on the pages; false when it cannot be opened.
    bool OpenProject(int id);
    // Stores what the dialog changed; the project's id afterwards.
    void StoreDialog(TSearchEngineProject& project, const TdModifySEProj& dialog);
    // The project dialog on `project`; OK stores it and opens it.
    void RunProjectDialog(std::unique_ptr<TSearchEngineProject> project);
    // The open project's scheduled run, shown on the pages.
    void ShowScheduledRun(bool fromStart);

    const TAppSettings& m_settings;
    std::unique_ptr<TSearchEngineProject> m_project;
    QList<ISEProjectView*> m_views;
    // A reload that waits for the pages to let the project go.
    QTimer m_reloadRetry;
    int m_reloadId = -1;
};
