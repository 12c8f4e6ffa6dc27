#pragma once

#include "storage/TDBClass.h"
#include "storage/TDbConnection.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <mutex>

struct TDbChain;
struct TDbPrepared;
struct sqlite3_stmt;

// The gateway's query object: finds a connection by database name, runs one
// statement text (one or more statements separated by ";") with :S<i>
// parameters, and reads the rows of the last statement. It holds the
// connection for its lifetime; every failure raises TDbError.
class TDbQuery
{
public:
    // Raises when no connected connection has that name, or another thread is
    // using it. With `logging` every text run is also written to the database
    // log with its parameters in place.
    explicit TDbQuery(const QString& database, bool logging = false);
    ~TDbQuery();
    TDbQuery(const TDbQuery&) = delete;
    TDbQuery& operator=(const TDbQuery&) = delete;

    // Raises unless every parameter has its :S<i> in the text.
    static void CheckParams(const QString& sql, const TDbParams& params);

    // Runs every statement but the last, then positions on the first row of the last.
    void Open(const QString& sql, const TDbParams& params);
    bool Eof() const { return m_eof; }
    void Next();
    int FieldCount() const { return m_fieldNames.size(); }
    const QVector<QString>& FieldNames() const { return m_fieldNames; }
    QVariant Value(int column) const;
    // The current row's column read straight as a number or text, for loops
    // over very many rows: Null (and a column out of range) reads as 0 or as
    // an empty, not null, text.
    bool IsNull(int column) const;
    qint64 IntValue(int column) const;
    double FloatValue(int column) const;
    QString TextValue(int column) const;
    // The column's text as SQLite holds it, valid until the next step; a
    // null view for a Null.
    QByteArrayView Utf8Value(int column) const;

    // Runs every statement; the rows changed by the last one.
    int ExecSQL(const QString& sql, const TDbParams& params);

    // One statement run many times in a loop (a row per hit, say): prepared
    // once, then per run its :S<n> values bound straight from numbers and
    // texts, stepped, and reset, with none of Open's per-call work.
    // Prepare raises unless `sql` is a single statement.
    void Prepare(const QString& sql);
    void BindInt(int n, qint64 value);
    void BindFloat(int n, double value);
    void BindText(int n, const QByteArray& utf8);
    // Runs the statement, or goes on to its next row: true when a row is
    // ready to read (IsNull, IntValue, ...), false when it is done.
    bool Step();
    // Ready for new values; the last values stay bound until replaced.
    void Reset();
    // The rowid of the row the connection inserted last.
    qint64 LastInsertId() const;

    // Lets the statements go (they stay prepared on the connection for the next use).
    void Close();

    bool InTransaction() const;

private:
    void Start(const QString& sql, const TDbParams& params);
    int PrepareNext(int offset);
    void Bind(TDbPrepared& p, const TDbParams& params);
    int StepToEnd(TDbPrepared& p);
    // The first step of a statement; a write first takes the connection's
    // write turn on the file, and one refused for a lock is tried again.
    int FirstStep(sqlite3_stmt* stmt, bool writes);
    int SlotOf(int n) const;
    [[noreturn]] void Raise();

    QString m_database;
    bool m_logging;
    std::shared_ptr<TDbConnection::Impl> m_conn;
    std::unique_lock<std::recursive_mutex> m_hold;
    TDbChain* m_chain = nullptr;
    int m_current = -1;   // index of the last statement in the chain, -1 for none
    QVector<QString> m_fieldNames;
    QVector<int> m_fieldKinds;
    bool m_eof = true;
};
