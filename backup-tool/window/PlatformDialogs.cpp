/*
 * Puts the window's questions to the user with Qt's own boxes. Messages and confirmations go
 * through ShowBox, file choices through RunFileDialog, and both return only after the user has
 * answered. Cancelling comes back as an ordinary value: false from Confirm, an empty text from the
 * file choosers.
 */
#include "window/PlatformDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// Any widget may be the parent; the title is taken from the top-level window around it.
QString Caption(QWidget* parent)
{
    return parent ? parent->window()->windowTitle() : QApplication::applicationDisplayName();
}

// Texts may carry names read from archives: they are never read as markup.
int ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton escape)
{
    QMessageBox box(icon, Caption(parent), text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // Escape and the box's close button count as this button, which for Confirm is No.
    box.setEscapeButton(escape);
    return box.exec();
}

QString RunFileDialog(QWidget* parent, const TFileDialogOptions& options, QFileDialog::AcceptMode mode)
{
    // The suggested path is split: "/home/u/a.zip" opens "/home/u", and a save dialog also offers
    // "a.zip". A bare folder needs its trailing slash, or its last part is taken for a file name.
    QFileDialog dialog(parent, options.Title, QFileInfo(options.SuggestedPath).absolutePath(), options.Filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(options.DefaultSuffix);
    if (mode == QFileDialog::AcceptSave)
        dialog.selectFile(QFileInfo(options.SuggestedPath).fileName());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty text for an empty list, where indexing would be out of range. When
    // saving, a name that already has some suffix, such as "a.old", is kept as chosen.
    QString chosen = dialog.selectedFiles().value(0);
    // Some desktop file choosers ignore the default suffix.
    if (mode == QFileDialog::AcceptSave && !chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + options.DefaultSuffix;
    return chosen;
}

} // namespace

void TPlatformDialogs::ShowMessage(QWidget* parent, const QString& text)
{
    ShowBox(parent, QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool TPlatformDialogs::Confirm(QWidget* parent, const QString& text)
{
    return ShowBox(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

QString TPlatformDialogs::SaveFileName(QWidget* parent, const TFileDialogOptions& options)
{
    return RunFileDialog(parent, options, QFileDialog::AcceptSave);
}

QString TPlatformDialogs::OpenFileName(QWidget* parent, const TFileDialogOptions& options)
{
    return RunFileDialog(parent, options, QFileDialog::AcceptOpen);
}
