#pragma once

class TPPCFetchBoss;
class TPPCProject;

// A PPC tool page as the PPC project navigator sees it: it shows the open
// project, is cleared when the project changes and can hold the project busy.
// The navigator does not know the pages' classes; each page registers itself
// with TePPCProjectNav::RegisterView and unregisters when destroyed.
class IPPCProjectView
{
public:
    virtual ~IPPCProjectView() = default;
    // The project closed (or is about to change): back to the empty page.
    virtual void ClearResults() = 0;
    // Work of this page on the open project is going on (an ad fetch); the
    // project may not change, be edited or be deleted meanwhile.
    virtual bool HoldsProject() const { return false; }
    // A project was opened: the page shows it.
    virtual void ProjectOpened(TPPCProject& /*project*/) {}
    // An ad fetch of the open project runs on this page (started there, or a
    // scheduled one shown there).
    virtual bool FetchesAds() const { return false; }
    // A fetch of the open project that the page did not start (a scheduled
    // check); the navigator keeps it. `fromStart`: it has not started yet.
    virtual void ShowRun(TPPCFetchBoss& /*run*/, bool /*fromStart*/) {}
};
