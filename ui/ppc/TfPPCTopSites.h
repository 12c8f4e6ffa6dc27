#pragma once

#include "base/PageInterfaces.h"
#include "ppc/PPCReportText.h"
#include "ppc/TPPCReportPage.h"

#include <vector>

class QListWidget;
class QPushButton;
class TPPCAdPreview;
class TPPCReportGrid;
class TPPCReportModel;

// "Top sites for keywords": the advertisers of one check of the open PPC
// project, heaviest summed rank weight first; a click on one lists the
// keywords it advertised on at that check (position - keyword), and a
// keyword previews the ad. Exports the whole drill-down as CSV and a
// domain's keywords as text.
class TfPPCTopSites : public TPPCReportPage, public IResultsGridPage
{
    Q_OBJECT
public:
    enum Column { colDomain, colFound, colRank, colDid };

    explicit TfPPCTopSites(TePPCProjectNav& navigator, QWidget* parent = nullptr);

    // IPPCProjectView
    void ClearResults() override;
    // IResultsGridPage
    QAbstractItemView* ResultsGrid() override;

    // Empties the keyword list and hides the preview.
    void ResetKeywords();

private:
    struct DomainAd
    {
        QString Keyword;
        QString Rank;
        PPCReportText::TAdTexts Ad;
    };
    using DomainAds = std::vector<DomainAd>;
    static DomainAds ReadDomainAds(TPPCProject& project, int domainId);

    void ActionsUpdate() override;
    void aFetchSitesExecute();
    // The ads of the domain in `row`, once the list of the row left is gone.
    void sgResultsClickCell(int row);
    void sgResultsDblClickCell(int row);
    void lbkeywordsClick();
    void aSaveKeywordsExecute();
    void aExportasCSVExecute();

    TPPCReportModel* m_model = nullptr;
    // The keyword of each entry of the keyword list, and its ad.
    QStringList m_keywordTexts;
    std::vector<PPCReportText::TAdTexts> m_ads;

    QPushButton* btnFetchSites = nullptr;
    QPushButton* btnExportasCSV = nullptr;
    TPPCReportGrid* sgResults = nullptr;
    QListWidget* lbkeywords = nullptr;
    QPushButton* btnSaveKeywords = nullptr;
    TPPCAdPreview* gbPreviewAd = nullptr;
};
