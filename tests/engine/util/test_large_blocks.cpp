// Large buffers start on a huge-page boundary, so all of them can be backed
// by huge pages; small ones are ordinary blocks. Both hold what is put in
// them through every growth of a vector.

#include "util/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(LargeBlocks, LargeVectorsStartOnAHugePageAndKeepTheirContentsAsTheyGrow)
{
    std::vector<std::int64_t, LargeBlockAllocator<std::int64_t>> values;
    for (std::int64_t i = 0; i < 600000; ++i) // grows from a few bytes past 4 MB
        values.push_back(i * 3);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % (std::uintptr_t(2) << 20), 0u);
    for (std::int64_t i = 0; i < 600000; i += 997)
        ASSERT_EQ(values[size_t(i)], i * 3);
    values.clear();
    values.shrink_to_fit();
    EXPECT_EQ(values.capacity(), 0u);
}

TEST(LargeBlocks, AdviceOnAnyBlockLeavesItUsable)
{
    // Blocks too small for a whole huge page, and a null one, are left alone.
    for (const std::size_t bytes : {std::size_t(0), std::size_t(1), kLargeBlockBytes, kLargeBlockBytes * 5 + 123}) {
        void* block = AllocateLargeBlock(bytes);
        ASSERT_NE(block, nullptr);
        AdviseHugePages(block, bytes);
        auto* chars = static_cast<unsigned char*>(block);
        for (std::size_t i = 0; i < bytes; i += 4096)
            chars[i] = static_cast<unsigned char>(i);
        for (std::size_t i = 0; i < bytes; i += 4096)
            ASSERT_EQ(chars[i], static_cast<unsigned char>(i));
        FreeLargeBlock(block);
    }
    AdviseHugePages(nullptr, kLargeBlockBytes * 4);
}
