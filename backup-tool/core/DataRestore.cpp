/*
 * Swaps the data folder for an archive's contents, with the steps most likely to fail placed
 * before the first change. Unpacking and drafting the settings come first, then the old folder
 * goes to the trash, the staging folder is renamed into its place and the settings follow. The
 * step in the outcome tells which stage failed.
 */
#include "core/DataRestore.h"

#include "core/ArchiveReader.h"
#include "core/RecycleBin.h"
#include "core/SettingsDraft.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

TRestoreOutcome RestoreDataFolder(const QString& archivePath, const QString& dataFolder, TArchiveObserver* observer,
                                  const QString& settingsFile)
{
    // Cleaned because a trailing '/' would leave fileName() empty, and the staging name is built
    // from it.
    const QFileInfo folder(QDir::cleanPath(dataFolder));
    if (!folder.isDir())
        return {TRestoreStep::rsRecycleFailed, QStringLiteral("The folder \"%1\" does not exist.").arg(dataFolder)};

    // Beside the data folder, so that putting it in place is a rename on the
    // same file system.
    QTemporaryDir staging(folder.absolutePath() + QStringLiteral("/.") + folder.fileName()
                          + QStringLiteral(".restore-XXXXXX"));
    if (!staging.isValid())
        return {TRestoreStep::rsArchiveRefused,
                QStringLiteral("Cannot create a folder beside \"%1\": %2").arg(dataFolder, staging.errorString())};

    TArchiveReader reader(observer);
    const TArchiveResult extracted = reader.ExtractAll(archivePath, staging.path());
    if (!extracted.Ok())
        return {TRestoreStep::rsArchiveRefused, extracted.Error};
    TSettingsDraft settings(settingsFile);
    if (reader.Settings()) {
        const TArchiveResult made = settings.Make(*reader.Settings(), true);
        if (!made.Ok())
            return {TRestoreStep::rsArchiveRefused, made.Error};
    }
    // QTemporaryDir makes its folder private to the user, so it takes on the permissions of the
    // folder it replaces.
    QFile::setPermissions(staging.path(), QFile::permissions(folder.absoluteFilePath()));

    QString trashed;
    if (!DeleteToRecycleBin(folder.absoluteFilePath(), &trashed))
        return {TRestoreStep::rsRecycleFailed,
                QStringLiteral("The folder \"%1\" could not be moved to the trash.").arg(dataFolder)};

    if (std::rename(QFile::encodeName(staging.path()).constData(),
                    QFile::encodeName(folder.absoluteFilePath()).constData()) != 0) {
        // Read before the undo, whose own system calls could overwrite errno.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        UndoDeleteToRecycleBin(trashed, folder.absoluteFilePath());
        return {TRestoreStep::rsSwapFailed,
                QStringLiteral("The restored folder could not be put in place: %1").arg(why)};
    }
    // The staging path has become the data folder, so there is nothing left to remove; earlier
    // returns still delete it.
    staging.setAutoRemove(false);
    if (reader.Settings()) {
        const TArchiveResult placed = settings.PutInPlace();
        // The restored data folder stays in place even when this fails.
        if (!placed.Ok())
            return {TRestoreStep::rsSettingsFailed, placed.Error};
    }
    return {};
}
