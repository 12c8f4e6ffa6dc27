#pragma once

#include "analysis/TItemsList.h"
#include "backlinks/TBacklinksModel.h"
#include "base/PageInterfaces.h"
#include "model/UntThreadMessages.h"
#include "project/TeProjectNav.h"
#include "tasks/pages/UrlStatistics.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QSplitter;
class QTableView;
class ReadableColumn;
class TBacklinkCountsModel;
class TBacklinksRun;
class TStatusLabel;
class TSearchEngineProject;
class TdSearchEngineBackLinks;
struct TBacklinksBatch;

// "Backlinks to site": finds the pages that link to the open project's site
// or to one of its competitors. The page starts and stops a backlinks run
// (TBacklinksRun, three tasks at once) and shows what it reports: one grid
// row per linking page, four statistics grids when the tasks end, and CSV
// export.
class TfSEBacklinks : public QWidget,
                      public IBusyPage,
                      public IResultsGridPage,
                      public IBacklinkCheck,
                      public ISEProjectView
{
    Q_OBJECT
public:
    explicit TfSEBacklinks(SEProjectNav& navigator, QWidget* parent = nullptr);
    ~TfSEBacklinks() override;

    // The run still has a task at work.
    bool IsBusy() const override;
    QAbstractItemView* ResultsGrid() override;

    // IBacklinkCheck
    bool BacklinkCheckRunning() const override { return IsBusy(); }
    bool CheckSiteBacklinks(const QString& site) override;

    // ISEProjectView
    void ClearResults() override;
    bool HoldsProject() const override { return IsBusy(); }

    const TBacklinksModel& Model() const { return *m_model; }

    static inline const QString kExportCaption = QStringLiteral("Export as CSV");

signals:
    // Gathered answers reached the grid (tests wait for it).
    void BatchShown();
    // The last task of a run ended and the page is idle again.
    void RunEnded();

private:
    void ActionsUpdate();
    void aFetchBackLinksExecute();
    void aAbortFetchExecute();
    void aExportAsCSVExecute();
    void StartBacklinks(const TdSearchEngineBackLinks& dialog);

    void ShowBatch(const TBacklinksBatch& batch);
    void ShowAnchorStats(const TAItems& anchorTexts);
    void ShowUrlStats(const QList<TPRStats>& pageRanks, const QList<TIpStats>& ips, const QList<TTldStats>& tlds);
    void RunFinished(const QString& status);
    void sgResultsDblClickCell(const QModelIndex& index);
    void FitColumns();

    QPointer<SEProjectNav> m_nav;
    // The navigator's open project, as its last projectChanged said.
    TSearchEngineProject* m_project = nullptr;

    // Destroyed first, in the destructor: a running task is stopped and waited for.
    std::unique_ptr<TBacklinksRun> m_run;

    QAction* aFetchBackLinks = nullptr;
    QAction* aAbortFetch = nullptr;
    QAction* aExportAsCSV = nullptr;
    QPushButton* btnFetch = nullptr;
    QPushButton* btnSaveasCsv = nullptr;
    QWidget* advProgress = nullptr;
    QLabel* lbStatusCaption = nullptr;
    TStatusLabel* lbStatus = nullptr;
    QLabel* lbThreads = nullptr;
    QSplitter* splitter = nullptr;
    QTableView* sgResults = nullptr;
    QTableView* sgPageRanks = nullptr;
    QTableView* sgIpaddress = nullptr;
    QTableView* sgLinkBacks = nullptr;
    QTableView* sgTlds = nullptr;

    TBacklinksModel* m_model = nullptr;
    TBacklinkCountsModel* m_pageRanks = nullptr;
    TBacklinkCountsModel* m_ips = nullptr;
    TBacklinkCountsModel* m_anchors = nullptr;
    TBacklinkCountsModel* m_tlds = nullptr;
    ReadableColumn* m_addressColumn = nullptr;
};
