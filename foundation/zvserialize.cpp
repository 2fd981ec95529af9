// Text and binary forms of the value types, and the tokenizer of list texts.
#include "foundation/zvserialize.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

// Binary values are the host's bytes as they are: the format is little-endian.
static_assert(std::endian::native == std::endian::little, "binary property values are little-endian");

namespace
{
// Byte by byte, so the list grows by its own rule (capacity * 3 / 2 + 64).
void AppendBytes(zvslist<uint8>& out, const void* source, uint64 size)
{
    const auto* bytes = static_cast<const uint8*>(source);
    for (uint64 i = 0; i < size; ++i)
        out.Append(bytes[i]);
}

// The leading min(length, size) bytes of a fixed-size value; the rest keeps its contents.
void ReadBytes(const uint8* data, uint64 length, void* target, uint64 size)
{
    // n is the smaller of the two sizes, so an int32 target given length 2 has its first two bytes
    // replaced, which on this little-endian host are its low 16 bits, while bytes 2 and 3 keep
    // their old contents; with length 0 the target is left untouched.
    const uint64 n = length < size ? length : size;
    // The copy is skipped when there is nothing to copy, so a zero length never hands data to
    // memcpy.
    if (n > 0)
        std::memcpy(target, data, n);
}

// Puts one blank between values and none before the first or after the last, so three values give
// three numbers and two blanks; a count of 0 appends nothing.
void AppendFloat64s(zvstring& out, const float64* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            out.AppendChar(u' ');
        out += zvstring::FromFloat64(values[i]);
    }
}

// Lays values out as AppendFloat64s does, but each float32 is first widened to float64, which is
// exact, so a single formatter serves both widths.
void AppendFloat32s(zvstring& out, const float32* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            out.AppendChar(u' ');
        out += zvstring::FromFloat64(static_cast<float64>(values[i]));
    }
}

// Passed as the second argument of every integer parse in the codecs below.
constexpr int64 kMaxIntegerChars = 65536;
}  // namespace

// ---- Text writers

void zvserialize::WriteTextFloat64(zvstring& out, float64 v) { out += zvstring::FromFloat64(v); }

void zvserialize::WriteTextFloat32(zvstring& out, float32 v) { out += zvstring::FromFloat64(static_cast<float64>(v)); }

void zvserialize::WriteTextInt16(zvstring& out, int16 v) { out += zvstring::FromInt64(v, 0, 10); }

void zvserialize::WriteTextInt32(zvstring& out, int32 v) { out += zvstring::FromInt64(v, 0, 10); }

void zvserialize::WriteTextUint8(zvstring& out, uint8 v) { out += zvstring::FromUint64(v, 0, 10); }

void zvserialize::WriteTextUint32(zvstring& out, uint32 v) { out += zvstring::FromUint64(v, 0, 10); }

void zvserialize::WriteTextUint64(zvstring& out, uint64 v) { out += zvstring::FromUint64(v, 0, 10); }

void zvserialize::WriteTextBool(zvstring& out, bool v)
{
    // Only the lowercase words are written, while ReadText accepts any letter case, so a value
    // read from "TRUE" is written back as "true".
    if (v)
        out += zvstring_literal("true");
    else
        out += zvstring_literal("false");
}

void zvserialize::WriteTextString(zvstring& out, const zvstring& v) { out += v; }

void zvserialize::WriteTextVector2f(zvstring& out, const zvvector2f& v)
{
    const float32 c[2] = {v.x, v.y};
    AppendFloat32s(out, c, 2);
}

void zvserialize::WriteTextVector3f(zvstring& out, const zvvector3f& v)
{
    const float32 c[3] = {v.x, v.y, v.z};
    AppendFloat32s(out, c, 3);
}

void zvserialize::WriteTextVector4f(zvstring& out, const zvvector4f& v)
{
    const float32 c[4] = {v.x, v.y, v.z, v.w};
    AppendFloat32s(out, c, 4);
}

void zvserialize::WriteTextVector2d(zvstring& out, const zvvector2d& v)
{
    const float64 c[2] = {v.x, v.y};
    AppendFloat64s(out, c, 2);
}

void zvserialize::WriteTextVector3d(zvstring& out, const zvvector3d& v)
{
    const float64 c[3] = {v.x, v.y, v.z};
    AppendFloat64s(out, c, 3);
}

void zvserialize::WriteTextVector4d(zvstring& out, const zvvector4d& v)
{
    const float64 c[4] = {v.x, v.y, v.z, v.w};
    AppendFloat64s(out, c, 4);
}

// All 9 entries of m go out in storage order as one flat run of numbers, with no marks between
// rows.
void zvserialize::WriteTextMatrix3d(zvstring& out, const zvmatrix3d& v) { AppendFloat64s(out, v.m, 9); }

void zvserialize::WriteTextMatrix4d(zvstring& out, const zvmatrix4d& v) { AppendFloat64s(out, v.m, 16); }

// ---- Binary writers

void zvserialize::WriteBinaryUint8(zvslist<uint8>& out, uint8 v) { out.Append(v); }

// Grows the storage at most once, to a capacity reached by repeating the list's growth step, then
// copies all size bytes with a single memcpy and advances count.
void zvserialize::WriteBinaryBytes(zvslist<uint8>& out, const void* source, uint64 size)
{
    // count is signed, so it is converted to uint64 before the sum is compared with the unsigned
    // capacity.
    const uint64 needed = uint64(out.count) + size;
    if (needed > out.capacity)
    {
        uint64 capacity = out.capacity;
        // The growth step is repeated until the capacity holds needed, so the capacity ends where
        // appending the same bytes one by one would leave it.
        while (capacity < needed)
        {
            // A growth step multiplies by 3, so above UINT64_MAX / 3 the product would wrap to a
            // small number; bad_alloc is thrown instead of allocating too little.
            if (capacity > UINT64_MAX / 3)
                throw std::bad_alloc();
            capacity = zvslist<uint8>::GrownCapacity(capacity);
        }
        // out is changed only after Reallocate succeeds, so when it throws, out still owns its old
        // items, count and capacity.
        auto* moved = static_cast<uint8*>(zvmemory::Reallocate(out.items, capacity, "zvslist"));
        if (!moved)
            throw std::bad_alloc();  // as Append's growth
        out.items = moved;
        out.capacity = capacity;
    }
    // With size 0 no memcpy is made, so an empty copy never passes out.items + out.count or source
    // to memcpy.
    if (size > 0)
        std::memcpy(out.items + out.count, source, size);
    // count is raised only after the copy, so it never counts bytes that were not written.
    out.count = int64(needed);
}

void zvserialize::WriteBinaryInt16(zvslist<uint8>& out, int16 v) { AppendBytes(out, &v, 2); }

void zvserialize::WriteBinaryInt32(zvslist<uint8>& out, int32 v) { AppendBytes(out, &v, 4); }

void zvserialize::WriteBinaryFloat32(zvslist<uint8>& out, float32 v) { AppendBytes(out, &v, 4); }

void zvserialize::WriteBinaryFloat64(zvslist<uint8>& out, float64 v) { AppendBytes(out, &v, 8); }

// This overload takes a pointer, unlike the other writers; WriteBinaryUint64Value writes the same
// 8 bytes from a value.
void zvserialize::WriteBinaryUint64(zvslist<uint8>& out, const uint64* v) { AppendBytes(out, v, 8); }

void zvserialize::WriteBinaryUint64Value(zvslist<uint8>& out, uint64 v) { AppendBytes(out, &v, 8); }

void zvserialize::WriteBinaryVector2f(zvslist<uint8>& out, const zvvector2f& v)
{
    const float32 c[2] = {v.x, v.y};
    // sizeof c is 8: two 4-byte floats with no padding between them, which matches kBinarySize for
    // zvvector2f.
    AppendBytes(out, c, sizeof c);
}

void zvserialize::WriteBinaryVector3f(zvslist<uint8>& out, const zvvector3f& v)
{
    const float32 c[3] = {v.x, v.y, v.z};
    AppendBytes(out, c, sizeof c);
}

void zvserialize::WriteBinaryVector4f(zvslist<uint8>& out, const zvvector4f& v)
{
    const float32 c[4] = {v.x, v.y, v.z, v.w};
    AppendBytes(out, c, sizeof c);
}

void zvserialize::WriteBinaryVector2d(zvslist<uint8>& out, const zvvector2d& v)
{
    const float64 c[2] = {v.x, v.y};
    AppendBytes(out, c, sizeof c);
}

void zvserialize::WriteBinaryVector3d(zvslist<uint8>& out, const zvvector3d& v)
{
    const float64 c[3] = {v.x, v.y, v.z};
    AppendBytes(out, c, sizeof c);
}

void zvserialize::WriteBinaryVector4d(zvslist<uint8>& out, const zvvector4d& v)
{
    const float64 c[4] = {v.x, v.y, v.z, v.w};
    AppendBytes(out, c, sizeof c);
}

void zvserialize::WriteBinaryMatrix3d(zvslist<uint8>& out, const zvmatrix3d& v) { AppendBytes(out, v.m, sizeof v.m); }

void zvserialize::WriteBinaryMatrix4d(zvslist<uint8>& out, const zvmatrix4d& v) { AppendBytes(out, v.m, sizeof v.m); }

void zvserialize::WriteBinaryString(zvslist<uint8>& out, const zvstring& v)
{
    // Length counts char16_t units, and exactly one byte is written per unit, so the count field
    // equals the number of character bytes.
    const int64 n = v.Length();
    WriteBinaryUint64Value(out, static_cast<uint64>(n));
    for (int64 i = 0; i < n; ++i)
    {
        const char16_t unit = v[i];
        // A unit above 255 has no one-byte form and becomes '?', so such text does not read back
        // unchanged.
        out.Append(unit > 255 ? uint8('?') : static_cast<uint8>(unit));
    }
    // Pads the record to a multiple of 8. For "abcde" (n 5) the record holds 8 count bytes and 5
    // character bytes, then i runs through 5, 6 and 7 to add 3 zeros, 16 bytes in all. When n is 8
    // or 0, no padding is added.
    for (int64 i = n; i % 8 != 0; ++i)
        out.Append(0);
}

// ---- Tokenizer

zvslist<zvstring> zvstring::Tokenize(const zvstring& text)
{
    zvslist<zvstring> tokens;
    // Room for 128 strings is set up before scanning. If Allocate returns null, the list starts
    // without storage and Append grows it as tokens come.
    if (void* block = zvmemory::Allocate(128 * sizeof(zvstring), "zvslist", false))
    {
        tokens.items = static_cast<zvstring*>(block);
        tokens.capacity = 128;
    }
    // Token bounds come from the same scanner the list and array readers use, so Tokenize and
    // those readers split any text alike.
    zvtoken_scanner<char16_t> scanner(text.Data(), text.Length());
    const char16_t* first = nullptr;
    int64 length = 0;
    while (scanner.Next(first, length))
        tokens.Append(text.Mid(first - text.Data(), length));
    return tokens;
}

// ---- Value codecs

// bool: true only for the four letters of "true" in any case; binary any non-zero byte.
void zvvalue_codec<bool>::WriteText(zvstring& out, const bool& v) { zvserialize::WriteTextBool(out, v); }

void zvvalue_codec<bool>::ReadText(const zvstring& text, bool& v)
{
    static constexpr char16_t kTrue[4] = {u't', u'r', u'u', u'e'};
    // Only a length of exactly 4 can match, so "true " with a trailing blank, or "1", reads as
    // false.
    bool match = text.Length() == 4;
    for (int64 i = 0; match && i < 4; ++i)
    {
        char16_t unit = text[i];
        // Only ASCII A to Z are folded; adding 32 gives the lowercase letter, so "TRUE" and "True"
        // match while other units compare as they are.
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit + 32);
        match = unit == kTrue[i];
    }
    // v is always assigned, becoming false on any mismatch, whereas ReadBinary keeps v when there
    // is no byte.
    v = match;
}

void zvvalue_codec<bool>::WriteBinary(zvslist<uint8>& out, const bool& v) { zvserialize::WriteBinaryUint8(out, v ? 1 : 0); }

void zvvalue_codec<bool>::ReadBinary(const uint8* data, uint64 length, bool& v)
{
    // Any non-zero byte reads as true, not only 1; with length 0, v keeps its value.
    if (length >= 1)
        v = data[0] != 0;
}

// Integers: parsed from position 0 and cut to the width of the value.
void zvvalue_codec<uint8>::WriteText(zvstring& out, const uint8& v) { zvserialize::WriteTextUint8(out, v); }

void zvvalue_codec<uint8>::ReadText(const zvstring& text, uint8& v)
{
    // The parse yields 64 bits and the cast keeps the low 8, so "300" reads as 44.
    v = static_cast<uint8>(text.ParseUint64(0, kMaxIntegerChars));
}

void zvvalue_codec<uint8>::WriteBinary(zvslist<uint8>& out, const uint8& v) { zvserialize::WriteBinaryUint8(out, v); }

void zvvalue_codec<uint8>::ReadBinary(const uint8* data, uint64 length, uint8& v) { ReadBytes(data, length, &v, 1); }

void zvvalue_codec<int16>::WriteText(zvstring& out, const int16& v) { zvserialize::WriteTextInt16(out, v); }

void zvvalue_codec<int16>::ReadText(const zvstring& text, int16& v)
{
    // The cast wraps to 16 bits, so "40000" reads as -25536.
    v = static_cast<int16>(text.ParseInt64(0, kMaxIntegerChars));
}

void zvvalue_codec<int16>::WriteBinary(zvslist<uint8>& out, const int16& v) { zvserialize::WriteBinaryInt16(out, v); }

void zvvalue_codec<int16>::ReadBinary(const uint8* data, uint64 length, int16& v) { ReadBytes(data, length, &v, 2); }

void zvvalue_codec<int32>::WriteText(zvstring& out, const int32& v) { zvserialize::WriteTextInt32(out, v); }

void zvvalue_codec<int32>::ReadText(const zvstring& text, int32& v)
{
    // Wraps to 32 bits the same way: "2147483648" reads as -2147483648.
    v = static_cast<int32>(text.ParseInt64(0, kMaxIntegerChars));
}

void zvvalue_codec<int32>::WriteBinary(zvslist<uint8>& out, const int32& v) { zvserialize::WriteBinaryInt32(out, v); }

void zvvalue_codec<int32>::ReadBinary(const uint8* data, uint64 length, int32& v) { ReadBytes(data, length, &v, 4); }

void zvvalue_codec<uint32>::WriteText(zvstring& out, const uint32& v) { zvserialize::WriteTextUint32(out, v); }

void zvvalue_codec<uint32>::ReadText(const zvstring& text, uint32& v)
{
    // The cast keeps the low 32 bits, so "4294967296" reads as 0.
    v = static_cast<uint32>(text.ParseUint64(0, kMaxIntegerChars));
}

void zvvalue_codec<uint32>::WriteBinary(zvslist<uint8>& out, const uint32& v)
{
    // Same four bytes as the signed writer; the conversion is modular.
    zvserialize::WriteBinaryInt32(out, static_cast<int32>(v));
}

void zvvalue_codec<uint32>::ReadBinary(const uint8* data, uint64 length, uint32& v) { ReadBytes(data, length, &v, 4); }

void zvvalue_codec<uint64>::WriteText(zvstring& out, const uint64& v) { zvserialize::WriteTextUint64(out, v); }

void zvvalue_codec<uint64>::ReadText(const zvstring& text, uint64& v) { v = text.ParseUint64(0, kMaxIntegerChars); }

void zvvalue_codec<uint64>::WriteBinary(zvslist<uint8>& out, const uint64& v) { zvserialize::WriteBinaryUint64(out, &v); }

void zvvalue_codec<uint64>::ReadBinary(const uint8* data, uint64 length, uint64& v) { ReadBytes(data, length, &v, 8); }

// Floats.
void zvvalue_codec<float32>::WriteText(zvstring& out, const float32& v) { zvserialize::WriteTextFloat32(out, v); }

void zvvalue_codec<float32>::ReadText(const zvstring& text, float32& v) { v = text.ToFloat32(); }

void zvvalue_codec<float32>::WriteBinary(zvslist<uint8>& out, const float32& v) { zvserialize::WriteBinaryFloat32(out, v); }

void zvvalue_codec<float32>::ReadBinary(const uint8* data, uint64 length, float32& v) { ReadBytes(data, length, &v, 4); }

void zvvalue_codec<float64>::WriteText(zvstring& out, const float64& v) { zvserialize::WriteTextFloat64(out, v); }

void zvvalue_codec<float64>::ReadText(const zvstring& text, float64& v) { v = text.ToFloat64(); }

void zvvalue_codec<float64>::WriteBinary(zvslist<uint8>& out, const float64& v) { zvserialize::WriteBinaryFloat64(out, v); }

void zvvalue_codec<float64>::ReadBinary(const uint8* data, uint64 length, float64& v) { ReadBytes(data, length, &v, 8); }

// Vectors and matrices: components in storage order, missing text components 0. The structs are
// plain arrays of their components (checked below), so their bytes are the binary form.
static_assert(sizeof(zvvector2f) == 8 && sizeof(zvvector3f) == 12 && sizeof(zvvector4f) == 16);
static_assert(sizeof(zvvector2d) == 16 && sizeof(zvvector3d) == 24 && sizeof(zvvector4d) == 32);
static_assert(sizeof(zvquaterniond) == 32 && sizeof(zvmatrix3d) == 72 && sizeof(zvmatrix4d) == 128);

void zvvalue_codec<zvvector2f>::WriteText(zvstring& out, const zvvector2f& v) { zvserialize::WriteTextVector2f(out, v); }

void zvvalue_codec<zvvector2f>::ReadText(const zvstring& text, zvvector2f& v) { v = text.ToVector2f(); }

void zvvalue_codec<zvvector2f>::WriteBinary(zvslist<uint8>& out, const zvvector2f& v) { zvserialize::WriteBinaryVector2f(out, v); }

void zvvalue_codec<zvvector2f>::ReadBinary(const uint8* data, uint64 length, zvvector2f& v)
{
    // A record shorter than 8 bytes replaces x, or part of it, and leaves y unchanged.
    ReadBytes(data, length, &v, sizeof v);
}

void zvvalue_codec<zvvector3f>::WriteText(zvstring& out, const zvvector3f& v) { zvserialize::WriteTextVector3f(out, v); }

void zvvalue_codec<zvvector3f>::ReadText(const zvstring& text, zvvector3f& v) { v = text.ToVector3f(); }

void zvvalue_codec<zvvector3f>::WriteBinary(zvslist<uint8>& out, const zvvector3f& v) { zvserialize::WriteBinaryVector3f(out, v); }

void zvvalue_codec<zvvector3f>::ReadBinary(const uint8* data, uint64 length, zvvector3f& v)
{
    ReadBytes(data, length, &v, sizeof v);
}

void zvvalue_codec<zvvector4f>::WriteText(zvstring& out, const zvvector4f& v) { zvserialize::WriteTextVector4f(out, v); }

void zvvalue_codec<zvvector4f>::ReadText(const zvstring& text, zvvector4f& v) { v = text.ToVector4f(); }

void zvvalue_codec<zvvector4f>::WriteBinary(zvslist<uint8>& out, const zvvector4f& v) { zvserialize::WriteBinaryVector4f(out, v); }

void zvvalue_codec<zvvector4f>::ReadBinary(const uint8* data, uint64 length, zvvector4f& v)
{
    ReadBytes(data, length, &v, sizeof v);
}

void zvvalue_codec<zvvector2d>::WriteText(zvstring& out, const zvvector2d& v) { zvserialize::WriteTextVector2d(out, v); }

void zvvalue_codec<zvvector2d>::ReadText(const zvstring& text, zvvector2d& v) { v = text.ToVector2d(); }

void zvvalue_codec<zvvector2d>::WriteBinary(zvslist<uint8>& out, const zvvector2d& v) { zvserialize::WriteBinaryVector2d(out, v); }

void zvvalue_codec<zvvector2d>::ReadBinary(const uint8* data, uint64 length, zvvector2d& v)
{
    ReadBytes(data, length, &v, sizeof v);
}

void zvvalue_codec<zvvector3d>::WriteText(zvstring& out, const zvvector3d& v) { zvserialize::WriteTextVector3d(out, v); }

void zvvalue_codec<zvvector3d>::ReadText(const zvstring& text, zvvector3d& v) { v = text.ToVector3d(); }

void zvvalue_codec<zvvector3d>::WriteBinary(zvslist<uint8>& out, const zvvector3d& v) { zvserialize::WriteBinaryVector3d(out, v); }

void zvvalue_codec<zvvector3d>::ReadBinary(const uint8* data, uint64 length, zvvector3d& v)
{
    ReadBytes(data, length, &v, sizeof v);
}

void zvvalue_codec<zvvector4d>::WriteText(zvstring& out, const zvvector4d& v) { zvserialize::WriteTextVector4d(out, v); }

void zvvalue_codec<zvvector4d>::ReadText(const zvstring& text, zvvector4d& v) { v = text.ToVector4d(); }

void zvvalue_codec<zvvector4d>::WriteBinary(zvslist<uint8>& out, const zvvector4d& v) { zvserialize::WriteBinaryVector4d(out, v); }

void zvvalue_codec<zvvector4d>::ReadBinary(const uint8* data, uint64 length, zvvector4d& v)
{
    ReadBytes(data, length, &v, sizeof v);
}

// Quaternions travel as four float64 in storage order w, x, y, z.
void zvvalue_codec<zvquaterniond>::WriteText(zvstring& out, const zvquaterniond& v)
{
    // The components are passed in the order w, x, y, z, so the first number in the text is w.
    zvserialize::WriteTextVector4d(out, zvvector4d{v.w, v.x, v.y, v.z});
}

void zvvalue_codec<zvquaterniond>::ReadText(const zvstring& text, zvquaterniond& v)
{
    const zvvector4d c = text.ToVector4d();
    v = zvquaterniond{c.x, c.y, c.z, c.w};
}

void zvvalue_codec<zvquaterniond>::WriteBinary(zvslist<uint8>& out, const zvquaterniond& v)
{
    // Uses the same w, x, y, z order as WriteText, so the first 8 bytes hold w.
    zvserialize::WriteBinaryVector4d(out, zvvector4d{v.w, v.x, v.y, v.z});
}

void zvvalue_codec<zvquaterniond>::ReadBinary(const uint8* data, uint64 length, zvquaterniond& v)
{
    ReadBytes(data, length, &v, sizeof v);
}

void zvvalue_codec<zvmatrix3d>::WriteText(zvstring& out, const zvmatrix3d& v) { zvserialize::WriteTextMatrix3d(out, v); }

void zvvalue_codec<zvmatrix3d>::ReadText(const zvstring& text, zvmatrix3d& v) { v = text.ToMatrix3d(); }

void zvvalue_codec<zvmatrix3d>::WriteBinary(zvslist<uint8>& out, const zvmatrix3d& v) { zvserialize::WriteBinaryMatrix3d(out, v); }

void zvvalue_codec<zvmatrix3d>::ReadBinary(const uint8* data, uint64 length, zvmatrix3d& v)
{
    // Fills the first min(length, 72) bytes of m, so a cut record leaves the trailing entries
    // unchanged.
    ReadBytes(data, length, v.m, sizeof v.m);
}

void zvvalue_codec<zvmatrix4d>::WriteText(zvstring& out, const zvmatrix4d& v) { zvserialize::WriteTextMatrix4d(out, v); }

void zvvalue_codec<zvmatrix4d>::ReadText(const zvstring& text, zvmatrix4d& v) { v = text.ToMatrix4d(); }

void zvvalue_codec<zvmatrix4d>::WriteBinary(zvslist<uint8>& out, const zvmatrix4d& v) { zvserialize::WriteBinaryMatrix4d(out, v); }

void zvvalue_codec<zvmatrix4d>::ReadBinary(const uint8* data, uint64 length, zvmatrix4d& v)
{
    ReadBytes(data, length, v.m, sizeof v.m);
}

// string8: the text unchanged; binary the string record.
void zvvalue_codec<zvstring>::WriteText(zvstring& out, const zvstring& v) { zvserialize::WriteTextString(out, v); }

void zvvalue_codec<zvstring>::ReadText(const zvstring& text, zvstring& v) { v = text; }

void zvvalue_codec<zvstring>::WriteBinary(zvslist<uint8>& out, const zvstring& v) { zvserialize::WriteBinaryString(out, v); }

// Characters are taken only from the bytes the value holds, whatever the count claims: a damaged
// file cannot make the read run past the record. Without a whole count the string is kept.
void zvvalue_codec<zvstring>::ReadBinary(const uint8* data, uint64 length, zvstring& v)
{
    // Fewer than 8 bytes cannot hold the count, so v keeps its value.
    if (length < 8)
        return;
    uint64 count = 0;
    // memcpy reads the count without requiring data to be 8-byte aligned.
    std::memcpy(&count, data, 8);
    // Only the low 32 bits give the character count, as in zvlist_codec's ReadBinaryStrings; the
    // high bits are ignored.
    uint64 n = count & 0xFFFFFFFFu;
    // n is clamped to the bytes present: a count of 5 with a length of 10 gives n 2, so only bytes
    // 8 and 9 are read.
    if (n > length - 8)
        n = length - 8;
    const uint8* chars = data + 8;
    uint64 used = 0;
    // The characters end at the first zero byte, so padding never enters the string, and a zero
    // byte inside the text cuts it short there.
    while (used < n && chars[used] != 0)
        ++used;
    // One character per byte, Latin-1 as the narrow constructor takes it.
    v.AssignNarrow(static_cast<int64>(used), reinterpret_cast<const char*>(chars));
}

// Name hashes: the known name as text (nothing for others), the hash of the text when read.
void zvvalue_codec<zvstringhash>::WriteText(zvstring& out, const zvstringhash& v) { zvstringhash::AppendKnownName(out, v); }

// v.hash is the only member set, and any text yields a hash, including names that WriteText would
// not write out.
void zvvalue_codec<zvstringhash>::ReadText(const zvstring& text, zvstringhash& v) { v.hash = text.Hash(); }

// All 8 hash bytes are written, so the binary form keeps every hash, including those that have no
// known name in text.
void zvvalue_codec<zvstringhash>::WriteBinary(zvslist<uint8>& out, const zvstringhash& v) { zvserialize::WriteBinaryUint64(out, &v.hash); }

void zvvalue_codec<zvstringhash>::ReadBinary(const uint8* data, uint64 length, zvstringhash& v)
{
    // A short record replaces only the low bytes of hash and leaves the rest unchanged.
    ReadBytes(data, length, &v.hash, 8);
}
