/*
 * Compares hashing, Base64 and three kinds of percent encoding with fixed expected texts. The main
 * point is which bytes a text turns into first: UTF-8 for the hash and the percent encodings, one
 * byte per character for Base64.
 */
#include <gtest/gtest.h>

#include "util/Encoding.h"

TEST(SHA1Hash, UpperCaseHexOfTheText)
{
    EXPECT_EQ(SHA1Hash(QStringLiteral("abc")), QStringLiteral("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    // A null text hashes like zero bytes of input; this is the well-known SHA-1 of nothing.
    EXPECT_EQ(SHA1Hash(QString()), QStringLiteral("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"));
    EXPECT_EQ(SHA1Hash(QStringLiteral("The quick brown fox jumps over the lazy dog")),
              QStringLiteral("2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12"));
    EXPECT_EQ(SHA1Hash(QStringLiteral("\u00e9")), QStringLiteral("BF15BE717AC1B080B4F1C456692825891FF5073D"))
        << "UTF-8 bytes";
    EXPECT_NE(SHA1Hash(QStringLiteral("\u00e9")), SHA1Hash(QStringLiteral("\u00e8")))
        << "different names never share a report file";
}

TEST(Base64Encode, EightBitBytesWithoutLineBreaks)
{
    EXPECT_EQ(Base64Encode(QStringLiteral("Man")), QStringLiteral("TWFu"));
    EXPECT_EQ(Base64Encode(QStringLiteral("Ma")), QStringLiteral("TWE="));
    // The character becomes the single byte E9. As UTF-8 it would be C3 A9 and give "w6k="
    // instead.
    EXPECT_EQ(Base64Encode(QStringLiteral("\u00e9")), QStringLiteral("6Q=="));
    EXPECT_EQ(Base64Encode(QStringLiteral("\u0100")), QStringLiteral("Pw==")) << "beyond 8 bits: '?'";
    // 300 bytes encode to 400 characters, far beyond the 76 at which MIME encoders break lines.
    EXPECT_FALSE(Base64Encode(QString(300, QLatin1Char('x'))).contains(QLatin1Char('\n')));
}

TEST(PercentEncodings, Table)
{
    struct Case
    {
        // The three encoders share one signature, so a single table can drive them all.
        QString (*encode)(const QString&);
        const char* name;
        QString text;
        QString expected;
    };
    // PercentEncode keeps the marks that structure an address, but encodes '+', '~', '#' and '%'
    // itself, so encoding a text twice changes it again. UrlEncode encodes '&', '=', '/' and ':'
    // too but keeps '?', and a space becomes %20 before the '?' and '+' after it: "a b?c d&e"
    // gives "a%20b?c+d%26e". ParamsEncode keeps '&', '=', '+', ':', '?' and '/', and writes a
    // space as %20.
    const Case cases[] = {
        {PercentEncode, "percent", QStringLiteral("http://a.com/p?x=1&y=a b"), QStringLiteral("http://a.com/p?x=1&y=a%20b")},
        {PercentEncode, "percent", QStringLiteral("a+b;c:d_e-f.g"), QStringLiteral("a%2Bb;c:d_e-f.g")},
        {PercentEncode, "percent", QStringLiteral("50%~#"), QStringLiteral("50%25%7E%23")},
        {PercentEncode, "percent", QStringLiteral("\u00e9\u20ac"), QStringLiteral("%C3%A9%E2%82%AC")},
        {PercentEncode, "percent", QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("%F0%9F%98%80")},
        {PercentEncode, "percent", QStringLiteral("\n"), QStringLiteral("%0A")},

        {UrlEncode, "query", QStringLiteral("a b?c d&e"), QStringLiteral("a%20b?c+d%26e")},
        {UrlEncode, "query", QStringLiteral("c++ = fun"), QStringLiteral("c%2B%2B%20%3D%20fun")},
        {UrlEncode, "query", QStringLiteral("caf\u00e9 ?cr\u00e8me"), QStringLiteral("caf%C3%A9%20?cr%C3%A8me")},
        {UrlEncode, "query", QStringLiteral("a/b:c~d"), QStringLiteral("a%2Fb%3Ac%7Ed")},
        {UrlEncode, "query", QStringLiteral("A-z_0.9"), QStringLiteral("A-z_0.9")},

        {ParamsEncode, "parameter", QStringLiteral("a b&c"), QStringLiteral("a%20b&c")},
        {ParamsEncode, "parameter", QStringLiteral("\u00e9"), QStringLiteral("%C3%A9")},
        {ParamsEncode, "parameter", QStringLiteral("site:a.com +x=y?/"), QStringLiteral("site:a.com%20+x=y?/")},
        {ParamsEncode, "parameter", QStringLiteral("*#%<> []"), QStringLiteral("%2A%23%25%3C%3E%20%5B%5D")},
        {ParamsEncode, "parameter", QStringLiteral("a\tb\u20ac"), QStringLiteral("a%09b%E2%82%AC")},
    };
    // The name is printed because a function pointer would not tell which encoder failed.
    for (const Case& c : cases)
        EXPECT_EQ(c.encode(c.text), c.expected) << c.name << ": " << c.text.toStdString();
}
