// Keyword finding end to end against the local server: the suggestion boss's
// one service call, the finder's expansion over the four sources (cap,
// content of what it sends, clean-up of suggestions, the window's existence
// answers), how it ends, and stopping it while it is busy.

#include "KeywordTaskTestSupport.h"

#include "tasks/keywords/TKeywordFinderBoss.h"
#include "tasks/keywords/TKeywordFinderWorkers.h"
#include "tasks/keywords/TKeywordSuggestionBoss.h"

#include <QSet>

#include <memory>

namespace {

// Builds finders wired to collectors, which the tests read once the boss has finished. The lambdas
// given to a boss hold a pointer to this fixture, so a boss must be gone before the fixture is;
// the tests keep theirs in local variables. The collectors are not emptied between two bosses of
// the same test.
class KeywordFinder : public KeywordTaskFixture
{
protected:
    // `isListed`, when given, answers in place of the window's list.
    std::unique_ptr<TKeywordFinderBoss> MakeFinder(const QString& seed, int total,
                                                   std::initializer_list<quint8> sources,
                                                   const QStringList& handedOver = {},
                                                   std::function<bool(const QString&)> isListed = {})
    {
        // The candidate is recorded before it is answered, so `asked` also holds those refused as
        // listed. A test that passes its own function must fill `asked` itself if it wants to
        // check it.
        if (!isListed)
            isListed = [this](const QString& candidate) {
                asked.append(candidate);
                return listed.contains(candidate);
            };
        auto boss = std::make_unique<TKeywordFinderBoss>(TKeywordFinderInput{seed, total, sources, handedOver,
                                                                             std::move(isListed)});
        TKeywordFinderBoss* b = boss.get();
        // A direct connection runs the lambda inside the emitting call, so no result is still
        // waiting in an event queue when the boss reports that it has finished.
        QObject::connect(
            b, &TKeywordFinderBoss::resultFound, b, [this](const TKeywordFinderResult& r) { results.add(r); },
            Qt::DirectConnection);
        status.attach(*b);
        return boss;
    }

    // A failed ASSERT leaves just this helper, not the test that called it. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so that they stop too and do not read the results of a boss that is
    // still running.
    void Run(TBoss& boss)
    {
        boss.Start();
        ASSERT_TRUE(WaitUntil([&] { return boss.IsFinished(); }));
    }

    // Joins the messages in order of arrival and removes nothing, so a suggestion sent twice shows
    // up twice.
    QStringList Delivered() const
    {
        QStringList all;
        for (const TKeywordFinderResult& r : results.items())
            all += SuggestionTexts(r.Suggestions);
        return all;
    }

    QSet<QString> listed; // what the window already lists
    QStringList asked;    // candidates the window was asked about (main thread only)
    Collected<TKeywordFinderResult> results;
    StatusLog status;
};

} // namespace

// --- the suggestion boss --------------------------------------------------------------

TEST_F(KeywordFinder, SuggestionBossAsksForFiveMoreAndTakesAtMostOneLessThanTheTotal)
{
    // Both entries become the seed once lower-cased, so neither may appear among the suggestions.
    std::vector<std::pair<std::string, std::string>> pairs{{"seo", "1"}, {"SEO", "1"}};
    for (int i = 0; i < 250; ++i)
        pairs.push_back({"kw " + std::to_string(i), "5"});
    // The repeat lands between "kw 2" and "kw 3", well inside the part that is taken. If it used
    // up a place, the last suggestion would be "kw 197" and not "kw 198".
    pairs.insert(pairs.begin() + 5, {"kw 1", "5"}); // a repeat
    Answer(ServiceAnswer(pairs));

    TKeywordSuggestionBoss boss(TKeywordSuggestionInput{QStringLiteral("seo"), 200});
    Collected<TKeywordFinderResult> ready;
    QObject::connect(
        &boss, &TKeywordSuggestionBoss::resultReady, &boss, [&](const TKeywordFinderResult& r) { ready.add(r); },
        Qt::DirectConnection);
    status.attach(boss);
    ASSERT_NO_FATAL_FAILURE(Run(boss));

    ASSERT_EQ(server.requestCount(kDataPath), 1) << "one suggestion call, and nothing else asks the service";
    EXPECT_EQ(server.requestsTo(kDataPath).at(0).param("limit"), "205");
    ASSERT_EQ(ready.size(), 1u);
    const TKeywordFinderResult r = ready.items()[0];
    EXPECT_EQ(r.Source, QStringLiteral("Cache"));
    EXPECT_EQ(r.Keyword, QStringLiteral("seo"));
    // A total of 200 includes the seed, which leaves 199 places: "kw 0" to "kw 198". Listed()
    // below counts the seed as well and so gives 200.
    ASSERT_EQ(r.Suggestions.size(), 199);
    EXPECT_EQ(r.Suggestions.first().Keyword, QStringLiteral("kw 0"));
    EXPECT_EQ(r.Suggestions.last().Keyword, QStringLiteral("kw 198"));
    EXPECT_EQ(boss.Listed().size(), 200);
    EXPECT_EQ(status.texts(), QStringList{"Fetching keywords..."});
    // The value lookup gives 0 when no sleep was recorded, so a missing pause fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(clock.sleeps().value(0), 300);
}

TEST_F(KeywordFinder, SuggestionBossStillReportsAnEmptyResultWhenTheServiceFails)
{
    // The failure is named with its reason; an answer without suggestions is none.
    const std::vector<std::pair<Reply, QString>> cases{{Reply::text("false"), "the service refused the request"},
                                                       {Reply::statusOnly(503), "HTTP 503"},
                                                       {Reply::text("{}"), ""}};
    for (const auto& [reply, reason] : cases) {
        server.route(kDataPath, reply);
        // Boss and collectors are new in each round, so the counts of one below belong to this
        // reply alone.
        TKeywordSuggestionBoss boss(TKeywordSuggestionInput{QStringLiteral("seo"), 20});
        Collected<TKeywordFinderResult> ready;
        Collected<TKeywordSourceFailure> failed;
        QObject::connect(
            &boss, &TKeywordSuggestionBoss::resultReady, &boss, [&](const TKeywordFinderResult& r) { ready.add(r); },
            Qt::DirectConnection);
        QObject::connect(
            &boss, &TKeywordSuggestionBoss::sourceFailed, &boss, [&](const TKeywordSourceFailure& f) { failed.add(f); },
            Qt::DirectConnection);
        ASSERT_NO_FATAL_FAILURE(Run(boss));
        // The result comes even when the service fails, so whoever waits for resultReady is not
        // left waiting. The failure travels by its own signal beside it.
        ASSERT_EQ(ready.size(), 1u) << reply.body;
        EXPECT_TRUE(ready.items()[0].Suggestions.isEmpty());
        // This is the "{}" reply: it was read without trouble and held no pair, so the empty
        // result must come without a failure.
        if (reason.isEmpty()) {
            EXPECT_EQ(failed.size(), 0u) << reply.body;
            continue;
        }
        ASSERT_EQ(failed.size(), 1u) << reply.body;
        EXPECT_EQ(failed.items()[0].Source, TKeywordSuggestionBoss::SourceName);
        EXPECT_EQ(failed.items()[0].Keyword, QStringLiteral("seo"));
        EXPECT_EQ(failed.items()[0].Reason, reason);
    }
}

TEST_F(KeywordFinder, SuggestionBossStoppedDuringTheCallReportsNothing)
{
    server.route(kDataPath, Reply::hanging());
    TKeywordSuggestionBoss boss(TKeywordSuggestionInput{QStringLiteral("seo"), 20});
    Collected<TKeywordFinderResult> ready;
    QObject::connect(
        &boss, &TKeywordSuggestionBoss::resultReady, &boss, [&](const TKeywordFinderResult& r) { ready.add(r); },
        Qt::DirectConnection);
    // The boss waits far longer for its workers than the bound below: it
    // ends within the bound only when the hanging call is cut short.
    boss.SetStopWait(2 * HangGuard::LimitMs() / 250, 250);
    boss.Start();
    // The stop has to meet a call that is already under way. Stopped any earlier, the boss could
    // end without having asked, and the test would pass without a call being cut short.
    ASSERT_TRUE(server.waitForInFlight(1));
    boss.Terminate();
    ASSERT_TRUE(WaitUntil([&] { return boss.IsFinished(); })) << "the hanging call is cut short";
    // A stop differs from a failure here: a failed call still sends an empty result, a stopped one
    // sends none.
    EXPECT_EQ(ready.size(), 0u);
}

// --- the finder boss -----------------------------------------------------------------

TEST_F(KeywordFinder, FourSourcesExpandTheSeedAndTheHandedOverKeywordsTwoKeywordsAtATime)
{
    // The first five answers are held until five questions are out at once,
    // so a boss that asked for one keyword at a time shows as such however
    // busy the machine.
    SetSourceDelay(150);
    // Five is one more than the four sources. One keyword alone can have four questions out at
    // most, so the fifth proves that a second keyword is running.
    HoldFirstAnswers(5);
    // Unscripted keywords get two suggestions per source, so these are one answer of Yahoo for the
    // seed and one of WordTracker for "beta".
    listed = {QStringLiteral("seo y1"), QStringLiteral("beta w2")};
    // "SEO" is the seed in capitals and must not be expanded again. That leaves four keywords for
    // four sources, or 16 questions, and the total of 1000 is too high to end the run early.
    auto boss = MakeFinder(QStringLiteral("seo"), 1000, {kwsGoogle, kwsYahoo, kwsWordTracker, kwsAsk},
                           {QStringLiteral("alpha"), QStringLiteral("SEO"), QStringLiteral("beta"),
                            QStringLiteral("gamma")});
    boss->Start();
    // Both conditions are needed before the release: five requests in flight, and all five held
    // places given out. A place still open would let a later question hang after the release.
    ASSERT_TRUE(WaitUntil([&] { return HeldAnswersTaken() && server.waitForInFlight(5, 0); }))
        << "a second keyword runs beside the first";
    server.releaseHanging();
    // Sixteen questions answered 150 ms late each: a bound that holds under
    // the race checker on a loaded machine, not a timing.
    ASSERT_TRUE(WaitUntil([&] { return boss->IsFinished(); }));

    EXPECT_EQ(boss->WorkersPerKeyword(), 4);
    // Four workers per keyword times two keywords at once. The same product is the upper bound for
    // the requests in flight.
    EXPECT_EQ(boss->WorkersCount(), 8);
    EXPECT_LE(server.peakInFlight(), 8);
    EXPECT_GE(server.peakInFlight(), 5) << "a second keyword runs beside the first";
    // Every keyword once per source; "SEO" is the seed again.
    for (char source : {'y', 'a', 'w', 'g'}) {
        // The workers run side by side, so the order in which questions arrive is not fixed and
        // has to be sorted away.
        auto queried = Asked(source);
        std::sort(queried.begin(), queried.end());
        EXPECT_EQ(queried, (std::vector<std::string>{"alpha", "beta", "gamma", "seo"})) << source;
    }
    // The seed is listed as searched from the start and again when expanded.
    EXPECT_EQ(boss->Searched(), (QStringList{"seo", "seo", "alpha", "beta", "gamma"}));

    // One message per worker result, each with the source's name and the
    // keyword it expanded; what the window lists already is left out.
    const auto sent = results.items();
    EXPECT_EQ(sent.size(), 16u);
    QSet<QString> seen;
    for (const TKeywordFinderResult& r : sent) {
        const QString letter = QStringLiteral("%1").arg(r.Source.at(0).toLower());
        // Ties each suggestion to the source and keyword named in its message: Google's answer for
        // "alpha" must start with "alpha g", as "alpha g1" does. A message labelled with another
        // worker's keyword would fail here.
        const QString prefix = r.Keyword.toLower() + u' '
                               + (r.Source == QLatin1String("WordTracker") ? QStringLiteral("w") : letter);
        EXPECT_TRUE((QStringList{"Yahoo", "Ask", "WordTracker", "Google"}).contains(r.Source))
            << r.Source.toStdString();
        for (const TSuggestionResult& s : r.Suggestions) {
            EXPECT_TRUE(s.Keyword.startsWith(prefix)) << s.Keyword.toStdString() << " from " << r.Source.toStdString();
            EXPECT_FALSE(seen.contains(s.Keyword));
            seen.insert(s.Keyword);
        }
    }
    // 16 answers of two suggestions make 32 candidates, and the two the window lists already are
    // left out.
    EXPECT_EQ(seen.size(), 30);
    EXPECT_FALSE(seen.contains(QStringLiteral("seo y1")));
    EXPECT_FALSE(seen.contains(QStringLiteral("beta w2")));
    // No two candidates are alike, so the window is asked about all 32, including the two it turns
    // down.
    EXPECT_EQ(asked.size(), 32);
    // The 30 that were sent and the seed, which takes a place of its own.
    EXPECT_EQ(boss->Found().size(), 31);
    EXPECT_EQ(boss->StatusText(), TBoss::StickyOutOfKeywords);
    EXPECT_EQ(status.texts().last(), TBoss::StickyOutOfKeywords);
    // 30 ms before each existence question.
    EXPECT_EQ(clock.sleeps().count(30), 32);
}

TEST_F(KeywordFinder, SuggestionsAreCleanedAndEachIsSentOnce)
{
    // "SEO  Tools!" is lower-cased, its "!" turns into a blank and the double blank shrinks to
    // one, giving "seo tools " with the blank at the end kept. That equals the second and fifth
    // entries, so five suggestions become three.
    Script('w', "seo", {"SEO  Tools!", "seo tools ", "Caf\xC3\xA9-Bar_2", "a    b", "seo tools "});
    // Yahoo is not among the finder's sources. If it were asked, its "SEO tools" would show as
    // "seo tools" without the final blank.
    Script('y', "seo", {"SEO tools", "seo tools "});
    auto boss = MakeFinder(QStringLiteral("seo"), 100, {kwsWordTracker});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    ASSERT_EQ(results.size(), 1u);
    const TKeywordFinderResult r = results.items()[0];
    EXPECT_EQ(r.Source, QStringLiteral("WordTracker"));
    EXPECT_EQ(r.Keyword, QStringLiteral("seo"));
    EXPECT_EQ(SuggestionTexts(r.Suggestions), (QStringList{"seo tools ", "caf -bar_2", "a  b"}));
    // Repeats are dropped before the window is asked, so each cleaned text costs a single
    // question.
    EXPECT_EQ(asked, (QStringList{"seo tools ", "caf -bar_2", "a  b"}));

    // Pairs of blanks are replaced in one pass, not until none is left: four blanks become two.
    // The euro sign is three bytes but one character, so it gives one blank, which merges with the
    // blank after it into " 100".
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"SEO  Tools!", "seo tools "}, {"x\ty\nz", "x y z"}, {"", ""},
                 {"\xE2\x82\xAC 100", " 100"},  {"a-b_c", "a-b_c"},   {"A    B", "a  b"}};
    for (const auto& c : cases)
        EXPECT_EQ(TKeywordFinderWorkers::CleanSuggestion(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(KeywordFinder, TheSameSuggestionFromTwoSourcesIsSentOnce)
{
    // "seo audit" repeats within one source and across both, and "Local SEO" equals "local seo"
    // only after cleaning. Six entries come down to three.
    Script('w', "seo", {"seo audit", "seo audit", "local seo"});
    Script('a', "seo", {"Local SEO", "seo audit", "seo news"});
    auto boss = MakeFinder(QStringLiteral("seo"), 100, {kwsWordTracker, kwsAsk});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    const QStringList delivered = Delivered();
    EXPECT_EQ(delivered.size(), 3);
    // Either source may answer first, so the texts are compared as a set. The size check on the
    // list before it is what catches a repeat, since a set would hide it.
    EXPECT_EQ(QSet<QString>(delivered.begin(), delivered.end()), (QSet<QString>{"seo audit", "local seo", "seo news"}));
}

TEST_F(KeywordFinder, ATotalOfOneOrLessExpandsNothing)
{
    // The seed fills a total of one, and lower totals are treated alike. Server and collector keep
    // counting through the three rounds, so a request or result from any round would show.
    for (int total : {1, 0, -5}) {
        auto boss = MakeFinder(QStringLiteral("seo"), total, {kwsWordTracker}, {QStringLiteral("alpha")});
        ASSERT_NO_FATAL_FAILURE(Run(*boss));
        EXPECT_EQ(server.requestCount(), 0) << total;
        EXPECT_EQ(results.size(), 0u);
    }
}

TEST_F(KeywordFinder, WithNothingHandedOverOnlyTheSeedIsExpandedAndItsResultsStillArrive)
{
    // The delay makes the answers arrive after the boss has run out of keywords to hand out. It
    // must still wait for its workers, or both results would be lost.
    SetSourceDelay(30);
    auto boss = MakeFinder(QStringLiteral("seo"), 100, {kwsWordTracker, kwsGoogle});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    EXPECT_EQ(Asked('w'), std::vector<std::string>{"seo"});
    EXPECT_EQ(Asked('g'), std::vector<std::string>{"seo"});
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(Delivered().size(), 4);
    // The run ends without the out-of-keywords status, which the tests that hand over keywords do
    // see at their end.
    EXPECT_NE(boss->StatusText(), TBoss::StickyOutOfKeywords);
}

// "alpha" is still waiting to be expanded, which shows that keywords left over do not keep a boss
// without sources running.
TEST_F(KeywordFinder, WithoutASourceItEndsAtOnce)
{
    auto boss = MakeFinder(QStringLiteral("seo"), 100, {8}, {QStringLiteral("alpha")}); // no such source: ignored
    EXPECT_EQ(boss->Sources(), 0);
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(results.size(), 0u);
}

TEST_F(KeywordFinder, SourcesThatFindNothingSendNothingAndTheBossRunsOutOfKeywords)
{
    for (const char* k : {"seo", "alpha", "beta"}) {
        Script('w', k, {});
        Script('a', k, {});
    }
    server.route("/ask/web", Reply::statusOnly(500)); // and one that fails outright
    auto boss = MakeFinder(QStringLiteral("seo"), 100, {kwsWordTracker, kwsAsk},
                           {QStringLiteral("alpha"), QStringLiteral("beta")});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    // An empty answer and a failed one both send no message; a finder's result message stands for
    // at least one new suggestion.
    EXPECT_EQ(results.size(), 0u);
    auto queried = Asked('w');
    std::sort(queried.begin(), queried.end());
    EXPECT_EQ(queried, (std::vector<std::string>{"alpha", "beta", "seo"})) << "the last keyword is expanded too";
    EXPECT_EQ(boss->StatusText(), TBoss::StickyOutOfKeywords);
    const QStringList texts = status.texts();
    ASSERT_FALSE(texts.isEmpty());
    // Spells the wording out, because the comparison with the constant above would still hold if
    // the text of the constant changed.
    EXPECT_EQ(texts.last(), QStringLiteral("Ran out of keywords to search, ending."));
}

TEST_F(KeywordFinder, ASourceThatCannotBeAskedIsReportedPerKeywordWithItsReason)
{
    // Gives WordTracker one suggestion per keyword, "seo tips" and "alpha tips", which are the two
    // expected at the end.
    for (const char* k : {"seo", "alpha"})
        Script('w', k, {std::string(k) + " tips"});
    server.route("/ask/web", Reply::statusOnly(500));
    auto boss = MakeFinder(QStringLiteral("seo"), 100, {kwsWordTracker, kwsAsk}, {QStringLiteral("alpha")});
    Collected<TKeywordSourceFailure> failed;
    // Has to be connected before the boss starts, since a signal sent earlier would not be
    // repeated.
    QObject::connect(
        boss.get(), &TKeywordFinderBoss::sourceFailed, boss.get(),
        [&](const TKeywordSourceFailure& f) { failed.add(f); }, Qt::DirectConnection);
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    QStringList seen;
    for (const TKeywordSourceFailure& f : failed.items())
        seen << QStringList{f.Source, f.Keyword, f.Reason}.join(u'|');
    // The two keywords run at the same time, so their failures may come in either order.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"Ask|alpha|HTTP 500", "Ask|seo|HTTP 500"}));
    EXPECT_EQ(Delivered().size(), 2) << "the other source still gives its keywords";
}

// Needs neither server nor boss, since it feeds the failure collector by hand.
TEST(KeywordSourceFailures, ASourceIsNamedOnceWithItsCountAndFirstReason)
{
    struct Case
    {
        const char* name;
        QList<TKeywordSourceFailure> failures;
        const char* text;
    };
    const TKeywordSourceFailure service{"Keyword suggestion service", "seo", "HTTP 500"};
    // One failure of a source is told with its keyword. From the second on the keywords give way
    // to a count, and the first reason stands for all: Google's three failures show "refused by
    // the engine" although "timed out" came twice. Sources are joined by a semicolon.
    const Case cases[] = {
        {"none", {}, ""},
        {"one", {service}, "Keyword suggestion service failed for \"seo\": HTTP 500"},
        {"one source, many keywords",
         {{"Google", "a", "refused by the engine"}, {"Google", "b", "timed out"}, {"Google", "c", "timed out"}},
         "Google failed for 3 keyword(s): refused by the engine"},
        {"two sources in the order they failed",
         {service, {"Ask", "a", "HTTP 503"}, {"Ask", "b", "HTTP 503"}},
         "Keyword suggestion service failed for \"seo\": HTTP 500; Ask failed for 2 keyword(s): HTTP 503"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKeywordSourceFailures failures;
        for (const TKeywordSourceFailure& f : c.failures)
            failures.Add(f);
        EXPECT_EQ(failures.IsEmpty(), c.failures.isEmpty());
        EXPECT_EQ(failures.Text(), QString::fromLatin1(c.text));
        // Clearing must work on a filled collector as well as on one that was empty from the
        // start.
        failures.Clear();
        EXPECT_TRUE(failures.IsEmpty());
    }
}

TEST_F(KeywordFinder, BrokenSourcePagesGiveNothingAndNoHang)
{
    // Each source breaks in its own way: a row cut off with bytes that are not UTF-8, an array
    // that does not end, an empty page, and for Ask a refused connection.
    server.route("/wt/", Reply::bytes(std::string("<tr><td>1</td><td><a href=\"\xFF\">\xC3</a>"), "text/html"));
    server.route("/yahoo/search", Reply::html("[\"unterminated"));
    server.route("/g/com/complete/search", Reply::html(""));
    server.route("/ask/web", Reply::hanging());
    ServiceAddresses::setOverride(EngineAddresses::AskHost.key, FixtureServer::closedPortUrl(QStringLiteral("/ask")));
    auto boss = MakeFinder(QStringLiteral("seo"), 100, {kwsWordTracker, kwsYahoo, kwsGoogle, kwsAsk},
                           {QStringLiteral("alpha")});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    EXPECT_EQ(results.size(), 0u);
    // The handed-over "alpha" is reached too, so a broken page for the seed does not end the run
    // early.
    EXPECT_EQ(boss->StatusText(), TBoss::StickyOutOfKeywords);
}

TEST_F(KeywordFinder, FoundStopsAtTheTotal)
{
    // With a total of 4 the seed takes one place and three remain, so "four" and "five" are cut
    // off.
    Script('w', "seo", {"one", "two", "three", "four", "five"});
    Script('w', "alpha", {}); // expanded beside the seed
    Script('w', "beta", {});
    auto boss = MakeFinder(QStringLiteral("seo"), 4, {kwsWordTracker},
                           {QStringLiteral("alpha"), QStringLiteral("beta")});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    // Only the seed's answer holds suggestions and one source gives it, so the order is fixed and
    // can be compared exactly.
    EXPECT_EQ(Delivered(), (QStringList{"one", "two", "three"}));
    // The three delivered suggestions and the seed: the total is reached and not passed.
    EXPECT_EQ(boss->Found().size(), 4);
}

TEST_F(KeywordFinder, StoppedWhileBusyItSendsNothingMoreAndEndsWithoutWaitingForHangingSources)
{
    Script('w', "seo", {"one", "two", "three", "four"});
    Script('w', "alpha", {});
    Script('w', "beta", {});
    server.route("/ask/web", Reply::hanging());
    // The function below needs the boss, but has to be handed over before the boss exists. It
    // therefore captures this pointer by reference, and the pointer must be set before Start.
    TKeywordFinderBoss* b = nullptr;
    auto boss = MakeFinder(QStringLiteral("seo"), 100, {kwsWordTracker, kwsAsk},
                           {QStringLiteral("alpha"), QStringLiteral("beta")}, [this, &b](const QString& candidate) {
                               asked.append(candidate);
                               // Stops the boss from inside its own question, halfway through
                               // WordTracker's answer for the seed: "three" and "four" must not be
                               // asked about any more.
                               if (asked.size() == 2)
                                   b->Terminate();
                               return false;
                           });
    b = boss.get();
    boss->Start();
    // Ask's replies hang and the test does not release them, so the boss can finish only by giving
    // up on those workers.
    ASSERT_TRUE(WaitUntil([&] { return boss->IsFinished(); }));
    EXPECT_EQ(asked, (QStringList{"one", "two"}));
    EXPECT_EQ(results.size(), 0u) << "the result being handled when the stop came is not sent";
    // A run that was stopped must not claim that it ran out of keywords, although "beta" may not
    // have been expanded.
    EXPECT_NE(boss->StatusText(), TBoss::StickyOutOfKeywords);
}

TEST_F(KeywordFinder, OnlyEveryFifthUnforcedStatusReachesTheWindow)
{
    // Keeps the one worker busy long enough for the closing rounds to pass the interval; otherwise
    // no status might get through and the list below would be empty.
    SetSourceDelay(300);
    auto boss = MakeFinder(QStringLiteral("seo"), 100, {kwsWordTracker});
    ASSERT_NO_FATAL_FAILURE(Run(*boss));
    EXPECT_EQ(boss->StatusInterval(), 5);
    // The drain reports "Closing down." every round; the first report
    // ("Fetching keywords...") is one of the unforced ones.
    const QStringList texts = status.texts();
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& t : texts)
        EXPECT_EQ(t, QStringLiteral("Closing down."));
    // One source and at most two keywords at a time allow no more than two workers.
    for (const TBossStatus& s : status.items())
        EXPECT_LE(s.ActiveWorkers, 2);
}
