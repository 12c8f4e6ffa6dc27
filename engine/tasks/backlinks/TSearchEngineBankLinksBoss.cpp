/*
 * Starts one worker per chosen engine, then loops until none is left or a stop comes, handling
 * posted results on its own thread. HandleResult stores each record, filters it if asked and
 * passes it on as a signal. The status reports frame the run: a forced one at the start and at the
 * end, unforced ones in between.
 */
#include "tasks/backlinks/TSearchEngineBankLinksBoss.h"

#include "tasks/backlinks/TSearchEngineBLWorkers.h"
#include "util/Clock.h"
#include "util/TextHelpers.h"

namespace {

constexpr qint64 kLoopPauseMs = 250;

} // namespace

TSearchEngineBankLinksBoss::TSearchEngineBankLinksBoss(const TBacklinkSearchInput& input, QObject* parent)
    : TBoss(parent)
    , m_website(RemoveTrailingChar(u'/', input.Website))
    , m_filterBackLinks(input.FilterBackLinks)
{
    SetWorkersCount(Workers);
    for (TSearchEngineSource engine : input.Engines)
        m_searchEngines.insert(engine);
}

TSearchEngineBankLinksBoss::~TSearchEngineBankLinksBoss()
{
    Shutdown();
    StopWorkers(true);
}

void TSearchEngineBankLinksBoss::Execute()
{
    ReportStatus(QStringLiteral("Starting up"), true);
    // Walks the engine values in their numeric order, so the order in the input has no effect, and
    // an engine outside this range would not be started.
    for (int e = seAltavista; e <= seYahoo; ++e) {
        const auto engine = static_cast<TSearchEngineSource>(e);
        if (m_searchEngines.contains(engine) && !Terminated())
            StartWorker(engine);
    }
    while (ActiveWorkers() > 0 && !Terminated()) {
        Clock::instance().sleepMs(kLoopPauseMs, StopFlag());
        PumpMessages();
        ReportStatus(QStringLiteral("Still processing..."), false);
    }
    // A result posted during the last round is not lost.
    PumpMessages();
    ReportStatus(FinalStatus(QStringLiteral("Update completed")), true);
}

void TSearchEngineBankLinksBoss::StartWorker(TSearchEngineSource engine)
{
    auto worker = std::make_unique<TSearchEngineBLWorkers>(*this);
    worker->Website = m_website;
    worker->Source = engine;
    worker->SearchDelay = SearchDelay;
    AddWorker(std::move(worker));
}

void TSearchEngineBankLinksBoss::HandleResult(TWorkerPost& record)
{
    m_result = static_cast<TWorkerPostOf<TSEWorkerResult>&>(record).Value;
    if (m_filterBackLinks) {
        QList<TsearchResult> kept;
        for (const TsearchResult& hit : std::as_const(m_result.Results.Results)) {
            if (!hit.Url.contains(m_website, Qt::CaseSensitive))
                kept.append(hit);
        }
        m_result.Results.Results = kept;
    }
    // The filtered record is stored before this check, so after a stop Result() still holds it
    // although no signal is sent.
    if (Terminated())
        return;
    Send(&TSearchEngineBankLinksBoss::resultFound, m_result);
}
