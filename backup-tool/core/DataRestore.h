#pragma once

#include <QString>

class TArchiveObserver;

// How far a restore of the data folder came.
enum class TRestoreStep {
    rsDone,          // the archive's contents now form the data folder
    rsArchiveRefused, // the archive failed its checks or could not be unpacked
    rsRecycleFailed, // the old folder could not be moved to the trash
    rsSwapFailed     // the new folder could not be put in place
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
TRestoreOutcome RestoreDataFolder(const QString& archivePath, const QString& dataFolder,
                                  TArchiveObserver* observer = nullptr);
