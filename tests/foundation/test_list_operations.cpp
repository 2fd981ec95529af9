// List operations shared by the element classes: pointer lists, string lists and byte records.
#include "foundation/zvmath_types.h"
#include "foundation/zvmemory.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// AppendList with an empty source allocates nothing. The first Append then grows 0 to 0 x 3/2 + 8
// = 8. Appending 20 more needs 21 slots, which is above the grown size 8 x 3/2 + 8 = 20, so the
// capacity becomes exactly 21.
TEST(ListOperations, AppendListGrowsOnceAndIgnoresAnEmptyList)
{
    int a = 0, b = 0, c = 0;
    zvslist<int*> list;
    zvslist<int*> empty;
    list.AppendList(empty);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.capacity, 0u);

    list.Append(&a);
    EXPECT_EQ(list.capacity, 8u);  // 0 x 3/2 + 8
    zvslist<int*> many;
    // Even i appends &c and odd i appends &b, so i = 0 lands at list[1] as &c and i = 19 lands at
    // list[20] as &b.
    for (int i = 0; i < 20; ++i)
        many.Append(i % 2 ? &b : &c);
    list.AppendList(many);  // needs 21, more than 8 x 3/2 + 8
    EXPECT_EQ(list.count, 21);
    EXPECT_EQ(list.capacity, 21u);
    EXPECT_EQ(list[0], &a);
    EXPECT_EQ(list[1], &c);
    EXPECT_EQ(list[20], &b);

    zvslist<int*> short_list;
    short_list.Append(&a);
    // Appending the list to itself takes the count from 1 to 2 within capacity 8, so no
    // reallocation happens while its own items are read.
    short_list.AppendList(short_list);  // itself: 2 of 8
    EXPECT_EQ(short_list.count, 2);
    EXPECT_EQ(short_list[1], &a);
}

TEST(ListOperations, ReserveMakesRoomOnceAndNeverShrinks)
{
    zvslist<int64> list;
    list.Append(7);
    // Reserve raises the capacity to exactly the requested 32 and keeps the element already
    // stored.
    list.Reserve(32);
    EXPECT_EQ(list.capacity, 32u);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list[0], 7);
    const int64* storage = list.items;
    // The allocation count and the items pointer stay the same across 31 more appends, which shows
    // that the 32 reserved slots hold all 32 items.
    const uint32 before = zvmemory::AllocationCount();
    for (int64 i = 1; i < 32; ++i)
        list.Append(i);
    EXPECT_EQ(zvmemory::AllocationCount(), before);
    EXPECT_EQ(list.items, storage);
    list.Reserve(4);  // smaller: nothing changes
    EXPECT_EQ(list.capacity, 32u);
    EXPECT_EQ(list.count, 32);
    EXPECT_EQ(list[31], 31);
}

TEST(ListOperations, CopyHasExactlyTheSourceCount)
{
    int a = 0, b = 0, c = 0;
    zvslist<int*> source;
    source.Append(&a);
    source.Append(&b);
    source.Append(&c);
    // The copy's capacity equals the source count (3), not the source capacity (8).
    const zvslist<int*> copy(source);
    EXPECT_EQ(copy.capacity, 3u);
    EXPECT_EQ(copy.count, 3);
    EXPECT_EQ(copy[2], &c);
    const zvslist<int*> empty_copy{zvslist<int*>()};
    EXPECT_EQ(empty_copy.items, nullptr);
    EXPECT_EQ(empty_copy.capacity, 0u);
}

// Each destructor call bumps the shared counter, so the test can count deletions.
struct counted
{
    explicit counted(int& deletions_in) : deletions(deletions_in) {}
    virtual ~counted() { ++deletions; }
    int& deletions;
};

TEST(ListOperations, DeleteAllDeletesEachItemOnceAndKeepsTheStorage)
{
    int deletions = 0;
    zvslist<counted*> list;
    list.Append(new counted(deletions));
    // Only two objects exist, so the expected 2 deletions means the null entry adds none.
    list.Append(nullptr);
    list.Append(new counted(deletions));
    const uint64 capacity = list.capacity;
    list.DeleteAll();
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(list.count, 0);
    // DeleteAll resets the count but keeps the allocated block and its capacity.
    EXPECT_EQ(list.capacity, capacity);
    EXPECT_NE(list.items, nullptr);
}

TEST(ListOperations, StringListsCopyAssignAndClear)
{
    zvslist<zvstring> list;
    list.Append(zvstring("one"));
    // A string list's first append gives capacity 4, not the 8 seen for pointer lists.
    EXPECT_EQ(list.capacity, 4u);  // strings grow by + 4
    list.Append(zvstring("two"));
    list.Append(zvstring("three"));

    const zvslist<zvstring> copy(list);
    EXPECT_EQ(copy.capacity, 3u);
    EXPECT_EQ(copy[2], zvstring("three"));

    zvslist<zvstring>& same = list;
    // Self-assignment through a reference must leave all three strings intact.
    list = same;
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list[0], zvstring("one"));
    EXPECT_EQ(list[2], zvstring("three"));

    zvslist<zvstring> target;
    target.Append(zvstring("old"));
    // Assignment replaces the single "old" entry with the copy's three strings.
    target = copy;
    EXPECT_EQ(target.count, 3);
    EXPECT_EQ(target[1], zvstring("two"));

    target.Clear();
    EXPECT_EQ(target.count, 0);
}

TEST(ListOperations, AssignBytesTakesWholeSixteenByteRecords)
{
    const zvvector2d records[3] = {{1, 2}, {3, 4}, {5, 6}};
    // The buffer holds 8 leading zero bytes followed by the three records copied in.
    uint8 bytes[8 + sizeof records] = {};
    std::memcpy(bytes + 8, records, sizeof records);

    zvslist<zvvector2d> list;
    // From offset 8, 40 bytes make 2 whole 16-byte records. The last 8 bytes are dropped, and the
    // capacity is exactly 2.
    list.AssignBytes(bytes, 8, 40);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.capacity, 2u);
    EXPECT_EQ(list[0].x, 1.0);
    EXPECT_EQ(list[1].y, 4.0);

    // 15 bytes are less than one record, so the list ends up empty.
    list.AssignBytes(bytes, 8, 15);
    EXPECT_EQ(list.count, 0);

    // 48 bytes are exactly 3 records.
    list.AssignBytes(bytes, 8, 48);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.capacity, 3u);
    EXPECT_EQ(list[2].x, 5.0);
}
}  // namespace
