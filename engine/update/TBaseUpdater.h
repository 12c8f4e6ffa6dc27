#pragma once

#include "net/TWebStuff.h"

#include <QThread>

#include <atomic>
#include <memory>

// The base of the update check and the update download: a thread with its
// own HTTP client. The owner sets the properties, connects finished() (the
// "terminate event", delivered on the owner's thread after the body ended)
// and calls start(). The owner also owns the object: it frees it after
// finished(), or earlier, in which case the destructor stops and joins it.
class TBaseUpdater : public QThread
{
    Q_OBJECT
public:
    explicit TBaseUpdater(QObject* parent = nullptr);
    ~TBaseUpdater() override;

    void SetProxy(const QString& user, const QString& password, bool basicAuth, int port,
                  const QString& host);

    // Asks the thread to stop: a running transfer is dropped within tens of
    // milliseconds. Callable from any thread.
    void Terminate();
    bool IsTerminated() const { return m_terminated.load(); }
    // Why the work failed, in a few words for the user ("HTTP 500", "could
    // not connect"); empty when it did not. Read after finished().
    QString FailureReason() const { return m_failureReason; }

    // The address with a random number from 0 to 4999 as its query, so that no
    // cache answers: joined with '?' or, when the address has a query, with '&'.
    static QString WithCacheBuster(const QString& url);

protected:
    // Every class that adds members calls it first in its destructor, so the
    // thread body never outlives the members it uses.
    void StopAndWait();

    TWebStuff& Http() { return *m_http; }
    void SetFailureReason(const QString& reason) { m_failureReason = reason; }
    const std::atomic_bool* StopFlag() const { return &m_terminated; }

private:
    std::unique_ptr<TWebStuff> m_http;
    std::atomic_bool m_terminated{false};
    QString m_failureReason;
};
