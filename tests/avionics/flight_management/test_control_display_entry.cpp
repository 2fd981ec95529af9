// The entry routines of the control display pages: numbers, courses, ranges, marks, the slash
// split, and texts written into the screen grid.
#include "avionics/flight_management/cdu/control_display_entry.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using key_result = control_display_key_result;

enum class routine
{
    integer,
    decimal,
    course,
    scaled_million,
    scaled_double,
};

// Sends the text to the chosen routine as a zvstring. The two scaled entries call the same routine
// with factors 1000000.0 and 2.0. A value of `which` outside the listed enumerators falls through
// the switch and returns a default key_result.
key_result Parse(routine which, const char* text)
{
    switch (which)
    {
    case routine::integer:
        return control_display_parse_int(zvstring(text));
    case routine::decimal:
        return control_display_parse_decimal(zvstring(text));
    case routine::course:
        return control_display_parse_course(zvstring(text));
    case routine::scaled_million:
        return control_display_parse_scaled(zvstring(text), 1000000.0);
    case routine::scaled_double:
        return control_display_parse_scaled(zvstring(text), 2.0);
    }
    return {};
}

// Reads one screen row back as a narrow string. The row's first cell is row times kColumns, and
// kColumns cells are taken from the style grid or the character grid. Nothing checks the row, so
// callers pass only rows inside the grid.
std::string Row(const control_display_screen& screen, int32 row, bool styles)
{
    const char16_t* cells = (styles ? screen.styles : screen.characters) + row * control_display_screen::kColumns;
    return zvtest::Narrow(zvstring(control_display_screen::kColumns, cells));
}

TEST(ControlDisplayEntry, ParsingAcceptsOrRefusesWithFormatError)
{
    // Value is compared for refused entries too, where it must be 0.0. An accepted lone sign such
    // as "+" or "-" also gives 0.0, so a value of zero alone does not tell acceptance apart.
    const struct
    {
        routine which;
        const char* text;
        bool accepted;
        float64 value;
    } cases[] = {
        {routine::integer, "+", true, 0.0},
        {routine::integer, "42", true, 42.0},
        {routine::integer, "+17", true, 17.0},
        {routine::integer, "-2147483648", true, -2147483648.0},
        {routine::integer, "2147483647", true, 2147483647.0},
        {routine::integer, "", false, 0.0},
        {routine::integer, "12.5", false, 0.0},
        {routine::integer, "++3", false, 0.0},
        {routine::integer, "A3", false, 0.0},
        {routine::integer, " 5", false, 0.0},
        // Beyond int32 the narrowing would wrap: refused.
        {routine::integer, "99999999999", false, 0.0},
        {routine::integer, "2147483648", false, 0.0},
        {routine::integer, "-2147483649", false, 0.0},
        {routine::decimal, "-", true, 0.0},
        {routine::decimal, "12.5", true, 12.5},
        {routine::decimal, "+0.25", true, 0.25},
        {routine::decimal, "-7.5", true, -7.5},
        {routine::decimal, " 5", false, 0.0},
        {routine::decimal, "", false, 0.0},
        {routine::decimal, "++5", false, 0.0},
        {routine::decimal, "1e5", false, 0.0},
        {routine::decimal, "(5)", false, 0.0},
        {routine::scaled_million, "115.7", true, 115700000.0},
        // Halves round away from zero.
        {routine::scaled_double, "1.25", true, 3.0},
        {routine::scaled_double, "-1.25", true, -3.0},
        {routine::scaled_double, "1.2", true, 2.0},
        {routine::scaled_million, "11x", false, 0.0},
        {routine::course, "0", true, 1.5707963705062866},
        {routine::course, "360", true, 1.5707963705062866},
        {routine::course, "270", true, 1.5707963705062866 + 0.5 * 3.141592653589793},
        {routine::course, "12.5", false, 0.0},
    };
    // In the table, an accepted entry clears the scratchpad and shows no message, while a refused
    // one keeps the text and reports a format error. None of these routines ever asks the unit for
    // an action.
    for (const auto& c : cases)
    {
        // The trace joins the text and the routine's enum number so that a failing row can be
        // found in the table.
        SCOPED_TRACE(std::string(c.text) + " routine " + std::to_string(int(c.which)));
        const key_result r = Parse(c.which, c.text);
        EXPECT_EQ(r.ClearScratchpad, c.accepted);
        EXPECT_EQ(r.Message, c.accepted ? key_result::MessageNone : key_result::MessageFormatError);
        EXPECT_DOUBLE_EQ(r.Value, c.value);
        EXPECT_EQ(r.Action, key_result::ActionNone);
    }
}

// The table gives the same value for "0" and "360", and "270" adds a half turn to it. Here "400"
// and "40" agree, so whole turns drop out. Even a far negative course lands within one turn,
// between 0 and 2π.
TEST(ControlDisplayEntry, CourseIsAMathAngleWithoutRangeCheck)
{
    // Ninety degrees leaves only the difference between the single- and double-precision pi/2.
    const float64 east = control_display_parse_course(zvstring("90")).Value;
    EXPECT_GT(east, 4.3e-8);
    EXPECT_LT(east, 4.5e-8);
    EXPECT_DOUBLE_EQ(control_display_parse_course(zvstring("400")).Value,
                     control_display_parse_course(zvstring("40")).Value);
    const float64 far = control_display_parse_course(zvstring("-2000000000")).Value;
    EXPECT_GE(far, 0.0);
    EXPECT_LE(far, 2.0 * 3.141592653589793);
}

TEST(ControlDisplayEntry, RangeCheckLetsTheLimitsPass)
{
    const struct
    {
        float64 value, minimum, maximum;
        bool accepted;
    } cases[] = {
        {100.0, 0.0, 100.0, true},   {100.0002, 0.0, 100.0, false}, {0.0, 0.0, 100.0, true},
        {-0.00005, 0.0, 100.0, true}, {-0.0002, 0.0, 100.0, false}, {50.0, 60.0, 40.0, false},
        {std::numeric_limits<float64>::quiet_NaN(), 0.0, 100.0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Both overloads are checked, one with separate limits and one with a zvvector2d pair, and
        // they must agree on every row.
        for (const key_result& r : {control_display_check_range(c.value, c.minimum, c.maximum),
                                     control_display_check_range(c.value, zvvector2d{c.minimum, c.maximum})})
        {
            EXPECT_EQ(r.ClearScratchpad, c.accepted);
            EXPECT_EQ(r.Message, c.accepted ? key_result::MessageNone : key_result::MessageEntryOutOfRange);
            // NaN never compares equal to itself, so Value is checked only for ordinary numbers.
            // Those pass through unchanged even when they are refused.
            if (!std::isnan(c.value))
            {
                EXPECT_EQ(r.Value, c.value);
            }
        }
    }
}

// Codes 0 to 5 map to the listed texts. Code 6 and code -1 both give the empty text, the same as
// code 0.
TEST(ControlDisplayEntry, MessageTextsOfTheFiveCodes)
{
    const char* texts[] = {"", "NOT ALLOWED", "NOT IMPLEMENTED", "FORMAT ERROR", "ENTRY OUT OF RANGE",
                           "UPDATE IN PROGRESS", ""};
    for (int32 code = 0; code < 7; ++code)
        EXPECT_EQ(zvtest::Narrow(key_result::MessageText(code)), texts[code]) << code;
    EXPECT_EQ(zvtest::Narrow(key_result::MessageText(-1)), "");
}

// Only the first slash splits, and it belongs to neither side: "A/B/C" keeps "B/C" after it.
// Without a slash, the whole text lands in `before` and `after` is empty.
TEST(ControlDisplayEntry, SplitAtTheFirstSlash)
{
    const struct
    {
        const char* text;
        const char* before;
        const char* after;
    } cases[] = {
        {"A/B", "A", "B"}, {"/B", "", "B"}, {"A/", "A", ""}, {"A/B/C", "A", "B/C"},
        {"AB", "AB", ""},  {"", "", ""},    {"/", "", ""},
    };
    for (const auto& c : cases)
    {
        const control_display_split split = control_display_split_slash(zvstring(c.text));
        EXPECT_EQ(zvtest::Narrow(split.before), c.before) << c.text;
        EXPECT_EQ(zvtest::Narrow(split.after), c.after) << c.text;
    }
}

// A delete or backspace code makes a clear entry even after other characters, as in "12\x7f". The
// number test can rewrite its argument. It removes one leading '+' and keeps '-', and the empty
// text counts as a number. "++3" becomes "+3" and is refused, and "+ 5" becomes " 5" and is
// refused.
TEST(ControlDisplayEntry, TextTests)
{
    const struct
    {
        std::string text;
        bool clear_entry;
        bool number;
        const char* number_text;  // the text after the number test
    } cases[] = {
        {"\x7f", true, false, "\x7f"},    {"\x08", true, false, "\x08"},   {"12\x7f", true, false, "12\x7f"},
        {"+12.5", false, true, "12.5"},   {"+ 5", false, false, " 5"},     {"-3", false, true, "-3"},
        {"++3", false, false, "+3"},      {"", false, true, ""},           {"(1)", false, false, "(1)"},
        {"A", false, false, "A"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The string is built from size and data so that the control bytes reach the routines as
        // typed.
        const zvstring text(int64(c.text.size()), c.text.data());
        EXPECT_EQ(control_display_is_clear_entry(text), c.clear_entry);
        // The number test runs on a copy, because it may rewrite its argument and the original is
        // still needed.
        zvstring changed = text;
        EXPECT_EQ(control_display_is_number(changed), c.number);
        EXPECT_EQ(zvtest::Narrow(changed), c.number_text);
    }
    EXPECT_TRUE(control_display_contains_char(zvstring("AB/C"), u'/'));
    EXPECT_FALSE(control_display_contains_char(zvstring("ABC"), u'/'));
    EXPECT_FALSE(control_display_contains_char(zvstring(), u'/'));
}

// A zero or negative count gives an empty string. A style character is '0' plus the code, so 12
// gives '<'.
TEST(ControlDisplayEntry, RepeatCharBuildsStyleStrings)
{
    EXPECT_EQ(zvtest::Narrow(control_display_repeat_char(u'4', 3)), "444");
    EXPECT_EQ(control_display_repeat_char(u'4', 0).Length(), 0);
    EXPECT_EQ(control_display_repeat_char(u'4', -5).Length(), 0);
    EXPECT_EQ(control_display_style_char(0), u'0');
    EXPECT_EQ(control_display_style_char(9), u'9');
    EXPECT_EQ(control_display_style_char(12), u'<');
}

// Left alignment starts at the column. Right alignment ends in the cell before it, so "ABC"
// right-aligned at column 5 fills cells 2 to 4. "ABCDEF" right-aligned at column 2 would start at
// -4, and only E and F survive, in cells 0 and 1.
TEST(ControlDisplayEntry, DrawTextPlacesAndClipsWithinTheRow)
{
    const struct
    {
        const char* text;
        const char* style;
        int32 column;
        int32 row;
        bool right;
        const char* expected_row;
        const char* expected_style;
    } cases[] = {
        {"ABC", "123", 2, 4, false, "  ABC                   ", "001230000000000000000000"},
        // Right alignment ends just before the column; column 24 ends in the last cell.
        {"ABC", "123", 24, 4, true, "                     ABC", "000000000000000000000123"},
        {"ABC", "123", 5, 4, true, "  ABC                   ", "001230000000000000000000"},
        // Past either edge the text is clipped at the row, never carried into the next one.
        {"ABCDEF", "123456", 21, 4, false, "                     ABC", "000000000000000000000123"},
        {"ABCDEF", "123456", 2, 4, true, "EF                      ", "560000000000000000000000"},
        {"ABC", "123", -2, 4, false, "C                       ", "300000000000000000000000"},
        // A short style string leaves the rest in style 0.
        {"ABC", "7", 0, 4, false, "ABC                     ", "700000000000000000000000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.column));
        control_display_screen screen;
        screen.Clear();
        control_display_draw_text(screen, zvstring(c.text), zvstring(c.style), c.column, c.row, c.right);
        EXPECT_EQ(Row(screen, c.row, false), c.expected_row);
        EXPECT_EQ(Row(screen, c.row, true), c.expected_style);
        // The rows above and below must stay blank with style '0'. This shows that clipping never
        // spills into a neighbouring row.
        for (int32 other : {c.row - 1, c.row + 1})
        {
            EXPECT_EQ(Row(screen, other, false), std::string(24, ' '));
            EXPECT_EQ(Row(screen, other, true), std::string(24, '0'));
        }
    }
}

// Rows -1, 14 and a million lie outside the grid. Columns near the int32 limits are also tried:
// far right with left alignment and far left with right alignment. Together with the empty text,
// none of these calls may change any cell of either grid.
TEST(ControlDisplayEntry, DrawTextOutsideTheGridOrEmptyWritesNothing)
{
    control_display_screen screen;
    screen.Clear();
    // The copy is taken after Clear, so each cell can be compared against it afterwards.
    control_display_screen before = screen;
    for (int32 row : {-1, 14, 1000000})
        control_display_draw_text(screen, zvstring("ABC"), zvstring("111"), 0, row, false);
    control_display_draw_text(screen, zvstring(), zvstring("111"), 0, 3, false);
    control_display_draw_text(screen, zvstring("ABC"), zvstring("111"), 2000000000, 3, false);
    control_display_draw_text(screen, zvstring("ABC"), zvstring("111"), -2000000000, 3, true);
    for (int32 i = 0; i < control_display_screen::kCells; ++i)
    {
        EXPECT_EQ(screen.characters[i], before.characters[i]);
        EXPECT_EQ(screen.styles[i], before.styles[i]);
    }
}
}  // namespace
