#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Every modal dialog and file chooser of the program runs through here, so a
// test can answer them without a real modal loop: a handler installed by the
// test receives the fully built dialog (to read its texts) and returns the
// result the dialog would have closed with.
namespace DialogSeam {

using DialogHandler = std::function<int(QDialog& dialog)>;
using FileNameHandler = std::function<QString(const QString& caption, const QString& suggestedName,
                                              const QString& filter)>;

// dialog.exec(), or the installed handler's answer.
int Exec(QDialog& dialog);

// The save-file chooser; an empty text when cancelled. A suggested name
// without a folder opens in the folder last used (DialogFolders); the
// handler is given that full path.
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                        const QString& filter, const QString& defaultSuffix);

// Test seam. Pass an empty handler to go back to real dialogs.
void SetDialogHandler(DialogHandler handler);
void SetFileNameHandler(FileNameHandler handler);

} // namespace DialogSeam
