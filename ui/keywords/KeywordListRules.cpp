/*
 * Thins, sorts and splits lists of keyword rows, in which cell 0 is the keyword and cell 1 its
 * count as text. The long operations walk the rows through step(), which reports progress and
 * polls the cancel flag. RemoveWhere and RemoveDuplicates build their result aside and assign it
 * at the very end, so a cancelled run leaves `rows` and `removed` untouched.
 */
#include "keywords/KeywordListRules.h"

#include "keywords/KeywordMatch.h"
#include "util/TextHelpers.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// How often a long operation tells its progress and looks at the cancel flag.
constexpr int kProgressEvery = 1000;

// Index 0 is a multiple too, so a flag raised beforehand stops the work at its first row. For 2500
// rows progress is told at 0, 1000 and 2000, never at the total.
bool step(int index, int total, const std::atomic_bool& cancel, const KeywordListRules::Progress& progress)
{
    if (index % kProgressEvery != 0)
        return true;
    if (progress)
        progress(index, total);
    return !cancel.load();
}

} // namespace

namespace KeywordListRules {

int WordCount(const QString& keyword)
{
    QStringList words;
    SplitText(QLatin1Char(' '), keyword, words);
    return static_cast<int>(words.size());
}

// An empty text leaves `value` as it was. Text with other characters fails, such as "1,200" or
// "n/a", while a sign is accepted: "-5" gives -5.
bool WholeCount(const QString& count, qint64& value)
{
    const QString t = count.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    value = t.toLongLong(&ok);
    return ok;
}

bool Removes(TRemoveRule rule, qint64 number, const TKeywordRow& row)
{
    const QString keyword = row.value(0);
    qint64 count = 0;
    // The comparisons are strict, so a row that equals the number stays. A row without a readable
    // count falls to LessThanCount whatever the number, but MoreThanCount never removes it.
    switch (rule) {
    case TRemoveRule::LessThanWords:
        return WordCount(keyword) < number;
    case TRemoveRule::MoreThanWords:
        return WordCount(keyword) > number;
    case TRemoveRule::MoreThanChars:
        return keyword.size() > number;
    case TRemoveRule::LessThanCount:
        return !WholeCount(row.value(1), count) || count < number;
    case TRemoveRule::MoreThanCount:
        return WholeCount(row.value(1), count) && count > number;
    }
    return false;
}

bool RemoveWhere(TKeywordRows& rows, TRemoveRule rule, qint64 number, int& removed, const std::atomic_bool& cancel,
                 const Progress& progress)
{
    TKeywordRows kept;
    kept.reserve(rows.size());
    const int total = static_cast<int>(rows.size());
    for (int i = 0; i < total; ++i) {
        if (!step(i, total, cancel, progress))
            return false;
        if (!Removes(rule, number, rows.at(i)))
            kept.append(rows.at(i));
    }
    removed = total - static_cast<int>(kept.size());
    rows = std::move(kept);
    return true;
}

bool RemoveDuplicates(TKeywordRows& rows, int& removed, const std::atomic_bool& cancel, const Progress& progress)
{
    // From the last row back, so the last row of each group is the one remembered.
    QSet<QString> seen;
    const int total = static_cast<int>(rows.size());
    seen.reserve(total);
    std::vector<char> keep(static_cast<size_t>(total), 0);
    for (int i = total - 1; i >= 0; --i) {
        // The loop runs backwards, so the index is turned round to let progress count up from 0.
        if (!step(total - 1 - i, total, cancel, progress))
            return false;
        const QString folded = rows.at(i).value(0).toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(folded);
            keep[static_cast<size_t>(i)] = 1;
        }
    }
    TKeywordRows kept;
    kept.reserve(seen.size());
    // A second pass forwards keeps the list order: "Car", "bus", "CAR" gives the flags 0, 1, 1 and
    // leaves "bus", "CAR", with `removed` 1.
    for (int i = 0; i < total; ++i)
        if (keep.at(i))
            kept.append(rows.at(i));
    removed = total - static_cast<int>(kept.size());
    rows = std::move(kept);
    return true;
}

void SortAlphabetically(TKeywordRows& rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TKeywordRow& a, const TKeywordRow& b) { return TKeywordTableModel::Less(a, b, 0); });
}

void RemoveEmptyRows(TKeywordRows& rows)
{
    rows.removeIf([](const TKeywordRow& r) { return r.value(0).trimmed().isEmpty(); });
}

bool SplitBySearch(const TKeywordRows& rows, const QString& search, bool broadMatch, TSplit& split,
                   const std::atomic_bool& cancel, const Progress& progress)
{
    // Filled in place rather than aside, so a cancelled split still holds the rows sorted out so
    // far. Clearing it first drops the result of an earlier search.
    split = {};
    const int total = static_cast<int>(rows.size());
    for (int i = 0; i < total; ++i) {
        if (!step(i, total, cancel, progress))
            return false;
        const QString keyword = rows.at(i).value(0);
        const bool match = broadMatch ? KeywordMatch::MatchesAllWords(search, keyword)
                                      : KeywordMatch::MatchesPhrase(search, keyword) > 0;
        (match ? split.Matching : split.NonMatching).append(rows.at(i));
    }
    return true;
}

} // namespace KeywordListRules
