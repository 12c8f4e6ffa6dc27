#pragma once

#include <QString>
#include <QtGlobal>

// The bytes an ordinary user may still write on the file system that holds
// `folder`, asked of that file system itself; negative when it cannot say
// (the folder is missing, or the call fails).
//
// The mount table is not consulted: inside a chroot or a container the
// folder's mount is often missing from it, although the file system answers.
qint64 FolderFreeBytes(const QString& folder);
