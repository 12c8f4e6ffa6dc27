#pragma once

#include "core/ArchiveResult.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class TArchiveObserver;

// The bytes still free on the disk that holds a folder; negative when that
// cannot be found out.
using TFreeSpaceQuery = std::function<qint64(const QString& folder)>;

// Unpacks a zip archive into a folder, restoring the stored relative paths.
// Before anything is written every entry is checked: the archive must open
// and be consistent, and each entry must be a plain file or folder, not
// encrypted, in a method we can inflate, under a relative path that stays
// inside the folder. The sizes the entries declare must fit, all together,
// in the space left on the folder's disk, when the disk can tell. Contents are checked against their
// declared size and CRC as they are unpacked, so a damaged entry, or one that
// inflates past its declared size, stops the extraction with an error before
// it has written more than it declared. The settings copy a backup carries
// is not unpacked into the folder: it is read into memory for the caller.
class TArchiveReader
{
public:
    // `freeSpace` defaults to asking the file system (FolderFreeBytes).
    explicit TArchiveReader(TArchiveObserver* observer = nullptr, TFreeSpaceQuery freeSpace = {});

    // `targetFolder` must be a fresh, empty folder of the caller's own: on a
    // failure it holds whatever was unpacked so far.
    TArchiveResult ExtractAll(const QString& archivePath, const QString& targetFolder);

    // The settings copy of the archive ExtractAll last unpacked in full;
    // nothing for an archive that carries none (made before settings were
    // backed up, or where there were none).
    const std::optional<QByteArray>& Settings() const { return FSettings; }

private:
    TArchiveObserver* FObserver;
    TFreeSpaceQuery FFreeSpace;
    std::optional<QByteArray> FSettings;
};
