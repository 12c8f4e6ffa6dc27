/*
 * Moves keywords between a project, the list widget that shows them and text from outside.
 * PastedLines() and ImportLines() only deliver raw lines; AddKeywords() cleans them and enters
 * them in project and list together, as DeleteSelected() removes them from both. ExportKeywords()
 * reads the list widget, not the project. An import finishes later than the call that started it,
 * so its caller goes on in the callback.
 */
#include "base/ProjectKeywordList.h"

#include "base/DialogFolders.h"
#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "base/OffThread.h"
#include "base/KeywordListFile.h"
#include "model/TBaseProject.h"
#include "regex/UntRegExp.h"
#include "base/TdClipboardPaste.h"
#include "util/ProgramLog.h"

#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QSaveFile>

namespace {

const QString kTextFilter = QStringLiteral("Text Files (*.txt)");

} // namespace

namespace ProjectKeywordList {

QString CleanKeyword(const QString& line)
{
    // Lower-casing comes first, so "Red Shoes!" and "red shoes" end as the same keyword.
    QString keyword = RegExReplace(QStringLiteral("([^A-z0-9.\\ \\-])"), QString(), line.toLower());
    keyword.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char(')'));
    // Trimmed last: a removed bullet or quote before a blank would otherwise
    // leave the blank, storing " running shoes" beside "running shoes".
    return keyword.trimmed();
}

void AddKeywords(QListWidget& list, TBaseProject& project, const QStringList& lines)
{
    list.setUpdatesEnabled(false);
    for (const QString& line : lines) {
        const QString keyword = CleanKeyword(line);
        // The length is checked after cleaning: a line of 80 characters that loses 10 of them
        // passes, as does a keyword of exactly 75, while one of 76 is skipped and the loop goes
        // on.
        if (keyword.size() > MaxKeywordLength) {
            ShowStopMessageCaption(QStringLiteral("Keyword to long"),
                                   QStringLiteral("The keyword \"") + keyword.toHtmlEscaped()
                                       + QStringLiteral("\" is to long and has been skipped"));
            continue;
        }
        // A row is added only when the project took the keyword, which keeps the list and the
        // project alike. Blank lines never reach the project.
        if (!keyword.isEmpty() && project.AddKeyword(keyword))
            list.addItem(keyword);
    }
    list.setUpdatesEnabled(true);
}

QStringList PastedLines(QWidget* parent)
{
    TdClipboardPaste paste(parent);
    if (DialogSeam::Exec(paste) != QDialog::Accepted)
        return {};
    // Blank lines and a CR before the line break are left in here; CleanKeyword() and
    // AddKeywords() deal with them.
    return paste.Text().split(QLatin1Char('\n'));
}

void ImportLines(QWidget* parent, const std::function<void(const QStringList& lines)>& done)
{
    QFileDialog chooser(parent, QStringLiteral("Import Keywords"), DialogFolders::StartFolder(), kTextFilter);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    // On a cancelled choice the callback runs at once, before this function returns; after a real
    // choice it runs later.
    if (DialogSeam::Exec(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        done({});
        return;
    }
    // Read as the keyword finder reads its lists: the same size limit, the
    // same decoding, and lines ending in CR LF, LF or a lone CR. Off the
    // window thread, with the dialog disabled meanwhile.
    const QString fileName = chooser.selectedFiles().constFirst();
    DialogFolders::Remember(fileName);
    if (parent)
        parent->setEnabled(false);
    // Freed with the dialog, which then never hears of the result.
    auto* reading = new TOffThread(parent);
    // The file name and the callback are captured by value because this function has returned by
    // the time the result arrives.
    reading->Start([fileName] { return KeywordListFile::ReadKeywordLines(fileName); },
                   [reading, parent, fileName, done](TOffThreadResult<KeywordListFile::TKeywordFileLines> read) {
                       // Deleted later, not at once, because this callback is being run on behalf
                       // of that very object.
                       reading->deleteLater();
                       if (parent)
                           parent->setEnabled(true);
                       KeywordListFile::TKeywordFileLines lines = std::move(read.Value);
                       // A failure of the background job is put into the same form as a failed
                       // read, so the one report below covers both.
                       if (!read.Ok())
                           lines = {false, read.Failure, {}};
                       if (!lines.Ok) {
                           ProgramLog::LogFailure(QStringLiteral("Keyword import"),
                                                  fileName + QStringLiteral(": ") + lines.Error);
                           ShowStopMessageCaption(
                               QStringLiteral("Unable to open that file"),
                               QStringLiteral("Sorry, Quorvane was unable to open that file, please check that it "
                                              "exists and nothing else is using it.<br><br>")
                                   + lines.Error.toHtmlEscaped());
                       }
                       // Runs after a failure too, so the caller is always answered while the
                       // dialog lives.
                       done(lines.Keywords);
                   });
}

void ExportKeywords(QWidget* parent, const QListWidget& list)
{
    const QString fileName = DialogSeam::GetSaveFileName(parent, QStringLiteral("Export Keywords"), QString(),
                                                         kTextFilter, QStringLiteral("txt"));
    if (fileName.isEmpty())
        return;
    QByteArray data;
    for (int i = 0; i < list.count(); ++i)
        data += list.item(i)->text().toUtf8() + '\n';
    // The conditions run in order: commit() is reached only when every byte was written, so a
    // failed export leaves an existing file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        ShowStopMessageCaption(QStringLiteral("File save error"), QStringLiteral("Error saving file, please try another name"));
}

void DeleteSelected(QListWidget& list, TBaseProject& project)
{
    list.setUpdatesEnabled(false);
    // Goes from the last row up because taking a row shifts those after it: with rows 1 and 3
    // selected, taking 3 first leaves 1 in its place.
    for (int i = list.count() - 1; i >= 0; --i) {
        QListWidgetItem* item = list.item(i);
        if (!item->isSelected())
            continue;
        project.DeleteKeyword(item->text());
        // takeItem() hands the item over to the caller, who has to delete it. Its text is used
        // before that.
        delete list.takeItem(i);
    }
    list.setUpdatesEnabled(true);
    if (list.count() > 0)
        list.setCurrentRow(0);
}

} // namespace ProjectKeywordList
