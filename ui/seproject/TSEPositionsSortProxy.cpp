/*
 * Compares cells by their raw text, so a waiting row sorts by what its cells hold and not by the
 * blanks it displays. Rank columns go through CompareRanks, the rest through a text comparison
 * that ignores case.
 */
#include "seproject/TSEPositionsSortProxy.h"

#include "seproject/TSEPositionsModel.h"

TSEPositionsSortProxy::TSEPositionsSortProxy(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // Rows stay where they are while results arrive; a header click sorts again.
    setDynamicSortFilter(false);
    setSortRole(TSEPositionsModel::RawTextRole);
}

int TSEPositionsSortProxy::CompareRanks(const QString& a, const QString& b)
{
    const int x = TSEPositionsModel::RankOf(a);
    const int y = TSEPositionsModel::RankOf(b);
    if (x == y)
        return 0;
    // Numerically 0 would come first, so it is handled apart: 3 sorts before 0, and 0 after 90.
    if (x == 0)
        return 1;
    if (y == 0)
        return -1;
    return x < y ? -1 : 1;
}

bool TSEPositionsSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QString a = left.data(TSEPositionsModel::RawTextRole).toString();
    const QString b = right.data(TSEPositionsModel::RawTextRole).toString();
    const int column = left.column();
    if (column >= TSEPositionsModel::colCurrent && column <= TSEPositionsModel::colTop)
        return CompareRanks(a, b) < 0;
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}
