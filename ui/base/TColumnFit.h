#pragma once

#include <QObject>
#include <QSet>

class QTableView;
class QTimer;

// Sizes a grid's columns to their content within the grid's width. Each
// column gets what its header and its rows on screen need; when the grid is
// too narrow for all of them, the widest columns (long addresses) give up
// width first, down to their header's width, so the figures beside them stay
// whole and no column leaves the page. Spare width goes to the `fill`
// column. The columns are fitted again when the rows or the grid's width
// change; a column the user drags keeps its width until the next fit.
class TColumnFit : public QObject
{
    Q_OBJECT

public:
    // Fits `grid`'s columns from now on; owned by the grid.
    static TColumnFit* Attach(QTableView* grid, int fill);

    // Fits the columns now.
    void Fit();

    // The widths `want` (what each column needs) capped so that their sum
    // stays within `room`, never below `floor`: the widest columns are cut
    // to one common width first. Spare room goes to column `fill` (when it
    // is one of them).
    static QList<int> Share(const QList<int>& want, const QList<int>& floor, int room, int fill);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TColumnFit(QTableView* grid, int fill);
    void Later();

    QTableView* m_grid;
    // Kept apart from the grid: the viewport's last events come while the
    // grid is already being torn down, when it can no longer be asked.
    QWidget* m_viewport;
    int m_fill;
    QTimer* m_timer;
};
