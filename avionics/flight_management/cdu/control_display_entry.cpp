/*
 * Turns scratchpad text into numbers and writes texts into the screen grid. Each entry routine
 * answers with a key result that is either accepted (ClearScratchpad true, Value set) or refused
 * (a message code, ClearScratchpad false). Course and scaled entries run the int or decimal parse
 * first and convert Value only when it was accepted. The range checks refuse with
 * MessageEntryOutOfRange but still carry the value. Drawing writes character and style cells row
 * by row into the fixed 14 by 24 grid and drops whatever falls outside it.
 */
#include "avionics/flight_management/cdu/control_display_entry.h"

#include "foundation/zvmath.h"

#include <cmath>
#include <limits>

namespace
{
using result = control_display_key_result;

// pi/2 as the single-precision value the course entry has always used.
constexpr float64 kHalfPiSingle = 1.5707963705062866;
constexpr float64 kDegreesToRadians = 0.017453292519943295;
constexpr float64 kRangeTolerance = 0.0001;

// A refusal sets only Message and leaves ClearScratchpad false, so a caller testing
// ClearScratchpad sees the failure.
result Refused(int32 message)
{
    result r;
    r.Message = message;
    return r;
}

result Accepted(float64 value)
{
    result r;
    r.ClearScratchpad = true;
    r.Value = value;
    return r;
}

// Strips one plus sign only, so "++5" keeps "+5" for the checks that follow.
zvstring WithoutLeadingPlus(const zvstring& text)
{
    return !text.IsEmpty() && text[0] == u'+' ? text.MidFrom(1) : text;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits, blanks, signs and points only.
bool HasOnlyDecimalCharacters(const zvstring& text)
{
    for (int64 i = 0; i < text.Length(); ++i)
    {
        const char16_t c = text[i];
        if (!IsDigit(c) && c != u' ' && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    // An empty text passes this check, but both parse routines refuse empty text before they reach
    // it.
    return true;
}
}  // namespace

void control_display_screen::Clear()
{
    // Resets every cell to a blank in style 0, the same pair that draw_text leaves in cells a
    // short style string does not cover.
    for (int32 i = 0; i < kCells; ++i)
    {
        characters[i] = u' ';
        styles[i] = u'0';
    }
}

zvstring control_display_key_result::MessageText(int32 code)
{
    switch (code)
    {
    case MessageNotAllowed:
        return zvstring("NOT ALLOWED");
    case MessageNotImplemented:
        return zvstring("NOT IMPLEMENTED");
    case MessageFormatError:
        return zvstring("FORMAT ERROR");
    case MessageEntryOutOfRange:
        return zvstring("ENTRY OUT OF RANGE");
    case MessageUpdateInProgress:
        return zvstring("UPDATE IN PROGRESS");
    // Codes outside 1 to 5, MessageNone included, give an empty text.
    default:
        return zvstring();
    }
}

// ---- entry routines ----

control_display_key_result control_display_parse_int(const zvstring& text)
{
    if (text.IsEmpty())
        return Refused(result::MessageFormatError);
    const zvstring digits = WithoutLeadingPlus(text);
    // A text with a point is refused here, so "12.5" is a format error and is not cut to 12.
    if (!digits.IsNumeric() || digits.FindChar(u'.', 0) >= 0)
        return Refused(result::MessageFormatError);
    const int64 wide = digits.ParseInt64(0, 65536);
    // Outside int32 the narrowing would wrap into another number: refused instead.
    if (wide < std::numeric_limits<int32>::min() || wide > std::numeric_limits<int32>::max())
        return Refused(result::MessageFormatError);
    return Accepted(float64(int32(wide)));
}

control_display_key_result control_display_parse_course(const zvstring& text)
{
    result r = control_display_parse_int(text);
    // Converts only accepted entries; a refusal passes through with its message and Value 0.
    if (r.ClearScratchpad)
        r.Value = zvmath::Wrap(kHalfPiSingle - r.Value * kDegreesToRadians, 0.0, zvmath::kTwoPi);
    return r;
}

control_display_key_result control_display_parse_decimal(const zvstring& text)
{
    if (text.IsEmpty())
        return Refused(result::MessageFormatError);
    const zvstring number = WithoutLeadingPlus(text);
    // Any letter is refused by the character check before IsNumeric is asked.
    if (!HasOnlyDecimalCharacters(number) || !number.IsNumeric())
        return Refused(result::MessageFormatError);
    return Accepted(number.ToFloat64());
}

control_display_key_result control_display_parse_scaled(const zvstring& text, float64 scale)
{
    result r = control_display_parse_decimal(text);
    if (r.ClearScratchpad)
        r.Value = std::round(scale * r.Value);
    return r;
}

control_display_key_result control_display_check_range(float64 value, float64 minimum, float64 maximum)
{
    // Both limits are widened by 0.0001 and compared strictly: with limits 0 and 360, 360.00005
    // passes and 360.0002 is refused. A NaN fails both comparisons and is refused.
    if (minimum - kRangeTolerance < value && value < maximum + kRangeTolerance)
        return Accepted(value);
    result r = Refused(result::MessageEntryOutOfRange);
    // The refused result keeps the value, so the caller can still see what was entered.
    r.Value = value;
    return r;
}

control_display_key_result control_display_check_range(float64 value, const zvvector2d& range)
{
    // range.x is the minimum and range.y the maximum.
    return control_display_check_range(value, range.x, range.y);
}

// ---- texts ----

bool control_display_is_clear_entry(const zvstring& text)
{
    return control_display_contains_char(text, char16_t(127)) || control_display_contains_char(text, char16_t(8));
}

bool control_display_is_number(zvstring& text)
{
    // The caller's text loses its plus even when the answer is false.
    if (!text.IsEmpty() && text[0] == u'+')
        text = text.MidFrom(1);
    return HasOnlyDecimalCharacters(text) && text.IsNumeric();
}

bool control_display_contains_char(const zvstring& text, char16_t c) { return text.FindChar(c, 0) >= 0; }

control_display_split control_display_split_slash(const zvstring& text)
{
    const int64 slash = text.FindChar(u'/', 0);
    // Only the first slash splits, so "A/B/C" gives "A" and "B/C". A text ending in a slash gives
    // the same empty after part as a text with no slash.
    if (slash < 0)
        return {text, zvstring()};
    return {text.Left(slash), text.MidFrom(slash + 1)};
}

void control_display_draw_text(control_display_screen& screen, const zvstring& text, const zvstring& style,
                               int32 column, int32 row, bool align_right)
{
    // A row outside 0 to 13 drops the whole text, while columns are checked cell by cell below.
    if (text.IsEmpty() || row < 0 || row >= control_display_screen::kRows)
        return;
    // Right alignment ends the text just before column: "ABC" at column 24 takes columns 21 to 23.
    const int64 first = align_right ? int64(column) - text.Length() : int64(column);
    for (int64 i = 0; i < text.Length(); ++i)
    {
        const int64 at = first + i;
        // Only the cells that fall off the row are skipped, so a text partly past either edge
        // still shows the rest and never wraps into the next row.
        if (at < 0 || at >= control_display_screen::kColumns)
            continue;
        const int64 cell = int64(row) * control_display_screen::kColumns + at;
        screen.characters[cell] = text[i];
        // A style string shorter than its text leaves the rest in style 0.
        screen.styles[cell] = i < style.Length() ? style[i] : u'0';
    }
}

zvstring control_display_repeat_char(char16_t c, int32 count)
{
    zvstring text;
    // A count of zero or less gives an empty text.
    if (count > 0)
        text.Resize(count, c);
    return text;
}
