/*
 * Shows a TPPCReportModel in a sortable table. The view works on proxy rows, so a row taken from
 * it, such as the current index, must pass through SourceRow before it is used on the model. A
 * separate TColumnFit object looks after the column widths and supplies the width that
 * minimumSizeHint asks for.
 */
#include "ppc/TPPCReportGrid.h"

#include "base/TColumnFit.h"
#include "ppc/TPPCReportModel.h"

#include <QHeaderView>
#include <QScreen>
#include <QSortFilterProxyModel>

TPPCReportGrid::TPPCReportGrid(TPPCReportModel& model, const QString& objectName, int stretchColumn,
                               std::initializer_list<int> hiddenColumns, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
{
    setObjectName(objectName);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSortRole(TPPCReportModel::SortRole);
    m_proxy->setSourceModel(&model);
    setModel(m_proxy);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->hide();
    // Fixed row heights: the view then never measures 10,000 rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Columns as wide as their content within the grid; long addresses give
    // way first.
    m_fit = TColumnFit::Attach(this, stretchColumn);
    // Unsorted until a header click (the query's order stands).
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the column the indicator shows, so the indicator must
    // already be at -1 or the query's order would be lost.
    setSortingEnabled(true);
    for (int column : hiddenColumns)
        setColumnHidden(column, true);
}

int TPPCReportGrid::SourceRow(int viewRow) const
{
    // A row out of range gives an invalid proxy index, which maps to an invalid one, hence -1.
    // Column 0 serves even when hidden, since hiding concerns only the view.
    const QModelIndex index = m_proxy->mapToSource(m_proxy->index(viewRow, 0));
    return index.isValid() ? index.row() : -1;
}

QList<int> TPPCReportGrid::RowsInViewOrder() const
{
    QList<int> rows;
    rows.reserve(m_proxy->rowCount());
    for (int i = 0; i < m_proxy->rowCount(); ++i)
        rows.append(SourceRow(i));
    return rows;
}

void TPPCReportGrid::SortBy(int column, Qt::SortOrder order)
{
    sortByColumn(column, order);
}

void TPPCReportGrid::WholeWidthFrom(const QHash<int, QStringList>& texts)
{
    m_fit->WholeWidthFrom(texts);
}

QSize TPPCReportGrid::minimumSizeHint() const
{
    QSize hint = QTableView::minimumSizeHint();
    // On a screen 1920 pixels wide the cap is 640: columns that need 900 ask for 640. The base
    // hint stays the lower bound.
    const int most = screen() ? screen()->availableGeometry().width() / 3 : hint.width();
    hint.setWidth(std::max(hint.width(), std::min(m_fit->WholeWidth(), most)));
    return hint;
}
