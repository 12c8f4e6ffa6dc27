#pragma once

#include "core/ArchiveResult.h"
#include "core/SettingsFile.h"

#include <QString>

class TArchiveObserver;

// Saves the data folder into one archive together with a copy of the
// settings file, which lives elsewhere (see TSettingsDraft for the values
// the copy leaves out). The key file that seals the proxy password is never
// packed, not even where the settings lie under the data folder; without a
// settings file the archive holds the data alone.
TArchiveResult BackupDataFolder(const QString& dataFolder, const QString& archivePath,
                                TArchiveObserver* observer = nullptr, const QString& settingsFile = SettingsFilePath());
