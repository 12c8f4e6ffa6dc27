// A recorded ad: its display form, saving and loading, the cut target
// address, and the text rows identical ads share.

#include "PPCTestSupport.h"

#include "model/ppc/TAdwordsAd.h"
#include "storage/TDbError.h"

namespace {

// Two calls differ only in title and target. One saved ad needs three ad_text rows (title, first
// line, the single space) and two urls rows (shown address and target); the row counts below rest
// on that.
TPPCAd MakeAd(const QString& title, const QString& target = "http://www.shop.example/landing")
{
    return TPPCAd{title, "Free delivery on every order", " ", "www.shop.example", target};
}

} // namespace

TEST_F(PPCTest, TextLinesShowOneAmpersandOnALabel)
{
    struct Case
    {
        const char* stored;
        const char* shown;
    };
    // "&amp" in either letter case first becomes "&", then each "&" is doubled because a Qt label
    // shows "&&" as one. A semicolon is not part of what is replaced, so "Tea &amp; cakes" gives
    // "Tea &&; cakes".
    const std::vector<Case> cases = {
        {"Fish &amp Chips", "Fish && Chips"},
        {"Fish & Chips", "Fish && Chips"},
        {"Tea &amp; cakes", "Tea &&; cakes"},
        {"SALT &AMP PEPPER", "SALT && PEPPER"},
        {"No ampersand", "No ampersand"},
        {"&&", "&&&&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The same text goes into all five fields, so a single ad shows which getters convert and
        // which return the stored text.
        TAdwordsAd ad(TPPCAd{c.stored, c.stored, c.stored, c.stored, c.stored}, 1);
        EXPECT_EQ(ad.Headline1(), c.shown);
        EXPECT_EQ(ad.Headline2(), c.shown);
        EXPECT_EQ(ad.Title(), c.stored);
        EXPECT_EQ(ad.Displayurl(), c.stored);
        EXPECT_EQ(ad.ActualUrl(), c.stored);
    }
}

TEST_F(PPCTest, ASavedAdLoadsBackWithItsRawTexts)
{
    auto p = NewProject({"shoes"});
    TAdwordsAd ad(TPPCAd{"Fish &amp Chips", "Fresh & hot", "Open late", "www.chippy.example",
                         "http://www.chippy.example/menu?x=1"},
                  p->Id());
    // An ad made from texts has the id -1 and counts as modified until Save gives it a row.
    EXPECT_EQ(ad.ID(), -1);
    EXPECT_TRUE(ad.Modified());
    ad.Save();
    EXPECT_FALSE(ad.Modified());
    ASSERT_GE(ad.ID(), 1);

    const TAdwordsAd loaded = TAdwordsAd::CreateById(ad.ID(), p->Id());
    EXPECT_FALSE(loaded.Modified());
    EXPECT_EQ(loaded.ID(), ad.ID());
    EXPECT_EQ(loaded.Title(), "Fish &amp Chips");
    EXPECT_EQ(loaded.Headline1(), "Fresh && hot");
    EXPECT_EQ(loaded.Headline2(), "Open late");
    EXPECT_EQ(loaded.Displayurl(), "www.chippy.example");
    EXPECT_EQ(loaded.ActualUrl(), "http://www.chippy.example/menu?x=1");
    // Stored raw, not in the display form.
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM ad_text WHERE ad_text='Fresh & hot'"), 1);

    // An id without a row does not throw: the ad keeps the id asked for and has empty texts, so a
    // caller has to look at the texts to notice.
    const TAdwordsAd missing = TAdwordsAd::CreateById(4242, p->Id());
    EXPECT_EQ(missing.ID(), 4242);
    EXPECT_FALSE(missing.Modified());
    EXPECT_TRUE(missing.Title().isEmpty());
    EXPECT_TRUE(missing.ActualUrl().isEmpty());
}

TEST_F(PPCTest, ALongTargetAddressIsStoredAsItsFirst255Characters)
{
    auto p = NewProject({"shoes"});
    // The leading part is 24 characters long, so 276 more make 300.
    const QString target = "http://www.long.example/" + QString(300 - 24, QLatin1Char('x'));
    ASSERT_EQ(target.size(), 300);
    TAdwordsAd ad(MakeAd("Long", target), p->Id());
    ad.Save();
    // The ad in memory returns the cut address too, so it agrees with what a later load gives.
    EXPECT_EQ(ad.ActualUrl(), target.left(255));
    EXPECT_EQ(TAdwordsAd::CreateById(ad.ID(), p->Id()).ActualUrl(), target.left(255));
    // SQLite measures the row itself, so a cut made only while loading could not pass for one made
    // while storing.
    EXPECT_EQ(Count(*p, "SELECT length(u.url) FROM ads a JOIN urls u ON u.id=a.target_id WHERE a.id=:S0", {ad.ID()}),
              255);
}

TEST_F(PPCTest, IdenticalAdsMakeTwoAdRowsSharingTheirTextRows)
{
    auto p = NewProject({"shoes"});
    TAdwordsAd first(MakeAd("Same title"), p->Id());
    TAdwordsAd second(MakeAd("Same title"), p->Id());
    TAdwordsAd otherCase(MakeAd("same title"), p->Id());
    first.Save();
    second.Save();
    otherCase.Save();
    EXPECT_NE(first.ID(), second.ID());
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM ads"), 3);
    const QString refs = "SELECT title_id || '/' || headline1_id || '/' || headline2_id || '/' || url_id || '/' || "
                         "target_id FROM ads WHERE id=:S0";
    // The five ids are joined into one string, so equal strings mean that the two ads share every
    // text and address row.
    EXPECT_EQ(p->ProjectDatabase()->GetString(refs, {first.ID()}),
              p->ProjectDatabase()->GetString(refs, {second.ID()}));
    // Texts compare exactly: a title in other letter case is a text of its own.
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM ad_text"), 4);
    // Three ads need only two rows here, the shown address and the target.
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM urls"), 2);
}

TEST_F(PPCTest, OnlyAChangedValueMarksAnAdModifiedAndOnlySaveWrites)
{
    auto p = NewProject({"shoes"});
    int id = 0;
    {
        TAdwordsAd ad(MakeAd("Title"), p->Id());
        ad.Save();
        id = ad.ID();
    }
    TAdwordsAd ad = TAdwordsAd::CreateById(id, p->Id());
    // Setting the value an ad already has leaves it unmodified.
    ad.SetTitle("Title");
    ad.SetDisplayurl("www.shop.example");
    EXPECT_FALSE(ad.Modified());
    // Letter case alone is a change, in line with texts being compared exactly.
    ad.SetTitle("title");
    EXPECT_TRUE(ad.Modified());

    {
        // This ad is modified and goes out of scope without Save. The counts after the block show
        // that its destruction writes nothing.
        TAdwordsAd unsaved(MakeAd("Never stored"), p->Id());
        unsaved.SetHeadline2("changed");
    }
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM ads"), 1);
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM ad_text WHERE ad_text='Never stored'"), 0);

    // Saving a stored ad rewrites its own row.
    ad.Save();
    EXPECT_EQ(ad.ID(), id);
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM ads"), 1);
    EXPECT_EQ(TAdwordsAd::CreateById(id, p->Id()).Title(), "title");
}

TEST_F(PPCTest, AnAdThatCannotBeStoredSaysSoAndStaysUnsaved)
{
    auto p = NewProject({"shoes"});
    // The trigger aborts an insert into urls, so whatever the save wrote to other tables before
    // that point has to be undone; the zero counts below check it.
    p->ProjectDatabase()->Execute(
        "CREATE TRIGGER no_urls BEFORE INSERT ON urls BEGIN SELECT RAISE(ABORT, 'full'); END");
    TAdwordsAd ad(MakeAd("Title"), p->Id());
    EXPECT_THROW(ad.Save(), TDbError);
    // After the failure the ad is still modified and has the id -1, the state of an ad that was
    // never stored.
    EXPECT_TRUE(ad.Modified());
    EXPECT_EQ(ad.ID(), -1);
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM ads"), 0) << "half an ad was left behind";
    EXPECT_EQ(Count(*p, "SELECT count(*) FROM ad_text"), 0);
}
