/*
 * Queues the writers of one process for each database file. ForFile gives the same path the same
 * gate while someone holds it; Enter draws a ticket and sleeps until the turn is free and that
 * ticket is at the front; Leave frees the turn and wakes the waiters. Each gate's state is guarded
 * by its own lock, the table of gates by a global one.
 */
#include "storage/TDbWriteGate.h"

#include <QHash>

#include <algorithm>
#include <chrono>

namespace {

std::mutex g_gatesLock;

QHash<QString, std::weak_ptr<TDbWriteGate>>& gates()
{
    static QHash<QString, std::weak_ptr<TDbWriteGate>> g;
    return g;
}

} // namespace

std::shared_ptr<TDbWriteGate> TDbWriteGate::ForFile(const QString& canonicalPath)
{
    std::lock_guard guard(g_gatesLock);
    auto& all = gates();
    if (auto gate = all.value(canonicalPath).lock())
        return gate;
    // Gates of files no connection has open any more are dropped as new ones come.
    all.removeIf([](const auto& entry) { return entry.value().expired(); });
    auto gate = std::make_shared<TDbWriteGate>();
    all.insert(canonicalPath, gate);
    return gate;
}

TDbWriteGate::Entry TDbWriteGate::Enter(const void* owner, int timeoutMs)
{
    std::unique_lock lock(m_lock);
    if (m_holder && m_holder != owner && m_holderThread == std::this_thread::get_id())
        return Entry::OwnThread;
    const unsigned long long ticket = m_nextTicket++;
    m_waiting.push_back(ticket);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto myTurn = [&] { return !m_holder && m_waiting.front() == ticket; };
    if (!m_changed.wait_until(lock, deadline, myTurn)) {
        // A ticket left behind would reach the front with nobody to take it and block every writer
        // after it.
        m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), ticket));
        // The writer behind may now be first.
        m_changed.notify_all();
        return m_holderWaitedOutside ? Entry::TimedOutBehindOtherProcess : Entry::TimedOut;
    }
    m_waiting.pop_front();
    m_holder = owner;
    m_holderThread = std::this_thread::get_id();
    m_holderWaitedOutside = false;
    return Entry::Entered;
}

void TDbWriteGate::HolderWaitsOutside(const void* owner)
{
    std::lock_guard guard(m_lock);
    if (m_holder == owner)
        m_holderWaitedOutside = true;
}

void TDbWriteGate::Leave(const void* owner)
{
    {
        std::lock_guard guard(m_lock);
        if (m_holder != owner)
            return;
        m_holder = nullptr;
        m_holderThread = std::thread::id();
    }
    // Every waiter is woken because each one tests its own ticket; waking a single one could pick
    // a writer that is not first and leave the turn unused.
    m_changed.notify_all();
}
