#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class TScheduledEvent;

// What the main window asks of the pages it holds, without knowing their
// classes. Pages and navigators implement the interfaces that apply to them.

// A page that may hold a task the close rule must not cut short.
class IBusyPage
{
public:
    virtual ~IBusyPage() = default;
    virtual bool IsBusy() const = 0;
};

// A page whose results grid the find dialog (Ctrl+F) searches.
class IResultsGridPage
{
public:
    virtual ~IResultsGridPage() = default;
    virtual QAbstractItemView* ResultsGrid() = 0;
};

// A project navigator that runs scheduled project checks.
class IScheduledCheck
{
public:
    virtual ~IScheduledCheck() = default;
    virtual void RunScheduledCheck(TScheduledEvent& event) = 0;
    // The name the schedule editor lists for an event of this navigator
    // ("(SE) " and the project's name); empty for events of other kinds.
    virtual QString ScheduledTaskName(const QString& /*eventName*/) const { return {}; }
    // The names of the projects whose scheduled check runs now.
    virtual QStringList RunningChecks() const { return {}; }
    // Asks every running check to stop; `ended` runs on the window thread
    // once none runs any more (at once when none runs).
    virtual void StopRunningChecks(const std::function<void()>& ended) { ended(); }
};

// The backlinks page, as another page starts a check of a site there.
class IBacklinkCheck
{
public:
    virtual ~IBacklinkCheck() = default;
    virtual bool BacklinkCheckRunning() const = 0;
    // Starts a check of `site`'s backlinks (after the page's own dialog);
    // false when none was started.
    virtual bool CheckSiteBacklinks(const QString& site) = 0;
};

// The page analysis page, as another page hands it an address to grade.
class IPageAnalysisStart
{
public:
    virtual ~IPageAnalysisStart() = default;
    virtual bool AnalysisRunning() const = 0;
    virtual void SetPageAndKeyword(const QString& page, const QString& keyword) = 0;
    // Grades what was handed over, as the page's own Analyze action does.
    virtual void AnalyzeHandedPage() = 0;
};
