/*
 * Adds three pictures and an OK button to the message frame. The pictures all sit in the slot from
 * the start, and ShowPicture() makes one of them visible at most, so one dialog object can serve
 * several kinds of message in turn.
 */
#include "base/TdMsgGeneral.h"

#include "base/Pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
QLabel* picture(QWidget* parent, const char* name, Pictures::Glyph glyph)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(Pictures::MessagePicture(glyph));
    label->setFixedSize(48, 48);
    // A hidden widget takes no room in its layout, so without a call of ShowPicture() the message
    // stands alone.
    label->hide();
    return label;
}
} // namespace

TdMsgGeneral::TdMsgGeneral(QWidget* parent)
    : TdMessageBase(parent)
{
    iGeneralImage = picture(this, "iGeneralImage", Pictures::Glyph::General);
    iInformationImage = picture(this, "iInformationImage", Pictures::Glyph::Information);
    iStopImage = picture(this, "iStopImage", Pictures::Glyph::Stop);
    // Adding the labels to the slot also moves them from the dialog to the white body as their
    // parent.
    for (QLabel* l : {iGeneralImage, iInformationImage, iStopImage})
        PictureSlot()->addWidget(l, 0, Qt::AlignTop);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    ButtonRow()->addWidget(btnOK);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TdMsgGeneral::ShowPicture(int kind)
{
    iGeneralImage->setVisible(kind == mkGeneral);
    iInformationImage->setVisible(kind == mkInformation);
    iStopImage->setVisible(kind == mkStop);
}

QWidget* TdMsgGeneral::FocusButton() const
{
    return btnOK;
}
