/*
 * Pins down how TItemsList counts strings: adding tells new items from repeated ones, long items
 * are cut, and counts stop at the top of the int range. The views sort by count, and items with
 * equal counts keep the order in which they first came. Each test fills a list of its own, so none
 * depends on another.
 */
#include "analysis/TItemsList.h"

#include <gtest/gtest.h>

TEST(ItemsList, AddingCountsDistinctItemsExactly)
{
    TItemsList list;
    EXPECT_EQ(list.Count(), 0);
    // Without an argument SetItemLimit() only reports the limit, which starts at 10.
    EXPECT_EQ(list.SetItemLimit(), 10);
    EXPECT_EQ(list.Add(QStringLiteral("word")), 1);
    // Add() returns the number of new items, so a repeat gives 0 although its count rises.
    EXPECT_EQ(list.Add(QStringLiteral("word")), 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItemCount(QStringLiteral("word")), 2);

    // Case matters.
    EXPECT_EQ(list.Add(QStringLiteral("Word")), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.FindItem(QStringLiteral("Word")));
    EXPECT_FALSE(list.FindItem(QStringLiteral("WORD")));

    EXPECT_EQ(list.AddItem(QStringLiteral("five"), 5), 1);
    EXPECT_EQ(list.GetItemCount(QStringLiteral("five")), 5);
    EXPECT_EQ(list.AddItem(QStringLiteral("five"), 3), 0);
    EXPECT_EQ(list.GetItemCount(QStringLiteral("five")), 8);
    // -1 marks an item that is not in the list.
    EXPECT_EQ(list.GetItemCount(QStringLiteral("other")), -1);
    EXPECT_EQ(list.GetItemCount(QString()), -1);
}

TEST(ItemsList, ItemsAreCutTo255Characters)
{
    TItemsList list;
    const QString base(255, u'a');
    // a and b have 300 characters each and differ only after the 255th, so they count as one item.
    const QString a = base + QString(45, u'x');
    const QString b = base + QString(45, u'y');
    EXPECT_EQ(list.Add(a), 1);
    EXPECT_EQ(list.Add(b), 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItemCount(base), 2);
    EXPECT_TRUE(list.FindItem(base + u'z'));
    EXPECT_EQ(list.GetAllItems().first().Item, base);
    // 255 characters stay whole and differ from 254.
    EXPECT_EQ(list.Add(QString(254, u'a')), 1);
}

TEST(ItemsList, TopViewsGoByCountHighestFirstAndKeepTheLimit)
{
    TItemsList list;
    EXPECT_TRUE(list.GetItems().isEmpty());
    EXPECT_TRUE(list.GetAllItems().isEmpty());

    list.AddItem(QStringLiteral("one"), 1);
    list.AddItem(QStringLiteral("three"), 3);
    list.AddItem(QStringLiteral("two"), 2);
    EXPECT_EQ(list.GetItems(), (TAItems{{"three", 3}, {"two", 2}, {"one", 1}}));

    // Ties keep the order of first appearance, in both views.
    for (int i = 0; i < 20; ++i)
        list.AddItem(QStringLiteral("tie%1").arg(i), 2);
    list.SetItemLimit(4);
    EXPECT_EQ(list.GetItems(), (TAItems{{"three", 3}, {"two", 2}, {"tie0", 2}, {"tie1", 2}}));
    const TAItems all = list.GetAllItems();
    ASSERT_EQ(all.size(), 23);
    // After "three" (3) and "two" (2), the first tie stands at index 2.
    EXPECT_EQ(all.at(2), (TAItem{"tie0", 2}));
    EXPECT_EQ(all.last(), (TAItem{"one", 1}));
    EXPECT_EQ(list.SetItemLimit(), 4);

    // Reading a view does not disturb lookups or later adds.
    EXPECT_EQ(list.Add(QStringLiteral("one")), 0);
    EXPECT_EQ(list.GetItemCount(QStringLiteral("one")), 2);

    list.SetItemLimit(0);
    EXPECT_TRUE(list.GetItems().isEmpty());
    // A limit of zero or below gives an empty view.
    list.SetItemLimit(-3);
    EXPECT_TRUE(list.GetItems().isEmpty());
    list.SetItemLimit(1000);
    EXPECT_EQ(list.GetItems().size(), 23);
}

TEST(ItemsList, AVeryFrequentItemSaturatesInsteadOfWrapping)
{
    TItemsList list;
    list.AddItem(QStringLiteral("x"), INT_MAX);
    // A plain int sum would overflow here.
    list.AddItem(QStringLiteral("x"), 10);
    EXPECT_EQ(list.GetItemCount(QStringLiteral("x")), INT_MAX);
}

TEST(ItemsList, TwentyThousandDistinctWordsAreAllKept)
{
    TItemsList list;
    for (int i = 0; i < 20000; ++i)
        list.Add(QStringLiteral("w%1").arg(i));
    for (int i = 0; i < 20000; i += 2)
        list.Add(QStringLiteral("w%1").arg(i));
    EXPECT_EQ(list.Count(), 20000);
    // Every even word was added twice; w0 came first among them.
    EXPECT_EQ(list.GetItems().first(), (TAItem{"w0", 2}));
    EXPECT_EQ(list.GetAllItems().size(), 20000);
}
