#pragma once

#include <QString>

// Text routines of the page analysis, shared by its steps.

// A space in front of every "<", then every "<...>" removed; a "<" without a
// ">" after it keeps the rest of the text. Leading and trailing blanks and
// control characters are removed.
QString StripTags(const QString& text);

// Every character other than the apostrophe, "-", ".", the digits, "_" and
// a to z becomes a space; then every apostrophe is removed.
QString KeepWordChars(const QString& text);

// Each CR, LF or space is written as one space unless the result so far ends
// in a space; trailing spaces are dropped (a lone space stays); a non-empty
// result ends in CR LF.
QString CollapseSpaces(const QString& text);
