// The A320 engine and warning display on the recording painter: its reader's groups and
// conversions, the engine dials and values, the thrust limit, and the flap and slat indicator.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace a320_ewd_test
{
constexpr float32 kTolerance = 1e-3f;

// Casting through unsigned char turns "\xB0" into the single unit U+00B0 rather than a
// sign-extended value. The degree-sign texts below depend on this.
std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(static_cast<unsigned char>(*c)));
    return result;
}

// Exact comparison: expected and drawn colours come from the same constants, so any difference
// counts as a mismatch.
bool SameColour(const float32* a, const float32* b)
{
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

class display_a320_ewd : public testing::Test
{
protected:
    // Screen 2 is the engine and warning display that every test in this fixture paints.
    void SetUp() override { display.RenderFunctionNumber = 2; }

    void Add(const char* name, float64 value) { a320_display_test::AddConstantInput(display, name, value); }
    void AddText(const char* name, const char* text)
    {
        // Text inputs still go through Add with a value of 0. The text is then set on the entry
        // just appended, which is the last one in the list.
        Add(name, 0);
        display.Inputs[display.Inputs.count - 1].InputText.SetConstant(zvstring(text));
    }
    void Set(const char* name, float64 value)
    {
        // Inputs are matched by name hash, so every entry with that name gets the new value, not
        // only the first.
        const uint64 hash = zvstring_literal(name, uint32(std::strlen(name))).hash;
        for (graphics_animation_display_input& input : display.Inputs)
            if (input.Name.hash == hash)
                input.Input.SetConstant(value);
    }
    // Both FADECs powered: they are taken when the flasher rises, which it does in the first frame.
    void Powered()
    {
        Add("Flasher", 1);
        Add("LeftEngineFADECPowered", 1);
        Add("RightEngineFADECPowered", 1);
    }
    // Each call paints from the display's current state, so anything kept from earlier frames,
    // such as the last flasher value, carries into it.
    std::vector<display_op> Paint()
    {
        display_recorder recorder;
        display.PaintScreen(recorder);
        return recorder.ops;
    }
    static std::vector<display_op> Texts(const std::vector<display_op>& ops, const char* text)
    {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if (op.name == "Text" && op.text == U(text))
                found.push_back(op);
        return found;
    }
    // The one text of that string at (x, y), in that colour, size and alignment.
    static void ExpectText(const std::vector<display_op>& ops, const char* text, float32 x, float32 y,
                           const float32* colour, float32 size, int32 alignment)
    {
        SCOPED_TRACE(text);
        // Copies of the same string at other places are ignored. Exactly one must sit at (x, y)
        // within kTolerance.
        int32 matches = 0;
        for (const display_op& op : Texts(ops, text))
            if (std::fabs(op.values[0] - x) < kTolerance && std::fabs(op.values[1] - y) < kTolerance)
            {
                ++matches;
                EXPECT_TRUE(SameColour(op.colour, colour));
                EXPECT_EQ(op.values[2], size);
                EXPECT_EQ(op.alignment, alignment);
            }
        EXPECT_EQ(matches, 1) << "at (" << x << ", " << y << ")";
    }

    display_a320 display;
};

TEST_F(display_a320_ewd, ScreenIsFramedByBackgroundAndVeil)
{
    const std::vector<display_op> ops = Paint();
    // Screen 2 keeps the frame of the fixed screens: the full-canvas background first and the veil
    // last.
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0].name, "SetCanvasSize");
    EXPECT_EQ(ops[0].values, (std::vector<float32>{674, 674}));
    EXPECT_EQ(ops[1].name, "FillRect");
    EXPECT_EQ(ops[1].values, (std::vector<float32>{0, 0, 674, 674}));
    EXPECT_TRUE(SameColour(ops[1].colour, a320_background));
    EXPECT_EQ(ops.back().name, "FillRect");
    EXPECT_EQ(ops.back().values, (std::vector<float32>{0, 0, 674, 674}));
    EXPECT_TRUE(SameColour(ops.back().colour, a320_veil));
}

TEST_F(display_a320_ewd, WarningsWaitForTheFlasherChangeAndMemosForItsRise)
{
    Add("Flasher", 1);
    Add("ParkingBrake", 0);
    Add("CabinReady", 0);
    Add("LeftEngineN1", 0.5);
    // In the first frame the flasher goes to 1, which counts as both a change and a rise, so both
    // flags and N1 take their first values here.
    display.ReadEngineWarningInputs();
    Set("ParkingBrake", 1);
    Set("CabinReady", 1);
    Set("LeftEngineN1", 0.6);
    display.ReadEngineWarningInputs();  // steady flasher: engines only
    EXPECT_FLOAT_EQ(display.state.LeftEngineN1, 0.6f);
    EXPECT_FALSE(display.state.ParkingBrake);
    EXPECT_FALSE(display.state.CabinReady);
    Set("Flasher", 0);
    display.ReadEngineWarningInputs();  // fell: changed, not rose
    EXPECT_TRUE(display.state.ParkingBrake);
    EXPECT_FALSE(display.state.CabinReady);
    Set("Flasher", 1);
    // The rise finally takes CabinReady, which stayed unread through the fall.
    display.ReadEngineWarningInputs();
    EXPECT_TRUE(display.state.CabinReady);
}

TEST_F(display_a320_ewd, WithoutFlasherTheSampledFlagsNeverChange)
{
    Add("ParkingBrake", 1);
    Add("CabinReady", 1);
    Add("LeftEngineFADECPowered", 1);
    // With no Flasher input, three frames bring no change and no rise, so the sampled flags keep
    // their false start.
    for (int frame = 0; frame < 3; ++frame)
        display.ReadEngineWarningInputs();
    EXPECT_FALSE(display.state.ParkingBrake);
    EXPECT_FALSE(display.state.CabinReady);
    EXPECT_FALSE(display.state.LeftEngineFADECPowered);
}

TEST_F(display_a320_ewd, SpecialConversions)
{
    const struct
    {
        const char* name;
        float64 value;
        int32 expected;  // the member as an int (flags 0 or 1)
    } cases[] = {
        {"ActiveEngineDerate", 7, 4},   {"ActiveEngineDerate", -3, 0},  {"ActiveEngineDerate", 2.4, 2},
        {"FlapConfiguration", 9, 5},    {"FlapConfiguration", -1, 0},   {"FlapConfiguration", 2.5, 3},
        {"GearNotDownWarning", 0.4, 0}, {"GearNotDownWarning", 0.5, 1}, {"GearNotDownWarning", -2, 1},
        {"SeatBelts", 0.2, 1},          {"SeatBelts", 0.1, 0},          {"NoSmoking", 0.2, 1},
        {"LandingGearDown", 0.999, 0},  {"LandingGearDown", 1, 1},      {"LeverWarning", 1.6, 2},
        {"AutoBrakeStrength", 2.7, 3},
    };
    // The derate is clamped to 0..4 and rounded (2.4 → 2). The flap lever is clamped to 0..5, and
    // 2.5 becomes 3. The gear warning is set at 0.5 and at -2 but not at 0.4. Seat belts and no
    // smoking are set at 0.2 but not at 0.1. Gear down needs a full 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        // A new display for each case keeps a flag set by one case out of the next, and makes
        // every read a first frame.
        display_a320 fresh;
        // The first frame's flasher both changes and rises.
        a320_display_test::AddConstantInput(fresh, "Flasher", 1);
        a320_display_test::AddConstantInput(fresh, c.name, c.value);
        fresh.ReadEngineWarningInputs();
        const display_a320_state& s = fresh.state;
        // Picks the member this case targets. Flags become 0 or 1.
        const int32 got = std::string(c.name) == "ActiveEngineDerate"  ? s.ActiveEngineDerate
                          : std::string(c.name) == "FlapConfiguration" ? s.FlapConfiguration
                          : std::string(c.name) == "GearNotDownWarning" ? int32(s.GearNotDownWarning)
                          : std::string(c.name) == "SeatBelts"          ? int32(s.SeatBelts)
                          : std::string(c.name) == "NoSmoking"          ? int32(s.NoSmoking)
                          : std::string(c.name) == "LandingGearDown"    ? int32(s.LandingGearDown)
                          : std::string(c.name) == "LeverWarning"       ? s.LeverWarning
                                                                        : s.AutoBrakeStrength;
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(display_a320_ewd, ApuBleedFillsTheApuPagesValve)
{
    Add("Flasher", 1);
    Add("APUBleed", 0.75);
    display.ReadEngineWarningInputs();
    // The APU bleed input lands unchanged in the APU page's valve position.
    EXPECT_FLOAT_EQ(display.state.APUBleedValvePosition, 0.75f);
}

TEST_F(display_a320_ewd, ThrustLimitModeClampedToTogaOrNone)
{
    Powered();
    Add("ActiveEngineDerate", 7);
    // Derate 7 is clamped to 4, which is drawn as TOGA in cyan at (636, 625).
    std::vector<display_op> ops = Paint();
    ExpectText(ops, "TOGA", 636, 625, a320_cyan, 29, 2);

    Set("ActiveEngineDerate", -3);
    // -3 is clamped to 0, which draws no mode name at all.
    ops = Paint();
    for (const char* mode : {"CLB", "FLX", "MCT", "TOGA"})
        EXPECT_TRUE(Texts(ops, mode).empty()) << mode;
}

TEST_F(display_a320_ewd, EmptyInputsShowAmberXXAndNoAnnunciation)
{
    const std::vector<display_op> ops = Paint();
    // With no inputs, neither FADEC is ever taken as powered.
    EXPECT_FALSE(display.state.LeftEngineFADECPowered);
    EXPECT_FALSE(display.state.RightEngineFADECPowered);
    // The N2 row (y 390) and the fuel flow row (y 340) of both engine columns, x 213 and 483.
    for (float32 x : {213.0f, 483.0f})
        for (float32 y : {390.0f, 340.0f})
            ExpectText(ops, "XX", x, y, a320_amber, 29, 0x11);
    // Both thrust limit rows show XX: the mode line at y 625 and the value line at y 598.
    ExpectText(ops, "XX", 619, 625, a320_amber, 29, 2);
    ExpectText(ops, "XX", 619, 598, a320_amber, 29, 2);
    // Both dials of both engines show "XX" too; the thrust limit shows no value.
    EXPECT_EQ(Texts(ops, "XX").size(), 6u + 4u + 2u);
    // Without a value, the thrust limit's decimal point is not drawn either.
    for (const char* label : {"A. FLOOR", "TOGA LK", "IDLE", "REV", "AVAIL", "."})
        EXPECT_TRUE(Texts(ops, label).empty()) << label;
}

TEST_F(display_a320_ewd, AutothrustAnnunciation)
{
    const struct
    {
        const char* mode;
        float64 flasher;
        float64 idle, idle_flashing, reverser;
        const char* text;  // null: none
        const float32* colour;
    } cases[] = {
        {"AFLOOR", 1, 0, 0, 0, "A. FLOOR", a320_dark_amber},
        {"AFLOOR", 0, 0, 0, 0, "A. FLOOR", a320_amber},
        {"TOGA_LK", 1, 1, 0, 0, "TOGA LK", a320_dark_amber},
        {"SPEED", 1, 1, 1, 0, "IDLE", a320_green},
        {"SPEED", 1, 1, 0, 0, "IDLE", a320_dark_green},
        {"", 0, 1, 1, 0, "IDLE", a320_dark_green},
        {"", 1, 1, 0, 0.5, nullptr, nullptr},
    };
    // With the flasher on, A. FLOOR and TOGA LK are dark amber, and A. FLOOR turns plain amber
    // with it off. IDLE is green only while both the flasher and idle flashing are on, and dark
    // green otherwise. A right reverser at 0.5 suppresses every annunciation.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.flasher));
        display_a320 fresh;
        fresh.RenderFunctionNumber = 2;
        // State is set directly and no inputs are read, so the draw sees exactly these values.
        fresh.state.LeftEngineFADECPowered = true;
        fresh.state.Flasher = c.flasher > 0.5;
        fresh.state.AutopilotActiveAutoThrustMode = zvstring(c.mode);
        fresh.state.EnginesIdle = c.idle > 0.5;
        fresh.state.EnginesIdleFlashing = c.idle_flashing > 0.5;
        fresh.state.ReverserRightActive = float32(c.reverser);
        display_recorder recorder;
        fresh.DrawEngineIndications(recorder);
        int32 found = 0;
        for (const char* text : {"A. FLOOR", "TOGA LK", "IDLE"})
            for (const display_op& op : Texts(recorder.ops, text))
            {
                ++found;
                ASSERT_NE(c.text, nullptr);
                EXPECT_EQ(op.text, U(c.text));
                EXPECT_EQ(op.values, (std::vector<float32>{348, 625, 29}));
                EXPECT_EQ(op.alignment, 1);
                EXPECT_TRUE(SameColour(op.colour, c.colour));
            }
        // Exactly one of the three texts is drawn, the case's own, or none when the case has no
        // text.
        EXPECT_EQ(found, c.text ? 1 : 0);
    }
}

// The N1 dial's readout, needle colour and needle place.
TEST_F(display_a320_ewd, N1NeedleColourAndLowerBound)
{
    const struct
    {
        float32 n1, floor, limit;
        const char* readout;
        const float32* colour;
        float32 needle;  // the value the needle points at
    } cases[] = {
        {0.85f, 0, 0.8f, "85.0", a320_amber, 0.85f},
        {1.02f, 0, 1.04f, "102.0", a320_red, 1.02f},
        {0.1f, 0.2f, 0.9f, "10.0", a320_green, 0.2f},
        {0.6f, 0.2f, 0.9f, "60.0", a320_green, 0.6f},
    };
    // 0.85 over its 0.8 limit is amber, and 1.02 is red although it is under its 1.04 limit. Below
    // the floor the readout still says 10.0, but the needle stops at the floor of 0.2.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.readout);
        display_recorder recorder;
        display.DrawN1Gauge(recorder, 213, 580, c.n1, c.floor, c.limit, 0.5f, 0, 0, true, false);
        ExpectText(recorder.ops, c.readout, 242, 560, c.colour, 29, 0x12);
        const std::vector<display_op> discs = recorder.Named("FillCircle");
        ASSERT_EQ(discs.size(), 2u);
        // The needle angle is 4.31969 minus N1 × 3.926991, so 0 points at 4.31969 rad and 1.0 at
        // 0.3926991. The second disc is the needle tip, 68 from the centre.
        const float32 angle = 4.31969f - c.needle * 3.926991f;
        EXPECT_NEAR(discs[1].values[0], 213 + 68 * std::cos(angle), kTolerance);
        EXPECT_NEAR(discs[1].values[1], 580 + 68 * std::sin(angle), kTolerance);
        for (const display_op& disc : discs)
            EXPECT_TRUE(SameColour(disc.colour, c.colour));
        ASSERT_EQ(recorder.Named("LineStyled").size(), 1u);
        EXPECT_TRUE(SameColour(recorder.Named("LineStyled")[0].colour, c.colour));
        // After the draw, the flag text style holds the needle colour.
        EXPECT_TRUE(SameColour(display.FlagTextStyle.colour, c.colour));
    }
}

TEST_F(display_a320_ewd, N1ScaleLimitMarkAndLeverCircle)
{
    display_recorder recorder;
    display.DrawN1Gauge(recorder, 213, 580, 0.5f, 0, 1.0f, 1.0f, 0, 0, true, false);
    // The lever circle at 100 %: 22.5 degrees, radius 68.
    const std::vector<display_op> circles = recorder.Named("Circle");
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0].values[0], 213 + 68 * std::cos(0.3926991f), kTolerance);
    EXPECT_NEAR(circles[0].values[1], 580 + 68 * std::sin(0.3926991f), kTolerance);
    EXPECT_EQ(circles[0].values[2], 4);
    EXPECT_TRUE(SameColour(circles[0].colour, a320_cyan));
    // White band to 100 %, red beyond, seven ticks, two amber limit strokes.
    int32 white_bands = 0, red_bands = 0, amber_lines = 0;
    for (const display_op& op : recorder.ops)
    {
        if (op.name == "ArcBand" && SameColour(op.colour, a320_white))
        {
            ++white_bands;
            // The white band runs from 0.3926991, the angle of N1 1.0, to 3.652102, the angle of
            // N1 0.17 by the same mapping.
            EXPECT_NEAR(op.values[4], 0.3926991f, kTolerance);
            EXPECT_NEAR(op.values[5], 3.652102f, kTolerance);
        }
        if (op.name == "ArcBand" && SameColour(op.colour, a320_red))
        {
            ++red_bands;
            // The red band's start angle of 0 corresponds to N1 1.1 by the needle mapping.
            EXPECT_EQ(op.values[4], 0);
        }
        if (op.name == "Line" && SameColour(op.colour, a320_amber))
            ++amber_lines;
    }
    EXPECT_EQ(white_bands, 1);
    EXPECT_EQ(red_bands, 1);
    EXPECT_EQ(amber_lines, 2);
    // "5" sits 36 from the centre in the 135 degree direction (25.455845 = 36 × cos 45°), which is
    // the angle of N1 0.5. "10" sits at 36 in the 22.5 degree direction, the angle of 1.0.
    ExpectText(recorder.ops, "5", 213 - 25.455845f, 580 + 25.455845f, a320_white, 23.2f, 0x11);
    ExpectText(recorder.ops, "10", 213 + 33.259663f, 580 + 13.776607f, a320_white, 23.2f, 0x11);
}

TEST_F(display_a320_ewd, FanOnlyWhileAnAutothrustModeDrives)
{
    const struct
    {
        const char* mode;
        bool fan;
    } cases[] = {{"", false}, {"ARM", false}, {"THR CLB", true}, {"SPEED", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Only the auto-thrust mode changes between cases. The same display is reused.
        display.state.AutopilotActiveAutoThrustMode = zvstring(c.mode);
        display_recorder recorder;
        display.DrawN1Gauge(recorder, 213, 580, 0.8f, 0.2f, 0.9f, 0.8f, 0.6f, 0, true, false);
        std::vector<float32> radii;
        std::vector<float32> spans;
        for (const display_op& op : recorder.Named("ArcBand"))
            if (SameColour(op.colour, a320_green))
            {
                radii.push_back(op.values[2]);
                // A span is the end angle minus the start angle.
                spans.push_back(op.values[5] - op.values[4]);
            }
        if (!c.fan)
        {
            EXPECT_TRUE(radii.empty());
            continue;
        }
        // Five green bands: four rings whose radius grows by 12, and a fifth at radius 36.
        EXPECT_EQ(radii, (std::vector<float32>{12, 24, 36, 48, 36}));
        // d = 0.8 - max(0.2, 0.6) of N1, turned toward the lower N1 (counter-clockwise) from the needle.
        ASSERT_EQ(spans.size(), 5u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(spans[i], 0.2f * 2.159845f, 1e-4f);
        // 2.159845 is half of 4.31969, so for the same 0.2 of N1 the fifth band sweeps twice the
        // angle of the other four.
        EXPECT_NEAR(spans[4], 0.2f * 4.31969f, 1e-4f);
    }
}

TEST_F(display_a320_ewd, ReverserAndAvailBox)
{
    const struct
    {
        float32 reverser;
        bool avail;
        const char* text;
        const float32* colour;
    } cases[] = {{0.5f, false, "REV", a320_amber},
                 {1.0f, false, "REV", a320_green},
                 {0.5f, true, "REV", a320_amber},
                 {0, true, "AVAIL", a320_green},
                 {0, false, nullptr, nullptr}};
    // A reverser under 1 shows amber REV, and a fully deployed one shows green REV. REV hides
    // AVAIL even when avail is set. AVAIL alone is green, and with neither set nothing is drawn.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reverser);
        display_recorder recorder;
        display.DrawN1Gauge(recorder, 483, 580, 0.5f, 0, 1, 0.5f, 0, c.reverser, true, c.avail);
        if (c.text)
            ExpectText(recorder.ops, c.text, 483, 586, c.colour, 29, 0x11);
        // Only the expected label may appear, and at most once.
        EXPECT_EQ(Texts(recorder.ops, "AVAIL").size(), c.text && std::string(c.text) == "AVAIL" ? 1u : 0u);
        EXPECT_EQ(Texts(recorder.ops, "REV").size(), c.text && std::string(c.text) == "REV" ? 1u : 0u);
    }
}

TEST_F(display_a320_ewd, EgtNeedleColour)
{
    const struct
    {
        float32 egt, limit;
        const float32* colour;
        const char* readout;
    } cases[] = {
        {1300, 1400, a320_red, "1027"},
        {1250, 1200, a320_amber, "977"},
        {800, 1200, a320_green, "527"},
    };
    // 1300 is red under its 1400 limit, 1250 over its 1200 limit is amber, and 800 under 1200 is
    // green.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.egt);
        display_recorder recorder;
        display.DrawEgtGauge(recorder, 213, 444, c.egt, c.limit, true);
        const std::vector<display_op> discs = recorder.Named("FillCircle");
        ASSERT_EQ(discs.size(), 2u);
        // The needle angle is π minus the Celsius value (egt − 273.15) × 0.0024675746. Readouts
        // are that value rounded: 1300 → 1026.85 → "1027".
        const float32 angle = 3.14159265f - (c.egt - 273.15f) * 0.0024675746f;
        EXPECT_NEAR(discs[1].values[0], 213 + 68 * std::cos(angle), kTolerance);
        EXPECT_NEAR(discs[1].values[1], 444 + 68 * std::sin(angle), kTolerance);
        for (const display_op& disc : discs)
            EXPECT_TRUE(SameColour(disc.colour, c.colour));
        // The readout stays green.
        ExpectText(recorder.ops, c.readout, 242, 444, a320_green, 29, 0x12);
    }
}

TEST_F(display_a320_ewd, EngineValuesOfEachEngine)
{
    Powered();
    Add("LeftEngineEGT", 900);
    Add("RightEngineEGT", 1000);
    Add("LeftEngineN2", 0.925);
    Add("RightEngineN2", 0.5);
    Add("LeftEngineFuelFlow", 0.3333);
    Add("RightEngineFuelFlow", 0.35);
    Add("FuelOnBoard", 12345);
    Add("LeftEngineN1", 0.85);
    Add("RightEngineN1", 0.2);
    Add("LeftEngineN1Max", 1);
    Add("RightEngineN1Max", 1);
    const std::vector<display_op> ops = Paint();
    // EGT is shown in Celsius and rounded (900 → 626.85 → "627"). N2 is the fraction times 100
    // with one decimal (0.925 → "92.5").
    ExpectText(ops, "627", 242, 444, a320_green, 29, 0x12);
    ExpectText(ops, "727", 512, 444, a320_green, 29, 0x12);
    ExpectText(ops, "92.5", 213, 390, a320_green, 29, 0x11);
    ExpectText(ops, "50.0", 483, 390, a320_green, 29, 0x11);
    // Rounded down to steps of 20: 0.3333 kg/s is just under 1200 kg/h.
    ExpectText(ops, "1180", 213, 340, a320_green, 29, 0x11);
    // 0.35 × 3600 = 1260 exactly, so it is already on a step of 20.
    ExpectText(ops, "1260", 483, 340, a320_green, 29, 0x11);
    // Fuel on board 12345 is shown as 12340.
    ExpectText(ops, "12340", 106, 247, a320_green, 29, 0);
    ExpectText(ops, "85.0", 242, 560, a320_green, 29, 0x12);
    ExpectText(ops, "20.0", 512, 560, a320_green, 29, 0x12);
    EXPECT_TRUE(Texts(ops, "XX").empty());

    const struct
    {
        const char* text;
        float32 x, y, size;
        const float32* colour;
        int32 alignment;
    } labels[] = {
        {"N1", 350, 569, 29, a320_white, 1},        {"%", 350, 550.44f, 23.2f, a320_cyan, 1},
        {"EGT", 350, 458, 29, a320_white, 1},       {"\xB0" "C", 350, 439.44f, 23.2f, a320_cyan, 1},
        {"N2", 350, 390, 23.2f, a320_white, 1},     {"%", 350, 371.44f, 23.2f, a320_cyan, 1},
        {"FF", 350, 340, 23.2f, a320_white, 1},     {"KG/H", 350, 321.44f, 23.2f, a320_cyan, 1},
        {"FOB :", 15, 247, 29, a320_white, 0},      {"KG", 201, 249.552f, 23.2f, a320_cyan, 0},
    };
    // The shared labels sit at x 350, between the two engines. Each cyan unit sits 18.56 below its
    // name, for example 569 − 550.44.
    for (const auto& l : labels)
        ExpectText(ops, l.text, l.x, l.y, l.colour, l.size, l.alignment);
    // The degree sign is the one character 0xB0.
    ASSERT_EQ(Texts(ops, "\xB0" "C").size(), 1u);
    // Two units: the degree sign and C.
    EXPECT_EQ(Texts(ops, "\xB0" "C")[0].text.size(), 2u);
}

TEST_F(display_a320_ewd, ThrustLimitValueAndFlexTemperature)
{
    const struct
    {
        float64 mode, derate, flex;
        const char* integer_part;
        const char* tenths;
        const char* temperature;  // null: none
    } cases[] = {
        {2, 0.893, 303.15, "89", "3", "30"},
        {1, 0.893, 303.15, "89", "3", nullptr},
        {4, 0.8996, 303.15, "90", "0", nullptr},
        {2, 1.0, 273.15, "100", "0", "0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Clearing the list and resetting the flasher each case lets Powered's flasher rise again,
        // so the FADECs are taken and the new inputs are read.
        graphics_animation_display_input::ClearList(display.Inputs);
        display.state.Flasher = false;
        Powered();
        Add("ActiveEngineDerate", c.mode);
        Add("EngineDerate", c.derate);
        Add("FlexibleTakeoffTemperature", c.flex);
        const std::vector<display_op> ops = Paint();
        // 0.893 shows as "89", then "." at 627, then "3" one pixel lower at 629. 0.8996 rounds to
        // 90.0.
        ExpectText(ops, c.integer_part, 619, 598, a320_green, 29, 2);
        ExpectText(ops, ".", 627, 598, a320_green, 29, 2);
        ExpectText(ops, c.tenths, 629, 599, a320_green, 23.2f, 0);
        ExpectText(ops, "%", 643, 599, a320_cyan, 23.2f, 0);
        // The flex temperature appears only in mode 2: 303.15 − 273.15 = 30, and 273.15 gives "0".
        if (c.temperature)
        {
            ExpectText(ops, c.temperature, 619, 574, a320_cyan, 23.2f, 2);
            ExpectText(ops, " \xB0" "C", 619, 574, a320_cyan, 23.2f, 0);
        }
        else
            EXPECT_TRUE(Texts(ops, " \xB0" "C").empty());
    }
}

// The flap indicator's texts, marks and surfaces, relative to its place (467, 293).
class display_a320_flaps : public display_a320_ewd
{
protected:
    std::vector<display_op> Draw(int32 lever, float32 flap, float32 flap_target, float32 slat, float32 slat_target)
    {
        // The state is set directly, and only the flap and slat indicator is drawn.
        display.state.FlapConfiguration = lever;
        display.state.FlapPosition = flap;
        display.state.FlapTarget = flap_target;
        display.state.SlatPosition = slat;
        display.state.SlatTarget = slat_target;
        display_recorder recorder;
        display.DrawFlapsSlats(recorder);
        return recorder.ops;
    }
    // Polygons of the colour whose first corner is the shape's first corner about (x, y).
    static int32 OutlinesAt(const std::vector<display_op>& ops, const float32* colour, float32 x, float32 y)
    {
        int32 count = 0;
        for (const display_op& op : ops)
            if (op.name == "Polygon" && SameColour(op.colour, colour) && std::fabs(op.values[0] - x) < kTolerance &&
                std::fabs(op.values[1] - y) < kTolerance)
                ++count;
        return count;
    }
};

TEST_F(display_a320_flaps, CleanShowsOnlyTheWingRootAndTheSurfaces)
{
    const std::vector<display_op> ops = Draw(0, 0, 0, 0, 0);
    // Everything is drawn inside one translate to (467, 293), and that translate is popped at the
    // end.
    EXPECT_EQ(ops.front().name, "PushTranslate");
    EXPECT_EQ(ops.front().values, (std::vector<float32>{467, 293}));
    EXPECT_EQ(ops.back().name, "Pop");
    int32 texts = 0;
    std::vector<std::string> shapes;
    for (const display_op& op : ops)
    {
        texts += op.name == "Text";
        if (op.name == "Polygon" || op.name == "Line")
            shapes.push_back(op.name);
    }
    EXPECT_EQ(texts, 0);
    // Three polygons with a line between each pair.
    EXPECT_EQ(shapes, (std::vector<std::string>{"Polygon", "Line", "Polygon", "Line", "Polygon"}));
    // The wing root in grey, the retracted slat and flap in green.
    EXPECT_EQ(OutlinesAt(ops, a320_frame_grey, 467 - 9, 293), 1);
    // The slat outline starts 9 left of the indicator's origin, and the flap outline 8 right of
    // it.
    EXPECT_EQ(OutlinesAt(ops, a320_green, 467 - 18.5f + 9.5f, 293 - 9 + 9), 1);
    EXPECT_EQ(OutlinesAt(ops, a320_green, 467 + 21 - 13, 293 - 10 + 10), 1);
}

TEST_F(display_a320_flaps, MovingFlapsShowTheNameInLightBlueAndTheirTargetMark)
{
    // Lever 2 (1+F): slats settled at 18 degrees, flaps on their way to 10.
    const std::vector<display_op> moving = Draw(2, 0.1f, 0.17453292f, 0.31415927f, 0.31415927f);
    // 0.17453292 rad is 10 degrees and 0.31415927 is 18, so the flaps are still moving while the
    // slats have settled.
    ExpectText(moving, "1+F", 467, 240, a320_cyan, 29, 1);
    ExpectText(moving, "S", 467 - 72, 283, a320_white, 29, 1);
    ExpectText(moving, "F", 467 + 72, 283, a320_white, 29, 1);
    // Flap target mark at fraction 0.25, one row under the detents; no slat target mark.
    EXPECT_EQ(OutlinesAt(moving, a320_cyan, 467 + 21 + 135 * 0.25f - 3.25f, 293 - 22 - 35 * 0.25f + 2.5f), 1);
    int32 cyan_marks = 0, white_marks = 0;
    for (const display_op& op : moving)
        if (op.name == "Polygon")
        {
            cyan_marks += SameColour(op.colour, a320_cyan);
            white_marks += SameColour(op.colour, a320_white);
        }
    EXPECT_EQ(cyan_marks, 1);
    // One cyan polygon, the flap target mark, and seven white ones.
    EXPECT_EQ(white_marks, 7);

    // Within 0.0001 rad of the targets: green, no target marks.
    const std::vector<display_op> settled = Draw(2, 0.17450f, 0.17453292f, 0.31415927f, 0.31415927f);
    // 0.17450 is 3.3e-5 below its target, inside the 0.0001 margin.
    ExpectText(settled, "1+F", 467, 240, a320_green, 29, 1);
    for (const display_op& op : settled)
        EXPECT_FALSE(op.name == "Polygon" && SameColour(op.colour, a320_cyan));
}

TEST_F(display_a320_flaps, NamesOfTheLeverPositions)
{
    const char* const names[] = {"0", "1", "1+F", "2", "3", "FULL"};
    for (int32 lever = 1; lever <= 5; ++lever)
        EXPECT_EQ(Texts(Draw(lever, 0, 0, 0, 0), names[lever]).size(), 1u) << lever;
    // Lever 0 with the slats still out names "0".
    EXPECT_EQ(Texts(Draw(0, 0, 0, 0.2f, 0), "0").size(), 1u);
}

TEST_F(display_a320_flaps, SurfaceTracksJoinTheirPieces)
{
    const struct
    {
        bool slats;
        float32 angle, offset, drop;
    } cases[] = {
        {true, 0.31415927f, 28.305f, 11.655f},   {true, 0.38397244f, 56.695f, 23.345f},
        {true, 0.1f, 9.009761f, 3.709902f},      {true, 0.48f, 56.695f + 0.09602756f * 324.3514f, 23.345f + 0.09602756f * 133.55647f},
        {false, 0.17453292f, 33.75f, 8.75f},     {false, 0.2617994f, 67.5f, 17.5f},
        {false, 0.34906584f, 101.25f, 26.25f},   {false, 0.5f, 101.25f + 0.15093416f * 128.9155f, 26.25f + 0.15093416f * 33.42254f},
        {false, std::nanf(""), 0, 0},
    };
    // Slats: 18 degrees gives 28.305, and 22 gives 56.695. Below 18 the track is linear from zero
    // (0.1 → 9.009761). Past 22 it is extended with slopes of 324.3514 and 133.55647 per radian.
    // Flaps bend at 10, 15 and 20 degrees. NaN gives 0 and 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        // Both outputs start at -1, so a track that leaves either one unwritten fails the check.
        float32 offset = -1, drop = -1;
        (c.slats ? a320_ewd::SlatTrack : a320_ewd::FlapTrack)(c.angle, offset, drop);
        EXPECT_NEAR(offset, c.offset, 2e-3f);
        EXPECT_NEAR(drop, c.drop, 2e-3f);
    }
    // Drawn: the slat's track line ends at its offset and drop.
    const std::vector<display_op> ops = Draw(1, 0, 0, 0.31415927f, 0.31415927f);
    bool found = false;
    for (const display_op& op : ops)
        if (op.name == "Line" && SameColour(op.colour, a320_green) && op.values[0] == 467 - 9)
        {
            found = true;
            EXPECT_NEAR(op.values[2], 467 - 9 - 28.305f, 2e-3f);
            EXPECT_NEAR(op.values[3], 293 - 11.655f, 2e-3f);
        }
    EXPECT_TRUE(found);
}

class display_a320_ewd_painter : public painter_fixture
{
};

TEST_F(display_a320_ewd_painter, FramesAfterTheFirstAllocateNothing)
{
    display_a320 display;
    display.RenderFunctionNumber = 2;
    const struct
    {
        const char* name;
        float64 value;
    } inputs[] = {{"Flasher", 1},          {"LeftEngineFADECPowered", 1}, {"RightEngineFADECPowered", 1},
                  {"LeftEngineN1", 0.85},  {"RightEngineN1", 0.84},       {"LeftEngineEGT", 800},
                  {"ActiveEngineDerate", 2}, {"EngineDerate", 0.893},     {"FlexibleTakeoffTemperature", 318.15},
                  {"FlapConfiguration", 2}, {"FlapTarget", 0.17},         {"FlapPosition", 0.1},
                  {"FuelOnBoard", 12000},  {"ReverserLeftActive", 1},      {"LeftEngineAvailTrigger", 1}};
    // Moving flaps, an active left reverser and the avail trigger keep those drawing branches
    // inside the frames being measured.
    a320_display_test::AddConstantInputs(display, inputs);
    graphics_animation_display_input& mode = *graphics_animation_display_input::AppendToList(display.Inputs);
    // AddConstantInputs takes numbers only, so the text input is appended by hand: its name hash
    // is set and its text fixed.
    mode.Name.hash = zvstring_literal("AutopilotActiveAutoThrustMode").hash;
    mode.InputText.SetConstant(zvstring("THR CLB"));

    a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace a320_ewd_test
