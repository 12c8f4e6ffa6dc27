#include "tasks/TBoss.h"

#include "tasks/TBossLink.h"
#include "tasks/TWorker.h"
#include "util/ProgramLog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

// The pool's bookkeeping on TWorker's private state.
struct TBossPool
{
    // Finished workers leave the pool here and are freed outside the lock;
    // their threads touch them no more once they are marked done.
    static void FreeFinished(std::vector<std::unique_ptr<TWorker>>& finished) { finished.clear(); }

    // Under the link's lock: moves every finished worker out of the pool.
    static std::vector<std::unique_ptr<TWorker>> TakeFinished(TBossLink& link)
    {
        std::vector<std::unique_ptr<TWorker>> done;
        auto& pool = link.Workers;
        for (auto it = pool.begin(); it != pool.end();) {
            if ((*it)->m_done) {
                done.push_back(std::move(*it));
                it = pool.erase(it);
            } else {
                ++it;
            }
        }
        return done;
    }
};

TBoss::TBoss(QObject* parent)
    : QObject(parent)
    , m_link(std::make_shared<TBossLink>())
{
}

TBoss::~TBoss()
{
    Shutdown();
    // A boss that never ran may still hold workers added by hand.
    StopWorkers(true);
}

void TBoss::Shutdown()
{
    Terminate();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach(); // freed from its own end event: nothing left to wait for
        else
            m_thread.join();
    }
}

void TBoss::Start()
{
    {
        std::lock_guard guard(m_stateLock);
        if (m_started)
            return;
        m_started = true;
    }
    m_thread = std::thread([this] { ThreadMain(); });
}

void TBoss::ThreadMain()
{
    // A boss terminated before it started runs no body.
    try {
        if (!Terminated())
            Execute();
    } catch (...) {
        ReportTaskFailure(CurrentExceptionText());
    }
    try {
        StopWorkers(true);
    } catch (...) {
        ReportTaskFailure(CurrentExceptionText());
    }
    TakeWorkerFailures();
    // A body that threw, or failed after its last report, has not said so yet.
    if (TaskFailed() && StatusText() != FinalStatus(QString()))
        ReportStatus(FinalStatus(QString()), true);
    Send(&TBoss::finished);
    {
        std::lock_guard guard(m_stateLock);
        m_finished = true;
    }
    m_stateChanged.notify_all();
}

void TBoss::Terminate()
{
    m_terminated.store(true);
    {
        std::lock_guard guard(m_link->Lock);
        m_link->NotifyLocked();
    }
    m_stateChanged.notify_all();
}

bool TBoss::Wait(int timeoutMs)
{
    std::unique_lock lock(m_stateLock);
    if (!m_started)
        return true;
    const auto done = [this] { return m_finished; };
    if (timeoutMs < 0) {
        m_stateChanged.wait(lock, done);
        return true;
    }
    return m_stateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

bool TBoss::IsFinished() const
{
    std::lock_guard guard(m_stateLock);
    return m_finished;
}

void TBoss::SetWorkersCount(int count)
{
    if (!Terminated())
        m_workersCount.store(count);
}

int TBoss::ActiveWorkers() const
{
    std::lock_guard guard(m_link->Lock);
    return std::min(m_workersCount.load(), m_link->Running);
}

QString TBoss::StatusText() const
{
    std::lock_guard guard(m_stateLock);
    return m_statusText;
}

void TBoss::ReportStatus(const QString& text, bool force)
{
    if (!force) {
        ++m_statusCount;
        if (m_statusCount < m_statusInterval)
            return;
        m_statusCount = 0;
    }
    TBossStatus status;
    {
        std::lock_guard guard(m_stateLock);
        if (!text.isEmpty() && m_statusText != StickyOutOfKeywords && m_statusText != StickyNoResults)
            m_statusText = text;
        status.Text = m_statusText;
    }
    status.ThreadHandle = ThreadHandle();
    status.ActiveWorkers = ActiveWorkers();
    Send(&TBoss::statusReported, status);
}

void TBoss::AddWorker(std::unique_ptr<TWorker> worker)
{
    if (!worker)
        return;
    QString failure;
    {
        std::lock_guard guard(m_link->Lock);
        if (m_link->Closed)
            return; // the boss has already given its pool up
        TWorker* w = worker.get();
        m_link->Workers.push_back(std::move(worker));
        try {
            w->Start();
            ++m_link->Running;
            return;
        } catch (...) {
            m_link->Workers.pop_back();
            failure = CurrentExceptionText();
        }
    }
    // Its unit is not done: the run says so, outside the pool's lock.
    ReportTaskFailure(QStringLiteral("a worker could not start: ") + failure);
}

void TBoss::StopWorkers(bool wait)
{
    {
        std::lock_guard guard(m_link->Lock);
        for (auto& w : m_link->Workers)
            w->Terminate();
    }
    if (!wait)
        return;

    // Bounded wait for the pool to drain; records that arrive meanwhile are
    // freed unhandled.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(qint64(m_stopWaitTries) * m_stopWaitSliceMs);
    for (;;) {
        std::vector<std::unique_ptr<TWorker>> finished;
        std::deque<std::unique_ptr<TWorkerPost>> unhandled;
        bool drained = false;
        {
            std::unique_lock lock(m_link->Lock);
            if (m_link->Running > 0 && !m_link->Closed) {
                m_link->Activity.wait_until(lock, deadline,
                                            [this] { return m_link->Running == 0 || !m_link->Inbox.empty(); });
            }
            unhandled.swap(m_link->Inbox);
            finished = TBossPool::TakeFinished(*m_link);
            drained = m_link->Running == 0 || m_link->Closed || Clock::now() >= deadline;
        }
        unhandled.clear();
        TBossPool::FreeFinished(finished);
        if (drained)
            break;
    }

    // Give up whoever is still running: from here on it posts nothing and
    // frees itself when its body returns.
    std::vector<std::unique_ptr<TWorker>> finished;
    std::deque<std::unique_ptr<TWorkerPost>> unhandled;
    {
        std::lock_guard guard(m_link->Lock);
        auto& pool = m_link->Workers;
        for (auto it = pool.begin(); it != pool.end();) {
            TWorker* w = it->get();
            w->m_bossDestroyed.store(true);
            w->Terminate();
            if (w->m_done) {
                finished.push_back(std::move(*it));
            } else {
                w->m_abandoned = true;
                (void)it->release();
                --m_link->Running;
            }
            it = pool.erase(it);
        }
        m_link->Closed = true;
        unhandled.swap(m_link->Inbox);
    }
    unhandled.clear();
    TBossPool::FreeFinished(finished);
}

void TBoss::HandleResult(TWorkerPost&)
{
}

std::deque<std::unique_ptr<TWorkerPost>> TBoss::TakeMessages()
{
    std::deque<std::unique_ptr<TWorkerPost>> records;
    std::vector<std::unique_ptr<TWorker>> finished;
    {
        std::lock_guard guard(m_link->Lock);
        records.swap(m_link->Inbox);
        finished = TBossPool::TakeFinished(*m_link);
        m_seenEvents = m_link->Events;
    }
    TBossPool::FreeFinished(finished);
    TakeWorkerFailures();
    return records;
}

int TBoss::WaitingMessages() const
{
    std::lock_guard guard(m_link->Lock);
    return static_cast<int>(m_link->Inbox.size());
}

void TBoss::TakeWorkerFailures()
{
    std::vector<QString> failures;
    {
        std::lock_guard guard(m_link->Lock);
        failures.swap(m_link->WorkerFailures);
    }
    for (const QString& failure : failures)
        ReportTaskFailure(failure);
}

void TBoss::PumpMessages()
{
    auto records = TakeMessages();
    for (auto& record : records) {
        if (!Terminated())
            RunReportingFailure([&] { HandleResult(*record); });
        record.reset();
    }
}

bool TBoss::RunReportingFailure(const std::function<void()>& step, QString* reason)
{
    try {
        step();
        return true;
    } catch (...) {
        const QString text = CurrentExceptionText();
        if (reason)
            *reason = text;
        ReportTaskFailure(text);
        return false;
    }
}

QString TBoss::StoreFailureText(const QString& reason)
{
    return QStringLiteral("not stored: ") + (reason.isEmpty() ? QStringLiteral("an unexpected error") : reason);
}

QString TBoss::CurrentExceptionText()
{
    // A storage error's what() is its message.
    return ProgramLog::CurrentExceptionText();
}

void TBoss::ReportTaskFailure(const QString& reason)
{
    const QString text = reason.isEmpty() ? QStringLiteral("an unexpected error") : reason;
    {
        std::lock_guard guard(m_stateLock);
        if (m_failures.contains(text))
            return;
        m_failures.append(text);
    }
    ProgramLog::LogFailure(QString::fromLatin1(metaObject()->className()), text);
    Send(&TBoss::taskFailed, text);
}

bool TBoss::TaskFailed() const
{
    std::lock_guard guard(m_stateLock);
    return !m_failures.isEmpty();
}

QString TBoss::TaskFailure() const
{
    std::lock_guard guard(m_stateLock);
    return m_failures.isEmpty() ? QString() : m_failures.first();
}

QString TBoss::FinalStatus(const QString& endText) const
{
    const QString failure = TaskFailure();
    return failure.isEmpty() ? endText : QStringLiteral("Update failed: ") + failure;
}

QString TBoss::WithFailures(const QString& endText, int count, const QString& singular, const QString& plural,
                            const QStringList& details)
{
    if (count <= 0)
        return endText;
    QString text = QStringLiteral("%1, %2 %3 failed").arg(endText).arg(count).arg(count == 1 ? singular : plural);
    if (!details.isEmpty())
        text += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

void TBoss::WaitForActivity(int ms)
{
    std::unique_lock lock(m_link->Lock);
    m_link->Activity.wait_for(lock, std::chrono::milliseconds(ms),
                              [this] { return m_link->Events != m_seenEvents || Terminated(); });
}

namespace {

struct MainThreadCall
{
    enum Phase { Pending, Running, Done, Cancelled };
    std::mutex Lock;
    std::condition_variable Changed;
    Phase State = Pending;
    // What the call threw, as text, raised again on the boss's thread, where
    // the task's failure is reported. Only the text crosses: the thrown
    // object stays on the thread that made it, since its shared count lives
    // in the C++ runtime, whose order a thread checker cannot see.
    std::optional<QString> Error;
};

// Calls waiting for the main thread. They are handed over through this
// queue under a lock of ours rather than inside the posted event, so the
// hand-over is one that every tool sees (Qt's own event-queue lock is not).
std::mutex g_mainCallsLock;
std::deque<std::function<void()>> g_mainCalls;

void RunWaitingMainCalls()
{
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard guard(g_mainCallsLock);
            if (g_mainCalls.empty())
                return;
            next = std::move(g_mainCalls.front());
            g_mainCalls.pop_front();
        }
        next();
    }
}

// Wakes the main thread for the waiting calls. The wake-up event carries
// nothing and is never read by our code: the pump takes the lock above before
// anything else, so the event's allocation on the boss thread is ordered
// before its release on the main thread by a lock every tool sees.
class MainCallPump : public QObject
{
protected:
    void customEvent(QEvent*) override { RunWaitingMainCalls(); }
};

const QEvent::Type kMainCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

MainCallPump* Pump(QCoreApplication* app)
{
    static MainCallPump* pump = [app] {
        auto* p = new MainCallPump;
        p->moveToThread(app->thread());
        return p;
    }();
    return pump;
}

} // namespace

bool TBoss::RunOnMainThread(const std::function<void()>& call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        call();
        return true;
    }
    auto state = std::make_shared<MainThreadCall>();
    auto* wake = new QEvent(kMainCallEvent);
    {
        std::lock_guard guard(g_mainCallsLock);
        g_mainCalls.push_back([state, call] {
            {
                std::lock_guard guard(state->Lock);
                if (state->State != MainThreadCall::Pending)
                    return;
                state->State = MainThreadCall::Running;
            }
            std::optional<QString> error;
            try {
                call();
            } catch (...) {
                error = ProgramLog::CurrentExceptionText();
            }
            {
                std::lock_guard guard(state->Lock);
                state->Error = error;
                state->State = MainThreadCall::Done;
            }
            state->Changed.notify_all();
        });
    }
    PostHandedOver(Pump(app), wake);

    // Wait for the call, but never past a stop request while it has not
    // started: the main thread may itself be waiting for this boss.
    std::unique_lock lock(state->Lock);
    while (state->State != MainThreadCall::Done) {
        if (state->State == MainThreadCall::Pending && Terminated()) {
            state->State = MainThreadCall::Cancelled;
            return false;
        }
        state->Changed.wait_for(lock, std::chrono::milliseconds(50));
    }
    if (state->Error)
        throw std::runtime_error(state->Error->toStdString());
    return true;
}

void TBoss::SetStopWait(int tries, int sliceMs)
{
    m_stopWaitTries = std::max(0, tries);
    m_stopWaitSliceMs = std::max(0, sliceMs);
}
