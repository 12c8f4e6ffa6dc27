#pragma once

#include "model/UntThreadMessages.h"
#include "tasks/TBoss.h"
#include "tasks/keywords/CaselessStringList.h"
#include "tasks/keywords/TKeywordSourceFailures.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// What the finder boss is asked.
struct TKeywordFinderInput
{
    QString Keyword;
    // The most entries Found may reach, the seed included.
    int TotalKeywords = 0;
    // Source ordinals (TKeywordSource); a repeat changes nothing, one above 7 is ignored.
    QList<quint8> Sources;
    // Keywords to expand after the seed, in order.
    QStringList Keywords;
    // Asked on the main thread, while the boss waits, about each candidate:
    // true when the owner lists it already (it is then left out).
    std::function<bool(const QString& candidate)> IsListed = {};
};

// The second stage of keyword finding: expands the seed and the keywords it
// is handed, asking every chosen source once per keyword (two keywords in
// flight), and sends its owner each worker's new keywords until
// TotalKeywords are found or nothing is left to expand. It never expands the
// keywords it finds itself.
//
// Reports: resultFound per worker result with new keywords, sourceFailed
// (logged too) per source that could not be asked about a keyword, and every
// 5th unforced status.
class TKeywordFinderBoss : public TBoss
{
    Q_OBJECT

public:
    explicit TKeywordFinderBoss(TKeywordFinderInput input, QObject* parent = nullptr);
    ~TKeywordFinderBoss() override;

    const QString& Keyword() const { return m_keyword; }
    int TotalKeywords() const { return m_totalKeywords; }
    // Read by the boss thread only while it runs.
    const QStringList& Found() const { return m_found.items(); }
    const QStringList& Searched() const { return m_searched.items(); }
    const QStringList& Queue() const { return m_queue; }
    int WorkersPerKeyword() const { return m_workersPerKeyword; }
    quint8 Sources() const { return m_sources; }

signals:
    // The new keywords of one worker result.
    void resultFound(const TKeywordFinderResult& result);
    // A source could not be asked about a keyword, and why.
    void sourceFailed(const TKeywordSourceFailure& failure);

protected:
    void Execute() override;
    void HandleResult(TWorkerPost& record) override;

private:
    bool HasRoom() const { return m_found.size() < m_totalKeywords; }
    // The first queued keyword not yet expanded; false when there is none.
    bool NextToExpand(QString& keyword);
    void ExpandKeyword(const QString& keyword);
    void StartWorker(const QString& keyword, quint8 source);
    // The input's answer about `candidate`; false once the boss is stopped.
    bool CandidateListed(const QString& candidate);
    // Passes a stop by the user on to the workers' running requests.
    void ForwardStop();

    const QString m_keyword;
    const int m_totalKeywords;
    quint8 m_sources = 0; // bit per source ordinal
    CaselessStringList m_found;
    CaselessStringList m_searched;
    // The seed's keywords to expand; fixed from the start.
    const QStringList m_queue;
    int m_workersPerKeyword = 0;

    const std::function<bool(const QString&)> m_isListed;

    std::shared_ptr<std::atomic_bool> m_runStop = std::make_shared<std::atomic_bool>(false);
    // Set when the boss ends itself for want of keywords, which is no stop by the user.
    bool m_ranOut = false;
};
