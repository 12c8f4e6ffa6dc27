/*
 * Moves keywords between text sources, a project and the list widget. PastedLines and
 * ImportedLines gather raw lines and return an empty list when cancelled; AddKeywords cleans,
 * length-checks and stores such lines. Adding and deleting change project and widget together, one
 * keyword at a time, so both must start out matching. Export reads the widget's rows, not the
 * project.
 */
#include "seproject/ProjectKeywordList.h"

#include "base/DialogFolders.h"
#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "model/TBaseProject.h"
#include "regex/UntRegExp.h"
#include "seproject/TdClipboardPaste.h"

#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QSaveFile>
#include <QTextStream>

namespace {

const QString kTextFilter = QStringLiteral("Text Files (*.txt)");

QStringList readLines(const QString& fileName, bool& ok)
{
    QFile file(fileName);
    ok = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (!ok)
        return {};
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines.append(in.readLine());
    return lines;
}

} // namespace

namespace ProjectKeywordList {

QString CleanKeyword(const QString& line)
{
    // The A-z range also covers the characters between Z and a, square brackets among them, so
    // those go in a second step: "Blue [Widgets]!" becomes "blue widgets".
    QString keyword = RegExReplace(QStringLiteral("([^A-z0-9.\\ \\-])"), QString(), line.trimmed().toLower());
    keyword.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char(')'));
    return keyword;
}

void AddKeywords(QListWidget& list, TBaseProject& project, const QStringList& lines)
{
    list.setUpdatesEnabled(false);
    for (const QString& line : lines) {
        const QString keyword = CleanKeyword(line);
        if (keyword.size() > MaxKeywordLength) {
            ShowStopMessageCaption(QStringLiteral("Keyword to long"),
                                   QStringLiteral("The keyword \"") + keyword.toHtmlEscaped()
                                       + QStringLiteral("\" is to long and has been skipped"));
            continue;
        }
        // A row is added only if the project accepted the keyword; lines that clean to nothing,
        // such as blank ones, are dropped silently.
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
    // Splitting on LF can leave a CR at a line's end, which trimmed() in CleanKeyword takes off.
    return paste.Text().split(QLatin1Char('\n'));
}

QStringList ImportedLines(QWidget* parent)
{
    QFileDialog chooser(parent, QStringLiteral("Import Keywords"), DialogFolders::StartFolder(), kTextFilter);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    if (DialogSeam::Exec(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return {};
    DialogFolders::Remember(chooser.selectedFiles().constFirst());
    bool ok = false;
    const QStringList lines = readLines(chooser.selectedFiles().constFirst(), ok);
    if (!ok)
        ShowStopMessageCaption(QStringLiteral("Unable to open that file"),
                               QStringLiteral("Sorry, Quorvane was unable to open that file, please check that it "
                                              "exists and nothing else is using it."));
    return lines;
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
    QSaveFile file(fileName);
    // The existing file is replaced only when commit() succeeds, so a short write leaves it as it
    // was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        ShowStopMessageCaption(QStringLiteral("File save error"), QStringLiteral("Error saving file, please try another name"));
}

void DeleteSelected(QListWidget& list, TBaseProject& project)
{
    list.setUpdatesEnabled(false);
    // Runs from the last row up because takeItem shifts later rows; going forward would skip the
    // row after a removed one.
    for (int i = list.count() - 1; i >= 0; --i) {
        QListWidgetItem* item = list.item(i);
        if (!item->isSelected())
            continue;
        project.DeleteKeyword(item->text());
        // takeItem hands ownership to the caller, so the item is deleted here, after its text was
        // used.
        delete list.takeItem(i);
    }
    list.setUpdatesEnabled(true);
    if (list.count() > 0)
        list.setCurrentRow(0);
}

} // namespace ProjectKeywordList
