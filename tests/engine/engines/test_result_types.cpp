/*
 * Pins down the engine numbers, names, rank weights and default records that the search results
 * rely on, by calling the model's functions directly without a server or a fixture.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "model/UntSearchEngineResults.h"
#include "model/UntThreadMessages.h"

TEST(ResultTypes, EngineIdsAreTheStoredOrdinals)
{
    // These numbers are written into every project file; a change breaks them all.
    EXPECT_EQ(int(seAltavista), 0);
    EXPECT_EQ(int(seAsk), 1);
    EXPECT_EQ(int(seGoogle), 2);
    EXPECT_EQ(int(seMsnLive), 3);
    EXPECT_EQ(int(seYahoo), 4);
    // Keyword sources have a numbering of their own: Yahoo is 0 here but 4 among the engines, so a
    // cast from one enum to the other picks the wrong entry.
    EXPECT_EQ(int(kwsYahoo), 0);
    EXPECT_EQ(int(kwsGoogle), 3);
}

TEST(ResultTypes, NamesTurnIntoEnginesAndBack)
{
    // 255 is the answer for a name that is not known. Names must match exactly, so "google" and
    // "Yahoo " with its trailing space both give 255.
    const struct
    {
        const char* name;
        int id;
    } cases[] = {{"Altavista", 0}, {"Ask.com", 1}, {"Google", 2}, {"MSN Live", 3}, {"Yahoo", 4},
                 {"google", 255},  {"Bing", 255},  {"", 255},     {"Yahoo ", 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(SearchEngineFromName(QString::fromLatin1(c.name))), c.id);
        if (c.id != 255) {
            EXPECT_EQ(SearchEngineName(static_cast<TSearchEngineSource>(c.id)), QString::fromLatin1(c.name));
        }
    }
    EXPECT_EQ(SearchEngineName(static_cast<TSearchEngineSource>(255)), QString());
    EXPECT_EQ(KeywordSourceName(kwsWordTracker), QStringLiteral("Word Tracker"));
    EXPECT_EQ(KeywordSourceName(kwsAsk), QStringLiteral("Ask.com"));
}

TEST(ResultTypes, EngineSetHoldsEachEngineOnce)
{
    TSearchEngines set{seGoogle, seYahoo, seGoogle};
    EXPECT_EQ(set.count(), 2);
    EXPECT_TRUE(set.contains(seGoogle));
    EXPECT_FALSE(set.contains(seAsk));
    set.insert(seAltavista);
    set.remove(seGoogle);
    // The list follows the stored ordinals and not the order of insertion: Altavista was added
    // last but comes first.
    EXPECT_EQ(set.toList(), (QList<TSearchEngineSource>{seAltavista, seYahoo}));
    EXPECT_TRUE(TSearchEngines().isEmpty());
}

TEST(ResultTypes, RankWeightLosesTenPercentPerRank)
{
    // The weight is 0.9 to the power of rank - 1, so rank 3 gives 0.9 * 0.9 = 0.81. Ranks below 1
    // count as 1.0, and a tolerance of 0 asks for exact equality.
    const struct
    {
        int rank;
        double weight;
        double tolerance;
    } cases[] = {{-3, 1.0, 0},
                 {0, 1.0, 0},
                 {1, 1.0, 0},
                 {2, 0.9, 1e-15},
                 {3, 0.81, 1e-15},
                 {10, 0.387420489, 1e-12},
                 {20, 0.135085172, 1e-8},
                 {100, 0.0000295127, 1e-9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        if (c.tolerance == 0)
            EXPECT_EQ(RankWeight(c.rank), c.weight);
        else
            EXPECT_NEAR(RankWeight(c.rank), c.weight, c.tolerance);
    }
}

TEST(ResultTypes, OnlyHitsAndNoHitsSayWhereASiteRanks)
{
    EXPECT_FALSE(IsSearchFailure(soHits));
    EXPECT_FALSE(IsSearchFailure(soNoHits));
    EXPECT_TRUE(IsSearchFailure(soFailed));
    EXPECT_TRUE(IsSearchFailure(soBlocked));
    EXPECT_TRUE(IsSearchFailure(soCancelled));
    // A fresh record claims nothing was found rather than that something was.
    EXPECT_EQ(TSearchResults().Outcome, soNoHits);
    // Rank 0 marks a record without a position, as real ranks begin at 1.
    EXPECT_EQ(TSEWResult().Rank, 0);
    EXPECT_TRUE(TSEWResult().Url.isEmpty());
}
