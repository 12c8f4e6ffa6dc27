#pragma once

#include "tasks/TBoss.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>

class TUrlQueueBoss;

// Asked on the main thread, while the boss waits, for more addresses: the
// handler calls AddUrl and SetMasterDone on the boss it is given.
using TUrlFeed = std::function<void(TUrlQueueBoss& boss)>;

// The boss of a task whose owner feeds it page addresses while it runs (the
// URL statistics and the link-back check): the owner refills the queue from
// the feed it gave, run on the main thread while the boss waits, until it
// sets MasterDone. One worker per address, at most WorkersCount at a time, started
// 50 ms apart.
//
// RunQueue() is the whole loop. Every record that arrives goes to
// HandleResult, also those still waiting when the run is stopped; a family
// that must not report after a stop tests Terminated() there.
class TUrlQueueBoss : public TBoss
{
    Q_OBJECT

public:
    explicit TUrlQueueBoss(TUrlFeed feed, QObject* parent = nullptr);

    // Set by the owner when no more addresses will come.
    void SetMasterDone(bool done) { m_masterDone.store(done); }
    bool MasterDone() const { return m_masterDone.load(); }

    // Appends an address to the queue (from the feed).
    void AddUrl(const QString& url);
    // Addresses waiting in the queue.
    int TotalUrls() const;

protected:
    // Runs until MasterDone is set, the queue is empty and no worker runs, or
    // until the boss is stopped; then hands on the records still waiting.
    void RunQueue();
    // Creates the worker of one address and adds it (AddWorker).
    virtual void StartWorker(const QString& url) = 0;

private:
    bool TakeUrl(QString& url);
    void StartWorkers();
    void HandleWaitingResults();

    // Asked for more addresses while MasterDone is false.
    const TUrlFeed m_feed;
    std::atomic_bool m_masterDone{false};
    mutable std::mutex m_urlsLock;
    QStringList m_urls;
};
