#include "core/SiblingProgram.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

QString LinuxProgramName(const QString& fileName)
{
    static const QString exe = QStringLiteral(".exe");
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
    return info.isFile() && info.isExecutable();
}

bool RunAndWait(const QString& path)
{
    QProcess process;
    process.setProgram(path);
    process.setWorkingDirectory(QFileInfo(path).absolutePath());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setChildProcessModifier([] { setpgid(0, 0); });
    // The loop keeps the application answering its session while it waits.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    return true;
}

bool StartDetached(const QString& path)
{
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}
