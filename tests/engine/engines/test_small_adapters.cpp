/*
 * Runs the Bing, Ask and AltaVista adapters against a local server and compares their hits with
 * address lists stored beside the pages. A test first sets the route, then the keyword and limits,
 * and then starts the search. Afterwards it checks both the returned results and the requests the
 * server recorded, because a wrong page offset may show only in the latter. The server and the
 * fake clock come from EngineFixture. Some tests skip the server and hand page text straight to a
 * parser.
 */
#include "EngineTestSupport.h"

#include "engines/Altavista.h"
#include "engines/Ask.h"
#include "engines/MsnLive.h"

namespace {

// The part after the semicolon belongs to the path and not to the query, so the route and every
// lookup of recorded requests must include it.
const std::string kAltavistaPath = "/altavista/yhs/search;_ylt=A0oGdSzKG8ZMKUoA5AsPxQt.";

class SmallAdapters : public EngineFixture
{
protected:
    QStringList Lines(const char* engine, const char* name)
    {
        return FixtureLines(QString::fromLatin1(engine), QString::fromLatin1(name));
    }
    std::string Page(const char* engine, const char* name)
    {
        return FixtureBytes(QString::fromLatin1(engine), QString::fromLatin1(name));
    }
};

} // namespace

// --- Bing ----------------------------------------------------------------------

TEST_F(SmallAdapters, BingPagesByTheNumberOfTheNextHitInTheUsMarket)
{
    // Each page is served only for its exact offset and any other offset gets a 404, so a wrong
    // step between pages fails the search. After the first request the offset is the number of
    // hits so far plus one: 10 hits lead to 11, and 20 lead to 21.
    server.route("/bing/search", [this](const RecordedRequest& r) {
        const std::map<std::string, const char*> pages{
            {"0", "search-p1.html"}, {"11", "search-p2.html"}, {"21", "search-p3.html"}};
        const auto it = pages.find(r.param("first"));
        return it == pages.end() ? Reply::statusOnly(404) : Reply::html(Page("bing", it->second));
    });
    TMsnLive bing;
    bing.SetKeyword(QStringLiteral("seo tools"));
    bing.SetMaxResults(30);
    const TSearchResults r = bing.Search(0, true);
    EXPECT_EQ(r.Outcome, soHits);
    // The total is far above the limit of 30, so it is the limit that ends the paging.
    EXPECT_EQ(r.TotalResults, 1230);
    EXPECT_EQ(UrlsOf(r.Results), Lines("bing", "search-p1.urls") + Lines("bing", "search-p2.urls")
                                     + Lines("bing", "search-p3.urls"));
    EXPECT_EQ(RanksOf(r.Results), OneTo(30));
    EXPECT_EQ(r.Results[0].Title, QStringLiteral("Result 1 for seo tools"));
    EXPECT_EQ(Params("/bing/search", "first"), (std::vector<std::string>{"0", "11", "21"}));
    EXPECT_EQ(Params("/bing/search", "cc"), (std::vector<std::string>(3, "us")));
    EXPECT_EQ(Params("/bing/search", "q"), (std::vector<std::string>(3, "seo tools")));
    // Params returns decoded values, in which a plus sign and %20 look alike. Only the raw query
    // shows that the space was sent as a plus sign.
    EXPECT_NE(server.requestsTo("/bing/search")[0].query.find("q=seo+tools&"), std::string::npos);
    // Three requests leave two waits, so there is none before the first page or after the last.
    EXPECT_EQ(clock.sleeps(), (QVector<qint64>{100, 100}));
}

TEST_F(SmallAdapters, BingReadsItsCountIncludingOneDigitRanges)
{
    // The total is the number after "of" with its commas dropped, so "1-10 of 1,230" gives 1230. A
    // word in its place, or no count element, gives 0.
    const struct {
        const char* text;
        double total;
    } cases[] = {{"<span class=\"sb_count\" id=\"count\">1-10 of 1,230 results</span>", 1230},
                 {"<span id=\"count\">11-20 of 45 results</span>", 45},
                 {"<span id=\"count\">1-9 of 9 results</span>", 9},
                 {"<span id=\"count\">1-10 of many results</span>", 0},
                 {"no count at all", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TMsnLive::ParseNaturalSearchResultsTotal(QString::fromLatin1(c.text)), c.total);
    }
    // Only the lower-case tag is removed; the upper-case one stays in the text.
    EXPECT_EQ(TMsnLive::StripStrong(QStringLiteral("<strong>a</strong> b <STRONG>")), QStringLiteral("a b <STRONG>"));

    server.route("/bing/search", Reply::html(Page("bing", "search-single.html")));
    TMsnLive bing;
    bing.SetKeyword(QStringLiteral("rare"));
    const TSearchResults r = bing.Search(0, true);
    EXPECT_EQ(r.TotalResults, 9);
    EXPECT_EQ(UrlsOf(r.Results), Lines("bing", "search-single.urls"));
    // The route would answer further requests with the same page, so this count is what proves
    // that a total of 9 ends the paging.
    EXPECT_EQ(server.requestCount("/bing/search"), 1);
}

TEST_F(SmallAdapters, BingFailureIsNotAnEmptyPage)
{
    server.route("/bing/search", Reply::statusOnly(500));
    TMsnLive bing;
    bing.SetKeyword(QStringLiteral("seo"));
    TSearchResults r = bing.Search(0, true);
    EXPECT_EQ(r.Outcome, soFailed);
    EXPECT_EQ(r.TotalResults, 0);

    // Routing the path again replaces the 500 reply. The same adapter then has to report no hits,
    // so the earlier failure must not carry over.
    server.route("/bing/search", Reply::html("<html><body><div id=\"results\">No results found for <strong>seo</strong>.</div></body></html>"));
    r = bing.Search(0, true);
    EXPECT_EQ(r.Outcome, soNoHits);
}

// --- Ask -----------------------------------------------------------------------

TEST_F(SmallAdapters, AskReadsNumberedPagesUntilMaxResults)
{
    // Every request gets the same ten-hit page, so the default limit of 100 is reached after ten
    // pages. Only the first ten addresses are compared below, as the rest repeat them.
    server.route("/ask/web", Reply::html(Page("ask", "search-page.html")));
    TAsk ask;
    ask.SetKeyword(QStringLiteral("seo tools"));
    const TSearchResults r = ask.Search(0, true);
    EXPECT_EQ(r.Results.size(), 100);
    EXPECT_EQ(RanksOf(r.Results), OneTo(100));
    EXPECT_EQ(UrlsOf(r.Results).mid(0, 10), Lines("ask", "search-page.urls"));
    std::vector<std::string> pages;
    // Ask is sent a page number counted from 1, where Bing is sent the position of a hit.
    for (int p = 1; p <= 10; ++p)
        pages.push_back(std::to_string(p));
    EXPECT_EQ(Params("/ask/web", "page"), pages);
    EXPECT_EQ(Params("/ask/web", "q")[0], "seo tools");
    // The total is 0 even with 100 hits, so for Ask a zero total does not mean that nothing was
    // found.
    EXPECT_EQ(r.TotalResults, 0);
    // Titles keep markup inside the link text.
    EXPECT_EQ(r.Results[0].Title, QStringLiteral("ask result <b>1</b>"));
}

TEST_F(SmallAdapters, AskReadsTwentyPagesOfNothingAndReturnsNone)
{
    server.route("/ask/web", Reply::html(Page("ask", "search-empty.html")));
    TAsk ask;
    ask.SetKeyword(QStringLiteral("zzqx"));
    const TSearchResults r = ask.Search(0, true);
    EXPECT_TRUE(r.Results.isEmpty());
    EXPECT_EQ(r.Outcome, soNoHits);
    // An empty page does not end the paging; the cap of twenty pages does.
    EXPECT_EQ(server.requestCount("/ask/web"), 20);
    EXPECT_EQ(Params("/ask/web", "page").back(), "20");
}

TEST_F(SmallAdapters, AskUsesTheSecondLinkFormOnlyWhenTheFirstFindsNothing)
{
    TAsk ask;
    // ParseResults takes page text directly and returns how many hits it took, so no route is
    // needed.
    EXPECT_EQ(ask.ParseResults(FixtureText("ask", "search-style2.html")), 6);
    EXPECT_EQ(UrlsOf(ask.SearchResults().Results), Lines("ask", "search-style2.urls"));

    TAsk mixed;
    EXPECT_EQ(mixed.ParseResults(FixtureText("ask", "search-mixed.html")), 4);
    EXPECT_EQ(UrlsOf(mixed.SearchResults().Results), Lines("ask", "search-mixed.urls"));
}

TEST_F(SmallAdapters, AskStopsAtAPageItCouldNotFetch)
{
    // Later hits would be ranked a page too high, so the paging ends there.
    server.routeSequence("/ask/web", {Reply::html(Page("ask", "search-page.html")),
                                      Reply::html(Page("ask", "search-page.html")), Reply::statusOnly(500)});
    TAsk ask;
    ask.SetKeyword(QStringLiteral("seo"));
    const TSearchResults r = ask.Search(0, true);
    EXPECT_EQ(r.Outcome, soFailed);
    // The hits of the two good pages are kept although the outcome is a failure, so a caller can
    // receive both at once.
    EXPECT_EQ(r.Results.size(), 20);
    EXPECT_EQ(Params("/ask/web", "page").back(), "3");
}

TEST_F(SmallAdapters, AskSuggestionsLoseTheirTagsButNotTheirSpaces)
{
    server.route("/ask/web", Reply::html(Page("ask", "suggest.html")));
    TAsk ask;
    ask.SetKeyword(QStringLiteral("seo tools"));
    EXPECT_EQ(KeywordsOf(ask.GetSuggestions()), Lines("ask", "suggest.expected"));
    EXPECT_EQ(Params("/ask/web", "q"), (std::vector<std::string>{"seo tools"}));
    // Suggestions are read from the same path as results, with a single request whose page value
    // reads back as empty.
    EXPECT_EQ(Params("/ask/web", "page"), (std::vector<std::string>{""}));
}

// --- AltaVista -----------------------------------------------------------------

TEST_F(SmallAdapters, AltavistaGivesAddressesAsItsRedirectLinksDo)
{
    server.route(kAltavistaPath, [this](const RecordedRequest& r) {
        // Both offsets serve the same page, so the expected list is that page's addresses twice.
        // Repeated addresses are kept and ranked on from 11.
        return r.param("b") == "0" || r.param("b") == "11" ? Reply::html(Page("altavista", "search-p1.html"))
                                                           : Reply::statusOnly(404);
    });
    TAltavista altavista;
    altavista.SetKeyword(QStringLiteral("seo tools"));
    altavista.SetMaxResults(20);
    const TSearchResults r = altavista.Search(0, true);
    EXPECT_EQ(r.Outcome, soHits);
    EXPECT_EQ(UrlsOf(r.Results), Lines("altavista", "search-p1.urls") + Lines("altavista", "search-p1.urls"));
    // The address stays escaped, with %2f, %3f and %3d for the slash, question mark and equals
    // sign, and it has no scheme.
    EXPECT_EQ(r.Results[0].Url, QStringLiteral("www.av1.example%2fpage%3fid%3d1"));
    EXPECT_EQ(r.Results[0].Title, QStringLiteral("Result 1 for seo tools"));
    EXPECT_EQ(RanksOf(r.Results), OneTo(20));
    // ParseTotal reads 1230 from this same page, yet the result carries 0, so the count cannot be
    // taken from here.
    EXPECT_EQ(r.TotalResults, 0);
    EXPECT_EQ(Params(kAltavistaPath, "b"), (std::vector<std::string>{"0", "11"}));
    EXPECT_EQ(Params(kAltavistaPath, "q")[0], "seo tools");
    EXPECT_EQ(Params(kAltavistaPath, "fr")[0], "altavista");
}

TEST_F(SmallAdapters, AltavistaBacklinksStopAtFiftyEvenWithinAPage)
{
    server.route(kAltavistaPath, Reply::html(Page("altavista", "backlinks-page.html")));
    TAltavista altavista;
    altavista.SetWebsite(QStringLiteral("example.com"));
    const TSearchResults r = altavista.GetBackLinks();
    EXPECT_EQ(r.Results.size(), 50);
    EXPECT_EQ(RanksOf(r.Results), OneTo(50));
    // The second offset is 31, one past the 30 hits of the first page. The second page would bring
    // the list to 60, so only 20 of its hits are taken.
    EXPECT_EQ(Params(kAltavistaPath, "b"), (std::vector<std::string>{"0", "31"}));
    EXPECT_EQ(Params(kAltavistaPath, "q")[0], "link:example.com");
}

TEST_F(SmallAdapters, AltavistaStopsWhenItsCountIsReached)
{
    server.route(kAltavistaPath, Reply::html(Page("altavista", "search-small.html")));
    TAltavista altavista;
    altavista.SetKeyword(QStringLiteral("rare words"));
    const TSearchResults r = altavista.Search(0, true);
    EXPECT_EQ(UrlsOf(r.Results), Lines("altavista", "search-small.urls"));
    // The limit is still the default 100, so the small count on the page is what stops the search
    // after one request.
    EXPECT_EQ(server.requestCount(kAltavistaPath), 1);
    EXPECT_EQ(TAltavista::ParseTotal(FixtureText("altavista", "search-p1.html")), 1230);
    // Besides the tags and outer spaces, a leading angle bracket is dropped from the text.
    EXPECT_EQ(TAltavista::CleanText(QStringLiteral("  >A <b>b</b><wbr>c<wbr />d  ")), QStringLiteral("A bcd"));

    server.route(kAltavistaPath, Reply::statusOnly(404));
    // The hits of the earlier successful search do not hide that this one failed.
    EXPECT_EQ(altavista.Search(0, true).Outcome, soFailed);
}
