#pragma once

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>
#include <QString>

#include <stdexcept>

// Raised at the first match when the pattern does not compile.
class TRegExError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The pattern object behind all parsing: Perl syntax, case-insensitive and
// dot-all unless told otherwise, capturing groups on. Patterns and subjects
// are Unicode text; a match or capture gives back exactly the subject's
// characters.
//
// Compiled patterns are shared through a process-wide cache, so setting the
// same pattern again (in a loop, or on another object) does not recompile.
//
// One object belongs to one thread at a time; every worker and adapter
// creates its own.
//
// The idiom for a list of hits:
//     re.SetMatchPatternString(pattern);
//     re.SetSubjectString(page);
//     if (re.Match() >= 0) do { ... re.GetSubString(1) ... } while (re.MatchNext() >= 0);
class TDIRegExCustom
{
public:
    // Compile options; they stay as last set until changed.
    enum Option : unsigned {
        coNone = 0,
        coCaseless = 1, // ASCII letters (and other letters) match either case
        coDotAll = 2,   // a dot also matches line breaks
        coDefault = coCaseless | coDotAll,
    };

    TDIRegExCustom();
    explicit TDIRegExCustom(const QString& pattern);

    void SetMatchPatternString(const QString& pattern);
    QString MatchPatternString() const { return m_pattern; }

    void SetCompileOptions(unsigned options);
    unsigned CompileOptions() const { return m_options; }

    void SetSubjectString(const QString& subject);
    QString SubjectString() const { return m_subject; }

    // First match from the start of the subject. Returns the number of the
    // highest group that took part plus one (>= 1), or -1 when there is no
    // match. Throws TRegExError when the pattern does not compile.
    int Match();

    // The match after the current one: the search goes on at the end of the
    // previous match, and an empty match at exactly that place is not
    // reported (so "([A-z]*)$" in "co.uk" gives "uk" alone). -1 when there
    // is no further match (or no current match).
    int MatchNext();

    // Whole text of the current match; empty without a current match.
    QString MatchedString() const;
    // Capture group Index of the current match (0 = whole match); empty for a
    // group that took no part, an index out of range or no current match.
    QString GetSubString(int index) const;

    // Every successive match (as Match/MatchNext find them) replaced by
    // Replacement, taken as plain text (no group references). The object's
    // subject is not changed. Throws TRegExError when the pattern does not compile.
    QString Replace(const QString& replacement);

private:
    void compile();
    void resetMatch();

    QString m_pattern;
    unsigned m_options = coDefault;
    QString m_subject;
    QRegularExpression m_regex;
    bool m_compiled = false;
    QRegularExpressionMatchIterator m_iterator; // the next matches, once MatchNext is called
    bool m_iterating = false;
    QRegularExpressionMatch m_match; // valid while m_hasMatch
    bool m_hasMatch = false;
};
