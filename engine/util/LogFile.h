#pragma once

#include <QString>

// Appends one time-stamped line to a log file in the data folder
// (DataFolder() + fileName). Safe from any thread; the file keeps one old
// generation ("<name>.old") so that it never grows without end. Nothing is
// written while the data folder is not set up.
void AppendToLogFile(const QString& fileName, const QString& line);

// DataFolder() + fileName, or empty while the data folder is not set up.
QString LogFileIn(const QString& fileName);
