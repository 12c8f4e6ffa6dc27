#pragma once

#include <QString>

class QWidget;

struct TFileDialogOptions
{
    QString Title;
    QString Filter;        // Qt filter text, e.g. "Zip Archives (*.zip)"
    QString DefaultSuffix; // added to a chosen name that has none
    QString SuggestedPath; // folder, or folder + file name offered
};

// Every question the window puts to the user goes through here, so that the
// window can be driven without a real modal dialog (tests answer in advance).
class TDialogs
{
public:
    virtual ~TDialogs() = default;

    // A plain message with one OK button.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // Yes and No; closing the box counts as No.
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;
    // The chosen file, or an empty text when cancelled.
    virtual QString SaveFileName(QWidget* parent, const TFileDialogOptions& options) = 0;
    virtual QString OpenFileName(QWidget* parent, const TFileDialogOptions& options) = 0;
};
