#pragma once
// Large buffers written once from start to end (pixel chains, file images, codec tables) fault
// page by page, and on a virtual machine each 4 KB fault costs more than filling its page. Asked
// before the first write, the kernel maps such ranges in 2 MB pages where it allows them.
#include "foundation/zvmemory.h"
#include "foundation/zvslist.h"
#include "foundation/zvtypes.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zvlarge_pages
{
constexpr uint64 kPageSize = uint64(2) << 20;

// Only ranges spanning whole large pages are advised; the bytes and their addresses do not change.
inline void Advise(void* start, uint64 size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!start || size < kPageSize)
        return;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + kPageSize - 1) & ~uintptr_t(kPageSize - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + size) & ~uintptr_t(kPageSize - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)start;
    (void)size;
#endif
}

// Capacity raised to at least capacity bytes, the new room in large pages; false, and the list
// unchanged, without that memory.
inline bool Reserve(zvslist<uint8>& bytes, uint64 capacity)
{
    if (capacity <= bytes.capacity)
        return true;
    auto* moved = static_cast<uint8*>(zvmemory::Reallocate(bytes.items, capacity, "zvslist"));
    if (!moved)
        return false;
    const uint64 held = bytes.count > 0 ? uint64(bytes.count) : 0;
    Advise(moved + held, capacity - held);
    bytes.items = moved;
    bytes.capacity = capacity;
    return true;
}
}  // namespace zvlarge_pages
