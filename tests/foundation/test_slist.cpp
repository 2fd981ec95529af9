#include "foundation/zvslist.h"
#include "foundation/zvstring.h"

#include <gtest/gtest.h>

#include <vector>

TEST(List, EmptyListHoldsNothing)
{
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
    EXPECT_EQ(capacities(static_cast<void*>(nullptr), 21), (std::vector<uint64>{8, 20, 38}));
    EXPECT_EQ(capacities(uint8(1), 161), (std::vector<uint64>{64, 160, 304}));
    EXPECT_EQ(capacities(char16_t(1), 33), (std::vector<uint64>{32, 80}));
    EXPECT_EQ(capacities(float32(1), 17), (std::vector<uint64>{16, 40}));
    EXPECT_EQ(capacities(zvvector3f{}, 6), (std::vector<uint64>{5, 12}));
    EXPECT_EQ(capacities(zvvector2d{}, 5), (std::vector<uint64>{4, 10}));
    EXPECT_EQ(zvslist<void*>::GrownCapacity(20), 38u);
    EXPECT_EQ(zvslist<void*>::GrownCapacity(38), 65u);
}

TEST(List, ClearKeepsStorageAndAppendsReuseIt)
{
    zvslist<int64> list;
    for (int i = 0; i < 5; ++i)
        list.Append(i);
    int64* storage = list.items;
    const uint32 allocations = zvmemory::AllocationCount();
    list.Clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 8u);
    for (int i = 0; i < 8; ++i)
        list.Append(i * 10);
    EXPECT_EQ(list.items, storage);
    EXPECT_EQ(zvmemory::AllocationCount(), allocations);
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
    EXPECT_EQ(live - zvmemory::LiveBytes(), int64(16 * sizeof(int32) + 16));
}

TEST(List, CopiesAllocateExactlyTheCountOrReuse)
{
    zvslist<int32> source;
    for (int i = 0; i < 5; ++i)
        source.Append(i);
    zvslist<int32> copy(source);
    EXPECT_EQ(copy.capacity, 5u);
    EXPECT_EQ(copy.count, 5);
    EXPECT_EQ(copy[4], 4);

    zvslist<int32> big;
    for (int i = 0; i < 17; ++i)
        big.Append(-i);
    int32* storage = big.items;
    big = source;  // capacity 40 suffices: storage reused
    EXPECT_EQ(big.items, storage);
    EXPECT_EQ(big.capacity, 40u);
    EXPECT_EQ(big.count, 5);

    zvslist<int32> small;
    small.Append(9);
    zvslist<int32> larger;
    for (int i = 0; i < 20; ++i)
        larger.Append(i);
    small = larger;  // 16 < 20: exactly the source count
    EXPECT_EQ(small.capacity, 20u);
    EXPECT_EQ(small[19], 19);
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
    EXPECT_EQ(names[10], names[0]);
    zvslist<zvstring> copy(names);
    EXPECT_EQ(copy[3], names[3]);
}

TEST(List, QuickSortOrdersPointerRanges)
{
    int values[] = {5, 3, 9, 1, 7, 3, 8};
    zvslist<int*> list;
    for (int& v : values)
        list.Append(&v);
    auto by_value = [](int* const& a, int* const& b) { return *a - *b; };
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
    list.QuickSort(0, 1, by_value);
    EXPECT_EQ(list[0], &b);
    list.QuickSort(0, 1, by_value);  // already ordered: no swap
    EXPECT_EQ(list[0], &b);
    EXPECT_EQ(list[1], &a);
}
