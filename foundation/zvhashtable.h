#pragma once
// Map from a 64-bit hash to an object: a power-of-two bucket array whose buckets keep four entries
// inline and move to the heap beyond that. The first object stored under a hash keeps it.
#include "foundation/zvtypes.h"

struct zvhashtable_entry
{
    void* object = nullptr;
    uint64 hash = 0;
};

struct zvhashtable_bucket
{
    static constexpr int32 kInlineEntries = 4;

    zvhashtable_entry inline_entries[kInlineEntries];
    zvhashtable_entry* heap_entries = nullptr;  // all entries once the inline ones are full
    int32 count = 0;
    int32 capacity = kInlineEntries;

    zvhashtable_entry* Entries() { return heap_entries ? heap_entries : inline_entries; }
    const zvhashtable_entry* Entries() const { return heap_entries ? heap_entries : inline_entries; }
};

class zvhashtable
{
public:
    static constexpr int64 kMinimumBuckets = 8;

    int64 entry_count = 0;
    int64 bucket_count = 0;
    zvhashtable_bucket* buckets = nullptr;

    zvhashtable() = default;
    zvhashtable(const zvhashtable&) = delete;
    zvhashtable& operator=(const zvhashtable&) = delete;
    ~zvhashtable() { FreeBuckets(); }

    // Empty buckets for about requested entries: the next power of two, at least 8. Frees what the
    // table held before.
    void Init(int64 requested);
    // False, with nothing stored, when the hash is already present or the table has no buckets.
    bool Insert(uint64 hash, void* object);
    // The object stored under the hash, or null.
    void* Find(uint64 hash) const;
    // Frees every bucket's heap entries and the bucket array, and zeroes the table.
    void FreeBuckets();

private:
    const zvhashtable_entry* FindEntry(uint64 hash) const;
    zvhashtable_bucket* BucketOf(uint64 hash) const
    {
        return buckets + (hash & static_cast<uint64>(bucket_count - 1));
    }
};
