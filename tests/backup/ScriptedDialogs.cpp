/*
 * Plays the user's part in dialogs: each question is logged first, then answered from the front of
 * a prepared list, in the order the questions come. Save and open dialogs draw on the same file
 * list through NextFile, so their answers must be queued in the order asked.
 */
#include "ScriptedDialogs.h"

void TScriptedDialogs::ShowMessage(QWidget*, const QString& text)
{
    Messages << text;
}

bool TScriptedDialogs::Confirm(QWidget*, const QString& text)
{
    Confirmations << text;
    if (ConfirmAnswers.isEmpty()) {
        Unexpected << QStringLiteral("confirmation: ") + text;
        return false;
    }
    return ConfirmAnswers.takeFirst();
}

QString TScriptedDialogs::SaveFileName(QWidget*, const TFileDialogOptions& options)
{
    SaveRequests << options;
    return NextFile(options.Title);
}

QString TScriptedDialogs::OpenFileName(QWidget*, const TFileDialogOptions& options)
{
    OpenRequests << options;
    return NextFile(options.Title);
}

QString TScriptedDialogs::NextFile(const QString& title)
{
    if (FileAnswers.isEmpty()) {
        Unexpected << QStringLiteral("file dialog: ") + title;
        return {};
    }
    return FileAnswers.takeFirst();
}
