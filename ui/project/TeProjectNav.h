#pragma once

#include "base/DialogSeam.h"
#include "project/IProjectView.h"
#include "project/TeBaseProjNav.h"
#include "tasks/TSearchEngineBoss.h"
#include "tasks/ppc/TPPCFetchBoss.h"

#include <QDialog>
#include <QList>

#include <memory>
#include <utility>

// The navigator of one kind of project: owns the open project, tells the
// kind's pages when it opens or closes, refuses to change while a page holds
// it, and runs scheduled checks (tracked, one per project at a time). A
// scheduled check of the open project shows on the pages like one started
// there; the checks of other projects go on in the background. It knows the
// pages only as IProjectView and its owner only through its signals (declared
// in TeBaseProjNav, since a class template cannot declare them).
//
// What differs between the kinds is given by the kind's subclass: the
// catalogue and names (Kind), the project dialog and how it is stored
// (EditAndStore), and the input of a check (RunInput). The members are
// defined in TeProjectNav.inl, instantiated once per kind beside its subclass.
template <class ProjectType, class RunType>
class TeProjectNav : public TeBaseProjNav
{
public:
    using View = IProjectView<ProjectType, RunType>;

    struct Kind
    {
        // Names the scheduled events ("SE_project" followed by the id).
        QString EventPrefix;
        // The catalogue of the kind's projects.
        QString CatalogName;
        // Before a project's name in the schedule editor ("(SE) ").
        QString TaskTag;
        // How the log names the kind ("search-engine", "PPC").
        const char* LogName = "";
    };

    TeProjectNav(const Kind& kind, TScheduledEvents& scheduler, QWidget* parent = nullptr);
    ~TeProjectNav() override;

    // The open project, or nullptr.
    ProjectType* Project() const { return m_project.get(); }

    bool IsBusy() const override;
    // A check of the project runs, started on a page or scheduled.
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

    // The scheduled check of the event's project.
    void RunScheduledCheck(TScheduledEvent& event) override;
    QString ScheduledTaskName(const QString& eventName) const override;

    // The kind's pages register here.
    void RegisterView(View* view);
    void UnregisterView(View* view);
    // Tells every page that a check of the open project starts.
    void CheckStarting();

    // A check of the project with a new check date, as the page and the
    // schedule start it. Raises TDbError when the check cannot be set up.
    std::unique_ptr<RunType> MakeRun(ProjectType& project) const;
    // What a check of the project works on: the project's settings and the
    // search settings, the same for a check from the page and a scheduled
    // one. Records the new check date; raises TDbError when it cannot.
    virtual typename RunType::Input RunInput(ProjectType& project) const = 0;

    // Calls `slot` with the open project, or nullptr, whenever it changes.
    template <class Receiver, class Slot>
    QMetaObject::Connection OnProjectChanged(Receiver* receiver, Slot slot)
    {
        return QObject::connect(this, &TeBaseProjNav::projectChanged, receiver,
                                [slot = std::move(slot)](TBaseProject* project) {
                                    slot(static_cast<ProjectType*>(project));
                                });
    }

protected:
    void ActionList1Update() override;
    // The kind's project dialog on `project`; on OK the project is stored.
    // False when the user cancels; raises what storing raised.
    virtual bool EditAndStore(ProjectType& project) = 0;
    // Shows the kind's dialog on `project`; true on OK.
    template <class Dialog>
    static bool Accepted(Dialog& dialog, ProjectType& project)
    {
        dialog.SetProject(&project);
        return DialogSeam::Exec(dialog) == QDialog::Accepted;
    }
    // The scheduled event is one of this kind's.
    virtual bool OwnsEvent(const QString& eventName) const = 0;
    // A scheduled check of project `id` starts: the kind logs its reports.
    virtual void WatchScheduledRun(RunType& /*run*/, int /*id*/) {}

private:
    bool RefuseWhileBusy(const QString& what);
    // Opens the project and shows it on the pages; false when it cannot be opened.
    bool OpenProject(int id);
    // The project dialog on `project`; OK stores it and opens it.
    void RunProjectDialog(std::unique_ptr<ProjectType> project);
    // The open project's scheduled check, shown on the pages.
    void ShowScheduledRun(bool fromStart);

    Kind m_kind;
    std::unique_ptr<ProjectType> m_project;
    QList<View*> m_views;
};

// The navigators as the pages of each kind know them.
using SEProjectNav = TeProjectNav<TSearchEngineProject, TSearchEngineBoss>;
using PPCProjectNav = TeProjectNav<TPPCProject, TPPCFetchBoss>;
