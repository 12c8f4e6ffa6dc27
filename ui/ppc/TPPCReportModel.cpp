/*
 * Holds a report's rows as text and answers the view and its sorting proxy from them. The column
 * count comes from the headers alone, so a row with fewer cells or keys than headers reads as
 * empty cells and default keys. Replacing the rows resets the model, while SetRow changes one in
 * place.
 */
#include "ppc/TPPCReportModel.h"

#include <QLocale>

TPPCReportModel::TPPCReportModel(const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent)
    , m_headers(headers)
{
}

int TPPCReportModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TPPCReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QString TPPCReportModel::Text(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_rows[static_cast<size_t>(row)].Cells.value(column);
}

// "75%" gives 75.0 and "1.5" gives 1.5, as the first reading expects a decimal point. Text that
// neither reading accepts becomes a lower-case key, so "Abc" and "abc" sort as equal.
QVariant TPPCReportModel::DefaultKey(const QString& text)
{
    QString number = text.trimmed();
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (ok)
        return value;
    // A locale's decimal comma ("1,5") also sorts as a number.
    const double local = QLocale().toDouble(number, &ok);
    return ok ? QVariant(local) : QVariant(text.toLower());
}

QVariant TPPCReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Row& r = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return r.Cells.value(index.column());
    case SortRole: {
        const QVariant key = r.Keys.value(index.column());
        return key.isValid() ? key : DefaultKey(r.Cells.value(index.column()));
    }
    default:
        return {};
    }
}

QVariant TPPCReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    // The first header click on a column sorts it descending (largest first).
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return static_cast<int>(Qt::DescendingOrder);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TPPCReportModel::SetRows(std::vector<Row> rows)
{
    // A reset makes views drop their selection and current row, so indexes kept from before must
    // not be used afterwards.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TPPCReportModel::Clear()
{
    SetRows({});
}

void TPPCReportModel::SetRow(int row, Row value)
{
    if (row < 0 || row >= rowCount())
        return;
    m_rows[static_cast<size_t>(row)] = std::move(value);
    // No reset here, so indexes and the selection survive. The signal spans the whole row, which
    // also lets a sorting proxy move it.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}
