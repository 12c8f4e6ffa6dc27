#pragma once

#include "main/ToolPages.h"
#include "model/UntThreadMessages.h"

#include <QDateTime>
#include <QWidget>

class QAction;
class QLabel;
class QPagedPaintDevice;
class QPushButton;
class QSplitter;
class QTableView;
class QTableWidget;
class TSEPositionsModel;
class TSEPositionsSortProxy;
class TSearchEngineBoss;
class TSearchEngineProject;

// "Position / Ranking": one row per keyword and engine of the open project
// with its current, previous and best rank; runs the positions update and
// changes each row as its result arrives; competitor ranks of a clicked
// row; printing and CSV export.
class TfSEPositions : public QWidget, public IBusyPage, public IResultsGridPage
{
    Q_OBJECT
public:
    explicit TfSEPositions(QWidget* parent = nullptr);
    ~TfSEPositions() override;

    // The close rule: this page's update or a scheduled one is running.
    bool IsBusy() const override;
    // This page's own update is running (Boss is set).
    bool IsUpdating() const { return Boss != nullptr; }
    QAbstractItemView* ResultsGrid() override;

    // The running update started here, or nullptr. Owned by the page.
    TSearchEngineBoss* Boss = nullptr;
    QDateTime CheckDate;

    QPushButton* btnAdd = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExportasCSV = nullptr;
    QWidget* advProgress = nullptr;
    QLabel* lbStatus = nullptr;
    QLabel* lbThreads = nullptr;
    QTableView* sgResults = nullptr;
    QSplitter* AdvSplitter1 = nullptr;
    QTableWidget* sgSubResults = nullptr;
    QAction* aStartUpdate = nullptr;
    QAction* aAbortUpdate = nullptr;
    QAction* aPrintPositions = nullptr;
    QAction* aExportasCSV = nullptr;

    TSEPositionsModel* Model() const { return m_model; }
    TSEPositionsSortProxy* SortModel() const { return m_proxy; }

    // Filled by the navigator when a project opens.
    void FillResults(TSearchEngineProject& project);
    // Header only; the competitor grid down to one empty row.
    void ClearResults();
    // Shows the competitor grid only for a project with competitors.
    void ShowCompetitorGrid(bool on);

    void aStartUpdateExecute();
    void aAbortUpdateExecute();
    void aPrintPositionsExecute();
    void aExportasCSVExecute();
    void ActionList1Update();
    // The grid as printed (also the PDF the tests print to).
    bool PrintPositions(QPagedPaintDevice& device) const;
    // Lines of the CSV export: header, then the rows in the grid's order.
    QStringList CsvLines() const;

    // Messages from the boss.
    void BossStatus(const TBossStatus& status);
    void BossResult(const TSEWResult& result);
    void BossTerminate();

    void sgResultsClickCell(const QModelIndex& index);
    void sgSubResultsDblClickCell(int row, int column);

    static inline const QString kExportCaption = QStringLiteral("Export as CSV");

signals:
    // A row of the grid changed from a result (tests wait for it).
    void ResultShown(int id);
    void UpdateEnded();

private:
    TSEPositionsModel* m_model = nullptr;
    TSEPositionsSortProxy* m_proxy = nullptr;
};

extern TfSEPositions* SEPositions;
