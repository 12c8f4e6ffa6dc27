// Clients made one after another on a thread that keeps its connection: the
// next client goes over the open connection, yet starts as a new client in
// every other way, and a failed or differently proxied connection is not
// used again.
#include "WebStuffTestSupport.h"

#include "net/KeptConnection.h"
#include "util/SettingsStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {

// Whether the client opened a connection of its own (rather than going over
// one already open).
bool connectedAnew(const TWebStuff& web)
{
    // The client must have had logging switched on before its request; with an empty log this
    // would report a reused connection.
    return web.Log().contains(QStringLiteral("Connected"));
}

class KeptConnectionTest : public ::testing::Test
{
protected:
    // The settings and the password provider outlast a single test, so both are cleared here. A
    // provider left behind could also hold a reference to a local variable of a test that has
    // ended.
    void TearDown() override
    {
        auto settings = SettingsStore::open();
        for (const char* key : {"ProxyUsername", "ProxyAddr", "ProxyPort", "ProxyBasicAuthentication"})
            settings->remove(QString::fromLatin1(key));
        settings->sync();
        TWebStuff::SetProxyPasswordProvider(nullptr);
    }

    // On a thread of its own, as a worker runs: what the thread keeps ends with it.
    static void onOwnThread(const std::function<void()>& body)
    {
        // Joining before returning lets the body use the caller's locals by reference. A fatal
        // assertion inside the body leaves only the body, so the test goes on after the join.
        std::thread(body).join();
    }

    static void writeProxySettings(const QString& user, int port)
    {
        auto settings = SettingsStore::open();
        settings->setValue(QStringLiteral("ProxyUsername"), user);
        settings->setValue(QStringLiteral("ProxyAddr"), QStringLiteral("127.0.0.1"));
        settings->setValue(QStringLiteral("ProxyPort"), port);
        settings->setValue(QStringLiteral("ProxyBasicAuthentication"), true);
        // Written out at once, because the store object ends here and the client reads the
        // settings separately.
        settings->sync();
    }

    static std::string basic(const char* userAndPassword)
    {
        return "Basic " + QByteArray(userAndPassword).toBase64().toStdString();
    }

    // The client lives only for this call, so its connection is free for the next client once it
    // returns. The log is read before the client goes.
    QString fetchOnce(bool* anew = nullptr)
    {
        TWebStuff web;
        web.SetLogActivity(true);
        const QString page = web.Get(server.url(QStringLiteral("/page")));
        if (anew)
            *anew = connectedAnew(web);
        return page;
    }

    FakeClock clock;
    FixtureServer server;
};

TEST_F(KeptConnectionTest, NextClientGoesOverTheOpenConnectionOnlyWhileKept)
{
    server.serveText("/page", "ok");
    struct Case
    {
        bool kept;
        bool secondConnectsAnew;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.kept);
        onOwnThread([&] {
            // An optional lets the keeping scope end in the middle of the body, before the third
            // fetch, and lets the second case run without any scope.
            std::optional<KeptConnection> keep;
            if (c.kept)
                keep.emplace();
            bool firstAnew = false, secondAnew = false, thirdAnew = false;
            EXPECT_EQ(fetchOnce(&firstAnew), QStringLiteral("ok"));
            EXPECT_EQ(fetchOnce(&secondAnew), QStringLiteral("ok"));
            keep.reset();
            // Outside the scope nothing is taken from the thread, even when one is kept.
            EXPECT_EQ(fetchOnce(&thirdAnew), QStringLiteral("ok"));
            // The first fetch has nothing to take over and the third runs outside the scope, so
            // both connect in either case. Only the second depends on whether a connection is
            // kept.
            EXPECT_TRUE(firstAnew);
            EXPECT_EQ(secondAnew, c.secondConnectsAnew);
            EXPECT_TRUE(thirdAnew);
        });
    }
}

TEST_F(KeptConnectionTest, TheNextClientStartsAfreshButForTheConnection)
{
    // Every reply sets the cookie, so the first client has one to send on its second request.
    server.route("/page", [](const RecordedRequest&) { return Reply::html("ok").withCookie("session=s1; Path=/"); });
    onOwnThread([&] {
        const KeptConnection keep;
        {
            // The inner block ends this client before the next is created; while it lived, its
            // connection would still be in use.
            TWebStuff first;
            first.SetUserAgent(QStringLiteral("First/1"));
            first.SetHost(QStringLiteral("virtual.test"));
            first.SetReferer(QStringLiteral("http://referrer.test/from"));
            first.SetTimeOut(2000);
            ASSERT_EQ(first.Get(server.url(QStringLiteral("/page"))), QStringLiteral("ok"));
            ASSERT_EQ(first.Get(server.url(QStringLiteral("/page"))), QStringLiteral("ok"));
        }
        TWebStuff second;
        second.SetLogActivity(true);
        // The default is back in place of the 2000 set on the first client.
        EXPECT_EQ(second.TimeOut(), 15000);
        // True before any request has been made, because the open connection was already taken
        // over.
        EXPECT_TRUE(second.Connected());
        ASSERT_EQ(second.Get(server.url(QStringLiteral("/page"))), QStringLiteral("ok"));
        EXPECT_FALSE(connectedAnew(second));
    });
    const std::vector<RecordedRequest> requests = server.requests();
    // Two requests come from the first client and one from the second. The size is checked before
    // indexing, since a fatal failure in the thread would not have ended the test.
    ASSERT_EQ(requests.size(), 3u);
    // The first client's own cookie store kept its cookie between its requests...
    EXPECT_EQ(requests[1].header("Cookie"), "session=s1");
    // ...and the next client neither sends it nor anything else the first one set.
    const RecordedRequest& next = requests[2];
    EXPECT_FALSE(next.hasHeader("Cookie"));
    EXPECT_FALSE(next.hasHeader("Referer"));
    EXPECT_NE(next.header("User-Agent"), "First/1");
    // The Host header names the server again instead of "virtual.test".
    EXPECT_EQ(next.header("Host"), QStringLiteral("127.0.0.1:%1").arg(server.port()).toStdString());
}

TEST_F(KeptConnectionTest, AConnectionWhoseTransferFailedIsNotUsedAgain)
{
    server.serveText("/page", "ok");
    server.route("/hang", [](const RecordedRequest&) { return Reply::hanging(); });
    // One byte above the limit is the smallest body that must be refused.
    server.route("/large", [](const RecordedRequest&) { return Reply::download(TWebStuff::MaxBodyBytes + 1); });
    struct Case
    {
        const char* name;
        std::function<void(TWebStuff&)> fail;
    };
    const std::vector<Case> cases{
        {"timed out",
         [&](TWebStuff& web) {
             web.SetTimeOut(200);
             EXPECT_EQ(web.Get(server.url(QStringLiteral("/hang"))), TWebStuff::Error);
         }},
        {"too large", [&](TWebStuff& web) { EXPECT_EQ(web.Get(server.url(QStringLiteral("/large"))), TWebStuff::Error); }},
        {"stopped",
         [&](TWebStuff& web) {
             std::atomic_bool stop{false};
             web.SetStopFlag(&stop);
             // The flag is raised before the request starts, so the outcome does not depend on
             // timing.
             stop = true;
             EXPECT_EQ(web.Get(server.url(QStringLiteral("/page"))), TWebStuff::Error);
             // The flag is local to this function while the client lives on, so it must be
             // detached before it goes out of scope.
             web.SetStopFlag(nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onOwnThread([&] {
            const KeptConnection keep;
            {
                TWebStuff failing;
                // A good request comes first, so that a working connection exists. The new
                // connection afterwards can then be blamed on the failure alone.
                ASSERT_EQ(failing.Get(server.url(QStringLiteral("/page"))), QStringLiteral("ok"));
                c.fail(failing);
            }
            bool anew = false;
            EXPECT_EQ(fetchOnce(&anew), QStringLiteral("ok"));
            EXPECT_TRUE(anew);
        });
    }
}

TEST_F(KeptConnectionTest, AChangedProxyOrProxyPasswordIsPickedUpOnANewConnection)
{
    server.serveText("/page", "ok");
    QString password = QStringLiteral("first-secret");
    // The provider reads the variable by reference, so changing it later changes what the next
    // client is given.
    TWebStuff::SetProxyPasswordProvider([&password] { return password; });
    // The name needs no lookup by the client, because this address is requested only after the
    // fixture server has been set as the proxy.
    const QString target = QStringLiteral("http://origin.test/page");
    onOwnThread([&] {
        const KeptConnection keep;
        bool anew = false;
        // Straight to the server first, then through it as a proxy.
        EXPECT_EQ(fetchOnce(&anew), QStringLiteral("ok"));
        writeProxySettings(QStringLiteral("puser"), server.port());
        {
            TWebStuff web;
            web.SetLogActivity(true);
            EXPECT_EQ(web.Get(target), QStringLiteral("ok"));
            EXPECT_TRUE(connectedAnew(web));
        }
        // The same proxy with the same credentials: the open connection serves.
        {
            TWebStuff web;
            web.SetLogActivity(true);
            EXPECT_EQ(web.Get(target), QStringLiteral("ok"));
            EXPECT_FALSE(connectedAnew(web));
        }
        // Only the password changes; address, port and user stay the same. The credentials must
        // therefore count when deciding whether the open connection still fits.
        password = QStringLiteral("second-secret");
        {
            TWebStuff web;
            web.SetLogActivity(true);
            EXPECT_EQ(web.Get(target), QStringLiteral("ok"));
            EXPECT_TRUE(connectedAnew(web));
        }
    });
    const std::vector<RecordedRequest> requests = server.requests();
    // One request per client, in order: direct, through the proxy, over the reused connection, and
    // with the new password.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_FALSE(requests[0].isAbsoluteForm());
    EXPECT_TRUE(requests[1].isAbsoluteForm());
    // The reused connection still sends the first password, and the new one sends the second.
    EXPECT_EQ(requests[2].header("Proxy-Authorization"), basic("puser:first-secret"));
    EXPECT_EQ(requests[3].header("Proxy-Authorization"), basic("puser:second-secret"));
}

} // namespace
