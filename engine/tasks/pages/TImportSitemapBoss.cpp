/*
 * Reads a sitemap's addresses with a regular expression and spreads them over a small group of
 * workers. Execute fills m_urls once, then keeps starting workers and handling their records until
 * the queue is empty and no worker is active, or the import is ended. HandleResult passes each
 * record through NotifyResult to OnAddress on the main thread.
 */
#include "tasks/pages/TImportSitemapBoss.h"

#include "net/TWebStuff.h"
#include "regex/UntRegExp.h"
#include "tasks/pages/TImportSitemapWorker.h"
#include "util/Clock.h"

namespace {

const QString kLocPattern = QStringLiteral("<loc>([^<]*)<");
const QString kUrlPattern = QStringLiteral("<url>([^<]*)<");
constexpr int kLoopWaitMs = 100;
constexpr qint64 kWorkerStartPauseMs = 50;

} // namespace

TImportSitemapBoss::TImportSitemapBoss(TImportSitemapInput input, QObject* parent)
    : TBoss(parent)
    , m_input(std::move(input))
{
    SetWorkersCount(Workers);
}

TImportSitemapBoss::~TImportSitemapBoss()
{
    Shutdown();
    StopWorkers(true);
}

void TImportSitemapBoss::FetchUrls()
{
    TWebStuff client;
    client.SetStopFlag(StopFlag());
    client.RandomUserAgent();
    const QString page = client.Get(m_input.Sitemap).Body();
    QStringList urls;
    RegExAllMatches(kLocPattern, page, 1, urls);
    // Tried second because a standard sitemap wraps loc inside url: there this pattern would
    // capture only the blank text between the two tags.
    if (urls.isEmpty())
        RegExAllMatches(kUrlPattern, page, 1, urls);
    m_urls = urls;
    m_totalUrls.store(static_cast<int>(m_urls.size()));
}

void TImportSitemapBoss::Execute()
{
    FetchUrls();
    while (!Ending() && (!m_urls.isEmpty() || ActiveWorkers() > 0)) {
        StartWorkers();
        PumpMessages();
        WaitForActivity(kLoopWaitMs);
    }
    // Handles records posted after the loop's last pump by workers that had ended when the loop
    // tested them.
    PumpMessages();
}

void TImportSitemapBoss::StartWorkers()
{
    while (ActiveWorkers() < WorkersCount() && !m_urls.isEmpty() && !Ending()) {
        StartWorker(m_urls.takeFirst());
        // The atomic copy of the size lets another thread read the count without touching m_urls,
        // which changes here.
        m_totalUrls.store(static_cast<int>(m_urls.size()));
        Clock::instance().sleepMs(kWorkerStartPauseMs, StopFlag());
    }
}

void TImportSitemapBoss::StartWorker(const QString& url)
{
    auto worker = std::make_unique<TImportSitemapWorker>(*this);
    worker->Url = url;
    worker->ScanMeta = m_input.ScanMeta;
    AddWorker(std::move(worker));
}

void TImportSitemapBoss::HandleResult(TWorkerPost& record)
{
    if (Ending())
        return;
    NotifyResult(static_cast<TWorkerPostOf<TImportSitemapXmlResult>&>(record).Value);
}

void TImportSitemapBoss::NotifyResult(const TImportSitemapXmlResult& result)
{
    // The lambda holds result by reference, so this call must not return before the lambda has
    // run.
    RunOnMainThread([this, &result] {
        // Stop is set on the main thread: a row that reaches it afterwards is dropped.
        if (Ending())
            return;
        if (m_input.OnAddress)
            m_input.OnAddress(result);
    });
}
