#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Plain value records a query's answer is copied into. A caller always holds
// its own copy; nothing in them points back at a connection.
//
// Values are QVariants: SQL NULL is a null QVariant (QVariant().isNull()),
// integers come back as qlonglong, floats as double, texts as QString,
// BOOLEAN columns as bool and DATETIME columns as QDateTime (local time).

// One column of a result row, named as the query names it (alias included).
struct TDBRecord
{
    QString FieldName;
    QVariant Value;
};

// One row, columns in the query's order.
struct TDbResult
{
    QList<TDBRecord> Fields;
};

// A result set, rows in the query's order.
struct TDbResults
{
    QList<TDbResult> Rows;
};

// The value of the first field named exactly `name` (case-sensitive).
// Not found: returns `unchanged`, so `v = FieldByName(row, "x", v)` leaves v as
// it was. Found with a Null value: raises TDbError
// "FBN DB Eexception - |" + name + "|, please submit this bug. Sorry.".
QVariant FieldByName(const TDbResult& row, const QString& name, const QVariant& unchanged = QVariant());

// The value of the first field named `name` whose value is not Null, else `def`.
QVariant FieldByNameDef(const TDbResult& row, const QString& name, const QVariant& def);
