#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QListWidget;
class QWidget;
class TBaseProject;

// The keyword list of a project dialog: cleaning, adding, deleting,
// importing and exporting keywords, the same for every kind of project.
namespace ProjectKeywordList {

// The keyword column holds at most this many characters.
constexpr int MaxKeywordLength = 75;

// Lower-cased, only letters, digits, ".", " " and "-" kept, then trimmed:
// a line of nothing but removed characters gives an empty keyword.
QString CleanKeyword(const QString& line);
// Cleans each line and adds the new keywords to the project and the list; a
// keyword longer than the column holds is refused with a message.
void AddKeywords(QListWidget& list, TBaseProject& project, const QStringList& lines);
// The lines pasted into the paste dialog; empty when it was cancelled.
QStringList PastedLines(QWidget* parent);
// The lines of a text file the user picks, read as the keyword finder reads
// its lists (size limit, decoding, any line end) in the background, with
// `parent` disabled meanwhile; `done` gets them on the window thread. A file
// that cannot be read is reported with the reason, logged, and gives no
// lines; so does a cancelled choice.
void ImportLines(QWidget* parent, const std::function<void(const QStringList& lines)>& done);
// Writes the list's entries to a text file the user picks, one per line.
void ExportKeywords(QWidget* parent, const QListWidget& list);
// Removes the selected entries from the project and the list, then selects
// the first entry.
void DeleteSelected(QListWidget& list, TBaseProject& project);

} // namespace ProjectKeywordList
