/*
 * Runs project queries in the background for a report page and keeps the details beside its grids
 * in step with the current row. Start hands the work to m_query, and Finished takes the outcome
 * and then emits queryFinished. ShowFollowed relies on that signal: a row that turns up during a
 * query is held back and shown when it ends. A busy navigator delays details in a similar way,
 * through WhenFree.
 */
#include "ppc/TPPCReportPage.h"

#include "base/CurrentRowDetails.h"
#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "base/TCircularProgress.h"
#include "model/ppc/TPPCProject.h"
#include "ppc/TPPCReportGrid.h"
#include "ppc/TdDatePicker.h"
#include "ppc/TePPCProjectNav.h"

#include <QCoreApplication>

#include <utility>

TPPCReportPage::TPPCReportPage(TePPCProjectNav& navigator, QWidget* parent)
    : QWidget(parent)
    , m_nav(&navigator)
    , m_project(navigator.Project())
{
    advProgress = new TCircularProgress(this);
    advProgress->setObjectName(QStringLiteral("advProgress"));
    ShowCircularProgress(advProgress, false);
    navigator.RegisterView(this);
    navigator.OnProjectChanged(this, [this](TPPCProject* project) {
        m_project = project;
        ActionsUpdate();
    });
    // The window goes before its pages: a query still running then must end
    // before the navigator frees the project it reads.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TPPCReportPage::WaitForQuery);
}

TPPCReportPage::~TPPCReportPage()
{
    // The query goes first, since its work uses the project that this page holds as a registered
    // view. The navigator may already be gone, in which case m_nav is null.
    WaitForQuery();
    if (m_nav)
        m_nav->UnregisterView(this);
}

void TPPCReportPage::WaitForQuery()
{
    m_query.Drop();
}

bool TPPCReportPage::RefuseWhileBusy(bool tell) const
{
    if (m_nav && m_nav->IsBusy()) {
        if (tell)
            ShowInfoMessageCaption(QStringLiteral("Project is updating..."),
                               QStringLiteral("The project is currently updating, once that is done you will be able "
                                              "to do this"));
        return true;
    }
    return false;
}

// A grid whose current row's details the page shows.
struct TPPCReportPage::Followed
{
    TPPCReportGrid& Grid;
    std::function<void()> Clear;
    std::function<void(int, bool)> Show;
    // Its current row came while a query ran.
    bool HeldBack = false;
};

void TPPCReportPage::FollowCurrentRow(TPPCReportGrid& grid, std::function<void()> clear,
                                      std::function<void(int, bool byMouse)> show)
{
    // Both lambdas share one Followed, so a row held back by the first is seen by the second.
    auto followed = std::make_shared<Followed>(Followed{grid, std::move(clear), std::move(show)});
    CurrentRowDetails::Follow(grid,
                              [this, followed](const QModelIndex&, bool byMouse) { ShowFollowed(followed, byMouse); });
    connect(this, &TPPCReportPage::queryFinished, &grid, [this, followed] {
        // The flag is cleared before the call because ShowFollowed may set it again: if another
        // grid's details have just started a new query, this row waits for that one too.
        if (std::exchange(followed->HeldBack, false))
            ShowFollowed(followed, false);
    });
}

void TPPCReportPage::ShowFollowed(const std::shared_ptr<Followed>& followed, bool byMouse)
{
    if (Querying()) {
        followed->HeldBack = true;
        return;
    }
    // The current row is read now, not taken from the call that asked for it, as it may have moved
    // on during a wait.
    const QModelIndex current = followed->Grid.currentIndex();
    const int row = current.isValid() ? followed->Grid.SourceRow(current.row()) : -1;
    if (row < 0)
        return;
    followed->Clear();
    if (RefuseWhileBusy(byMouse)) {
        // The retry passes false, so a project that is busy again brings up no second message.
        if (m_nav)
            m_nav->WhenFree(&followed->Grid, [this, followed] { ShowFollowed(followed, false); });
        return;
    }
    followed->Show(row, byMouse);
}

bool TPPCReportPage::PickDates(TdDatePicker& picker, int mode)
{
    if (!m_project)
        return false;
    picker.SetMode(mode);
    picker.SetDates(m_project->SearchDates());
    return DialogSeam::Exec(picker) == QDialog::Accepted;
}

bool TPPCReportPage::Start(std::function<void(TPPCProject&)> work, std::function<void()> done)
{
    // The work gets its own copy of the pointer, as m_project changes whenever the navigator
    // reports another project.
    TPPCProject* project = m_project;
    if (!project || m_query.IsRunning())
        return false;
    m_query.Start([project, work = std::move(work)] { work(*project); },
                  [this, done = std::move(done)](const TOffThreadResult<void>& result) {
                      Finished(result.Failure, done);
                  });
    ShowCircularProgress(advProgress, true);
    ActionsUpdate();
    return true;
}

void TPPCReportPage::Finished(const QString& failure, const std::function<void()>& done)
{
    ShowCircularProgress(advProgress, false);
    if (failure.isEmpty()) {
        done();
    } else {
        qWarning("A PPC report query failed: %s", qUtf8Printable(failure));
        ShowStopMessageCaption(QStringLiteral("Unable to read the project"),
                               QStringLiteral("The project's records could not be read:<br>")
                                   + failure.toHtmlEscaped());
    }
    ActionsUpdate();
    // Comes last, so held-back rows are shown after done has run and the progress is hidden.
    emit queryFinished();
}
