#pragma once

// A search-engine tool page besides positions and report (backlinks, top
// sites) as the project navigator sees it: it is cleared when the project
// changes and it can hold the project busy. Such a page registers itself
// with SEProjectNav->RegisterView(this) and unregisters when destroyed.
class ISEProjectView
{
public:
    virtual ~ISEProjectView() = default;
    virtual void ClearResults() = 0;
    virtual bool IsBusy() const = 0;
    // A positions update is starting (the top sites page clears itself).
    virtual void PositionsUpdateStarting() {}
};
