/*
 * Feeds waiting keywords in batches to a small set of workers and passes their answers on as
 * signals. Each cycle of Execute handles arrived posts, reports status, asks the owner for more
 * keywords and then fills free worker places. The waiting list is guarded by a lock, and batches
 * are taken from its front in the order the keywords were added.
 */
#include "tasks/keywords/TKeywordPopularity.h"

#include "engines/keywords/KeywordDataService.h"
#include "tasks/keywords/TKeywordPopularityWorker.h"
#include "util/Clock.h"
#include "util/ProgramLog.h"

#include <algorithm>

namespace {

constexpr qint64 kResultPauseMs = 150;
constexpr qint64 kCyclePauseMs = 100;
constexpr qint64 kWorkerStartPauseMs = 250;

} // namespace

TKeywordPopularity::TKeywordPopularity(TKeywordPopularityInput input, QObject* parent)
    : TBoss(parent)
    , m_input(std::move(input))
{
    SetWorkersCount(Workers);
}

TKeywordPopularity::~TKeywordPopularity()
{
    // Done here because Execute and HandleResult use members of this class, which are gone by the
    // time the base destructor runs.
    Shutdown();
    StopWorkers(true);
}

void TKeywordPopularity::AddKeyword(const QString& keyword)
{
    std::lock_guard guard(m_keywordsLock);
    m_keywords.append(keyword);
}

int TKeywordPopularity::TotalKeywords() const
{
    std::lock_guard guard(m_keywordsLock);
    return static_cast<int>(m_keywords.size());
}

void TKeywordPopularity::Execute()
{
    Clock& clock = Clock::instance();
    while (!Terminated()) {
        clock.sleepMs(kResultPauseMs, StopFlag());
        PumpMessages();
        ReportStatus(QStringLiteral("Fetching keyword counts..."), true);
        clock.sleepMs(kCyclePauseMs, StopFlag());
        clock.sleepMs(kCyclePauseMs, StopFlag());
        if (m_input.GetNewKeywords)
            RunOnMainThread([this] { m_input.GetNewKeywords(*this); });
        // Tested after the feed call, so keywords handed over together with the done flag still
        // count as waiting.
        if (MasterDone() && TotalKeywords() == 0 && ActiveWorkers() == 0)
            break;
        if (TotalKeywords() > 0)
            StartWorkers();
    }
    // One last pump delivers posts that arrived after the loop's own pump.
    clock.sleepMs(kResultPauseMs, StopFlag());
    PumpMessages();
}

QStringList TKeywordPopularity::TakeBatch()
{
    std::lock_guard guard(m_keywordsLock);
    // With 120 keywords waiting, successive batches hold 49, 49 and 22.
    const qsizetype n = std::min<qsizetype>(BatchSize, m_keywords.size());
    QStringList batch = m_keywords.mid(0, n);
    m_keywords.remove(0, n);
    return batch;
}

void TKeywordPopularity::StartWorkers()
{
    while (!Terminated() && ActiveWorkers() < WorkersCount() && TotalKeywords() > 0) {
        StartWorker(TakeBatch());
        Clock::instance().sleepMs(kWorkerStartPauseMs, StopFlag());
    }
}

void TKeywordPopularity::StartWorker(const QStringList& batch)
{
    auto worker = std::make_unique<TKeywordPopularityWorker>(*this);
    worker->Keywords = batch;
    AddWorker(std::move(worker));
}

void TKeywordPopularity::HandleResult(TWorkerPost& record)
{
    // Any post that is not a failure is cast unchecked to a counts message below, so a further
    // post type needs its own branch before that cast.
    if (auto* failed = dynamic_cast<TWorkerPostOf<TKeywordCountsFailure>*>(&record)) {
        const TKeywordCountsFailure& f = failed->Value;
        ProgramLog::LogFailure(
            QString::fromLatin1(metaObject()->className()),
            QStringLiteral("search counts of %1 keyword(s) failed: %2").arg(f.Keywords.size()).arg(f.Reason));
        Send(&TKeywordPopularity::countsFailed, f);
        return;
    }
    m_result = static_cast<TWorkerPostOf<TKeywordPopularityMsg>&>(record).Value;
    Send(&TKeywordPopularity::countsFound, m_result);
}
