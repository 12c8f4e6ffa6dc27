#include "util/SettingsStore.h"

#include <QDir>
#include <QStandardPaths>

namespace SettingsStore {

QString filePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Quorvanev3/Quorvanev3.conf");
}

std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(filePath(), QSettings::IniFormat);
}

} // namespace SettingsStore
