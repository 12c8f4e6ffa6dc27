/*
 * Ties a thread to its HTTP client through one atomic flag, which stops both the body and a
 * running transfer.
 */
#include "update/TBaseUpdater.h"

#include "util/Clock.h"

TBaseUpdater::TBaseUpdater(QObject* parent)
    : QThread(parent)
    , m_http(std::make_unique<TWebStuff>())
{
    m_http->SetStopFlag(&m_terminated);
}

TBaseUpdater::~TBaseUpdater()
{
    StopAndWait();
}

void TBaseUpdater::StopAndWait()
{
    Terminate();
    // Returns at once when the thread never started or has ended, so repeated calls are harmless.
    wait();
}

void TBaseUpdater::SetProxy(const QString& user, const QString& password, bool basicAuth, int port,
                            const QString& host)
{
    m_http->SetProxy(user, password, basicAuth, port, host);
}

void TBaseUpdater::Terminate()
{
    // Raised before the disconnect, so a body whose transfer breaks off already finds
    // IsTerminated() true.
    m_terminated.store(true);
    m_http->Disconnect();
}

QString TBaseUpdater::WithCacheBuster(const QString& url)
{
    const QChar joiner = url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return url + joiner + QString::number(Clock::instance().randomInt(0, 4999));
}
