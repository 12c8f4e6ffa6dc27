#pragma once

#include "core/SettingsFile.h"

#include <QString>

class TArchiveObserver;

// How far a restore of the data folder came.
enum class TRestoreStep {
    rsDone,          // the archive's contents now form the data folder
    rsArchiveRefused, // the archive failed its checks or could not be unpacked
    rsRecycleFailed, // the old folder could not be moved to the trash
    rsSwapFailed,    // the new folder could not be put in place
    rsSettingsFailed // the data folder was restored, the settings file could not be replaced
};

struct TRestoreOutcome
{
    TRestoreStep Step = TRestoreStep::rsDone;
    QString Error;
};

// Replaces the data folder with an archive's contents without ever losing the
// current data: the archive is checked and unpacked into a staging folder
// beside the data folder; only when all of it is out does the old folder go
// to the trash and the staging folder take its place. On every failure the
// data folder is left exactly as it was and the staging folder is removed.
//
// The settings copy an archive carries replaces the settings file only once
// the data folder is in place, with one rename of a file prepared beside it
// before anything was touched (keeping this machine's proxy password and
// update key: see TSettingsDraft). An archive without one leaves the
// settings as they are.
TRestoreOutcome RestoreDataFolder(const QString& archivePath, const QString& dataFolder,
                                  TArchiveObserver* observer = nullptr,
                                  const QString& settingsFile = SettingsFilePath());
