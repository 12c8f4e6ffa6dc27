#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Text of a database value: integers in decimal; floating-point values in the
// general format (up to 15 significant digits) with the locale's decimal
// separator; dates as dd/mm/yyyy with the locale's date separator; Booleans
// "T" or "F"; text unchanged; null and every other kind "".
QString VariantToText(const QVariant& value);

// 1..12 for the English short month name ("Jan".."Dec", case-sensitive); 0 otherwise.
int MonthFromName(const QString& text);

// The date-time, read as UTC, converted to the machine's local time zone.
// An invalid date-time throws std::invalid_argument.
QDateTime UtcToLocal(const QDateTime& dateTime);
