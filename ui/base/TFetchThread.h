#pragma once

#include "base/OffThread.h"

#include <QObject>
#include <QString>

// One GET with the engine's HTTP client, run in the background (TOffThread)
// so a window never waits for the network. Connect finished() and read
// Body() there. Freeing the object stops a running fetch (within tens of
// milliseconds) and waits for it; finished() then does not come.
class TFetchThread : public QObject
{
    Q_OBJECT
public:
    // timeoutMs <= 0: the client's default.
    TFetchThread(const QString& url, int timeoutMs, QObject* parent = nullptr);

    void Start();
    const QString& Url() const { return m_url; }
    // The trimmed body or "ERROR"; valid after finished().
    QString Body() const { return m_body; }
    void Stop() { m_run.Cancel(); }

signals:
    void finished();

private:
    QString m_url;
    int m_timeoutMs;
    QString m_body;
    TOffThread m_run;
};
