#pragma once

#include "window/Dialogs.h"

#include <QList>
#include <QStringList>

// Answers the window's questions from lists given in advance and records
// every question asked, so that no real modal dialog ever opens. A question
// with no answer left is recorded as unexpected and answered No / Cancel.
class TScriptedDialogs : public TDialogs
{
public:
    QList<bool> ConfirmAnswers;
    QStringList FileAnswers; // empty text = cancel

    QStringList Messages;
    QStringList Confirmations;
    QList<TFileDialogOptions> SaveRequests;
    QList<TFileDialogOptions> OpenRequests;
    QStringList Unexpected;

    void ShowMessage(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    QString SaveFileName(QWidget* parent, const TFileDialogOptions& options) override;
    QString OpenFileName(QWidget* parent, const TFileDialogOptions& options) override;

private:
    QString NextFile(const QString& title);
};
