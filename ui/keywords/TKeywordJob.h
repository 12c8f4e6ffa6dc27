#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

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

    explicit TKeywordJob(QObject* parent = nullptr);
    // Cancels a running job and waits for its thread.
    ~TKeywordJob() override;

    // Starts `work`; false (and nothing started) while another job runs.
    bool Start(Work work);
    void Cancel() { m_cancel.store(true); }
    bool IsRunning() const { return m_thread != nullptr; }

signals:
    // From the work's thread, queued to the window.
    void progressed(int done, int total);
    // `completed` false: cancelled or failed; `error` holds why it failed.
    void finished(bool completed, const QString& error);

private:
    void Ended();

    std::unique_ptr<QThread> m_thread;
    std::atomic_bool m_cancel{false};
    bool m_completed = false;
    QString m_error;
};
