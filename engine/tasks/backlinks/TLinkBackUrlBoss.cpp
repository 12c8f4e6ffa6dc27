/*
 * Turns queued page addresses into workers and the records they post into signals. The inherited
 * RunQueue drives the run, with StartWorker and HandleResult as its two hooks. Each record adds
 * its anchor to a shared counter, which Execute sends once RunQueue has returned.
 */
#include "tasks/backlinks/TLinkBackUrlBoss.h"

#include "tasks/backlinks/TLinkBackUrlWorker.h"
#include "util/UrlHelpers.h"

TLinkBackUrlBoss::TLinkBackUrlBoss(TLinkBackInput input, QObject* parent)
    : TUrlQueueBoss(std::move(input.GetNewUrls), parent)
    , m_search(SearchOf(input.Site))
{
    SetWorkersCount(Workers);
}

TLinkBackUrlBoss::~TLinkBackUrlBoss()
{
    Shutdown();
    StopWorkers(true);
}

QString TLinkBackUrlBoss::SearchOf(const QString& site)
{
    QString host = GetUrlPart(site, upHost);
    if (host == QLatin1String(kRegMatchFailed))
        host = site;
    return host.remove(QStringLiteral("www."), Qt::CaseInsensitive);
}

void TLinkBackUrlBoss::Execute()
{
    // Pages already checked are counted, also after a stop.
    RunQueue();
    Send(&TLinkBackUrlBoss::assignStats, m_anchorTexts.GetAllItems());
}

void TLinkBackUrlBoss::StartWorker(const QString& url)
{
    auto worker = std::make_unique<TLinkBackUrlWorker>(*this);
    worker->Url = url;
    worker->Search = m_search;
    AddWorker(std::move(worker));
}

void TLinkBackUrlBoss::HandleResult(TWorkerPost& post)
{
    m_result = static_cast<TWorkerPostOf<TLinkBackResult>&>(post).Value;
    m_anchorTexts.Add(m_result.Anchor);
    // The anchor is already counted here, so a stop drops only the per-page signal.
    if (Terminated())
        return;
    Send(&TLinkBackUrlBoss::linkBackFound, m_result);
}
