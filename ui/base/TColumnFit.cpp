#include "base/TColumnFit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace {

// Space between a cell's text and the next column.
constexpr int kPadding = 12;

} // namespace

TColumnFit* TColumnFit::Attach(QTableView* grid, int fill)
{
    return new TColumnFit(grid, fill);
}

TColumnFit::TColumnFit(QTableView* grid, int fill)
    : QObject(grid)
    , m_grid(grid)
    , m_viewport(grid->viewport())
    , m_fill(fill)
    , m_timer(new QTimer(this))
{
    // One fit per burst of changes: a task's batch of rows, a drag of the window.
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &TColumnFit::Fit);
    QHeaderView* header = grid->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_viewport->installEventFilter(this);
    if (QAbstractItemModel* model = grid->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, &TColumnFit::Later);
        connect(model, &QAbstractItemModel::layoutChanged, this, &TColumnFit::Later);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TColumnFit::Later);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TColumnFit::Later);
        connect(model, &QAbstractItemModel::dataChanged, this, &TColumnFit::Later);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &TColumnFit::Later);
    }
    connect(grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, &TColumnFit::Later);
    Later();
}

void TColumnFit::Later()
{
    if (!m_timer->isActive())
        m_timer->start();
}

bool TColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        Later();
    return QObject::eventFilter(watched, event);
}

void TColumnFit::Fit()
{
    m_timer->stop();
    const QAbstractItemModel* model = m_grid->model();
    if (!model)
        return;
    QHeaderView* header = m_grid->horizontalHeader();
    QList<int> columns;
    QList<int> want;
    QList<int> floor;
    int fill = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        if (c == m_fill)
            fill = static_cast<int>(columns.size());
        columns.append(c);
        // The header's own hint holds its text and sort arrow; the view's
        // hint measures only the rows near the screen, so 10,000 rows cost
        // no more than a screenful.
        const int headerNeed = header->sectionSizeHint(c);
        floor.append(headerNeed);
        const int contentNeed = static_cast<const QAbstractItemView*>(m_grid)->sizeHintForColumn(c) + kPadding;
        want.append(std::max(headerNeed, contentNeed));
    }
    const QList<int> widths = Share(want, floor, m_grid->viewport()->width(), fill);
    for (int i = 0; i < columns.size(); ++i)
        if (header->sectionSize(columns[i]) != widths[i])
            header->resizeSection(columns[i], widths[i]);
}

QList<int> TColumnFit::Share(const QList<int>& want, const QList<int>& floor, int room, int fill)
{
    QList<int> widths = want;
    const auto total = [](const QList<int>& w) { return std::accumulate(w.begin(), w.end(), 0); };
    if (total(widths) > room) {
        // The largest cap L with sum(max(floor, min(want, L))) <= room.
        int low = 0;
        int high = *std::max_element(want.begin(), want.end());
        const auto capped = [&](int cap) {
            QList<int> w(want.size());
            for (int i = 0; i < want.size(); ++i)
                w[i] = std::max(floor.value(i), std::min(want[i], cap));
            return w;
        };
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (total(capped(mid)) <= room)
                low = mid;
            else
                high = mid - 1;
        }
        widths = capped(low);
    }
    const int spare = room - total(widths);
    if (spare > 0 && fill >= 0 && fill < widths.size())
        widths[fill] += spare;
    return widths;
}
