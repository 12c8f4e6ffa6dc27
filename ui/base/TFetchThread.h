#pragma once

#include "base/OffThread.h"
#include "net/TWebReply.h"

#include <QObject>
#include <QString>

// One GET with the engine's HTTP client, run in the background (TOffThread)
// so a window never waits for the network. Connect finished() and read
// Reply() there. Freeing the object stops a running fetch (within tens of
// milliseconds) and waits for it; finished() then does not come.
class TFetchThread : public QObject
{
    Q_OBJECT
public:
    // timeoutMs <= 0: the client's default.
    TFetchThread(const QString& url, int timeoutMs, QObject* parent = nullptr);

    void Start();
    const QString& Url() const { return m_url; }
    // The page or why there is none; valid after finished().
    const TWebReply& Reply() const { return m_reply; }
    // The page; empty when there is none.
    QString Body() const { return m_reply.Body(); }
    void Stop() { m_run.Cancel(); }

signals:
    void finished();

private:
    QString m_url;
    int m_timeoutMs;
    TWebReply m_reply = TWebReply::Failed();
    TOffThread m_run;
};
