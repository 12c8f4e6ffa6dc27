/*
 * Starts an ad fetch, or joins one started elsewhere, and keeps the grid in step with it. The run
 * object is built in the constructor from callbacks and hands batches of results and failures to
 * ShowRows, which passes them to the model. The grid and the CSV export both go through the proxy
 * over that model, so they share one row order. The location line appears when a run is shown and
 * goes when it is over.
 */
#include "ppc/TfPPCKeywords.h"

#include "base/CsvWriter.h"
#include "base/GridHelpers.h"
#include "base/MessageDialogs.h"
#include "base/TColumnFit.h"
#include "base/TLinkLabel.h"
#include "model/ProjectDateText.h"
#include "model/TBaseProject.h"
#include "model/ppc/TPPCProject.h"
#include "ppc/TPPCKeywordsModel.h"
#include "ppc/TePPCProjectNav.h"
#include "project/TRunBar.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kIdleStatus = QStringLiteral("Status:  Idle");

} // namespace

TfPPCKeywords::TfPPCKeywords(TePPCProjectNav& navigator, QWidget* parent)
    : TPPCCheckPage(navigator, parent)
{
    setObjectName(QStringLiteral("TfPPCKeywords"));

    auto* layout = new QVBoxLayout(this);
    MakeRunBar(this, &TfPPCKeywords::aStartUpdateExecute, &TfPPCKeywords::aExportasCSVExecute);
    pTop->lbStatus->setText(kIdleStatus);
    lbGoogleLocation = new QLabel(pTop);
    lbGoogleLocation->setObjectName(QStringLiteral("lbGoogleLocation"));
    auto* settingsLink = new TLinkLabel(QStringLiteral("Click here to change this setting. "), 0, pTop);
    settingsLink->setObjectName(QStringLiteral("lbGoogleSettings"));
    connect(settingsLink, &TLinkLabel::clicked, this, &TfPPCKeywords::generalSettingsRequested);
    lbGoogleSettings = settingsLink;
    auto* location = new QVBoxLayout;
    location->addWidget(lbGoogleLocation);
    location->addWidget(lbGoogleSettings);
    pTop->AfterExport()->addLayout(location);
    layout->addWidget(pTop);
    // Both labels start hidden; ShowRun fills in the country and shows them, and the Over callback
    // hides them again.
    ShowLocation(QString(), false);

    m_model = new TPPCKeywordsModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Rows stay where they are while results arrive; a header click sorts again.
    m_proxy->setDynamicSortFilter(false);
    m_proxy->setSortRole(TPPCKeywordsModel::SortRole);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);

    sgResults = MakeResultsView(this, "sgResults", m_proxy, true);
    TColumnFit::Attach(sgResults, TPPCKeywordsModel::colKeyword);
    layout->addWidget(sgResults, 1);

    Run::Page run = RunPage();
    run.ResultFound = &TPPCFetchBoss::resultFound;
    run.Failed = &TPPCFetchBoss::adCheckFailed;
    // The failure is logged and passed on unchanged, so the row is marked with the same reason as
    // the log gives.
    run.ToFailure = [](const TPPCFailure& failure) {
        qWarning("The ad page of \"%s\" failed: %s", qUtf8Printable(failure.Keyword), qUtf8Printable(failure.Reason));
        return failure;
    };
    run.ShowRows = [this](const auto& results, const auto& failures) { ShowRows(results, failures); };
    run.RowsName = QStringLiteral("figures");
    // The stored results are loaded first and the failures applied on top, with an empty result
    // list. In the other order the load would follow the marks and could wipe them.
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
    // Registration comes last, so the widgets, the model and the run exist before the navigator
    // knows this view.
    navigator.RegisterView(this);
}

void TfPPCKeywords::alMainUpdate()
{
    // A first row whose first cell is blank counts as an empty grid, so row count alone does not
    // decide.
    const bool hasRows = m_model->rowCount() > 0 && !m_model->Text(0, 0).trimmed().isEmpty();
    pTop->Update(IsUpdating(), hasRows);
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
    // Column -1 puts the proxy back in the model's own order, so new rows do not inherit a sort
    // made on the old ones. The header's indicator is reset with it, or it would still point to
    // that column.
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
    // The navigator and its project are tested before the keywords are read through them. A
    // project without keywords starts no run.
    if (IsUpdating() || !m_nav || !m_nav->Project() || m_nav->Project()->Keywords().isEmpty())
        return;
    // Another page's report query on the project holds its database too.
    m_run->StartOwn(*m_nav, *this, true);
}

void TfPPCKeywords::ShowRun(TPPCFetchBoss& run, bool fromStart)
{
    // When the run is not taken on, the rows, the location and the buttons stay as they are.
    if (!m_run->Show(run, fromStart))
        return;
    // A run joined midway skips this, so its rows keep their stored figures.
    if (fromStart)
        m_model->BeginUpdate();
    // An empty location is shown as the default one, not as empty quotes.
    const QString& location = run.Inputs().GoogleLocation;
    ShowLocation(location.isEmpty() ? TBaseProject::DefaultGoogleLocation : location, true);
    alMainUpdate();
}

void TfPPCKeywords::ShowRows(const QList<TPPCResult>& results, const QList<TPPCFailure>& failures)
{
    // The whole batch is in the model before the first signal goes out, so a listener that reads
    // the model finds every change of the batch there.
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
    // Rows still change during a run, so nothing is exported until it ends.
    if (IsUpdating())
        return;
    CsvWriter::ExportAs(
        this, QStringLiteral("PPCKeywords.csv"), [this] { return CsvLines(); }, QStringLiteral("PPC keywords"));
}
