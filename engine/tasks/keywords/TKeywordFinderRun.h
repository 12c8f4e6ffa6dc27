#pragma once

#include "model/UntThreadMessages.h"
#include "tasks/TTaskRun.h"
#include "tasks/keywords/CaselessStringList.h"
#include "tasks/keywords/TKeywordPopularityWorker.h"
#include "tasks/keywords/TKeywordSourceFailures.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class TBoss;
class TKeywordFinderBoss;
class TKeywordPopularity;
class TKeywordSuggestionBoss;

// One run of the keyword finder. From a seed it runs the suggestion boss,
// then the finder boss over the seed and what the suggestions gave, with the
// popularity boss beside them counting every keyword listed; from an
// imported list it runs the popularity boss alone.
//
// The run keeps the keywords it listed (the seed or the imported list first,
// then each new one in the order it came), which is what its page shows: the
// finder is told from it which candidates are listed already, and the end
// status from it whether anything was found and how many counts failed.
//
// Reports: keywordsListed with each batch of new keywords, countsFound and
// countsFailed per batch of search counts, statusChanged and threadsChanged
// as the bosses report, and ended with the run's end status once every boss
// has ended. Every failure reaches that end status with its reason: a boss
// that failed ("Failed: <reason>"), the sources that could not be asked,
// and the keywords whose counts failed.
class TKeywordFinderRun : public TTaskRun
{
    Q_OBJECT

public:
    static const QString IdleText;
    static const QString NothingFoundText;

    explicit TKeywordFinderRun(QObject* parent = nullptr);
    // Stops the bosses still running and waits for them.
    ~TKeywordFinderRun() override;

    // Lists the seed (`keyword` in lower case) and looks for up to `target`
    // keywords with it. False, and nothing started, while a run goes on.
    bool StartSearch(const QString& keyword, int target);
    // Lists `keywords` and fetches their search counts. False, and nothing
    // started, while a run goes on.
    bool StartCounts(const QStringList& keywords);
    // Asks every boss of the run to stop; ended follows once they have.
    void Stop();
    bool IsRunning() const;

    // Every keyword the run has listed, in order.
    const QStringList& Listed() const { return m_listed.items(); }

signals:
    // Keywords newly listed, in order.
    void keywordsListed(const QStringList& keywords);
    // The search counts of one batch.
    void countsFound(const TKeywordPopularityMsg& counts);
    // A batch whose counts could not be had, and why.
    void countsFailed(const TKeywordCountsFailure& failure);
    void statusChanged(const QString& text);
    // The threads at work, the boss's own included.
    void threadsChanged(int threads);
    // Every boss of the run has ended; `status` says how the run went.
    void ended(const QString& status);

private:
    void Reset();
    void Wire(TBoss& boss);
    void StartPopularity();
    void StartFinder();
    void List(const QStringList& keywords, bool expand);
    void SuggestionsReady(TKeywordSuggestionBoss* boss, const TKeywordFinderResult& result);
    void StatusReported(const TBossStatus& status);
    void CountsFound(const TKeywordPopularityMsg& counts);
    void CountsFailed(const TKeywordCountsFailure& failure);
    void BossEnded(TBoss* boss);
    QString CountsFailureText() const;
    QString EndStatus() const;

    std::unique_ptr<TKeywordSuggestionBoss> m_suggestion;
    std::unique_ptr<TKeywordFinderBoss> m_finder;
    std::unique_ptr<TKeywordPopularity> m_popularity;

    // The keyword as the user gave it, the target count and whether the user stopped the run.
    QString m_keyword;
    int m_target = 0;
    bool m_stopped = false;

    CaselessStringList m_listed;
    // Case-folded listed keywords that received counts.
    QSet<QString> m_counted;
    // Keywords for the finder to expand, and keywords waiting to be counted.
    QStringList m_expandQueue;
    QStringList m_countQueue;
    // No more keywords will be listed: the popularity boss may end once it has counted them.
    bool m_listingDone = false;

    // The first failure of a boss in this run.
    QString m_failure;
    // Listed keywords whose search counts failed, and the first reason.
    int m_failedCounts = 0;
    QString m_countsFailure;
    TKeywordSourceFailures m_sourceFailures;
};
