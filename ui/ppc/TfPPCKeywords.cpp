#include "ppc/TfPPCKeywords.h"

#include "base/CsvWriter.h"
#include "base/DialogSeam.h"
#include "base/MessageDialogs.h"
#include "base/TCircularProgress.h"
#include "base/TColumnFit.h"
#include "base/TLinkLabel.h"
#include "base/TStatusLabel.h"
#include "base/UiActions.h"
#include "base/UiLook.h"
#include "model/ProjectDateText.h"
#include "model/TBaseProject.h"
#include "model/ppc/TPPCProject.h"
#include "ppc/TPPCKeywordsModel.h"
#include "ppc/TePPCProjectNav.h"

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
    connect(btnAdd, &QPushButton::clicked, this, [this] { (IsUpdating() ? aAbortUpdate : aStartUpdate)->trigger(); });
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

    Run::Page run;
    run.Status = lbStatus;
    run.Threads = lbThreads;
    run.Progress = advProgress;
    run.ResultFound = &TPPCFetchBoss::resultFound;
    run.Failed = &TPPCFetchBoss::adCheckFailed;
    run.ToFailure = [](const TPPCFailure& failure) {
        qWarning("The ad page of \"%s\" failed: %s", qUtf8Printable(failure.Keyword), qUtf8Printable(failure.Reason));
        return failure;
    };
    run.ShowRows = [this](const auto& results, const auto& failures) { ShowRows(results, failures); };
    run.Project = [this]() -> TBaseProject* { return m_nav ? m_nav->Project() : nullptr; };
    run.RowsName = QStringLiteral("figures");
    run.Refill = [this](const QList<TPPCFailure>& failures) {
        FillResults(*m_nav->Project());
        m_model->ApplyBatch({}, failures, m_run->CheckDate());
    };
    run.Over = [this] { ShowLocation(QString(), false); };
    run.Ended = [this] {
        alMainUpdate();
        emit UpdateEnded();
    };
    m_run = std::make_unique<Run>(std::move(run));

    ClearResults();
    navigator.RegisterView(this);
}

TfPPCKeywords::~TfPPCKeywords()
{
    // Stops this page's running fetch and waits for it.
    m_run.reset();
    if (m_nav)
        m_nav->UnregisterView(this);
}

bool TfPPCKeywords::IsUpdating() const
{
    return m_run && m_run->Running();
}

bool TfPPCKeywords::IsBusy() const
{
    return m_run && m_run->OwnRunning();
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
    if (IsUpdating() || !m_nav || !m_nav->Project() || m_nav->Project()->Keywords().isEmpty())
        return;
    // Another page's report query on the project holds its database too.
    m_run->StartOwn(*m_nav, *this, true);
}

void TfPPCKeywords::ShowRun(TPPCFetchBoss& run, bool fromStart)
{
    if (!m_run->Show(run, fromStart))
        return;
    if (fromStart)
        m_model->BeginUpdate();
    const QString& location = run.Inputs().GoogleLocation;
    ShowLocation(location.isEmpty() ? TBaseProject::DefaultGoogleLocation : location, true);
    alMainUpdate();
}

void TfPPCKeywords::aAbortUpdateExecute()
{
    m_run->Abort();
}

void TfPPCKeywords::ShowRows(const QList<TPPCResult>& results, const QList<TPPCFailure>& failures)
{
    const QStringList shown = m_model->ApplyBatch(results, failures, m_run->CheckDate());
    for (const QString& keyword : shown)
        emit ResultShown(keyword);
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
