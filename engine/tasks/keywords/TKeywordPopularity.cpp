#include "tasks/keywords/TKeywordPopularity.h"

#include "engines/keywords/KeywordDataService.h"
#include "tasks/keywords/TKeywordPopularityWorker.h"
#include "util/Clock.h"

namespace {

constexpr qint64 kResultPauseMs = 150;
constexpr qint64 kCyclePauseMs = 100;
constexpr qint64 kWorkerStartPauseMs = 250;

} // namespace

TKeywordPopularity::TKeywordPopularity(QObject* parent)
    : TBoss(parent)
{
    SetWorkersCount(Workers);
}

TKeywordPopularity::~TKeywordPopularity()
{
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
        if (OnGetNewKeywords)
            RunOnMainThread([this] { OnGetNewKeywords(this); });
        if (MasterDone() && TotalKeywords() == 0 && ActiveWorkers() == 0)
            break;
        if (TotalKeywords() > 0)
            StartWorkers();
    }
    clock.sleepMs(kResultPauseMs, StopFlag());
    PumpMessages();
}

QString TKeywordPopularity::TakeBatch()
{
    std::lock_guard guard(m_keywordsLock);
    QString batch;
    for (int i = 0; i < BatchSize && !m_keywords.isEmpty(); ++i)
        batch += KeywordDataService::CountsBatchItem(m_keywords.takeFirst());
    return batch;
}

void TKeywordPopularity::StartWorkers()
{
    while (!Terminated() && ActiveWorkers() < WorkersCount() && TotalKeywords() > 0) {
        StartWorker(TakeBatch());
        Clock::instance().sleepMs(kWorkerStartPauseMs, StopFlag());
    }
}

void TKeywordPopularity::StartWorker(const QString& batch)
{
    auto worker = std::make_unique<TKeywordPopularityWorker>(*this);
    worker->keywords = batch;
    AddWorker(std::move(worker));
}

void TKeywordPopularity::HandleResult(TWorkerPost& record)
{
    m_result = static_cast<TWorkerPostOf<TKeywordPopularityMsg>&>(record).Value;
    emit countsFound(m_result);
}
