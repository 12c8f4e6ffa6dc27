/*
 * Shows the search-engine positions of a project, one row per keyword and engine, with the
 * competitors of the current row in a second grid. Stored rankings are loaded into a model and
 * seen through a sorting proxy, so view rows must be mapped to model rows before the model is
 * asked. During an update the run object calls back into this page, which writes each batch into
 * the model and then signals the rows shown. Printing and CSV export work from the proxy and so
 * follow the sort order on screen.
 */
#include "seproject/TfSEPositions.h"

#include "base/CsvWriter.h"
#include "base/CurrentRowDetails.h"
#include "base/DesktopOpen.h"
#include "base/GridHelpers.h"
#include "base/GridPrint.h"
#include "base/MessageDialogs.h"
#include "base/PrintSupport.h"
#include "base/TColumnFit.h"
#include "base/UiActions.h"
#include "base/UiLook.h"
#include "model/ProjectDateText.h"
#include "model/TSearchEngineProject.h"
#include "project/TRunBar.h"
#include "seproject/TSEPositionsModel.h"
#include "seproject/TSEPositionsSortProxy.h"
#include "seproject/TeSEProjectNav.h"
#include "storage/TDbError.h"
#include "tasks/TSearchEngineBoss.h"
#include "util/UrlHelpers.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The order must match the column names in sgResultsClickCell, and the last column must stay the
// page address that a double click opens.
const QStringList kSubHeaders{QStringLiteral(" Competition"), QStringLiteral(" Current"), QStringLiteral(" Previous"),
                              QStringLiteral(" Top"), QStringLiteral(" Best page")};

const QString kPrintCaption = QStringLiteral("Quorvane - Positions");

} // namespace

TfSEPositions::TfSEPositions(TeSEProjectNav& navigator, QWidget* parent)
    : TPositionsCheckPage(navigator, parent)
{
    setObjectName(QStringLiteral("TfSEPositions"));

    aPrintPositions = UiActions::Make(this, QStringLiteral("Print Positions"), "aPrintPositions");
    connect(aPrintPositions, &QAction::triggered, this, &TfSEPositions::aPrintPositionsExecute);

    auto* layout = new QVBoxLayout(this);
    MakeRunBar(this, &TfSEPositions::aStartUpdateExecute, &TfSEPositions::aExportasCSVExecute);
    btnPrint = new QPushButton(aPrintPositions->text(), pTop);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    connect(btnPrint, &QPushButton::clicked, aPrintPositions, &QAction::trigger);
    pTop->BeforeExport()->addWidget(btnPrint);
    layout->addWidget(pTop);

    m_model = new TSEPositionsModel(this);
    m_proxy = new TSEPositionsSortProxy(this);
    m_proxy->setSourceModel(m_model);

    AdvSplitter1 = new QSplitter(Qt::Vertical, this);
    sgResults = MakeResultsView(AdvSplitter1, "sgResults", m_proxy, true);
    // The id column stays in the model but out of sight. Printing stops before it, so it has to
    // remain behind the columns meant for the reader.
    sgResults->setColumnHidden(TSEPositionsModel::colID, true);
    TColumnFit::Attach(sgResults, TSEPositionsModel::colBestPage);
    CurrentRowDetails::Follow(*sgResults, [this](const QModelIndex& index, bool) { sgResultsClickCell(index); });

    sgSubResults = new QTableWidget(1, 5, AdvSplitter1);
    sgSubResults->setObjectName(QStringLiteral("sgSubResults"));
    sgSubResults->setHorizontalHeaderLabels(kSubHeaders);
    sgSubResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgSubResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSubResults->verticalHeader()->hide();
    sgSubResults->setColumnWidth(0, 200);
    UiLook::ShowSelectionInPanelColor(sgSubResults);
    connect(sgSubResults, &QTableWidget::cellDoubleClicked, this, &TfSEPositions::sgSubResultsDblClickCell);
    FitColumns();
    AdvSplitter1->setStretchFactor(0, 3);
    AdvSplitter1->setStretchFactor(1, 1);
    layout->addWidget(AdvSplitter1, 1);

    // The page describes itself to the run through these hooks: which signals to follow, how to
    // turn a failure into a row failure, and what to do with batches, a refill and the end.
    Run::Page run = RunPage();
    run.ResultFound = &TSearchEngineBoss::rankFound;
    run.Failed = &TSearchEngineBoss::searchFailed;
    run.ToFailure = [](const TSEWFailure& f) { return TSEPositionsModel::Failure{f.ID, f.Reason}; };
    run.ShowRows = [this](const auto& results, const auto& failures) { ShowRows(results, failures); };
    run.RowsName = QStringLiteral("positions");
    // Loading replaces the rows with the stored rankings, so the failures of the run are put on
    // them again afterwards.
    run.Refill = [this](const QList<TSEPositionsModel::Failure>& failures) {
        FillResults(*m_nav->Project());
        for (const TSEPositionsModel::Failure& f : failures)
            m_model->ApplyFailure(f.Id, f.Reason);
    };
    // Closes the BeginUpdate that ShowRun made at the start of the run.
    run.Over = [this] { m_model->EndUpdate(); };
    run.Ended = [this] {
        ActionList1Update();
        emit UpdateEnded();
    };
    m_run = std::make_unique<Run>(std::move(run));

    ShowCompetitorGrid(false);
    ClearResults();
    // Registered last, so the navigator receives a page whose grids, model and run are already in
    // place.
    navigator.RegisterView(this);
}

// Each width is the header's size hint plus 8, but at least 200 for the first column and 80 for
// the next three. A hint of 60 gives 68 and is raised to 80; a hint of 90 gives 98. The page
// column is left alone.
void TfSEPositions::FitColumns()
{
    // The competitor grid: room for each header text and its sort arrow.
    QHeaderView* subHeader = sgSubResults->horizontalHeader();
    sgSubResults->setColumnWidth(0, std::max(200, subHeader->sectionSizeHint(0) + 8));
    for (int c = 1; c < 4; ++c)
        sgSubResults->setColumnWidth(c, std::max(80, subHeader->sectionSizeHint(c) + 8));
}

void TfSEPositions::ActionList1Update()
{
    // A single blank row counts as no rows, so print and export are not offered for an empty grid.
    // The row count is tested first because there may be no cell to read.
    const bool hasRows = m_model->rowCount() > 0 && !m_model->Text(0, 0).trimmed().isEmpty();
    const bool running = IsUpdating();
    pTop->Update(running, hasRows);
    btnPrint->setVisible(!running && hasRows);
}

void TfSEPositions::FillResults(TSearchEngineProject& project)
{
    sgResults->setUpdatesEnabled(false);
    // Sorting by -1 puts the proxy back into model order, and the header arrow is removed to
    // match. Doing both before the load shows new rankings in the order the project returns them.
    m_proxy->sort(-1);
    sgResults->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_model->Load(project.KeywordRankings());
    sgResults->setUpdatesEnabled(true);
    ActionList1Update();
}

// The competitor grid appears only for a project that has competitors.
void TfSEPositions::ProjectOpened(TSearchEngineProject& project)
{
    FillResults(project);
    ShowCompetitorGrid(!project.Competition().isEmpty());
}

void TfSEPositions::ClearResults()
{
    m_model->Clear();
    ClearGridStretch(sgSubResults, 4);
    ActionList1Update();
}

void TfSEPositions::ShowCompetitorGrid(bool on)
{
    sgSubResults->setVisible(on);
    // A splitter numbers each handle after the widget behind it, so handle 1 is the one between
    // the two grids. It is hidden along with the lower grid.
    AdvSplitter1->handle(1)->setVisible(on);
}

void TfSEPositions::aStartUpdateExecute()
{
    if (!IsUpdating() && m_nav)
        m_run->StartOwn(*m_nav, *this, false);
}

void TfSEPositions::ShowRun(TSearchEngineBoss& run, bool fromStart)
{
    // When the run object declines to show this run, the page stays exactly as it was.
    if (!m_run->Show(run, fromStart))
        return;
    // Only a run seen from its start resets the page. Joining one already under way keeps the rows
    // on display.
    if (fromStart) {
        if (m_nav)
            m_nav->CheckStarting();
        ClearGrid(sgSubResults);
        m_model->BeginUpdate();
    }
    ActionList1Update();
}

// The signals go out after the whole batch is in the model, so a listener that looks at the rows
// finds the new values.
void TfSEPositions::ShowRows(const QList<TSEWResult>& results, const QList<TSEPositionsModel::Failure>& failures)
{
    const QList<int> shown = m_model->ApplyBatch(results, failures, CheckDateText(m_run->CheckDate()));
    for (int id : shown)
        emit ResultShown(id);
}

// Fetches the competitor ranks for the keyword and engine of the given row. The index must come
// from the proxy; an invalid one, or no open project, leaves the lower grid untouched.
void TfSEPositions::sgResultsClickCell(const QModelIndex& index)
{
    if (!index.isValid() || !m_nav || !m_nav->Project())
        return;
    // The competitors of the row left never stand beside this one.
    ClearGrid(sgSubResults);
    if (m_nav->IsBusy()) {
        // The retry asks for the current row at that later time instead of keeping this index,
        // since rows may have moved or the user may have gone to another one.
        m_nav->WhenFree(sgResults, [this] { sgResultsClickCell(sgResults->currentIndex()); });
        return;
    }
    TSearchEngineProject& project = *m_nav->Project();
    const int row = m_proxy->mapToSource(index).row();
    // Override cursors are stacked, so this one needs its matching restore at the end. No path
    // between the two may return early.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList competitors = project.Competition();
    if (!competitors.isEmpty()) {
        QStringList domains;
        for (const QString& c : competitors) {
            QString bare = c;
            bare.remove(QStringLiteral("www."), Qt::CaseInsensitive);
            domains << bare << QStringLiteral("www.") + bare;
        }
        TDbResults answer;
        // A failed read is logged and leaves the answer empty, and catching it here also ensures
        // that the cursor is restored.
        try {
            answer = project.GetPositionDetails(m_model->Text(row, TSEPositionsModel::colKeyword),
                                                m_model->Text(row, TSEPositionsModel::colSearchEngine), domains);
        } catch (const std::exception& e) {
            qWarning("Competitor ranks could not be read: %s", e.what());
        }
        sgSubResults->setUpdatesEnabled(false);
        // At least one row is kept, so an empty answer shows a blank line instead of a bare
        // header.
        sgSubResults->setRowCount(std::max<int>(1, static_cast<int>(answer.Rows.size())));
        const char* columns[] = {"url_domain", "rank", "prev", "top", "url"};
        for (int r = 0; r < answer.Rows.size(); ++r)
            for (int c = 0; c < 5; ++c)
                sgSubResults->setItem(
                    r, c,
                    new QTableWidgetItem(
                        FieldByNameDef(answer.Rows[r], QString::fromLatin1(columns[c]), QString()).toString()));
        sgSubResults->setUpdatesEnabled(true);
    }
    QApplication::restoreOverrideCursor();
}

// A blank row may have no item at all, so the pointer is tested before its text.
void TfSEPositions::sgSubResultsDblClickCell(int row, int /*column*/)
{
    const QTableWidgetItem* item = sgSubResults->item(row, 4);
    if (!item || item->text().isEmpty())
        return;
    const QUrl url(AddHttp(item->text()));
    // Only web addresses: a ranked address must never open a local file.
    if (DesktopOpen::IsWebAddress(url))
        DesktopOpen::Open(url.toString(QUrl::FullyEncoded));
}

// Builds the printout from the rows in their order on screen and returns the result of the
// painting. Without an open project the project name stays empty.
bool TfSEPositions::PrintPositions(QPagedPaintDevice& device) const
{
    GridPrint::TGrid grid;
    grid.Title = kPrintCaption;
    if (m_nav && m_nav->Project())
        grid.Project = m_nav->Project()->Name();
    for (int c = 0; c < TSEPositionsModel::colID; ++c)
        grid.Headers.append(TSEPositionsModel::HeaderText(c).trimmed());
    grid.Rows.reserve(m_proxy->rowCount());
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        // Cell texts and colour are read from the model, so the proxy row is mapped first. With a
        // sorted view, row 0 on paper may be row 7 of the model.
        const int source = m_proxy->mapToSource(m_proxy->index(r, 0)).row();
        QStringList cells;
        for (int c = 0; c < TSEPositionsModel::colID; ++c)
            cells.append(m_model->data(m_model->index(source, c)).toString());
        grid.Rows.append(cells);
        // Texts and colours are parallel lists, so each row adds exactly one entry to both.
        grid.RowColours.append(m_model->RowAt(source).Colour);
    }
    return GridPrint::Paint(device, grid);
}

void TfSEPositions::aPrintPositionsExecute()
{
    // The preview first (page turned as the user wants), then the printer,
    // or a PDF when the system has none.
    const auto outcome = PrintSupport::PrintWithPreview(this, kPrintCaption, QStringLiteral("Positions.pdf"),
                                                        [this](QPagedPaintDevice& device) {
                                                            return PrintPositions(device);
                                                        });
    // Only a failure brings up a message; any other outcome ends quietly.
    if (outcome == PrintSupport::Outcome::Failed)
        ShowStopMessageCaption(QStringLiteral("Error with printing"),
                               QStringLiteral("There was an error when we tried to print this.<br><br>Check that you "
                                              "selected a printer and try again"));
}

// Takes the proxy and the model together, with the id column as the limit, as in PrintPositions.
QStringList TfSEPositions::CsvLines() const
{
    return CsvWriter::GridLines(*m_proxy, *m_model, TSEPositionsModel::colID);
}

// Refused during an update, when the rows are still changing. The lines are passed as a callback,
// so they are built when the exporter asks for them.
void TfSEPositions::aExportasCSVExecute()
{
    if (IsUpdating())
        return;
    CsvWriter::ExportAs(
        this, QStringLiteral("Postitions.csv"), [this] { return CsvLines(); }, QStringLiteral("Positions"));
}
