// The cabin pressure page on the recording painter: its reader, the three dials with their
// readings and needles, the landing elevation, packs, control mode and the cabin's valves.
#include "a320_sd_page_test.h"

#include <limits>

namespace a320_sd_press_test
{
using namespace a320_sd_page_test;
// Screen number that selects the cabin pressure page; every Paint in this file passes it.
constexpr int32 kPress = 15;

// The lines that start at the centre and end at radius r: needles.
std::vector<display_op> Needles(const std::vector<display_op>& ops, float32 cx, float32 cy, float32 r)
{
    // Keeps each Line op whose first point is on (cx, cy) and whose second point lies at distance
    // r from it, as judged by SdNear. Ticks and outlines start elsewhere and drop out, so an empty
    // result means no needle was drawn.
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "Line" && SdNear(op.values[0], cx) && SdNear(op.values[1], cy) &&
            SdNear(std::hypot(op.values[2] - cx, op.values[3] - cy), r))
            found.push_back(op);
    return found;
}

// The angle of a line from its first point, in 0 to 2 pi.
float32 AngleOf(const display_op& line)
{
    // atan2 returns values in (-pi, pi]. Negative results get 2 pi added, so -pi/2 becomes 3 pi /
    // 2, about 4.712, and needles can be compared with the dial angles used below.
    const float32 a = std::atan2(line.values[3] - line.values[1], line.values[2] - line.values[0]);
    return a < 0 ? a + 2 * zvmath::kPi32 : a;
}

// Tests of the pressure page. Each Paint(kPress) returns the frame's recorded ops, so a test sets
// its inputs, paints, and then searches those ops.
class display_a320_sd_press : public sd_page
{
protected:
    // The one needle of the dial centred at (x, 480).
    static float32 NeedleAngle(const std::vector<display_op>& ops, float32 x)
    {
        // The three dials share y 480 and a needle length of 74. Only their x of 137, 325 or 529
        // tells them apart.
        const std::vector<display_op> needle = Needles(ops, x, 480, 74);
        EXPECT_EQ(needle.size(), 1u) << "needles at " << x;
        // Returns -1 when the needle is missing. No case expects that angle, so the caller's
        // EXPECT_NEAR fails instead of reading an empty vector.
        if (needle.empty())
            return -1;
        SdExpectColour(needle[0], a320_green);
        EXPECT_EQ(needle[0].values[4], 2);
        return AngleOf(needle[0]);
    }
};

// Pointers to members let one table drive both the Set and the check. Each input name must land in
// the state member beside it.
TEST_F(display_a320_sd_press, ReaderFillsItsMembers)
{
    const struct
    {
        const char* name;
        float32 display_a320_state::*member;
        float64 value;
    } numbers[] = {
        {"LandingElevation", &display_a320_state::LandingElevation, 120},
        {"DeltaPressure", &display_a320_state::DeltaPressure, 55158},
        {"CabinAltitude", &display_a320_state::CabinAltitude, 2000},
        {"CabinVerticalSpeed", &display_a320_state::CabinVerticalSpeed, -2.54},
        {"CabinVentInlet", &display_a320_state::CabinVentInlet, 1.7},
        {"CabinVentExtract", &display_a320_state::CabinVentExtract, 2},
        {"CabinVentExtractPosition", &display_a320_state::CabinVentExtractPosition, 0.25},
        {"CabinSafetyValvePosition", &display_a320_state::CabinSafetyValvePosition, 0.5},
        {"TotalAirTemperature", &display_a320_state::TotalAirTemperature, 258.15},
    };
    // The numbers are distinct inputs, so they are all set before a single Paint. Each stored
    // value is compared with the input narrowed to float32, so -2.54 matches its float32 form.
    for (const auto& n : numbers)
        Set(n.name, n.value);
    Paint(kPress);
    for (const auto& n : numbers)
        EXPECT_EQ(display.state.*(n.member), float32(n.value)) << n.name;

    // For LandingElevationAuto and the pack and system flags, 0.6 reads true and 0.5 false, so the
    // cut lies above 0.5. PressurizationManualMode flips between 0.0005 and 0.002, a far lower
    // cut.
    const struct
    {
        const char* name;
        float64 value;
        bool display_a320_state::*member;
        bool expected;
    } flags[] = {
        {"LandingElevationAuto", 0.6, &display_a320_state::LandingElevationAuto, true},
        {"LandingElevationAuto", 0.5, &display_a320_state::LandingElevationAuto, false},
        {"PressurizationManualMode", 0.0005, &display_a320_state::PressurizationManualMode, false},
        {"PressurizationManualMode", 0.002, &display_a320_state::PressurizationManualMode, true},
        {"Pack1On", 1, &display_a320_state::Pack1On, true},
        {"Pack2On", 0.4, &display_a320_state::Pack2On, false},
        {"CabinSystem1On", 0.6, &display_a320_state::CabinSystem1On, true},
        {"CabinSystem2On", 0.5, &display_a320_state::CabinSystem2On, false},
    };
    for (const auto& f : flags)
    {
        // A name appears twice with different values, so each row is painted on its own. The later
        // Set replaces the earlier value, and the check sees only the current row.
        Set(f.name, f.value);
        Paint(kPress);
        EXPECT_EQ(display.state.*(f.member), f.expected) << f.name << " " << f.value;
    }
}

// The needle stands at 3.6645 minus 0.32314813 per psi. So 0 psi points at 3.6645 and 4.0 psi,
// from 27579 Pa, at 3.6645 - 1.2926 = 2.3719. The reading prints psi to one decimal.
TEST_F(display_a320_sd_press, DifferentialPressureDial)
{
    const struct
    {
        float64 pascals;
        const char* psi;
        float32 angle;
    } cases[] = {{55158, "8.0", 3.6645f - 8.0001f * 0.32314813f},
                 {0, "0.0", 3.6645f},
                 {27579, "4.0", 3.6645f - 4.0f * 0.32314813f},
                 // Past the scale the needle stops at the ends of the red arcs.
                 {100000, "14.5", 0.698f},
                 {-20000, "-2.9", 4.0135f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pascals);
        Set("DeltaPressure", c.pascals);
        const std::vector<display_op> ops = Paint(kPress);
        ExpectText(TextAt(ops, 174, 446), c.psi, 26.1f, 18, a320_green);
        // Clamping shows at -20000 Pa, which is -2.9 psi. Unclamped it would reach 3.6645 + 0.937
        // = 4.60, but it is held at 4.0135.
        EXPECT_NEAR(NeedleAngle(ops, 137), c.angle, 2e-3f);
    }
    // 8.0 psi stands just short of the "8" tick (8.1 psi).
    Set("DeltaPressure", 55158);
    // The 8 tick is at 1.047, which is 3.6645 - 8.1 * 0.32314813. So 8.0 psi lands near 1.079,
    // inside the 0.05 window above the tick.
    const float32 eight = NeedleAngle(Paint(kPress), 137);
    EXPECT_GT(eight, 1.047f);
    EXPECT_LT(eight, 1.047f + 0.05f);
    // A pressure with no value has no needle and no number; the dial stays.
    for (const float64 missing : {std::numeric_limits<float64>::quiet_NaN(), std::numeric_limits<float64>::infinity()})
    {
        // Infinity counts as no value, the same as NaN. It is not clamped to a red arc's end.
        Set("DeltaPressure", missing);
        const std::vector<display_op> ops = Paint(kPress);
        EXPECT_TRUE(Needles(ops, 137, 480, 74).empty()) << missing;
        ExpectText(TextAt(ops, 174, 446), "", 26.1f, 18, a320_green);
    }
}

// Metres per second are shown in thousands of feet per minute, so -2.54 m/s is -500 ft/min and
// prints -0.5. One thousand turns the needle 1.5705 from 3.141, so 5.08 m/s already reaches the
// arc end at 1.5705. At 20 m/s the reading is 3.9 while the needle stays at that end.
TEST_F(display_a320_sd_press, VerticalSpeedDial)
{
    const struct
    {
        float64 metres_per_second;
        const char* thousands;
        float32 angle;
    } cases[] = {{-2.54, "-0.5", 3.141f + 0.5f * 1.5705f},
                 {0, "0.0", 3.141f},
                 {5.08, "1.0", 3.141f - 1.5705f},
                 {20, "3.9", 1.5705f},
                 {-20, "-3.9", 4.7115f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres_per_second);
        Set("CabinVerticalSpeed", c.metres_per_second);
        const std::vector<display_op> ops = Paint(kPress);
        ExpectText(TextAt(ops, 406, 480), c.thousands, 26.1f, 18, a320_green);
        EXPECT_NEAR(NeedleAngle(ops, 325), c.angle, 2e-3f);
    }
}

// Metres become feet cut toward zero to whole hundreds. So 2000 m (6561.7 ft) reads 6500, 2500 m
// (8202 ft) reads 8200 and -100 m (-328 ft) reads -300. The needle turns 0.0010018864 per metre
// from 4.10075, so 3048 m, or 10000 ft, lands on 1.047, the 10 tick.
TEST_F(display_a320_sd_press, CabinAltitudeInWholeHundredsOfFeet)
{
    const struct
    {
        float64 metres;
        const char* feet;
        float32 angle;
    } cases[] = {{2500, "8200", 4.10075f - 2500 * 0.0010018864f},
                 {2000, "6500", 4.10075f - 2000 * 0.0010018864f},
                 {10, "000", 4.10075f - 10 * 0.0010018864f},
                 {0, "000", 4.10075f},
                 // 6500 ft to the metre's float: still 6500.
                 {1981.2, "6500", 4.10075f - 1981.2f * 0.0010018864f},
                 {3048, "10000", 4.10075f - 3048 * 0.0010018864f},
                 // Below the scale's ends the needle stops there.
                 {5000, "16400", 0.78525f},
                 {-100, "-300", 4.10075f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres);
        Set("CabinAltitude", c.metres);
        const std::vector<display_op> ops = Paint(kPress);
        ExpectText(TextAt(ops, 606, 446), c.feet, 26.1f, 18, a320_green);
        EXPECT_NEAR(NeedleAngle(ops, 529), c.angle, 2e-3f);
    }
}

// Each dial's arcs are ArcBands at radius 64 around (x, 480). The white scale comes first, then
// its red arcs in drawing order.
TEST_F(display_a320_sd_press, DialScales)
{
    const std::vector<display_op> ops = Paint(kPress);
    const struct
    {
        float32 x;
        float32 arc0, arc1;
        std::vector<float32> ticks;
        std::vector<std::vector<float32>> red;
    } dials[] = {{137, 1.047f, 3.6645f, {1.047f, 2.35575f, 3.6645f}, {{0.698f, 1.047f}, {3.6645f, 4.0135f}}},
                 {325, 1.5705f, 4.7115f, {1.5705f, 4.7115f, 2.35575f, 3.141f, 3.92625f}, {}},
                 {529, 1.047f, 4.10075f, {1.047f, 2.53025f, 4.0135f}, {{0.78525f, 1.047f}}}};
    for (const auto& d : dials)
    {
        SCOPED_TRACE(d.x);
        const std::vector<display_op> arcs = SdFind(ops, "ArcBand", {d.x, 480, 64, 2});
        // The sizes must match and the order matters: arcs[0] is taken as the white scale and the
        // rest are compared with d.red by index.
        ASSERT_EQ(arcs.size(), 1 + d.red.size());
        EXPECT_FLOAT_EQ(arcs[0].values[4], d.arc0);
        EXPECT_FLOAT_EQ(arcs[0].values[5], d.arc1);
        SdExpectColour(arcs[0], a320_white);
        for (size_t i = 0; i < d.red.size(); ++i)
        {
            EXPECT_FLOAT_EQ(arcs[i + 1].values[4], d.red[i][0]);
            EXPECT_FLOAT_EQ(arcs[i + 1].values[5], d.red[i][1]);
            SdExpectColour(arcs[i + 1], a320_red);
        }
        // Ticks are lines from radius 64 in to radius 54, and each angle is taken at the outer
        // end. std::remainder by 2 pi lets an angle near -pi match one near pi.
        std::vector<float32> ticks;
        for (const display_op& op : ops)
            if (op.name == "Line" && SdNear(std::hypot(op.values[0] - d.x, op.values[1] - 480), 64) &&
                SdNear(std::hypot(op.values[2] - d.x, op.values[3] - 480), 54))
            {
                SdExpectColour(op, a320_white);
                ticks.push_back(std::atan2(op.values[1] - 480, op.values[0] - d.x));
            }
        // Ticks are compared by index, so the expected list follows drawing order. On the V/S
        // dial, for example, the two ends come before the middle ticks.
        ASSERT_EQ(ticks.size(), d.ticks.size());
        for (size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(std::remainder(ticks[i] - d.ticks[i], 2 * zvmath::kPi32), 0, 1e-3f);
    }
    const struct
    {
        float32 x, y;
        const char* text;
        int32 alignment;
    } labels[] = {{137 + 24.508f, 480 + 42.430f, "8", 33}, {137 - 42.452f, 480 - 24.471f, "0", 16},
                  {325.0145f, 529, "2", 33},               {325 - 0.0436f, 431, "2", 1},
                  {276, 480.029f, "0", 16},                {529 + 24.508f, 480 + 42.430f, "10", 33},
                  {529 - 28.136f, 480 - 40.117f, "0", 1}};
    // A label sits 49 out along its tick. For the "8" at 1.047 that gives 49 cos 1.047 = 24.5
    // across and 49 sin 1.047 = 42.4 down from the dial's centre.
    for (const auto& l : labels)
        ExpectText(TextAt(ops, l.x, l.y), l.text, 26.1f, l.alignment, a320_white);
}

// 120 m is 393.7 ft and prints 394, so the elevation is rounded to whole feet. The number and the
// unit are two Text ops at one point, the green number first and then the cyan unit padded with
// three spaces.
TEST_F(display_a320_sd_press, LandingElevationAndLabels)
{
    const struct
    {
        float64 automatic;
        const char* mode;
    } modes[] = {{1, "AUTO"}, {0, "MAN"}};
    for (const auto& m : modes)
    {
        SCOPED_TRACE(m.mode);
        Set("LandingElevationAuto", m.automatic);
        Set("LandingElevation", 120);
        const std::vector<display_op> ops = Paint(kPress);
        ExpectText(TextAt(ops, 311, 623), "LDG ELEV", 29, 1, a320_green);
        ExpectText(TextAt(ops, 433, 623), m.mode, 29, 1, a320_green);
        const std::vector<display_op> elevation = SdFind(ops, "Text", {549, 623});
        ASSERT_EQ(elevation.size(), 2u);
        ExpectText(elevation[0], "394", 29, 2, a320_green);
        ExpectText(elevation[1], "   FT", 29, 0, a320_cyan);
    }
    const std::vector<display_op> ops = Paint(kPress);
    ExpectText(TextAt(ops, 20, 624), "CAB PRESS", 37.7f, 0, a320_white);
    // The underline runs nine characters of "CAB PRESS", each half the 37.7 text size wide: 9 *
    // 18.85 = 169.65.
    ExpectLine(ops, 20, 624, 20 + 9 * 18.85f, 624, a320_white);
    const struct
    {
        float32 x;
        const char* name;
        const char* unit;
    } dials[] = {{137, " P", "PSI"}, {325, "V/S", "FT/MIN"}, {529, "CAB ALT", "FT"}};
    for (const auto& d : dials)
    {
        // Under each dial, two Text ops share one point: the white name first, then the cyan unit.
        const std::vector<display_op> texts = SdFind(ops, "Text", {d.x, 575});
        ASSERT_EQ(texts.size(), 2u);
        ExpectText(texts[0], d.name, 23.2f, 1, a320_white);
        ExpectText(texts[1], d.unit, 23.2f, 33, a320_cyan);
    }
    // The delta before " P" is a white triangle outline with a background-coloured fill at the
    // same three points. That is why there is exactly one Polygon and one FillTriangle.
    const std::vector<display_op> delta = SdFind(ops, "Polygon", {120, 580, 130, 580, 125, 592});
    ASSERT_EQ(delta.size(), 1u);
    SdExpectColour(delta[0], a320_white);
    const std::vector<display_op> fill = SdFind(ops, "FillTriangle", {120, 580, 130, 580, 125, 592});
    ASSERT_EQ(fill.size(), 1u);
    SdExpectColour(fill[0], a320_background);
}

// The two packs take opposite values on each pass. One pass shows green for on and amber for off,
// and the next swaps them on the same triangles.
TEST_F(display_a320_sd_press, PacksGreenWhenOnAmberOtherwise)
{
    for (float64 on : {1.0, 0.0})
    {
        SCOPED_TRACE(on);
        Set("Pack1On", on);
        Set("Pack2On", 1 - on);
        const std::vector<display_op> ops = Paint(kPress);
        ExpectText(TextAt(ops, 113, 135), "PACK 1", 26.1f, 33, a320_white);
        ExpectText(TextAt(ops, 569, 135), "PACK 2", 26.1f, 33, a320_white);
        const std::vector<display_op> pack1 = SdFind(ops, "Polygon", {106, 145, 120, 145, 113, 159});
        const std::vector<display_op> pack2 = SdFind(ops, "Polygon", {562, 145, 576, 145, 569, 159});
        ASSERT_EQ(pack1.size(), 1u);
        ASSERT_EQ(pack2.size(), 1u);
        SdExpectColour(pack1[0], on > 0.5 ? a320_green : a320_amber);
        SdExpectColour(pack2[0], on > 0.5 ? a320_amber : a320_green);
        // Pack 1's triangle also has exactly one FillTriangle at its own three points.
        EXPECT_EQ(SdFind(ops, "FillTriangle", {106, 145, 120, 145, 113, 159}).size(), 1u);
    }
}

// Manual mode wins over both systems, system 1 wins over system 2, and all off shows nothing. The
// manual cut between 0.0005 and 0.002 matches the reader test.
TEST_F(display_a320_sd_press, ControlModeShowsTheFirstThatApplies)
{
    const struct
    {
        float64 manual, system1, system2;
        const char* text;  // null: none
        float32 x, y;
    } cases[] = {{0.0005, 1, 0, "SYS1", 256, 308}, {0.002, 1, 0, "MAN", 344, 330}, {0.002, 1, 1, "MAN", 344, 330},
                 {0, 0, 1, "SYS2", 433, 308},      {0, 1, 1, "SYS1", 256, 308},    {0, 0, 0, nullptr, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.manual) + " " + std::to_string(c.system1) + " " + std::to_string(c.system2));
        Set("PressurizationManualMode", c.manual);
        Set("CabinSystem1On", c.system1);
        Set("CabinSystem2On", c.system2);
        const std::vector<display_op> ops = Paint(kPress);
        // All three places are counted in every case, so a stray second text at any of them pushes
        // shown above 1.
        const std::pair<float32, float32> places[] = {{344, 330}, {256, 308}, {433, 308}};
        size_t shown = 0;
        for (const auto& p : places)
            shown += SdFind(ops, "Text", {p.first, p.second}).size();
        EXPECT_EQ(shown, c.text ? 1u : 0u);
        if (c.text)
            ExpectText(TextAt(ops, c.x, c.y), c.text, 23.2f, 1, a320_green);
    }
}

// Only inputs whose integer part is 1 open a valve: 1 and 1.7 open it, while 0.999, 2.0, 0, -1 and
// NaN leave it closed.
TEST_F(display_a320_sd_press, VentilationValvesOpenOnlyAtIntegerPartOne)
{
    const struct
    {
        float64 input;
        bool open;
    } cases[] = {{1.7, true}, {1, true}, {2.0, false}, {0.999, false}, {0, false}, {-1, false},
                 {std::numeric_limits<float64>::quiet_NaN(), false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        Set("CabinVentInlet", c.input);
        Set("CabinVentExtract", c.input);
        const std::vector<display_op> ops = Paint(kPress);
        // Open valves point up; closed ones lie along the floor, inlet left and extract right.
        const std::vector<display_op> inlet = SdFindLine(ops, 208, 177, c.open ? 208 : 161, c.open ? 224 : 177);
        // Open and closed lines both run 47 from the pivot. The inlet ends at (208, 224) or (161,
        // 177), and the extract at (311, 224) or (358, 177).
        ASSERT_EQ(inlet.size(), 1u);
        SdExpectColour(inlet[0], a320_green);
        const std::vector<display_op> extract = SdFindLine(ops, 311, 177, c.open ? 311 : 358, c.open ? 224 : 177);
        ASSERT_EQ(extract.size(), 1u);
        SdExpectColour(extract[0], a320_green);
    }
}

// The safety valve's free end lies 47 from the pivot (606, 304). It points straight up at position
// 0 (606, 257), level at 1 (653, 304), and at 45 degrees at 0.5. The outflow needle turns linearly
// from 3.141 at 0 to 1.745 at 1, so 0.5 gives 2.443.
TEST_F(display_a320_sd_press, SafetyAndOutflowValves)
{
    const struct
    {
        float64 position;
        float32 x, y;  // the safety valve's free end
        float32 outflow;
    } cases[] = {{0, 606, 257, 3.141f},
                 {1, 653, 304, 1.745f},
                 {0.5, 606 + 47 * 0.70710678f, 304 - 47 * 0.70710678f, 3.141f - 0.698f},
                 // Held to the valve's travel; not a number shows the safety valve closed and no
                 // outflow needle (NaN: none expected).
                 {2, 653, 304, 1.745f},
                 {std::numeric_limits<float64>::quiet_NaN(), 606, 257, std::nanf("")}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        Set("CabinSafetyValvePosition", c.position);
        Set("CabinVentExtractPosition", c.position);
        const std::vector<display_op> ops = Paint(kPress);
        const std::vector<display_op> safety = SdFindLine(ops, 606, 304, c.x, c.y);
        ASSERT_EQ(safety.size(), 1u);
        SdExpectColour(safety[0], a320_green);
        const std::vector<display_op> outflow = Needles(ops, 519, 187, 72);
        // A NaN expected angle marks the case where no outflow needle may be drawn. Only emptiness
        // is checked and the angle test is skipped.
        if (std::isnan(c.outflow))
        {
            EXPECT_TRUE(outflow.empty());
            continue;
        }
        ASSERT_EQ(outflow.size(), 1u);
        SdExpectColour(outflow[0], a320_green);
        EXPECT_NEAR(AngleOf(outflow[0]), c.outflow, 1e-3f);
    }
    const std::vector<display_op> ops = Paint(kPress);
    // A grey pivot on each of the four valves.
    for (const auto& pivot : {std::pair<float32, float32>{208, 177}, {311, 177}, {606, 304}, {519, 187}})
    {
        const std::vector<display_op> circle = SdFind(ops, "Circle", {pivot.first, pivot.second, 3, 4});
        ASSERT_EQ(circle.size(), 1u) << pivot.first;
        SdExpectColour(circle[0], a320_frame_grey);
    }
    const std::vector<display_op> arc = SdFind(ops, "ArcBand", {519, 187, 62, 2, 1.745f, 3.141f});
    ASSERT_EQ(arc.size(), 1u);
    SdExpectColour(arc[0], a320_white);
    // Outflow scale ticks run from radius 62 in to 52 around (519, 187). They are only counted
    // here, not checked for order or angle.
    size_t ticks = 0;
    for (const display_op& op : ops)
        if (op.name == "Line" && SdNear(std::hypot(op.values[0] - 519, op.values[1] - 187), 62) &&
            SdNear(std::hypot(op.values[2] - 519, op.values[3] - 187), 52))
            ++ticks;
    EXPECT_EQ(ticks, 5u);
}

TEST_F(display_a320_sd_press, CabinOutlineAndValveLabels)
{
    const std::vector<display_op> ops = Paint(kPress);
    // An empty value list is expected to match all four cabin Polylines here. Each one is a flat
    // list of x, y pairs ending in 2, compared whole and in drawing order.
    const std::vector<display_op> outline = SdFind(ops, "Polyline", {});
    ASSERT_EQ(outline.size(), 4u);
    const std::vector<float32> expected[] = {
        {165, 177, 165, 187, 92, 187, 92, 371, 596, 371, 596, 304, 606, 304, 2},
        {208, 177, 208, 187, 311, 187, 311, 177, 2},
        {354, 177, 354, 187, 457, 187, 2},
        {519, 187, 596, 187, 596, 261, 606, 261, 2},
    };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(outline[i].values, expected[i]);
        SdExpectColour(outline[i], a320_frame_grey);
    }
    // "SAFETY" on a background box, centred on its point.
    const display_op safety = TextAt(ops, 591, 321);
    ExpectText(safety, "SAFETY", 23.2f, 17, a320_white);
    // The box's left edge is 34.8 + 2 left of the text point. Six characters at half of 23.2 make
    // 69.6, half of that is 34.8, and 2 more is margin. Its top sits 0.45 of the text size above
    // the point.
    const std::vector<display_op> box = SdFind(ops, "FillRect", {591 - 34.8f - 2, 321 - 0.45f * 23.2f});
    ASSERT_EQ(box.size(), 1u);
    SdExpectColour(box[0], a320_background);
    ExpectText(TextAt(ops, 256, 229), "VENT", 23.2f, 1, a320_white);
    ExpectText(TextAt(ops, 187, 189), "INLET", 23.2f, 1, a320_white);
    ExpectText(TextAt(ops, 334, 189), "EXTRACT", 23.2f, 1, a320_white);
    ExpectBalancedPushes(ops);
}
}  // namespace a320_sd_press_test
