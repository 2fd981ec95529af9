// The program's global allocation operators go through the engine heap, so memory taken by
// standard-library containers is counted as well.
#include "foundation/zvmemory.h"

#include <new>

namespace
{
// Every plain new is zero-filled through Allocate, so objects from new start on zeroed memory.
void* NewOrThrow(std::size_t size)
{
    // A replaced operator new must not return null to a new-expression.
    void* p = zvmemory::Allocate(size, "operator new", true);
    if (!p)
        throw std::bad_alloc();
    return p;
}

// The alignment arrives as std::align_val_t; values of 16 or less fall back inside AllocateAligned
// to the plain zero-filled path.
void* NewAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    void* p = zvmemory::AllocateAligned(size, static_cast<uint64>(alignment), "operator new");
    if (!p)
        throw std::bad_alloc();
    return p;
}
}  // namespace

// Array forms share the single-object path: the header alone describes the block, so no extra
// bookkeeping is needed.
void* operator new(std::size_t size) { return NewOrThrow(size); }
void* operator new[](std::size_t size) { return NewOrThrow(size); }
// The nothrow forms hand back Allocate's result directly, so failure gives null instead of an
// exception.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return zvmemory::Allocate(size, "operator new", true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return zvmemory::Allocate(size, "operator new", true); }
void* operator new(std::size_t size, std::align_val_t a) { return NewAlignedOrThrow(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return NewAlignedOrThrow(size, a); }
// As with the unaligned nothrow forms, null on failure.
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return zvmemory::AllocateAligned(size, static_cast<uint64>(a), "operator new");
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return zvmemory::AllocateAligned(size, static_cast<uint64>(a), "operator new");
}

// Every delete form ends in Free: size and alignment arguments are ignored because the header
// records the block's true start and total, so aligned and plain blocks are released the same way.
void operator delete(void* p) noexcept { zvmemory::Free(p); }
void operator delete[](void* p) noexcept { zvmemory::Free(p); }
void operator delete(void* p, std::size_t) noexcept { zvmemory::Free(p); }
void operator delete[](void* p, std::size_t) noexcept { zvmemory::Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { zvmemory::Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { zvmemory::Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { zvmemory::Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { zvmemory::Free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { zvmemory::Free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { zvmemory::Free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { zvmemory::Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { zvmemory::Free(p); }
