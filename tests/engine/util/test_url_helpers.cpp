/*
 * Checks how URL strings gain or lose a scheme, and how single parts such as host, path or
 * top-level domain are cut out of them. The tests compare whole results for literal inputs and
 * share no changing state, so they can run in any order. GetUrlPart has two distinct negative
 * results: an empty string when a recognised URL lacks the part, and the marker text in kFailed
 * when the input does not match at all.
 */
#include <gtest/gtest.h>

#include "util/UrlHelpers.h"

namespace {
// Spelled out here instead of taken from the helpers' own constant, so that a changed marker makes
// a test fail.
const QString kFailed = QStringLiteral("RegMatchFailed");
}

TEST(UrlHelpers, SchemeHelpers)
{
    EXPECT_EQ(AddHttp(QStringLiteral("localhost")), QString());
    EXPECT_EQ(AddHttp(QStringLiteral("example.com")), QStringLiteral("http://example.com"));
    EXPECT_EQ(AddHttp(QStringLiteral("HTTP://a.b")), QStringLiteral("http://HTTP://a.b")) << "case-sensitive search";
    EXPECT_EQ(AddHttp(QStringLiteral("https://a.b")), QStringLiteral("https://a.b"));

    EXPECT_EQ(EnsureScheme(QStringLiteral("a.b")), QStringLiteral("http://a.b"));
    EXPECT_EQ(EnsureScheme(QStringLiteral("ftp://a.b")), QStringLiteral("ftp://a.b"));

    EXPECT_EQ(RemoveHttp(QStringLiteral("http://example.com/?u=https://example.net")),
              QStringLiteral("example.com/?u=example.net"));
    // RemoveHttp ignores the case of the scheme, unlike AddHttp above, and leaves the case of the
    // host alone.
    EXPECT_EQ(RemoveHttp(QStringLiteral("HTTPS://Example.com")), QStringLiteral("Example.com"));
    EXPECT_EQ(RemoveHttp(QStringLiteral("example.com")), QStringLiteral("example.com"));
    EXPECT_EQ(RemoveHttp(QStringLiteral("ftp://example.com")), QStringLiteral("ftp://example.com"));

    // Three changes at once: the outer blanks go, a scheme is added, and a slash is put between
    // the host and "?".
    EXPECT_EQ(NormalizeUrl(QStringLiteral(" example.com?a=1 ")), QStringLiteral("http://example.com/?a=1"));
    EXPECT_EQ(NormalizeUrl(QStringLiteral("http://example.com/p?a=1")), QStringLiteral("http://example.com/p?a=1"));
    EXPECT_EQ(NormalizeUrl(QStringLiteral("http://example.com/?a=1")), QStringLiteral("http://example.com/?a=1"));
    // With a second "?" the slash is not inserted; only the scheme is added.
    EXPECT_EQ(NormalizeUrl(QStringLiteral("example.com?a=1?b")), QStringLiteral("http://example.com?a=1?b"));
    EXPECT_EQ(NormalizeUrl(QStringLiteral("nodot")), QString());
}

TEST(GetUrlPart, PartsOfAUrlAndTheFallbacks)
{
    struct Case
    {
        const char* url;
        int part;
        QString expected;
    };
    const Case cases[] = {
        {"https://www.example.com/a/b.html?x=1&y=%20", upScheme, QStringLiteral("https")},
        {"https://www.example.com/a/b.html?x=1&y=%20", upHost, QStringLiteral("www.example.com")},
        {"https://www.example.com/a/b.html?x=1&y=%20", upPath, QStringLiteral("/a/b.html")},
        {"https://www.example.com/a/b.html?x=1&y=%20", upQuery, QStringLiteral("?x=1&y=%20")},
        {"https://www.example.com/a/b.html?x=1&y=%20", upPathAndQuery, QStringLiteral("/a/b.html?x=1&y=%20")},
        {"ftp://files.example.org/x", upHost, QStringLiteral("files.example.org")},
        {"see HTTP://Example.COM/x now", upHost, QStringLiteral("Example.COM")},
        {"http://example.com", upPath, QString()},
        {"http://example.com", upQuery, QString()},
        {"http://127.0.0.1:8080/p", upHost, QStringLiteral("127.0.0.1")},
        {"www.example.com/page", upHost, QStringLiteral("www.example.com")},
        {"example.co.uk", upHost, QStringLiteral("example.co.uk")},
        {"www.example.com/page", upPath, kFailed},
        {"nothing", upHost, kFailed},
        {"", upHost, kFailed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetUrlPart(QString::fromUtf8(c.url), c.part), c.expected) << c.url << " part " << c.part;
    // Ties the literal used in the table to the constant that callers compare with.
    EXPECT_EQ(QString::fromLatin1(kRegMatchFailed), kFailed);
}

TEST(GetUrlPart, HostWithoutWww)
{
    EXPECT_EQ(GetHostWithoutWww(QStringLiteral("http://WWW.example.com/x"), upHost, false), QStringLiteral("example.com"));
    EXPECT_EQ(GetHostWithoutWww(QStringLiteral("http://WWW.example.com/x"), upHost, true),
              QStringLiteral("WWW.example.com"));
    EXPECT_EQ(GetHostWithoutWww(QStringLiteral("www.example.com"), upHost, false), QStringLiteral("example.com"));
}

TEST(GetTopLevelDomain, LastLabelOrCountryPair)
{
    // In these rows a two-letter ending brings the label before it along once the host has three
    // labels or more. So "shop.example.de" gives "example.de", while "example.de" gives only "de".
    // Hosts without a dot give an empty string.
    const struct
    {
        const char* url;
        const char* expected;
    } cases[] = {
        {"http://www.example.com", "com"},
        {"http://example.co.uk", "co.uk"},
        {"http://shop.example.co.uk/basket", "co.uk"},
        {"http://shop.example.de", "example.de"},
        {"http://example.de", "de"},
        {"http://www.example.info", "info"},
        {"http://localhost", ""},
        {"nothing", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTopLevelDomain(QString::fromUtf8(c.url)), QString::fromUtf8(c.expected)) << c.url;
}
