/*
 * Checks how text is percent-encoded for form bodies and for addresses by comparing encoder
 * results with fixed examples. Form values escape their separators, while the two address encoders
 * leave some of them alone.
 */
#include "net/FormEncoding.h"
#include "net/TWebStuff.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(FormEncode, KeepsSeparatorsInsideValuesFromSplittingTheForm)
{
    struct Case
    {
        QString text;
        QByteArray encoded;
    };
    const Case cases[] = {
        {QStringLiteral("plain-Text_1.2*"), "plain-Text_1.2*"},
        {QStringLiteral("a b"), "a+b"},
        {QStringLiteral("1+1=2 & more"), "1%2B1%3D2+%26+more"},
        {QStringLiteral("caf\u00e9"), "caf%C3%A9"},
        {QStringLiteral("\u65e5\u672c"), "%E6%97%A5%E6%9C%AC"},
        {QStringLiteral("\U0001F600"), "%F0%9F%98%80"},
        {QStringLiteral("%41?/#"), "%2541%3F%2F%23"},
        {QString(), ""},
    };
    // "1+1=2 & more" becomes "1%2B1%3D2+%26+more": only spaces turn into bare plus signs, so a
    // real plus must be escaped.
    for (const Case& c : cases)
        EXPECT_EQ(FormEncode(c.text), c.encoded) << c.text.toStdString();
}

// The client offers the program's two address encodings; the examples are
// the ones callers rely on.
TEST(TWebStuffEncodings, QueryAndParameterEncodingExamples)
{
    // A space becomes %20 before the question mark but a plus after it.
    EXPECT_EQ(TWebStuff::UrlEncode(QStringLiteral("a b?c d&e")), QStringLiteral("a%20b?c+d%26e"));
    EXPECT_EQ(TWebStuff::ParamsEncode(QStringLiteral("a b&c")), QStringLiteral("a%20b&c"));
    EXPECT_EQ(TWebStuff::ParamsEncode(QStringLiteral("\u00e9")), QStringLiteral("%C3%A9"));
    EXPECT_EQ(TWebStuff::ParamsEncode(QStringLiteral("site:a.com +x")), QStringLiteral("site:a.com%20+x"));
}
