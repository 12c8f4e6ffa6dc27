#include "storage/DbDiagnostics.h"

#include "util/Clock.h"
#include "util/UntGlobal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

Q_LOGGING_CATEGORY(lcStorage, "qv.storage")

namespace {

QMutex g_fileLock;
constexpr qint64 kMaxLogBytes = 1024 * 1024;
constexpr int kMaxStatementChars = 2000;

QString clipped(const QString& text)
{
    if (text.size() <= kMaxStatementChars)
        return text;
    return text.left(kMaxStatementChars) + QStringLiteral("...");
}

void appendToFile(const QString& line)
{
    const QString path = DbDiagnostics::LogFilePath();
    if (path.isEmpty())
        return;
    QMutexLocker lock(&g_fileLock);
    // One old generation is kept, so the log never grows without end.
    if (QFileInfo(path).size() > kMaxLogBytes) {
        const QString old = path + QStringLiteral(".old");
        QFile::remove(old);
        QFile::rename(path, old);
    }
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((Clock::instance().currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line
                    + QLatin1Char('\n')).toUtf8());
}

} // namespace

namespace DbDiagnostics {

QString LogFilePath()
{
    const QString folder = DataFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("DatabaseLog.txt");
}

void LogFailure(const QString& database, const QString& statement, const QString& error)
{
    const QString line = QStringLiteral("[%1] statement failed: %2 | %3").arg(database, error, clipped(statement));
    qCWarning(lcStorage).noquote() << line;
    appendToFile(line);
}

void LogStatement(const QString& database, const QString& rendered)
{
    const QString line = QStringLiteral("[%1] %2").arg(database, clipped(rendered));
    qCInfo(lcStorage).noquote() << line;
    appendToFile(line);
}

} // namespace DbDiagnostics
