#pragma once

#include "keywords/TKeywordTableModel.h"

#include <QString>

#include <atomic>
#include <functional>

// The keyword sorter's list operations, on a copy of the list away from the
// window thread. Each returns false when `cancel` was raised before it ended;
// the caller then keeps the list it had.
namespace KeywordListRules {

// Progress: rows looked at so far and the total.
using Progress = std::function<void(int done, int total)>;

// The thinning rules the sorter offers, each with the number the user gave.
enum class TRemoveRule {
    LessThanWords,      // fewer blank-separated words than the number
    MoreThanWords,      // more words than the number
    MoreThanChars,      // more characters than the number
    LessThanCount,      // no whole-number count, or a count below the number
    MoreThanCount,      // a whole-number count above the number
};

// Words of a keyword as the sorter counts them: split at blanks.
int WordCount(const QString& keyword);
// True when the count text is a whole number; `value` then holds it.
bool WholeCount(const QString& count, qint64& value);
// Whether `rule` with `number` removes the row.
bool Removes(TRemoveRule rule, qint64 number, const TKeywordRow& row);

// Deletes the rows the rule removes; `removed` counts them.
bool RemoveWhere(TKeywordRows& rows, TRemoveRule rule, qint64 number, int& removed,
                 const std::atomic_bool& cancel, const Progress& progress = {});
// Of each group of keywords equal but for letter case, keeps the last row.
bool RemoveDuplicates(TKeywordRows& rows, int& removed, const std::atomic_bool& cancel,
                      const Progress& progress = {});
// Sorted by keyword, ascending, by character code (stable).
void SortAlphabetically(TKeywordRows& rows);
// Rows whose trimmed keyword is empty are deleted.
void RemoveEmptyRows(TKeywordRows& rows);

// The rows split by the search text, each keeping its order. A cancelled
// split keeps the rows split before it stopped, as a search stopped by the
// user shows them.
struct TSplit
{
    TKeywordRows Matching;
    TKeywordRows NonMatching;
};
bool SplitBySearch(const TKeywordRows& rows, const QString& search, bool broadMatch, TSplit& split,
                   const std::atomic_bool& cancel, const Progress& progress = {});

} // namespace KeywordListRules
