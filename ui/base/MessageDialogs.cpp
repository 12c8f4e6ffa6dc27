/*
 * Shows modal messages and yes-or-no questions. The named message routines only choose caption and
 * picture and end in ShowMessageDialog, while both question routines end in AskQuestionCaption.
 * Each dialog runs through DialogSeam::Exec, and the caller continues once that returns.
 */
#include "base/MessageDialogs.h"

#include "base/DialogSeam.h"
#include "base/TdMsgGeneral.h"
#include "base/TdMsgQuestion.h"

void ShowMessageDialog(const QString& caption, const QString& text, int kind)
{
    // Stack-owned: freed when the modal loop ends, also when showing throws.
    TdMsgGeneral dialog;
    dialog.SetMessage(caption, text);
    dialog.ShowPicture(kind);
    DialogSeam::Exec(dialog);
}

void ShowGeneralMessage(const QString& caption, const QString& text)
{
    ShowMessageDialog(caption, text, mkGeneral);
}

void ShowInfoMessage(const QString& text)
{
    ShowMessageDialog(kProductCaption, text, mkInformation);
}

void ShowInfoMessageCaption(const QString& caption, const QString& text)
{
    ShowMessageDialog(caption, text, mkInformation);
}

void ShowStopMessage(const QString& text)
{
    ShowMessageDialog(kProductCaption, text, mkStop);
}

void ShowStopMessageCaption(const QString& caption, const QString& text)
{
    ShowMessageDialog(caption, text, mkStop);
}

bool AskQuestion(const QString& text)
{
    return AskQuestionCaption(kProductCaption, text);
}

bool AskQuestionCaption(const QString& caption, const QString& text)
{
    TdMsgQuestion dialog;
    dialog.SetMessage(caption, text);
    // Any result other than Accepted counts as No.
    return DialogSeam::Exec(dialog) == QDialog::Accepted;
}

QString WithReason(const QString& text, const QString& reason)
{
    if (reason.isEmpty())
        return text;
    // Only the reason is escaped: `text` may bring its own markup, which escaping would show as
    // plain characters.
    return text + QStringLiteral("<br><br>Reason: ") + reason.toHtmlEscaped();
}
