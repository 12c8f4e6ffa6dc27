#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcStorage)

// Where the storage layer reports what callers do not see: statements that
// failed inside TDBClass::Execute (which never raises for them) and, when a
// gateway has EnableLogging on, every rendered statement. Each line goes to
// the Qt log (category "qv.storage") and is appended to
// DataFolder() + "DatabaseLog.txt".
namespace DbDiagnostics {

QString LogFilePath();

// A statement that failed: which database, the statement text, the error.
void LogFailure(const QString& database, const QString& statement, const QString& error);

// A statement rendered for diagnostics (EnableLogging).
void LogStatement(const QString& database, const QString& rendered);

} // namespace DbDiagnostics
