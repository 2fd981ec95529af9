/*
 * Implements the text type's storage, conversion, comparison and editing. Every constructor starts
 * with InitEmpty, so data points at the inline units and the live count goes up by one; the
 * destructor takes it down again. Appending goes through AppendUnits, AppendBytes or AppendChar.
 * Each of these calls GrowFor first, which calls SetCapacityExactly to move the text to a heap
 * block once the inline units run out. From then on the union's capacity field, not the inline
 * units, is valid, and IsInline tells the two states apart by where data points.
 */
#include "foundation/zvstring.h"

#include "foundation/zvmemory.h"

#include <cstring>
#include <limits>
#include <new>

namespace
{
// Folds only ASCII a..z, so the case-blind compare and find treat every other unit as it stands.
constexpr char16_t Upper(char16_t u) { return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u; }
}  // namespace

std::atomic<int32>& zvstring::LiveCount()
{
    static std::atomic<int32> live{0};
    return live;
}

void zvstring::InitEmpty()
{
    data = store.units;
    length = 0;
    LiveCount().fetch_add(1, std::memory_order_relaxed);
}

// Counts units up to the first zero byte or max, whichever comes first; a null text counts as 0.
int64 zvstring::NarrowLength(const char* text, int64 max)
{
    if (!text)
        return 0;
    int64 n = 0;
    while (n < max && text[n] != 0)
        ++n;
    return n;
}

// Moves the text to a heap block of exactly n units (n > capacity); keeps the units in use.
// Storage that cannot be had throws std::bad_alloc, as the lists do, and keeps the text as it was.
void zvstring::SetCapacityExactly(int64 n)
{
    // The bound keeps n * 2 bytes plus the heap header within 64 bits.
    if (n < 0 || uint64(n) > (std::numeric_limits<uint64>::max() - zvmemory::kHeaderSize) / 2)
        throw std::bad_alloc();
    if (IsInline())
    {
        auto* block = static_cast<char16_t*>(zvmemory::Allocate(uint64(n) * 2, "zvstring", false));
        if (!block)
            throw std::bad_alloc();
        // The copy must come before capacity is written at the end, because capacity shares its
        // bytes with the first inline units.
        std::memcpy(block, store.units, uint64(length) * 2);
        data = block;
    }
    else
    {
        auto* moved = static_cast<char16_t*>(zvmemory::Reallocate(data, uint64(n) * 2, "zvstring"));
        if (!moved)
            throw std::bad_alloc();
        data = moved;
    }
    store.capacity = uint64(n);
}

void zvstring::GrowFor(int64 required)
{
    // With capacity 40 and 41 units required, growth gives 40 * 3 / 2 + 32 = 92. With 200
    // required, it gives exactly 200.
    const uint64 capacity = Capacity();
    if (uint64(required) <= capacity)
        return;
    const uint64 grown = capacity * 3 / 2 + 32;
    SetCapacityExactly(int64(grown > uint64(required) ? grown : uint64(required)));
}

void zvstring::AppendUnits(const char16_t* units, int64 n)
{
    if (n <= 0)
        return;
    // The units may be this string's own text, which growth can move.
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const auto at = reinterpret_cast<uintptr_t>(units);
    // The source's offset is taken before growth, because growth can move or free the block the
    // units lie in. For example, appending a string to itself finds units at offset 0 and reads
    // them again from the new data.
    if (at >= begin && at < begin + Capacity() * 2)
    {
        const int64 offset = int64(at - begin) / 2;
        GrowFor(length + n);
        units = data + offset;
    }
    else
    {
        GrowFor(length + n);
    }
    // memmove rather than memcpy, as the source may lie in the same block.
    std::memmove(data + length, units, uint64(n) * 2);
    length += n;
}

void zvstring::AppendBytes(const char* bytes, int64 n)
{
    if (n <= 0)
        return;
    GrowFor(length + n);
    for (int64 i = 0; i < n; ++i)
        data[length + i] = static_cast<unsigned char>(bytes[i]);
    length += n;
}

zvstring::zvstring() { InitEmpty(); }

zvstring::zvstring(const zvstring& source)
{
    InitEmpty();
    // Texts of up to 40 units stay inline; longer ones get a block of exactly their length.
    if (source.length > kInlineUnits)
        SetCapacityExactly(source.length);
    std::memcpy(data, source.data, uint64(source.length) * 2);
    length = source.length;
}

zvstring::zvstring(zvstring&& source) noexcept
{
    InitEmpty();
    // An inline source's units are copied, since they live inside the source object. A heap
    // source's block is taken over, and the source is pointed back at its own inline units.
    if (source.IsInline())
    {
        std::memcpy(store.units, source.store.units, uint64(source.length) * 2);
        length = source.length;
    }
    else
    {
        data = source.data;
        length = source.length;
        store.capacity = source.store.capacity;
        source.data = source.store.units;
    }
    source.length = 0;
}

zvstring::zvstring(int64 length_in, const char* text)
{
    InitEmpty();
    // Reserves the full length_in even when the text stops earlier at a zero byte.
    if (length_in > kInlineUnits)
        SetCapacityExactly(length_in);
    AppendBytes(text, NarrowLength(text, length_in));
}

zvstring::zvstring(const char* text, int64 length_in) : zvstring(length_in, text) {}

zvstring::zvstring(const char* text)
{
    InitEmpty();
    if (text)
        AppendBytes(text, int64(std::strlen(text)));
}

zvstring::zvstring(int64 length_in, const char16_t* text)
{
    InitEmpty();
    AppendWide(length_in, text);
}

zvstring::zvstring(const char16_t* text)
{
    InitEmpty();
    if (!text)
        return;
    int64 n = 0;
    while (text[n] != 0)
        ++n;
    AppendUnits(text, n);
}

zvstring::zvstring(const zvslist<uint8>& bytes)
{
    InitEmpty();
    // Stops at the first zero byte in the list, so trailing bytes after one are not taken.
    AppendBytes(reinterpret_cast<const char*>(bytes.items), NarrowLength(reinterpret_cast<const char*>(bytes.items), bytes.count));
}

zvstring::zvstring(const zvstring_literal& literal)
{
    InitEmpty();
    AppendBytes(literal.text, literal.length);
}

zvstring::zvstring(char c)
{
    InitEmpty();
    // A zero char yields an empty string here, while operator=(char) stores it as one unit.
    if (c != 0)
        AppendBytes(&c, 1);
}

zvstring::zvstring(char16_t c)
{
    InitEmpty();
    if (c != 0)
        AppendUnits(&c, 1);
}

zvstring::~zvstring()
{
    // Only a heap block is freed; inline units go with the object.
    if (!IsInline())
        zvmemory::Free(data);
    LiveCount().fetch_sub(1, std::memory_order_relaxed);
}

void zvstring::AssignCopy(const zvstring& source)
{
    // A source of the same length always fits, since the current length never exceeds capacity.
    if (source.length != length && uint64(source.length) > Capacity())
        SetCapacityExactly(source.length);
    std::memmove(data, source.data, uint64(source.length) * 2);
    length = source.length;
}

zvstring& zvstring::operator=(const zvstring& source)
{
    if (this != &source)
        AssignCopy(source);
    return *this;
}

zvstring& zvstring::operator=(zvstring&& source) noexcept
{
    // The old contents end up in source and are released by its destructor.
    Swap(source);
    return *this;
}

zvstring& zvstring::operator=(char c)
{
    length = 0;
    AppendBytes(&c, 1);
    return *this;
}

void zvstring::AssignNarrow(int64 count, const char* text)
{
    length = 0;
    AppendBytes(text, NarrowLength(text, count));
}

int64 zvstring::ToNarrow(char* buffer, int64 size) const
{
    if (size <= 0)
        return 0;
    // At most size - 1 units are written, followed by a zero. With size 4 and length 10, three
    // units and a zero are written, and 3 is returned.
    const int64 n = length < size - 1 ? length : size - 1;
    for (int64 i = 0; i < n; ++i)
        buffer[i] = data[i] < 256 ? char(data[i]) : '?';
    buffer[n] = 0;
    return n;
}

void zvstring::Swap(zvstring& other) noexcept
{
    if (this == &other)
        return;
    const bool this_inline = IsInline();
    const bool other_inline = other.IsInline();
    // The unions are swapped as raw bytes, carrying inline units or heap capacities alike.
    inline_area temp = store;
    store = other.store;
    other.store = temp;
    char16_t* temp_data = data;
    // An inline text's pointer must be re-aimed at the store it now lives in. Keeping the old
    // pointer would leave it aimed into the other object.
    data = other_inline ? store.units : other.data;
    other.data = this_inline ? other.store.units : temp_data;
    const int64 temp_length = length;
    length = other.length;
    other.length = temp_length;
}

int zvstring::AppendUtf8(const uint8* first, const uint8* end, zvstring& string, bool lenient)
{
    const uint8* p = first;
    // A leading byte-order mark is skipped.
    if (end - p > 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;
    while (p < end)
    {
        const uint8 lead = *p;
        if (lead < 0x80)
        {
            string.AppendChar(lead);
            ++p;
            continue;
        }
        int extra;
        uint32 code;
        // low and high bound only the second byte. They reject overlong forms (E0 below A0, F0
        // below 90) and code points above 0x10FFFF (F4 above 8F).
        uint8 low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            extra = 1;
            code = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            extra = 2;
            code = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            // Encoded surrogates (ED A0..BF) are well formed in shape only; handled below.
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            extra = 3;
            code = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        }
        else
        {
            // Lead bytes 0x80..0xC1 and 0xF5..0xFF start no sequence. Units appended before the
            // error stay in the string.
            return 3;
        }
        for (int k = 1; k <= extra; ++k)
        {
            if (p + k >= end)
                return 1;
            const uint8 c = p[k];
            const uint8 lo = k == 1 ? low : 0x80;
            const uint8 hi = k == 1 ? high : 0xBF;
            if (c < lo || c > hi)
                return 3;
            code = (code << 6) | (c & 0x3F);
        }
        p += extra + 1;
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        {
            if (!lenient)
                return 3;
            string.AppendChar(0xFFFD);
        }
        else if (code > 0xFFFF)
        {
            // Splits a supplementary code point into a surrogate pair. For F0 9F 98 80, code is
            // 0x1F600, which becomes 0xF600 and then the units 0xD83D and 0xDE00.
            code -= 0x10000;
            string.AppendChar(char16_t(0xD800 + (code >> 10)));
            string.AppendChar(char16_t(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            string.AppendChar(char16_t(code));
        }
    }
    return 0;
}

zvstring& zvstring::operator+=(const zvstring& other) { return Append(other); }

zvstring& zvstring::Append(const zvstring& other)
{
    AppendUnits(other.data, other.length);
    return *this;
}

zvstring& zvstring::operator+=(const zvstring_literal& literal)
{
    AppendBytes(literal.text, literal.length);
    return *this;
}

zvstring& zvstring::operator+=(char c)
{
    AppendBytes(&c, 1);
    return *this;
}

zvstring& zvstring::operator+=(char16_t c)
{
    AppendChar(c);
    return *this;
}

char16_t* zvstring::AppendChar(char16_t unit)
{
    GrowFor(length + 1);
    data[length] = unit;
    return data + length++;
}

void zvstring::AppendNarrow(int64 count, const char* text) { AppendBytes(text, NarrowLength(text, count)); }

void zvstring::AppendWide(int64 count, const char16_t* text)
{
    if (!text)
        return;
    int64 n = 0;
    while (n < count && text[n] != 0)
        ++n;
    AppendUnits(text, n);
}

zvstring operator+(const zvstring& a, const zvstring& b)
{
    zvstring result(a);
    result += b;
    return result;
}

zvstring operator+(const zvstring& a, char c)
{
    zvstring result(a);
    result += c;
    return result;
}

zvstring operator+(char c, const zvstring& a)
{
    zvstring result(c);
    result += a;
    return result;
}

zvstring zvstring::Concat(const zvstring_literal& a, const zvstring_literal& b)
{
    zvstring result;
    // Reserving the summed length once keeps the two appends from growing twice.
    result.Reserve(int64(a.length) + int64(b.length));
    result += a;
    result += b;
    return result;
}

bool zvstring::operator==(const zvstring& other) const
{
    return length == other.length && std::memcmp(data, other.data, uint64(length) * 2) == 0;
}

bool operator==(const zvstring_literal& literal, const zvstring& string)
{
    if (int64(literal.length) != string.Length())
        return false;
    for (uint32 i = 0; i < literal.length; ++i)
        if (int32(int8(literal.text[i])) != int32(string[i]))
            return false;
    return true;
}

int64 zvstring::Compare(const zvstring& other) const
{
    const int64 common = length < other.length ? length : other.length;
    // Returns the difference of the first unequal units. If one text is a prefix of the other, the
    // shorter sorts first as -1.
    for (int64 i = 0; i < common; ++i)
        if (data[i] != other.data[i])
            return int64(data[i]) - int64(other.data[i]);
    if (length < other.length)
        return -1;
    return length > other.length ? 1 : 0;
}

int64 zvstring::CompareNoCase(const zvstring& other) const
{
    const int64 common = length < other.length ? length : other.length;
    for (int64 i = 0; i < common; ++i)
    {
        const char16_t a = Upper(data[i]);
        const char16_t b = Upper(other.data[i]);
        if (a != b)
            return int64(a) - int64(b);
    }
    if (length < other.length)
        return -1;
    return length > other.length ? 1 : 0;
}

int64 zvstring::FindFrom(const zvstring& needle, int64 start) const
{
    // An empty needle is never found, and a start past the last possible match skips the loop.
    if (needle.length == 0 || needle.length > length || start < 0)
        return -1;
    for (int64 i = start; i + needle.length <= length; ++i)
        if (std::memcmp(data + i, needle.data, uint64(needle.length) * 2) == 0)
            return i;
    return -1;
}

int64 zvstring::Find(const zvstring& needle) const { return FindFrom(needle, 0); }

int64 zvstring::FindNoCase(const zvstring& needle) const
{
    if (needle.length == 0 || needle.length > length)
        return -1;
    for (int64 i = 0; i + needle.length <= length; ++i)
    {
        int64 k = 0;
        // Compares unit by unit with ASCII folding; a mismatch moves the window on by one.
        while (k < needle.length && Upper(data[i + k]) == Upper(needle.data[k]))
            ++k;
        if (k == needle.length)
            return i;
    }
    return -1;
}

int64 zvstring::FindChar(char16_t unit, int64 start) const
{
    if (start < 0)
        start = 0;
    for (int64 i = start; i < length; ++i)
        if (data[i] == unit)
            return i;
    return -1;
}

int64 zvstring::FindLastChar(char16_t unit) const
{
    for (int64 i = length - 1; i >= 0; --i)
        if (data[i] == unit)
            return i;
    return -1;
}

int64 zvstring::FindLastOf(const zvstring& set) const
{
    // Each unit is looked up in set, so the cost is length times the size of set.
    for (int64 i = length - 1; i >= 0; --i)
        if (set.FindChar(data[i], 0) >= 0)
            return i;
    return -1;
}

zvstring zvstring::Left(int64 n) const { return Mid(0, n); }

zvstring zvstring::Right(int64 n) const
{
    if (n <= 0)
        return zvstring();
    // For n at or above the length, the whole text is copied.
    return n >= length ? *this : MidFrom(length - n);
}

zvstring zvstring::Range(int64 first, int64 last) const
{
    zvstring result;
    CopyRange(first, last, result);
    return result;
}

void zvstring::CopyRange(int64 first, int64 last, zvstring& target) const
{
    target.length = 0;
    // last is inclusive and is clamped to the end. With length 5, first 2 and last 9 copies units
    // 2..4.
    if (first < 0 || first >= length || last < first)
        return;
    if (last >= length)
        last = length - 1;
    target.AppendUnits(data + first, last - first + 1);
}

zvstring zvstring::Mid(int64 start, int64 count) const
{
    zvstring result;
    if (start < 0 || start >= length || count <= 0)
        return result;
    // count is clamped to the units left after start.
    result.AppendUnits(data + start, count < length - start ? count : length - start);
    return result;
}

zvstring zvstring::MidFrom(int64 start) const { return Mid(start, length - start); }

void zvstring::Insert(const zvstring& text, int64 position)
{
    // The length is read before growth changes this string's length, in case text is this string.
    const int64 n = text.length;  // text may be this string
    if (n == 0 || position < 0 || position > length)
        return;
    const int64 end = position + n;
    // Writing "XYZ" at position 2 of "abc" gives end 5, past length 3, so the string grows to
    // "abXYZ".
    if (end > length)
    {
        GrowFor(end);
        length = end;
    }
    std::memmove(data + position, text.data, uint64(n) * 2);
}

void zvstring::Reserve(int64 n)
{
    // Up to 40 units fit inline, so nothing is allocated for them.
    if (n <= kInlineUnits || uint64(n) <= Capacity())
        return;
    SetCapacityExactly(n);
}

void zvstring::Resize(int64 n, char16_t fill)
{
    if (n == length)
        return;
    if (n <= 0)
    {
        length = 0;
        return;
    }
    if (n < length)
    {
        // Shrinking keeps the storage; only the length drops.
        length = n;
        return;
    }
    Reserve(n);
    while (length < n)
        data[length++] = fill;
}

void zvstring::RemoveLast(int64 n)
{
    if (n <= 0)
        return;
    length = n >= length ? 0 : length - n;
}

void zvstring::ToLower()
{
    // Only ASCII A..Z are lowered.
    for (int64 i = 0; i < length; ++i)
        if (data[i] >= u'A' && data[i] <= u'Z')
            data[i] = char16_t(data[i] + 32);
}

bool zvstring::IsNumeric() const
{
    for (int64 i = 0; i < length; ++i)
    {
        const char16_t u = data[i];
        // Only the characters are checked, not their order: "(-1.2)" and "--" both pass, as does
        // an empty string.
        if (!((u >= u'0' && u <= u'9') || u == u'-' || u == u'.' || u == u'(' || u == u')'))
            return false;
    }
    return true;
}

uint64 zvstring::Hash() const
{
    uint64 hash = zvhash::kOffsetBasis;
    for (int64 i = 0; i < length; ++i)
        hash = zvhash::Step(hash, uint8(data[i] & 0xFF));
    return zvhash::Step(hash, 0);
}
