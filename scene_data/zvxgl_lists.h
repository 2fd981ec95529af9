#pragma once
// Capacity control of zvslist for the scene records: exact reservations, shrinking to the count,
// and the growth rules of whole-list appends.
#include "foundation/zvslist.h"

#include <type_traits>

namespace zvxgl_lists
{
// Storage of exactly n items (count items kept); n below count is raised to count.
template <typename T>
void SetCapacity(zvslist<T>& list, uint64 n)
{
    if (n < uint64(list.count))
        n = uint64(list.count);
    if (n == list.capacity)
        return;
    if (n == 0)
    {
        list.Release();
        return;
    }
    if constexpr (std::is_trivially_copyable_v<T>)
    {
        list.items = static_cast<T*>(zvmemory::Reallocate(list.items, n * sizeof(T), "zvslist"));
    }
    else
    {
        T* moved = static_cast<T*>(zvmemory::Allocate(n * sizeof(T), "zvslist", false));
        for (int64 k = 0; k < list.count; ++k)
        {
            ::new (static_cast<void*>(moved + k)) T(std::move(list.items[k]));
            list.items[k].~T();
        }
        zvmemory::Free(list.items);
        list.items = moved;
    }
    list.capacity = n;
}

// Room for n items: storage of exactly n when it holds fewer.
template <typename T>
void Reserve(zvslist<T>& list, uint64 n)
{
    if (n > list.capacity)
        SetCapacity(list, n);
}

template <typename T>
void ShrinkToCount(zvslist<T>& list)
{
    SetCapacity(list, uint64(list.count));
}

// Room for needed items in one step: the larger of capacity x 3/2 + add and the needed count.
template <typename T>
void GrowFor(zvslist<T>& list, uint64 needed, uint64 add)
{
    if (needed <= list.capacity)
        return;
    const uint64 step = list.capacity * 3 / 2 + add;
    SetCapacity(list, step > needed ? step : needed);
}

// Room for a whole list appended at once: the larger of the list's growth step and the needed count.
template <typename T>
void GrowForWhole(zvslist<T>& list, uint64 needed)
{
    if (needed <= list.capacity)
        return;
    const uint64 step = zvslist<T>::GrownCapacity(list.capacity);
    SetCapacity(list, step > needed ? step : needed);
}

// Room for needed items as repeated single appends would leave it (the list's own growth rule).
template <typename T>
void GrowInSteps(zvslist<T>& list, uint64 needed)
{
    if (needed <= list.capacity)
        return;
    uint64 capacity = list.capacity;
    while (capacity < needed)
        capacity = zvslist<T>::GrownCapacity(capacity);
    SetCapacity(list, capacity);
}

// Removes the item at index; later items move up.
template <typename T>
void RemoveAt(zvslist<T>& list, int64 index)
{
    if (index < 0 || index >= list.count)
        return;
    for (int64 k = index; k + 1 < list.count; ++k)
        list.items[k] = std::move(list.items[k + 1]);
    list.items[list.count - 1].~T();
    --list.count;
}

// Position of the first item equal to value, or -1.
template <typename T>
int64 Find(const zvslist<T>& list, const T& value)
{
    for (int64 k = 0; k < list.count; ++k)
        if (list.items[k] == value)
            return k;
    return -1;
}
}  // namespace zvxgl_lists

#include <new>
#include <utility>

// A record allocated singly on the engine heap under the tag, zero-filled, then constructed; freed
// by delete.
template <typename T, typename... A>
T* zvxgl_new(const char* tag, A&&... args)
{
    void* block = zvmemory::Allocate(sizeof(T), tag, true);
    if (!block)
        throw std::bad_alloc();
    return ::new (block) T(std::forward<A>(args)...);
}
