/*
 * Runs one GET in the first function given to m_run and takes the outcome in the second, which
 * fills m_reply and then signals.
 */
#include "base/TFetchThread.h"

#include "net/TWebStuff.h"

TFetchThread::TFetchThread(const QString& url, int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_url(url)
    , m_timeoutMs(timeoutMs)
{
}

void TFetchThread::Start()
{
    m_run.Start(
        [this] {
            TWebStuff http;
            http.SetStopFlag(&m_run.CancelFlag());
            if (m_timeoutMs > 0)
                http.SetTimeOut(m_timeoutMs);
            return http.Get(m_url);
        },
        [this](TOffThreadResult<TWebReply> result) {
            m_reply = result.Ok() ? std::move(result.Value) : TWebReply::Failed(result.Failure);
            // m_reply is set before this, because connected slots read Reply().
            emit finished();
        });
}
