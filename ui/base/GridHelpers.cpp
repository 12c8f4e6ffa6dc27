#include "base/GridHelpers.h"

#include <QHeaderView>
#include <QTableWidget>

void ClearGrid(QTableWidget* grid)
{
    if (!grid)
        return;
    grid->setUpdatesEnabled(false);
    // Dropping the rows at once is cheap for Qt's grids; no row-by-row loop needed.
    grid->clearContents();
    grid->setRowCount(1);
    grid->setUpdatesEnabled(true);
}

void ClearGridStretch(QTableWidget* grid, int column)
{
    ClearGrid(grid);
    if (!grid || column < 0 || column >= grid->columnCount())
        return;
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
}
