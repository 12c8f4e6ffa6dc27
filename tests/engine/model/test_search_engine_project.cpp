// A search-engine project saved, reopened and edited: settings, engines,
// competitors and the ranking rows the positions page shows.

#include "ProjectTestSupport.h"

#include "storage/TDbError.h"

TEST_F(ProjectTest, ANewProjectGetsItsIdAndFileAtItsFirstSaveAndReadsBackTheSame)
{
    // An id of -1 stands for a project not yet stored. Until the first Save it has no database, so
    // settings, engines and keywords are held in memory.
    TSearchEngineProject p(-1);
    EXPECT_EQ(p.Id(), -1);
    EXPECT_EQ(p.ProjectDatabase(), nullptr);
    EXPECT_EQ(p.GoogleLocation(), "United States");
    p.SetName("Shop");
    p.SetDomain("www.example.com");
    p.SetMaxResults(30);
    p.SetGoogleLocation("Germany");
    p.SetUrlStartsWith(true);
    p.IncludeSearchEngine(seYahoo);
    p.IncludeSearchEngine(seGoogle);
    p.AddKeyword("blue shoes");
    p.AddKeyword("red shoes");
    EXPECT_FALSE(p.AddCompetition("rival.com")) << "competitors need a saved project";
    p.Save();
    ASSERT_GT(p.Id(), 0);
    EXPECT_FALSE(p.Modified());

    // The outer spaces are trimmed before storing, which is why the reloaded list below shows
    // "rival.com". The refused calls leave no entry, so exactly two names come back, in the order
    // they were added.
    EXPECT_TRUE(p.AddCompetition("  rival.com "));
    EXPECT_TRUE(p.AddCompetition("other.org"));
    EXPECT_FALSE(p.AddCompetition("RIVAL.com")) << "listed already, ignoring case";
    EXPECT_FALSE(p.AddCompetition("not a domain"));
    p.Save();

    // A second object built from the id alone proves that the values came from storage and not
    // from the memory of the first one.
    TSearchEngineProject q(p.Id());
    EXPECT_EQ(q.Name(), "Shop");
    EXPECT_EQ(q.Domain(), "www.example.com");
    EXPECT_EQ(q.MaxResults(), 30);
    EXPECT_EQ(q.GoogleLocation(), "Germany");
    EXPECT_TRUE(q.UrlStartsWith());
    EXPECT_EQ(q.SearchEngines(), (TSearchEngines{seGoogle, seYahoo}));
    EXPECT_EQ(q.Keywords(), (QStringList{"blue shoes", "red shoes"}));
    EXPECT_EQ(q.Competition(), (QStringList{"rival.com", "other.org"}));
    // Ids above zero show that the competitor and the project's own domain both have stored rows
    // after the reload.
    EXPECT_GT(q.Competitor(0).Id(), 0);
    EXPECT_GT(q.DomainId(), 0);
    EXPECT_TRUE(q.Modified()) << "loading includes the engines, and including marks the project";
}

TEST_F(ProjectTest, NullSettingsInTheCatalogueReadAsDefaults)
{
    auto p = NewProject("example.com", {seGoogle}, {"alpha"});
    TDBClass catalog = Catalog();
    // Only the settings in the catalogue row are blanked. The keywords live in the project's own
    // file, so "alpha" must still load at the end.
    catalog.Execute("UPDATE projects SET name=NULL, url=NULL, maxresults=NULL, filterbacklinks=NULL, "
                    "googleloc=NULL, url_starts_with=NULL WHERE id=:S0", {p->Id()});
    std::unique_ptr<TSearchEngineProject> q;
    ASSERT_NO_THROW(q = std::make_unique<TSearchEngineProject>(p->Id()));
    EXPECT_EQ(q->Name(), "");
    EXPECT_EQ(q->Domain(), "");
    EXPECT_EQ(q->MaxResults(), TSearchEngineProject::DefaultMaxResults);
    EXPECT_FALSE(q->FilterBackLinks());
    EXPECT_EQ(q->GoogleLocation(), "United States");
    EXPECT_FALSE(q->UrlStartsWith());
    EXPECT_EQ(q->Keywords(), QStringList{"alpha"});
}

TEST_F(ProjectTest, WhatMarksTheProjectModifiedAndWhatASaveWrites)
{
    // NewProject hands back a saved project, so the flag starts clear and whatever sets it later
    // comes from the calls below.
    auto p = NewProject("example.com", {}, {"alpha"});
    ASSERT_FALSE(p->Modified());
    // Domain and result limit are set to the values they already have, while the next two setters
    // do change something and still leave the flag clear. Deleting a competitor that is not listed
    // does not set it either.
    p->SetDomain("example.com");
    p->SetMaxResults(p->MaxResults());
    p->SetUrlStartsWith(true);
    p->SetGoogleLocation("France");
    EXPECT_FALSE(p->DeleteCompetition("nobody.com"));
    EXPECT_FALSE(p->Modified());

    // Not modified: nothing is written, not even the location.
    p->Save();
    TDBClass catalog = Catalog();
    EXPECT_EQ(catalog.GetString("SELECT googleloc FROM projects WHERE id=:S0", {p->Id()}), "United States");

    // FilterBackLinks goes to the catalogue at once, outside the save.
    p->SetFilterBackLinks(true);
    EXPECT_EQ(catalog.GetInteger("SELECT filterbacklinks FROM projects WHERE id=:S0", {p->Id()}), 1);
    EXPECT_FALSE(p->Modified());

    // Adding a competitor marks the project, so the next Save really writes. It also carries along
    // the location set earlier, which is why "France" is read back at the end although the first
    // Save skipped it.
    EXPECT_TRUE(p->AddCompetition("rival.com"));
    EXPECT_TRUE(p->Modified());
    p->Save();
    // The name is matched after trimming and without regard to case, so " Rival.com " removes
    // "rival.com". The Save that follows is part of the sequence the reload checks.
    EXPECT_TRUE(p->DeleteCompetition(" Rival.com "));
    p->Save();
    TSearchEngineProject q(p->Id());
    EXPECT_TRUE(q.Competition().isEmpty());
    EXPECT_EQ(q.GoogleLocation(), "France");
    EXPECT_TRUE(q.FilterBackLinks());
}

TEST_F(ProjectTest, RankingRowsOnePerKeywordAndEngineInKeywordOrder)
{
    {
        auto none = NewProject("example.com", {}, {"alpha"});
        TSearchEngineProject q(none->Id());
        EXPECT_TRUE(q.KeywordRankings().isEmpty()) << "a project without engines has no rows";
    }
    // Both lists are given in the reverse of the expected order, so rows in order of insertion
    // would fail: Alpha must come before beta, and Google before Yahoo.
    auto p = NewProject("example.com", {seYahoo, seGoogle}, {"beta", "Alpha"});
    TDBClass& db = *p->ProjectDatabase();
    const int beta = p->KeywordIdOf("beta");
    const int check = p->AddCheckDate(QDateTime(QDate(2026, 2, 3), QTime(14, 5, 6)));
    const int later = p->AddCheckDate(QDateTime(QDate(2026, 2, 4), QTime(9, 0, 0)));
    const int url = db.InsertValue("urls", "url", "www.example.com/shoes", "id");
    // Engine 2 comes back as Google and engine 4 as Yahoo in the rows below. Only beta gets
    // results, so both Alpha rows have to be made up from the keyword and engine lists alone.
    db.Execute("INSERT INTO main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) "
               "VALUES (2,:S0,:S1,4,7,2,:S2)", {beta, url, check});
    // With url_id 0 there is no address to show, so Url stays empty, while the previous rank 3 and
    // top rank 1 are still reported beside rank 0.
    db.Execute("INSERT INTO main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) "
               "VALUES (4,:S0,0,0,3,1,:S1)", {beta, later});

    TSearchEngineProject q(p->Id());
    const TKeywordRankings& rows = q.KeywordRankings();
    // Two keywords on two engines give four rows: 0 and 1 for Alpha, 2 and 3 for beta.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].Keyword, "Alpha");
    EXPECT_EQ(rows[0].SearchEngine, "Google");
    EXPECT_EQ(rows[1].SearchEngine, "Yahoo");
    EXPECT_EQ(rows[0].Rank, 0);
    EXPECT_EQ(rows[0].TopRank, 0);
    EXPECT_TRUE(rows[0].CheckDate.isEmpty()) << "no check yet";
    EXPECT_EQ(rows[2].Keyword, "beta");
    EXPECT_EQ(rows[2].SearchEngine, "Google");
    EXPECT_EQ(rows[2].Rank, 4);
    EXPECT_EQ(rows[2].PrevRank, 7);
    EXPECT_EQ(rows[2].TopRank, 2);
    EXPECT_EQ(rows[2].Url, "www.example.com/shoes");
    // The date is shown as month/day/two-digit year with a 12-hour clock, so 14:05:06 on 3
    // February 2026 becomes 2:05:06 PM.
    EXPECT_EQ(rows[2].CheckDate, "2/3/26 2:05:06 PM");
    EXPECT_EQ(rows[3].Rank, 0);
    EXPECT_EQ(rows[3].PrevRank, 3);
    EXPECT_EQ(rows[3].TopRank, 1);
    EXPECT_TRUE(rows[3].Url.isEmpty());
    EXPECT_EQ(rows[3].CheckDate, "2/4/26 9:00:00 AM") << "each row has the date of its own check";
}

// A file written by an older program: "seo" and "SEO" both stored, each with
// its rows on both engines, beside an empty keyword and rows of a keyword
// that is gone. The load keeps the first "seo" with its own rows only.
TEST_F(ProjectTest, KeywordsThatDifferOnlyInCaseLoadAsOneKeywordWithOneRowPerEngine)
{
    auto p = NewProject("example.com", {seGoogle, seYahoo}, {"seo"});
    TDBClass& db = *p->ProjectDatabase();
    const int check = p->AddCheckDate(QDateTime(QDate(2026, 2, 3), QTime(14, 5, 6)));
    // Written by SQL straight into the table, past the project's own methods, to get duplicates
    // and an empty keyword into the file.
    db.Execute("INSERT INTO keywords (keyword) VALUES ('SEO')");
    db.Execute("INSERT INTO keywords (keyword) VALUES ('Seo')");
    db.Execute("INSERT INTO keywords (keyword) VALUES ('')");
    const TDbResults keywords = db.GetRows("SELECT id, keyword FROM keywords ORDER BY id");
    ASSERT_EQ(keywords.Rows.size(), 4);
    int rank = 0;
    QList<int> ids;
    for (const TDbResult& row : keywords.Rows)
        ids << FieldByName(row, "id").toInt();
    ids << 777; // a keyword deleted long ago
    for (int kw : ids) {
        // Each keyword id gets its own rank, 1 for the first "seo" up to 5 for id 777, so the rank
        // of a surviving row tells which keyword it belonged to. Five ids on two engines put ten
        // rows in each result table.
        ++rank;
        for (int engine : {seGoogle, seYahoo}) {
            db.Execute("INSERT INTO main_results (se_id,kw_id,url_id,rank,prev_rank,top_rank,date_id) "
                       "VALUES (:S0,:S1,0,:S2,0,:S2,:S3)", {engine, kw, rank, check});
            db.Execute("INSERT INTO result_index (se_id,kw_id,url_domain_id,url_id,rank,rankweight,date_id) "
                       "VALUES (:S0,:S1,1,1,:S2,1.0,:S3)", {engine, kw, rank, check});
        }
    }

    TSearchEngineProject q(p->Id());
    EXPECT_EQ(q.Keywords(), QStringList{"seo"});
    const TKeywordRankings& rows = q.KeywordRankings();
    ASSERT_EQ(rows.size(), 2) << "one grid row per engine";
    for (const TKeywordRank& row : rows) {
        EXPECT_EQ(row.Keyword, "seo");
        EXPECT_EQ(row.Rank, 1) << "the rows of the kept copy";
    }
    // These counts go through the first project's database, so they show that loading q removed
    // the surplus from the file and did not merely hide it: ten result rows per table shrink to
    // the two of the first id.
    EXPECT_EQ(db.GetInteger("SELECT count(*) FROM keywords"), 1);
    EXPECT_EQ(db.GetInteger("SELECT count(*) FROM main_results"), 2);
    EXPECT_EQ(db.GetInteger("SELECT count(*) FROM result_index"), 2);
    EXPECT_EQ(db.GetInteger("SELECT count(*) FROM result_index WHERE kw_id<>:S0", {ids[0]}), 0);
}

TEST_F(ProjectTest, ACompetitorResolvesItsDomainIdAndText)
{
    auto p = NewProject("example.com", {seGoogle}, {});
    const QString name = p->ProjectDatabase()->Database();
    TProjectUrl a(name);
    // Setting the text trims it and ties the object to a row in the project's file, adding one if
    // needed. That row's id is what the second object must find.
    a.SetUrl(" rival.com ");
    EXPECT_EQ(a.Url(), "rival.com");
    TProjectUrl b(name);
    b.SetUrl("rival.com");
    EXPECT_EQ(b.Id(), a.Id()) << "found again, not inserted twice";

    TProjectUrl c(name);
    // The other direction: only the id is given, and the text is looked up in the file.
    c.SetId(a.Id());
    EXPECT_EQ(c.Url(), "rival.com");
    TProjectUrl missing(name);
    missing.SetId(987654);
    // An unknown id yields this marker text and not an empty string, so a test for emptiness would
    // not notice the missing row.
    EXPECT_EQ(missing.Url(), "-9999");

    TProjectUrl d(name);
    // An id of 0 makes SetData drop the text as well, leaving the object empty; with the id 5
    // below the given id is kept.
    d.SetData(0, "x.com");
    EXPECT_EQ(d.Id(), 0);
    EXPECT_TRUE(d.Url().isEmpty());
    d.SetData(5, "x.com");
    EXPECT_EQ(d.Id(), 5);
}
