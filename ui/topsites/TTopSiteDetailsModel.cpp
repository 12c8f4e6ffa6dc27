/*
 * Serves the detail rows of one site to a table view, reading each cell by field name when it is
 * asked for. Load swaps in a whole new result inside a model reset, and Clear is a Load of an
 * empty one. Text does the formatting, and data passes it on for the display role alone.
 */
#include "topsites/TTopSiteDetailsModel.h"

#include "base/LocalDateText.h"

TTopSiteDetailsModel::TTopSiteDetailsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int TTopSiteDetailsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, which has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_details.Rows.size());
}

int TTopSiteDetailsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TTopSiteDetailsModel::HeaderText(int column)
{
    static const QString texts[ColumnCount] = {QStringLiteral(" Keyword "), QStringLiteral(" Search Engine"),
                                               QStringLiteral(" Page"), QStringLiteral(" Rank"),
                                               QStringLiteral(" Date")};
    return column >= 0 && column < ColumnCount ? texts[column] : QString();
}

QVariant TTopSiteDetailsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return HeaderText(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString TTopSiteDetailsModel::Text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return QString();
    // Indexed by Column, so the order must match the enum and the texts in HeaderText.
    static const QString fields[ColumnCount] = {QStringLiteral("keyword"), QStringLiteral("name"),
                                                QStringLiteral("url"), QStringLiteral("rank"),
                                                QStringLiteral("datetime")};
    const QVariant value = FieldByNameDef(m_details.Rows[row], fields[column], QVariant());
    // A value that is no valid date is shown as its own text instead of leaving the cell blank.
    if (column == colDate)
        return value.canConvert<QDateTime>() && value.toDateTime().isValid() ? LocalDateTimeText(value.toDateTime())
                                                                             : value.toString();
    return value.toString();
}

QVariant TTopSiteDetailsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return Text(index.row(), index.column());
}

void TTopSiteDetailsModel::Load(TDbResults details)
{
    // Views drop their old indexes on the reset, so the rows may change only between these two
    // calls.
    beginResetModel();
    m_details = std::move(details);
    endResetModel();
}

void TTopSiteDetailsModel::Clear()
{
    Load({});
}
