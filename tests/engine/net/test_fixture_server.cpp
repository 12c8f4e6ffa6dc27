// The fixture server is what every network test stands on, so its own promises
// are checked here with a client that is not ours (cpp-httplib's).
#include "FixtureServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

// Sends raw request text and returns everything the server answers.
std::string rawExchange(int port, const std::string& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A refused connection gives an empty string, the result that ClosedPortRefusesConnections
    // checks for. The descriptor is closed on this path as well as at the end.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return {};
    }
    ::send(fd, request.data(), request.size(), 0);
    std::string reply;
    char buffer[4096];
    ssize_t n;
    // A reply can arrive in several pieces, so they are joined until recv returns 0, when the
    // server closes, or a negative error. Requests sent through here that expect an answer carry
    // "Connection: close"; on a connection held open the loop would go on waiting.
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        reply.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return reply;
}

// Each call builds a client with its own connection, so tests that run several requests at once
// call it inside each thread. The read limit is multiplied before it is divided into whole
// seconds: a guard of 1500 ms would give 3 seconds, where dividing first would give 2.
httplib::Client clientFor(const FixtureServer& server)
{
    httplib::Client client("127.0.0.1", server.port());
    // Beyond the hang guard: only the server ends a reply it holds.
    client.set_read_timeout(2 * HangGuard::LimitMs() / 1000, 0);
    return client;
}

} // namespace

TEST(FixtureServer, ServesRegisteredTextAndRecordsTheRequest)
{
    FixtureServer server;
    server.serveText("/page", "<html>hello</html>");
    // The query holds both a plus sign and an escaped ampersand, so the raw fields and the decoded
    // parameter checked below must differ.
    const std::string reply = rawExchange(server.port(), "GET /page?q=a+b%26c HTTP/1.1\r\nHost: x\r\n"
                                                         "X-Test: 1\r\nConnection: close\r\n\r\n");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_NE(reply.find("Content-Type: text/html; charset=utf-8"), std::string::npos);
    // The blank line is part of the text searched for, so the body must follow the headers
    // directly, with no chunk size in between.
    EXPECT_NE(reply.find("\r\n\r\n<html>hello</html>"), std::string::npos);

    // This has to stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(server.requestCount(), 1);
    const RecordedRequest r = server.requests().front();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/page?q=a+b%26c");
    EXPECT_EQ(r.path, "/page");
    EXPECT_EQ(r.query, "q=a+b%26c");
    // The query is split before it is decoded: "q=a+b%26c" gives the value "a+b%26c", then "a
    // b&c". Decoding first would turn %26 into a separator and cut the value to "a b".
    EXPECT_EQ(r.param("q"), "a b&c");
    // The header was sent as "X-Test", so the lookup must ignore case.
    EXPECT_EQ(r.header("x-test"), "1");
    EXPECT_EQ(r.sequence, 1);
    EXPECT_FALSE(r.isAbsoluteForm());
}

TEST(FixtureServer, UnknownPathIs404AndLaterRoutesWin)
{
    FixtureServer server;
    // Both patterns match "/a/exact", and the one registered second answers it. "/a/other" fits
    // only the wildcard.
    server.route("/a*", Reply::html("prefix"));
    server.route("/a/exact", Reply::html("exact"));
    auto client = clientFor(server);
    EXPECT_EQ(client.Get("/nothing")->status, 404);
    EXPECT_EQ(client.Get("/a/exact")->body, "exact");
    EXPECT_EQ(client.Get("/a/other")->body, "prefix");
}

TEST(FixtureServer, SequenceRepeatsItsLastReply)
{
    FixtureServer server;
    // Three replies meet four requests: 503, "one", "two", and then "two" again, because the last
    // reply stays in place once the list is used up.
    server.routeSequence("/s", {Reply::statusOnly(503), Reply::html("one"), Reply::html("two")});
    auto client = clientFor(server);
    EXPECT_EQ(client.Get("/s")->status, 503);
    EXPECT_EQ(client.Get("/s")->body, "one");
    EXPECT_EQ(client.Get("/s")->body, "two");
    EXPECT_EQ(client.Get("/s")->body, "two");
    EXPECT_EQ(server.requestCount("/s"), 4);
}

TEST(FixtureServer, RedirectChainHasTheAskedNumberOfHops)
{
    FixtureServer server;
    server.serveText("/final", "done");
    // Three hops mean three redirects and so four requests: /r, /r/1 and /r/2 each redirect, and
    // /final answers.
    server.redirectChain("/r", 3, "/final", 301);
    auto client = clientFor(server);
    // This client does not follow redirects unless told to; without this the first 301 would be
    // the result.
    client.set_follow_location(true);
    const auto res = client.Get("/r");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "done");
    std::vector<std::string> paths;
    for (const auto& r : server.requests())
        paths.push_back(r.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/r", "/r/1", "/r/2", "/final"}));
}

TEST(FixtureServer, CompressesOnlyWhenTheReplySaysSo)
{
    FixtureServer server;
    server.route("/gz", Reply::gzip("<p>packed</p>"));
    server.serveText("/plain", std::string(2000, 'x'));
    auto client = clientFor(server);
    // The client would otherwise be free to unpack the body itself, and the test could not see the
    // bytes as they were sent.
    client.set_decompress(false);
    const httplib::Headers acceptGzip{{"Accept-Encoding", "gzip, deflate"}};

    const auto packed = client.Get("/gz", acceptGzip);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
    EXPECT_NE(packed->body, "<p>packed</p>");
    // These two bytes open every gzip stream, so the body is really compressed and not just
    // labelled so.
    EXPECT_EQ(packed->body.substr(0, 2), std::string("\x1f\x8b"));

    const auto plain = client.Get("/plain", acceptGzip);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->has_header("Content-Encoding"));
    // A run of 2000 equal characters would shrink greatly if compressed, so the full size shows
    // that it was sent as it is.
    EXPECT_EQ(plain->body.size(), 2000u);
    // The client's wish is still on record.
    EXPECT_EQ(server.requestsTo("/plain").front().header("Accept-Encoding"), "gzip, deflate");
}

TEST(FixtureServer, EchoesPostAndDecodesForms)
{
    FixtureServer server;
    server.routeEcho("/echo");
    auto client = clientFor(server);
    // The echo must return the body byte for byte, while formField decodes it: %2B becomes a plus
    // sign, a bare plus becomes a space, and %C3%A9 becomes the two UTF-8 bytes of one letter.
    const auto res = client.Post("/echo", "a=1%2B1&b=x+y&c=%C3%A9", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "a=1%2B1&b=x+y&c=%C3%A9");
    const RecordedRequest r = server.requests().front();
    EXPECT_EQ(r.formField("a"), "1+1");
    EXPECT_EQ(r.formField("b"), "x y");
    EXPECT_EQ(r.formField("c"), "\xC3\xA9");
}

TEST(FixtureServer, AcceptsProxyStyleRequestsAndRoutesThemByPath)
{
    FixtureServer server;
    server.serveText("/page", "via proxy");
    // A client talking to a proxy puts the whole address in the request line. The record keeps
    // that address as the target, but the route is chosen by its path alone, so "/page" still
    // matches.
    const std::string reply = rawExchange(server.port(),
                                          "GET http://example.test/page?x=1 HTTP/1.1\r\n"
                                          "Host: example.test\r\n"
                                          "Proxy-Authorization: Basic dXNlcjpwdw==\r\n"
                                          "Connection: close\r\n\r\n");
    EXPECT_NE(reply.find("200"), std::string::npos);
    EXPECT_NE(reply.find("via proxy"), std::string::npos);
    const RecordedRequest r = server.requests().front();
    EXPECT_TRUE(r.isAbsoluteForm());
    EXPECT_EQ(r.target, "http://example.test/page?x=1");
    EXPECT_EQ(r.path, "/page");
    EXPECT_EQ(r.param("x"), "1");
    EXPECT_EQ(r.header("Proxy-Authorization"), "Basic dXNlcjpwdw==");
}

TEST(FixtureServer, StreamsDownloadsWithContentLength)
{
    FixtureServer server;
    server.route("/file.bin", Reply::download(100000, 4096));
    auto client = clientFor(server);
    const auto res = client.Get("/file.bin");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->get_header_value("Content-Length"), "100000");
    // Comparing the whole body with the same generated pattern catches lost, repeated or reordered
    // pieces, which the length alone would not.
    EXPECT_EQ(res->body, FixtureServer::patternBytes(100000));
}

TEST(FixtureServer, MeasuresRequestsInFlight)
{
    FixtureServer server;
    // Held until all four are in, however slowly the machine brings them.
    server.route("/slow", Reply::hanging());
    std::vector<std::future<int>> calls;
    // The async launch policy gives each call a thread of its own; a deferred call would not start
    // until get(), and four would never be in flight together.
    for (int i = 0; i < 4; ++i)
        calls.push_back(std::async(std::launch::async, [&server] {
            auto client = clientFor(server);
            const auto res = client.Get("/slow");
            return res ? res->status : -1;
        }));
    // The outcome is stored and the replies are released before it is asserted. If the assertion
    // left the test first, the futures' destructors would wait on requests that are still held.
    const bool allIn = server.waitForInFlight(4);
    server.releaseHanging();
    ASSERT_TRUE(allIn);
    for (auto& call : calls)
        EXPECT_EQ(call.get(), 200);
    // The peak outlasts the requests: it stays at 4 after the current count has fallen back to 0,
    // until clearRecord resets it.
    EXPECT_EQ(server.peakInFlight(), 4);
    EXPECT_EQ(server.inFlight(), 0);
    server.clearRecord();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(server.peakInFlight(), 0);
}

TEST(FixtureServer, StopEndsHangingAndSlowRepliesAtOnce)
{
    FixtureServer server;
    server.route("/hang", Reply::hanging());
    server.route("/trickle", Reply::endless());
    auto hang = std::async(std::launch::async, [&server] { clientFor(server).Get("/hang"); });
    auto trickle = std::async(std::launch::async, [&server] { clientFor(server).Get("/trickle"); });
    // Both replies must be under way before the stop, or there would be nothing for it to end.
    ASSERT_TRUE(server.waitForInFlight(2));
    // Neither reply ends on its own within the hang guard.
    server.stop();
    // The limit is an upper bound, since wait_for returns as soon as the thread is done. What the
    // clients received does not matter here, only that they came back.
    const auto limit = std::chrono::milliseconds(HangGuard::LimitMs());
    EXPECT_EQ(hang.wait_for(limit), std::future_status::ready);
    EXPECT_EQ(trickle.wait_for(limit), std::future_status::ready);
}

TEST(FixtureServer, ReleaseLetsHangingRepliesAnswer)
{
    FixtureServer server;
    // The reply is adjusted before it is registered; its body is what the client gets once it is
    // released.
    Reply r = Reply::hanging();
    r.body = "released";
    server.route("/hang", r);
    auto call = std::async(std::launch::async, [&server] {
        const auto res = clientFor(server).Get("/hang");
        return res ? res->body : std::string("no reply");
    });
    // Waiting for the request to be recorded keeps the release from running before the client has
    // even asked.
    ASSERT_TRUE(server.waitForRequests(1));
    server.releaseHanging();
    EXPECT_EQ(call.get(), "released");
}

TEST(FixtureServer, ServesFilesFromAFolderButNotAboveIt)
{
    const QString folder = QStringLiteral(QV_FIXTURES_DIR "/net");
    FixtureServer server;
    server.serveFolder("/pages/", folder);
    server.serveFile("/one", folder + QStringLiteral("/latin1.html"));
    auto client = clientFor(server);
    const auto res = client.Get("/pages/latin1.html");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html");
    EXPECT_EQ(client.Get("/one")->body, res->body);
    EXPECT_EQ(client.Get("/pages/missing.html")->status, 404);
    // "%2E%2E" is an escaped "..", so the decoded path climbs out of the folder and back to a file
    // that does exist. A status other than 200 therefore cannot be put down to a missing file.
    EXPECT_NE(client.Get("/pages/%2E%2E/net/latin1.html")->status, 200);
}

TEST(FixtureServer, TlsVariantUsesItsOwnSelfSignedCertificate)
{
    FixtureServer server(FixtureServer::Options{true});
    server.serveText("/secure", "secret page");
    EXPECT_TRUE(server.baseUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
    EXPECT_NE(server.certificatePem().find("BEGIN CERTIFICATE"), std::string::npos);

    httplib::SSLClient trusting("127.0.0.1", server.port());
    // A self-signed certificate has no issuer the client knows, so this client must skip the check
    // to read the page, while the next one keeps it and must get no reply.
    trusting.enable_server_certificate_verification(false);
    const auto res = trusting.Get("/secure");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "secret page");

    httplib::SSLClient verifying("127.0.0.1", server.port());
    verifying.enable_server_certificate_verification(true);
    EXPECT_FALSE(verifying.Get("/secure"));
}

TEST(FixtureServer, ClosedPortRefusesConnections)
{
    const QString url = FixtureServer::closedPortUrl(QStringLiteral("/x"));
    const int port = url.section(QLatin1Char(':'), 2).section(QLatin1Char('/'), 0, 0).toInt();
    ASSERT_GT(port, 0);
    EXPECT_TRUE(rawExchange(port, "GET /x HTTP/1.1\r\n\r\n").empty());
}
