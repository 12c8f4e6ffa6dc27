#include "util/LargeBlocks.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::uintptr_t kHugePage = kHugePageBytes;

std::uintptr_t UpToHugePage(std::uintptr_t at)
{
    return (at + kHugePage - 1) & ~(kHugePage - 1);
}

bool IsLarge(std::size_t bytes)
{
    return bytes >= kLargeBlockBytes && bytes <= std::size_t(-1) / 2;
}

// Advice only: a system without huge pages refuses it and the memory works
// as before.
void AdviseHugePages(std::uintptr_t from, std::uintptr_t to)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)from;
    (void)to;
#endif
}

} // namespace

std::size_t SkipToHugePage(const void* data, std::size_t elementSize, std::size_t count)
{
#if defined(__linux__)
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t boundary = UpToHugePage(start);
    const std::size_t skip = (boundary - start + elementSize - 1) / elementSize;
    AdviseHugePages(boundary, UpToHugePage(start + (skip + count) * elementSize));
    return skip;
#else
    (void)data;
    (void)elementSize;
    (void)count;
    return 0;
#endif
}

void* AllocateLargeBlock(std::size_t bytes)
{
    if (!IsLarge(bytes)) {
        if (void* block = std::malloc(bytes ? bytes : 1))
            return block;
        throw std::bad_alloc();
    }
    const std::size_t rounded = UpToHugePage(bytes);
#if defined(__linux__)
    // A mapping of its own: memory from malloc may be a part of the heap that
    // was used before, and a huge page cannot back a 2 MB stretch of which
    // some ordinary pages are already there. The mapping is made one huge
    // page longer and trimmed to a boundary at both ends.
    void* mapped = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = UpToHugePage(start);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + rounded + kHugePage - (aligned + rounded))
        munmap(reinterpret_cast<void*>(aligned + rounded), tail);
    AdviseHugePages(aligned, aligned + rounded);
    return reinterpret_cast<void*>(aligned);
#else
    if (void* block = std::aligned_alloc(kHugePage, rounded))
        return block;
    throw std::bad_alloc();
#endif
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
#if defined(__linux__)
    if (IsLarge(bytes)) {
        munmap(block, UpToHugePage(bytes));
        return;
    }
#else
    (void)bytes;
#endif
    std::free(block);
}
