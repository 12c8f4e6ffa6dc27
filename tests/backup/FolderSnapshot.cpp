/*
 * Reads folder trees into maps and writes maps back as trees, so that tests can compare a folder
 * before and after an operation with a plain equality. Failures to read become marker texts
 * instead of errors, so they show up as differences in the comparison.
 */
#include "FolderSnapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

TFolderSnapshot SnapshotFolder(const QString& folder)
{
    TFolderSnapshot snapshot;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString rel = base.relativeFilePath(info.filePath());
        // A link to a folder is not followed: it takes the other branch, where opening it as a
        // file fails and records "<unreadable>".
        if (info.isDir() && !info.isSymLink()) {
            snapshot.insert(rel + QLatin1Char('/'), {});
        } else {
            QFile file(info.filePath());
            snapshot.insert(rel, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
        }
    }
    return snapshot;
}

void WriteFiles(const QString& folder, const TFolderSnapshot& files)
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        // A key ending in '/' makes only the folder: mkpath creates it, and opening that path as a
        // file then fails and is skipped.
        const QString path = folder + QLatin1Char('/') + it.key();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(it.value());
    }
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool WriteScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("#!/bin/sh\n" + body) < 0)
        return false;
    // Closed first, because Linux refuses to execute a file that is still open for writing.
    file.close();
    return file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

QStringList Neighbours(const QString& folder)
{
    const QFileInfo info(folder);
    QStringList names = QDir(info.absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // `folder` must not end in '/': its file name would then be empty and nothing would be
    // removed.
    names.removeAll(info.fileName());
    return names;
}
