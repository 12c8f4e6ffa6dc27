/*
 * Scans the numbered folders of a process table and compares up to three traces of each process
 * with the wanted program: its executable link, its first command-line argument and its short
 * kernel name. The traces are tried in that order and the first match ends the search. A trace
 * that cannot be read comes back empty, and the comparison helpers treat empty as no match.
 */
#include "core/ProcessCheck.h"

#include "core/SiblingProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The kernel keeps only the first 15 bytes of a process name.
constexpr int kCommLength = 15;

QString ReadSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.read(4096));
}

// The kernel separates the arguments with NUL bytes, so the first section is the program as it was
// called.
QString FirstArgument(const QString& cmdline)
{
    return cmdline.section(QChar(u'\0'), 0, 0);
}

QString ExecutableLink(const QString& pidFolder)
{
    QString target = QFileInfo(pidFolder + QStringLiteral("/exe")).symLinkTarget();
    // The kernel adds this mark once the running file has been unlinked, for example by an update;
    // left on, it would spoil the name comparison.
    target.remove(QStringLiteral(" (deleted)"));
    return target;
}

bool SamePath(const QString& candidate, const QString& wanted)
{
    if (candidate.isEmpty())
        return false;
    if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
        return true;
    // Only the file names count here, both without ".exe": "/opt/bin/quorvane" matches
    // "Quorvane.exe".
    const QString name = LinuxProgramName(QFileInfo(candidate).fileName());
    return name.compare(LinuxProgramName(wanted), Qt::CaseInsensitive) == 0;
}

bool SameComm(QString comm, const QString& wanted)
{
    // The kernel ends the comm file with a newline.
    comm = comm.trimmed();
    if (comm.isEmpty())
        return false;
    const QString wantedName = LinuxProgramName(wanted);
    // Such a name may have been cut by the kernel, so only its first 15 characters are compared:
    // "BackupAssistantTool" is looked for as "BackupAssistant".
    if (wantedName.size() >= kCommLength)
        return comm.compare(wantedName.left(kCommLength), Qt::CaseInsensitive) == 0;
    return LinuxProgramName(comm).compare(wantedName, Qt::CaseInsensitive) == 0;
}

} // namespace

TProcessCheck::TProcessCheck() : FProcRoot(QStringLiteral("/proc")) {}

TProcessCheck::TProcessCheck(QString procRoot) : FProcRoot(std::move(procRoot)) {}

bool TProcessCheck::IsProcessRunning(const QString& fileName) const
{
    if (fileName.isEmpty())
        return false;
    const QStringList entries = QDir(FProcRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        // Entries such as "sys" or "self" are not process ids.
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString pidFolder = FProcRoot + QLatin1Char('/') + entry;
        if (SamePath(ExecutableLink(pidFolder), fileName)
            || SamePath(FirstArgument(ReadSmallFile(pidFolder + QStringLiteral("/cmdline"))), fileName)
            || SameComm(ReadSmallFile(pidFolder + QStringLiteral("/comm")), fileName))
            return true;
    }
    return false;
}
