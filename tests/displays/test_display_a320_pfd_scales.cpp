// The A320 primary flight display's speed and altitude scales on the recording painter: the tape's
// marks and labels, limits, characteristic speeds, target, trend and Mach number; the altitude
// scale's labels, target box and colour, rolling readout, alert frame and flags.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

// Named: the suite is compiled as one unit with the other display tests.
namespace a320_pfd_scales_test
{
// Knots per metre per second. Knots() divides by it, so the display's speed inputs are in metres
// per second: 250 knots becomes 250 / 1.9438444 ≈ 128.61.
constexpr float32 kKnots = 1.9438444f;
// Feet per metre. Feet() divides by it, so 12340 ft is set as about 3761.2 m, which is the
// altitude value the cruise inputs use elsewhere.
constexpr float32 kFeet = 3.28084f;
// The speed tape's frame and centre line, canvas units.
constexpr float32 kTapeX = 15;
// Bottom edge of the speed tape. Canvas y grows upwards: the tape's fill runs from here to kTapeY
// + 355, the Mach number stands below it at kTapeY - 58, and text above the tape stands at kTapeY
// + 355.
constexpr float32 kTapeY = 152.76f;
// The y of the current speed, kTapeY + 177.5, so 177.5 units of tape lie on each side of it.
constexpr float32 kSpeedCentre = 330.26f;
// Canvas units per knot. A half tape of 177.5 units covers 177.5 / 4.181111 ≈ 42.45 knots, so a
// target 40 knots away fits on the tape and one 50 knots away does not.
constexpr float32 kPerKnot = 4.181111f;
// The altitude scale's centre.
constexpr float32 kScaleX = 509;
// The altitude scale shares the speed tape's centre height, so both readouts line up.
constexpr float32 kScaleY = 330.26f;
// Canvas units per metre of altitude. Divided by kFeet this gives the 0.32272726 per foot used in
// the label checks, so a half scale of 177.5 units spans about 550 ft.
constexpr float32 kPerMetre = 1.0588164f;

// Widens each byte to a char16_t, so it only matches recorded text for plain ASCII strings.
std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(*c));
    return result;
}

// Narrows each char16_t by truncation, which is only faithful for ASCII, enough for failure
// messages and label comparisons.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Compares all four RGBA components exactly, with no tolerance. A recorded colour matches only if
// the drawer used the same constant.
bool SameColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}

// Inputs are identified by the hash of their name, so lookups compare hashes rather than strings.
uint64 Hash(const char* name) { return zvstring_literal(name, uint32(std::strlen(name))).hash; }

// Sets the value of the element of that name, adding one when there is none.
void SetInput(display_a320& display, const char* name, float64 value)
{
    // Reuses the first input whose name hash matches. Tests call Set on the same name again and
    // again, and without this they would pile up duplicate elements instead of replacing the
    // value.
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == Hash(name))
        {
            input.Input.SetConstant(value);
            return;
        }
    // Only reached when no input of that name exists yet.
    a320_display_test::AddConstantInput(display, name, value);
}

// First makes sure the element exists, which also sets its numeric value to 0. It then puts the
// text constant on every element with that hash.
void SetTextInput(display_a320& display, const char* name, const char* text)
{
    SetInput(display, name, 0);
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == Hash(name))
            input.InputText.SetConstant(zvstring(text));
}

int Depth(const std::vector<display_op>& ops, bool& below_zero)
{
    int depth = 0;
    below_zero = false;
    for (const display_op& op : ops)
    {
        // rfind at position 0 is a prefix test, so every op whose name starts with "Push" counts
        // as one level.
        if (op.name.rfind("Push", 0) == 0)
            ++depth;
        else if (op.name == "Pop")
            below_zero = below_zero || --depth < 0;
    }
    return depth;
}

// Each test gets one display_a320 for its whole body. Values set earlier in a test stay in force
// for later Speed() and Altitude() calls, and the table-driven cases rely on that.
class display_a320_pfd_scales : public testing::Test
{
protected:
    display_a320_pfd_scales()
    {
        // Render function 0 is chosen before resources are loaded, as in the screen tests.
        display.RenderFunctionNumber = 0;
        display.LoadResources(zvstring());
    }

    void Set(const char* name, float64 value) { SetInput(display, name, value); }
    void SetText(const char* name, const char* text) { SetTextInput(display, name, text); }
    // Test values are written in knots and feet, and these helpers convert them to the metric
    // units the display's inputs take.
    void Knots(const char* name, float64 knots) { Set(name, knots / kKnots); }
    void Feet(const char* name, float64 feet) { Set(name, feet / kFeet); }

    // The inputs read as the screen reads them, then one drawer on the recorder; the stack must
    // come back to where it was.
    template <void (display_a320::*Drawer)(display_recorder&)>
    std::vector<display_op> Draw()
    {
        // Inputs are read the way the screen reads them before every draw, so each Set made since
        // the last call takes effect. Every drawer call is also checked for a balanced stack and
        // an empty offsets list.
        display.ReadPFDInputs();
        display_recorder recorder;
        (display.*Drawer)(recorder);
        bool below_zero = false;
        EXPECT_EQ(Depth(recorder.ops, below_zero), 0);
        EXPECT_FALSE(below_zero);
        EXPECT_TRUE(recorder.offsets.empty());
        return recorder.ops;
    }
    // The drawers are member templates, instantiated here for the recording painter and passed to
    // Draw as non-type template arguments.
    std::vector<display_op> Speed() { return Draw<&display_a320::DrawPFDSpeedScale<display_recorder>>(); }
    std::vector<display_op> Altitude() { return Draw<&display_a320::DrawPfdAltitude<display_recorder>>(); }

    // Keeps recorded order, so index 0 is the first such op drawn.
    static std::vector<display_op> Named(const std::vector<display_op>& ops, const char* name)
    {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if (op.name == name)
                found.push_back(op);
        return found;
    }
    // Accepts both plain and styled text, because the altitude readout draws its digits as
    // TextStyled.
    static std::vector<display_op> TextsOf(const std::vector<display_op>& ops, const char* text)
    {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if ((op.name == "Text" || op.name == "TextStyled") && op.text == U(text))
                found.push_back(op);
        return found;
    }
    // The line's width is at values[4]. values[0..3] hold the two end points as x1, y1, x2, y2, as
    // the position checks below read them.
    static std::vector<display_op> Lines(const std::vector<display_op>& ops, const float32 (&colour)[4], float32 width)
    {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if (op.name == "Line" && SameColour(op, colour) && op.values[4] == width)
                found.push_back(op);
        return found;
    }
    // Push and Pop ops are skipped, so a colour that only appears in stack state and is never
    // drawn does not count.
    static bool HasColour(const std::vector<display_op>& ops, const float32 (&colour)[4])
    {
        for (const display_op& op : ops)
            if (op.name != "Pop" && op.name.rfind("Push", 0) != 0 && SameColour(op, colour))
                return true;
        return false;
    }

    display_a320 display;
};

// ---- speed scale

// Labels inside the tape's clip, in order from the bottom.
std::vector<std::string> VisibleLabels(const std::vector<display_op>& ops)
{
    // Tape labels are told apart by their 31.9 size. The y window keeps one unit inside each tape
    // end, which drops labels drawn beyond the ends and clipped away. Each kept label must be
    // right-aligned at kTapeX + 48.
    std::vector<std::string> labels;
    for (const display_op& op : ops)
        if (op.name == "Text" && op.values[2] == 31.9f && op.values[1] >= kTapeY + 1 && op.values[1] <= kTapeY + 354)
        {
            EXPECT_NEAR(op.values[0], kTapeX + 48, 1e-3f);
            EXPECT_EQ(op.alignment, 0x12);
            labels.push_back(Narrow(op.text));
        }
    return labels;
}

// With speed 0 the tape stands at 30 knots. 40 and 60 knots lie 41.8 and 125.4 units above the
// centre, while 80 knots would be at 209, outside the 177.5 half tape, so only two labels show.
TEST_F(display_a320_pfd_scales, TapeMarksAndLabelsAboutTheSpeed)
{
    // At rest the tape stands at 30 knots: its edge starts at the centre line, no bottom line.
    std::vector<display_op> ops = Speed();
    EXPECT_EQ(VisibleLabels(ops), (std::vector<std::string>{"040", "060"}));
    const std::vector<display_op> white = Lines(ops, a320_white, 2);
    // mark_30 is the tick at the centre line; edge is the tape edge line starting at that same y,
    // since nothing below 30 knots is drawn.
    bool mark_30 = false, edge = false, bottom = false;
    for (const display_op& line : white)
    {
        mark_30 = mark_30 || (line.values[0] == kTapeX + 60 && std::fabs(line.values[1] - kSpeedCentre) < 1e-3f);
        edge = edge || (line.values[0] == kTapeX + 72 && std::fabs(line.values[1] - kSpeedCentre) < 1e-3f);
        bottom = bottom || (line.values[1] == kTapeY && line.values[3] == kTapeY);
    }
    EXPECT_TRUE(mark_30);
    EXPECT_TRUE(edge);
    EXPECT_FALSE(bottom);

    // At 250 knots the tape covers about 207.5 to 292.5 knots, so the labels every 20 knots are
    // 220, 240, 260 and 280.
    Knots("IndicatedAirspeed", 250);
    ops = Speed();
    EXPECT_EQ(VisibleLabels(ops), (std::vector<std::string>{"220", "240", "260", "280"}));
    // Ticks only at 230, 250 and 270; the bottom line closes the tape.
    for (const float32 knots : {230.0f, 250.0f, 270.0f})
    {
        // Tick height for that speed relative to the centre line. At 230 knots it is 20 × 4.181111
        // ≈ 83.6 units below the centre.
        const float32 y = kSpeedCentre + (knots - 250) * kPerKnot;
        bool tick = false;
        for (const display_op& line : Lines(ops, a320_white, 2))
            tick = tick || (line.values[0] == kTapeX + 60 && line.values[2] == kTapeX + 71 &&
                            std::fabs(line.values[1] - y) < 2e-3f);
        EXPECT_TRUE(tick) << knots;
        // No text within one unit of a tick's height, so the odd tens carry a tick but never a
        // label.
        for (const display_op& text : Named(ops, "Text"))
            EXPECT_GT(std::fabs(text.values[1] - y), 1.0f) << knots;
    }
    bottom = false;
    // At 250 knots the tape's bottom reaches below 30 knots' place, so the closing line at kTapeY,
    // ending at kTapeX + 95, appears.
    for (const display_op& line : Lines(ops, a320_white, 2))
        bottom = bottom || (line.values[1] == kTapeY && line.values[3] == kTapeY && line.values[2] == kTapeX + 95);
    EXPECT_TRUE(bottom);
    // The grey-blue tape under everything.
    ASSERT_FALSE(ops.empty());
    // The tape's fill must be the first op, so every mark, label and symbol is painted over it.
    EXPECT_EQ(ops[0].name, "FillRect");
    EXPECT_EQ(ops[0].values, (std::vector<float32>{15, 152.76f, 72, 355}));
    EXPECT_TRUE(SameColour(ops[0], a320_box_grey));
}

// At 250 knots, targets 40 knots away are 167.2 units from the centre and inside the 177.5 half
// tape, so they show as a triangle. Targets 50 knots away (209 units) fall outside and show as
// digits at the top or bottom of the tape.
TEST_F(display_a320_pfd_scales, TargetSpeedAsTriangleOrDigits)
{
    Knots("IndicatedAirspeed", 250);
    const struct
    {
        float64 above;     // knots above the speed
        bool managed;
        const char* text;  // null: the triangle
        float32 y;         // triangle tip (centre) or text point, canvas
    } cases[] = {
        {40, false, nullptr, kSpeedCentre + 40 * kPerKnot},
        {-40, true, nullptr, kSpeedCentre - 40 * kPerKnot},
        {50, false, "300", kTapeY + 355},
        {-50, true, "200", kTapeY - 29},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.above);
        // Managed targets come from ManagedAirspeed and are drawn magenta; selected ones come from
        // SelectedAirspeed and are drawn cyan.
        Set("AutopilotSpeedManaged", c.managed ? 1 : 0);
        Knots(c.managed ? "ManagedAirspeed" : "SelectedAirspeed", 250 + c.above);
        const std::vector<display_op> ops = Speed();
        const a320_colour& colour = c.managed ? a320_magenta : a320_cyan;
        const std::vector<display_op> triangles = Named(ops, "Polyline");
        if (!c.text)
        {
            ASSERT_EQ(triangles.size(), 1u);
            const display_op& t = triangles[0];
            EXPECT_TRUE(SameColour(t, colour));
            // Open towards the tape: from (0, 4) out to the wide end and back to (0, -4).
            EXPECT_NEAR(t.values[0], kTapeX + 73, 1e-3f);
            // The triangle's first point is 4 units above the target height and its last point 4
            // below, so the tip is centred on the target.
            EXPECT_NEAR(t.values[1], c.y + 4, 2e-3f);
            EXPECT_NEAR(t.values[2], kTapeX + 96, 1e-3f);
            EXPECT_NEAR(t.values[3], c.y + 13.8f, 2e-3f);
            EXPECT_NEAR(t.values[7], c.y - 4, 2e-3f);
            EXPECT_EQ(t.values[8], 2);
            // A target on the tape must not also be written out: 250 ± 40 gives 290 or 210.
            EXPECT_TRUE(TextsOf(ops, c.managed ? "210" : "290").empty());
            continue;
        }
        EXPECT_TRUE(triangles.empty());
        // Not the tape's label of the same value.
        std::vector<display_op> digits;
        // Size 29 separates the target's digits from a tape label with the same text, which is
        // drawn at 31.9.
        for (const display_op& op : TextsOf(ops, c.text))
            if (op.values[2] == 29)
                digits.push_back(op);
        ASSERT_EQ(digits.size(), 1u);
        EXPECT_TRUE(SameColour(digits[0], colour));
        EXPECT_NEAR(digits[0].values[0], kTapeX + 96, 1e-3f);
        EXPECT_NEAR(digits[0].values[1], c.y, 1e-3f);
        EXPECT_EQ(digits[0].values[2], 29);
        EXPECT_EQ(digits[0].alignment, 0x02);
    }

    // A failed selection shows only its flag, standing centred on the tape top.
    Set("SelectedAirspeedRedFlag", 1);
    // The flag suppresses the target even though the last case's managed target is still set.
    const std::vector<display_op> ops = Speed();
    EXPECT_TRUE(Named(ops, "Polyline").empty());
    const std::vector<display_op> flag = TextsOf(ops, "SPD SEL");
    ASSERT_EQ(flag.size(), 1u);
    EXPECT_TRUE(SameColour(flag[0], a320_red));
    EXPECT_NEAR(flag[0].values[0], kTapeX + 47.5f, 1e-3f);
    EXPECT_NEAR(flag[0].values[1], kTapeY + 355, 1e-3f);
    EXPECT_EQ(flag[0].alignment, 0x01);
}

// The managed target is 260 with margins of +20 and −20, so lines stand at 280 and 240 knots: 30
// above and 10 below the 250-knot centre. They need both the DES_FMC vertical mode and a nonzero
// RouteDecelerationIn; removing either one removes both lines.
TEST_F(display_a320_pfd_scales, ManagedMarginsOnlyInManagedDescentBeforeDeceleration)
{
    Knots("IndicatedAirspeed", 250);
    Set("AutopilotSpeedManaged", 1);
    Knots("ManagedAirspeed", 260);
    Knots("ManagedAirspeedUpper", 20);
    Knots("ManagedAirspeedLower", -20);
    Set("RouteDecelerationIn", 5000);
    SetText("AutopilotActiveVerticalMode", "DES_FMC");
    // The margins are the only 5-wide magenta lines, in upper then lower order.
    std::vector<display_op> margins = Lines(Speed(), a320_magenta, 5);
    ASSERT_EQ(margins.size(), 2u);
    EXPECT_NEAR(margins[0].values[1], kSpeedCentre + 30 * kPerKnot, 0.01f);
    EXPECT_NEAR(margins[1].values[1], kSpeedCentre - 10 * kPerKnot, 0.01f);
    EXPECT_NEAR(margins[0].values[0], kTapeX + 73, 1e-3f);
    EXPECT_NEAR(margins[0].values[2], kTapeX + 97, 1e-3f);
    SetText("AutopilotActiveVerticalMode", "OP_DES");
    EXPECT_TRUE(Lines(Speed(), a320_magenta, 5).empty());
    SetText("AutopilotActiveVerticalMode", "DES_FMC");
    Set("RouteDecelerationIn", 0);
    EXPECT_TRUE(Lines(Speed(), a320_magenta, 5).empty());
}

// Arrow length is the trend over six seconds, in knots, on the tape's scale. 0.26 × 1.9438444 × 6
// ≈ 3.03 knots gives 12.68 units, while 0.25 gives 2.92 knots, under the three-knot threshold, so
// no arrow. A trend of 1 gives 11.66 knots, or 48.76 units.
TEST_F(display_a320_pfd_scales, TrendArrowFromThreeKnotsInSixSeconds)
{
    Knots("IndicatedAirspeed", 250);
    const struct
    {
        float64 trend;
        float32 length;  // 0: no arrow
    } cases[] = {{0.25, 0}, {-0.25, 0}, {0.26, 12.68f}, {-0.26, -12.68f}, {1, 48.76f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.trend);
        Set("Vtrend", c.trend);
        const std::vector<display_op> arrow = Lines(Speed(), a320_yellow_2, 2);
        if (c.length == 0)
        {
            EXPECT_TRUE(arrow.empty());
            continue;
        }
        // Three yellow lines: the shaft, starting at the centre line, and two head strokes.
        ASSERT_EQ(arrow.size(), 3u);
        EXPECT_NEAR(arrow[0].values[0], kTapeX + 58, 1e-3f);
        EXPECT_NEAR(arrow[0].values[1], kSpeedCentre, 1e-3f);
        EXPECT_NEAR(arrow[0].values[3] - arrow[0].values[1], c.length, 0.01f);
        // The head points along the arrow.
        const float32 head = arrow[1].values[3] - arrow[1].values[1];
        // The head stroke runs back 10.39 units against the shaft's direction, so its sign is the
        // opposite of the length's.
        EXPECT_NEAR(head, c.length > 0 ? -10.392304f : 10.392304f, 1e-3f);
    }
    // Not below 33 knots.
    Knots("IndicatedAirspeed", 32);
    Set("Vtrend", 2);
    EXPECT_TRUE(Lines(Speed(), a320_yellow_2, 2).empty());
}

// Relative to the 140-knot speed, Vmax, Vosp and Vnfm are 30, 20 and 10 knots above, and VLS, Vap
// and Vam are 10, 20 and 30 knots below. These heights are what the line checks below compare
// against.
TEST_F(display_a320_pfd_scales, SpeedLimitFlagLeavesOnlyTheAlphaStrips)
{
    Knots("IndicatedAirspeed", 140);
    Knots("Vmax", 170);
    Knots("Vosp", 160);
    Knots("Vnfm", 150);
    Knots("VLS", 130);
    Knots("Vap", 120);
    Knots("Vam", 110);
    Set("HighSpeedProtectionAvailable", 1);
    Set("HighAngleOfAttackProtectionAvailable", 1);
    // The VLS strip is a short amber line from kTapeX + 73 to kTapeX + 78 at 10 knots below the
    // centre.
    const float32 vls = kSpeedCentre - 10 * kPerKnot;
    const auto vls_strip = [&](const std::vector<display_op>& ops) {
        for (const display_op& line : Lines(ops, a320_amber, 2))
            if (std::fabs(line.values[1] - vls) < 2e-3f && line.values[0] == kTapeX + 73 && line.values[2] == kTapeX + 78)
                return true;
        return false;
    };
    std::vector<display_op> ops = Speed();
    EXPECT_FALSE(Lines(ops, a320_orange, 10).empty());        // barber pole
    EXPECT_EQ(Lines(ops, a320_green, 2).size(), 2u);           // protection equal sign
    EXPECT_TRUE(vls_strip(ops));
    ASSERT_EQ(Lines(ops, a320_orange, 15).size(), 1u);         // alpha max column
    EXPECT_FALSE(Lines(ops, a320_amber, 8.5f).empty());        // alpha protection dashes
    EXPECT_TRUE(TextsOf(ops, "LIM").empty());

    // The limit flag removes the barber pole, the green protection sign and the VLS strip, but
    // keeps the alpha column and dashes.
    Set("SpeedLimitRedFlag", 1);
    ops = Speed();
    EXPECT_TRUE(Lines(ops, a320_orange, 10).empty());
    EXPECT_TRUE(Lines(ops, a320_green, 2).empty());
    EXPECT_FALSE(vls_strip(ops));
    const std::vector<display_op> column = Lines(ops, a320_orange, 15);
    ASSERT_EQ(column.size(), 1u);
    // Wide lines are positioned by their centre line: the 15-wide column sits 7.5 right of the
    // tape's symbol edge and the 8.5-wide dashes sit 4.25 right. The column tops out at Vam (−30
    // knots) and the dashes at Vap (−20 knots).
    EXPECT_NEAR(column[0].values[0], kTapeX + 73 + 7.5f, 1e-3f);
    EXPECT_NEAR(column[0].values[3], kSpeedCentre - 30 * kPerKnot, 2e-3f);
    const std::vector<display_op> dashes = Lines(ops, a320_amber, 8.5f);
    ASSERT_FALSE(dashes.empty());
    EXPECT_NEAR(dashes[0].values[0], kTapeX + 73 + 4.25f, 1e-3f);
    EXPECT_NEAR(dashes[0].values[3], kSpeedCentre - 20 * kPerKnot, 2e-3f);
    // The flag, standing left-aligned right of the tape.
    const std::vector<display_op> speed = TextsOf(ops, "SPD");
    const std::vector<display_op> limit = TextsOf(ops, "LIM");
    ASSERT_EQ(speed.size(), 1u);
    ASSERT_EQ(limit.size(), 1u);
    EXPECT_TRUE(SameColour(limit[0], a320_red));
    EXPECT_NEAR(limit[0].values[0], kTapeX + 80, 1e-3f);
    EXPECT_NEAR(limit[0].values[1], kTapeY + 8, 1e-3f);
    EXPECT_NEAR(speed[0].values[1], kTapeY + 31.2f, 1e-3f);
    EXPECT_EQ(limit[0].alignment, 0x00);

    // Without the protection the high speed mark is an amber cross centred 21 left of the symbols.
    Set("SpeedLimitRedFlag", 0);
    // With protection off and no flag, the high-speed mark becomes an amber cross spanning kTapeX
    // + 47 to kTapeX + 57, 5 units below Vosp's height.
    Set("HighSpeedProtectionAvailable", 0);
    ops = Speed();
    EXPECT_TRUE(Lines(ops, a320_green, 2).empty());
    bool cross = false;
    for (const display_op& line : Lines(ops, a320_amber, 2))
        cross = cross || (line.values[0] == kTapeX + 73 - 26 && line.values[2] == kTapeX + 73 - 16 &&
                          std::fabs(line.values[1] - (kSpeedCentre + 20 * kPerKnot - 5)) < 2e-3f);
    EXPECT_TRUE(cross);
}

// At 200 knots: configuration 0 draws the green dot at Vgd (+10 knots), 1 and 2 draw "S" at Vslat
// (−10), 3 and 4 draw "F" at Vflap (−20), and 5 draws none of them.
TEST_F(display_a320_pfd_scales, CharacteristicSpeedByFlapConfiguration)
{
    Knots("IndicatedAirspeed", 200);
    Set("SpeedLimitsVisible", 1);
    Knots("Vgd", 210);
    Knots("Vslat", 190);
    Knots("Vflap", 180);
    const struct
    {
        int configuration;
        const char* letter;  // null: the green dot or, for 5, nothing
        float32 knots;
    } cases[] = {{0, nullptr, 210}, {1, "S", 190}, {2, "S", 190}, {3, "F", 180}, {4, "F", 180}, {5, nullptr, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.configuration);
        Set("FlapConfiguration", c.configuration);
        const std::vector<display_op> ops = Speed();
        const float32 y = kSpeedCentre + (c.knots - 200) * kPerKnot;
        std::vector<display_op> rings;
        for (const display_op& op : Named(ops, "Circle"))
            if (SameColour(op, a320_green))
                rings.push_back(op);
        const std::vector<display_op> lines = Lines(ops, a320_green, 2);
        if (c.configuration == 0)
        {
            ASSERT_EQ(rings.size(), 1u);
            EXPECT_NEAR(rings[0].values[0], kTapeX + 72, 1e-3f);
            EXPECT_NEAR(rings[0].values[1], y, 2e-3f);
            EXPECT_EQ(rings[0].values[2], 6);
        }
        else
            EXPECT_TRUE(rings.empty());
        if (c.letter)
        {
            const std::vector<display_op> letter = TextsOf(ops, c.letter);
            ASSERT_EQ(letter.size(), 1u);
            EXPECT_TRUE(SameColour(letter[0], a320_green));
            EXPECT_NEAR(letter[0].values[0], kTapeX + 99, 1e-3f);
            EXPECT_NEAR(letter[0].values[1], y, 2e-3f);
            EXPECT_EQ(letter[0].values[2], 34.8f);
            EXPECT_EQ(letter[0].alignment, 0x10);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NEAR(lines[0].values[1], y, 2e-3f);
        }
        else
            EXPECT_TRUE(lines.empty());
        // The other letter never appears in any case: no "F" before configuration 3 and no "S"
        // from 3 onwards.
        EXPECT_TRUE(TextsOf(ops, c.configuration < 3 ? "F" : "S").empty());
    }
}

// V1 30 knots above the speed lies 125.4 units up, inside the tape, so it is a cyan line plus a
// "1". At 50 knots above (209 units) it leaves the tape and is written as its value at (93,
// 502.76), 350 units above the tape's bottom.
TEST_F(display_a320_pfd_scales, V1OnTheTapeOrItsValueAboveIt)
{
    Knots("IndicatedAirspeed", 100);
    Set("V1Visible", 1);
    Knots("V1", 130);
    std::vector<display_op> ops = Speed();
    const float32 y = kSpeedCentre + 30 * kPerKnot;
    std::vector<display_op> line = Lines(ops, a320_cyan, 2);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line[0].values[1], y, 2e-3f);
    const std::vector<display_op> one = TextsOf(ops, "1");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].values[0], kTapeX + 99, 1e-3f);
    EXPECT_EQ(one[0].values[2], 34.8f);

    Knots("V1", 150);
    ops = Speed();
    EXPECT_TRUE(Lines(ops, a320_cyan, 2).empty());
    const std::vector<display_op> value = TextsOf(ops, "150");
    ASSERT_EQ(value.size(), 1u);
    EXPECT_TRUE(SameColour(value[0], a320_cyan));
    EXPECT_NEAR(value[0].values[0], 93, 1e-3f);
    EXPECT_NEAR(value[0].values[1], 502.76f, 1e-3f);
    EXPECT_EQ(value[0].values[2], 23.2f);
    EXPECT_EQ(value[0].alignment, 0x20);

    // A failed V1: the red flag in two rows, whatever the value.
    Set("V1RedFlag", 1);
    // The flag replaces the value, and INOP stands one 23.2 text height below " V1".
    ops = Speed();
    EXPECT_TRUE(TextsOf(ops, "150").empty());
    const std::vector<display_op> flag = TextsOf(ops, " V1");
    const std::vector<display_op> inop = TextsOf(ops, "INOP");
    ASSERT_EQ(flag.size(), 1u);
    ASSERT_EQ(inop.size(), 1u);
    EXPECT_TRUE(SameColour(inop[0], a320_red));
    EXPECT_NEAR(flag[0].values[1], 502.76f, 1e-3f);
    EXPECT_NEAR(inop[0].values[1], 502.76f - 23.2f, 1e-3f);
    EXPECT_EQ(inop[0].alignment, 0x20);
}

TEST_F(display_a320_pfd_scales, VRCircleWithinItsReach)
{
    Knots("IndicatedAirspeed", 100);
    Set("VRVisible", 1);
    // At 100 knots, 143.5 knots lies 43.5 × 4.181111 ≈ 181.9 units up, within 177.5 + 6 = 183.5.
    // 144.5 knots gives 186.1 units and is dropped.
    for (const float64 knots : {120.0, 143.5, 144.5})
    {
        SCOPED_TRACE(knots);
        Knots("VR", knots);
        std::vector<display_op> rings;
        for (const display_op& op : Named(Speed(), "Circle"))
            if (SameColour(op, a320_cyan))
                rings.push_back(op);
        // Up to 6 units above the tape top it is still drawn: 143.5 knots, not 144.5.
        if (knots > 144)
        {
            EXPECT_TRUE(rings.empty());
            continue;
        }
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_NEAR(rings[0].values[0], kTapeX + 78, 1e-3f);
        EXPECT_NEAR(rings[0].values[1], kSpeedCentre + float32(knots - 100) * kPerKnot, 2e-3f);
    }
}

TEST_F(display_a320_pfd_scales, MachNumberBelowTheTape)
{
    const struct
    {
        float64 mach;
        const char* text;  // null: nothing
    } cases[] = {{0.45, nullptr}, {0.451, ".451"}, {0.78, ".780"}, {0.99949, ".999"}, {0.9996, "1.000"},
                 {1.02, "1.020"}, {std::nan(""), nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mach);
        Set("MachNumber", c.mach);
        std::vector<display_op> texts;
        for (const display_op& op : Named(Speed(), "Text"))
            if (op.values[1] < kTapeY)
                texts.push_back(op);
        if (!c.text)
        {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(Narrow(texts[0].text), c.text);
        EXPECT_TRUE(SameColour(texts[0], a320_green));
        EXPECT_NEAR(texts[0].values[0], kTapeX + 84, 1e-3f);
        EXPECT_NEAR(texts[0].values[1], kTapeY - 58, 1e-3f);
        EXPECT_EQ(texts[0].values[2], 34.8f);
        EXPECT_EQ(texts[0].alignment, 0x02);
    }
    // The red flag replaces the number, drawn at the same x as the characteristic-speed letters
    // and at size 29.
    Set("MachNumberRedFlag", 1);
    const std::vector<display_op> flag = TextsOf(Speed(), "MACH");
    ASSERT_EQ(flag.size(), 1u);
    EXPECT_TRUE(SameColour(flag[0], a320_red));
    EXPECT_NEAR(flag[0].values[0], kTapeX + 99, 1e-3f);
    EXPECT_EQ(flag[0].values[2], 29);
}

// A failed speed removes the tape's white lines and draws a three-line red frame with a centred
// SPD flag. The Mach number, being a separate indication, still shows, so exactly two texts
// remain.
TEST_F(display_a320_pfd_scales, FailedSpeedShowsTheRedFrameAndFlagThenTheMach)
{
    Knots("IndicatedAirspeed", 250);
    Set("IndicatedAirspeedRedFlag", 1);
    Set("MachNumber", 0.6);
    const std::vector<display_op> ops = Speed();
    EXPECT_TRUE(Lines(ops, a320_white, 2).empty());
    EXPECT_EQ(Lines(ops, a320_red, 2).size(), 3u);
    const std::vector<display_op> flag = TextsOf(ops, "SPD");
    ASSERT_EQ(flag.size(), 1u);
    EXPECT_NEAR(flag[0].values[0], kTapeX + 36, 1e-3f);
    EXPECT_NEAR(flag[0].values[1], kSpeedCentre, 1e-3f);
    EXPECT_EQ(flag[0].alignment, 0x11);
    EXPECT_EQ(TextsOf(ops, ".600").size(), 1u);
    EXPECT_EQ(Named(ops, "Text").size(), 2u);
}

// NaN, infinities and huge values are fed into every speed the tape places. The op count is
// bounded, so no loop runs away, and no recorded coordinate may be NaN.
TEST_F(display_a320_pfd_scales, WildSpeedsStayOnTheTape)
{
    // Values no sensor gives: nothing is left unbounded, and the stack balances (checked by Draw).
    for (const float64 value : {std::nan(""), 1e30, -1e30, std::numeric_limits<float64>::infinity()})
    {
        SCOPED_TRACE(value);
        for (const char* name : {"IndicatedAirspeed", "Vmax", "Vap", "Vam", "V1", "SelectedAirspeed", "Vtrend"})
            Set(name, value);
        Set("HighAngleOfAttackProtectionAvailable", 1);
        Set("V1Visible", 1);
        const std::vector<display_op> ops = Speed();
        EXPECT_LT(ops.size(), 400u);
        for (const display_op& op : ops)
            for (const float32 v : op.values)
                EXPECT_FALSE(std::isnan(v)) << op.name;
    }
}

// ---- altitude scale

// The readout's texts, drawn with the digit style.
std::vector<display_op> Digits(const std::vector<display_op>& ops)
{
    // The readout is the only user of TextStyled in these draws, so this isolates its digits, drum
    // and NEG letters.
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "TextStyled")
            found.push_back(op);
    return found;
}

// At 12340 ft the ten-thousands, thousands and hundreds columns show 1, 2 and 3 at x +17, +35 and
// +53. The drum carries the remaining "40", centred 14.676 right of the hundreds column, at the
// readout's centre and in the smaller 23.2 size.
TEST_F(display_a320_pfd_scales, RollingReadoutColumnsAndDrum)
{
    Feet("Altitude", 12340);
    std::vector<display_op> ops = Altitude();
    // The current row of each column, right-aligned, standing 18.85 below the readout's centre.
    const float32 current = kScaleY - 1 - 18.85f;
    const struct
    {
        float32 x;
        const char* digit;
    } columns[] = {{kScaleX + 53, "3"}, {kScaleX + 35, "2"}, {kScaleX + 17, "1"}};
    for (const auto& column : columns)
    {
        bool found = false;
        for (const display_op& op : Digits(ops))
            found = found || (op.text == U(column.digit) && std::fabs(op.values[0] - column.x) < 1e-3f &&
                              std::fabs(op.values[1] - current) < 0.01f && op.values[2] == 37.7f &&
                              op.alignment == 0x02);
        EXPECT_TRUE(found) << column.digit;
    }
    bool drum = false;
    for (const display_op& op : Digits(ops))
        drum = drum || (op.text == U("40") && std::fabs(op.values[0] - (kScaleX + 53 + 14.676f)) < 1e-3f &&
                        std::fabs(op.values[1] - (kScaleY - 1)) < 0.01f && op.values[2] == 23.2f && op.alignment == 0x11);
    EXPECT_TRUE(drum);
    // Green digits; the gradient lines of the drum and of the columns around the readout.
    for (const display_op& op : Digits(ops))
        EXPECT_TRUE(SameColour(op, a320_green));
    // One gradient line fades the columns and the other fades the drum. The first starts 28.4
    // below the readout centre and the second ends 15.75 above it.
    const std::vector<display_op> gradients = Named(ops, "SetGradientLine");
    ASSERT_EQ(gradients.size(), 2u);
    EXPECT_NEAR(gradients[0].values[1], kScaleY - 1 - 28.4f, 1e-3f);
    EXPECT_NEAR(gradients[1].values[3], kScaleY - 1 + 15.75f, 1e-3f);

    // Halfway through the roll to the next hundred.
    Feet("Altitude", 12395);
    // At 12395 ft the hundreds column's "3" is sought 15.08 below its resting row, part way
    // through its roll.
    ops = Altitude();
    bool rolled = false;
    for (const display_op& op : Digits(ops))
        rolled = rolled || (op.text == U("3") && std::fabs(op.values[0] - (kScaleX + 53)) < 1e-3f &&
                            std::fabs(op.values[1] - (current - 15.08f)) < 0.01f);
    EXPECT_TRUE(rolled);
}

TEST_F(display_a320_pfd_scales, ReadoutSuppressesLeadingZerosOnItsCurrentRow)
{
    const struct
    {
        float64 feet;
        std::vector<std::string> current;  // current row, from the left
    } cases[] = {{340, {"3"}}, {5340, {"5", "3"}}, {10340, {"1", "0", "3"}}, {40, {"0"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet);
        Feet("Altitude", c.feet);
        std::vector<std::pair<float32, std::string>> row;
        // Sorting by x puts the current row's digits in reading order, since the recorder gives
        // them in drawing order.
        for (const display_op& op : Digits(Altitude()))
            if (op.values[2] == 37.7f && std::fabs(op.values[1] - (kScaleY - 1 - 18.85f)) < 0.01f)
                row.push_back({op.values[0], Narrow(op.text)});
        std::sort(row.begin(), row.end());
        std::vector<std::string> texts;
        for (const auto& [x, text] : row)
            texts.push_back(text);
        EXPECT_EQ(texts, c.current);
    }
}

TEST_F(display_a320_pfd_scales, ScaleLabelsEveryFiveHundredFeet)
{
    // The visible span is 12340 ± 550 ft, about 11790 to 12890, so of the labels every 500 ft only
    // 12000 and 12500 qualify. Each is checked at 0.32272726 units per foot from the centre.
    Feet("Altitude", 12340);
    const std::vector<display_op> ops = Altitude();
    std::vector<std::string> labels;
    // Labels beyond the scale's ends are drawn and clipped.
    for (const display_op& op : Named(ops, "Text"))
        if (op.values[2] == 31.9f && std::fabs(op.values[0] - (kScaleX + 44)) < 1e-3f && op.alignment == 0x12 &&
            SameColour(op, a320_white) && std::fabs(op.values[1] - kScaleY) <= 177.5f)
        {
            labels.push_back(Narrow(op.text));
            const float32 feet = std::stof(Narrow(op.text)) * 100;
            EXPECT_NEAR(op.values[1], kScaleY + (feet - 12340) * 0.32272726f, 0.01f);
        }
    EXPECT_EQ(labels, (std::vector<std::string>{"120", "125"}));
    // 17 ticks, one each 100 ft.
    int ticks = 0;
    // Ticks are counted at x 44 to 50 regardless of height, so those drawn beyond the scale's ends
    // and clipped are included in the 17.
    for (const display_op& line : Lines(ops, a320_white, 2))
        ticks += line.values[0] == kScaleX + 44 && line.values[2] == kScaleX + 50 ? 1 : 0;
    EXPECT_EQ(ticks, 17);

    // At 300 ft the span is about −250 to 850 ft, so the labels are 0 and 500, written with three
    // digits as "000" and "005".
    Feet("Altitude", 300);
    std::vector<std::string> low;
    for (const display_op& op : Named(Altitude(), "Text"))
        if (op.values[2] == 31.9f && SameColour(op, a320_white) && std::fabs(op.values[1] - kScaleY) <= 177.5f)
            low.push_back(Narrow(op.text));
    EXPECT_EQ(low, (std::vector<std::string>{"000", "005"}));
}

TEST_F(display_a320_pfd_scales, TargetOnTheScaleOrAtItsEdge)
{
    // At 3000 m a target 540 ft away is 164.6 m, or 174.3 units, inside the 177.5 half scale, so
    // the box with its tip is drawn. At 560 ft it falls outside and only the number is written,
    // pinned at ±193.7 units.
    Set("Altitude", 3000);
    const struct
    {
        float64 above_feet;
        bool on_scale;
    } cases[] = {{560, false}, {540, true}, {-540, true}, {-560, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.above_feet);
        // SelectedAltitude and SelectedAltitudeConstrained are set equal, so the target is drawn
        // in cyan rather than the constraint's magenta.
        const float64 metres = 3000 + c.above_feet / kFeet;
        Set("SelectedAltitude", metres);
        Set("SelectedAltitudeConstrained", metres);
        const std::vector<display_op> ops = Altitude();
        const float32 y = c.on_scale ? float32((float32(metres) - 3000.0f) * kPerMetre)
                                     : (c.above_feet > 0 ? 193.7f : -193.7f);
        const std::vector<display_op> outline = Named(ops, "Polyline");
        ASSERT_EQ(outline.size(), c.on_scale ? 1u : 0u);
        if (c.on_scale)
        {
            EXPECT_TRUE(SameColour(outline[0], a320_cyan));
            EXPECT_NEAR(outline[0].values[9], kScaleY + y, 0.01f);  // the tip at (-2, 0)
            EXPECT_NEAR(outline[0].values[8], kScaleX - 2, 1e-3f);
        }
        // The two halves of the number meet at x 44 on the target's line.
        bool hundreds = false, tens = false;
        for (const display_op& op : Named(ops, "Text"))
            if (SameColour(op, a320_cyan) && std::fabs(op.values[1] - (kScaleY + y)) < 0.01f &&
                op.values[0] == kScaleX + 44)
            {
                hundreds = hundreds || op.alignment == 0x12;
                tens = tens || op.alignment == 0x10;
            }
        EXPECT_TRUE(hundreds);
        EXPECT_TRUE(tens);
    }
}

TEST_F(display_a320_pfd_scales, StandardSettingShowsTheTargetAsFlightLevel)
{
    // Under the standard setting the target is a flight level. At 34800 ft a 35000 ft target is
    // within 550 ft, so it shows as a cyan "350" at the label position, with no "FL" and no tens
    // half.
    Set("StandardPressureSelected", 1);
    Feet("SelectedAltitude", 35000);
    Feet("SelectedAltitudeConstrained", 35000);
    Feet("Altitude", 34800);
    std::vector<display_op> ops = Altitude();
    // The target's number, beside the scale's white label of the same level.
    const auto cyan = [](const std::vector<display_op>& texts) {
        std::vector<display_op> found;
        for (const display_op& op : texts)
            if (SameColour(op, a320_cyan))
                found.push_back(op);
        return found;
    };
    std::vector<display_op> level = cyan(TextsOf(ops, "350"));
    ASSERT_EQ(level.size(), 1u);
    EXPECT_NEAR(level[0].values[0], kScaleX + 44, 1e-3f);
    EXPECT_EQ(level[0].alignment, 0x12);
    EXPECT_TRUE(TextsOf(ops, "FL").empty());
    EXPECT_TRUE(cyan(TextsOf(ops, "00")).empty());

    // From 12340 ft the target is far above the scale, so it sits at the top edge with an "FL"
    // prefix and no box.
    Feet("Altitude", 12340);
    ops = Altitude();
    const std::vector<display_op> fl = TextsOf(ops, "FL");
    level = cyan(TextsOf(ops, "350"));
    ASSERT_EQ(fl.size(), 1u);
    ASSERT_EQ(level.size(), 1u);
    EXPECT_NEAR(fl[0].values[0], kScaleX + 2, 1e-3f);
    EXPECT_NEAR(fl[0].values[1], kScaleY + 193.7f - 0.8f, 1e-3f);
    EXPECT_EQ(fl[0].values[2], 26.1f);
    EXPECT_EQ(fl[0].alignment, 0x10);
    // Right edge after "FL" at 26.1, a gap of 5 and "000" at 31.9, by the painter's measure.
    EXPECT_NEAR(level[0].values[0], kScaleX + 26.1f + 5 + 47.85f, 1e-3f);
    EXPECT_NEAR(level[0].values[1], kScaleY + 194.7f, 1e-3f);
    EXPECT_EQ(level[0].values[2], 31.9f);
    EXPECT_TRUE(Named(ops, "Polyline").empty());

    // A level that is not whole hundreds keeps its tenth.
    Feet("SelectedAltitudeConstrained", 12440);
    Feet("SelectedAltitude", 12440);
    EXPECT_EQ(TextsOf(Altitude(), "124.4").size(), 1u);
}

TEST_F(display_a320_pfd_scales, TargetColourFollowsTheConstraint)
{
    // Differences of exactly 10 ft: the constrained altitude at 0 keeps the float exact.
    Set("Altitude", -50);
    Set("SelectedAltitudeConstrained", 0);
    const struct
    {
        float64 apart_metres;
        const char* active;
        const char* armed;
        bool magenta;
    } cases[] = {
        {3.048, "", "", false},        {3.3528, "", "", true},         {0, "ALT_CST", "", true},
        {0, "ALT_CSTC", "", true},     {0, "", "ALT_CSTC", true},      {0, "", "ALT_CST", false},
        {-3.048, "CLB", "ALT", false}, {-3.3528, "CLB", "ALT", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.apart_metres) + " " + c.active + " " + c.armed);
        Set("SelectedAltitude", c.apart_metres);
        SetText("AutopilotActiveVerticalMode", c.active);
        SetText("AutopilotArmedVerticalMode", c.armed);
        const std::vector<display_op> ops = Altitude();
        const std::vector<display_op> outline = Named(ops, "Polyline");
        ASSERT_EQ(outline.size(), 1u);
        EXPECT_TRUE(SameColour(outline[0], c.magenta ? a320_magenta : a320_cyan));
        // A cyan case must draw no magenta anywhere, not just in the outline.
        EXPECT_EQ(HasColour(ops, a320_magenta), c.magenta);
    }
}

TEST_F(display_a320_pfd_scales, ReadoutFrameFollowsTheAlertAndTheFlasher)
{
    const struct
    {
        int alert;
        bool flasher;
        const a320_colour* colour;  // null: no frame
    } cases[] = {
        {0, true, &a320_yellow},  {0, false, &a320_yellow},    {1, true, &a320_yellow_70},
        {1, false, &a320_yellow}, {2, true, &a320_amber},      {2, false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.alert) + (c.flasher ? " on" : " off"));
        // A new display per case keeps the alert latched by an earlier case from carrying over.
        display_a320 fresh;
        fresh.RenderFunctionNumber = 0;
        // The alert is an edge input: taken when the flasher rises.
        SetInput(fresh, "AltitudeAlert", c.alert);
        SetInput(fresh, "Flasher", 0);
        fresh.ReadPFDInputs();
        SetInput(fresh, "Flasher", 1);
        fresh.ReadPFDInputs();
        SetInput(fresh, "Flasher", c.flasher ? 1 : 0);
        fresh.ReadPFDInputs();
        ASSERT_EQ(fresh.state.AltitudeAlert, c.alert);
        display_recorder recorder;
        fresh.DrawPfdAltitude(recorder);
        std::vector<display_op> frame;
        for (const display_op& op : recorder.Named("Line"))
            if (op.values[4] == 2 && std::fabs(op.values[0] - (kScaleX + 50 + 36.352f)) < 1e-3f &&
                std::fabs(op.values[1] - (kScaleY - 1 - 28.4f)) < 1e-3f &&
                std::fabs(op.values[3] - (kScaleY - 1 + 28.4f)) < 1e-3f)
                frame.push_back(op);
        if (!c.colour)
        {
            EXPECT_TRUE(frame.empty());
            continue;
        }
        ASSERT_EQ(frame.size(), 1u);
        EXPECT_TRUE(SameColour(frame[0], *c.colour));
    }
}

TEST_F(display_a320_pfd_scales, FailedAltitudeShowsOnlyTheRedFrameAndFlag)
{
    Feet("Altitude", 12340);
    // The red flag overrides the amber flag and the minimum: three red frame lines, no digits, and
    // a single centred "ALT".
    Set("AltitudeRedFlag", 1);
    Set("AltitudeAmberFlag", 1);
    Set("MinimumDescentAltitudeEntered", 1);
    const std::vector<display_op> ops = Altitude();
    EXPECT_TRUE(Lines(ops, a320_white, 2).empty());
    EXPECT_EQ(Lines(ops, a320_red, 2).size(), 3u);
    EXPECT_TRUE(Named(ops, "TextStyled").empty());
    const std::vector<display_op> texts = Named(ops, "Text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, U("ALT"));
    EXPECT_TRUE(SameColour(texts[0], a320_red));
    EXPECT_EQ(texts[0].values[2], 34.8f);
    EXPECT_EQ(texts[0].alignment, 0x11);
}

TEST_F(display_a320_pfd_scales, NegativeAltitudeAndMinimumAboveTheAircraft)
{
    // Below zero, the letters N, E and G are stacked in white left of the digits, at the 37.7
    // digit size. N and G are two rows, or 75.4 units, apart.
    Feet("Altitude", -120);
    std::vector<display_op> ops = Altitude();
    for (const char* letter : {"N", "E", "G"})
    {
        const std::vector<display_op> found = TextsOf(ops, letter);
        ASSERT_EQ(found.size(), 1u) << letter;
        EXPECT_TRUE(SameColour(found[0], a320_white));
        EXPECT_EQ(found[0].values[2], 37.7f);
        EXPECT_EQ(found[0].alignment, 0x10);
        EXPECT_NEAR(found[0].values[0], kScaleX, 1e-3f);
    }
    EXPECT_NEAR(TextsOf(ops, "N")[0].values[1] - TextsOf(ops, "G")[0].values[1], 75.4f, 1e-3f);

    Feet("Altitude", 800);
    EXPECT_TRUE(TextsOf(Altitude(), "E").empty());
    // With the minimum at 900 ft, above the aircraft at 800 ft, every readout text takes the amber
    // fade style. Its amber mark stands 100 ft, or 32.3 units, above the centre. At 700 ft, below
    // the aircraft, the digits return to green.
    Set("MinimumDescentAltitudeEntered", 1);
    Feet("MinimumDescentAltitude", 900);
    ops = Altitude();
    for (const display_op& op : Digits(ops))
        EXPECT_TRUE(SameColour(op, display.FadeStyleAmber.colour)) << Narrow(op.text);
    // The minimum's mark and band.
    const std::vector<display_op> mark = Lines(ops, a320_amber, 2);
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_NEAR(mark[0].values[1], kScaleY + 100 * 0.32272726f, 0.01f);
    Feet("MinimumDescentAltitude", 700);
    for (const display_op& op : Digits(Altitude()))
        EXPECT_TRUE(SameColour(op, a320_green));
}

TEST_F(display_a320_pfd_scales, ApproachBandsAndGroundBand)
{
    // The brown band appears only in the APPR phase. With the field at 60.56 m and the aircraft at
    // 152 m, it rises from the scale's bottom by (60.56 − 152) × 1.0588164 + 177.5 ≈ 80.68 units.
    // The orange ground strip gets the same height from the 91.44 m radar altitude.
    Set("Altitude", 152);
    Set("RadarAltitude", 91.44);
    Set("RouteNearestFieldElevation", 60.56);
    const auto brown_fills = [](const std::vector<display_op>& ops) {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if (op.name == "FillRect" && SameColour(op, a320_brown))
                found.push_back(op);
        return found;
    };
    EXPECT_TRUE(brown_fills(Altitude()).empty());
    SetText("FlightPhase", "APPR");
    std::vector<display_op> ops = Altitude();
    std::vector<display_op> brown = brown_fills(ops);
    ASSERT_EQ(brown.size(), 1u);
    EXPECT_NEAR(brown[0].values[1], kScaleY - 177.5f, 1e-3f);
    EXPECT_NEAR(brown[0].values[3], (60.56f - 152) * kPerMetre + 177.5f, 0.01f);
    std::vector<display_op> ground;
    for (const display_op& op : Named(ops, "FillRect"))
        if (SameColour(op, a320_orange))
            ground.push_back(op);
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_NEAR(ground[0].values[0], kScaleX + 51, 1e-3f);
    EXPECT_NEAR(ground[0].values[3], 177.5f - 91.44f * kPerMetre, 0.01f);

    // Close to the field the readout's window browns from its foot as well.
    Set("Altitude", 70);
    // At 70 m the readout window also browns from its foot, 17.75 below its centre. The height is
    // 2 × (60.56 − 53.236) × 1.0588164 ≈ 15.5 units, under the 35.5 cap.
    Set("RadarAltitude", 9.44);
    brown = brown_fills(Altitude());
    ASSERT_EQ(brown.size(), 2u);
    EXPECT_NEAR(brown[1].values[1], kScaleY - 1 - 17.75f, 1e-3f);
    EXPECT_NEAR(brown[1].values[3], std::min(2 * (60.56f - (70 - 16.764f)) * kPerMetre, 35.5f), 0.01f);
}

TEST_F(display_a320_pfd_scales, PathTargetDiscAndCheckAltitude)
{
    // A target 200 ft above draws the green disc 64.5 units up. One far above is held at 171.5
    // units, and a GS_CAPT vertical mode removes the disc.
    Feet("Altitude", 10000);
    Set("RouteHasVerticalProfile", 1);
    Feet("RouteTargetAltitude", 10200);
    std::vector<display_op> discs = Named(Altitude(), "FillCircle");
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_TRUE(SameColour(discs[0], a320_green));
    EXPECT_NEAR(discs[0].values[1], kScaleY + 200 * 0.32272726f, 0.01f);
    EXPECT_EQ(discs[0].values[2], 6);
    Feet("RouteTargetAltitude", 30000);
    discs = Named(Altitude(), "FillCircle");
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_NEAR(discs[0].values[1], kScaleY + 171.5f, 1e-3f);
    SetText("AutopilotActiveVerticalMode", "GS_CAPT");
    EXPECT_TRUE(Named(Altitude(), "FillCircle").empty());

    Set("AltitudeAmberFlag", 1);
    const std::vector<display_op> ops = Altitude();
    std::string check, alt;
    for (const display_op& op : Named(ops, "TextStyled"))
        if (SameColour(op, a320_amber) && op.values[2] == 29)
            (op.values[0] == kScaleX + 65 ? check : alt) += Narrow(op.text);
    EXPECT_EQ(check, "CHECK");
    EXPECT_EQ(alt, "ALT");
}

// ---- the whole screen

TEST_F(display_a320_pfd_scales, ScreenPaintsBothScalesAndBalancesItsStack)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, float64>> values;
    } states[] = {
        {"empty", {}},
        {"busy",
         {{"IndicatedAirspeed", 128.61}, {"MachNumber", 0.78}, {"Altitude", 3761.2}, {"Vtrend", 1},
          {"SpeedLimitsVisible", 1}, {"Vmax", 130}, {"HighSpeedProtectionAvailable", 1},
          {"HighAngleOfAttackProtectionAvailable", 1}, {"Vap", 120}, {"Vam", 115}, {"VLS", 125}, {"V1Visible", 1},
          {"V1", 200}, {"VRVisible", 1}, {"VR", 128}, {"SelectedAltitudeConstrained", 3800},
          {"StandardPressureSelected", 1}, {"MinimumDescentAltitudeEntered", 1}, {"MinimumDescentAltitude", 4000},
          {"RouteHasVerticalProfile", 1}, {"RouteTargetAltitude", 3000}, {"AltitudeAmberFlag", 1},
          {"Flasher", 1}}},
        {"failed",
         {{"IndicatedAirspeedRedFlag", 1}, {"MachNumberRedFlag", 1}, {"AltitudeRedFlag", 1},
          {"SpeedLimitRedFlag", 1}, {"V1RedFlag", 1}, {"SelectedAirspeedRedFlag", 1}}},
        {"negative", {{"Altitude", -300}, {"SelectedAltitudeRedFlag", 1}, {"SpeedLimitRedFlag", 1}}},
    };
    // Each state starts from a new display with render function 0, so no input leaks between
    // states. A full screen paint must balance its stack and fill both grey tapes, the speed tape
    // at x 15 and the altitude scale at 509, at the same bottom y.
    for (const auto& s : states)
    {
        SCOPED_TRACE(s.name);
        display_a320 fresh;
        fresh.RenderFunctionNumber = 0;
        for (const auto& [name, value] : s.values)
            SetInput(fresh, name, value);
        display_recorder recorder;
        fresh.PaintScreen(recorder);
        bool below_zero = false;
        EXPECT_EQ(Depth(recorder.ops, below_zero), 0);
        EXPECT_FALSE(below_zero);
        int tapes = 0;
        for (const display_op& op : recorder.Named("FillRect"))
            tapes += SameColour(op, a320_box_grey) && op.values[1] == 152.76f &&
                             (op.values[0] == 15 || op.values[0] == 509)
                         ? 1
                         : 0;
        EXPECT_EQ(tapes, 2);
    }
}
class display_a320_pfd_scales_painter : public painter_fixture
{
protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        // The screen's symbol textures are registered so that the real painter can draw every
        // symbol these inputs bring up.
        AddSymbolTextures({"cross_circle", "triangle", "star", "diamond"});
    }
};

TEST_F(display_a320_pfd_scales_painter, FramesAfterTheFirstAllocateNothing)
{
    display_a320 display;
    display.LoadResources(zvstring());
    display.RenderFunctionNumber = 0;
    // Every number, label and flag of both scales that changes from frame to frame.
    const std::pair<const char*, float64> inputs[] = {
        {"IndicatedAirspeed", 128.61}, {"MachNumber", 1.02}, {"Altitude", -30}, {"Vtrend", 1},
        {"SpeedLimitsVisible", 1}, {"FlapConfiguration", 3}, {"Vflap", 125}, {"Vmax", 130},
        {"HighAngleOfAttackProtectionAvailable", 1}, {"Vap", 120}, {"Vam", 115}, {"V1Visible", 1}, {"V1", 200},
        {"SelectedAirspeed", 300}, {"SelectedAltitudeConstrained", 3800}, {"StandardPressureSelected", 1},
        {"MinimumDescentAltitudeEntered", 1}, {"MinimumDescentAltitude", 40}, {"RouteHasVerticalProfile", 1},
        {"RouteTargetAltitude", 30}, {"AltitudeAmberFlag", 1}, {"Flasher", 1}, {"AltitudeAlert", 2},
    };
    for (const auto& [name, value] : inputs)
        SetInput(display, name, value);
    a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace a320_pfd_scales_test
