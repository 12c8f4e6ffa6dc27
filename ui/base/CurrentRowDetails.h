#pragma once

#include <QObject>
#include <QPersistentModelIndex>

#include <functional>

class QAbstractItemView;

// Keeps a page's details on the row its grid makes current, whichever way it
// became current: a click, an arrow key, the find dialog. A click on the row
// that is already current shows its details again, as a click always did.
// A current row that nothing selected (the grid given the focus after a
// fetch) is selected, so that the details belong to the row highlighted.
// The page learns whether the row came by the mouse: what a click answers
// with a message (nothing to show, the project busy) a key or the find dialog
// passing over a row must not, or every arrow press could open a dialog;
// nor may a press whose release a message box took lend its click to them.
class CurrentRowDetails : public QObject
{
    Q_OBJECT
public:
    using Show = std::function<void(const QModelIndex&, bool byMouse)>;

    // `grid` has its model set; the follower lives as long as the grid.
    static void Follow(QAbstractItemView& grid, Show show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CurrentRowDetails(QAbstractItemView& grid, Show show);
    void Clicked(const QModelIndex& index);

    QAbstractItemView& m_grid;
    Show m_show;
    // The current cell when the mouse went down: a click that did not move
    // the current row has nothing else that shows its details.
    QPersistentModelIndex m_currentAtPress;
    // The grid is handling a mouse press: the current row it makes came by a
    // click. Keys, Find and a later event of the loop never count as one.
    bool m_pressed = false;
};
