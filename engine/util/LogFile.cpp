/*
 * Appends time-stamped lines to a log, moving the file aside first once it has passed 1 MB.
 */
#include "util/LogFile.h"

#include "util/Clock.h"
#include "util/UntGlobal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace {

QMutex g_fileLock;
constexpr qint64 kMaxLogBytes = 1024 * 1024;

} // namespace

QString LogFileIn(const QString& fileName)
{
    const QString folder = DataFolder();
    return folder.isEmpty() ? QString() : folder + fileName;
}

void AppendToLogFile(const QString& fileName, const QString& line)
{
    const QString path = LogFileIn(fileName);
    if (path.isEmpty())
        return;
    // Held from the size check to the write, so no other thread renames the file in between.
    QMutexLocker lock(&g_fileLock);
    if (QFileInfo(path).size() > kMaxLogBytes) {
        const QString old = path + QStringLiteral(".old");
        // QFile::rename does not overwrite an existing file, so the previous old one must go
        // first.
        QFile::remove(old);
        QFile::rename(path, old);
    }
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((Clock::instance().currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line
                    + QLatin1Char('\n')).toUtf8());
}
