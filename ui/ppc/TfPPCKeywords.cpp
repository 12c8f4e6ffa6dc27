#include "ppc/TfPPCKeywords.h"

#include "base/TColumnFit.h"
#include "base/TStatusLabel.h"
#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "base/TCircularProgress.h"
#include "base/UiLook.h"
#include "base/TLinkLabel.h"
#include "model/ProjectDateText.h"
#include "model/TBaseProject.h"
#include "model/ppc/TPPCProject.h"
#include "ppc/TPPCKeywordsModel.h"
#include "ppc/TePPCProjectNav.h"
#include "base/CsvWriter.h"
#include "base/UiActions.h"
#include "tasks/ppc/TPPCFetchBoss.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kIdleStatus = QStringLiteral("Status:  Idle");
const QString kNoThreads = QStringLiteral("In progress: 0");

} // namespace

TfPPCKeywords::TfPPCKeywords(TePPCProjectNav& navigator, QWidget* parent)
    : QWidget(parent)
    , m_nav(&navigator)
    , m_reports(this, &TfPPCKeywords::ShowBatch)
{
    setObjectName(QStringLiteral("TfPPCKeywords"));

    auto action = [this](const QString& text, const char* name) { return UiActions::Make(this, text, name); };
    aStartUpdate = action(QStringLiteral("Start Update"), "aStartUpdate");
    aAbortUpdate = action(QStringLiteral("Abort Update"), "aAbortUpdate");
    aExportasCSV = action(kExportCaption, "aExportasCSV");
    connect(aStartUpdate, &QAction::triggered, this, &TfPPCKeywords::aStartUpdateExecute);
    connect(aAbortUpdate, &QAction::triggered, this, &TfPPCKeywords::aAbortUpdateExecute);
    connect(aExportasCSV, &QAction::triggered, this, &TfPPCKeywords::aExportasCSVExecute);

    auto* layout = new QVBoxLayout(this);
    pTop = new QWidget(this);
    pTop->setObjectName(QStringLiteral("pTop"));
    auto* bar = new QHBoxLayout(pTop);
    bar->setContentsMargins(0, 0, 0, 0);
    btnAdd = new QPushButton(aStartUpdate->text(), pTop);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setMinimumWidth(120);
    // One button: "Start Update" while idle, "Abort Update" while running.
    connect(btnAdd, &QPushButton::clicked, this, [this] { (m_run ? aAbortUpdate : aStartUpdate)->trigger(); });
    advProgress = new TCircularProgress(pTop);
    advProgress->setObjectName(QStringLiteral("advProgress"));
    ShowCircularProgress(advProgress, false);
    lbGoogleLocation = new QLabel(pTop);
    lbGoogleLocation->setObjectName(QStringLiteral("lbGoogleLocation"));
    auto* settingsLink = new TLinkLabel(QStringLiteral("Click here to change this setting. "), 0, pTop);
    settingsLink->setObjectName(QStringLiteral("lbGoogleSettings"));
    connect(settingsLink, &TLinkLabel::clicked, this, &TfPPCKeywords::generalSettingsRequested);
    lbGoogleSettings = settingsLink;
    btnExportasCSV = new QPushButton(aExportasCSV->text(), pTop);
    btnExportasCSV->setObjectName(QStringLiteral("btnExportasCSV"));
    connect(btnExportasCSV, &QPushButton::clicked, aExportasCSV, &QAction::trigger);
    lbStatus = new TStatusLabel(kIdleStatus, pTop);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbThreads = new QLabel(kNoThreads, pTop);
    lbThreads->setObjectName(QStringLiteral("lbThreads"));
    lbThreads->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* location = new QVBoxLayout;
    location->addWidget(lbGoogleLocation);
    location->addWidget(lbGoogleSettings);
    bar->addWidget(btnAdd);
    bar->addWidget(btnExportasCSV);
    bar->addLayout(location);
    // The status takes the width the buttons leave.
    auto* labels = new QVBoxLayout;
    labels->addWidget(lbStatus);
    labels->addWidget(lbThreads);
    bar->addLayout(labels, 1);
    bar->addWidget(advProgress);
    layout->addWidget(pTop);
    ShowLocation(QString(), false);

    m_model = new TPPCKeywordsModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Rows stay where they are while results arrive; a header click sorts again.
    m_proxy->setDynamicSortFilter(false);
    m_proxy->setSortRole(TPPCKeywordsModel::SortRole);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);

    sgResults = new QTableView(this);
    sgResults->setObjectName(QStringLiteral("sgResults"));
    sgResults->setModel(m_proxy);
    sgResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgResults->setSelectionMode(QAbstractItemView::SingleSelection);
    sgResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgResults->setSortingEnabled(true);
    sgResults->horizontalHeader()->setSortIndicatorShown(true);
    sgResults->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    sgResults->verticalHeader()->hide();
    sgResults->verticalHeader()->setDefaultSectionSize(22);
    sgResults->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgResults->setWordWrap(false);
    UiLook::ShowSelectionInPanelColor(sgResults);
    TColumnFit::Attach(sgResults, TPPCKeywordsModel::colKeyword);
    layout->addWidget(sgResults, 1);


    ClearResults();
    navigator.RegisterView(this);
}

TfPPCKeywords::~TfPPCKeywords()
{
    // Stops this page's running fetch and waits for it.
    m_ownRun.reset();
    if (m_nav)
        m_nav->UnregisterView(this);
}

bool TfPPCKeywords::IsUpdating() const
{
    return m_run != nullptr;
}

bool TfPPCKeywords::IsBusy() const
{
    return m_ownRun != nullptr;
}

QAbstractItemView* TfPPCKeywords::ResultsGrid()
{
    return sgResults;
}

void TfPPCKeywords::alMainUpdate()
{
    const bool hasRows = m_model->rowCount() > 0 && !m_model->Text(0, 0).trimmed().isEmpty();
    const bool running = IsUpdating();
    aStartUpdate->setEnabled(!running && hasRows);
    btnExportasCSV->setVisible(!running && hasRows);
    btnAdd->setEnabled(running || hasRows);
    btnAdd->setText(running ? aAbortUpdate->text() : aStartUpdate->text());
}

void TfPPCKeywords::ShowLocation(const QString& country, bool on)
{
    lbGoogleLocation->setText(QStringLiteral("Based on your settings, Google \"%1\" is being used.").arg(country));
    lbGoogleLocation->setVisible(on);
    lbGoogleSettings->setVisible(on);
}

void TfPPCKeywords::FillResults(const TPPCProject& project)
{
    sgResults->setUpdatesEnabled(false);
    m_proxy->sort(-1);
    sgResults->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_model->Load(project.KResults());
    sgResults->setUpdatesEnabled(true);
    alMainUpdate();
}

void TfPPCKeywords::ProjectOpened(TPPCProject& project)
{
    FillResults(project);
}

void TfPPCKeywords::ClearResults()
{
    m_model->Clear();
    alMainUpdate();
}

void TfPPCKeywords::aStartUpdateExecute()
{
    if (IsUpdating() || !m_nav || !m_nav->Project())
        return;
    TPPCProject& project = *m_nav->Project();
    if (project.Keywords().isEmpty())
        return;
    // A scheduled check of this project, or another page's report query on
    // it, holds the project's database until it ends.
    if (m_nav->IsScheduledRunning(project.Id()) || m_nav->IsBusy()) {
        ShowInfoMessageCaption(QStringLiteral("Project is updating..."),
                               QStringLiteral("The project is currently updating, once that is done you will be able "
                                              "to do this"));
        return;
    }
    std::unique_ptr<TPPCFetchBoss> boss;
    try {
        boss = std::make_unique<TPPCFetchBoss>(project.Id());
        m_nav->PrepareFetch(*boss, project);
    } catch (const std::exception& e) {
        qWarning("The ad fetch could not start: %s", e.what());
        ShowStopMessageCaption(QStringLiteral("Unable to start the update"), QString::fromUtf8(e.what()));
        return;
    }
    m_ownRun = std::move(boss);
    ShowRun(*m_ownRun, true);
    m_ownRun->Start();
}

void TfPPCKeywords::ShowRun(TPPCFetchBoss& run, bool fromStart)
{
    if (IsUpdating())
        return;
    m_run = &run;
    m_checkDate = run.CheckDate;
    m_joinedLate = !fromStart;
    m_taskFailure.clear();
    m_reports.Clear();
    m_runFailures.clear();
    if (fromStart)
        m_model->BeginUpdate();
    const QString country =
        run.GoogleLocation.isEmpty() ? TBaseProject::DefaultGoogleLocation : run.GoogleLocation;
    ShowLocation(country, true);
    connect(&run, &TBoss::statusReported, this, &TfPPCKeywords::BossStatus, Qt::QueuedConnection);
    connect(&run, &TPPCFetchBoss::resultFound, this, &TfPPCKeywords::BossResult, Qt::QueuedConnection);
    connect(&run, &TPPCFetchBoss::adCheckFailed, this, &TfPPCKeywords::BossFailure, Qt::QueuedConnection);
    connect(&run, &TBoss::taskFailed, this, &TfPPCKeywords::BossTaskFailed, Qt::QueuedConnection);
    connect(&run, &TBoss::finished, this, &TfPPCKeywords::BossTerminate, Qt::QueuedConnection);
    ShowCircularProgress(advProgress, true);
    alMainUpdate();
}

void TfPPCKeywords::aAbortUpdateExecute()
{
    if (m_run)
        m_run->Terminate();
}

void TfPPCKeywords::BossStatus(const TBossStatus& status)
{
    m_reports.AddStatus(status);
}

void TfPPCKeywords::BossResult(const TPPCResult& result)
{
    m_reports.AddResult(result);
}

void TfPPCKeywords::BossFailure(const TPPCFailure& failure)
{
    qWarning("The ad page of \"%s\" failed: %s", qUtf8Printable(failure.Keyword), qUtf8Printable(failure.Reason));
    m_reports.AddFailure(failure);
    m_runFailures.append(failure);
}

void TfPPCKeywords::BossTaskFailed(const QString& reason)
{
    m_taskFailure = reason;
    qWarning("The ad fetch failed: %s", qUtf8Printable(reason));
    lbStatus->setText(QStringLiteral("Status: Update failed: ") + reason);
}

void TfPPCKeywords::ShowBatch()
{
    m_reports.ShowStatus(*lbStatus, *lbThreads);
    if (!m_reports.HasRows())
        return;
    const auto [results, failures] = m_reports.TakeRows();
    const QStringList shown = m_model->ApplyBatch(results, failures, m_checkDate);
    for (const QString& keyword : shown)
        emit ResultShown(keyword);
}

void TfPPCKeywords::RefreshFromStorage()
{
    if (!m_nav || !m_nav->Project())
        return;
    TPPCProject& project = *m_nav->Project();
    try {
        project.Load();
    } catch (const std::exception& e) {
        qWarning("The PPC figures could not be read again: %s", e.what());
        lbStatus->setText(QStringLiteral("Status: The figures could not be read again: ") + QString::fromUtf8(e.what()));
        return;
    }
    FillResults(project);
    m_model->ApplyBatch({}, m_runFailures, m_checkDate);
}

void TfPPCKeywords::BossTerminate()
{
    // Every report of the fetch came before its end.
    ShowBatch();
    ShowCircularProgress(advProgress, false);
    ShowLocation(QString(), false);
    m_run = nullptr;
    if (m_ownRun)
        m_ownRun.release()->deleteLater();
    if (m_joinedLate)
        RefreshFromStorage();
    if (!m_taskFailure.isEmpty())
        lbStatus->setText(QStringLiteral("Status: Update failed: ") + m_taskFailure);
    lbThreads->setText(kNoThreads);
    alMainUpdate();
    emit UpdateEnded();
}

QStringList TfPPCKeywords::CsvLines() const
{
    return CsvWriter::GridLines(*m_proxy, *m_model, TPPCKeywordsModel::ColumnCount);
}

void TfPPCKeywords::aExportasCSVExecute()
{
    if (IsUpdating())
        return;
    const QString fileName = DialogSeam::GetSaveFileName(this, kExportCaption, QStringLiteral("PPCKeywords.csv"),
                                                         QStringLiteral("CSV Files (*.csv)"), QStringLiteral("csv"));
    if (fileName.isEmpty())
        return;
    CsvWriter::SaveOrComplain(fileName, CsvLines(), QStringLiteral("PPC keywords"));
}
