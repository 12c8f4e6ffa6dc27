/*
 * Builds the data folder's path from the XDG base folder, and reports it as located only if a
 * folder stands there.
 */
#include "core/DataFolder.h"

#include "core/XdgFolder.h"

#include <QDir>
#include <QFileInfo>

QString DataFolderPath()
{
    return QDir::cleanPath(XdgBaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share"))
                           + QStringLiteral("/Brindlecott/Quorvanev3"));
}

QString LocateDataFolder()
{
    const QString folder = DataFolderPath();
    return QFileInfo(folder).isDir() ? folder : QString();
}
