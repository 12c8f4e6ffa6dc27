/*
 * Finds or inserts rows by key through the gateway. The find text is built once, with the table
 * and column names joined in, since an SQL parameter can stand only for a value.
 */
#include "storage/TDbTable.h"

#include "storage/TDBClass.h"

TDbTable::TDbTable(TDBClass& db, const QString& table, const QString& keyColumn)
    : m_db(db),
      m_table(table),
      m_keyColumn(keyColumn),
      m_findSql(QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE ") + keyColumn
                + QStringLiteral("=:S0 LIMIT 1"))
{
}

int TDbTable::FindId(const QString& key)
{
    return m_db.GetInteger(m_findSql, {key});
}

int TDbTable::Insert(const QString& key)
{
    return m_db.InsertValue(m_table, m_keyColumn, key, QStringLiteral("id"));
}

int TDbTable::FindOrInsert(const QString& key)
{
    const int id = FindId(key);
    // Only MissingInt leads to an insert.
    return id != TDBClass::MissingInt ? id : Insert(key);
}
