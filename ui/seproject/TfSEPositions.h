#pragma once

#include "model/UntThreadMessages.h"
#include "project/ProjectRun.h"
#include "project/TCheckPage.h"
#include "seproject/TSEPositionsModel.h"
#include "seproject/TeSEProjectNav.h"
#include "tasks/TSearchEngineBoss.h"

#include <QDateTime>
class QAction;
class QPagedPaintDevice;
class QPushButton;
class QSplitter;
class QTableView;
class QTableWidget;
class TSEPositionsSortProxy;
class TSearchEngineProject;

// "Position / Ranking": one row per keyword and engine of the open project
// with its current, previous and best rank; runs the positions update (or
// shows a scheduled one of the open project) and changes the rows as results
// arrive, a row whose search failed keeping its stored rank marked with the
// reason; competitor ranks of a clicked row; printing and CSV export. The
// open project and the search settings come from the navigator.
using TPositionsCheckPage =
    TCheckPage<TeSEProjectNav, ProjectRun<TSearchEngineBoss, TSEWResult, TSEPositionsModel::Failure, TSEWFailure>>;

class TfSEPositions : public TPositionsCheckPage
{
    Q_OBJECT
public:
    explicit TfSEPositions(TeSEProjectNav& navigator, QWidget* parent = nullptr);

    TSEPositionsModel* Model() const { return m_model; }
    TSEPositionsSortProxy* SortModel() const { return m_proxy; }

    // ISEProjectView: the grid follows the navigator's project.
    void ProjectOpened(TSearchEngineProject& project) override;
    // Header only; the competitor grid down to one empty row.
    void ClearResults() override;
    // Shows a run of the open project that the page did not start (a
    // scheduled check) as its own: progress, "Abort Update", live rows. The
    // owner keeps the run. `fromStart`: not started yet, every row waits;
    // otherwise the rows show what is stored and the grid is read again
    // from storage when the run ends.
    void ShowRun(TSearchEngineBoss& run, bool fromStart) override;

    // The grid as printed (also the PDF the tests print to).
    bool PrintPositions(QPagedPaintDevice& device) const;
    // Lines of the CSV export: header, then the rows in the grid's order.
    QStringList CsvLines() const;

signals:
    // A row of the grid changed from a result or a failure (tests wait for it).
    void ResultShown(int id);
    void UpdateEnded();

private:
    void aStartUpdateExecute();
    void aPrintPositionsExecute();
    void aExportasCSVExecute();
    void ActionList1Update();
    void FillResults(TSearchEngineProject& project);
    // Shows the competitor grid only for a project with competitors.
    void ShowCompetitorGrid(bool on);
    // A batch of the shown run's results and failures.
    void ShowRows(const QList<TSEWResult>& results, const QList<TSEPositionsModel::Failure>& failures);

    // The competitors' ranks for the keyword of the current row; while a
    // page holds the project, none until it is free.
    void sgResultsClickCell(const QModelIndex& index);
    void sgSubResultsDblClickCell(int row, int column);
    // Widths that show every header whole.
    void FitColumns();

    using Run = ProjectRun<TSearchEngineBoss, TSEWResult, TSEPositionsModel::Failure, TSEWFailure>;

    QAction* aPrintPositions = nullptr;
    QPushButton* btnPrint = nullptr;
    QSplitter* AdvSplitter1 = nullptr;
    QTableWidget* sgSubResults = nullptr;

    TSEPositionsModel* m_model = nullptr;
    TSEPositionsSortProxy* m_proxy = nullptr;
};
