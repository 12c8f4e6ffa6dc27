/*
 * Writes built-in resources to disk, passes targets to the desktop opener, starts programs, and
 * finds running ones by walking /proc. ShellOpen leaves every decision to ShellOpenTarget, whose
 * empty result means refusal, and local paths are accepted only once InitDataFolders has set the
 * data folder. ResourceToFile reports failure by throwing, while the other functions answer with
 * false or an empty text.
 */
#include "util/SystemHelpers.h"

#include "util/UntGlobal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QUrl>

namespace {

// The desktop's opener; started without a shell, the target as its only argument.
const QString kDesktopOpener = QStringLiteral("xdg-open");

QString resourcePath(const QString& name)
{
    return name.startsWith(QLatin1Char(':')) ? name : QStringLiteral(":/") + name;
}

// Expects canonicalPath to be resolved already; the folder is resolved here, so symbolic links in
// either one do not upset the comparison. A folder that does not exist resolves to an empty text
// and contains nothing.
bool isInside(const QString& canonicalPath, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    // The added slash stops a sibling with the same beginning from matching: "/data/app2/x" is not
    // inside "/data/app".
    return canonicalPath == root || canonicalPath.startsWith(root + QLatin1Char('/'));
}

QString withoutExe(const QString& name)
{
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return name.left(name.size() - 4);
    return name;
}

bool asciiEqualsIgnoreCase(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (fold(a.at(i).unicode()) != fold(b.at(i).unicode()))
            return false;
    }
    return true;
}

// The executable of one process as a full path when the system tells it,
// else as the program name it was started with.
QString processExecutable(const QString& pidDir)
{
    QString exe = QFile::symLinkTarget(pidDir + QStringLiteral("/exe"));
    if (!exe.isEmpty()) {
        // Linux adds this suffix to the link target when the executable was removed or replaced
        // while running; cutting it off lets such a process still match by name.
        const QString deleted = QStringLiteral(" (deleted)");
        if (exe.endsWith(deleted))
            exe.chop(deleted.size());
        return exe;
    }
    // The exe link cannot be read for some processes, such as another user's. The arguments in
    // cmdline are separated by NUL characters, so the text before the first one is the program
    // name.
    QFile cmdline(pidDir + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray args = cmdline.read(4096);
    return QString::fromLocal8Bit(args.left(args.indexOf('\0')));
}

} // namespace

bool ResourceToFile(const QString& fileName, const QString& resourceName)
{
    QFile resource(resourcePath(resourceName));
    if (!resource.open(QIODevice::ReadOnly))
        throw std::runtime_error("Resource not found: " + resourceName.toStdString());
    const QByteArray data = resource.readAll();

    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier file as it was.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        throw std::runtime_error("Cannot write " + fileName.toStdString() + ": " + out.errorString().toStdString());
    return QFileInfo::exists(fileName);
}

QString ShellOpenTarget(const QString& target)
{
    const QString t = target.trimmed();
    if (t.isEmpty())
        return QString();

    const QUrl url(t);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (!url.isValid() || url.host().isEmpty())
            return QString();
        return url.toString(QUrl::FullyEncoded);
    }

    QString path;
    if (scheme == QLatin1String("file"))
        path = url.toLocalFile();
    else if (QDir::isAbsolutePath(t))
        path = t;
    else
        return QString();

    // Only what the program itself keeps: files and folders in its data folder.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The canonical path has ".." and symbolic links resolved, so a link in the data folder that
    // points elsewhere is refused. It is empty for a path that does not exist, which is refused
    // too.
    if (canonical.isEmpty() || DataFolder().isEmpty() || !isInside(canonical, DataFolder()))
        return QString();
    return canonical;
}

void ShellOpen(const QString& target)
{
    const QString what = ShellOpenTarget(target);
    if (!what.isEmpty())
        QProcess::startDetached(kDesktopOpener, {what});
}

bool RunElevated(const QString& fileName, const QString& parameters)
{
    if (fileName.isEmpty())
        return false;
    return QProcess::startDetached(fileName, QProcess::splitCommand(parameters));
}

bool IsExeRunning(const QString& name)
{
    const QString wanted = withoutExe(name.trimmed());
    if (wanted.isEmpty())
        return false;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        bool isPid = false;
        // Process folders in /proc have purely numeric names; entries such as "self" or "sys" are
        // passed over.
        it.fileName().toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString exe = processExecutable(dir);
        if (exe.isEmpty())
            continue;
        if (asciiEqualsIgnoreCase(withoutExe(exe), wanted)
            || asciiEqualsIgnoreCase(withoutExe(QFileInfo(exe).fileName()), wanted))
            return true;
    }
    return false;
}
