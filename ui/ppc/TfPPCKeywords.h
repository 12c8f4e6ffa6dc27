#pragma once

#include "base/PageInterfaces.h"
#include "base/RunReports.h"
#include "model/UntThreadMessages.h"
#include "project/IPPCProjectView.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class TPPCFetchBoss;
class TPPCKeywordsModel;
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

    // IPPCProjectView: the grid follows the navigator's project.
    void ProjectOpened(TPPCProject& project) override;
    void ClearResults() override;
    bool HoldsProject() const override { return IsUpdating(); }
    bool FetchesAds() const override { return IsUpdating(); }
    // Shows a fetch of the open project that the page did not start (a
    // scheduled check) as its own: progress, "Abort Update", live rows. The
    // navigator keeps it. `fromStart`: not started yet, every row waits;
    // otherwise the rows show what is stored and are read again from
    // storage when the fetch ends.
    void ShowRun(TPPCFetchBoss& run, bool fromStart) override;

    // Lines of the CSV export: header, then the rows in the grid's order.
    QStringList CsvLines() const;

    static inline const QString kExportCaption = QStringLiteral("Export as CSV");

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
    // Reports of the shown fetch; results and failures are gathered and
    // shown in batches (ShowBatch), the latest status with them.
    void BossStatus(const TBossStatus& status);
    void BossResult(const TPPCResult& result);
    void BossFailure(const TPPCFailure& failure);
    void BossTaskFailed(const QString& reason);
    void BossTerminate();
    void ShowBatch();
    // Reads the open project's rows from storage again, keeping this
    // fetch's failure marks.
    void RefreshFromStorage();

    QPointer<TePPCProjectNav> m_nav;
    // The fetch this page started; a shown scheduled one belongs to the navigator.
    std::unique_ptr<TPPCFetchBoss> m_ownRun;
    // The fetch shown, or null.
    QPointer<TPPCFetchBoss> m_run;
    QDateTime m_checkDate;
    bool m_joinedLate = false;
    QString m_taskFailure;
    RunReports<TPPCResult, TPPCFailure> m_reports;
    // Every failure of the fetch, for the rows read again from storage.
    QList<TPPCFailure> m_runFailures;

    QAction* aStartUpdate = nullptr;
    QAction* aAbortUpdate = nullptr;
    QAction* aExportasCSV = nullptr;
    QWidget* pTop = nullptr;
    QPushButton* btnAdd = nullptr;
    QWidget* advProgress = nullptr;
    QLabel* lbGoogleLocation = nullptr;
    QLabel* lbGoogleSettings = nullptr;
    QPushButton* btnExportasCSV = nullptr;
    QLabel* lbStatus = nullptr;
    QLabel* lbThreads = nullptr;
    QTableView* sgResults = nullptr;

    TPPCKeywordsModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
};
