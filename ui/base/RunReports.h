#pragma once

#include "model/UntThreadMessages.h"

#include <QLabel>
#include <QList>
#include <QTimer>

#include <optional>
#include <utility>

// Starts a short single-shot wait when something arrives and calls its
// owner's `show` once the wait is over: a running task reports as fast as
// the pages answer, and a large grid repaints and re-sorts once per batch
// rather than once per row.
class BatchTimer
{
public:
    // How long reports are gathered before they are shown at once.
    static constexpr int kIntervalMs = 50;

    template <class Owner>
    BatchTimer(Owner* owner, void (Owner::*show)())
        : m_timer(new QTimer(owner))
    {
        m_timer->setSingleShot(true);
        m_timer->setInterval(kIntervalMs);
        QObject::connect(m_timer, &QTimer::timeout, owner, show);
    }

    // Something arrived: shown within the interval.
    void Arm()
    {
        if (!m_timer->isActive())
            m_timer->start();
    }
    // Shown now; nothing is waiting any more.
    void Stop() { m_timer->stop(); }

private:
    QTimer* m_timer;
};

// The reports of one run of an update a page shows: the latest status, and
// the results and failures that came since the page last showed them.
template <class Result, class Failure>
class RunReports
{
public:
    template <class Owner>
    RunReports(Owner* owner, void (Owner::*show)())
        : m_timer(owner, show)
    {
    }

    void AddStatus(const TBossStatus& status)
    {
        m_status = status;
        m_timer.Arm();
    }
    void AddResult(const Result& result)
    {
        m_results.append(result);
        m_timer.Arm();
    }
    void AddFailure(const Failure& failure)
    {
        m_failures.append(failure);
        m_timer.Arm();
    }

    // Puts the latest status, if one came, into the page's status and
    // thread-count labels.
    void ShowStatus(QLabel& status, QLabel& threads)
    {
        m_timer.Stop();
        if (!m_status)
            return;
        status.setText(QStringLiteral("Status: ") + m_status->Text);
        threads.setText(QStringLiteral("In progress: ") + QString::number(m_status->ActiveWorkers));
        m_status.reset();
    }
    bool HasRows() const { return !m_results.isEmpty() || !m_failures.isEmpty(); }
    // The results and failures gathered so far, handed over.
    std::pair<QList<Result>, QList<Failure>> TakeRows()
    {
        m_timer.Stop();
        return {std::exchange(m_results, {}), std::exchange(m_failures, {})};
    }
    void Clear()
    {
        m_timer.Stop();
        m_status.reset();
        m_results.clear();
        m_failures.clear();
    }

private:
    BatchTimer m_timer;
    std::optional<TBossStatus> m_status;
    QList<Result> m_results;
    QList<Failure> m_failures;
};
