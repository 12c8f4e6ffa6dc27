#include "storage/TDbConnection.h"

#include "storage/TDbConnectionImpl.h"
#include "storage/TDbError.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>

namespace {

std::atomic_int g_busyTimeoutMs{TDbConnection::BusyTimeoutMs};

// The busy timeout as the messages name it: "10 s", or "300 ms" when a
// test shortened it below whole seconds.
QString busyTimeoutText(int ms)
{
    return ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms);
}

// Every connection of the process by database name (lower-cased).
QMutex g_registryLock;
QHash<QString, std::weak_ptr<TDbConnection::Impl>>& registry()
{
    static QHash<QString, std::weak_ptr<TDbConnection::Impl>> r;
    return r;
}

QString registryKey(const QString& name)
{
    return name.toLower();
}

QString openError(const QString& file, const QString& why)
{
    return QStringLiteral("Unable to open database file \"%1\": %2").arg(QDir::toNativeSeparators(file), why);
}

// Runs one pragma or query and returns the first column of its first row.
bool firstValue(sqlite3* db, const char* sql, QString* value, QString* error)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (value)
                *value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK && error)
        *error = SqliteErrorText(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

// SQLite's wait for a lock on the file, as its own busy timeout waits, but
// telling the gate when a writer of this program holding its turn waits: the
// lock is then another process's.
int waitForLock(void* arg, int attempt)
{
    auto* impl = static_cast<TDbConnection::Impl*>(arg);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0)
        impl->lockWaitStart = now;
    if (impl->writing && impl->gate)
        impl->gate->HolderWaitsOutside(impl);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - impl->lockWaitStart).count();
    const int timeoutMs = TDbConnection::BusyTimeout();
    if (waited >= timeoutMs)
        return 0;
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int step = attempt < int(std::size(kSteps)) ? kSteps[attempt] : 100;
    sqlite3_sleep(int(std::min<long long>(step, timeoutMs - waited)));
    return 1;
}

} // namespace

void TDbConnection::Impl::ClearCache()
{
    for (TDbChain* chain : std::as_const(cache))
        delete chain;
    cache.clear();
}

TDbChain* TDbConnection::Impl::AcquireChain(const QString& sql)
{
    auto it = cache.find(sql);
    if (it != cache.end()) {
        if (!(*it)->inUse) {
            (*it)->inUse = true;
            return *it;
        }
        auto* fresh = new TDbChain;
        fresh->utf8 = sql.toUtf8();
        fresh->inUse = true;
        return fresh;
    }
    if (cache.size() >= MaxCachedTexts) {
        // Texts built with a varying number of parameters can grow the cache
        // without end; drop what is idle and start again.
        for (auto c = cache.begin(); c != cache.end();) {
            if ((*c)->inUse) {
                ++c;
            } else {
                delete *c;
                c = cache.erase(c);
            }
        }
    }
    auto* chain = new TDbChain;
    chain->utf8 = sql.toUtf8();
    chain->cached = true;
    chain->inUse = true;
    cache.insert(sql, chain);
    return chain;
}

void TDbConnection::Impl::ReleaseChain(TDbChain* chain)
{
    for (TDbPrepared& p : chain->statements) {
        if (p.stmt) {
            sqlite3_reset(p.stmt);
            sqlite3_clear_bindings(p.stmt);
        }
    }
    chain->inUse = false;
    if (!chain->cached)
        delete chain;
}

QString SqliteErrorText(sqlite3* db)
{
    if (!db)
        return QStringLiteral("out of memory");
    QString text = QString::fromUtf8(sqlite3_errmsg(db));
    // "database is locked" stands for several conflicts; the extended code
    // tells which one (a busy timeout, a stale snapshot, a recovery ...).
    const int code = sqlite3_extended_errcode(db);
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        text += QStringLiteral(" (SQLite code %1)").arg(code);
    return text;
}

QString TDbConnection::Impl::ErrorText() const
{
    // The writers of this program take turns, so one that holds its turn and
    // still finds the file locked was kept out by another process.
    if (db && writing && sqlite3_extended_errcode(db) == SQLITE_BUSY)
        return QStringLiteral("database is locked: another process holds \"%1\" (SQLite code %2)")
            .arg(QDir::toNativeSeparators(fileName))
            .arg(SQLITE_BUSY);
    return SqliteErrorText(db);
}

void TDbConnection::Impl::EnterWrite()
{
    if (writing || !gate)
        return;
    const int timeoutMs = TDbConnection::BusyTimeout();
    switch (gate->Enter(this, timeoutMs)) {
    case TDbWriteGate::Entry::Entered:
        writing = true;
        return;
    case TDbWriteGate::Entry::TimedOut:
        throw TDbError(QStringLiteral("database is locked: other connections of this program kept writing to \"%1\" "
                                      "for %2")
                           .arg(QDir::toNativeSeparators(fileName), busyTimeoutText(timeoutMs)));
    case TDbWriteGate::Entry::TimedOutBehindOtherProcess:
        throw TDbError(QStringLiteral("database is locked: another process held \"%1\" while this program's "
                                      "writers waited for it for %2")
                           .arg(QDir::toNativeSeparators(fileName), busyTimeoutText(timeoutMs)));
    case TDbWriteGate::Entry::OwnThread:
        throw TDbError(QStringLiteral("database is locked: this thread is writing to \"%1\" through another "
                                      "connection, and would wait for itself")
                           .arg(QDir::toNativeSeparators(fileName)));
    }
}

void TDbConnection::Impl::LeaveWriteIfDone()
{
    if (!writing)
        return;
    if (db) {
        if (!sqlite3_get_autocommit(db))
            return;
        for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
            if (sqlite3_stmt_busy(s) && !sqlite3_stmt_readonly(s))
                return;  // a write (one returning rows, say) is still running
        }
    }
    writing = false;
    gate->Leave(this);
}

std::shared_ptr<TDbConnection::Impl> FindConnection(const QString& databaseName)
{
    std::shared_ptr<TDbConnection::Impl> impl;
    {
        QMutexLocker lock(&g_registryLock);
        impl = registry().value(registryKey(databaseName)).lock();
    }
    if (!impl)
        throw TDbError(QStringLiteral("Database \"%1\" not found").arg(databaseName));
    return impl;
}

TDbConnection::TDbConnection() : d(std::make_shared<Impl>()) {}

TDbConnection::~TDbConnection()
{
    try {
        Close();
    } catch (...) {
    }
    QMutexLocker lock(&g_registryLock);
    if (!d->databaseName.isEmpty())
        registry().remove(registryKey(d->databaseName));
}

void TDbConnection::SetDatabaseName(const QString& name)
{
    if (name == d->databaseName)
        return;
    if (Connected())
        throw TDbError(QStringLiteral("Cannot rename database \"%1\" while it is connected").arg(d->databaseName));
    QMutexLocker lock(&g_registryLock);
    if (!name.isEmpty()) {
        const auto holder = registry().value(registryKey(name)).lock();
        if (holder && holder != d)
            throw TDbError(QStringLiteral("Database name \"%1\" is already in use").arg(name));
    }
    if (!d->databaseName.isEmpty())
        registry().remove(registryKey(d->databaseName));
    d->databaseName = name;
    if (!name.isEmpty())
        registry().insert(registryKey(name), d);
}

const QString& TDbConnection::DatabaseName() const
{
    return d->databaseName;
}

void TDbConnection::SetFileName(const QString& path)
{
    if (path == d->fileName)
        return;
    Close();
    d->fileName = path;
}

const QString& TDbConnection::FileName() const
{
    return d->fileName;
}

bool TDbConnection::Connected() const
{
    return d->db != nullptr;
}

void TDbConnection::Open()
{
    if (Connected())
        return;
    const QString file = d->fileName;
    if (d->databaseName.isEmpty())
        throw TDbError(openError(file, QStringLiteral("the connection has no database name")));
    if (file.isEmpty())
        throw TDbError(QStringLiteral("Unable to open database \"%1\": no file given").arg(d->databaseName));

    // SQLite would happily create a missing file or turn an empty one into a
    // database; both would hide a real fault, so look first.
    const QFileInfo info(file);
    if (!info.exists()) {
        if (!info.absoluteDir().exists())
            throw TDbError(openError(file, QStringLiteral("the folder does not exist")));
        throw TDbError(openError(file, QStringLiteral("the file does not exist")));
    }
    if (!info.isFile())
        throw TDbError(openError(file, QStringLiteral("it is not a file")));
    if (info.size() == 0)
        throw TDbError(openError(file, QStringLiteral("the file is empty, not a database")));

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](const QString& why) {
        sqlite3_close_v2(db);
        throw TDbError(openError(file, why));
    };
    if (rc != SQLITE_OK)
        fail(SqliteErrorText(db));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, waitForLock, d.get());
    if (sqlite3_db_readonly(db, "main") == 1)
        fail(QStringLiteral("the file is read-only"));

    const auto gate = TDbWriteGate::ForFile(info.canonicalFilePath());
    QString mode;
    QString error;
    if (!firstValue(db, "PRAGMA journal_mode", &mode, &error))
        fail(error);
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        // A file fresh from its template. Switching its journal takes the
        // file for this connection alone, and two connections switching at
        // once would refuse one another without waiting; in this process the
        // switch takes its write turn like any write.
        d->gate = gate;
        bool switched = false;
        try {
            d->EnterWrite();
            switched = firstValue(db, "PRAGMA journal_mode=WAL", &mode, &error);
        } catch (const TDbError& e) {
            error = e.Message();
        }
        d->LeaveWriteIfDone();  // not connected yet: always hands the turn on
        if (!switched)
            fail(error);
        if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            fail(QStringLiteral("the write-ahead journal cannot be used (is the folder writable?)"));
    }
    // With a write-ahead journal NORMAL keeps the file consistent after a crash
    // and saves a disk flush per transaction.
    if (!firstValue(db, "PRAGMA synchronous=NORMAL", nullptr, &error))
        fail(error);
    // A project's history runs to a gigabyte; the default 2 MB page cache
    // would send most reads of a report back to the system. The cache only
    // grows as pages are read, so small files stay small.
    if (!firstValue(db, "PRAGMA cache_size=-65536", nullptr, &error))
        fail(error);
    // Reading the schema catches a damaged first page now rather than at the first query.
    if (!firstValue(db, "SELECT count(*) FROM sqlite_master", nullptr, &error))
        fail(error);

    std::lock_guard guard(d->use);
    d->db = db;
    d->gate = gate;
}

void TDbConnection::Close()
{
    if (!d->db)
        return;
    std::lock_guard guard(d->use);
    d->ClearCache();
    sqlite3_close_v2(d->db);
    d->db = nullptr;
    // Closing ended any transaction the connection had open.
    d->LeaveWriteIfDone();
    d->gate.reset();
}

void TDbConnection::SetBusyTimeout(int ms)
{
    g_busyTimeoutMs.store(std::max(0, ms));
}

int TDbConnection::BusyTimeout()
{
    return g_busyTimeoutMs.load();
}
