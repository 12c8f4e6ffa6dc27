#pragma once

#include "tasks/TBoss.h"
#include "util/SignalHandOver.h"

#include <QObject>
#include <QThread>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// The base of a run that chains several tasks for a page: it starts the
// tasks, hands one's results on to the next and tells its page what came, so
// that the workflow can be driven and tested without a window.
//
// A run lives on the application's main thread, where its tasks' reports
// arrive queued and where the tasks ask their questions (TBoss::RunOnMainThread);
// it never runs on a task's thread.
class TTaskRun : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    // Takes a boss whose end event is being handled and frees it once that
    // handling is over, and at the latest with the run, so that its thread
    // is always waited for.
    template <class Boss>
    void Retire(std::unique_ptr<Boss>& boss)
    {
        if (!boss)
            return;
        m_retired.push_back(std::move(boss));
        PostToOwnThread([this] {
            QMetaObject::invokeMethod(
                this, [this] { m_retired.clear(); }, Qt::QueuedConnection);
        });
    }

    // Sends one of the run's signals. Every signal of a run goes out here, on
    // the run's own thread: what a task thread sends goes through TBoss::Send.
    template <class Owner, class... Params, class... Args>
    void Send(void (Owner::*signal)(Params...), Args&&... args)
    {
        static_assert(std::is_base_of_v<TTaskRun, Owner>, "a run sends only its own signals");
        Q_ASSERT(QThread::currentThread() == thread());
        (static_cast<Owner*>(this)->*signal)(std::forward<Args>(args)...);
    }

private:
    std::vector<std::unique_ptr<TBoss>> m_retired;
};
