#include "tasks/keywords/TKeywordFinderBoss.h"

#include "tasks/keywords/TKeywordFinderWorkers.h"
#include "util/Clock.h"
#include "util/ProgramLog.h"

namespace {

constexpr int kStatusInterval = 5;
constexpr qint64 kLoopPauseMs = 250;
constexpr qint64 kQuestionPauseMs = 30;
constexpr quint8 kMaxSourceOrdinal = 7;

} // namespace

TKeywordFinderBoss::TKeywordFinderBoss(TKeywordFinderInput input, QObject* parent)
    : TBoss(parent)
    , m_keyword(input.Keyword)
    , m_totalKeywords(input.TotalKeywords)
    , m_found(input.Keyword)
    , m_searched(input.Keyword)
    , m_queue(std::move(input.Keywords))
    , m_isListed(std::move(input.IsListed))
{
    SetStatusInterval(kStatusInterval);
    for (quint8 source : std::as_const(input.Sources))
        if (source <= kMaxSourceOrdinal)
            m_sources |= static_cast<quint8>(1u << source);
}

TKeywordFinderBoss::~TKeywordFinderBoss()
{
    Shutdown();
    m_runStop->store(true);
    StopWorkers(true);
}

void TKeywordFinderBoss::ForwardStop()
{
    if (Terminated() && !m_ranOut)
        m_runStop->store(true);
}

void TKeywordFinderBoss::Execute()
{
    ReportStatus(QStringLiteral("Fetching keywords..."), false);

    if (!Terminated() && HasRoom())
        ExpandKeyword(m_keyword);

    // Without a source nothing is ever expanded: there is nothing to wait for.
    while (m_sources != 0 && !Terminated() && HasRoom() && !m_queue.isEmpty()) {
        Clock::instance().sleepMs(kLoopPauseMs, StopFlag());
        PumpMessages();
        // A keyword is expanded only when all its workers fit under the cap,
        // so no more than two keywords are ever in flight.
        if (Terminated() || ActiveWorkers() + m_workersPerKeyword > WorkersCount())
            continue;
        QString next;
        if (NextToExpand(next)) {
            ExpandKeyword(next);
        } else if (ActiveWorkers() == 0) {
            // A result posted since the last pump is still taken before the
            // boss ends itself, which frees whatever arrives later unread.
            PumpMessages();
            m_ranOut = true;
            Terminate();
            // Forced: with no worker left no later report would carry it.
            ReportStatus(StickyOutOfKeywords, true);
        }
    }

    // The workers still running finish their requests: their results are
    // handled while there is room. (They are not told to stop: a worker told
    // so before its thread got going would skip its request altogether.)
    ForwardStop();
    while (ActiveWorkers() > 0) {
        PumpMessages();
        Clock::instance().sleepMs(kLoopPauseMs, nullptr);
        ForwardStop();
        ReportStatus(QStringLiteral("Closing down."), false);
    }
    PumpMessages();
}

bool TKeywordFinderBoss::NextToExpand(QString& keyword)
{
    for (const QString& candidate : m_queue) {
        if (Terminated())
            return false;
        if (!m_searched.contains(candidate)) {
            keyword = candidate;
            return true;
        }
    }
    return false;
}

void TKeywordFinderBoss::ExpandKeyword(const QString& keyword)
{
    int started = 0;
    for (quint8 source = kwsYahoo; source <= kwsGoogle; ++source) {
        if (Terminated() || !HasRoom())
            break;
        if (m_sources & (1u << source)) {
            StartWorker(keyword, source);
            ++started;
        }
    }
    if (m_workersPerKeyword < 1) {
        m_workersPerKeyword = started;
        SetWorkersCount(2 * started);
    } else {
        SetWorkersCount(2 * m_workersPerKeyword);
    }
    m_searched.append(keyword);
}

void TKeywordFinderBoss::StartWorker(const QString& keyword, quint8 source)
{
    auto worker = std::make_unique<TKeywordFinderWorkers>(*this);
    worker->Keyword = keyword;
    worker->Source = source;
    worker->RunStop = m_runStop;
    AddWorker(std::move(worker));
}

void TKeywordFinderBoss::HandleResult(TWorkerPost& post)
{
    // Once the total is reached, what still comes is freed unread.
    if (!HasRoom())
        return;
    if (auto* failed = dynamic_cast<TWorkerPostOf<TKeywordSourceFailure>*>(&post)) {
        const TKeywordSourceFailure& f = failed->Value;
        ProgramLog::LogFailure(QString::fromLatin1(metaObject()->className()),
                               QStringLiteral("%1 failed for \"%2\": %3").arg(f.Source, f.Keyword, f.Reason));
        Send(&TKeywordFinderBoss::sourceFailed, f);
        return;
    }
    const TKeywordFinderResult& record = static_cast<TWorkerPostOf<TKeywordFinderResult>&>(post).Value;
    TKeywordFinderResult fresh;
    fresh.Source = record.Source;
    fresh.Keyword = record.Keyword;
    for (const TSuggestionResult& suggestion : record.Suggestions) {
        if (m_found.contains(suggestion.Keyword) || Terminated() || !HasRoom())
            continue;
        Clock::instance().sleepMs(kQuestionPauseMs, StopFlag());
        if (!CandidateListed(suggestion.Keyword)) {
            m_found.append(suggestion.Keyword);
            fresh.Suggestions.append(suggestion);
        }
    }
    if (!fresh.Suggestions.isEmpty() && !Terminated())
        Send(&TKeywordFinderBoss::resultFound, fresh);
}

bool TKeywordFinderBoss::CandidateListed(const QString& candidate)
{
    bool listed = false;
    if (!m_isListed || Terminated())
        return listed;
    RunOnMainThread([&] {
        if (!Terminated())
            listed = m_isListed(candidate);
    });
    return listed;
}
