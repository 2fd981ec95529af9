#pragma once
// Text and binary forms of the built-in value types, of lists and of fixed arrays of them.
// Text: numbers separated by one blank. Binary: raw little-endian bytes, no alignment padding.
#include "foundation/zvmath_types.h"
#include "foundation/zvmemory.h"
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "foundation/zvstringhash.h"

#include <cstring>
#include <new>
#include <type_traits>

class zvserialize
{
public:
    // Text writers append to out; no blank after the last number.
    static void WriteTextFloat64(zvstring& out, float64 v);
    static void WriteTextFloat32(zvstring& out, float32 v);
    static void WriteTextInt16(zvstring& out, int16 v);
    static void WriteTextInt32(zvstring& out, int32 v);
    static void WriteTextUint8(zvstring& out, uint8 v);
    static void WriteTextUint32(zvstring& out, uint32 v);
    static void WriteTextUint64(zvstring& out, uint64 v);
    static void WriteTextBool(zvstring& out, bool v);
    static void WriteTextString(zvstring& out, const zvstring& v);
    static void WriteTextVector2f(zvstring& out, const zvvector2f& v);
    static void WriteTextVector3f(zvstring& out, const zvvector3f& v);
    static void WriteTextVector4f(zvstring& out, const zvvector4f& v);
    static void WriteTextVector2d(zvstring& out, const zvvector2d& v);
    static void WriteTextVector3d(zvstring& out, const zvvector3d& v);
    static void WriteTextVector4d(zvstring& out, const zvvector4d& v);
    static void WriteTextMatrix3d(zvstring& out, const zvmatrix3d& v);
    static void WriteTextMatrix4d(zvstring& out, const zvmatrix4d& v);

    // Binary writers append raw bytes to out.
    static void WriteBinaryUint8(zvslist<uint8>& out, uint8 v);
    static void WriteBinaryInt16(zvslist<uint8>& out, int16 v);
    static void WriteBinaryInt32(zvslist<uint8>& out, int32 v);
    static void WriteBinaryFloat32(zvslist<uint8>& out, float32 v);
    static void WriteBinaryFloat64(zvslist<uint8>& out, float64 v);
    static void WriteBinaryUint64(zvslist<uint8>& out, const uint64* v);
    static void WriteBinaryUint64Value(zvslist<uint8>& out, uint64 v);
    static void WriteBinaryVector2f(zvslist<uint8>& out, const zvvector2f& v);
    static void WriteBinaryVector3f(zvslist<uint8>& out, const zvvector3f& v);
    static void WriteBinaryVector4f(zvslist<uint8>& out, const zvvector4f& v);
    static void WriteBinaryVector2d(zvslist<uint8>& out, const zvvector2d& v);
    static void WriteBinaryVector3d(zvslist<uint8>& out, const zvvector3d& v);
    static void WriteBinaryVector4d(zvslist<uint8>& out, const zvvector4d& v);
    static void WriteBinaryMatrix3d(zvslist<uint8>& out, const zvmatrix3d& v);
    static void WriteBinaryMatrix4d(zvslist<uint8>& out, const zvmatrix4d& v);
    // String record: u64 count, one byte per character ('?' above 255), zeros to a multiple of 8.
    static void WriteBinaryString(zvslist<uint8>& out, const zvstring& v);
    // Raw bytes in one copy; the list grows by its own steps, as it would byte by byte.
    static void WriteBinaryBytes(zvslist<uint8>& out, const void* source, uint64 size);
};

// One codec per value type. kBinarySize is the fixed size of the binary form (0: variable),
// kParenthesised marks the types written as one "(...)" token inside lists and arrays.
// ReadBinary never reads past data + length. A value shorter than the fixed size fills the
// leading bytes of the value from what is there and leaves the rest of it unchanged.
template <typename T>
struct zvvalue_codec;

#define ZV_VALUE_CODEC(T, size, parenthesised)                                  \
    template <>                                                                 \
    struct zvvalue_codec<T>                                                     \
    {                                                                           \
        static constexpr uint64 kBinarySize = size;                             \
        static constexpr bool kParenthesised = parenthesised;                   \
        static void WriteText(zvstring& out, const T& v);                       \
        static void ReadText(const zvstring& text, T& v);                       \
        static void WriteBinary(zvslist<uint8>& out, const T& v);               \
        static void ReadBinary(const uint8* data, uint64 length, T& v);         \
    };

ZV_VALUE_CODEC(bool, 1, false)
ZV_VALUE_CODEC(uint8, 1, false)
ZV_VALUE_CODEC(int16, 2, false)
ZV_VALUE_CODEC(int32, 4, false)
ZV_VALUE_CODEC(uint32, 4, false)
ZV_VALUE_CODEC(uint64, 8, false)
ZV_VALUE_CODEC(float32, 4, false)
ZV_VALUE_CODEC(float64, 8, false)
ZV_VALUE_CODEC(zvvector2f, 8, true)
ZV_VALUE_CODEC(zvvector3f, 12, true)
ZV_VALUE_CODEC(zvvector4f, 16, true)
ZV_VALUE_CODEC(zvvector2d, 16, true)
ZV_VALUE_CODEC(zvvector3d, 24, true)
ZV_VALUE_CODEC(zvvector4d, 32, true)
ZV_VALUE_CODEC(zvquaterniond, 32, true)
ZV_VALUE_CODEC(zvmatrix3d, 72, true)
ZV_VALUE_CODEC(zvmatrix4d, 128, true)
ZV_VALUE_CODEC(zvstring, 0, false)
ZV_VALUE_CODEC(zvstringhash, 8, false)

#undef ZV_VALUE_CODEC

// Walks a list text token by token, split exactly as zvstring::Tokenize splits it, without making
// a string per token: large lists are read as they stream by. U is char16_t for engine text or
// char for plain ASCII bytes, which stand for the same units.
template <typename U>
class zvtoken_scanner
{
public:
    zvtoken_scanner(const U* units, int64 count) : text(units), n(units ? count : 0) {}

    // The next token's first unit and length (quotes and parentheses not included); false at the
    // end. Words end at a separator, "quoted" and (parenthesised) tokens at their closing unit; an
    // open word, quote or parenthesis runs to the end of the text.
    bool Next(const U*& first, int64& length)
    {
        while (i < n && IsSeparator(text[i]))
            ++i;
        if (i >= n)
            return false;
        const U opening = text[i];
        const U closing = opening == U('"') ? U('"') : opening == U('(') ? U(')') : U(0);
        int64 start = i;
        if (closing != U(0))
        {
            start = ++i;
            while (i < n && text[i] != closing)
                ++i;
        }
        else
        {
            while (i < n && !IsSeparator(text[i]))
                ++i;
        }
        first = text + start;
        length = i - start;
        if (i < n)
            ++i;  // the separator or closing unit
        return true;
    }

    // Number of tokens Next would hand out.
    static int64 Count(const U* units, int64 count)
    {
        zvtoken_scanner scanner(units, count);
        const U* first = nullptr;
        int64 length = 0;
        int64 tokens = 0;
        while (scanner.Next(first, length))
            ++tokens;
        return tokens;
    }

private:
    static bool IsSeparator(U unit) { return unit == U(' ') || unit == U('\n'); }

    const U* text;
    int64 n;
    int64 i = 0;
};

namespace zvserialize_detail
{
// Hands each token of the units to read as a zvstring; one buffer serves every token, so short
// tokens cost no allocation. Stops when read returns false.
template <typename U, typename F>
void ForEachToken(const U* units, int64 count, F&& read)
{
    zvtoken_scanner<U> scanner(units, count);
    zvstring token;
    const U* first = nullptr;
    int64 length = 0;
    while (scanner.Next(first, length))
    {
        token.SetLength(0);
        if constexpr (sizeof(U) == 1)
            token.AppendNarrow(length, first);
        else
            token.AppendWide(length, first);
        if (token.Length() < length)
        {
            // Both appends stop at a zero unit; tokens keep every unit, as Tokenize keeps them.
            token.Resize(length, 0);
            char16_t* out = token.Data();
            for (int64 k = 0; k < length; ++k)
                out[k] = static_cast<char16_t>(static_cast<std::make_unsigned_t<U>>(first[k]));
        }
        if (!read(static_cast<const zvstring&>(token)))
            return;
    }
}

// Element text: vectors as "(" + components + ") ", scalars followed by one blank.
template <typename T>
void WriteElementText(zvstring& out, const T& v)
{
    if constexpr (zvvalue_codec<T>::kParenthesised)
    {
        out.AppendChar(u'(');
        zvvalue_codec<T>::WriteText(out, v);
        out.AppendChar(u')');
    }
    else
    {
        zvvalue_codec<T>::WriteText(out, v);
    }
    out.AppendChar(u' ');
}

template <typename T>
constexpr void CheckFixedSize()
{
    static_assert(zvvalue_codec<T>::kBinarySize > 0, "lists and arrays hold fixed-size values");
}

// Lists also hold strings: one blank-separated token each, one string record each.
template <typename T>
constexpr void CheckListElement()
{
    static_assert(zvvalue_codec<T>::kBinarySize > 0 || std::is_same_v<T, zvstring>,
                  "lists hold fixed-size values or strings");
}
}  // namespace zvserialize_detail

// Lists ("list_" + type): text tokens, binary elements without a count.
template <typename T>
struct zvlist_codec
{
    static void WriteText(zvstring& out, const zvslist<T>& list)
    {
        zvserialize_detail::CheckListElement<T>();
        for (int64 i = 0; i < list.count; ++i)
            zvserialize_detail::WriteElementText(out, list.items[i]);
    }

    // The list is emptied first; its storage is kept when it has room for every token.
    static void ReadText(const zvstring& text, zvslist<T>& list) { ReadText(text.Data(), text.Length(), list); }

    // The same from count units of a larger text. Tokens are counted first so too small storage is
    // replaced once by storage of exactly that many, instead of growing (and copying) as it reads.
    template <typename U>
    static void ReadText(const U* units, int64 count, zvslist<T>& list)
    {
        zvserialize_detail::CheckListElement<T>();
        list.Clear();
        const uint64 n = uint64(zvtoken_scanner<U>::Count(units, count));
        if (n > list.capacity)
        {
            // On an exhausted heap the list grows as it goes instead.
            if (void* block = zvmemory::Allocate(n * sizeof(T), "zvslist", false))
            {
                list.Release();
                list.items = static_cast<T*>(block);
                list.capacity = n;
            }
        }
        zvserialize_detail::ForEachToken(units, count, [&list](const zvstring& token) {
            zvvalue_codec<T>::ReadText(token, list.AppendNew());
            return true;
        });
    }

    static void WriteBinary(zvslist<uint8>& out, const zvslist<T>& list)
    {
        zvserialize_detail::CheckListElement<T>();
        // Numbers are stored as the (little-endian) host holds them: large pixel and vertex lists go
        // in one copy instead of a call per element.
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool> &&
                      zvvalue_codec<T>::kBinarySize == sizeof(T))
        {
            if (list.count > 0)
                zvserialize::WriteBinaryBytes(out, list.items, uint64(list.count) * sizeof(T));
        }
        else
        {
            for (int64 i = 0; i < list.count; ++i)
                zvvalue_codec<T>::WriteBinary(out, list.items[i]);
        }
    }

    // As many whole elements as the length holds; storage of exactly that many when too small.
    static void ReadBinary(const uint8* data, uint64 length, zvslist<T>& list)
    {
        zvserialize_detail::CheckListElement<T>();
        if constexpr (zvvalue_codec<T>::kBinarySize == 0)
        {
            ReadBinaryStrings(data, length, list);
        }
        else
        {
            constexpr uint64 size = zvvalue_codec<T>::kBinarySize;
            const uint64 n = length / size;
            list.Clear();
            if (n > list.capacity)
            {
                list.Release();
                void* block = zvmemory::Allocate(n * sizeof(T), "zvslist", false);
                if (block == nullptr)
                    return;  // exhausted heap: an empty list rather than a write through null
                list.items = static_cast<T*>(block);
                list.capacity = n;
            }
            for (uint64 i = 0; i < n; ++i)
            {
                T* item = ::new (static_cast<void*>(list.items + i)) T();
                zvvalue_codec<T>::ReadBinary(data + i * size, size, *item);
                list.count = static_cast<int64>(i + 1);
            }
        }
    }

    // String records follow each other: a 64-bit count (characters in its low 32 bits), the
    // characters and zeros to a multiple of 8. A record cut short by the length ends the list.
    static void ReadBinaryStrings(const uint8* data, uint64 length, zvslist<T>& list)
    {
        list.Clear();
        uint64 at = 0;
        while (length - at >= 8)
        {
            uint64 count = 0;
            std::memcpy(&count, data + at, 8);
            const uint64 size = 8 + ((count & 0xFFFFFFFFu) + 7) / 8 * 8;
            const uint64 available = length - at < size ? length - at : size;
            zvvalue_codec<T>::ReadBinary(data + at, available, list.AppendNew());
            at += available;
        }
    }
};

// Fixed arrays of n elements ("array_" + type).
template <typename T>
struct zvarray_codec
{
    static void WriteText(zvstring& out, const T* items, int64 n)
    {
        zvserialize_detail::CheckFixedSize<T>();
        for (int64 i = 0; i < n; ++i)
            zvserialize_detail::WriteElementText(out, items[i]);
    }

    // The first n tokens fill elements 0..n-1; further tokens are ignored, elements without one kept.
    static void ReadText(const zvstring& text, T* items, int64 n) { ReadText(text.Data(), text.Length(), items, n); }

    // The same from count units of a larger text.
    template <typename U>
    static void ReadText(const U* units, int64 count, T* items, int64 n)
    {
        zvserialize_detail::CheckFixedSize<T>();
        int64 i = 0;
        if (n <= 0)
            return;
        zvserialize_detail::ForEachToken(units, count, [&](const zvstring& token) {
            zvvalue_codec<T>::ReadText(token, items[i]);
            return ++i < n;
        });
    }

    static void WriteBinary(zvslist<uint8>& out, const T* items, int64 n)
    {
        zvserialize_detail::CheckFixedSize<T>();
        for (int64 i = 0; i < n; ++i)
            zvvalue_codec<T>::WriteBinary(out, items[i]);
    }

    // The first min(length, n * size) bytes, element by element; a cut last element is read in part.
    static void ReadBinary(const uint8* data, uint64 length, T* items, int64 n)
    {
        zvserialize_detail::CheckFixedSize<T>();
        constexpr uint64 size = zvvalue_codec<T>::kBinarySize;
        uint64 offset = 0;
        for (int64 i = 0; i < n && offset < length; ++i, offset += size)
        {
            const uint64 rest = length - offset;
            zvvalue_codec<T>::ReadBinary(data + offset, rest < size ? rest : size, items[i]);
        }
    }
};
