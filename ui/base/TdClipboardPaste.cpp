/*
 * Builds a dialog with one text box above an OK and a Cancel button. The buttons only set the
 * dialog's result; the text stays in the box, and the caller fetches it with Text() while the
 * dialog object still exists.
 */
#include "base/TdClipboardPaste.h"

#include "base/FormParts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdClipboardPaste::TdClipboardPaste(QWidget* parent)
    : TfBase(parent)
{
    FormCreate();
    setObjectName(QStringLiteral("TdClipboardPaste"));
    setWindowTitle(QStringLiteral("Paste from Clipboard"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Paste text into edit box"), this);
    auto* inner = new QVBoxLayout(group);
    mClipboard = new QPlainTextEdit(group);
    mClipboard->setObjectName(QStringLiteral("mClipboard"));
    inner->addWidget(mClipboard);
    // The stretch factor gives extra height to the text box rather than to the button row.
    layout->addWidget(group, 1);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    QV_NAME_WIDGETS(btnOK, btnCancel);
    resize(420, 360);
}

// Returns the box's present content whichever button closed the dialog, so a caller has to check
// the result first.
QString TdClipboardPaste::Text() const
{
    return mClipboard->toPlainText();
}
