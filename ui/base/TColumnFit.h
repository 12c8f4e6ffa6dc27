#pragma once

#include <QList>
#include <QObject>

#include <utility>

class QModelIndex;
class QTableView;
class QTimer;

// Sizes a grid's columns to their content within the grid's width. Each
// column wants what its header and its cells need, with some padding. When
// the grid is too narrow for all of them, the other columns first give up
// what they do not need to be read whole (padding, the room of a sort arrow,
// a header wider than its text) so that the `fill` column, the one users
// read (an address), keeps its content width; when that is not enough the
// widest columns give up width, down to their header's text, so that the
// figures beside them stay whole and no column leaves the page. Spare width
// goes to the `fill` column.
//
// Cells are measured as they come, never the whole grid again: the rows on
// screen after a reset, a new order or a taller grid, the rows added and the
// cells changed. What a column wants only grows until the next reset; a change
// of the grid's width shares the same wants again. A column the user drags
// keeps its width until the next fit.
class TColumnFit : public QObject
{
    Q_OBJECT

public:
    // Fits `grid`'s columns from now on; owned by the grid.
    static TColumnFit* Attach(QTableView* grid, int fill);

    // Fits the columns now.
    void Fit();

    // The widths of columns that `want` so much (cells with padding, header
    // with room for a sort arrow), are read whole at `whole` (cells and
    // header text) and need at least `floor` (header text, and cells that
    // the header's own width would hold), within `room`:
    // first the columns other than `fill` are cut towards their whole width,
    // then every column towards its floor, each time the widest first, down
    // to one common width. Spare room goes to column `fill` (when it is one
    // of them).
    static QList<int> Share(const QList<int>& want, const QList<int>& whole, const QList<int>& floor, int room,
                            int fill);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TColumnFit(QTableView* grid, int fill);
    void Later();
    void Reset();
    void Reordered();
    void Changed(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void Inserted(const QModelIndex& parent, int first, int last);
    void Heightened(int from, int to);
    // Grows the columns' wants by the rows `first` to `last` (view rows) in
    // `firstColumn` to `lastColumn`; a longer span than kMostRowsMeasured
    // is measured where it is on screen. True when a want grew.
    bool Measure(int first, int last, int firstColumn, int lastColumn);
    // The grid's rows from `from` to `to` pixels down its viewport.
    std::pair<int, int> RowsAt(int from, int to) const;
    int HeaderTextNeed(int column) const;

    QTableView* m_grid;
    // Kept apart from the grid: the viewport's last events come while the
    // grid is already being torn down, when it can no longer be asked.
    QWidget* m_viewport;
    int m_fill;
    QTimer* m_timer;
    // What each column's cells measured so far need, by model column,
    // without padding.
    QList<int> m_want;
    // The rows on screen wait to be measured (after a reset or a new order).
    bool m_measureScreen = true;
    // How far down the viewport the rows on screen were measured.
    int m_measuredHeight = 0;
};
