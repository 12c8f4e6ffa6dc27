/*
 * Serves a list of values and their counts to a table view as two read-only columns, the value on
 * the left and the count centred on the right. Entries come in whole through SetEntries, and the
 * model reset there makes the view read everything again.
 */
#include "backlinks/TBacklinkCountsModel.h"

#include "base/PlainToolTip.h"

#include <algorithm>

TBacklinkCountsModel::TBacklinkCountsModel(const QString& valueHeader, QObject* parent)
    : QAbstractTableModel(parent)
    , m_valueHeader(valueHeader)
{
}

int TBacklinkCountsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(m_entries.size()));
}

int TBacklinkCountsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TBacklinkCountsModel::data(const QModelIndex& index, int role) const
{
    // With no entries rowCount still reports one row, so row 0 is asked for while m_entries.size()
    // is 0; this test answers it with an empty value instead of reading past the list.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry& e = m_entries[index.row()];
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? e.Value : QString::number(e.Count);
    if (role == Qt::ToolTipRole && index.column() == 0)
        return PlainToolTip(e.Value);
    if (role == Qt::TextAlignmentRole)
        return index.column() == 1 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant TBacklinkCountsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? m_valueHeader : QStringLiteral(" Count");
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TBacklinkCountsModel::SetEntries(const QList<Entry>& entries)
{
    beginResetModel();
    m_entries = entries;
    endResetModel();
}
