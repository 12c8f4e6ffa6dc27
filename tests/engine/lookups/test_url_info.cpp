/*
 * Checks the lookups of TUrlInfo (host address, PageRank, traffic rank) and the recognition of web
 * addresses, with a fake resolver and a local server in place of the network. A test sets up the
 * answer, puts an address into Url, calls a Get method and then looks at the value and often at
 * the recorded request. Answer texts are also handed straight to the reading functions, which
 * covers malformed ones without a request. A lookup that fails gives a neutral value, an empty
 * text or 0, and not an error.
 */
#include "LookupTestSupport.h"

#include "engines/lookups/TUrlInfo.h"
#include "engines/lookups/WebAddress.h"

#include <QUrlQuery>

#include <climits>

namespace {

class UrlInfo : public ::testing::Test
{
protected:
    FakeClock clock;
    // No test hands this to TUrlInfo: it takes effect by existing, and a name that was not set
    // counts as unknown.
    FakeResolver resolver;
    FixtureServer server;
    ServiceOverrides services{server};

    void ServeRank(std::string answer) { server.serveText(ServicePaths::PageRank + "/search", std::move(answer), "text/plain"); }
    void ServeTrafficRank(std::string answer)
    {
        server.serveText(ServicePaths::KeywordData + "/v5.4/json.php", std::move(answer), "application/json");
    }
};

} // namespace

TEST_F(UrlInfo, HostIpComesFromTheResolverAndAnUnknownHostGivesAnEmptyText)
{
    resolver.set(QStringLiteral("www.known.example"), QStringLiteral("192.0.2.7"));
    TUrlInfo info;
    info.Url = QStringLiteral("http://www.known.example/some/page.html?x=1");
    EXPECT_EQ(info.GetHostIP(), QStringLiteral("192.0.2.7"));
    EXPECT_EQ(info.HostIPFailure(), QString());
    // Reusing the object shows that the result follows Url and that nothing is kept from the
    // lookup before.
    info.Url = QStringLiteral("http://nowhere.example/");
    EXPECT_EQ(info.GetHostIP(), QString());
    EXPECT_EQ(info.HostIPFailure(), QStringLiteral("the host name was not found"));
    // An address that does not read as a URL is never looked up.
    info.Url = QStringLiteral("not an address");
    EXPECT_EQ(info.GetHostIP(), QString());
    EXPECT_EQ(info.HostIPFailure(), QStringLiteral("the address has no host name"));
    // Host names alone are asked for, without path or query, and in the order of the calls.
    EXPECT_EQ(resolver.asked(), (QStringList{"www.known.example", "nowhere.example"}));
}

TEST(SystemHostResolver, ResolvesADottedAddressWithoutANameServerAndRefusesGarbage)
{
    TSystemHostResolver system;
    EXPECT_EQ(system.ResolveIPv4(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(system.ResolveIPv4(QString()), QString());
    // QStringLiteral keeps the embedded zero character, so all eight characters arrive and the
    // name is not cut down to "bad".
    EXPECT_EQ(system.ResolveIPv4(QStringLiteral("bad\0host")), QString());
    // Why there is no address, without asking a name server: a refused name
    // fails before any lookup.
    EXPECT_EQ(system.Lookup(QStringLiteral("bad\0host")).Failure, QStringLiteral("the address has no valid host name"));
    EXPECT_EQ(system.Lookup(QStringLiteral("127.0.0.1")).Failure, QString());
}

TEST_F(UrlInfo, PageRankRequestCarriesChecksumAddressAgentAndHost)
{
    ServeRank("Rank_1:1:7");
    TUrlInfo info;
    info.Url = QStringLiteral("http://www.site.example/a b");
    EXPECT_EQ(info.GetPageRank(), 7);

    const auto requests = server.requestsTo(ServicePaths::PageRank + "/search");
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& r = requests.front();
    EXPECT_EQ(r.param("client"), "navclient-auto");
    EXPECT_EQ(r.param("features"), "Rank");
    // The checksum is taken over the address as given, with its space, although the query carries
    // that space as %20.
    EXPECT_EQ(QString::fromStdString(r.param("ch")), TUrlInfo::PageRankChecksum(info.Url));
    // The address goes out percent-encoded.
    EXPECT_NE(r.query.find("&q=info:http://www.site.example/a%20b"), std::string::npos) << r.query;
    EXPECT_EQ(QString::fromStdString(r.header("User-Agent")), TUrlInfo::ToolbarUserAgent);
    EXPECT_EQ(r.header("Host"), server.hostAndPort().toStdString());
}

TEST_F(UrlInfo, PageRankAnswersReadOnlyByTheirRankLine)
{
    // One or two digits count as a rank: 99 is read, 100 gives 0. The line may end in a newline,
    // but other text before or after it makes the answer unreadable. A real rank of 0 looks the
    // same to the caller as no rank.
    const struct {
        const char* answer;
        int rank;
    } cases[] = {{"Rank_1:1:10", 10},   {"Rank_1:2:0", 0},          {"Rank_12:345:99", 99},
                 {"Rank_1:1:7\n", 7},   {"Rank_1:1:", 0},            {"Rank_1:1:100", 0},
                 {"no rank here", 0},   {"Rank_1:1:5 trailing", 0},  {"<html>Rank_1:1:4</html>", 0}};
    TUrlInfo info;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(info.ReadPageRank(QString::fromLatin1(c.answer)), c.rank);
    }
    info.Url = QStringLiteral("http://a.example/");
    server.route(ServicePaths::PageRank + "/search", Reply::statusOnly(500));
    EXPECT_EQ(info.GetPageRank(), 0);
}

TEST_F(UrlInfo, ToolbarRequestPutsAgentAndHostBackAlsoWhenItFails)
{
    TUrlInfo info;
    const QString agent = QStringLiteral("Caller agent/1.0");
    info.Http().SetUserAgent(agent);
    info.Http().SetHost(QStringLiteral("caller.example"));

    ServeRank("Rank_1:1:3");
    QString answer;
    // ServeRank sets its answer up under ServicePaths::PageRank, which must be /tb for this
    // literal address to reach it.
    EXPECT_TRUE(info.FetchToolbarPage(server.url("/tb/search?q=x"), answer));
    EXPECT_EQ(answer, QStringLiteral("Rank_1:1:3"));
    // SetUserAgent and SetHost return the value they replace, so setting the same text again reads
    // the current one without changing it.
    EXPECT_EQ(info.Http().SetUserAgent(agent), agent);
    EXPECT_EQ(info.Http().SetHost(QStringLiteral("caller.example")), QStringLiteral("caller.example"));

    // A failing request rebuilds the connection inside the client; the
    // caller's values still come back.
    server.route(ServicePaths::PageRank + "/search", Reply::statusOnly(404));
    EXPECT_FALSE(info.FetchToolbarPage(server.url("/tb/search?q=x"), answer));
    EXPECT_EQ(info.Http().SetUserAgent(agent), agent);
    EXPECT_EQ(info.Http().SetHost(QStringLiteral("caller.example")), QStringLiteral("caller.example"));
    EXPECT_FALSE(info.FetchToolbarPage(FixtureServer::closedPortUrl(), answer));
    EXPECT_EQ(info.Http().SetUserAgent(agent), agent);
}

TEST_F(UrlInfo, ChecksumIsStableStartsWithEightAndFollowsTheMixTextAndSeed)
{
    const QString a = TUrlInfo::PageRankChecksum(QStringLiteral("http://www.site.example/"));
    EXPECT_EQ(a, TUrlInfo::PageRankChecksum(QStringLiteral("http://www.site.example/")));
    EXPECT_NE(a, TUrlInfo::PageRankChecksum(QStringLiteral("http://www.site.example/x")));
    EXPECT_TRUE(a.startsWith(u'8'));
    // One leading 8 and at most eight hexadecimal digits of a 32-bit value.
    EXPECT_LE(a.size(), 9);
    EXPECT_EQ(QString::fromLatin1(LookupAddresses::PageRankMixText.defaultValue).size(), 87);

    // Worked by hand: seed 0, mix "ab", address "x": c = 'a' ^ 'x' = 0x19;
    // a = 0x19 rotated left by 9 = 0x3200. Then "xy": 'b' ^ 'y' = 0x1b;
    // 0x3200 ^ 0x1b = 0x321b rotated by 9 = 0x643600.
    ServiceAddresses::setOverride(LookupAddresses::PageRankSeed.key, QStringLiteral("0"));
    ServiceAddresses::setOverride(LookupAddresses::PageRankMixText.key, QStringLiteral("ab"));
    // The result is the digit 8 followed by the value in lower-case hexadecimal without leading
    // zeros, so 0x3200 becomes 83200.
    EXPECT_EQ(TUrlInfo::PageRankChecksum(QStringLiteral("x")), QStringLiteral("83200"));
    EXPECT_EQ(TUrlInfo::PageRankChecksum(QStringLiteral("xy")), QStringLiteral("8643600"));
    // An empty address gives the seed; the seed also reads in hexadecimal,
    // and the top bits come round to the bottom.
    ServiceAddresses::setOverride(LookupAddresses::PageRankSeed.key, QStringLiteral("0xFF800000"));
    EXPECT_EQ(TUrlInfo::PageRankChecksum(QString()), QStringLiteral("8ff800000"));
    ServiceAddresses::setOverride(LookupAddresses::PageRankMixText.key, QStringLiteral("\x01"));
    // The two equal characters cancel to 0, so the seed is just rotated: the nine set bits at the
    // top of 0xFF800000 come round as 0x1ff.
    EXPECT_EQ(TUrlInfo::PageRankChecksum(QStringLiteral("\x01")), QStringLiteral("81ff"));
    // A seed that does not read falls back to the built-in one.
    ServiceAddresses::setOverride(LookupAddresses::PageRankSeed.key, QStringLiteral("nonsense"));
    // An empty address leaves the seed unmixed, so what follows the 8 is the built-in seed,
    // 0x1505.
    EXPECT_EQ(TUrlInfo::PageRankChecksum(QString()), QStringLiteral("81505"));
}

TEST_F(UrlInfo, TrafficRankIsTheAnswersValueAndAnythingElseGivesZero)
{
    // A bare number, a number inside an object or array, and digits in a quoted text are all read.
    // The upper limit is INT_MAX, 2147483647; one more gives 0, as do negative, fractional and
    // mixed values. Nesting has a limit too: [5] is read, the deeply nested 1 is not.
    const struct {
        const char* answer;
        int rank;
    } cases[] = {
        {"12345", 12345},
        {" 12345 ", 12345},
        {R"({"TrafficRank":12345})", 12345},
        {R"({"url":"a1.example","rank":"777"})", 777},
        {R"({"trafficrank":{"rank":42}})", 42},
        {R"({"result":9})", 9},
        {R"([5])", 5},
        {R"({"TrafficRank":2147483647})", INT_MAX},
        // The digits of the address are not a rank.
        {R"({"url":"a1.example"})", 0},
        {R"({"url":"a1.example","status":"ok"})", 0},
        {"", 0},
        {"false", 0},
        {"error", 0},
        {"ERROR", 0},
        {"rank unknown for 3 sites", 0},
        {"-5", 0},
        {R"({"TrafficRank":-5})", 0},
        {R"({"TrafficRank":1.5})", 0},
        {R"({"TrafficRank":2147483648})", 0},
        {"99999999999999999999999", 0},
        {R"({"TrafficRank":1e300})", 0},
        {R"({"TrafficRank":"12a"})", 0},
        {R"({"TrafficRank":null})", 0},
        {R"({"TrafficRank":true})", 0},
        {"{broken", 0},
        {R"([[[[[[[[[[1]]]]]]]]]])", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(TUrlInfo::ReadTrafficRank(QString::fromUtf8(c.answer)), c.rank);
    }
}

TEST_F(UrlInfo, TrafficRankAsksTheServiceForTheHostThroughTheSharedFraming)
{
    ServeTrafficRank(R"({"TrafficRank":"4321"})");
    TUrlInfo info;
    info.Url = QStringLiteral("http://www.site.example/deep/page.html");
    EXPECT_EQ(info.GetTrafficRank(), 4321);

    const auto requests = server.requestsTo(ServicePaths::KeywordData + "/v5.4/json.php");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().param("module"), "TrafficRank");
    EXPECT_EQ(requests.front().param("url"), "www.site.example");
    EXPECT_EQ(requests.front().param("time"), "1768478400");
    EXPECT_EQ(server.requestCount(ServicePaths::KeywordData + "/unixtime.php"), 1);

    // A service that fails gives 0, never an error.
    server.route(ServicePaths::KeywordData + "/v5.4/json.php", Reply::statusOnly(503));
    // The same object returned 4321 before, so the 0 shows that no earlier rank is kept.
    EXPECT_EQ(info.GetTrafficRank(), 0);
}

TEST_F(UrlInfo, UnreachableServicesGiveTheNeutralValues)
{
    // These overrides replace the ones the fixture has already made, so the two services fail on
    // connection, while the resolver simply has no entry for the name.
    ServiceAddresses::setOverride(LookupAddresses::PageRankHost.key, FixtureServer::closedPortUrl(QString()));
    ServiceAddresses::setOverride(KeywordDataAddresses::BaseAddress.key, FixtureServer::closedPortUrl(QString()));
    TUrlInfo info;
    info.Url = QStringLiteral("http://unresolved.example/");
    EXPECT_EQ(info.GetHostIP(), QString());
    EXPECT_EQ(info.GetPageRank(), 0);
    EXPECT_EQ(info.GetTrafficRank(), 0);
}

TEST(WebAddress, OnlyExplicitHttpAndHttpsAddressesAreWebAddresses)
{
    // The scheme is matched without regard to case, leading blanks are skipped, and a host without
    // a dot passes.
    for (const char* yes : {"http://a.example/", "HTTPS://a.example", "  http://x"})
        EXPECT_TRUE(IsWebAddress(QString::fromLatin1(yes))) << yes;
    // The scheme must match in full, since httpx is refused, and an address without a scheme is
    // not taken for http.
    for (const char* no : {"file:///etc/passwd", "ftp://a.example/", "javascript:alert(1)", "a.example/page",
                           "", "gopher://a", "httpx://a"})
        EXPECT_FALSE(IsWebAddress(QString::fromLatin1(no))) << no;
}
