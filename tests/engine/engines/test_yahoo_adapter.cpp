/*
 * Runs TYahoo along its separate routes: result pages, the link explorer, suggestions, two XML
 * interfaces that return counts, and the directory check. Each has its own path on the local
 * server, so the recorded requests show which route a method took and in what order. A test stages
 * the replies, sets the keyword or website, calls one method and compares the result with stored
 * lists or known counts. The page and site backlink counts ask the inlink interface first, and the
 * page count is shown turning to web search when that gives no count. Several methods return a
 * plain number, so the outcome has to be read as well to recognise a failure.
 */
#include "EngineTestSupport.h"

#include "engines/Yahoo.h"

namespace {

// Suggestions use the shorter path without the part after the semicolon, so the two need separate
// routes.
const std::string kSearchPath = "/yahoo/search;_ylt=A0oGdSlIvi5Nu2AA9JVXNyoA";
// The id sent when no override is set. The base class tests expect the same text from AppId(), so
// a change has to be made in both places.
const char kDefaultAppId[] = "Qp7rTw19hKxa2VuNcJ3yMe8oLs5BfRq0Zta_uiHwDk6PgXv4EjyTn9aSh2LcOm3Wb7Fd";

class YahooAdapter : public EngineFixture
{
protected:
    QStringList Lines(const QString& name) { return FixtureLines(QStringLiteral("yahoo"), name); }
    std::string Page(const QString& name) { return FixtureBytes(QStringLiteral("yahoo"), name); }
};

} // namespace

TEST_F(YahooAdapter, ParsesHitsAsThePageShowsThemWithoutMarkup)
{
    TYahoo yahoo;
    EXPECT_EQ(yahoo.ParseResults(FixtureText("yahoo", "search-p1.html")), 10);
    EXPECT_EQ(UrlsOf(yahoo.SearchResults().Results), Lines("search-p1.urls"));
    EXPECT_EQ(yahoo.SearchResults().Results[0].Title, QStringLiteral("Result 1 for seo tools"));
    // Bold and line-break tags are removed in lower case only, so the upper-case tag at the end
    // survives.
    EXPECT_EQ(TYahoo::StripMarkup(QStringLiteral("a<b>b</b><wbr />c<wbr>d<B>")), QStringLiteral("abcd<B>"));
    // The second argument is what ParseTotal returns when it can read no number: the page without
    // a count and the word "many" below both give 1. The same function also reads the XML answer
    // of the web search interface.
    EXPECT_EQ(TYahoo::ParseTotal(FixtureText("yahoo", "search-p1.html"), 1), 25);
    EXPECT_EQ(TYahoo::ParseTotal(FixtureText("yahoo", "search-nocount.html"), 1), 1);
    EXPECT_EQ(TYahoo::ParseTotal(FixtureText("yahoo", "api-websearch.xml"), 1), 987);
    // A count this large does not fit in 32 bits, but a double holds it exactly.
    EXPECT_EQ(TYahoo::ParseTotal(QStringLiteral("<strong id=\"resultCount\">1,234,567,890,123</strong>"), 1),
              1234567890123.0);
    EXPECT_EQ(TYahoo::ParseTotal(QStringLiteral("<strong id=\"resultCount\">many</strong>"), 1), 1);
}

TEST_F(YahooAdapter, SearchPagesByTenWhileTheTotalAllows)
{
    // Offsets count from 0 here, so the pages start at 0, 10 and 20. Any other offset gets a 404
    // and would fail the search.
    server.route(kSearchPath, [this](const RecordedRequest& r) {
        const std::map<std::string, QString> pages{
            {"0", "search-p1.html"}, {"10", "search-p2.html"}, {"20", "search-p3.html"}};
        const auto it = pages.find(r.param("b"));
        return it == pages.end() ? Reply::statusOnly(404) : Reply::html(Page(it->second));
    });
    TYahoo yahoo;
    yahoo.SetKeyword(QStringLiteral("seo tools"));
    const TSearchResults r = yahoo.Search(0, true);
    EXPECT_EQ(r.Outcome, soHits);
    // This total ends the paging, as the limit is still the default 100. With 20 hits in hand a
    // third page is asked for; with 25 there is nothing left to fetch.
    EXPECT_EQ(r.TotalResults, 25);
    EXPECT_EQ(UrlsOf(r.Results), Lines("search-p1.urls") + Lines("search-p2.urls") + Lines("search-p3.urls"));
    EXPECT_EQ(RanksOf(r.Results), OneTo(25));
    EXPECT_EQ(Params(kSearchPath, "b"), (std::vector<std::string>{"0", "10", "20"}));
    EXPECT_EQ(Params(kSearchPath, "p"), (std::vector<std::string>(3, "seo tools")));
    EXPECT_NE(server.requestsTo(kSearchPath)[0].query.find("p=seo+tools&"), std::string::npos);
    // The waits fall between pages, so three requests make two of them.
    EXPECT_EQ(clock.sleeps(), (QVector<qint64>{100, 100}));
}

TEST_F(YahooAdapter, SearchStopsAtMaxResultsAndWithoutACount)
{
    // The page reports 25 hits and is served for every offset, so only the limit of 10 can keep
    // the search to one request.
    server.route(kSearchPath, Reply::html(Page("search-p1.html")));
    TYahoo yahoo;
    yahoo.SetKeyword(QStringLiteral("seo"));
    yahoo.SetMaxResults(10);
    EXPECT_EQ(yahoo.Search(0, true).Results.size(), 10);
    EXPECT_EQ(server.requestCount(kSearchPath), 1);

    // No count: the total is 1, so no second page is asked for.
    server.clearRecord();
    server.route(kSearchPath, Reply::html(Page("search-nocount.html")));
    TYahoo other;
    other.SetKeyword(QStringLiteral("seo"));
    const TSearchResults r = other.Search(0, true);
    EXPECT_EQ(r.TotalResults, 1);
    // The total of 1 stops further requests but does not trim the page already read, so there can
    // be more hits than the total.
    EXPECT_EQ(r.Results.size(), 10);
    // The record was cleared before this search; otherwise the request of the first one would be
    // counted too.
    EXPECT_EQ(server.requestCount(kSearchPath), 1);
}

TEST_F(YahooAdapter, SearchKeywordsArriveAsTyped)
{
    server.route(kSearchPath, Reply::html(Page("search-nocount.html")));
    TYahoo yahoo;
    yahoo.SetKeyword(QStringLiteral("AT&T c++"));
    yahoo.Search(0, true);
    // An ampersand sent raw would end the value after "AT", and raw plus signs would be read back
    // as spaces.
    EXPECT_EQ(Params(kSearchPath, "p"), (std::vector<std::string>{"AT&T c++"}));
    // The keyword is left as the caller gave it, ready for another search.
    EXPECT_EQ(yahoo.Keyword(), QStringLiteral("AT&T c++"));
}

TEST_F(YahooAdapter, SearchThatCannotFetchIsAFailureWithTotalOne)
{
    server.route(kSearchPath, Reply::statusOnly(502));
    TYahoo yahoo;
    yahoo.SetKeyword(QStringLiteral("seo"));
    const TSearchResults r = yahoo.Search(0, true);
    EXPECT_EQ(r.Outcome, soFailed);
    // A total of 1 is also what a page without a count gives, so only the outcome reveals the
    // failure.
    EXPECT_EQ(r.TotalResults, 1);
    EXPECT_TRUE(r.Results.isEmpty());
    // Five attempts, each the client's GET with its own retries.
    EXPECT_GE(server.requestCount(kSearchPath), 5);
}

TEST_F(YahooAdapter, BacklinksReadTheExplorerUpToAThousandHits)
{
    // The same page of 100 hits answers every request, so the cap of 1000 is reached after ten
    // pages, well below the reported 2500.
    server.route("/explorer/search", Reply::html(Page("explorer-p1.html")));
    TYahoo yahoo;
    yahoo.SetWebsite(QStringLiteral("www.example.com"));
    const TSearchResults r = yahoo.GetBackLinks();
    EXPECT_EQ(r.Outcome, soHits);
    EXPECT_EQ(r.TotalResults, 2500);
    // An ASSERT, because the first hit is indexed below.
    ASSERT_EQ(r.Results.size(), 1000);
    EXPECT_EQ(RanksOf(r.Results), OneTo(1000));
    EXPECT_EQ(UrlsOf(r.Results).mid(0, 100), Lines("explorer-p1.urls"));
    // Explorer titles keep their markup, unlike the titles of search hits.
    EXPECT_EQ(r.Results[0].Title, QStringLiteral("Links <b>page</b> 1"));
    std::vector<std::string> starts;
    // Explorer offsets count from 1 in steps of 100: 1, 101 and so on up to 901.
    for (int b = 1; b <= 901; b += 100)
        starts.push_back(std::to_string(b));
    EXPECT_EQ(Params("/explorer/search", "b"), starts);
    // The scheme is added to a website given without one. A website that already has it is sent
    // unchanged, as the next test shows.
    EXPECT_EQ(Params("/explorer/search", "p")[0], "http://www.example.com");
    EXPECT_EQ(Params("/explorer/search", "bwm")[0], "i");
}

TEST_F(YahooAdapter, ExplorerKeepsEarlierPagesWhenALaterPageMatchesNothing)
{
    server.route("/explorer/search", [this](const RecordedRequest& r) {
        // Only the first offset gets hits; whatever is asked for next gets the closing page.
        return Reply::html(Page(r.param("b") == "1" ? "explorer-p1.html" : "explorer-end.html"));
    });
    TYahoo yahoo;
    yahoo.SetWebsite(QStringLiteral("http://www.example.com/"));
    const TSearchResults r = yahoo.GetBackLinks();
    EXPECT_EQ(r.Results.size(), 100);
    EXPECT_EQ(r.TotalResults, 2500);
    // The page without matches ends the paging, so there is no third request although the total of
    // 2500 promises more. The hits and the total of the first page stay.
    EXPECT_EQ(server.requestCount("/explorer/search"), 2);
    EXPECT_EQ(Params("/explorer/search", "p")[0], "http://www.example.com/");
}

TEST_F(YahooAdapter, ExplorerTakesNoMoreHitsThanItsInlinkCount)
{
    server.route("/explorer/search", Reply::html(Page("explorer-small.html")));
    TYahoo yahoo;
    yahoo.SetWebsite(QStringLiteral("www.example.com"));
    const TSearchResults r = yahoo.GetBackLinks();
    // The expected list is cut to the first three addresses to match the inlink count of 3. This
    // differs from the search, where the total does not trim a page.
    EXPECT_EQ(UrlsOf(r.Results), Lines("explorer-small.urls").mid(0, 3));
    EXPECT_EQ(r.TotalResults, 3);
    EXPECT_EQ(server.requestCount("/explorer/search"), 1);
}

TEST_F(YahooAdapter, SuggestionsAreTakenAsWritten)
{
    server.route("/yahoo/search", Reply::text(Page("suggest.js"), "application/json; charset=utf-8"));
    TYahoo yahoo;
    yahoo.SetKeyword(QStringLiteral("seo"));
    EXPECT_EQ(KeywordsOf(yahoo.GetSuggestions()), Lines("suggest.expected"));
    EXPECT_EQ(Params("/yahoo/search", "p"), (std::vector<std::string>{"seo"}));
}

TEST_F(YahooAdapter, PageBacklinkCountAsksTheInlinkInterfaceFirst)
{
    server.route("/inlinkapi/SiteExplorerService/V1/inlinkData", Reply::text(Page("api-inlinks.xml"), "text/xml"));
    TYahoo yahoo;
    yahoo.SetWebsite(QStringLiteral("www.example.com/page"));
    EXPECT_EQ(yahoo.PageBacklinkCount(), 4321);
    // One request in all means the web search interface was not asked, since the inlink answer
    // already held a count. The ASSERT also guards the index on the next line.
    ASSERT_EQ(server.requestCount(), 1);
    const RecordedRequest r = server.requestsTo("/inlinkapi/SiteExplorerService/V1/inlinkData")[0];
    EXPECT_EQ(r.param("appid"), kDefaultAppId);
    EXPECT_EQ(r.param("query"), "http://www.example.com/page");
    // Only the count is wanted, so a single result is requested.
    EXPECT_EQ(r.param("results"), "1");
    EXPECT_EQ(r.param("start"), "1");
    EXPECT_EQ(r.param("omit_inlinks"), "domain");
    // This is empty for a single page and "1" when the whole site is counted.
    EXPECT_EQ(r.param("entire_site"), "");
    EXPECT_TRUE(clock.sleeps().isEmpty());
}

TEST_F(YahooAdapter, CountsFallBackToTheWebSearchInterface)
{
    // Three ways for the inlink interface to give no count: an answer without one, an error answer
    // and, for the empty name, an HTTP failure. Each has to lead to the same fallback.
    for (const char* inlinkAnswer : {"api-empty.xml", "api-error.xml", ""}) {
        SCOPED_TRACE(inlinkAnswer);
        // The request count is checked in each round, so requests of the round before must not
        // remain.
        server.clearRecord();
        if (*inlinkAnswer)
            server.route("/inlinkapi/SiteExplorerService/V1/inlinkData", Reply::text(Page(inlinkAnswer), "text/xml"));
        else
            server.route("/inlinkapi/SiteExplorerService/V1/inlinkData", Reply::statusOnly(500));
        server.route("/websearchapi/WebSearchService/V1/webSearch", Reply::text(Page("api-websearch.xml"), "text/xml"));
        TYahoo yahoo;
        yahoo.SetWebsite(QStringLiteral("www.example.com/page"));
        EXPECT_EQ(yahoo.PageBacklinkCount(), 987);
        ASSERT_EQ(server.requestCount("/websearchapi/WebSearchService/V1/webSearch"), 1);
        const RecordedRequest r = server.requestsTo("/websearchapi/WebSearchService/V1/webSearch")[0];
        // The link part keeps the full page address while the exclusion uses only scheme and host,
        // which leaves out links from anywhere on the same site.
        EXPECT_EQ(r.param("query"), "link:http://www.example.com/page -site:http://www.example.com");
        EXPECT_EQ(r.param("appid"), kDefaultAppId);
    }
}

TEST_F(YahooAdapter, SiteBacklinkCountAsksForTheWholeSite)
{
    server.route("/inlinkapi/SiteExplorerService/V1/inlinkData", Reply::text(Page("api-inlinks.xml"), "text/xml"));
    TYahoo yahoo;
    yahoo.SetWebsite(QStringLiteral("www.example.com/deep/page.html"));
    EXPECT_EQ(yahoo.SiteBacklinkCount(), 4321);
    const RecordedRequest r = server.requestsTo("/inlinkapi/SiteExplorerService/V1/inlinkData")[0];
    EXPECT_EQ(r.param("query"), "http://www.example.com");
    EXPECT_EQ(r.param("entire_site"), "1");
    EXPECT_EQ(r.param("omit_inlinks"), "domain");
}

TEST_F(YahooAdapter, BacklinksFromCountrySites)
{
    // The filter comes back already encoded, with a leading %20 so it can follow the rest of the
    // query directly. Encoding it again would turn each %20 into %2520.
    EXPECT_EQ(TYahoo::BuildSiteFilter({QStringLiteral("de"), QStringLiteral("at")}),
              QStringLiteral("%20(site%3Ade%20OR%20site%3Aat)"));
    server.route("/websearchapi/WebSearchService/V1/webSearch", Reply::text(Page("api-websearch.xml"), "text/xml"));
    // The ampersand is there on purpose: sent raw, the id would arrive as "user" followed by a
    // separate parameter.
    ServiceAddresses::setOverride(EngineAddresses::YahooAppId.key, QStringLiteral("user&id"));
    TYahoo yahoo;
    yahoo.SetWebsite(QStringLiteral("www.example.com"));
    EXPECT_EQ(yahoo.BacklinkCountFromSites({QStringLiteral("de"), QStringLiteral("at")}), 987);
    const RecordedRequest r = server.requestsTo("/websearchapi/WebSearchService/V1/webSearch")[0];
    EXPECT_EQ(r.param("query"), "link:http://www.example.com -site:http://www.example.com (site:de OR site:at)");
    // A key from the settings is sent as one value, whatever it holds.
    EXPECT_EQ(r.param("appid"), "user&id");
}

TEST_F(YahooAdapter, ApiSearchWithoutResultsLeavesTheTotalAtZero)
{
    server.route("/websearchapi/WebSearchService/V1/webSearch", Reply::text(Page("api-empty.xml"), "text/xml"));
    TYahoo yahoo;
    yahoo.SetWebsite(QStringLiteral("www.example.com"));
    EXPECT_EQ(yahoo.BacklinkCountFromSites({QStringLiteral("de")}), 0);
    // Both parts of this test return 0, so the outcome is the only way to tell a real zero from an
    // interface that did not answer.
    EXPECT_EQ(yahoo.Outcome(), soNoHits);

    server.route("/websearchapi/WebSearchService/V1/webSearch", Reply::statusOnly(503));
    EXPECT_EQ(yahoo.BacklinkCountFromSites({QStringLiteral("de")}), 0);
    EXPECT_EQ(yahoo.Outcome(), soFailed);
}

TEST_F(YahooAdapter, DirectoryCheckTellsListedUnlistedAndUnknown)
{
    // The check returns 0 for a listed site, 1 for one not listed and 2 when the directory cannot
    // be read, so 0 is the positive answer here.
    const struct {
        const char* page; // empty: the directory does not answer
        int result;
    } cases[] = {{"directory-listed.html", 0}, {"directory-emptycat.html", 1}, {"directory-other.html", 1},
                 {"directory-none.html", 1}, {"", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // Index 0 below has to be this round's request and not that of the first row.
        server.clearRecord();
        if (*c.page)
            server.route("/yahoo/search/dir", Reply::html(Page(c.page)));
        else
            server.route("/yahoo/search/dir", Reply::statusOnly(500));
        TYahoo yahoo;
        EXPECT_EQ(yahoo.CheckDirectory(QStringLiteral("http://www.example.com/some/page")), c.result);
        const RecordedRequest r = server.requestsTo("/yahoo/search/dir")[0];
        // Only the host is looked up; the scheme and path of the address are dropped.
        EXPECT_EQ(r.param("p"), "www.example.com");
        EXPECT_EQ(r.param("h"), "c");
        EXPECT_EQ(r.param("n"), "100");
        EXPECT_EQ(r.header("Referer"), server.urlStd("/yahoo/"));
        EXPECT_EQ(r.header("User-Agent"), TSearchEngine::LookupUserAgent().toStdString());
    }
    // A page the caller already has is not fetched again.
    server.clearRecord();
    TYahoo yahoo;
    // The page text passed as second argument takes the place of the download, so the server must
    // see no request at all.
    EXPECT_EQ(yahoo.CheckDirectory(QStringLiteral("http://www.example.com/"), FixtureText("yahoo", "directory-listed.html")), 0);
    EXPECT_EQ(server.requestCount(), 0);
}
