/*
 * Runs SQL texts on a named connection through SQLite and hands results back as Qt values. A query
 * takes hold of the connection for its thread on construction and keeps it until destroyed. Open
 * and ExecSQL both go through Start, which prepares and runs the statements of a text in turn and
 * leaves the last one bound for them to step; Next and the value getters then work on its current
 * row. Prepare, the Bind methods, Step and Reset form a second path that runs one statement
 * repeatedly with new values. Both paths make the first step through FirstStep, where a write
 * waits for its turn on the file, and Close gives back the statements and the turn.
 */
#include "storage/TDbQuery.h"

#include "storage/DbDiagnostics.h"
#include "storage/TDbConnectionImpl.h"
#include "storage/TDbError.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QVarLengthArray>

namespace {

// What a column's declared type says about its values, since SQLite itself stores booleans as
// integers and dates as text here.
enum FieldKind { PlainField, BoolField, DateTimeField };

// Fixed width, largest unit first, so stored times sort as text in time order:
// 2024-03-05T07:08:09.010.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// Decides where a parameter name ends. With '_' and '$' included, :S1_x is read whole and is not
// mistaken for :S1.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Marks, for every :Sn parameter in a statement text with n < marks.size(),
// marks[n]; string literals, quoted names and comments are skipped.
template <typename Marks>
void markParameters(const QString& sql, Marks& marks)
{
    const int n = sql.size();
    int i = 0;
    auto skipQuoted = [&](QChar close) {
        ++i;
        while (i < n) {
            if (sql[i] == close) {
                // A doubled quote stays inside the literal, so in 'it''s :S0' the :S0 is still
                // text. Brackets have no such escape: the first ']' closes the name.
                if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                    i += 2;  // doubled quote inside the literal
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            skipQuoted(c);
        } else if (c == QLatin1Char('[')) {
            skipQuoted(QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed comment runs to the end of the text.
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':')) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            const QStringView name = QStringView(sql).mid(i + 1, j - i - 1);
            // The whole rest of the name must be a number: :S10 marks 10 and not 1, while :S1x
            // marks nothing. Numbers beyond the marks are passed over.
            if (name.size() > 1 && (name[0] == QLatin1Char('S') || name[0] == QLatin1Char('s')) && name[1].isDigit()) {
                bool ok = false;
                const qsizetype number = name.mid(1).toInt(&ok);
                if (ok && number < marks.size())
                    marks[number] = true;
            }
            i = j;
        } else {
            ++i;
        }
    }
}

// True when only blanks, semicolons and comments lie between p and end.
bool isBlankSql(const char* p, const char* end)
{
    while (p < end) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == ';') {
            ++p;
        } else if (c == '-' && p + 1 < end && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            p += 2;
            while (p + 1 < end && !(p[0] == '*' && p[1] == '/'))
                ++p;
            // Steps over the closing mark; without one, the comment takes the rest of the text.
            p = p + 1 < end ? p + 2 : end;
        } else {
            return false;
        }
    }
    return true;
}

// n of a parameter named ":Sn" (any prefix SQLite accepts, either case); -1 otherwise.
int slotNumber(const char* name)
{
    if (!name || !name[0] || (name[1] != 'S' && name[1] != 's') || !name[2])
        return -1;
    int n = 0;
    for (const char* p = name + 2; *p; ++p) {
        // Testing n before it is multiplied keeps it inside an int: at most 100000000 * 10 + 9.
        // Unnamed parameters, a bare ":S" and names such as ":S1x" all give -1.
        if (*p < '0' || *p > '9' || n > 100000000)
            return -1;
        n = n * 10 + (*p - '0');
    }
    return n;
}

// True for a statement that changes the file, or a BEGIN that takes the
// write lock at once (SQLite counts every BEGIN as read-only).
bool writesFile(sqlite3_stmt* stmt)
{
    if (!sqlite3_stmt_readonly(stmt))
        return true;
    // Collapsing blanks and raising the case lets "begin\n  immediate" match. A plain BEGIN takes
    // no write lock, so it counts as a read, and the first write after it asks for the turn.
    const QByteArray text = QByteArray(sqlite3_sql(stmt)).simplified().toUpper();
    return text.startsWith("BEGIN IMMEDIATE") || text.startsWith("BEGIN EXCLUSIVE");
}

bool isLockConflict(int rc)
{
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// Looks for parts of the declared type, so BOOLEAN, DATETIME and DATE are all recognised. SQLite
// gives no declared type for an expression such as COUNT(*), which therefore stays plain.
int fieldKind(const char* declared)
{
    if (!declared)
        return PlainField;
    const QByteArray type = QByteArray(declared).toUpper();
    if (type.contains("BOOL"))
        return BoolField;
    if (type.contains("DATE") || type.contains("TIMESTAMP"))
        return DateTimeField;
    return PlainField;
}

// SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because callers pass
// temporaries.
int bindUtf8(sqlite3_stmt* stmt, int slot, const QByteArray& text)
{
    return sqlite3_bind_text64(stmt, slot, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Chooses SQLite's storage class from the type held in the variant. Types not listed are stored as
// their text form.
int bindValue(sqlite3_stmt* stmt, int slot, const QVariant& v)
{
    if (v.isNull())
        return sqlite3_bind_null(stmt, slot);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, slot, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(stmt, slot, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, slot, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob64(stmt, slot, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime:
        // Written as local time without an offset; readDateTime reads text without an offset as
        // local time too, so both directions agree.
        return bindUtf8(stmt, slot, v.toDateTime().toLocalTime().toString(kDateTimeFormat).toUtf8());
    case QMetaType::QDate:
        return bindUtf8(stmt, slot, v.toDate().toString(Qt::ISODate).toUtf8());
    default:
        return bindUtf8(stmt, slot, v.toString().toUtf8());
    }
}

// Accepts a 'T' or a blank between date and time, as in "2024-03-05 07:08:09". Text that is no
// date comes back unchanged as a string, so the caller still sees what is stored.
QVariant readDateTime(const QString& text)
{
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid() && text.size() > 10 && text[10] == QLatin1Char(' ')) {
        QString iso = text;
        iso[10] = QLatin1Char('T');
        dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
    }
    if (!dt.isValid())
        return text;
    return dt;
}

} // namespace

TDbQuery::TDbQuery(const QString& database, bool logging)
    : m_database(database), m_logging(logging), m_conn(FindConnection(database))
{
    // The mutex is recursive, so one thread may nest queries on a connection. Another thread fails
    // at once instead of waiting.
    m_hold = std::unique_lock(m_conn->use, std::try_to_lock);
    if (!m_hold.owns_lock())
        throw TDbError(QStringLiteral("Database \"%1\" is in use by another thread").arg(database));
    // Asked again under the lock, as the connection may have been closed after FindConnection
    // returned it.
    if (!m_conn->db)
        throw TDbError(QStringLiteral("Database \"%1\" is not connected").arg(database));
}

TDbQuery::~TDbQuery()
{
    Close();
}

// Requires each value passed in to be named in the text: with two values and only :S0 in the text,
// it raises for S1. A parameter in the text that has no value is not reported here.
void TDbQuery::CheckParams(const QString& sql, const TDbParams& params)
{
    if (params.isEmpty())
        return;
    QVarLengthArray<bool, 32> present(params.size(), false);
    markParameters(sql, present);
    for (int i = 0; i < params.size(); ++i) {
        if (!present[i])
            throw TDbError(QStringLiteral("Parameter 'S%1' not found").arg(i));
    }
}

// Reads the connection's last error, so it has to be called before any other SQLite call on that
// connection replaces it.
void TDbQuery::Raise()
{
    throw TDbError(m_conn->ErrorText());
}

// Prepares the statement that starts at a byte offset of the UTF-8 text and returns its index. For
// "DELETE FROM t; SELECT 1" the first call records tailOffset 14 and last = false; the call with
// offset 14 records 23 and last = true.
int TDbQuery::PrepareNext(int offset)
{
    const QByteArray& text = m_chain->utf8;
    const char* start = text.constData() + offset;
    const char* end = text.constData() + text.size();
    const char* tail = nullptr;
    sqlite3_stmt* stmt = nullptr;
    // Tells SQLite that a cached statement will be kept for long; one-off chains do without the
    // hint.
    const unsigned flags = m_chain->cached ? SQLITE_PREPARE_PERSISTENT : 0;
    if (sqlite3_prepare_v3(m_conn->db, start, static_cast<int>(end - start), flags, &stmt, &tail) != SQLITE_OK)
        Raise();
    TDbPrepared p;
    p.stmt = stmt;
    p.tailOffset = static_cast<int>((tail ? tail : end) - text.constData());
    p.last = isBlankSql(tail ? tail : end, end);
    p.writes = stmt && writesFile(stmt);
    if (stmt) {
        const int count = sqlite3_bind_parameter_count(stmt);
        for (int slot = 1; slot <= count; ++slot) {
            const int n = slotNumber(sqlite3_bind_parameter_name(stmt, slot));
            if (n >= 0)
                p.bindings.emplace_back(slot, n);
        }
    }
    // Adding to the vector may move its elements, so a TDbPrepared reference taken before this
    // call must not be used after it.
    m_chain->statements.push_back(std::move(p));
    return static_cast<int>(m_chain->statements.size()) - 1;
}

void TDbQuery::Bind(TDbPrepared& p, const TDbParams& params)
{
    for (const auto& [slot, n] : p.bindings) {
        // A parameter numbered beyond the given values is left as it is.
        if (n < params.size() && bindValue(p.stmt, slot, params[n]) != SQLITE_OK)
            Raise();
    }
}

// Makes the step that begins a run. Reads go straight to SQLite; a write first gets this
// connection's turn, and EnterWrite raises when the turn does not come.
int TDbQuery::FirstStep(sqlite3_stmt* stmt, bool writes)
{
    if (!writes)
        return sqlite3_step(stmt);
    m_conn->EnterWrite();
    sqlite3* db = m_conn->db;
    // With nothing of its own open, a write SQLite refused for a lock can
    // start again from nothing. SQLite answers some conflicts at once,
    // without its busy wait (another process recovering the journal, a
    // snapshot a commit outdated while the write lock was sought); those are
    // tried again, within the busy timeout, before the failure is reported.
    // A write on top of an open read cannot be helped by trying again: the
    // read keeps its old snapshot until it ends.
    if (sqlite3_txn_state(db, nullptr) != SQLITE_TXN_NONE)
        return sqlite3_step(stmt);
    QElapsedTimer clock;
    clock.start();
    int rc = sqlite3_step(stmt);
    // Pauses double from 1 to 64 ms and then stay at 100 ms. A pause that would reach the busy
    // timeout is not begun, and the last result code goes back to the caller.
    for (int pauseMs = 1; isLockConflict(rc) && sqlite3_txn_state(db, nullptr) == SQLITE_TXN_NONE
                          && clock.elapsed() + pauseMs < TDbConnection::BusyTimeout();
         pauseMs = qMin(pauseMs * 2, 100)) {
        sqlite3_reset(stmt);
        QThread::msleep(pauseMs);
        rc = sqlite3_step(stmt);
    }
    return rc;
}

// Discards any rows and returns the growth of the connection's change counter. The difference also
// counts rows changed by triggers, and is 0 for a SELECT.
int TDbQuery::StepToEnd(TDbPrepared& p)
{
    const sqlite3_int64 before = sqlite3_total_changes64(m_conn->db);
    int rc = FirstStep(p.stmt, p.writes);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(p.stmt);
    if (rc != SQLITE_DONE)
        Raise();
    return static_cast<int>(sqlite3_total_changes64(m_conn->db) - before);
}

void TDbQuery::Start(const QString& sql, const TDbParams& params)
{
    Close();
    // Checked before a chain is taken, so a wrong parameter list runs none of the statements.
    CheckParams(sql, params);
    if (m_logging)
        DbDiagnostics::LogStatement(m_database, TDBClass::RenderStatement(sql, params));
    m_chain = m_conn->AcquireChain(sql);
    int index = 0;
    int offset = 0;
    for (;;) {
        // A chain from the cache may already hold its statements; only those not reached before
        // are prepared, from where the previous one ended.
        if (index >= static_cast<int>(m_chain->statements.size()))
            index = PrepareNext(offset);
        TDbPrepared& p = m_chain->statements[index];
        if (p.stmt)
            Bind(p, params);
        // The last statement is bound but not stepped, because Open wants its rows and ExecSQL its
        // change count. Earlier ones have already run by then, and no transaction is added around
        // them. A blank remainder leaves m_current at -1.
        if (p.last) {
            m_current = p.stmt ? index : -1;
            return;
        }
        if (p.stmt)
            StepToEnd(p);
        offset = p.tailOffset;
        ++index;
    }
}

// Leaves the query on the first row, or at the end when there is none. A write that returns no
// rows is carried out by this one step.
void TDbQuery::Open(const QString& sql, const TDbParams& params)
{
    Start(sql, params);
    if (m_current < 0)
        return;
    const TDbPrepared& p = m_chain->statements[m_current];
    sqlite3_stmt* stmt = p.stmt;
    const int rc = FirstStep(stmt, p.writes);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Raise();
    // Names and kinds are read after the first step: a statement SQLite had to
    // prepare again (the schema changed) may have other columns than last time.
    const int count = sqlite3_column_count(stmt);
    m_fieldNames.resize(count);
    m_fieldKinds.resize(count);
    for (int i = 0; i < count; ++i) {
        m_fieldNames[i] = QString::fromUtf8(sqlite3_column_name(stmt, i));
        m_fieldKinds[i] = fieldKind(sqlite3_column_decltype(stmt, i));
    }
    m_eof = rc != SQLITE_ROW;
}

void TDbQuery::Next()
{
    // Needed because SQLite starts a finished statement over when it is stepped again.
    if (m_eof)
        return;
    const int rc = sqlite3_step(m_chain->statements[m_current].stmt);
    if (rc == SQLITE_DONE)
        m_eof = true;
    else if (rc != SQLITE_ROW)
        Raise();
}

// The stored type decides first and the declared kind refines it: 1 in a BOOLEAN column gives
// true, text in a DATETIME column a QDateTime, but an integer there stays a number. Null, no
// current row and a column out of range all give an invalid QVariant.
QVariant TDbQuery::Value(int column) const
{
    if (m_eof || column < 0 || column >= m_fieldNames.size())
        return QVariant();
    sqlite3_stmt* stmt = m_chain->statements[m_current].stmt;
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: {
        const qlonglong v = sqlite3_column_int64(stmt, column);
        if (m_fieldKinds[column] == BoolField)
            return QVariant(v != 0);
        return QVariant(v);
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        // The text is fetched before its byte count, so the count belongs to the UTF-8 form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const QString s = QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
        if (m_fieldKinds[column] == DateTimeField)
            return readDateTime(s);
        return QVariant(s);
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, column)));
    }
    default:
        return QVariant();
    }
}

bool TDbQuery::IsNull(int column) const
{
    if (m_eof || column < 0 || column >= m_fieldNames.size())
        return true;
    return sqlite3_column_type(m_chain->statements[m_current].stmt, column) == SQLITE_NULL;
}

// SQLite converts other types: Null gives 0 and the text "12abc" gives 12. IsNull tells a Null
// from a real 0.
qint64 TDbQuery::IntValue(int column) const
{
    if (m_eof || column < 0 || column >= m_fieldNames.size())
        return 0;
    return sqlite3_column_int64(m_chain->statements[m_current].stmt, column);
}

double TDbQuery::FloatValue(int column) const
{
    if (m_eof || column < 0 || column >= m_fieldNames.size())
        return 0;
    return sqlite3_column_double(m_chain->statements[m_current].stmt, column);
}

// Gives an empty string for Null. Call IsNull beforehand if it matters, because SQLite leaves the
// column's type undefined after a conversion.
QString TDbQuery::TextValue(int column) const
{
    if (m_eof || column < 0 || column >= m_fieldNames.size())
        return QLatin1String("");
    sqlite3_stmt* stmt = m_chain->statements[m_current].stmt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)) : QString(QLatin1String(""));
}

// Points into SQLite's own memory without copying. The view ends with the next step, reset or
// close, or when the same column is converted to another form.
QByteArrayView TDbQuery::Utf8Value(int column) const
{
    if (m_eof || column < 0 || column >= m_fieldNames.size())
        return {};
    sqlite3_stmt* stmt = m_chain->statements[m_current].stmt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(stmt, column)) : QByteArrayView();
}

// Returns the changes of the last statement only: for "DELETE FROM a; DELETE FROM b" that is the
// count for b.
int TDbQuery::ExecSQL(const QString& sql, const TDbParams& params)
{
    Start(sql, params);
    if (m_current < 0)
        return 0;
    const int changed = StepToEnd(m_chain->statements[m_current]);
    Close();
    return changed;
}

// Readies a single statement without running it; a text with a second statement or with none is
// refused.
void TDbQuery::Prepare(const QString& sql)
{
    Close();
    if (m_logging)
        DbDiagnostics::LogStatement(m_database, sql);
    m_chain = m_conn->AcquireChain(sql);
    if (m_chain->statements.empty())
        PrepareNext(0);
    const TDbPrepared& p = m_chain->statements.front();
    if (!p.stmt || !p.last)
        throw TDbError(QStringLiteral("Prepare takes one statement: %1").arg(sql));
    m_current = 0;
    const int count = sqlite3_column_count(p.stmt);
    m_fieldNames.resize(count);
    // Kinds stay plain on this path, so Value returns booleans as integers and dates as text.
    m_fieldKinds.fill(PlainField, count);
    for (int i = 0; i < count; ++i)
        m_fieldNames[i] = QString::fromUtf8(sqlite3_column_name(p.stmt, i));
    m_eof = true;
}

// SQLite numbers parameters by first appearance, not by n: in "VALUES (:S1, :S0)" S1 has slot 1
// and S0 slot 2.
int TDbQuery::SlotOf(int n) const
{
    if (m_current != 0)
        throw TDbError(QStringLiteral("No statement prepared"));
    for (const auto& [slot, param] : m_chain->statements.front().bindings) {
        if (param == n)
            return slot;
    }
    throw TDbError(QStringLiteral("Parameter 'S%1' not found").arg(n));
}

// SQLite refuses to bind to a statement that was stepped and not reset, so call Reset between
// runs. Values not bound anew keep their last setting.
void TDbQuery::BindInt(int n, qint64 value)
{
    if (sqlite3_bind_int64(m_chain->statements.front().stmt, SlotOf(n), value) != SQLITE_OK)
        Raise();
}

void TDbQuery::BindFloat(int n, double value)
{
    if (sqlite3_bind_double(m_chain->statements.front().stmt, SlotOf(n), value) != SQLITE_OK)
        Raise();
}

// The bytes are copied, so the caller may reuse its buffer at once.
void TDbQuery::BindText(int n, const QByteArray& utf8)
{
    if (bindUtf8(m_chain->statements.front().stmt, SlotOf(n), utf8) != SQLITE_OK)
        Raise();
}

bool TDbQuery::Step()
{
    if (m_current != 0)
        throw TDbError(QStringLiteral("No statement prepared"));
    const TDbPrepared& p = m_chain->statements.front();
    // A statement is busy between its first row and its end. Only the step that begins a run needs
    // the write turn and the retries.
    const int rc = sqlite3_stmt_busy(p.stmt) ? sqlite3_step(p.stmt) : FirstStep(p.stmt, p.writes);
    if (rc == SQLITE_ROW) {
        m_eof = false;
        return true;
    }
    m_eof = true;
    if (rc != SQLITE_DONE) {
        // The error stays readable until the statement is reset.
        const QString error = m_conn->ErrorText();
        // Reset comes before the turn is offered on, as a write statement still running would hold
        // it back.
        sqlite3_reset(p.stmt);
        m_conn->LeaveWriteIfDone();
        throw TDbError(error);
    }
    // Outside a transaction each finished write lets other writers in; inside one the turn stays
    // until the transaction ends.
    m_conn->LeaveWriteIfDone();
    return false;
}

// Makes the statement ready for another run and keeps its bound values.
void TDbQuery::Reset()
{
    if (m_current == 0)
        sqlite3_reset(m_chain->statements.front().stmt);
    m_eof = true;
    m_conn->LeaveWriteIfDone();
}

// Belongs to the connection, not to this query: an insert by a nested query changes it too. It is
// 0 before the first insert.
qint64 TDbQuery::LastInsertId() const
{
    return sqlite3_last_insert_rowid(m_conn->db);
}

// May be called repeatedly, since clearing m_chain prevents a second release. The thread's hold on
// the connection remains, so the query can be used again.
void TDbQuery::Close()
{
    if (m_chain)
        m_conn->ReleaseChain(m_chain);
    // Comes after the release because the turn is kept while a write statement is running.
    if (m_conn)
        m_conn->LeaveWriteIfDone();
    m_chain = nullptr;
    m_current = -1;
    m_fieldNames.clear();
    m_fieldKinds.clear();
    m_eof = true;
}

// SQLite leaves autocommit at BEGIN or an outermost SAVEPOINT and returns to it on commit or
// rollback; a lone write statement does not count.
bool TDbQuery::InTransaction() const
{
    return m_conn->db && sqlite3_get_autocommit(m_conn->db) == 0;
}
