#pragma once

#include "storage/TDbConnection.h"

#include <QString>

// A long-lived connection to one of the program's fixed database files in
// DatabasesFolder(), registered under a fixed database name that TDBClass
// objects find it by. Used on the main thread only.
class TdbDataModule
{
public:
    // `mainTable` is checked when the file opens, so that a foreign database
    // file is reported at once.
    TdbDataModule(const QString& templateName, const QString& databaseName, const QString& mainTable);
    virtual ~TdbDataModule();
    TdbDataModule(const TdbDataModule&) = delete;
    TdbDataModule& operator=(const TdbDataModule&) = delete;

    // DatabasesFolder() + template name + ".adb".
    QString FilePath() const;
    const QString& DatabaseName() const { return m_databaseName; }
    TDbConnection& Connection() { return m_connection; }

protected:
    // Lays the file out from its template when it is missing, then connects.
    // Raises TDbError naming the file when it cannot be created or opened.
    void OpenDatabase();

private:
    QString m_templateName;
    QString m_databaseName;
    QString m_mainTable;
    TDbConnection m_connection;
};
