#pragma once

// A writer on a database file that is not one of the program's connections:
// a bare SQLite connection holding a write transaction, as another process
// would. SQLite locks it out of the program's connections as it would a
// process of its own, while the program's write turns never hear of it.

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <gtest/gtest.h>

class OutsideWriter
{
public:
    explicit OutsideWriter(const QString& file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "the outside writer could not take " << file.toStdString() << ": " << sqlite3_errmsg(m_db);
    }
    ~OutsideWriter()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    OutsideWriter(const OutsideWriter&) = delete;
    OutsideWriter& operator=(const OutsideWriter&) = delete;

private:
    sqlite3* m_db = nullptr;
};
