/*
 * Checks the regular expression helper functions and the TDIRegExCustom object with its match
 * loop. The helpers take pattern and text in one call and ignore case, while the object keeps its
 * pattern, subject and options between calls. A loop over the object begins with Match and goes on
 * with MatchNext until the result is negative. Other cases cover empty matches, quoting of user
 * text, errors in a pattern, very long input and use from several threads.
 */
#include <gtest/gtest.h>

#include "HangGuard.h"
#include "regex/DIRegExCustom.h"
#include "regex/UntRegExp.h"

#include <limits>
#include <memory>
#include <utility>
#include <thread>
#include <vector>

namespace {

// RegExAllMatches appends to the list it is given, so each call starts with a new one. Group 0 is
// the whole match.
QStringList allMatches(const QString& pattern, const QString& text, int group = 0)
{
    QStringList list;
    RegExAllMatches(pattern, text, group, list);
    return list;
}

} // namespace

TEST(RegExRoutines, FirstGroupLastMatchAndCount)
{
    // Qt treats a null and an empty string as equal in a comparison, so these checks accept either
    // as the answer for no match.
    EXPECT_EQ(RegExFirstGroup(QStringLiteral("([a-z]+)#"), QStringLiteral("no match here"), 1), QString());
    EXPECT_EQ(RegExFirstGroup(QStringLiteral("b+"), QStringLiteral("abbbc"), 0), QStringLiteral("bbb"));
    EXPECT_EQ(RegExFirstGroup(QStringLiteral("(x)|(b)"), QStringLiteral("abc"), 1), QString())
        << "a group that took no part is empty";
    // A group number the pattern does not have gives an empty string, not an error.
    EXPECT_EQ(RegExFirstGroup(QStringLiteral("(b)"), QStringLiteral("abc"), 7), QString());

    EXPECT_EQ(RegExCount(QStringLiteral("a"), QStringLiteral("AaA")), 3);
    EXPECT_EQ(RegExCount(QStringLiteral("z"), QStringLiteral("AaA")), 0);

    EXPECT_EQ(RegExLastMatch(QStringLiteral("[0-9]+"), QStringLiteral("a1b22c333")), QStringLiteral("333"));
    EXPECT_EQ(RegExLastMatch(QStringLiteral("[0-9]+"), QStringLiteral("abc")), QString());

    EXPECT_TRUE(RegExMatches(QStringLiteral("a.b"), QStringLiteral("xA\nBx"))) << "case-insensitive and dot-all";
    EXPECT_FALSE(RegExMatches(QStringLiteral("^b"), QStringLiteral("a\nb"))) << "no multi-line anchors";
}

TEST(RegExRoutines, AllMatchesAppendsInOrderWithoutClearing)
{
    // The entry put in beforehand must stay in front, so a caller can collect the matches of
    // several texts in one list.
    QStringList list{QStringLiteral("kept")};
    RegExAllMatches(QStringLiteral("<a href=\"([^\"]*)\">"),
                    QStringLiteral("<A HREF=\"/one\"> text <a href=\"/two\">"), 1, list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("kept"), QStringLiteral("/one"), QStringLiteral("/two")}));
}

// The next match resumes at the end of the previous one and never reports an
// empty match exactly there (unlike a Perl-style global match).
TEST(RegExRoutines, NextMatchSkipsEmptyMatchAtPreviousEnd)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        QStringList expected;
    };
    const Case cases[] = {
        {"([A-z]*)$", "co.uk", {QStringLiteral("uk")}},
        {"a*", "baaac", {QString(), QStringLiteral("aaa"), QString()}},
        {"x*", "ab", {QString(), QString(), QString()}},
        {"a??", "aa", {QString(), QStringLiteral("a"), QStringLiteral("a")}},
        {"\\b", "ab cd", {QString(), QString(), QString(), QString()}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(allMatches(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.expected)
            << c.pattern << " in " << c.text;
        // Counting has to follow the same rule as listing, empty matches included.
        EXPECT_EQ(RegExCount(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.expected.size());
    }
    // The three matches become three dashes around b and c. An extra empty match after "aaa" would
    // give "-b--c-".
    EXPECT_EQ(RegExReplace(QStringLiteral("a*"), QStringLiteral("-"), QStringLiteral("baaac")), QStringLiteral("-b-c-"));
}

TEST(RegExRoutines, ReplaceTakesReplacementAsPlainText)
{
    // Neither \1, $1 nor & refers to a group or to the match. The capital B is replaced too,
    // because case is ignored.
    EXPECT_EQ(RegExReplace(QStringLiteral("(b)"), QStringLiteral("\\1$1&"), QStringLiteral("abcB")),
              QStringLiteral("a\\1$1&c\\1$1&"));
    // An empty replacement deletes each match.
    EXPECT_EQ(RegExReplace(QStringLiteral("<[^>]*>"), QString(), QStringLiteral("<b>bold</B> text")),
              QStringLiteral("bold text"));
    EXPECT_EQ(RegExReplace(QStringLiteral("q"), QStringLiteral("x"), QStringLiteral("abc")), QStringLiteral("abc"));
}

TEST(RegExRoutines, ReplaceWithKeepsPatternAndSubjectOnTheObject)
{
    TDIRegExCustom re;
    // This replaces the default options, so case matters again and the capital A stays.
    re.SetCompileOptions(TDIRegExCustom::coDotAll);
    EXPECT_EQ(RegExReplaceWith(QStringLiteral("a"), QStringLiteral("_"), QStringLiteral("aAa"), re),
              QStringLiteral("_A_"))
        << "the object's own options apply";
    // The object keeps the original subject, not the replaced text, so a Match straight afterwards
    // finds the first "a" again.
    EXPECT_EQ(re.MatchPatternString(), QStringLiteral("a"));
    EXPECT_EQ(re.SubjectString(), QStringLiteral("aAa"));
    ASSERT_GE(re.Match(), 0);
    EXPECT_EQ(re.MatchedString(), QStringLiteral("a"));
}

TEST(RegExRoutines, QuoteEscapesEverythingButLettersDigitsAndSpace)
{
    EXPECT_EQ(RegExQuote(QStringLiteral("x+y (2010)")), QStringLiteral("x\\+y \\(2010\\)"));
    // Only unaccented letters are left bare: the accented one gets a backslash, which does not
    // change what it matches.
    EXPECT_EQ(RegExQuote(QStringLiteral("caf\u00e9")), QStringLiteral("caf\\\u00e9"));

    // Whatever the user typed, the quoted text matches exactly itself.
    const QString literals[] = {
        QStringLiteral("a.b*c?d+e(f)[g]{h}|i^j$k\\l/m"), QStringLiteral("C++ & C#"), QStringLiteral("\\Q\\E\\"),
        QStringLiteral("na\u00efve \u20ac5"), QString::fromUtf8("smile \xF0\x9F\x98\x80 ok"), QStringLiteral("tab\there"),
    };
    for (const QString& s : literals) {
        EXPECT_TRUE(RegExMatches(QStringLiteral("^") + RegExQuote(s) + QStringLiteral("$"), s)) << s.toStdString();
        // The same quoted text must fail on the literal without its last character, so no
        // character may have turned into an optional or repeated one.
        EXPECT_FALSE(RegExMatches(RegExQuote(s), s.left(s.size() - 1))) << s.toStdString();
    }
}

TEST(RegExRoutines, ExtractNumberKeepsOnlyDigits)
{
    // The digits are joined and everything between them is dropped: "1.234.567" becomes 1234567,
    // and the minus of "-7" is lost. Text without digits gives 0, and a number too large for an
    // int stops at the largest int instead of wrapping round.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        {"12,345 results", 12345},
        {"-7", 7},
        {"none", 0},
        {"", 0},
        {"about 1.234.567 pages", 1234567},
        {"007", 7},
        {"2147483647", std::numeric_limits<int>::max()},
        {"99999999999999999999999", std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(RegExRoutines, IsDomainMeansHoldsAFullStop)
{
    EXPECT_FALSE(IsDomain(QStringLiteral("localhost")));
    EXPECT_TRUE(IsDomain(QStringLiteral("a.b")));
    EXPECT_TRUE(IsDomain(QStringLiteral(".")));
    EXPECT_FALSE(IsDomain(QString()));

    // Long input: a pattern that backtracks on it would take far beyond the
    // hang guard, however fast the machine.
    auto answers = std::make_shared<std::pair<bool, bool>>(true, false);
    // ASSERT ends the test here if time runs out, so the answers are read only after the work has
    // finished.
    ASSERT_TRUE(HangGuard::EndsInTime([answers] {
        const QString longName(200000, QLatin1Char('a'));
        *answers = {IsDomain(longName), IsDomain(longName + QLatin1Char('.'))};
    }));
    EXPECT_FALSE(answers->first);
    EXPECT_TRUE(answers->second);
}

TEST(RegExRoutines, UnicodeCapturesComeBackAsWritten)
{
    EXPECT_EQ(RegExFirstGroup(QStringLiteral("caf(.)"), QStringLiteral("Caf\u00e9 au lait"), 1), QStringLiteral("\u00e9"));
    // The no-break space and the euro sign must come back unchanged, not turned into a plain space
    // or a substitute.
    EXPECT_EQ(RegExFirstGroup(QStringLiteral("<b>(.*?)</b>"), QStringLiteral("<b>a\u00a0b \u20ac</b>"), 1),
              QStringLiteral("a\u00a0b \u20ac"));
    EXPECT_EQ(RegExReplace(QStringLiteral("\u00e9"), QStringLiteral("e"), QStringLiteral("\u00e9t\u00e9")),
              QStringLiteral("ete"));
}

TEST(RegExRoutines, InvalidPatternRaisesAtMatch)
{
    EXPECT_THROW(RegExMatches(QStringLiteral("(unclosed"), QStringLiteral("x")), TRegExError);
    // A range written backwards is an error in the pattern, even though there is nothing to
    // replace in "x".
    EXPECT_THROW(RegExReplace(QStringLiteral("[z-a]"), QString(), QStringLiteral("x")), TRegExError);
    TDIRegExCustom re;
    // Setting the pattern does not compile it. A lone star has nothing to repeat, but the error
    // appears only at Match, so that is the call a caller has to guard.
    EXPECT_NO_THROW(re.SetMatchPatternString(QStringLiteral("*")));
    re.SetSubjectString(QStringLiteral("x"));
    EXPECT_THROW(re.Match(), TRegExError);
}

TEST(DIRegExCustom, MatchLoopReadsGroupsOfEachHit)
{
    // The second link differs in case, has a line break in its title and lacks the optional third
    // group. It is found only if case is ignored and the dot matches a line break, and its third
    // group must then read as empty.
    TDIRegExCustom re(QStringLiteral("<h3><a href=\"(.*?)\">(.*?)</a>(<em>new</em>)?"));
    re.SetSubjectString(QStringLiteral("<h3><a href=\"http://a.example/\">First</a><em>new</em>\n"
                                       "<H3><A HREF=\"http://b.example/\">Sec\nond</A>"));
    QStringList seen;
    int r = re.Match();
    EXPECT_EQ(r, 4) << "highest group that took part, plus one";
    // The return value is tested with >= 0, since it depends on the groups that took part and may
    // differ from hit to hit.
    for (; r >= 0; r = re.MatchNext())
        seen << re.GetSubString(1) + QLatin1Char('|') + re.GetSubString(2) + QLatin1Char('|') + re.GetSubString(3);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("http://a.example/|First|<em>new</em>"),
                                 QStringLiteral("http://b.example/|Sec\nond|")}));
    EXPECT_EQ(re.MatchNext(), -1) << "stays at the end";
    EXPECT_EQ(re.MatchedString(), QString());
}

TEST(DIRegExCustom, NewSubjectOrPatternRestartsAndOptionsLast)
{
    TDIRegExCustom re(QStringLiteral("[0-9]+"));
    re.SetSubjectString(QStringLiteral("1 2 3"));
    ASSERT_GE(re.Match(), 0);
    // The old subject still had matches left, but the new one drops that position. MatchNext must
    // not go on from it.
    re.SetSubjectString(QStringLiteral("x 42"));
    EXPECT_EQ(re.MatchNext(), -1) << "a new subject needs a new first match";
    ASSERT_GE(re.Match(), 0);
    EXPECT_EQ(re.MatchedString(), QStringLiteral("42"));

    re.SetCompileOptions(TDIRegExCustom::coDotAll);
    re.SetMatchPatternString(QStringLiteral("abc"));
    re.SetSubjectString(QStringLiteral("ABC"));
    EXPECT_LT(re.Match(), 0) << "dot-all only is case-sensitive";
    re.SetMatchPatternString(QStringLiteral("a.c"));
    // "A\nC" stands first but differs in case, so finding "a\nc" shows that both effects of the
    // options outlived the change of pattern.
    re.SetSubjectString(QStringLiteral("A\nC a\nc"));
    ASSERT_GE(re.Match(), 0) << "a later pattern keeps the options";
    EXPECT_EQ(re.MatchedString(), QStringLiteral("a\nc"));

    // Only the options change here; pattern and subject stay. Match must apply the new options and
    // start from the beginning, which now finds "A\nC".
    re.SetCompileOptions(TDIRegExCustom::coDefault);
    ASSERT_GE(re.Match(), 0);
    EXPECT_EQ(re.MatchedString(), QStringLiteral("A\nC"));
}

TEST(DIRegExCustom, SharedCompiledPatternsAreSafeAcrossThreads)
{
    const QString page = QString(QStringLiteral("<li><a href=\"/x%1\">x</a></li>")).repeated(200);
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread adds only to its own element, so the counts
    // need no lock.
    std::vector<int> counts(8, 0);
    for (int t = 0; t < 8; ++t) {
        // t is copied because the loop goes on changing it while the thread runs; the rest is
        // shared by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // Half the threads share one pattern, the others each make their own.
                const QString shared = QStringLiteral("href=\"([^\"]+)\"");
                // The added (?#...) is a comment inside the pattern: it makes the text different
                // for each even t without changing what matches. Odd threads all use the same
                // text.
                const QString pattern = (t % 2) ? shared : shared + QStringLiteral("(?#%1)").arg(t);
                counts[t] += RegExCount(pattern, page);
            }
        });
    }
    // All threads must end before the counts are read and before the locals they refer to go out
    // of scope.
    for (auto& th : threads)
        th.join();
    // Each of the 50 rounds finds the 200 links of the page, so each thread must reach 10000.
    for (int c : counts)
        EXPECT_EQ(c, 50 * 200);
}
