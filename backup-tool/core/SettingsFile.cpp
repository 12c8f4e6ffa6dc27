/*
 * Builds the path of the settings file under the user's configuration folder, and that of the key
 * file beside a given settings file.
 */
#include "core/SettingsFile.h"

#include "core/XdgFolder.h"

#include <QDir>
#include <QFileInfo>

QString SettingsFilePath()
{
    return QDir::cleanPath(XdgBaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))
                           + QStringLiteral("/Quorvanev3/Quorvanev3.conf"));
}

QString SettingsKeyFilePath(const QString& settingsFile)
{
    return QFileInfo(settingsFile).absolutePath() + QStringLiteral("/proxy.key");
}
