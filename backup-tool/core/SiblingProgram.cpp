/*
 * Finds programs of the suite and starts them. FindProgram tries the tool's own folder, then the
 * build tree, then the search path, and returns the first executable it meets. The path it returns
 * can be given to RunAndWait, which returns after the program has ended, or to StartDetached,
 * which returns at once; both start the program in its own folder.
 */
#include "core/SiblingProgram.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

QString LinuxProgramName(const QString& fileName)
{
    static const QString exe = QStringLiteral(".exe");
    // "Quorvane.EXE" becomes "Quorvane"; a file named just ".exe" keeps its name instead of
    // becoming empty.
    if (fileName.endsWith(exe, Qt::CaseInsensitive) && fileName.size() > exe.size())
        return fileName.left(fileName.size() - exe.size());
    return fileName;
}

QString SiblingProgramPath(const QString& folder, const QString& fileName)
{
    return QDir(folder).filePath(LinuxProgramName(fileName));
}

bool SiblingProgramExists(const QString& folder, const QString& fileName)
{
    const QFileInfo info(SiblingProgramPath(folder, fileName));
    // A folder can carry the execute permission too, so both tests are needed.
    return info.isFile() && info.isExecutable();
}

QString FindProgram(const QString& folder, const QString& fileName, const QStringList& searchPath)
{
    if (SiblingProgramExists(folder, fileName))
        return SiblingProgramPath(folder, fileName);
    // The build tree's folder of each program of the suite.
    static const QHash<QString, QString> builtIn{{QStringLiteral("Quorvane"), QStringLiteral("ui")}};
    const QString name = LinuxProgramName(fileName);
    const auto built = builtIn.constFind(name);
    if (built == builtIn.cend())
        return QString();
    // From "/build/backup-tool" this gives "/build/ui".
    const QString buildFolder = QDir::cleanPath(folder + QStringLiteral("/../") + *built);
    if (SiblingProgramExists(buildFolder, name))
        return SiblingProgramPath(buildFolder, name);
    // findExecutable takes an empty list to mean the system PATH, so "search nowhere" has to be
    // answered here.
    return searchPath.isEmpty() ? QString() : QStandardPaths::findExecutable(name, searchPath);
}

QStringList SystemSearchPath()
{
    return qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

bool RunAndWait(const QString& path)
{
    QProcess process;
    process.setProgram(path);
    process.setWorkingDirectory(QFileInfo(path).absolutePath());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs in the child between fork and exec, where only async-signal-safe calls such as setpgid
    // are allowed. With its own group, the program is not hit by a Ctrl+C typed at the tool's
    // terminal.
    process.setChildProcessModifier([] { setpgid(0, 0); });
    // The loop keeps the application answering its session while it waits.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    // A short program may already have ended during waitForStarted. Its finished signal is then
    // gone, and the loop would never be told to quit.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    return true;
}

bool StartDetached(const QString& path)
{
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}
