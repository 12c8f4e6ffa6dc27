/*
 * Gathers facts about the machine and the program into one text of labelled lines. A fact that
 * cannot be read still gets its line, with a fallback value, so the number and order of the lines
 * stay the same.
 */
#include "help/SystemDetails.h"

#include "base/AppVersion.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>

namespace {

// A line of /proc/meminfo ("MemTotal:  16318440 kB") in bytes; 0 when absent.
qint64 memInfoBytes(const QByteArray& meminfo, const char* name)
{
    // Without MultilineOption "^" would match only at the start of the whole text, and just the
    // first entry could be found.
    const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+)\\s*kB").arg(QString::fromLatin1(name)),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(QString::fromLatin1(meminfo));
    // The file counts in units of 1024 bytes: 16318440 kB becomes 16710082560.
    return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : 0;
}

// XDG_DATA_HOME wins when it is set and not empty; otherwise Qt's generic data folder is used.
QString dataHome()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base;
}

} // namespace

namespace SystemDetails {

QString Text()
{
    const QChar cr(13);
    QByteArray meminfo;
    QFile f(QStringLiteral("/proc/meminfo"));
    // If the file cannot be opened the text stays empty and both memory figures come out as 0.
    if (f.open(QIODevice::ReadOnly))
        meminfo = f.readAll();
    // A default QSize is -1 by -1, which is what the line shows when there is no primary screen.
    QSize screen;
    if (const QScreen* s = QGuiApplication::primaryScreen())
        screen = s->size();

    QString text;
    text += QStringLiteral("Version: ") + AppVersion::kVersion + QStringLiteral(" Build: ") + AppVersion::kBuild + cr;
    text += QStringLiteral("OS: ") + QSysInfo::prettyProductName() + QStringLiteral(", (") + QSysInfo::kernelType()
            + QLatin1Char(' ') + QSysInfo::kernelVersion() + QStringLiteral(")") + cr;
    text += QStringLiteral("Memory: ") + QString::number(memInfoBytes(meminfo, "MemTotal")) + QStringLiteral(" : ")
            + QString::number(memInfoBytes(meminfo, "MemAvailable")) + cr;
    text += QStringLiteral("Screen: ") + QString::number(screen.width()) + QStringLiteral(" x ")
            + QString::number(screen.height()) + cr;
    // There is no system web browser component here; the embedded viewer is Qt's.
    text += QStringLiteral("IE: Qt ") + QString::fromLatin1(qVersion()) + cr;
    text += QStringLiteral("App Folder: ") + dataHome() + cr;
    return text;
}

} // namespace SystemDetails
