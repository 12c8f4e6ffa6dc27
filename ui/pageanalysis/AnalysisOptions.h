#pragma once

#include "settings/SettingsIO.h"

#include <QString>
#include <QStringList>

class TAppSettings;

// The page-analysis options and the list of words the word count leaves out.
// The four switches are values of the program's settings (each on while it
// has never been written); the word list lives in "IgnoredWords.txt" of the
// data folder, the built-in list while that file does not exist.
struct TAnalysisOptions
{
    TAnalysisSwitches Switches;
    QStringList IgnoreList;

    // The words to hand to an analysis: the list when it is used, else none.
    QStringList IgnoreWords() const { return Switches.UseIgnoreList ? IgnoreList : QStringList(); }
};

namespace AnalysisOptions {

// The 38 words ignored until the user saves a list of their own.
const QStringList& BuiltInWords();
QString WordListPath();

TAnalysisOptions Read(const TAppSettings& settings);
// Stores the switches in `settings`, then replaces the word-list file. False
// (with the reason in `error`) when either could not be written.
bool Write(TAppSettings& settings, const TAnalysisOptions& options, QString* error);

// A word file: one word per line, lines ending in CR LF, written as UTF-8.
// Reading recognises a byte-order mark (UTF-8 or UTF-16) and takes any other
// file as UTF-8. False when the file cannot be opened.
bool ReadWordFile(const QString& path, QStringList& lines);
bool WriteWordFile(const QString& path, const QStringList& words, QString* error);

} // namespace AnalysisOptions
