/*
 * Opens one project's file under a connection name of its own and points the inherited gateway at
 * that name. A missing file is laid out from its template first. The gateway's queries, such as
 * the check for the table keywords, reach the file only after Open and SetDatabase.
 */
#include "storage/TdbProject.h"

#include "storage/DbTemplates.h"
#include "storage/TDbError.h"
#include "util/Clock.h"
#include "util/UntGlobal.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace {

// A random number made unique in the process by a running count, so that
// a scripted or unlucky draw never gives two connections one name.
QString nameSuffix()
{
    static std::atomic<qint64> count{0};
    const qint64 drawn = Clock::instance().randomInt(0, 2147483646);
    // The sum is taken in 64 bits and wrapped to 0 to 2147483646: a draw of 2147483646 with a
    // count of 1 gives 0.
    return QString::number((drawn + count.fetch_add(1)) % 2147483647);
}

} // namespace

QString TdbProject::Kind(bool isSE)
{
    return isSE ? QStringLiteral("se_project") : QStringLiteral("ppc_project");
}

QString TdbProject::FileName(bool isSE, int projectId)
{
    return DatabasesFolder() + Kind(isSE) + QString::number(projectId) + QStringLiteral(".adb");
}

TdbProject::TdbProject(bool isSE, int projectId) : m_isSE(isSE), m_projectId(projectId)
{
    if (projectId == -1)
        return;

    const QString kind = Kind(isSE);
    const QString file = FileName(isSE, projectId);
    if (!QFileInfo::exists(file)) {
        QString error;
        if (!ExtractTemplate(kind, file, &error) && !QFileInfo::exists(file))
            throw TDbError(error);
    }

    m_connection.Close();
    m_connection.SetFileName(file);
    const QString base = kind + QString::number(projectId) + QLatin1Char('_');
    try {
        m_connection.SetDatabaseName(base + nameSuffix());
    } catch (const TDbError&) {
        // A refused name is replaced by a new draw after a short random pause; a second refusal
        // leaves the constructor as a TDbError.
        Clock::instance().sleepMs(10 + Clock::instance().randomInt(0, 19));
        m_connection.SetDatabaseName(base + nameSuffix());
    }
    m_connection.Tag = projectId;
    m_connection.Open();
    SetDatabase(m_connection.DatabaseName());

    if (!HasTable(QStringLiteral("keywords")))
        throw TDbError(QStringLiteral("The database file \"%1\" is not a project database")
                           .arg(QDir::toNativeSeparators(file)));
}

TdbProject::~TdbProject() = default;
