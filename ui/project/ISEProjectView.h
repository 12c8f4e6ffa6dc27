#pragma once

class TSearchEngineBoss;
class TSearchEngineProject;

// A search-engine tool page as the project navigator sees it: it shows the
// open project, is cleared when the project changes and can hold the project
// busy. The navigator does not know the pages' classes; each page registers
// itself with TeSEProjectNav::RegisterView and unregisters when destroyed.
class ISEProjectView
{
public:
    virtual ~ISEProjectView() = default;
    // The project closed (or is about to change): back to the empty page.
    virtual void ClearResults() = 0;
    // Work of this page on the open project is going on; the project may
    // not change, be edited or be deleted meanwhile.
    virtual bool HoldsProject() const = 0;
    // A project was opened: the page shows it.
    virtual void ProjectOpened(TSearchEngineProject& /*project*/) {}
    // A positions update of the open project is starting.
    virtual void PositionsUpdateStarting() {}
    // A positions update of the open project runs on this page (started
    // there, or a scheduled one shown there).
    virtual bool UpdatesPositions() const { return false; }
    // A run of the open project that the page did not start (a scheduled
    // check); the navigator keeps it. `fromStart`: it has not started yet.
    virtual void ShowRun(TSearchEngineBoss& /*run*/, bool /*fromStart*/) {}
};
