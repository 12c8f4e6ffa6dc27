/*
 * Asks the user for a file or a number in dialogs run through DialogSeam::Exec. Both functions
 * hand back a result only after an accepted dialog; an empty path or false leaves the caller with
 * nothing to act on, and then neither the remembered folder nor `number` has changed.
 */
#include "keywords/KeywordDialogs.h"

#include "base/DialogFolders.h"
#include "base/DialogSeam.h"
#include "regex/UntRegExp.h"

#include <QFileDialog>
#include <QInputDialog>

#include <algorithm>

namespace KeywordDialogs {

QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filter)
{
    QFileDialog chooser(parent, caption, DialogFolders::StartFolder(), filter);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    if (DialogSeam::Exec(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return {};
    DialogFolders::Remember(chooser.selectedFiles().constFirst());
    return chooser.selectedFiles().constFirst();
}

bool AskNumber(QWidget* parent, const QString& caption, const QString& prompt, const QString& defaultText,
               qint64& number)
{
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("dNumberPrompt"));
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    // Wide enough for the whole caption in the title bar.
    box.setMinimumWidth(box.fontMetrics().horizontalAdvance(caption) + 160);
    if (DialogSeam::Exec(box) != QDialog::Accepted)
        return false;
    const QString answer = box.textValue().trimmed();
    // One digit 0-9 anywhere is enough: "5 words" passes, "five" and a blank answer do not.
    // Testing before ExtractNumber keeps `number` unwritten for them.
    if (answer.isEmpty() || std::none_of(answer.begin(), answer.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return false;
    number = ExtractNumber(answer);
    return true;
}

} // namespace KeywordDialogs
