/*
 * Counts distinct items and returns the most frequent ones first. Rows stay in order of first
 * appearance, while an index maps each item's cut text to its row position; adding and looking up
 * go through that index, and ranking sorts positions and leaves the rows alone. The positions hold
 * only as long as rows are appended and not moved or removed.
 */
#include "analysis/TItemsList.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

int clampCount(qint64 count)
{
    return static_cast<int>(std::clamp<qint64>(count, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

} // namespace

// Adding and looking up must both use this key, or a long item would not be found again. Items
// that differ only beyond MaxItemLength count as one.
QString TItemsList::Cut(const QString& item)
{
    return item.size() > MaxItemLength ? item.left(MaxItemLength) : item;
}

int TItemsList::AddItem(const QString& item, int n)
{
    const QString key = Cut(item);
    const auto it = m_index.constFind(key);
    if (it != m_index.cend()) {
        // Counts are held wide, so a very frequent item saturates instead of wrapping.
        m_rows[static_cast<size_t>(it.value())].Count += n;
        return 0;
    }
    // The size is read before push_back, which makes it the new row's position.
    m_index.insert(key, static_cast<int>(m_rows.size()));
    m_rows.push_back(Row{key, n});
    return 1;
}

bool TItemsList::FindItem(const QString& item) const
{
    return m_index.contains(Cut(item));
}

int TItemsList::GetItemCount(const QString& item) const
{
    const auto it = m_index.constFind(Cut(item));
    if (it == m_index.cend())
        return -1;
    return clampCount(m_rows[static_cast<size_t>(it.value())].Count);
}

TAItems TItemsList::GetItems() const
{
    return TopItems(m_limit);
}

TAItems TItemsList::GetAllItems() const
{
    return TopItems(Count());
}

TAItems TItemsList::TopItems(int limit) const
{
    TAItems result;
    // A negative limit gives an empty list and one above Count() gives all the items.
    const int wanted = std::clamp(limit, 0, Count());
    if (wanted == 0)
        return result;
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    const auto byCount = [this](int a, int b) {
        return m_rows[static_cast<size_t>(a)].Count > m_rows[static_cast<size_t>(b)].Count;
    };
    if (wanted < Count()) {
        // Sorts just the wanted front part. partial_sort does not keep ties in order, hence the
        // comparison of positions: counts 2, 5, 5, 1 with a limit of 2 give positions 1 and 2.
        std::partial_sort(order.begin(), order.begin() + wanted, order.end(), [&](int a, int b) {
            // Ties go by first appearance, as in the full sort below.
            return byCount(a, b) || (!byCount(b, a) && a < b);
        });
    } else {
        std::stable_sort(order.begin(), order.end(), byCount);
    }
    result.reserve(wanted);
    for (int i = 0; i < wanted; ++i) {
        const Row& row = m_rows[static_cast<size_t>(order[static_cast<size_t>(i)])];
        result.append(TAItem{row.Item, clampCount(row.Count)});
    }
    return result;
}
