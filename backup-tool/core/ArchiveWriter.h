#pragma once

#include "core/ArchiveResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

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

    // A file that must not be packed even when it lies under the folder.
    void LeaveOut(const QString& path);
    // Packs a copy of the settings too, under its own entry name.
    void AddSettings(const QByteArray& settings);

    TArchiveResult Write(const QString& baseFolder, const QString& archivePath);

private:
    TArchiveObserver* FObserver;
    QStringList FLeftOut;
    std::optional<QByteArray> FSettings;
};
