/*
 * Runs two queries on the open project, each feeding one grid: one fills the keyword rows for a
 * chosen range of checks, the other the websites of the row the user moves to. RunQuery takes a
 * pair of functions, the first reading the project into plain rows and the second handing them to
 * a model. The website query depends on the keyword rows, since it reads the number of checks and
 * the keyword id back from their cells. Printing and saving sites read the models' cells as well,
 * in the order the grids show.
 */
#include "ppc/TfPPCPopularKeywords.h"

#include "base/CsvWriter.h"
#include "base/DialogSeam.h"
#include "base/FormParts.h"
#include "base/GridPrint.h"
#include "base/MessageDialogs.h"
#include "base/PrintSupport.h"
#include "base/TCircularProgress.h"
#include "model/ppc/TPPCProject.h"
#include "ppc/PPCReportFiles.h"
#include "ppc/PPCReportText.h"
#include "ppc/TPPCAdPreview.h"
#include "ppc/TPPCReportGrid.h"
#include "ppc/TPPCReportModel.h"
#include "ppc/TdDatePicker.h"

#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kPrintCaption = QStringLiteral("Quorvane - PPC Popular Keywords");

using Rows = std::vector<TPPCReportModel::Row>;

// The keywords of a range, and the widest of the shares and advertisers the
// matching websites may show for them (none when there are none).
struct Fetched
{
    // These are moved into the model as they stand, so they are already sorted and formatted when
    // they get here.
    Rows Keywords;
    QStringList WidestShare;
    QStringList WidestDomain;
};

// The text of `texts` widest in `metrics`; none when there is none.
template <class Texts>
QStringList Widest(const QFontMetricsF& metrics, const Texts& texts)
{
    QStringList widest;
    // Starting below zero lets even an empty text, whose width is 0, be taken. On a tie the
    // earlier text stays: widths 40, 52 and 52 give the second text.
    qreal most = -1;
    for (const QString& text : texts) {
        const qreal width = metrics.horizontalAdvance(text);
        if (width > most) {
            most = width;
            widest = QStringList{text};
        }
    }
    return widest;
}

} // namespace

TfPPCPopularKeywords::TfPPCPopularKeywords(TePPCProjectNav& navigator, QWidget* parent)
    : TPPCReportPage(navigator, parent)
{
    setObjectName(QStringLiteral("TfPPCPopularKeywords"));
    // The titles stand in the order of Column, because cells are read and written by those
    // positions. The last one, the keyword id, has no title; it serves the lookup of the websites.
    m_model = new TPPCReportModel({QStringLiteral(" Keyword"), QStringLiteral(" Checks"), QStringLiteral(" Avg Ads"),
                                   QStringLiteral(" Max Ads"), QStringLiteral(" Min Ads"),
                                   QStringLiteral(" Unique Ads"), QStringLiteral(" Rank"), QString()},
                                  this);
    m_sites = new TPPCReportModel({QStringLiteral(" Share"), QStringLiteral(" Website")}, this);

    btnFetchStats = new QPushButton(QStringLiteral("Fetch Keywords"), this);
    btnPrint = new QPushButton(QStringLiteral("Print Keywords"), this);
    btnExportasCSV = new QPushButton(QStringLiteral("Export as CSV"), this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(btnFetchStats);
    bar->addWidget(btnPrint);
    bar->addWidget(Progress());
    bar->addWidget(btnExportasCSV);
    bar->addStretch(1);

    sgResults = new TPPCReportGrid(*m_model, QStringLiteral("sgResults"), colKeyword, {colRank, colKwId}, this);
    // This counts on the enum's order: the five columns from colChecks to colUnique lie side by
    // side.
    for (int c = colChecks; c <= colUnique; ++c)
        sgResults->setColumnWidth(c, 100);

    auto* sitesBox = new QGroupBox(QStringLiteral("Matching websites"), this);
    auto* sitesLayout = new QVBoxLayout(sitesBox);
    clbWebsites = new TPPCReportGrid(*m_sites, QStringLiteral("clbWebsites"), colWebsite, {}, sitesBox);
    clbWebsites->setColumnWidth(colShare, 60);
    // No texts are known before the first fetch, so the list starts without any to make room for.
    SizeSitesFor({}, {});
    btnSaveSites = new QPushButton(QStringLiteral("Save Sites"), sitesBox);
    sitesLayout->addWidget(clbWebsites, 1);
    sitesLayout->addWidget(btnSaveSites, 0, Qt::AlignRight);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(sgResults);
    split->addWidget(sitesBox);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    // The list's rows come and go as the current row moves: its Save
    // button hides with them, and the list keeps its height.
    FormParts::KeepRoomWhenHidden(btnSaveSites);
    QV_NAME_WIDGETS(btnFetchStats, btnPrint, btnExportasCSV, btnSaveSites);

    connect(btnFetchStats, &QPushButton::clicked, this, &TfPPCPopularKeywords::aFetchKeywordsExecute);
    connect(btnPrint, &QPushButton::clicked, this, &TfPPCPopularKeywords::aPrintKeywordsExecute);
    connect(btnExportasCSV, &QPushButton::clicked, this, &TfPPCPopularKeywords::aExportasCSVExecute);
    connect(btnSaveSites, &QPushButton::clicked, this, &TfPPCPopularKeywords::aSaveSitesExecute);
    // The first function empties the website list for the row being left, the second asks for the
    // sites of the new row. The buttons are updated in between, so "Save Sites" goes with the old
    // list.
    FollowCurrentRow(
        *sgResults,
        [this] {
            m_sites->Clear();
            ActionsUpdate();
        },
        [this](int row, bool byMouse) { sgResultsDblClickCell(row, byMouse); });
    connect(clbWebsites, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { clbWebsitesDblClick(clbWebsites->SourceRow(index.row())); });
    ActionsUpdate();
}

QAbstractItemView* TfPPCPopularKeywords::ResultsGrid()
{
    return sgResults;
}

void TfPPCPopularKeywords::ClearResults()
{
    // Both models are emptied together, since the websites belong to a keyword row that is gone.
    // The buttons come last because their visibility depends on the row counts.
    m_model->Clear();
    m_sites->Clear();
    SizeSitesFor({}, {});
    ActionsUpdate();
}

void TfPPCPopularKeywords::ActionsUpdate()
{
    const bool idle = !Querying();
    btnFetchStats->setEnabled(Project() && idle);
    btnPrint->setVisible(idle && m_model->rowCount() > 0);
    // isVisibleTo asks whether the button would show if the page did. Plain isVisible would be
    // false while the page itself is hidden, and the export button would then stay hidden when the
    // page is opened.
    btnExportasCSV->setVisible(btnPrint->isVisibleTo(this));
    btnSaveSites->setVisible(idle && m_sites->rowCount() > 0);
}

void TfPPCPopularKeywords::aFetchKeywordsExecute()
{
    // These tests come before the dialog, so the user is not asked for dates that could not be
    // used.
    if (Querying() || RefuseWhileBusy() || !Project())
        return;
    TdDatePicker picker(this);
    if (!PickDates(picker, TdDatePicker::TwoDates))
        return;
    // The ids are copied out because the picker lives only as long as this method, while the query
    // gets its own copies.
    const int first = picker.FromDateId;
    const int last = picker.ToDateId;
    // The reading function works on the project and its captured copies alone, the font included,
    // and touches no widget. The second function is the one that changes the page.
    RunQuery<Fetched>(
        [first, last, font = clbWebsites->font()](TPPCProject& project) {
            Fetched fetched;
            Rows& rows = fetched.Keywords;
            // A share is written from its two figures, which most keywords share.
            QSet<std::pair<int, int>> shareFigures;
            for (const TPPCPopularKeyword& k : project.GetPopularKeywords(first, last)) {
                // Each count is paired with the checks of its keyword. Two keywords with 10 checks
                // that both hold a count of 5 add {5, 10} once, so that share is written only
                // once.
                for (int count : k.AdCounts)
                    shareFigures.insert({count, k.Checks});
                // The cells follow the order of Column. The id is stored as text too and is turned
                // back into a number when the row is clicked.
                rows.push_back({{k.Keyword, QString::number(k.Checks), k.Average, QString::number(k.Max),
                                 QString::number(k.Min), QString::number(k.UniqueDomains), k.Rank,
                                 QString::number(k.KwId)},
                                {}});
            }
            // Least competition per ad first; keywords of equal rank keep the project's order.
            std::stable_sort(rows.begin(), rows.end(),
                             [](const TPPCReportModel::Row& a, const TPPCReportModel::Row& b) {
                                 // The rank cell holds text, so it is compared through its number;
                                 // as plain text "10" would come before "9".
                                 return TPPCReportModel::DefaultKey(a.Cells[colRank]).toDouble()
                                        < TPPCReportModel::DefaultKey(b.Cells[colRank]).toDouble();
                             });
            // A range of years may have tens of thousands of advertisers and
            // shares: they are measured here, in the grid's font, and the
            // window lays out only the widest.
            const QFontMetricsF metrics(font);
            QSet<QString> shares;
            for (const auto& [count, checks] : shareFigures)
                shares.insert(PPCReportText::Share(count, checks));
            fetched.WidestShare = Widest(metrics, shares);
            // Only the longest of these names reaches the page, for the column's width; the sites
            // of a single keyword are read when its row becomes current.
            QStringList domains;
            for (const TPPCDomainCount& d : project.GetPopularDomains())
                domains.append(d.Domain);
            fetched.WidestDomain = Widest(metrics, domains);
            return fetched;
        },
        [this](Fetched& fetched) {
            m_model->SetRows(std::move(fetched.Keywords));
            // Sites still listed belong to a keyword of the previous range, so they are removed
            // before the list is sized for the new one.
            m_sites->Clear();
            SizeSitesFor(fetched.WidestShare, fetched.WidestDomain);
        });
}

void TfPPCPopularKeywords::SizeSitesFor(const QStringList& shares, const QStringList& domains)
{
    clbWebsites->WholeWidthFrom({{colShare, shares}, {colWebsite, domains}});
}

void TfPPCPopularKeywords::sgResultsDblClickCell(int row, bool tell)
{
    // A row without a keyword has nothing to look up.
    if (m_model->Text(row, colKeyword).isEmpty())
        return;
    // A largest ad count of zero means no check of the range showed an ad, so the query is
    // skipped. The message appears only after a mouse click; moving through the rows by keyboard
    // stays quiet.
    if (m_model->Text(row, colMax) == QLatin1String("0")) {
        if (tell)
            ShowInfoMessage(QStringLiteral("No ads have been found for this keyword"));
        return;
    }
    // The checks of the keyword are what each share is measured against: a domain counted 5 times
    // for a keyword with 10 checks is written as the share of 5 in 10.
    const int checks = m_model->Text(row, colChecks).toInt();
    const int kwId = m_model->Text(row, colKwId).toInt();
    RunQuery<Rows>(
        [checks, kwId](TPPCProject& project) {
            Rows rows;
            for (const TPPCDomainCount& d : project.GetKeywordDomains(kwId))
                rows.push_back({{PPCReportText::Share(d.Cnt, checks), d.Domain}, {}});
            return rows;
        },
        [this](Rows& rows) { m_sites->SetRows(std::move(rows)); });
}

void TfPPCPopularKeywords::clbWebsitesDblClick(int row)
{
    // Blank cells open nothing.
    const QString site = m_sites->Text(row, colWebsite).trimmed();
    if (!site.isEmpty())
        OpenWebAddress(site);
}

void TfPPCPopularKeywords::aSaveSitesExecute()
{
    const QString fileName = DialogSeam::GetSaveFileName(this, QStringLiteral("Save Sites"),
                                                         QStringLiteral("Sites.txt"),
                                                         QStringLiteral("Text Files (*.txt);;All Files (*)"),
                                                         QStringLiteral("txt"));
    if (fileName.isEmpty())
        return;
    QStringList lines;
    // The row numbers follow the order on screen but index the model, so the file comes out sorted
    // as the user left the list.
    for (int row : clbWebsites->RowsInViewOrder())
        lines.append(CsvWriter::Line({m_sites->Text(row, colShare), m_sites->Text(row, colWebsite)}));
    PPCReportFiles::WriteLines(fileName, lines);
}

bool TfPPCPopularKeywords::PrintKeywords(QPagedPaintDevice& device) const
{
    GridPrint::TGrid grid;
    grid.Title = kPrintCaption;
    if (Project())
        grid.Project = Project()->Name();
    // Six columns are printed, up to the distinct advertisers; rank and keyword id are left out.
    // Titles lose the leading space they carry in the grid, so " Checks" is printed as "Checks".
    for (int c = colKeyword; c <= colUnique; ++c)
        grid.Headers.append(m_model->Headers().value(c).trimmed());
    // Every row gets the same columns as the headers above, so both loops must keep the same
    // bounds.
    for (int row : sgResults->RowsInViewOrder()) {
        QStringList cells;
        for (int c = colKeyword; c <= colUnique; ++c)
            cells.append(m_model->Text(row, c));
        grid.Rows.append(cells);
    }
    return GridPrint::Paint(device, grid);
}

void TfPPCPopularKeywords::aPrintKeywordsExecute()
{
    if (Querying() || m_model->rowCount() == 0)
        return;
    const auto outcome = PrintSupport::PrintWithPreview(this, kPrintCaption, QStringLiteral("PopularKeywords.pdf"),
                                                        [this](QPagedPaintDevice& device) {
                                                            return PrintKeywords(device);
                                                        });
    // Only a failure is reported; any other outcome, such as a finished print, ends without a
    // message.
    if (outcome == PrintSupport::Outcome::Failed) {
        qWarning("The popular keywords could not be printed");
        ShowStopMessageCaption(QStringLiteral("Error with your printer"),
                               QStringLiteral("The keywords could not be printed.<br><br> Please check the printer "
                                              "or the file name and try again"));
    }
}

void TfPPCPopularKeywords::aExportasCSVExecute()
{
    if (Querying() || m_model->rowCount() == 0)
        return;
    // The rank is exported although it is not printed; the keyword id is left out here as well.
    PPCReportFiles::ExportGrid(this, *sgResults,
                               {colKeyword, colChecks, colAverage, colMax, colMin, colUnique, colRank},
                               QStringLiteral("PopularKeywords.csv"));
}
