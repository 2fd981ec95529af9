// Number text of zvstring: formatting through snprintf with fixed format texts, parsing through
// the C library conversions fed with a short ASCII copy. The C locale is never changed, so '.' is
// the decimal point.
#include "foundation/zvstring.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// 22 characters and the terminator; longer texts are refused rather than cut.
constexpr int kFormatBufferSize = 23;
// Longest text handed to a C library conversion at once.
constexpr int64 kParseUnits = 35;

// Small builder for format texts such as "%+12.15g".
struct format_text
{
    char text[16] = {};
    int used = 0;

    void Add(char c) { text[used++] = c; }
    void AddNumber(uint32 n)  // callers keep n below 100
    {
        if (n >= 10)
            Add(static_cast<char>('0' + n / 10));
        Add(static_cast<char>('0' + n % 10));
    }
};

// "%.<n>f" (with '+' when asked), or "%.15g" when n is above the largest fixed-point count.
format_text DecimalsFormat(uint32 decimals, uint32 max_fixed, bool plus)
{
    format_text f;
    f.Add('%');
    if (plus)
        f.Add('+');
    f.Add('.');
    if (decimals <= max_fixed)
    {
        f.AddNumber(decimals);
        f.Add('f');
    }
    else
    {
        f.AddNumber(15);
        f.Add('g');
    }
    return f;
}

// Number of characters formatted into buffer; 0 when the formatter fails or needs more than 22.
int64 FormatInto(char (&buffer)[kFormatBufferSize], const char* format, float64 value)
{
    if (format == nullptr)
        return 0;
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    if (n <= 0 || n >= kFormatBufferSize)
        return 0;
    return n;
}

zvstring Format(const char* format, float64 value)
{
    char buffer[kFormatBufferSize];
    const int64 n = FormatInto(buffer, format, value);
    return n > 0 ? zvstring(buffer, n) : zvstring();
}

// Digits of magnitude, least significant first; returns their count. 64 covers base 2.
int DigitsReversed(uint64 magnitude, uint32 base, char (&digits)[64])
{
    // Every caller passes 10; anything a digit alphabet of 0-9 and a-z cannot express falls back to it.
    if (base < 2 || base > 36)
        base = 10;
    int count = 0;
    do
    {
        const uint32 d = static_cast<uint32>(magnitude % base);
        digits[count++] = static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
        magnitude /= base;
    } while (magnitude != 0);
    return count;
}

// Sign, zero padding up to min_width, then the digits most significant first.
void WriteInteger(zvstring& target, bool negative, uint64 magnitude, int64 min_width, uint32 base)
{
    char digits[64];
    const int count = DigitsReversed(magnitude, base, digits);
    target.SetLength(0);
    if (negative)
        target.AppendChar(u'-');
    for (int64 written = (negative ? 1 : 0) + count; written < min_width; ++written)
        target.AppendChar(u'0');
    for (int i = count - 1; i >= 0; --i)
        target.AppendChar(static_cast<char16_t>(digits[i]));
}

// ASCII copy of up to max_units units from start, units above 127 as '?'; returns the count copied.
int64 CopyForParse(const zvstring& s, int64 start, int64 max_units, char (&buffer)[kParseUnits + 1])
{
    int64 count = 0;
    if (start >= 0 && start < s.Length())
    {
        const int64 available = s.Length() - start;
        int64 limit = available < kParseUnits ? available : kParseUnits;
        if (max_units < limit)
            limit = max_units;
        for (; count < limit; ++count)
        {
            const char16_t unit = s[start + count];
            buffer[count] = unit < 128 ? static_cast<char>(unit) : '?';
        }
    }
    buffer[count] = '\0';
    return count;
}

// Converts at position with strtod/strtof and advances it by what the conversion consumed.
template <typename T, T (*convert)(const char*, char**)>
T ParseFloatAt(const zvstring& s, int64& position)
{
    char buffer[kParseUnits + 1];
    if (CopyForParse(s, position, kParseUnits, buffer) == 0)
        return 0;
    char* end = buffer;
    const T value = convert(buffer, &end);
    if (end == buffer)
        return 0;
    position += end - buffer;
    return value;
}

float64 ConvertFloat64(const char* text, char** end) { return std::strtod(text, end); }
float32 ConvertFloat32(const char* text, char** end) { return std::strtof(text, end); }

// Fills count components in storage order; once one fails the position stops and the rest read 0.
template <typename T, T (zvstring::*parse)(int64&) const>
void ParseComponents(const zvstring& s, T* out, int count)
{
    int64 position = 0;
    for (int i = 0; i < count; ++i)
        out[i] = (s.*parse)(position);
}
}  // namespace

zvstring zvstring::FromFloat64(float64 value)
{
    return Format("%.15g", value);
}

zvstring zvstring::FromFloat64Decimals(float64 value, uint32 decimals)
{
    return Format(DecimalsFormat(decimals, 9, false).text, value);
}

void zvstring::AssignFloat64Decimals(zvstring& target, float64 value, uint32 decimals)
{
    // Unlike FromFloat64Decimals, nine decimals already switch to "%.15g" here.
    char buffer[kFormatBufferSize];
    const int64 n = FormatInto(buffer, DecimalsFormat(decimals, 8, false).text, value);
    if (n > 0)
        target.AssignNarrow(n, buffer);
    else
        target.SetLength(0);
}

zvstring zvstring::FromFloat64Signed(float64 value, uint32 decimals, bool plus)
{
    return Format(DecimalsFormat(decimals, 9, plus).text, value);
}

zvstring zvstring::FromFloat64Width(float64 value, uint32 width, uint32 precision, bool plus)
{
    format_text f;
    f.Add('%');
    if (plus)
        f.Add('+');
    // Any width above 22 cannot fit the buffer anyway, so keeping it to two digits changes no result.
    f.AddNumber(width > 99 ? 99 : width);
    f.Add('.');
    if (precision <= 15)
    {
        f.AddNumber(precision);
        f.Add('f');
    }
    else
    {
        f.AddNumber(15);
        f.Add('g');
    }
    return Format(f.text, value);
}

zvstring zvstring::FormatFloat64(float64 value, const char* format)
{
    return Format(format, value);
}

zvstring zvstring::FromInt64(int64 value, int64 min_width, uint32 base)
{
    zvstring result;
    AssignInt64(result, value, min_width, base);
    return result;
}

void zvstring::AssignInt64(zvstring& target, int64 value, int64 min_width, uint32 base)
{
    // Negating in unsigned arithmetic keeps INT64_MIN representable.
    const uint64 magnitude = value < 0 ? uint64(0) - static_cast<uint64>(value) : static_cast<uint64>(value);
    WriteInteger(target, value < 0, magnitude, min_width, base);
}

zvstring zvstring::FromUint64(uint64 value, int64 min_width, uint32 base)
{
    zvstring result;
    WriteInteger(result, false, value, min_width, base);
    return result;
}

float64 zvstring::ParseFloat64(int64& position) const
{
    return ParseFloatAt<float64, ConvertFloat64>(*this, position);
}

float32 zvstring::ParseFloat32(int64& position) const
{
    return ParseFloatAt<float32, ConvertFloat32>(*this, position);
}

float64 zvstring::ToFloat64() const
{
    int64 position = 0;
    return ParseFloat64(position);
}

float32 zvstring::ToFloat32() const
{
    int64 position = 0;
    return ParseFloat32(position);
}

int64 zvstring::ParseInt64(int64 start, int64 max_chars) const
{
    char buffer[kParseUnits + 1];
    if (CopyForParse(*this, start, max_chars, buffer) == 0)
        return 0;
    return std::strtoll(buffer, nullptr, 10);
}

uint64 zvstring::ParseUint64(int64 start, int64 max_chars) const
{
    char buffer[kParseUnits + 1];
    if (CopyForParse(*this, start, max_chars, buffer) == 0)
        return 0;
    return std::strtoull(buffer, nullptr, 10);
}

zvvector2d zvstring::ToVector2d() const
{
    float64 c[2];
    ParseComponents<float64, &zvstring::ParseFloat64>(*this, c, 2);
    return {c[0], c[1]};
}

zvvector3d zvstring::ToVector3d() const
{
    float64 c[3];
    ParseComponents<float64, &zvstring::ParseFloat64>(*this, c, 3);
    return {c[0], c[1], c[2]};
}

zvvector4d zvstring::ToVector4d() const
{
    float64 c[4];
    ParseComponents<float64, &zvstring::ParseFloat64>(*this, c, 4);
    return {c[0], c[1], c[2], c[3]};
}

zvvector2f zvstring::ToVector2f() const
{
    float32 c[2];
    ParseComponents<float32, &zvstring::ParseFloat32>(*this, c, 2);
    return {c[0], c[1]};
}

zvvector3f zvstring::ToVector3f() const
{
    float32 c[3];
    ParseComponents<float32, &zvstring::ParseFloat32>(*this, c, 3);
    return {c[0], c[1], c[2]};
}

zvvector4f zvstring::ToVector4f() const
{
    float32 c[4];
    ParseComponents<float32, &zvstring::ParseFloat32>(*this, c, 4);
    return {c[0], c[1], c[2], c[3]};
}

zvmatrix3d zvstring::ToMatrix3d() const
{
    zvmatrix3d result;
    ParseComponents<float64, &zvstring::ParseFloat64>(*this, result.m, 9);
    return result;
}

zvmatrix4d zvstring::ToMatrix4d() const
{
    zvmatrix4d result;
    ParseComponents<float64, &zvstring::ParseFloat64>(*this, result.m, 16);
    return result;
}
