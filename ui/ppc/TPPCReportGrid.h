#pragma once

#include <QHash>
#include <QStringList>
#include <QTableView>

#include <initializer_list>

class QSortFilterProxyModel;
class TColumnFit;
class TPPCReportModel;

// A PPC report grid: whole rows selected, a header click sorts (the first
// click on a column descending), one column takes the free width, ID columns
// hidden; SourceRow gives the row of the model behind the sort.
// Beside another grid it asks for the width that shows its columns whole (up
// to a third of the screen), so that an address is not cut while the grid
// beside it keeps spare room.
class TPPCReportGrid : public QTableView
{
    Q_OBJECT
public:
    TPPCReportGrid(TPPCReportModel& model, const QString& objectName, int stretchColumn,
                   std::initializer_list<int> hiddenColumns, QWidget* parent = nullptr);

    TPPCReportModel& Model() const { return m_model; }
    // The model row shown at `viewRow`; -1 when there is none.
    int SourceRow(int viewRow) const;
    // The model rows in the order the grid shows them.
    QList<int> RowsInViewOrder() const;
    // Sorts as a header click would.
    void SortBy(int column, Qt::SortOrder order);

    // From now on asks for the width that shows its headers and these texts
    // (by model column) whole, whatever rows it holds: a grid whose rows
    // follow another grid's current row keeps its page's split still.
    void WholeWidthFrom(const QHash<int, QStringList>& texts);

    QSize minimumSizeHint() const override;

private:
    TPPCReportModel& m_model;
    QSortFilterProxyModel* m_proxy = nullptr;
    TColumnFit* m_fit = nullptr;
};
