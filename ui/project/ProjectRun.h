#pragma once

#include "base/MessageDialogs.h"
#include "base/RunReports.h"
#include "base/TCircularProgress.h"
#include "model/TBaseProject.h"
#include "tasks/TBoss.h"

#include <QDateTime>
#include <QLabel>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

// The check of a project a page shows (the positions update, the ad fetch):
// the page's own, which it started and owns, or a scheduled one of the open
// project that the navigator keeps. It connects the check's reports to the
// page: the latest status to its labels, results and failures gathered and
// handed over in batches, the check's end; a page that joined late reads its
// rows from storage again at the end, keeping the check's failure marks.
// `Failure` is what the page's rows take; `RunFailure` what the check reports.
template <class Run, class Result, class Failure, class RunFailure = Failure>
class ProjectRun : public QObject
{
public:
    struct Page
    {
        QLabel* Status = nullptr;
        QLabel* Threads = nullptr;
        QWidget* Progress = nullptr;
        // The check's signals of one result and of one failure.
        void (Run::*ResultFound)(const Result&) = nullptr;
        void (Run::*Failed)(const RunFailure&) = nullptr;
        // A reported failure as the rows take it.
        std::function<Failure(const RunFailure&)> ToFailure;
        // A batch of results and failures for the rows.
        std::function<void(const QList<Result>&, const QList<Failure>&)> ShowRows;
        // The open project; null while none is open.
        std::function<TBaseProject*()> Project;
        // What the rows show, for the message when they cannot be read again.
        QString RowsName;
        // After a late join the project was read again: the rows show it,
        // with these failures marked.
        std::function<void(const QList<Failure>&)> Refill;
        // The check is over (before any reading again).
        std::function<void()> Over;
        // Everything of the check is shown: buttons, the page's own signal.
        std::function<void()> Ended;
    };

    explicit ProjectRun(Page page)
        : m_page(std::move(page))
        , m_reports(this, &ProjectRun::ShowBatch)
    {
    }
    // Stops the page's own check and waits for it.
    ~ProjectRun() override { m_ownRun.reset(); }

    // A check is shown: its own, or a scheduled one of the open project.
    bool Running() const { return m_run != nullptr; }
    // The page's own check runs.
    bool OwnRunning() const { return m_ownRun != nullptr; }
    const QDateTime& CheckDate() const { return m_checkDate; }
    void Abort()
    {
        if (m_run)
            m_run->Terminate();
    }

    // Starts a check of the open project from the page, refused while a
    // scheduled one of it runs (or, with `whileBusy`, while a page holds
    // it); `view` shows it from its start.
    template <class Nav>
    void StartOwn(Nav& nav, typename Nav::View& view, bool refuseWhileBusy)
    {
        auto* project = nav.Project();
        if (!project)
            return;
        if (nav.IsScheduledRunning(project->Id()) || (refuseWhileBusy && nav.IsBusy())) {
            ShowInfoMessageCaption(QStringLiteral("Project is updating..."),
                                   QStringLiteral("The project is currently updating, once that is done you will be "
                                                  "able to do this"));
            return;
        }
        std::unique_ptr<Run> run;
        try {
            run = nav.MakeRun(*project);
        } catch (const std::exception& e) {
            qWarning("The %s update could not start: %s", qUtf8Printable(m_page.RowsName), e.what());
            ShowStopMessageCaption(QStringLiteral("Unable to start the update"), QString::fromUtf8(e.what()));
            return;
        }
        m_ownRun = std::move(run);
        view.ShowRun(*m_ownRun, true);
        m_ownRun->Start();
    }

    // Shows `run` on the page; false when one is shown already.
    bool Show(Run& run, bool fromStart)
    {
        if (m_run)
            return false;
        m_run = &run;
        m_checkDate = run.Inputs().CheckDate;
        m_joinedLate = !fromStart;
        m_taskFailure.clear();
        m_reports.Clear();
        m_runFailures.clear();
        connect(
            &run, &TBoss::statusReported, this, [this](const TBossStatus& s) { m_reports.AddStatus(s); },
            Qt::QueuedConnection);
        connect(
            &run, m_page.ResultFound, this, [this](const Result& r) { m_reports.AddResult(r); }, Qt::QueuedConnection);
        connect(
            &run, m_page.Failed, this,
            [this](const RunFailure& f) {
                const Failure mark = m_page.ToFailure(f);
                m_reports.AddFailure(mark);
                m_runFailures.append(mark);
            },
            Qt::QueuedConnection);
        connect(
            &run, &TBoss::taskFailed, this, [this](const QString& reason) { TaskFailed(reason); },
            Qt::QueuedConnection);
        connect(
            &run, &TBoss::finished, this, [this] { Finished(); }, Qt::QueuedConnection);
        ShowCircularProgress(m_page.Progress, true);
        return true;
    }

private:
    void TaskFailed(const QString& reason)
    {
        m_taskFailure = reason;
        qWarning("The %s update failed: %s", qUtf8Printable(m_page.RowsName), qUtf8Printable(reason));
        m_page.Status->setText(QStringLiteral("Status: Update failed: ") + reason);
    }

    void ShowBatch()
    {
        m_reports.ShowStatus(*m_page.Status, *m_page.Threads);
        if (!m_reports.HasRows())
            return;
        const auto [results, failures] = m_reports.TakeRows();
        m_page.ShowRows(results, failures);
    }

    void Finished()
    {
        // Every report of the check came before its end.
        ShowBatch();
        ShowCircularProgress(m_page.Progress, false);
        m_run = nullptr;
        if (m_ownRun)
            m_ownRun.release()->deleteLater();
        m_page.Over();
        if (m_joinedLate)
            ReadAgain();
        if (!m_taskFailure.isEmpty())
            m_page.Status->setText(QStringLiteral("Status: Update failed: ") + m_taskFailure);
        m_page.Threads->setText(QStringLiteral("In progress: 0"));
        m_page.Ended();
    }

    // Reads the open project's rows from storage again, keeping this
    // check's failure marks.
    void ReadAgain()
    {
        TBaseProject* project = m_page.Project();
        if (!project)
            return;
        try {
            project->Load();
        } catch (const std::exception& e) {
            qWarning("The %s could not be read again: %s", qUtf8Printable(m_page.RowsName), e.what());
            m_page.Status->setText(QStringLiteral("Status: The %1 could not be read again: ").arg(m_page.RowsName)
                                   + QString::fromUtf8(e.what()));
            return;
        }
        m_page.Refill(m_runFailures);
    }

    Page m_page;
    // The check this page started; a shown scheduled one belongs to the navigator.
    std::unique_ptr<Run> m_ownRun;
    // The check shown, or null.
    QPointer<Run> m_run;
    QDateTime m_checkDate;
    bool m_joinedLate = false;
    QString m_taskFailure;
    RunReports<Result, Failure> m_reports;
    // Every failure of the check, for the rows read again from storage.
    QList<Failure> m_runFailures;
};
