#pragma once

#include "analysis/TItemsList.h"
#include "base/PageInterfaces.h"
#include "base/RunReports.h"
#include "model/UntThreadMessages.h"
#include "project/TeProjectNav.h"
#include "backlinks/TBacklinksModel.h"
#include "tasks/pages/UrlStatistics.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;
class ReadableColumn;
class TBacklinkCountsModel;
class TLinkBackUrlBoss;
class TSearchEngineBankLinksBoss;
class TSearchEngineProject;
class TUrlInfoBoss;
class TUrlQueueBoss;
class TdSearchEngineBackLinks;

// "Backlinks to site": finds the pages that link to the open project's site
// or to one of its competitors. A run chains three tasks at once: the
// backlink search reports linking pages, and each page is queued both for
// the link-back check (anchor text, nofollow, link counts) and for the URL
// statistics (IP, PageRank, traffic rank). One grid row per linking page,
// four statistics grids when the tasks end, and CSV export.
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

    // Any of the three tasks of a run still exists.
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

    // Hands the addresses queued for `boss` over to it, MasterDone first so
    // that the last addresses always arrive before it may end.
    void BossGetNewUrls(TUrlQueueBoss& boss, QStringList& queue);
    void BossStatus(const TBossStatus& status);
    void BossResult(const TSEWorkerResult& result);
    void UrlInfoResult(const TUrlInfoResult& result);
    void LinkBackResult(const TLinkBackResult& result);
    void BossTaskFailed(const QString& reason);
    void LinkBackBossAssignStats(const TAItems& anchorTexts);
    void UrlInfoBossAssignStats(const QList<TPRStats>& pageRanks, const QList<TIpStats>& ips,
                                const QList<TTldStats>& tlds);
    enum class Task { BackLinks, LinkBack, UrlInfo };
    void BossTerminate(Task task);
    void ShowBatch();
    void sgResultsDblClickCell(const QModelIndex& index);
    void FitColumns();
    // Once the search has ended: what the link check and the URL statistics
    // still have to do, and their threads.
    void ShowRemainingWork();
    // Addresses a boss has yet to finish: still queued here, waiting in it, or in work.
    static int PagesLeft(const TUrlQueueBoss& boss, const std::optional<QStringList>& queue);

    QPointer<SEProjectNav> m_nav;
    // The navigator's open project, as its last projectChanged said.
    TSearchEngineProject* m_project = nullptr;

    std::unique_ptr<TSearchEngineBankLinksBoss> BackLinksBoss;
    std::unique_ptr<TLinkBackUrlBoss> LinkBackBoss;
    std::unique_ptr<TUrlInfoBoss> UrlInfoBoss;
    // Addresses not yet handed to each boss; they exist while it runs.
    std::optional<QStringList> UrlInfoQueue;
    std::optional<QStringList> LinkBackQueue;
    bool BackLinksDone = false;
    // What went wrong in this run, each with its reason.
    QStringList m_failures;
    // The statistics of this run reached their grids.
    bool m_statsShown = false;
    bool m_anchorsShown = false;

    // Answers waiting for the next batch.
    QList<TBacklinksModel::Hits> m_hits;
    QList<TUrlInfoResult> m_infos;
    QList<TLinkBackResult> m_linkBacks;
    std::optional<TBossStatus> m_status;
    BatchTimer m_batch;

    QAction* aFetchBackLinks = nullptr;
    QAction* aAbortFetch = nullptr;
    QAction* aExportAsCSV = nullptr;
    QPushButton* btnFetch = nullptr;
    QPushButton* btnSaveasCsv = nullptr;
    QWidget* advProgress = nullptr;
    QLabel* lbStatusCaption = nullptr;
    QLabel* lbStatus = nullptr;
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
    QTimer* m_remainingWork = nullptr;
};
