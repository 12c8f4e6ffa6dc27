/*
 * Connects to a fixed database file, creating it from its template first when it is missing. The
 * connection gets its name before it opens, and a TDBClass then finds it by that name to check for
 * the main table.
 */
#include "storage/TdbDataModule.h"

#include "storage/DbTemplates.h"
#include "storage/TDBClass.h"
#include "storage/TDbError.h"
#include "util/UntGlobal.h"

#include <QDir>
#include <QFileInfo>

TdbDataModule::TdbDataModule(const QString& templateName, const QString& databaseName, const QString& mainTable)
    : m_templateName(templateName), m_databaseName(databaseName), m_mainTable(mainTable)
{
}

TdbDataModule::~TdbDataModule() = default;

QString TdbDataModule::FilePath() const
{
    return DatabasesFolder() + m_templateName + QStringLiteral(".adb");
}

void TdbDataModule::OpenDatabase()
{
    const QString file = FilePath();
    if (!QFileInfo::exists(file)) {
        QString error;
        // A failed extraction matters only if the file is still absent afterwards.
        if (!ExtractDB(m_templateName, &error) && !QFileInfo::exists(file))
            throw TDbError(error);
    }
    m_connection.SetFileName(file);
    m_connection.SetDatabaseName(m_databaseName);
    m_connection.Open();
    if (!TDBClass(m_databaseName).HasTable(m_mainTable)) {
        // Closed before raising, so that a caller that catches the error is not left connected to
        // a foreign file.
        m_connection.Close();
        throw TDbError(QStringLiteral("The database file \"%1\" lacks its table %2")
                           .arg(QDir::toNativeSeparators(file), m_mainTable));
    }
}
