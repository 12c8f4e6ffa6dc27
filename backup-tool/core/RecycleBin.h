#pragma once

#include <QString>

// Moves a file or folder to the user's desktop trash (freedesktop layout:
// Trash/files with a Trash/info/*.trashinfo record), silently and undoably.
// On success `trashedPath` receives where it now lies.
bool DeleteToRecycleBin(const QString& path, QString* trashedPath = nullptr);

// Puts an item that DeleteToRecycleBin moved back where it was and drops
// its trash record.
bool UndoDeleteToRecycleBin(const QString& trashedPath, const QString& originalPath);
