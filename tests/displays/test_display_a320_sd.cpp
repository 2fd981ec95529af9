// The A320 system display pages on the recording painter: the frame every page shares, its lower
// area's texts, colours and number forms, the status page, the cruise page's reader, and no
// allocation once a page has been painted.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// Named: the suite's files share translation units.
namespace a320_sd_test
{
// The render function numbers these tests treat as system display pages. The frame, empty-input
// and allocation tests each loop over all thirteen, so a page added here gets all three checks.
constexpr int32 kSdScreens[] = {3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Each byte is widened through unsigned char, so bytes above 127 keep their value instead of being
// sign-extended. For example, "\xB0" "C" becomes {0x00B0, u'C'}, which the degree test checks unit
// by unit.
std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(static_cast<unsigned char>(*c)));
    return result;
}

// Any unit outside ASCII becomes '?', so failure messages stay printable. This is why the degree
// sign reads as "?C" in the status page's expected text list.
std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t unit : text)
        narrow.push_back(unit < 128 ? char(unit) : '?');
    return narrow;
}

// All four components are compared exactly, with no tolerance, and each mismatch names the op, its
// text and the component index.
void ExpectColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(op.colour[i], rgba[i]) << op.name << " \"" << Narrow(op.text) << "\" component " << i;
}

// One display lives for the whole test, so Set can change inputs between paints. The state left by
// a paint is still there for the next one.
class display_a320_sd_pages : public testing::Test
{
protected:
    // Add always appends a new input. Tests that change a value across iterations use Set instead.
    void Add(const char* name, float64 value)
    {
        a320_display_test::AddConstantInput(display, name, value);
    }
    // Sets the input of that name, adding it the first time.
    void Set(const char* name, float64 value)
    {
        // Inputs are matched by the hash of the name, not by comparing text, and only the first
        // match is updated.
        const uint64 hash = zvstring_literal(name, uint32(std::strlen(name))).hash;
        for (graphics_animation_display_input& input : display.Inputs)
            if (input.Name.hash == hash)
            {
                input.Input.SetConstant(value);
                return;
            }
        Add(name, value);
    }
    // A fresh recorder per call means the returned ops hold only this frame's operations.
    std::vector<display_op> Paint(int32 number)
    {
        display.RenderFunctionNumber = number;
        display_recorder recorder;
        display.PaintScreen(recorder);
        return recorder.ops;
    }
    // Only ops named exactly "Text" are kept. "TextStyled" and the other drawing ops are dropped.
    static std::vector<display_op> Texts(const std::vector<display_op>& ops)
    {
        std::vector<display_op> texts;
        for (const display_op& op : ops)
            if (op.name == "Text")
                texts.push_back(op);
        return texts;
    }
    // The one text placed at the point; fails the test when there is none or more than one.
    static display_op TextAt(const std::vector<display_op>& ops, float32 x, float32 y)
    {
        // Coordinates are compared with exact float equality, so a text placed at 123.0001 is not
        // found.
        std::vector<display_op> found;
        for (const display_op& op : Texts(ops))
            if (op.values[0] == x && op.values[1] == y)
                found.push_back(op);
        // This is an EXPECT, so the test goes on. With no match a default-constructed op is
        // returned; with several, the first is returned.
        EXPECT_EQ(found.size(), 1u) << "texts at (" << x << ", " << y << ")";
        return found.empty() ? display_op{} : found.front();
    }
    static bool HasTextAt(const std::vector<display_op>& ops, float32 x, float32 y)
    {
        for (const display_op& op : Texts(ops))
            if (op.values[0] == x && op.values[1] == y)
                return true;
        return false;
    }
    // Beyond the text, values must hold exactly three numbers: x, y and size. The ASSERT only
    // leaves this helper, not the calling test.
    static void ExpectText(const display_op& op, const char* text, float32 size, int32 alignment,
                           const float32 (&colour)[4])
    {
        EXPECT_EQ(op.text, U(text)) << Narrow(op.text);
        ASSERT_EQ(op.values.size(), 3u);
        EXPECT_EQ(op.values[2], size) << text;
        EXPECT_EQ(op.alignment, alignment) << text;
        ExpectColour(op, colour);
    }

    display_a320 display;
};

TEST_F(display_a320_sd_pages, EveryPageIsFramedAndEndsWithTheVeil)
{
    for (int32 number : kSdScreens)
    {
        SCOPED_TRACE(number);
        const std::vector<display_op> ops = Paint(number);
        // Six is the least needed for the canvas size, background, separators and veil checked
        // below.
        ASSERT_GE(ops.size(), 6u);
        // Order matters: the canvas size comes first, the full background fill second, and the
        // veil fill is the very last op.
        EXPECT_EQ(ops[0].name, "SetCanvasSize");
        EXPECT_EQ(ops[0].values, (std::vector<float32>{674, 674}));
        EXPECT_EQ(ops[1].name, "FillRect");
        EXPECT_EQ(ops[1].values, (std::vector<float32>{0, 0, 674, 674}));
        ExpectColour(ops[1], a320_background);
        EXPECT_EQ(ops.back().name, "FillRect");
        EXPECT_EQ(ops.back().values, (std::vector<float32>{0, 0, 674, 674}));
        ExpectColour(ops.back(), a320_veil);

        // The lower strip's separators (pages draw grey marks of their own above it).
        std::vector<display_op> lines;
        // The grey is matched on its first and last components only. Both ends must be at or below
        // y = 92, which keeps the strip's separators and excludes marks a page draws higher up.
        for (const display_op& op : ops)
            if (op.name == "Line" && op.values[4] == 2 && op.colour[0] == a320_frame_grey[0] &&
                op.colour[3] == a320_frame_grey[3] && op.values[1] <= 92 && op.values[3] <= 92)
                lines.push_back(op);
        ASSERT_EQ(lines.size(), 3u);
        // Expected in drawing order: the full-width line at y = 92 first, then the verticals at x
        // = 233 and x = 450.
        const std::vector<float32> expected[] = {{0, 92, 674, 92, 2}, {233, 0, 233, 92, 2}, {450, 0, 450, 92, 2}};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(lines[size_t(i)].values, expected[i]);
            ExpectColour(lines[size_t(i)], a320_frame_grey);
        }
    }
}

// No inputs are added at all, so every page shows what its readouts draw for zero values.
TEST_F(display_a320_sd_pages, EmptyInputsShowDashesAndAZeroClock)
{
    for (int32 number : kSdScreens)
    {
        SCOPED_TRACE(number);
        const std::vector<display_op> ops = Paint(number);
        // Each readout is checked for its size of 26.1 and its alignment value as well as its text
        // and colour.
        ExpectText(TextAt(ops, 63, 60), "TAT", 26.1f, 1, a320_white);
        ExpectText(TextAt(ops, 63, 37), "SAT", 26.1f, 1, a320_white);
        ExpectText(TextAt(ops, 123, 60), "--", 26.1f, 0, a320_green);
        ExpectText(TextAt(ops, 123, 37), "--", 26.1f, 0, a320_green);
        ExpectText(TextAt(ops, 319, 37), "00", 26.1f, 2, a320_green);
        ExpectText(TextAt(ops, 333, 37), "H", 26.1f, 1, a320_cyan);
        ExpectText(TextAt(ops, 350, 37), "00", 26.1f, 0, a320_green);
        ExpectText(TextAt(ops, 467, 60), "GW", 26.1f, 0, a320_white);
        ExpectText(TextAt(ops, 600, 60), "--", 26.1f, 2, a320_cyan);
        ExpectText(TextAt(ops, 625, 60), "KG", 26.1f, 0, a320_cyan);
        // A zero acceleration is a load factor of 0 g.
        ExpectText(TextAt(ops, 333, 60), "G LOAD +0.0", 26.1f, 1, a320_amber);
    }
}

// Kelvins become whole degrees cut toward zero. 272.5 K is -0.65 degrees and shows "+0"; 272.0 K
// is -1.15 and shows "-1"; 288.65 K is 15.5 and shows "+15". 0.5 K and below, and NaN, show
// dashes.
TEST_F(display_a320_sd_pages, AirTemperaturesInWholeDegreesTowardZero)
{
    const struct
    {
        float64 kelvin;
        const char* text;
    } cases[] = {{273.15, "+0"}, {272.5, "+0"}, {272.0, "-1"}, {258.15, "-15"}, {288.65, "+15"},
                 {0.5, "--"},    {0.4, "--"},   {0, "--"},     {std::numeric_limits<float64>::quiet_NaN(), "--"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kelvin);
        // Both inputs get the same value, so the TAT row at y 60 and the SAT row at y 37 must
        // agree.
        Set("TotalAirTemperature", c.kelvin);
        Set("StaticAirTemperature", c.kelvin);
        const std::vector<display_op> ops = Paint(5);
        for (float32 y : {60.0f, 37.0f})
        {
            ExpectText(TextAt(ops, 123, y), c.text, 26.1f, 0, a320_green);
            const display_op unit = TextAt(ops, 168, y);
            // The literal is split because "\xB0C" would read the C as a further hex digit of the
            // escape.
            ExpectText(unit, "\xB0" "C", 26.1f, 0, a320_cyan);
            ASSERT_EQ(unit.text.size(), 2u);
            EXPECT_EQ(unit.text[0], char16_t(0xB0));
        }
    }
}

// The band edges are tested on the raw value, while the text is rounded to one decimal. 14.715 /
// 9.81 is exactly 1.5 and shows nothing. 4.9 / 9.81 is about 0.4995 and does show, as "+0.5"; 16
// gives about 1.63, shown as "+1.6".
TEST_F(display_a320_sd_pages, LoadFactorOnlyOutsideHalfToOneAndAHalfG)
{
    const struct
    {
        float64 acceleration;
        const char* text;  // null: nothing at the load factor's place
    } cases[] = {{9.81, nullptr},          {14.715, nullptr},        {5.0, nullptr},          {15, "G LOAD +1.5"},
                 {16, "G LOAD +1.6"},      {4.9, "G LOAD +0.5"},     {0, "G LOAD +0.0"},      {-9.81, "G LOAD -1.0"},
                 {std::numeric_limits<float64>::quiet_NaN(), "G LOAD "}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.acceleration);
        Set("AccelerationZ", c.acceleration);
        const std::vector<display_op> ops = Paint(16);
        if (!c.text)
        {
            EXPECT_FALSE(HasTextAt(ops, 333, 60));
            continue;
        }
        const display_op op = TextAt(ops, 333, 60);
        // For NaN only the "G LOAD " prefix and the amber colour are checked.
        if (std::isnan(c.acceleration))
        {
            // Not a number shows as a caution too; its digits are what the formatter makes of it.
            EXPECT_EQ(op.text.rfind(U(c.text), 0), 0u) << Narrow(op.text);
            ExpectColour(op, a320_amber);
        }
        else
            ExpectText(op, c.text, 26.1f, 1, a320_amber);
    }
}

// Both values are cut, not rounded: 7.9 shows "07" and 59.99 shows "59". Hours are padded to two
// digits but neither wrap at 24 nor are cut, so 123 shows "123".
TEST_F(display_a320_sd_pages, ClockInWholeHoursAndMinutes)
{
    const struct
    {
        float64 hours, minutes;
        const char* shown_hours;
        const char* shown_minutes;
    } cases[] = {{7.9, 5.2, "07", "05"}, {14, 5, "14", "05"}, {23.99, 59.99, "23", "59"}, {0, 0, "00", "00"},
                 {123, 7, "123", "07"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hours);
        Set("WatchHours", c.hours);
        Set("WatchMinutes", c.minutes);
        const std::vector<display_op> ops = Paint(3);
        ExpectText(TextAt(ops, 319, 37), c.shown_hours, 26.1f, 2, a320_green);
        ExpectText(TextAt(ops, 333, 37), "H", 26.1f, 1, a320_cyan);
        ExpectText(TextAt(ops, 350, 37), c.shown_minutes, 26.1f, 0, a320_green);
    }
}

// The weight is floored to hundreds, so 64999 shows "64900". At 0.6 kg it still shows "0" in
// green, while 0.5 kg, 0 and NaN show dashes in cyan.
TEST_F(display_a320_sd_pages, GrossWeightInWholeHundredsRoundedDown)
{
    const struct
    {
        float64 kilograms;
        const char* text;
        const float32* colour;
    } cases[] = {{64999, "64900", a320_green}, {65000, "65000", a320_green}, {99.9, "0", a320_green},
                 {0.6, "0", a320_green},       {0.5, "--", a320_cyan},       {0, "--", a320_cyan},
                 {std::numeric_limits<float64>::quiet_NaN(), "--", a320_cyan}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kilograms);
        Set("GrossWeight", c.kilograms);
        const std::vector<display_op> ops = Paint(9);
        const display_op op = TextAt(ops, 600, 60);
        EXPECT_EQ(op.text, U(c.text));
        // Numbers and dashes alike keep alignment 2, so the "KG" beside them does not move.
        EXPECT_EQ(op.alignment, 2);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(op.colour[i], c.colour[i]);
    }
}

// The state members are written directly and DrawSdFrame is called on its own, so no input reading
// takes part. recorder.colour is the last colour set, which must be a320_cyan whichever texts were
// drawn.
TEST_F(display_a320_sd_pages, LowerAreaLeavesTheColourLightBlue)
{
    // With and without a load factor and a weight, the last colour set is the frame's light blue.
    for (float32 weight : {0.0f, 64000.0f})
        for (float32 acceleration : {0.0f, 9.81f})
        {
            display.state.GrossWeight = weight;
            display.state.AccelerationZ = acceleration;
            display_recorder recorder;
            display.DrawSdFrame(recorder);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(recorder.colour[i], a320_cyan[i]) << weight << " " << acceleration;
        }
}

// AccelerationZ of 9.81 is 1.0 g, inside the band, so no load factor text appears in the list at
// the end.
TEST_F(display_a320_sd_pages, StatusPageShowsItsTitleNormalAndTheLowerArea)
{
    Set("TotalAirTemperature", 258.15);
    Set("StaticAirTemperature", 238.15);
    Set("WatchHours", 14);
    Set("WatchMinutes", 5);
    Set("GrossWeight", 64999);
    Set("AccelerationZ", 9.81);
    const std::vector<display_op> ops = Paint(16);

    // The title, its underline, then "NORMAL", before the lower area's first line.
    ASSERT_GE(ops.size(), 6u);
    // The title is drawn after a translate to (337, 624), and its underline follows it before the
    // Pop.
    EXPECT_EQ(ops[2].name, "PushTranslate");
    EXPECT_EQ(ops[2].values, (std::vector<float32>{337, 624}));
    ExpectText(ops[3], "STATUS", 37.7f, 1, a320_white);
    EXPECT_EQ(ops[3].values[0], 337);
    EXPECT_EQ(ops[3].values[1], 624);
    EXPECT_EQ(ops[4].name, "Line");
    // The recorder measures 0.5 x size per character: 6 x 18.85 wide, on the base line.
    const float32 line[] = {337 - 56.55f, 624, 337 + 56.55f, 624, 2};
    ASSERT_EQ(ops[4].values.size(), 5u);
    // The ends are computed as 337 +/- 56.55 in float, so a 1e-3 tolerance is used here instead of
    // exact equality.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(ops[4].values[size_t(i)], line[i], 1e-3f) << i;
    ExpectColour(ops[4], a320_white);
    EXPECT_EQ(ops[5].name, "Pop");
    // "NORMAL" sits at the screen's centre with alignment 0x11, unlike the titles and readouts.
    ExpectText(ops[6], "NORMAL", 31.9f, 0x11, a320_green);
    EXPECT_EQ(ops[6].values[0], 337);
    EXPECT_EQ(ops[6].values[1], 337);
    // The lower area's horizontal separator must directly follow "NORMAL"; nothing else may be
    // drawn between them.
    EXPECT_EQ(ops[7].name, "Line");
    EXPECT_EQ(ops[7].values, (std::vector<float32>{0, 92, 674, 92, 2}));

    std::vector<std::string> texts;
    for (const display_op& op : Texts(ops))
        texts.push_back(Narrow(op.text));
    // 258.15 K and 238.15 K give -15 and -35, and 64999 kg gives 64900. Each degree sign reads "?"
    // after Narrow.
    EXPECT_EQ(texts, (std::vector<std::string>{"STATUS", "NORMAL", "TAT", "SAT", "-15", "?C", "-35", "?C", "14",
                                               "H", "05", "GW", "64900", "KG"}));
}

TEST_F(display_a320_sd_pages, CruiseReaderFillsItsMembers)
{
    const struct
    {
        const char* name;
        // A pointer to a state member pairs each input name with the float32 member the page's
        // reader must fill.
        float32 display_a320_state::*member;
        float64 value;
    } numbers[] = {
        {"TotalAirTemperature", &display_a320_state::TotalAirTemperature, 258.15},
        {"StaticAirTemperature", &display_a320_state::StaticAirTemperature, 238.15},
        {"GrossWeight", &display_a320_state::GrossWeight, 64999},
        {"WatchHours", &display_a320_state::WatchHours, 14},
        {"WatchMinutes", &display_a320_state::WatchMinutes, 5},
        {"AccelerationZ", &display_a320_state::AccelerationZ, 9.81},
        {"CockpitZoneTemperature", &display_a320_state::CockpitZoneTemperature, 295.15},
        {"ForwardZoneTemperature", &display_a320_state::ForwardZoneTemperature, 296.15},
        {"AftZoneTemperature", &display_a320_state::AftZoneTemperature, 297.15},
        {"LeftEngineN1Vib", &display_a320_state::LeftEngineN1Vib, 0.8},
        {"LeftEngineN2Vib", &display_a320_state::LeftEngineN2Vib, 1.2},
        {"LeftEngineOilQTY", &display_a320_state::LeftEngineOilQTY, 0.0142},
        {"LeftEngineFuelUsed", &display_a320_state::LeftEngineFuelUsed, 1520},
        {"RightEngineN1Vib", &display_a320_state::RightEngineN1Vib, 0.9},
        {"RightEngineN2Vib", &display_a320_state::RightEngineN2Vib, 1.3},
        {"RightEngineOilQTY", &display_a320_state::RightEngineOilQTY, 0.0138},
        {"RightEngineFuelUsed", &display_a320_state::RightEngineFuelUsed, 1540},
        {"LandingElevation", &display_a320_state::LandingElevation, 120},
        {"DeltaPressure", &display_a320_state::DeltaPressure, 55000},
        {"CabinAltitude", &display_a320_state::CabinAltitude, 2100},
        {"CabinVerticalSpeed", &display_a320_state::CabinVerticalSpeed, -1.5},
    };
    for (const auto& n : numbers)
        Set(n.name, n.value);
    // One paint of page 3 must fill every member. The comparison uses float32(value) because the
    // members are float32.
    Paint(3);
    for (const auto& n : numbers)
        EXPECT_EQ(display.state.*(n.member), float32(n.value)) << n.name;

    const struct
    {
        const char* name;
        float64 value;
        bool display_a320_state::*member;
        bool expected;
    } flags[] = {
        {"LandingElevationAuto", 0.6, &display_a320_state::LandingElevationAuto, true},
        {"LandingElevationAuto", 0.4, &display_a320_state::LandingElevationAuto, false},
        {"PressurizationManualMode", 0.0005, &display_a320_state::PressurizationManualMode, false},
        {"PressurizationManualMode", 0.002, &display_a320_state::PressurizationManualMode, true},
        {"PressurizationManualMode", 0.001, &display_a320_state::PressurizationManualMode, false},
    };
    // The flags are set in sequence on the same display, so each case also checks that the reader
    // clears a flag set by the case before it. For example, 0.002 sets manual mode and the next
    // case, 0.001, must clear it.
    for (const auto& f : flags)
    {
        Set(f.name, f.value);
        Paint(3);
        EXPECT_EQ(display.state.*(f.member), f.expected) << f.name << " " << f.value;
    }
}

TEST_F(display_a320_sd_pages, OtherPagesLeaveTheCruiseMembersAlone)
{
    Set("CockpitZoneTemperature", 295.15);
    Set("PressurizationManualMode", 1);
    Set("TotalAirTemperature", 258.15);
    for (int32 number : {5, 14, 16})
    {
        SCOPED_TRACE(number);
        // The state is reset before each page, so any member found filled was filled by that
        // page's own paint.
        display.state = display_a320_state();
        Paint(number);
        // The cabin members stay untouched on these pages, while the lower area's
        // TotalAirTemperature is still read on each of them.
        EXPECT_EQ(display.state.CockpitZoneTemperature, 0);
        EXPECT_FALSE(display.state.PressurizationManualMode);
        EXPECT_EQ(display.state.TotalAirTemperature, 258.15f);
    }
}

TEST_F(display_a320_sd_pages, ValuesKeepWhenAnInputGoes)
{
    Set("GrossWeight", 64999);
    Paint(16);
    // Once the inputs are emptied, the second paint has nothing to read, so the weight from the
    // first paint must still show as "64900".
    graphics_animation_display_input::ClearList(display.Inputs);
    const std::vector<display_op> ops = Paint(16);
    EXPECT_EQ(TextAt(ops, 600, 60).text, U("64900"));
}

class display_a320_sd_painter : public painter_fixture
{
};

TEST_F(display_a320_sd_painter, PagesAfterTheFirstFrameAllocateNothing)
{
    display_a320 display;
    const struct
    {
        const char* name;
        float64 value;
    } inputs[] = {{"TotalAirTemperature", 258.15}, {"StaticAirTemperature", 238.15}, {"WatchHours", 14},
                  {"WatchMinutes", 5},            {"GrossWeight", 64999},           {"AccelerationZ", 16},
                  {"LandingElevationAuto", 1},    {"CockpitZoneTemperature", 295}};
    a320_display_test::AddConstantInputs(display, inputs);
    for (int32 number : kSdScreens)
    {
        SCOPED_TRACE(number);
        display.RenderFunctionNumber = number;
        // Each page is checked for allocations after its first frame through the shared helper.
        a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
    }
    // A stack count of zero after all pages shows that every push on every page was matched by a
    // pop.
    EXPECT_EQ(painter->GetStackCount(), 0);
}
}  // namespace a320_sd_test
