/*
 * Lists the advertisers of one check and, for the current one, its keywords with a preview of the
 * chosen ad. Fetching fills the site grid; moving to a row empties the side panel and reads that
 * domain's ads; selecting a keyword shows its ad. The keyword texts, the list items and the ads
 * are three parallel lists, so one index must mean the same ad in all of them. They are filled in
 * one loop and emptied together in ResetKeywords. The CSV export reads the ads of each listed
 * domain anew and does not use those lists.
 */
#include "ppc/TfPPCTopSites.h"

#include "base/CsvWriter.h"
#include "base/DialogSeam.h"
#include "base/FormParts.h"
#include "base/MessageDialogs.h"
#include "base/TCircularProgress.h"
#include "model/ppc/TAdwordsAd.h"
#include "model/ppc/TPPCProject.h"
#include "ppc/PPCReportFiles.h"
#include "ppc/TPPCAdPreview.h"
#include "ppc/TPPCReportGrid.h"
#include "ppc/TPPCReportModel.h"
#include "ppc/TdDatePicker.h"
#include "storage/TdbProject.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TfPPCTopSites::TfPPCTopSites(TePPCProjectNav& navigator, QWidget* parent)
    : TPPCReportPage(navigator, parent)
{
    setObjectName(QStringLiteral("TfPPCTopSites"));
    // The titles follow the column order that the cells are read by; the last column carries the
    // domain id used to find the ads.
    m_model = new TPPCReportModel(
        {QStringLiteral(" Domain "), QStringLiteral(" Found"), QStringLiteral(" Rank"), QStringLiteral("did")}, this);

    btnFetchSites = new QPushButton(QStringLiteral("Fetch Sites"), this);
    btnExportasCSV = new QPushButton(QStringLiteral("Export as CSV"), this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(btnFetchSites);
    bar->addWidget(Progress());
    bar->addWidget(btnExportasCSV);
    bar->addStretch(1);

    sgResults = new TPPCReportGrid(*m_model, QStringLiteral("sgResults"), colDomain, {colDid}, this);
    sgResults->setColumnWidth(colFound, 70);
    sgResults->setColumnWidth(colRank, 80);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto* matching = new QGroupBox(QStringLiteral("Matching Keywords"), side);
    auto* matchingLayout = new QVBoxLayout(matching);
    lbkeywords = new QListWidget(matching);
    btnSaveKeywords = new QPushButton(QStringLiteral("Save Keywords"), matching);
    matchingLayout->addWidget(lbkeywords, 1);
    matchingLayout->addWidget(btnSaveKeywords, 0, Qt::AlignRight);
    gbPreviewAd = new TPPCAdPreview(side);
    sideLayout->addWidget(matching, 3);
    sideLayout->addWidget(gbPreviewAd, 2);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(sgResults);
    split->addWidget(side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    // The list's rows come and go as the current row moves: its Save
    // button hides with them, and the list keeps its height.
    FormParts::KeepRoomWhenHidden(btnSaveKeywords);
    QV_NAME_WIDGETS(btnFetchSites, btnExportasCSV, lbkeywords, btnSaveKeywords);

    connect(btnFetchSites, &QPushButton::clicked, this, &TfPPCTopSites::aFetchSitesExecute);
    connect(btnExportasCSV, &QPushButton::clicked, this, &TfPPCTopSites::aExportasCSVExecute);
    connect(btnSaveKeywords, &QPushButton::clicked, this, &TfPPCTopSites::aSaveKeywordsExecute);
    // The side panel is emptied before the new row's ads are asked for. The results are appended,
    // so without this step the keywords of two domains would be mixed.
    FollowCurrentRow(
        *sgResults, [this] { ResetKeywords(); }, [this](int row, bool) { sgResultsClickCell(row); });
    connect(sgResults, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { sgResultsDblClickCell(sgResults->SourceRow(index.row())); });
    connect(lbkeywords, &QListWidget::itemSelectionChanged, this, &TfPPCTopSites::lbkeywordsClick);
    ActionsUpdate();
}

QAbstractItemView* TfPPCTopSites::ResultsGrid()
{
    return sgResults;
}

void TfPPCTopSites::ClearResults()
{
    m_model->Clear();
    // This also updates the buttons, after the rows are gone, so no separate call is needed.
    ResetKeywords();
}

void TfPPCTopSites::ResetKeywords()
{
    m_keywordTexts.clear();
    // The ads go before the list is cleared. If clearing changes the selection, lbkeywordsClick
    // finds no ad at that index and returns, and the preview is hidden afterwards.
    m_ads.clear();
    lbkeywords->clear();
    gbPreviewAd->HideAd();
    ActionsUpdate();
}

void TfPPCTopSites::ActionsUpdate()
{
    btnFetchSites->setEnabled(Project() && !Querying());
    btnExportasCSV->setVisible(!Querying() && m_model->rowCount() > 0);
    // This depends on the keyword texts alone, so it stays hidden for a domain that listed none.
    btnSaveKeywords->setVisible(!m_keywordTexts.isEmpty());
}

void TfPPCTopSites::aFetchSitesExecute()
{
    if (Querying() || RefuseWhileBusy() || !Project())
        return;
    TdDatePicker picker(this);
    if (!PickDates(picker, TdDatePicker::SingleDate))
        return;
    const int dateId = picker.DateId;
    RunQuery<std::vector<TPPCReportModel::Row>>(
        [dateId](TPPCProject& project) {
            // One check is read here, by its date id, not a range of them.
            const TPPCTopSites sites = project.GetTopSites(dateId);
            std::vector<TPPCReportModel::Row> rows;
            rows.reserve(static_cast<size_t>(sites.size()));
            for (const TPPCTopSite& s : sites) {
                // An unknown domain has no id to click through to.
                const QString domainId = s.DomainId ? QString::number(s.DomainId) : QString();
                // The rank goes in twice: as formatted text for display and as the raw figure
                // beside it. The domain and the count have no such extra value.
                rows.push_back({{s.Domain, QString::number(s.Cnt), PPCReportText::RankSum(s.Rank), domainId},
                                {QVariant(), QVariant(), s.Rank}});
            }
            return rows;
        },
        [this](std::vector<TPPCReportModel::Row>& rows) { m_model->SetRows(std::move(rows)); });
}

TfPPCTopSites::DomainAds TfPPCTopSites::ReadDomainAds(TPPCProject& project, int domainId)
{
    DomainAds ads;
    for (const TPPCDomainAd& a : project.GetDomainAds(domainId)) {
        // The first read gives only ids, so each ad is fetched on its own; a domain with 50 ads
        // takes 50 further lookups.
        const TAdwordsAd ad = TAdwordsAd::CreateById(a.AdId, project.Id(), *project.ProjectDatabase());
        ads.push_back({a.Keyword, QString::number(a.Rank), PPCReportText::AdTexts(ad)});
    }
    return ads;
}

void TfPPCTopSites::sgResultsClickCell(int row)
{
    // A domain without an id has no ads to list.
    bool ok = false;
    // The id column holds either a number or nothing, so a failed conversion marks an unknown
    // domain. The panel was already emptied, so it simply stays empty.
    const int domainId = m_model->Text(row, colDid).toInt(&ok);
    if (!ok)
        return;
    RunQuery<DomainAds>([domainId](TPPCProject& project) { return ReadDomainAds(project, domainId); },
                        [this](DomainAds& ads) {
                            // All three lists grow in the same order, which keeps their indexes
                            // equal. With rank 2 and keyword "shoes" the item reads "2 - shoes",
                            // while the keyword texts hold only "shoes".
                            for (DomainAd& a : ads) {
                                m_keywordTexts.append(a.Keyword);
                                lbkeywords->addItem(a.Rank + QStringLiteral(" - ") + a.Keyword);
                                m_ads.push_back(std::move(a.Ad));
                            }
                        });
}

void TfPPCTopSites::sgResultsDblClickCell(int row)
{
    const QString domain = m_model->Text(row, colDomain).trimmed();
    if (!domain.isEmpty())
        OpenWebAddress(domain);
}

void TfPPCTopSites::lbkeywordsClick()
{
    const int index = lbkeywords->currentRow();
    // The current row can remain set after the selection is gone, so both are tested. The upper
    // bound covers the moment when the ads are already cleared but the items are not.
    if (index < 0 || index >= static_cast<int>(m_ads.size()) || lbkeywords->selectedItems().isEmpty())
        return;
    gbPreviewAd->ShowAd(m_ads[static_cast<size_t>(index)]);
}

void TfPPCTopSites::aSaveKeywordsExecute()
{
    const QString fileName = DialogSeam::GetSaveFileName(this, QStringLiteral("Save Keywords"),
                                                         QStringLiteral("Keywords.txt"),
                                                         QStringLiteral("Text Files (*.txt);;All Files (*)"),
                                                         QStringLiteral("txt"));
    if (fileName.isEmpty())
        return;
    // The plain keywords are the default. On a yes they are replaced by the item texts, which
    // already carry the position, as in "2 - shoes".
    QStringList lines = m_keywordTexts;
    if (AskQuestionCaption(QStringLiteral("Save position number"),
                           QStringLiteral("Do you want the position number saved as well?"))) {
        lines.clear();
        for (int i = 0; i < lbkeywords->count(); ++i)
            lines.append(lbkeywords->item(i)->text());
    }
    PPCReportFiles::WriteLines(fileName, lines);
}

void TfPPCTopSites::aExportasCSVExecute()
{
    if (Querying() || m_model->rowCount() == 0)
        return;
    // The name is asked for before the query, so cancelling costs no reading.
    const QString fileName = PPCReportFiles::ChooseCsvFile(this, QStringLiteral("TopSites.csv"));
    if (fileName.isEmpty())
        return;
    // The domains as the grid shows them, sorted as the user left it.
    QList<QStringList> domains;
    // The cells are copied out in enum order, so d[colDid] and the others work on the copy. The
    // query then needs neither the grid nor the model, whatever happens to them in the meantime.
    for (int row : sgResults->RowsInViewOrder())
        domains.append({m_model->Text(row, colDomain), m_model->Text(row, colFound), m_model->Text(row, colRank),
                        m_model->Text(row, colDid)});
    const QStringList titles = {QStringLiteral(" Domain "),    QStringLiteral(" Found"),
                                QStringLiteral(" Rank"),       QStringLiteral("Keyword Rank"),
                                QStringLiteral("Keyword"),     QStringLiteral("Ad Title"),
                                QStringLiteral("Headline1"),   QStringLiteral("Headline2"),
                                QStringLiteral("Display Url"), QStringLiteral("Actual Url")};
    // The lines are built while reading the project and written to the chosen file only once all
    // of them are there.
    RunQuery<QStringList>(
        [domains, titles](TPPCProject& project) {
            QStringList lines{CsvWriter::Line(titles)};
            for (const QStringList& d : domains) {
                // Each ad becomes one line that repeats its domain's figures: three ads give three
                // lines, and a domain without ads gives none. The fields must keep the order of
                // the titles above.
                for (const DomainAd& a : ReadDomainAds(project, d[colDid].toInt())) {
                    lines.append(CsvWriter::Line({d[colDomain], d[colFound], d[colRank], a.Rank, a.Keyword, a.Ad.Title,
                                                  a.Ad.Headline1, a.Ad.Headline2, a.Ad.DisplayUrl, a.Ad.ActualUrl}));
                }
            }
            return lines;
        },
        [fileName](QStringList& lines) { PPCReportFiles::WriteLines(fileName, lines); });
}
