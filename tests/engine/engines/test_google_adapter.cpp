/*
 * Drives TGoogle against a test server that hands out saved pages, with a scripted clock supplying
 * the time, the random numbers and a record of the pauses. Most tests set a route under a country
 * path such as /g/com/, run a search, ad, suggestion, backlink or cache call, and compare the
 * hits, the Outcome and the recorded requests with what is expected. Others hand text straight to
 * the parsing calls. The last groups take regular expressions as the reference and demand the same
 * hits from the adapter's own scan, on saved pages and on random markup. Requests and pauses add
 * up within a test, so a new request count needs clearRecord first.
 */
#include "EngineTestSupport.h"

#include "engines/Google.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <iterator>
#include <random>

namespace {

// The exact User-Agent that each result page request has to carry. The cache lookup is held
// against LookupUserAgent() instead.
const char kSearchAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";

class GoogleAdapter : public EngineFixture
{
protected:
    // The result page for each "start" value; any other start gets 404.
    void ServeSearch(const std::string& path, std::map<std::string, QString> pages)
    {
        // The handler keeps its own copy of the map, because it runs for requests that arrive
        // after ServeSearch has returned and its parameter is gone.
        server.route(path, [pages](const RecordedRequest& r) {
            const auto it = pages.find(r.param("start"));
            // The 404 makes an unplanned page visible: a search that reads too far ends as
            // soFailed with "HTTP 404" instead of looking like an empty page.
            return it == pages.end() ? Reply::statusOnly(404) : Reply::html(FixtureBytes("google", it->second));
        });
    }

    QStringList Lines(const QString& name) { return FixtureLines(QStringLiteral("google"), name); }
};

} // namespace

TEST(GoogleLocationsTable, NamesPickRowsAndUnknownNamesPickTheUnitedStates)
{
    // An ASSERT, because rows 8 and 36 are indexed directly below and a shorter table would be
    // read past its end.
    ASSERT_EQ(GoogleLocations.size(), 38u);
    const struct
    {
        const char* name;
        // Names must match exactly, case included: "united kingdom" falls back to row 36, while
        // "United Kingdom" finds row 35.
        int row;
    } cases[] = {{"United States", 36},  {"Google Default", 36}, {"", 36},         {"Atlantis", 36},
                 {"united kingdom", 36}, {"United Kingdom", 35}, {"Argentina", 0}, {"Venezuela", 37},
                 {"Denmark", 8},         {"Slovenija", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TGoogle::LocationIndex(QString::fromLatin1(c.name), 36), c.row);
        // The constructor uses the same lookup with row 36 as its fallback, so an unknown name
        // still yields a usable country.
        EXPECT_EQ(TGoogle(QString::fromLatin1(c.name)).Location(), c.row);
    }
    // The fallback comes back unchanged even when it is no valid row, which lets a caller tell an
    // unknown name from the United States.
    EXPECT_EQ(TGoogle::LocationIndex(QStringLiteral("Atlantis"), -1), -1);
    EXPECT_STREQ(GoogleLocations[8].Parameter, "&gl=da");
    EXPECT_STREQ(GoogleLocations[36].Suffix, "com");
    EXPECT_EQ(GoogleLocationNames().size(), 38);
    EXPECT_EQ(GoogleLocationNames().at(35), QStringLiteral("United Kingdom"));
}

TEST_F(GoogleAdapter, ParsesHitsTitlesAndVideoResultsOfASavedPage)
{
    TGoogle google;
    google.SetMaxResults(100);
    // ParseResults needs no request: it takes the page text, adds the hits to those held and
    // returns how many this page gave.
    EXPECT_EQ(google.ParseResults(FixtureText("google", "search-p1.html")), 10);
    const auto& hits = google.SearchResults().Results;
    EXPECT_EQ(UrlsOf(hits), Lines("search-p1.urls"));
    EXPECT_EQ(RanksOf(hits), OneTo(10));
    EXPECT_EQ(hits[0].Title, QStringLiteral("SEO Tools - Free Online Checker"));
    EXPECT_EQ(hits[1].Title, QStringLiteral("The SEO Handbook, chapter 1"));
    EXPECT_EQ(hits[3].Title, QStringLiteral("How to use SEO tools (video)"));
    // Entities are left as the page writes them.
    EXPECT_EQ(hits[4].Title, QStringLiteral("Rank Check &amp; Keyword Tools"));

    // Ranks go on from the hits held.
    EXPECT_EQ(google.ParseResults(FixtureText("google", "search-p2.html")), 10);
    // The second call returned 10, its own hits, while the list now holds 20. A caller that wants
    // the number held must ask the list, not the return value.
    EXPECT_EQ(RanksOf(google.SearchResults().Results), OneTo(20));
}

TEST_F(GoogleAdapter, ReadsTheTotalInBothFormsAndFallsBackTo10000)
{
    const struct
    {
        const char* page;
        double total;
    } cases[] = {
        {"search-p1.html", 1230000}, {"oldtotal.html", 2500}, {"nototal.html", 10000}, {"forbidden.html", 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // The second argument is what comes back when the page states no total, as for
        // nototal.html and for the refusal page.
        EXPECT_EQ(TGoogle::ParseTotal(FixtureText("google", QString::fromLatin1(c.page)), 10000), c.total);
    }
    // The wording fits but there is no number in it. Using 77 here proves that the fallback is the
    // caller's value and not a built-in 10000.
    EXPECT_EQ(TGoogle::ParseTotal(QStringLiteral("About lots of results"), 77), 77);
    EXPECT_EQ(TGoogle::ParseTotal(QStringLiteral("ERROR"), 10000), 10000);
}

TEST_F(GoogleAdapter, ThirtyResultsReadThreePagesWithTheHomePageAsReferer)
{
    // A fourth page is on offer although 30 hits need only three. If the search read on, the
    // request would succeed and show up as "30" in the list of starts below.
    ServeSearch(
        "/g/com/search",
        {{"0", "search-p1.html"}, {"10", "search-p2.html"}, {"20", "search-p3.html"}, {"30", "search-p4.html"}});
    TGoogle google;
    google.SetKeyword(QStringLiteral("seo tools"));
    // Three pages leave two gaps, so two values are enough. They return unchanged, as
    // milliseconds, in the recorded pauses.
    google.SetMaxResults(30);
    // Scripted after the adapter drew its browser identity.
    clock.scriptRandoms({1234, 2499});
    const TSearchResults results = google.Search(0, true);

    EXPECT_EQ(results.Outcome, soHits);
    EXPECT_EQ(results.TotalResults, 1230000);
    EXPECT_EQ(UrlsOf(results.Results), Lines("search-p1.urls") + Lines("search-p2.urls") + Lines("search-p3.urls"));
    EXPECT_EQ(RanksOf(results.Results), OneTo(30));
    // The start value moves on by the page size: 0, 10, 20. Reaching 30 hits ends the run before
    // start=30 is asked for.
    EXPECT_EQ(Params("/g/com/search", "start"), (std::vector<std::string>{"0", "10", "20"}));
    for (const RecordedRequest& r : server.requestsTo("/g/com/search")) {
        EXPECT_EQ(r.param("q"), "seo tools");
        EXPECT_EQ(r.param("num"), "10");
        EXPECT_EQ(r.param("sa"), "N");
        EXPECT_EQ(r.header("Referer"), server.urlStd("/g/com/"));
        EXPECT_EQ(r.header("User-Agent"), kSearchAgent);
    }
    // One random pause (below 2.5 s) between pages, none after the last.
    EXPECT_EQ(clock.sleeps(), (QVector<qint64>{1234, 2499}));
}

TEST_F(GoogleAdapter, TenResultsReadOnePageEvenWhenANextPageIsLinked)
{
    // No SetMaxResults here, so this also fixes the default limit of ten. The first page fills it,
    // and the second one is served only to show that it is not fetched.
    ServeSearch("/g/com/search", {{"0", "search-p1.html"}, {"10", "search-p2.html"}});
    TGoogle google;
    google.SetKeyword(QStringLiteral("seo tools"));
    const TSearchResults results = google.Search(0, true);
    EXPECT_EQ(results.Results.size(), 10);
    EXPECT_EQ(server.requestCount("/g/com/search"), 1);
    EXPECT_TRUE(clock.sleeps().isEmpty());
}

TEST_F(GoogleAdapter, OwnResultsVanishAndLaterHitsMoveUp)
{
    ServeSearch("/g/com/search", {{"0", "own-results.html"}, {"10", "search-p2.html"}});
    TGoogle google;
    google.SetKeyword(QStringLiteral("seo tools"));
    const TSearchResults results = google.Search(0, true);

    QStringList expected;
    // The list of links still contains the engine's own addresses. Dropping them here leaves the
    // eight hits that the adapter should keep from page one.
    for (const QString& url : Lines("own-results.urls"))
        if (!url.contains(QStringLiteral(".google.")))
            expected.append(url);
    ASSERT_EQ(expected.size(), 8);
    // Eight hits are two short of the default ten, so a second page is read and only its first two
    // hits are taken: 8 + 2 = 10.
    expected += Lines("search-p2.urls").mid(0, 2);
    EXPECT_EQ(UrlsOf(results.Results), expected);
    // Ranks are counted without the dropped results, so no gaps remain where they stood.
    EXPECT_EQ(RanksOf(results.Results), OneTo(10));
    EXPECT_EQ(server.requestCount("/g/com/search"), 2);
}

TEST_F(GoogleAdapter, PagingEndsOnPagesThatAlwaysLinkAnotherPage)
{
    // Only own results and a next page every time: nothing is ever held, so
    // only the page limit (pages MaxResults needs, plus one) ends the run.
    server.route("/g/com/search", Reply::html(FixtureBytes("google", "onlygoogle.html")));
    TGoogle google;
    google.SetKeyword(QStringLiteral("seo"));
    google.SetMaxResults(30);
    TSearchResults results = google.Search(0, true);
    EXPECT_TRUE(results.Results.isEmpty());
    EXPECT_EQ(results.Outcome, soNoHits);
    // MaxResults 30 needs 30 / 10 = 3 pages, and one more is allowed: four requests, with starts 0
    // to 30. Without that limit this page would keep the search going forever.
    EXPECT_EQ(Params("/g/com/search", "start"), (std::vector<std::string>{"0", "10", "20", "30"}));

    // Hits that repeat on every page: MaxResults of them end it.
    server.clearRecord();
    server.route("/g/com/search", Reply::html(FixtureBytes("google", "always-next.html")));
    google.SetMaxResults(100);
    results = google.Search(0, true);
    // Repeated addresses are not merged: ten hits on each of ten pages count as 100. The same
    // adapter is used again, so this also shows that Search begins with an empty list.
    EXPECT_EQ(results.Results.size(), 100);
    EXPECT_EQ(server.requestCount("/g/com/search"), 10);

    // A page that lists nothing ends the paging whatever it links.
    server.clearRecord();
    server.route("/g/com/search", Reply::html(FixtureBytes("google", "empty-with-next.html")));
    results = google.Search(0, true);
    // The 100 hits of the run before must not leak into this one. The total is still read from the
    // page although it lists no hits.
    EXPECT_EQ(results.Outcome, soNoHits);
    EXPECT_EQ(results.TotalResults, 1230000);
    EXPECT_EQ(server.requestCount("/g/com/search"), 1);
}

TEST_F(GoogleAdapter, KeywordsAndLocationReachTheRightHostAsTyped)
{
    server.route("/g/co.uk/search", Reply::html(FixtureBytes("google", "search-p4.html")));
    TGoogle google(QStringLiteral("United Kingdom"));
    // The characters are chosen to break a query that is not escaped: a bare & would end the value
    // after "AT", and a bare + would be read as a space.
    google.SetKeyword(QStringLiteral("AT&T c++ 100%"));
    EXPECT_EQ(google.Search(0, true).Results.size(), 10);
    // An ASSERT, because the recorded request is taken by index 0 next.
    ASSERT_EQ(server.requestCount("/g/co.uk/search"), 1);
    EXPECT_EQ(server.requestsTo("/g/co.uk/search")[0].param("q"), "AT&T c++ 100%");
    // The home page of the "com" host stays the Referer in every country.
    EXPECT_EQ(server.requestsTo("/g/co.uk/search")[0].header("Referer"), server.urlStd("/g/com/"));
}

TEST_F(GoogleAdapter, FailuresAndRefusalsAreToldApartFromEmptyPages)
{
    {
        // Each block routes the same path again, which replaces the reply before it, and builds a
        // new adapter so that no outcome or reason is carried over.
        server.route("/g/com/search", Reply::statusOnly(500));
        TGoogle google;
        google.SetKeyword(QStringLiteral("seo"));
        const TSearchResults r = google.Search(0, true);
        EXPECT_EQ(r.Outcome, soFailed);
        // With no page to read, the total is the fallback of 10000. It is therefore no sign of
        // success, and only Outcome tells the cases apart.
        EXPECT_EQ(r.TotalResults, 10000);
        EXPECT_TRUE(r.Results.isEmpty());
        EXPECT_EQ(google.FailureReason(), QStringLiteral("HTTP 500"));
    }
    {
        server.route("/g/com/search", Reply::html(FixtureBytes("google", "forbidden.html")));
        TGoogle google;
        // This page arrives with a normal status, so the refusal has to be recognised from its
        // content.
        EXPECT_EQ(google.Search(0, true).Outcome, soBlocked);
        EXPECT_EQ(google.FailureReason(), QStringLiteral("refused by the engine"));
    }
    {
        // The same page with status 403 must give the same outcome and reason, not "HTTP 403" and
        // soFailed.
        server.route("/g/com/search", Reply::html(FixtureBytes("google", "forbidden.html"), 403));
        TGoogle google;
        EXPECT_EQ(google.Search(0, true).Outcome, soBlocked);
        EXPECT_EQ(google.FailureReason(), QStringLiteral("refused by the engine"));
    }
    {
        server.route("/g/com/search", Reply::delayed("<html>late</html>", 3000));
        TGoogle google;
        // The reply takes 3000 ms and the client waits 200 ms, so the time limit is what ends the
        // request.
        google.Http().SetTimeOut(200);
        EXPECT_EQ(google.Search(0, true).Outcome, soFailed);
        EXPECT_EQ(google.FailureReason(), QStringLiteral("timed out"));
    }
    {
        // The second page fails: the first page's hits and total are kept,
        // but the run is not a complete answer.
        ServeSearch("/g/com/search", {{"0", "search-p1.html"}});
        TGoogle google;
        // Twenty hits need start=10 as well, which ServeSearch does not know here and answers with
        // 404.
        google.SetMaxResults(20);
        const TSearchResults r = google.Search(0, true);
        EXPECT_EQ(r.Outcome, soFailed);
        EXPECT_EQ(r.Results.size(), 10);
        EXPECT_EQ(r.TotalResults, 1230000);
        EXPECT_EQ(google.FailureReason(), QStringLiteral("HTTP 404"));
    }
    {
        server.route("/g/com/search",
                     Reply::html("<html><body>Your search did not match any documents.</body></html>"));
        TGoogle google;
        const TSearchResults r = google.Search(0, true);
        // A page that was read and lists nothing is an answer, not a failure, so the reason stays
        // empty.
        EXPECT_EQ(r.Outcome, soNoHits);
        EXPECT_EQ(r.TotalResults, 10000);
        EXPECT_TRUE(google.FailureReason().isEmpty());
    }
    {
        // Points the host at a port where nothing listens. The override is not undone in this
        // test, so a block added after this one would run into the closed port too.
        ServiceAddresses::setOverride(EngineAddresses::GoogleHost.key,
                                      FixtureServer::closedPortUrl(QStringLiteral("/g/%%suffix%%")));
        TGoogle google;
        EXPECT_EQ(google.Search(0, true).Outcome, soFailed);
        EXPECT_EQ(google.FailureReason(), QStringLiteral("could not connect"));
    }
}

TEST_F(GoogleAdapter, AStopEndsThePagingAndIsReportedAsCancelled)
{
    // Atomic, because the server's handler sets it while the adapter's search is running. The
    // adapter is given only the address, so the flag is declared first and outlives it.
    std::atomic_bool stop{false};
    server.route("/g/com/search", [&stop](const RecordedRequest&) {
        stop = true; // the user presses stop while the first page loads
        return Reply::html(FixtureBytes("google", "search-p1.html"));
    });
    TGoogle google;
    // Fifty hits would take five pages. A single request therefore proves that the flag is looked
    // at again before the next page is fetched.
    google.SetMaxResults(50);
    google.SetStopFlag(&stop);
    const TSearchResults r = google.Search(0, true);
    EXPECT_EQ(r.Outcome, soCancelled);
    EXPECT_EQ(server.requestCount("/g/com/search"), 1);

    // Already stopped: nothing is asked for.
    server.clearRecord();
    EXPECT_EQ(google.Search(0, true).Outcome, soCancelled);
    // The flag is still set from the first run. GetAds has to honour it too, without a request and
    // without its usual repeated attempts.
    EXPECT_EQ(google.GetAds().size(), 0);
    EXPECT_EQ(google.Outcome(), soCancelled);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(GoogleAdapter, BacklinksAskForLinkSearchesInPagesOfHundred)
{
    ServeSearch("/g/com/search", {{"0", "results-100.html"}, {"100", "backlinks-p2.html"}});
    TGoogle google;
    google.SetWebsite(QStringLiteral("www.example.com"));
    const TSearchResults r = google.GetBackLinks();
    // 100 hits from the first page and 40 from the second. The start value of the second page is
    // 100 because it follows num, not a fixed step of ten.
    EXPECT_EQ(r.Results.size(), 140);
    EXPECT_EQ(RanksOf(r.Results), OneTo(140));
    EXPECT_EQ(UrlsOf(r.Results), Lines("results-100.urls") + Lines("backlinks-p2.urls"));
    EXPECT_EQ(Params("/g/com/search", "q"), (std::vector<std::string>{"link:www.example.com", "link:www.example.com"}));
    EXPECT_EQ(Params("/g/com/search", "num"), (std::vector<std::string>{"100", "100"}));
    // The limit was never set here: GetBackLinks raises it to 500 and leaves it there. Later calls
    // on the same object begin with that value unless they set their own.
    EXPECT_EQ(google.MaxResults(), 500);
}

TEST_F(GoogleAdapter, SuggestionsComeFromTheComHostInPageOrder)
{
    server.route("/g/com/complete/search",
                 Reply::text(FixtureBytes("google", "suggest.js"), "text/javascript; charset=utf-8"));
    // A location with another host is chosen on purpose, since only the com path is routed for
    // suggestions.
    TGoogle google(QStringLiteral("France"));
    google.SetKeyword(QStringLiteral("seo"));
    EXPECT_EQ(KeywordsOf(google.GetSuggestions()), Lines("suggest.expected"));
    EXPECT_EQ(google.Outcome(), soHits);
    ASSERT_EQ(server.requestCount("/g/com/complete/search"), 1);
    const RecordedRequest r = server.requestsTo("/g/com/complete/search")[0];
    EXPECT_EQ(r.param("q"), "seo");
    EXPECT_EQ(r.param("client"), "suggest");

    server.route("/g/com/complete/search", Reply::statusOnly(503));
    // The same adapter is asked again: the earlier suggestions must not come back, and the soHits
    // of the first call must give way to soFailed.
    EXPECT_TRUE(google.GetSuggestions().isEmpty());
    EXPECT_EQ(google.Outcome(), soFailed);
}

TEST_F(GoogleAdapter, AdsOfEachPatternAreReadOnceAndCleaned)
{
    server.route("/g/co.uk/search", Reply::html(FixtureBytes("google", "ads.html")));
    TGoogle google(QStringLiteral("United Kingdom"));
    google.SetKeyword(QStringLiteral("seo tools"));
    const TPPCAds ads = google.GetAds();

    // Each ad becomes one tab-separated line, so that a whole ad can be compared with a line of
    // ads.expected. The order of the fields here must match that file.
    QStringList got;
    for (const TPPCAd& ad : ads)
        got.append(QStringList{ad.Title, ad.Headline1, ad.Headline2, ad.DisplayUrl, ad.ActualUrl}.join(u'\t'));
    EXPECT_EQ(got, Lines("ads.expected"));
    EXPECT_EQ(google.Outcome(), soHits);
    ASSERT_EQ(server.requestCount("/g/co.uk/search"), 1);
    const RecordedRequest r = server.requestsTo("/g/co.uk/search")[0];
    // Unlike the plain search, where the tests look at the host only, the ad request is checked
    // for the country as a gl value.
    EXPECT_EQ(r.param("gl"), "uk");
    EXPECT_EQ(r.param("num"), "10");
    EXPECT_EQ(r.param("start"), "0");
    EXPECT_EQ(r.param("q"), "seo tools");
    // Ads were found at the first attempt, so the pause between attempts must not happen.
    EXPECT_TRUE(clock.sleeps().isEmpty());
}

TEST_F(GoogleAdapter, AdsAreTriedFiveTimesFiveSecondsApart)
{
    server.route("/g/com/search", Reply::html(FixtureBytes("google", "ads-none.html")));
    TGoogle google;
    google.SetKeyword(QStringLiteral("seo tools"));
    EXPECT_TRUE(google.GetAds().isEmpty());
    EXPECT_EQ(google.Outcome(), soNoHits);
    EXPECT_EQ(server.requestCount("/g/com/search"), 5);
    // Five attempts give five pauses, not four: the adapter also waits after the last one. The
    // clock records them as 5000 ms each.
    EXPECT_EQ(clock.sleeps(), (QVector<qint64>{5000, 5000, 5000, 5000, 5000}));
    EXPECT_NE(server.requestsTo("/g/com/search")[0].param("gl"), "");
}

TEST_F(GoogleAdapter, ARefusalEndsTheAdSearchAtOnce)
{
    // As a page title...
    server.route("/g/com/search", Reply::html(FixtureBytes("google", "forbidden.html")));
    TGoogle google;
    // An empty list alone cannot tell a refusal from a page without ads. One request and no pause,
    // instead of five of each, show that the loop was left.
    EXPECT_TRUE(google.GetAds().isEmpty());
    EXPECT_EQ(google.Outcome(), soBlocked);
    EXPECT_EQ(server.requestCount("/g/com/search"), 1);
    EXPECT_TRUE(clock.sleeps().isEmpty());

    // ...and as a status: no second attempt (the client's own retries aside).
    server.clearRecord();
    server.route("/g/com/search", Reply::statusOnly(403));
    TGoogle again;
    EXPECT_TRUE(again.GetAds().isEmpty());
    EXPECT_EQ(again.Outcome(), soBlocked);
    const int requestsOfOneGet = server.requestCount("/g/com/search");
    // An upper bound and not an exact number, because the HTTP client may repeat a refused request
    // by itself. The empty list of pauses shows that the adapter made no second attempt.
    EXPECT_LE(requestsOfOneGet, 4);
    EXPECT_TRUE(clock.sleeps().isEmpty());
}

TEST_F(GoogleAdapter, AdsAfterFailedFetchesAreReportedAsFailure)
{
    server.route("/g/com/search", Reply::statusOnly(500));
    TGoogle google;
    EXPECT_TRUE(google.GetAds().isEmpty());
    EXPECT_EQ(google.Outcome(), soFailed);
    // Pauses are counted here and not requests, as each attempt ends with one pause however often
    // the client asked. The outcome is soFailed, where five readable pages without ads give
    // soNoHits.
    EXPECT_EQ(clock.sleeps().size(), 5);

    // One failed attempt, then a page with ads.
    server.clearRecord();
    // The replies are used up in order, so the failure comes first. Once a page with ads is read,
    // the earlier failure no longer counts.
    server.routeSequence("/g/com/search", {Reply::statusOnly(500), Reply::html(FixtureBytes("google", "ads.html"))});
    TGoogle second;
    EXPECT_EQ(second.GetAds().size(), 4);
    EXPECT_EQ(second.Outcome(), soHits);
}

TEST(GoogleCleanAdText, RemovesMarkupAndUndoesTheEscapesAdsCarry)
{
    // Tags go first in these examples by anything between < and >, so "a < b > c" loses "< b >"
    // and keeps both spaces around it. The escapes %3F, %3D and %26 are undone in either case, and
    // nothing is trimmed.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"Cheap <b>SEO</b> <span class=x>Tools</span>", "Cheap SEO Tools"},
        {"http://a.example/%3Fx%3D1%26y%3D2", "http://a.example/?x=1&y=2"},
        {"lower %3f%3d%26 too", "lower ?=& too"},
        // The entity loses its number only; its '&' stays, as it always has.
        {"Joe&#39;s Tools", "Joe&'s Tools"},
        {"Seo&nbsp;Tools&NBSP;", "SeoTools"},
        // A no-break space of a decoded page is just a character and stays.
        {"Seo\xC2\xA0Tools", "Seo\xC2\xA0Tools"},
        {"Caf\xC3\xA9 <b>cr\xC3\xA8me</b>", "Caf\xC3\xA9 cr\xC3\xA8me"},
        {"  not trimmed  ", "  not trimmed  "},
        {"", ""},
        {"a < b > c", "a  c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // The inputs hold UTF-8 bytes, so fromLatin1 would be wrong here: it would turn the two
        // bytes C2 A0 into two characters instead of one no-break space.
        EXPECT_EQ(TGoogle::CleanAdText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST_F(GoogleAdapter, AdsWithEmptyLinesKeepASpace)
{
    TGoogle google;
    // The title is not empty until its tags are removed, so the check for emptiness has to come
    // after the cleaning. The three text fields then become one space, whereas the two addresses
    // stay empty.
    google.AddAd(QStringLiteral("<b></b>"), QString(), QStringLiteral(""), QString(), QString());
    ASSERT_EQ(google.PPCAds().size(), 1);
    EXPECT_EQ(google.PPCAds()[0],
              (TPPCAd{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QString(), QString()}));
}

TEST_F(GoogleAdapter, CacheAgeCountsWholeDaysSinceTheSnapshot)
{
    server.route("/g/com/search", Reply::html(FixtureBytes("google", "cache.html")));
    const QDateTime snapshot(QDate(2026, 1, 12), QTime(0, 0), QTimeZone::utc());
    // Part days are dropped, but a difference that is not zero counts as at least one day: 1
    // second gives 1, and 3.5 days give 3. The sign is ignored, so a clock two days behind the
    // snapshot gives 2.
    const struct
    {
        qint64 secondsAfter;
        int days;
    } cases[] = {{0, 0},           {1, 1},         {4 * 3600, 1}, {86400, 1}, {3 * 86400 + 12 * 3600, 3},
                 {10 * 86400, 10}, {-2 * 86400, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsAfter);
        // The clock is set in local time while the snapshot is in UTC. The adapter has to compare
        // the moments, or the result would change with the time zone of the machine.
        clock.setNow(snapshot.addSecs(c.secondsAfter).toLocalTime());
        TGoogle google(QStringLiteral("Germany"));
        EXPECT_EQ(google.GetCacheAge(QStringLiteral("http://www.example.com/")), c.days);
    }
    const RecordedRequest r = server.requestsTo("/g/com/search").back();
    EXPECT_EQ(r.param("q"), "cache:http://www.example.com/");
    // The client may write the Referer with its escapes undone.
    const QString referer = QUrl::fromPercentEncoding(QByteArray::fromStdString(r.header("Referer")));
    // The Referer names the bare address without the "cache:" prefix that the query carries.
    EXPECT_EQ(referer, server.url(QStringLiteral("/g/com/search?q=http://www.example.com/")));
    EXPECT_EQ(r.header("User-Agent"), TSearchEngine::LookupUserAgent().toStdString());
}

TEST_F(GoogleAdapter, CacheAgeIsZeroWhenTheDateCannotBeRead)
{
    // Three and a half days after 12 January, so a date that was accepted by mistake would give 3.
    // At the snapshot's own time it would give 0 and go unnoticed.
    clock.setNow(QDateTime(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc()));
    const struct
    {
        const char* body;
        TSearchOutcome outcome;
    } cases[] = {
        {"", soFailed}, // nothing served (404)
        {"nocache.html", soNoHits},
        {"It is a snapshot of the page as it appeared on 12 Foo 2026 00:00:00 GMT.", soNoHits},
        {"It is a snapshot of the page as it appeared on 31 Feb 2026 00:00:00 GMT.", soNoHits},
        {"It is a snapshot of the page as it appeared on 12 Jan 2026 25:61:00 GMT.", soNoHits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const QString body = QString::fromLatin1(c.body);
        // The body column has three forms: empty for a 404, a name ending in .html for a saved
        // page, and anything else is served as the page text itself.
        if (body.isEmpty())
            server.route("/g/com/search", Reply::statusOnly(404));
        else if (body.endsWith(QStringLiteral(".html")))
            server.route("/g/com/search", Reply::html(FixtureBytes("google", body)));
        else
            server.route("/g/com/search", Reply::html(body.toStdString()));
        TGoogle google;
        // Zero is also the age of a brand-new snapshot, so a caller cannot read it as an error.
        // Outcome separates a failed fetch from a page without a usable date.
        EXPECT_EQ(google.GetCacheAge(QStringLiteral("http://www.example.com/")), 0);
        EXPECT_EQ(google.Outcome(), c.outcome);
    }
}

TEST(GoogleHitLinks, ReadAsTheInnerHitPatternReadsThem)
{
    // The link step must find exactly what "(.*?)&amp.*?>(.*?)</a>" finds
    // (case-insensitive, dot-all), titles then losing <em> and <b> tags.
    const char* links[] = {
        "http://a.example/&amp;sa=U\" class=l>Title</a></h3>",
        "http://a.example/&AMP;sa=U\">Upper <EM>case</EM> tags</A> and more",
        "http://a.example/&amp;x>one</a>http://b.example/&amp;y>two</a>",
        "http://a.example/&amp;no closing tag>at all",
        "http://a.example/&amp;no close at all",
        "no amp here>x</a>",
        "&amp;>empty</a>",
        "http://a.example/&am;p&amp;x>t</a",
        "x&amp\n;y\n>multi\nline</a>",
        "x&amp;y>T<em>i</em><B>t</B>le <b>< </b></a>",
        "x&amp;y></a>",
        "",
    };
    for (const char* text : links) {
        SCOPED_TRACE(text);
        const QString link = QString::fromLatin1(text);
        QList<TsearchResult> expected;
        TDIRegExCustom re(QStringLiteral("(.*?)&amp.*?>(.*?)</a>"));
        re.SetSubjectString(link);
        // Match() finds the first hit and MatchNext() each later one, hence the do loop. The third
        // link holds two hits and must yield ranks 1 and 2.
        if (re.Match() >= 0) {
            do {
                QString title = re.GetSubString(2);
                // Only lower-case tags are removed, although the pattern itself ignores case.
                // "T<em>i</em><B>t</B>le" therefore becomes "Ti<B>t</B>le".
                for (const char* tag : {"<em>", "</em>", "<b>", "</b>"})
                    title.remove(QLatin1String(tag), Qt::CaseSensitive);
                expected.append(TsearchResult{static_cast<int>(expected.size()) + 1, title.trimmed(),
                                              re.GetSubString(1).trimmed()});
            } while (re.MatchNext() >= 0);
        }
        // A new adapter for each link, since AddHitsOfLink adds to the hits held and the ranks
        // would otherwise not begin at 1.
        TGoogle google;
        EXPECT_EQ(google.AddHitsOfLink(link), expected.size());
        EXPECT_EQ(google.SearchResults().Results, expected);
    }
}

namespace {

// What the general pattern engine finds with the adapter's hit pattern, each
// link then read by the inner pattern, titles losing <em> and <b> tags.
QList<TsearchResult> HitsByPattern(const QString& page)
{
    QList<TsearchResult> hits;
    const QRegularExpression outer(TGoogle::ResultPattern(), QRegularExpression::CaseInsensitiveOption
                                                                 | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression inner(QStringLiteral("(.*?)&amp.*?>(.*?)</a>"),
                                   QRegularExpression::CaseInsensitiveOption
                                       | QRegularExpression::DotMatchesEverythingOption);
    for (QRegularExpressionMatchIterator it = outer.globalMatch(page); it.hasNext();) {
        // Group 5 of ResultPattern() must hold the link text. Adding or removing a group before it
        // in the pattern means changing this number.
        const QString link = it.next().captured(5);
        for (QRegularExpressionMatchIterator in = inner.globalMatch(link); in.hasNext();) {
            const QRegularExpressionMatch m = in.next();
            QString title = m.captured(2);
            for (const char* tag : {"<em>", "</em>", "<b>", "</b>"})
                title.remove(QLatin1String(tag), Qt::CaseSensitive);
            // The rank counts over the whole page and not per link, as the list grows across both
            // loops.
            hits.append(TsearchResult{static_cast<int>(hits.size()) + 1, title.trimmed(), m.captured(1).trimmed()});
        }
    }
    return hits;
}

void ExpectParsedAsByPattern(const QString& page)
{
    TGoogle google;
    // ResultPattern() is read anew for each page, so a changed service address reaches the
    // reference and the adapter alike.
    const QList<TsearchResult> expected = HitsByPattern(page);
    EXPECT_EQ(google.ParseResults(page), expected.size());
    EXPECT_EQ(google.SearchResults().Results, expected);
}

} // namespace

TEST(GoogleHitPages, ReadAsTheHitPatternReadsThem)
{
    // Saved pages, then pieces of markup in every order, case and near miss:
    // the adapter's page scan must find exactly what the pattern finds.
    for (const QString& name : QDir(QStringLiteral(QV_FIXTURES_DIR "/google")).entryList({"*.html"})) {
        SCOPED_TRACE(name.toStdString());
        QFile file(QStringLiteral(QV_FIXTURES_DIR "/google/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ExpectParsedAsByPattern(QString::fromUtf8(file.readAll()));
    }
    // U+017F, the long s, equals "s" when case is ignored by Unicode rules, so a scan that folds
    // ASCII only would miss it. The variants of the thumbnail host put a letter, a line break or a
    // surrogate pair where its dots are, because a dot in a dot-all pattern accepts each of these
    // as one character.
    const QString pieces[] = {
        QStringLiteral("<h3 class=r>"),
        QStringLiteral("<h3 class=\"r\">"),
        QStringLiteral("<H3 CLASS=R>"),
        QStringLiteral("<h3 class=\"R\""),
        QStringLiteral("<h3 cla\u017F\u017F=r>"),
        QStringLiteral("<h3 class="),
        QStringLiteral("<a href=\"/url?q="),
        QStringLiteral("<A HREF=\"/URL?Q="),
        QStringLiteral("<a href=\"/url?q"),
        QStringLiteral("</h3>"),
        QStringLiteral("</H3>"),
        QStringLiteral("Uploaded by"),
        QStringLiteral("UPLOADED BY"),
        QStringLiteral("i.ytimg.com"),
        QStringLiteral("I.YTIMG.COM"),
        QStringLiteral("iXytimg\ncom"),
        QStringLiteral("i\U0001F600ytimg.com"),
        QStringLiteral("i.ytimg.co"),
        QStringLiteral("http://a.example/p"),
        QStringLiteral("&amp;"),
        QStringLiteral("&AMP;"),
        QStringLiteral(">"),
        QStringLiteral("</a>"),
        QStringLiteral("<em>x</em>"),
        QStringLiteral(" "),
        QStringLiteral("\n"),
        QStringLiteral("<"),
        QStringLiteral("\u017F"),
        QStringLiteral("\U0001F600"),
    };
    // A fixed seed, and % instead of a library distribution: the output of mt19937 is laid down by
    // the standard, so a failing round comes back on every platform.
    std::mt19937 random(19);
    for (int round = 0; round < 3000; ++round) {
        QString page;
        // From 0 to 23 pieces, so the empty page is among the cases.
        const int count = int(random() % 24);
        for (int i = 0; i < count; ++i)
            page += pieces[random() % std::size(pieces)];
        SCOPED_TRACE(page.toStdString());
        ExpectParsedAsByPattern(page);
    }
    // Text that is not valid UTF-16 gives the pattern engine nothing to match.
    ExpectParsedAsByPattern(QStringLiteral("<h3 class=r><a href=\"/url?q=x&amp;y>t</a></h3>") + QChar(0xD800));
}

TEST(GoogleHitPages, ThumbnailHostsOfTheSettingsAreReadAsThePatternReadsThem)
{
    const QString page = QStringLiteral(
        "<p>thumbs-1.example/v1 <a href=\"/url?q=http://v.example/1&amp;x>Video one</a> Uploaded by me "
        "thumbsX1Yexample <a href=\"/url?q=http://v.example/2&amp;x>Video two</a></h3> "
        "b\u00FCcher.example <a href=\"/url?q=http://v.example/3&amp;x>Video three</a></h3>");
    // A host with a hyphen, one with a letter outside ASCII, and one with a plus sign, which has a
    // meaning of its own in a pattern. The last does not occur in the page, so nothing may be
    // taken for it by accident.
    for (const char* host : {"thumbs-1.example", "b\u00FCcher.example", "a+b.example"}) {
        SCOPED_TRACE(host);
        ServiceAddresses::setOverride(EngineAddresses::GoogleVideoThumbnailHost.key, QString::fromUtf8(host));
        ExpectParsedAsByPattern(page);
    }
    // Overrides are global and this test has no fixture class, so without this call the last host
    // would stay in force for the tests that follow.
    ServiceAddresses::clearOverrides();
}
