#pragma once

#include "net/TWebReply.h"

#include <QString>
#include <QThread>

#include <atomic>

// One GET with the engine's HTTP client on a thread of its own, so a window
// never waits for the network. Connect finished() and read Reply() there.
// Freeing the object stops a running fetch (within tens of milliseconds) and
// waits for the thread.
class TFetchThread : public QThread
{
    Q_OBJECT
public:
    // timeoutMs <= 0: the client's default.
    TFetchThread(const QString& url, int timeoutMs, QObject* parent = nullptr);
    ~TFetchThread() override;

    const QString& Url() const { return m_url; }
    // The page or why there is none; valid after finished().
    const TWebReply& Reply() const { return m_reply; }
    // The page; empty when there is none.
    QString Body() const { return m_reply.Body(); }
    void Stop() { m_stop.store(true); }

protected:
    void run() override;

private:
    QString m_url;
    int m_timeoutMs;
    TWebReply m_reply = TWebReply::Failed();
    std::atomic_bool m_stop{false};
};
