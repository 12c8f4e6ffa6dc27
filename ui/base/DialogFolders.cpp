/*
 * Keeps one remembered folder for the process and works out from it where a file chooser opens.
 */
#include "base/DialogFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DialogFolders {

namespace {
// Only the window thread opens file choosers.
QString g_lastFolder;
} // namespace

QString StartFolder()
{
    // The folder is checked again at each call, since it may have been removed or unmounted after
    // the last choice.
    if (!g_lastFolder.isEmpty() && QFileInfo(g_lastFolder).isDir())
        return g_lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString StartPath(const QString& suggested)
{
    if (!suggested.isEmpty() && QDir::isAbsolutePath(suggested))
        return suggested;
    // With /home/u/Documents as the start folder, "links.csv" gives /home/u/Documents/links.csv;
    // an empty suggestion gives the folder alone.
    return suggested.isEmpty() ? StartFolder() : QDir(StartFolder()).filePath(suggested);
}

void Remember(const QString& chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    const QFileInfo file(chosenFile);
    // A relative name is ignored, as it would resolve against the working folder.
    if (file.isAbsolute())
        g_lastFolder = file.absolutePath();
}

void Forget()
{
    g_lastFolder.clear();
}

} // namespace DialogFolders
