// The ASG 29 flight computer: its registered properties, the layout from its target properties,
// the boot sequence, the page choice, the flight page's number texts and a screen without layout.
#include "asg29_display_test.h"
#include "../display_inputs.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using zvtest::Narrow;

namespace
{
using asg29_display_test::FindText;
using asg29_display_test::LayOut;
using asg29_display_test::Record;
using asg29_display_test::Texts;
using asg29_display_test::U;

// The whole texture, 1 x 1 canvas units.
void LayOutFull(display_asg29& display) { LayOut(display, {1000, 1000}, {0, 0}, {1000, 1000}); }

// Fixture whose painter gets textures under the four symbol names after the base set-up; tests
// that call LoadResources use it, and the others build displays without a painter.
class display_asg29_resources : public painter_fixture
{
protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        AddSymbolTextures({"cross_circle", "triangle", "star", "diamond"});
    }
};

// Creating by name goes through the type registry from the graphics base; the object made must be
// exactly display_asg29, and the unique_ptr takes ownership of it.
TEST(display_asg29_type, CreatedByNameWithItsPropertiesInOrder)
{
    const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("display_asg29"));
    ASSERT_EQ(made.type, display_asg29::StaticTypeInfo());
    std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
    EXPECT_FALSE(object->IsVisible(nullptr, nullptr, true));

    // The 42 properties in registration order: the render function first, the four layout
    // properties, then 37 inputs from BootSequence to TestValue.
    const char* const names[] = {
        "Render", "TargetSize", "TargetPosition", "TargetScale", "FontSize", "BootSequence", "Page", "Heading",
        "Voltage", "UniversalTime", "ElapsedTime", "EstimatedTimeOfArrival", "IndicatedAirspeed", "GPSSpeed",
        "GPSTrack", "TravelSpeed", "MacCreadySpeed", "MacCready", "AverageLiftToDrag", "MacCreadyZeroArrivalHeight",
        "ArrivalHeight", "TotalClimbAverage", "ClimbAverageVario", "ClimbAverageSC", "AltimeterGND", "AltimeterMSL",
        "AltimeterFL", "OutsideAirTemperature", "PotentialAirTemperature", "WindDirection", "WindStrength",
        "WindCorrection", "SelectedTargetIdentifier", "TargetWaypointIdentifier", "NearestAirfieldIdentifier",
        "NearestAirspaceIdentifier", "NearestWaypointIdentifier", "TargetDistance", "TargetDirection",
        "CenteringAidDirection", "CenteringAidImprovement", "TestValue"};
    zvtypeinfo* type = display_asg29::StaticTypeInfo();
    ASSERT_EQ(type->properties.count, 42);
    for (int i = 0; i < 42; ++i)
    {
        EXPECT_EQ(Narrow(zvstring(type->properties[i]->name)), names[i]) << i;
        // Inputs carry the input kind's own flag.
        const uint32 flags = i == 0 ? display_frame::kRenderFunction : (i >= 5 ? 0x4000000u : 0u);
        EXPECT_EQ(type->properties[i]->flags, flags) << names[i];
    }
    EXPECT_EQ(Narrow(type->properties[0]->GetTypeName()), "void(zvgraphics_render)");
    EXPECT_EQ(Narrow(type->properties[1]->GetTypeName()), "vector2_float64");
    EXPECT_EQ(Narrow(type->properties[4]->GetTypeName()), "float64");
    // 37 inputs, 5 of them texts.
    const std::string number = Narrow(type->properties[5]->GetTypeName());
    const std::string text = Narrow(type->properties[32]->GetTypeName());
    EXPECT_NE(number, text);
    int numbers = 0, texts = 0;
    for (int i = 5; i < 42; ++i)
    {
        const std::string kind = Narrow(type->properties[i]->GetTypeName());
        // Each bool comparison adds 0 or 1.
        numbers += kind == number;
        texts += kind == text;
    }
    EXPECT_EQ(numbers, 32);
    EXPECT_EQ(texts, 5);
}

TEST(display_asg29_layout, TargetPropertiesPlaceAndClipTheScreen)
{
    display_asg29 display;
    LayOut(display, {1000, 1000}, {100, 200}, {500, 400});
    // Each target property divided by its scale gives canvas units: 500/1000 = 0.5 wide and
    // 400/1000 = 0.4 high; the columns are fixed fractions of the width, 0.25 = w/2, 0.44 = 0.88w,
    // 0.47 = 0.94w and 0.375 = 3w/4.
    EXPECT_FLOAT_EQ(display.w, 0.5f);
    EXPECT_FLOAT_EQ(display.h, 0.4f);
    EXPECT_FLOAT_EQ(display.text_size, 0.01f);
    EXPECT_FLOAT_EQ(display.column_centre, 0.25f);
    EXPECT_FLOAT_EQ(display.column_right, 0.44f);
    EXPECT_FLOAT_EQ(display.column_outer_right, 0.47f);
    EXPECT_FLOAT_EQ(display.column_quarter, 0.375f);
    EXPECT_EQ(display.text_style.font, 0);
    EXPECT_EQ(display.text_style.colour[3], 1);

    // The screen is wrapped in a translate by the position, (100/1000, 200/1000), and a clip to
    // its size, with the background fill as the first drawing call; the two final Pops close those
    // two pushes.
    const std::vector<display_op> ops = Record(display);
    ASSERT_GE(ops.size(), 5u);
    EXPECT_EQ(ops[0].name, "SetCanvasSize");
    EXPECT_EQ(ops[0].values, (std::vector<float32>{1, 1}));
    EXPECT_EQ(ops[1].name, "PushTranslate");
    EXPECT_FLOAT_EQ(ops[1].values[0], 0.1f);
    EXPECT_FLOAT_EQ(ops[1].values[1], 0.2f);
    // The recorder moves the clip by the translation: (0, 0, 0.5, 0.4) on the screen.
    EXPECT_EQ(ops[2].name, "PushClipRect");
    EXPECT_FLOAT_EQ(ops[2].values[0], 0.1f);
    EXPECT_FLOAT_EQ(ops[2].values[1], 0.2f);
    EXPECT_FLOAT_EQ(ops[2].values[2], 0.5f);
    EXPECT_FLOAT_EQ(ops[2].values[3], 0.4f);
    EXPECT_EQ(ops[3].name, "FillRect");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ops[3].colour[i], asg29_background[i]);
    EXPECT_EQ(ops[ops.size() - 2].name, "Pop");
    EXPECT_EQ(ops.back().name, "Pop");

    // The menu title on line 1, left at the outer column.
    const display_op* title = FindText(ops, U("menu:"));
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->values[0], 0.1f + 0.03f);
    EXPECT_NEAR(title->values[1], 0.2f + (0.98f * 0.4f - 0.4f / 14), 1e-6);
    EXPECT_FLOAT_EQ(title->values[2], 0.01f);
    EXPECT_EQ(title->alignment, display_asg29::kLeft);
    EXPECT_EQ(title->font, 0);
}

TEST_F(display_asg29_resources, ZeroOrNonFiniteScaleDrawsNothingAndSaysSo)
{
    // A zero scale on either axis or a NaN leaves no layout; recording then yields no call at all,
    // not even SetCanvasSize, and the log gets exactly one line naming the display by its Name.
    for (const zvvector2d scale : {zvvector2d{0, 512}, zvvector2d{512, 0}, zvvector2d{NAN, 512}})
    {
        // A fresh log capture per case, so each count sees only its own message.
        zvtest::log_capture log("asg29_scale");
        display_asg29 display;
        display.Name = zvstring("computer");
        display.TargetScale = scale;
        display.LoadResources(zvstring());
        EXPECT_FALSE(display.HasLayout());
        EXPECT_TRUE(Record(display).empty());
        EXPECT_EQ(log.Count("computer: the target scale leaves the screen without a size"), 1) << log.Text();
    }
}

TEST_F(display_asg29_resources, ResourcesLayOutTheScreenAndLoadTheSymbols)
{
    zvtest::log_capture log("asg29_resources");
    display_asg29 display;
    // Scale 800 x 400 gives w = 400/800 = 0.5, h = 200/400 = 0.5, x = 80/800 = 0.1 and y = 40/400
    // = 0.1; FontSize 8 gives a text size of 0.02, and d, one line, is h/14.
    display.TargetScale = {800, 400};
    display.TargetPosition = {80, 40};
    display.TargetSize = {400, 200};
    display.FontSize = 8;
    display.LoadResources(zvstring());
    EXPECT_TRUE(display.HasLayout());
    EXPECT_FLOAT_EQ(display.w, 0.5f);
    EXPECT_FLOAT_EQ(display.h, 0.5f);
    EXPECT_FLOAT_EQ(display.x, 0.1f);
    EXPECT_FLOAT_EQ(display.y, 0.1f);
    EXPECT_FLOAT_EQ(display.text_size, 0.02f);
    EXPECT_FLOAT_EQ(display.d, 0.5f / 14);
    // A usable scale logs nothing about it.
    EXPECT_EQ(log.Count("target scale"), 0);
}

TEST(display_asg29_boot, SequenceValuesShowTheirStep)
{
    // Only 0.3 and 0.7 show texts; 0.5, 0.99, 0.01 and 0 draw none, although a display left at its
    // defaults shows the menu, as the page test below expects.
    const struct
    {
        float64 boot;
        std::vector<const char*> texts;
    } cases[] = {
        {0.3, {"****"}},
        {0.7, {"ZANDER/SDI ZS1", "Werk-Nr.:", "110230", "Programm:", "D3038"}},
        {0.5, {}},
        {0.99, {}},
        {0.01, {}},
        {0.0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.boot);
        display_asg29 display;
        LayOutFull(display);
        display.BootSequence.SetConstant(c.boot);
        const std::vector<display_op> ops = Record(display);
        std::vector<std::u16string> want;
        for (const char* t : c.texts)
            want.push_back(U(t));
        EXPECT_EQ(Texts(ops), want);
        // Background and black, nothing else drawn.
        EXPECT_EQ(ops[3].name, "FillRect");
        for (const display_op& op : ops)
            EXPECT_TRUE(op.name != "Rect" && op.name != "FillRect" ? true : &op == &ops[3]);
    }
    display_asg29 display;
    LayOutFull(display);
    display.BootSequence.SetConstant(0.3);
    const std::vector<display_op> starting = Record(display);
    const display_op* stars = FindText(starting, U("****"));
    ASSERT_NE(stars, nullptr);
    EXPECT_FLOAT_EQ(stars->values[0], 0.5f);
    EXPECT_FLOAT_EQ(stars->values[1], display.LineY(8));
    EXPECT_EQ(stars->alignment, display_asg29::kCentre);

    display.BootSequence.SetConstant(0.7);
    const std::vector<display_op> boot = Record(display);
    EXPECT_FLOAT_EQ(FindText(boot, U("ZANDER/SDI ZS1"))->values[1], display.LineY(4));
    const display_op* serial = FindText(boot, U("110230"));
    EXPECT_FLOAT_EQ(serial->values[0], 0.97f);
    EXPECT_FLOAT_EQ(serial->values[1], display.LineY(7));
    EXPECT_EQ(serial->alignment, display_asg29::kRight);
    EXPECT_FLOAT_EQ(FindText(boot, U("D3038"))->values[1], display.LineY(9));
}

TEST(display_asg29_pages, RoundedPageChoosesMenuFlightOrNothing)
{
    const std::vector<std::u16string> menu = {
        U("menu:"),     U("Flight Page"),  U("before Takeoff"), U("Waypoints"), U("Routes/GoTo"), U("nearest AFLD/WP"),
        U("Airspace"), U("Photo Sector"), U("Stop Watch"),      U("FD Recorder"), U("Settings"), U("v")};
    display_asg29 display;
    LayOutFull(display);
    EXPECT_EQ(Texts(Record(display)), menu);  // the defaults: booted, page 0
    // Page 0.4 rounds to 0 and still shows the menu; 0.6 rounds to 1, the flight page with its W:
    // label; 2 draws no text.
    display.Page.SetConstant(0.4);
    const std::vector<display_op> ops = Record(display);
    EXPECT_EQ(Texts(ops), menu);
    for (int line = 2; line <= 11; ++line)
    {
        // ops[0] to ops[3] are the canvas size, translate, clip and fill, and the title follows at
        // ops[4], so with one call per menu line, line n's text is ops[3 + n]; every entry starts
        // at x 0.06.
        const display_op& op = ops[size_t(3 + line)];
        EXPECT_FLOAT_EQ(op.values[0], 0.06f);
        EXPECT_FLOAT_EQ(op.values[1], display.LineY(line));
    }
    EXPECT_FLOAT_EQ(FindText(ops, U("v"))->values[1], display.LineY(12));

    display.Page.SetConstant(0.6);
    EXPECT_NE(FindText(Record(display), U("W:")), nullptr);
    display.Page.SetConstant(2);
    EXPECT_TRUE(Texts(Record(display)).empty());
}

TEST(display_asg29_flight, InputsShowAsTheirTexts)
{
    // Worked values: 12000 of arrival height clamps to +9999m and -2e9 to -9999m; 268.15 K is -5.0
    // degrees and 273.15 K shows a signed +0.0; 10 m/s of wind is 036 kmh and 25 m/s of GPS speed
    // 90.0kmh, times 3.6; 45296 s is 12:34:56; a direction of 0 shows 090 and -pi/2 shows 000;
    // 5400 s of elapsed time is 01:30 and 90000 s, 25 hours, wraps to 01:00; huge values leave
    // only the label or the brackets.
    const struct
    {
        const char* what;
        zvgetinput<float64> display_asg29::*input;
        float64 value;
        std::vector<const char*> texts;
    } cases[] = {
        {"no target", nullptr, 0, {"GOTO", "D=---km", "A3/02", "no GPS!"}},
        {"arrival high", &display_asg29::ArrivalHeight, 12000, {"+9999m"}},
        {"arrival low", &display_asg29::ArrivalHeight, -250.4, {"-250m"}},
        {"arrival far below, still a number", &display_asg29::ArrivalHeight, -2e9, {"-9999m"}},
        {"frost", &display_asg29::OutsideAirTemperature, 268.15, {"-5.0\xB0""C"}},
        {"freezing", &display_asg29::OutsideAirTemperature, 273.15, {"+0.0\xB0""C"}},
        {"wind from north", &display_asg29::WindDirection, -zvmath::kPi / 2, {"000\xB0"}},
        {"wind strength", &display_asg29::WindStrength, 10, {"036", "kmh"}},
        {"universal time", &display_asg29::UniversalTime, 45296, {"12:34:56"}},
        {"altitude", &display_asg29::AltimeterMSL, 123.4, {"0123m", "ALT1:", "MSL"}},
        {"flight level", &display_asg29::AltimeterFL, 1000, {"03281ft"}},
        {"MacCready", &display_asg29::MacCready, 1.5, {"MC=1.5m/s"}},
        {"wind correction", &display_asg29::WindCorrection, -2, {"W=+7.20kmh"}},
        {"GPS speed", &display_asg29::GPSSpeed, 25, {"90.0kmh"}},
        {"GPS track east", &display_asg29::GPSTrack, 0, {"090\xB0"}},
        {"elapsed", &display_asg29::ElapsedTime, 5400, {" (01:30)"}},
        {"elapsed past a day", &display_asg29::ElapsedTime, 90000, {" (01:00)"}},
        {"wind correction huge: the label alone", &display_asg29::WindCorrection, 1e308, {"W="}},
        {"elapsed huge: the brackets alone", &display_asg29::ElapsedTime, 1e30, {" ()"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        display_asg29 display;
        LayOutFull(display);
        display.Page.SetConstant(1);
        // A null member pointer leaves every input at its default, which gives the texts of a page
        // with no target.
        if (c.input)
            (display.*(c.input)).SetConstant(c.value);
        const std::vector<display_op> ops = Record(display);
        for (const char* text : c.texts)
            EXPECT_NE(FindText(ops, U(text)), nullptr) << text;
    }
}

// One input of the flight page at a time without a value, the others ordinary: no number of it
// shows (no text with a digit the ordinary page lacks there), the labels stay; nor does a huge
// value.
TEST(display_asg29_flight, InputsWithoutAValueShowNoNumber)
{
    using member = zvgetinput<float64> display_asg29::*;
    // Ordinary values for fifteen inputs; every page sets all of them, so only the one under test
    // differs.
    const struct
    {
        const char* what;
        member input;
        float64 value;
    } inputs[] = {
        {"wind direction", &display_asg29::WindDirection, 0.2},     {"wind strength", &display_asg29::WindStrength, 10},
        {"altitude", &display_asg29::AltimeterMSL, 123.4},         {"flight level", &display_asg29::AltimeterFL, 1000},
        {"MacCready", &display_asg29::MacCready, 1.5},             {"arrival", &display_asg29::ArrivalHeight, 500},
        {"wind correction", &display_asg29::WindCorrection, -2},   {"distance", &display_asg29::TargetDistance, 12300},
        {"direction", &display_asg29::TargetDirection, 0.5},       {"heading", &display_asg29::Heading, 1},
        {"GPS speed", &display_asg29::GPSSpeed, 25},               {"GPS track", &display_asg29::GPSTrack, 0.3},
        {"temperature", &display_asg29::OutsideAirTemperature, 268.15},
        {"universal time", &display_asg29::UniversalTime, 45296}, {"elapsed", &display_asg29::ElapsedTime, 5400},
    };
    // Builds a fresh flight page with target EDXY selected; the input passed takes the given value
    // and the rest their ordinary ones, and nullptr matches none, which gives the ordinary page.
    const auto page = [&](member input, float64 value) {
        display_asg29 display;
        LayOutFull(display);
        display.Page.SetConstant(1);
        display.SelectedTargetIdentifier.SetConstant(zvstring("EDXY"));
        for (const auto& i : inputs)
            (display.*(i.input)).SetConstant(i.input == input ? value : i.value);
        return Record(display);
    };
    const std::vector<display_op> usual = page(nullptr, 0);
    for (const auto& i : inputs)
    {
        // NaN and both infinities stand for an input without a value; the labels and the target
        // identifier must still be drawn.
        for (const float64 value : {NAN, INFINITY, -INFINITY})
        {
            SCOPED_TRACE(std::string(i.what) + " " + std::to_string(value));
            const std::vector<display_op> failed = page(i.input, value);
            EXPECT_EQ(display_inputs::NewDigitTexts(usual, failed), std::vector<std::string>{});
            for (const char* label : {"W:", "kmh", "ALT1:", "MSL", "ALT5:", "FL", "GPS:", "Temp:", "Goto", "EDXY"})
                EXPECT_NE(FindText(failed, U(label)), nullptr) << label;
        }
        // Finite but beyond the int32 range in the number's unit (or, for a direction or a time,
        // before its wrap into one turn or one day): no number at all, neither a saturated one nor
        // one of a limit or a wrap.
        for (const float64 value : {1e30, -1e30, 1e308, -1e308, 3e11})
        {
            SCOPED_TRACE(std::string(i.what) + " " + std::to_string(value));
            const std::vector<display_op> huge = page(i.input, value);
            // No text may contain 214748364, the leading digits of both int32 limits, which would
            // show a value clamped to that range; building a std::string from the UTF-16 text
            // keeps its ASCII digits intact.
            for (const display_op& op : huge)
                EXPECT_EQ(std::string(op.text.begin(), op.text.end()).find("214748364"), std::string::npos);
            EXPECT_EQ(display_inputs::NewDigitTexts(usual, huge), std::vector<std::string>{});
        }
    }
}

TEST(display_asg29_flight, LinesAndColumnsOfThePage)
{
    display_asg29 display;
    LayOutFull(display);
    display.Page.SetConstant(1);
    display.WindStrength.SetConstant(10);
    const std::vector<display_op> ops = Record(display);
    // d is one line, a fourteenth of the full height 1.
    const float32 d = 1.0f / 14;
    const display_op* wind = FindText(ops, U("036"));
    ASSERT_NE(wind, nullptr);
    EXPECT_FLOAT_EQ(wind->values[0], 0.75f);
    EXPECT_FLOAT_EQ(wind->values[1], display.LineY(1));
    EXPECT_EQ(wind->alignment, display_asg29::kRight);
    EXPECT_EQ(FindText(ops, U("kmh"))->alignment, display_asg29::kLeft);
    // The frame, and the block's lines three quarters of a line lower.
    const std::vector<display_op> frames = [&] {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if (op.name == "Rect")
                found.push_back(op);
        return found;
    }();
    // Exactly one Rect, the frame: x 0.01 and 0.97 wide, so it reaches 0.98; y at LineY(8) less
    // 0.3 of a line; five lines high; line width 0.005.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_FLOAT_EQ(frames[0].values[0], 0.01f);
    EXPECT_NEAR(frames[0].values[1], display.LineY(8) - 0.3f * d, 1e-6);
    EXPECT_FLOAT_EQ(frames[0].values[2], 0.97f);
    EXPECT_NEAR(frames[0].values[3], 5 * d, 1e-6);
    EXPECT_FLOAT_EQ(frames[0].values[4], 0.005f);
    EXPECT_NEAR(FindText(ops, U("GOTO"))->values[1], display.LineY(6) - 0.75f * d, 1e-6);
    EXPECT_NEAR(FindText(ops, U("MC=0.0m/s"))->values[1], display.LineY(4) - 0.75f * d, 1e-6);
    EXPECT_FLOAT_EQ(FindText(ops, U("GPS:"))->values[1], display.LineY(10));
    EXPECT_FLOAT_EQ(FindText(ops, U("00:00:00"))->values[1], display.LineY(12));
    EXPECT_FLOAT_EQ(FindText(ops, U(" (00:00)"))->values[0], 0.94f);
}

TEST(display_asg29_flight, SelectedTargetShowsDistanceDirectionAndTurn)
{
    // Target direction 0 shows 090, and the error is the heading's size in degrees: 0.5 rad is
    // 28.6, shown as 029, with > for a positive heading and < for a negative one; a zero heading
    // shows 000 and no mark. 12345 m is cut to 012.3km, and Goto replaces GOTO once a target is
    // selected.
    const struct
    {
        float64 heading;
        const char* turn;  // null: no turn mark
        const char* error;
    } cases[] = {
        {0.5, "> ", "029\xB0"},
        {-0.5, "< ", "029\xB0"},
        {0, nullptr, "000\xB0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.heading);
        display_asg29 display;
        LayOutFull(display);
        display.Page.SetConstant(1);
        display.SelectedTargetIdentifier.SetConstant(zvstring("EDXY"));
        display.TargetDistance.SetConstant(12345);
        display.TargetDirection.SetConstant(0);
        display.Heading.SetConstant(c.heading);
        const std::vector<display_op> ops = Record(display);
        EXPECT_NE(FindText(ops, U("EDXY")), nullptr);
        EXPECT_NE(FindText(ops, U("012.3km")), nullptr);
        EXPECT_NE(FindText(ops, U("090\xB0")), nullptr);
        EXPECT_NE(FindText(ops, U("Goto")), nullptr);
        EXPECT_EQ(FindText(ops, U("GOTO")), nullptr);
        EXPECT_NE(FindText(ops, U(c.error)), nullptr);
        // A mark is expected exactly when the case names it; a null turn ends the && before a
        // string is built from it.
        EXPECT_EQ(FindText(ops, U("> ")) != nullptr, c.turn && std::string(c.turn) == "> ");
        EXPECT_EQ(FindText(ops, U("< ")) != nullptr, c.turn && std::string(c.turn) == "< ");
    }
}

// The target distance in kilometres and tenths, truncated: an exact distance shows exactly.
TEST(display_asg29_flight, TargetDistanceShowsExactTenths)
{
    // Because tenths are cut, 12399 stays 012.3 and 99 stays 000.0, and 999999 gives 999.9.
    const struct
    {
        float64 metres;
        const char* shown;
    } cases[] = {
        {1200, "001.2km"},  {3400, "003.4km"}, {12300, "012.3km"}, {12399, "012.3km"},
        {100, "000.1km"},   {99, "000.0km"},   {0, "000.0km"},     {999999, "999.9km"},
        {-1500, "-01.0km"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres);
        display_asg29 display;
        LayOutFull(display);
        display.Page.SetConstant(1);
        display.SelectedTargetIdentifier.SetConstant(zvstring("EDXY"));
        display.TargetDistance.SetConstant(c.metres);
        const std::vector<display_op> ops = Record(display);
        EXPECT_NE(FindText(ops, U(c.shown)), nullptr);
    }
}

// For the menu and the flight page, ExpectLaterFramesAllocateNothing renders one frame to warm up,
// then counts allocations across a second render and expects none, and the painter's stack must be
// empty after each flush.
TEST_F(display_asg29_resources, PagesAfterTheFirstFrameAllocateNothing)
{
    for (float64 page : {0.0, 1.0})
    {
        SCOPED_TRACE(page);
        display_asg29 display;
        LayOutFull(display);
        display.Page.SetConstant(page);
        display.SelectedTargetIdentifier.SetConstant(zvstring("EDXY"));
        // Resources are loaded with the fixture's textures in place before any frame is rendered.
        display.LoadResources(zvstring());
        asg29_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
    }
}
}  // namespace
