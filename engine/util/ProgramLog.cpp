#include "util/ProgramLog.h"

#include "util/LogFile.h"

#include <exception>

Q_LOGGING_CATEGORY(lcProgram, "qv.program")

namespace {

const QString kLogFile = QStringLiteral("ProgramLog.txt");

#if defined(__SANITIZE_THREAD__)
// Qt builds its message format on first use, under a lock of its own that
// ThreadSanitizer cannot see, and later uses read it without taking anything
// the tool sees: two task threads logging first at once would look like a
// race. Formatting one message while the program starts, before any thread
// of ours runs, puts the building before them all.
[[maybe_unused]] const bool g_messageFormatBuilt = [] {
    qFormatLogMessage(QtWarningMsg, QMessageLogContext(), QString());
    return true;
}();
#endif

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
