/*
 * Keeps the table in a power-of-two bucket array from zvmemory; the hash's low bits pick a bucket
 * and Find scans it linearly. A bucket's entries sit inline until a fifth arrives, then all move
 * to a heap array that grows by half plus four. Until Init runs, Insert refuses and Find returns
 * null.
 */
#include "foundation/zvhashtable.h"

#include "foundation/zvmemory.h"

#include <cstring>
#include <new>

void zvhashtable::Init(int64 requested)
{
    FreeBuckets();
    int64 n = kMinimumBuckets;
    // Doubling stops before it could overflow; no caller asks for anything near that.
    while (n < requested && n < (int64(1) << 40))
        n *= 2;
    void* block = zvmemory::Allocate(static_cast<uint64>(n) * sizeof(zvhashtable_bucket), "zvhashtable", false);
    if (!block)
        throw std::bad_alloc();
    buckets = static_cast<zvhashtable_bucket*>(block);
    for (int64 i = 0; i < n; ++i)
        ::new (static_cast<void*>(buckets + i)) zvhashtable_bucket();
    bucket_count = n;
    entry_count = 0;
}

bool zvhashtable::Insert(uint64 hash, void* object)
{
    // Checked before the bucket is touched, so a duplicate leaves the table unchanged.
    if (bucket_count == 0 || FindEntry(hash))
        return false;
    zvhashtable_bucket& bucket = *BucketOf(hash);
    if (bucket.count == bucket.capacity)
    {
        // Capacity steps 4, 10, 19, 32 (19 * 3 / 2 is 28 in integers).
        const int32 grown = bucket.capacity * 3 / 2 + 4;
        auto* moved = static_cast<zvhashtable_entry*>(
            zvmemory::Allocate(static_cast<uint64>(grown) * sizeof(zvhashtable_entry), "zvhashtable", false));
        if (!moved)
            throw std::bad_alloc();
        // A byte copy is enough for a pointer and hash pair. After this the inline entries are
        // left unused, since Entries() prefers heap_entries.
        std::memcpy(static_cast<void*>(moved), bucket.Entries(), static_cast<uint64>(bucket.count) * sizeof(zvhashtable_entry));
        zvmemory::Free(bucket.heap_entries);
        bucket.heap_entries = moved;
        bucket.capacity = grown;
    }
    bucket.Entries()[bucket.count++] = zvhashtable_entry{object, hash};
    ++entry_count;
    return true;
}

void* zvhashtable::Find(uint64 hash) const
{
    const zvhashtable_entry* entry = FindEntry(hash);
    return entry ? entry->object : nullptr;
}

const zvhashtable_entry* zvhashtable::FindEntry(uint64 hash) const
{
    if (bucket_count == 0)
        return nullptr;
    const zvhashtable_bucket& bucket = *BucketOf(hash);
    const zvhashtable_entry* entries = bucket.Entries();
    for (int32 i = 0; i < bucket.count; ++i)
        if (entries[i].hash == hash)
            return entries + i;
    return nullptr;
}

void zvhashtable::FreeBuckets()
{
    for (int64 i = 0; i < bucket_count; ++i)
        zvmemory::Free(buckets[i].heap_entries);
    zvmemory::Free(buckets);
    buckets = nullptr;
    bucket_count = 0;
    entry_count = 0;
}
