/*
 * Checks the zvmemory heap through its counters: AllocationCount, FreeCount and LiveBytes are read
 * before and after each operation, and the differences are asserted. Allocate places a 16-byte
 * header before the returned pointer, recording the block start and the total size. Reallocate
 * counts as one free plus one allocation, and AllocateBlock records carry no header. Global new
 * and delete are shown to use the same counters, with zero-filled memory, over-aligned placement
 * and a throw on failure.
 */
#include "foundation/zvmemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
struct counters
{
    // Default member initialisers read the counters when an object is built, so declaring one
    // takes a snapshot. Tests compare differences against it, so allocations made earlier do not
    // matter.
    uint32 allocations = zvmemory::AllocationCount();
    uint32 frees = zvmemory::FreeCount();
    int64 live = zvmemory::LiveBytes();
};
}  // namespace

TEST(Memory, HeaderRecordsBlockStartAndTotalSize)
{
    void* p = zvmemory::Allocate(24, "test", false);
    ASSERT_NE(p, nullptr);
    uint64 header[2];
    std::memcpy(header, static_cast<char*>(p) - 16, 16);
    // The first word is the address of the block itself, 16 bytes below p. The second is the total
    // size: 24 requested plus 16 for the header, which makes 40.
    EXPECT_EQ(header[0], reinterpret_cast<uint64>(static_cast<char*>(p) - 16));
    EXPECT_EQ(header[1], 24u + 16u);
    zvmemory::Free(p);
}

TEST(Memory, AllocateZeroBytesCountsTheHeader)
{
    counters before;
    void* p = zvmemory::Allocate(0, "test", true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(zvmemory::AllocationCount() - before.allocations, 1u);
    // Zero bytes still cost the 16-byte header in LiveBytes.
    EXPECT_EQ(zvmemory::LiveBytes() - before.live, 16);
    zvmemory::Free(p);
    EXPECT_EQ(zvmemory::FreeCount() - before.frees, 1u);
    EXPECT_EQ(zvmemory::LiveBytes(), before.live);
}

TEST(Memory, ZeroFillAndFreeOfNull)
{
    auto* p = static_cast<unsigned char*>(zvmemory::Allocate(100, "test", true));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(p[i], 0);
    zvmemory::Free(p);
    counters before;
    zvmemory::Free(nullptr);
    EXPECT_EQ(zvmemory::FreeCount(), before.frees);
    EXPECT_EQ(zvmemory::LiveBytes(), before.live);
}

TEST(Memory, ReallocateOfNullIsAPlainAllocation)
{
    counters before;
    void* p = zvmemory::Reallocate(nullptr, 8, "test");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(zvmemory::AllocationCount() - before.allocations, 1u);
    EXPECT_EQ(zvmemory::FreeCount(), before.frees);
    // 8 bytes plus the 16-byte header make 24.
    EXPECT_EQ(zvmemory::LiveBytes() - before.live, 24);
    zvmemory::Free(p);
}

TEST(Memory, ReallocateKeepsContentsAndCountsOneFreeOneAllocation)
{
    auto* p = static_cast<char*>(zvmemory::Allocate(10, "test", false));
    std::memcpy(p, "abcdefghij", 10);
    counters before;
    auto* q = static_cast<char*>(zvmemory::Reallocate(p, 1000, "test"));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::memcmp(q, "abcdefghij", 10), 0);
    EXPECT_EQ(zvmemory::AllocationCount() - before.allocations, 1u);
    EXPECT_EQ(zvmemory::FreeCount() - before.frees, 1u);
    // Both blocks carry a header, so the change in live bytes is just 1000 - 10 = 990.
    EXPECT_EQ(zvmemory::LiveBytes() - before.live, 1000 - 10);
    zvmemory::Free(q);
}

TEST(Memory, BlocksCarryNoHeader)
{
    zvmemory_block block;
    counters before;
    zvmemory::AllocateBlock(zvmemory::BlockAllocator(), block, 64, true, "lz_allocator");
    ASSERT_NE(block.data, nullptr);
    EXPECT_EQ(block.base, block.data);
    // block.size is exactly the 64 requested and base equals data, so no header sits in front.
    EXPECT_EQ(block.size, 64u);
    EXPECT_EQ(zvmemory::LiveBytes() - before.live, 64);
    zvmemory::FreeBlock(zvmemory::BlockAllocator(), block);
    EXPECT_EQ(block.data, nullptr);
    EXPECT_EQ(block.base, nullptr);
    EXPECT_EQ(block.size, 0u);
    EXPECT_EQ(zvmemory::LiveBytes(), before.live);
    EXPECT_EQ(zvmemory::FreeCount() - before.frees, 1u);
    zvmemory::FreeBlock(zvmemory::BlockAllocator(), block);  // empty record: nothing
    EXPECT_EQ(zvmemory::FreeCount() - before.frees, 1u);
}

TEST(Memory, GlobalNewGoesThroughTheEngineHeapZeroFilled)
{
    counters before;
    auto* values = new int[50];
    EXPECT_EQ(zvmemory::AllocationCount() - before.allocations, 1u);
    // 50 ints plus the 16-byte header. The memory comes back zero-filled, even though new int[50]
    // leaves the values indeterminate in the language.
    EXPECT_EQ(zvmemory::LiveBytes() - before.live, int64(50 * sizeof(int) + 16));
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(values[i], 0);
    delete[] values;
    EXPECT_EQ(zvmemory::LiveBytes(), before.live);
}

TEST(Memory, OverAlignedNewIsAlignedAndFreedThroughTheHeader)
{
    struct alignas(64) wide
    {
        char bytes[64];
    };
    counters before;
    auto holder = std::make_unique<wide>();
    // The 64-byte alignment must hold, and freeing must bring LiveBytes back to its earlier value.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(holder.get()) % 64, 0u);
    holder.reset();
    EXPECT_EQ(zvmemory::LiveBytes(), before.live);
}

TEST(Memory, FailedNewThrowsInsteadOfReturningNull)
{
    // volatile keeps the 2^62-byte request from being known at compile time. The throwing form
    // must raise std::bad_alloc, and the nothrow form must return null.
    volatile std::size_t huge = std::size_t(1) << 62;
    EXPECT_THROW(::operator delete(::operator new(huge)), std::bad_alloc);
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
}
