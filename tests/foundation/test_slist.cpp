/*
 * Tests for zvslist, a growable list whose items, count and capacity fields are public and are
 * read, and sometimes overwritten, directly here. The tests pin down the capacity each growth step
 * picks, when storage is reused or given back, and how copies size their blocks. They also check
 * that a failed allocation throws std::bad_alloc and leaves items, count and capacity as they
 * were. Allocation counts and live bytes come from zvmemory and are compared before and after a
 * step, so each check needs nothing else to allocate in between. The last test drives a list into
 * a real address-space limit inside a child process.
 */
#include "foundation/zvslist.h"
#include "foundation/zvmath_types.h"
#include "foundation/zvstring.h"

#include "zvtest_child.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <new>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

TEST(List, EmptyListHoldsNothing)
{
    // A default list owns no block: items stays null until something is stored.
    zvslist<int32> list;
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 0u);
    EXPECT_FALSE(list.HasItems());
}

TEST(List, GrowthRuleDependsOnItemSize)
{
    struct case_
    {
        uint64 item_size;
        std::vector<uint64> capacities;
    };
    // Appends the same sample the given number of times and records each distinct capacity in
    // order, so the result lists every growth step the list took.
    auto capacities = [](auto sample, int appends) {
        zvslist<decltype(sample)> list;
        std::vector<uint64> seen;
        for (int i = 0; i < appends; ++i)
        {
            list.Append(sample);
            if (seen.empty() || seen.back() != list.capacity)
                seen.push_back(list.capacity);
        }
        return seen;
    };
    // 21 pointer appends cross two growths: the 9th append outgrows 8 and the 21st outgrows 20,
    // giving 8, 20, 38.
    EXPECT_EQ(capacities(static_cast<void*>(nullptr), 21), (std::vector<uint64>{8, 20, 38}));
    EXPECT_EQ(capacities(uint8(1), 161), (std::vector<uint64>{64, 160, 304}));
    EXPECT_EQ(capacities(char16_t(1), 33), (std::vector<uint64>{32, 80}));
    EXPECT_EQ(capacities(float32(1), 17), (std::vector<uint64>{16, 40}));
    EXPECT_EQ(capacities(zvvector3f{}, 6), (std::vector<uint64>{5, 12}));
    EXPECT_EQ(capacities(zvvector2d{}, 5), (std::vector<uint64>{4, 10}));
    // GrownCapacity gives the next step directly, so steps beyond the appended range are checked
    // without allocating: 20 goes to 38, and 38 goes to 65.
    EXPECT_EQ(zvslist<void*>::GrownCapacity(20), 38u);
    EXPECT_EQ(zvslist<void*>::GrownCapacity(38), 65u);
}

TEST(List, ClearKeepsStorageAndAppendsReuseIt)
{
    zvslist<int64> list;
    for (int i = 0; i < 5; ++i)
        list.Append(i);
    int64* storage = list.items;
    // Taken after the five appends, so only allocations made by Clear and the appends that follow
    // are counted.
    const uint32 allocations = zvmemory::AllocationCount();
    list.Clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 8u);
    // Eight appends exactly fill the kept capacity of 8, so neither the block nor the allocation
    // count may change.
    for (int i = 0; i < 8; ++i)
        list.Append(i * 10);
    EXPECT_EQ(list.items, storage);
    EXPECT_EQ(zvmemory::AllocationCount(), allocations);
    // The ninth item overflows capacity 8, so the list grows to 20 and keeps the earlier items at
    // their indices.
    list.Append(80);
    EXPECT_EQ(list.capacity, 20u);
    EXPECT_EQ(list[7], 70);
    EXPECT_EQ(list[8], 80);
}

TEST(List, ReleaseGivesStorageBack)
{
    zvslist<int32> list;
    list.Append(1);
    const int64 live = zvmemory::LiveBytes();
    list.Release();
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 0u);
    // Capacity for int32 starts at 16. The expected drop in live bytes is those 16 items plus 16
    // more bytes that the memory counter charges for the block.
    EXPECT_EQ(live - zvmemory::LiveBytes(), int64(16 * sizeof(int32) + 16));
}

TEST(List, CopiesAllocateExactlyTheCountOrReuse)
{
    zvslist<int32> source;
    for (int i = 0; i < 5; ++i)
        source.Append(i);
    // Copy construction allocates exactly the source count, 5, not the source capacity of 8.
    zvslist<int32> copy(source);
    EXPECT_EQ(copy.capacity, 5u);
    EXPECT_EQ(copy.count, 5);
    EXPECT_EQ(copy[4], 4);

    zvslist<int32> big;
    // Seventeen appends push the capacity from 16 to 40.
    for (int i = 0; i < 17; ++i)
        big.Append(-i);
    int32* storage = big.items;
    big = source;  // capacity 40 suffices: storage reused
    EXPECT_EQ(big.items, storage);
    EXPECT_EQ(big.capacity, 40u);
    EXPECT_EQ(big.count, 5);

    zvslist<int32> small;
    small.Append(9);
    // larger reaches capacity 40 while holding 20 items, so a copy with capacity 20 shows that the
    // count, not the capacity, sets the size.
    zvslist<int32> larger;
    for (int i = 0; i < 20; ++i)
        larger.Append(i);
    small = larger;  // 16 < 20: exactly the source count
    EXPECT_EQ(small.capacity, 20u);
    EXPECT_EQ(small[19], 19);
}

// The profile presets: pairs of a constant table copied into a list of exactly their count.
TEST(List, CopyFromRangeTakesExactlyTheRange)
{
    const zvvector2d pairs[] = {{0, 1.5}, {3048, 2.5}, {9144, -4}};
    zvslist<zvvector2d> list;
    // Nine appends leave capacity 10, so an exact capacity of 3 afterwards shows the old block was
    // replaced rather than reused.
    for (int i = 0; i < 9; ++i)
        list.Append({-1, -1});
    list.CopyFromRange(pairs, pairs + 3);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.capacity, 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(list[i].x, pairs[i].x);
        EXPECT_EQ(list[i].y, pairs[i].y);
    }
    // The list must own its copy rather than point at the source array.
    EXPECT_NE(list.items, pairs);

    // A part of the list itself: copied before the old storage goes.
    list.CopyFromRange(list.items + 1, list.items + 3);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.capacity, 2u);
    EXPECT_EQ(list[0].x, 3048.0);
    EXPECT_EQ(list[1].y, -4.0);

    // Empty and reversed ranges leave no storage behind.
    const int64 live = zvmemory::LiveBytes();
    // Each range, with equal ends or with the end before the start, must free the one-item block
    // that Append made instead of keeping an empty allocation.
    for (const auto& range : {std::pair{pairs, pairs}, std::pair{pairs + 2, pairs}})
    {
        zvslist<zvvector2d> copy;
        copy.Append({7, 7});
        copy.CopyFromRange(range.first, range.second);
        EXPECT_EQ(copy.items, nullptr);
        EXPECT_EQ(copy.count, 0);
        EXPECT_EQ(copy.capacity, 0u);
    }
    // A null range empties the list in the same way.
    list.CopyFromRange(nullptr, nullptr);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.capacity, 0u);
    // LE rather than EQ, since freeing list's two-item block drops live bytes below the mark taken
    // earlier.
    EXPECT_LE(zvmemory::LiveBytes(), live);
}

// Owning items are copied, not shared.
TEST(List, CopyFromRangeCopiesOwningItems)
{
    // Changing list[0] afterwards must leave names[0] as it was, which shows each item got its own
    // copy.
    const zvstring names[] = {zvstring("a-name-long-enough-for-the-heap-0"), zvstring("a-name-long-enough-for-the-heap-1")};
    zvslist<zvstring> list;
    list.CopyFromRange(names, names + 2);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list[1], names[1]);
    list[0] = zvstring("changed");
    EXPECT_EQ(names[0], zvstring("a-name-long-enough-for-the-heap-0"));
}

TEST(List, OwningItemsAreMovedOnGrowth)
{
    zvslist<zvstring> names;
    for (int i = 0; i < 10; ++i)
        names.Append(zvstring::Concat("a-rather-long-name-that-lives-on-the-heap-", "x") + char('0' + i));
    EXPECT_EQ(names.capacity, 10u);  // 4, then 10
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(names[i][names[i].Length() - 1], char16_t('0' + i));
    // Appending an item of the list itself while it grows.
    names.Append(names[0]);
    // names[0] was read from the old block while the full list (count 10, capacity 10) had to
    // grow; equality shows the value was taken before that block went.
    EXPECT_EQ(names[10], names[0]);
    // Copying the grown list must give each item its own copy.
    zvslist<zvstring> copy(names);
    EXPECT_EQ(copy[3], names[3]);
}

TEST(List, QuickSortOrdersPointerRanges)
{
    int values[] = {5, 3, 9, 1, 7, 3, 8};
    zvslist<int*> list;
    for (int& v : values)
        list.Append(&v);
    // The comparator returns the difference of the pointed-to values, so the list of pointers is
    // ordered by value.
    auto by_value = [](int* const& a, int* const& b) { return *a - *b; };
    // Both bounds are inclusive indices, so the last index is count - 1.
    list.QuickSort(0, list.count - 1, by_value);
    std::vector<int> sorted;
    for (int* p : list)
        sorted.push_back(*p);
    EXPECT_EQ(sorted, (std::vector<int>{1, 3, 3, 5, 7, 8, 9}));
}

TEST(List, QuickSortEdgeRanges)
{
    int a = 2, b = 1;
    zvslist<int*> list;
    list.Append(&a);
    list.Append(&b);
    auto by_value = [](int* const& x, int* const& y) { return *x - *y; };
    list.QuickSort(1, 0, by_value);  // first > last: unchanged
    EXPECT_EQ(list[0], &a);
    // Two items out of order: one call swaps them.
    list.QuickSort(0, 1, by_value);
    EXPECT_EQ(list[0], &b);
    list.QuickSort(0, 1, by_value);  // already ordered: no swap
    EXPECT_EQ(list[0], &b);
    EXPECT_EQ(list[1], &a);
}

namespace
{
// Lists whose count and capacity claim more items than any heap can hold, over a few real items:
// growth and copies must fail before they touch the claimed items.
template <typename T>
struct claimed_list
{
    zvslist<T> list;
    // The block the real items live in, kept so a test can check that a failed call did not
    // replace it.
    T* storage = nullptr;
    // The true count and capacity, which the destructor restores so the list frees only items that
    // exist.
    int64 real_count = 0;
    uint64 real_capacity = 0;

    claimed_list(std::initializer_list<T> values, uint64 claimed)
    {
        for (const T& v : values)
            list.Append(v);
        storage = list.items;
        real_count = list.count;
        real_capacity = list.capacity;
        // From here on the list claims far more items than its block holds; only calls that fail
        // before reading items may be made.
        list.count = int64(claimed);
        list.capacity = claimed;
    }
    ~claimed_list()
    {
        // Runs before the list member is destroyed, because members are destroyed after the
        // destructor body.
        list.count = real_count;
        list.capacity = real_capacity;
    }
};

// Checks that the list still points at the same block, with the same count and capacity, and that
// its first values.size() items are unchanged.
template <typename T>
void ExpectUnchanged(const zvslist<T>& list, const T* storage, int64 count, uint64 capacity, std::vector<T> values)
{
    EXPECT_EQ(list.items, storage);
    EXPECT_EQ(list.count, count);
    EXPECT_EQ(list.capacity, capacity);
    for (size_t k = 0; k < values.size(); ++k)
        EXPECT_EQ(list.items[k], values[k]);
}
}  // namespace

TEST(List, FailedGrowthThrowsAndKeepsTheList)
{
    // Plain items grow through Reallocate, owning items through a new block; the last claim is so
    // large that the grown capacity would not fit 64 bits.
    for (uint64 claimed : {uint64(1) << 62, uint64(1) << 63})
    {
        // The list is already at its claimed capacity, so an append forces a growth whose size no
        // allocator can grant.
        claimed_list<uint8> bytes({7, 8, 9}, claimed);
        EXPECT_THROW(bytes.list.Append(uint8(10)), std::bad_alloc) << claimed;
        // AppendNew takes the same growth path without a value to copy.
        EXPECT_THROW(bytes.list.AppendNew(), std::bad_alloc) << claimed;
        ExpectUnchanged(bytes.list, bytes.storage, int64(claimed), claimed, std::vector<uint8>{7, 8, 9});
    }
    const zvstring a("first-name-long-enough-to-live-on-the-heap-of-the-engine");
    const zvstring b("second");
    claimed_list<zvstring> names({a, b}, uint64(1) << 55);
    // The first append passes an item of the list itself, which must throw before that item is
    // read from its old place; the second moves a temporary instead.
    EXPECT_THROW(names.list.Append(names.list[0]), std::bad_alloc);
    EXPECT_THROW(names.list.Append(zvstring("moved")), std::bad_alloc);
    ExpectUnchanged(names.list, names.storage, int64(1) << 55, uint64(1) << 55, std::vector<zvstring>{a, b});
}

TEST(List, FailedCopyThrowsAndKeepsTheTarget)
{
    // Copying 2^61 int32 items needs more bytes than any heap holds, so both the copy constructor
    // and assignment must throw.
    claimed_list<int32> numbers({1, 2, 3}, uint64(1) << 61);
    EXPECT_THROW(zvslist<int32> copy(numbers.list), std::bad_alloc);
    zvslist<int32> target;
    target.Append(5);
    target.Append(6);
    int32* storage = target.items;
    EXPECT_THROW(target = numbers.list, std::bad_alloc);
    // The target keeps its block, its two items and the capacity of 16 from its two appends.
    ExpectUnchanged(target, storage, 2, 16, std::vector<int32>{5, 6});

    const zvstring kept("kept-name-long-enough-to-live-on-the-heap-of-the-engine");
    claimed_list<zvstring> names({zvstring("x")}, uint64(1) << 58);
    zvslist<zvstring> named;
    named.Append(kept);
    zvstring* named_storage = named.items;
    EXPECT_THROW(zvslist<zvstring> copy(names.list), std::bad_alloc);
    EXPECT_THROW(named = names.list, std::bad_alloc);
    ExpectUnchanged(named, named_storage, 1, 4, std::vector<zvstring>{kept});
    // A copy that fits still works on the same lists afterwards.
    zvslist<zvstring> copy(named);
    // A later copy of named that fits still yields the kept name.
    EXPECT_EQ(copy[0], kept);
}

TEST(List, ExhaustedAddressSpaceEndsGrowthCleanly)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
#else
    // The work runs in a child process so the address-space limit, and any crash, stay out of the
    // test runner. The child's return value is its exit code, and each nonzero code marks one
    // failed check.
    const zvtest_child_result r = zvtest_run_in_child(
        [] {
            // Room for the process as it is plus 192 MB: the list runs into the limit on its own.
            unsigned long pages = 0;
            // The first field of /proc/self/statm is the process's total size in pages; if it
            // cannot be read, the child returns 10.
            if (std::FILE* f = std::fopen("/proc/self/statm", "r"))
            {
                if (std::fscanf(f, "%lu", &pages) != 1)
                    pages = 0;
                std::fclose(f);
            }
            if (pages == 0)
                return 10;
            // For example, 50000 pages of 4096 bytes plus 192 << 20 bytes allow about 387 MiB in
            // all.
            const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(192) << 20);
            const rlimit limit{room, room};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                return 11;
            zvslist<uint64> list;
            uint64 next = 0;
            for (;;)
            {
                // Block, capacity and count are read before each append, so an append that throws
                // can be checked against them.
                uint64* storage = list.items;
                const uint64 capacity = list.capacity;
                try
                {
                    list.Append(next * 2654435761u);
                    ++next;
                }
                catch (const std::bad_alloc&)
                {
                    // The failed append must leave the block, capacity and count exactly as
                    // before, with count equal to the number of items stored.
                    if (list.items != storage || list.capacity != capacity || list.count != int64(next))
                        return 12;
                    break;
                }
                // 2^28 uint64 items take 2 GiB, far past the 192 MB of room.
                if (next > (uint64(1) << 28))
                    return 13;  // the limit never bit
            }
            // At least 2^20 items, 8 MiB, must fit before the limit is reached.
            if (next < (uint64(1) << 20))
                return 14;
            // Every stored item must still hold the value written for its index.
            for (uint64 k = 0; k < next; ++k)
                if (list.items[k] != k * 2654435761u)
                    return 15;
            // After the failure the list must still work: it is cleared and appended to again.
            list.Clear();
            list.Append(1);
            return list.count == 1 && list.items[0] == 1 ? 0 : 16;
        },
        60);
    // exited is false when the child ended by a signal, whose number is then reported.
    EXPECT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.exit_code, 0);
#endif
}
