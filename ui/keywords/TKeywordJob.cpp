#include "keywords/TKeywordJob.h"

#include "tasks/TBoss.h"
#include "util/ProgramLog.h"

#include <QThread>

TKeywordJob::TKeywordJob(QObject* parent)
    : QObject(parent)
{
}

TKeywordJob::~TKeywordJob()
{
    if (m_thread) {
        Cancel();
        m_thread->wait();
    }
}

bool TKeywordJob::Start(Work work)
{
    if (m_thread)
        return false;
    m_cancel.store(false);
    m_completed = false;
    m_error.clear();
    m_thread.reset(QThread::create([this, work = std::move(work)] {
        try {
            m_completed = work(m_cancel, [this](int done, int total) { emit progressed(done, total); });
        } catch (...) {
            m_completed = false;
            m_error = TBoss::CurrentExceptionText();
        }
    }));
    connect(m_thread.get(), &QThread::finished, this, &TKeywordJob::Ended, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void TKeywordJob::Ended()
{
    if (!m_thread)
        return;
    m_thread->wait();
    m_thread.reset();
    if (!m_error.isEmpty())
        ProgramLog::LogFailure(QStringLiteral("Keyword list"), m_error);
    emit finished(m_completed, m_error);
}
