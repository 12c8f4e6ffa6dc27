// The backlink search against the local server: one worker per engine, all
// at once; what reaches the window per engine, with and without the filter
// of the site's own pages; the engines without a backlink query; the random
// wait; stopping it; and engines that fail.

#include "BacklinkTestSupport.h"

#include "tasks/backlinks/TSearchEngineBankLinksBoss.h"

#include <memory>

namespace {

class BacklinkSearch : public BacklinkFixture
{
protected:
    std::unique_ptr<TSearchEngineBankLinksBoss>
    MakeBoss(const QString& website, std::initializer_list<TSearchEngineSource> engines, bool filter = false)
    {
        auto boss = std::make_unique<TSearchEngineBankLinksBoss>(TBacklinkSearchInput{website, engines, filter});
        // A direct connection runs the lambda in the thread that emits, without waiting for an
        // event loop. It is made before Start so that no result is missed, and it writes to the
        // fixture, which outlives the boss held by the test.
        QObject::connect(
            boss.get(), &TSearchEngineBankLinksBoss::resultFound, boss.get(),
            [this](const TSEWorkerResult& r) { results.add(r); }, Qt::DirectConnection);
        status.attach(*boss);
        return boss;
    }

    void Run(TBoss& boss)
    {
        boss.Start();
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to end the test as well.
        ASSERT_TRUE(WaitUntil([&] { return boss.IsFinished(); }));
    }

    // The pointer refers to m_snapshot, which the next call replaces, so use it at once and do not
    // keep it. It is null when the engine sent no result.
    const TSEWorkerResult* ResultOf(TSearchEngineSource engine)
    {
        m_snapshot = results.items();
        for (const TSEWorkerResult& r : m_snapshot) {
            if (r.Source == engine)
                return &r;
        }
        return nullptr;
    }

    Collected<TSEWorkerResult> results;
    StatusLog status;

private:
    std::vector<TSEWorkerResult> m_snapshot;
};

QStringList Urls(const TSEWorkerResult& r)
{
    QStringList urls;
    for (const TsearchResult& hit : r.Results.Results)
        urls << hit.Url;
    return urls;
}

QList<int> Ranks(const TSEWorkerResult& r)
{
    QList<int> ranks;
    for (const TsearchResult& hit : r.Results.Results)
        ranks << hit.Rank;
    return ranks;
}

} // namespace

TEST_F(BacklinkSearch, EveryEngineWithABacklinkQueryRunsAtOnceAndReportsItsHits)
{
    // Each engine's answer is held until all three are being asked, so that a
    // run that asked them one after another shows as such however busy the machine.
    const auto held = [](Reply reply) {
        // Keeps the answer back until releaseHanging is called.
        reply.hang = true;
        return reply;
    };
    server.route(kGoogleSearchPath,
                 held(Reply::html(GoogleBacklinkPage({"http://g1.example/a", "http://g2.example/b"}))));
    server.route(kExplorerPath, held(Reply::html(ExplorerBacklinkPage({"http://y1.example/", "y2.example/page"}))));
    server.route(kAltavistaPath, held(Reply::html(AltavistaBacklinkPage({"www.a1.example", "www.a2.example"}))));
    // Google is listed twice and counts once, which makes five engines. The trailing slash of the
    // site is dropped, and the queries are built from what remains.
    auto boss = MakeBoss(QStringLiteral("example.com/"), {seYahoo, seAsk, seGoogle, seMsnLive, seAltavista, seGoogle});
    EXPECT_EQ(boss->Website(), QStringLiteral("example.com"));
    EXPECT_EQ(boss->SearchEngines().count(), 5);
    boss->Start();
    ASSERT_TRUE(server.waitForInFlight(3)) << "all chosen engines start at once";
    server.releaseHanging();
    // Run calls Start again on a boss that is already running. The five workers and three requests
    // expected below hold only if that adds nothing.
    ASSERT_NO_FATAL_FAILURE(Run(*boss));

    EXPECT_EQ(boss->WorkersCount(), 5);
    EXPECT_EQ(server.peakInFlight(), 3) << "all chosen engines start at once";
    EXPECT_EQ(server.requestCount(), 3) << "Ask and MSN Live have no backlink query";
    EXPECT_EQ(server.requestsTo(kGoogleSearchPath).at(0).param("q"), "link:example.com");
    EXPECT_EQ(server.requestsTo(kAltavistaPath).at(0).param("q"), "link:example.com");
    // Site Explorer takes the site as an address in its own parameter, where the other two take a
    // link: query.
    EXPECT_EQ(server.requestsTo(kExplorerPath).at(0).param("p"), "http://example.com");

    // Five workers give three results: an engine without a backlink query sends nothing, not even
    // an empty list.
    ASSERT_EQ(results.size(), 3u);
    for (const TSEWorkerResult& r : results.items()) {
        EXPECT_EQ(r.ID, 0);
        EXPECT_EQ(r.Keyword, QStringLiteral("example.com"));
    }
    ASSERT_TRUE(ResultOf(seGoogle));
    EXPECT_EQ(Urls(*ResultOf(seGoogle)), (QStringList{"http://g1.example/a", "http://g2.example/b"}));
    ASSERT_TRUE(ResultOf(seYahoo));
    EXPECT_EQ(Urls(*ResultOf(seYahoo)), (QStringList{"http://y1.example/", "http://y2.example/page"}));
    ASSERT_TRUE(ResultOf(seAltavista));
    EXPECT_EQ(Urls(*ResultOf(seAltavista)), (QStringList{"www.a1.example", "www.a2.example"}));

    const QStringList texts = status.texts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.first(), QStringLiteral("Starting up"));
    EXPECT_EQ(texts.last(), QStringLiteral("Update completed"));
    // Leaves out the first and the last status. How many come between depends on timing, so just
    // their text is checked.
    for (const QString& t : texts.mid(1, texts.size() - 2))
        EXPECT_EQ(t, QStringLiteral("Still processing..."));
}

TEST_F(BacklinkSearch, TheFilterDropsHitsThatContainTheSiteTextAsWritten)
{
    server.route(kGoogleSearchPath, Reply::html(GoogleBacklinkPage({
                                        "http://www.example.com/a", // the site itself
                                        "http://blog.other.net/x",  // kept
                                        "http://example.com/b",     // the site without its first label: kept
                                        "http://other.org/?ref=www.example.com", // contains the text: dropped
                                        "http://WWW.EXAMPLE.COM/c",              // other case: kept
                                    })));
    auto boss = MakeBoss(QStringLiteral("www.example.com/"), {seGoogle}, true);
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    ASSERT_EQ(results.size(), 1u);
    const TSEWorkerResult r = results.items()[0];
    EXPECT_EQ(Urls(r), (QStringList{"http://blog.other.net/x", "http://example.com/b", "http://WWW.EXAMPLE.COM/c"}));
    // Ranks are given before the filter runs and are not closed up, so the gaps show where hits
    // were removed.
    EXPECT_EQ(Ranks(r), (QList<int>{2, 3, 5})) << "hits keep their ranks";
    EXPECT_EQ(boss->Result().Results.Results.size(), 3);
}

TEST_F(BacklinkSearch, WithEveryHitOnTheSiteAnEmptyListIsStillSent)
{
    server.route(kGoogleSearchPath, Reply::html(GoogleBacklinkPage({"http://example.com/a", "http://example.com/b"})));
    auto boss = MakeBoss(QStringLiteral("example.com"), {seGoogle}, true);
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    // A filtered-out list still counts as an answer, which sets it apart from an engine that was
    // never asked.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results.items()[0].Results.Results.isEmpty());
}

TEST_F(BacklinkSearch, WithoutAnEngineOrWithOnlyEnginesThatHaveNoBacklinkQueryOnlyTheStatusesCome)
{
    for (auto engines :
         {std::initializer_list<TSearchEngineSource>{}, std::initializer_list<TSearchEngineSource>{seAsk, seMsnLive}}) {
        // The status log goes on across both rounds, so each round compares only what was added
        // after this mark.
        const qsizetype before = status.texts().size();
        auto boss = MakeBoss(QStringLiteral("example.com"), engines);
        ASSERT_NO_FATAL_FAILURE(Run(*boss));
        EXPECT_EQ(results.size(), 0u);
        EXPECT_EQ(status.texts().mid(before), (QStringList{"Starting up", "Update completed"}));
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(BacklinkSearch, PageEnginesWaitARandomPartOfTheDelayAndYahooDoesNot)
{
    server.route(kGoogleSearchPath, Reply::html(GoogleBacklinkPage({"http://g1.example/"})));
    server.route(kExplorerPath, Reply::html(ExplorerBacklinkPage({"http://y1.example/"})));

    // All three draws have the same value, so it does not matter which of them the wait uses. 5000
    // is above the cap and gives 999.
    clock.scriptRandoms({5000, 5000, 5000}); // the adapter draws its browser identity too
    auto google = MakeBoss(QStringLiteral("example.com"), {seGoogle});
    ASSERT_NO_FATAL_FAILURE(Run(*google));
    EXPECT_TRUE(clock.sleeps().contains(999)) << "the draw is capped at 999 ms for a delay of one second";

    clock.scriptRandoms({5000, 5000, 5000}); // the adapter draws its browser identity too
    auto yahoo = MakeBoss(QStringLiteral("example.com"), {seYahoo});
    // The Google run has already left a 999 in the list of sleeps, so only those after this mark
    // may be searched.
    const qsizetype before = clock.sleeps().size();
    ASSERT_NO_FATAL_FAILURE(Run(*yahoo));
    EXPECT_FALSE(clock.sleeps().mid(before).contains(999));
    // Yahoo's result did arrive, so the missing wait is not just a run that never took place.
    EXPECT_EQ(results.size(), 2u);

    clock.scriptRandoms({5000, 5000, 5000}); // the adapter draws its browser identity too
    auto noDelay = MakeBoss(QStringLiteral("example.com"), {seGoogle});
    // Has to be set before Run starts the boss. With no delay there is no wait to draw, although
    // the scripted value is the same.
    noDelay->SearchDelay = 0;
    const qsizetype mark = clock.sleeps().size();
    ASSERT_NO_FATAL_FAILURE(Run(*noDelay));
    EXPECT_FALSE(clock.sleeps().mid(mark).contains(999));
}

TEST_F(BacklinkSearch, FailingEnginesSendTheirEmptyListsAndNothingHangs)
{
    // Three ways to fail: an error status, markup that breaks off in bytes that are not UTF-8, and
    // a refused connection. The engines were asked, so each of them still reports, with an empty
    // list.
    server.route(kGoogleSearchPath, Reply::statusOnly(500));
    server.route(kAltavistaPath,
                 Reply::bytes(std::string("<li><div class=\"res\"><h3><a href=\"\xFF\xFE"), "text/html"));
    ServiceAddresses::setOverride(EngineAddresses::YahooSiteExplorerHost.key,
                                  FixtureServer::closedPortUrl(QStringLiteral("/explorer")));
    auto boss = MakeBoss(QStringLiteral("example.com"), {seGoogle, seAltavista, seYahoo});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    ASSERT_EQ(results.size(), 3u);
    for (const TSEWorkerResult& r : results.items())
        EXPECT_TRUE(r.Results.Results.isEmpty()) << int(r.Source);
    EXPECT_EQ(status.texts().last(), QStringLiteral("Update completed"));
}

TEST_F(BacklinkSearch, StoppedWhileBusyItSendsNothingMoreAndStillEndsCompleted)
{
    server.route(kGoogleSearchPath, Reply::hanging());
    server.route(kExplorerPath, Reply::hanging());
    auto boss = MakeBoss(QStringLiteral("example.com"), {seGoogle, seYahoo});
    // The boss waits far longer for its workers than the bound below: it
    // ends within the bound only when the hanging queries are cut short.
    boss->SetStopWait(2 * HangGuard::LimitMs() / 250, 250);
    boss->Start();
    // Both queries must be under way before the stop; otherwise a worker could end without ever
    // having had a request to cut short.
    ASSERT_TRUE(server.waitForInFlight(2));
    boss->Terminate();
    ASSERT_TRUE(WaitUntil([&] { return boss->IsFinished(); })) << "hanging queries are cut short";
    // The interrupted queries report nothing, unlike failed ones, which send an empty list. The
    // closing status comes all the same, so a listener can rely on it after a stop too.
    EXPECT_EQ(results.size(), 0u);
    EXPECT_EQ(status.texts().last(), QStringLiteral("Update completed"));
}
