/*
 * Runs TUrlInfoBoss against a local server, a fake resolver and a fake clock, then compares what
 * it reports with the table kPages. SetUp turns that table into resolver entries and server
 * replies, and two connections gather the boss's infoFound and assignStats reports into the
 * fixture's members. A test assigns feed before starting the boss, because the boss gets its
 * addresses by calling it; setting the master done inside feed is what lets the run end. The last
 * test needs none of this and calls TUrlStatistics directly.
 */
#include "PageTaskSupport.h"

#include "tasks/pages/TUrlInfoBoss.h"

#include <QMap>
#include <QUrl>

#include <memory>

namespace {

// One row serves both sides: SetUp builds the fakes from it and the first test compares the
// reported results with the same fields, so changing a row also changes the counts written out by
// hand in that test.
struct Page
{
    const char* url;
    const char* ip; // "" when the host does not resolve
    // Sent as the whole body of the rank reply. The number after the last colon is the rank
    // expected back, so "Rank_1:1:3" gives 3, and a text without one gives 0.
    const char* rankAnswer;
    int trafficRank;
};

// The worked run: hosts, answers and what each counts under.
const Page kPages[] = {
    {"http://www.alpha.co.uk/a", "10.0.0.1", "Rank_1:1:3", 100}, {"http://beta.com/b", "10.0.0.2", "Rank_1:1:5", 200},
    {"http://shop.gamma.info/c", "10.0.0.1", "Rank_1:1:3", 300}, {"http://delta.de/d", "", "Rank_1:1:11", 400},
    {"http://www.epsilon.com/e", "10.0.0.2", "no rank", 0},      {"http://x.y.z.fr/f", "10.0.0.3", "Rank_1:1:10", 600},
};

class UrlStatisticsRun : public ::testing::Test
{
protected:
    FakeClock clock;
    FakeResolver resolver;
    TestGate gate; // holds replies of a test that uses it; opened at the end of every test
    FixtureServer server;
    // Built from the server, so it has to be declared after it.
    ServiceOverrides services{server};
    // What the window hands over when the boss asks; set before the boss starts.
    TUrlFeed feed;
    // The lambda reads feed when it is called, not when the boss is built, which is why a test can
    // still assign feed afterwards.
    std::unique_ptr<TUrlInfoBoss> boss = std::make_unique<TUrlInfoBoss>(TUrlInfoInput{
        [this](TUrlQueueBoss& asking) { feed(asking); }});

    QList<TUrlInfoResult> found;
    // Kept beside the lists because a second report would overwrite them without a trace.
    int statsCalls = 0;
    QList<TPRStats> prCounts;
    QList<TIpStats> ipCounts;
    QList<TTldStats> tldCounts;

    void SetUp() override
    {
        // Both maps are captured by value in the handlers below, since these locals are gone
        // before the first request arrives.
        QMap<std::string, std::string> ranks;
        QMap<std::string, int> traffic;
        for (const Page& p : kPages) {
            const QString host = QUrl(QString::fromLatin1(p.url)).host();
            // A row with an empty ip gets no resolver entry, which is what makes its lookup fail.
            if (*p.ip)
                resolver.set(host, QString::fromLatin1(p.ip));
            ranks.insert(p.url, p.rankAnswer);
            // Keyed by host alone, while ranks is keyed by the whole address, because the two
            // services are asked with different parameters.
            traffic.insert(host.toStdString(), p.trafficRank);
        }
        server.route(ServicePaths::PageRank + "/search", [ranks](const RecordedRequest& r) {
            const std::string q = r.param("q");
            // The query has five characters ahead of the address, and cutting them leaves a key of
            // ranks. The min keeps substr from throwing on a shorter query, which ends up as the
            // empty key and is answered "none".
            return Reply::text(ranks.value(q.substr(std::min<size_t>(q.size(), 5)), "none"));
        });
        server.route(ServicePaths::KeywordData + "/v5.4/json.php", [traffic](const RecordedRequest& r) {
            return Reply::text("{\"TrafficRank\":" + std::to_string(traffic.value(r.param("url"), 0)) + "}",
                               "application/json");
        });
        // With the application object as context, Qt runs these lambdas on the application's
        // thread, so the members need no lock. A signal emitted on another thread arrives as a
        // queued event.
        QObject::connect(boss.get(), &TUrlInfoBoss::infoFound, QCoreApplication::instance(),
                         [this](const TUrlInfoResult& r) { found.append(r); });
        QObject::connect(boss.get(), &TUrlInfoBoss::assignStats, QCoreApplication::instance(),
                         [this](const QList<TPRStats>& pr, const QList<TIpStats>& ip, const QList<TTldStats>& tld) {
                             ++statsCalls;
                             prCounts = pr;
                             ipCounts = ip;
                             tldCounts = tld;
                         });
    }

    // A boss a failed wait left going reports into the members declared after
    // it, which go first: it ends before them.
    void TearDown() override
    {
        // A handler may still be waiting in gate.pass(), so the gate opens before the server is
        // stopped.
        gate.open();
        server.stop();
        boss.reset();
    }

    bool RunToEnd()
    {
        boss->Start();
        const bool ended = WaitUntil([this] { return boss->IsFinished(); });
        // Reports can still be queued for this thread when the boss already reads as finished;
        // they are delivered before the caller looks at the lists.
        Drain();
        return ended;
    }
};

} // namespace

TEST_F(UrlStatisticsRun, CountsPagesByPageRankIpAndTopLevelDomain)
{
    // One address at a time, the next only once the last was reported, so
    // that "order of first appearance" is the order of the table.
    int fed = 0;
    feed = [&](TUrlQueueBoss& asking) {
        EXPECT_EQ(&asking, boss.get());
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        if (fed < int(std::size(kPages)) && found.size() == fed)
            boss->AddUrl(QString::fromLatin1(kPages[fed++].url));
        // Not an else branch: the call that adds the sixth address raises fed to 6 and sets the
        // master done as well.
        if (fed == int(std::size(kPages)))
            boss->SetMasterDone(true);
    };
    ASSERT_TRUE(RunToEnd());

    ASSERT_EQ(found.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].ID, 0);
        EXPECT_EQ(found[i].Url, QString::fromLatin1(kPages[i].url));
        EXPECT_EQ(found[i].IP, QString::fromLatin1(kPages[i].ip));
        // An address without an IP says why.
        EXPECT_EQ(found[i].IPFailure,
                  found[i].IP.isEmpty() ? QStringLiteral("the host name was not found") : QString());
        EXPECT_EQ(found[i].TrafficRank, kPages[i].trafficRank);
    }
    // The reported rank stays 11 although the scale ends at 10; it is moved to 0 only in the
    // counts.
    EXPECT_EQ(found[3].PageRank, 11);
    EXPECT_EQ(found[4].PageRank, 0);

    EXPECT_EQ(statsCalls, 1);
    // The ranks are 3, 5, 3, 11, 0 and 10, so index 3 holds two, 5 and 10 hold one each, and index
    // 0 holds both the real 0 and the 11.
    EXPECT_EQ(prCounts, (QList<TPRStats>{2, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1}));
    // A host that did not resolve is counted under a label no address can be taken for.
    EXPECT_EQ(ipCounts,
              (QList<TIpStats>{{"10.0.0.1", 2}, {"10.0.0.2", 2}, {TUrlStatistics::UnresolvedIp, 1}, {"10.0.0.3", 1}}));
    // x.y.z.fr counts under the two-part z.fr, as alpha counts under co.uk, while shop.gamma.info
    // counts under info alone.
    EXPECT_EQ(tldCounts, (QList<TTldStats>{{"co.uk", 1}, {"com", 2}, {"info", 1}, {"de", 1}, {"z.fr", 1}}));
}

TEST_F(UrlStatisticsRun, LooksUpAtMostFourPagesAtOnce)
{
    server.route(ServicePaths::PageRank + "/search", [this](const RecordedRequest&) {
        gate.pass();
        return Reply::text("Rank_1:1:1");
    });
    int calls = 0;
    feed = [&](TUrlQueueBoss&) {
        // The first call adds all ten addresses and a later one sets the master done, so the boss
        // has to ask again to finish.
        if (++calls == 1) {
            for (int i = 0; i < 10; ++i)
                boss->AddUrl(QStringLiteral("http://h%1.example/").arg(i));
            EXPECT_EQ(boss->TotalUrls(), 10);
        } else {
            boss->SetMasterDone(true);
        }
    };
    EXPECT_EQ(boss->WorkersCount(), 4);
    boss->Start();
    ASSERT_TRUE(WaitUntil([this] { return server.inFlight() == 4; }));
    // Reaching four does not show that four is the limit. The pause gives a fifth request time to
    // arrive, and the check after it would see it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.inFlight(), 4);
    gate.open();
    ASSERT_TRUE(WaitUntil([this] { return boss->IsFinished(); }));
    Drain();

    EXPECT_EQ(found.size(), 10);
    // The peak also covers the time after the gate opened, when the other six lookups ran.
    EXPECT_EQ(server.peakInFlight(), 4);
    EXPECT_EQ(prCounts.at(1), 10);
    EXPECT_EQ(ipCounts, (QList<TIpStats>{{TUrlStatistics::UnresolvedIp, 10}}));
    EXPECT_EQ(tldCounts, (QList<TTldStats>{{"example", 10}}));
}

TEST_F(UrlStatisticsRun, NoAddressesAndMasterDoneAtOnceEndsWithEmptyStatistics)
{
    feed = [&](TUrlQueueBoss&) { boss->SetMasterDone(true); };
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(found.isEmpty());
    // Statistics come even when nothing was counted: the rank list keeps its eleven zeros for 0 to
    // 10, while the other two lists hold only values that were seen.
    EXPECT_EQ(statsCalls, 1);
    EXPECT_EQ(prCounts, QList<TPRStats>(11, 0));
    EXPECT_TRUE(ipCounts.isEmpty());
    EXPECT_TRUE(tldCounts.isEmpty());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(UrlStatisticsRun, StoppingWhileBusyStillReportsTheStatisticsAndStartsNothingMore)
{
    // These replies do not finish by themselves, so the stop has to cut the lookups short.
    server.route(ServicePaths::PageRank + "/search", Reply::endless());
    feed = [&](TUrlQueueBoss&) {
        // Adds the eight addresses once, however often the boss asks.
        if (boss->TotalUrls() == 0 && !boss->MasterDone()) {
            for (int i = 0; i < 8; ++i)
                boss->AddUrl(QStringLiteral("http://h%1.example/").arg(i));
            boss->SetMasterDone(true);
        }
    };
    WaitOutWorkers(*boss);
    boss->Start();
    ASSERT_TRUE(WaitUntil([this] { return server.inFlight() == 4; }));
    ASSERT_TRUE(StopAndWait(*boss)) << "the stop did not cut the lookups short";
    EXPECT_EQ(statsCalls, 1);
    EXPECT_TRUE(found.isEmpty());
    EXPECT_EQ(prCounts, QList<TPRStats>(11, 0));
    // Eight addresses were queued and four were being looked up, so the other four were not
    // requested after the stop.
    EXPECT_EQ(server.requestCount(ServicePaths::PageRank + "/search"), 4);
    boss.reset();
}

TEST(UrlStatistics, PageRanksOutsideTheScaleCountUnderZeroAndHostsByTheirTopLevelPart)
{
    TUrlStatistics stats;
    stats.Count(QStringLiteral("http://a.b.co.uk/"), QStringLiteral("1.1.1.1"), -1);
    stats.Count(QStringLiteral("http://a.example.museum/"), QStringLiteral("1.1.1.1"), 11);
    stats.Count(QStringLiteral("http://localhost/"), QString(), 10);
    stats.Count(QStringLiteral("not a url"), QString(), 0);
    // The ranks -1, 11 and 0 all land in index 0, and 10 is still on the scale.
    EXPECT_EQ(stats.PageRankCounts(), (QList<TPRStats>{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(stats.IpCounts(), (QList<TIpStats>{{"1.1.1.1", 2}, {TUrlStatistics::UnresolvedIp, 2}}));
    // localhost has no dot and the last text has no host, so both count under the empty label and
    // the total remains four.
    EXPECT_EQ(stats.TldCounts(), (QList<TTldStats>{{"co.uk", 1}, {"museum", 1}, {"", 2}}));
}
