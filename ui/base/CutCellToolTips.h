#pragma once

class QAbstractItemView;
class QCoreApplication;
class QModelIndex;

// Every grid and list of the program shows the whole text of a cell that its
// column cuts ("www.rival-wid...") as the cell's tool tip, wrapped as the
// program's other long tool tips are. A cell that has a tool tip of its own
// keeps it. One filter on the application serves every item view, so that no
// page has to remember it; the program installs it with its look, and so do
// the window tests.
namespace CutCellToolTips {

// Installs the filter on `app`; a second call does nothing.
void Install(QCoreApplication& app);

// True when `view` cuts the text of `index` (its cell is narrower than the
// text with its margins).
bool IsCut(const QAbstractItemView& view, const QModelIndex& index);

} // namespace CutCellToolTips
