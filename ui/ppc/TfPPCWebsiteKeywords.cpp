/*
 * Walks from a range of checks down to one ad: domains, the keywords of a domain, the checks of a
 * keyword, the ad of a check. Each step after the first reads an id from the last column of the
 * current row and gives RunQuery one function that reads the project and one that shows the
 * result. Only that id is passed on, so GetDomainsInRange has to come before GetDomainKeywords,
 * and that before GetAdHistory: the project keeps the range and domain they build on. What lies
 * beyond a changed row is emptied before its query.
 */
#include "ppc/TfPPCWebsiteKeywords.h"

#include "base/FormParts.h"
#include "base/TCircularProgress.h"
#include "model/ppc/TAdwordsAd.h"
#include "model/ppc/TPPCProject.h"
#include "ppc/PPCReportFiles.h"
#include "ppc/PPCReportText.h"
#include "ppc/TPPCAdPreview.h"
#include "ppc/TPPCReportGrid.h"
#include "ppc/TPPCReportModel.h"
#include "ppc/TdDatePicker.h"
#include "storage/TdbProject.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

using Rows = std::vector<TPPCReportModel::Row>;

} // namespace

TfPPCWebsiteKeywords::TfPPCWebsiteKeywords(TePPCProjectNav& navigator, QWidget* parent)
    : TPPCReportPage(navigator, parent)
{
    setObjectName(QStringLiteral("TfPPCWebsiteKeywords"));
    // The titles stand in the order of the column enums, which index them: colLatest is 4, and so
    // is the place of " Latest". The models come before the grids, which take them by reference.
    m_domains = new TPPCReportModel({QStringLiteral(" Domain "), QStringLiteral(" Matches"), QStringLiteral(" ID")},
                                    this);
    m_keywords = new TPPCReportModel({QStringLiteral(" Keywords"), QStringLiteral(" Checks"), QStringLiteral(" Found"),
                                      QStringLiteral(" Perc."), QStringLiteral(" Latest"), QStringLiteral(" ID")},
                                     this);
    m_dates = new TPPCReportModel({QStringLiteral(" Check Date"), QStringLiteral(" Ad Rank"), QStringLiteral(" ID")},
                                  this);

    btnFetchDomains = new QPushButton(QStringLiteral("Fetch Domains"), this);
    btnExportasCSV = new QPushButton(QStringLiteral("Export as CSV"), this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(btnFetchDomains);
    bar->addWidget(Progress());
    bar->addWidget(btnExportasCSV);
    bar->addStretch(1);

    sgDomains = new TPPCReportGrid(*m_domains, QStringLiteral("sgDomains"), colDomain, {colDomainId}, this);
    sgDomains->setColumnWidth(colMatches, 90);
    sgResults = new TPPCReportGrid(*m_keywords, QStringLiteral("sgResults"), colKeyword, {colKwId}, this);
    for (int c : {colChecks, colFound, colPerc})
        sgResults->setColumnWidth(c, 64);
    sgResults->setColumnWidth(colLatest, 200);
    sgDates = new TPPCReportGrid(*m_dates, QStringLiteral("sgDates"), colCheckDate, {colAdId}, this);
    sgDates->setColumnWidth(colAdRank, 80);
    // The keywords follow the domain, the dates the keyword: neither moves
    // the splits by what the row it follows holds.
    for (TPPCReportGrid* details : {sgResults, sgDates})
        details->WholeWidthFrom({});
    gbPreviewAd = new TPPCAdPreview(this);
    gbPreviewAd->setMinimumWidth(240);

    auto* bottom = new QSplitter(Qt::Horizontal, this);
    bottom->addWidget(sgDates);
    bottom->addWidget(gbPreviewAd);
    bottom->setStretchFactor(0, 3);
    bottom->setStretchFactor(1, 2);
    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(sgResults);
    right->addWidget(bottom);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(sgDomains);
    split->addWidget(right);
    // The domains are what this page is read for: their list gets a third.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    QV_NAME_WIDGETS(btnFetchDomains, btnExportasCSV);

    connect(btnFetchDomains, &QPushButton::clicked, this, &TfPPCWebsiteKeywords::aFetchDomainsExecute);
    connect(btnExportasCSV, &QPushButton::clicked, this, &TfPPCWebsiteKeywords::aExportasCSVExecute);
    // Each list shows what belongs to its current row: what the row left
    // filled further along goes with it.
    const auto clearDates = [this] {
        ShowAdPreview(false);
        m_dates->Clear();
    };
    // Only this list also calls ActionsUpdate: emptying m_keywords takes away the rows the export
    // button depends on, while the callbacks of the other two lists leave m_keywords as it is.
    FollowCurrentRow(
        *sgDomains,
        [this, clearDates] {
            clearDates();
            m_keywords->Clear();
            ActionsUpdate();
        },
        [this](int row, bool) { sgDomainsDblClickCell(row); });
    FollowCurrentRow(*sgResults, clearDates, [this](int row, bool) { sgResultsDblClickCell(row); });
    FollowCurrentRow(
        *sgDates, [this] { ShowAdPreview(false); }, [this](int row, bool) { sgDatesDblClickCell(row); });
    ActionsUpdate();
}

QAbstractItemView* TfPPCWebsiteKeywords::ResultsGrid()
{
    return sgResults;
}

// ActionsUpdate comes last because it looks at the row count of m_keywords, which has to be zero
// by then for the export button to go.
void TfPPCWebsiteKeywords::ClearResults()
{
    m_domains->Clear();
    m_keywords->Clear();
    m_dates->Clear();
    ShowAdPreview(false);
    ActionsUpdate();
}

// Passing true changes nothing here: an ad appears through ShowAd, once sgDatesDblClickCell has
// its texts.
void TfPPCWebsiteKeywords::ShowAdPreview(bool visible)
{
    if (!visible)
        gbPreviewAd->HideAd();
}

void TfPPCWebsiteKeywords::ActionsUpdate()
{
    btnFetchDomains->setEnabled(Project() && !Querying());
    btnExportasCSV->setVisible(!Querying() && m_keywords->rowCount() > 0);
}

void TfPPCWebsiteKeywords::aFetchDomainsExecute()
{
    if (Querying() || RefuseWhileBusy() || !Project())
        return;
    TdDatePicker picker(this);
    if (!PickDates(picker, TdDatePicker::TwoDates))
        return;
    // Copied out because the picker is a local of this method; the query function then holds two
    // plain numbers and no reference to it.
    const int first = picker.FromDateId;
    const int last = picker.ToDateId;
    RunQuery<Rows>(
        [first, last](TPPCProject& project) {
            Rows rows;
            // The id goes in as text, in the place of colDomainId, and is turned back with toInt
            // when the row is chosen.
            for (const TPPCDomainCount& d : project.GetDomainsInRange(first, last))
                rows.push_back({{d.Domain, QString::number(d.Cnt), QString::number(d.DomainId)}, {}});
            return rows;
        },
        [this](Rows& rows) {
            // The old details go only now that the new domains are here, so a cancelled date
            // choice leaves the page as it was.
            ShowAdPreview(false);
            m_dates->Clear();
            m_keywords->Clear();
            m_domains->SetRows(std::move(rows));
            sgDomains->SortBy(colMatches, Qt::DescendingOrder);
        });
}

void TfPPCWebsiteKeywords::sgDomainsDblClickCell(int row)
{
    bool ok = false;
    // Text that is no number, an empty one included, leaves ok false and ends the step without a
    // query.
    const int domainId = m_domains->Text(row, colDomainId).toInt(&ok);
    if (!ok)
        return;
    RunQuery<Rows>(
        [domainId](TPPCProject& project) {
            // A keyword's checks in the range, asked once per keyword.
            QHash<int, int> checkCounts;
            Rows rows;
            for (const TPPCDomainKeyword& k : project.GetDomainKeywords(domainId)) {
                auto known = checkCounts.constFind(k.KwId);
                // insert returns the position of the new entry, so known points at a count on both
                // paths; a keyword met three times costs one GetKeywordCheckCount.
                if (known == checkCounts.constEnd())
                    known = checkCounts.insert(k.KwId, project.GetKeywordCheckCount(k.KwId));
                const int checks = *known;
                // With 12 checks and 3 sightings the row reads 12 and 3, and Share gets (3, 12).
                // Four empty values put k.Latest at index 4, colLatest, so the time itself goes
                // along with its formatted text.
                rows.push_back({{k.Keyword, QString::number(checks), QString::number(k.Cnt),
                                 PPCReportText::Share(k.Cnt, checks), PPCReportText::CheckTime(k.Latest),
                                 QString::number(k.KwId)},
                                {QVariant(), QVariant(), QVariant(), QVariant(), k.Latest}});
            }
            return rows;
        },
        [this](Rows& rows) { m_keywords->SetRows(std::move(rows)); });
}

void TfPPCWebsiteKeywords::sgResultsDblClickCell(int row)
{
    // sgDomainsDblClickCell writes a number into colFound for every row, so empty text means there
    // is no keyword here; the toInt below would then give id 0.
    if (m_keywords->Text(row, colFound).isEmpty())
        return;
    const int kwId = m_keywords->Text(row, colKwId).toInt();
    RunQuery<Rows>(
        [kwId](TPPCProject& project) {
            Rows rows;
            for (const TPPCAdSighting& a : project.GetAdHistory(kwId))
                rows.push_back({{PPCReportText::CheckTime(a.When), QString::number(a.Rank), QString::number(a.AdId)},
                                {a.When}});
            return rows;
        },
        [this](Rows& rows) { m_dates->SetRows(std::move(rows)); });
}

void TfPPCWebsiteKeywords::sgDatesDblClickCell(int row)
{
    bool ok = false;
    const int adId = m_dates->Text(row, colAdId).toInt(&ok);
    if (!ok)
        return;
    RunQuery<PPCReportText::TAdTexts>(
        [adId](TPPCProject& project) {
            // The ad is turned into texts inside the query, where the project and its database are
            // at hand; the page receives only those texts.
            return PPCReportText::AdTexts(TAdwordsAd::CreateById(adId, project.Id(), *project.ProjectDatabase()));
        },
        [this](PPCReportText::TAdTexts& ad) { gbPreviewAd->ShowAd(ad); });
}

void TfPPCWebsiteKeywords::aExportasCSVExecute()
{
    if (Querying() || m_keywords->rowCount() == 0)
        return;
    // colKwId is left out: the number only serves the next step of the drill-down.
    PPCReportFiles::ExportGrid(this, *sgResults, {colKeyword, colChecks, colFound, colPerc, colLatest},
                               QStringLiteral("WebsitesKeywords.csv"));
}
