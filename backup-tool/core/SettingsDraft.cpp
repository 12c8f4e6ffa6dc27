/*
 * Prepares a settings text for an archive or for a restore and can then write it over the settings
 * file. Make passes the text through a scratch file, where Rewrite lets QSettings parse it, drop
 * the keys that must not travel and, if asked, fill in the local values. The result is kept in
 * FText, which PutInPlace writes out, so a successful Make has to come first.
 */
#include "core/SettingsDraft.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>

namespace {

// Rewrite uses this one list both to remove values and to copy the local ones in, so a key added
// here gets both treatments.
const QStringList& NeverCarried()
{
    static const QStringList keys{QStringLiteral("ProxyPassword"), QStringLiteral("Services/update/publicKey")};
    return keys;
}

// QSettings reads only files; the draft's scratch file sits beside the
// settings file, private to the user (mode 0600), and is gone when done.
TArchiveResult Rewrite(const QString& scratch, QByteArray& text, const QString& localFile)
{
    {
        // The block closes this handle before QSettings opens the same file by name.
        QFile file(scratch);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush())
            return TArchiveResult::Failure(file.errorString());
    }
    {
        QSettings settings(scratch, QSettings::IniFormat);
        if (settings.status() != QSettings::NoError)
            return TArchiveResult::Failure(QStringLiteral("it is not a settings file."));
        // Removal comes before the local values are copied, so a key that this computer lacks ends
        // up absent instead of keeping the value from the text.
        for (const QString& key : NeverCarried())
            settings.remove(key);
        if (!localFile.isEmpty()) {
            const QSettings local(localFile, QSettings::IniFormat);
            if (local.status() != QSettings::NoError)
                return TArchiveResult::Failure(QStringLiteral("the settings of this computer cannot be read."));
            for (const QString& key : NeverCarried())
                if (local.contains(key))
                    settings.setValue(key, local.value(key));
        }
        // Writing now lets a failure show in the status below; left to the destructor, it would go
        // unnoticed.
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return TArchiveResult::Failure(QStringLiteral("the copy cannot be written."));
    }
    // Opened afresh by name, because QSettings may have put a new file in place of the one written
    // above.
    QFile file(scratch);
    if (!file.open(QIODevice::ReadOnly))
        return TArchiveResult::Failure(file.errorString());
    text = file.readAll();
    return TArchiveResult::Success();
}

} // namespace

TSettingsDraft::TSettingsDraft(QString settingsFile) : FSettingsFile(std::move(settingsFile)) {}

TArchiveResult TSettingsDraft::Failure(const QString& why) const
{
    return TArchiveResult::Failure(QStringLiteral("The settings \"%1\" cannot be copied: %2").arg(FSettingsFile, why));
}

TArchiveResult TSettingsDraft::Make(const QByteArray& text, bool keepLocal)
{
    // The folder must exist before the scratch file can be created in it, even when there are no
    // settings yet.
    const QFileInfo real(FSettingsFile);
    if (!QDir().mkpath(real.absolutePath()))
        return Failure(QStringLiteral("its folder cannot be created."));
    QTemporaryFile scratch(real.absolutePath() + QStringLiteral("/.") + real.fileName() + QStringLiteral(".XXXXXX"));
    if (!scratch.open())
        return Failure(scratch.errorString());
    // Closing does not delete the file; that happens when the object goes out of scope, on the
    // failing returns too.
    scratch.close();
    // Rewrite changes a copy, so a failed Make leaves the previous draft in FText untouched.
    QByteArray drafted = text;
    // Without a settings file there are no local values to keep, and the empty name makes Rewrite
    // skip that step.
    const TArchiveResult rewritten =
        Rewrite(scratch.fileName(), drafted, keepLocal && real.exists() ? FSettingsFile : QString());
    if (!rewritten.Ok())
        return Failure(rewritten.Error);
    FText = drafted;
    return TArchiveResult::Success();
}

TArchiveResult TSettingsDraft::PutInPlace() const
{
    const QString folder = QFileInfo(FSettingsFile).absolutePath();
    const QString cannot = QStringLiteral("The settings \"%1\" cannot be replaced: %2");
    if (!QDir().mkpath(folder))
        return TArchiveResult::Failure(
            cannot.arg(FSettingsFile, QStringLiteral("the folder \"%1\" cannot be created.").arg(folder)));
    QSaveFile file(FSettingsFile);
    // The old settings stay in place until commit succeeds, so a short write or a full disk does
    // not damage them.
    if (!file.open(QIODevice::WriteOnly) || file.write(FText) != FText.size() || !file.commit())
        return TArchiveResult::Failure(cannot.arg(FSettingsFile, file.errorString()));
    return TArchiveResult::Success();
}
