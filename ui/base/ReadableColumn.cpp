/*
 * Sizes one table column from signals of the model and the header and from resize events of the
 * viewport. New rows go through Measure(), which raises the widest text width, and then Fit(),
 * which turns that width and the free room into a column width. One flag stops fitting after a
 * drag by the user, the other marks the changes Fit() makes itself.
 */
#include "base/ReadableColumn.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

// Room for the cell's margins beside the text.
constexpr int kPadding = 16;

} // namespace

ReadableColumn::ReadableColumn(QTableView& view, int column)
    : QObject(&view)
    , m_view(view)
    , m_viewport(view.viewport())
    , m_column(column)
{
    m_view.setTextElideMode(Qt::ElideMiddle);
    QHeaderView* header = m_view.horizontalHeader();
    header->setSectionResizeMode(m_column, QHeaderView::Interactive);
    header->setStretchLastSection(false);
    connect(header, &QHeaderView::sectionResized, this, [this](int section) {
        // Setting the width in Fit() raises this signal too; without the flag it would pass for a
        // drag by the user and end the fitting.
        if (m_fitting)
            return;
        if (section == m_column)
            m_userSized = true;
        else
            Fit(); // another column took or gave room
    });
    // The view needs its model before this object is made: the connections are to that model, not
    // to one set later.
    QAbstractItemModel* model = m_view.model();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (parent.isValid())
            return;
        Measure(first, last);
        Fit();
    });
    connect(model, &QAbstractItemModel::modelReset, this, &ReadableColumn::Reset);
    // Removing some of the rows leaves the measured width as it is; it starts afresh only once the
    // grid is empty.
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (m_view.model()->rowCount() == 0)
            Reset();
    });
    m_viewport->installEventFilter(this);
    Measure(0, model->rowCount() - 1);
    Fit();
}

void ReadableColumn::Reset()
{
    m_textWidth = 0;
    m_userSized = false;
    Measure(0, m_view.model()->rowCount() - 1);
    Fit();
}

void ReadableColumn::Measure(int first, int last)
{
    const QFontMetrics metrics = m_view.fontMetrics();
    const QAbstractItemModel* model = m_view.model();
    for (int row = first; row <= last; ++row) {
        const QString text = model->index(row, m_column).data().toString();
        m_textWidth = std::max(m_textWidth, metrics.horizontalAdvance(text) + kPadding);
    }
}

void ReadableColumn::Fit()
{
    if (m_userSized)
        return;
    const QHeaderView* header = m_view.horizontalHeader();
    int others = 0;
    for (int c = 0; c < header->count(); ++c)
        if (c != m_column && !header->isSectionHidden(c))
            others += header->sectionSize(c);
    const int room = m_view.viewport()->width() - others;
    // With a viewport of 600, other columns of 450 and a text width of 500, room is 150 and
    // readable 360, so the column gets 360 and the grid scrolls. With others at 100, room is 500
    // and wins.
    const int readable = std::min(m_textWidth, m_view.viewport()->width() * 3 / 5);
    const int width = std::max({room, readable, header->sectionSizeHint(m_column)});
    if (width == header->sectionSize(m_column))
        return;
    m_fitting = true;
    m_view.setColumnWidth(m_column, width);
    m_fitting = false;
}

bool ReadableColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        Fit();
    return QObject::eventFilter(watched, event);
}
