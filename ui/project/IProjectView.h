#pragma once

class TPPCFetchBoss;
class TPPCProject;
class TSearchEngineBoss;
class TSearchEngineProject;

// A tool page of one kind of project as the kind's navigator sees it: it
// shows the open project, is cleared when the project changes and can hold
// the project busy. The navigator does not know the pages' classes; each page
// registers itself with the navigator's RegisterView and unregisters when
// destroyed. `Project` is the kind's project class, `Run` its check.
template <class Project, class Run>
class IProjectView
{
public:
    virtual ~IProjectView() = default;
    // The project closed (or is about to change): back to the empty page.
    virtual void ClearResults() = 0;
    // Work of this page on the open project is going on; the project may not
    // change, be edited or be deleted meanwhile.
    virtual bool HoldsProject() const { return false; }
    // A project was opened: the page shows it.
    virtual void ProjectOpened(Project& /*project*/) {}
    // A check of the open project is starting: what the page showed of the
    // last one is out of date.
    virtual void CheckStarting() {}
    // A check of the open project runs on this page (started there, or a
    // scheduled one shown there).
    virtual bool RunsCheck() const { return false; }
    // A check of the open project that the page did not start (a scheduled
    // one); the navigator keeps it. `fromStart`: it has not started yet.
    virtual void ShowRun(Run& /*run*/, bool /*fromStart*/) {}
};

using ISEProjectView = IProjectView<TSearchEngineProject, TSearchEngineBoss>;
using IPPCProjectView = IProjectView<TPPCProject, TPPCFetchBoss>;
