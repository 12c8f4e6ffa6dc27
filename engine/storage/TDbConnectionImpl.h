#pragma once

// Inside of a connection, shared by TDbConnection and TDbQuery only; the
// SQLite API does not leak out of the storage module's sources.

#include "storage/TDbConnection.h"
#include "storage/TDbWriteGate.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// One prepared statement of a statement text.
struct TDbPrepared
{
    sqlite3_stmt* stmt = nullptr;             // null for a blank remainder
    std::vector<std::pair<int, int>> bindings;   // (SQLite parameter slot, n of :Sn)
    int tailOffset = 0;                       // where the next statement starts (UTF-8 bytes)
    bool last = true;                         // nothing but blanks follows
    bool writes = false;                      // changes the file, or begins a write transaction
};

// The statements of one text, prepared one after the other as the text runs
// (a statement may need a table an earlier one creates).
struct TDbChain
{
    QByteArray utf8;
    std::vector<TDbPrepared> statements;
    bool cached = false;
    bool inUse = false;

    ~TDbChain()
    {
        for (TDbPrepared& p : statements)
            sqlite3_finalize(p.stmt);
    }
};

struct TDbConnection::Impl
{
    QString databaseName;
    QString fileName;
    sqlite3* db = nullptr;
    // Held by the thread running a query; another thread that arrives then is refused.
    std::recursive_mutex use;
    QHash<QString, TDbChain*> cache;
    // The file's write turns, and whether this connection holds one: from
    // the start of its first write until it is back out of any transaction.
    std::shared_ptr<TDbWriteGate> gate;
    bool writing = false;
    // When the current wait for a lock on the file began (SQLite's busy handler).
    std::chrono::steady_clock::time_point lockWaitStart;

    static constexpr int MaxCachedTexts = 256;

    // Takes this connection's write turn on the file unless it holds it
    // already (a statement inside its own transaction or savepoint). Raises
    // TDbError, with the reason, when the turn does not come.
    void EnterWrite();
    // Hands the turn on once the connection has no transaction open and no
    // write statement running.
    void LeaveWriteIfDone();
    // The last error of a statement: SqliteErrorText, naming who holds the
    // file when it was locked.
    QString ErrorText() const;

    void ClearCache();
    // The chain of `sql`, cached when it is free; a fresh uncached one while
    // the cached one is running (a nested use of the same text).
    TDbChain* AcquireChain(const QString& sql);
    void ReleaseChain(TDbChain* chain);
};

// The connection's last error, with the extended code of a lock conflict.
QString SqliteErrorText(sqlite3* db);

// Finds a connected connection by database name (case-insensitive).
// Raises TDbError when no connection of that name exists or it is closed.
std::shared_ptr<TDbConnection::Impl> FindConnection(const QString& databaseName);
