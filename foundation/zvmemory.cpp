/*
 * Wraps the C heap so each block carries a 16-byte header, just before the pointer handed out,
 * recording where the underlying allocation began and how many bytes it spans. Allocate,
 * AllocateAligned and Reallocate write that header, and Free and Reallocate read it back to
 * release the true start and subtract the recorded total. Every path updates the three relaxed
 * atomic counters, whose byte figures include header and alignment slack. The block functions skip
 * the header and keep base and size in the zvmemory_block itself, so their pointers must go back
 * through FreeBlock, never Free.
 */
#include "foundation/zvmemory.h"

#include <cstdlib>
#include <cstring>

// constinit: the counters must be usable by allocations made during static initialisation.
constinit std::atomic<uint32> zvmemory::allocations{0};
constinit std::atomic<uint32> zvmemory::frees{0};
constinit std::atomic<int64> zvmemory::live_bytes{0};

namespace
{
// start is what calloc, malloc or realloc returned and total is the byte count asked of it; the
// static_assert ties the struct to the 16 bytes reserved before the user pointer.
struct block_header
{
    void* start;
    uint64 total;
};
static_assert(sizeof(block_header) == zvmemory::kHeaderSize);

// Precondition: user has at least kHeaderSize bytes of the same block before it; memcpy writes the
// header without needing a block_header object at that address.
void* WriteHeader(void* start, uint64 total, char* user)
{
    block_header header{start, total};
    std::memcpy(user - zvmemory::kHeaderSize, &header, sizeof header);
    return user;
}

// Valid only for pointers produced by WriteHeader, that is, by Allocate, AllocateAligned or
// Reallocate.
block_header ReadHeader(void* pointer)
{
    block_header header;
    std::memcpy(&header, static_cast<char*>(pointer) - zvmemory::kHeaderSize, sizeof header);
    return header;
}
}  // namespace

void* zvmemory::Allocate(uint64 size, const char* /*tag*/, bool zero_fill)
{
    // A request for 100 bytes asks the C heap for 116, and 116 is what live_bytes gains.
    const uint64 total = size + kHeaderSize;
    void* start = zero_fill ? std::calloc(1, total) : std::malloc(total);
    // Counted before the result is tested: a failed request is counted too.
    allocations.fetch_add(1, std::memory_order_relaxed);
    live_bytes.fetch_add(static_cast<int64>(total), std::memory_order_relaxed);
    if (!start)
        return nullptr;
    return WriteHeader(start, total, static_cast<char*>(start) + kHeaderSize);
}

void* zvmemory::AllocateAligned(uint64 size, uint64 alignment, const char* /*tag*/)
{
    if (alignment <= kHeaderSize)
        return Allocate(size, "operator new", true);
    // The header records the true block start, so Free handles the padded block unchanged.
    const uint64 total = size + kHeaderSize + alignment;
    void* start = std::calloc(1, total);
    allocations.fetch_add(1, std::memory_order_relaxed);
    live_bytes.fetch_add(static_cast<int64>(total), std::memory_order_relaxed);
    if (!start)
        return nullptr;
    const auto first = reinterpret_cast<uintptr_t>(start) + kHeaderSize;
    // The mask rounds up correctly only for a power-of-two alignment; starting from start + 16
    // guarantees the header lies inside the block.
    const auto user = (first + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
    return WriteHeader(start, total, reinterpret_cast<char*>(user));
}

void zvmemory::Free(void* pointer)
{
    if (!pointer)
        return;
    const block_header header = ReadHeader(pointer);
    // The header's total is subtracted, so aligned blocks give back their padded size too.
    frees.fetch_add(1, std::memory_order_relaxed);
    live_bytes.fetch_sub(static_cast<int64>(header.total), std::memory_order_relaxed);
    std::free(header.start);
}

void* zvmemory::Reallocate(void* pointer, uint64 new_size, const char* /*tag*/)
{
    void* start = nullptr;
    if (pointer)
    {
        const block_header header = ReadHeader(pointer);
        start = header.start;
        frees.fetch_add(1, std::memory_order_relaxed);
        live_bytes.fetch_sub(static_cast<int64>(header.total), std::memory_order_relaxed);
    }
    const uint64 total = new_size + kHeaderSize;
    // realloc carries the old contents, header included, so user bytes stay at offset kHeaderSize;
    // the header is rewritten because start and total may both change.
    void* moved = std::realloc(start, total);
    allocations.fetch_add(1, std::memory_order_relaxed);
    live_bytes.fetch_add(static_cast<int64>(total), std::memory_order_relaxed);
    if (!moved)
        return nullptr;
    return WriteHeader(moved, total, static_cast<char*>(moved) + kHeaderSize);
}

void zvmemory::AllocateBlock(zvmemory_block_allocator& /*allocator*/, zvmemory_block& block, uint64 size,
                             bool zero_fill, const char* /*tag*/)
{
    // A zero size is raised to one byte, while block.size keeps 0, so the counters add and remove
    // the same amount.
    void* data = zero_fill ? std::calloc(1, size ? size : 1) : std::malloc(size ? size : 1);
    block.data = data;
    block.base = data;
    block.size = size;
    allocations.fetch_add(1, std::memory_order_relaxed);
    live_bytes.fetch_add(static_cast<int64>(size), std::memory_order_relaxed);
}

void zvmemory::FreeBlock(zvmemory_block_allocator& /*allocator*/, zvmemory_block& block)
{
    // A null data pointer makes this a no-op; clearing the fields below also makes a second call a
    // no-op.
    if (!block.data)
        return;
    frees.fetch_add(1, std::memory_order_relaxed);
    live_bytes.fetch_sub(static_cast<int64>(block.size), std::memory_order_relaxed);
    std::free(block.base);
    block.data = nullptr;
    block.base = nullptr;
    block.size = 0;
}

zvmemory_block_allocator& zvmemory::BlockAllocator()
{
    // A function-local static, created on first use, so it is ready even for callers during static
    // initialisation.
    static zvmemory_block_allocator allocator;
    return allocator;
}
