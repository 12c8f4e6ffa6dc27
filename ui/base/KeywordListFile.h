#pragma once

#include "base/KeywordRows.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Keyword lists in files: the sorter's reader of text and CSV files (one row
// per line, keyword then count, the field delimiter guessed from the first
// two lines), its writers, and the keyword guard every CSV of the keyword
// pages uses. Files are read as UTF-8 (or by their byte-order mark, or as
// Windows-1252 when not valid UTF-8) and written as UTF-8 with CR LF.
namespace KeywordListFile {

// The delimiters a file may use, in the order ties are settled.
inline const QString kDelimiters = QStringLiteral(",;#\t|");

// Of the candidate delimiters, the one that occurs equally often in both
// lines and most often; a null QChar when none occurs so.
QChar DetectDelimiter(const QString& first, const QString& second);

// One line split into fields at `delimiter`. A field that begins with a
// double quote runs to the closing quote (a doubled quote inside stands for
// one); the rest after the last delimiter is the last field.
QStringList SplitLine(const QString& line, QChar delimiter);

// The rows of a file's text: keyword and count per line (further fields
// are dropped). `delimiter` is used when set, else detected from the first
// two lines that are not blank (and then set; the comma when nothing is
// detected). The guard a written keyword got is
// taken off again. `progress`, when given, hears every thousandth line and
// the last: the lines read so far and the lines of the text.
using ReadProgress = std::function<void(int read, int lines)>;
TKeywordRows ReadRows(const QString& text, QChar& delimiter, const ReadProgress& progress = {});

// The largest file read as a keyword list (several hundred thousand
// keywords); a larger one is refused before anything is read into memory.
inline constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
// "16 MB", for messages.
QString MaxFileSizeText();

// The file's text, decoded; false (with the reason) when it cannot be read
// or is larger than MaxFileBytes, and false with no reason when `cancel`
// was raised while it was read.
bool ReadText(const QString& fileName, QString& text, QString& error, const std::atomic_bool* cancel = nullptr);

// The keywords of a list's text: each line trimmed, blank lines left out.
QStringList KeywordLines(const QString& text);

// A keyword that a spreadsheet would take for a formula ("=", "+", "-" or
// "@" first) written with an apostrophe in front, so it stays text.
QString GuardKeyword(const QString& keyword);

// Lines of a list saved as text (keywords alone) or as CSV (keyword and
// count, no header). CSV is written with commas and standard quoting,
// whatever delimiter the list was read with, as spreadsheets expect it.
QStringList CsvLines(const TKeywordRows& rows);
QStringList TextLines(const TKeywordRows& rows);

// Writes the lines, each ended by CR LF, replacing the file only when all of
// it was written.
bool WriteLines(const QString& fileName, const QStringList& lines);

// A keyword list file read whole: ReadText, then KeywordLines. Every import
// of a plain list of keywords (the finder's, the project dialogs') reads so.
struct TKeywordFileLines
{
    bool Ok = false;
    QString Error; // why it could not be read
    QStringList Keywords;
};
TKeywordFileLines ReadKeywordLines(const QString& fileName);

} // namespace KeywordListFile
