#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>

// Text helpers used by the parsers and the windows. All are re-entrant.

// Text after replacing, for each index i in order, every occurrence of
// OldValues[i] by NewValues[i], ignoring case. Values of any kind (text,
// numbers) are turned into their plain text first. A later pair also acts on
// text an earlier pair inserted. An empty old value replaces nothing.
// Lists of unequal length throw std::invalid_argument("Eepp. StrRpl length error")
// before anything is replaced.
QString StrRpl(const QString& text, const QVariantList& oldValues, const QVariantList& newValues);

// Text without leading and trailing characters of code 32 or below (control
// characters and the plain space, not the wider Unicode white space).
QString TrimControls(const QString& text);

// Text with every occurrence of What removed, ignoring case.
QString RemoveText(const QString& what, const QString& text);

// Text with Ch appended unless it already ends with Ch ("" gives Ch alone).
QString AddTrailingChar(QChar ch, const QString& text);

// Text without its last character when that is Ch (one character only).
QString RemoveTrailingChar(QChar ch, const QString& text);

// Every character of Text whose code is below 256 and which is in Set becomes
// a space; the length is kept.
QString ReplaceCharsWithSpace(const QString& text, const QString& set);

// ReplaceCharsWithSpace with TAB, LF, CR and all ASCII punctuation except
// hyphen, backquote and tilde.
QString PunctuationToSpaces(const QString& text);

// Text trimmed; a to z upper-cased at the start and after every space (code
// 32 only); nothing else changes.
QString CapitalizeWords(const QString& text);

// The first N characters when Text is longer than N, else Text.
QString TruncateText(const QString& text, qsizetype n);

// Text, or Default when Text is empty.
QString DefaultIfEmpty(const QString& text, const QString& defaultText);

// Occurrences of Ch ignoring case; 0 when Ch is the character of code 0 or
// Text is empty after trimming.
int CountChar(const QString& text, QChar ch);

// Non-overlapping occurrences of Sub in Text, case-sensitive; 0 when either is empty.
int CountOccurrences(const QString& sub, const QString& text);

// SafeDivide(A, B) * 100 with at most 4 significant digits in the locale's
// number format (no group separators), followed by " %": 1 of 3 is "33.33 %".
QString FormatPercent(double a, double b);

// A / B when both are greater than 0; 0 otherwise.
double SafeDivide(double a, double b);

// "true" or "false".
QString BoolToText(bool b);

// Clears List and fills it with the items of Text split at Delimiter by the
// delimited-text rules: leading characters of code 1..32 skipped; an item in
// double quotes runs to the closing quote ("" inside stands for one quote);
// any other item ends at the delimiter or at a character of code 1..32 (so a
// space splits too); two delimiters in a row give an empty item, and a
// delimiter at the very end gives a final empty item.
void SplitText(QChar delimiter, const QString& text, QStringList& list);

// The items joined by Separator (none after the last).
QString JoinText(const QStringList& list, const QString& separator);
