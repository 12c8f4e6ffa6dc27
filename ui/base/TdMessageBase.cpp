/*
 * Lays the dialog out as a white body, with an empty picture slot beside the message, above a
 * footer with an empty button row. Derived constructors run after this one and fill both through
 * PictureSlot() and ButtonRow(). Each time the dialog shows, it is centred again and the focus
 * goes to the button the derived class names.
 */
#include "base/TdMessageBase.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TdMessageBase::TdMessageBase(QWidget* parent)
    : TfBase(parent)
{
    FormCreate();
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("iBackground"));
    body->setStyleSheet(QStringLiteral("#iBackground { background: #FFFFFF; }"));
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(22, 20, 22, 16);
    bodyLayout->setSpacing(18);
    m_pictureSlot = new QHBoxLayout;
    bodyLayout->addLayout(m_pictureSlot);
    lbMessage = new QLabel(body);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setTextFormat(Qt::RichText);
    lbMessage->setWordWrap(true);
    lbMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Of the body's 475 pixels, the side margins of 22 each, the spacing of 18 and a 48 pixel
    // picture leave 365 for the text; longer messages wrap and add height.
    lbMessage->setFixedWidth(475 - 22 - 22 - 18 - 48);
    lbMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bodyLayout->addWidget(lbMessage, 1);
    outer->addWidget(body, 1);

    auto* footer = new QFrame(this);
    footer->setStyleSheet(QStringLiteral("QFrame { background: #F1F5F5; border-top: 1px solid #DCE4E4; }"));
    m_buttons = new QHBoxLayout(footer);
    m_buttons->setContentsMargins(16, 10, 16, 10);
    // The stretch comes before the buttons, so those added later sit at the right.
    m_buttons->addStretch(1);
    outer->addWidget(footer);

    // Ties the window to its size hint: it follows the message and the visible pictures, and the
    // user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    body->setMinimumSize(475, 161 - footer->sizeHint().height());
}

void TdMessageBase::SetMessage(const QString& caption, const QString& html)
{
    setWindowTitle(caption);
    lbMessage->setText(html);
}

QString TdMessageBase::MessageText() const
{
    return lbMessage->text();
}

void TdMessageBase::showEvent(QShowEvent* event)
{
    TfBase::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    // A null answer leaves the focus where Qt put it.
    if (QWidget* focus = FocusButton())
        focus->setFocus(Qt::OtherFocusReason);
}
