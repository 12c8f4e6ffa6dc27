#pragma once

#include "base/PageInterfaces.h"
#include "ppc/TPPCReportPage.h"

#include <QPageLayout>

class QPagedPaintDevice;
class QPushButton;
class TPPCReportGrid;
class TPPCReportModel;

// "Most popular keywords": over a range of checks of the open PPC project,
// per keyword the checks that showed ads, the average, largest and smallest
// number of ads and the distinct advertisers, the keywords with the least
// competition per ad first. A click on a keyword lists the websites
// advertising on it with their share of its checks.
class TfPPCPopularKeywords : public TPPCReportPage, public IResultsGridPage
{
    Q_OBJECT
public:
    enum Column { colKeyword, colChecks, colAverage, colMax, colMin, colUnique, colRank, colKwId };
    enum SiteColumn { colShare, colWebsite };

    explicit TfPPCPopularKeywords(TePPCProjectNav& navigator, QWidget* parent = nullptr);

    // IPPCProjectView
    void ClearResults() override;
    // IResultsGridPage
    QAbstractItemView* ResultsGrid() override;

private:
    void ActionsUpdate() override;
    void aFetchKeywordsExecute();
    // The matching websites ask for the width that shows these shares and
    // domains whole, whichever keyword's sites they list.
    void SizeSitesFor(const QStringList& shares, const QStringList& domains);
    // The sites of the keyword in `row`, once those of the row left are
    // gone; `tell` when a click asked, so that a keyword without ads is told of.
    void sgResultsDblClickCell(int row, bool tell);
    void clbWebsitesDblClick(int row);
    void aSaveSitesExecute();
    void aPrintKeywordsExecute();
    void aExportasCSVExecute();
    bool PrintKeywords(QPagedPaintDevice& device) const;

    TPPCReportModel* m_model = nullptr;
    TPPCReportModel* m_sites = nullptr;

    QPushButton* btnFetchStats = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExportasCSV = nullptr;
    TPPCReportGrid* sgResults = nullptr;
    TPPCReportGrid* clbWebsites = nullptr;
    QPushButton* btnSaveSites = nullptr;
};
