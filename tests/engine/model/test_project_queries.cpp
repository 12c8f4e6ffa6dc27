// The report, graph, position-detail and top-site queries on a small
// hand-made history whose answers are worked out by hand.
//
// Checks c1 < c2 < c3 (ids 1, 2, 3). Hits (engine, keyword, address, rank):
//   c1  Google shoes: rival.com 1, www.example.com 2, www.rival.com/page 3
//   c2  Google shoes: www.example.com 1, rival.com 2;  Yahoo shoes: www.example.com 5
//   c3  Google shoes: example.com/shop 4, rival.com 1;  Google boots: www.rival.com/page 2

#include "ProjectTestSupport.h"

#include "model/UntSearchEngineResults.h"
#include "storage/TDbTransaction.h"

namespace {

// The values are the ids under which SetUp stores the addresses, in the same order, in both the
// urls and the url_domains table.
enum Url { uExample = 1, uShop = 2, uRival = 3, uRivalPage = 4 };

// Gives each test a saved project holding the history described at the top. Tests add further
// checks and hits through AddCheckDate and hit(), and the expected values count on nothing else
// being stored.
class QueryTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        project = NewProject("www.example.com", {seGoogle, seYahoo}, {"shoes", "boots"});
        TDBClass& db = *project->ProjectDatabase();
        // Clears the table so that the fixed ids 1 to 4 are free, whatever creating the project
        // has stored there.
        db.Execute("DELETE FROM url_domains");
        const char* addresses[] = {"www.example.com", "example.com/shop", "rival.com", "www.rival.com/page"};
        for (int i = 0; i < 4; ++i) {
            db.Execute("INSERT INTO url_domains (id, url_domain) VALUES (:S0, :S1)", {i + 1, addresses[i]});
            db.Execute("INSERT INTO urls (id, url) VALUES (:S0, :S1)", {i + 1, addresses[i]});
        }
        for (int day = 1; day <= 3; ++day)
            check[day] = project->AddCheckDate(QDateTime(QDate(2026, 1, day), QTime(10, 0)));
        shoes = project->KeywordIdOf("shoes");
        boots = project->KeywordIdOf("boots");
        hit(1, seGoogle, shoes, uRival, 1);
        hit(1, seGoogle, shoes, uExample, 2);
        hit(1, seGoogle, shoes, uRivalPage, 3);
        hit(2, seGoogle, shoes, uExample, 1);
        hit(2, seGoogle, shoes, uRival, 2);
        hit(2, seYahoo, shoes, uExample, 5);
        hit(3, seGoogle, shoes, uShop, 4);
        hit(3, seGoogle, shoes, uRival, 1);
        hit(3, seGoogle, boots, uRivalPage, 2);
    }

    // Records one address found at a rank in the check of that day. The one id goes into both
    // url_domain_id and url_id, which works because both tables use the same ids. main_results is
    // not written, so these ranks can be found through result_index alone.
    void hit(int day, int engine, int kw, int url, int rank)
    {
        project->ProjectDatabase()->Execute(
            "INSERT INTO result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
            "VALUES (:S0,:S1,:S2,:S3,:S4,:S5,:S6)",
            {engine, kw, url, url, rank, RankWeight(rank), check[day]});
    }

    static QList<int> ranks(const TSeriesResults& s)
    {
        QList<int> r;
        for (const TGraphResult& p : s.Points)
            r << p.Rank;
        return r;
    }

    std::unique_ptr<TSearchEngineProject> project;
    // Check ids by day number: 0 is unused, and 4 is filled by the test of the aborted check.
    int check[5] = {};
    int shoes = 0, boots = 0;
};

QVariant field(const TDbResult& row, const char* name)
{
    return FieldByNameDef(row, QString::fromLatin1(name), QVariant());
}

} // namespace

TEST_F(QueryTest, OneOfEachGivesAKeywordSeriesOverTheNewestChecks)
{
    const TGraphResults g = project->GetGraphResults({"www.example.com"}, {"Google"}, {"shoes"});
    EXPECT_EQ(g.Caption, "Keywords filtered by www.example.com and Google");
    ASSERT_EQ(g.Series.size(), 1);
    EXPECT_EQ(g.Series[0].Name, "shoes");
    // c3 lists only example.com/shop, which is the site only as a prefix.
    EXPECT_EQ(ranks(g.Series[0]), (QList<int>{0, 1, 2}));
    // The newest check comes first: point 0 is c3 and point 2 is c1.
    EXPECT_EQ(g.Series[0].Points[0].DateText, "01/03/26 10:00:00AM");
    EXPECT_EQ(g.Series[0].Points[2].DateText, "01/01/26 10:00:00AM");

    project->SetUrlStartsWith(true);
    const TGraphResults prefix = project->GetGraphResults({"www.example.com/"}, {"Google"}, {"shoes"});
    EXPECT_EQ(ranks(prefix.Series[0]), (QList<int>{4, 1, 2}));
}

TEST_F(QueryTest, TheListWithSeveralItemsIsTheOneThatVaries)
{
    const TGraphResults engines = project->GetGraphResults({"www.example.com"}, {"Google", "Yahoo"}, {"shoes"});
    EXPECT_EQ(engines.Caption, "Search Engines filtered by www.example.com and shoes");
    ASSERT_EQ(engines.Series.size(), 2);
    EXPECT_EQ(ranks(engines.Series[0]), (QList<int>{0, 1, 2}));
    // Yahoo searched shoes at c2 alone: no point at the other checks.
    EXPECT_EQ(ranks(engines.Series[1]), (QList<int>{kGraphNoCheck, 5, kGraphNoCheck}));

    // Two lists hold several items here. The domains vary, and the first keyword, shoes, is used
    // for all of them.
    const TGraphResults domains =
        project->GetGraphResults({"www.example.com", "rival.com", "nobody.org"}, {"Google"}, {"shoes", "boots"});
    EXPECT_EQ(domains.Caption, "Domains filtered by Google and shoes");
    ASSERT_EQ(domains.Series.size(), 3);
    EXPECT_EQ(domains.Series[1].Name, "rival.com");
    EXPECT_EQ(ranks(domains.Series[1]), (QList<int>{1, 2, 1}));
    // 0 means that the search took place and the domain was not in it, while kGraphNoCheck means
    // that there was no such search.
    EXPECT_EQ(ranks(domains.Series[2]), (QList<int>{0, 0, 0})) << "a domain without rows has no hits";

    const TGraphResults unknown = project->GetGraphResults({"rival.com"}, {"Google"}, {"sandals"});
    EXPECT_EQ(ranks(unknown.Series[0]), QList<int>(3, kGraphNoCheck)) << "a keyword never searched has no point";
}

TEST_F(QueryTest, TheGraphAlwaysShowsTheEightNewestChecksEvenWithoutHits)
{
    // Nine more checks make twelve, and the eight newest are days 12 down to 5. None of them holds
    // a hit, and the three with the history fall out of view.
    for (int day = 4; day <= 12; ++day)
        project->AddCheckDate(QDateTime(QDate(2026, 1, day), QTime(10, 0)));
    const TGraphResults g = project->GetGraphResults({"rival.com"}, {"Google"}, {"shoes"});
    ASSERT_EQ(g.Series[0].Points.size(), 8);
    EXPECT_EQ(ranks(g.Series[0]), QList<int>(8, kGraphNoCheck));
    EXPECT_EQ(g.Series[0].Points[0].CheckTime, QDateTime(QDate(2026, 1, 12), QTime(10, 0)));
    EXPECT_EQ(g.Series[0].Points[0].DateText, "01/12/26 10:00:00AM");
    EXPECT_EQ(g.Series[0].Points[7].DateText, "01/05/26 10:00:00AM");
}

// c4 was aborted part-way: it searched shoes on Google (rival.com first, the
// site not listed) and boots on Yahoo (nothing listed, so only its latest
// state names the check), and never reached the rest.
TEST_F(QueryTest, ACheckThatNeverReachedASeriesIsNoPointWhileNotFoundStaysAGap)
{
    check[4] = project->AddCheckDate(QDateTime(QDate(2026, 1, 4), QTime(10, 0)));
    hit(4, seGoogle, shoes, uRival, 1);
    project->ProjectDatabase()->Execute(
        "INSERT INTO main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) VALUES (:S0,:S1,0,0,0,0,:S2)",
        {int(seYahoo), boots, check[4]});

    const TGraphResults keywords =
        project->GetGraphResults({"www.example.com"}, {"Google"}, {"shoes", "boots", "sandals"});
    ASSERT_EQ(keywords.Series.size(), 3);
    EXPECT_EQ(ranks(keywords.Series[0]), (QList<int>{0, 0, 1, 2}));
    // On Google boots was searched at c3 alone, where just the rival's page was found; the search
    // at c4 was on Yahoo and does not count here.
    EXPECT_EQ(ranks(keywords.Series[1]), (QList<int>{kGraphNoCheck, 0, kGraphNoCheck, kGraphNoCheck}));
    EXPECT_EQ(ranks(keywords.Series[2]), QList<int>(4, kGraphNoCheck));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(keywords.Series[0].Points[i].CheckTime, QDateTime(QDate(2026, 1, 4 - i), QTime(10, 0)));
    EXPECT_EQ(keywords.Series[0].Points[0].DateText, "01/04/26 10:00:00AM");

    const TGraphResults engines = project->GetGraphResults({"www.example.com"}, {"Google", "Yahoo"}, {"boots"});
    ASSERT_EQ(engines.Series.size(), 2);
    EXPECT_EQ(ranks(engines.Series[0]), (QList<int>{kGraphNoCheck, 0, kGraphNoCheck, kGraphNoCheck}));
    EXPECT_EQ(ranks(engines.Series[1]), (QList<int>{0, kGraphNoCheck, kGraphNoCheck, kGraphNoCheck}))
        << "a search that listed nothing is known by its latest state";

    // Every domain series shares the one search of its keyword and engine.
    const TGraphResults domains = project->GetGraphResults({"rival.com", "nobody.org"}, {"Yahoo"}, {"shoes"});
    EXPECT_EQ(ranks(domains.Series[0]), (QList<int>{kGraphNoCheck, kGraphNoCheck, 0, kGraphNoCheck}));
    EXPECT_EQ(ranks(domains.Series[1]), (QList<int>{kGraphNoCheck, kGraphNoCheck, 0, kGraphNoCheck}));
}

TEST_F(QueryTest, TheReportListsEachDomainsAddressesLargestBestRankFirst)
{
    TSEReport report = project->GetReportResults({"rival.com", "www.example.com"}, {"Google", "Yahoo"},
                                                 {"shoes", "sandals"});
    // The report is nested as keyword, engine, domain, each in the order asked for, so the indexes
    // below follow the arguments.
    ASSERT_EQ(report.size(), 2);
    ASSERT_EQ(report[0].SearchEngines.size(), 2);
    const TDomainRanking& rival = report[0].SearchEngines[0].Domains[0];
    EXPECT_EQ(rival.Domain, "rival.com");
    ASSERT_EQ(rival.Pages.size(), 1) << "www.rival.com/page is not rival.com without the prefix setting";
    EXPECT_EQ(rival.Pages[0].Page, "rival.com");
    EXPECT_EQ(rival.Pages[0].BestRank, 1);
    EXPECT_EQ(rival.Pages[0].LatestRank, 1);
    const TDomainRanking& example = report[0].SearchEngines[0].Domains[1];
    ASSERT_EQ(example.Pages.size(), 1);
    EXPECT_EQ(example.Pages[0].BestRank, 1);
    EXPECT_EQ(example.Pages[0].LatestRank, 1) << "its newest check is c2";
    EXPECT_EQ(report[0].SearchEngines[1].Domains[1].Pages[0].BestRank, 5);
    // A keyword that is not in the project keeps its place in the report with empty lists, so
    // positions still match the request.
    EXPECT_TRUE(report[1].SearchEngines[0].Domains[0].Pages.isEmpty()) << "unknown keyword";

    project->SetUrlStartsWith(true);
    // The assignment replaces the report, so the references rival and example taken from the first
    // one must not be used from here on.
    report = project->GetReportResults({"rival.com"}, {"Google"}, {"shoes"});
    const QList<TPageRank>& pages = report[0].SearchEngines[0].Domains[0].Pages;
    ASSERT_EQ(pages.size(), 2);
    // Pages are sorted by best rank with the largest number first, so 3 stands before 1. The rank
    // 2 of the same page belongs to boots and does not count.
    EXPECT_EQ(pages[0].Page, "www.rival.com/page");
    EXPECT_EQ(pages[0].BestRank, 3);
    EXPECT_EQ(pages[0].LatestRank, 3);
    EXPECT_EQ(pages[1].Page, "rival.com");
}

TEST_F(QueryTest, PositionDetailsAtTheNewestCheckWithPreviousAndBestRanks)
{
    const TDbResults rows =
        project->GetPositionDetails("shoes", "Google", {"example.com", "www.example.com", "rival.com"});
    ASSERT_EQ(rows.Rows.size(), 2);
    const TDbResult& shop = rows.Rows[0];
    EXPECT_EQ(field(shop, "rank").toInt(), 4);
    EXPECT_EQ(field(shop, "url_id").toInt(), int(uShop));
    EXPECT_EQ(field(shop, "url").toString(), "example.com/shop");
    EXPECT_EQ(field(shop, "url_domain").toString(), "example.com/shop");
    EXPECT_EQ(field(shop, "url_domain_id").toInt(), int(uShop));
    EXPECT_EQ(field(shop, "prev").toInt(), 0);
    EXPECT_EQ(field(shop, "top").toInt(), 4);
    const TDbResult& rival = rows.Rows[1];
    EXPECT_EQ(field(rival, "rank").toInt(), 1);
    EXPECT_EQ(field(rival, "prev").toInt(), 2);
    EXPECT_EQ(field(rival, "top").toInt(), 1);

    // A competitor passed with and without "www." gives its rows once per form that matches.
    const TDbResults twice = project->GetPositionDetails("boots", "Google", {"rival.com", "www.rival.com"});
    ASSERT_EQ(twice.Rows.size(), 1);
    EXPECT_EQ(field(twice.Rows[0], "url").toString(), "www.rival.com/page");
}

TEST_F(QueryTest, TopSitesWeighEveryHitOfTheCheckAndRememberTheChoice)
{
    const TTopSites pages = project->GetTopSites({"Google", "Yahoo"}, {"shoes", "boots"}, check[2], "page");
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].Page, "www.example.com");
    // Rank 1 on Google weighs 1.0 and rank 5 on Yahoo weighs 0.9 to the power of 4, which is
    // 0.6561; the two hits are added up.
    EXPECT_NEAR(pages[0].Rank, 1.0 + 0.6561, 1e-9);
    EXPECT_EQ(pages[0].Cnt, 2);
    EXPECT_EQ(pages[0].Id, int(uExample));
    EXPECT_EQ(pages[1].Page, "rival.com");
    EXPECT_NEAR(pages[1].Rank, 0.9, 1e-9);
    // The choice stays with the project, because GetTopSiteDetails receives only the site and has
    // to take the rest from here.
    EXPECT_EQ(project->TopSitesKind, "page");
    EXPECT_EQ(project->TopSitesDateId, check[2]);
    EXPECT_EQ(project->TopSitesEngineIds.size(), 2);

    // After a ranking by page the argument is an address id as text; after one by domain, as
    // below, it is the address itself.
    const TDbResults details = project->GetTopSiteDetails(QString::number(uRival));
    ASSERT_EQ(details.Rows.size(), 1);
    EXPECT_EQ(field(details.Rows[0], "rank").toInt(), 2);
    EXPECT_EQ(field(details.Rows[0], "keyword").toString(), "shoes");
    EXPECT_EQ(field(details.Rows[0], "name").toString(), "Google");
    EXPECT_EQ(field(details.Rows[0], "url").toString(), "rival.com");
    EXPECT_EQ(field(details.Rows[0], "datetime").toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(10, 0)));
    EXPECT_GT(field(details.Rows[0], "id").toInt(), 0);

    const TTopSites domains = project->GetTopSites({"Google"}, {"shoes", "boots"}, check[3], "domain");
    ASSERT_EQ(domains.size(), 3);
    EXPECT_EQ(domains[0].Page, "rival.com");
    EXPECT_EQ(domains[1].Page, "www.rival.com/page");
    EXPECT_NEAR(domains[1].Rank, 0.9, 1e-9);
    EXPECT_EQ(domains[2].Page, "example.com/shop");

    const TDbResults byDomain = project->GetTopSiteDetails("www.rival.com/");
    ASSERT_EQ(byDomain.Rows.size(), 1);
    EXPECT_EQ(field(byDomain.Rows[0], "keyword").toString(), "boots");

    // An unknown engine gives an empty ranking and also clears the remembered choice, so the next
    // expectation depends on this call.
    EXPECT_TRUE(project->GetTopSites({"Lycos"}, {"shoes"}, check[3], "page").isEmpty());
    EXPECT_TRUE(project->GetTopSiteDetails("rival.com").Rows.isEmpty()) << "no engine found: nothing remembered";
}

// The texts of a ranking are read by scanning the id range when the ids lie
// close together and by looking each one up when they are spread thin; both
// must give the same pages, and a hit whose address row is gone is no page.
TEST_F(QueryTest, TopSitesNameEveryAddressWhetherItsIdsAreCloseOrFarApart)
{
    TDBClass& db = *project->ProjectDatabase();
    db.Execute("INSERT INTO urls (id, url) VALUES (5000, 'far.example.org/x')");
    db.Execute("INSERT INTO url_domains (id, url_domain) VALUES (5000, 'far.example.org/x')");
    hit(3, seGoogle, boots, 5000, 1);  // ids 2, 3, 4, 5000: looked up one by one
    hit(3, seGoogle, boots, 7777, 3);  // no address row at all

    const TTopSites far = project->GetTopSites({"Google"}, {"shoes", "boots"}, check[3], "page");
    QStringList pages;
    for (const TTopSite& s : far)
        pages << s.Page;
    // rival.com and the far page weigh 1.0 each: the smaller id comes first.
    EXPECT_EQ(pages, (QStringList{"rival.com", "far.example.org/x", "www.rival.com/page", "example.com/shop"}));
    EXPECT_EQ(far[1].Id, 5000);
    EXPECT_EQ(far[1].Cnt, 1);

    // By domain the hit without an address row is kept: rank 3 weighs 0.81, which puts it fourth,
    // between 0.9 and 0.729.
    const TTopSites domains = project->GetTopSites({"Google"}, {"shoes", "boots"}, check[3], "domain");
    ASSERT_EQ(domains.size(), 5);
    EXPECT_EQ(domains[3].Id, 7777) << "a domain without its row is still listed, as the join lists it";
    EXPECT_TRUE(domains[3].Page.isNull());
}

// A check large enough for the ranking to be sorted beside the text read
// gives what SQL's own grouping gives, row for row.
TEST_F(QueryTest, ALargeCheckRanksAsTheGroupedQueryDoes)
{
    TDBClass& db = *project->ProjectDatabase();
    constexpr int addresses = 30000;
    {
        // One transaction spans about 90,000 inserts; otherwise SQLite would commit each by
        // itself, which is far slower.
        TDbTransaction t(db);
        for (int i = 0; i < addresses; ++i) {
            const int id = 100 + i * 2; // ids with gaps, dense enough to be scanned
            db.Execute("INSERT INTO urls (id, url) VALUES (:S0, :S1)", {id, QStringLiteral("site%1.com/p").arg(i)});
            // i % 3 gives one to three hits for an address: shoes on Google, then shoes on Yahoo,
            // then boots on Google. Ranks run from 1 to 100; i = 2 gets 15, 16 and 17. Addresses
            // 300 apart get equal hits, so many totals tie and the order by id decides.
            for (int hitNo = 0; hitNo <= i % 3; ++hitNo)
                hit(3, hitNo % 2 ? seYahoo : seGoogle, hitNo == 2 ? boots : shoes, id, 1 + (i * 7 + hitNo) % 100);
        }
        t.Commit();
    }
    const TTopSites sites = project->GetTopSites({"Google", "Yahoo"}, {"shoes", "boots"}, check[3], "page");
    // The query needs no filter for engine or keyword, because the ranking asks for all the
    // engines and keywords that have hits in this check.
    const TDbResults expected = db.GetRows(
        "WITH m AS (SELECT url_id, SUM(rankweight) AS rank, COUNT(*) AS cnt FROM result_index WHERE date_id=:S0 "
        "GROUP BY url_id) SELECT m.rank AS rank, m.cnt AS cnt, urls.url AS page, urls.id AS id FROM m "
        "JOIN urls ON urls.id=m.url_id ORDER BY m.rank DESC, urls.id ASC",
        {check[3]});
    ASSERT_EQ(sites.size(), expected.Rows.size());
    ASSERT_GT(sites.size(), addresses);
    for (qsizetype i = 0; i < sites.size(); ++i) {
        const TDbResult& row = expected.Rows[i];
        // ASSERT stops at the first differing row, where EXPECT could report thousands of them.
        ASSERT_EQ(sites[i].Id, field(row, "id").toLongLong()) << "row " << i;
        ASSERT_EQ(sites[i].Page, field(row, "page").toString()) << "row " << i;
        ASSERT_EQ(sites[i].Cnt, field(row, "cnt").toInt()) << "row " << i;
        ASSERT_NEAR(sites[i].Rank, field(row, "rank").toDouble(), 1e-12) << "row " << i;
    }
}

TEST_F(ProjectTest, TopKeywordsTakeTheRankedFirstThenFillWithUnranked)
{
    struct Case
    {
        int ranked, unranked;
        QStringList expectedHead;
        int expectedSize;
    };
    // Of 25 ranked keywords the 20 best are returned, k24 to k05. With 5 ranked, 15 places are
    // left for unranked ones, u00 to u14.
    for (const auto& c : {Case{25, 0, {"k24", "k23"}, 20}, Case{5, 30, {"k04", "k03", "k02", "k01", "k00", "u00"}, 20}}) {
        QStringList keywords;
        // Two digits with a leading zero make the order by text the same as the order by number.
        for (int i = 0; i < c.ranked; ++i)
            keywords << QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0'));
        for (int i = 0; i < c.unranked; ++i)
            keywords << QStringLiteral("u%1").arg(i, 2, 10, QLatin1Char('0'));
        auto p = NewProject("example.com", {seGoogle}, keywords);
        TDBClass& db = *p->ProjectDatabase();
        for (const QString& k : keywords) {
            // k24 ranks 1, k23 ranks 2...; unranked keywords rank 0.
            const int rank = k.startsWith('k') ? c.ranked - k.mid(1).toInt() : 0;
            db.Execute("INSERT INTO main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) "
                       "VALUES (2,:S0,0,:S1,0,0,1)", {p->KeywordIdOf(k), rank});
            // A row for another engine, with rank 1 for every keyword: if it were counted, the
            // unranked keywords would come out as ranked.
            db.Execute("INSERT INTO main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) "
                       "VALUES (4,:S0,0,1,0,0,1)", {p->KeywordIdOf(k)});
        }
        QStringList top;
        p->GetTopKeywords("Google", top);
        ASSERT_EQ(top.size(), c.expectedSize);
        EXPECT_EQ(top.mid(0, c.expectedHead.size()), c.expectedHead);
        if (c.unranked)
            EXPECT_EQ(top.last(), "u14");
        else
            EXPECT_EQ(top.last(), "k05");
    }
}
