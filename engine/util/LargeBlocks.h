#pragma once

#include <QArrayDataPointer>

#include <algorithm>
#include <cstddef>
#include <new>

// A ranking of a hundred thousand rows fills tens of megabytes of fresh
// memory at once, and on virtual machines every first touch of an ordinary
// 4 KB page is a trap costing microseconds: for the first report of a
// session that cost more than the query itself. Blocks of that size are
// asked to be backed by huge pages (2 MB), one trap for 512 ordinary ones.
// Where the system has no huge pages the advice is simply not taken.

inline constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

// Blocks from this size on are worth the advice.
inline constexpr std::size_t kLargeBlockBytes = std::size_t(1) << 20;

// A block of `bytes` that starts and ends on a huge-page boundary when it is
// large, so that all of it can be backed by huge pages; released with
// FreeLargeBlock with the same size. Throws std::bad_alloc like operator new.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block, std::size_t bytes) noexcept;

// Where the elements of a large array made at `data` start so that they lie
// on whole huge pages: the number of elements to skip (up to one huge page's
// worth), the pages from there advised. The block must reach at least one
// huge page past the last of the `count` elements.
std::size_t SkipToHugePage(const void* data, std::size_t elementSize, std::size_t count);

// Storage for a QList or QString of `capacity` elements, for a large one on
// whole huge pages: Qt allocates with malloc, whose large blocks start
// anywhere, and the part before a block's first huge-page boundary and after
// its last would be ordinary pages. The room around the elements is address
// space only, never touched. Appending up to `capacity` elements does not
// allocate again.
template <class T>
QArrayDataPointer<T> HugePageArray(qsizetype capacity)
{
    if (capacity < 0 || std::size_t(capacity) * sizeof(T) < kLargeBlockBytes)
        return QArrayDataPointer<T>(QTypedArrayData<T>::allocate(std::max<qsizetype>(capacity, 0)));
    const qsizetype pad = qsizetype(kHugePageBytes / sizeof(T)) + 1;
    auto [header, data] = QTypedArrayData<T>::allocate(capacity + 2 * pad);
    if (!header)
        throw std::bad_alloc();
    return QArrayDataPointer<T>(header, data + SkipToHugePage(data, sizeof(T), std::size_t(capacity)), 0);
}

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
    void deallocate(T* p, std::size_t n) noexcept { FreeLargeBlock(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};
