/*
 * Checks what the engine adapters inherit from TSearchEngine, and the factory and address table
 * that supply them. The first tests give the base class a bare template and compare the expanded
 * address or the stored hits. The later ones build real adapters and look at their type, outcome
 * or address. Nothing here sets up a page on a local server. Address overrides are static state
 * shared by the whole process, so the test that sets them also clears them.
 */
#include "EngineTestSupport.h"

#include "engines/Altavista.h"
#include "engines/Ask.h"
#include "engines/Google.h"
#include "engines/MsnLive.h"
#include "engines/SearchEngineApi.h"
#include "engines/SearchEngineFactory.h"
#include "engines/Yahoo.h"

namespace {

// The base with a template of the test's choosing.
class TemplateEngine : public TSearchEngine
{
public:
    explicit TemplateEngine(const QString& url, const QString& suggestUrl = QString())
    {
        SetUrl(url);
        SetSuggestUrl(suggestUrl);
    }
};

} // namespace

TEST(SearchEngineBase, StartsWithHundredResultsAndNoHits)
{
    // Braces matter here: with QString() in their place, the line would declare a function instead
    // of an object.
    TemplateEngine engine(QString{});
    EXPECT_EQ(engine.MaxResults(), 100);
    EXPECT_EQ(engine.PageSize(), 100);
    EXPECT_TRUE(engine.SearchResults().Results.isEmpty());
    EXPECT_EQ(engine.SearchResults().TotalResults, 0);
}

TEST(SearchEngineBase, ExpandSearchUrlFillsEveryPlaceholder)
{
    // The start value goes to ExpandSearchUrl and the rest through setters. The results
    // placeholder takes the smaller of page size and maximum: 100 and 30 give n=30, while 10 and
    // 30 give n=10. Placeholder names match in any case, and unknown ones stay in the address as
    // written.
    const struct {
        const char* tpl;
        const char* keyword;
        int pageSize, maxResults, start;
        const char* expected;
    } cases[] = {
        {"http://h/s?q=%%query%%&n=%%results%%&s=%%start%%", "seo tools", 100, 30, 20, "http://h/s?q=seo+tools&n=30&s=20"},
        {"http://h/s?q=%%QUERY%%&n=%%Results%%&s=%%START%%", "seo", 10, 30, 0, "http://h/s?q=seo&n=10&s=0"},
        // Typed text arrives as typed: '&', '+', '=', '#' and '%' are encoded.
        {"http://h/s?q=%%query%%", "AT&T c++ a=b #1 50%", 10, 10, 0, "http://h/s?q=AT%26T+c%2B%2B+a%3Db+%231+50%25"},
        {"http://h/s?p=%%keyword%%", "AT&T", 10, 10, 0, "http://h/s?p=AT%26T"},
        // Non-ASCII as UTF-8 bytes.
        {"http://h/s?q=%%query%%", "caf\xC3\xA9", 10, 10, 0, "http://h/s?q=caf%C3%A9"},
        // query2 is the query-text encoding, spaces as %20 before any '?'.
        {"http://h/e?p=%%query2%%&q=%%query%%", "http://a.b/c d", 10, 10, 0,
         "http://h/e?p=http%3A%2F%2Fa.b%2Fc%20d&q=http%3A%2F%2Fa.b%2Fc+d"},
        // A keyword that looks like a placeholder stays text.
        {"http://h/s?q=%%query%%&s=%%start%%", "%%start%%", 10, 10, 7, "http://h/s?q=%25%25start%25%25&s=7"},
        // Percent escapes of the template itself are left alone.
        {"http://h/s?q=link%3A%%query%%%20-site%3Ax&r=%%results%%", "x.com", 10, 1, 1,
         "http://h/s?q=link%3Ax.com%20-site%3Ax&r=1"},
        {"http://h/s?q=%%unknown%%&%%", "x", 10, 10, 0, "http://h/s?q=%%unknown%%&%%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tpl);
        TemplateEngine engine(QString::fromUtf8(c.tpl));
        // The keyword must be decoded as UTF-8, because Latin-1 would turn the two bytes of the
        // accented letter into two characters.
        engine.SetKeyword(QString::fromUtf8(c.keyword));
        engine.SetPageSize(c.pageSize);
        engine.SetMaxResults(c.maxResults);
        EXPECT_EQ(engine.ExpandSearchUrl(c.start), QString::fromUtf8(c.expected));
    }
}

TEST(SearchEngineBase, ExpandSuggestUrlUsesMaxResults)
{
    TemplateEngine engine(QString{}, QStringLiteral("http://h/c?q=%%query%%&n=%%results%%&s=%%start%%"));
    engine.SetKeyword(QStringLiteral("seo tools"));
    engine.SetPageSize(10);
    engine.SetMaxResults(25);
    // Unlike a search address, the page size of 10 does not lower n here, and the start
    // placeholder stays because no start is passed.
    EXPECT_EQ(engine.ExpandSuggestUrl(), QStringLiteral("http://h/c?q=seo+tools&n=25&s=%%start%%"));
}

TEST(SearchEngineBase, HitsAreTrimmedAndClearedOnRequest)
{
    TemplateEngine engine(QString{});
    engine.AddResult(1, QStringLiteral("  Title \n"), QStringLiteral("\thttp://a.example/ "));
    // The outer parentheses keep the commas of the brace list from splitting the macro's
    // arguments.
    EXPECT_EQ(engine.SearchResults().Results.first(), (TsearchResult{1, QStringLiteral("Title"), QStringLiteral("http://a.example/")}));
    // The return value matches the hits still held: one is kept with false, none with true.
    EXPECT_EQ(engine.ClearResults(false), 1);
    EXPECT_EQ(engine.ClearResults(true), 0);
}

TEST(SearchEngineBase, OperationsAnEngineLacksReportFailureWithoutCrashing)
{
    TAsk ask;
    EXPECT_EQ(ask.GetBackLinks().Outcome, soFailed);
    TMsnLive bing;
    EXPECT_TRUE(bing.GetSuggestions().isEmpty());
    // GetSuggestions returns a bare list, so only Outcome() tells a failure from an empty answer.
    EXPECT_EQ(bing.Outcome(), soFailed);
}

TEST(SearchEngineBase, FactoryBuildsTheAdapterOfEachStoredId)
{
    // The returned smart pointer is a temporary that lives to the end of the statement, long
    // enough for the cast and the comparison.
    EXPECT_NE(dynamic_cast<TAltavista*>(CreateSearchEngine(seAltavista).get()), nullptr);
    EXPECT_NE(dynamic_cast<TAsk*>(CreateSearchEngine(seAsk).get()), nullptr);
    EXPECT_NE(dynamic_cast<TMsnLive*>(CreateSearchEngine(seMsnLive).get()), nullptr);
    EXPECT_NE(dynamic_cast<TYahoo*>(CreateSearchEngine(seYahoo).get()), nullptr);
    auto google = CreateSearchEngine(seGoogle, QStringLiteral("Japan"));
    // This has to be an ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(dynamic_cast<TGoogle*>(google.get()), nullptr);
    EXPECT_EQ(static_cast<TGoogle*>(google.get())->Location(), 18);
    EXPECT_EQ(CreateSearchEngine(255), nullptr);
    EXPECT_EQ(CreateSearchEngine(-1), nullptr);
    EXPECT_EQ(CreateSearchEngine(SearchEngineFromName(QStringLiteral("Lycos"))), nullptr);
}

TEST(SearchEngineBase, OnlyYahooAndBingAreInterfaceBased)
{
    const struct {
        TSearchEngineSource engine;
        bool api;
    } cases[] = {{seAltavista, false}, {seAsk, false}, {seGoogle, false}, {seMsnLive, true}, {seYahoo, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.engine));
        EXPECT_EQ(IsSearchEngineApi(CreateSearchEngine(c.engine).get()), c.api);
    }
}

TEST(SearchEngineBase, TemplatesComeFromTheServiceTable)
{
    // Overrides left by an earlier test would hide the built-in addresses compared below.
    ServiceAddresses::clearOverrides();
    EXPECT_EQ(TGoogle(QStringLiteral("United Kingdom")).Url(),
              QStringLiteral("http://www.google.co.uk/search?q=%%query%%&start=%%start%%&num=%%results%%"));
    EXPECT_EQ(TGoogle().SuggestUrl(),
              QStringLiteral("http://www.google.com/complete/search?hl=en&client=suggest&js=true&q=%%query%%"));
    EXPECT_EQ(TAsk().Url(), QStringLiteral("http://www.ask.com/web?q=%%query%%&page=%%start%%"));
    EXPECT_TRUE(TMsnLive().Url().endsWith(
        QStringLiteral("/search?q=%%keyword%%&go=&form=QBRE&filt=all&qs=n&sk=&sc=8-4&cc=%%location%%&first=%%start%%")));
    EXPECT_TRUE(TAltavista().Url().endsWith(
        QStringLiteral("/yhs/search;_ylt=A0oGdSzKG8ZMKUoA5AsPxQt.?q=%%query%%&fr=altavista&xargs=0&pstart=1&b=%%start%%")));
    EXPECT_EQ(TYahoo().AppId(), QStringLiteral("Qp7rTw19hKxa2VuNcJ3yMe8oLs5BfRq0Zta_uiHwDk6PgXv4EjyTn9aSh2LcOm3Wb7Fd"));

    // The override replaces only the front of the address; the adapter still appends its own path
    // and query. New adapters are built after it is set, so nothing is shown about one that
    // already existed.
    ServiceAddresses::setOverride(EngineAddresses::AskHost.key, QStringLiteral("http://127.0.0.1:9/ask"));
    ServiceAddresses::setOverride(EngineAddresses::YahooAppId.key, QStringLiteral("my-own-id"));
    EXPECT_EQ(TAsk().Url(), QStringLiteral("http://127.0.0.1:9/ask/web?q=%%query%%&page=%%start%%"));
    EXPECT_EQ(TYahoo().AppId(), QStringLiteral("my-own-id"));
    // No fixture tidies up after a plain TEST. A failed EXPECT does not leave the function, so
    // this line is still reached.
    ServiceAddresses::clearOverrides();
}
