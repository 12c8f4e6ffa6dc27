/*
 * Runs one work at a time on a worker thread and hands its result back through the owner's event
 * loop. Launch stores the delivery, and Ended clears the thread before calling it.
 */
#include "base/OffThread.h"

#include "util/ProgramLog.h"

#include <QThread>

TOffThread::TOffThread(QObject* parent)
    : QObject(parent)
{
}

TOffThread::~TOffThread()
{
    Cancel();
    Drop();
}

void TOffThread::Drop()
{
    if (!m_thread)
        return;
    m_thread->wait();
    m_thread.reset();
    m_deliver = nullptr;
}

bool TOffThread::Launch(std::function<void()> work, std::function<void()> deliver)
{
    m_cancel.store(false);
    m_deliver = std::move(deliver);
    m_thread.reset(QThread::create(std::move(work)));
    // Queued, because the worker emits the signal while Ended must run on the owner's thread.
    connect(m_thread.get(), &QThread::finished, this, &TOffThread::Ended, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void TOffThread::Ended()
{
    if (!m_thread)
        return;
    m_thread->wait();
    m_thread.reset();
    // Taken first: `done` may start the next work.
    const std::function<void()> deliver = std::exchange(m_deliver, {});
    deliver();
}

QString TOffThread::FailureText()
{
    return ProgramLog::CurrentExceptionText();
}
