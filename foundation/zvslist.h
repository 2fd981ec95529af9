#pragma once
// The engine's growable list: items, count and capacity, growing by a fixed rule.
#include "foundation/zvmemory.h"

#include <algorithm>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class zvslist
{
public:
    T* items = nullptr;
    int64 count = 0;
    uint64 capacity = 0;

    // Capacity after one growth step from the given capacity.
    static constexpr uint64 GrownCapacity(uint64 current)
    {
        return current * 3 / 2 + std::max<uint64>(4, 64 / sizeof(T));
    }

    zvslist() = default;

    zvslist(const zvslist& source)
    {
        if (source.count > 0)
        {
            SetStorage(static_cast<uint64>(source.count));
            CopyItems(source);
        }
    }

    zvslist(zvslist&& source) noexcept
        : items(source.items), count(source.count), capacity(source.capacity)
    {
        source.items = nullptr;
        source.count = 0;
        source.capacity = 0;
    }

    zvslist& operator=(const zvslist& source)
    {
        if (this == &source)
            return *this;
        DestroyItems();
        if (static_cast<uint64>(source.count) > capacity)
        {
            zvmemory::Free(items);
            items = nullptr;
            capacity = 0;
            SetStorage(static_cast<uint64>(source.count));
        }
        CopyItems(source);
        return *this;
    }

    zvslist& operator=(zvslist&& source) noexcept
    {
        if (this != &source)
        {
            Release();
            items = source.items;
            count = source.count;
            capacity = source.capacity;
            source.items = nullptr;
            source.count = 0;
            source.capacity = 0;
        }
        return *this;
    }

    ~zvslist() { Release(); }

    T& Append(const T& item)
    {
        if (static_cast<uint64>(count) == capacity)
        {
            T copy(item);  // the item may live in this list's storage
            Grow();
            return *::new (static_cast<void*>(items + count++)) T(std::move(copy));
        }
        return *::new (static_cast<void*>(items + count++)) T(item);
    }

    T& Append(T&& item)
    {
        if (static_cast<uint64>(count) == capacity)
        {
            T moved(std::move(item));
            Grow();
            return *::new (static_cast<void*>(items + count++)) T(std::move(moved));
        }
        return *::new (static_cast<void*>(items + count++)) T(std::move(item));
    }

    // Appends a value-initialised item.
    T& AppendNew()
    {
        if (static_cast<uint64>(count) == capacity)
            Grow();
        return *::new (static_cast<void*>(items + count++)) T();
    }

    void Clear()
    {
        DestroyItems();
        count = 0;
    }

    void Release()
    {
        DestroyItems();
        zvmemory::Free(items);
        items = nullptr;
        count = 0;
        capacity = 0;
    }

    bool HasItems() const { return count != 0; }
    int64 Count() const { return count; }

    T& operator[](int64 index) { return items[index]; }
    const T& operator[](int64 index) const { return items[index]; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }

    // In-place quicksort of items first..last (inclusive); not stable.
    template <typename Comparator>
    void QuickSort(int64 first, int64 last, Comparator compare)
    {
        if (first == last)
            return;
        const T pivot = items[(first + last) / 2];
        int64 i = first;
        int64 j = last;
        while (i <= j)
        {
            while (compare(items[i], pivot) < 0)
                ++i;
            while (compare(items[j], pivot) > 0)
                --j;
            if (i < j)
                std::swap(items[i], items[j]);
            if (i <= j)
            {
                ++i;
                --j;
            }
        }
        if (first < j)
            QuickSort(first, j, compare);
        if (i < last)
            QuickSort(i, last, compare);
    }

private:
    static constexpr bool kPlain = std::is_trivially_copyable_v<T>;

    void SetStorage(uint64 n)
    {
        items = static_cast<T*>(zvmemory::Allocate(n * sizeof(T), "zvslist", false));
        capacity = n;
    }

    void CopyItems(const zvslist& source)
    {
        for (int64 k = 0; k < source.count; ++k)
            ::new (static_cast<void*>(items + k)) T(source.items[k]);
        count = source.count;
    }

    void DestroyItems()
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (int64 k = 0; k < count; ++k)
                items[k].~T();
    }

    void Grow()
    {
        const uint64 grown = GrownCapacity(capacity);
        if constexpr (kPlain)
        {
            items = static_cast<T*>(zvmemory::Reallocate(items, grown * sizeof(T), "zvslist"));
        }
        else
        {
            // Items that own storage are moved into a new block, never copied bytewise.
            T* moved = static_cast<T*>(zvmemory::Allocate(grown * sizeof(T), "zvslist", false));
            for (int64 k = 0; k < count; ++k)
            {
                ::new (static_cast<void*>(moved + k)) T(std::move(items[k]));
                items[k].~T();
            }
            zvmemory::Free(items);
            items = moved;
        }
        capacity = grown;
    }
};
