/*
 * Feeds the search adapters damaged, huge or meaningless answers and checks that each search still
 * ends with a sensible outcome. The fixture's server answers through a fallback handler, so the
 * body is the same whichever address an adapter asks for. Most tests walk through kPages, create a
 * fresh adapter per engine and look at the hits and the outcome. An answer that arrived but lists
 * nothing is expected as soNoHits or at least not as a failure; a body above the client's size cap
 * is expected as soFailed.
 */
#include "EngineTestSupport.h"

#include "engines/Google.h"
#include "engines/SearchEngineFactory.h"
#include "engines/Yahoo.h"

#include <memory>

namespace {

struct EnginePage
{
    TSearchEngineSource engine;
    const char* folder;
    const char* page;
};

// Each page needs a list of the same name ending in ".urls" in its folder, since the truncation
// test derives that name from this one.
const EnginePage kPages[] = {
    {seGoogle, "google", "search-p1.html"},  {seYahoo, "yahoo", "search-p1.html"},
    {seMsnLive, "bing", "search-p1.html"},   {seAsk, "ask", "search-page.html"},
    {seAltavista, "altavista", "search-p1.html"},
};

// A xorshift generator with a fixed seed, so each run gets the same bytes and a failure can be
// repeated. The seed must not be zero: shifts and XOR would then yield zero forever.
std::string Junk(size_t bytes)
{
    std::string s(bytes, '\0');
    quint32 x = 2463534242u;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return s;
}

// Appends whole pieces until the size is reached, so the result may overshoot by less than one
// piece: 10 bytes repeated to 25 give 30. The piece must not be empty, or the loop would not end.
std::string Repeat(const std::string& piece, size_t bytes)
{
    std::string s;
    s.reserve(bytes + piece.size());
    while (s.size() < bytes)
        s += piece;
    return s;
}

class AdapterBadInput : public EngineFixture
{
protected:
    // Every address of every engine answers with the same body.
    void ServeEverywhere(std::string body, std::string contentType = "text/html; charset=utf-8")
    {
        // The handler owns its copies of body and type, because it is called long after this
        // function has returned.
        server.setFallback([body = std::move(body), contentType](const RecordedRequest&) {
            return Reply::bytes(body, contentType);
        });
    }

    static TSearchResults SearchWith(TSearchEngineSource engine)
    {
        auto adapter = CreateSearchEngine(engine);
        adapter->SetKeyword(QStringLiteral("seo tools"));
        adapter->SetMaxResults(100);
        return adapter->Search(0, true);
    }
};

} // namespace

TEST_F(AdapterBadInput, BinaryJunkGivesNoHitsAndEndsEveryEngine)
{
    ServeEverywhere(Junk(256 * 1024), "application/octet-stream");
    for (const EnginePage& p : kPages) {
        SCOPED_TRACE(p.folder);
        const TSearchResults r = SearchWith(p.engine);
        EXPECT_TRUE(r.Results.isEmpty());
        // Unreadable bytes that arrived properly count as a page without hits, not as a failed
        // search.
        EXPECT_EQ(r.Outcome, soNoHits);
    }
}

TEST_F(AdapterBadInput, TruncatedPagesGiveTheHitsBeforeTheCut)
{
    for (const EnginePage& p : kPages) {
        SCOPED_TRACE(p.folder);
        const std::string full = FixtureBytes(QString::fromLatin1(p.folder), QString::fromLatin1(p.page));
        const QStringList all = FixtureLines(QString::fromLatin1(p.folder),
                                             QString::fromLatin1(p.page).replace(QStringLiteral(".html"), QStringLiteral(".urls")));
        // The cut page first, then pages that list nothing.
        auto served = std::make_shared<int>(0);
        // The handler holds the counter by shared pointer, so the count carries on from request to
        // request. Only the first request gets the half page; the empty pages after it let the
        // search run out of results.
        server.setFallback([served, half = full.substr(0, full.size() / 2)](const RecordedRequest&) {
            return Reply::html((*served)++ == 0 ? half : std::string("<html><body></body></html>"));
        });
        auto adapter = CreateSearchEngine(p.engine);
        adapter->SetKeyword(QStringLiteral("seo tools"));
        const TSearchResults r = adapter->Search(0, true);
        // Must stop the test here, since `got.last()` below needs at least one hit.
        ASSERT_FALSE(r.Results.isEmpty());
        EXPECT_FALSE(IsSearchFailure(r.Outcome));
        const QStringList got = UrlsOf(r.Results);
        // A prefix of the page's addresses (the last one may be cut short).
        for (qsizetype i = 0; i + 1 < got.size(); ++i)
            EXPECT_EQ(got[i], all.value(i));
        // With five hits, the first four equal entries 0 to 3 and the fifth must be the beginning
        // of entry 4. If there are more hits than entries, value() gives an empty string and a
        // non-empty extra hit fails.
        EXPECT_TRUE(all.value(got.size() - 1).startsWith(got.last()));
    }
}

TEST_F(AdapterBadInput, UnbalancedMarkupNeitherHangsNorInventsHits)
{
    // Each piece opens a hit and leaves it unfinished. Joined into one body, an end tag in a later
    // piece can close a start from an earlier one, which is why a few hits are tolerated below.
    const std::string pieces[] = {
        "<h3 class=r><a href=\"/url?q=http://a.example/&amp;sa=U\">Open <em>title",
        "<div class=\"res\"><div><h3><a href=\"x\">Yahoo open",
        "<div class=\"sb_tlst\"><h3><a href=\"http://b.example/\">Bing open",
        "<a id=\"r1_t\" href=\"http://c.example/\"",
        "<div class=\"res\"><h3><a href=\"**http%3a//d.example",
        "<<<>>></div></h3></a><a href=<h3 class=\"r\">",
    };
    std::string body = "<html><body>";
    for (const std::string& piece : pieces)
        body += piece;
    ServeEverywhere(body);
    for (const EnginePage& p : kPages) {
        SCOPED_TRACE(p.folder);
        // Clears the requests of the engine before, so that the bound on hits below counts this
        // engine's pages alone.
        server.clearRecord();
        const TSearchResults r = SearchWith(p.engine);
        EXPECT_FALSE(IsSearchFailure(r.Outcome));
        // At most the one start tag each engine's pattern can close with a later end tag, per page.
        EXPECT_LE(r.Results.size(), server.requestCount());
    }
}

TEST_F(AdapterBadInput, PagesOfSeveralMegabytesAreParsed)
{
    for (const EnginePage& p : kPages) {
        SCOPED_TRACE(p.folder);
        // The size has to stay below TWebStuff::MaxBodyBytes, or the search would fail as in the
        // last test instead of giving hits.
        ServeEverywhere(Repeat(FixtureBytes(QString::fromLatin1(p.folder), QString::fromLatin1(p.page)), 6 * 1024 * 1024));
        auto adapter = CreateSearchEngine(p.engine);
        adapter->SetKeyword(QStringLiteral("seo tools"));
        adapter->SetMaxResults(20);
        const TSearchResults r = adapter->Search(0, true);
        EXPECT_EQ(r.Outcome, soHits);
        EXPECT_GE(r.Results.size(), 20);
    }
}

TEST_F(AdapterBadInput, ManyUnclosedResultStartsStayBounded)
{
    // Every start of a hit and not one end: the parsers must not try each
    // start against the whole rest of a long page forever.
    const std::string starts[] = {
        Repeat("<h3 class=r><a href=\"/url?q=http://x.example/", 2 * 1024 * 1024),
        Repeat("<div class=\"res\"><a href=x>t</a>", 2 * 1024 * 1024),
        Repeat("<td class=\"info\"><a href=x>t</a>", 2 * 1024 * 1024),
    };
    // Each body goes to all the engines, not just the one whose markup it resembles. The first
    // holds about 46,000 starts of 45 bytes; trying each against the rest of the page would mean
    // reading some 49 billion characters.
    for (const std::string& body : starts) {
        ServeEverywhere(body);
        for (const EnginePage& p : kPages) {
            SCOPED_TRACE(p.folder);
            EXPECT_FALSE(IsSearchFailure(SearchWith(p.engine).Outcome));
        }
        // Back links are fetched through a call of their own, which SearchWith does not reach.
        TYahoo yahoo;
        yahoo.SetWebsite(QStringLiteral("www.example.com"));
        EXPECT_FALSE(IsSearchFailure(yahoo.GetBackLinks().Outcome));
    }
}

TEST_F(AdapterBadInput, ABodyAboveTheClientsCapIsAFailure)
{
    // The body has no markup at all, so if it were accepted the outcome would be soNoHits;
    // soFailed shows that its size was what counted.
    ServeEverywhere(std::string(TWebStuff::MaxBodyBytes + 1024, 'a'));
    TGoogle google;
    google.SetKeyword(QStringLiteral("seo"));
    EXPECT_EQ(google.Search(0, true).Outcome, soFailed);
}
