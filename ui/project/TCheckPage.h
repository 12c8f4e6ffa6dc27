#pragma once

#include "base/CsvWriter.h"
#include "base/PageInterfaces.h"
#include "base/UiActions.h"
#include "model/TBaseProject.h"
#include "project/TRunBar.h"

#include <QAction>
#include <QPointer>
#include <QTableView>
#include <QWidget>

#include <memory>

// What the pages that show a project's check (the positions update, the ad
// fetch) share, whatever the kind of project: the navigator they registered
// with, the check they show (their own, or a scheduled one of the open
// project that the navigator keeps), the run bar above their results grid,
// and the close rule. `Nav` is the kind's navigator, `CheckRun` the page's
// ProjectRun. The page registers with the navigator once it is built.
template <class Nav, class CheckRun>
class TCheckPage : public QWidget, public IBusyPage, public IResultsGridPage, public Nav::View
{
public:
    ~TCheckPage() override
    {
        // Stops this page's own check and waits for it.
        m_run.reset();
        if (m_nav)
            m_nav->UnregisterView(this);
    }

    // The close rule: a check started on this page is running (a scheduled
    // one is the navigator's to stop).
    bool IsBusy() const override { return m_run && m_run->OwnRunning(); }
    // The page shows a running check: its own, or a scheduled one of the
    // open project.
    bool IsUpdating() const { return m_run && m_run->Running(); }
    QAbstractItemView* ResultsGrid() override { return sgResults; }
    bool HoldsProject() const override { return IsUpdating(); }
    bool RunsCheck() const override { return IsUpdating(); }

protected:
    TCheckPage(Nav& navigator, QWidget* parent)
        : QWidget(parent)
        , m_nav(&navigator)
    {
    }

    // Makes the run bar and its actions: "Start Update" runs `start` of the
    // page, "Abort Update" stops the check shown, "Export as CSV" runs
    // `exportCsv`.
    template <class Page>
    void MakeRunBar(Page* page, void (Page::*start)(), void (Page::*exportCsv)())
    {
        auto action = [this](const QString& text, const char* name) { return UiActions::Make(this, text, name); };
        aStartUpdate = action(QStringLiteral("Start Update"), "aStartUpdate");
        aAbortUpdate = action(QStringLiteral("Abort Update"), "aAbortUpdate");
        aExportasCSV = action(CsvWriter::kExportCaption, "aExportasCSV");
        QObject::connect(aStartUpdate, &QAction::triggered, page, start);
        QObject::connect(aAbortUpdate, &QAction::triggered, this, [this] { m_run->Abort(); });
        QObject::connect(aExportasCSV, &QAction::triggered, page, exportCsv);
        pTop = new TRunBar(aStartUpdate, aAbortUpdate, aExportasCSV, this);
    }

    // What the check shows on the run bar, and the open project; the page
    // adds its own rows.
    typename CheckRun::Page RunPage()
    {
        typename CheckRun::Page run;
        run.Status = pTop->lbStatus;
        run.Threads = pTop->lbThreads;
        run.Progress = pTop->advProgress;
        run.Project = [this]() -> TBaseProject* { return m_nav ? m_nav->Project() : nullptr; };
        return run;
    }

    QPointer<Nav> m_nav;
    std::unique_ptr<CheckRun> m_run;
    QAction* aStartUpdate = nullptr;
    QAction* aAbortUpdate = nullptr;
    QAction* aExportasCSV = nullptr;
    TRunBar* pTop = nullptr;
    QTableView* sgResults = nullptr;
};
