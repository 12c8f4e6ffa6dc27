#pragma once

#include "project/TeBaseProjNav.h"

#include <QList>

#include <functional>
#include <memory>

class IPPCProjectView;
class TAppSettings;
class TPPCFetchBoss;
class TPPCProject;

// The navigator of PPC projects: owns the open project, tells the PPC pages
// when it opens or closes, refuses to change while a page holds it, and runs
// scheduled ad checks (tracked, one per project at a time). A scheduled check
// of the open project shows on the pages like one started there; the checks
// of other projects go on in the background. It knows the pages only as
// IPPCProjectView and its owner only through its signals.
class TePPCProjectNav : public TeBaseProjNav
{
    Q_OBJECT
public:
    static inline const QString kEventPrefix = QStringLiteral("PPC_project");

    TePPCProjectNav(const TAppSettings& settings, TScheduledEvents& scheduler, QWidget* parent = nullptr);
    ~TePPCProjectNav() override;

    // The open project, or nullptr.
    TPPCProject* Project() const { return m_project.get(); }

    // A PPC page holds the open project (an ad fetch); every PPC page asks
    // before it queries the project.
    bool IsBusy() const;
    // An ad check of the project runs, started on a page or scheduled.
    bool IsProjectUpdating(int id) const;

    void ClearViews();
    void LoadProject(int id, bool force) override;

    void aAddProjectExecute();
    void aEditProjectExecute();
    void aDeleteProjectExecute();
    void aSchedulerExecute();

    // The scheduled ad check of the event's project.
    void PPCCheckExecute(TScheduledEvent& event);
    void RunScheduledCheck(TScheduledEvent& event) override { PPCCheckExecute(event); }
    QString ScheduledTaskName(const QString& eventName) const override;

    // The PPC pages register here.
    void RegisterView(IPPCProjectView* view);
    void UnregisterView(IPPCProjectView* view);

    // Hands an ad check the project's check dates, country and keywords and
    // the search delay; the same for a check from the page and a scheduled
    // one. Raises TDbError when the check date cannot be stored.
    void PrepareFetch(TPPCFetchBoss& boss, TPPCProject& project) const;

signals:
    // The open project changed: the new one, or nullptr while none is open.
    void projectChanged(TPPCProject* project);
    // A project was opened: its section of the window is to be shown.
    void showSectionRequested();

protected:
    void ActionList1Update() override;

private:
    bool RefuseWhileBusy(const QString& what);
    // The project dialog on `project`; OK stores it and opens it.
    void RunProjectDialog(std::unique_ptr<TPPCProject> project);
    // The open project's scheduled check, shown on the pages.
    void ShowScheduledRun(bool fromStart);

    const TAppSettings& m_settings;
    std::unique_ptr<TPPCProject> m_project;
    QList<IPPCProjectView*> m_views;
};
