#include "core/DataRestore.h"

#include "core/ArchiveReader.h"
#include "core/RecycleBin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

TRestoreOutcome RestoreDataFolder(const QString& archivePath, const QString& dataFolder, TArchiveObserver* observer)
{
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

    const TArchiveResult extracted = TArchiveReader(observer).ExtractAll(archivePath, staging.path());
    if (!extracted.Ok())
        return {TRestoreStep::rsArchiveRefused, extracted.Error};
    QFile::setPermissions(staging.path(), QFile::permissions(folder.absoluteFilePath()));

    QString trashed;
    if (!DeleteToRecycleBin(folder.absoluteFilePath(), &trashed))
        return {TRestoreStep::rsRecycleFailed,
                QStringLiteral("The folder \"%1\" could not be moved to the trash.").arg(dataFolder)};

    if (std::rename(QFile::encodeName(staging.path()).constData(),
                    QFile::encodeName(folder.absoluteFilePath()).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        UndoDeleteToRecycleBin(trashed, folder.absoluteFilePath());
        return {TRestoreStep::rsSwapFailed,
                QStringLiteral("The restored folder could not be put in place: %1").arg(why)};
    }
    staging.setAutoRemove(false);
    return {};
}
