#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcProgram)

// Where failures that no window shows in full are kept: a task that stopped
// on an error, a store that failed. Each line goes to the Qt log (category
// "qv.program") and is appended to DataFolder() + "ProgramLog.txt".
namespace ProgramLog {

QString LogFilePath();

// `source` names who failed (a task's class), `reason` says why.
void LogFailure(const QString& source, const QString& reason);

// The text of the exception being handled (call it inside a catch block):
// what() of a standard exception, else "an unexpected error".
QString CurrentExceptionText();

} // namespace ProgramLog
