#include "base/TColumnFit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

// Space between a cell's text and the next column.
constexpr int kPadding = 12;

// Changed or added rows measured one by one; a longer span (a whole grid
// marked pending, a project's rows added at once) is measured where it is on
// screen, so that no change costs more than a screenful.
constexpr int kMostRowsMeasured = 200;

// The widths `from` cut towards `to` (never below it) until their sum fits
// `room`: the largest cap L with sum(max(to, min(from, L))) <= room, or `to`
// when even that does not fit.
QList<int> CutTowards(const QList<int>& from, const QList<int>& to, int room)
{
    const auto total = [](const QList<int>& w) { return std::accumulate(w.begin(), w.end(), 0); };
    const auto capped = [&](int cap) {
        QList<int> w(from.size());
        for (int i = 0; i < from.size(); ++i)
            w[i] = std::max(std::min(to.value(i), from[i]), std::min(from[i], cap));
        return w;
    };
    if (from.isEmpty() || total(from) <= room)
        return from;
    int low = 0;
    int high = *std::max_element(from.begin(), from.end());
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (total(capped(mid)) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    return capped(low);
}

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
        connect(model, &QAbstractItemModel::modelReset, this, &TColumnFit::Reset);
        connect(model, &QAbstractItemModel::columnsInserted, this, &TColumnFit::Reset);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &TColumnFit::Reset);
        connect(model, &QAbstractItemModel::layoutChanged, this, &TColumnFit::Reordered);
        connect(model, &QAbstractItemModel::rowsMoved, this, &TColumnFit::Reordered);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TColumnFit::Inserted);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TColumnFit::Removed);
        connect(model, &QAbstractItemModel::dataChanged, this, &TColumnFit::Changed);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &TColumnFit::Later);
    }
    // The arrow moves to another column: that one keeps room for it now.
    connect(header, &QHeaderView::sortIndicatorChanged, this, &TColumnFit::Later);
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &TColumnFit::Scrolled);
    Later();
}

void TColumnFit::Later()
{
    if (!m_timer->isActive())
        m_timer->start();
}

void TColumnFit::Reset()
{
    m_want.clear();
    m_widest.clear();
    m_margin.clear();
    m_narrowed.clear();
    m_measured.Spans.clear();
    Later();
}

void TColumnFit::Reordered()
{
    // Other rows are on screen now; what was measured still stands. A sorted
    // grid moves a changed row without telling its change (a rank that
    // replaced "Pending update"), so the widest cells are asked again.
    m_measured.Spans.clear();
    if (const QAbstractItemModel* model = m_grid->model())
        NoteNarrowed(0, model->rowCount() - 1, 0, int(m_want.size()) - 1);
    Later();
}

void TColumnFit::Changed(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    static const QList<int> kShown{Qt::DisplayRole, Qt::DecorationRole, Qt::FontRole, Qt::SizeHintRole};
    if (topLeft.parent().isValid()
        || (!roles.isEmpty() && std::none_of(roles.begin(), roles.end(), [](int r) { return kShown.contains(r); })))
        return;
    const int first = topLeft.row();
    const int last = bottomRight.row();
    bool refit = NoteNarrowed(first, last, topLeft.column(), bottomRight.column());
    if (last - first < kMostRowsMeasured) {
        refit = Measure(first, last, topLeft.column(), bottomRight.column()) || refit;
    } else {
        // A whole grid marked pending: measured where it shows, the rest as
        // it comes into view.
        m_measured.Remove(first, last);
        refit = MeasureScreen() || refit;
    }
    if (refit)
        Later();
}

void TColumnFit::Inserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    m_measured.Open(first, last - first + 1);
    bool grew = false;
    if (last - first < kMostRowsMeasured) {
        grew = Measure(first, last, 0, m_grid->model()->columnCount() - 1);
        m_measured.Add(first, last);
    } else {
        // A project's rows added at once: measured where they show.
        grew = MeasureScreen();
    }
    if (grew)
        Later();
}

void TColumnFit::Removed(const QModelIndex& parent, int first, int last)
{
    if (!parent.isValid())
        m_measured.Close(first, last);
}

void TColumnFit::Scrolled()
{
    // Only the rows that came into view, once each until they change.
    if (MeasureScreen())
        Later();
}

bool TColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    // A taller grid shows rows never measured (the fit measures them); a
    // wider one only shares again; a grid shown again may have columns to
    // measure anew.
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Later();
    return QObject::eventFilter(watched, event);
}

std::pair<int, int> TColumnFit::RowsAt(int from, int to) const
{
    const QAbstractItemModel* model = m_grid->model();
    const int rows = model ? model->rowCount() : 0;
    const int first = rows > 0 ? m_grid->rowAt(from) : -1;
    if (first < 0)
        return {-1, -1};
    const int last = m_grid->rowAt(std::max(from, to - 1));
    return {first, last < 0 ? rows - 1 : last};
}

bool TColumnFit::MeasureScreen()
{
    auto [top, bottom] = RowsAt(0, m_viewport->height());
    if (top < 0)
        return false;
    bottom = std::min(bottom, top + kMostRowsMeasured - 1);
    bool grew = false;
    const int lastColumn = m_grid->model()->columnCount() - 1;
    for (const auto& [first, last] : m_measured.Missing(top, bottom))
        grew = Measure(first, last, 0, lastColumn) || grew;
    m_measured.Add(top, bottom);
    return grew;
}

int TColumnFit::CellNeed(const QModelIndex& index) const
{
    return m_grid->sizeHintForIndex(index).width() + (m_grid->showGrid() ? 1 : 0);
}

int TColumnFit::PlainTextWidth(const QModelIndex& index, const QFontMetricsF& metrics) const
{
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(m_grid->itemDelegateForIndex(index));
    if (!delegate)
        return -1;
    std::array<QModelRoleData, 5> roles{QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::FontRole),
                                        QModelRoleData(Qt::DecorationRole), QModelRoleData(Qt::CheckStateRole),
                                        QModelRoleData(Qt::SizeHintRole)};
    index.model()->multiData(index, roles);
    if (std::any_of(roles.begin() + 1, roles.end(), [](const QModelRoleData& r) { return r.data().isValid(); }))
        return -1;
    // Rounded up as the delegate rounds the laid out text.
    return int(std::ceil(metrics.horizontalAdvance(delegate->displayText(roles[0].data(), m_grid->locale()))));
}

int TColumnFit::PlainCellNeed(const QString& text) const
{
    // A cell of a model of its own, in the grid's font, through the grid's
    // delegate: the grid may hold no row yet.
    QStandardItemModel cell(1, 1);
    cell.setData(cell.index(0, 0), text);
    QStyleOptionViewItem option;
    option.initFrom(m_grid);
    option.font = m_grid->font();
    option.fontMetrics = m_grid->fontMetrics();
    return m_grid->itemDelegate()->sizeHint(option, cell.index(0, 0)).width() + (m_grid->showGrid() ? 1 : 0);
}

void TColumnFit::WholeWidthFrom(const QHash<int, QStringList>& texts)
{
    const QFontMetricsF metrics(m_grid->font());
    QHash<int, int> need;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // Only the widest text is laid out by the delegate.
        const QString* widest = nullptr;
        qreal most = -1;
        for (const QString& text : it.value()) {
            const qreal width = metrics.horizontalAdvance(text);
            if (width > most) {
                most = width;
                widest = &text;
            }
        }
        if (widest)
            need.insert(it.key(), PlainCellNeed(*widest));
    }
    m_mayShow = std::move(need);
    Later();
}

bool TColumnFit::NoteNarrowed(int first, int last, int firstColumn, int lastColumn)
{
    bool narrowed = false;
    for (int c = std::max(0, firstColumn); c <= std::min(lastColumn, int(m_widest.size()) - 1); ++c) {
        const QPersistentModelIndex& widest = m_widest[c];
        if (!widest.isValid() || widest.row() < first || widest.row() > last || CellNeed(widest) >= m_want[c])
            continue;
        m_widest[c] = QPersistentModelIndex();
        m_narrowed.insert(c);
        narrowed = true;
    }
    return narrowed;
}

bool TColumnFit::Measure(int first, int last, int firstColumn, int lastColumn)
{
    const QAbstractItemModel* model = m_grid->model();
    if (!model || first < 0 || last < first)
        return false;
    last = std::min(last, model->rowCount() - 1);
    const int columns = model->columnCount();
    if (m_want.size() != columns) {
        m_want = QList<int>(columns, 0);
        m_widest = QList<QPersistentModelIndex>(columns);
        m_margin = QList<int>(columns, -1);
    }
    const QFontMetricsF metrics(m_grid->font());
    bool grew = false;
    for (int c = std::max(0, firstColumn); c <= std::min(lastColumn, columns - 1); ++c) {
        if (m_grid->isColumnHidden(c))
            continue;
        int need = m_want[c];
        int widest = -1;
        for (int r = first; r <= last; ++r) {
            const QModelIndex index = model->index(r, c);
            // A plain cell needs its text's width and the margins the
            // column's plain cells had: one that cannot be wider than the
            // want is not laid out by the delegate.
            const int text = PlainTextWidth(index, metrics);
            if (text >= 0 && m_margin[c] >= 0 && text + m_margin[c] <= need)
                continue;
            const int cell = CellNeed(index);
            if (text >= 0)
                m_margin[c] = std::max(m_margin[c], cell - text);
            if (cell > need) {
                need = cell;
                widest = r;
            }
        }
        if (widest >= 0) {
            m_want[c] = need;
            m_widest[c] = model->index(widest, c);
            m_narrowed.remove(c);
            grew = true;
        }
    }
    return grew;
}

int TColumnFit::HeaderTextNeed(int column) const
{
    // As the header measures a section. Only the section that shows the sort
    // arrow keeps room for it: the header reserves it on every section, and
    // the others may give that room up.
    const QHeaderView* header = m_grid->horizontalHeader();
    const bool sorted = header->isSortIndicatorShown() && header->sortIndicatorSection() == column;
    const QAbstractItemModel* model = m_grid->model();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = column;
    option.orientation = Qt::Horizontal;
    option.textAlignment = header->defaultAlignment();
    option.text = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (sorted)
        option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp
                                                                                  : QStyleOptionHeader::SortDown;
    const QVariant asked = model->headerData(column, Qt::Horizontal, Qt::FontRole);
    QFont font = asked.canConvert<QFont>() ? asked.value<QFont>() : header->font();
    // Measured bold, as the header does: a highlighted section's text stays whole.
    font.setBold(true);
    option.fontMetrics = QFontMetrics(font);
    const QSize size = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
    return sorted ? size.width() : std::min(size.width(), header->sectionSizeHint(column));
}

void TColumnFit::Fit()
{
    m_timer->stop();
    const QAbstractItemModel* model = m_grid->model();
    if (!model)
        return;
    if (m_want.size() != model->columnCount()) {
        m_want = QList<int>(model->columnCount(), 0);
        m_widest = QList<QPersistentModelIndex>(model->columnCount());
        m_margin = QList<int>(model->columnCount(), -1);
    }
    // A column whose widest cell narrowed wants what the rows on screen need,
    // the others as they come into view. A hidden grid waits until it shows:
    // its "screen" is not what the user will see.
    if (!m_narrowed.isEmpty() && m_grid->isVisible()) {
        for (int c : std::as_const(m_narrowed))
            m_want[c] = 0;
        m_narrowed.clear();
        m_measured.Spans.clear();
    }
    MeasureScreen();
    QHeaderView* header = m_grid->horizontalHeader();
    QList<int> columns;
    QList<int> want;
    QList<int> whole;
    int asked = 0;
    QList<int> floor;
    int fill = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        if (c == m_fill)
            fill = static_cast<int>(columns.size());
        columns.append(c);
        // The header's own hint holds its text and the room for a sort arrow.
        // Cells no wider than that hint are never cut: a narrow grid scrolls
        // rather than cut a figure under a header that would hold it.
        const int headerNeed = header->sectionSizeHint(c);
        const int textNeed = HeaderTextNeed(c);
        floor.append(std::max(textNeed, std::min(m_want[c], headerNeed)));
        whole.append(std::max(textNeed, m_want[c]));
        asked += std::max(textNeed, m_mayShow ? m_mayShow->value(c) : m_want[c]);
        want.append(std::max(headerNeed, m_want[c] + kPadding));
    }
    // The page may hand the grid more room than its share for that.
    const int frame = 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
    const int wholeWidth = asked + frame;
    if (wholeWidth != m_wholeWidth) {
        m_wholeWidth = wholeWidth;
        m_grid->updateGeometry();
    }
    const QList<int> widths = Share(want, whole, floor, m_viewport->width(), fill);
    for (int i = 0; i < columns.size(); ++i)
        if (header->sectionSize(columns[i]) != widths[i])
            header->resizeSection(columns[i], widths[i]);
}

QList<int> TColumnFit::Share(const QList<int>& want, const QList<int>& whole, const QList<int>& floor, int room,
                             int fill)
{
    // The fill column keeps what it wants while the others give up what
    // they do not need to be read whole: their padding, the room of a sort
    // arrow, the width of a header wider than its text.
    QList<int> others = whole;
    if (fill >= 0 && fill < others.size())
        others[fill] = want[fill];
    QList<int> widths = CutTowards(CutTowards(want, others, room), floor, room);
    const int spare = room - std::accumulate(widths.begin(), widths.end(), 0);
    if (spare > 0 && fill >= 0 && fill < widths.size())
        widths[fill] += spare;
    return widths;
}

void TColumnFit::RowSpans::Add(int first, int last)
{
    if (last < first)
        return;
    // Merged with every span it overlaps or touches.
    QList<std::pair<int, int>> merged;
    for (const auto& [a, b] : std::as_const(Spans)) {
        if (b < first - 1 || a > last + 1) {
            merged.append({a, b});
        } else {
            first = std::min(first, a);
            last = std::max(last, b);
        }
    }
    const auto at = std::lower_bound(merged.begin(), merged.end(), std::pair<int, int>{first, last});
    merged.insert(at, {first, last});
    Spans = std::move(merged);
}

void TColumnFit::RowSpans::Remove(int first, int last)
{
    if (last < first)
        return;
    QList<std::pair<int, int>> kept;
    for (const auto& [a, b] : std::as_const(Spans)) {
        if (a < first)
            kept.append({a, std::min(b, first - 1)});
        if (b > last)
            kept.append({std::max(a, last + 1), b});
    }
    Spans = std::move(kept);
}

void TColumnFit::RowSpans::Open(int first, int count)
{
    QList<std::pair<int, int>> moved;
    for (const auto& [a, b] : std::as_const(Spans)) {
        if (b < first) {
            moved.append({a, b});
        } else if (a >= first) {
            moved.append({a + count, b + count});
        } else {
            moved.append({a, first - 1});
            moved.append({first + count, b + count});
        }
    }
    Spans = std::move(moved);
}

void TColumnFit::RowSpans::Close(int first, int last)
{
    Remove(first, last);
    const int count = last - first + 1;
    for (auto& [a, b] : Spans)
        if (a > last) {
            a -= count;
            b -= count;
        }
    // Spans on either side of the gap now touch.
    const QList<std::pair<int, int>> spans = std::move(Spans);
    Spans.clear();
    for (const auto& [a, b] : spans)
        Add(a, b);
}

QList<std::pair<int, int>> TColumnFit::RowSpans::Missing(int first, int last) const
{
    QList<std::pair<int, int>> missing;
    int next = first;
    for (const auto& [a, b] : Spans) {
        if (b < next)
            continue;
        if (a > last)
            break;
        if (a > next)
            missing.append({next, a - 1});
        next = b + 1;
    }
    if (next <= last)
        missing.append({next, last});
    return missing;
}
