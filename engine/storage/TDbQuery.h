#pragma once

#include "storage/TDBClass.h"
#include "storage/TDbConnection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <mutex>

struct TDbChain;
struct TDbPrepared;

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

    // Runs every statement; the rows changed by the last one.
    int ExecSQL(const QString& sql, const TDbParams& params);

    // Lets the statements go (they stay prepared on the connection for the next use).
    void Close();

    bool InTransaction() const;

private:
    void Start(const QString& sql, const TDbParams& params);
    int PrepareNext(int offset);
    void Bind(TDbPrepared& p, const TDbParams& params);
    int StepToEnd(TDbPrepared& p);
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
