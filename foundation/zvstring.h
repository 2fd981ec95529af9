#pragma once
// The engine's text type: UTF-16 units with a length, 40 units inline, on the engine heap beyond.
// Narrow text enters as Latin-1 and leaves with '?' for units above 255. Not terminated.
#include "foundation/zvmath_types.h"
#include "foundation/zvslist.h"
#include "foundation/zvstringhash.h"

#include <atomic>

class zvstring
{
public:
    static constexpr int64 kInlineUnits = 40;

    zvstring();
    zvstring(const zvstring& source);
    zvstring(zvstring&& source) noexcept;
    zvstring(int64 length, const char* text);
    zvstring(const char* text, int64 length);
    zvstring(const char* text);
    zvstring(int64 length, const char16_t* text);
    zvstring(const char16_t* text);
    explicit zvstring(const zvslist<uint8>& bytes);
    zvstring(const zvstring_literal& literal);
    explicit zvstring(char c);
    explicit zvstring(char16_t c);
    ~zvstring();

    zvstring& operator=(const zvstring& source);
    zvstring& operator=(zvstring&& source) noexcept;
    zvstring& operator=(char c);
    void AssignCopy(const zvstring& source);
    void AssignNarrow(int64 count, const char* text);
    int64 ToNarrow(char* buffer, int64 size) const;
    void Swap(zvstring& other) noexcept;

    // Decodes UTF-8 and appends the units: 0 all decoded, 1 cut off by the end, 3 ill-formed.
    static int AppendUtf8(const uint8* first, const uint8* end, zvstring& string, bool lenient);

    // Appending
    zvstring& operator+=(const zvstring& other);
    zvstring& Append(const zvstring& other);
    zvstring& operator+=(const zvstring_literal& literal);
    zvstring& operator+=(char c);
    zvstring& operator+=(char16_t c);
    char16_t* AppendChar(char16_t unit);
    void AppendNarrow(int64 count, const char* text);
    void AppendWide(int64 count, const char16_t* text);
    friend zvstring operator+(const zvstring& a, const zvstring& b);
    friend zvstring operator+(const zvstring& a, char c);
    friend zvstring operator+(char c, const zvstring& a);
    static zvstring Concat(const zvstring_literal& a, const zvstring_literal& b);

    // Comparison and search; -1 means not found.
    bool operator==(const zvstring& other) const;
    bool operator!=(const zvstring& other) const { return !(*this == other); }
    int64 Compare(const zvstring& other) const;
    int64 CompareNoCase(const zvstring& other) const;
    int64 Find(const zvstring& needle) const;
    int64 FindFrom(const zvstring& needle, int64 start) const;
    int64 FindNoCase(const zvstring& needle) const;
    int64 FindChar(char16_t unit, int64 start) const;
    int64 FindLastChar(char16_t unit) const;
    int64 FindLastOf(const zvstring& set) const;

    // Substrings and editing
    zvstring Left(int64 n) const;
    zvstring Right(int64 n) const;
    zvstring Range(int64 first, int64 last) const;
    void CopyRange(int64 first, int64 last, zvstring& target) const;
    zvstring Mid(int64 start, int64 count) const;
    zvstring MidFrom(int64 start) const;
    // Overwrites the units from the position on with the text, keeping those behind it and growing
    // past the end; nothing for an empty text or a position outside 0..length. With position
    // length - 4 it replaces a four-character extension.
    void Insert(const zvstring& text, int64 position);
    void WriteAt(const zvstring& text, int64 position) { Insert(text, position); }
    void Reserve(int64 n);
    void Resize(int64 n, char16_t fill);
    void SetLength(int64 n) { Resize(n, 0); }
    void RemoveLast(int64 n);
    void ToLower();
    bool IsNumeric() const;
    uint64 Hash() const;
    // Splits list texts: words, "quoted" and (parenthesised) tokens.
    static zvslist<zvstring> Tokenize(const zvstring& text);

    // Number text
    static zvstring FromFloat64(float64 value);
    static zvstring FromFloat64Decimals(float64 value, uint32 decimals);
    static void AssignFloat64Decimals(zvstring& target, float64 value, uint32 decimals);
    static zvstring FromFloat64Signed(float64 value, uint32 decimals, bool plus);
    static zvstring FromFloat64Width(float64 value, uint32 width, uint32 precision, bool plus);
    static zvstring FormatFloat64(float64 value, const char* format);
    static zvstring FromInt64(int64 value, int64 min_width, uint32 base);
    static void AssignInt64(zvstring& target, int64 value, int64 min_width, uint32 base);
    static zvstring FromUint64(uint64 value, int64 min_width, uint32 base);

    float64 ParseFloat64(int64& position) const;
    float32 ParseFloat32(int64& position) const;
    float64 ToFloat64() const;
    float32 ToFloat32() const;
    int64 ParseInt64(int64 start, int64 max_chars) const;
    uint64 ParseUint64(int64 start, int64 max_chars) const;
    zvvector2d ToVector2d() const;
    zvvector3d ToVector3d() const;
    zvvector4d ToVector4d() const;
    zvvector2f ToVector2f() const;
    zvvector3f ToVector3f() const;
    zvvector4f ToVector4f() const;
    zvmatrix3d ToMatrix3d() const;
    zvmatrix4d ToMatrix4d() const;

    // Access
    int64 Length() const { return length; }
    bool IsEmpty() const { return length == 0; }
    const char16_t* Data() const { return data; }
    char16_t* Data() { return data; }
    char16_t operator[](int64 index) const { return data[index]; }
    char16_t& operator[](int64 index) { return data[index]; }
    bool IsInline() const { return data == store.units; }
    uint64 Capacity() const { return IsInline() ? kInlineUnits : store.capacity; }

    // Process-wide count of live strings (diagnostic).
    static std::atomic<int32>& LiveCount();

private:
    char16_t* data;
    int64 length;
    union inline_area
    {
        char16_t units[kInlineUnits];
        uint64 capacity;  // while the text is on the heap
    } store;

    void InitEmpty();
    void GrowFor(int64 required);
    void SetCapacityExactly(int64 n);
    void AppendUnits(const char16_t* units, int64 n);
    void AppendBytes(const char* bytes, int64 n);
    static int64 NarrowLength(const char* text, int64 max);
};

static_assert(sizeof(zvstring) == 96);
