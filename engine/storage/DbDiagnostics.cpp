/*
 * Formats each report as a single text, with its statement cut to a maximum length, and sends that
 * same text to the Qt log and to the log file.
 */
#include "storage/DbDiagnostics.h"

#include "util/LogFile.h"

Q_LOGGING_CATEGORY(lcStorage, "qv.storage")

namespace {

const QString kLogFile = QStringLiteral("DatabaseLog.txt");
constexpr int kMaxStatementChars = 2000;

// A text of 2001 characters comes back as its first 2000 plus three dots.
QString clipped(const QString& text)
{
    if (text.size() <= kMaxStatementChars)
        return text;
    return text.left(kMaxStatementChars) + QStringLiteral("...");
}

void appendToFile(const QString& line)
{
    AppendToLogFile(kLogFile, line);
}

} // namespace

namespace DbDiagnostics {

QString LogFilePath()
{
    return LogFileIn(kLogFile);
}

void LogFailure(const QString& database, const QString& statement, const QString& error)
{
    // The three values go in through one arg call, so a "%1" inside the statement or error is not
    // taken for a placeholder. The error precedes the statement, so clipping cannot cut it off.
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
