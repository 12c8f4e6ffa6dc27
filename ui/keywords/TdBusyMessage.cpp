/*
 * Lays out a frameless window in code and lets its owner drive it through setters: the texts,
 * Cancel and the progress circle can change at any time, and SetActive shows or hides it. While it
 * is shown, a timer raises it twice a second. Cancel only records the press and emits
 * cancelRequested; the window stays up until the owner calls SetActive(false).
 */
#include "keywords/TdBusyMessage.h"

#include "base/TCircularProgress.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TdBusyMessage::TdBusyMessage(QWidget* parent)
    : TfBase(parent)
{
    FormCreate();
    setObjectName(QStringLiteral("TdBusyMessage"));
    setWindowTitle(QStringLiteral("Quorvane - Processing..."));
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    lbTitleText = new QLabel(frame);
    lbTitleText->setTextFormat(Qt::RichText);
    lbMessageText = new QLabel(frame);
    lbMessageText->setTextFormat(Qt::PlainText);
    lbMessageText->setMinimumWidth(320);
    advProgress = new TCircularProgress(frame);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), frame);
    layout->addWidget(lbTitleText);
    auto* row = new QHBoxLayout;
    row->addWidget(advProgress);
    row->addWidget(lbMessageText, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    lbTitleText->setObjectName(QStringLiteral("lbTitleText"));
    lbMessageText->setObjectName(QStringLiteral("lbMessageText"));
    advProgress->setObjectName(QStringLiteral("advProgress"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &TdBusyMessage::btnCancelClick);

    ShowCircularProgress(advProgress, true);
    tStayOnTop.setInterval(500);
    connect(&tStayOnTop, &QTimer::timeout, this, [this] { raise(); });
}

void TdBusyMessage::SetTitle(const QString& text)
{
    // Escaped because the label is rich text: "A < B" would otherwise be read as markup. The plain
    // text is kept apart in m_title, so TitleText() returns it without the span.
    lbTitleText->setText(QStringLiteral("<span style=\"font-size:18pt\">") + text.toHtmlEscaped()
                         + QStringLiteral("</span>"));
    m_title = text;
}

QString TdBusyMessage::TitleText() const
{
    return m_title;
}

void TdBusyMessage::SetMessageText(const QString& text)
{
    lbMessageText->setText(text);
}

QString TdBusyMessage::MessageText() const
{
    return lbMessageText->text();
}

void TdBusyMessage::SetCancelVisible(bool visible)
{
    btnCancel->setVisible(visible);
}

void TdBusyMessage::SetProgressVisible(bool visible)
{
    ShowCircularProgress(advProgress, visible);
}

void TdBusyMessage::SetActive(bool active)
{
    if (active) {
        // The size is settled first because the centring uses rect(): over a parent centred at
        // (500, 400), a 400 by 100 window has its own centre at (199, 49) and moves to (301, 351).
        adjustSize();
        if (parentWidget()) {
            const QRect area = parentWidget()->window()->geometry();
            move(area.center() - rect().center());
        }
        show();
        tStayOnTop.start();
    } else {
        tStayOnTop.stop();
        hide();
    }
}

void TdBusyMessage::btnCancelClick()
{
    // Nothing enables the button or clears m_cancelled again, so each operation that can be
    // cancelled needs a new window.
    btnCancel->setEnabled(false);
    m_cancelled = true;
    emit cancelRequested();
}
