// Form posts and downloads into files.
#include "DroppingListener.h"
#include "WebStuffTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <thread>

namespace {

// Checks form posts and file downloads of TWebStuff against a fixture server, with one fixture for
// each. The post tests compare the encoded body the server received with the plain fields the
// client keeps. The download tests compare the file on disk with the bytes the server generates,
// and follow progress through callbacks or the log. The two cancel tests run an endless transfer
// under HangGuard, whose second callback stops the server so that a failed cancel cannot block the
// run.
class WebStuffPost : public ::testing::Test
{
protected:
    FakeClock clock;
    FixtureServer server;
    TWebStuff web;
};

class WebStuffDownload : public ::testing::Test
{
protected:
    // Builds a path inside the temporary directory without creating the file, so a test can check
    // that a failed download left nothing there.
    QString target(const QString& name = QStringLiteral("file.bin")) const { return dir.filePath(name); }
    static QByteArray readFile(const QString& path)
    {
        // A file that cannot be opened gives a marker text, so a comparison can tell it from an
        // empty file.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    FakeClock clock;
    // Declared before the server and the client, so the directory is removed only after both are
    // gone.
    QTemporaryDir dir;
    FixtureServer server;
    TWebStuff web;
};

} // namespace

TEST_F(WebStuffPost, ValuesWithSeparatorsAndNonAsciiArriveIntact)
{
    server.routeEcho("/form");
    // The values hold the characters that mean something in a form body (+, &, =, %), text outside
    // ASCII and a null string, which has to arrive as an empty value and not be left out.
    const std::vector<std::pair<QString, QString>> fields{
        {QStringLiteral("Name"), QStringLiteral("A+B & C=D")},
        {QStringLiteral("Email"), QStringLiteral("x@example.com")},
        {QStringLiteral("Message"), QStringLiteral("caf\u00e9 \u65e5\u672c 100% ?/#")},
        {QStringLiteral("Empty"), QString()},
    };
    for (const auto& [name, value] : fields)
        web.AddFormField(name, value);

    const TWebReply reply = web.Post(server.url(QStringLiteral("/form")));
    ASSERT_TRUE(reply.Ok());
    const RecordedRequest first = server.requests().front();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.header("Content-Type"), "application/x-www-form-urlencoded");
    const auto received = first.formFields();
    ASSERT_EQ(received.size(), fields.size());
    // Comparing by index also checks that the fields arrive in the order they were added.
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(received[i].first, fields[i].first.toStdString());
        EXPECT_EQ(received[i].second, fields[i].second.toStdString()) << received[i].first;
    }
    // Looks at the raw body, since decoding alone would not show which form was sent: the accented
    // letter has to be UTF-8, bytes C3 A9, each percent-encoded.
    EXPECT_NE(first.body.find("caf%C3%A9"), std::string::npos);
    EXPECT_EQ(reply.Body(), QString::fromStdString(first.body)); // the echo

    // The fields keep their plain values; a second post sends the same body.
    EXPECT_EQ(web.FormFields().at(0), QStringLiteral("Name=A+B & C=D"));
    EXPECT_TRUE(web.Post(server.url(QStringLiteral("/form"))).Ok());
    // Encoding happens while sending. Were the encoded value stored, a second post would encode it
    // again and turn %C3 into %25C3.
    EXPECT_EQ(server.requests().at(1).body, first.body);
}

TEST_F(WebStuffPost, AddFormFieldReplacesAnEarlierValue)
{
    web.AddFormField(QStringLiteral("a"), QStringLiteral("1"));
    web.AddFormField(QStringLiteral("b"), QStringLiteral("2"));
    web.AddFormField(QStringLiteral("a"), QStringLiteral("3=x"));
    // The replaced field keeps its first place instead of moving to the end. Its value contains an
    // equals sign, so the name ends at the first one.
    EXPECT_EQ(web.FormFields(), (QStringList{QStringLiteral("a=3=x"), QStringLiteral("b=2")}));
}

TEST_F(WebStuffPost, FailuresGiveError)
{
    server.route("/bad", Reply::html("<p>bad request</p>", 400));
    server.route("/oops", Reply::html("<p>server error</p>", 500));
    server.route("/blank", Reply::html("  \n"));
    DroppingListener silent;
    web.AddFormField(QStringLiteral("q"), QStringLiteral("x"));
    for (const QString& url : {server.url(QStringLiteral("/bad")), server.url(QStringLiteral("/oops")),
                               server.url(QStringLiteral("/blank")), silent.url(), FixtureServer::closedPortUrl()})
        EXPECT_FALSE(web.Post(url).Ok()) << url.toStdString();
    // Of the five addresses three belong to this server, which makes one request each. The blank
    // page fails although its status is 200.
    EXPECT_EQ(server.requestCount(), 3); // a post is never repeated
}

TEST_F(WebStuffPost, ReplyIsDecodedAndTrimmedAndResponseUntouched)
{
    // The bytes FC and DF are u-umlaut and sharp s in ISO-8859-1 and not valid UTF-8 here, so the
    // charset of the header has to be used.
    server.route("/r", Reply::text(std::string("\r\n gr\xFC\xDF  \n", 9), "text/plain; charset=iso-8859-1"));
    server.route("/missing", Reply::statusOnly(404));
    // Leaves a 404 in Response(), so the check at the end can tell that the successful post did
    // not overwrite it.
    web.Get(server.url(QStringLiteral("/missing")));
    EXPECT_EQ(web.Post(server.url(QStringLiteral("/r"))).Body(), QStringLiteral("gr\u00fc\u00df"));
    EXPECT_EQ(web.Response().Code, 404);
}

TEST_F(WebStuffDownload, WritesTheFileAndReportsProgress)
{
    const long long size = 1 << 20;
    server.route("/file.bin", Reply::download(size, 64 * 1024));
    std::vector<qint64> begins;
    std::vector<qint64> progress;
    web.SetOnWorkBegin([&](TWorkMode mode, qint64 max) {
        EXPECT_EQ(mode, TWorkMode::wmRead);
        begins.push_back(max);
    });
    web.SetOnWork([&](TWorkMode, qint64 done) { progress.push_back(done); });

    ASSERT_TRUE(web.DownloadToFile(server.url(QStringLiteral("/file.bin")), target()));
    EXPECT_EQ(readFile(target()), QByteArray::fromStdString(FixtureServer::patternBytes(size)));
    // The begin handler runs once, before any data counts, and gets the full size: 1 << 20 =
    // 1048576 bytes.
    EXPECT_EQ(begins, (std::vector<qint64>{size}));
    ASSERT_FALSE(progress.empty());
    // The handler receives running totals and not the size of each piece, so the values may repeat
    // but never fall.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), size);
}

TEST_F(WebStuffDownload, OwnProgressHandlersWriteTheLogLines)
{
    // No handlers are set here, so the client's own ones report. The 4000 bytes go out in pieces
    // of 1000, 20 ms apart.
    server.route("/file.bin", Reply::download(4000, 1000, 20));
    web.SetLogActivity(true);
    ASSERT_TRUE(web.DownloadToFile(server.url(QStringLiteral("/file.bin")), target()));
    const QStringList log = web.Log();
    EXPECT_EQ(linesStartingWith(log, QStringLiteral("Total Work:: ")),
              QStringList{QStringLiteral("Total Work:: 4000 bytes")});
    const QStringList done = linesStartingWith(log, QStringLiteral("Work Done:: "));
    ASSERT_FALSE(done.isEmpty());
    // Only the last line is fixed, because TCP may join or split pieces and so change the steps in
    // between.
    EXPECT_EQ(done.last(), QStringLiteral("Work Done:: 4000 bytes (100%)"));
    EXPECT_TRUE(log.contains(QStringLiteral("Connected")));
}

TEST_F(WebStuffDownload, ProgressPercentRoundsHalvesToEven)
{
    // 1 of 8 bytes is 12.5 %, 3 of 8 is 37.5 %: to even gives 12 and 38.
    server.route("/eight", Reply::download(8, 1, 15));
    web.SetLogActivity(true);
    ASSERT_TRUE(web.DownloadToFile(server.url(QStringLiteral("/eight")), target()));
    const QStringList done = linesStartingWith(web.Log(), QStringLiteral("Work Done:: "));
    // Rounding halves up would give 13 here, and cutting off the fraction would give 37 for the
    // line below, so the two lines together leave only halves to even.
    EXPECT_TRUE(done.contains(QStringLiteral("Work Done:: 1 bytes (12%)"))) << done.join('\n').toStdString();
    EXPECT_TRUE(done.contains(QStringLiteral("Work Done:: 3 bytes (38%)"))) << done.join('\n').toStdString();
}

TEST_F(WebStuffDownload, FailedDownloadLeavesNoFileAndKeepsAnOldOne)
{
    // The target of the redirect is a working download, so a client that followed it would succeed
    // and be noticed.
    server.route("/moved", Reply::redirect("/elsewhere"));
    server.route("/missing", Reply::statusOnly(404));
    server.route("/elsewhere", Reply::download(100));
    for (const char* path : {"/moved", "/missing"}) {
        EXPECT_FALSE(web.DownloadToFile(server.url(QString::fromLatin1(path)), target())) << path;
        EXPECT_FALSE(QFile::exists(target())) << path;
    }
    EXPECT_EQ(server.requestCount("/elsewhere"), 0); // redirects are not followed
    EXPECT_FALSE(web.DownloadToFile(FixtureServer::closedPortUrl(), target()));
    EXPECT_FALSE(QFile::exists(target()));

    QFile old(target(QStringLiteral("old.bin")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous");
    // Closed first, so the old content is written out before the download deals with the same
    // path.
    old.close();
    EXPECT_FALSE(web.DownloadToFile(server.url(QStringLiteral("/missing")), old.fileName()));
    EXPECT_EQ(readFile(old.fileName()), QByteArray("previous"));
    EXPECT_TRUE(web.DownloadToFile(server.url(QStringLiteral("/elsewhere")), old.fileName()));
    EXPECT_EQ(readFile(old.fileName()), QByteArray::fromStdString(FixtureServer::patternBytes(100)));
    // The listing would also show a partial or helper file left behind by any of the calls above,
    // unless it were hidden.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.bin")});
}

TEST_F(WebStuffDownload, DisconnectFromAnotherThreadCancelsPromptly)
{
    // The body never ends while the server runs: only the cancel ends the
    // download within the hang guard.
    server.route("/slow.bin", Reply::endless());
    // Atomic because the progress handler writes it while the cancelling thread polls it.
    std::atomic<qint64> received{0};
    web.SetOnWork([&](TWorkMode, qint64 done) { received = done; });
    auto canceller = std::async(std::launch::async, [&] {
        // Waits for the first bytes, so that Disconnect() meets a running transfer and not one
        // that has yet to start.
        while (received.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        web.Disconnect();
    });
    const bool ended = HangGuard::EndsInTime(
        [this] { EXPECT_FALSE(web.DownloadToFile(server.url(QStringLiteral("/slow.bin")), target())); },
        [this] { server.stop(); });
    // Joined before the assertion, since the thread uses the local counter.
    canceller.get();
    ASSERT_TRUE(ended) << "the disconnect did not end the download";
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_FALSE(web.Connected());

    // The client is still usable afterwards.
    server.route("/small.bin", Reply::download(10));
    // Disconnect() ends only the transfer in progress, whereas a raised stop flag also blocks
    // later calls until it is cleared.
    EXPECT_TRUE(web.DownloadToFile(server.url(QStringLiteral("/small.bin")), target()));
}

TEST_F(WebStuffDownload, StopFlagCancelsPromptly)
{
    server.route("/slow.bin", Reply::endless());
    std::atomic_bool stop{false};
    web.SetStopFlag(&stop);
    // The flag goes up from inside the progress handler with the first bytes, so this test needs
    // no second thread and no delay.
    web.SetOnWork([&](TWorkMode, qint64 done) {
        if (done > 0)
            stop = true;
    });
    const bool ended = HangGuard::EndsInTime(
        [this] { EXPECT_FALSE(web.DownloadToFile(server.url(QStringLiteral("/slow.bin")), target())); },
        [this] { server.stop(); });
    ASSERT_TRUE(ended) << "the stop flag did not end the download";
    EXPECT_FALSE(QFile::exists(target()));
}

TEST_F(WebStuffDownload, DisconnectWhileIdleClosesTheConnection)
{
    server.serveText("/page", "hello");
    web.SetLogActivity(true);
    EXPECT_EQ(web.Get(server.url(QStringLiteral("/page"))).Body(), QStringLiteral("hello"));
    // The connection stays open after a finished Get, which gives Disconnect() something to close
    // while no transfer runs.
    EXPECT_TRUE(web.Connected());
    web.Disconnect();
    EXPECT_FALSE(web.Connected());
    EXPECT_TRUE(web.Log().contains(QStringLiteral("Disconnected :200")));
    EXPECT_EQ(web.Get(server.url(QStringLiteral("/page"))).Body(), QStringLiteral("hello"));
    // Counts only entries equal to "Connected", so the "Disconnected :200" line is left out. Two
    // entries mean that the second Get had to open a new connection.
    EXPECT_EQ(web.Log().count(QStringLiteral("Connected")), 2);
}
