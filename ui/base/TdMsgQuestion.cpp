/*
 * Adds a picture and the Yes and No buttons to the message frame; the dialog's result carries the
 * answer.
 */
#include "base/TdMsgQuestion.h"

#include "base/Pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TdMsgQuestion::TdMsgQuestion(QWidget* parent)
    : TdMessageBase(parent)
{
    iImage = new QLabel(this);
    iImage->setObjectName(QStringLiteral("iImage"));
    iImage->setPixmap(Pictures::MessagePicture(Pictures::Glyph::Question));
    iImage->setFixedSize(48, 48);
    PictureSlot()->addWidget(iImage, 0, Qt::AlignTop);

    btnYes = new QPushButton(QStringLiteral("Yes"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setDefault(true);
    btnNo = new QPushButton(QStringLiteral("No"), this);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    // An auto-default button becomes the default while it has the focus. With that off, Yes stays
    // the default although No is focused: Enter answers Yes, the space bar presses No.
    btnNo->setAutoDefault(false);
    ButtonRow()->addWidget(btnYes);
    ButtonRow()->addWidget(btnNo);
    connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TdMsgQuestion::FocusButton() const
{
    return btnNo;
}
