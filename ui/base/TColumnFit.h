#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QSet>

#include <optional>
#include <utility>

class QFontMetricsF;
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
// screen after a reset, a new order, a taller grid or a scroll (only those not
// measured before), the rows added and the cells changed. What a column wants
// grows until the next reset, except when the cell it was widest for changes
// to a narrower text (a run's "Pending update" gets its rank): the column
// then wants what the rows on screen need, and rows measured before are
// measured again as they come into view. A change of the grid's width shares
// the same wants again. A column the user drags keeps its width until the
// next fit.
class TColumnFit : public QObject
{
    Q_OBJECT

public:
    // Fits `grid`'s columns from now on; owned by the grid.
    static TColumnFit* Attach(QTableView* grid, int fill);

    // Fits the columns now.
    void Fit();
    // The width that shows every column's text measured so far and its
    // header text whole, frame and scroll bar included: what a grid beside
    // others asks its page for (the grid's geometry is updated when it
    // changes).
    int WholeWidth() const { return m_wholeWidth; }
    // From now on the whole width counts the header texts and, by model
    // column, the `texts` that column may show, never the rows the grid
    // holds: a grid whose rows follow another grid's current row asks its
    // page for one width whichever row it shows. Called again when what it
    // may show changes (another list loaded).
    void WholeWidthFrom(const QHash<int, QStringList>& texts);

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
    void Removed(const QModelIndex& parent, int first, int last);
    void Scrolled();
    // Grows the columns' wants by the rows `first` to `last` (view rows) in
    // `firstColumn` to `lastColumn`. True when a want grew.
    bool Measure(int first, int last, int firstColumn, int lastColumn);
    // Measures the rows on screen that were not measured yet. True when a
    // want grew.
    bool MeasureScreen();
    // A changed cell that a column was widest for now needs less: the next
    // fit forgets the column's want. True when one did.
    bool NoteNarrowed(int first, int last, int firstColumn, int lastColumn);
    // The grid's rows from `from` to `to` pixels down its viewport.
    std::pair<int, int> RowsAt(int from, int to) const;
    int HeaderTextNeed(int column) const;
    int CellNeed(const QModelIndex& index) const;
    // The width of a plain cell's text (shown in the grid's font, without a
    // picture, check box or size of its own); -1 for any other cell.
    int PlainTextWidth(const QModelIndex& index, const QFontMetricsF& metrics) const;
    // What a plain cell of `text` needs, as the grid's delegate sizes it.
    int PlainCellNeed(const QString& text) const;

    // View rows whose every column is measured, as sorted, disjoint,
    // non-adjacent spans: a row that comes into view again costs nothing.
    struct RowSpans
    {
        QList<std::pair<int, int>> Spans;
        void Add(int first, int last);
        void Remove(int first, int last);
        // Rows from `first` on move down by `count` (rows inserted there).
        void Open(int first, int count);
        // Rows `first` to `last` leave; the rows below move up.
        void Close(int first, int last);
        // The spans of `first` to `last` not in the set.
        QList<std::pair<int, int>> Missing(int first, int last) const;
    };

    QTableView* m_grid;
    // Kept apart from the grid: the viewport's last events come while the
    // grid is already being torn down, when it can no longer be asked.
    QWidget* m_viewport;
    int m_fill;
    QTimer* m_timer;
    // What each column's cells measured so far need, by model column,
    // without padding.
    QList<int> m_want;
    // The cell each column's want comes from, by model column.
    QList<QPersistentModelIndex> m_widest;
    // By model column: what a plain cell measured so far needed beyond its
    // text's width (margins); -1 before the first.
    QList<int> m_margin;
    // Model columns whose widest cell narrowed since the last fit.
    QSet<int> m_narrowed;
    RowSpans m_measured;
    int m_wholeWidth = 0;
    // Set by WholeWidthFrom: by model column, what the widest text it may
    // show needs.
    std::optional<QHash<int, int>> m_mayShow;
};
