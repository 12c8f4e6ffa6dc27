/*
 * Routes dialogs either to a real modal loop or to a handler held in this file's globals. The save
 * chooser gets its start path from DialogFolders and reports the choice back there, so one save
 * decides where the next begins. Both steps happen with a handler installed too.
 */
#include "base/DialogSeam.h"

#include "base/DialogFolders.h"

#include <QDialog>
#include <QFileDialog>

namespace {
DialogSeam::DialogHandler g_dialogHandler;
DialogSeam::FileNameHandler g_fileNameHandler;
}

namespace DialogSeam {

int Exec(QDialog& dialog)
{
    if (g_dialogHandler) {
        // Keep the copy alive even if the handler replaces itself.
        const DialogHandler handler = g_dialogHandler;
        return handler(dialog);
    }
    return dialog.exec();
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                        const QString& filter, const QString& defaultSuffix)
{
    const QString start = DialogFolders::StartPath(suggestedPath);
    QString chosen;
    if (g_fileNameHandler) {
        const FileNameHandler handler = g_fileNameHandler;
        chosen = handler(caption, start, filter);
    } else {
        QFileDialog dialog(parent, caption, start, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultSuffix);
        // Without a suggested name, start is only a folder, and there is no file to preselect.
        if (!suggestedPath.isEmpty())
            dialog.selectFile(start);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    // After a cancel chosen is empty, which Remember ignores, so the earlier folder stays.
    DialogFolders::Remember(chosen);
    return chosen;
}

void SetDialogHandler(DialogHandler handler)
{
    g_dialogHandler = std::move(handler);
}

void SetFileNameHandler(FileNameHandler handler)
{
    g_fileNameHandler = std::move(handler);
}

} // namespace DialogSeam
