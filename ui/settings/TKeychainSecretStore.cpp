#include "settings/TKeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace {

const QString kService = QStringLiteral("Quorvanev3");

// Runs a keychain job to its end or the time-out and disposes of it: a
// finished job now, one still running when it ends. True when it finished
// without error; `read` is called on the finished job before it goes.
bool runJob(QKeychain::Job* job, int timeoutMs, const std::function<void(QKeychain::Job&)>& read = {})
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    bool finished = false;
    {
        QEventLoop loop;
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        job->start();
        if (!finished)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished) {
        job->setAutoDelete(true);
        return false;
    }
    const bool ok = job->error() == QKeychain::NoError;
    if (ok && read)
        read(*job);
    job->deleteLater();
    return ok;
}

} // namespace

TKeychainSecretStore::TKeychainSecretStore(int timeoutMs)
    : m_timeoutMs(timeoutMs)
{
}

bool TKeychainSecretStore::Write(const QString& key, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(secret);
    return runJob(job, m_timeoutMs);
}

std::optional<QString> TKeychainSecretStore::Read(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    std::optional<QString> result;
    runJob(job, m_timeoutMs, [&](QKeychain::Job& j) { result = static_cast<QKeychain::ReadPasswordJob&>(j).textData(); });
    return result;
}

void TKeychainSecretStore::Remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    runJob(job, m_timeoutMs);
}
