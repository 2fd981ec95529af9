// The B747 primary flight display's speed tape, altitude tape, vertical speed indicator and
// pressure setting on the recording painter.
#include "b747_display_test.h"
#include "displays/b747/display_b747.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace b747_tapes_test
{
using namespace b747_display_test;

// Tests divide by these factors to give the state metres per second and metres: knots per m/s and
// feet per metre.
constexpr float32 kKnots = 1.9438444f;
constexpr float32 kFeet = 3.28084f;
// kS equals the 37.7 readout text size. It scales each drum's expected row offset: 0.5 kS to
// centre a digit and 0.8 kS per unit of roll.
constexpr float32 kS = 37.7f;

// Each helper records one drawing method on the recorder; the last test calls all four on one
// display.
std::vector<display_op> Speed(display_b747& display)
{
    return Record(display, &display_b747::DrawSpeedTape<display_recorder>);
}
std::vector<display_op> Altitude(display_b747& display)
{
    return Record(display, &display_b747::DrawAltitudeTape<display_recorder>);
}
std::vector<display_op> VerticalSpeed(display_b747& display)
{
    return Record(display, &display_b747::DrawVerticalSpeed<display_recorder>);
}
std::vector<display_op> Pressure(display_b747& display)
{
    return Record(display, &display_b747::DrawPressureSetting<display_recorder>);
}

// Styled texts at that canvas x, as (string, y) in drawing order.
std::vector<std::pair<std::string, float32>> DrumAt(const std::vector<display_op>& ops, float32 x)
{
    // Drum digits are TextStyled ops. Matching x within 1e-3 separates the units, tens and
    // hundreds drums, and the y keeps each digit's roll position.
    std::vector<std::pair<std::string, float32>> digits;
    for (const display_op& op : ops)
        if (op.name == "TextStyled" && std::fabs(op.values[0] - x) < 1e-3f)
            digits.emplace_back(Ascii(op.text), op.values[1]);
    return digits;
}

// The y values are dropped so that a drum compares as its digit sequence.
std::vector<std::string> Strings(const std::vector<std::pair<std::string, float32>>& drum)
{
    std::vector<std::string> strings;
    for (const auto& d : drum)
        strings.push_back(d.first);
    return strings;
}

// Texts of that size and alignment, in drawing order.
std::vector<std::string> TextsOf(const std::vector<display_op>& ops, float32 size, int32 alignment)
{
    // Size is compared exactly, so a caller's float literal must equal the drawn size bit for bit.
    std::vector<std::string> found;
    for (const display_op& op : Texts(ops))
        if (op.values[2] == size && op.alignment == alignment)
            found.push_back(Ascii(op.text));
    return found;
}

// The speed readout box's drums: units at canvas x 88.2, tens 70.2, hundreds 52.2.
constexpr float32 kUnitsX = 30 + 58.2f;
constexpr float32 kTensX = 30 + 40.2f;
constexpr float32 kHundredsX = 30 + 22.2f;

TEST(display_b747_speed, BelowThirtyKnotsTheTapeAndReadoutShowThirty)
{
    for (float32 speed : {0.0f, 10.0f})
    {
        SCOPED_TRACE(speed);
        display_b747 display;
        display.state.IndicatedAirSpeed = speed;
        const std::vector<display_op> ops = Speed(display);
        const std::vector<std::string> labels = TextsOf(ops, 29, 18);
        // The tape shows 230 / 4.181818 = 55 knots above the centre. Labels stop at 80, the last
        // multiple of 20 within 55 knots of 30, and none are drawn below 30.
        EXPECT_EQ(labels, (std::vector<std::string>{"40", "60", "80"}));
        const display_op* forty = FindText(ops, "40");
        ASSERT_NE(forty, nullptr);
        // 40 is 10 knots above the pinned 30: 322 + 41.82 = 363.82.
        EXPECT_FLOAT_EQ(forty->values[1], 92 + 230 + 10 * 4.181818f);
        EXPECT_EQ(Strings(DrumAt(ops, kUnitsX)), (std::vector<std::string>{"2", "1", "0", "9"}));
        EXPECT_EQ(Strings(DrumAt(ops, kTensX)), (std::vector<std::string>{"3", "4", "2"}));
        EXPECT_EQ(Strings(DrumAt(ops, kHundredsX)), (std::vector<std::string>{"1"}));
    }
}

// A speed with no value, or an infinite one, places nothing on the tape: no scale labels, drums,
// bug, markers or trend; the tape, the readout box and the readouts of their own inputs stay.
TEST(display_b747_speed, NonFiniteSpeedLeavesTheTapeEmpty)
{
    // 140 knots is the finite control row. NaN and both infinities must strip the speed-dependent
    // parts but keep everything else.
    for (const float32 speed : {140 / kKnots, std::nanf(""), INFINITY, -INFINITY})
    {
        SCOPED_TRACE(speed);
        display_b747 display;
        display.state.IndicatedAirSpeed = speed;
        display.state.SelectedAirspeed = 150 / kKnots;
        display.state.MachNumber = 0.5f;
        display.state.AirspeedTrend = 1;
        display.state.OnGround = true;
        display.state.V1 = 250 / kKnots;
        display.state.VR = 145 / kKnots;
        const std::vector<display_op> ops = Speed(display);
        // The speed-dependent expectations flip with this flag, while the later ones hold for
        // every row.
        const bool known = std::isfinite(speed);
        EXPECT_EQ(TextsOf(ops, 29, 18).empty(), !known) << "scale labels";
        EXPECT_EQ(DrumAt(ops, kUnitsX).empty(), !known) << "drums";
        EXPECT_EQ(FindText(ops, "VR") != nullptr, known);
        EXPECT_EQ(FindText(ops, "V1") != nullptr, known) << "V1 above the tape";
        // The bug: a magenta line of width 2 from the tape's right edge.
        const bool bug = std::any_of(ops.begin(), ops.end(), [](const display_op& op) {
            // x 106 is the tape's right edge, 30 + 86, less 10.
            return op.name == "Line" && SameColour(op, b747_magenta) && op.values[0] == 30 + 86 - 10;
        });
        EXPECT_EQ(bug, known);
        EXPECT_NE(FindText(ops, "150"), nullptr) << "selected speed";
        EXPECT_NE(FindText(ops, ".500"), nullptr) << "Mach number";
        EXPECT_NE(FindText(ops, "GS"), nullptr);
        // This counts white lines lying within the readout box's band, x 30 to 106 and y 285 to
        // 357. At least seven are required.
        const int32 box = int32(std::count_if(ops.begin(), ops.end(), [](const display_op& op) {
            return op.name == "Line" && SameColour(op, b747_white) && op.values[0] >= 30 && op.values[0] <= 30 + 76 &&
                   op.values[1] >= 321 - 36 && op.values[1] <= 321 + 36 && op.values[3] >= 321 - 36 &&
                   op.values[3] <= 321 + 36;
        }));
        EXPECT_GE(box, 7) << "readout box";
    }
}

TEST(display_b747_speed, ScaleAndDrumsAt145Knots)
{
    display_b747 display;
    // 145.05 knots is 0.05 past 145, so only the units drum is partway through its roll.
    display.state.IndicatedAirSpeed = 145.05f / kKnots;
    const std::vector<display_op> ops = Speed(display);
    EXPECT_EQ(TextsOf(ops, 29, 18), (std::vector<std::string>{"80", "100", "120", "140", "160", "180", "200"}));
    // Ticks every 10 knots between the labels.
    std::vector<float32> ticks;
    // The filter picks white lines from x 106 to 116, which the expectations place only at the
    // tens between labels.
    for (const display_op& op : Named(ops, "Line"))
        if (op.values[0] == 30 + 76 && op.values[2] == 30 + 86 && SameColour(op, b747_white))
            ticks.push_back(op.values[1]);
    // At 90, 110 ... 210 knots.
    ASSERT_EQ(ticks.size(), 7u);
    // 90 knots lies 55.05 below 145.05, giving 322 - 230.21 = 91.79, at the foot of the tape.
    EXPECT_NEAR(ticks[0], 92 + 230 + (90 - 145.05f) * 4.181818f, 0.01f);
    const auto units = DrumAt(ops, kUnitsX);
    EXPECT_EQ(Strings(units), (std::vector<std::string>{"7", "6", "5", "4"}));
    // The units "5" is centred at 321 - 18.85 and lifted a further 0.8 × 37.7 × 0.05 = 1.51 by the
    // roll, to about 300.64.
    EXPECT_NEAR(units[2].second, 321 - 0.5f * kS - 0.8f * kS * 0.05f, 0.02f);
    const auto tens = DrumAt(ops, kTensX);
    EXPECT_EQ(Strings(tens), (std::vector<std::string>{"4", "5", "3"}));
    // The tens drum has not started moving: its first digit sits at exactly 321 - 18.85.
    EXPECT_NEAR(tens[0].second, 321 - 0.5f * kS, 1e-3f);
    EXPECT_EQ(Strings(DrumAt(ops, kHundredsX)), (std::vector<std::string>{"1", "2", "0"}));
}

TEST(display_b747_speed, AllThreeDrumsRollAt199Point95Knots)
{
    display_b747 display;
    display.state.IndicatedAirSpeed = 199.95f / kKnots;
    const std::vector<display_op> ops = Speed(display);
    // 0.95 knot of roll gives 0.8 × 37.7 × 0.95 = 28.65 units. All three drums share it, since
    // units, tens and hundreds all change at 200.
    const float32 shift = 0.8f * kS * 0.95f;
    const auto units = DrumAt(ops, kUnitsX);
    ASSERT_EQ(Strings(units), (std::vector<std::string>{"1", "0", "9", "8"}));
    EXPECT_NEAR(units[2].second, 321 - 0.5f * kS - shift, 0.05f);
    const auto tens = DrumAt(ops, kTensX);
    ASSERT_EQ(Strings(tens), (std::vector<std::string>{"9", "0", "8"}));
    EXPECT_NEAR(tens[0].second, 321 - 0.5f * kS - shift, 0.05f);
    const auto hundreds = DrumAt(ops, kHundredsX);
    ASSERT_EQ(Strings(hundreds), (std::vector<std::string>{"1", "2", "0"}));
    EXPECT_NEAR(hundreds[0].second, 321 - 0.5f * kS - shift, 0.05f);
    // The drums' digits are drawn with paint style 0 between their gradient lines.
    const std::vector<display_op> gradients = Named(ops, "SetGradientLine");
    ASSERT_EQ(gradients.size(), 2u);
    // The first gradient line runs down the box's left edge at x 30, over its full height from 285
    // to 357.
    EXPECT_EQ(gradients[0].values, (std::vector<float32>{30, 321 - 36, 30, 321 + 36}));
    // The second gradient line starts at y 321 - 0.45 × 37.7 = 304.04.
    EXPECT_NEAR(gradients[1].values[1], 321 - 0.45f * kS, 1e-3f);
}

TEST(display_b747_speed, MachReadoutTable)
{
    // Mach is shown from 0.4 up, with three decimals and no leading zero below 1; 1.02 gets a
    // leading digit. 0.39, 1e30 and NaN draw no cyan text.
    const struct
    {
        float32 mach;
        const char* shown;
    } cases[] = {{0.39f, nullptr}, {0.4f, ".400"},     {0.785f, ".785"},         {0.823f, ".823"},
                 {1.02f, "1.020"}, {1e30f, nullptr},   {std::nanf(""), nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mach);
        display_b747 display;
        display.state.MachNumber = c.mach;
        std::vector<display_op> cyan;
        for (const display_op& op : Texts(Speed(display)))
            if (SameColour(op, b747_cyan))
                cyan.push_back(op);
        if (!c.shown)
        {
            EXPECT_TRUE(cyan.empty());
            continue;
        }
        ASSERT_EQ(cyan.size(), 1u);
        EXPECT_EQ(Ascii(cyan[0].text), c.shown);
        // The text sits at x 116, one text height (37.7) above the tape top at 92, with size 37.7
        // and alignment 2.
        EXPECT_EQ(cyan[0].values, (std::vector<float32>{116, 92 - 37.7f, 37.7f}));
        EXPECT_EQ(cyan[0].alignment, 2);
    }
}

TEST(display_b747_speed, SelectedSpeedReadoutAndMarker)
{
    // marker_y is in the tape's frame, 0 at the foot and 460 at the top. 85 knots is 15 below 100,
    // giving 230 - 62.73 = 167.27. 300 and 0 lie beyond the 55-knot half range and are expected at
    // the top and the foot.
    const struct
    {
        float32 knots;
        const char* shown;
        float32 marker_y;  // tape frame
    } cases[] = {{85, "085", 230 + (85 - 100) * 4.181818f}, {300, "300", 460}, {0, "000", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.knots);
        display_b747 display;
        display.state.IndicatedAirSpeed = 100 / kKnots;
        display.state.SelectedAirspeed = c.knots / kKnots;
        const std::vector<display_op> ops = Speed(display);
        const display_op* readout = FindText(ops, c.shown);
        ASSERT_NE(readout, nullptr);
        // The readout is zero-padded to three digits and sits at (116, 552) whatever the value.
        EXPECT_EQ(readout->values, (std::vector<float32>{116, 552, 37.7f}));
        ExpectColour(*readout, b747_magenta);
        std::vector<display_op> marker;
        for (const display_op& op : Named(ops, "Line"))
            if (SameColour(op, b747_magenta))
                marker.push_back(op);
        // Five magenta lines form the marker, and the first starts at the tape's right edge, x
        // 106.
        ASSERT_EQ(marker.size(), 5u);
        EXPECT_NEAR(marker[0].values[0], 106, 1e-3f);
        EXPECT_NEAR(marker[0].values[1], 92 + c.marker_y, 0.02f);
    }
}

TEST(display_b747_speed, ReferenceMarkersOnTheGroundAndInFlight)
{
    const struct
    {
        bool on_ground;
        float32 flaps;
        float32 v1, vr, vref;
        std::vector<std::string> shown;
    } cases[] = {
        {true, 0.2f, 150, 152, 0, {"VR"}},
        {true, 0.2f, 140, 152, 0, {"V1", "VR"}},
        {true, 0.2f, 250, 152, 0, {"V1", "250", "VR"}},
        // A VR with no value is not marked and leaves V1 marked.
        {true, 0.2f, 150, NAN, 0, {"V1"}},
        {true, 0.2f, 150, INFINITY, 0, {"V1"}},
        {true, 0.2f, 150, -INFINITY, 0, {"V1"}},
        {false, 0, 150, 152, 100, {"UP"}},
        {false, 0.2f, 150, 152, 100, {"REF", "10", "20"}},
        {false, 0.2f, 150, 152, 10, {"REF", "10", "20"}},
        {false, 0.5f, 150, 152, 137, {"REF", "25"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.on_ground) + " " + std::to_string(c.flaps) + " " + std::to_string(c.v1));
        display_b747 display;
        display_b747_state& s = display.state;
        s.IndicatedAirSpeed = 150 / kKnots;
        s.OnGround = c.on_ground;
        s.FlapTarget = c.flaps;
        s.V1 = c.v1 / kKnots;
        s.VR = c.vr / kKnots;
        s.VRef = c.vref / kKnots;
        // Flap manoeuvring speeds: UP 160, 1 170, 5 175, 10 165, 20 155, 25 140 (below REF), 30 135.
        s.VFlapUp = 160 / kKnots;
        s.VFlap1 = 170 / kKnots;
        s.VFlap5 = 175 / kKnots;
        s.VFlap10 = 165 / kKnots;
        s.VFlap20 = 155 / kKnots;
        s.VFlap25 = 140 / kKnots;
        s.VFlap30 = 135 / kKnots;
        // Only green texts of size 20.3 are counted, which keeps readouts and scale labels out of
        // the list.
        std::vector<std::string> green;
        for (const display_op& op : Texts(Speed(display)))
            if (SameColour(op, b747_green) && op.values[2] == 20.3f)
                green.push_back(Ascii(op.text));
        EXPECT_EQ(green, c.shown);
    }
}

TEST(display_b747_speed, ReferenceBelowTheTapeStandsAtItsFoot)
{
    display_b747 display;
    display.state.IndicatedAirSpeed = 250 / kKnots;
    display.state.FlapTarget = 0.2f;
    display.state.VRef = 130 / kKnots;
    // VRef 130 is 120 knots under 250, beyond the 55-knot half range, so REF is expected pinned at
    // the foot: y 92, x 119, alignment 0.
    const std::vector<display_op> ops = Speed(display);
    const display_op* ref = FindText(ops, "REF");
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->values, (std::vector<float32>{119, 92, 20.3f}));
    EXPECT_EQ(ref->alignment, 0);
}

TEST(display_b747_speed, LowSpeedBandOnlyAboveFiftyFeet)
{
    // 15.24 m is 50 ft (15.24 × 3.28084 = 50.0). The band needs a radio altitude above this, and
    // 15.3 m passes.
    for (const auto& [radio, shown] : {std::pair{15.24f, false}, std::pair{15.3f, true}})
    {
        SCOPED_TRACE(radio);
        display_b747 display;
        display_b747_state& s = display.state;
        s.IndicatedAirSpeed = 150 / kKnots;
        s.RadarAltitude = radio;
        s.VMinimumManeuvering = 130 / kKnots;
        s.VMinimum = 120 / kKnots;
        s.VMaximumManeuvering = 300 / kKnots;  // off the tape: no high band
        s.VMaximumOperating = 320 / kKnots;
        const std::vector<display_op> ops = Speed(display);
        // Lines across the whole tape are counted by colour: two orange lines are expected when
        // the band shows, and any red at all.
        int orange = 0, red = 0;
        for (const display_op& op : Named(ops, "Line"))
        {
            orange += SameColour(op, b747_light_orange);
            red += SameColour(op, b747_red);
        }
        EXPECT_EQ(orange, shown ? 2 : 0);
        EXPECT_EQ(red > 0, shown);
    }
}

TEST(display_b747_speed, HighSpeedBandWithItsRedBarUpToTheTop)
{
    display_b747 display;
    display_b747_state& s = display.state;
    s.IndicatedAirSpeed = 300 / kKnots;
    s.VMaximumManeuvering = 320 / kKnots;
    s.VMaximumOperating = 330 / kKnots;
    const std::vector<display_op> ops = Speed(display);
    std::vector<display_op> red;
    int orange = 0;
    for (const display_op& op : Named(ops, "Line"))
    {
        orange += SameColour(op, b747_light_orange);
        if (SameColour(op, b747_red))
            red.push_back(op);
    }
    EXPECT_EQ(orange, 2);
    ASSERT_FALSE(red.empty());
    // The red bar starts at VMaximumOperating, 30 knots above 300, giving 322 + 125.45 = 447.45.
    // Its fifth value is 10, and every red line is at x 122.
    const float32 yc = 92 + 230 + 30 * 4.181818f;
    EXPECT_NEAR(red.front().values[1], yc, 0.02f);
    EXPECT_EQ(red.front().values[4], 10);
    for (const display_op& op : red)
        EXPECT_EQ(op.values[0], 116 + 6);
}

TEST(display_b747_speed, TrendArrowIsClampedToHalfTheTape)
{
    // A trend of 1 gives 81.288 units, which equals 10 × 1.9438444 × 4.181818. A trend of ±10
    // would pass the half tape and is held at ±230, and 0.25 draws no arrow.
    const struct
    {
        float32 trend;
        float32 length;  // null length: no arrow
    } cases[] = {{10, 230}, {-10, -230}, {1, 81.28804f}, {0.25f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.trend);
        display_b747 display;
        // The speed is set in raw metres per second; only the trend is under test here.
        display.state.IndicatedAirSpeed = 100;
        display.state.AirspeedTrend = c.trend;
        std::vector<display_op> arrow;
        for (const display_op& op : Named(Speed(display), "Line"))
            if (SameColour(op, b747_green))
                arrow.push_back(op);
        if (c.length == 0)
        {
            EXPECT_TRUE(arrow.empty());
            continue;
        }
        // There are three green lines: first the shaft, measured from 322, then the head lines.
        // The first head line's vertical extent is 10.392304, with sign opposite the trend's.
        ASSERT_EQ(arrow.size(), 3u);
        EXPECT_NEAR(arrow[0].values[3] - 322, c.length, 1e-3f);
        EXPECT_NEAR(arrow[1].values[3] - arrow[1].values[1], c.trend > 0 ? -10.392304f : 10.392304f, 1e-3f);
    }
}

TEST(display_b747_speed, GroundSpeedUnderTheTape)
{
    display_b747 display;
    display.state.GroundSpeed = 250 / kKnots;
    const std::vector<display_op> ops = Speed(display);
    const display_op* label = FindText(ops, "GS");
    ASSERT_NE(label, nullptr);
    // The GS label sits at the tape's left edge, x 30, with size 29. The value is at x 116 in
    // readout size 37.7 with alignment 2.
    EXPECT_EQ(label->values, (std::vector<float32>{30, 20.3f, 29}));
    const display_op* value = FindText(ops, "250");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->values, (std::vector<float32>{116, 18.3f, 37.7f}));
    EXPECT_EQ(value->alignment, 2);
}

// Altitude tape: canvas y of an altitude a with the tape at alt.
float32 AltitudeY(float32 a, float32 alt) { return 92 + 230 + (a - alt) * 0.6571429f; }

TEST(display_b747_altitude, ScaleAt4990Feet)
{
    display_b747 display;
    const float32 alt = 4990;
    display.state.Altitude = alt / kFeet;
    const std::vector<display_op> ops = Altitude(display);
    std::vector<float32> ticks;
    for (const display_op& op : Named(ops, "Line"))
        if (op.values[0] == 505 && op.values[2] == 515 && op.values[1] == op.values[3] && SameColour(op, b747_white))
            ticks.push_back(std::round((op.values[1] - 322) / 0.6571429f + alt));
    EXPECT_EQ(ticks, (std::vector<float32>{4400, 4500, 4600, 4700, 4800, 4900, 5000, 5100, 5200, 5300}));
    const display_op* five = FindText(ops, "5");
    ASSERT_NE(five, nullptr);
    // The thousand label is split: the large digit at x 551 on the 5000 line, and the "000"
    // further right at x 582.
    EXPECT_EQ(five->values[0], 505 + 46);
    EXPECT_NEAR(five->values[1], AltitudeY(5000, alt), 0.02f);
    const display_op* zeros = FindText(ops, "000");
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(zeros->values[0], 505 + 77);
    // The two lines boxing the thousand.
    int box = 0;
    // Two lines from x 515 to 585, 13.05 above and below the 5000 line, box the thousand label.
    for (const display_op& op : Named(ops, "Line"))
        if (op.values[0] == 515 && op.values[2] == 585 &&
            std::fabs(std::fabs(op.values[1] - AltitudeY(5000, alt)) - 13.05f) < 0.02f)
            ++box;
    EXPECT_EQ(box, 2);
    // 4400 and 4600 with their hundreds; -400 style labels do not arise here.
    EXPECT_NE(FindText(ops, "400"), nullptr);
    EXPECT_NE(FindText(ops, "200"), nullptr);
}

TEST(display_b747_altitude, ScaleLabelsBelowZero)
{
    display_b747 display;
    display.state.Altitude = -1000 / kFeet;
    const std::vector<std::string> small = TextsOf(Altitude(display), 20.3f, 18);
    // -1200 reads -1 and 200; -400 reads -400.
    EXPECT_NE(std::find(small.begin(), small.end(), "200"), small.end());
    EXPECT_NE(std::find(small.begin(), small.end(), "-800"), small.end());
    const std::vector<display_op> ops = Altitude(display);
    EXPECT_NE(FindText(ops, "-1"), nullptr);
}

// The readout's thousands texts (size 37.7 at canvas x 570.55) with their y relative to 322.
std::vector<std::pair<std::string, float32>> Thousands(const std::vector<display_op>& ops)
{
    // y is kept relative to the tape centre 322 so that rolling offsets compare directly.
    std::vector<std::pair<std::string, float32>> found;
    for (const display_op& op : Texts(ops))
        if (op.values[2] == 37.7f && std::fabs(op.values[0] - 570.55f) < 1e-3f)
            found.emplace_back(Ascii(op.text), op.values[1] - 322);
    return found;
}

TEST(display_b747_altitude, ThousandsRollOnlyInTheLastTwentyFeet)
{
    // The thousands roll only within 20 ft below the next thousand: 4970 is static, while 4990
    // shows 5 and 4 in styled text. -50 reads "-0", and above ten thousand both digits stay in one
    // text, "12".
    const struct
    {
        float32 feet;
        std::vector<std::string> shown;
        bool styled;
    } cases[] = {
        {4970, {"4"}, false},
        {4990, {"5", "4"}, true},
        {500, {"0"}, false},
        {-50, {"-0"}, false},
        {12345, {"12"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet);
        display_b747 display;
        display.state.Altitude = c.feet / kFeet;
        const std::vector<display_op> ops = Altitude(display);
        const auto thousands = Thousands(ops);
        EXPECT_EQ(Strings(thousands), c.shown);
        int styled = 0;
        for (const display_op& op : Named(ops, "TextStyled"))
            styled += op.values[2] == 37.7f;
        EXPECT_EQ(styled > 0, c.styled);
        if (c.styled)
        {
            // Halfway through the last 20 ft: 5 half risen, 4 half gone.
            EXPECT_NEAR(thousands[0].second, 37.7f * 0.5f, 0.05f);
            EXPECT_NEAR(thousands[1].second, -37.7f * 0.5f, 0.05f);
        }
    }
}

TEST(display_b747_altitude, TenThousandsMarkIsGreenBelowTenThousandFeet)
{
    const struct
    {
        float32 feet;
        bool marked;
    } cases[] = {{500, true}, {0, true}, {9999, true}, {10000, false}, {-50, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet);
        display_b747 display;
        display.state.Altitude = c.feet / kFeet;
        const std::vector<display_op> marks = Named(Altitude(display), "FillRectStyled");
        ASSERT_EQ(marks.size(), c.marked ? 1u : 0u);
        if (c.marked)
        {
            ExpectColour(marks[0], b747_green);
            EXPECT_NEAR(marks[0].values[0], 585 - 49.45f, 1e-3f);
        }
        // Style 0 is white again after the mark.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(display.styles[0].colour[i], b747_white[i]);
    }
}

TEST(display_b747_altitude, NegativeAltitudeTurnsTheDrumsTheOtherWay)
{
    display_b747 display;
    display.state.Altitude = -50 / kFeet;
    // The twenties drum is the styled text at x 610.5, right of the tape's 585 edge.
    const auto twenties = DrumAt(Altitude(display), 585 + 25.5f);
    ASSERT_EQ(twenties.size(), 5u);
    // Q = 2: "40" at y0 = -2 + 0.5 x 20.88, "60" one row below.
    EXPECT_EQ(twenties[0].first, "40");
    EXPECT_NEAR(twenties[0].second - 322, -2 + 0.5f * 20.88f, 0.05f);
    EXPECT_EQ(twenties[1].first, "60");
    EXPECT_NEAR(twenties[1].second - twenties[0].second, -20.88f, 0.05f);
}

TEST(display_b747_altitude, SelectedAltitudeAndMetres)
{
    display_b747 display;
    display.state.Altitude = 3000;
    display.state.SelectedAltitude = 3048;  // 10000 ft
    display.state.MetersVisible = true;
    const std::vector<display_op> ops = Altitude(display);
    std::vector<display_op> magenta;
    for (const display_op& op : Texts(ops))
        if (SameColour(op, b747_magenta))
            magenta.push_back(op);
    // There are three magenta texts: the selected altitude split into a large "10" and a smaller
    // "000" at the same x with alignment 0, then its metric value. 3048 m is shown as 3050M.
    ASSERT_EQ(magenta.size(), 3u);
    EXPECT_EQ(Ascii(magenta[0].text), "10");
    EXPECT_EQ(magenta[0].values, (std::vector<float32>{550, 552, 37.7f}));
    EXPECT_EQ(Ascii(magenta[1].text), "000");
    EXPECT_EQ(magenta[1].values, (std::vector<float32>{550, 554, 26.1f}));
    EXPECT_EQ(magenta[1].alignment, 0);
    EXPECT_EQ(Ascii(magenta[2].text), "3050M");
    // The metric readout of the altitude: 9840 ft in 20 ft steps.
    EXPECT_NE(FindText(ops, "2999M"), nullptr);
}

TEST(display_b747_altitude, BaroMinimumsGreenThenOrangeWhenReached)
{
    // MDA 60.96 m is 200 ft. At 100 m the altitude is above it and BARO is green; at 50 m it is
    // below and BARO turns orange.
    for (const auto& [altitude, colour] : {std::pair{100.0f, &b747_green}, std::pair{50.0f, &b747_orange}})
    {
        SCOPED_TRACE(altitude);
        display_b747 display;
        display.state.Altitude = altitude;
        display.state.MinimumDescentAltitudeSelected = true;
        display.state.MinimumDescentAltitude = 60.96f;
        const std::vector<display_op> ops = Altitude(display);
        const display_op* label = FindText(ops, "BARO");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->values, (std::vector<float32>{470, 117, 20.3f}));
        ExpectColour(*label, *colour);
        const display_op* value = FindText(ops, "200");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->alignment, 34);
    }
    display_b747 hidden;
    hidden.state.MinimumDescentAltitudeSelected = true;
    hidden.state.MinimumDescentAltitude = -31;  // below -100 ft
    const std::vector<display_op> hidden_ops = Altitude(hidden);
    // -31 m is about -101.7 ft, so nothing of the minimums is drawn.
    EXPECT_EQ(FindText(hidden_ops, "BARO"), nullptr);
}

TEST(display_b747_altitude, LandingAltitudeBandAndHatching)
{
    display_b747 display;
    display.state.Altitude = 300 / kFeet;
    display.state.FMCLandingAltitude = 0;
    const std::vector<display_op> ops = Altitude(display);
    // This is the ground line's y for landing altitude 0 with the aircraft at 300 ft: 322 - 197.14
    // = 124.86.
    const float32 g = 92 + 230 - 300 * 0.6571429f;
    int hatching = 0;
    bool ground_line = false;
    // ground_line keeps the verdict of the last orange line from x 505 to 585, so another such
    // line drawn after the ground line would fail the check.
    for (const display_op& op : Named(ops, "Line"))
    {
        if (!SameColour(op, b747_orange))
            continue;
        if (op.values[0] == 505 && op.values[2] == 585)
            ground_line = std::fabs(op.values[1] - g) < 0.02f;
        // A hatching stroke ends on the ground line and starts 30 units above it.
        if (std::fabs(op.values[3] - g) < 0.02f && std::fabs(op.values[1] - (g - 30)) < 0.02f)
            ++hatching;
    }
    EXPECT_TRUE(ground_line);
    EXPECT_EQ(hatching, 14);
}

// The vertical speed needle's far end as a fraction of the scale's half length, and the value.
TEST(display_b747_vertical_speed, NeedleAndValueTable)
{
    // d is the needle's far end as a fraction of 157.5, pinned at ±1 from ±40 m/s. A value appears
    // only past 400 ft/min, rounded to 50: 2.1 m/s (413 ft/min) reads 400, -3 m/s reads 600 and 40
    // m/s reads 7850. Climbs print at y 496 and descents at 146, unsigned.
    const struct
    {
        float32 metres_per_second;
        float32 d;           // scaled needle position
        const char* shown;   // null: no value
        float32 value_y;
    } cases[] = {
        {350 / 196.85039f, 3 * 350 / 6000.0f, nullptr, 0},
        {2.032f, 3 * 0.0666666f, nullptr, 0},
        {-2.032f, -3 * 0.0666666f, nullptr, 0},
        {2.1f, 3 * 2.1f * 0.032808397f, "400", 496},
        {-3, -3 * 3 * 0.032808397f, "600", 146},
        {40, 1, "7850", 496},
        {-40, -1, "7850", 146},
        // Beyond the old 99950: the number itself; beyond the int32 range in ft/min: none.
        {600, 1, "118100", 496},
        {1e30f, 1, nullptr, 0},
        {-1e30f, -1, nullptr, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres_per_second);
        display_b747 display;
        display.state.VerticalSpeed = c.metres_per_second;
        const std::vector<display_op> ops = VerticalSpeed(display);
        std::vector<display_op> needle;
        for (const display_op& op : Named(ops, "Line"))
            if (op.values[4] == 4 && op.values[0] == 620 + 50)
                needle.push_back(op);
        ASSERT_EQ(needle.size(), 1u);
        EXPECT_NEAR(needle[0].values[3] - 321, 157.5f * c.d, 0.05f);
        std::vector<display_op> values;
        for (const display_op& op : Texts(ops))
            if (op.values[2] == 23.2f && op.values[0] == 645)
                values.push_back(op);
        if (!c.shown)
        {
            EXPECT_TRUE(values.empty());
            continue;
        }
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(Ascii(values[0].text), c.shown);
        EXPECT_EQ(values[0].values[1], c.value_y);
    }
}

TEST(display_b747_vertical_speed, ScaleLabelsAndNonLinearMarks)
{
    display_b747 display;
    const std::vector<display_op> ops = VerticalSpeed(display);
    // Labels read 6, 2, 1 above and 1, 2, 6 below, in drawing order.
    EXPECT_EQ(TextsOf(ops, 23.2f, 18), (std::vector<std::string>{"6", "2", "1", "1", "2", "6"}));
    std::set<float32> marks;
    for (const display_op& op : Named(ops, "Line"))
        if (op.values[0] == 616 && op.values[2] == 624)
            marks.insert(std::round((op.values[1] - 321) * 1e4f) / 1e4f);
    EXPECT_EQ(marks, (std::set<float32>{-157.5f, -137.8125f, -118.125f, -98.4375f, -78.75f, -39.375f, 0, 39.375f,
                                        78.75f, 98.4375f, 118.125f, 137.8125f, 157.5f}));
}

TEST(display_b747_vertical_speed, SelectedLineOnlyInTheVsMode)
{
    // Only the exact string VS shows the line; "V/S", "VSPD", lower case and empty do not.
    for (const auto& [mode, shown] : {std::pair{"VS", true}, std::pair{"V/S", false}, std::pair{"VSPD", false},
                                      std::pair{"vs", false}, std::pair{"", false}})
    {
        SCOPED_TRACE(mode);
        display_b747 display;
        display.state.AutopilotActiveVerticalMode = zvstring(mode);
        display.state.SelectedVerticalSpeed = 5.08f;  // 1000 ft/min
        int magenta = 0;
        for (const display_op& op : Named(VerticalSpeed(display), "Line"))
            if (SameColour(op, b747_magenta))
            {
                ++magenta;
                // 1000 ft/min lands at 78.75, level with the second scale mark.
                EXPECT_NEAR(op.values[1] - 321, 78.75f, 0.05f);
            }
        EXPECT_EQ(magenta, shown ? 1 : 0);
    }
}

TEST(display_b747_pressure, SettingTable)
{
    // 101325 Pa reads "1013  HPA", or "29.92  IN." with the inch unit. Standard pressure shows STD
    // at (515, 60) and hides the setting unless it is preset; a preset setting moves down to y 35.
    const struct
    {
        bool inches, standard, preset;
        std::vector<std::string> shown;
        float32 setting_y;
    } cases[] = {
        {false, false, false, {"1013  HPA"}, 60},
        {true, false, false, {"29.92  IN."}, 60},
        {false, true, false, {"STD"}, 0},
        {false, true, true, {"1013  HPA", "STD"}, 35},
        {false, false, true, {"1013  HPA"}, 60},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown.front());
        display_b747 display;
        display.state.PressureSetting = 101325;
        display.state.PressureSettingUnit = c.inches;
        display.state.StandardPressureSelected = c.standard;
        display.state.PressureSettingPreset = c.preset;
        const std::vector<display_op> ops = Pressure(display);
        EXPECT_EQ(TextStrings(ops), c.shown);
        for (const display_op& op : Texts(ops))
        {
            ExpectColour(op, b747_green);
            EXPECT_EQ(op.values[2], 26.1f);
            if (Ascii(op.text) == "STD")
                EXPECT_EQ(op.values, (std::vector<float32>{515, 60, 26.1f}));
            else
                EXPECT_EQ(op.values[1], c.setting_y);
        }
    }
}

TEST(display_b747_pfd_tapes, EveryDrawerBalancesTheStackInCruise)
{
    // No expectation is written here. The four drawers run in turn on one display at about 249
    // knots, Mach 0.82 and 35000 ft, with the metres, minimums and ground flags on.
    display_b747 display;
    display_b747_state& s = display.state;
    s.IndicatedAirSpeed = 128;
    s.MachNumber = 0.82f;
    s.Altitude = 10668;
    s.VerticalSpeed = -5;
    s.MetersVisible = true;
    s.MinimumDescentAltitudeSelected = true;
    s.OnGround = true;
    Speed(display);
    Altitude(display);
    VerticalSpeed(display);
    Pressure(display);
}
}  // namespace b747_tapes_test
