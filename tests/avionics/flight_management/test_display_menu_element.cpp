// Display items and value fields: the text and style string of every state and field kind, the
// style ids of the states, the two style sets, and drawing an item into the screen.
#include "avionics/flight_management/cdu/control_display_field.h"
#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvpropertyinfo.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Radians in one degree; courses, trim and the map helper below take angles in radians, so cases
// build their inputs as degrees times this.
constexpr double kDegree = zvmath::kPi / 180.0;

using value_item = display_menu_element_value;
using item_maker = std::function<std::unique_ptr<value_item>()>;

// The narrow (Latin-1) form of a UTF-8 expectation: "°" is the byte 0xB0, the box "\x05".
std::string Cells(const char* utf8) { return zvtest::Narrow(zvtest::FromUtf8(utf8)); }

// A field of kind F with the standard style ids, configured by the case.
template <typename F>
item_maker Field(std::function<void(F&)> setup)
{
    // The lambda captures setup by value, so each call of the maker builds a fresh field. The
    // standard style ids are applied before setup so a case can still override them, as the flight
    // plan case does by calling SetFlightPlanStyles afterwards.
    return [setup] {
        auto field = std::make_unique<F>();
        field->SetStandardStyles();
        setup(*field);
        // Moves ownership into a pointer to the common value item, so ExpectItems can handle every
        // field kind the same way.
        return std::unique_ptr<value_item>(std::move(field));
    };
}

// A set, not editable numeric field holding the value.
template <typename F>
item_maker Shown(float64 value, std::function<void(F&)> setup = [](F&) {})
{
    // IsSet and Value are assigned before the case's own setup, so a case can still change either
    // of them.
    return Field<F>([value, setup](F& f) {
        f.IsSet = true;
        f.Value = value;
        setup(f);
    });
}

// One expectation row: a trace name, a maker for the item, the expected cells as UTF-8 and the
// expected style string.
struct item_case
{
    const char* name;
    item_maker make;
    const char* text;   // UTF-8
    const char* style;  // null: not checked
};

// Builds each case's item and compares its narrowed text with the narrowed expectation. It
// compares the style string only when the case gives one, so kinds whose style adds nothing new
// can leave it null.
void ExpectItems(const std::vector<item_case>& cases)
{
    for (const item_case& c : cases)
    {
        // Adds the case name to any failure message, so a failing row in the long tables can be
        // found.
        SCOPED_TRACE(c.name);
        std::unique_ptr<value_item> item = c.make();
        EXPECT_EQ(zvtest::Narrow(item->GetText()), Cells(c.text));
        if (c.style != nullptr)
        {
            // The style string has one character per text cell, as the cases show: "F=140" under a
            // leading style of 0 gives "00555".
            EXPECT_EQ(zvtest::Narrow(item->GetStyle()), c.style);
        }
    }
}

using int_field = control_display_field_int;
using decimal_field = control_display_field_zvfloatq;
using rounded_field = control_display_field_int_rounded;
using crs_field = control_display_field_crs;
using level_field = control_display_field_flight_level;
using time_field = control_display_field_time;
using trim_field = control_display_field_trim;
using text_field = control_display_field_text;
using location_field = control_display_field_location;

// Under the standard styles an unset editable item shows brackets in style 3, an important one
// shows boxes in style 9, and dashes show in style 1. Important wins over dashes. A plain item
// that is neither editable nor marked shows nothing.
TEST(DisplayMenuElement, PlaceholdersShowTheStateOfAnItemWithoutValue)
{
    ExpectItems({
        {"editable int", Field<int_field>([](int_field& f) { f.IsEditable = true; }), "[ ]", "333"},
        {"editable int, important", Field<int_field>([](int_field& f) { f.IsEditable = f.IsImportant = true; }),
         "\x05\x05\x05", "999"},
        {"editable int, dashes", Field<int_field>([](int_field& f) { f.IsEditable = f.DashesWhenNotSet = true; }),
         "---", "111"},
        {"important wins over dashes",
         Field<int_field>([](int_field& f) { f.IsEditable = f.IsImportant = f.DashesWhenNotSet = true; }),
         "\x05\x05\x05", "999"},
        {"not editable, dashes", Field<int_field>([](int_field& f) { f.DashesWhenNotSet = true; }), "---", "111"},
        {"not editable, plain: nothing, no slash or leading text", Field<int_field>([](int_field& f) {
             // Even with a slash, leading text and appended text set, a not editable, unset,
             // unmarked item yields empty text and an empty style.
             f.SlashPosition = 1;
             f.LeadingText = "F=";
             f.AppendedText = "KG";
         }),
         "", ""},
        {"brackets of width 1", Field<int_field>([](int_field& f) { f.IsEditable = true, f.Leading = 1; }), "[]", "33"},
        {"brackets of width 0", Field<int_field>([](int_field& f) { f.IsEditable = true, f.Leading = 0; }), "[]", "33"},
        {"brackets of a negative width", Field<int_field>([](int_field& f) { f.IsEditable = true, f.Leading = -5; }),
         "[]", "33"},
        {"boxes of a negative width", Field<int_field>([](int_field& f) { f.IsImportant = true, f.Leading = -5; }), "",
         ""},
        {"course entry", Field<crs_field>([](crs_field& f) { f.IsEditable = true; }), "[ ]", nullptr},
        {"flight level entry", Field<level_field>([](level_field& f) { f.IsEditable = true; }), "[   ]", nullptr},
        {"time entry", Field<time_field>([](time_field& f) { f.IsEditable = true; }), "[  ]", nullptr},
        {"rounded dashes", Field<rounded_field>([](rounded_field& f) { f.DashesWhenNotSet = true; }), "---", nullptr},
        {"text boxes",
         Field<text_field>([](text_field& f) {
             // Text fields take their box count from Leading: a width of 5 gives five boxes.
             f.IsImportant = true;
             f.Leading = 5;
         }),
         "\x05\x05\x05\x05\x05", "99999"},
        {"text entry", Field<text_field>([](text_field& f) { f.IsEditable = true; }), "[ ]", nullptr},
        {"decimal boxes", Field<decimal_field>([](decimal_field& f) { f.IsImportant = true; }),
         "\x05\x05\x05.\x05\x05", "999999"},
        {"decimal entry", Field<decimal_field>([](decimal_field& f) { f.IsEditable = true; }), "[  . ]", "333333"},
        {"decimal dashes", Field<decimal_field>([](decimal_field& f) { f.DashesWhenNotSet = true; }), "---.--",
         nullptr},
        {"decimal entry without decimals",
         Field<decimal_field>([](decimal_field& f) {
             // With no decimals the point disappears, so the entry brackets match a whole-number
             // field of the default width 3.
             f.IsEditable = true;
             f.Decimals = 0;
         }),
         "[ ]", nullptr},
        {"decimal boxes without decimals",
         Field<decimal_field>([](decimal_field& f) {
             // Without decimals only the three leading boxes remain, and no point is drawn.
             f.IsImportant = true;
             f.Decimals = 0;
         }),
         "\x05\x05\x05", nullptr},
        {"trim entry: one bracket pair over the whole width", Field<trim_field>([](trim_field& f) { f.IsEditable = true; }),
         "[   ]", nullptr},
        {"trim boxes", Field<trim_field>([](trim_field& f) { f.IsImportant = true; }), "\x05\x05\x05.\x05", nullptr},
        {"trim dashes", Field<trim_field>([](trim_field& f) { f.DashesWhenNotSet = true; }), "---.-", nullptr},
        {"location boxes", Field<location_field>([](location_field& f) { f.IsImportant = true; }),
         "\x05\x05°\x05\x05.\x05\x05/\x05\x05\x05°\x05\x05.\x05\x05", "999999999999999999"},
        {"location entry", Field<location_field>([](location_field& f) { f.IsEditable = true; }),
         "[                ]", "333333333333333333"},
        {"location dashes", Field<location_field>([](location_field& f) { f.DashesWhenNotSet = true; }),
         "--°--.--/---°--.--", "111111111111111111"},
    });
}

// Leading and Decimals are read from descriptions and can hold any int32. The expected lengths
// show each part capped at 1024 cells, so the width sum cannot overflow.
TEST(DisplayMenuElement, WidthsFromDescriptionsAreCappedWithoutOverflow)
{
    decimal_field field;
    field.Leading = 2147483647;
    field.Decimals = 2147483647;
    field.IsEditable = true;
    // The cell count is an opening bracket, 1024 capped leading cells, the point, 1024 capped
    // decimal cells and a closing bracket: 2051.
    EXPECT_EQ(field.GetText().Length(), 1 + 1024 + 1 + 1024 + 1);
    field.IsImportant = true;
    // Boxes take the place of the brackets, so the two bracket cells drop out: 2049.
    EXPECT_EQ(field.GetText().Length(), 1024 + 1 + 1024);
    field.IsSet = true;
    // Once set, the value is printed, so neither placeholder width applies any more.
    field.Value = 1.5;
    // Past 9 decimals the digits stop; the fill still ends at the cap.
    EXPECT_EQ(zvtest::Narrow(field.GetText()).substr(0, 6), "1.5000");
    // A set value is padded to exactly the 1024-cell cap, not to the sum of the two capped parts.
    EXPECT_EQ(field.GetText().Length(), 1024);

    trim_field trim;
    // The smallest int32 is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // an int. The brackets still come out as the two-cell minimum.
    trim.Leading = -2147483647 - 1;
    trim.IsEditable = true;
    EXPECT_EQ(zvtest::Narrow(trim.GetText()), "[]");
}

// The default int field is three cells wide, left-justified and filled with blanks. A value wider
// than that is printed in full and is not cut.
TEST(DisplayMenuElement, WholeNumbersAreRoundedAndFilledToTheirWidth)
{
    // Under standard styles a set, not editable value is style 5 and an editable large one is
    // style 2, matching the standard-set table further down. Minus 2.5 rounds to minus 3, so ties
    // go away from zero.
    ExpectItems({
        {"left-justified blanks", Shown<int_field>(5), "5  ", "555"},
        {"zeros before", Shown<int_field>(5, [](int_field& f) { f.FillZeros = true, f.LeftJustified = false; }),
         "005", nullptr},
        {"longer than the width", Shown<int_field>(12345), "12345", "55555"},
        {"negative, blanks before", Shown<int_field>(-7, [](int_field& f) { f.LeftJustified = false; }), " -7",
         nullptr},
        {"scaled and offset, half away from zero",
         Shown<int_field>(1.0, [](int_field& f) { f.Scaling = 2.0, f.Offset = 0.5; }), "3  ", nullptr},
        {"negative half away from zero", Shown<int_field>(-2.5), "-3 ", nullptr},
        {"not a number writes 0", Shown<int_field>(std::nan("")), "0  ", nullptr},
        {"leading text in its own style",
         Shown<int_field>(140, [](int_field& f) {
             // Leading text is two cells placed before the value, styled here with id 0, so
             // "F=140" has the style "00555".
             f.LeadingText = "F=";
             f.StyleIDLeadingText = 0;
         }),
         "F=140", "00555"},
        {"editable large", Shown<int_field>(140, [](int_field& f) { f.IsEditable = f.IsLarge = true; }), "140", "222"},
    });
}

// A course value is a math angle: 0 is east and pi/2 is north. It is shown as a three-digit
// compass heading, so pi reads 270 and minus pi/2 reads 180.
TEST(DisplayMenuElement, CoursesFlightLevelsAndTimes)
{
    // Flight levels take meters: 10668 m is 35000 ft and 304.8 m is 1000 ft, right-justified in
    // five cells. With ShowFlightLevel, 300 m (about 984 ft) reads FL010. Times take seconds: 3725
    // s is 1 h 2 min 5 s and reads "0102" by default.
    ExpectItems({
        {"north", Shown<crs_field>(zvmath::kPi / 2), "000", "555"},
        {"east", Shown<crs_field>(0), "090", nullptr},
        {"west", Shown<crs_field>(zvmath::kPi), "270", nullptr},
        {"south", Shown<crs_field>(-zvmath::kPi / 2), "180", nullptr},
        {"one decimal", Shown<crs_field>(zvmath::kPi / 2 - 123 * kDegree, [](crs_field& f) { f.Decimals = 1; }),
         "123.0", nullptr},
        {"two decimals, padded whole degrees",
         Shown<crs_field>(zvmath::kPi / 2 - 5.25 * kDegree, [](crs_field& f) { f.Decimals = 2; }), "005.25", nullptr},
        {"feet", Shown<level_field>(10668), "35000", "55555"},
        {"feet padded before", Shown<level_field>(304.8), " 1000", nullptr},
        {"flight level", Shown<level_field>(10668, [](level_field& f) { f.ShowFlightLevel = true; }), "FL350", nullptr},
        {"flight level 100", Shown<level_field>(3048, [](level_field& f) { f.ShowFlightLevel = true; }), "FL100",
         nullptr},
        {"flight level with leading zeros", Shown<level_field>(300, [](level_field& f) { f.ShowFlightLevel = true; }),
         "FL010", nullptr},
        {"hours and minutes", Shown<time_field>(3725), "0102", "5555"},
        {"colon and seconds", Shown<time_field>(3725, [](time_field& f) { f.ShowColon = f.ShowSeconds = true; }),
         "01:02:05", nullptr},
        {"hours past a day", Shown<time_field>(90000), "2500", nullptr},
        {"hours modulo 60", Shown<time_field>(60 * 3600 + 120), "0002", nullptr},
        {"afternoon", Shown<time_field>(45296, [](time_field& f) { f.ShowColon = f.ShowSeconds = true; }), "12:34:56",
         nullptr},
        {"minutes and seconds",
         Shown<time_field>(3725.4,
                           [](time_field& f) {
                               // Without hours, 3725.4 s is 62 minutes and 5 seconds. The expected
                               // "0205" shows the minutes printed modulo 60 as 02.
                               f.ShowHours = false;
                               f.ShowSeconds = true;
                           }),
         "0205", nullptr},
        {"rounded seconds", Shown<time_field>(3724.5, [](time_field& f) { f.ShowSeconds = true; }), "010205", nullptr},
    });
}

// Rounding happens at one place past Decimals, and the result is then cut to Decimals places. With
// two places, 1.239 rounds to 1.239 and is cut to 1.23, while 1.2396 rounds to 1.240 and is cut to
// 1.24.
TEST(DisplayMenuElement, DecimalsAreCutAfterARoundingAtTheNextPlace)
{
    // Leading 1 with FillZeros off gives the whole part its smallest width and no zero padding.
    // The decimal kind fills zeros by default, as the defaults table shows.
    const auto two_places = [](decimal_field& f) {
        f.Decimals = 2;
        f.Leading = 1;
        f.FillZeros = false;
    };
    // ForceSign adds a plus to positive values and zero, while negative values keep their minus.
    const auto one_place_signed = [](decimal_field& f) {
        f.Decimals = 1;
        f.Leading = 1;
        f.FillZeros = false;
        f.ForceSign = true;
    };
    // "-0.50" shows the minus kept even when the whole part is zero. Scaling 100 turns 0.05 into
    // 5.0, which is then padded after to a width of 2 + 1 + 1 cells.
    ExpectItems({
        {"cut, not rounded", Shown<decimal_field>(1.239, two_places), "1.23", "5555"},
        {"minus before a zero whole part", Shown<decimal_field>(-0.5, two_places), "-0.50", nullptr},
        {"plus on zero",
         Shown<decimal_field>(0,
                              [&](decimal_field& f) {
                                  two_places(f);
                                  f.ForceSign = true;
                              }),
         "+0.00", nullptr},
        {"negative keeps its minus", Shown<decimal_field>(-3.5, one_place_signed), "-3.5", nullptr},
        {"positive gets a plus", Shown<decimal_field>(1.0, one_place_signed), "+1.0", nullptr},
        {"scaled, blanks after",
         Shown<decimal_field>(0.05,
                              [](decimal_field& f) {
                                  f.Decimals = 1;
                                  f.Leading = 2;
                                  f.FillZeros = false;
                                  f.Scaling = 100;
                              }),
         "5.0 ", nullptr},
        {"rounded at the next place",
         Shown<decimal_field>(1.2396, two_places), "1.24", nullptr},
        {"no decimals, right-justified",
         Shown<decimal_field>(12.94,
                              [](decimal_field& f) {
                                  // 12.94 rounded at one place is 12.9, and cutting it to no
                                  // decimals gives 12, not 13.
                                  f.Decimals = 0;
                                  f.FillZeros = false;
                                  f.LeftJustified = false;
                              }),
         " 12", nullptr},
        {"negative decimals count as none",
         Shown<decimal_field>(12.94,
                              [](decimal_field& f) {
                                  // Negative Decimals behaves like 0. The left-justified result
                                  // "12 " is padded to the default width of three cells.
                                  f.Decimals = -1;
                                  f.FillZeros = false;
                              }),
         "12 ", nullptr},
        {"no whole part without leading places",
         Shown<decimal_field>(7.25, [](decimal_field& f) { f.Leading = 0; }), ".25", nullptr},
        {"huge values saturate", Shown<decimal_field>(1e300, two_places), "9223372036854775.80", nullptr},
    });
}

TEST(DisplayMenuElement, RoundedNumbersAndTrim)
{
    // Scaling converts meters to feet, and RoundDigits 1 rounds to tens. 11000 m is about 36089.2
    // ft, which rounds to 36090 and fits the five right-justified cells exactly.
    const auto feet_to_tens = [](rounded_field& f) {
        f.RoundDigits = 1;
        f.Scaling = 3.280839895013123;
        f.Leading = 5;
        f.LeftJustified = false;
    };
    // The offset is added after the rounding: 1234 rounded to hundreds is 1200, plus 7 gives 1207.
    // Negative RoundDigits rounds to ones, so 12.5 goes away from zero to 13.
    ExpectItems({
        {"tens of feet", Shown<rounded_field>(11000, feet_to_tens), "36090", "55555"},
        {"negative with ForceSign",
         Shown<rounded_field>(-45.72,
                              [&](rounded_field& f) {
                                  // -45.72 m is -150 ft. The sign takes one cell, so " -150" fills
                                  // the five cells.
                                  feet_to_tens(f);
                                  f.ForceSign = true;
                              }),
         " -150", nullptr},
        {"plus on zero",
         Shown<rounded_field>(0,
                              [&](rounded_field& f) {
                                  // Zero gets a plus under ForceSign, right-justified as "   +0".
                                  feet_to_tens(f);
                                  f.ForceSign = true;
                              }),
         "   +0", nullptr},
        {"offset after the rounding",
         Shown<rounded_field>(1234, [](rounded_field& f) { f.RoundDigits = 2, f.Offset = 7; }), "1207", nullptr},
        {"negative digits round to ones", Shown<rounded_field>(12.5, [](rounded_field& f) { f.RoundDigits = -3; }),
         "13 ", nullptr},
        {"trim down", Shown<trim_field>(-0.0244), "DN1.4", "55555"},
        {"trim zero", Shown<trim_field>(0), "UP0.0", nullptr},
        {"tiny nose-down reads up", Shown<trim_field>(-0.000001), "UP0.0", nullptr},
        {"trim up", Shown<trim_field>(0.026179938779914945), "UP1.5", nullptr},
        {"trim filled to its width", Shown<trim_field>(0.0244, [](trim_field& f) { f.Leading = 5; }), "UP1.4  ",
         nullptr},
        {"trim with two decimals", Shown<trim_field>(0.0244, [](trim_field& f) { f.Decimals = 2; }), "UP1.40",
         nullptr},
    });
}

TEST(DisplayMenuElement, TextFieldsAndTheSlash)
{
    // A set text value of three cells, reused and then widened or decorated by the cases.
    const auto abc = [](text_field& f) {
        f.IsSet = true;
        f.Value = "ABC";
    };
    // SlashPosition 1 places the slash before everything, including the leading text, and 2 places
    // it after the appended text. A leading style with no leading text adds no cells. A leading
    // style of -1 uses the item's own style id.
    ExpectItems({
        {"padded after", Field<text_field>([&](text_field& f) { abc(f), f.Leading = 5; }), "ABC  ", "55555"},
        {"padded before",
         Field<text_field>([&](text_field& f) { abc(f), f.Leading = 5, f.LeftJustified = false; }), "  ABC",
         nullptr},
        {"longer than the width", Field<text_field>([](text_field& f) { f.IsSet = true, f.Value = "ABCDEFG"; }),
         "ABCDEFG", nullptr},
        {"slash before", Field<text_field>([&](text_field& f) { abc(f), f.SlashPosition = 1; }), "/ABC", "5555"},
        {"slash after the appended text",
         Field<text_field>([&](text_field& f) { abc(f), f.SlashPosition = 2, f.AppendedText = "KG"; }), "ABCKG/",
         "555511"},
        {"slash among the leading cells",
         Field<text_field>([&](text_field& f) { abc(f), f.SlashPosition = 1, f.LeadingText = "F="; }), "/F=ABC",
         "115555"},
        {"leading style without leading text",
         Field<text_field>([&](text_field& f) { abc(f), f.StyleIDLeadingText = 3; }), "ABC", "555"},
        {"leading text in the item's style",
         Field<text_field>([&](text_field& f) { abc(f), f.LeadingText = "F=", f.StyleIDLeadingText = -1; }), "F=ABC",
         "55555"},
        {"appended text in its own style",
         Field<text_field>([&](text_field& f) { abc(f), f.AppendedText = "KG", f.StyleIDAppendedText = 8; }), "ABCKG",
         "55588"},
        {"placeholder with leading and appended text",
         Field<int_field>([](int_field& f) {
             // The placeholder case shows each part keeping its own id: the leading "<" in 4, the
             // brackets in the not-set style 3, and the appended ">" in 6.
             f.IsEditable = true;
             f.LeadingText = "<";
             f.AppendedText = ">";
             f.StyleIDLeadingText = 4;
             f.StyleIDAppendedText = 6;
         }),
         "<[ ]>", "43336"},
        {"alternate large under the flight plan styles", Field<text_field>([&](text_field& f) {
             // SetFlightPlanStyles is called after the flags are set and overrides the standard
             // ids from Field. The alternate large id of that set is 7.
             abc(f);
             f.IsAlternate = f.IsLarge = true;
             f.SetFlightPlanStyles();
         }),
         "ABC", "777"},
    });
}

// Map positions as the location field receives them: straight from zvgeo::LonLatToMap.
zvvector2d Map(double longitude_degrees, double latitude_degrees)
{
    // Converts degrees to radians before projecting, so cases can be written in degrees.
    return zvgeo::LonLatToMap(longitude_degrees * kDegree, latitude_degrees * kDegree);
}

TEST(DisplayMenuElement, LocationsReadMapPositionsAsDegreesAndMinutes)
{
    // 11.52 degrees east is 11 degrees and 31.2 minutes; 48.1235 degrees north is 48 degrees and
    // 7.41 minutes, shown as 07.4.
    const zvvector2d munich = Map(11.52, 48.1235);
    const struct
    {
        const char* name;
        zvvector2d position;
        const char* text;
    } cases[] = {
        {"north-east", munich, "48°07.4N/011°31.2E"},
        {"the same position on whole map units", {std::round(munich.x), std::round(munich.y)}, "48°07.4N/011°31.1E"},
        {"minutes of 60.0 carry into the degrees", Map(-0.5, 47.99999), "48°00.0N/000°30.0W"},
        {"the origin reads south and west", {32768, 32768}, "00°00.0S/000°00.0W"},
        {"south-west", Map(-122.375, -33.9461), "33°56.8S/122°22.5W"},
        {"minutes printed as 10.0 take no leading zero", Map(5.0 + 9.97 / 60.0, 5.0 + 9.97 / 60.0),
         "05°10.0N/005°10.0E"},
        {"longitude carry to 180", Map(179.99999, 0.5), "00°30.0N/180°00.0E"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        location_field field;
        field.SetStandardStyles();
        field.IsSet = true;
        field.Position = c.position;
        EXPECT_EQ(zvtest::Narrow(field.GetText()), Cells(c.text));
        // All 18 cells, including the degree signs and the slash, take the standard set, not
        // editable id 5.
        EXPECT_EQ(zvtest::Narrow(field.GetStyle()), std::string(18, '5'));
    }
}

TEST(DisplayMenuElement, MapToLonLatInvertsTheMapProjection)
{
    // Inputs are longitude and latitude in radians. Each must come back through the inverse
    // projection within 1e-12.
    for (const zvvector2d& lon_lat : {zvvector2d{0, 0}, zvvector2d{-3.0, 1.2}, zvvector2d{2.5, -0.9}, zvvector2d{0.2, 0.7}})
    {
        const zvvector2d back = zvgeo::MapToLonLat(zvgeo::LonLatToMap(lon_lat.x, lon_lat.y));
        EXPECT_NEAR(back.x, lon_lat.x, 1e-12);
        EXPECT_NEAR(back.y, lon_lat.y, 1e-12);
    }
}

// Each state gets its own id from 1 to 9, so the returned id shows which state was chosen. The
// rows show the order: a set alternate comes first and is checked before editable. Important wins
// when there is no value, and dashes select the not editable id even on an editable item. Large
// matters only when a value is set, and important is ignored once a value is set.
TEST(DisplayMenuElement, StyleIdOfEachState)
{
    const struct
    {
        const char* name;
        bool editable, set, large, alternate, important, dashes;
        int32 id;
    } cases[] = {
        {"alternate set", false, true, false, true, false, false, 8},
        {"alternate set large", false, true, true, true, false, false, 9},
        {"alternate comes before editable", true, true, true, true, false, false, 9},
        {"alternate without value", true, false, false, true, false, false, 2},
        {"editable, not set", true, false, false, false, false, false, 2},
        {"editable, not set, important", true, false, false, false, true, true, 1},
        {"editable, not set, dashes", true, false, false, false, false, true, 3},
        {"editable, set", true, true, false, false, true, false, 4},
        {"editable, set, large", true, true, true, false, false, false, 5},
        {"not editable, not set", false, false, true, false, false, false, 3},
        {"not editable, not set, important", false, false, false, false, true, false, 1},
        {"not editable, set", false, true, false, false, true, true, 6},
        {"not editable, set, large", false, true, true, false, false, false, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        int_field field;
        field.StyleIDNotSetImportant = 1;
        field.StyleIDNotSet = 2;
        field.StyleIDNotSetNotEditable = 3;
        field.StyleIDSetEditable = 4;
        field.StyleIDSetEditableLarge = 5;
        field.StyleIDSetNotEditable = 6;
        field.StyleIDSetNotEditableLarge = 7;
        field.StyleIDSetAlternate = 8;
        field.StyleIDSetAlternateLarge = 9;
        field.IsEditable = c.editable;
        field.IsSet = c.set;
        field.IsLarge = c.large;
        field.IsAlternate = c.alternate;
        field.IsImportant = c.important;
        field.DashesWhenNotSet = c.dashes;
        // GetStyleId returns the id chosen for the current flags without building a style string.
        EXPECT_EQ(field.GetStyleId(), c.id);
        // Giving the style stores the state's id in StyleID.
        field.GetStyle();
        EXPECT_EQ(field.StyleID, c.id);
    }
}

TEST(DisplayMenuElement, StandardAndFlightPlanStyleSets)
{
    using member = int32 value_item::*;
    const struct
    {
        const char* name;
        member id;
        // Default-constructed items hold 0 for the state ids and -1 for the leading and appended
        // text ids. The flight plan set uses 1 everywhere except the two alternate ids, which it
        // sets to 7.
        int32 initial, standard, flight_plan;
    } rows[] = {
        {"NotSetImportant", &value_item::StyleIDNotSetImportant, 0, 9, 1},
        {"NotSet", &value_item::StyleIDNotSet, 0, 3, 1},
        {"NotSetNotEditable", &value_item::StyleIDNotSetNotEditable, 0, 1, 1},
        {"SetEditable", &value_item::StyleIDSetEditable, 0, 3, 1},
        {"SetEditableLarge", &value_item::StyleIDSetEditableLarge, 0, 2, 1},
        {"SetNotEditable", &value_item::StyleIDSetNotEditable, 0, 5, 1},
        {"SetNotEditableLarge", &value_item::StyleIDSetNotEditableLarge, 0, 4, 1},
        {"SetAlternate", &value_item::StyleIDSetAlternate, 0, 7, 7},
        {"SetAlternateLarge", &value_item::StyleIDSetAlternateLarge, 0, 6, 7},
        {"AppendedText", &value_item::StyleIDAppendedText, -1, 1, 1},
        {"LeadingText", &value_item::StyleIDLeadingText, -1, 1, 1},
    };
    // Three separate items, so each set is compared with fresh defaults and not with each other's
    // changes.
    value_item item;
    value_item standard;
    standard.SetStandardStyles();
    value_item flight_plan;
    flight_plan.SetFlightPlanStyles();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(item.*row.id, row.initial);
        EXPECT_EQ(standard.*row.id, row.standard);
        EXPECT_EQ(flight_plan.*row.id, row.flight_plan);
    }
}

// Each kind is created through the type registry by its name. The dynamic cast to the int field
// succeeds for every row, so all seven kinds share the int field's members. Trim's default scaling
// of 57.29578 is degrees per radian.
TEST(DisplayMenuElement, KindsCreatedByNameCarryTheirDefaults)
{
    const struct
    {
        const char* type;
        double scaling;
        int32 leading;
        bool fill_zeros, left_justified;
        int32 decimals;  // -1: the kind has none
    } rows[] = {
        {"control_display_field_int", 1.0, 3, false, true, -1},
        {"control_display_field_crs", 1.0, 3, true, false, 0},
        {"control_display_field_flight_level", 1.0, 5, false, false, -1},
        {"control_display_field_time", 1.0, 4, true, false, -1},
        {"control_display_field_int_rounded", 1.0, 3, false, true, -1},
        {"control_display_field_zvfloatq", 1.0, 3, true, true, 2},
        {"control_display_field_trim", 57.29577951308232, 3, false, true, 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.type);
        const zvtyped_pointer made = display_menu_element::StaticTypeInfo()->CreateObjectByName(zvstring(row.type));
        ASSERT_NE(made.object, nullptr);
        // The test takes ownership of the created object, so it is deleted at the end of each
        // iteration.
        std::unique_ptr<display_menu_element> element(static_cast<display_menu_element*>(made.object));
        auto* field = dynamic_cast<int_field*>(element.get());
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->Scaling, row.scaling);
        EXPECT_EQ(field->Offset, 0.0);
        EXPECT_EQ(field->Leading, row.leading);
        EXPECT_EQ(field->FillZeros, row.fill_zeros);
        EXPECT_EQ(field->LeftJustified, row.left_justified);
        EXPECT_EQ(field->StyleIDAppendedText, -1);
        EXPECT_EQ(field->StyleIDLeadingText, -1);
        EXPECT_FALSE(field->IsSet || field->IsEditable || field->IsImportant || field->DashesWhenNotSet);
        // Only the decimal and course kinds carry Decimals, so the row's decimals value is checked
        // only for those two.
        if (auto* decimal = dynamic_cast<decimal_field*>(field))
        {
            EXPECT_EQ(decimal->Decimals, row.decimals);
        }
        if (auto* course = dynamic_cast<crs_field*>(field))
        {
            EXPECT_EQ(course->Decimals, row.decimals);
        }
        if (auto* time = dynamic_cast<time_field*>(field))
        {
            EXPECT_TRUE(time->ShowHours && !time->ShowColon && !time->ShowSeconds);
        }
    }
    // The text field is built directly and not by name; only its width and justification defaults
    // are checked.
    text_field text;
    EXPECT_EQ(text.Leading, 3);
    EXPECT_TRUE(text.LeftJustified);
}

// Property texts are found by name on the created object's type and parsed into its members with
// ReadText. This covers the base position members, AlignRight, widths and a style id.
TEST(DisplayMenuElement, PropertiesAreReadByNameIncludingTheRepeatedPlace)
{
    const zvtyped_pointer made =
        display_menu_element::StaticTypeInfo()->CreateObjectByName(zvstring("control_display_field_zvfloatq"));
    ASSERT_NE(made.object, nullptr);
    std::unique_ptr<display_menu_element> element(static_cast<display_menu_element*>(made.object));
    auto& field = dynamic_cast<decimal_field&>(*element);
    const struct
    {
        const char* property;
        const char* text;
    } entries[] = {{"X", "7"}, {"Y", "4"}, {"AlignRight", "true"}, {"Decimals", "1"}, {"Leading", "2"},
                   {"StyleIDSetNotEditable", "6"}};
    for (const auto& entry : entries)
    {
        zv2propertyinfo* info = made.type->FindProperty(zvstring(entry.property));
        ASSERT_NE(info, nullptr) << entry.property;
        info->ReadText(made.object, zvstring(entry.text));
    }
    EXPECT_EQ(field.X, 7);
    EXPECT_EQ(field.Y, 4);
    EXPECT_TRUE(field.AlignRight);
    EXPECT_EQ(field.Decimals, 1);
    EXPECT_EQ(field.Leading, 2);
    EXPECT_EQ(field.StyleIDSetNotEditable, 6);
    // The value item's own X and Y entries reach the same members as the base's.
    zvtypeinfo* value_type = display_menu_element_value::StaticTypeInfo();
    // Takes the value type's first two property entries as X and Y, as the comment above states.
    // Writing through them must change the same members the base's X and Y entries set.
    value_type->properties.items[0]->ReadText(made.object, zvstring("11"));
    value_type->properties.items[1]->ReadText(made.object, zvstring("12"));
    EXPECT_EQ(field.X, 11);
    EXPECT_EQ(field.Y, 12);
}

// A constant text repeats its single StyleID once per character, so "INIT" under id 4 gives
// "4444". A bare element has empty text and an empty style.
TEST(DisplayMenuElement, FixedTextsTakeTheirStyleId)
{
    display_menu_element_constant_text text;
    text.Value = "INIT";
    text.StyleID = 4;
    EXPECT_EQ(zvtest::Narrow(text.GetText()), "INIT");
    EXPECT_EQ(zvtest::Narrow(text.GetStyle()), "4444");
    display_menu_element plain;
    EXPECT_TRUE(plain.GetText().IsEmpty());
    EXPECT_TRUE(plain.GetStyle().IsEmpty());
}

std::string Row(const control_display_screen& screen, int32 row)
{
    // Cells are stored row by row, so the cell at (row, column) is at row * kColumns + column. The
    // char cast keeps one byte per cell.
    std::string text;
    for (int32 column = 0; column < control_display_screen::kColumns; ++column)
        text += char(screen.characters[row * control_display_screen::kColumns + column]);
    return text;
}

std::string StyleRow(const control_display_screen& screen, int32 row)
{
    std::string text;
    for (int32 column = 0; column < control_display_screen::kColumns; ++column)
        text += char(screen.styles[row * control_display_screen::kColumns + column]);
    return text;
}

// The expected rows show what drawing does. Without AlignRight, X is the first column. With
// AlignRight, the text ends one cell before X, so "250KT" at X = 24 fills columns 19 to 23. Each
// cell's style comes from the item's style string, and after Clear the blank cells read as spaces
// with style '0'.
TEST(DisplayMenuElement, DrawingPutsTheItemAtItsPlace)
{
    control_display_screen screen;
    screen.Clear();

    int_field right;
    // Under standard styles the value draws in style 5 and "KT" in the standard appended style 1,
    // giving "55511".
    right.SetStandardStyles();
    right.IsSet = true;
    right.Value = 250;
    right.X = 24;
    right.Y = 2;
    right.AlignRight = true;
    right.AppendedText = "KT";
    control_display_draw_element(screen, right);

    display_menu_element_constant_text label;
    label.Value = "SPD";
    label.X = 1;
    label.Y = 2;
    label.StyleID = 1;
    control_display_draw_element(screen, label);

    // Not editable, no value: nothing, so the row keeps what is there.
    int_field empty;
    // This field sits over columns 8 to 10 of the same row. Since it draws nothing, those cells
    // stay blank.
    empty.X = 8;
    empty.Y = 2;
    control_display_draw_element(screen, empty);

    EXPECT_EQ(Row(screen, 2), " SPD               250KT");
    EXPECT_EQ(StyleRow(screen, 2), "011100000000000000055511");
    // Row 1 is never drawn to and keeps the blanks left by Clear.
    EXPECT_EQ(Row(screen, 1), std::string(24, ' '));
}
}  // namespace
