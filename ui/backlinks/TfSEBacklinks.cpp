#include "backlinks/TfSEBacklinks.h"

#include "base/TStatusLabel.h"
#include "backlinks/TBacklinkCountsModel.h"
#include "backlinks/TdSearchEngineBackLinks.h"
#include "base/DesktopOpen.h"
#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "base/ReadableColumn.h"
#include "base/TCircularProgress.h"
#include "base/UiLook.h"
#include "model/TSearchEngineProject.h"
#include "base/CsvWriter.h"
#include "base/UiActions.h"
#include "tasks/backlinks/TLinkBackUrlBoss.h"
#include "tasks/backlinks/TSearchEngineBankLinksBoss.h"
#include "tasks/pages/TUrlInfoBoss.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kThreadsCaption = QStringLiteral("Threads running: ");
const QString kStillProcessing = QStringLiteral("Still processing items...");
// How often the page looks at the tasks still working once the search has ended.
constexpr int kRemainingWorkMs = 500;

QTableView* makeGrid(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setWordWrap(false);
    UiLook::ShowSelectionInPanelColor(grid);
    return grid;
}

// A statistics grid: the value column takes the room the count leaves.
QTableView* makeCountsGrid(QWidget* parent, const char* name, TBacklinkCountsModel* model)
{
    QTableView* grid = makeGrid(parent, name, model);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    return grid;
}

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
    , m_batch(this, &TfSEBacklinks::ShowBatch)
{
    setObjectName(QStringLiteral("TfSEBacklinks"));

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
    lbThreads = new QLabel(kThreadsCaption + QStringLiteral("0"), this);
    lbThreads->setObjectName(QStringLiteral("lbThreads"));
    lbThreads->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addWidget(btnFetch);
    bar->addWidget(btnSaveasCsv);
    bar->addStretch(1);
    auto* labels = new QVBoxLayout;
    auto* statusRow = new QHBoxLayout;
    statusRow->addStretch(1);
    statusRow->addWidget(lbStatusCaption);
    statusRow->addWidget(lbStatus);
    labels->addLayout(statusRow);
    labels->addWidget(lbThreads);
    bar->addLayout(labels);
    bar->addWidget(advProgress);
    layout->addLayout(bar);

    m_model = new TBacklinksModel(this);
    m_pageRanks = new TBacklinkCountsModel(QStringLiteral(" Page Rank"), this);
    m_ips = new TBacklinkCountsModel(QStringLiteral(" Ip Address"), this);
    m_anchors = new TBacklinkCountsModel(QStringLiteral(" Anchor Text"), this);
    m_tlds = new TBacklinkCountsModel(QStringLiteral(" Domain TLD"), this);

    splitter = new QSplitter(Qt::Vertical, this);
    sgResults = makeGrid(splitter, "sgResults", m_model);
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
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    FitColumns();
    m_addressColumn = new ReadableColumn(*sgResults, TBacklinksModel::colAddress);
    m_remainingWork = new QTimer(this);
    m_remainingWork->setInterval(kRemainingWorkMs);
    connect(m_remainingWork, &QTimer::timeout, this, &TfSEBacklinks::ShowRemainingWork);

    navigator.OnProjectChanged(this, [this](TSearchEngineProject* project) {
        m_project = project;
        ActionsUpdate();
    });
    navigator.RegisterView(this);
    ActionsUpdate();
}

TfSEBacklinks::~TfSEBacklinks()
{
    // A running task is stopped and waited for; the search first, so that
    // the others are not fed while they go.
    BackLinksBoss.reset();
    LinkBackBoss.reset();
    UrlInfoBoss.reset();
    if (m_nav)
        m_nav->UnregisterView(this);
}

void TfSEBacklinks::FitColumns()
{
    int widths[TBacklinksModel::ColumnCount] = {70, 0, 180, 110, 80, 90, 65, 70, 60};
    // The follow column also names a page that could not be fetched.
    widths[TBacklinksModel::colFollow] = std::max(
        widths[TBacklinksModel::colFollow], sgResults->fontMetrics().horizontalAdvance(TBacklinksModel::kNotFetched) + 16);
    QHeaderView* header = sgResults->horizontalHeader();
    for (int c = 0; c < TBacklinksModel::ColumnCount; ++c)
        if (c != TBacklinksModel::colAddress)
            sgResults->setColumnWidth(c, std::max(widths[c], header->sectionSizeHint(c) + 8));
}

bool TfSEBacklinks::IsBusy() const
{
    return BackLinksBoss || LinkBackBoss || UrlInfoBoss;
}

QAbstractItemView* TfSEBacklinks::ResultsGrid()
{
    return sgResults;
}

void TfSEBacklinks::ActionsUpdate()
{
    const bool busy = IsBusy();
    aFetchBackLinks->setEnabled(!BackLinksBoss && !UrlInfoBoss && m_project);
    aAbortFetch->setEnabled(busy);
    aExportAsCSV->setEnabled(!busy);
    btnFetch->setText(busy ? aAbortFetch->text() : aFetchBackLinks->text());
    btnFetch->setEnabled(busy || aFetchBackLinks->isEnabled());
    btnSaveasCsv->setVisible(!busy && m_project && m_model->rowCount() > 0);
}

void TfSEBacklinks::ClearResults()
{
    m_model->Clear();
    for (TBacklinkCountsModel* counts : {m_pageRanks, m_ips, m_anchors, m_tlds})
        counts->Clear();
    ActionsUpdate();
}

void TfSEBacklinks::aFetchBackLinksExecute()
{
    if (IsBusy() || !m_project || !m_nav)
        return;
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

bool TfSEBacklinks::CheckSiteBacklinks(const QString& site)
{
    if (IsBusy())
        return false;
    std::unique_ptr<TdSearchEngineBackLinks> dialog(TdSearchEngineBackLinks::ForSite(site, this));
    if (DialogSeam::Exec(*dialog) != QDialog::Accepted)
        return false;
    StartBacklinks(*dialog);
    return true;
}

void TfSEBacklinks::StartBacklinks(const TdSearchEngineBackLinks& dialog)
{
    BackLinksDone = false;
    m_failures.clear();
    m_statsShown = false;
    m_anchorsShown = false;
    bool filter = dialog.FilterBackLinks();
    if (m_project) {
        try {
            m_project->SetFilterBackLinks(filter);
        } catch (const std::exception& e) {
            // The run goes on with the choice made; only keeping it failed.
            const QString reason = QStringLiteral("the filter setting could not be saved: ") + QString::fromUtf8(e.what());
            qWarning("Backlinks: %s", qUtf8Printable(reason));
            m_failures << reason;
        }
    }

    ShowCircularProgress(advProgress, true);
    m_hits.clear();
    m_infos.clear();
    m_linkBacks.clear();
    m_status.reset();
    ClearResults();
    lbStatus->setText(QStringLiteral("Starting up"));

    const auto ended = [this](Task task) { return [this, task] { BossTerminate(task); }; };

    UrlInfoQueue.emplace();
    UrlInfoBoss = std::make_unique<TUrlInfoBoss>();
    TUrlInfoBoss* urlInfo = UrlInfoBoss.get();
    urlInfo->OnGetNewUrls = [this, urlInfo](QObject*) { BossGetNewUrls(*urlInfo, *UrlInfoQueue); };
    connect(urlInfo, &TUrlInfoBoss::infoFound, this, &TfSEBacklinks::UrlInfoResult, Qt::QueuedConnection);
    connect(urlInfo, &TUrlInfoBoss::assignStats, this, &TfSEBacklinks::UrlInfoBossAssignStats, Qt::QueuedConnection);
    connect(urlInfo, &TBoss::taskFailed, this, &TfSEBacklinks::BossTaskFailed, Qt::QueuedConnection);
    connect(urlInfo, &TBoss::finished, this, ended(Task::UrlInfo), Qt::QueuedConnection);

    LinkBackQueue.emplace();
    LinkBackBoss = std::make_unique<TLinkBackUrlBoss>();
    TLinkBackUrlBoss* linkBack = LinkBackBoss.get();
    linkBack->OnGetNewUrls = [this, linkBack](QObject*) { BossGetNewUrls(*linkBack, *LinkBackQueue); };
    linkBack->SetSearch(dialog.ChosenSite);
    connect(linkBack, &TLinkBackUrlBoss::linkBackFound, this, &TfSEBacklinks::LinkBackResult, Qt::QueuedConnection);
    connect(linkBack, &TLinkBackUrlBoss::assignStats, this, &TfSEBacklinks::LinkBackBossAssignStats,
            Qt::QueuedConnection);
    connect(linkBack, &TBoss::taskFailed, this, &TfSEBacklinks::BossTaskFailed, Qt::QueuedConnection);
    connect(linkBack, &TBoss::finished, this, ended(Task::LinkBack), Qt::QueuedConnection);

    BackLinksBoss = std::make_unique<TSearchEngineBankLinksBoss>();
    TSearchEngineBankLinksBoss* search = BackLinksBoss.get();
    search->SetWebsite(dialog.ChosenSite);
    search->FilterBackLinks = m_project ? m_project->FilterBackLinks() : filter;
    for (TSearchEngineSource engine : dialog.ChosenEngines())
        search->AddSearchEngine(engine);
    connect(search, &TBoss::statusReported, this, &TfSEBacklinks::BossStatus, Qt::QueuedConnection);
    connect(search, &TBoss::beep, this, [] { QApplication::beep(); }, Qt::QueuedConnection);
    connect(search, &TSearchEngineBankLinksBoss::resultFound, this, &TfSEBacklinks::BossResult,
            Qt::QueuedConnection);
    connect(search, &TBoss::taskFailed, this, &TfSEBacklinks::BossTaskFailed, Qt::QueuedConnection);
    connect(search, &TBoss::finished, this, ended(Task::BackLinks), Qt::QueuedConnection);

    ActionsUpdate();
    // The two that take addresses wait for them; the search comes last.
    urlInfo->Start();
    linkBack->Start();
    search->Start();
}

void TfSEBacklinks::BossGetNewUrls(TUrlQueueBoss& boss, QStringList& queue)
{
    boss.SetMasterDone(BackLinksDone);
    for (const QString& url : std::as_const(queue))
        boss.AddUrl(url);
    queue.clear();
}

void TfSEBacklinks::BossStatus(const TBossStatus& status)
{
    m_status = status;
    m_batch.Arm();
}

void TfSEBacklinks::BossResult(const TSEWorkerResult& result)
{
    const QString engine = SearchEngineName(result.Source);
    if (IsSearchFailure(result.Results.Outcome) && result.Results.Outcome != soCancelled) {
        const QString reason = result.FailureReason.isEmpty() ? QStringLiteral("no page could be read")
                                                              : result.FailureReason;
        qWarning("Backlinks: the %s search failed: %s", qUtf8Printable(engine), qUtf8Printable(reason));
        m_failures << QStringLiteral("%1 search failed (%2)").arg(engine, reason);
        lbStatus->setText(m_failures.last());
    }
    if (result.Results.Results.isEmpty())
        return;
    TBacklinksModel::Hits hits{engine, {}};
    hits.Addresses.reserve(result.Results.Results.size());
    for (const TsearchResult& hit : result.Results.Results)
        hits.Addresses << hit.Url;
    // The addresses are queued at once, so that they are handed over at the
    // next request even when the search ends before the grid shows them.
    if (UrlInfoQueue)
        *UrlInfoQueue += hits.Addresses;
    if (LinkBackQueue)
        *LinkBackQueue += hits.Addresses;
    m_hits.append(std::move(hits));
    m_batch.Arm();
}

void TfSEBacklinks::UrlInfoResult(const TUrlInfoResult& result)
{
    m_infos.append(result);
    m_batch.Arm();
}

void TfSEBacklinks::LinkBackResult(const TLinkBackResult& result)
{
    m_linkBacks.append(result);
    m_batch.Arm();
}

void TfSEBacklinks::BossTaskFailed(const QString& reason)
{
    qWarning("Backlinks: a task failed: %s", qUtf8Printable(reason));
    m_failures << reason;
    lbStatus->setText(QStringLiteral("Update failed: ") + reason);
}

// Answers come as fast as four pages at a time can be read; the grid takes
// them in batches so that a long run repaints once per batch. Rows come
// before answers, so an answer always finds the row it belongs to.
void TfSEBacklinks::ShowBatch()
{
    m_batch.Stop();
    if (m_status) {
        lbStatus->setText(m_status->Text);
        lbThreads->setText(kThreadsCaption + QString::number(m_status->ActiveWorkers));
        m_status.reset();
    }
    if (m_hits.isEmpty() && m_infos.isEmpty() && m_linkBacks.isEmpty())
        return;
    m_model->AppendHits(m_hits);
    m_model->ApplyBatch(m_infos, m_linkBacks);
    m_hits.clear();
    m_infos.clear();
    m_linkBacks.clear();
    emit BatchShown();
}

void TfSEBacklinks::LinkBackBossAssignStats(const TAItems& anchorTexts)
{
    m_anchorsShown = true;
    QList<TBacklinkCountsModel::Entry> entries;
    entries.reserve(anchorTexts.size());
    for (const TAItem& item : anchorTexts)
        entries.append({item.Item, item.Count});
    m_anchors->SetEntries(entries);
}

void TfSEBacklinks::UrlInfoBossAssignStats(const QList<TPRStats>& pageRanks, const QList<TIpStats>& ips,
                                           const QList<TTldStats>& tlds)
{
    m_statsShown = true;
    QList<TBacklinkCountsModel::Entry> ranks;
    for (int rank = 0; rank < TUrlStatistics::PageRankSlots; ++rank)
        ranks.append({QString::number(rank), rank < pageRanks.size() ? pageRanks[rank] : 0});
    m_pageRanks->SetEntries(ranks);
    m_ips->SetEntries(countEntries(ips, &TIpStats::Ip));
    m_tlds->SetEntries(countEntries(tlds, &TTldStats::Tld));
}

void TfSEBacklinks::BossTerminate(Task task)
{
    // Every answer of the task came before its end.
    ShowBatch();
    switch (task) {
    case Task::BackLinks:
        BackLinksBoss.release()->deleteLater();
        BackLinksDone = true;
        break;
    // A task stopped before its thread began runs no body and sends no
    // statistics: it gathered nothing, which its grids then show.
    case Task::LinkBack:
        LinkBackBoss.release()->deleteLater();
        LinkBackQueue.reset();
        if (!m_anchorsShown)
            LinkBackBossAssignStats({});
        break;
    case Task::UrlInfo:
        UrlInfoBoss.release()->deleteLater();
        UrlInfoQueue.reset();
        if (!m_statsShown)
            UrlInfoBossAssignStats({}, {}, {});
        break;
    }
    if (IsBusy()) {
        // Once the search has ended nothing else reports: the page looks at
        // what the other two still have to do, so that the line tells.
        if (BackLinksBoss) {
            lbStatus->setText(kStillProcessing);
        } else {
            ShowRemainingWork();
            m_remainingWork->start();
        }
        ActionsUpdate();
        return;
    }
    m_remainingWork->stop();
    ShowCircularProgress(advProgress, false);
    lbThreads->setText(kThreadsCaption + QStringLiteral("0"));
    lbStatus->setText(m_failures.isEmpty() ? QStringLiteral("Update completed")
                                           : QStringLiteral("Update completed, with failures: ")
                                                 + m_failures.join(QStringLiteral("; ")));
    ActionsUpdate();
    emit RunEnded();
}

int TfSEBacklinks::PagesLeft(const TUrlQueueBoss& boss, const std::optional<QStringList>& queue)
{
    return static_cast<int>(queue ? queue->size() : 0) + boss.TotalUrls() + boss.ActiveWorkers();
}

void TfSEBacklinks::ShowRemainingWork()
{
    QStringList left;
    int threads = 0;
    if (LinkBackBoss) {
        left << QStringLiteral("link check: %1 page(s) left").arg(PagesLeft(*LinkBackBoss, LinkBackQueue));
        threads += LinkBackBoss->ActiveWorkers();
    }
    if (UrlInfoBoss) {
        left << QStringLiteral("page details: %1 page(s) left").arg(PagesLeft(*UrlInfoBoss, UrlInfoQueue));
        threads += UrlInfoBoss->ActiveWorkers();
    }
    lbStatus->setText(left.isEmpty() ? kStillProcessing
                                     : kStillProcessing + QStringLiteral(" (") + left.join(QStringLiteral(", "))
                                           + QLatin1Char(')'));
    lbThreads->setText(kThreadsCaption + QString::number(threads));
}

void TfSEBacklinks::aAbortFetchExecute()
{
    // Each ends as it does after a stop; the statistics still arrive.
    if (BackLinksBoss)
        BackLinksBoss->Terminate();
    if (LinkBackBoss)
        LinkBackBoss->Terminate();
    if (UrlInfoBoss)
        UrlInfoBoss->Terminate();
}

void TfSEBacklinks::sgResultsDblClickCell(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString address = m_model->Text(index.row(), TBacklinksModel::colAddress);
    // Only web addresses: a reported address must never open a local file.
    if (address.contains(QLatin1String("://")) && DesktopOpen::IsWebAddress(QUrl(address)))
        DesktopOpen::Open(QUrl(address).toString(QUrl::FullyEncoded));
}

void TfSEBacklinks::aExportAsCSVExecute()
{
    if (IsBusy())
        return;
    const QString fileName = DialogSeam::GetSaveFileName(this, kExportCaption, QStringLiteral("backlinks.csv"),
                                                         QStringLiteral("CSV Files (*.csv)"), QStringLiteral("csv"));
    if (fileName.isEmpty())
        return;
    if (!CsvWriter::WriteFile(fileName, m_model->CsvLines())) {
        qWarning("Backlinks: the export to %s could not be written", qUtf8Printable(fileName));
        ShowStopMessageCaption(QStringLiteral("Unable to save file"),
                               QStringLiteral("An error occured while trying to save the file there<br>Please try "
                                              "again and use a different location."));
    }
}
