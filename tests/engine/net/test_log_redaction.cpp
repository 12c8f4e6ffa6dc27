/*
 * Checks that addresses and cookies lose their secrets before they are logged, while the parts
 * that help to trace a problem stay readable.
 */
#include "net/LogRedaction.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(LogRedaction, AddressLosesCredentialsAndSecretParametersOnly)
{
    struct Case
    {
        const char* url;
        const char* logged;
    };
    // Parameter names are matched whole: "key" is masked, yet "keywords[]" keeps its value
    // although it begins the same way. Credentials before the host are dropped, not starred.
    const Case cases[] = {
        {"http://example.com/search?q=kw&start=10", "http://example.com/search?q=kw&start=10"},
        {"http://api.example.com/v5.4/json.php?auth_token=kelpy58367295&time=1&keywords[]=a",
         "http://api.example.com/v5.4/json.php?auth_token=***&time=1&keywords[]=a"},
        {"https://user:pw@example.com/p?x=1", "https://example.com/p?x=1"},
        {"http://e.com/?appid=ABC&key=K&api_key=Z&password=p&q=keyword",
         "http://e.com/?appid=***&key=***&api_key=***&password=***&q=keyword"},
        {"http://e.com/page#frag", "http://e.com/page#frag"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogRedaction::address(QString::fromLatin1(c.url)), QString::fromLatin1(c.logged)) << c.url;
}

TEST(LogRedaction, CookieKeepsNameDomainAndAttributesButNotItsValue)
{
    const QByteArray cookie = "SID=s3cr3tvalue; Path=/; Domain=.example.com; HttpOnly";
    EXPECT_EQ(LogRedaction::cookieName(cookie), QStringLiteral("SID"));
    // The leading dot of the Domain attribute is removed. A cookie without that attribute belongs
    // to the host that sent it, as the next line shows.
    EXPECT_EQ(LogRedaction::cookieDomain(cookie, QStringLiteral("www.example.com")), QStringLiteral("example.com"));
    EXPECT_EQ(LogRedaction::cookieDomain("a=b; Path=/", QStringLiteral("host.test")), QStringLiteral("host.test"));
    const QString logged = LogRedaction::setCookie(cookie);
    EXPECT_EQ(logged, QStringLiteral("SID=***; Path=/; Domain=.example.com; HttpOnly"));
    EXPECT_FALSE(logged.contains(QStringLiteral("s3cr3t")));
    // Text without an equals sign is taken as a bare name and still gets the mask.
    EXPECT_EQ(LogRedaction::setCookie("lonely"), QStringLiteral("lonely=***"));
}
