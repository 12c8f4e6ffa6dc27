// What the client sends and keeps: headers, cookies, the proxy and its
// settings, TLS, and what the activity log may and may not show.
#include "WebStuffTestSupport.h"

#include "util/SettingsStore.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class WebStuffConnection : public ::testing::Test
{
protected:
    // The settings and the password provider are shared by all tests in the process. Left in
    // place, they would send a later test's requests through a proxy that no longer exists, or
    // call a provider whose captured variables are gone.
    void TearDown() override
    {
        auto settings = SettingsStore::open();
        for (const char* key : {"ProxyUsername", "ProxyAddr", "ProxyPort", "ProxyBasicAuthentication"})
            settings->remove(QString::fromLatin1(key));
        settings->sync();
        TWebStuff::SetProxyPasswordProvider(nullptr);
    }

    // The port is a variant so that tests can store text or numbers out of range. An invalid
    // variant leaves the port unwritten, which stands for an incomplete set of settings.
    static void writeProxySettings(const QString& user, const QString& address, const QVariant& port, bool basic)
    {
        auto settings = SettingsStore::open();
        settings->setValue(QStringLiteral("ProxyUsername"), user);
        settings->setValue(QStringLiteral("ProxyAddr"), address);
        if (port.isValid())
            settings->setValue(QStringLiteral("ProxyPort"), port);
        settings->setValue(QStringLiteral("ProxyBasicAuthentication"), basic);
        settings->sync();
    }

    static std::string basic(const char* userAndPassword)
    {
        // Basic authentication sends the Base64 form of "user:password", so expected headers are
        // built from readable text.
        return "Basic " + QByteArray(userAndPassword).toBase64().toStdString();
    }

    FakeClock clock;
    FixtureServer server;
};

} // namespace

TEST_F(WebStuffConnection, HeadersAndTheirLogLines)
{
    server.serveText("/page", "ok");
    TWebStuff web;
    web.SetLogActivity(true);
    // Each setter returns the value it replaces, so the first call yields the default and the
    // second yields "Agent/1". The host has no earlier value and gives an empty string.
    EXPECT_EQ(web.SetUserAgent(QStringLiteral("Agent/1")), TWebStuff::DefaultUserAgent);
    EXPECT_EQ(web.SetUserAgent(QStringLiteral("Agent/2")), QStringLiteral("Agent/1"));
    EXPECT_EQ(web.SetHost(QStringLiteral("virtual.test")), QString());
    web.SetReferer(QStringLiteral("http://referrer.test/from"));
    ASSERT_EQ(web.Get(server.url(QStringLiteral("/page"))).Body(), QStringLiteral("ok"));

    const RecordedRequest r = server.requests().front();
    EXPECT_EQ(r.header("User-Agent"), "Agent/2");
    EXPECT_EQ(r.header("Host"), "virtual.test");
    EXPECT_EQ(r.header("Referer"), "http://referrer.test/from");
    EXPECT_EQ(r.header("Accept"), "text/html, */*");
    const QStringList log = web.Log();
    EXPECT_TRUE(log.contains(QStringLiteral("AgentSet:: Agent/2")));
    EXPECT_TRUE(log.contains(QStringLiteral("HostSet:: virtual.test")));
    EXPECT_TRUE(log.contains(QStringLiteral("Connected")));
    // Searched by its beginning only, because the rest of a status line is not fixed here.
    EXPECT_FALSE(linesStartingWith(log, QStringLiteral("Status:: ")).isEmpty());
}

TEST_F(WebStuffConnection, NothingIsLoggedUnlessAsked)
{
    // The redirect and its cookie, together with the setters below, give the client several kinds
    // of event it could log.
    server.route("/moved", Reply::redirect("/page").withCookie("a=b"));
    server.serveText("/page", "ok");
    TWebStuff web;
    web.SetUserAgent(QStringLiteral("x"));
    web.SetAllowCookies(true);
    // Port 0 and an empty address make no usable proxy, so the request still goes straight to the
    // server.
    web.SetProxy(QStringLiteral("u"), QStringLiteral("p"), true, 0, QString());
    EXPECT_EQ(web.Get(server.url(QStringLiteral("/moved"))).Body(), QStringLiteral("ok"));
    EXPECT_TRUE(web.Log().isEmpty());
    EXPECT_FALSE(web.LogActivity());
}

TEST_F(WebStuffConnection, RetryGetRebuildsTheConnectionSettings)
{
    // The 500 makes the client try again by itself; a single Get call therefore leaves two
    // requests on record.
    server.routeSequence("/flaky", {Reply::statusOnly(500), Reply::html("ok")});
    TWebStuff web;
    web.SetHost(QStringLiteral("virtual.test"));
    web.SetReferer(QStringLiteral("http://referrer.test/"));
    web.SetTimeOut(5000);
    EXPECT_EQ(web.Get(server.url(QStringLiteral("/flaky"))).Body(), QStringLiteral("ok"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Host"), "virtual.test");
    // The retry runs on rebuilt settings, so the caller's host and referrer are gone and Host
    // names the real server again.
    EXPECT_EQ(requests[1].header("Host"), server.hostAndPort().toStdString());
    EXPECT_FALSE(requests[1].hasHeader("Referer"));
    // The 5000 set above has been replaced by the default as well, so a caller must set its time
    // limit again after a retry.
    EXPECT_EQ(web.TimeOut(), 15000);
    // Compression is asked for again after the retry.
    server.clearRecord();
    // The sequence has reached its last reply, so this request succeeds at once.
    web.Get(server.url(QStringLiteral("/flaky")));
    EXPECT_TRUE(server.requests().front().hasHeader("Accept-Encoding"));
}

TEST_F(WebStuffConnection, CallerProgressEventsLastUntilTheConnectionIsRebuilt)
{
    server.route("/missing", Reply::statusOnly(404));
    TWebStuff web;
    int calls = 0;
    // This takes the place of the client's own handler, which is the one that writes the "Total
    // Work" lines. The first request therefore raises the counter and logs no such line.
    web.SetOnWorkBegin([&](TWorkMode, qint64) { ++calls; });
    web.SetLogActivity(true);
    web.Get(server.url(QStringLiteral("/missing")));
    EXPECT_EQ(calls, 1); // the first request; the retries use the client's own handlers
    EXPECT_EQ(linesStartingWith(web.Log(), QStringLiteral("Total Work:: ")).size(), 3);
}

TEST_F(WebStuffConnection, CookiesAreKeptAcrossRequests)
{
    server.route("/set", Reply::html("set").withCookie("sid=abc123; Path=/"));
    server.serveText("/check", "checked");
    TWebStuff web;
    web.SetLogActivity(true);
    // Cookies work without SetAllowCookies having been called; the next test makes that call and
    // gets a store that also logs.
    web.Get(server.url(QStringLiteral("/set")));
    web.Get(server.url(QStringLiteral("/check")));
    EXPECT_EQ(server.requestsTo("/check").front().header("Cookie"), "sid=abc123");
    // The connection's own store does not report its cookies.
    EXPECT_TRUE(linesStartingWith(web.Log(), QStringLiteral("Cookie:: ")).isEmpty());
}

TEST_F(WebStuffConnection, ClientCookieStoreLogsNamesButNeverValuesAndSurvivesRetries)
{
    server.route("/set", Reply::html("set").withCookie("sid=abc123; Path=/"));
    server.routeSequence("/flaky", {Reply::statusOnly(503), Reply::html("ok")});
    TWebStuff web;
    web.SetLogActivity(true);
    // Switches to the client's own cookie store, which reports what it takes in and is not lost
    // when a retry rebuilds the connection.
    web.SetAllowCookies(true);
    web.Get(server.url(QStringLiteral("/set")));
    EXPECT_EQ(web.Get(server.url(QStringLiteral("/flaky"))).Body(), QStringLiteral("ok"));
    // Covers both the request answered with 503 and its retry.
    for (const auto& r : server.requestsTo("/flaky"))
        EXPECT_EQ(r.header("Cookie"), "sid=abc123");

    const QStringList log = web.Log();
    // Comparing the whole list also shows that the cookie is logged once, when it is set, and not
    // when it is sent. The cookie names no domain, so the host stands in the first field.
    EXPECT_EQ(linesStartingWith(log, QStringLiteral("Cookie:: ")),
              QStringList{QStringLiteral("Cookie:: 127.0.0.1 | sid | sid=***; Path=/")});
    EXPECT_FALSE(logMentions(log, QStringLiteral("abc123")));
}

TEST_F(WebStuffConnection, CookiesOffMeansNoneSentOrKept)
{
    server.route("/set", Reply::html("set").withCookie("sid=abc123; Path=/"));
    server.serveText("/check", "checked");
    TWebStuff web;
    web.SetAllowCookies(false);
    web.Get(server.url(QStringLiteral("/set")));
    web.Get(server.url(QStringLiteral("/check")));
    // Sending nothing here does not yet tell whether the cookie was dropped or only held back; the
    // request after switching on again does.
    EXPECT_FALSE(server.requestsTo("/check").front().hasHeader("Cookie"));
    // Switching back on starts from the client's (empty) store.
    web.SetAllowCookies(true);
    web.Get(server.url(QStringLiteral("/check")));
    EXPECT_FALSE(server.requestsTo("/check").back().hasHeader("Cookie"));
    // A cookie received from now on is stored, so the last check sends it.
    web.Get(server.url(QStringLiteral("/set")));
    web.Get(server.url(QStringLiteral("/check")));
    EXPECT_EQ(server.requestsTo("/check").back().header("Cookie"), "sid=abc123");
}

TEST_F(WebStuffConnection, ProxyGetsAbsoluteRequestsWithPreemptiveBasicAuthentication)
{
    server.serveText("/page", "through the proxy");
    TWebStuff web;
    web.SetLogActivity(true);
    // The fixture server plays the proxy. The true flag asks for credentials to be sent with the
    // first request instead of after a challenge.
    web.SetProxy(QStringLiteral("puser"), QStringLiteral("pa55word"), true, server.port(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(web.Get(QStringLiteral("http://example.test/page?q=1")).Body(), QStringLiteral("through the proxy"));

    // Exactly one request means that no round trip was spent on a 407 answer.
    ASSERT_EQ(server.requestCount(), 1);
    const RecordedRequest r = server.requests().front();
    // The whole address stands in the request line, as a proxy needs it, while Host names the site
    // and not the proxy.
    EXPECT_EQ(r.target, "http://example.test/page?q=1");
    EXPECT_EQ(r.header("Host"), "example.test");
    EXPECT_EQ(r.header("Proxy-Authorization"), basic("puser:pa55word"));

    const QStringList log = web.Log();
    EXPECT_TRUE(log.contains(QStringLiteral("ProxySet:: puser:127.0.0.1:%1").arg(server.port())));
    EXPECT_FALSE(logMentions(log, QStringLiteral("pa55word")));
    // Skipping the six characters of "Basic " leaves the encoded credentials. They can be turned
    // back into the password by anyone, so they must stay out of the log just like the plain text.
    EXPECT_FALSE(logMentions(log, QString::fromStdString(basic("puser:pa55word").substr(6))));
    EXPECT_FALSE(logMentions(log, QStringLiteral("Proxy-Authorization")));
}

TEST_F(WebStuffConnection, ProxyWithoutBasicFlagAnswersTheChallenge)
{
    // Acts as a proxy that demands a login: a request without credentials gets 407 and the
    // challenge, and one with them gets the page.
    server.route("/page", [](const RecordedRequest& r) {
        if (!r.hasHeader("Proxy-Authorization"))
            return Reply::html("auth please", 407).withHeader("Proxy-Authenticate", "Basic realm=\"fixture\"");
        return Reply::html("welcome");
    });
    TWebStuff web;
    web.SetProxy(QStringLiteral("puser"), QStringLiteral("pw"), false, server.port(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(web.Get(QStringLiteral("http://example.test/page")).Body(), QStringLiteral("welcome"));
    const auto requests = server.requests();
    // The first request goes out bare and the second answers the challenge. Both happen inside one
    // Get call, and the caller sees only the final page.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].hasHeader("Proxy-Authorization"));
    EXPECT_EQ(requests[1].header("Proxy-Authorization"), basic("puser:pw"));
}

TEST_F(WebStuffConnection, IncompleteProxySettingsMeanNoProxy)
{
    server.serveText("/page", "direct");
    struct Case
    {
        const char* address;
        int port;
    };
    // Either gap is enough to mean no proxy: an empty address, with or without a port, or an
    // address whose port is 0 or negative.
    for (const Case c : {Case{"", 8080}, Case{"", 0}, Case{"127.0.0.1", 0}, Case{"127.0.0.1", -1}}) {
        // The server is shared by the cases, so the count of one below needs a fresh record.
        server.clearRecord();
        TWebStuff web;
        web.SetProxy(QStringLiteral("u"), QStringLiteral("p"), true, c.port, QString::fromLatin1(c.address));
        EXPECT_EQ(web.Get(server.url(QStringLiteral("/page"))).Body(), QStringLiteral("direct")) << c.address << c.port;
        ASSERT_EQ(server.requestCount(), 1);
        EXPECT_FALSE(server.requests().front().isAbsoluteForm());
        EXPECT_FALSE(server.requests().front().hasHeader("Proxy-Authorization"));
    }
}

TEST_F(WebStuffConnection, EnvironmentProxyVariablesAreIgnored)
{
    server.serveText("/page", "ok");
    // libcurl reads these variables by default. A client that heeded them would try port 9 and not
    // reach the fixture server.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy"})
        setenv(name, "http://127.0.0.1:9", 1);
    // This one tests the opposite direction: the star tells libcurl to bypass the proxy for all
    // hosts, which would defeat the proxy that the second client sets on purpose.
    setenv("no_proxy", "*", 1);
    {
        TWebStuff direct;
        EXPECT_EQ(direct.Get(server.url(QStringLiteral("/page"))).Body(), QStringLiteral("ok"));
        TWebStuff proxied;
        proxied.SetProxy(QString(), QString(), false, server.port(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(proxied.Get(QStringLiteral("http://example.test/page")).Body(), QStringLiteral("ok"));
    }
    // The environment belongs to the whole process, so the variables are removed again. The checks
    // above are non-fatal, so a failed one still reaches this step.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy", "no_proxy"})
        unsetenv(name);
    EXPECT_TRUE(server.requests().back().isAbsoluteForm());
}

TEST_F(WebStuffConnection, ProxyComesFromTheSettingsAndTheSecretStore)
{
    server.serveText("/page", "ok");
    int asked = 0;
    // The password comes from this callback and not from the stored settings. The counter shows
    // how often the client asks for it.
    TWebStuff::SetProxyPasswordProvider([&asked] {
        ++asked;
        return QStringLiteral("k3ychain-secret");
    });
    // Written before the client is created, so no explicit load is needed.
    writeProxySettings(QStringLiteral("suser"), QStringLiteral("127.0.0.1"), server.port(), true);

    TWebStuff web;
    web.SetLogActivity(true);
    EXPECT_EQ(web.Get(QStringLiteral("http://example.test/page")).Body(), QStringLiteral("ok"));
    EXPECT_EQ(server.requests().front().header("Proxy-Authorization"), basic("suser:k3ychain-secret"));
    // One client making one request asks for the password a single time.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(logMentions(web.Log(), QStringLiteral("k3ychain-secret")));
}

TEST_F(WebStuffConnection, MissingProxySettingLeavesTheProxyAsItIs)
{
    server.serveText("/page", "ok");
    // The invalid variant leaves out the port, the one missing setting.
    writeProxySettings(QStringLiteral("suser"), QStringLiteral("127.0.0.1"), QVariant(), true);
    TWebStuff web;
    EXPECT_EQ(web.Get(server.url(QStringLiteral("/page"))).Body(), QStringLiteral("ok"));
    EXPECT_FALSE(server.requests().front().isAbsoluteForm());

    // A proxy given by the caller stays when the settings are incomplete.
    web.SetProxy(QString(), QString(), false, server.port(), QStringLiteral("127.0.0.1"));
    // Loading incomplete settings must change nothing, neither clearing the caller's proxy nor
    // mixing in the stored user or address.
    web.LoadProxySettings();
    EXPECT_EQ(web.Get(QStringLiteral("http://example.test/page")).Body(), QStringLiteral("ok"));
    EXPECT_TRUE(server.requests().back().isAbsoluteForm());
}

// A port the settings page could not have stored is refused: the client
// goes to the default port, as the page shows it.
TEST_F(WebStuffConnection, AProxyPortOutsideTheRangeIsRefused)
{
    // Each row pairs a stored port with the one the client uses. 1 and 65535 are the ends of the
    // allowed range, 0 and 65536 lie just outside it, and "80a" is not a number; everything
    // refused becomes 3128.
    const struct
    {
        QVariant stored;
        int used;
    } cases[] = {{70000, 3128}, {0, 3128},      {-1, 3128},  {65536, 3128}, {QStringLiteral("80a"), 3128},
                 {1, 1},        {65535, 65535}, {8080, 8080}};
    for (const auto& c : cases) {
        writeProxySettings(QStringLiteral("suser"), QStringLiteral("127.0.0.1"), c.stored, false);
        TWebStuff web;
        web.SetLogActivity(true);
        // No request is made, since the line logged when the proxy is set already names the port
        // in use.
        web.LoadProxySettings();
        EXPECT_TRUE(web.Log().contains(QStringLiteral("ProxySet:: suser:127.0.0.1:%1").arg(c.used)))
            << c.stored.toString().toStdString() << ": " << web.Log().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(WebStuffConnection, PostReloadsTheProxySettings)
{
    server.routeEcho("/form");
    TWebStuff web; // created before the settings exist
    writeProxySettings(QStringLiteral("suser"), QStringLiteral("127.0.0.1"), server.port(), true);
    web.AddFormField(QStringLiteral("a"), QStringLiteral("1"));
    // The client was created without a proxy, so the form can reach the fixture server under this
    // host name only if Post reads the settings again.
    EXPECT_EQ(web.Post(QStringLiteral("http://example.test/form")).Body(), QStringLiteral("a=1"));
    EXPECT_EQ(server.requests().front().target, "http://example.test/form");
}

TEST_F(WebStuffConnection, SelfSignedCertificateIsRefused)
{
    FixtureServer tls(FixtureServer::Options{true});
    tls.serveText("/secure", "should not be read");
    TWebStuff web;
    // The certificate is signed by no authority the client knows, and the client is given no
    // exception for it.
    EXPECT_FALSE(web.Get(tls.url(QStringLiteral("/secure"))).Ok());
    // No HTTP answer was received, so the code is -1 and not a status.
    EXPECT_EQ(web.Response().Code, -1);
    EXPECT_TRUE(web.Response().ExceptionMessage.contains(QStringLiteral("certificate")))
        << web.Response().ExceptionMessage;
    // Posting and downloading must refuse the certificate just as Get does, so each is tried.
    web.AddFormField(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_FALSE(web.Post(tls.url(QStringLiteral("/secure"))).Ok());
    EXPECT_FALSE(web.DownloadToFile(tls.url(QStringLiteral("/secure")),
                                    qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/tls.bin")));
    // The connection fails during the TLS handshake, before a request is sent, so neither the path
    // nor the form data reaches the server.
    EXPECT_EQ(tls.requestCount(), 0);
}

// The log a user sends to support tells which address each request asked
// for and why each failed, with no secret in either.
TEST_F(WebStuffConnection, TheLogNamesEveryRequestAndWhyItFailedWithoutSecrets)
{
    server.route("/err", Reply::statusOnly(500));
    // The delay is far above the 200 ms limit used for this address, so the time-out does not hang
    // on a close race.
    server.route("/slow", Reply::delayed("late", 3000));
    // One mebibyte over the cap, so the client must give up on the size.
    server.route("/huge", Reply::download(TWebStuff::MaxBodyBytes + 1024 * 1024, 256 * 1024));
    server.serveText("/page", "ok");
    // 1000 bytes are announced and 188 sent, which gives the 812 missing bytes expected below.
    server.route("/cut", Reply::cutOff(std::string(188, 'x'), 1000));
    // Needed apart from the server's own addresses so that a user name and password can be put in
    // front of the host.
    const QString hostAndPort = QStringLiteral("127.0.0.1:%1").arg(server.port());
    const QString closed = FixtureServer::closedPortUrl(QStringLiteral("/x"));

    struct Case
    {
        const char* name;
        QString url;
        int timeoutMs;
        // Left empty for a request that should succeed; the loop uses it to choose which checks
        // apply.
        QString reason;      // Response().Reason
        QString request;     // the address as the log shows it
        // What the library said is kept in the log beside the reason; its
        // words are its own and differ between its versions.
        bool libraryDetail = false;
    };
    const Case cases[] = {
        {"server error", server.url(QStringLiteral("/err?key=s3cret-key&q=shoes")), 15000, QStringLiteral("HTTP 500"),
         server.url(QStringLiteral("/err?key=***&q=shoes"))},
        {"time-out", server.url(QStringLiteral("/slow")), 200, QStringLiteral("timed out"),
         server.url(QStringLiteral("/slow"))},
        {"no connection", closed, 15000, QStringLiteral("could not connect"), closed},
        {"over the cap", server.url(QStringLiteral("/huge")), 15000, QStringLiteral("reply too large"),
         server.url(QStringLiteral("/huge"))},
        {"cut off", server.url(QStringLiteral("/cut")), 15000,
         QStringLiteral("the connection closed before the whole page arrived (812 bytes missing)"),
         server.url(QStringLiteral("/cut")), true},
        {"credentials in the address", QStringLiteral("http://suser:pa55word@%1/page").arg(hostAndPort), 15000,
         QString(), QStringLiteral("http://%1/page").arg(hostAndPort)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWebStuff web;
        web.SetLogActivity(true);
        web.SetTimeOut(c.timeoutMs);
        const TWebReply reply = web.Get(c.url);
        // The reply, the response and LastFailure must all tell the same story, with an empty
        // reason standing for success.
        EXPECT_EQ(reply.Ok(), c.reason.isEmpty());
        EXPECT_EQ(reply.Failure(), c.reason);
        EXPECT_EQ(web.Response().Reason, c.reason);
        EXPECT_EQ(web.LastFailure(), c.reason);
        const QStringList log = web.Log();
        EXPECT_TRUE(log.contains(QStringLiteral("Request:: GET ") + c.request)) << log.join('\n').toStdString();
        const QStringList failed = linesStartingWith(log, QStringLiteral("Failed:: "));
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(failed.isEmpty()) << failed.join('\n').toStdString();
        } else {
            // Stops here when there is no such line, because first() on an empty list is
            // undefined.
            ASSERT_FALSE(failed.isEmpty());
            // Only the beginning is compared, as the library's own words may follow in brackets.
            EXPECT_TRUE(failed.first().startsWith(QStringLiteral("Failed:: ") + c.reason))
                << failed.first().toStdString();
            if (c.libraryDetail) {
                const QString detail = web.Response().ExceptionMessage;
                EXPECT_FALSE(detail.isEmpty());
                // The detail is read from the response, so the check fixes the layout of the line
                // but not libcurl's wording.
                EXPECT_EQ(failed.first(), QStringLiteral("Failed:: %1 (%2)").arg(c.reason, detail));
            }
        }
        EXPECT_FALSE(logMentions(log, QStringLiteral("s3cret-key")));
        EXPECT_FALSE(logMentions(log, QStringLiteral("pa55word")));
    }

    // A POST and a download are logged the same way.
    TWebStuff web;
    web.SetLogActivity(true);
    // The form value is a secret too, and it travels in the body rather than the address, so the
    // log is searched for it at the end.
    web.AddFormField(QStringLiteral("password"), QStringLiteral("f0rm-secret"));
    EXPECT_FALSE(web.Post(server.url(QStringLiteral("/err"))).Ok());
    EXPECT_EQ(web.LastFailure(), QStringLiteral("HTTP 500"));
    EXPECT_FALSE(web.DownloadToFile(server.url(QStringLiteral("/cut")), QDir::temp().filePath("qv-log-test.bin")));
    EXPECT_EQ(web.LastFailure(),
              QStringLiteral("the connection closed before the whole page arrived (812 bytes missing)"));
    EXPECT_FALSE(web.DownloadToFile(server.url(QStringLiteral("/err")), QDir::temp().filePath("qv-log-test.bin")));
    EXPECT_EQ(web.LastFailure(), QStringLiteral("HTTP 500"));
    EXPECT_EQ(web.Post(server.url(QStringLiteral("/page"))).Body(), QStringLiteral("ok"));
    // A success clears the reason left by the failed download just before it.
    EXPECT_TRUE(web.LastFailure().isEmpty());
    const QStringList log = web.Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Request:: POST ") + server.url(QStringLiteral("/err"))));
    // One line for the failed post and one for the failed download. The cut-off download has a
    // different reason and is not counted.
    EXPECT_EQ(linesStartingWith(log, QStringLiteral("Failed:: HTTP 500")).size(), 2) << log.join('\n').toStdString();
    EXPECT_FALSE(logMentions(log, QStringLiteral("f0rm-secret")));
}
