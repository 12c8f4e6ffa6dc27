#pragma once

#include "analysis/TPageAnalysis.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// Runs one page analysis in the background: every step in order, each only
// while no stop was asked for. It does not compute the score; the owner
// reads Analysis() (and calls GetScore) when finished() arrives.
//
// The starter owns the object. finished() is emitted from the analysis
// thread once the steps are over; a receiver on the main thread gets it
// queued and may then read the analysis and free the object. Destroying a
// running thread stops it and waits for it.
//
// A step that throws ends the analysis there: the reason goes to the
// program's log and out as taskFailed() before finished(), and Failure()
// keeps it.
class TPageAnalysisThread : public QObject
{
    Q_OBJECT

public:
    TPageAnalysisThread(const QString& address, const QString& phrase, QObject* parent = nullptr);
    ~TPageAnalysisThread() override;

    // Passed on to the analysis; set before Start().
    void SetIgnoreWords(const QStringList& words);
    QString PagePhrase() const { return m_analysis->PagePhrase(); }

    // Readable once finished() has been emitted.
    TPageAnalysis& Analysis() { return *m_analysis; }

    // Starts the steps; a second call does nothing.
    void Start();
    // Asks the analysis to stop at its next step (a running request ends soon).
    void Terminate() { m_stop.store(true); }
    bool Terminated() const { return m_stop.load(); }
    bool IsFinished() const { return m_finished.load(); }
    // Why a step failed; empty when none did. Readable once finished() has been emitted.
    QString Failure() const { return m_failure; }

signals:
    // A step threw: the analysis ended there. Sent before finished().
    void taskFailed(const QString& reason);
    void finished();

protected:
    // The steps in their order, each only while no stop was asked for.
    virtual void RunSteps();

private:
    void Run();

    std::unique_ptr<TPageAnalysis> m_analysis;
    std::atomic_bool m_stop{false};
    std::atomic_bool m_finished{false};
    QString m_failure; // written by the analysis thread before finished()
    std::mutex m_startLock;
    std::thread m_thread;
};
