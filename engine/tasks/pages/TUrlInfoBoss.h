#pragma once

#include "model/UntSearchEngineResults.h"
#include "model/UntThreadMessages.h"
#include "tasks/TUrlQueueBoss.h"
#include "tasks/pages/UrlStatistics.h"

#include <QList>
#include <QString>

// Looks up the host IP, PageRank and traffic rank of every page the window
// feeds it (four pages at a time) and keeps three statistics over them: pages
// per PageRank 0 to 10, per IP address and per top-level domain.
//
// The window refills the queue from OnGetNewUrls (run on the main thread
// while the boss waits) until it sets MasterDone. Each page is reported with
// infoFound (kind 4), also the pages still waiting when the run is stopped;
// the statistics come with assignStats when the run ends, however it ends.
// No status reports.
class TUrlInfoBoss : public TUrlQueueBoss
{
    Q_OBJECT

public:
    static constexpr int Workers = 4;

    explicit TUrlInfoBoss(QObject* parent = nullptr);
    ~TUrlInfoBoss() override;

    // The record being handled; OnHasResult (used only when nobody listens
    // to infoFound) reads it inside its call.
    const TUrlInfoResult& Result() const { return m_result; }
    // The statistics so far; read by the boss thread only while it runs.
    const TUrlStatistics& Statistics() const { return m_stats; }

signals:
    // Kind 4: one page looked up.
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
