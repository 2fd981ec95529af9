/*
 * Tests zvhashtable sizing and bucket behaviour. Init turns the requested size into a power of two
 * of at least eight buckets, and hashes that share a bucket grow it into heap storage. A repeated
 * hash is refused and the first object is kept, and FreeBuckets leaves an empty table in which
 * Insert fails.
 */
#include "foundation/zvhashtable.h"

#include <gtest/gtest.h>

TEST(HashTable, BucketCountIsAPowerOfTwoOfAtLeastEight)
{
    const struct
    {
        int64 requested;
        int64 buckets;
    } cases[] = {{1000, 1024}, {3, 8}, {0, 8}, {8, 8}, {9, 16}, {1024, 1024}, {-4, 8}};
    for (const auto& c : cases)
    {
        zvhashtable table;
        table.Init(c.requested);
        EXPECT_EQ(table.bucket_count, c.buckets) << c.requested;
        EXPECT_EQ(table.entry_count, 0);
        for (int64 i = 0; i < table.bucket_count; ++i)
            ASSERT_EQ(table.buckets[i].count, 0);
    }
}

TEST(HashTable, FindsEveryEntryOfAGrowingBucketAndKeepsTheFirstUnderAHash)
{
    zvhashtable table;
    table.Init(8);
    int objects[7] = {};
    // Hashes 5, 13, 21, ... share bucket 5 of 8; the sixth entry moves the bucket to the heap.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(table.Insert(5 + 8 * uint64(i), &objects[i]));
    // Six colliding inserts leave the bucket with six entries, capacity 10 and heap storage.
    EXPECT_EQ(table.buckets[5].count, 6);
    EXPECT_EQ(table.buckets[5].capacity, 10);
    EXPECT_NE(table.buckets[5].heap_entries, nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(table.Find(5 + 8 * uint64(i)), &objects[i]) << i;
    EXPECT_EQ(table.Find(6), nullptr);
    // 5 + 48 = 53 also falls in bucket 5 but was never inserted, so Find must compare full hashes,
    // not only the bucket.
    EXPECT_EQ(table.Find(5 + 8 * 6), nullptr);

    // Inserting the repeated hash 13 fails, keeps the stored object and does not raise
    // entry_count.
    EXPECT_FALSE(table.Insert(13, &objects[6]));
    EXPECT_EQ(table.Find(13), &objects[1]);
    EXPECT_EQ(table.entry_count, 6);

    table.FreeBuckets();
    EXPECT_EQ(table.buckets, nullptr);
    EXPECT_EQ(table.bucket_count, 0);
    EXPECT_EQ(table.entry_count, 0);
    EXPECT_EQ(table.Find(13), nullptr);
    EXPECT_FALSE(table.Insert(13, &objects[0]));
}
