#pragma once

#include <QString>

#include <memory>

// One open database file: the engine's "database object". A connection is
// known to the whole process by its database name, which must be unique;
// TDBClass finds it again by that name for every statement it runs.
//
// Every connection runs with a write-ahead journal, so several connections
// (on several threads) can read and write one file at once without losing a
// write. Writers of this process take turns on a file in the order they
// come (TDbWriteGate), each waiting at most the busy timeout; reads never wait
// for a turn. A lock held by another process is waited for up to the busy
// timeout too. A connection is used by one thread at a time; a second
// thread that reaches it while it is busy gets a TDbError instead of sharing it.
class TDbConnection
{
public:
    static constexpr int BusyTimeoutMs = 10000;
    // The busy timeout of every connection: BusyTimeoutMs unless a test
    // shortens it (a wait for a lock that is never let go need not last 10 s).
    static void SetBusyTimeout(int ms);
    static int BusyTimeout();

    TDbConnection();
    ~TDbConnection();          // closes; errors while closing are ignored
    TDbConnection(const TDbConnection&) = delete;
    TDbConnection& operator=(const TDbConnection&) = delete;

    // The process-wide name. Raises TDbError when another connection holds
    // that name, or when this one is connected. An empty name frees the old one.
    void SetDatabaseName(const QString& name);
    const QString& DatabaseName() const;

    // The file to open. Changing it closes the connection.
    void SetFileName(const QString& path);
    const QString& FileName() const;

    // Caller's own number (a project connection keeps the project id here).
    int Tag = 0;

    // Opens FileName. The file must exist (templates lay files out, see
    // DbTemplates.h). Raises TDbError naming the file when it is missing, is
    // not a database or is damaged, cannot be written, or has no database name.
    // Nothing is ever created, overwritten or deleted here.
    void Open();
    // Closes; cached statements are finalised, an open transaction rolls back.
    void Close();
    bool Connected() const;
    void SetConnected(bool on) { on ? Open() : Close(); }

    // The inside, known only to the storage module's sources.
    struct Impl;

private:
    std::shared_ptr<Impl> d;
};
