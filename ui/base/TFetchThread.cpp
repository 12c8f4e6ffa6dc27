#include "base/TFetchThread.h"

#include "net/TWebStuff.h"

TFetchThread::TFetchThread(const QString& url, int timeoutMs, QObject* parent)
    : QThread(parent)
    , m_url(url)
    , m_timeoutMs(timeoutMs)
{
}

TFetchThread::~TFetchThread()
{
    Stop();
    wait();
}

void TFetchThread::run()
{
    TWebStuff http;
    http.SetStopFlag(&m_stop);
    if (m_timeoutMs > 0)
        http.SetTimeOut(m_timeoutMs);
    m_reply = http.Get(m_url);
}
