/*
 * Searches a sorted string list by halving, and counts how far two lists differ by looking each
 * item up in a hash set of the other list's keys.
 */
#include "util/ListHelpers.h"

#include <QSet>

int BinarySearch(const QString& text, const QStringList& list)
{
    qsizetype lo = 0;
    qsizetype hi = list.size() - 1;
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        const int cmp = QString::compare(list.at(mid), text, Qt::CaseSensitive);
        if (cmp < 0)
            lo = mid + 1;
        else
            hi = mid;
        if (cmp == 0)
            return static_cast<int>(mid);
    }
    // hi is either the starting last index or a mid already found unequal, so only the last item
    // can be left uncompared: searching {a, b} for b tests a, then stops at lo = hi = 1.
    if (!list.isEmpty() && list.last() == text)
        return static_cast<int>(list.size() - 1);
    return -1;
}

namespace {

QString keyOf(const QString& s, Qt::CaseSensitivity cs)
{
    return cs == Qt::CaseInsensitive ? s.toCaseFolded() : s;
}

QSet<QString> keysOf(const QStringList& list, Qt::CaseSensitivity cs)
{
    QSet<QString> keys;
    keys.reserve(list.size());
    for (const QString& s : list)
        keys.insert(keyOf(s, cs));
    return keys;
}

int countMissing(const QStringList& from, const QSet<QString>& in, Qt::CaseSensitivity cs)
{
    int count = 0;
    // Walking the list rather than a set counts repeats: {a, a} against {b} gives 2 here.
    for (const QString& s : from) {
        if (!in.contains(keyOf(s, cs)))
            ++count;
    }
    return count;
}

} // namespace

int CountListDifferences(const QStringList& listA, const QStringList& listB, Qt::CaseSensitivity cs)
{
    return countMissing(listA, keysOf(listB, cs), cs) + countMissing(listB, keysOf(listA, cs), cs);
}
