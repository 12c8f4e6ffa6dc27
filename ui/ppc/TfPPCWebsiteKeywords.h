#pragma once

#include "base/PageInterfaces.h"
#include "ppc/TPPCReportPage.h"

class QPushButton;
class TPPCAdPreview;
class TPPCReportGrid;
class TPPCReportModel;

// "Websites keyword list": the advertisers of a range of checks of the open
// PPC project with their number of ads. A click on one lists its keywords
// (its share of each keyword's checks); a click on a keyword lists the
// checks at which its ad showed, with the ad's position; a click on a check
// previews that ad. The range and the domain of the drill-down are the ones
// the project last chose.
class TfPPCWebsiteKeywords : public TPPCReportPage, public IResultsGridPage
{
    Q_OBJECT
public:
    enum DomainColumn { colDomain, colMatches, colDomainId };
    enum KeywordColumn { colKeyword, colChecks, colFound, colPerc, colLatest, colKwId };
    enum DateColumn { colCheckDate, colAdRank, colAdId };

    explicit TfPPCWebsiteKeywords(TePPCProjectNav& navigator, QWidget* parent = nullptr);

    // IPPCProjectView
    void ClearResults() override;
    // IResultsGridPage
    QAbstractItemView* ResultsGrid() override;

    void ShowAdPreview(bool visible);

private:
    void ActionsUpdate() override;
    void aFetchDomainsExecute();
    // The details of a list's current row, queried once the page has
    // cleared what the row left had filled: the keywords of the domain in
    // `row`, the sightings of the keyword in `row`, the ad of the check in `row`.
    void sgDomainsDblClickCell(int row);
    void sgResultsDblClickCell(int row);
    void sgDatesDblClickCell(int row);
    void aExportasCSVExecute();

    TPPCReportModel* m_domains = nullptr;
    TPPCReportModel* m_keywords = nullptr;
    TPPCReportModel* m_dates = nullptr;

    QPushButton* btnFetchDomains = nullptr;
    QPushButton* btnExportasCSV = nullptr;
    TPPCReportGrid* sgDomains = nullptr;
    TPPCReportGrid* sgResults = nullptr;
    TPPCReportGrid* sgDates = nullptr;
    TPPCAdPreview* gbPreviewAd = nullptr;
};
