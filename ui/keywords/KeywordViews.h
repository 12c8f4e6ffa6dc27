#pragma once

#include <QList>

class QAbstractItemModel;
class QTableView;
class QWidget;

// The list views of the keyword pages: read only, whole-row selection in
// the shared selection colour, sorted by a click on a column header (no
// sort until then, the arrow pointing the way the rows run), the keyword
// column taking the free width.
namespace KeywordViews {

QTableView* Make(QAbstractItemModel* model, bool multiSelect, QWidget* parent);
// The selected rows of the view, in list order.
QList<int> SelectedRows(const QTableView* view);

} // namespace KeywordViews
