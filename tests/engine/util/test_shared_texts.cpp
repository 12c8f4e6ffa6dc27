// Texts gathered in one block come out as ordinary, independent texts: each
// reads back as added, changing one leaves the others and the block alone,
// and a text outlives the list that made it.

#include "util/SharedTexts.h"

#include <gtest/gtest.h>

#include <memory>

TEST(SharedTexts, EachTextReadsBackAsAddedWithItsEnd)
{
    const QByteArray texts[] = {"www.example.com/a", "", "caf\xc3\xa9.example/\xe2\x82\xac", "x"};
    SharedTexts block;
    for (const QByteArray& t : texts)
        block.Add(t);
    block.Add(QByteArrayView()); // a Null column
    ASSERT_EQ(block.Count(), 5);
    for (int i = 0; i < 4; ++i) {
        const QString text = block.Text(i);
        EXPECT_EQ(text, QString::fromUtf8(texts[i])) << i;
        EXPECT_FALSE(text.isNull()) << i;
        // The characters end in a zero, as C-style readers expect.
        EXPECT_EQ(text.utf16()[text.size()], 0) << i;
    }
    EXPECT_EQ(block.Text(1), QString(""));
    EXPECT_FALSE(block.Text(4).isNull());
    EXPECT_TRUE(block.Text(4).isEmpty());
}

TEST(SharedTexts, ChangingOneTextLeavesTheOthersAsTheyWere)
{
    SharedTexts block;
    block.Add("first");
    block.Add("second");
    block.Add("third");
    QString first = block.Text(0);
    QString second = block.Text(1);
    const QString third = block.Text(2);
    first.append(QStringLiteral(" and more text than the gap before the next one"));
    second[0] = QLatin1Char('S');
    second.replace(QStringLiteral("econd"), QStringLiteral("ECOND"));
    EXPECT_EQ(first, "first and more text than the gap before the next one");
    EXPECT_EQ(second, "SECOND");
    EXPECT_EQ(third, "third");
    EXPECT_EQ(block.Text(1), "second");
}

TEST(SharedTexts, ALastSurvivingTextOutlivesItsBlockAndCanGrow)
{
    QString kept;
    {
        auto block = std::make_unique<SharedTexts>();
        block->Add("alpha");
        block->Add("beta");
        block->Add("gamma");
        kept = block->Text(1);
        QString other = block->Text(2);
    }
    // The list and its block are gone: `kept` still reads as it was and
    // grows at both ends like any text.
    EXPECT_EQ(kept, "beta");
    for (int i = 0; i < 200; ++i)
        kept.append(QLatin1Char('x'));
    EXPECT_EQ(kept.size(), 204);
    EXPECT_TRUE(kept.startsWith("betax"));
    kept.prepend(QStringLiteral(">>"));
    EXPECT_TRUE(kept.startsWith(">>betax"));
}

TEST(SharedTexts, TextsAddedAfterOthersWereHandedOutKeepEveryTextIntact)
{
    SharedTexts block;
    block.Reserve(1, 4);
    block.Add("one");
    const QString one = block.Text(0);
    for (int i = 0; i < 1000; ++i)
        block.Add(QByteArray::number(i));
    EXPECT_EQ(one, "one");
    EXPECT_EQ(block.Text(0), "one");
    EXPECT_EQ(block.Text(1000), "999");
}
