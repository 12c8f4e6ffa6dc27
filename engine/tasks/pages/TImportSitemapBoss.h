#pragma once

#include "model/UntSearchEngineResults.h"
#include "model/UntThreadMessages.h"
#include "tasks/TBoss.h"

#include <QString>
#include <QStringList>

#include <atomic>

// Reads the page addresses of an XML sitemap and hands each, with the first
// keyword of the page's keywords tag when ScanMeta is set, to the window:
// at most five pages are fetched at a time.
//
// Each address reaches OnUpdateStatus on the main thread, one at a time,
// with Result() holding it for the length of the call. After Stop (or a
// stop of the thread) nothing more is handed on. No status reports.
class TImportSitemapBoss : public TBoss
{
    Q_OBJECT

public:
    static constexpr int Workers = 5;

    explicit TImportSitemapBoss(QObject* parent = nullptr);
    ~TImportSitemapBoss() override;

    // --- inputs, set before Start() ----------------------------------------------
    QString Sitemap;
    bool ScanMeta = false;
    // Called on the main thread once per imported address, with the boss as sender.
    TParentCallBack OnUpdateStatus;

    // Set by the window (main thread) to end the import.
    void SetStop(bool stop) { m_stop.store(stop); }
    bool Stop() const { return m_stop.load(); }

    // The address being handed to OnUpdateStatus; read it inside that call.
    const TImportSitemapXmlResult& Result() const { return m_result; }
    // Addresses not yet handed to a worker.
    int TotalUrls() const { return m_totalUrls.load(); }

    // Fetches the sitemap and fills the address list (the boss thread's first step).
    void FetchUrls();
    const QStringList& Urls() const { return m_urls; }

protected:
    void Execute() override;
    void HandleResult(TWorkerPost& record) override;

private:
    void StartWorkers();
    void StartWorker(const QString& url);
    void NotifyResult(const TImportSitemapXmlResult& result);
    bool Ending() const { return Terminated() || Stop(); }

    std::atomic_bool m_stop{false};
    QStringList m_urls;
    std::atomic_int m_totalUrls{0};
    TImportSitemapXmlResult m_result;
};
