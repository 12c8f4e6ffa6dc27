#pragma once

class QAbstractItemModel;
class QTableView;
class QTableWidget;
class QWidget;

// A read-only grid of results over `model`: whole rows selected one at a
// time, rows of one fixed height, no wrapping, the selection in the panel
// colour. `sortable`: a header click sorts, and the grid starts unsorted.
QTableView* MakeResultsView(QWidget* parent, const char* name, QAbstractItemModel* model, bool sortable = false);

// Empties a result grid down to one empty row under its header, with the
// row's cells and background cleared, painting once.
void ClearGrid(QTableWidget* grid);
// ClearGrid, then lets `column` take up the grid's free width.
void ClearGridStretch(QTableWidget* grid, int column);
