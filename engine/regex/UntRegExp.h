#pragma once

#include <QString>
#include <QStringList>

class TDIRegExCustom;

// One-call pattern routines (the untRegExp unit). Each uses its own pattern object (with the
// default options: case-insensitive, dot-all), so they are re-entrant and
// safe from any thread; compiled patterns come from the shared cache.
// A pattern that does not compile throws TRegExError (see DIRegExCustom.h).
// Text meant literally inside a pattern goes through RegExQuote first.
// True when Pattern matches anywhere in Text.
bool RegExMatches(const QString& pattern, const QString& text);

// Number of successive matches.
int RegExCount(const QString& pattern, const QString& text);

// Capture Group of the first match; empty when there is no match.
QString RegExFirstGroup(const QString& pattern, const QString& text, int group);

// Whole text of the last of the successive matches; empty when there is none.
QString RegExLastMatch(const QString& pattern, const QString& text);

// Appends capture Group of every successive match to List, in order
// (List is not cleared first).
void RegExAllMatches(const QString& pattern, const QString& text, int group, QStringList& list);

// Text with every match replaced by Replacement (plain text, no group references).
QString RegExReplace(const QString& pattern, const QString& replacement, const QString& text);

// The same on a given pattern object, which keeps the new pattern and
// subject afterwards (and its own compile options).
QString RegExReplaceWith(const QString& pattern, const QString& replacement, const QString& text,
                         TDIRegExCustom& object);

// Text with a backslash before every character that is not an ASCII letter,
// a digit or a space, for use inside a pattern.
QString RegExQuote(const QString& text);

// Every character that is not a digit 0-9 removed (a minus sign too); the
// digits as a number; 0 when no digit remains. Digits beyond the 32-bit
// range give INT_MAX.
int ExtractNumber(const QString& text);

// True when Text holds at least one full stop.
bool IsDomain(const QString& text);
