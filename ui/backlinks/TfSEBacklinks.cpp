/*
 * Drives the backlinks page: it starts a run for the site chosen in the settings dialog and shows
 * what the run reports. aFetchBackLinksExecute and CheckSiteBacklinks both lead to StartBacklinks,
 * which clears the grids and starts m_run. From then on the page follows the run's signals:
 * batches fill the main grid, statistics replace the four small grids, and RunFinished brings the
 * page back to rest. ActionsUpdate derives the state of the buttons from the run, the project and
 * the row count, so it has to be called after a change to one of these.
 */
#include "backlinks/TfSEBacklinks.h"

#include "backlinks/TBacklinkCountsModel.h"
#include "backlinks/TdSearchEngineBackLinks.h"
#include "base/CsvWriter.h"
#include "base/DesktopOpen.h"
#include "base/DialogSeam.h"
#include "base/GridHelpers.h"
#include "base/MessageDialogs.h"
#include "base/ReadableColumn.h"
#include "base/TCircularProgress.h"
#include "base/TStatusLabel.h"
#include "base/UiActions.h"
#include "base/UiLook.h"
#include "model/TSearchEngineProject.h"
#include "tasks/backlinks/TBacklinksRun.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kThreadsCaption = QStringLiteral("Threads running: ");

// A statistics grid: the value column takes the room the count leaves.
QTableView* makeCountsGrid(QWidget* parent, const char* name, TBacklinkCountsModel* model)
{
    QTableView* grid = MakeResultsView(parent, name, model);
    // Both sections have to exist when their mode is set, which holds because the counts model
    // reports two columns even without entries.
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    return grid;
}

// Turns one kind of statistics into grid entries. The member pointer names the text field, such as
// &TIpStats::Ip, and the type must also have a Count. The order of the list is kept.
template <class Stats>
QList<TBacklinkCountsModel::Entry> countEntries(const QList<Stats>& stats, QString Stats::*value)
{
    QList<TBacklinkCountsModel::Entry> entries;
    entries.reserve(stats.size());
    for (const Stats& s : stats)
        entries.append({s.*value, s.Count});
    return entries;
}

} // namespace

TfSEBacklinks::TfSEBacklinks(SEProjectNav& navigator, QWidget* parent)
    : QWidget(parent)
    , m_nav(&navigator)
    , m_project(navigator.Project())
{
    setObjectName(QStringLiteral("TfSEBacklinks"));
    // The run is made and connected before the labels and models exist. That works because the
    // slots look up the members only when a signal comes, so the run must not be started before
    // the constructor is through.
    m_run = std::make_unique<TBacklinksRun>();
    connect(m_run.get(), &TBacklinksRun::statusChanged, this, [this](const QString& text) { lbStatus->setText(text); });
    connect(m_run.get(), &TBacklinksRun::threadsChanged, this,
            [this](int threads) { lbThreads->setText(kThreadsCaption + QString::number(threads)); });
    connect(m_run.get(), &TBacklinksRun::batchReady, this, &TfSEBacklinks::ShowBatch);
    connect(m_run.get(), &TBacklinksRun::anchorStats, this, &TfSEBacklinks::ShowAnchorStats);
    connect(m_run.get(), &TBacklinksRun::urlStats, this, &TfSEBacklinks::ShowUrlStats);
    connect(m_run.get(), &TBacklinksRun::taskEnded, this, &TfSEBacklinks::ActionsUpdate);
    connect(m_run.get(), &TBacklinksRun::ended, this, &TfSEBacklinks::RunFinished);

    aFetchBackLinks = UiActions::Make(this, QStringLiteral("Fetch Back Links"), "aFetchBackLinks");
    aAbortFetch = UiActions::Make(this, QStringLiteral("Abort Fetch"), "aAbortFetch");
    aExportAsCSV = UiActions::Make(this, kExportCaption, "aExportAsCSV");
    connect(aFetchBackLinks, &QAction::triggered, this, &TfSEBacklinks::aFetchBackLinksExecute);
    connect(aAbortFetch, &QAction::triggered, this, &TfSEBacklinks::aAbortFetchExecute);
    connect(aExportAsCSV, &QAction::triggered, this, &TfSEBacklinks::aExportAsCSVExecute);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnFetch = new QPushButton(aFetchBackLinks->text(), this);
    btnFetch->setObjectName(QStringLiteral("btnFetch"));
    btnFetch->setMinimumWidth(130);
    // One button: "Fetch Back Links" while idle, "Abort Fetch" while a run goes on.
    connect(btnFetch, &QPushButton::clicked, this, [this] { (IsBusy() ? aAbortFetch : aFetchBackLinks)->trigger(); });
    btnSaveasCsv = UiActions::Button(aExportAsCSV, this);
    btnSaveasCsv->setObjectName(QStringLiteral("btnSaveasCsv"));
    advProgress = new TCircularProgress(this);
    advProgress->setObjectName(QStringLiteral("advProgress"));
    ShowCircularProgress(advProgress, false);
    lbStatusCaption = new QLabel(QStringLiteral("Status:"), this);
    lbStatusCaption->setObjectName(QStringLiteral("lbStatusCaption"));
    lbStatus = new TStatusLabel(QStringLiteral("Idle"), this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    // The line beside the buttons has room for a whole status.
    lbStatus->SetAsksForWholeText(true);
    lbThreads = new QLabel(kThreadsCaption + QStringLiteral("0"), this);
    lbThreads->setObjectName(QStringLiteral("lbThreads"));
    lbThreads->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addWidget(btnFetch);
    bar->addWidget(btnSaveasCsv);
    auto* labels = new QVBoxLayout;
    auto* statusRow = new QHBoxLayout;
    statusRow->addStretch(1);
    statusRow->addWidget(lbStatusCaption);
    statusRow->addWidget(lbStatus);
    labels->addLayout(statusRow);
    labels->addWidget(lbThreads);
    bar->addLayout(labels, 1);
    bar->addWidget(advProgress);
    layout->addLayout(bar);

    m_model = new TBacklinksModel(this);
    m_pageRanks = new TBacklinkCountsModel(QStringLiteral(" Page Rank"), this);
    m_ips = new TBacklinkCountsModel(QStringLiteral(" Ip Address"), this);
    m_anchors = new TBacklinkCountsModel(QStringLiteral(" Anchor Text"), this);
    m_tlds = new TBacklinkCountsModel(QStringLiteral(" Domain TLD"), this);

    splitter = new QSplitter(Qt::Vertical, this);
    sgResults = MakeResultsView(splitter, "sgResults", m_model);
    sgResults->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(sgResults, &QTableView::doubleClicked, this, &TfSEBacklinks::sgResultsDblClickCell);
    auto* statistics = new QWidget(splitter);
    auto* statsRow = new QHBoxLayout(statistics);
    statsRow->setContentsMargins(0, 0, 0, 0);
    sgPageRanks = makeCountsGrid(statistics, "sgPageRanks", m_pageRanks);
    sgIpaddress = makeCountsGrid(statistics, "sgIpaddress", m_ips);
    sgLinkBacks = makeCountsGrid(statistics, "sgLinkBacks", m_anchors);
    sgTlds = makeCountsGrid(statistics, "sgTlds", m_tlds);
    for (QTableView* grid : {sgPageRanks, sgIpaddress, sgLinkBacks, sgTlds})
        statsRow->addWidget(grid, 1);
    // Spare height is shared 3 to 1 between the results and the statistics.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    // Needs sgResults with its model in place, because the widths are measured from the grid's
    // font and header sections.
    FitColumns();
    m_addressColumn = new ReadableColumn(*sgResults, TBacklinksModel::colAddress);

    // The buttons depend on whether there is a project, so they are worked out again each time it
    // changes.
    navigator.OnProjectChanged(this, [this](TSearchEngineProject* project) {
        m_project = project;
        ActionsUpdate();
    });
    // Paired with UnregisterView in the destructor.
    navigator.RegisterView(this);
    ActionsUpdate();
}

TfSEBacklinks::~TfSEBacklinks()
{
    // A running task is stopped and waited for before the page goes.
    m_run.reset();
    if (m_nav)
        m_nav->UnregisterView(this);
}

void TfSEBacklinks::FitColumns()
{
    // One width per column in enum order. The 0 stands at the address column, which the loop below
    // skips, so it is not used.
    int widths[TBacklinksModel::ColumnCount] = {70, 0, 180, 110, 80, 90, 65, 70, 60};
    // The follow column also names a page that could not be fetched.
    widths[TBacklinksModel::colFollow] = std::max(
        widths[TBacklinksModel::colFollow],
        sgResults->fontMetrics().horizontalAdvance(TBacklinksModel::kNotFetched) + 16);
    QHeaderView* header = sgResults->horizontalHeader();
    for (int c = 0; c < TBacklinksModel::ColumnCount; ++c)
        if (c != TBacklinksModel::colAddress)
            sgResults->setColumnWidth(c, std::max(widths[c], header->sectionSizeHint(c) + 8));
}

bool TfSEBacklinks::IsBusy() const
{
    // The run is gone only while the page is being destroyed.
    return m_run && m_run->IsRunning();
}

QAbstractItemView* TfSEBacklinks::ResultsGrid()
{
    return sgResults;
}

void TfSEBacklinks::ActionsUpdate()
{
    // A signal from a run that is being destroyed can still lead here, when there is nothing left
    // to ask.
    if (!m_run)
        return;
    const bool busy = IsBusy();
    // Fetching needs a project and both the search and the URL statistics at rest. The action may
    // be enabled by this test alone, so aFetchBackLinksExecute checks IsBusy() for itself.
    aFetchBackLinks->setEnabled(!m_run->SearchRunning() && !m_run->UrlInfoRunning() && m_project);
    aAbortFetch->setEnabled(busy);
    aExportAsCSV->setEnabled(!busy);
    btnFetch->setText(busy ? aAbortFetch->text() : aFetchBackLinks->text());
    // The one button stays usable throughout a run, because it then aborts; when idle it follows
    // the fetch action.
    btnFetch->setEnabled(busy || aFetchBackLinks->isEnabled());
    // Hidden rather than disabled while there is nothing to export: during a run, without a
    // project or with an empty grid.
    btnSaveasCsv->setVisible(!busy && m_project && m_model->rowCount() > 0);
}

void TfSEBacklinks::ClearResults()
{
    m_model->Clear();
    for (TBacklinkCountsModel* counts : {m_pageRanks, m_ips, m_anchors, m_tlds})
        counts->Clear();
    // Called after the rows are gone, so that the row count of 0 hides the CSV button.
    ActionsUpdate();
}

void TfSEBacklinks::aFetchBackLinksExecute()
{
    if (IsBusy() || !m_project || !m_nav)
        return;
    // A check is not started while the navigator is busy or this project is being updated; the
    // user is told to wait, and the settings dialog does not open.
    if (m_nav->IsBusy() || m_nav->IsProjectUpdating(m_project->Id())) {
        ShowInfoMessageCaption(QStringLiteral("Project is updating..."),
                               QStringLiteral("The project is currently updating, once that is done you will be able "
                                              "to do this"));
        return;
    }
    TdSearchEngineBackLinks dialog(m_project->Domain(), m_project->Competition(), this);
    if (DialogSeam::Exec(dialog) == QDialog::Accepted)
        StartBacklinks(dialog);
}

// Starts a check for one given site, with only the engines and the filter left to choose. Returns
// true only if a run was started; false covers both a run already going on and a dialog that was
// not accepted.
bool TfSEBacklinks::CheckSiteBacklinks(const QString& site)
{
    if (IsBusy())
        return false;
    // The pointer deletes the dialog on every way out, which also takes it off this page's list of
    // children, so it is not deleted twice.
    std::unique_ptr<TdSearchEngineBackLinks> dialog(TdSearchEngineBackLinks::ForSite(site, this));
    if (DialogSeam::Exec(*dialog) != QDialog::Accepted)
        return false;
    StartBacklinks(*dialog);
    return true;
}

void TfSEBacklinks::StartBacklinks(const TdSearchEngineBackLinks& dialog)
{
    ShowCircularProgress(advProgress, true);
    // Must come before Start, or rows already reported by the new run could be wiped with the old
    // ones.
    ClearResults();
    m_run->Start(TBacklinksInput{dialog.ChosenSite, dialog.ChosenEngines(), dialog.FilterBackLinks()}, m_project);
    // ClearResults has updated the buttons already, but before the run was started; this call lets
    // them show the running state.
    ActionsUpdate();
}

void TfSEBacklinks::ShowBatch(const TBacklinksBatch& batch)
{
    // Hits go in before the answers, because a batch may bring an address together with its
    // answer. The other way round the answer would find no row and be dropped.
    m_model->AppendHits(batch.Hits);
    m_model->ApplyBatch(batch.Infos, batch.LinkBacks);
    emit BatchShown();
}

void TfSEBacklinks::ShowAnchorStats(const TAItems& anchorTexts)
{
    QList<TBacklinkCountsModel::Entry> entries;
    entries.reserve(anchorTexts.size());
    for (const TAItem& item : anchorTexts)
        entries.append({item.Item, item.Count});
    // Replaces the whole grid, so each signal has to carry the full statistics and not just what
    // is new.
    m_anchors->SetEntries(entries);
}

void TfSEBacklinks::ShowUrlStats(const QList<TPRStats>& pageRanks, const QList<TIpStats>& ips,
                                 const QList<TTldStats>& tlds)
{
    QList<TBacklinkCountsModel::Entry> ranks;
    // The position in pageRanks is the rank and the element its count. A list of 5, 0, 2 shows 5
    // pages for rank 0, none for rank 1 and 2 for rank 2; slots beyond the end of the list show 0,
    // so the grid has the same number of rows each time.
    for (int rank = 0; rank < TUrlStatistics::PageRankSlots; ++rank)
        ranks.append({QString::number(rank), rank < pageRanks.size() ? pageRanks[rank] : 0});
    m_pageRanks->SetEntries(ranks);
    m_ips->SetEntries(countEntries(ips, &TIpStats::Ip));
    m_tlds->SetEntries(countEntries(tlds, &TTldStats::Tld));
}

void TfSEBacklinks::RunFinished(const QString& status)
{
    ShowCircularProgress(advProgress, false);
    lbStatus->setText(status);
    ActionsUpdate();
    // Sent last, so that a listener finds the final status and the buttons already in place.
    emit RunEnded();
}

void TfSEBacklinks::aAbortFetchExecute()
{
    // Leaves the buttons and the progress ring alone; RunFinished resets them when the run reports
    // its end.
    m_run->Stop();
}

void TfSEBacklinks::sgResultsDblClickCell(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // A double click in any column opens the page of that row, since the address is read by row
    // and not from the clicked cell.
    const QString address = m_model->Text(index.row(), TBacklinksModel::colAddress);
    // Only web addresses: a reported address must never open a local file.
    if (address.contains(QLatin1String("://")) && DesktopOpen::IsWebAddress(QUrl(address)))
        DesktopOpen::Open(QUrl(address).toString(QUrl::FullyEncoded));
}

void TfSEBacklinks::aExportAsCSVExecute()
{
    // While a run goes on rows are still being added and filled, so an export would catch them
    // half done.
    if (IsBusy())
        return;
    const QString fileName = DialogSeam::GetSaveFileName(this, kExportCaption, QStringLiteral("backlinks.csv"),
                                                         QStringLiteral("CSV Files (*.csv)"), QStringLiteral("csv"));
    // No file name means there is nothing to write, and the export ends without a message.
    if (fileName.isEmpty())
        return;
    // The lines are built only now, after the dialog, so the file holds the rows as they stand
    // when it is written. A failed write is both logged and shown to the user.
    if (!CsvWriter::WriteFile(fileName, m_model->CsvLines())) {
        qWarning("Backlinks: the export to %s could not be written", qUtf8Printable(fileName));
        ShowStopMessageCaption(QStringLiteral("Unable to save file"),
                               QStringLiteral("An error occured while trying to save the file there<br>Please try "
                                              "again and use a different location."));
    }
}
