/*
 * Sets up table views for results and resets table widgets to one blank row. The stretch variant
 * runs the plain clear first and only then touches the header.
 */
#include "base/GridHelpers.h"

#include "base/UiLook.h"

#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>

QTableView* MakeResultsView(QWidget* parent, const char* name, QAbstractItemModel* model, bool sortable)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setWordWrap(false);
    if (sortable) {
        view->setSortingEnabled(true);
        view->horizontalHeader()->setSortIndicatorShown(true);
        // Section -1 means no sort column. This must follow setSortingEnabled, which sorts at once
        // by the header's current indicator.
        view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    UiLook::ShowSelectionInPanelColor(view);
    return view;
}

void ClearGrid(QTableWidget* grid)
{
    if (!grid)
        return;
    grid->setUpdatesEnabled(false);
    // Dropping the rows at once is cheap for Qt's grids; no row-by-row loop needed.
    grid->clearContents();
    // clearContents keeps the row count, so this drops surplus rows or adds the one row to a grid
    // that had none.
    grid->setRowCount(1);
    grid->setUpdatesEnabled(true);
}

void ClearGridStretch(QTableWidget* grid, int column)
{
    ClearGrid(grid);
    // A column out of range, such as -1, still gets the grid cleared but leaves the header as it
    // was.
    if (!grid || column < 0 || column >= grid->columnCount())
        return;
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
}
