#include "base/DialogSeam.h"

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
    if (g_fileNameHandler) {
        const FileNameHandler handler = g_fileNameHandler;
        return handler(caption, suggestedPath, filter);
    }
    QFileDialog dialog(parent, caption, suggestedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(suggestedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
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
