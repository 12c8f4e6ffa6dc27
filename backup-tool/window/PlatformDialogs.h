/*
 * Implements the dialog interface with real modal boxes; it keeps no state, and its calls return
 * once the user has answered.
 */
#pragma once

#include "window/Dialogs.h"

// The platform's own message, confirmation and file boxes.
class TPlatformDialogs : public TDialogs
{
public:
    void ShowMessage(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    QString SaveFileName(QWidget* parent, const TFileDialogOptions& options) override;
    QString OpenFileName(QWidget* parent, const TFileDialogOptions& options) override;
};
