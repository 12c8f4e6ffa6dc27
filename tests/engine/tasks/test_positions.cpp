// A positions update end to end against the local result-page server: the
// worker cap, stopping, what is stored for each hit, how the project's site
// is recognised, and what a failed search leaves alone.

#include "PositionsTestSupport.h"
#include "ScriptedPositions.h"

#include "storage/TdbSEProject.h"
#include "tasks/TSearchEngineWorkers.h"

#include <QRegularExpression>

#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>

namespace {

// Numbers are padded to three digits, so Keywords(2) gives "keyword 000" and "keyword 001", and
// text order matches numeric order up to 1000 keywords.
QStringList Keywords(int n)
{
    QStringList k;
    for (int i = 0; i < n; ++i)
        k << QStringLiteral("keyword %1").arg(i, 3, 10, QLatin1Char('0'));
    return k;
}

// The three rank columns of one main_results row. The field order matters, as values are given by
// position: {5, 3, 3} means now fifth, before that third, best third.
struct State
{
    int rank, prev, top;
};

// Reads what is stored for one keyword on one engine. A result of -1 means there is no such row,
// which differs from 0, a stored check that did not find the site; tests rely on that difference
// to tell "nothing written" from "not found".
State MainState(TSearchEngineProject& p, const QString& keyword, int engine)
{
    const TDbResult row = p.ProjectDatabase()->GetRow(
        "SELECT m.rank, m.prev_rank, m.top_rank FROM main_results m JOIN keywords k ON k.id=m.kw_id "
        "WHERE k.keyword=:S0 AND m.se_id=:S1",
        {keyword, engine});
    return {FieldByNameDef(row, "rank", -1).toInt(), FieldByNameDef(row, "prev_rank", -1).toInt(),
            FieldByNameDef(row, "top_rank", -1).toInt()};
}

} // namespace

TEST_F(PositionsTest, TwoEnginesNeverRunMoreThanFourSearchesAtOnce)
{
    auto project = NewProject("example.com", {seGoogle, seMsnLive}, Keywords(50));
    // The work list has one row per keyword and engine pair, so 50 keywords on 2 engines make 100
    // rows, and the request and rank counts below follow from that.
    ASSERT_EQ(project->KeywordRankings().size(), 100);
    // The first four searches are held until all four are being answered, so
    // the cap shows as used however slowly a busy machine starts the workers;
    // the rest answer after a pause, so that searches overlap.
    const std::string page = ResultPage({"http://www.other.com/", "http://www.example.com"});
    // The page is captured by value, so the handler does not depend on how long the local string
    // lives.
    server.setFallback([page](const RecordedRequest& r) {
        Reply reply = Reply::html(page).withDelay(15);
        reply.hang = r.sequence <= 4;
        return reply;
    });

    RunLog log;
    auto boss = MakeBoss(*project);
    log.attach(*boss);
    // The slot may run in another thread than the one that reads the maximum, hence the atomic.
    std::atomic_int maxPool{0};
    // The direct connection runs the lambda in the thread that emits the signal, at the moment of
    // the report. A queued one would depend on an event loop and could deliver after the checks.
    QObject::connect(boss.get(), &TBoss::statusReported, boss.get(),
                     [&](const TBossStatus& s) { maxPool = std::max(maxPool.load(), s.ActiveWorkers); },
                     Qt::DirectConnection);
    boss->Start();
    // This has to come before the release: while the four replies are held no worker can finish,
    // so four requests in flight prove that four searches overlap.
    ASSERT_TRUE(server.waitForInFlight(4)) << "the cap should be used";
    server.releaseHanging();
    ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));

    EXPECT_EQ(boss->WorkersCount(), 4);
    EXPECT_LE(server.peakInFlight(), 4);
    EXPECT_GE(server.peakInFlight(), 3) << "the cap should be used";
    EXPECT_LE(maxPool.load(), 4);
    EXPECT_EQ(server.requestCount(), 100);
    EXPECT_EQ(log.rankCount(), 100u);
    EXPECT_EQ(log.lastStatus(), "Update completed");
    EXPECT_EQ(log.Status.texts().first(), "Starting up");
    // One main_results row is kept per search and one result_index row per hit: 100 searches with
    // a page of 2 hits give 100 and 200.
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM main_results"), 100);
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM result_index"), 200);
    for (const TSEWResult& r : log.Ranks) {
        EXPECT_EQ(r.Rank, 2);
        EXPECT_EQ(r.Url, "www.example.com");
    }
}

TEST_F(PositionsTest, StoppingEarlyEndsAbortedAndStoresNothingAfterTheStop)
{
    // 20 keywords on 2 engines give 40 rows, far more than the workers can hold at once, so the
    // stop falls in the middle of the list.
    auto project = NewProject("example.com", {seGoogle, seMsnLive}, Keywords(20));
    // Two searches answer at once; every later one is held until the stop was
    // asked for and then answers with hits, so that results arrive after the
    // stop and the run is stopped early however the machine schedules it.
    const std::string page = ResultPage({"http://www.example.com"});
    server.setFallback([page](const RecordedRequest& r) {
        Reply reply = Reply::html(page);
        reply.hang = r.sequence > 2;
        return reply;
    });

    RunLog log;
    auto boss = MakeBoss(*project);
    log.attach(*boss);
    boss->Start();
    // Waiting for both free answers to be stored makes sure the stop hits a run that has already
    // kept something.
    ASSERT_TRUE(WaitUntil([&] { return log.rankCount() >= 2; }));
    boss->Terminate();
    // Read after Terminate, so results stored up to that moment are not counted against the stop.
    // The extra 1 allowed below covers a store that was already under way.
    const size_t atStop = log.rankCount();
    // The held replies may go out only now. Released earlier, they could be stored legitimately
    // before the stop and the test would show nothing.
    server.releaseHanging();
    ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));

    EXPECT_EQ(log.lastStatus(), "Update aborted");
    EXPECT_LE(log.rankCount(), atStop + 1) << "a result was stored after the stop";
    // Each reported rank must have its row and no row may exist without a report. The page has a
    // single hit, so both tables must match the number of ranks exactly.
    EXPECT_EQ(size_t(Count(*project, "SELECT count(*) FROM main_results")), log.rankCount());
    EXPECT_EQ(size_t(Count(*project, "SELECT count(*) FROM result_index")), log.rankCount());
    // Rows were still left to hand out, which is what makes the run "aborted"; with the index at
    // 40 it would end as completed, as the next test shows.
    EXPECT_LT(boss->NextIndex(), 40);
}

TEST_F(PositionsTest, StoppingAfterTheLastRowWasHandedOutEndsCompleted)
{
    // 2 keywords on 2 engines give 4 rows, one for each of the 4 workers, so the whole list is
    // handed out while no search has been answered.
    auto project = NewProject("example.com", {seGoogle, seMsnLive}, Keywords(2));
    server.setFallback([](const RecordedRequest&) { return Reply::hanging(); });

    RunLog log;
    auto boss = MakeBoss(*project);
    log.attach(*boss);
    boss->Start();
    ASSERT_TRUE(server.waitForInFlight(4));
    boss->Terminate();
    // The held replies are not released in this test, so the run has to end without an answer to
    // any of the four searches.
    ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));
    EXPECT_EQ(boss->NextIndex(), 4);
    // The closing status depends on whether rows were left to hand out, not on whether results
    // came in: the index is at 4 of 4, so this is no abort although nothing was stored.
    EXPECT_EQ(log.lastStatus(), "Update completed");
    EXPECT_EQ(log.rankCount(), 0u);
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM main_results"), 0);
}

TEST_F(PositionsTest, ABossStoppedWithTenWorkersSearchingLeaksNothing)
{
    // Two workers run per engine, so 5 engines give the 10 searches awaited below, and 20 rows are
    // enough to keep them all busy.
    auto project = NewProject("example.com", {seAltavista, seAsk, seGoogle, seMsnLive, seYahoo}, Keywords(4));
    ServeEverywhere({"http://www.example.com"}, 0);
    server.setFallback([](const RecordedRequest&) { return Reply::hanging(); });
    {
        // The log is declared before the boss and so destroyed after it. It must still exist while
        // the boss's destructor runs, since signals may reach it until then.
        RunLog log;
        auto boss = MakeBoss(*project);
        log.attach(*boss);
        boss->Start();
        ASSERT_TRUE(server.waitForInFlight(10));
        boss->Terminate();
        // Freed straight away: the destructor stops the workers, waits for
        // them and frees whatever they still post.
    }
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM result_index"), 0);
}

TEST_F(PositionsTest, AProjectWithoutEnginesCompletesAtOnce)
{
    auto project = NewProject("example.com", {}, Keywords(3));
    RunLog log;
    ASSERT_NO_FATAL_FAILURE(Run(*project, log));
    // The exact list is compared: with an empty work list the run still reports its start, one
    // progress line and its end, in that order.
    EXPECT_EQ(log.Status.texts(), (QStringList{"Starting up", "Done 0 of 0", "Update completed"}));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(PositionsTest, AFirstCheckWithoutTheSiteStoresEveryHitAndRanksZero)
{
    auto project = NewProject("example.com", {seGoogle}, {"shoes"});
    ServeEverywhere({"http://www.one.com/a", "http://two.org/b", "http://x.io", "http://three.net/"});
    RunLog log;
    ASSERT_NO_FATAL_FAILURE(Run(*project, log));

    ASSERT_EQ(log.Ranks.size(), 1u);
    EXPECT_EQ(log.Ranks[0].Rank, 0);
    EXPECT_TRUE(log.Ranks[0].Url.isEmpty());
    // A search that worked but did not find the site does write a row, with rank 0. MainState
    // would give -1 if the row were missing.
    const State s = MainState(*project, "shoes", seGoogle);
    EXPECT_EQ(s.rank, 0);
    EXPECT_EQ(s.prev, 0);
    EXPECT_EQ(s.top, 0);
    // "x.io" is too short an address to keep.
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM result_index"), 3);
    const TDbResults rows = project->ProjectDatabase()->GetRows(
        "SELECT r.rank, r.rankweight, u.url, d.url_domain FROM result_index r JOIN urls u ON u.id=r.url_id "
        "JOIN url_domains d ON d.id=r.url_domain_id ORDER BY r.ID");
    ASSERT_EQ(rows.Rows.size(), 3);
    // Rows come back in the order of insertion, so index 1 is the second hit and index 2 is the
    // fourth, the third having been dropped.
    EXPECT_EQ(FieldByName(rows.Rows[1], "url").toString(), "two.org/b");
    // The url_domains key is the address without its scheme, path included, and not just the host
    // name.
    EXPECT_EQ(FieldByName(rows.Rows[1], "url_domain").toString(), "two.org/b");
    // Dropping "x.io" does not move the later hits up: the fourth hit keeps rank 4 although it is
    // the third row stored.
    EXPECT_EQ(FieldByName(rows.Rows[2], "rank").toInt(), 4);
    // A tolerance is needed because 0.729 has no exact binary form.
    EXPECT_NEAR(FieldByName(rows.Rows[2], "rankweight").toDouble(), 0.729, 1e-12);
    EXPECT_EQ(log.lastStatus(), "Update completed");
    EXPECT_TRUE(log.Status.texts().contains("Done 1 of 1") || log.Status.texts().contains("Done 0 of 1"));
}

TEST_F(PositionsTest, TheSiteIsRecognisedWhateverTheSchemeWwwAndCase)
{
    // One project address, one way of matching, and one hit that is or is not the site. The hit is
    // served in second place, so rank is 2 when it must be recognised and 0 when it must not.
    struct Case
    {
        const char* domain;
        bool urlStartsWith;
        std::string hit;
        int rank;
        const char* stored; // url_domains key of the hit
    };
    const std::vector<Case> cases = {
        {"example.com", false, "HTTP://WWW.Example.COM", 2, "www.example.com"},
        {"WWW.Example.com", false, "https://example.com", 2, "example.com"},
        {"example.com", false, "http://www.example.com/", 0, "www.example.com/"},
        {"example.com", true, "http://www.example.com/", 2, "www.example.com/"},
        {"example.com/", true, "https://example.com/shop/item", 2, "example.com/shop/item"},
        {"example.com", true, "http://www.example.com.evil.org/", 0, "www.example.com.evil.org/"},
        {"example.com", true, "http://notexample.com/", 0, "notexample.com/"},
        {"example.com/shop", false, "http://www.example.com/shop", 2, "www.example.com/shop"},
        {"example.com/shop", true, "http://example.com/shopping", 0, "example.com/shopping"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.domain) + " " + c.hit + (c.urlStartsWith ? " prefix" : " exact"));
        // A project is made for each case, because the domain and the matching mode are given when
        // it is created.
        auto project = NewProject(c.domain, {seGoogle}, {"shoes"}, c.urlStartsWith);
        ServeEverywhere({"http://www.first-hit.com/", c.hit});
        RunLog log;
        ASSERT_NO_FATAL_FAILURE(Run(*project, log));
        ASSERT_EQ(log.Ranks.size(), 1u);
        EXPECT_EQ(log.Ranks[0].Rank, c.rank);
        EXPECT_EQ(log.Ranks[0].Url, c.rank ? QString::fromLatin1(c.stored) : QString());
        // Checked for unrecognised hits too: an address is stored once under its key whether or
        // not it is the project's site.
        EXPECT_EQ(Count(*project, "SELECT count(*) FROM url_domains WHERE url_domain=:S0",
                        {QString::fromLatin1(c.stored)}),
                  1);
    }
}

TEST_F(PositionsTest, AFailedSearchLeavesTheStoredRanksAsTheyWere)
{
    auto project = NewProject("example.com", {seGoogle, seMsnLive}, {"shoes"});
    ServeEverywhere({"http://a-site.com/", "http://www.example.com/"}, 0);
    ServeEverywhere({"http://a-site.com/", "http://www.b-site.com/", "http://example.com"});
    RunLog first;
    ASSERT_NO_FATAL_FAILURE(Run(*project, first));
    ASSERT_EQ(MainState(*project, "shoes", seGoogle).rank, 3);
    // These counts and the date are the baseline; after each failing run they must be unchanged.
    const int hits = Count(*project, "SELECT count(*) FROM result_index");
    const int dateBefore = Count(*project, "SELECT date_id FROM main_results WHERE se_id=2");
    // The date of the check that found rank 3; every later check fails.
    const QString rankDate = project->KeywordRankings()[0].CheckDate;
    ASSERT_FALSE(rankDate.isEmpty());

    struct Failure
    {
        const char* name;
        Reply reply;
        const char* reason;
        bool blocked;
    };
    // The first two fail by HTTP status, and only the 403 counts as a block. The third is an
    // ordinary HTML reply whose title says it is refused, so it has to be recognised by its
    // content.
    const std::vector<Failure> failures = {
        {"server error", Reply::statusOnly(500), "HTTP 500", false},
        {"refused", Reply::statusOnly(403), "refused by the engine", true},
        {"refusal page", Reply::html("<html><title>403 Forbidden</title></html>"), "refused by the engine", true},
    };
    // The failing runs follow one another on the same project, so damage done by one would also
    // show in the next.
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        server.setFallback([reply = f.reply](const RecordedRequest&) { return reply; });
        RunLog log;
        ASSERT_NO_FATAL_FAILURE(Run(*project, log));
        EXPECT_TRUE(log.Ranks.empty()) << "a failed search claimed a rank";
        EXPECT_EQ(log.lastStatus(), "Update completed, 2 searches failed (Google 1, MSN Live 1)");
        ASSERT_EQ(log.Failures.size(), 2u);
        // The two engines' failures can arrive in either order, so they are collected in a set and
        // compared as a whole.
        std::set<int> engines;
        for (const TSEWFailure& failure : log.Failures) {
            EXPECT_EQ(failure.Keyword, "shoes");
            EXPECT_EQ(failure.Reason, QString::fromLatin1(f.reason));
            EXPECT_EQ(failure.Blocked, f.blocked);
            // The failure's ID is an index into KeywordRankings, so the row found there must
            // belong to the engine that failed.
            EXPECT_EQ(project->KeywordRankings()[failure.ID].SearchEngine, SearchEngineName(failure.Source));
            engines.insert(failure.Source);
        }
        EXPECT_EQ(engines, (std::set<int>{seGoogle, seMsnLive}));
        EXPECT_TRUE(log.TaskFailures.isEmpty());
        EXPECT_TRUE(log.Status.texts().contains("Done 2 of 2") || log.Status.texts().contains("Done 1 of 2"))
            << log.Status.texts().join('|').toStdString();
        // Had a failure been stored as "not found", the row would read 0, 3, 3: the old rank would
        // have moved to prev. It must stay 3, 0, 3.
        const State s = MainState(*project, "shoes", seGoogle);
        EXPECT_EQ(s.rank, 3);
        EXPECT_EQ(s.prev, 0);
        EXPECT_EQ(s.top, 3);
        EXPECT_EQ(Count(*project, "SELECT date_id FROM main_results WHERE se_id=2"), dateBefore);
        EXPECT_EQ(Count(*project, "SELECT count(*) FROM result_index"), hits);
        ASSERT_EQ(project->KeywordRankings().size(), 2);
        EXPECT_EQ(project->KeywordRankings()[0].Rank, 3);
        // After the reload the kept rank shows the date of the check that found it.
        EXPECT_EQ(project->KeywordRankings()[0].CheckDate, rankDate);
    }
}

TEST_F(PositionsTest, TheFinalStatusCountsFailedSearchesPerEngine)
{
    auto project = NewProject("example.com", {seGoogle, seMsnLive}, {"boots", "shoes", "socks"});
    // Bing answers; Google fails for two keywords and refuses the third.
    server.setFallback([](const RecordedRequest& r) {
        if (IsBingRequest(r))
            return Reply::html(ResultPage({"http://a-site.com/", "http://example.com/"}));
        // Both failing statuses come from the same engine, so its total must count refusals and
        // plain errors together: 2 of one kind and 1 of the other give "Google 3".
        return r.param("q") == "socks" ? Reply::statusOnly(403) : Reply::statusOnly(500);
    });
    auto boss = MakeBoss(*project);
    RunLog log;
    log.attach(*boss);
    boss->Start();
    ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));
    // Only engines with failures are named, so MSN Live with its count of 0 does not appear.
    EXPECT_EQ(log.lastStatus(), "Update completed, 3 searches failed (Google 3)");
    EXPECT_EQ(boss->FailedSearches(seGoogle), 3);
    EXPECT_EQ(boss->FailedSearches(seMsnLive), 0);
    EXPECT_EQ(boss->FailedSearchCount(), 3);
    EXPECT_EQ(log.Ranks.size(), 3u);
    ASSERT_EQ(log.Failures.size(), 3u);
    // One progress report at the start and one per row, failed rows included.
    EXPECT_EQ(log.Status.texts().filter(QRegularExpression("^Done \\d+ of 6$")).size(), 7)
        << log.Status.texts().join('|').toStdString();
    // Only the keyword answered with 403 is marked as blocked; the two answered with 500 are plain
    // failures.
    for (const TSEWFailure& f : log.Failures)
        EXPECT_EQ(f.Blocked, f.Keyword == "socks") << f.Keyword.toStdString();
    // A failed first check leaves no row at all, not a row with rank 0, which would claim that the
    // site was looked for and not found.
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM main_results WHERE se_id=2"), 0);
}

// A store that fails is told, logged and ends the run as failed; the row
// still counts as done and nothing of it is kept.
TEST_F(PositionsTest, AStoreThatFailsIsReportedAndTheRunDoesNotClaimSuccess)
{
    auto project = NewProject("example.com", {seGoogle}, {"shoes"});
    // The hits come from the script instead of the result-page server, so the only thing that can
    // fail here is the store.
    ScriptAll({Hit(1, "http://example.com/")});
    // SQLite runs the trigger before the insert and RAISE(ABORT) makes that statement fail with
    // the given text, which stands in for a database error and can be looked for in the reports.
    project->ProjectDatabase()->Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON main_results BEGIN SELECT RAISE(ABORT, 'disk refused'); END");
    RunLog log;
    ASSERT_NO_FATAL_FAILURE(Run<ScriptedBoss>(*project, log));
    ASSERT_EQ(log.TaskFailures.size(), 1);
    EXPECT_TRUE(log.TaskFailures[0].contains("disk refused")) << log.TaskFailures[0].toStdString();
    EXPECT_EQ(log.lastStatus(), "Update failed: " + log.TaskFailures[0]);
    EXPECT_TRUE(log.Status.texts().contains("Done 1 of 1")) << log.Status.texts().join('|').toStdString();
    EXPECT_TRUE(log.Ranks.empty());
    // The trigger guards main_results only, so an empty result_index shows that the search's hits
    // are not kept without their rank row.
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM result_index"), 0);
    // The row kept its old rank: it is shown failed, with the reason.
    ASSERT_EQ(log.Failures.size(), 1u);
    EXPECT_EQ(log.Failures[0].Keyword, "shoes");
    EXPECT_EQ(log.Failures[0].Source, seGoogle);
    // The row carries the same error text as the task failure, with a prefix that tells a failed
    // store from a failed search.
    EXPECT_EQ(log.Failures[0].Reason, "not stored: " + log.TaskFailures[0]);
    // The engine did answer, so the row must not look like a refusal.
    EXPECT_FALSE(log.Failures[0].Blocked);
}

// Searches that come back together are stored together; one whose store
// fails must take none of the others with it.
TEST_F(PositionsTest, AStoreThatFailsAmongSearchesThatCameBackTogetherLeavesTheOthersStored)
{
    auto project = NewProject("example.com", {seGoogle, seMsnLive}, {"boots", "shoes", "socks"});
    // Of the 6 rows this refuses just one: "shoes" with se_id 3, which is MSN Live. The trigger
    // sits on result_index, so it is the hits of that search that cannot be stored.
    project->ProjectDatabase()->Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON result_index "
        "WHEN NEW.kw_id=(SELECT id FROM keywords WHERE keyword='shoes') AND NEW.se_id=3 "
        "BEGIN SELECT RAISE(ABORT, 'disk refused'); END");
    // Each search answers only once the four searches the boss hands out at
    // first are all under way, so their results arrive at about one time.
    std::mutex lock;
    std::condition_variable changed;
    int started = 0;
    // The script runs in the worker threads and uses the locals above by reference. They share the
    // mutex, and the run must be over before they go out of scope.
    ScriptedBoss::Script = [&](int, const TKeywordRank&) {
        std::unique_lock guard(lock);
        ++started;
        // The fourth search to start wakes the three that wait. Later ones find the count at 4 or
        // more already and pass straight through, so the last two rows are not held up.
        changed.notify_all();
        // A bound on a wait that should end at once, not a timing.
        changed.wait_for(guard, std::chrono::milliseconds(HangGuard::LimitMs()), [&] { return started >= 4; });
        return ScriptedSearch{{Hit(1, "http://a-site.com/"), Hit(2, "http://example.com")}, soHits, {}};
    };
    RunLog log;
    ASSERT_NO_FATAL_FAILURE(Run<ScriptedBoss>(*project, log));
    ASSERT_EQ(log.TaskFailures.size(), 1);
    EXPECT_TRUE(log.TaskFailures[0].contains("disk refused")) << log.TaskFailures[0].toStdString();
    // 6 searches less the refused one leave 5 ranks, with 2 hits each that makes the 10 rows in
    // result_index below.
    EXPECT_EQ(log.Ranks.size(), 5u);
    for (const TSEWResult& r : log.Ranks)
        EXPECT_EQ(r.Rank, 2);
    EXPECT_TRUE(log.Status.texts().contains("Done 6 of 6")) << log.Status.texts().join('|').toStdString();
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM result_index"), 10);
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM main_results WHERE rank=2"), 5);
    EXPECT_EQ(MainState(*project, "shoes", seMsnLive).rank, -1); // nothing of it stored
    EXPECT_EQ(MainState(*project, "shoes", seGoogle).rank, 2);
    // Exactly the row that kept its old rank is shown failed.
    ASSERT_EQ(log.Failures.size(), 1u);
    EXPECT_EQ(log.Failures[0].Keyword, "shoes");
    EXPECT_EQ(log.Failures[0].Source, seMsnLive);
    EXPECT_TRUE(log.Failures[0].Reason.startsWith("not stored: ")) << log.Failures[0].Reason.toStdString();
    EXPECT_TRUE(log.Failures[0].Reason.contains("disk refused")) << log.Failures[0].Reason.toStdString();
}

TEST_F(PositionsTest, AWorkerThatThrowsIsReportedAndTheOtherRowsAreStored)
{
    auto project = NewProject("example.com", {seGoogle}, {"boots", "shoes"});
    // The exception is thrown inside a worker, so it has to be caught there and reach the boss as
    // a message. One that left a thread unhandled would end the program.
    ScriptedBoss::Script = [](int, const TKeywordRank& row) {
        if (row.Keyword == "boots")
            throw std::runtime_error("parser broke");
        return ScriptedSearch{{Hit(1, "http://example.com")}, soHits, {}};
    };
    RunLog log;
    ASSERT_NO_FATAL_FAILURE(Run<ScriptedBoss>(*project, log));
    // The text of what() is passed on behind a fixed prefix, and the closing status repeats it.
    EXPECT_EQ(log.TaskFailures, QStringList{"a worker failed: parser broke"});
    EXPECT_EQ(log.lastStatus(), "Update failed: a worker failed: parser broke");
    ASSERT_EQ(log.Ranks.size(), 1u);
    // The row after or beside the broken one is still searched and stored: its only hit is the
    // site, hence rank 1.
    EXPECT_EQ(MainState(*project, "shoes", seGoogle).rank, 1);
}

// Here every search is read before the one ahead of it is stored: each
// store waits until the searches handed out so far have their hits. Read and
// unstored searches must stay a few per worker place, not grow with the work
// list (their hits are held in memory until stored).
TEST_F(PositionsTest, SearchesWaitingToBeStoredStayFewWhenStoringIsSlow)
{
    auto project = NewProject("example.com", {seGoogle}, Keywords(100));
    std::mutex lock;
    std::condition_variable changed;
    int started = 0, read = 0;
    // A search counts as started on entry and as read once its hits exist. While the two counts
    // differ, some search is still on its way to its hits.
    ScriptedBoss::Script = [&](int, const TKeywordRank&) {
        {
            std::lock_guard guard(lock);
            ++started;
        }
        ScriptedSearch search{{Hit(1, "http://example.com/")}, soHits, {}};
        {
            std::lock_guard guard(lock);
            ++read;
        }
        changed.notify_all();
        return search;
    };
    // The boss is made by hand instead of through Run, as the slot below has to be connected
    // before the start.
    auto boss = MakeBoss<ScriptedBoss>(*project);
    int stored = 0, mostUnstored = 0;
    // The direct connection makes the emitting thread wait inside the slot, and that is what slows
    // the storing down.
    QObject::connect(boss.get(), &TSearchEngineBoss::rankFound, boss.get(),
                     [&](const TSEWResult&) {
                         // Counted before the wait, so the search just stored is not among the
                         // unstored ones.
                         ++stored;
                         std::unique_lock guard(lock);
                         // A bound on a wait that should end at once, not a timing.
                         changed.wait_for(guard, std::chrono::milliseconds(HangGuard::LimitMs()), [&] { return read == started; });
                         // Measured while storing stands still and the started searches have their
                         // hits, so it is the number of results piled up in memory. Without a
                         // limit the workers could run on through the list, up to 99 after the
                         // first store.
                         mostUnstored = std::max(mostUnstored, started - stored);
                     },
                     Qt::DirectConnection);
    boss->Start();
    ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));
    EXPECT_EQ(stored, 100);
    EXPECT_EQ(boss->WorkersCount(), 2);
    // The limit depends on the 2 workers and not on the 100 rows, so a longer list must not raise
    // it.
    EXPECT_LE(mostUnstored, TSearchEngineBoss::SearchesInFlightPerWorker * boss->WorkersCount());
}

TEST_F(PositionsTest, TheRankIsThePositionInTheListWhileTheHitKeepsItsOwn)
{
    auto project = NewProject("example.com", {seGoogle}, {"shoes"});
    // The hits bring their own positions 10 to 12, as if the list did not begin at the top. The
    // site is third in the list, so its rank is 3, while its result_index row keeps 12.
    ScriptAll({Hit(10, "http://a-site.com/"), Hit(11, "http://b-site.com/"), Hit(12, "http://www.example.com")});
    RunLog log;
    ASSERT_NO_FATAL_FAILURE(Run<ScriptedBoss>(*project, log));
    ASSERT_EQ(log.Ranks.size(), 1u);
    EXPECT_EQ(log.Ranks[0].Rank, 3);
    EXPECT_EQ(MainState(*project, "shoes", seGoogle).rank, 3);
    EXPECT_EQ(Count(*project, "SELECT rank FROM result_index WHERE url_id=(SELECT id FROM urls WHERE "
                              "url='www.example.com')"),
              12);
}

TEST_F(PositionsTest, EachAddressIsStoredOnceUnderItsKeys)
{
    auto project = NewProject("example.com", {seGoogle}, {"shoes"});
    const QString longPath = QStringLiteral("http://long.example.net/") + QString(290, QLatin1Char('p'));
    // The first and third hits differ only in letter case and must share one address row. The
    // second has another address, with its own scheme, in its query.
    ScriptAll({Hit(1, "HTTPS://Shop.Example.org/A"), Hit(2, "http://proxy.net/?u=FTP://files.org/x"),
               Hit(3, "https://shop.example.org/a"), Hit(4, longPath)});
    RunLog log;
    ASSERT_NO_FATAL_FAILURE(Run<ScriptedBoss>(*project, log));

    const TDbResults rows = project->ProjectDatabase()->GetRows(
        "SELECT r.url_id AS url_id, u.url AS url, d.url_domain AS domain FROM result_index r "
        "JOIN urls u ON u.id=r.url_id JOIN url_domains d ON d.id=r.url_domain_id ORDER BY r.ID");
    ASSERT_EQ(rows.Rows.size(), 4);
    EXPECT_EQ(FieldByName(rows.Rows[0], "url").toString(), "shop.example.org/a");
    EXPECT_EQ(FieldByName(rows.Rows[1], "url").toString(), "proxy.net/?u=files.org/x")
        << "a scheme inside the address goes too";
    EXPECT_EQ(FieldByName(rows.Rows[2], "url_id"), FieldByName(rows.Rows[0], "url_id"))
        << "the same address met twice in one search is one row";
    const QString key = longPath.mid(7).toLower();
    EXPECT_EQ(FieldByName(rows.Rows[3], "domain").toString(), key);
    EXPECT_EQ(FieldByName(rows.Rows[3], "url").toString(), key.left(255));
    // 4 hits less the repeated address leave 3. The second count leaves out the project's own
    // address, so that it covers the hits' keys alone.
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM urls"), 3);
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM url_domains WHERE url_domain<>'example.com'"), 3);

    // A second check finds the same rows again.
    ASSERT_NO_FATAL_FAILURE(Run<ScriptedBoss>(*project, log));
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM urls"), 3);
    EXPECT_EQ(Count(*project, "SELECT count(DISTINCT url_id) FROM result_index"), 3);
    // Addresses are reused but hits are not merged: each check adds its 4 rows, the repeated
    // address included, so two checks give 8.
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM result_index"), 8);
}

TEST_F(PositionsTest, PreviousAndBestRankFollowTheChecks)
{
    auto project = NewProject("example.com", {seGoogle}, {"shoes"});
    struct Step
    {
        int position; // of the site; 0 = absent
        State expected;
    };
    // The steps build on one another. From 3 to 5, prev takes the 3 and the best stays 3. An
    // absent site gives rank 0, which becomes prev at the next check but never counts as the best.
    // Then 1 sets a new best, which 2 leaves alone.
    const std::vector<Step> steps = {{3, {3, 0, 3}}, {5, {5, 3, 3}}, {0, {0, 5, 3}}, {1, {1, 0, 1}}, {2, {2, 1, 1}}};
    for (const Step& s : steps) {
        QList<TsearchResult> hits;
        // Six hits are served at each step, with the site put in at its position. Counting starts
        // at 1, so position 0 matches none and the site is absent.
        for (int i = 1; i <= 6; ++i)
            hits << Hit(i, i == s.position ? "http://example.com" : QStringLiteral("http://site%1.com/").arg(i));
        ScriptAll(hits);
        RunLog log;
        ASSERT_NO_FATAL_FAILURE(Run<ScriptedBoss>(*project, log));
        const State got = MainState(*project, "shoes", seGoogle);
        EXPECT_EQ(got.rank, s.expected.rank);
        EXPECT_EQ(got.prev, s.expected.prev);
        EXPECT_EQ(got.top, s.expected.top);
    }
    // The main row is updated in place, while the hits of each check are added: 5 checks of 6 hits
    // make 30.
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM main_results"), 1);
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM result_index"), 30);
}

TEST_F(PositionsTest, AKeywordDeletedDuringTheRunIsSkipped)
{
    auto project = NewProject("example.com", {seGoogle}, {"gone", "kept"});
    ScriptAll({Hit(1, "http://example.com")});
    // "gone" is deleted as the dialog would, after the work list was taken.
    project->DeleteKeyword("gone");
    auto boss = MakeBoss<ScriptedBoss>(*project); // work list still holds "gone"
    // Saved only after the boss has taken its work list, so the deletion reaches the database
    // while the list still names the keyword.
    project->Save();
    RunLog log;
    log.attach(*boss);
    boss->Start();
    ASSERT_TRUE(boss->Wait(HangGuard::LimitMs()));
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM main_results WHERE kw_id=-9999"), 0);
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM result_index WHERE kw_id=-9999"), 0);
    // Together with the two counts of 0 this shows that only "kept" was written.
    EXPECT_EQ(Count(*project, "SELECT count(*) FROM main_results"), 1);
    ASSERT_EQ(log.Ranks.size(), 1u);
    // A skipped row is not a failed search, so the status carries no count of failures.
    EXPECT_EQ(log.lastStatus(), "Update completed");
}
