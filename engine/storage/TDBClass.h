#pragma once

#include "storage/TDbResult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Parameters of a statement: element i is bound to the parameter named S<i>
// (written :S0, :S1 ... in the text, in any order). Every element must have
// its parameter in the text.
using TDbParams = QVariantList;

// One statement of a script run by TDBClass::ExecuteScript.
struct TDbStatement
{
    QString Sql;
    TDbParams Params;
};

// The one gateway through which the system runs SQL (SQLite dialect). An
// object stands for one database by name ("searchengines", "ppcprojects",
// "HelpDatabase" or a project connection's name); it owns no connection and
// finds the connection by name for every call, so it is cheap to create.
//
// Outward operations answer with sentinels: -9999 for a missing number,
// "-9999" for a missing text. Queries that fail raise TDbError; Execute never
// raises for a failing statement (the failure goes to the database log, see
// DbDiagnostics.h) but does raise for a parameter the statement lacks.
//
// Statements are prepared once per connection and reused, so a loop that
// runs the same text 10,000 times pays for parsing once. Wrap bulk writes in
// a transaction (BeginTransaction/Commit or TDbTransaction).
class TDBClass
{
public:
    static constexpr int MissingInt = -9999;
    static inline const QString MissingText = QStringLiteral("-9999");

    explicit TDBClass(const QString& database = QString());
    virtual ~TDBClass();

    const QString& Database() const { return m_database; }

    // Diagnostics: with EnableLogging on, every statement is also written to
    // the database log with its parameters put in place of :S<i>
    // (RenderStatement). EnableExtraLogging adds nothing of its own.
    bool EnableLogging() const { return m_enableLogging; }
    void SetEnableLogging(bool on) { m_enableLogging = on; }
    bool EnableExtraLogging() const { return m_enableExtraLogging; }
    void SetEnableExtraLogging(bool on) { m_enableExtraLogging = on; }

    // Rows affected; 0 when the statement failed (the failure is logged, not raised).
    int Execute(const QString& sql, const TDbParams& params = {});
    // Runs the statements in order; the first failure raises (earlier ones stay done).
    // Returns the rows affected by the last.
    int ExecuteScript(const QList<TDbStatement>& statements);

    // First column of the first row; Null when there is no row.
    QVariant GetValue(const QString& sql, const TDbParams& params = {});
    // That value as an integer; -9999 when it is Null or there is no row.
    int GetInteger(const QString& sql, const TDbParams& params = {});
    // That value as text; "-9999" when it is Null or there is no row.
    QString GetString(const QString& sql, const TDbParams& params = {});
    // Number of records the query returns.
    int GetCount(const QString& sql, const TDbParams& params = {});
    // The first row. One record whose first column is Null (an aggregate over
    // no rows): an empty row. No record: every column with a Null value.
    TDbResult GetRow(const QString& sql, const TDbParams& params = {});
    // All rows; empty when the query returns one record whose first column is Null.
    TDbResults GetRows(const QString& sql, const TDbParams& params = {});
    // Clears `list`, then appends the text of `column` of every row in order.
    void GetColumn(const QString& sql, const QString& column, QStringList& list,
                   const TDbParams& params = {});

    // Inserts a row whose `column` holds " "; the new row's id, or -9999 when
    // nothing was inserted.
    int InsertBlank(const QString& table, const QString& column, const QString& idColumn);
    // Inserts a row holding `value` in `column`; the new id (the id of the row
    // this connection inserted), or -9999 when nothing was inserted.
    int InsertValue(const QString& table, const QString& column, const QVariant& value,
                    const QString& idColumn);
    // The id of the first row whose `column` equals `value`; inserts it when none does.
    int GetOrInsertId(const QString& table, const QString& column, const QVariant& value);

    // Transactions on this database's connection (raise on failure). Begin
    // takes the write lock at once, so a transaction never fails half-way for
    // want of it; it waits its turn behind the program's other writers of
    // the file that came first (see TDbConnection.h).
    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction();

    // True when the database has a table of that name.
    bool HasTable(const QString& table);

    // The statement with every :S<i> replaced by the text of its value, from
    // the highest index down, ignoring case.
    static QString RenderStatement(const QString& sql, const TDbParams& params);

protected:
    // For classes that open their own connection and learn its name afterwards.
    void SetDatabase(const QString& database) { m_database = database; }

private:
    QString m_database;
    bool m_enableLogging = false;
    bool m_enableExtraLogging = false;
};
