#pragma once

#include "base/OffThread.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

// One long list operation of the keyword pages, run on a thread of its own
// so the window never waits for it. The work gets a cancel flag, which it
// looks at now and then, and a progress callback; it returns false when it
// stopped because it was cancelled. Whatever it computes it keeps to itself
// until `finished` arrives on the window thread, where the page takes it over.
class TKeywordJob : public QObject
{
    Q_OBJECT
public:
    using Progress = std::function<void(int done, int total)>;
    using Work = std::function<bool(const std::atomic_bool& cancel, const Progress& progress)>;

    // Freeing the job cancels a running one and waits for its thread.
    explicit TKeywordJob(QObject* parent = nullptr);

    // Starts `work`; false (and nothing started) while another job runs.
    bool Start(Work work);
    void Cancel() { m_run.Cancel(); }
    bool IsRunning() const { return m_run.IsRunning(); }

signals:
    // From the work's thread, queued to the window.
    void progressed(int done, int total);
    // `completed` false: cancelled or failed; `error` holds why it failed.
    void finished(bool completed, const QString& error);

private:
    TOffThread m_run;
};
