#include "util/ProgramLog.h"

#include "util/LogFile.h"

#include <exception>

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

QString CurrentExceptionText()
{
    const QString unexpected = QStringLiteral("an unexpected error");
    try {
        throw;
    } catch (const std::exception& e) {
        const QString what = QString::fromUtf8(e.what());
        return what.isEmpty() ? unexpected : what;
    } catch (...) {
        return unexpected;
    }
}

} // namespace ProgramLog
