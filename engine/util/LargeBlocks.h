#pragma once

#include <cstddef>
#include <new>

// A ranking of a hundred thousand rows fills tens of megabytes of fresh
// memory at once, and on virtual machines every first touch of an ordinary
// 4 KB page is a trap costing microseconds: for the first report of a
// session that cost more than the query itself. Blocks of that size are
// asked to be backed by huge pages (2 MB), one trap for 512 ordinary ones.
// Where the system has no huge pages the advice is simply not taken.

// Blocks from this size on are worth the advice.
inline constexpr std::size_t kLargeBlockBytes = std::size_t(1) << 20;

// Advises the whole 2 MB pages inside `block` that nothing has touched yet.
// For a block just allocated by a library (a reserved QString or QList);
// blocks smaller than kLargeBlockBytes are left alone.
void AdviseHugePages(const void* block, std::size_t bytes);

// A block of `bytes` that starts and ends on a huge-page boundary when it is
// large, so that all of it can be backed by huge pages; released with
// FreeLargeBlock. Throws std::bad_alloc like operator new.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block) noexcept;

// For std::vector buffers that grow to hundreds of thousands of entries.
template <class T>
struct LargeBlockAllocator
{
    using value_type = T;

    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLargeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { FreeLargeBlock(p); }

    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};
