#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// Write turns on one database file, first come first served, among the
// connections of this process.
//
// SQLite's own wait for a lock polls: a connection that finds the file
// locked sleeps and looks again, and keeps no place in any queue. A writer
// that commits and at once begins again can so hold the file through every
// look of another for the whole busy timeout, and that writer's store fails.
// Every write on a connection first takes its turn here, so within the
// process a writer never waits behind more than the writers that came
// before it. SQLite's busy timeout still arbitrates with other processes.
class TDbWriteGate
{
public:
    // The gate of a file, by its canonical path; every connection to the
    // file shares it while any of them holds it.
    static std::shared_ptr<TDbWriteGate> ForFile(const QString& canonicalPath);

    enum class Entry {
        Entered,
        TimedOut,                   // the writers ahead did not finish within the time given
        TimedOutBehindOtherProcess, // ... as the one holding the turn waited for another process
        OwnThread,                  // this thread holds the turn through another connection
    };

    // Waits for `owner`'s turn, at most `timeoutMs`. A thread that already
    // holds the turn through another owner would wait for itself; it is
    // told so at once.
    Entry Enter(const void* owner, int timeoutMs);
    // Hands the turn on to the writer that has waited longest.
    void Leave(const void* owner);
    // `owner`, holding the turn, waits for a lock on the file that another
    // process holds (the writers of this process take turns here): a writer
    // that times out behind it is told so.
    void HolderWaitsOutside(const void* owner);

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    const void* m_holder = nullptr;
    std::thread::id m_holderThread;
    bool m_holderWaitedOutside = false;         // in the current turn
    std::deque<unsigned long long> m_waiting;   // tickets, in arrival order
    unsigned long long m_nextTicket = 0;
};
