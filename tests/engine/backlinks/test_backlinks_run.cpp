// A backlinks run without a window, against the local server: the search's
// hits and both tasks' answers for each linking page in batches, the
// statistics when the tasks end, an engine that fails named with its reason
// in the end status, and a stop.

#include "BacklinkTestSupport.h"

#include "../lookups/LookupTestSupport.h"

#include "tasks/backlinks/TBacklinksRun.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace {

// Turns the signals of a TBacklinksRun into plain members that a test compares once the run has
// ended. The connections name the run as context object, so the slots execute on the thread it
// lives on, which is the test's own, and the members need no lock.
class BacklinksRun : public BacklinkFixture
{
protected:
    void SetUp() override
    {
        BacklinkFixture::SetUp();
        // Both forms of the host, with and without the port, resolve to one address, so the two
        // pages share an IP and the IP statistics hold a single entry with count 2.
        for (const QString& host : {QStringLiteral("127.0.0.1"), server.hostAndPort()})
            resolver.set(host, QStringLiteral("10.0.0.1"));
        ServiceAddresses::setOverride(LookupAddresses::PageRankHost.key, server.url(QStringLiteral("/tb")));
        server.route("/tb/search", Reply::text("Rank_1:1:3"));
        server.route(kDataPath, Reply::text("{\"TrafficRank\":100}", "application/json"));
        // Both pages carry the same anchor to the searched site, so the anchor statistics must
        // merge them into one item. The second link stays on the page's own host and must not add
        // an anchor.
        for (const char* page : {"/p1.html", "/p2.html"})
            server.serveText(page,
                             "<html><body><a href=\"http://www.example.com/\">Example anchor</a>"
                             "<a href=\"/inside\">in</a></body></html>",
                             "text/html");
        pages = {server.url(QStringLiteral("/p1.html")), server.url(QStringLiteral("/p2.html"))};
        // Needs `pages` filled first: the saved result page is built from the two full server
        // addresses, in the order the hits are later expected.
        server.route(kGoogleSearchPath,
                     Reply::html(GoogleBacklinkPage({pages[0].toStdString(), pages[1].toStdString()})));

        // How many batches arrive depends on timing, so the contents are gathered across them.
        // Hits keep their order of arrival, while infos and link-backs are keyed by address
        // because the pages' answers may come in either order.
        QObject::connect(&run, &TBacklinksRun::batchReady, &run, [this](const TBacklinksBatch& b) {
            ++batches;
            for (const TBacklinkHits& h : b.Hits)
                for (const QString& a : h.Addresses)
                    hits << h.Engine + u' ' + a;
            for (const TUrlInfoResult& i : b.Infos)
                infos.insert(i.Url, i);
            for (const TLinkBackResult& l : b.LinkBacks)
                linkBacks.insert(l.Url, l);
        });
        QObject::connect(&run, &TBacklinksRun::anchorStats, &run, [this](const TAItems& a) { anchors = a; });
        QObject::connect(&run, &TBacklinksRun::urlStats, &run,
                         [this](const QList<TPRStats>& pr, const QList<TIpStats>& ips, const QList<TTldStats>&) {
                             pageRanks = pr;
                             ipStats = ips;
                         });
        QObject::connect(&run, &TBacklinksRun::statusChanged, &run, [this](const QString& t) { statuses << t; });
        QObject::connect(&run, &TBacklinksRun::ended, &run, [this](const QString& s) { endStatus = s; });
    }

    // The workers of a run a failed wait left going read the addresses the
    // fixture clears: the run ends first.
    void TearDown() override
    {
        EndRun(run, server);
        BacklinkFixture::TearDown();
    }

    // Gives false when `ended` does not come within `ms`. The run must already report itself as
    // not running once that signal has been seen, and this is checked after a timeout too.
    bool WaitForEnd(int ms = HangGuard::LimitMs())
    {
        const bool ended = WaitUntil([this] { return endStatus.has_value(); }, ms);
        EXPECT_FALSE(run.IsRunning());
        return ended;
    }

    FakeResolver resolver;
    QStringList pages;
    // Destroyed before the resolver above it but after the result members below it, which its
    // slots write to. That is why it has to be ended in TearDown and not left to its destructor.
    TBacklinksRun run;
    int batches = 0;
    QStringList hits;
    QHash<QString, TUrlInfoResult> infos;
    QHash<QString, TLinkBackResult> linkBacks;
    // Optional, so that a signal that never came can be told from one that brought an empty list.
    std::optional<TAItems> anchors;
    std::optional<QList<TPRStats>> pageRanks;
    QList<TIpStats> ipStats;
    QStringList statuses;
    std::optional<QString> endStatus;
};

} // namespace

TEST_F(BacklinksRun, EachLinkingPageIsListedLookedUpAndCheckedAndTheStatisticsComeAtTheEnd)
{
    ASSERT_TRUE(run.Start({QStringLiteral("http://www.example.com/"), {seGoogle}, false}, nullptr));
    EXPECT_TRUE(run.IsRunning());
    // The refused call must also leave the first run untouched: the hits compared below are those
    // of the first run alone.
    EXPECT_FALSE(run.Start({QStringLiteral("other.com"), {seGoogle}, false}, nullptr)) << "one run at a time";
    ASSERT_TRUE(WaitForEnd());

    EXPECT_EQ(*endStatus, QStringLiteral("Update completed"));
    EXPECT_EQ(hits, (QStringList{"Google " + pages[0], "Google " + pages[1]}));
    EXPECT_GE(batches, 1);
    for (const QString& page : pages) {
        ASSERT_TRUE(infos.contains(page)) << page.toStdString();
        EXPECT_EQ(infos[page].IP, QStringLiteral("10.0.0.1"));
        EXPECT_EQ(infos[page].PageRank, 3);
        EXPECT_EQ(infos[page].TrafficRank, 100);
        ASSERT_TRUE(linkBacks.contains(page)) << page.toStdString();
        EXPECT_EQ(linkBacks[page].Anchor, QStringLiteral("example anchor")) << "anchors are kept in lower case";
        EXPECT_EQ(linkBacks[page].Status, 0);
    }
    ASSERT_TRUE(anchors.has_value());
    ASSERT_EQ(anchors->size(), 1);
    EXPECT_EQ(anchors->at(0).Item, QStringLiteral("example anchor")) << "anchors are kept in lower case";
    EXPECT_EQ(anchors->at(0).Count, 2);
    ASSERT_TRUE(pageRanks.has_value());
    // The position in the list is the rank: both pages have rank 3, taken from the reply
    // "Rank_1:1:3", so entry 3 holds 2.
    EXPECT_EQ(pageRanks->value(3), 2);
    ASSERT_EQ(ipStats.size(), 1);
    EXPECT_EQ(ipStats[0].Count, 2);
    EXPECT_EQ(statuses.value(0), QStringLiteral("Starting up"));
}

TEST_F(BacklinksRun, AnEngineThatFailsIsNamedWithItsReasonWhenItFailsAndAtTheEnd)
{
    // Takes the place of the good result page that SetUp put on the same path.
    server.route(kGoogleSearchPath, Reply::statusOnly(500));
    ASSERT_TRUE(run.Start({QStringLiteral("example.com"), {seGoogle}, false}, nullptr));
    ASSERT_TRUE(WaitForEnd());
    // Ends at the bracket because the wording of the reason is left open; the end status only has
    // to contain the 500 somewhere.
    const QString failure = QStringLiteral("Google search failed (");
    EXPECT_TRUE(endStatus->startsWith(QStringLiteral("Update completed, with failures: ") + failure)
                && endStatus->contains(QStringLiteral("500")))
        << endStatus->toStdString();
    EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [&](const QString& s) { return s.startsWith(failure); }));
    EXPECT_TRUE(hits.isEmpty());
    // The tasks fed by the search end with empty statistics.
    ASSERT_TRUE(anchors.has_value() && pageRanks.has_value());
    EXPECT_TRUE(anchors->isEmpty());
}

TEST_F(BacklinksRun, StoppedWhileTheSearchHangsEveryTaskEndsAndTheStatisticsStillCome)
{
    server.route(kGoogleSearchPath, Reply::hanging());
    ASSERT_TRUE(run.Start({QStringLiteral("example.com"), {seGoogle}, false}, nullptr));
    // Stops only once the request has reached the server, so the stop meets a search that is
    // really waiting and not one that has yet to begin.
    ASSERT_TRUE(server.waitForInFlight(1));
    run.Stop();
    ASSERT_TRUE(WaitForEnd()) << "the hanging search is cut short";
    // A search cut short by the stop does not count as a failed engine, so the text lacks the
    // "with failures" part.
    EXPECT_EQ(*endStatus, QStringLiteral("Update completed"));
    EXPECT_TRUE(hits.isEmpty());
    EXPECT_TRUE(anchors.has_value() && pageRanks.has_value());
}
