/*
 * Tests the zvstring number conversions: formatting floats and integers as text, parsing numbers
 * back from a position, and filling vectors and matrices from text separated by white space. A
 * limit shows across the float tables: in each of them a result longer than 22 characters comes
 * back empty rather than cut. The parsers skip leading white space and read at most 35 characters
 * from the given position. On failure they return zero and leave the position where it was, so the
 * vector and matrix readers can read one component after another through a shared position.
 * Results are compared as ASCII through zvtest::Ascii.
 */
#include "foundation/zvstring.h"

#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{
// One third has no short decimal form, so it shows where fixed decimals end and fifteen
// significant digits begin.
const float64 kThird = 1.0 / 3.0;
// Infinity formats as "inf" and "-inf", and it is what ToFloat64 yields for an overflowing text
// such as "1e400".
const float64 kInf = std::numeric_limits<float64>::infinity();
}  // namespace

// ---- Floating-point formatting ----

TEST(StringNumberFormat, FromFloat64UsesFifteenSignificantDigits)
{
    // Each row pairs a value with the text expected from fifteen significant digits;
    // 123456789012345678 has 18 integer digits, so it rounds to 1.23456789012346e+17 and switches
    // to exponent form.
    struct row { float64 value; const char* expected; };
    const row rows[] = {
        {0.1, "0.1"},
        {kThird, "0.333333333333333"},
        {0.0, "0"},
        {-2.5, "-2.5"},
        {1e300, "1e+300"},
        {123456789012345678.0, "1.23456789012346e+17"},
        {-1.234567890123456e-300, "-1.23456789012346e-300"},  // exactly 22 characters still fits
        {kInf, "inf"},
        {-kInf, "-inf"},
    };
    for (const row& r : rows)
        EXPECT_EQ(zvtest::Ascii(zvstring::FromFloat64(r.value)), r.expected) << r.value;
}

// Up to nine decimals the value prints as fixed decimals, so 1e11 with nine gives 12 + 1 + 9 = 22
// characters and still fits, while 1e12 gives 23 and comes back empty. From ten decimals on it
// uses fifteen significant digits, so 1.5 stays "1.5" even when four billion decimals are asked
// for.
TEST(StringNumberFormat, FromFloat64DecimalsFixedUpToNineThenSignificant)
{
    struct row { float64 value; uint32 decimals; const char* expected; };
    const row rows[] = {
        {1.25, 1, "1.2"},  // "%.1f" of an exact tie rounds to even
        {2.5, 0, "2"},
        {-0.125, 3, "-0.125"},
        {kThird, 9, "0.333333333"},
        {kThird, 10, "0.333333333333333"},
        {1.5, 10, "1.5"},
        {1.5, 4000000000u, "1.5"},
        {1e11, 9, "100000000000.000000000"},  // 22 characters
        {1e12, 9, ""},                       // 23 characters
        {1e13, 9, ""},                       // 24 characters
    };
    for (const row& r : rows)
        EXPECT_EQ(zvtest::Ascii(zvstring::FromFloat64Decimals(r.value, r.decimals)), r.expected)
            << r.value << " with " << r.decimals;
}

// AssignFloat64Decimals switches one step earlier than FromFloat64Decimals: eight decimals are
// still fixed, but nine already use fifteen significant digits, so one third at nine gives fifteen
// threes here and nine threes from FromFloat64Decimals.
TEST(StringNumberFormat, AssignFloat64DecimalsSwitchesAtNineAndReplacesTarget)
{
    struct row { float64 value; uint32 decimals; const char* expected; };
    const row rows[] = {
        {kThird, 8, "0.33333333"},
        {kThird, 9, "0.333333333333333"},
        {1.5, 9, "1.5"},
        {1.5, 0, "2"},
        {2.0, 1, "2.0"},
        {1e13, 8, ""},  // 23 characters empties the target
    };
    for (const row& r : rows)
    {
        // One short text and one long enough for heap storage are both overwritten, to check that
        // the result replaces the previous contents with either kind of storage.
        zvstring short_target("previous");
        zvstring heap_target("a previous text long enough to live on the engine heap");
        zvstring::AssignFloat64Decimals(short_target, r.value, r.decimals);
        zvstring::AssignFloat64Decimals(heap_target, r.value, r.decimals);
        EXPECT_EQ(zvtest::Ascii(short_target), r.expected) << r.value << " with " << r.decimals;
        EXPECT_EQ(zvtest::Ascii(heap_target), r.expected) << r.value << " with " << r.decimals;
    }
    // The two operations differ exactly at nine decimals.
    EXPECT_EQ(zvtest::Ascii(zvstring::FromFloat64Decimals(kThird, 9)), "0.333333333");
}

TEST(StringNumberFormat, FromFloat64SignedAddsPlusOnlyWhenAsked)
{
    // With plus set, a non-negative value gets a leading '+', zero included ("+0"). The decimal
    // switch matches FromFloat64Decimals, with nine decimals fixed and ten significant, and an
    // oversized result stays empty even with the sign.
    struct row { float64 value; uint32 decimals; bool plus; const char* expected; };
    const row rows[] = {
        {2.0, 1, true, "+2.0"},
        {2.0, 1, false, "2.0"},
        {-2.0, 1, true, "-2.0"},
        {0.0, 0, true, "+0"},
        {kThird, 9, true, "+0.333333333"},
        {kThird, 10, true, "+0.333333333333333"},
        {0.5, 10, false, "0.5"},
        {1e13, 9, true, ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(zvtest::Ascii(zvstring::FromFloat64Signed(r.value, r.decimals, r.plus)), r.expected)
            << r.value << " with " << r.decimals << (r.plus ? " plus" : "");
}

TEST(StringNumberFormat, FromFloat64WidthPadsAndSwitchesPrecisionAboveFifteen)
{
    // Width pads on the left with spaces and counts the sign. A precision up to fifteen is a fixed
    // count of decimals, and above fifteen the value prints with fifteen significant digits
    // instead, so 1234.5 shows 15 decimals at precision 15 but just "1234.5" at 16. A width of 22
    // is the largest that fits, and 1e20 with three decimals needs 21 + 1 + 3 = 25 characters, so
    // it comes back empty.
    struct row { float64 value; uint32 width; uint32 precision; bool plus; const char* expected; };
    const row rows[] = {
        {3.14159, 12, 2, false, "        3.14"},
        {3.14159, 12, 2, true, "       +3.14"},
        {3.14159, 12, 20, false, "     3.14159"},  // "%12.15g"
        {1.5, 9, 1, false, "      1.5"},
        {1.5, 0, 1, false, "1.5"},
        {0.5, 1, 10, false, "0.5000000000"},
        {1234.5, 0, 15, false, "1234.500000000000000"},
        {1234.5, 0, 16, false, "1234.5"},
        {-1.5, 22, 1, false, "                  -1.5"},  // 22 characters
        {1.5, 23, 1, false, ""},
        {1.5, 150, 1, false, ""},
        {1e20, 0, 3, false, ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(zvtest::Ascii(zvstring::FromFloat64Width(r.value, r.width, r.precision, r.plus)), r.expected)
            << r.value << " width " << r.width << " precision " << r.precision;
}

// The caller's printf-style format is applied to the value; 30 characters of padding go past the
// 22-character limit, and an empty or null format yields an empty string.
TEST(StringNumberFormat, FormatFloat64UsesGivenFormat)
{
    EXPECT_EQ(zvtest::Ascii(zvstring::FormatFloat64(2.5, "%08.3f")), "0002.500");
    EXPECT_EQ(zvtest::Ascii(zvstring::FormatFloat64(-0.25, "%e")), "-2.500000e-01");
    EXPECT_EQ(zvtest::Ascii(zvstring::FormatFloat64(7.0, "x=%g;")), "x=7;");
    EXPECT_EQ(zvtest::Ascii(zvstring::FormatFloat64(1.0, "%30f")), "");
    EXPECT_EQ(zvtest::Ascii(zvstring::FormatFloat64(1.0, "")), "");
    EXPECT_EQ(zvtest::Ascii(zvstring::FormatFloat64(1.0, nullptr)), "");
}

// ---- Integer formatting ----

TEST(StringNumberFormat, FromInt64SignPaddingAndDigits)
{
    // The minimum width counts the sign, and zeros go between the sign and the digits: -5 at width
    // 3 is "-05", and INT64_MIN at width 21 gains one zero after the sign of its 20-character
    // text. A width of zero or less adds no padding, and digits above nine are lowercase letters.
    struct row { int64 value; int64 min_width; uint32 base; const char* expected; };
    const row rows[] = {
        {-5, 3, 10, "-05"},
        {-5, 2, 10, "-5"},
        {-5, 1, 10, "-5"},
        {42, -1, 10, "42"},
        {42, 0, 10, "42"},
        {0, 0, 10, "0"},
        {0, 3, 10, "000"},
        {123, 2, 10, "123"},
        {INT64_MAX, 0, 10, "9223372036854775807"},
        {INT64_MIN, 0, 10, "-9223372036854775808"},
        {INT64_MIN, 21, 10, "-09223372036854775808"},
        {-1, 0, 10, "-1"},
        {255, 0, 16, "ff"},
        {-255, 5, 16, "-00ff"},
        {35, 0, 36, "z"},
        {5, 0, 2, "101"},
        {10, 0, 0, "10"},  // bases without a digit alphabet fall back to 10
        {10, 0, 1, "10"},
        {10, 0, 37, "10"},
    };
    for (const row& r : rows)
        EXPECT_EQ(zvtest::Ascii(zvstring::FromInt64(r.value, r.min_width, r.base)), r.expected)
            << r.value << " width " << r.min_width << " base " << r.base;

    // The magnitude of INT64_MIN, 2^63, does not fit in int64, yet its binary form comes out as a
    // one followed by 63 zeros; at 65 characters it also shows that the integer formatters are not
    // held to the 22-character limit of the float ones.
    EXPECT_EQ(zvtest::Ascii(zvstring::FromInt64(INT64_MIN, 0, 2)), "-1" + std::string(63, '0'));
    // Width 50 gives exactly 50 characters: the sign, 48 zeros and the digit.
    const zvstring padded = zvstring::FromInt64(-1, 50, 10);
    EXPECT_EQ(zvtest::Ascii(padded), "-" + std::string(48, '0') + "1");
}

TEST(StringNumberFormat, FromUint64PaddingAndFullRange)
{
    // The unsigned formatter pads the same way and covers the full 64-bit range, including 2^63,
    // one above INT64_MAX.
    struct row { uint64 value; int64 min_width; uint32 base; const char* expected; };
    const row rows[] = {
        {7, 3, 10, "007"},
        {0, -1, 10, "0"},
        {0, 2, 10, "00"},
        {UINT64_MAX, 0, 10, "18446744073709551615"},
        {UINT64_MAX, 0, 16, "ffffffffffffffff"},
        {uint64(1) << 63, 0, 10, "9223372036854775808"},
    };
    for (const row& r : rows)
        EXPECT_EQ(zvtest::Ascii(zvstring::FromUint64(r.value, r.min_width, r.base)), r.expected)
            << r.value << " width " << r.min_width << " base " << r.base;
}

TEST(StringNumberFormat, AssignInt64ReplacesTargetContents)
{
    // Three starting states, inline, heap-sized and empty, each end up holding only the new
    // digits; -12 at width 4 shows that the sign counts toward the width.
    zvstring inline_target("hello world");
    zvstring::AssignInt64(inline_target, -12, 4, 10);
    EXPECT_EQ(zvtest::Ascii(inline_target), "-012");

    zvstring heap_target("a previous text long enough to live on the engine heap");
    zvstring::AssignInt64(heap_target, 7, 0, 10);
    EXPECT_EQ(zvtest::Ascii(heap_target), "7");

    zvstring empty_target;
    zvstring::AssignInt64(empty_target, INT64_MIN, 0, 10);
    EXPECT_EQ(zvtest::Ascii(empty_target), "-9223372036854775808");
}

// ---- Number parsing ----

TEST(StringNumberParse, ParseFloat64ReadsAndAdvancesPosition)
{
    // Each row gives a start and the position expected afterwards. On success the position moves
    // past the white space and the number, as "  -2.25xyz" ends at 7. It stays put when nothing is
    // read, and also for a start at or past the end or before the start. The last two rows check
    // that a code unit above 127 ends the number instead of being narrowed to a byte, since 0x131
    // has the low byte of '1'.
    struct row { const char16_t* text; int64 start; float64 expected; int64 end; };
    const row rows[] = {
        {u"1.5", 0, 1.5, 3},
        {u"  -2.25xyz", 0, -2.25, 7},
        {u"1e3 4", 0, 1000.0, 3},
        {u"x1.5", 1, 1.5, 4},
        {u"+.5", 0, 0.5, 3},
        {u"abc", 0, 0.0, 0},
        {u"", 0, 0.0, 0},
        {u"12", 2, 0.0, 2},     // at the end
        {u"12", 5, 0.0, 5},     // past the end
        {u"12", -1, 0.0, -1},   // before the start
        {u"12\u00e934", 0, 12.0, 2},   // a unit above 127 stops the number
        {u"1\u0131", 0, 1.0, 1},       // 0x131 must not pass as '1'
    };
    for (const row& r : rows)
    {
        const zvstring s(r.text);
        int64 position = r.start;
        EXPECT_EQ(s.ParseFloat64(position), r.expected) << zvtest::Ascii(s) << " at " << r.start;
        EXPECT_EQ(position, r.end) << zvtest::Ascii(s) << " at " << r.start;
    }
}

TEST(StringNumberParse, EmbeddedNulUnitEndsTheNumber)
{
    // A zero unit inside the text ends both parsers, so the '8' after it is not read.
    zvstring s("7");
    s.AppendChar(0);
    s.AppendChar(u'8');
    int64 position = 0;
    EXPECT_EQ(s.ParseFloat64(position), 7.0);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(s.ParseInt64(0, 10), 7);
}

TEST(StringNumberParse, ParseFloat64ContinuesWhereThePreviousStopped)
{
    // The position carries over between calls, so each call skips the space or tab before its
    // number; the fourth call finds only the end and leaves the position at 10.
    const zvstring s("1 -2.5\t3e1");
    int64 position = 0;
    EXPECT_EQ(s.ParseFloat64(position), 1.0);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(s.ParseFloat64(position), -2.5);
    EXPECT_EQ(position, 6);
    EXPECT_EQ(s.ParseFloat64(position), 30.0);
    EXPECT_EQ(position, 10);
    EXPECT_EQ(s.ParseFloat64(position), 0.0);
    EXPECT_EQ(position, 10);
}

TEST(StringNumberParse, ParseFloat64ReadsAtMost35Characters)
{
    // Forty digits exceed the 35-character window, so the result equals strtod of the first 35
    // digits and the position stops at 35, not 40.
    const std::string forty = "1234567890123456789012345678901234567890";
    const zvstring digits(forty.c_str());
    int64 position = 0;
    EXPECT_EQ(digits.ParseFloat64(position), std::strtod(forty.substr(0, 35).c_str(), nullptr));
    EXPECT_EQ(position, 35);

    // The exponent past the cut is never seen.
    const zvstring with_exponent((std::string(35, '1') + "e5").c_str());
    position = 0;
    EXPECT_EQ(with_exponent.ParseFloat64(position), std::strtod(std::string(35, '1').c_str(), nullptr));
    EXPECT_EQ(position, 35);
    EXPECT_EQ(with_exponent.ParseFloat64(position), 0.0);  // "e5" alone is no number
    EXPECT_EQ(position, 35);

    // The window starts at the position, not at the string's start.
    const zvstring shifted(("xx" + forty).c_str());
    position = 2;
    EXPECT_EQ(shifted.ParseFloat64(position), std::strtod(forty.substr(0, 35).c_str(), nullptr));
    // 37 is the start of 2 plus the 35-character window.
    EXPECT_EQ(position, 37);
}

TEST(StringNumberParse, ParseFloat32UsesSinglePrecisionConversion)
{
    // "3.4e39" overflows float to infinity, and the position still moves past its six characters
    // to 10; the trailing " x" is no number and leaves it there.
    const zvstring s("0.1 3.4e39 x");
    int64 position = 0;
    EXPECT_EQ(s.ParseFloat32(position), 0.1f);
    EXPECT_EQ(position, 3);
    const float32 big = s.ParseFloat32(position);  // beyond float range, fine as a double
    EXPECT_TRUE(std::isinf(big));
    EXPECT_EQ(position, 10);
    EXPECT_EQ(s.ParseFloat32(position), 0.0f);
    EXPECT_EQ(position, 10);
}

TEST(StringNumberParse, ToFloatStartsAtZero)
{
    // ToFloat64 and ToFloat32 parse from position 0 and read only the first number; unreadable or
    // empty text gives zero.
    EXPECT_EQ(zvstring("  7.25 8").ToFloat64(), 7.25);
    EXPECT_EQ(zvstring("  7.25 8").ToFloat32(), 7.25f);
    EXPECT_EQ(zvstring("").ToFloat64(), 0.0);
    EXPECT_EQ(zvstring("n/a").ToFloat32(), 0.0f);
    EXPECT_EQ(zvstring("1e400").ToFloat64(), kInf);
}

TEST(StringNumberParse, ParseInt64WindowAndLimits)
{
    // 33 spaces plus "12" make exactly 35 characters. With 34 spaces the cap falls before the '2'
    // and leaves 1, so leading white space counts toward the window.
    const std::string spaces33(33, ' ');
    const std::string spaces34(34, ' ');
    struct row { std::string text; int64 start; int64 max_chars; int64 expected; };
    const row rows[] = {
        {"ab123cd", 2, 2, 12},
        {"ab123cd", 7, 2, 0},
        {"ab123cd", 9, 2, 0},
        {"ab123cd", -1, 2, 0},
        {"ab123cd", 2, 10, 123},
        {"ab123cd", 2, 0, 0},
        {"ab123cd", 2, -3, 0},
        {"ab123cd", 0, 10, 0},
        {"-42", 0, 10, -42},
        {" +7", 0, 10, 7},
        {"0x1f", 0, 10, 0},  // base 10 only
        {"9223372036854775807", 0, 35, INT64_MAX},
        {"9223372036854775808", 0, 35, INT64_MAX},  // the conversion saturates
        {"-9223372036854775808", 0, 35, INT64_MIN},
        {spaces33 + "12", 0, 100, 12},  // 35 characters fit
        {spaces34 + "12", 0, 100, 1},   // the 36th is cut off
    };
    for (const row& r : rows)
        EXPECT_EQ(zvstring(r.text.c_str()).ParseInt64(r.start, r.max_chars), r.expected)
            << '"' << r.text << "\" at " << r.start << " max " << r.max_chars;

    // The unit 0xE9 after '1' ends the number here as it does for ParseFloat64.
    EXPECT_EQ(zvstring(u"1\u00e92").ParseInt64(0, 10), 1);
}

TEST(StringNumberParse, ParseUint64WindowAndLimits)
{
    // Unsigned parsing saturates at UINT64_MAX on overflow, keeps to the window (one character of
    // "42" gives 4), and returns 0 when the start is at or past the end.
    struct row { const char* text; int64 start; int64 max_chars; uint64 expected; };
    const row rows[] = {
        {"18446744073709551615", 0, 35, UINT64_MAX},
        {"18446744073709551616", 0, 35, UINT64_MAX},
        {"42", 0, 1, 4},
        {"x42", 1, 5, 42},
        {"7", 1, 5, 0},
        {"", 0, 5, 0},
        {"-1", 0, 5, UINT64_MAX},  // the conversion negates in unsigned arithmetic
    };
    for (const row& r : rows)
        EXPECT_EQ(zvstring(r.text).ParseUint64(r.start, r.max_chars), r.expected)
            << '"' << r.text << "\" at " << r.start << " max " << r.max_chars;

    // 0xB9 is above 127, so only the first 9 is read.
    EXPECT_EQ(zvstring(u"9\u00b99").ParseUint64(0, 10), 9u);
}

// ---- Vectors and matrices ----

TEST(StringNumberVector, ToVector3dStopsAtFirstUnreadableComponent)
{
    // In every row, the first component that fails leaves itself and all later ones at zero, so in
    // "1 x 3" the 3 is not reached. A comma is not a separator, so "1,2,3" fills only x.
    struct row { const char* text; float64 x, y, z; };
    const row rows[] = {
        {"1 2 3", 1, 2, 3},
        {"1 2", 1, 2, 0},
        {"1 x 3", 1, 0, 0},
        {"x 2 3", 0, 0, 0},
        {"", 0, 0, 0},
        {"  -1.5\t2e1\n3 4", -1.5, 20, 3},
        {"1,2,3", 1, 0, 0},
        {"1-2 3", 1, -2, 3},  // each component continues where the previous stopped
    };
    for (const row& r : rows)
    {
        const zvvector3d v = zvstring(r.text).ToVector3d();
        EXPECT_EQ(v.x, r.x) << r.text;
        EXPECT_EQ(v.y, r.y) << r.text;
        EXPECT_EQ(v.z, r.z) << r.text;
    }
}

TEST(StringNumberVector, OtherVectorsFillStorageOrder)
{
    const zvvector2d v2 = zvstring("0.5 -4").ToVector2d();
    EXPECT_EQ(v2.x, 0.5);
    EXPECT_EQ(v2.y, -4.0);

    // Text after the fourth number is ignored.
    const zvvector4d v4 = zvstring("1 2 3 4 5").ToVector4d();
    EXPECT_EQ(v4.x, 1.0);
    EXPECT_EQ(v4.y, 2.0);
    EXPECT_EQ(v4.z, 3.0);
    EXPECT_EQ(v4.w, 4.0);

    // Once the '?' fails, w stays zero even though a readable 4 follows.
    const zvvector4d partial = zvstring("1 2 ? 4").ToVector4d();
    EXPECT_EQ(partial.z, 0.0);
    EXPECT_EQ(partial.w, 0.0);

    const zvvector2f f2 = zvstring("0.1 x").ToVector2f();
    EXPECT_EQ(f2.x, 0.1f);
    EXPECT_EQ(f2.y, 0.0f);

    const zvvector3f f3 = zvstring("0.1 0.2 0.3").ToVector3f();
    EXPECT_EQ(f3.x, 0.1f);
    EXPECT_EQ(f3.y, 0.2f);
    EXPECT_EQ(f3.z, 0.3f);

    const zvvector4f f4 = zvstring("0.1 0.2 0.3 0.4").ToVector4f();
    EXPECT_EQ(f4.x, 0.1f);
    EXPECT_EQ(f4.y, 0.2f);
    EXPECT_EQ(f4.z, 0.3f);
    EXPECT_EQ(f4.w, 0.4f);

    // The float parser rounds once from text, not through a double.
    const zvvector2f tie = zvstring("1.00000005960464477550 0").ToVector2f();
    EXPECT_EQ(tie.x, 1.0f + 0x1p-23f);
}

TEST(StringNumberVector, MatricesFillStorageOrderWithZeroForMissing)
{
    // Missing components are zero, not identity entries, so an empty text gives nine zeros.
    const zvmatrix3d empty = zvstring("").ToMatrix3d();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(empty.m[i], 0.0) << i;

    const zvmatrix3d full = zvstring("1 2 3 4 5 6 7 8 9").ToMatrix3d();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(full.m[i], i + 1.0) << i;

    // Builds "1 2 ... 16 " with a trailing space, which the parser skips past.
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += std::to_string(i + 1) + " ";
    const zvmatrix4d m4 = zvstring(sixteen.c_str()).ToMatrix4d();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m4.m[i], i + 1.0) << i;

    // Not the identity: a short text leaves the rest zero, and so does a bad component.
    const zvmatrix4d short_text = zvstring("1 2 3 4 5 6 7 8 9 10 oops 12").ToMatrix4d();
    // The first ten values are read; "oops" stops the parse, so the readable 12 after it is left
    // zero along with the rest.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(short_text.m[i], i < 10 ? i + 1.0 : 0.0) << i;
}
