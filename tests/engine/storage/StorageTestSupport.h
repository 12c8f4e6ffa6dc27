/*
 * Gives the storage tests empty data folders, scratch databases made from templates, and a way to
 * read back what the storage code logged. Cleaning happens before each test, so the files of the
 * last one stay on disk afterwards.
 */
#pragma once

#include "storage/DbTemplates.h"
#include "storage/TDBClass.h"
#include "storage/TDbConnection.h"
#include "util/UntGlobal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStringList>

#include <memory>

// Every storage test starts from empty data folders.
class StorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitDataFolders();
        QDir(DatabasesFolder()).removeRecursively();
        QFile::remove(DataFolder() + QStringLiteral("DatabaseLog.txt"));
        // The databases folder was just removed, so it has to be created again.
        InitDataFolders();
    }
};

// A database laid out from a template at a path of the test's choosing and
// connected under `name`.
struct ScratchDb
{
    // Declared before db so that it is destroyed after it.
    TDbConnection connection;
    TDBClass db;

    ScratchDb(const QString& templateName, const QString& name)
        : db(name)
    {
        const QString file = DatabasesFolder() + name + QStringLiteral(".adb");
        QString error;
        // An existing file is opened as it is, so a second ScratchDb of the same name in one test
        // sees the first one's data.
        if (!QFile::exists(file) && !ExtractTemplate(templateName, file, &error))
            ADD_FAILURE() << error.toStdString();
        connection.SetFileName(file);
        connection.SetDatabaseName(name);
        connection.Open();
    }
};

// Collects the Qt log lines of category "qv.storage" while it lives.
class StorageLogCapture
{
public:
    // The handler and s_self are shared by the process, so only one capture may live at a time.
    // Messages of other categories are dropped meanwhile, not passed on.
    StorageLogCapture() { s_self = this; s_previous = qInstallMessageHandler(&handler); }
    ~StorageLogCapture() { qInstallMessageHandler(s_previous); s_self = nullptr; }

    QStringList lines() const
    {
        QMutexLocker lock(&m_lock);
        return m_lines;
    }
    bool contains(const QString& text) const
    {
        const QStringList all = lines();
        for (const QString& l : all)
            if (l.contains(text, Qt::CaseInsensitive))
                return true;
        return false;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (s_self && context.category && QByteArray(context.category) == "qv.storage") {
            // Qt calls the handler on the thread that logs, so writers on several threads can
            // arrive here together.
            QMutexLocker lock(&s_self->m_lock);
            s_self->m_lines.append(message);
        }
    }

    mutable QMutex m_lock;
    QStringList m_lines;
    static inline StorageLogCapture* s_self = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

inline QString readLogFile()
{
    QFile f(DataFolder() + QStringLiteral("DatabaseLog.txt"));
    // A log that was never written reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
