/*
 * Checks the small text and list routines: replacing, trimming, counting, formatting, splitting,
 * searching and comparing. The rows mostly pin down edge cases, such as empty input, letter case
 * and repeated items, since the routines differ here: some ignore case and others do not. Apart
 * from the percent test, which swaps the default locale and puts it back, the tests share no
 * state.
 */
#include <gtest/gtest.h>

#include "util/ListHelpers.h"
#include "util/TextHelpers.h"

#include <QLocale>

TEST(StrRpl, PairsActInTurnIgnoringCase)
{
    // The second pair works on the result of the first: "abc" becomes "Bbc", and then both B and b
    // turn into x. The order of the pairs therefore matters.
    EXPECT_EQ(StrRpl(QStringLiteral("abc"), {QStringLiteral("A"), QStringLiteral("B")},
                     {QStringLiteral("B"), QStringLiteral("x")}),
              QStringLiteral("xxc"));
    EXPECT_EQ(StrRpl(QStringLiteral("%%Score%% of %%MAX%%"), {QStringLiteral("%%score%%"), QStringLiteral("%%max%%")},
                     {7, 9.5}),
              QStringLiteral("7 of 9.5"))
        << "numbers are turned into their text";
    EXPECT_EQ(StrRpl(QStringLiteral("abc"), {QString()}, {QStringLiteral("x")}), QStringLiteral("abc"))
        << "an empty old value occurs nowhere";
    EXPECT_EQ(StrRpl(QStringLiteral("abc"), {}, {}), QStringLiteral("abc"));
}

TEST(StrRpl, UnequalListsRaiseTheLengthError)
{
    // A try block instead of EXPECT_THROW, because the exact message is checked too. FAIL() covers
    // the case that nothing is thrown.
    try {
        StrRpl(QStringLiteral("abc"), {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("x")});
        FAIL() << "no error raised";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Eepp. StrRpl length error");
    }
}

TEST(TextHelpers, SmallRoutines)
{
    // Removes each occurrence, ignoring case, not just a leading one.
    EXPECT_EQ(RemoveText(QStringLiteral("WWW."), QStringLiteral("www.a.com/www.b")), QStringLiteral("a.com/b"));
    EXPECT_EQ(RemoveText(QString(), QStringLiteral("abc")), QStringLiteral("abc"));

    // The character is added only when it is not yet there, so a second call changes nothing, and
    // an empty text becomes the character alone.
    EXPECT_EQ(AddTrailingChar(QLatin1Char('/'), QStringLiteral("a")), QStringLiteral("a/"));
    EXPECT_EQ(AddTrailingChar(QLatin1Char('/'), QStringLiteral("a/")), QStringLiteral("a/"));
    EXPECT_EQ(AddTrailingChar(QLatin1Char('/'), QString()), QStringLiteral("/"));
    // Takes off a single character even when several stand at the end.
    EXPECT_EQ(RemoveTrailingChar(QLatin1Char('/'), QStringLiteral("a//")), QStringLiteral("a/"));
    EXPECT_EQ(RemoveTrailingChar(QLatin1Char('/'), QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_EQ(RemoveTrailingChar(QLatin1Char('/'), QString()), QString());

    EXPECT_EQ(TruncateText(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(TruncateText(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    EXPECT_EQ(DefaultIfEmpty(QString(), QStringLiteral("n/a")), QStringLiteral("n/a"));
    // Only a text of length 0 counts as empty; a blank one is kept.
    EXPECT_EQ(DefaultIfEmpty(QStringLiteral(" "), QStringLiteral("n/a")), QStringLiteral(" "));
    EXPECT_EQ(BoolToText(true), QStringLiteral("true"));
    EXPECT_EQ(BoolToText(false), QStringLiteral("false"));
    // An empty last item still gets its separator, hence the ", " at the end.
    EXPECT_EQ(JoinText({QStringLiteral("a"), QStringLiteral("b"), QString()}, QStringLiteral(", ")),
              QStringLiteral("a, b, "));
}

TEST(TextHelpers, PunctuationBecomesSpacesExceptHyphenBackquoteTilde)
{
    // Holds one mark between each two letters, including tab and both line-end characters, so a
    // mark missing from the set shows up at its own place.
    const QString in = QStringLiteral("a-b`c~d,e.f!g\"h#i$j%k&l'm(n)o*p+q/r:s;t<u=v>w?x@y[z\\A]B^C_D{E|F}G\tH\nI\rJ\u00e9");
    const QString out = PunctuationToSpaces(in);
    EXPECT_EQ(out, QStringLiteral("a-b`c~d e f g h i j k l m n o p q r s t u v w x y z A B C D E F G H I J\u00e9"));
    // Each mark becomes exactly one space and runs are not merged, so positions in the result
    // still match the input.
    EXPECT_EQ(out.size(), in.size());

    // Only characters below 256 are looked up in the set.
    EXPECT_EQ(ReplaceCharsWithSpace(QStringLiteral("a\u0101b;"), QStringLiteral("\u0101;")), QStringLiteral("a\u0101b "));
}

TEST(TextHelpers, CapitalizeWordsAfterPlainSpacesOnly)
{
    // Only the letter at the start or after a space changes; spaces are kept as they are, doubled
    // ones too.
    EXPECT_EQ(CapitalizeWords(QStringLiteral("  hello  wide world")), QStringLiteral("Hello  Wide World"));
    // The accented first letter stays small, while the plain v after the space is raised.
    EXPECT_EQ(CapitalizeWords(QStringLiteral("\u00e9lan vital")), QStringLiteral("\u00e9lan Vital"));
    // Neither the tab nor the hyphen starts a new word, and letters inside a word keep their case:
    // mIXED becomes MIXED.
    EXPECT_EQ(CapitalizeWords(QStringLiteral("a\tb-c mIXED")), QStringLiteral("A\tb-c MIXED"));
    EXPECT_EQ(CapitalizeWords(QString()), QString());
}

TEST(TextHelpers, Counting)
{
    // Ignores case, unlike CountOccurrences below: 'A' finds the three small a's.
    EXPECT_EQ(CountChar(QStringLiteral("Banana"), QLatin1Char('A')), 3);
    EXPECT_EQ(CountChar(QStringLiteral("   "), QLatin1Char(' ')), 0) << "blank text counts nothing";
    // The length 3 is given because a zero-terminated reading would end after the "a". The zero
    // character is in the text, yet the count is 0.
    EXPECT_EQ(CountChar(QStringView(u"a\0b", 3).toString(), QChar(0)), 0);

    EXPECT_EQ(CountOccurrences(QStringLiteral("/"), QStringLiteral("http://example.com/b")), 3);
    // Matches do not overlap: after "aa" at position 0 the search goes on at 2, where a single "a"
    // is left.
    EXPECT_EQ(CountOccurrences(QStringLiteral("aa"), QStringLiteral("aaa")), 1);
    EXPECT_EQ(CountOccurrences(QStringLiteral("A"), QStringLiteral("aaa")), 0) << "case-sensitive";
    EXPECT_EQ(CountOccurrences(QString(), QStringLiteral("aaa")), 0);
    EXPECT_EQ(CountOccurrences(QStringLiteral("a"), QString()), 0);
}

TEST(TextHelpers, SafeDivideAndPercentInTheLocalesFormat)
{
    EXPECT_DOUBLE_EQ(SafeDivide(1, 4), 0.25);
    // The result is 0 for a zero divisor and also when either number is negative, so -5 / 2 gives
    // 0 and not -2.5.
    EXPECT_EQ(SafeDivide(5, 0), 0);
    EXPECT_EQ(SafeDivide(-5, 2), 0);
    EXPECT_EQ(SafeDivide(5, -2), 0);

    // At most two decimals, with trailing zeros dropped: 33.33, but 100 and not 100.00. A total of
    // 0 gives "0 %".
    EXPECT_EQ(FormatPercent(1, 3), QStringLiteral("33.33 %"));
    EXPECT_EQ(FormatPercent(5, 0), QStringLiteral("0 %"));
    EXPECT_EQ(FormatPercent(2, 2), QStringLiteral("100 %"));
    EXPECT_EQ(FormatPercent(25, 1), QStringLiteral("2500 %")) << "no group separator";

    // A default-constructed QLocale copies the current default. It is put back below, as later
    // tests in this process would otherwise format numbers the German way.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatPercent(1, 3), QStringLiteral("33,33 %"));
    QLocale::setDefault(saved);
}

TEST(SplitText, DelimitedTextRules)
{
    struct Case
    {
        QString text;
        QStringList expected;
    };
    // The delimiter splits, and so does a space outside quotes; spaces around a delimiter are
    // dropped. Two delimiters in a row give an empty item, and so does one at the very end:
    // "a..b." makes four items. With a space after it, as in "a. ", no empty item follows. Quotes
    // protect the delimiter, a doubled quote inside them stands for one, and an unclosed quote
    // runs to the end. Text right after a closing quote starts a new item. Blank text gives no
    // items.
    const Case cases[] = {
        {QStringLiteral("a..b."), {QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}},
        {QStringLiteral("a b"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("  a . b "), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("\"a.b\".c"), {QStringLiteral("a.b"), QStringLiteral("c")}},
        {QStringLiteral("\"say \"\"hi\"\" now\".x"), {QStringLiteral("say \"hi\" now"), QStringLiteral("x")}},
        {QStringLiteral(".a"), {QString(), QStringLiteral("a")}},
        {QStringLiteral("a. "), {QStringLiteral("a")}},
        {QStringLiteral("\"unclosed"), {QStringLiteral("unclosed")}},
        {QStringLiteral("\"a\"b.c"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("\u00e9t\u00e9.caf\u00e9"), {QStringLiteral("\u00e9t\u00e9"), QStringLiteral("caf\u00e9")}},
        {QString(), {}},
        {QStringLiteral("   "), {}},
    };
    // Used for all the cases without being cleared, so SplitText has to replace what the list held
    // before.
    QStringList list{QStringLiteral("old")};
    for (const Case& c : cases) {
        SplitText(QLatin1Char('.'), c.text, list);
        EXPECT_EQ(list, c.expected) << c.text.toStdString();
    }
    SplitText(QLatin1Char(','), QStringLiteral("red, green,,blue"), list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("red"), QStringLiteral("green"), QString(), QStringLiteral("blue")}));
}

TEST(BinarySearch, FindsEveryItemOfASortedListAndNothingElse)
{
    EXPECT_EQ(BinarySearch(QStringLiteral("a"), {}), -1);
    const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_EQ(BinarySearch(QStringLiteral("c"), abc), 2);
    EXPECT_EQ(BinarySearch(QStringLiteral("B"), abc), -1) << "ordinal, case-sensitive";
    EXPECT_EQ(BinarySearch(QStringLiteral("a"), {QStringLiteral("a")}), 0);
    EXPECT_EQ(BinarySearch(QStringLiteral("b"), {QStringLiteral("a")}), -1);

    // Every size up to 40: each item is found at its place, each gap misses.
    for (int n = 1; n <= 40; ++n) {
        // Keys carry even numbers, k000, k002 and so on, and the odd ones fall into the gaps,
        // including the one after the last key. Padding to three digits makes text order the same
        // as number order.
        QStringList list;
        for (int i = 0; i < n; ++i)
            list << QStringLiteral("k%1").arg(i * 2, 3, 10, QLatin1Char('0'));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(BinarySearch(list.at(i), list), i) << n;
            EXPECT_EQ(BinarySearch(QStringLiteral("k%1").arg(i * 2 + 1, 3, 10, QLatin1Char('0')), list), -1) << n;
        }
        // "a" sorts before all the keys and "z" after them, so both ends of the search are tried.
        EXPECT_EQ(BinarySearch(QStringLiteral("a"), list), -1);
        EXPECT_EQ(BinarySearch(QStringLiteral("z"), list), -1);
    }
}

TEST(CountListDifferences, CountsEachMissingOccurrenceBothWays)
{
    const QStringList a{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("x"),
                        QStringLiteral("x")};
    const QStringList b{QStringLiteral("B"), QStringLiteral("c")};
    // Each item is looked up in the other list, ignoring case. From a, "a" and both "x" are
    // missing, which makes 3, while both "b" are satisfied by the single "B". From b only "c" is
    // missing, which adds 1. How often a shared item occurs is not compared.
    EXPECT_EQ(CountListDifferences(a, b), 3 + 1);
    EXPECT_EQ(CountListDifferences(b, a), 4);
    EXPECT_EQ(CountListDifferences(a, a), 0);
    EXPECT_EQ(CountListDifferences({}, {}), 0);
    // With case taken into account, each list lacks the other's item, so the one pair counts
    // twice.
    EXPECT_EQ(CountListDifferences({QStringLiteral("a")}, {QStringLiteral("A")}, Qt::CaseSensitive), 2);
}
