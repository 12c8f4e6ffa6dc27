/*
 * Runs whole keyword difficulty analyses against a local fixture server and checks the records
 * handed on, the number of fetches held open and the way a run ends. The fixture routes Google,
 * the pages and the lookups, Make ties the boss's callbacks to the fixture's members, and Run
 * starts the boss, waits for its end and drains the queued reports. Tests change routes, result
 * addresses or the breaking switch before the boss starts, because the first search request
 * already depends on them. The result addresses are shared with the server's threads and guarded
 * by a lock; the detail records are collected on the main thread.
 */
#include "KeywordDifficultyServices.h"

#include "engines/GoogleLocations.h"
#include "tasks/pages/TSeoAnalysisBoss.h"
#include "tasks/pages/TSeoAnalysisWorker.h"

#include "util/ProgramLog.h"
#include "util/UntGlobal.h"

#include <QFile>
#include <QMap>

#include <cmath>
#include <memory>
#include <mutex>

namespace {

// The result page is filled with this phrase and the ranked page's expected title and heading
// contain it, so changing it alone breaks the score checks.
const QString kPhrase = QStringLiteral("blue widgets");

// A worker whose page analysis breaks off on the pages of one site, after it
// has copied part of what it found.
class BreakingWorker : public TSeoAnalysisWorker
{
public:
    using TSeoAnalysisWorker::TSeoAnalysisWorker;

protected:
    void AnalysePage() override
    {
        // The other addresses take the normal path, so one run shows a broken record next to sound
        // ones.
        if (!Url().contains(QLatin1String("/site2/"))) {
            TSeoAnalysisWorker::AnalysePage();
            return;
        }
        // Written before the throw so that the test can tell whether a partly filled record
        // survives. The base analysis is not called for this page, so whatever it would fill stays
        // empty.
        Record().Page.Title.Text = QStringLiteral("half read");
        throw std::runtime_error("the page's markup could not be read");
    }
};

class BreakingBoss : public TSeoAnalysisBoss
{
public:
    using TSeoAnalysisBoss::TSeoAnalysisBoss;

protected:
    // Replacing the worker factory is enough to bring the failing analysis in; the boss otherwise
    // runs its normal code.
    std::unique_ptr<TSeoAnalysisWorker> NewWorker() override { return std::make_unique<BreakingWorker>(*this); }
};

class KeywordDifficulty : public ::testing::Test
{
protected:
    // The result addresses; read by the server's threads, so declared before
    // the server (which stops first) and guarded.
    mutable std::mutex hitsLock;
    // In rank order. Test bodies read it directly once the boss has ended, while the route
    // handlers go through Hits().
    QStringList hits;

    void SetHits(const QStringList& list)
    {
        std::lock_guard guard(hitsLock);
        hits = list;
    }
    QStringList Hits() const
    {
        std::lock_guard guard(hitsLock);
        return hits;
    }

    FakeClock clock;
    FakeResolver resolver;
    // Declared before the server, so it outlives the handlers that wait on it.
    TestGate gate; // holds replies of a test that uses it; opened at the end of every test
    FixtureServer server;
    ServiceOverrides services{server};
    std::unique_ptr<TSeoAnalysisBoss> boss;
    // Whether Make gives a boss whose second page analysis breaks off.
    bool breaking = false;
    StatusTexts statuses;
    QStringList failures; // what the boss reported as its failures (boss thread, read once it ended)

    QList<TSearchResults> assigned;
    // Starts at -1 so that a callback that never came cannot be mistaken for a total of 0.
    double googleTotalSeen = -1;
    double yahooTotalSeen = -1;
    QMap<QString, TSeoAnalysisInfo> details;
    // Counted apart from the map, which would hide an address delivered twice by keeping one entry
    // for it.
    int detailCalls = 0;

    // A boss a failed wait left going reports into the members declared after
    // it, which go first: it ends before them.
    void TearDown() override
    {
        // Handlers waiting at the gate are let go first, then the server ends the replies it still
        // holds, and only then is the boss destroyed, so that its workers are not left in a held
        // fetch.
        gate.open();
        server.stop();
        boss.reset();
    }

    void SetUp() override
    {
        resolver.set(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));

        const QString pages = QStringLiteral("pagetasks");
        server.route("/site1/page.html", Reply::html(FixtureFileBytes(pages, QStringLiteral("ranked-page.html"))));
        server.route("/site2/page.html", Reply::statusOnly(404));
        server.route("/site3/page.html", Reply::text("just a few words"));

        // Google: the result page for the phrase, the cached copy for "cache:" addresses.
        const QString cache = FixtureFile(pages, QStringLiteral("google-cache.html"));
        // One path serves two requests, told apart by the query. "cache:" has six characters, so
        // mid(6) leaves the bare address, which the cached copy is filled with.
        server.route(ServicePaths::Google + "/search", [this, cache](const RecordedRequest& r) {
            const QString q = QString::fromStdString(r.param("q"));
            if (q.startsWith(QStringLiteral("cache:")))
                return Reply::html(Fill(cache, {{"url", q.mid(6)}}));
            // The addresses are read when the request arrives and not when the route is set, so a
            // test may still call SetHits after SetUp.
            return Reply::html(GoogleResultsPage(kPhrase, Hits()));
        });
        const auto countReply = YahooCountReply();
        // The count tells which address was asked for: the first result has HitIndex 1 and gets
        // 101, the third gets 103, and an address not in the list gets 100. A whole-site query
        // gets 9000 whatever the address.
        server.route(ServicePaths::YahooApi + "/SiteExplorerService/V1/inlinkData",
                     [this, countReply](const RecordedRequest& r) {
                         if (r.param("entire_site") == "1")
                             return countReply(9000);
                         return countReply(100 + HitIndex(QString::fromStdString(r.param("query"))));
                     });
        // Each filter has its own total, so a record shows which query was sent. A query with none
        // of these filters gets 0, which no test expects as a backlink count.
        server.route(ServicePaths::YahooApi + "/WebSearchService/V1/webSearch", [countReply](const RecordedRequest& r) {
            const std::string q = r.param("query");
            if (q.find("site:edu OR site:gov") != std::string::npos)
                return countReply(12);
            if (q.find("(site:com)") != std::string::npos)
                return countReply(34);
            if (q.find("(site:uk)") != std::string::npos)
                return countReply(56);
            return countReply(0);
        });
        RouteDifficultyLookups(server);

        // A page that ranks, a missing page, a plain text page and an address that is not a web
        // address; the expectations below rely on this order.
        SetHits({server.url("/site1/page.html"), server.url("/site2/page.html"), server.url("/site3/page.html"),
                 QStringLiteral("ftp://files.example/list.txt")});
    }

    // A boss for `input` whose reports the window collects.
    void Make(TSeoAnalysisInput input)
    {
        // The totals are read inside the callback, which proves that the boss has them by the time
        // it hands the list on, and not just at its end.
        input.OnAssignUrls = [this](QObject* sender, const TSearchResults& results) {
            assigned.append(results);
            googleTotalSeen = static_cast<TSeoAnalysisBoss*>(sender)->GoogleTotal();
            yahooTotalSeen = static_cast<TSeoAnalysisBoss*>(sender)->YahooTotal();
        };
        input.OnAssignUrlDetails = [this](QObject* sender, const TSeoAnalysisInfo& info) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            // While a record is delivered, the boss's own Info() must still be that record, though
            // other workers may already have finished theirs.
            EXPECT_EQ(static_cast<TSeoAnalysisBoss*>(sender)->Info().Url, info.Url);
            ++detailCalls;
            details.insert(info.Url, info);
        };
        // The switch is read here, so it must be set before Make or Run is called.
        boss = breaking ? std::make_unique<BreakingBoss>(std::move(input))
                        : std::make_unique<TSeoAnalysisBoss>(std::move(input));
        statuses.attach(*boss);
        // Connected without a context object, so the lambda runs directly on the thread that
        // emits. The list has no lock, hence it may be read only after the boss has finished.
        QObject::connect(boss.get(), &TBoss::taskFailed, [this](const QString& reason) { failures << reason; });
    }

    // Rank of an address counted from 1; an unknown one gives indexOf's -1 and so 0.
    int HitIndex(const QString& address) const { return static_cast<int>(Hits().indexOf(address)) + 1; }

    bool Run(const QString& location = QStringLiteral("United States"), int maxResults = 10)
    {
        Make({location, kPhrase, maxResults});
        boss->Start();
        const bool ended = WaitUntil([this] { return boss->IsFinished(); });
        // Finishing does not mean that the queued reports were delivered, so they are drained
        // before a test looks at the collected members.
        Drain();
        return ended;
    }

    // The map lists its keys in string order and the hits are in rank order, so both sides are
    // sorted before they are compared.
    static QStringList Sorted(QStringList list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }
};

} // namespace

TEST_F(KeywordDifficulty, EveryResultAddressIsAnalysedIntoOneRecord)
{
    ASSERT_TRUE(Run());
    // The text says 20 here with maxResults 10, and the same in the next test with 20.
    EXPECT_EQ(statuses.texts(), (QStringList{"Fetching 20 urls", "Update completed"}));

    ASSERT_EQ(assigned.size(), 1);
    ASSERT_EQ(assigned[0].Results.size(), 4);
    EXPECT_EQ(assigned[0].Results[0].Url, hits[0]);
    EXPECT_EQ(assigned[0].Results[3].Rank, 4);
    EXPECT_EQ(googleTotalSeen, 1230000);
    EXPECT_EQ(yahooTotalSeen, 45600);
    EXPECT_EQ(boss->GoogleTotal(), 1230000);

    EXPECT_EQ(detailCalls, 4);
    // Must be an ASSERT: the lookups below use the map's operator[], which would insert an empty
    // record for a missing address.
    ASSERT_EQ(Sorted(details.keys()), Sorted(hits));

    // The page that ranks: title, headings, meta tags and the URL facts; the
    // word checks cannot pass because the words are not counted here.
    const TSeoAnalysisInfo& good = details[hits[0]];
    // The line break inside the title element is kept as part of the text.
    EXPECT_EQ(good.Page.Title.Text, QStringLiteral("blue widgets store\r\n"));
    EXPECT_EQ(good.Page.H1.Text, QStringList{"blue widgets"});
    EXPECT_EQ(good.Page.IP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(good.Page.PageRank, QStringLiteral("4"));
    EXPECT_EQ(good.Page.TrafficRank, QStringLiteral("555"));
    EXPECT_EQ(good.Page.WordCount, 0);
    EXPECT_EQ(good.Page.Response.Code, 200);
    EXPECT_TRUE(good.Score.PhraseInTitle && good.Score.TitleShort && good.Score.PhraseInMetaKeywords
                && good.Score.PhraseInMetaDescription && good.Score.PhraseInH1);
    EXPECT_FALSE(good.Score.PhraseInFirst50 || good.Score.EnoughWords || good.Score.DensityAboveMin);
    EXPECT_EQ(good.Score.Score, 6);
    // Six points of nine: 600 / 9 is about 66.67 percent.
    EXPECT_NEAR(good.Score.Percentage, 600.0 / 9.0, 1e-9);

    const struct
    {
        int index;
        int code;
        // Score 2 is what remains for a page that offers nothing for the phrase, whether it
        // answered 404, held a few plain words or was never fetched. Code -1 marks the last case.
        int score;
    } pages[] = {{0, 200, 6}, {1, 404, 2}, {2, 200, 2}, {3, -1, 2}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.index);
        const TSeoAnalysisInfo& info = details[hits[p.index]];
        EXPECT_EQ(info.Url, hits[p.index]);
        EXPECT_EQ(info.Page.Url, hits[p.index]);
        EXPECT_EQ(info.Page.Phrase, kPhrase);
        EXPECT_EQ(info.Page.Response.Code, p.code);
        EXPECT_EQ(info.Score.Score, p.score);
        // The lookups are filled whether or not the page could be had.
        EXPECT_EQ(info.InDmoz, 1);
        EXPECT_EQ(info.InYahooDirectory, p.index == 3 ? 1 : 0);
        EXPECT_EQ(info.ArchiveAge, 1);
        EXPECT_EQ(info.CacheAge, 3);
        // The page's own count is asked for by its address (the ftp address
        // goes out as the adapter writes it, and is not one the service knows).
        EXPECT_EQ(info.Inlinks, p.index == 3 ? 100 : 101 + p.index);
        EXPECT_EQ(info.SiteInlinks, 9000);
        EXPECT_EQ(info.EduGovBacklinks, 12);
        EXPECT_EQ(info.CountryBacklinks, 34);
        EXPECT_FALSE(info.Page.Links);
        EXPECT_FALSE(info.Page.Words);
    }
    // The address that is not a web address was never asked for.
    for (const RecordedRequest& r : server.requests())
        EXPECT_EQ(r.path.find("list.txt"), std::string::npos) << r.target;
}

TEST_F(KeywordDifficulty, TheCountryOfTheLocationFiltersTheCountryBacklinks)
{
    ASSERT_TRUE(Run(QStringLiteral("United Kingdom"), 20));
    EXPECT_EQ(statuses.texts(), (QStringList{"Fetching 20 urls", "Update completed"}));
    ASSERT_EQ(details.size(), 4);
    // as_const keeps the range loop from detaching the shared map.
    for (const TSeoAnalysisInfo& info : std::as_const(details))
        EXPECT_EQ(info.CountryBacklinks, 56);
}

// A domain ending in co.uk gives "uk" and not "co". An unknown location and an empty one both fall
// back to "com".
TEST(KeywordDifficultyCountry, IsTheLastRunOfLettersOfTheGoogleDomain)
{
    const struct
    {
        const char* location;
        const char* domain;
    } cases[] = {{"United Kingdom", "uk"}, {"United States", "com"}, {"Atlantis", "com"}, {"", "com"},
                 {"Germany", "de"},        {"Australia", "au"},      {"India", "in"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(TSeoAnalysisWorker::CountryDomain(QString::fromLatin1(c.location)), QString::fromLatin1(c.domain));
    }
}

TEST_F(KeywordDifficulty, AtMostTenAddressesAreAnalysedAtOnce)
{
    QStringList many;
    for (int i = 0; i < 15; ++i)
        many.append(server.url(QStringLiteral("/many/%1.html").arg(i)));
    SetHits(many);
    server.route("/many/*", [this](const RecordedRequest&) {
        gate.pass();
        return Reply::html("<title>x</title>");
    });
    Make({QString(), kPhrase, 20});
    EXPECT_EQ(boss->WorkersCount(), 10);
    boss->Start();
    // Ten pages are asked for and held; no eleventh request comes meanwhile.
    ASSERT_TRUE(WaitUntil([this] { return server.inFlight() == 10; }));
    // Gives a surplus worker time to send its request; without the pause the next check could pass
    // too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.inFlight(), 10);
    gate.open();
    ASSERT_TRUE(WaitUntil([this] { return boss->IsFinished(); }));
    Drain();

    EXPECT_EQ(details.size(), 15);
    // The peak covers the whole run, so it also catches a brief overshoot after the gate was
    // opened, when workers move on to the remaining five addresses.
    EXPECT_EQ(server.peakInFlight(), 10);
    EXPECT_EQ(statuses.texts().last(), QStringLiteral("Update completed"));
}

// With fifteen addresses and ten workers, five are still untaken when the stop comes. That
// remainder makes the run end as aborted, and the fetches cut short must not deliver half-filled
// records.
TEST_F(KeywordDifficulty, StoppingWhileAddressesWaitEndsAbortedAndHandsNothingOn)
{
    QStringList many;
    for (int i = 0; i < 15; ++i)
        many.append(server.url(QStringLiteral("/many/%1.html").arg(i)));
    SetHits(many);
    server.route("/many/*", Reply::endless());
    Make({QStringLiteral("United States"), kPhrase, 20});
    WaitOutWorkers(*boss);
    boss->Start();
    ASSERT_TRUE(WaitUntil([this] { return server.inFlight() == 10; }));
    ASSERT_TRUE(StopAndWait(*boss)) << "the stop did not cut the fetches short";
    EXPECT_EQ(statuses.texts(), (QStringList{"Fetching 20 urls", "Update aborted"}));
    EXPECT_EQ(detailCalls, 0);
}

TEST_F(KeywordDifficulty, StoppingAfterTheLastAddressWasTakenEndsCompleted)
{
    server.route("/site1/page.html", Reply::hanging());
    server.route("/site2/page.html", Reply::hanging());
    server.route("/site3/page.html", Reply::hanging());
    // The ftp address is dropped because it never causes a page request. The three left are all
    // taken at once, so the stop finds none waiting and the run counts as completed, though no
    // record is delivered.
    SetHits(Hits().mid(0, 3));
    Make({QString(), kPhrase});
    boss->Start();
    ASSERT_TRUE(WaitUntil([this] { return server.inFlight() == 3; }));
    boss->Terminate();
    ASSERT_TRUE(WaitUntil([this] { return boss->IsFinished(); }));
    Drain();
    EXPECT_EQ(statuses.texts(), (QStringList{"Fetching 20 urls", "Update completed"}));
    EXPECT_EQ(detailCalls, 0);
}

// The list callback still comes exactly once, with no results, so a window waiting for it is not
// left hanging.
TEST_F(KeywordDifficulty, AFailedGoogleSearchGivesAnEmptyListAndEndsAtOnce)
{
    server.route(ServicePaths::Google + "/search", Reply::statusOnly(500));
    ASSERT_TRUE(Run());
    ASSERT_EQ(assigned.size(), 1);
    EXPECT_TRUE(assigned[0].Results.isEmpty());
    EXPECT_EQ(detailCalls, 0);
    EXPECT_EQ(statuses.texts(), (QStringList{"Fetching 20 urls", "Update completed"}));
    EXPECT_EQ(server.requestCount("/site1/page.html"), 0);
}

TEST_F(KeywordDifficulty, APageAnalysisThatThrowsIsReportedAndItsRecordStillArrives)
{
    breaking = true;
    InitDataFolders();
    // Removes lines of earlier runs, so the reason found in the log at the end was written by this
    // one.
    QFile::remove(ProgramLog::LogFilePath());
    ASSERT_TRUE(Run());

    // The reported reason names the address, since a run has many; the record's own Failure holds
    // the exception's text alone.
    const QString reason =
        QStringLiteral("the analysis of %1 failed: the page's markup could not be read").arg(hits[1]);
    EXPECT_EQ(failures, QStringList{reason});
    EXPECT_EQ(statuses.texts(), (QStringList{"Fetching 20 urls", "Update failed: " + reason}));

    // Every address still arrives; the broken one with its reason, what it
    // had read and the lookups after the page.
    ASSERT_EQ(details.size(), 4);
    const TSeoAnalysisInfo& broken = details[hits[1]];
    EXPECT_EQ(broken.Failure, QStringLiteral("the page's markup could not be read"));
    EXPECT_EQ(broken.Page.Title.Text, QStringLiteral("half read"));
    // Page rank belongs to the page analysis that was broken off, while the directory and backlink
    // lookups below come after it and are still made.
    EXPECT_TRUE(broken.Page.PageRank.isEmpty());
    EXPECT_EQ(broken.InDmoz, 1);
    EXPECT_EQ(broken.SiteInlinks, 9000);
    EXPECT_TRUE(details[hits[0]].Failure.isEmpty());

    QFile log(ProgramLog::LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(reason));
}

TEST_F(KeywordDifficulty, DestroyingABusyAnalysisStopsItsWorkers)
{
    server.route("/site1/page.html", Reply::endless());
    Make({QString(), kPhrase});
    WaitOutWorkers(*boss);
    boss->Start();
    ASSERT_TRUE(WaitUntil([this] { return server.inFlight() >= 1; }));
    ASSERT_TRUE(HangGuard::EndsInTime([this] { boss.reset(); }, [this] { server.stop(); }))
        << "destroying the boss did not cut its fetch short";
    Drain();
    // Only the first page is held for good. The other three addresses may have been delivered
    // before the boss was destroyed, so 3 is the upper limit and not an exact count.
    EXPECT_LE(detailCalls, 3);
}
