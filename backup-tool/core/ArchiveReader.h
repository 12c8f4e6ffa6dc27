#pragma once

#include "core/ArchiveResult.h"

#include <QString>

class TArchiveObserver;

// Unpacks a zip archive into a folder, restoring the stored relative paths.
// Before anything is written every entry is checked: the archive must open
// and be consistent, and each entry must be a plain file or folder, not
// encrypted, in a method we can inflate, under a relative path that stays
// inside the folder. Contents are checked against their CRC as they are
// unpacked, so a damaged entry stops the extraction with an error.
class TArchiveReader
{
public:
    explicit TArchiveReader(TArchiveObserver* observer = nullptr);

    // `targetFolder` must be a fresh, empty folder of the caller's own: on a
    // failure it holds whatever was unpacked so far.
    TArchiveResult ExtractAll(const QString& archivePath, const QString& targetFolder);

private:
    TArchiveObserver* FObserver;
};
