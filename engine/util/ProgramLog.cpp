#include "util/ProgramLog.h"

#include "util/LogFile.h"

Q_LOGGING_CATEGORY(lcProgram, "qv.program")

namespace {

const QString kLogFile = QStringLiteral("ProgramLog.txt");

} // namespace

namespace ProgramLog {

QString LogFilePath()
{
    return LogFileIn(kLogFile);
}

void LogFailure(const QString& source, const QString& reason)
{
    const QString line = QStringLiteral("[%1] %2").arg(source, reason);
    qCWarning(lcProgram).noquote() << line;
    AppendToLogFile(kLogFile, line);
}

} // namespace ProgramLog
