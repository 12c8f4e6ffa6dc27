#pragma once

#include "base/TfBase.h"

class QPlainTextEdit;
class QPushButton;

// "Paste from Clipboard": a box to paste a list of keywords into.
class TdClipboardPaste : public TfBase
{
    Q_OBJECT
public:
    explicit TdClipboardPaste(QWidget* parent = nullptr);
    // The pasted text.
    QString Text() const;

private:
    QPlainTextEdit* mClipboard = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
