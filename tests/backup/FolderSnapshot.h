#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Everything under a folder: each file's relative path with its bytes, and
// each sub-folder as its path with a trailing '/'. Two equal snapshots mean
// the folder was left exactly as it was.
using TFolderSnapshot = QMap<QString, QByteArray>;

TFolderSnapshot SnapshotFolder(const QString& folder);

// Writes files (relative path -> bytes) under a folder, creating sub-folders.
void WriteFiles(const QString& folder, const TFolderSnapshot& files);

// A file's bytes, or "<missing>" when it cannot be read.
QByteArray ReadAll(const QString& path);

// Writes an executable shell script (the body follows "#!/bin/sh").
bool WriteScript(const QString& path, const QByteArray& body);

// Folders that sit beside `folder` in its parent, other than itself.
QStringList Neighbours(const QString& folder);
