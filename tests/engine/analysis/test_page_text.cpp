/*
 * Checks the text functions under the analyser one by one, without a server. StripTags,
 * KeepWordChars and CollapseSpaces are tested on their own, then HtmlToText as the whole way from
 * markup to word text. The last two tests cover word counting, trimming, and how a search phrase
 * is normalised and highlighted.
 */
#include "analysis/PageText.h"
#include "analysis/TPageAnalysis.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

TEST(PageText, StripTagsRemovesTagsLeavingASpaceAndKeepsAnUnclosedRest)
{
    // Each "<" leaves a space, even one that is never closed, and the result is trimmed at both
    // ends but not collapsed: "</p><p>" leaves two spaces. A tag runs from its "<" to the next
    // ">", so "a<b c<d e>f" loses everything between a and f, and in "x<<y>>z" the second ">"
    // stays as text.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a<b>c", "a c"},
        {"<p>one</p><p>two</p>", "one  two"},
        {"plain text", "plain text"},
        {"", ""},
        {"  \t\r\n lead <i>x</i> \n", "lead  x"},
        {"text < more", "text  < more"},
        {"a<b>c<d", "a c <d"},
        {"a<b c<d e>f", "a f"},
        {"x<<y>>z", "x >z"},
        {"keep > alone", "keep > alone"},
        {"<br><br>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(StripTags(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
    }
}

TEST(PageText, KeepWordCharsKeepsLowerLettersDigitsAndFourMarks)
{
    // Apostrophes vanish without a gap, so "don't" stays one word; other unwanted characters
    // become one space each.
    EXPECT_EQ(KeepWordChars(QStringLiteral("don't stop-me_now. 42!")), QStringLiteral("dont stop-me_now. 42 "));
    // Capitals are not kept either: three of them and the blank give four spaces. Text has to be
    // lowered before it gets here.
    EXPECT_EQ(KeepWordChars(QStringLiteral("ABC xyz")), QStringLiteral("    xyz"));
    EXPECT_EQ(KeepWordChars(QStringLiteral("caf\u00e9 \u4e2d\t\r\n")), QStringLiteral("caf      "));
    EXPECT_EQ(KeepWordChars(QStringLiteral("''")), QString());
}

TEST(PageText, CollapseSpacesJoinsBreaksAndEndsWithALineBreak)
{
    // Spaces and line breaks in a row become one space, and those at the end give way to the line
    // break. A single leading space survives, tabs are left alone, and empty input gets no line
    // break.
    EXPECT_EQ(CollapseSpaces(QStringLiteral("a  b\r\n\r\nc   ")), QStringLiteral("a b c\r\n"));
    EXPECT_EQ(CollapseSpaces(QStringLiteral("  a")), QStringLiteral(" a\r\n"));
    EXPECT_EQ(CollapseSpaces(QStringLiteral("a\tb")), QStringLiteral("a\tb\r\n"));
    EXPECT_EQ(CollapseSpaces(QStringLiteral("   ")), QStringLiteral(" \r\n"));
    EXPECT_EQ(CollapseSpaces(QString()), QString());
}

TEST(PageText, HtmlToTextGivesTheWordTextOfAPage)
{
    // Script and style go with their contents, entities become gaps, and a dash survives only
    // inside a word: "well-known" stays whole while "-dash" loses its mark. A space before a dot
    // is closed up. Input without any words gives an empty string, not a lone line break.
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"<html><head><title>t</title><script>var a = '<b>x</b>';</script><style>p{}</style></head>"
         "<body><p>hello - world &#169; it's here .</p></body></html>",
         "t hello world its here.\r\n"},
        {"a&nbsp;b &quot;c&quot; &raquo; d", "a b c d\r\n"},
        {"well-known -dash dash- x", "well-known dash dash x\r\n"},
        {"no markup at all", "no markup at all\r\n"},
        {"text <unclosed tag and more", "text unclosed tag and more\r\n"},
        {"", ""},
        {"<p></p>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(TPageAnalysis::HtmlToText(QString::fromLatin1(c.html)), QString::fromLatin1(c.text));
    }
}

TEST(PageText, WordCountOfCountsRunsOfLettersDigitsDashAndDot)
{
    EXPECT_EQ(TPageAnalysis::WordCountOf(QStringLiteral("one two-three 4.5\r\n")), 3);
    // The underscore separates words here although KeepWordChars keeps it, so "a_b" counts as two.
    EXPECT_EQ(TPageAnalysis::WordCountOf(QStringLiteral("a_b")), 2);
    EXPECT_EQ(TPageAnalysis::WordCountOf(QString()), 0);
    EXPECT_EQ(TPageAnalysis::WordCountOf(QStringLiteral("   ")), 0);
    // The trim functions take off one character at most, not the whole run.
    EXPECT_EQ(TPageAnalysis::TrimLeadingChar(u'.', QStringLiteral("..x.")), QStringLiteral(".x."));
    EXPECT_EQ(TPageAnalysis::TrimTrailingChar(u'.', QStringLiteral(".x..")), QStringLiteral(".x."));
    EXPECT_EQ(TPageAnalysis::TrimTrailingChar(u'.', QString()), QString());
}

TEST(PageText, PhraseIsNormalisedAndHighlightedIgnoringCase)
{
    const struct {
        const char* phrase;
        const char* page;
    } cases[] = {{"blue widgets", "blue widgets"},
                 {"blue  widgets", "blue widgets"},
                 {"blue   widgets", "blue  widgets"},
                 {"web 2 .0", "web 2.0"},
                 {"c++ tips", "c  tips"},
                 {"Blue", " lue"},
                 {"", "123QWERTYUI67tbdfgCVBNM"},
                 {"!!!", "  "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phrase);
        TPageAnalysis analysis(QStringLiteral("http://a.example/"), QString::fromLatin1(c.phrase));
        EXPECT_EQ(analysis.PagePhrase(), QString::fromLatin1(c.page));
        EXPECT_EQ(analysis.Info().Phrase, QString::fromLatin1(c.phrase));
    }
    TPageAnalysis analysis(QStringLiteral("http://a.example/"), QStringLiteral("web 2.0"));
    // The dot is escaped because the phrase is used as a pattern; unescaped it would match "web
    // 2x0" as well.
    EXPECT_EQ(analysis.QuotedPhrase(), QStringLiteral("web 2\\.0"));
    EXPECT_EQ(analysis.Highlight(QStringLiteral("Web 2.0 and web 2.0")),
              QStringLiteral("<b>web 2.0</b> and <b>web 2.0</b>"));
    EXPECT_EQ(analysis.Highlight(QStringLiteral("web 2x0")), QStringLiteral("web 2x0"));
    EXPECT_FALSE(analysis.HighlightedText(QStringLiteral("nothing")).ContainsPhrase());
    EXPECT_TRUE(analysis.HighlightedText(QStringLiteral("about web 2.0")).ContainsPhrase());
}
