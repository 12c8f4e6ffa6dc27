/*
 * Runs SQL against a database known by name, using a short-lived TDbQuery for each operation, and
 * turns the records into plain values, rows or sentinels. The readers open the query, copy what
 * they need while stepping through it and let a TDbError pass to the caller. Execute and
 * InsertValue catch that error, log it and answer with 0 or MissingInt. A transaction belongs to
 * the named connection rather than to an object here, so it spans calls and is shared by gateways
 * of the same name.
 */
#include "storage/TDBClass.h"

#include "storage/DbDiagnostics.h"
#include "storage/TDbError.h"
#include "storage/TDbQuery.h"

#include <cmath>

namespace {

TDbResult currentRow(const TDbQuery& q)
{
    TDbResult row;
    const QVector<QString>& names = q.FieldNames();
    row.Fields.reserve(names.size());
    for (int i = 0; i < names.size(); ++i)
        row.Fields.append(TDBRecord{names[i], q.Value(i)});
    return row;
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. Text is trimmed and tried as a
// whole number first, then as a real one, so " 42 " gives 42 and "3.7" gives 4, while "abc"
// raises. Callers deal with Null before coming here.
int toInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return static_cast<int>(v.toLongLong());
    case QMetaType::Double:
        return static_cast<int>(std::llround(v.toDouble()));
    default:
        break;
    }
    bool ok = false;
    const QString text = v.toString().trimmed();
    const int i = text.toInt(&ok);
    if (ok)
        return i;
    const double d = text.toDouble(&ok);
    if (ok)
        return static_cast<int>(std::llround(d));
    throw TDbError(QStringLiteral("Could not convert \"%1\" into an integer").arg(v.toString()));
}

} // namespace

TDBClass::TDBClass(const QString& database) : m_database(database) {}

TDBClass::~TDBClass() = default;

// The result is meant for reading: values go in without quotes, so it need not be valid SQL.
QString TDBClass::RenderStatement(const QString& sql, const TDbParams& params)
{
    QString text = sql;
    // Highest index first, so that S1 never takes the place of the start of S10.
    for (int i = params.size() - 1; i >= 0; --i)
        text.replace(QStringLiteral(":S") + QString::number(i), params[i].toString(), Qt::CaseInsensitive);
    return text;
}

int TDBClass::Execute(const QString& sql, const TDbParams& params)
{
    // A parameter the statement lacks is the caller's fault and reaches it;
    // everything that goes wrong while running is only logged.
    TDbQuery::CheckParams(sql, params);
    try {
        TDbQuery q(m_database, m_enableLogging);
        return q.ExecSQL(sql, params);
    } catch (const TDbError& e) {
        DbDiagnostics::LogFailure(m_database, RenderStatement(sql, params), e.Message());
        // Zero also means that the statement ran and changed nothing; the caller cannot tell the
        // two apart, but the log can.
        return 0;
    }
}

int TDBClass::ExecuteScript(const QList<TDbStatement>& statements)
{
    // No transaction is opened here, so a caller that needs all or nothing wraps the call in one.
    // Statements changing 5, 0 and 2 rows return 2; an empty list returns 0.
    TDbQuery q(m_database, m_enableLogging);
    int changed = 0;
    for (const TDbStatement& s : statements) {
        changed = q.ExecSQL(s.Sql, s.Params);
    }
    return changed;
}

QVariant TDBClass::GetValue(const QString& sql, const TDbParams& params)
{
    TDbQuery q(m_database, m_enableLogging);
    q.Open(sql, params);
    return q.Value(0);
}

int TDBClass::GetInteger(const QString& sql, const TDbParams& params)
{
    const QVariant v = GetValue(sql, params);
    // A stored -9999 looks the same as a missing value.
    return v.isNull() ? MissingInt : toInteger(v);
}

QString TDBClass::GetString(const QString& sql, const TDbParams& params)
{
    const QVariant v = GetValue(sql, params);
    return v.isNull() ? MissingText : v.toString();
}

// Counts records by stepping over them, so "SELECT count(*) FROM t" answers 1 however many rows
// the table has; GetInteger suits that query.
int TDBClass::GetCount(const QString& sql, const TDbParams& params)
{
    TDbQuery q(m_database, m_enableLogging);
    q.Open(sql, params);
    int count = 0;
    for (; !q.Eof(); q.Next())
        ++count;
    return count;
}

TDbResult TDBClass::GetRow(const QString& sql, const TDbParams& params)
{
    TDbQuery q(m_database, m_enableLogging);
    q.Open(sql, params);
    TDbResult row = currentRow(q);  // all Null when there is no record
    // "SELECT max(id)" on an empty table yields one record holding Null. Stepping once more tells
    // it from the first of several: (Null, a) followed by (2, b) returns (Null, a), already copied
    // into row. A lone real record with Null in front is dropped too, so select a column that
    // cannot be Null first.
    if (!q.Eof() && q.FieldCount() > 0 && row.Fields[0].Value.isNull()) {
        q.Next();
        if (q.Eof())
            return TDbResult();  // an aggregate over no rows
    }
    return row;
}

TDbResults TDBClass::GetRows(const QString& sql, const TDbParams& params)
{
    TDbQuery q(m_database, m_enableLogging);
    q.Open(sql, params);
    TDbResults result;
    for (; !q.Eof(); q.Next())
        result.Rows.append(currentRow(q));
    // Same rule as in GetRow: two or more records are kept even when the first starts with Null.
    if (result.Rows.size() == 1 && !result.Rows[0].Fields.isEmpty() && result.Rows[0].Fields[0].Value.isNull())
        result.Rows.clear();
    return result;
}

void TDBClass::GetColumn(const QString& sql, const QString& column, QStringList& list, const TDbParams& params)
{
    // Cleared before the query runs, so the list is empty, not stale, when Open raises.
    list.clear();
    TDbQuery q(m_database, m_enableLogging);
    q.Open(sql, params);
    // The match is exact, including case: "ID" does not find a column reported as "id".
    const int index = q.FieldNames().indexOf(column);
    if (index < 0 && q.FieldCount() > 0)
        throw TDbError(QStringLiteral("Field '%1' not found").arg(column));
    for (; !q.Eof(); q.Next())
        list.append(q.Value(index).toString());
}

int TDBClass::InsertBlank(const QString& table, const QString& column, const QString& idColumn)
{
    return InsertValue(table, column, QStringLiteral(" "), idColumn);
}

int TDBClass::InsertValue(const QString& table, const QString& column, const QVariant& value,
                          const QString& idColumn)
{
    // The id comes back from the insert itself: another connection may add a
    // row between an insert and a look at the table's largest id.
    const QString sql = QStringLiteral("INSERT into ") + table + QStringLiteral(" (") + column
                        + QStringLiteral(") VALUES (:S0) RETURNING ") + idColumn;
    const TDbParams params{value};
    try {
        TDbQuery q(m_database, m_enableLogging);
        q.Open(sql, params);
        // Read before stepping on, because Value looks at the current record. Until the statement
        // has finished, LeaveWriteIfDone sees a write still running and keeps the connection's
        // write turn.
        const QVariant id = q.Value(0);
        while (!q.Eof())
            q.Next();  // let the insert finish before the statement is put back
        return id.isNull() ? MissingInt : toInteger(id);
    } catch (const TDbError& e) {
        DbDiagnostics::LogFailure(m_database, RenderStatement(sql, params), e.Message());
        return MissingInt;
    }
}

int TDBClass::GetOrInsertId(const QString& table, const QString& column, const QVariant& value)
{
    // The table needs a column called id. Comparing with "=" does not match Null, so a Null value
    // leads to an insert each time. Lookup and insert are separate statements; hold a transaction
    // around the call when other writers might add the same value in between.
    const int id = GetInteger(QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE ") + column
                                  + QStringLiteral("=:S0 LIMIT 1"),
                              {value});
    if (id != MissingInt)
        return id;
    return InsertValue(table, column, value, QStringLiteral("id"));
}

void TDBClass::BeginTransaction()
{
    // The temporary query ends with this line while the transaction stays open on the connection.
    // SQLite does not nest BEGIN, so a second one before Commit or Rollback raises.
    TDbQuery(m_database).ExecSQL(QStringLiteral("BEGIN IMMEDIATE"), {});
}

void TDBClass::Commit()
{
    TDbQuery(m_database).ExecSQL(QStringLiteral("COMMIT"), {});
}

void TDBClass::Rollback()
{
    // SQLite reports an error when no transaction is open; InTransaction tells beforehand.
    TDbQuery(m_database).ExecSQL(QStringLiteral("ROLLBACK"), {});
}

bool TDBClass::InTransaction()
{
    return TDbQuery(m_database).InTransaction();
}

bool TDBClass::HasTable(const QString& table)
{
    // count(*) yields a record even without a match, so a missing table gives 0, not MissingInt.
    // Views do not count, and the name is compared with case.
    return GetInteger(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=:S0"),
                      {table})
           > 0;
}
