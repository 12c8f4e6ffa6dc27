// A pay-per-click project: saving and loading, the clean-up a load does, the
// latest figures of each keyword and every report query behind the PPC pages.

#include "PPCTestSupport.h"

#include "model/ProjectDateText.h"
#include "storage/TDbError.h"

#include <QFile>

#include <algorithm>

TEST_F(PPCTest, SavingANewProjectCreatesItsRowAndFileThenWritesEverything)
{
    // An id of -1 stands for a project that is not stored yet. It has no database, and Load
    // answers false instead of throwing. Save then gives it a real id of 1 or more.
    TPPCProject p(-1);
    EXPECT_EQ(p.ProjectDatabase(), nullptr);
    EXPECT_FALSE(p.Load());
    p.SetName("Shoe shops");
    p.SetGoogleLocation("Canada");
    ASSERT_TRUE(p.AddKeyword("running shoes"));
    ASSERT_TRUE(p.AddKeyword("boots"));
    p.Save();
    EXPECT_FALSE(p.Modified());
    ASSERT_GE(p.Id(), 1);
    EXPECT_TRUE(QFile::exists(TdbProject::FileName(false, p.Id())));

    // The file name is built from the id, so two projects saved one after the other need different
    // ids to keep their data apart.
    TPPCProject second(-1);
    second.SetName("Second");
    second.Save();
    EXPECT_NE(second.Id(), p.Id());

    TPPCProject loaded(p.Id());
    EXPECT_EQ(loaded.Name(), "Shoe shops");
    EXPECT_EQ(loaded.GoogleLocation(), "Canada");
    // Keywords come back alphabetically, not in the order they were added. Their ids follow the
    // same order: boots was added second, yet it comes first in KResults.
    EXPECT_EQ(loaded.Keywords(), (QStringList{"boots", "running shoes"}));
    // Never checked: every keyword at "0", "0" and no date, in id order.
    ASSERT_EQ(loaded.KResults().size(), 2);
    EXPECT_EQ(loaded.KResults()[0].Keyword, "boots");
    EXPECT_EQ(loaded.KResults()[1].Keyword, "running shoes");
    for (const TPPCMainResult& r : loaded.KResults()) {
        EXPECT_EQ(r.KeywordId, KeywordId(loaded, r.Keyword));
        EXPECT_EQ(r.Competition, "0");
        EXPECT_EQ(r.Difference, "0");
        EXPECT_TRUE(r.CheckDate.isEmpty());
    }
}

TEST_F(PPCTest, AProjectWithoutCatalogueRowCannotBeOpened)
{
    // The first object is released before its row goes, so the throw comes from opening the id
    // afresh. The constructor itself must throw, so that no half-open project with a valid looking
    // id is left in use.
    auto p = NewProject({"a"});
    const int id = p->Id();
    p.reset();
    Catalog().Execute("DELETE FROM projects WHERE id=:S0", {id});
    EXPECT_THROW(TPPCProject{id}, TDbError);
}

TEST_F(PPCTest, KResultsHoldTheLatestFiguresOfEachKeyword)
{
    auto p = NewProject({"checked", "unchecked"});
    // The figures are written straight into main_results, so each row needs an existing keyword id
    // and, to count as checked, the id of an existing check.
    const int check = NewCheck(*p);
    p->ProjectDatabase()->Execute(
        "INSERT into main_results (kw_id, competition, difference, date_id) VALUES (:S0, 7, 3, :S1)",
        {KeywordId(*p, "checked"), check});
    // A row whose check date is gone counts as never checked.
    p->ProjectDatabase()->Execute(
        "INSERT into main_results (kw_id, competition, difference, date_id) VALUES (:S0, 4, 4, 999)",
        {KeywordId(*p, "unchecked")});

    // KResults is read only after a new Load, because the rows above were added to the database
    // without going through the project.
    p->Load();
    ASSERT_EQ(p->KResults().size(), 2);
    const TPPCMainResult& checked = p->KResults()[0];
    EXPECT_EQ(checked.Keyword, "checked");
    EXPECT_EQ(checked.Competition, "7");
    EXPECT_EQ(checked.Difference, "3");
    // The clock still shows the time of the single check made above, so it gives the expected date
    // without a fixed value in the test.
    EXPECT_EQ(checked.CheckDate, CheckDateText(clock.currentDateTime()));
    const TPPCMainResult& unchecked = p->KResults()[1];
    // The stored 4 and 4 must not show through. Without a check date the figures have no time they
    // belong to, so the row falls back to "0", "0" and an empty date.
    EXPECT_EQ(unchecked.Competition, "0");
    EXPECT_EQ(unchecked.Difference, "0");
    EXPECT_TRUE(unchecked.CheckDate.isEmpty());
}

TEST_F(PPCTest, LoadRemovesEmptyKeywordsAndResultsOfKeywordsThatAreGone)
{
    auto p = NewProject({"kept"});
    TDBClass& db = *p->ProjectDatabase();
    const int check = NewCheck(*p);
    const int kept = KeywordId(*p, "kept");
    // Both kinds of empty keyword are needed: in SQL a NULL never equals '', so a clean-up that
    // compares with '' alone would leave the second row behind.
    db.Execute("INSERT into keywords (keyword) VALUES ('')");
    db.Execute("INSERT into keywords (keyword) VALUES (NULL)");
    const int empty = db.GetInteger("SELECT id FROM keywords WHERE keyword=''");
    // No keyword has this id. Its rows stand for results left over after their keyword was
    // deleted.
    const int gone = 500;
    // Before the load there are three rows in main_results and six in result_index, one and two
    // for each id. Only those of the kept keyword may survive, which gives the 1 and 2 expected
    // below.
    for (int kw : {kept, empty, gone}) {
        StorePage(*p, kw, check, {"a.example", "b.example"});
        db.Execute("INSERT into main_results (kw_id, competition, difference, date_id) VALUES (:S0, 2, 2, :S1)",
                   {kw, check});
    }

    p->Load();
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM keywords"), 1);
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM main_results"), 1);
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM result_index"), 2);
    // The total alone could hide a wrong choice of rows, so this checks that the two survivors
    // belong to the kept keyword.
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM result_index WHERE kw_id=:S0", {kept}), 2);
    ASSERT_EQ(p->KResults().size(), 1);
    EXPECT_EQ(p->KResults()[0].Competition, "2");
}

TEST_F(PPCTest, ACleanUpThatFailsNeitherHangsNorStopsTheLoad)
{
    auto p = NewProject({"kept"});
    TDBClass& db = *p->ProjectDatabase();
    db.Execute("INSERT into keywords (keyword) VALUES ('')");
    // While this trigger exists, deleting the empty keyword fails each time. A clean-up that
    // repeats until no empty keyword is left would never end.
    db.Execute("CREATE TRIGGER keep_keywords BEFORE DELETE ON keywords BEGIN SELECT RAISE(ABORT, 'no'); END");
    db.Execute("INSERT into main_results (kw_id, competition, difference, date_id) VALUES (77, 1, 1, 1)");

    // The load still succeeds, and KResults leaves out the empty keyword although its row is still
    // in the table.
    EXPECT_TRUE(p->Load());
    ASSERT_EQ(p->KResults().size(), 1);
    EXPECT_EQ(p->KResults()[0].Keyword, "kept");
    // The clean-up is one transaction: the orphan it could delete stays too.
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM main_results WHERE kw_id=77"), 1);

    // A failed clean-up is not final: once the trigger is gone, the next Load removes both the
    // orphan with id 77 and the empty keyword.
    db.Execute("DROP TRIGGER keep_keywords");
    p->Load();
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM main_results WHERE kw_id=77"), 0);
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM keywords"), 1);
}

TEST_F(PPCTest, TopSitesOrderAdvertisersBySummedRankWeight)
{
    // The weight of an ad is 1.0 at rank 1 and falls by a factor of 0.9 with each further rank.
    // Three ads at ranks 4 to 6 therefore outweigh a single ad at rank 1, and the order of the
    // sites is the reverse of their first appearance on the page.
    auto p = NewProject({"shoes", "boots"});
    const int first = NewCheck(*p);
    const int second = NewCheck(*p);
    const int shoes = KeywordId(*p, "shoes");
    const int boots = KeywordId(*p, "boots");
    // b: 1.0; a: 0.9 + 0.81 = 1.71; c: 0.729 + 0.6561 + 0.59049 = 1.97559.
    StorePage(*p, shoes, second, {"b.example", "a.example", "a.example", "c.example", "c.example", "c.example"});
    // Ads of another check never count.
    StorePage(*p, boots, first, {"b.example", "b.example", "b.example"});

    // GetDomainAds takes no check as argument; it relies on the one chosen by GetTopSites. A new
    // object has none, and the answer is then an empty list, not an error.
    TPPCProject fresh(p->Id());
    EXPECT_TRUE(fresh.GetDomainAds(DomainId(*p, "b.example")).isEmpty()) << "no check has been chosen yet";

    // The second round must give the same figures: anything the first call left behind may neither
    // add to the sums nor repeat a site.
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        const TPPCTopSites sites = p->GetTopSites(second);
        ASSERT_EQ(sites.size(), 3);
        EXPECT_EQ(Column(sites, &TPPCTopSite::Domain), (QStringList{"c.example", "a.example", "b.example"}));
        EXPECT_EQ(Column(sites, &TPPCTopSite::Cnt), (QList<int>{3, 2, 1}));
        // The ranks are sums of floating-point weights, so they are compared with a tolerance.
        EXPECT_NEAR(sites[0].Rank, 1.97559, 1e-9);
        EXPECT_NEAR(sites[1].Rank, 1.71, 1e-9);
        EXPECT_NEAR(sites[2].Rank, 1.0, 1e-9);
        EXPECT_EQ(sites[1].DomainId, DomainId(*p, "a.example"));
    }

    // The ads of one advertiser at the chosen check, keywords descending.
    StoreAd(*p, boots, "a.example", second, 1, 42);
    // GetTopSites is not called again, yet the ad just stored is found: only the choice of check
    // is remembered, and the ads are read anew. Within a keyword they go by rank, so shoes gives 2
    // and 3 before boots gives 1.
    const TPPCDomainAds ads = p->GetDomainAds(DomainId(*p, "a.example"));
    EXPECT_EQ(Column(ads, &TPPCDomainAd::Keyword), (QStringList{"shoes", "shoes", "boots"}));
    EXPECT_EQ(Column(ads, &TPPCDomainAd::Rank), (QList<int>{2, 3, 1}));
    EXPECT_EQ(Column(ads, &TPPCDomainAd::AdId), (QList<int>{1, 1, 42}));
}

// An ad stored without a domain (neither of its addresses could be read)
// was shown, but names no advertiser.
TEST_F(PPCTest, AnAdWithoutDomainCountsAsAnAdButAsNoAdvertiser)
{
    auto p = NewProject({"shoes"});
    const int check = NewCheck(*p);
    const int shoes = KeywordId(*p, "shoes");
    StorePage(*p, shoes, check, {"a.example"});
    // The second ad is written by hand with a NULL domain id, at rank 2 of the same page and with
    // the weight that belongs to that rank.
    p->ProjectDatabase()->Execute("INSERT into result_index (kw_id,ad_id,url_domain_id,url_id,rank,rankweight,date_id) "
                                  "VALUES (:S0,1,NULL,0,2,:S1,:S2)",
                                  {shoes, RankWeight(2), check});
    p->Load();

    const TPPCTopSites sites = p->GetTopSites(check);
    ASSERT_EQ(sites.size(), 1);
    EXPECT_EQ(sites[0].Domain, "a.example");
    EXPECT_EQ(sites[0].Cnt, 1);
    // The same check at both ends makes a range of one check. The ad without a domain must not
    // appear here as a nameless advertiser.
    const TPPCDomainCounts domains = p->GetDomainsInRange(check, check);
    EXPECT_EQ(Column(domains, &TPPCDomainCount::DomainId), (QList<int>{DomainId(*p, "a.example")}));
    const TPPCPopularKeywords popular = p->GetPopularKeywords(check, check);
    ASSERT_EQ(popular.size(), 1);
    // Both ads count for Competition and Max, while UniqueDomains sees only a.example. The two
    // figures may therefore differ even when no advertiser appears twice.
    EXPECT_EQ(popular[0].Competition, 2);
    EXPECT_EQ(popular[0].Max, 2);
    EXPECT_EQ(popular[0].UniqueDomains, 1);
    // This uses the range set by the GetPopularKeywords call above, and the NULL domain adds no
    // row.
    EXPECT_EQ(Column(p->GetKeywordDomains(shoes), &TPPCDomainCount::Domain), QStringList{"a.example"});
}

TEST_F(PPCTest, PopularKeywordsGiveTheFiguresOfEachKeywordInTheRange)
{
    auto p = NewProject({"shoes", "boots", "sandals", "quiet"});
    const int c1 = NewCheck(*p);
    const int c2 = NewCheck(*p);
    const int c3 = NewCheck(*p);
    const int c4 = NewCheck(*p);
    const int shoes = KeywordId(*p, "shoes");
    const int boots = KeywordId(*p, "boots");
    const int sandals = KeywordId(*p, "sandals");
    // shoes: 3, 5 and 4 ads from six advertisers in all.
    StorePage(*p, shoes, c1, {"a", "b", "c"});
    StorePage(*p, shoes, c2, {"a", "b", "c", "d", "e"});
    // f has two ads on this page: they raise the number of ads to 4 but add only one advertiser to
    // a, b, c, d and e, which makes six.
    StorePage(*p, shoes, c3, {"a", "f", "f", "b"});
    // boots: one ad at each check, always the same advertiser.
    for (int c : {c1, c2, c3})
        StorePage(*p, boots, c, {"a"});
    // sandals advertised only outside the range.
    StorePage(*p, sandals, c4, {"x", "y"});
    p->Load();

    // Average and Rank are compared as text, so their formatting is part of what is tested: "4"
    // without decimals and "0.333333" with six.
    struct Expected
    {
        const char* keyword;
        int checks, competition, min, max, unique;
        const char* average;
        const char* rank;
    };
    // For shoes, 3 + 5 + 4 = 12 ads over 3 checks average 4. Rank agrees with unique advertisers
    // divided by ads: 6 / 12 = 0.5, and 1 / 3 = 0.333333 for boots. Keywords without ads in the
    // range keep their row with zeros, so the division by zero must not show.
    const std::vector<Expected> expected = {
        // In the order of KResults, which is keyword id order.
        {"boots", 3, 3, 1, 1, 1, "1", "0.333333"},
        {"quiet", 0, 0, 0, 0, 0, "0", "0"},
        {"sandals", 0, 0, 0, 0, 0, "0", "0"},
        {"shoes", 3, 12, 3, 5, 6, "4", "0.5"},
    };
    // Asking twice for the same range must not add up the figures of both calls.
    for (int call = 0; call < 2; ++call) {
        const TPPCPopularKeywords rows = p->GetPopularKeywords(c1, c3);
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const Expected& e = expected[i];
            const TPPCPopularKeyword& row = rows[int(i)];
            SCOPED_TRACE(e.keyword);
            EXPECT_EQ(row.Keyword, e.keyword);
            EXPECT_EQ(row.KwId, KeywordId(*p, e.keyword));
            EXPECT_EQ(row.Checks, e.checks);
            EXPECT_EQ(row.Competition, e.competition);
            EXPECT_EQ(row.Min, e.min);
            EXPECT_EQ(row.Max, e.max);
            EXPECT_EQ(row.UniqueDomains, e.unique);
            EXPECT_EQ(row.Average, e.average);
            EXPECT_EQ(row.Rank, e.rank);
        }
    }

    // The advertisers of one keyword in the range just asked for, most ads first.
    const TPPCDomainCounts domains = p->GetKeywordDomains(shoes);
    // a and b appear at all three checks, c at two, and f reaches 2 through one page alone.
    // Advertisers with equal counts are expected in alphabetical order here.
    EXPECT_EQ(Column(domains, &TPPCDomainCount::Domain), (QStringList{"a", "b", "c", "f", "d", "e"}));
    EXPECT_EQ(Column(domains, &TPPCDomainCount::Cnt), (QList<int>{3, 3, 2, 2, 1, 1}));
    EXPECT_EQ(domains[0].DomainId, DomainId(*p, "a"));
    // The ads for sandals belong to c4, outside the range, so the list is empty although the
    // keyword has advertisers.
    EXPECT_TRUE(p->GetKeywordDomains(sandals).isEmpty());
    // Every advertiser that one keyword or another of the range may list.
    QStringList any = Column(p->GetPopularDomains(), &TPPCDomainCount::Domain);
    QStringList each;
    // boots and quiet can be left out: the only advertiser of boots is a, which shoes lists
    // already, and quiet has none.
    for (int kw : {shoes, sandals})
        each << Column(p->GetKeywordDomains(kw), &TPPCDomainCount::Domain);
    any.sort();
    each.sort();
    each.removeDuplicates();
    EXPECT_EQ(any, each);
    // Each keyword's numbers of ads per advertiser, each once: what the
    // shares of the advertisers it lists are made of.
    for (const TPPCPopularKeyword& k : p->GetPopularKeywords(c1, c3)) {
        // Collects the distinct counts in ascending order. For shoes the list 3, 3, 2, 2, 1, 1
        // becomes 1, 2, 3.
        QList<int> listed;
        for (const TPPCDomainCount& d : p->GetKeywordDomains(k.KwId))
            if (!listed.contains(d.Cnt))
                listed.append(d.Cnt);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(k.AdCounts, listed) << k.Keyword.toStdString();
    }
    // The last row is shoes because rows go by keyword id.
    EXPECT_EQ(p->GetPopularKeywords(c1, c3).back().AdCounts, (QList<int>{1, 2, 3})); // shoes
    // Called only for its side effect: it moves the remembered range to c4 alone, and both domain
    // queries must follow it.
    p->GetPopularKeywords(c4, c4);
    EXPECT_EQ(Column(p->GetKeywordDomains(sandals), &TPPCDomainCount::Domain), (QStringList{"x", "y"}));
    EXPECT_TRUE(Column(p->GetPopularDomains(), &TPPCDomainCount::Domain).contains("x"));
}

TEST_F(PPCTest, KeywordDomainsBeforeAnyRangeCountEveryCheck)
{
    auto p = NewProject({"shoes"});
    const int shoes = KeywordId(*p, "shoes");
    StorePage(*p, shoes, NewCheck(*p), {"a", "b"});
    StorePage(*p, shoes, NewCheck(*p), {"a"});
    // No range was ever set on this object, so both checks count: a has one ad at each and b one
    // in all.
    const TPPCDomainCounts domains = p->GetKeywordDomains(shoes);
    EXPECT_EQ(Column(domains, &TPPCDomainCount::Domain), (QStringList{"a", "b"}));
    EXPECT_EQ(Column(domains, &TPPCDomainCount::Cnt), (QList<int>{2, 1}));
}

TEST_F(PPCTest, WebsitesOfARangeWithTheirKeywordsAndAdHistory)
{
    auto p = NewProject({"shoes", "boots", "socks"});
    const int c1 = NewCheck(*p);
    const int c2 = NewCheck(*p);
    const int c3 = NewCheck(*p);
    // Taken before the next NewCheck, which moves the clock on by an hour.
    const QDateTime c3Time = clock.currentDateTime();
    const int c4 = NewCheck(*p);
    const int shoes = KeywordId(*p, "shoes");
    const int boots = KeywordId(*p, "boots");
    const int socks = KeywordId(*p, "socks");
    StorePage(*p, shoes, c1, {"a", "b"});
    StorePage(*p, shoes, c2, {"b", "a", "a"});
    StorePage(*p, shoes, c3, {"a"});
    StorePage(*p, boots, c2, {"a", "c"});
    StorePage(*p, socks, c3, {"c", "c"});
    StorePage(*p, shoes, c4, {"a", "a", "a", "a"}); // outside the range

    // Unlike GetKeywordDomains, this query has no fallback to all checks: GetDomainsInRange must
    // come first.
    EXPECT_THROW(p->GetDomainKeywords(DomainId(*p, "a")), TDbError) << "no range chosen yet";

    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        // Both ends belong to the range. a has two ads for shoes and one for boots at c2, plus one
        // for shoes at c3, which makes 4. c has 1 + 2 = 3, and b has 1. The pages of c1 and c4
        // must not count.
        const TPPCDomainCounts sites = p->GetDomainsInRange(c2, c3);
        EXPECT_EQ(Column(sites, &TPPCDomainCount::Domain), (QStringList{"a", "c", "b"}));
        EXPECT_EQ(Column(sites, &TPPCDomainCount::Cnt), (QList<int>{4, 3, 1}));
        EXPECT_EQ(Column(sites, &TPPCDomainCount::DomainId),
                  (QList<int>{DomainId(*p, "a"), DomainId(*p, "c"), DomainId(*p, "b")}));

        const int a = DomainId(*p, "a");
        // This call also chooses the advertiser that GetAdHistory reports on below.
        const TPPCDomainKeywords keywords = p->GetDomainKeywords(a);
        EXPECT_EQ(Column(keywords, &TPPCDomainKeyword::Keyword), (QStringList{"shoes", "boots"}));
        EXPECT_EQ(Column(keywords, &TPPCDomainKeyword::KwId), (QList<int>{shoes, boots}));
        EXPECT_EQ(Column(keywords, &TPPCDomainKeyword::Cnt), (QList<int>{3, 1}));
        EXPECT_EQ(keywords[0].Latest, c3Time);

        // Counts the checks of the range in which the keyword has ads, not the ads: shoes has c2
        // and c3. An unknown keyword gives 0, not an error.
        EXPECT_EQ(p->GetKeywordCheckCount(shoes), 2);
        EXPECT_EQ(p->GetKeywordCheckCount(boots), 1);
        EXPECT_EQ(p->GetKeywordCheckCount(999), 0);

        // Only the keyword is passed; the advertiser is a, from the GetDomainKeywords call above.
        // That is why the ad of b at rank 1 of c2 is missing. The newest check comes first, then
        // rank: 1 at c3, then 2 and 3 at c2.
        const TPPCAdHistory history = p->GetAdHistory(shoes);
        EXPECT_EQ(Column(history, &TPPCAdSighting::Rank), (QList<int>{1, 2, 3}));
        EXPECT_EQ(history[0].When, c3Time);
        EXPECT_EQ(history[1].When, c3Time.addSecs(-3600));
    }
}
