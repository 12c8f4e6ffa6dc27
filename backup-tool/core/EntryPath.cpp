/*
 * Turns an archive entry's stored name and attributes into a clean relative path or a refusal.
 * Checks of the whole name come first, then the file type, then the single parts. The first check
 * that fails decides, and the refused result then carries its reason and no path.
 */
#include "core/EntryPath.h"

#include <QRegularExpression>
#include <QStringList>

#include <sys/stat.h>

namespace {

constexpr quint8 kOpsysUnix = 3;
constexpr quint32 kDosFolderAttribute = 0x10;

TEntryPath Refused(const QString& why)
{
    TEntryPath path;
    path.Refusal = why;
    return path;
}

} // namespace

TEntryPath CheckEntryPath(const QString& storedName, quint8 opsys, quint32 externalAttributes)
{
    QString name = storedName;
    // Converted before the checks, so "..\x" meets the same tests as "../x".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty())
        return Refused(QStringLiteral("it has no name"));
    if (name.startsWith(QLatin1Char('/')))
        return Refused(QStringLiteral("it has an absolute path"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch())
        return Refused(QStringLiteral("it has an absolute path"));

    TEntryPath path;
    path.IsFolder = name.endsWith(QLatin1Char('/'));
    if (opsys == kOpsysUnix) {
        // Unix archivers keep the file mode in the upper 16 bits: 0x81A40000 gives 0x81A4, octal
        // 100644, whose type bits are S_IFREG. A type of 0 means none was recorded and passes as a
        // file or folder by the name's ending.
        const quint32 type = (externalAttributes >> 16) & S_IFMT;
        if (type == S_IFLNK)
            return Refused(QStringLiteral("it is a symbolic link"));
        if (type == S_IFDIR)
            path.IsFolder = true;
        else if (type != 0 && type != S_IFREG)
            return Refused(QStringLiteral("it is not a plain file"));
    } else if (externalAttributes & kDosFolderAttribute) {
        path.IsFolder = true;
    }

    QStringList parts;
    // "a//./b" becomes "a/b", while "a/../b" is refused although it would stay inside.
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return Refused(QStringLiteral("its path leaves the data folder"));
        if (part != QLatin1String("."))
            parts << part;
    }
    // A folder entry "./" is allowed with an empty path; a file needs a name to be written under.
    if (parts.isEmpty() && !path.IsFolder)
        return Refused(QStringLiteral("it has no name"));
    path.RelativePath = parts.join(QLatin1Char('/'));
    return path;
}
