#pragma once

#include <QObject>

class QTableView;

// Keeps one column of a grid wide enough to read, whatever room the grid's
// other columns leave it. A stretched column gets only the width left over,
// which on a narrow page shows every address as "http://ww..."; this one is
// as wide as its widest text (up to three fifths of the grid, longer texts
// elided in the middle so that both the host and the page show), and wider
// when the page has room to spare, so it still fills the page. When that
// does not fit, the grid scrolls sideways instead.
//
// Texts are measured as rows arrive, so 10,000 rows cost one measure each.
// Once the user drags the column, their width stays until the grid is
// emptied.
class ReadableColumn : public QObject
{
    Q_OBJECT
public:
    ReadableColumn(QTableView& view, int column);

    // Fits the column now (the grid's size or the other columns changed).
    void Fit();
    // The width its texts need, padding included; 0 while the grid is empty.
    int TextWidth() const { return m_textWidth; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Measure(int first, int last);
    void Reset();

    QTableView& m_view;
    // Kept apart from the view: the viewport's last events come while the
    // view is already being torn down, when it can no longer be asked.
    QWidget* m_viewport;
    int m_column;
    int m_textWidth = 0;
    bool m_userSized = false;
    bool m_fitting = false;
};
