/*
 * Builds a modal dialog that explains a failed connection in two steps, the common causes first
 * and then how to send a log. The constructor creates both panels and all buttons once;
 * ShowSecondStep only switches which of them are seen, and ShowReason fills or hides the line with
 * the actual error. The dialog neither retries nor saves anything itself: each button closes it
 * with its own result code, and acting on that code is left to the caller.
 */
#include "settings/TdInternetConnection.h"

#include "base/MakerSite.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The format is forced to rich text, so callers must escape plain strings themselves; an unescaped
// "<" or "&" would be read as markup.
QLabel* text(const QString& html, QWidget* parent)
{
    auto* l = new QLabel(html, parent);
    l->setWordWrap(true);
    l->setTextFormat(Qt::RichText);
    return l;
}

// `name` serves as both the object name and the selector in the style sheet. The "#" selector
// limits the frame and background to this one box, so giving the box another object name later
// would lose its look.
QGroupBox* stepBox(QWidget* parent, const char* name)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setStyleSheet(QStringLiteral("QGroupBox#%1 { background: #F0F6FE; border: 1px solid #C9D8EC;"
                                      " border-radius: 6px; margin-top: 0; padding: 10px; }")
                           .arg(QString::fromLatin1(name)));
    return box;
}

} // namespace

TdInternetConnection::TdInternetConnection(QWidget* parent)
    : TfBase(parent)
{
    FormCreate();
    setWindowTitle(QStringLiteral("Internet Connection Failed"));
    // setWindowFlags replaces the whole set of flags, so each part of the frame that is wanted has
    // to be listed.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedWidth(520);
    setMinimumHeight(378);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    auto* heading = new QLabel(QStringLiteral("Important: Unable to connect."), this);
    QFont f = heading->font();
    f.setUnderline(true);
    f.setBold(true);
    // Scaled from the label's own font, so the heading follows the desktop's size: 10 points
    // become 12.5.
    f.setPointSizeF(f.pointSizeF() * 1.25);
    heading->setFont(f);
    heading->setStyleSheet(QStringLiteral("color: #B03A2E;"));
    layout->addWidget(heading);
    lbReason = new QLabel(this);
    lbReason->setObjectName(QStringLiteral("lbReason"));
    lbReason->setWordWrap(true);
    // The reason is text handed in from outside, so it is shown literally, with no markup
    // interpreted. It can be selected with the mouse for copying.
    lbReason->setTextFormat(Qt::PlainText);
    lbReason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbReason->setStyleSheet(QStringLiteral("color: #B03A2E; font-weight: bold;"));
    // Stays hidden, taking no room in the layout, until ShowReason gets a text.
    lbReason->hide();
    layout->addWidget(lbReason);
    // Left empty here because its text depends on the step; ShowSecondStep sets it.
    lbSubHeading = text(QString(), this);
    lbSubHeading->setObjectName(QStringLiteral("lbSubHeading"));
    layout->addWidget(lbSubHeading);

    // Both steps occupy the same place.
    auto* steps = m_steps = new QStackedLayout;
    // The name given here must stay unique in the dialog, since the style sheet finds the box by
    // it.
    pStep1 = stepBox(this, "pStep1");
    auto* s1 = new QVBoxLayout(pStep1);
    const QList<QPair<QString, QString>> reasons = {
        {QStringLiteral("#1 - Software is being blocked by a firewall."),
         QStringLiteral("Programs like Zone Alarm and Norton Internet Security may block Quorvane. Set these programs "
                        "to allow or temporarily turn them off.")},
        {QStringLiteral("#2 - A web proxy is required but not set."),
         QStringLiteral("Some internet connections use a proxy for there pages. This would be the same details you "
                        "would enter into Internet Explorer or FireFox. Check with your IT department.")},
        {QStringLiteral("#3 - Dial-up connection not connected."),
         QStringLiteral("If you have a dial-up connection, make sure to connect before running Quorvane.")}};
    // Title and body are escaped before the bold tags go round the title, so only those tags act
    // as markup.
    for (const auto& [title, body] : reasons) {
        s1->addWidget(text(QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b>"), pStep1));
        s1->addWidget(text(body.toHtmlEscaped(), pStep1));
    }
    pStep2 = stepBox(this, "pStep2");
    auto* s2 = new QVBoxLayout(pStep2);
    s2->addWidget(text(QStringLiteral("The software was still unable to sucessfully complete, Quorvane can save a log "
                                      "of events which you can send to us to look over and help you."),
                       pStep2));
    s2->addWidget(text(QStringLiteral("<b>Read these steps fully before continuing.</b>"), pStep2));
    s2->addWidget(text(QStringLiteral("Once you click Save Log, a dialog will open for you to choose where to save a "
                                      "text file."),
                       pStep2));
    // The sentence is joined first and escaped as a whole, which covers the address too.
    s2->addWidget(text((QStringLiteral("When saved, open your email program and email ") + MakerSite::SupportEmail()
                        + QStringLiteral(" and attach the saved text file."))
                           .toHtmlEscaped(),
                       pStep2));
    s2->addWidget(text(QStringLiteral("We will get back to you within 24-48 hours with a solution."), pStep2));
    // The stretch takes up the spare height, so the shorter panel keeps its lines at the top
    // instead of spreading them out.
    s1->addStretch(1);
    s2->addStretch(1);
    steps->addWidget(pStep1);
    steps->addWidget(pStep2);
    // A stacked layout asks for the size of its largest page, so changing steps does not make the
    // dialog jump. The factor 1 gives the panels any extra height.
    layout->addLayout(steps, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSaveLog = new QPushButton(QStringLiteral("Save Log"), this);
    btnRetry = new QPushButton(QStringLiteral("Retry"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnSaveLog->setObjectName(QStringLiteral("btnSaveLog"));
    btnRetry->setObjectName(QStringLiteral("btnRetry"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* b : {btnSaveLog, btnRetry, btnClose})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // done() closes the dialog and makes the code its result, so a retry or a saved log happens
    // only after the dialog has gone.
    connect(btnSaveLog, &QPushButton::clicked, this, [this] { done(rSaveLog); });
    connect(btnRetry, &QPushButton::clicked, this, [this] { done(rRetry); });
    connect(btnClose, &QPushButton::clicked, this, [this] { done(rCancel); });

    // Has to come last: it uses the panels, the buttons and the subheading created above.
    ShowSecondStep(false);
}

// An empty reason clears and hides the line, so a dialog used again does not show an old error.
// "timed out" is shown as "Reason: timed out".
void TdInternetConnection::ShowReason(const QString& reason)
{
    lbReason->setText(reason.isEmpty() ? QString() : QStringLiteral("Reason: ") + reason);
    lbReason->setVisible(!reason.isEmpty());
}

// Can be called in either direction, as every part that differs between the steps is set on each
// call.
void TdInternetConnection::ShowSecondStep(bool second)
{
    m_steps->setCurrentWidget(second ? static_cast<QWidget*>(pStep2) : pStep1);
    // Retry and Save Log are shown in turn, while Close stays in both steps. The visible one of
    // the two becomes the default button, so Enter does not trigger the hidden one.
    btnRetry->setVisible(!second);
    btnSaveLog->setVisible(second);
    (second ? btnSaveLog : btnRetry)->setDefault(true);
    lbSubHeading->setText(second ? QStringLiteral("Quorvane still unable to get a connection.")
                                 : QStringLiteral("Quorvane was unable to successfully complete the internet "
                                                  "connection test. The most common reasons why this would fail is:"));
}
