/*
 * Shows a project's top sites in an upper grid and, below it, where the current site ranked. A
 * fetch asks for its choices in a dialog, gets the list from the project and loads it into the
 * sites model; moving to a row then loads the details by that row's key. The context menu hands
 * the chosen address to the browser, the backlink check or the page analysis. m_busy blocks
 * fetches, details and export during a fetch, and ActionsUpdate brings the buttons and actions in
 * line with the state.
 */
#include "topsites/TfSETopSites.h"

#include "base/CsvWriter.h"
#include "base/CurrentRowDetails.h"
#include "base/DesktopOpen.h"
#include "base/DialogSeam.h"
#include "base/GridHelpers.h"
#include "base/LocalDateText.h"
#include "base/MessageDialogs.h"
#include "base/PageInterfaces.h"
#include "base/TCircularProgress.h"
#include "base/UiActions.h"
#include "base/UiLook.h"
#include "model/TSearchEngineProject.h"
#include "topsites/TSiteColouring.h"
#include "topsites/TTopSiteDetailsModel.h"
#include "topsites/TTopSitesModel.h"
#include "topsites/TdSearchEngineTopSites.h"
#include "util/UrlHelpers.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using CsvWriter::kExportCaption;

QTableView* resultsView(QAbstractItemModel* model, const char* name, int stretchColumn, QWidget* parent)
{
    QTableView* view = MakeResultsView(parent, name, model);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // This call sets every column, so it must come before the one that makes a single column
    // stretch.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    return view;
}

// Room for each header text, and at least `least` pixels.
void fitColumns(QTableView* view, std::initializer_list<std::pair<int, int>> columns)
{
    // With a least width of 60, a header hint of 40 gives 60 and a hint of 70 gives 78. Columns
    // set to stretch are left out of the callers' lists, since their width follows the view.
    for (const auto& [column, least] : columns)
        view->setColumnWidth(column, std::max(least, view->horizontalHeader()->sectionSizeHint(column) + 8));
}

// Room for a check time in the locale's long form, whatever the font.
int dateWidth(const QWidget* view)
{
    // The sample has two digits in day, month, hour, minute and second, so real times seldom need
    // more room; 16 pixels are added as margin.
    return view->fontMetrics().horizontalAdvance(LocalDateTimeText(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58))))
           + 16;
}

} // namespace

// The actions come first because the buttons and the menu are built from them. The models must
// exist before their views, and everything ActionsUpdate touches before ClearResults is called.
TfSETopSites::TfSETopSites(SEProjectNav& navigator, Links links, QWidget* parent)
    : QWidget(parent)
    , m_nav(&navigator)
    , m_links(std::move(links))
    , m_project(navigator.Project())
{
    setObjectName(QStringLiteral("TfSETopSites"));
    auto action = [this](const QString& text, const char* name) { return UiActions::Make(this, text, name); };
    aFetchTopSites = action(QStringLiteral("Fetch Top Sites"), "aFetchTopSites");
    aBackLinkCheck = action(QStringLiteral("Check Back Links"), "aBackLinkCheck");
    aPageAnalysis = action(QStringLiteral("Perform Page Analysis"), "aPageAnalysis");
    aVisitUrl = action(QStringLiteral("Visit Selected Url"), "aVisitUrl");
    aExportasCSV = action(kExportCaption, "aExportasCSV");
    connect(aFetchTopSites, &QAction::triggered, this, &TfSETopSites::aFetchTopSitesExecute);
    connect(aBackLinkCheck, &QAction::triggered, this, &TfSETopSites::aBackLinkCheckExecute);
    connect(aPageAnalysis, &QAction::triggered, this, &TfSETopSites::aPageAnalysisExecute);
    connect(aVisitUrl, &QAction::triggered, this, &TfSETopSites::aVisitUrlExecute);
    connect(aExportasCSV, &QAction::triggered, this, &TfSETopSites::aExportasCSVExecute);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnGather = UiActions::Button(aFetchTopSites, this);
    btnGather->setObjectName(QStringLiteral("btnGather"));
    btnExportasCSV = UiActions::Button(aExportasCSV, this);
    btnExportasCSV->setObjectName(QStringLiteral("btnExportasCSV"));
    advProgress = new TCircularProgress(this);
    advProgress->setObjectName(QStringLiteral("advProgress"));
    ShowCircularProgress(advProgress, false);
    bar->addWidget(btnGather);
    bar->addWidget(btnExportasCSV);
    bar->addStretch(1);
    bar->addWidget(advProgress);
    layout->addLayout(bar);

    m_sites = new TTopSitesModel(this);
    m_details = new TTopSiteDetailsModel(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    sgResults = resultsView(m_sites, "sgResults", TTopSitesModel::colAddress, splitter);
    // The id column stays in the model but is of no use to the reader; details are asked for
    // through DetailsKey.
    sgResults->setColumnHidden(TTopSitesModel::colUrlId, true);
    fitColumns(sgResults, {{TTopSitesModel::colRank, 60}, {TTopSitesModel::colMatched, 80}});
    sgSubResults = resultsView(m_details, "sgSubResults", TTopSiteDetailsModel::colPage, splitter);
    fitColumns(sgSubResults, {{TTopSiteDetailsModel::colKeyword, 200},
                              {TTopSiteDetailsModel::colSearchEngine, 110},
                              {TTopSiteDetailsModel::colRank, 60},
                              {TTopSiteDetailsModel::colDate, dateWidth(sgSubResults)}});
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    // Reacts to the current row, so the selectRow in ContextMenu can bring up the details as well.
    CurrentRowDetails::Follow(*sgResults, [this](const QModelIndex& index, bool) { sgResultsClick(index); });
    connect(sgResults, &QTableView::doubleClicked, this, &TfSETopSites::sgResultsDblClick);
    connect(sgResults, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ContextMenu(Grid::Results, pos); });
    connect(sgSubResults, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ContextMenu(Grid::SubResults, pos); });

    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    pmMain->addAction(aBackLinkCheck);
    pmMain->addAction(aPageAnalysis);
    pmMain->addAction(aVisitUrl);

    // Sets the starting state: no rows, both selected rows at -1, and the actions enabled to
    // match.
    ClearResults();
    navigator.RegisterView(this);
    navigator.OnProjectChanged(this, [this](TSearchEngineProject* project) { ProjectChanged(project); });
}

TfSETopSites::~TfSETopSites()
{
    // The view takes itself out of the navigator it registered with in the constructor.
    if (m_nav)
        m_nav->UnregisterView(this);
}

void TfSETopSites::ProjectChanged(TSearchEngineProject* project)
{
    // The project may be null; ActionsUpdate then disables fetching, and ShowDetails does nothing.
    m_project = project;
    ActionsUpdate();
}

bool TfSETopSites::HasData() const
{
    return m_sites->rowCount() > 0 && !m_sites->Text(0, TTopSitesModel::colRank).trimmed().isEmpty();
}

// The grid with the focus wins. When neither has it, for instance because a button took it, the
// grid used last still counts.
TfSETopSites::Grid TfSETopSites::ActiveGrid() const
{
    if (sgResults->hasFocus())
        return Grid::Results;
    if (sgSubResults->hasFocus())
        return Grid::SubResults;
    return m_lastGrid;
}

QString TfSETopSites::SelectedAddress() const
{
    // A row of -1 gives an empty text from either model, so callers need to test only for an empty
    // address.
    switch (ActiveGrid()) {
    case Grid::Results:
        return m_sites->Text(SelectedRow, TTopSitesModel::colAddress);
    case Grid::SubResults:
        return m_details->Text(SelectedSubRow, TTopSiteDetailsModel::colPage);
    case Grid::None:
        break;
    }
    return QString();
}

// Reads m_project, m_busy, the rows, the focus and the chosen address, so code that changes one of
// these must call it afterwards.
void TfSETopSites::ActionsUpdate()
{
    aFetchTopSites->setEnabled(m_project != nullptr && !m_busy);
    btnExportasCSV->setVisible(!m_busy && HasData());
    const bool addressChosen = !SelectedAddress().isEmpty();
    aBackLinkCheck->setEnabled(addressChosen);
    aPageAnalysis->setEnabled(addressChosen);
    aVisitUrl->setEnabled(addressChosen);
}

QAbstractItemView* TfSETopSites::ResultsGrid()
{
    return sgResults;
}

void TfSETopSites::ClearResults()
{
    m_sites->Clear();
    m_details->Clear();
    // The selected rows are reset with the models; an old number would otherwise point at some row
    // of the next result.
    SelectedRow = -1;
    SelectedSubRow = -1;
    ActionsUpdate();
}

void TfSETopSites::aFetchTopSitesExecute()
{
    // Kept in a local so that a change of project during the dialog can be noticed below.
    TSearchEngineProject* project = m_project;
    if (!project || m_busy)
        return;
    if (m_nav && m_nav->IsBusy()) {
        ShowInfoMessageCaption(QStringLiteral("Project is updating..."),
                               QStringLiteral("The project is currently updating, once that is done you will be able "
                                              "to do this"));
        return;
    }
    TdSearchEngineTopSites dialog(*project, this);
    // The dialog was filled from this project. If another became current while it was open, its
    // dates and keywords no longer apply and the fetch is dropped.
    if (DialogSeam::Exec(dialog) != QDialog::Accepted || project != m_project)
        return;

    // Set before ClearResults, whose ActionsUpdate then disables the fetch action and hides the
    // export button for the whole run.
    m_busy = true;
    ShowCircularProgress(advProgress, true);
    ClearResults();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Mode = dialog.Kind();
    QString failure;
    try {
        TTopSites sites = project->GetTopSites(dialog.SelectedEngines(), dialog.SelectedKeywords(), dialog.CheckId(),
                                               Mode);
        // Built for this fetch from the project's current domain and competitors; the colours are
        // fixed when the list is loaded.
        const TSiteColouring colouring(project->Domain(), project->UrlStartsWith(), project->Competition());
        m_sites->Load(std::move(sites), Mode == QLatin1String("domain"), colouring);
    } catch (const std::exception& e) {
        // The reason is only kept here; the message waits until the cursor, the progress sign and
        // m_busy are back to normal.
        failure = QString::fromUtf8(e.what());
        qWarning("The top sites could not be read: %s", e.what());
    }
    QApplication::restoreOverrideCursor();
    ShowCircularProgress(advProgress, false);
    // Must be cleared before ActionsUpdate, which would otherwise leave fetching disabled and the
    // export button hidden.
    m_busy = false;
    ActionsUpdate();
    // The message is HTML, so the reason is escaped: a "<" in it would otherwise be read as the
    // start of a tag.
    if (!failure.isEmpty())
        ShowStopMessageCaption(QStringLiteral("Unable to fetch top sites"),
                               QStringLiteral("The top sites could not be read:<br>") + failure.toHtmlEscaped());
    // Sent after success and failure alike, but not when the method left early.
    emit FetchEnded();
}

// The row must exist, as Address does no range check. An empty address, a missing project or a
// running fetch leaves the details as they are.
void TfSETopSites::ShowDetails(int row)
{
    if (!m_project || m_busy || m_sites->Address(row).isEmpty())
        return;
    // The detail rows are about to be replaced, so a row chosen among the old ones no longer
    // counts.
    SelectedSubRow = -1;
    try {
        m_details->Load(m_project->GetTopSiteDetails(m_sites->DetailsKey(row)));
    } catch (const std::exception& e) {
        // Without this the rankings of the site shown before would stand under the new one.
        m_details->Clear();
        qWarning("Where the site ranked could not be read: %s", e.what());
        ShowStopMessageCaption(QStringLiteral("Unable to show the rankings"),
                               QStringLiteral("Where the site ranked could not be read:<br>")
                                   + QString::fromUtf8(e.what()).toHtmlEscaped());
    }
}

void TfSETopSites::sgResultsClick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Set before ActionsUpdate, which asks ActiveGrid where the chosen address comes from.
    m_lastGrid = Grid::Results;
    ShowDetails(index.row());
    ActionsUpdate();
}

void TfSETopSites::sgResultsDblClick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    OpenAddress(m_sites->Address(index.row()));
}

void TfSETopSites::ContextMenu(Grid grid, const QPoint& pos)
{
    QTableView* view = grid == Grid::Results ? sgResults : sgSubResults;
    const QModelIndex index = view->indexAt(pos);
    // A click below the last row gives -1: the menu still opens, but its actions are disabled for
    // lack of an address.
    const int row = index.isValid() ? index.row() : -1;
    m_lastGrid = grid;
    if (grid == Grid::Results) {
        // Recorded before selectRow, which may run sgResultsClick and with it ActionsUpdate.
        SelectedRow = row;
        // The row made current shows its rankings.
        if (row >= 0)
            view->selectRow(row);
    } else {
        SelectedSubRow = row;
        if (row >= 0)
            view->selectRow(row);
    }
    // Focus decides which grid ActiveGrid reports, so it moves here before the actions are updated
    // and the menu opens.
    view->setFocus(Qt::PopupFocusReason);
    ActionsUpdate();
    // The position is in viewport coordinates, which start below the header, so it is the viewport
    // that maps it to the screen.
    pmMain->popup(view->viewport()->mapToGlobal(pos));
}

void TfSETopSites::aVisitUrlExecute()
{
    OpenAddress(SelectedAddress());
}

void TfSETopSites::OpenAddress(const QString& address)
{
    if (address.isEmpty())
        return;
    // The check below looks at the completed address, the same one that is opened.
    const QUrl url(AddHttp(address));
    // A listed address comes from a result page: it opens only as a web address.
    if (DesktopOpen::IsWebAddress(url))
        DesktopOpen::Open(url.toString(QUrl::FullyEncoded));
}

void TfSETopSites::aBackLinkCheckExecute()
{
    // Backlinks are checked for a whole host, so the path is dropped. An address whose host can't
    // be read ends the action without a message.
    const QString site = GetUrlPart(SelectedAddress(), upHost);
    if (site.isEmpty() || site == QLatin1String(kRegMatchFailed))
        return;
    // Both the link and the page it returns may be missing; either case is only logged.
    IBacklinkCheck* backlinks = m_links.Backlinks ? m_links.Backlinks() : nullptr;
    if (!backlinks) {
        qWarning("No backlinks page to check \"%s\"", qUtf8Printable(site));
        return;
    }
    if (backlinks->BacklinkCheckRunning()) {
        ShowStopMessageCaption(QStringLiteral("Unable to start back link check"),
                               QStringLiteral("Sorry, but we couldn't start this back link check because there is "
                                              "one already in progress"));
        return;
    }
    // The backlinks page is brought up only if the check was accepted.
    if (backlinks->CheckSiteBacklinks(site) && m_links.ShowBacklinks)
        m_links.ShowBacklinks();
}

void TfSETopSites::aPageAnalysisExecute()
{
    const QString address = SelectedAddress();
    if (address.isEmpty())
        return;
    IPageAnalysisStart* analysis = m_links.PageAnalysis ? m_links.PageAnalysis() : nullptr;
    if (!analysis) {
        qWarning("No page analysis page to analyse \"%s\"", qUtf8Printable(address));
        return;
    }
    if (analysis->AnalysisRunning()) {
        ShowStopMessageCaption(QStringLiteral("Unable to start page analysis"),
                               QStringLiteral("Sorry, but we couldn't start the page analysis because there is one "
                                              "already in progress"));
        return;
    }
    // Worked out before the analysis page is shown: that may move the focus, and ActiveGrid
    // depends on it.
    const bool fromDetails = ActiveGrid() == Grid::SubResults;
    // Only a detail row belongs to one keyword; a site from the upper grid is handed over with an
    // empty phrase.
    const QString phrase = fromDetails ? m_details->Text(SelectedSubRow, TTopSiteDetailsModel::colKeyword) : QString();
    analysis->SetPageAndKeyword(address, phrase);
    if (m_links.ShowPageAnalysis)
        m_links.ShowPageAnalysis();
    // With page and keyword both known the analysis starts at once; otherwise the page is only
    // handed over.
    if (fromDetails)
        analysis->AnalyzeHandedPage();
}

QStringList TfSETopSites::CsvLines() const
{
    // The columns that are visible in the grid; the hidden URL id is left out. The header and the
    // rows both use this list, so they stay aligned.
    const int columns[] = {TTopSitesModel::colRank, TTopSitesModel::colAddress, TTopSitesModel::colMatched};
    QStringList lines;
    QStringList fields;
    for (int c : columns)
        fields << TTopSitesModel::HeaderText(c);
    lines << CsvWriter::Line(fields);
    for (int r = 0; r < m_sites->rowCount(); ++r) {
        fields.clear();
        // Uses the same Text as the grid, so the export has the shown row order, positions and, in
        // domain mode, merged matches.
        for (int c : columns)
            fields << m_sites->Text(r, c);
        lines << CsvWriter::Line(fields);
    }
    return lines;
}

void TfSETopSites::aExportasCSVExecute()
{
    // During a fetch the models are empty or about to be replaced, so there is nothing complete to
    // export.
    if (m_busy)
        return;
    CsvWriter::ExportAs(
        this, QStringLiteral("TopSites.csv"), [this] { return CsvLines(); }, QStringLiteral("Top sites"));
}
