#pragma once

#include "ppc/PPCReportText.h"

#include <QGroupBox>

class QLabel;

// "Preview Ad": the ad's title (in link look), its two text lines and the
// address it shows, all as plain text. A double click on the title opens
// the address the ad leads to, when it is a web address.
class TPPCAdPreview : public QGroupBox
{
    Q_OBJECT
public:
    explicit TPPCAdPreview(QWidget* parent = nullptr);

    void ShowAd(const PPCReportText::TAdTexts& ad);
    // Hides the four labels; the box keeps its place.
    void HideAd();
    bool AdShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void aVisitAdLinkExecute();

    QString m_actualUrl;
    QLabel* lbAdwordsTitle = nullptr;
    QLabel* lbAdwordsHeadline1 = nullptr;
    QLabel* lbAdwordsHeadline2 = nullptr;
    QLabel* lbAdwordsUrl = nullptr;
};

// Opens an address from a page or a service in the desktop browser, only
// when it is an http or https address ("http://" put in front of one
// without a scheme); a refused or failed open is logged and told.
bool OpenWebAddress(const QString& address);
