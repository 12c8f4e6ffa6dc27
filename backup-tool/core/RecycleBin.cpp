/*
 * Moves an item to the desktop trash through Qt, and brings it back with a plain rename followed
 * by removal of its trash record.
 */
#include "core/RecycleBin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

bool DeleteToRecycleBin(const QString& path, QString* trashedPath)
{
    if (!QFileInfo::exists(path))
        return false;
    QFile item(path);
    if (!item.moveToTrash())
        return false;
    // After a successful move the QFile names the item's new place, which the undo needs.
    if (trashedPath)
        *trashedPath = item.fileName();
    return true;
}

bool UndoDeleteToRecycleBin(const QString& trashedPath, const QString& originalPath)
{
    if (std::rename(QFile::encodeName(trashedPath).constData(), QFile::encodeName(originalPath).constData()) != 0)
        return false;
    const QFileInfo trashed(trashedPath);
    QDir trash = trashed.dir();
    // ".../Trash/files/Data" leads to ".../Trash/info/Data.trashinfo". The item is already back by
    // now, so a record that cannot be removed does not count as a failure.
    if (trash.dirName() == QLatin1String("files") && trash.cdUp())
        QFile::remove(trash.filePath(QStringLiteral("info/") + trashed.fileName() + QStringLiteral(".trashinfo")));
    return true;
}
