#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <mutex>

// Text of a database value: integers in decimal; floating-point values in the
// general format (up to 15 significant digits) with the locale's decimal
// separator; dates as dd/mm/yyyy with the locale's date separator; Booleans
// "T" or "F"; text unchanged; null and every other kind "".
QString VariantToText(const QVariant& value);

// 1..12 for the English short month name ("Jan".."Dec", case-sensitive); 0 otherwise.
int MonthFromName(const QString& text);

// The date-time, read as UTC, converted to the machine's local time zone
// (as a fixed offset from UTC: the local date and time of that moment). An
// invalid date-time throws std::invalid_argument. Safe from any thread: see
// LocalTimeLock.
QDateTime UtcToLocal(const QDateTime& dateTime);

// Held around every conversion to or from local time that the engine makes
// off the main thread: Qt hands them to the C library, whose time-zone state
// is shared by the whole process, so worker threads take turns.
std::recursive_mutex& LocalTimeLock();
