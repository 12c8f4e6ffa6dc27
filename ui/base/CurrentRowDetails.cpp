#include "base/CurrentRowDetails.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>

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
        if (current.isValid())
            m_show(current, m_pressed);
    });
    connect(&grid, &QAbstractItemView::clicked, this, &CurrentRowDetails::Clicked);
    grid.viewport()->installEventFilter(this);
}

bool CurrentRowDetails::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        m_currentAtPress = m_grid.currentIndex();
        m_pressed = true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_pressed = false;
    }
    return QObject::eventFilter(watched, event);
}

void CurrentRowDetails::Clicked(const QModelIndex& index)
{
    if (m_currentAtPress.isValid() && index.row() == m_currentAtPress.row())
        m_show(index, true);
}
