#pragma once

#include "model/UntThreadMessages.h"
#include "tasks/TBoss.h"
#include "tasks/keywords/CaselessStringList.h"
#include "tasks/keywords/TKeywordSourceFailures.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

// The second stage of keyword finding: expands the seed and the keywords the
// window hands over at the start, asking every chosen source once per
// keyword (two keywords in flight), and sends the window each worker's new
// keywords until TotalKeywords are found or nothing is left to expand. It
// never expands the keywords it finds itself.
//
// The window answers two calls on the main thread while the boss waits:
// OnGetKeywords once at the start (the handler calls AddKeyword), and
// OnKeywordExists for each candidate (the handler reads CurrentKeyword and
// calls SetKeywordExists). Reports: resultFound (kind 2) per worker result
// with new keywords, sourceFailed (logged too) per source that could not be
// asked about a keyword, and every 5th unforced status.
class TKeywordFinderBoss : public TBoss
{
    Q_OBJECT

public:
    TKeywordFinderBoss(const QString& keyword, QObject* parent = nullptr);
    ~TKeywordFinderBoss() override;

    // The most entries Found may reach, the seed included; set before Start().
    int TotalKeywords = 0;

    // Adds one source; a source twice changes nothing, an ordinal above 7 is ignored.
    void AddSource(quint8 source);
    // Appends a keyword to expand (from OnGetKeywords).
    void AddKeyword(const QString& keyword);

    TParentCallBack OnGetKeywords;
    TParentCallBack OnKeywordExists;
    // The candidate OnKeywordExists is asked about.
    QString CurrentKeyword() const;
    // The answer of OnKeywordExists: true when the window lists the candidate already.
    void SetKeywordExists(bool exists) { m_keywordExists.store(exists); }
    bool KeywordExists() const { return m_keywordExists.load(); }

    const QString& Keyword() const { return m_keyword; }
    // Read by the boss thread only while it runs.
    const QStringList& Found() const { return m_found.items(); }
    const QStringList& Searched() const { return m_searched.items(); }
    QStringList Queue() const;
    int WorkersPerKeyword() const { return m_workersPerKeyword; }
    quint8 Sources() const { return m_sources; }

signals:
    // Kind 2: the new keywords of one worker result.
    void resultFound(const TKeywordFinderResult& result);
    // A source could not be asked about a keyword, and why.
    void sourceFailed(const TKeywordSourceFailure& failure);

protected:
    void Execute() override;
    void HandleResult(TWorkerPost& record) override;

private:
    bool HasRoom() const { return m_found.size() < TotalKeywords; }
    bool QueueEmpty() const;
    // The first queued keyword not yet expanded; false when there is none.
    bool NextToExpand(QString& keyword);
    void ExpandKeyword(const QString& keyword);
    void StartWorker(const QString& keyword, quint8 source);
    void CallKeywordExists();
    // Passes a stop by the user on to the workers' running requests.
    void ForwardStop();

    QString m_keyword;
    quint8 m_sources = 0; // bit per source ordinal
    CaselessStringList m_found;
    CaselessStringList m_searched;
    mutable std::mutex m_queueLock;
    QStringList m_queue;
    int m_workersPerKeyword = 0;

    mutable std::mutex m_currentLock;
    QString m_currentKeyword;
    std::atomic_bool m_keywordExists{false};

    std::shared_ptr<std::atomic_bool> m_runStop = std::make_shared<std::atomic_bool>(false);
    // Set when the boss ends itself for want of keywords, which is no stop by the user.
    bool m_ranOut = false;
};
