#pragma once

#include "core/ArchiveResult.h"

#include <QString>

class TArchiveObserver;

// Packs a folder into a zip archive: every file under it, sub-folders
// included, stored with its path relative to the folder and compressed with
// Deflate at the best level. The archive is always written afresh into a
// temporary file beside it and renamed over the old one only when complete,
// so entries of files deleted since an older backup never come back and a
// failed backup leaves the old archive as it was. An archive saved inside
// the folder never packs itself.
class TArchiveWriter
{
public:
    explicit TArchiveWriter(TArchiveObserver* observer = nullptr);

    TArchiveResult Write(const QString& baseFolder, const QString& archivePath);

private:
    TArchiveObserver* FObserver;
};
