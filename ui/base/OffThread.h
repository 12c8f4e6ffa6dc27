#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QThread;

// What a run of background work handed back: the work's value, or why it
// failed (the text of what it threw, never empty).
template <class T>
struct TOffThreadResult
{
    T Value{};
    QString Failure;
    bool Ok() const { return Failure.isEmpty(); }
};

template <>
struct TOffThreadResult<void>
{
    QString Failure;
    bool Ok() const { return Failure.isEmpty(); }
};

// The one way a window runs one-shot work in the background: the work runs
// on a worker thread of its own, and `done` gets its result on the thread
// this object lives on (the window's), from the event loop, so the window
// never waits and never spins a loop of its own. What the work throws is
// turned into text on the worker thread and comes back as the result's
// failure. Long work looks at CancelFlag() now and then. Freeing the object
// cancels a running work and waits for it to end; `done` is then not called.
class TOffThread : public QObject
{
    Q_OBJECT
public:
    explicit TOffThread(QObject* parent = nullptr);
    ~TOffThread() override;

    // Starts `work` (a callable without arguments) and later calls
    // `done(TOffThreadResult<its value type>)`; false, and nothing started,
    // while another work runs. `done` may start the next one.
    template <class Work, class Done>
    bool Start(Work work, Done done);

    bool IsRunning() const { return m_thread != nullptr; }
    void Cancel() { m_cancel.store(true); }
    // Waits for a running work to end and drops its `done`: for an owner that
    // goes away before the result could come back.
    void Drop();
    // Set by Cancel() and by freeing the object; cleared when a work starts.
    const std::atomic_bool& CancelFlag() const { return m_cancel; }

private:
    bool Launch(std::function<void()> work, std::function<void()> deliver);
    void Ended();
    // The text of the exception being handled.
    static QString FailureText();

    std::unique_ptr<QThread> m_thread;
    std::function<void()> m_deliver;
    std::atomic_bool m_cancel{false};
};

template <class Work, class Done>
bool TOffThread::Start(Work work, Done done)
{
    using Value = std::invoke_result_t<Work&>;
    if (IsRunning())
        return false;
    auto result = std::make_shared<TOffThreadResult<Value>>();
    return Launch(
        [result, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<Value>)
                    work();
                else
                    result->Value = work();
            } catch (...) {
                result->Failure = FailureText();
            }
        },
        [result, done = std::move(done)]() mutable { done(std::move(*result)); });
}
