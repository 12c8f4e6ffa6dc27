#include "settings/TKeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <memory>

namespace {

const QString kService = QStringLiteral("Quorvanev3");

struct Answer
{
    bool Finished = false;
    bool Ok = false;
    QString Text;
};

// Runs the job `makeJob` gives on a thread of its own, whose event loop
// carries the keychain's replies, and waits for its answer at most
// `timeoutMs`. The caller's thread runs no events meanwhile: nothing of the
// window can run in the middle of the caller. A keychain that does not
// answer in time counts as absent; its thread ends when the job does.
Answer runJob(const std::function<QKeychain::Job*()>& makeJob, int timeoutMs)
{
    auto answer = std::make_shared<Answer>();
    QThread* worker = QThread::create([makeJob, answer] {
        QEventLoop loop;
        std::unique_ptr<QKeychain::Job> job(makeJob());
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        Answer got;
        QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&](QKeychain::Job* finished) {
            got.Finished = true;
            got.Ok = finished->error() == QKeychain::NoError;
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
                got.Text = read->textData();
            loop.quit();
        });
        job->start();
        if (!got.Finished)
            loop.exec();
        *answer = got;
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    if (!worker->wait(QDeadlineTimer(timeoutMs)))
        return {};
    return *answer;
}

} // namespace

TKeychainSecretStore::TKeychainSecretStore(int timeoutMs)
    : m_timeoutMs(timeoutMs)
{
}

bool TKeychainSecretStore::Write(const QString& key, const QString& secret)
{
    return runJob(
               [key, secret] {
                   auto* job = new QKeychain::WritePasswordJob(kService);
                   job->setKey(key);
                   job->setTextData(secret);
                   return job;
               },
               m_timeoutMs)
        .Ok;
}

std::optional<QString> TKeychainSecretStore::Read(const QString& key)
{
    const Answer answer = runJob(
        [key] {
            auto* job = new QKeychain::ReadPasswordJob(kService);
            job->setKey(key);
            return job;
        },
        m_timeoutMs);
    if (!answer.Ok)
        return std::nullopt;
    return answer.Text;
}

void TKeychainSecretStore::Remove(const QString& key)
{
    runJob(
        [key] {
            auto* job = new QKeychain::DeletePasswordJob(kService);
            job->setKey(key);
            return job;
        },
        m_timeoutMs);
}
