#pragma once

#include <QString>
#include <QStringList>

// CSV text as spreadsheets read it: UTF-8, fields holding a comma, a quote,
// CR or LF quoted with quotes doubled, every line ended by CR LF.
namespace CsvWriter {

QString Field(const QString& text);
QString Line(const QStringList& fields);
// Writes the lines (already joined) in one go; false when the file could
// not be written, the old file then left as it was.
bool WriteFile(const QString& fileName, const QStringList& lines);

} // namespace CsvWriter
