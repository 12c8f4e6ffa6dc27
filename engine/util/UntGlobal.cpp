/*
 * Works out the per-user data folder with its sub-folders and keeps the paths in four file-level
 * strings. InitDataFolders fills them without a lock, so it must finish before other threads call
 * the getters, which return empty texts until then.
 */
#include "util/UntGlobal.h"

#include <QDir>

namespace {
QString g_dataFolder;
QString g_tempFolder;
QString g_databasesFolder;
QString g_reportsFolder;

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString userDataRoot()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() && !QDir::homePath().isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base;
}
} // namespace

QString DataFolder() { return g_dataFolder; }
QString TempFolder() { return g_tempFolder; }
QString DatabasesFolder() { return g_databasesFolder; }
QString ReportsFolder() { return g_reportsFolder; }

void InitDataFolders()
{
    g_dataFolder.clear();
    g_tempFolder.clear();

    // The root is created when missing; if that fails, or no root is known, the current directory
    // serves instead.
    const QString root = userDataRoot();
    if (!root.isEmpty() && (QDir(root).exists() || QDir().mkpath(root)))
        g_dataFolder = root + QStringLiteral("/Brindlecott/Quorvanev3/");
    if (g_dataFolder.isEmpty())
        g_dataFolder = QDir::currentPath();
    // cleanPath drops a trailing slash, so withSlash restores it; the sub-folder names below are
    // appended directly and depend on it.
    g_dataFolder = withSlash(QDir::cleanPath(g_dataFolder));
    QDir().mkpath(g_dataFolder);

    g_tempFolder = g_dataFolder + QStringLiteral("temp/");
    g_databasesFolder = g_dataFolder + QStringLiteral("databases/");
    g_reportsFolder = g_dataFolder + QStringLiteral("reports/");
    for (const QString& f : {g_tempFolder, g_databasesFolder, g_reportsFolder})
        QDir().mkpath(f);
}
