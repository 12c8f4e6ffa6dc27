#include "base/CurrentRowDetails.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>

#include <utility>

void CurrentRowDetails::Follow(QAbstractItemView& grid, Show show)
{
    new CurrentRowDetails(grid, std::move(show));
}

CurrentRowDetails::CurrentRowDetails(QAbstractItemView& grid, Show show)
    : QObject(&grid)
    , m_grid(grid)
    , m_show(std::move(show))
{
    connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // A press makes at most one row current: whatever its details then
        // show (a message box among them), the next row change is not its.
        const bool byMouse = std::exchange(m_pressed, false);
        if (!current.isValid())
            return;
        // A row made current without a selection (the grid taking the focus
        // after a fetch) is only framed: the details shown would belong to
        // no highlighted row.
        QItemSelectionModel* selection = m_grid.selectionModel();
        if (!selection->hasSelection())
            selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_show(current, byMouse);
    });
    connect(&grid, &QAbstractItemView::clicked, this, &CurrentRowDetails::Clicked);
    grid.viewport()->installEventFilter(this);
    grid.installEventFilter(this);
}

bool CurrentRowDetails::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched == m_grid.viewport()) {
            m_currentAtPress = m_grid.currentIndex();
            m_pressed = true;
            // The grid makes its row current while it handles the press. The
            // release may never come here: a box the press opened takes it,
            // and so does a context menu. The press is over once the window
            // is back in its event loop, and no later row change is a click.
            QMetaObject::invokeMethod(this, [this] { m_pressed = false; }, Qt::QueuedConnection);
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
        m_pressed = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CurrentRowDetails::Clicked(const QModelIndex& index)
{
    if (m_currentAtPress.isValid() && index.row() == m_currentAtPress.row())
        m_show(index, true);
}
