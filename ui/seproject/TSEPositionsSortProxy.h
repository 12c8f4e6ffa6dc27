#pragma once

#include <QSortFilterProxyModel>

// Sort order of the positions grid: the three rank columns by number with 0
// (and "Pending update") after every rank, the others alphabetically.
class TSEPositionsSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TSEPositionsSortProxy(QObject* parent = nullptr);

    // <0, 0, >0 like a comparison function: two zeros are equal, a zero
    // comes after any other value.
    static int CompareRanks(const QString& a, const QString& b);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
