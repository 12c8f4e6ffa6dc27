/*
 * Keeps pending additions and deletions as two sorted lists and ensures that a text is never in
 * both: each edit first cancels its opposite or removes it.
 */
#include "model/TListChanges.h"

#include "util/ListHelpers.h"

#include <algorithm>

int TListChanges::Find(const QStringList& list, const QString& text)
{
    return BinarySearch(text, list);
}

void TListChanges::InsertSorted(QStringList& list, const QString& text)
{
    // This order must match the one BinarySearch expects, or Find would miss entries.
    const auto at = std::lower_bound(list.begin(), list.end(), text,
                                     [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    list.insert(at, text);
}

void TListChanges::RemoveSorted(QStringList& list, const QString& text)
{
    const int i = Find(list, text);
    if (i >= 0)
        list.removeAt(i);
}

void TListChanges::Add(const QString& keyword)
{
    if (Find(m_added, keyword) < 0)
        InsertSorted(m_added, keyword);
    RemoveSorted(m_deleted, keyword);
}

void TListChanges::Delete(const QString& keyword)
{
    // A withdrawn addition is not recorded as a deletion too: from empty lists, Add then Delete
    // leaves both empty.
    if (Find(m_added, keyword) >= 0)
        RemoveSorted(m_added, keyword);
    else if (Find(m_deleted, keyword) < 0)
        InsertSorted(m_deleted, keyword);
}

void TListChanges::UndoDelete(const QString& keyword)
{
    RemoveSorted(m_deleted, keyword);
}

void TListChanges::Clear()
{
    m_added.clear();
    m_deleted.clear();
}
