#pragma once

#include "base/PageInterfaces.h"
#include "model/UntThreadMessages.h"
#include "project/IProjectView.h"
#include "project/ProjectRun.h"
#include "tasks/ppc/TPPCFetchBoss.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QSortFilterProxyModel;
class QTableView;
class TPPCKeywordsModel;
class TRunBar;
class TePPCProjectNav;

// " Keywords / Details ": one row per keyword of the open PPC project with its
// latest ad figures; runs the ad fetch of all keywords (or shows a scheduled
// one of the open project) and changes the rows as results arrive, a keyword
// whose ad page failed keeping its stored figures marked with the reason; CSV
// export. The open project comes from the navigator.
class TfPPCKeywords : public QWidget, public IBusyPage, public IResultsGridPage, public IPPCProjectView
{
    Q_OBJECT
public:
    explicit TfPPCKeywords(TePPCProjectNav& navigator, QWidget* parent = nullptr);
    ~TfPPCKeywords() override;

    // The close rule: a fetch started on this page is running (a scheduled
    // one is the navigator's to stop).
    bool IsBusy() const override;
    // The page shows a running fetch: its own, or a scheduled one of the
    // open project.
    bool IsUpdating() const;
    QAbstractItemView* ResultsGrid() override;

    TPPCKeywordsModel* Model() const { return m_model; }

    // IProjectView: the grid follows the navigator's project.
    void ProjectOpened(TPPCProject& project) override;
    void ClearResults() override;
    bool HoldsProject() const override { return IsUpdating(); }
    bool RunsCheck() const override { return IsUpdating(); }
    // Shows a fetch of the open project that the page did not start (a
    // scheduled check) as its own: progress, "Abort Update", live rows. The
    // navigator keeps it. `fromStart`: not started yet, every row waits;
    // otherwise the rows show what is stored and are read again from
    // storage when the fetch ends.
    void ShowRun(TPPCFetchBoss& run, bool fromStart) override;

    // Lines of the CSV export: header, then the rows in the grid's order.
    QStringList CsvLines() const;

signals:
    // Rows changed from results or failures (tests wait for it).
    void ResultShown(const QString& keyword);
    void UpdateEnded();
    // "Click here to change this setting.": the owner shows the general settings.
    void generalSettingsRequested();

private:
    void aStartUpdateExecute();
    void aAbortUpdateExecute();
    void aExportasCSVExecute();
    void alMainUpdate();
    void FillResults(const TPPCProject& project);
    void ShowLocation(const QString& country, bool on);
    // A batch of the shown fetch's results and failures.
    void ShowRows(const QList<TPPCResult>& results, const QList<TPPCFailure>& failures);

    QPointer<TePPCProjectNav> m_nav;
    using Run = ProjectRun<TPPCFetchBoss, TPPCResult, TPPCFailure>;
    std::unique_ptr<Run> m_run;

    QAction* aStartUpdate = nullptr;
    QAction* aAbortUpdate = nullptr;
    QAction* aExportasCSV = nullptr;
    TRunBar* pTop = nullptr;
    QLabel* lbGoogleLocation = nullptr;
    QLabel* lbGoogleSettings = nullptr;
    QTableView* sgResults = nullptr;

    TPPCKeywordsModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
};
