/*
 * Runs the modal prompts through DialogSeam and hands back plain values, so callers never hold a
 * dialog object. Giving up is reported as false or as an empty string.
 */
#include "pageanalysis/PageDialogs.h"

#include "base/DialogFolders.h"
#include "base/DialogSeam.h"

#include <QFileDialog>
#include <QInputDialog>

namespace PageDialogs {

bool InputText(QWidget* parent, const QString& caption, const QString& prompt, QString& text)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgInputText"));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    // The box opens empty: `text` is output alone, its old content is not offered, and it keeps
    // that content on cancel.
    dialog.setTextValue(QString());
    if (DialogSeam::Exec(dialog) != QDialog::Accepted)
        return false;
    text = dialog.textValue();
    return true;
}

QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    QFileDialog dialog(parent, caption, DialogFolders::StartFolder(), filter);
    dialog.setObjectName(QStringLiteral("dlgOpenFile"));
    // Uses Qt's own dialog widget instead of the platform's chooser.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Acceptance without a selected file is treated like a cancel, which also guards the
    // constFirst calls below.
    if (DialogSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    DialogFolders::Remember(dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggestedName, const QString& filter,
                     const QString& suffix)
{
    return DialogSeam::GetSaveFileName(parent, caption, suggestedName, filter, suffix);
}

} // namespace PageDialogs
