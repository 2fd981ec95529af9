#pragma once
// Hashed names: 64-bit FNV-1a over the text and its terminating zero, bytes taken as signed.
#include "foundation/zvtypes.h"

class zvstring;

namespace zvhash
{
constexpr uint64 kOffsetBasis = 0xcbf29ce484222325ull;
constexpr uint64 kPrime = 0x100000001b3ull;

// One step: the byte is taken as a signed 8-bit value and widened with its sign.
constexpr uint64 Step(uint64 hash, uint8 byte)
{
    const int64 widened = static_cast<int8>(byte);
    return (hash ^ static_cast<uint64>(widened)) * kPrime;
}

// Hash of length bytes followed by the terminating zero byte.
constexpr uint64 Bytes(const char* text, uint64 length)
{
    uint64 hash = kOffsetBasis;
    for (uint64 i = 0; i < length; ++i)
        hash = Step(hash, static_cast<uint8>(text[i]));
    return Step(hash, 0);
}
}  // namespace zvhash

struct zvstring_literal
{
    const char* text;
    uint32 length;
    uint64 hash;

    template <uint64 N>
    constexpr zvstring_literal(const char (&array)[N])
        : text(array), length(static_cast<uint32>(N - 1)), hash(zvhash::Bytes(array, N - 1))
    {
    }

    // Run-time record, built by the same steps.
    constexpr zvstring_literal(const char* text_in, uint32 length_in)
        : text(text_in), length(length_in), hash(zvhash::Bytes(text_in, length_in))
    {
    }

    friend bool operator==(const zvstring_literal& literal, const zvstring& string);
};

struct zvstringhash
{
    uint64 hash = 0;

    // Appends the text of the known control or layout name with this hash; nothing for others.
    static void AppendKnownName(zvstring& out, zvstringhash value);
};
