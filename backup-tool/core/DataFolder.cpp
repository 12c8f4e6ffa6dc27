#include "core/DataFolder.h"

#include <QDir>
#include <QFileInfo>

QString DataFolderPath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/Brindlecott/Quorvanev3"));
}

QString LocateDataFolder()
{
    const QString folder = DataFolderPath();
    return QFileInfo(folder).isDir() ? folder : QString();
}
