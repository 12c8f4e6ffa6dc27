#pragma once

#include <QString>
#include <QStringList>

// The phrases analysed last, newest first, kept in a small text file of the
// data folder (one a line, CR LF line breaks).
namespace RecentPhrases {

inline constexpr int Max = 20;

// DataFolder() + "seo_analysis.txt".
QString FileName();

// The file's phrases; empty when it does not exist or cannot be read.
QStringList Load(const QString& fileName);

// `list` with `phrase` at the top: an earlier copy (ignoring case) is moved
// there, and the oldest falls off beyond Max.
QStringList Remember(QStringList list, const QString& phrase);

// False when the file could not be written.
bool Save(const QString& fileName, const QStringList& list);

} // namespace RecentPhrases
