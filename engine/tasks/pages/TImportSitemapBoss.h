#pragma once

#include "model/UntSearchEngineResults.h"
#include "model/UntThreadMessages.h"
#include "tasks/TBoss.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// What the sitemap import is asked.
struct TImportSitemapInput
{
    // The sitemap's address.
    QString Sitemap;
    // Also read each page's first meta keyword.
    bool ScanMeta = false;
    // Called on the main thread once per imported address, one at a time.
    std::function<void(const TImportSitemapXmlResult& address)> OnAddress = {};
};

// Reads the page addresses of an XML sitemap and hands each, with the first
// keyword of the page's keywords tag when ScanMeta is asked for, to the window:
// at most five pages are fetched at a time.
//
// Each address reaches the input's OnAddress on the main thread. After
// Stop (or a stop of the thread) nothing more is handed on. No status reports.
class TImportSitemapBoss : public TBoss
{
    Q_OBJECT

public:
    static constexpr int Workers = 5;

    explicit TImportSitemapBoss(TImportSitemapInput input, QObject* parent = nullptr);
    ~TImportSitemapBoss() override;

    const TImportSitemapInput& Input() const { return m_input; }

    // Set by the window (main thread) to end the import.
    void SetStop(bool stop) { m_stop.store(stop); }
    bool Stop() const { return m_stop.load(); }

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

    const TImportSitemapInput m_input;
    std::atomic_bool m_stop{false};
    QStringList m_urls;
    std::atomic_int m_totalUrls{0};
};
