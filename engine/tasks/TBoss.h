#pragma once

#include "model/UntSearchEngineResults.h"
#include "model/UntThreadMessages.h"
#include "tasks/TWorkerPost.h"
#include "util/SignalHandOver.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

class TWorker;
struct TBossLink;

// The base of every task's boss: one thread that hands units of work to at
// most WorkersCount workers, handles their posted records on its own thread
// and reports to whoever listens through queued Qt signals.
//
// Ownership: the starter owns the boss (unique_ptr or QObject parent); the
// boss owns its workers. When its body returns the boss stops its workers
// and waits a bounded time for them before giving the stragglers up, then
// emits finished(). Destroying a running boss stops it and waits for its
// thread; a family's destructor must call Shutdown() first, because the
// body runs the family's own code.
//
// The window never waits for a boss: every report is a copy delivered queued.
class TBoss : public QObject
{
    Q_OBJECT

public:
    inline static const QString StickyOutOfKeywords = QStringLiteral("Ran out of keywords to search, ending.");
    inline static const QString StickyNoResults = QStringLiteral("No results for that keyword.");

    explicit TBoss(QObject* parent = nullptr);
    ~TBoss() override;

    // Starts the boss thread; a second call does nothing.
    void Start();
    // Asks the run to stop: no more units are handed out and results that
    // still arrive are freed unhandled.
    void Terminate();
    bool Terminated() const { return m_terminated.load(); }
    const std::atomic_bool* StopFlag() const { return &m_terminated; }
    // Waits until the body and the teardown are over; false on time-out.
    // For tests and shutdown paths only: a window waits for finished().
    bool Wait(int timeoutMs = -1);
    bool IsFinished() const;

    // Handed to each worker, in whole seconds; 1 at creation.
    int SearchDelay = 1;

    int WorkersCount() const { return m_workersCount.load(); }
    // Ignored once the boss has been terminated.
    void SetWorkersCount(int count);
    // The smaller of WorkersCount and the number of workers still running.
    int ActiveWorkers() const;

    QString StatusText() const;
    int StatusCount() const { return m_statusCount; }
    int StatusInterval() const { return m_statusInterval; }
    void SetStatusInterval(int interval) { m_statusInterval = interval; }
    // Sends the status unless it is unforced and not the StatusInterval-th
    // unforced call. The two sticky texts, once shown, are never replaced.
    void ReportStatus(const QString& text, bool force);

    // Stops every worker. With wait: waits (bounded) for them to end, frees
    // whatever they post meanwhile unhandled, then gives up the rest; they
    // post nothing more and touch nothing of the boss.
    void StopWorkers(bool wait);
    // Adds the worker to the pool and starts it.
    void AddWorker(std::unique_ptr<TWorker> worker);

    // Runs `call` on the application's main thread and waits for it, unless
    // the boss is terminated before it started (then false). Runs it in
    // place when there is no application or when already on the main thread.
    // What `call` throws is thrown again here, on the caller's thread.
    bool RunOnMainThread(const std::function<void()>& call);

    // The bounded wait of StopWorkers(true): `tries` slices of `sliceMs`.
    // 30 x 250 ms unless a test shortens it.
    void SetStopWait(int tries, int sliceMs);

    // Identity of this boss in the status records.
    quintptr ThreadHandle() const { return reinterpret_cast<quintptr>(this); }

    // Whether the task's body, a result's handling or a worker threw, and
    // the first such reason; the run then ends "Update failed: <reason>".
    bool TaskFailed() const;
    QString TaskFailure() const;

    // The text of the exception being handled (inside a catch block).
    static QString CurrentExceptionText();

    // The link workers bind to (TWorker's constructor).
    std::shared_ptr<TBossLink> Link() const { return m_link; }

signals:
    // Every status report.
    void statusReported(const TBossStatus& status);
    // The task's body or one of its workers threw: the run did not do what
    // it was asked. Sent before finished(); the text is also logged.
    void taskFailed(const QString& reason);
    // The end event: body and teardown are over; the owner may free the boss.
    void finished();

protected:
    // Sends one of the task's signals (the base's or the family's own) to
    // whoever listens, from any thread of the task. Every signal of a task
    // goes out here, never by a bare emit: the hand-over (SignalHandOver.h)
    // tells a thread checker how the copied arguments reach the window.
    template <class Owner, class... Params, class... Args>
    void Send(void (Owner::*signal)(Params...), Args&&... args)
    {
        static_assert(std::is_base_of_v<TBoss, Owner>, "a task sends only its own signals");
        EmitHandedOver(static_cast<Owner*>(this), signal, std::forward<Args>(args)...);
    }

    // The task's body, on the boss thread. An exception it throws ends the
    // run as failed (taskFailed, the program's log, the final status).
    virtual void Execute() = 0;
    // A record taken off the queue while the boss runs (PumpMessages).
    virtual void HandleResult(TWorkerPost& record);

    // Reaps finished workers, then handles every waiting record unless the
    // boss is terminated; every record is freed either way.
    void PumpMessages();
    // Reaps finished workers and takes every waiting record, for families
    // that handle them in their own order.
    std::deque<std::unique_ptr<TWorkerPost>> TakeMessages();
    // Records posted and not taken yet.
    int WaitingMessages() const;
    // Returns after up to `ms` milliseconds, at once when a record arrives,
    // a worker ends or the boss is terminated.
    void WaitForActivity(int ms);

    // Stops the thread and waits for it; a family's destructor calls it first.
    void Shutdown();

    // Runs one step of the run (storing one result, say); an exception it
    // throws is reported as the task's failure and the run goes on. False
    // when it threw, with its text in `reason` when given.
    bool RunReportingFailure(const std::function<void()>& step, QString* reason = nullptr);
    // What a row whose results could not be stored shows as its failure.
    static QString StoreFailureText(const QString& reason);
    // Emits taskFailed and logs the reason, once per distinct reason.
    void ReportTaskFailure(const QString& reason);
    // The end text of a run: `endText`, unless the task failed.
    QString FinalStatus(const QString& endText) const;
    // "<endText>, <n> <noun> failed (<details>)"; `endText` alone when n is 0.
    static QString WithFailures(const QString& endText, int count, const QString& singular, const QString& plural,
                                const QStringList& details);

private:
    void ThreadMain();
    // Reports what workers threw since the last look.
    void TakeWorkerFailures();

    std::shared_ptr<TBossLink> m_link;
    std::thread m_thread;
    std::atomic_bool m_terminated{false};
    std::atomic_int m_workersCount{0};
    std::uint64_t m_seenEvents = 0;

    QString m_statusText;
    QStringList m_failures; // guarded by m_stateLock
    int m_statusCount = 0;
    int m_statusInterval = 15;

    int m_stopWaitTries = 30;
    int m_stopWaitSliceMs = 250;

    mutable std::mutex m_stateLock;
    std::condition_variable m_stateChanged;
    bool m_started = false;
    bool m_finished = false;
};
