// Texts that share one block behave as ordinary, independent texts: each
// reads back as added, changing one leaves the others alone, and the block
// outlives the list that made it for as long as any text uses it.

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

// What the texts rely on in Qt's array pointer: a text that begins inside
// the block holds a reference to it (so Qt sees it shared and copies before
// any change), and once changed it has its own characters.
TEST(SharedTexts, TextsShareTheBlockUntilChangedAndThenOwnTheirCharacters)
{
    SharedTexts block;
    block.Add("alpha");
    block.Add("beta");
    QString alpha = block.Text(0);
    QString beta = block.Text(1); // not const: Qt answers the block only to a changeable text
    EXPECT_EQ(alpha.data_ptr().d_ptr(), beta.data_ptr().d_ptr()) << "both texts are made on one block";
    EXPECT_TRUE(alpha.data_ptr().isShared());
    EXPECT_EQ(beta.constData() - alpha.constData(), 6) << "each text begins where it was added";
    const QChar* before = alpha.constData();
    alpha[0] = QLatin1Char('A');
    EXPECT_NE(alpha.constData(), before) << "a change is made on a copy";
    EXPECT_NE(alpha.data_ptr().d_ptr(), beta.data_ptr().d_ptr());
    EXPECT_FALSE(alpha.data_ptr().isShared());
    EXPECT_EQ(alpha, "Alpha");
    EXPECT_EQ(block.Text(0), "alpha");
    EXPECT_EQ(beta, "beta");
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
    // Only `kept` holds the block now: growing it in place must not reach
    // characters of texts that are gone, nor past the block.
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
