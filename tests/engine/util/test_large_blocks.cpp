// Large buffers start on a huge-page boundary, so all of them can be backed
// by huge pages; small ones are ordinary blocks. Both hold what is put in
// them through every growth of a vector, and Qt lists and texts made on
// huge pages behave as any other.

#include "util/LargeBlocks.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace {

std::uintptr_t IntoHugePage(const void* at)
{
    return reinterpret_cast<std::uintptr_t>(at) % kHugePageBytes;
}

} // namespace

TEST(LargeBlocks, LargeVectorsStartOnAHugePageAndKeepTheirContentsAsTheyGrow)
{
    std::vector<std::int64_t, LargeBlockAllocator<std::int64_t>> values;
    for (std::int64_t i = 0; i < 600000; ++i) // grows from a few bytes past 4 MB
        values.push_back(i * 3);
    EXPECT_EQ(IntoHugePage(values.data()), 0u);
    for (std::int64_t i = 0; i < 600000; i += 997)
        ASSERT_EQ(values[size_t(i)], i * 3);
    values.clear();
    values.shrink_to_fit();
    EXPECT_EQ(values.capacity(), 0u);
}

TEST(LargeBlocks, BlocksOfEverySizeHoldWhatIsWritten)
{
    for (const std::size_t bytes : {std::size_t(0), std::size_t(1), kLargeBlockBytes - 1, kLargeBlockBytes,
                                    kLargeBlockBytes * 5 + 123}) {
        void* block = AllocateLargeBlock(bytes);
        ASSERT_NE(block, nullptr);
        if (bytes >= kLargeBlockBytes) {
            EXPECT_EQ(IntoHugePage(block), 0u) << bytes;
        }
        auto* chars = static_cast<unsigned char*>(block);
        for (std::size_t i = 0; i < bytes; i += 4096)
            chars[i] = static_cast<unsigned char>(i / 4096);
        if (bytes)
            chars[bytes - 1] = 0x5a;
        for (std::size_t i = 0; i + 1 < bytes; i += 4096)
            ASSERT_EQ(chars[i], static_cast<unsigned char>(i / 4096));
        if (bytes) {
            EXPECT_EQ(chars[bytes - 1], 0x5a);
        }
        FreeLargeBlock(block, bytes);
    }
}

// An element size that does not divide a huge page: the list starts within
// one element past the boundary, and filling it to its capacity and past it
// works as for any list.
TEST(LargeBlocks, ListsAndTextsOnHugePagesWorkAsAnyOther)
{
    struct Row
    {
        double Weight;
        int Count;
        QString Text;
    };
    static_assert(kHugePageBytes % sizeof(Row) != 0);
    for (const qsizetype capacity : {qsizetype(10), qsizetype(200000)}) {
        QList<Row> rows(HugePageArray<Row>(capacity));
        EXPECT_GE(rows.capacity(), capacity);
        const Row* start = rows.constData();
        for (qsizetype i = 0; i < capacity; ++i)
            rows.append({double(i), int(i), QString::number(i)});
        EXPECT_EQ(rows.constData(), start) << "filling to the capacity asked must not allocate again";
        if (capacity > 1000) {
            EXPECT_LT(IntoHugePage(start), sizeof(Row));
        }
        const QList<Row> shared = rows;
        rows.append({-1, -1, QStringLiteral("past")});
        rows.prepend({-2, -2, QStringLiteral("front")});
        ASSERT_EQ(rows.size(), capacity + 2);
        EXPECT_EQ(rows.first().Text, "front");
        EXPECT_EQ(rows.last().Text, "past");
        EXPECT_EQ(rows[capacity].Text, QString::number(capacity - 1));
        EXPECT_EQ(shared.size(), capacity) << "the copy taken before is untouched";
        EXPECT_EQ(shared.last().Text, QString::number(capacity - 1));
    }

    QString text(HugePageArray<char16_t>(1 << 20));
    EXPECT_GE(text.capacity(), 1 << 20);
    text.append(QStringLiteral("abc"));
    text.resize(1 << 20, QLatin1Char('x'));
    EXPECT_TRUE(text.startsWith("abcx"));
    EXPECT_EQ(text.size(), 1 << 20);
    EXPECT_EQ(text.constData()[text.size()], QChar(0)) << "ends in a zero as every QString does";
}
