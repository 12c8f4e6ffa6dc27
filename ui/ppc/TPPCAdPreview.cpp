/*
 * Shows one ad at a time in four labels that are created once and then filled, shown or hidden.
 * ShowAd also stores the address the ad leads to; a double click on the title arrives through the
 * event filter and passes that address to OpenWebAddress. That function stands apart from the
 * class and does its own checking, so it can be called with an address from elsewhere.
 */
#include "ppc/TPPCAdPreview.h"

#include "base/DesktopOpen.h"
#include "base/FormParts.h"
#include "base/MessageDialogs.h"

#include <QEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

TPPCAdPreview::TPPCAdPreview(QWidget* parent)
    : QGroupBox(QStringLiteral("Preview Ad"), parent)
{
    setObjectName(QStringLiteral("gbPreviewAd"));
    auto* layout = new QVBoxLayout(this);
    const auto label = [this, layout] {
        auto* l = new QLabel(this);
        // Ad text may hold "<" or "&" after decoding; plain text keeps the label from reading it
        // as markup.
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
        layout->addWidget(l);
        return l;
    };
    lbAdwordsTitle = label();
    lbAdwordsTitle->setTextInteractionFlags(Qt::NoTextInteraction);
    lbAdwordsTitle->setCursor(Qt::PointingHandCursor);
    lbAdwordsTitle->setStyleSheet(QStringLiteral("color: #1a0dab; text-decoration: underline;"));
    QFont titleFont = lbAdwordsTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    lbAdwordsTitle->setFont(titleFont);
    lbAdwordsTitle->setToolTip(QStringLiteral("Double click to visit the ad's link"));
    // QLabel has no double-click signal, so the box watches the title's events itself.
    lbAdwordsTitle->installEventFilter(this);
    lbAdwordsHeadline1 = label();
    lbAdwordsHeadline2 = label();
    lbAdwordsUrl = label();
    lbAdwordsUrl->setStyleSheet(QStringLiteral("color: #006621;"));
    layout->addStretch(1);
    QV_NAME_WIDGETS(lbAdwordsTitle, lbAdwordsHeadline1, lbAdwordsHeadline2, lbAdwordsUrl);
    // The box starts without an ad, so AdShown is false until the first ShowAd.
    HideAd();
}

void TPPCAdPreview::ShowAd(const PPCReportText::TAdTexts& ad)
{
    lbAdwordsTitle->setText(ad.Title);
    lbAdwordsHeadline1->setText(ad.Headline1);
    lbAdwordsHeadline2->setText(ad.Headline2);
    lbAdwordsUrl->setText(ad.DisplayUrl);
    m_actualUrl = ad.ActualUrl;
    for (QLabel* l : {lbAdwordsTitle, lbAdwordsHeadline1, lbAdwordsHeadline2, lbAdwordsUrl})
        l->setVisible(true);
}

void TPPCAdPreview::HideAd()
{
    // Drops the address with the texts, so a hidden ad leaves no link behind.
    m_actualUrl.clear();
    for (QLabel* l : {lbAdwordsTitle, lbAdwordsHeadline1, lbAdwordsHeadline2, lbAdwordsUrl})
        l->setVisible(false);
}

bool TPPCAdPreview::AdShown() const
{
    // isHidden looks at the label's own flag; isVisible would also be false while a parent, such
    // as an inactive tab, is hidden.
    return !lbAdwordsTitle->isHidden();
}

bool TPPCAdPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbAdwordsTitle && event->type() == QEvent::MouseButtonDblClick) {
        aVisitAdLinkExecute();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

void TPPCAdPreview::aVisitAdLinkExecute()
{
    if (AdShown() && !m_actualUrl.isEmpty())
        OpenWebAddress(m_actualUrl);
}

bool OpenWebAddress(const QString& address)
{
    QString target = address.trimmed();
    if (!target.contains(QStringLiteral("://")))
        target.prepend(QStringLiteral("http://"));
    const QUrl url(target, QUrl::StrictMode);
    // The order matters: the desktop is asked only after the address has parsed and passed the
    // scheme check. A failure at any of the three steps ends in the same message.
    if (url.isValid() && DesktopOpen::IsWebAddress(url) && DesktopOpen::Open(url.toString()))
        return true;
    qWarning("Not opened in the browser: \"%s\"", qUtf8Printable(address));
    // The message contains markup (<br>), so the address is escaped to appear literally.
    ShowStopMessageCaption(QStringLiteral("Unable to open that address"),
                           QStringLiteral("Only web addresses (http or https) are opened:<br>")
                               + address.toHtmlEscaped());
    return false;
}
