#pragma once

#include <QHeaderView>

// A column header whose sort arrow points the way the rows run: up for an
// ascending sort (smallest first), down for a descending one. The header
// view hands the style "sort down" for an ascending order, and the program's
// style on Linux draws that as a down arrow, so the arrow pointed against
// the order shown; the two are swapped here.
class SortArrowHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit SortArrowHeader(QWidget* parent = nullptr);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};
