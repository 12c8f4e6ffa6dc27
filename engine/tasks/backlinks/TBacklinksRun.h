#pragma once

#include "analysis/TItemsList.h"
#include "model/UntSearchEngineResults.h"
#include "model/UntThreadMessages.h"
#include "tasks/TTaskRun.h"
#include "tasks/pages/UrlStatistics.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTimer;
class TLinkBackUrlBoss;
class TSearchEngineBankLinksBoss;
class TSearchEngineProject;
class TUrlInfoBoss;
class TUrlQueueBoss;

// What a backlinks run is asked.
struct TBacklinksInput
{
    // The site whose backlinks are searched and looked for on each page.
    QString Site;
    QList<TSearchEngineSource> Engines;
    // Leave out the hits on the site itself.
    bool FilterBackLinks = false;
};

// The linking pages one engine reported.
struct TBacklinkHits
{
    QString Engine;
    QStringList Addresses;
};

// What a backlinks run gathered since its last batch: hits before answers,
// so that an answer always finds the row its page belongs to.
struct TBacklinksBatch
{
    QList<TBacklinkHits> Hits;
    QList<TUrlInfoResult> Infos;
    QList<TLinkBackResult> LinkBacks;

    bool IsEmpty() const { return Hits.isEmpty() && Infos.isEmpty() && LinkBacks.isEmpty(); }
};

// One run of "Backlinks to site": three tasks at once. The backlink search
// reports linking pages, and each page is queued both for the link-back
// check (anchor text, nofollow, link counts) and for the URL statistics (IP,
// PageRank, traffic rank), which are fed until the search has ended.
//
// Reports come in batches (batchReady, with the latest status), as fast as
// pages are read but at most one batch per BatchIntervalMs; the statistics
// (anchorStats, urlStats) when their task ends, empty when it gathered
// nothing. Once the search has ended the status line tells what the other
// two still have to do. Every failure (an engine's search, a task, keeping
// the filter choice) is shown when it happens and named, with its reason, in
// the end status that ended carries.
class TBacklinksRun : public TTaskRun
{
    Q_OBJECT

public:
    static constexpr int BatchIntervalMs = 50;
    // How often the run looks at the tasks still working once the search has ended.
    static constexpr int RemainingWorkMs = 500;
    static const QString StillProcessing;

    explicit TBacklinksRun(QObject* parent = nullptr);
    // Stops the tasks still running and waits for them, the search first,
    // so that the others are not fed while they go.
    ~TBacklinksRun() override;

    // Starts the three tasks. The filter choice is kept in `project` first
    // when one is given, and the search then uses what the project holds.
    // False, and nothing started, while a run goes on.
    bool Start(const TBacklinksInput& input, TSearchEngineProject* project);
    // Asks each task to stop; each ends as it does after a stop, and the
    // statistics still arrive.
    void Stop();

    // Any of the three tasks still exists.
    bool IsRunning() const;
    bool SearchRunning() const { return m_search != nullptr; }
    bool UrlInfoRunning() const { return m_urlInfo != nullptr; }

signals:
    void statusChanged(const QString& text);
    // The threads at work.
    void threadsChanged(int threads);
    void batchReady(const TBacklinksBatch& batch);
    // Every anchor text with its count, highest first.
    void anchorStats(const TAItems& anchorTexts);
    void urlStats(const QList<TPRStats>& pageRanks, const QList<TIpStats>& ips, const QList<TTldStats>& tlds);
    // One task ended and the others go on.
    void taskEnded();
    // The last task ended; `status` says how the run went.
    void ended(const QString& status);

private:
    enum class Task { Search, LinkBack, UrlInfo };

    // Hands the addresses queued for `boss` over to it, MasterDone first so
    // that the last addresses always arrive before it may end.
    void GetNewUrls(TUrlQueueBoss& boss, QStringList& queue);
    void SearchResult(const TSEWorkerResult& result);
    void TaskFailed(const QString& reason);
    void AnchorStats(const TAItems& anchorTexts);
    void UrlStats(const QList<TPRStats>& pageRanks, const QList<TIpStats>& ips, const QList<TTldStats>& tlds);
    void TaskEnded(Task task);
    void ArmBatch();
    void SendBatch();
    void ShowRemainingWork();
    // Addresses a task has yet to finish: still queued here, waiting in it, or in work.
    static int PagesLeft(const TUrlQueueBoss& boss, const std::optional<QStringList>& queue);

    std::unique_ptr<TSearchEngineBankLinksBoss> m_search;
    std::unique_ptr<TLinkBackUrlBoss> m_linkBack;
    std::unique_ptr<TUrlInfoBoss> m_urlInfo;
    // Addresses not yet handed to each task; they exist while it runs.
    std::optional<QStringList> m_urlInfoQueue;
    std::optional<QStringList> m_linkBackQueue;
    bool m_searchDone = false;
    // What went wrong in this run, each with its reason.
    QStringList m_failures;
    // The statistics of this run were sent.
    bool m_urlStatsSent = false;
    bool m_anchorsSent = false;

    TBacklinksBatch m_batch;
    std::optional<TBossStatus> m_status;
    QTimer* m_batchTimer = nullptr;
    QTimer* m_remainingWork = nullptr;
};
