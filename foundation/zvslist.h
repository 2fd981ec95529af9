#pragma once
// The engine's growable list: items, count and capacity, growing by a fixed rule.
// Storage that cannot be had throws std::bad_alloc, as the engine's operator new does, and leaves
// the list as it was.
#include "foundation/zvmemory.h"

#include <algorithm>
#include <cstring>
#include <limits>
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
            items = CopiesOf(source);
            count = source.count;
            capacity = static_cast<uint64>(source.count);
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
        if (static_cast<uint64>(source.count) > capacity)
        {
            // The new storage is complete before the old is given up.
            T* copies = CopiesOf(source);
            Release();
            items = copies;
            count = source.count;
            capacity = static_cast<uint64>(source.count);
            return *this;
        }
        DestroyItems();
        count = 0;
        for (int64 k = 0; k < source.count; ++k)
        {
            ::new (static_cast<void*>(items + k)) T(source.items[k]);
            count = k + 1;
        }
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

    // Appends every item of other in order, growing at most once: to the grown capacity or to the
    // needed count, whichever is larger. other may be this list.
    void AppendList(const zvslist& other)
        requires std::is_trivially_copyable_v<T>
    {
        const int64 added = other.count;
        if (added == 0)
            return;
        const uint64 needed = static_cast<uint64>(count + added);
        if (needed > capacity)
        {
            const uint64 grown = std::max(GrownCapacity(capacity), needed);
            T* moved = static_cast<T*>(zvmemory::Reallocate(items, StorageBytes(grown), "zvslist"));
            if (!moved)
                throw std::bad_alloc();
            items = moved;
            capacity = grown;
        }
        std::memcpy(static_cast<void*>(items + count), other.items, static_cast<uint64>(added) * sizeof(T));
        count += added;
    }

    // Storage for n items in all, so that appending up to n allocates nothing; never shrinks, and
    // the items kept stay as they are.
    void Reserve(uint64 n)
        requires std::is_trivially_copyable_v<T>
    {
        if (n <= capacity)
            return;
        T* moved = static_cast<T*>(zvmemory::Reallocate(items, StorageBytes(n), "zvslist"));
        if (!moved)
            throw std::bad_alloc();
        items = moved;
        capacity = n;
    }

    // Replaces the list by copies of the items first .. last (last excluded), in storage for exactly
    // that many; an empty range leaves the list without storage. The range may lie in this list.
    void CopyFromRange(const T* first, const T* last)
    {
        if (!first || !(first < last))
        {
            Release();
            return;
        }
        const int64 n = static_cast<int64>(last - first);
        T* copies = CopiesOf(first, n);
        Release();
        items = copies;
        count = n;
        capacity = static_cast<uint64>(n);
    }

    // Deletes every non-null item through its (virtual) destructor; the storage stays.
    void DeleteAll()
        requires std::is_pointer_v<T>
    {
        for (int64 k = 0; k < count; ++k)
            if (items[k])
                delete items[k];
        count = 0;
    }

    // Replaces the list by the whole records found in size bytes at bytes + position; storage that
    // is too small is replaced by exactly that many records.
    void AssignBytes(const uint8* bytes, uint64 position, uint64 size)
        requires std::is_trivially_copyable_v<T>
    {
        const uint64 n = size / sizeof(T);
        if (n > capacity)
        {
            T* block = static_cast<T*>(zvmemory::Allocate(StorageBytes(n), "zvslist", false));
            if (!block)
                throw std::bad_alloc();
            zvmemory::Free(items);
            items = block;
            capacity = n;
        }
        if (n > 0)
            std::memcpy(static_cast<void*>(items), bytes + position, n * sizeof(T));
        count = static_cast<int64>(n);
    }

private:
    static constexpr bool kPlain = std::is_trivially_copyable_v<T>;

    // Bytes for n items, or a throw when they and the heap's header do not fit 64 bits.
    static uint64 StorageBytes(uint64 n)
    {
        if (n > (std::numeric_limits<uint64>::max() - zvmemory::kHeaderSize) / sizeof(T))
            throw std::bad_alloc();
        return n * sizeof(T);
    }

    // A block of exactly the source count holding copies of its items; nothing is kept on failure.
    static T* CopiesOf(const zvslist& source) { return CopiesOf(source.items, source.count); }

    // A block of exactly n copies of the items at source; nothing is kept on failure.
    static T* CopiesOf(const T* source, int64 count)
    {
        const uint64 n = static_cast<uint64>(count);
        T* block = static_cast<T*>(zvmemory::Allocate(StorageBytes(n), "zvslist", false));
        if (!block)
            throw std::bad_alloc();
        int64 made = 0;
        try
        {
            for (; made < count; ++made)
                ::new (static_cast<void*>(block + made)) T(source[made]);
        }
        catch (...)
        {
            if constexpr (!std::is_trivially_destructible_v<T>)
                for (int64 k = 0; k < made; ++k)
                    block[k].~T();
            zvmemory::Free(block);
            throw;
        }
        return block;
    }

    void DestroyItems()
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (int64 k = 0; k < count; ++k)
                items[k].~T();
    }

    // Either the list has room for one more item afterwards or it throws unchanged.
    void Grow()
    {
        if (capacity > std::numeric_limits<uint64>::max() / 3)
            throw std::bad_alloc();
        const uint64 grown = GrownCapacity(capacity);
        const uint64 bytes = StorageBytes(grown);
        if constexpr (kPlain)
        {
            // A failed realloc keeps the old block where it was.
            T* moved = static_cast<T*>(zvmemory::Reallocate(items, bytes, "zvslist"));
            if (!moved)
                throw std::bad_alloc();
            items = moved;
        }
        else
        {
            // Items that own storage are moved into a new block, never copied bytewise.
            T* moved = static_cast<T*>(zvmemory::Allocate(bytes, "zvslist", false));
            if (!moved)
                throw std::bad_alloc();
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
