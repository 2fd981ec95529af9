#pragma once
// Engine heap layer: a 16-byte header in front of every block and three process-wide counters.
#include "foundation/zvtypes.h"
#include <atomic>

struct zvmemory_block
{
    void* data = nullptr;
    void* base = nullptr;  // what is freed; equal to data
    uint64 size = 0;
};

// Stateless allocator object handed to the compression library.
struct zvmemory_block_allocator
{
};

class zvmemory
{
public:
    static constexpr uint64 kHeaderSize = 16;

    static void* Allocate(uint64 size, const char* tag, bool zero_fill);
    static void Free(void* pointer);
    static void* Reallocate(void* pointer, uint64 new_size, const char* tag);

    // Header-less blocks; the tag of these calls is always "lz_allocator".
    static void AllocateBlock(zvmemory_block_allocator& allocator, zvmemory_block& block, uint64 size,
                              bool zero_fill, const char* tag);
    static void FreeBlock(zvmemory_block_allocator& allocator, zvmemory_block& block);
    static zvmemory_block_allocator& BlockAllocator();

    // Allocation with an alignment above the header's 16 bytes (aligned operator new).
    static void* AllocateAligned(uint64 size, uint64 alignment, const char* tag);

    // Diagnostic counters: nothing in the system reads them.
    static uint32 AllocationCount() { return allocations.load(std::memory_order_relaxed); }
    static uint32 FreeCount() { return frees.load(std::memory_order_relaxed); }
    static int64 LiveBytes() { return live_bytes.load(std::memory_order_relaxed); }

private:
    static std::atomic<uint32> allocations;
    static std::atomic<uint32> frees;
    static std::atomic<int64> live_bytes;
};
