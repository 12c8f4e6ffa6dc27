#pragma once

#include "model/UntSearchEngineResults.h"
#include "model/UntThreadMessages.h"
#include "tasks/TUrlQueueBoss.h"
#include "tasks/pages/UrlStatistics.h"

#include <QList>
#include <QString>

// What the URL statistics are given: the feed of the pages to look up.
struct TUrlInfoInput
{
    TUrlFeed GetNewUrls;
};

// Looks up the host IP, PageRank and traffic rank of every page the window
// feeds it (four pages at a time) and keeps three statistics over them: pages
// per PageRank 0 to 10, per IP address and per top-level domain.
//
// The owner refills the queue from the input's feed (run on the main thread
// while the boss waits) until it sets MasterDone. Each page is reported with
// infoFound, also the pages still waiting when the run is stopped;
// the statistics come with assignStats when the run ends, however it ends.
// No status reports.
class TUrlInfoBoss : public TUrlQueueBoss
{
    Q_OBJECT

public:
    static constexpr int Workers = 4;

    explicit TUrlInfoBoss(TUrlInfoInput input, QObject* parent = nullptr);
    ~TUrlInfoBoss() override;

    // The record last handled; read by the boss thread only while it runs.
    const TUrlInfoResult& Result() const { return m_result; }
    // The statistics so far; read by the boss thread only while it runs.
    const TUrlStatistics& Statistics() const { return m_stats; }

signals:
    // One page looked up.
    void infoFound(const TUrlInfoResult& result);
    // The three statistics, when the run ends.
    void assignStats(const QList<TPRStats>& pageRankCounts, const QList<TIpStats>& ipCounts,
                     const QList<TTldStats>& tldCounts);

protected:
    void Execute() override;
    void StartWorker(const QString& url) override;
    void HandleResult(TWorkerPost& record) override;

private:
    TUrlInfoResult m_result;
    TUrlStatistics m_stats;
};
