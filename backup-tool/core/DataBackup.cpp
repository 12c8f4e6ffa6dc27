/*
 * Packs the data folder and a drafted copy of the settings through TArchiveWriter, drafting first
 * so that unreadable settings end the backup before an older archive is touched.
 */
#include "core/DataBackup.h"

#include "core/ArchiveWriter.h"
#include "core/SettingsDraft.h"

#include <QFile>

TArchiveResult BackupDataFolder(const QString& dataFolder, const QString& archivePath, TArchiveObserver* observer,
                                const QString& settingsFile)
{
    TArchiveWriter writer(observer);
    // Must come before Write. The settings file is left out as a plain file, since its draft is
    // added separately.
    writer.LeaveOut(settingsFile);
    writer.LeaveOut(SettingsKeyFilePath(settingsFile));
    QFile settings(settingsFile);
    if (settings.exists()) {
        if (!settings.open(QIODevice::ReadOnly))
            return TArchiveResult::Failure(
                QStringLiteral("Cannot read the settings \"%1\": %2").arg(settingsFile, settings.errorString()));
        TSettingsDraft draft(settingsFile);
        if (const TArchiveResult made = draft.Make(settings.readAll(), false); !made.Ok())
            return made;
        writer.AddSettings(draft.Text());
    }
    return writer.Write(dataFolder, archivePath);
}
