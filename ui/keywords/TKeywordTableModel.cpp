/*
 * Holds the keyword rows behind a table view, with counts kept as text, and finds rows by
 * case-folded keyword through an index built on demand. SetCounts and SetFailed only write cells
 * and note what changed; EndUpdates must follow them to tell the views and restore the sort order.
 * MarkMissing then fills the rows that got neither result. Code that changes row numbers must
 * either carry m_index and m_folded along or clear m_indexValid, or lookups would hit the wrong
 * row.
 */
#include "keywords/TKeywordTableModel.h"

#include <QColor>

#include <algorithm>

// `headers` must hold at least one entry, because std::clamp is undefined when its upper bound is
// below the lower. Rows keep a cell for every header, including those past m_shown.
TKeywordTableModel::TKeywordTableModel(const QStringList& headers, int shownColumns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_headers(headers)
    , m_shown(std::clamp(shownColumns, 1, static_cast<int>(headers.size())))
{
}

int TKeywordTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TKeywordTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

QVariant TKeywordTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows.at(index.row()).value(index.column());
    if (role == Qt::TextAlignmentRole && index.column() > 0)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // The check for an empty m_failures spares each painted cell the case folding in FailureOf
    // while nothing has failed.
    if ((role == Qt::ToolTipRole || role == Qt::ForegroundRole) && !m_failures.isEmpty()) {
        const QString failure = FailureOf(index.row());
        if (failure.isEmpty())
            return {};
        if (role == Qt::ForegroundRole)
            return QColor(Qt::darkRed);
        return QStringLiteral("No search counts: ") + failure;
    }
    return {};
}

QVariant TKeywordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    return {};
}

// A leading "-" is dropped and unreadable text counts as 0: "1200" gives 1200, "-35" gives 35,
// "n/a" gives 0. Rows with a text mark therefore sort among the zeros.
qint64 TKeywordTableModel::CountValue(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('-')))
        t.remove(0, 1);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? v : 0;
}

// Must order rows exactly as sort() does, since Reposition uses it for a binary search in a list
// that sort() arranged.
bool TKeywordTableModel::Less(const TKeywordRow& a, const TKeywordRow& b, int column)
{
    if (column <= 0)
        return a.value(0) < b.value(0);
    return CountValue(a.value(column)) < CountValue(b.value(column));
}

void TKeywordTableModel::sort(int column, Qt::SortOrder order)
{
    // Column -1 stands for no sort: the rows and the remembered sort column stay as they are.
    if (column < 0 || column >= m_headers.size())
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Sort row numbers, so the persistent indexes (the selection) follow
    // their rows; counts are read once, not at every comparison.
    QList<int> order_(m_rows.size());
    for (int i = 0; i < order_.size(); ++i)
        order_[i] = i;
    const bool ascending = order == Qt::AscendingOrder;
    if (column == 0) {
        // Descending order swaps the operands instead of reversing the result, so equal rows keep
        // their relative order both ways.
        std::stable_sort(order_.begin(), order_.end(), [&](int x, int y) {
            return ascending ? m_rows.at(x).value(0) < m_rows.at(y).value(0)
                             : m_rows.at(y).value(0) < m_rows.at(x).value(0);
        });
    } else {
        QList<qint64> keys(m_rows.size());
        for (int i = 0; i < keys.size(); ++i)
            keys[i] = CountValue(m_rows.at(i).value(column));
        std::stable_sort(order_.begin(), order_.end(),
                         [&](int x, int y) { return ascending ? keys.at(x) < keys.at(y) : keys.at(y) < keys.at(x); });
    }
    TKeywordRows sorted;
    sorted.reserve(m_rows.size());
    // The inverse of order_: if order_ is 2, 0, 1, then newPlace is 1, 2, 0, so old row 0 is now
    // row 1.
    QList<int> newPlace(m_rows.size());
    for (int i = 0; i < order_.size(); ++i) {
        sorted.append(m_rows.at(order_.at(i)));
        newPlace[order_.at(i)] = i;
    }
    m_rows = std::move(sorted);
    m_indexValid = false;
    // Read only after layoutAboutToBeChanged, because a view may create persistent indexes in
    // response to that signal.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
        to.append(index(newPlace.value(i.row()), i.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TKeywordTableModel::SortAgain()
{
    if (m_sortColumn >= 0)
        sort(m_sortColumn, m_sortOrder);
}

// SetCounts and SetFailed write no further than the row's own size, so a short row would lose
// values without these empty cells.
TKeywordRow TKeywordTableModel::Padded(TKeywordRow row) const
{
    while (row.size() < m_headers.size())
        row.append(QString());
    return row;
}

void TKeywordTableModel::SetRows(TKeywordRows rows)
{
    beginResetModel();
    for (TKeywordRow& r : rows)
        if (r.size() < m_headers.size())
            r = Padded(std::move(r));
    m_rows = std::move(rows);
    // The list is now in the order it was given.
    m_sortColumn = -1;
    m_indexValid = false;
    // Results are keyed by keyword, not by row, so those of the old list would otherwise attach to
    // equal keywords in the new one.
    m_received.clear();
    m_failures.clear();
    m_changed.clear();
    m_dirtyFirst = m_dirtyLast = -1;
    endResetModel();
}

void TKeywordTableModel::Append(const TKeywordRows& rows)
{
    if (rows.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows.reserve(first + rows.size());
    for (const TKeywordRow& r : rows)
        m_rows.append(Padded(r));
    // A valid index is extended instead of rebuilt. An existing entry stays, so of equal keywords
    // the first row is the one found, as in BuildIndex.
    if (m_indexValid)
        for (int i = first; i < m_rows.size(); ++i) {
            const QString folded = m_rows.at(i).value(0).toCaseFolded();
            m_folded.append(folded);
            if (!m_index.contains(folded))
                m_index.insert(folded, i);
        }
    endInsertRows();
    SortAgain();
}

void TKeywordTableModel::RemoveRowsAt(QList<int> rows)
{
    // The run search needs ascending numbers without repeats: 7, 3, 4, 3 becomes 3, 4, 7. Row 7
    // goes first, then 3 to 4, so the numbers still to be handled stay valid.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the last run of neighbouring rows to the first, one signal per run.
    int end = static_cast<int>(rows.size()) - 1;
    while (end >= 0) {
        int start = end;
        while (start > 0 && rows.at(start - 1) == rows.at(start) - 1)
            --start;
        const int first = rows.at(start);
        const int last = rows.at(end);
        if (first >= 0 && last < m_rows.size()) {
            beginRemoveRows({}, first, last);
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
        }
        end = start - 1;
    }
    m_indexValid = false;
}

void TKeywordTableModel::BuildIndex() const
{
    m_index.clear();
    m_index.reserve(m_rows.size());
    m_folded.resize(m_rows.size());
    // Backwards, because insert overwrites: with "Car" in row 2 and "car" in row 5 the entry ends
    // up naming row 2.
    for (int i = static_cast<int>(m_rows.size()) - 1; i >= 0; --i) {
        m_folded[i] = m_rows.at(i).value(0).toCaseFolded();
        m_index.insert(m_folded.at(i), i);
    }
    m_indexValid = true;
}

int TKeywordTableModel::FindKeyword(const QString& keyword) const
{
    if (!m_indexValid)
        BuildIndex();
    return m_index.value(keyword.toCaseFolded(), -1);
}

bool TKeywordTableModel::SetCounts(const QString& keyword, const QStringList& counts)
{
    const int row = FindKeyword(keyword);
    if (row < 0)
        return false;
    TKeywordRow& r = m_rows[row];
    // counts[0] belongs in column 1, after the keyword. Surplus counts are ignored, and cells
    // without a new count keep their text.
    for (int c = 0; c < counts.size() && c + 1 < r.size(); ++c)
        r[c + 1] = counts.at(c);
    // Received counts outrank a failure: an earlier one is cleared here, and SetFailed refuses a
    // later one.
    m_received.insert(keyword.toCaseFolded());
    m_failures.remove(keyword.toCaseFolded());
    MarkChanged(keyword, row);
    return true;
}

bool TKeywordTableModel::SetFailed(const QString& keyword, const QString& reason, const QString& mark)
{
    const int row = FindKeyword(keyword);
    if (row < 0 || m_received.contains(keyword.toCaseFolded()))
        return false;
    TKeywordRow& r = m_rows[row];
    for (int c = 1; c < r.size(); ++c)
        r[c] = mark;
    m_failures.insert(keyword.toCaseFolded(), reason);
    MarkChanged(keyword, row);
    return true;
}

void TKeywordTableModel::MarkChanged(const QString& keyword, int row)
{
    m_changed.insert(keyword.toCaseFolded());
    // -1 means nothing is dirty and would win every std::min, hence the test; std::max needs none.
    // Changes in rows 9 and 4 give the range 4 to 9.
    m_dirtyFirst = m_dirtyFirst < 0 ? row : std::min(m_dirtyFirst, row);
    m_dirtyLast = std::max(m_dirtyLast, row);
}

QString TKeywordTableModel::FailureOf(int row) const
{
    if (m_failures.isEmpty() || row < 0 || row >= m_rows.size())
        return {};
    return m_failures.value(m_rows.at(row).value(0).toCaseFolded());
}

void TKeywordTableModel::EndUpdates()
{
    if (m_dirtyFirst < 0)
        return;
    // Sent before any row moves, while the dirty range still names the rows that were written.
    emit dataChanged(index(m_dirtyFirst, 0), index(m_dirtyLast, m_shown - 1),
                     {Qt::DisplayRole, Qt::ToolTipRole, Qt::ForegroundRole});
    m_dirtyFirst = m_dirtyLast = -1;
    // Each changed row moves to its place; the rest of the list is in order
    // already, so this costs far less than sorting it again.
    QSet<QString> changed;
    changed.swap(m_changed);
    // Reposition needs all other rows to be in order, which holds only when a single keyword
    // changed. Several changes take a full sort.
    if (changed.size() != 1) {
        SortAgain();
        return;
    }
    const int row = FindKeyword(*changed.constBegin());
    if (row >= 0)
        Reposition(row);
}

void TKeywordTableModel::Reposition(int row)
{
    if (m_sortColumn < 0)
        return;
    const int column = m_sortColumn;
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    const TKeywordRow& moving = m_rows.at(row);
    // Binary search among the other rows: the first one the row goes before.
    const int others = static_cast<int>(m_rows.size()) - 1;
    int lo = 0;
    int hi = others;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        // `mid` counts the rows without the moving one, so places from `row` on are read one
        // further down. Ascending counts 10, 50, 30, 40 with row 1 just changed: mid 1 reads 30,
        // mid 2 reads 40, neither exceeds 50, and the target is 3.
        const TKeywordRow& other = m_rows.at(mid < row ? mid : mid + 1);
        const bool goesBefore = ascending ? Less(moving, other, column) : Less(other, moving, column);
        if (goesBefore)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int target = lo;
    if (target == row)
        return;
    // A layout change with the persistent indexes of the shifted stretch
    // moved by hand: views handle it without walking every row.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_rows.move(row, target);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from) {
        const int r = i.row();
        // When row 1 moves to 3, old rows 2 and 3 become 1 and 2; rows outside that stretch keep
        // their numbers.
        const int moved = r == row ? target
                          : (row < target && r > row && r <= target) ? r - 1
                          : (target < row && r >= target && r < row) ? r + 1
                                                                      : r;
        to.append(index(moved, i.column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (!m_indexValid)
        return;
    // Index entries of the shifted stretch follow their rows: the row now
    // at i came from `came`; an entry that named `came` names i now.
    m_folded.move(row, target);
    const int first = std::min(row, target);
    const int last = std::max(row, target);
    for (int i = first; i <= last; ++i) {
        const int came = i == target ? row : (row < target ? i + 1 : i - 1);
        auto it = m_index.find(m_folded.at(i));
        if (it != m_index.end() && *it == came)
            *it = i;
    }
}

// Marked rows are entered in neither m_received nor m_failures, so counts that arrive later can
// still replace the mark. Returns how many rows were marked.
int TKeywordTableModel::MarkMissing(const QString& mark)
{
    int marked = 0;
    for (TKeywordRow& r : m_rows) {
        const QString folded = r.value(0).toCaseFolded();
        if (m_received.contains(folded) || m_failures.contains(folded))
            continue;
        for (int c = 1; c < r.size(); ++c)
            r[c] = mark;
        ++marked;
    }
    if (marked > 0 && !m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(static_cast<int>(m_rows.size()) - 1, m_shown - 1), {Qt::DisplayRole});
    return marked;
}
