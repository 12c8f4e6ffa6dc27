// The two keyword sources of their own: related keywords from the
// keyword-data service, and the free keyword-list page.

#include "KeywordServiceTestSupport.h"

#include "engines/keywords/TKeywordSuggest.h"
#include "engines/keywords/TWorktracker.h"

namespace {

// Keeps order and repeats, so comparing the result with a list checks both.
QStringList Texts(const TSuggestionResults& list)
{
    QStringList texts;
    for (const TSuggestionResult& s : list)
        texts << s.Keyword;
    return texts;
}

// Splitting at line ends leaves one empty entry after a final newline, and that entry is dropped:
// "a\nb\n" gives "a" and "b". A blank line elsewhere in the file stays and counts as an expected
// text.
QStringList ExpectedLines(const char* name)
{
    QStringList lines = QString::fromStdString(KeywordFixture(name)).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// --- related keywords from the service -------------------------------------------

TEST_F(KeywordServiceFixture, SuggestionsKeepTheServiceOrderAndRepeatsWithoutTheSeed)
{
    // Four pairs, one of them the seed, must leave three suggestions. The repeat differs from the
    // first entry in case, so both become "seo tools" and both must stay; removing repeats is not
    // this class's work. A figure of "false" does not cost "free seo" its place.
    Answer(ServiceAnswer({{"SEO Tools", "900"}, {"seo", "5400"}, {"free seo", "false"}, {"seo tools", "900"}}));
    TKeywordSuggest suggest(QStringLiteral("seo"), 25);
    EXPECT_EQ(suggest.Count, 3);
    EXPECT_EQ(Texts(suggest.Result.Suggestions), (QStringList{"seo tools", "free seo", "seo tools"}));
    EXPECT_EQ(suggest.Result.Source, QStringLiteral("Cache"));
    EXPECT_EQ(suggest.Result.Keyword, QStringLiteral("seo"));

    // The test makes no call to Fetch, so the single request recorded here comes from the
    // constructor.
    const auto data = server.requestsTo(kDataPath);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].param("keyword"), "seo");
    EXPECT_EQ(data[0].param("limit"), "25");
    EXPECT_EQ(data[0].header("User-Agent"), "Mozilla/3.0 (compatible; QVv3 APIv5.4)");
}

TEST_F(KeywordServiceFixture, ASeedTypedInCapitalsIsNotRemovedFromTheLowerCasedAnswer)
{
    // The answer is lower-cased before the seed is looked for, while the seed is compared as
    // typed. "seo" therefore does not equal "SEO" and stays as the first suggestion.
    Answer(ServiceAnswer({{"SEO", "1"}, {"seo tips", "2"}}));
    TKeywordSuggest suggest(QStringLiteral("SEO"), 5);
    EXPECT_EQ(Texts(suggest.Result.Suggestions), (QStringList{"seo", "seo tips"}));
}

TEST_F(KeywordServiceFixture, AnAnswerOfOnlyTheSeedGivesNothing)
{
    Answer(ServiceAnswer({{"seo", "5400"}}));
    TKeywordSuggest suggest(QStringLiteral("seo"), 5);
    EXPECT_EQ(suggest.Count, 0);
    EXPECT_TRUE(suggest.Result.Suggestions.isEmpty());
    // Fetch reports whether suggestions were found, not whether the request worked: this answer
    // arrives and reads well, yet the result is false.
    EXPECT_FALSE(suggest.Fetch());
}

TEST_F(KeywordServiceFixture, AFigureOfFalseAtTheEndOfTheListStillGivesASuggestion)
{
    // The quotes carry backslashes because the service's pairs sit inside a JSON string. The last
    // figure is a bare false followed by the closing brace, not by a comma, so the reader must
    // cope with both at once.
    Answer("{\\\"seo\\\":1,\\\"seo audit\\\":false}");
    TKeywordSuggest suggest(QStringLiteral("seo"), 5);
    EXPECT_EQ(Texts(suggest.Result.Suggestions), (QStringList{"seo audit"}));
    // The constructor has fetched once already. If the second answer were added to the first,
    // Count would be 2.
    EXPECT_TRUE(suggest.Fetch());
    EXPECT_EQ(suggest.Count, 1) << "a second fetch starts afresh";
}

TEST_F(KeywordServiceFixture, RefusedBrokenOrMissingAnswersGiveNoSuggestions)
{
    // Each with why, for the finder's status; an answer that reads but
    // holds no pair is no failure of the service.
    const std::vector<std::pair<Reply, QString>> answers{
        {Reply::text("FALSE"), "the service refused the request"},
        {Reply::text("Error"), "the service refused the request"},
        {Reply::text("  false \n"), "the service refused the request"},
        {Reply::text(""), "empty page"},
        {Reply::statusOnly(500), "HTTP 500"},
        {Reply::text("{\"data\":\"{\\\"unterminated"), ""},
        {Reply::text("<html><body>maintenance</body></html>"), "the service's answer could not be read"},
        {Reply::bytes(std::string("\\\"caf\xC3\xA9\\\":\xFF\xFE 12, \\\"\xE9t\xE9\\\":x"), "text/plain; charset=utf-8"),
         "the service's answer could not be read"},
    };
    // The refusal word is recognised in any of the shown spellings, with blanks and a line end
    // around it. The unterminated answer is the one case with an empty reason, so a count of zero
    // alone does not mean that the service failed.
    for (const auto& [reply, failure] : answers) {
        // The route must be in place before the object is built, because the constructor already
        // asks. The later Fetch meets the same reply and must fail again.
        server.route(kDataPath, reply);
        TKeywordSuggest suggest(QStringLiteral("seo"), 5);
        EXPECT_EQ(suggest.Count, 0) << reply.body;
        EXPECT_TRUE(suggest.Result.Suggestions.isEmpty()) << reply.body;
        EXPECT_EQ(suggest.Failure, failure) << reply.body;
        EXPECT_FALSE(suggest.Fetch()) << reply.body;
    }
}

TEST_F(KeywordServiceFixture, InvalidUtf8InAnAnswerStillReadsTheGoodPairs)
{
    // The byte FF cannot occur in UTF-8. It spoils one character of the first name but must not
    // lose the pair or those after it: three pairs less the seed leave two.
    server.route(kDataPath, Reply::bytes(std::string("{\\\"seo \xFF tools\\\":12,\\\"seo\\\":3,\\\"audit\\\":4}"),
                                         "text/plain; charset=utf-8"));
    TKeywordSuggest suggest(QStringLiteral("seo"), 5);
    ASSERT_EQ(suggest.Count, 2);
    // Only the text on both sides of the bad byte is compared, which leaves open what stands in
    // its place.
    EXPECT_TRUE(suggest.Result.Suggestions[0].Keyword.startsWith(QStringLiteral("seo ")));
    EXPECT_TRUE(suggest.Result.Suggestions[0].Keyword.endsWith(QStringLiteral(" tools")));
    EXPECT_EQ(suggest.Result.Suggestions[1].Keyword, QStringLiteral("audit"));
}

TEST_F(KeywordServiceFixture, AnUnreachableServiceGivesNoSuggestions)
{
    // Nothing listens on this port, so there is no HTTP status to report and the reason has to
    // come from the failed connection.
    ServiceAddresses::setOverride(KeywordDataAddresses::BaseAddress.key, FixtureServer::closedPortUrl(QStringLiteral("/kd")));
    TKeywordSuggest suggest(QStringLiteral("seo"), 5);
    EXPECT_EQ(suggest.Count, 0);
    EXPECT_EQ(suggest.Failure, QStringLiteral("could not connect"));
}

TEST_F(KeywordServiceFixture, AStoppedCallEndsWithoutSuggestions)
{
    server.route(kDataPath, Reply::hanging());
    // The flag is set before the constructor runs, so the call must end before it sends anything.
    // A request sent in spite of it would meet a reply that does not come, and would show in the
    // count below.
    std::atomic_bool stop{true};
    TKeywordSuggest suggest(QStringLiteral("seo"), 5, &stop);
    EXPECT_EQ(suggest.Count, 0);
    EXPECT_EQ(server.requestCount(kDataPath), 0);
}

// --- the free keyword-list page ----------------------------------------------------

TEST_F(KeywordServiceFixture, KeywordListRowsInPageOrderWithEmptyLinkTextsLeftOut)
{
    server.serveText("/wt/", KeywordFixture("wordtracker.html"));
    TWorktracker list;
    // The blanks and the ampersand must be encoded in the address. Left bare, the ampersand would
    // end the parameter and the server would see a seed without "sem".
    list.SetKeyword(QStringLiteral("seo & sem"));
    EXPECT_EQ(Texts(list.GetSuggestions()), ExpectedLines("wordtracker.expected"));
    EXPECT_EQ(list.Outcome(), soHits);

    const auto requests = server.requestsTo("/wt/");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("seed"), "seo & sem");
    EXPECT_EQ(requests[0].param("adult_filter"), "remove_dubious");
    EXPECT_TRUE(list.Url().isEmpty());
    // The placeholder is still there after a request, so the keyword goes into a copy and the
    // template can serve the next one.
    EXPECT_TRUE(list.SuggestUrl().endsWith(QStringLiteral("/?seed=%%query%%&adult_filter=remove_dubious")));
}

TEST_F(KeywordServiceFixture, KeywordListPagesThatGiveNothing)
{
    // The near misses matter most: a row without a link cell, a row whose closing tag is missing
    // although its link is complete, and rows that match but hold empty link texts.
    const std::vector<std::pair<const char*, Reply>> pages{
        {"not found", Reply::statusOnly(404)},
        {"empty", Reply::html("")},
        {"no rows", Reply::html("<table><tr><td>seo</td></tr></table>")},
        {"cut off", Reply::html("<tr><td>1</td><td><a href=\"/?seed=a\">seo tools</a></td>")},
        {"only empty", Reply::html("<tr><td>1</td><td><a href=\"/\"></a></td></tr>"
                                   "<tr><td>2</td><td><a href=\"/\"></a></td></tr>")},
        {"bad bytes", Reply::bytes(std::string("<tr><td>1</td><td><a href=\"\xFF\"></a></td></tr>\xC3"), "text/html")},
    };
    for (const auto& [name, reply] : pages) {
        server.route("/wt/", reply);
        TWorktracker list;
        list.SetKeyword(QStringLiteral("seo"));
        EXPECT_TRUE(list.GetSuggestions().isEmpty()) << name;
    }
}

TEST_F(KeywordServiceFixture, KeywordListTakesTextsAsTheyStandAndHasNoSearch)
{
    // UTF-8 is decoded, but HTML is not: the entity and the bold tags inside the link stay in the
    // suggestion letter for letter.
    server.serveText("/wt/", "<tr><td>1</td><td><a href=\"x\">Caf\xC3\xA9 &amp; <b>Bar</b></a></td></tr>"
                             "<tr><td>2</td><td><a href=\"y\">\xFF broken</a></td></tr>");
    TWorktracker list;
    list.SetKeyword(QStringLiteral("cafe"));
    const QStringList texts = Texts(list.GetSuggestions());
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Caf\u00e9 &amp; <b>Bar</b>"));
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral(" broken")));

    // The count of one below is the request GetSuggestions made; it covers all paths, so a search
    // sent anywhere would raise it.
    const TSearchResults none = list.Search(0, true);
    EXPECT_TRUE(none.Results.isEmpty());
    EXPECT_EQ(server.requestCount(), 1) << "the search asks for nothing";
}
