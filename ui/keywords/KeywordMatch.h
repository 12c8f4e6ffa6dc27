#pragma once

#include <QString>

// How the keyword sorter decides whether a keyword contains a search text.
namespace KeywordMatch {

// Phrase match: the first occurrence of the search text in the keyword,
// letters compared in lower case, counts only when no letter a-z (either
// case) touches it on either side; digits, "-" and other letters are word
// boundaries. Only the first occurrence is looked at. Returns its 1-based
// position, 0 for no match (also for an empty search text).
int MatchesPhrase(const QString& search, const QString& keyword);

// Broad match: every blank-separated word of the search text is a phrase
// match in the keyword, in any order. A search text without words matches
// every keyword.
bool MatchesAllWords(const QString& search, const QString& keyword);

} // namespace KeywordMatch
