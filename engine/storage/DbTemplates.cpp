/*
 * Creates new SQLite files from SQL texts built into the program. ExtractTemplate looks up the
 * text, checks the target, has buildDatabase run the script on a scratch file in the same folder
 * and then renames the result. Staying in one folder lets the last step be a plain rename.
 * Failures are reported through an optional error string, and a scratch file that cannot be used
 * is removed with its side files.
 */
#include "storage/DbTemplates.h"

#include "storage/DbTemplateTexts.h"
#include "util/UntGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

void removeWithCompanions(const QString& path)
{
    // QFile::remove merely returns false for a file that is not there, so the side files need no
    // check first.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Runs the template on a fresh file; the file is left in write-ahead mode
// with nothing beside it.
bool buildDatabase(const QString& path, const QString& sql, QString* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it carries the message and
        // still has to be closed.
        setError(error, QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close_v2(db);
        return false;
    }
    // The page size must be set before the first table exists, and the journal mode cannot switch
    // to WAL inside a transaction, hence the order. The line break before the semicolon ends a
    // "--" comment on the template's last line, which would otherwise swallow COMMIT. A failing
    // statement stops the script before COMMIT, and closing rolls the work back.
    const QByteArray script = "PRAGMA page_size=4096; BEGIN; " + sql.toUtf8() + "\n; COMMIT; PRAGMA journal_mode=WAL;";
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, script.constData(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        setError(error, QString::fromUtf8(message ? message : sqlite3_errmsg(db)));
    sqlite3_free(message);
    // A clean close of the last connection moves the write-ahead log into the main file, so that
    // file alone can be renamed. An error from the script takes precedence over one from closing.
    if (sqlite3_close(db) != SQLITE_OK) {
        sqlite3_close_v2(db);
        if (ok)
            setError(error, QStringLiteral("the new database could not be closed"));
        return false;
    }
    return ok;
}

} // namespace

QString DbTemplateSql(const QString& name)
{
    for (int i = 0; i < kDbTemplateCount; ++i) {
        if (name.compare(QLatin1String(kDbTemplateTexts[i].name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(kDbTemplateTexts[i].sql);
    }
    return QString();
}

bool ExtractTemplate(const QString& name, const QString& filePath, QString* error)
{
    const QString sql = DbTemplateSql(name);
    if (sql.isEmpty()) {
        setError(error, QStringLiteral("There is no database template \"%1\"").arg(name));
        return false;
    }
    const QFileInfo target(filePath);
    const QString shown = QDir::toNativeSeparators(filePath);
    // These early checks give precise messages; what protects an existing file is the rename at
    // the end.
    if (target.exists()) {
        setError(error, QStringLiteral("The database file \"%1\" already exists").arg(shown));
        return false;
    }
    if (!target.absoluteDir().exists()) {
        setError(error, QStringLiteral("Unable to create database file \"%1\": the folder does not exist").arg(shown));
        return false;
    }

    // Built under a name of its own and moved into place only while the
    // target is still missing: a half-written file is never seen under the
    // real name, and a file someone else made meanwhile is never replaced.
    QTemporaryFile scratch(target.absoluteFilePath() + QStringLiteral(".XXXXXX.new"));
    scratch.setAutoRemove(false);
    if (!scratch.open()) {
        setError(error, QStringLiteral("Unable to create database file \"%1\": %2").arg(shown, scratch.errorString()));
        return false;
    }
    const QString scratchPath = scratch.fileName();
    // The file stays on disk with no content, which SQLite accepts as a new database.
    scratch.close();

    QString why;
    if (!buildDatabase(scratchPath, sql, &why)) {
        removeWithCompanions(scratchPath);
        setError(error, QStringLiteral("Unable to create database file \"%1\": %2").arg(shown, why));
        return false;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(scratchPath + QLatin1String(suffix));
    // QFile::rename refuses when the new name exists, so of two threads racing for it the loser
    // lands here. The check below just picks the message.
    if (!QFile::rename(scratchPath, filePath)) {
        removeWithCompanions(scratchPath);
        if (QFileInfo::exists(filePath))
            setError(error, QStringLiteral("The database file \"%1\" already exists").arg(shown));
        else
            setError(error, QStringLiteral("Unable to create database file \"%1\": the file cannot be moved into place").arg(shown));
        return false;
    }
    return true;
}

bool ExtractDB(const QString& name, QString* error)
{
    // The template lookup ignores case but the file name keeps it: "QV_Help" finds "qv_help" and
    // creates "QV_Help.adb".
    return ExtractTemplate(name, DatabasesFolder() + name + QStringLiteral(".adb"), error);
}
