#pragma once

#include <QString>

class TDBClass;

// A keyed table of a project file (`url_domains` by `url_domain`, `urls` by
// `url`): find a row's id by its exact key through the column's index, or
// insert the key. The statements are prepared once per connection.
class TDbTable
{
public:
    TDbTable(TDBClass& db, const QString& table, const QString& keyColumn);

    const QString& TableName() const { return m_table; }
    const QString& KeyColumn() const { return m_keyColumn; }

    // The id of the first row whose key equals `key` exactly; -9999 when none
    // (raises TDbError when the query fails).
    int FindId(const QString& key);
    // Inserts a row with that key; its id, or -9999 when nothing was inserted.
    int Insert(const QString& key);
    // FindId, else Insert.
    int FindOrInsert(const QString& key);

private:
    TDBClass& m_db;
    QString m_table;
    QString m_keyColumn;
    QString m_findSql;
};
