// GET: redirects followed by hand, the fall-back to a fresh connection with
// automatic redirects, retries, bodies and what Response() tells afterwards.
#include "DroppingListener.h"
#include "WebStuffTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

// Runs TWebStuff::Get and GetWithRetries against a fixture server and checks the reply, the
// requests the server recorded, and what Response() and Log() hold afterwards. Tests set up their
// routes first, then call the client, then compare paths or counts, since the count is what tells
// hand-followed redirects, retries and fresh connections apart. The recording clock makes the
// agent draws and pauses readable. GoogleTest builds the fixture anew for each test, so routes,
// logs and responses do not carry over, while within one test they pile up until clearRecord()
// drops the requests.
class WebStuffGet : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the clock is in place before the client is built
    // and outlives it.
    RecordingClock clock;
    FixtureServer server;
    TWebStuff web; // after the server: the client goes first
};

} // namespace

TEST_F(WebStuffGet, FollowsOneRedirectByHand)
{
    struct Case
    {
        int status;
        std::string location;
    };
    // Absolute path, relative path and full address all lead to /dir/b.
    const Case cases[] = {{301, "/dir/b"}, {302, "b"}, {307, server.urlStd("/dir/b")}};
    server.serveText("/dir/b", "  <p>page B</p>\n");
    web.SetLogActivity(true);
    for (const Case& c : cases) {
        // Drops the requests of the case before; otherwise the path list below would hold four
        // entries in the second round instead of two.
        server.clearRecord();
        server.route("/dir/a", Reply::redirect(c.location, c.status));
        // The log is not cleared between the cases, so its count is taken before the call and
        // exactly one new line is expected after it.
        const int redirectsBefore = int(linesStartingWith(web.Log(), QStringLiteral("Redirect:: ")).size());

        EXPECT_EQ(web.Get(server.url(QStringLiteral("/dir/a"))).Body(), QStringLiteral("<p>page B</p>")) << c.status;
        EXPECT_EQ(pathsOf(server.requests()), (std::vector<std::string>{"/dir/a", "/dir/b"})) << c.status;
        const QStringList redirects = linesStartingWith(web.Log(), QStringLiteral("Redirect:: "));
        ASSERT_EQ(redirects.size(), redirectsBefore + 1) << c.status;
        // The log shows the resolved address: "b" seen from /dir/a becomes /dir/b, so all three
        // cases log the same line.
        EXPECT_EQ(redirects.last(), QStringLiteral("Redirect:: ") + server.url(QStringLiteral("/dir/b")));
        EXPECT_EQ(web.Response().Code, 200);
        EXPECT_EQ(web.Response().StatusText, QStringLiteral("HTTP/1.1 200 OK"));
    }
}

TEST_F(WebStuffGet, FiveRedirectsAreFollowedByHand)
{
    server.serveText("/final", "FINAL");
    // Five paths redirect, /r and /r/1 to /r/4, which makes six requests with the final page. No
    // path shows up twice, so the client did not start over.
    server.redirectChain("/r", 5, "/final");
    EXPECT_EQ(web.Get(server.url(QStringLiteral("/r"))).Body(), QStringLiteral("FINAL"));
    EXPECT_EQ(pathsOf(server.requests()), (std::vector<std::string>{"/r", "/r/1", "/r/2", "/r/3", "/r/4", "/final"}));
}

TEST_F(WebStuffGet, SixthRedirectFallsBackToRetryGetWithAutomaticRedirects)
{
    server.serveText("/final", "FINAL");
    // One redirect more than the client follows by hand. It stops when /r/5 answers with the sixth
    // one and starts again at /r, so the server sees 6 requests and then 7.
    server.redirectChain("/r", 6, "/final");
    EXPECT_EQ(web.Get(server.url(QStringLiteral("/r"))).Body(), QStringLiteral("FINAL"));

    const auto requests = server.requests();
    const std::vector<std::string> byHand{"/r", "/r/1", "/r/2", "/r/3", "/r/4", "/r/5"};
    std::vector<std::string> expected = byHand;
    expected.insert(expected.end(), byHand.begin(), byHand.end());
    expected.push_back("/final");
    EXPECT_EQ(pathsOf(requests), expected);
    // The hand-followed requests ask for compression; the fresh connection does
    // not, and starts with the first built-in agent.
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].hasHeader("Accept-Encoding"), i < 6) << i;
    EXPECT_EQ(requests[0].header("User-Agent"), TWebStuff::DefaultUserAgent.toStdString());
    EXPECT_EQ(requests[6].header("User-Agent"), TWebStuff::UserAgents().at(0).toStdString());
    EXPECT_EQ(web.Response().Code, 200);
}

TEST_F(WebStuffGet, RedirectLoopEndsAsErrorAfterBoundedRequests)
{
    // The address redirects to itself, so neither the hand-followed nor the automatic redirects
    // can reach a page, and only their limits end the call.
    server.route("/loop", Reply::redirect("/loop"));
    EXPECT_FALSE(web.Get(server.url(QStringLiteral("/loop"))).Ok());
    // 1 + 5 by hand, then 3 attempts of 1 + 15 automatic redirects each.
    EXPECT_EQ(server.requestCount(), 6 + 3 * 16);
    // The last answer received was still a redirect, so its code stays; -1 is for calls that got
    // no usable answer.
    EXPECT_EQ(web.Response().Code, 302);
    EXPECT_FALSE(web.Response().ExceptionMessage.isEmpty());
}

TEST_F(WebStuffGet, NotFoundIsOneRequestAndThreeRetries)
{
    // Two values are enough for three retries: the first retry takes agent 0 without a draw, the
    // second takes 4 and the third 7.
    clock.scriptRandoms({4, 7});
    server.route("/missing", Reply::statusOnly(404));
    EXPECT_FALSE(web.Get(server.url(QStringLiteral("/missing"))).Ok());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].header("User-Agent"), TWebStuff::DefaultUserAgent.toStdString());
    EXPECT_EQ(requests[1].header("User-Agent"), TWebStuff::UserAgents().at(0).toStdString());
    EXPECT_EQ(requests[2].header("User-Agent"), TWebStuff::UserAgents().at(4).toStdString());
    EXPECT_EQ(requests[3].header("User-Agent"), TWebStuff::UserAgents().at(7).toStdString());
    EXPECT_EQ(clock.draws(), (std::vector<std::pair<int, int>>{{0, 8}, {0, 8}}));
    EXPECT_TRUE(clock.sleeps().isEmpty()); // no pause between the retries

    const THttpResponse response = web.Response();
    EXPECT_EQ(response.Code, 404);
    EXPECT_EQ(response.StatusText, QStringLiteral("HTTP/1.1 404 Not Found"));
    // For an HTTP failure the message is the status line itself, whereas Failure() gives the short
    // form "HTTP 404".
    EXPECT_EQ(response.ExceptionMessage, QStringLiteral("HTTP/1.1 404 Not Found"));
}

TEST_F(WebStuffGet, NoReplyAtAllIsNotRetried)
{
    DroppingListener silent;
    EXPECT_FALSE(web.Get(silent.url(QStringLiteral("/x"))).Ok());
    // One connection, against four requests for a 404: retries follow an answer that was no good,
    // not a missing one.
    EXPECT_EQ(silent.connectionCount(), 1);
    EXPECT_EQ(web.Response().Code, -1);
    EXPECT_TRUE(web.Response().StatusText.isEmpty());
    EXPECT_FALSE(web.Response().ExceptionMessage.isEmpty());

    // Here not even the connection comes about, yet the caller sees the same as with a dropped
    // one: code -1 and a message.
    EXPECT_FALSE(web.Get(FixtureServer::closedPortUrl()).Ok());
    EXPECT_EQ(web.Response().Code, -1);
    EXPECT_FALSE(web.Response().ExceptionMessage.isEmpty());
}

TEST_F(WebStuffGet, EmptyOrWhiteSpaceBodyIsRetried)
{
    // The first body is only white space, so nothing is left after trimming and the retry gets the
    // second one. That one is trimmed at both ends too, but keeps its markup.
    server.routeSequence("/ws", {Reply::html(" \r\n\t  \n"), Reply::html("\n  <p>second</p>  \r\n")});
    EXPECT_EQ(web.Get(server.url(QStringLiteral("/ws"))).Body(), QStringLiteral("<p>second</p>"));
    EXPECT_EQ(server.requestCount("/ws"), 2);

    server.route("/empty", Reply::html(""));
    EXPECT_FALSE(web.Get(server.url(QStringLiteral("/empty"))).Ok());
    // One request and three retries, as for a 404. The code below is still 200, so a caller has to
    // go by Ok() and not by the code.
    EXPECT_EQ(server.requestCount("/empty"), 4);
    EXPECT_EQ(web.Response().Code, 200);
}

TEST_F(WebStuffGet, APageIsAPageWhateverItsTextAndAFailureKeepsItsReason)
{
    // The body looks like an error word on purpose: success is carried by Ok() and not by the
    // text, so a page may say anything.
    server.serveText("/word", "ERROR");
    server.route("/missing", Reply::statusOnly(404));
    const TWebReply page = web.Get(server.url(QStringLiteral("/word")));
    EXPECT_TRUE(page.Ok());
    EXPECT_EQ(page.Body(), QStringLiteral("ERROR"));
    EXPECT_TRUE(page.Failure().isEmpty());
    const TWebReply missing = web.Get(server.url(QStringLiteral("/missing")));
    EXPECT_FALSE(missing.Ok());
    EXPECT_TRUE(missing.Body().isEmpty());
    EXPECT_EQ(missing.Failure(), QStringLiteral("HTTP 404"));
    EXPECT_EQ(missing.Failure(), web.Response().Reason);
}

TEST_F(WebStuffGet, CompressedRepliesAreInflated)
{
    // The accented letter, two bytes in UTF-8, stands near the end after 5000 filler bytes, so a
    // body cut short or decoded with the wrong charset would not compare equal.
    const std::string page = "<html><body>" + std::string(5000, 'z') + " caf\xC3\xA9</body></html>";
    server.route("/gz", Reply::gzip(page));
    server.route("/deflate", Reply::deflate(page));
    const QString expected = QString::fromUtf8(page);
    EXPECT_EQ(web.Get(server.url(QStringLiteral("/gz"))).Body(), expected);
    EXPECT_EQ(web.Get(server.url(QStringLiteral("/deflate"))).Body(), expected);
    for (const auto& r : server.requests()) {
        EXPECT_NE(r.header("Accept-Encoding").find("gzip"), std::string::npos);
        EXPECT_NE(r.header("Accept-Encoding").find("deflate"), std::string::npos);
    }
    // One request per page: both were read on the first try. A retry on the fresh connection would
    // not have asked for compression.
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(WebStuffGet, BodiesAreDecodedByTheirCharset)
{
    server.serveFile("/latin1", QStringLiteral(QV_FIXTURES_DIR "/net/latin1.html"));
    server.serveFile("/utf8", QStringLiteral(QV_FIXTURES_DIR "/net/utf8-undeclared.html"));
    // Byte 0x80 is the euro sign in windows-1252 but a control character in ISO-8859-1, so the
    // test fails if the two are treated as one. The length 7 counts the raw bytes, one for each
    // character.
    server.route("/header", Reply::text(std::string("na\xEFve \x80", 7), "text/html; charset=windows-1252"));
    EXPECT_TRUE(web.Get(server.url(QStringLiteral("/latin1")))
                    .Body()
                    .contains(QStringLiteral("<title>Caf\u00e9 \u20ac</title>")));
    EXPECT_TRUE(
        web.Get(server.url(QStringLiteral("/utf8"))).Body().contains(QStringLiteral("Stra\u00dfe \u65e5\u672c")));
    EXPECT_EQ(web.Get(server.url(QStringLiteral("/header"))).Body(), QStringLiteral("na\u00efve \u20ac"));
}

TEST_F(WebStuffGet, ExceptionMessageSurvivesALaterSuccess)
{
    server.route("/missing", Reply::statusOnly(404));
    server.serveText("/ok", "fine");
    web.Get(server.url(QStringLiteral("/missing")));
    EXPECT_EQ(web.Get(server.url(QStringLiteral("/ok"))).Body(), QStringLiteral("fine"));
    EXPECT_EQ(web.Response().Code, 200);
    // A success renews the code but leaves the old message, so a message that is not empty does
    // not mean that the latest call failed.
    EXPECT_EQ(web.Response().ExceptionMessage, QStringLiteral("HTTP/1.1 404 Not Found"));
}

TEST_F(WebStuffGet, OversizedBodyIsAFailureNotAnAllocation)
{
    // One byte over the limit, the smallest size that has to be refused.
    const long long tooBig = TWebStuff::MaxBodyBytes + 1;
    server.route("/big", Reply::download(tooBig, 64 * 1024, 0, "text/html"));
    // A chunked reply does not announce its total length, so the limit has to hold for the bytes
    // as they arrive and not just for a Content-Length header.
    server.route("/bigchunked", Reply::chunkedDownload(tooBig, 64 * 1024, 0, "text/html"));
    for (const char* path : {"/big", "/bigchunked"}) {
        EXPECT_FALSE(web.Get(server.url(QString::fromLatin1(path))).Ok()) << path;
        EXPECT_TRUE(web.Response().ExceptionMessage.contains(QStringLiteral("larger than"))) << path;
    }
}

TEST_F(WebStuffGet, OnlyHttpAndHttpsAreFetched)
{
    // The scheme has to be checked again for each redirect target, not only for the address the
    // caller passes in.
    server.route("/to-file", Reply::redirect("file:///etc/passwd"));
    server.route("/to-ftp", Reply::redirect("ftp://127.0.0.1/x"));
    EXPECT_FALSE(web.Get(QStringLiteral("file:///etc/passwd")).Ok());
    EXPECT_EQ(web.Response().Code, -1);
    for (const char* path : {"/to-file", "/to-ftp"}) {
        server.clearRecord();
        EXPECT_FALSE(web.Get(server.url(QString::fromLatin1(path))).Ok()) << path;
        // The server did answer with a redirect, but a refused target resets the code to -1,
        // unlike the redirect loop, which keeps 302.
        EXPECT_EQ(web.Response().Code, -1) << path;
        // The single request is the redirect itself; the refusal starts no retries.
        EXPECT_EQ(server.requestCount(), 1) << path;
    }
}

TEST_F(WebStuffGet, ReadTimeOutEndsAHangingReply)
{
    server.route("/hang", Reply::hanging());
    web.SetTimeOut(300);
    EXPECT_EQ(web.TimeOut(), 300);
    // The reply hangs until the server stops: only the time-out ends the
    // call within the hang guard, and a call it does not end fails the wait.
    std::chrono::steady_clock::duration elapsed{};
    // The second callback stops the server, which releases the hanging reply, so the call can
    // return and the test can fail instead of blocking the whole run.
    const bool ended = HangGuard::EndsInTime([this, &elapsed] {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(web.Get(server.url(QStringLiteral("/hang"))).Ok());
        elapsed = std::chrono::steady_clock::now() - start;
    }, [this] { server.stop(); });
    ASSERT_TRUE(ended) << "the read time-out did not end the hanging reply";
    // The bound lies 20 ms below the time-out of 300 to leave room for timer inaccuracy.
    EXPECT_GE(elapsed, std::chrono::milliseconds(280)) << "not before the time-out";
    EXPECT_EQ(web.Response().Code, -1);
    EXPECT_EQ(web.Response().ExceptionMessage, QStringLiteral("Read timed out"));
    // A time-out is not retried, so the caller waits for it once and not four times.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(WebStuffGet, SlowButSteadyReplyIsNotATimeOut)
{
    // 12 chunks, 250 ms apart: longer than the time-out in total, never idle
    // that long; the gap to the time-out is wide enough that a loaded machine
    // stalling the server for a moment does not make it one.
    server.route("/steady", Reply::download(12 * 1024, 1024, 250, "text/plain"));
    // Twelve chunks at 250 ms take about 3000 ms, more than these 2000, while each gap is an
    // eighth of it. A limit on the whole transfer would fail here; a limit on idle time does not.
    web.SetTimeOut(2000);
    EXPECT_TRUE(web.Get(server.url(QStringLiteral("/steady"))).Ok());
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(WebStuffGet, StopFlagEndsTheTransferAndSkipsRetries)
{
    std::atomic_bool stop{false};
    // The flag is passed by address and has to live through every transfer that looks at it; this
    // local one outlasts both calls below.
    web.SetStopFlag(&stop);
    // The body never ends while the server runs: only the flag ends the call
    // within the hang guard.
    server.route("/trickle", Reply::endless());
    auto stopper = std::async(std::launch::async, [&] {
        // Waiting for the request makes sure the flag goes up during the transfer and not before
        // it, which would leave the request count at 0.
        server.waitForRequests(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        stop = true;
    });
    const bool ended = HangGuard::EndsInTime([this] { EXPECT_FALSE(web.Get(server.url(QStringLiteral("/trickle"))).Ok()); },
                                             [this] { server.stop(); });
    // Joins the thread before the assertion can leave the test, because the lambda refers to
    // locals of this function.
    stopper.get();
    ASSERT_TRUE(ended) << "the stop flag did not end the transfer";
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(web.Response().ExceptionMessage, QStringLiteral("Operation cancelled"));
    // Once stopped, nothing more goes out.
    EXPECT_FALSE(web.Get(server.url(QStringLiteral("/trickle"))).Ok());
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(WebStuffGet, GetWithRetriesPausesAndChangesAgentBetweenAttempts)
{
    server.route("/missing", Reply::statusOnly(404));
    EXPECT_FALSE(web.GetWithRetries(server.url(QStringLiteral("/missing")), 3).Ok());
    // Each of the 3 attempts is a full Get with one request and three retries.
    EXPECT_EQ(server.requestCount(), 3 * 4);
    // Per attempt: a random agent, then the two random agents of its retry;
    // before attempts 2 and 3 a pause of 0..149 and 0..299 ms.
    EXPECT_EQ(clock.draws(),
              (std::vector<std::pair<int, int>>{
                  {0, 8}, {0, 8}, {0, 8}, {0, 149}, {0, 8}, {0, 8}, {0, 8}, {0, 299}, {0, 8}, {0, 8}, {0, 8}}));
    // Pauses lie only between attempts: three attempts make two, and none follows the last
    // failure.
    EXPECT_EQ(clock.sleeps().size(), 2);

    server.clearRecord();
    // The four 503 replies use up the first attempt, 1 + 3 requests. The fifth reply answers the
    // first request of the second attempt, and the success ends the loop with three attempts
    // unused.
    server.routeSequence("/later", {Reply::statusOnly(503), Reply::statusOnly(503), Reply::statusOnly(503),
                                    Reply::statusOnly(503), Reply::html("at last")});
    EXPECT_EQ(web.GetWithRetries(server.url(QStringLiteral("/later")), 5).Body(), QStringLiteral("at last"));
    EXPECT_EQ(server.requestCount(), 5);

    server.clearRecord();
    EXPECT_FALSE(web.GetWithRetries(server.url(QStringLiteral("/missing")), 0).Ok());
    EXPECT_EQ(server.requestCount(), 4); // a count below 1 still makes one attempt
}
