// The A380 primary flight display's speed scale, altitude scale, vertical speed scale, pressure
// setting and metric readouts on the recording painter.
#include "a380_display_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace a380_display_test;

// Multiplying a knot figure by this gives the m/s value the speed inputs take, about 0.5144 per
// knot.
constexpr float64 kKnot = 1 / 1.9438444;   // m/s per knot
constexpr float64 kFoot = 1 / 3.28084;     // m per foot
// Feet per minute to m/s, for the vertical speed input.
constexpr float64 kFootPerMinute = kFoot / 60;

// The letters beside the speed markers, 15 right of the tape's edge.
std::vector<display_op> MarkerTexts(const std::vector<display_op>& ops, const char* text)
{
    std::vector<display_op> found;
    for (const display_op& op : TextsOf(ops, text))
        if (std::fabs(op.values[0] - 103) < 1e-3f)
            found.push_back(op);
    return found;
}

// An absolute, inclusive tolerance. Pixel positions here carry float rounding, so exact equality
// would fail.
bool Near(float32 a, float32 b, float32 tolerance = 1e-3f) { return std::fabs(a - b) <= tolerance; }

// The texts whose point lies within the rectangle.
std::vector<display_op> TextsIn(const std::vector<display_op>& ops, float32 x0, float32 x1, float32 y0, float32 y1)
{
    std::vector<display_op> found;
    // Both bounds are inclusive on both axes, and styled and plain texts are both accepted.
    for (const display_op& op : ops)
        if ((op.name == "Text" || op.name == "TextStyled") && op.values[0] >= x0 && op.values[0] <= x1 &&
            op.values[1] >= y0 && op.values[1] <= y1)
            found.push_back(op);
    return found;
}

// ---- speed scale

// Speed labels on the tape: size 29, right-aligned and centred, 18 left of the tape's edge.
std::vector<display_op> SpeedLabels(const std::vector<display_op>& ops)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "Text" && op.alignment == 0x12 && Near(op.values[0], 88 - 18))
            found.push_back(op);
    return found;
}

// With no airspeed, the tape's reference row at y 473 stands for 30 kt. Each knot is 3.2222223 px,
// so "40" sits 32.2 higher.
TEST(display_a380_pfd_speed, TapeStaysAtThirtyKnotsAndShowsItsRows)
{
    display_a380 display;
    // Dividing a knot figure by 11.663067 (6 × 1.9438444) gives the Vtrend input for an arrow that
    // many knots long. A 10 kt trend is set here, yet no arrow may appear.
    SetInputs(display, {{"Vtrend", 10 / 11.663067}});
    std::vector<display_op> ops = Pfd(display);
    ExpectBalancedPushes(ops);
    std::vector<display_op> labels = SpeedLabels(ops);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0].text, U("40"));
    EXPECT_TRUE(Near(labels[0].values[1], 473 + 10 * 3.2222223f));
    // No row below 30: the lowest tick lies at the reference.
    float32 lowest = 1e9f;
    for (const display_op& op : ops)
        if (op.name == "Line" && Near(op.values[0], 78) && Near(op.values[2], 88) && op.values[1] == op.values[3])
            lowest = std::min(lowest, op.values[1]);
    EXPECT_TRUE(Near(lowest, 473)) << lowest;
    // No trend arrow at 30 kt.
    for (const display_op& op : ops)
        EXPECT_FALSE(op.name == "Line" && Near(op.values[0], 74) && Near(op.values[1], 473));

    SetInputs(display, {{"IndicatedAirSpeed", 140 * kKnot}});
    labels = SpeedLabels(Pfd(display));
    bool found = false;
    for (const display_op& op : labels)
        if (op.text == U("140"))
        {
            found = true;
            // At 140 kt the "140" label lands on the reference row, within rounding.
            EXPECT_TRUE(Near(op.values[1], 473, 2e-3f)) << op.values[1];
            EXPECT_EQ(op.values[2], 29);
        }
    EXPECT_TRUE(found);
}

// The speed is 200 kt and Vmax 100 kt. Exactly one width-2 red line at x 99 must start at the 100
// kt point.
TEST(display_a380_pfd_speed, MaximumSpeedBandStartsOnTheLowestRowAtOrAboveIt)
{
    display_a380 display;
    SetInputs(display, {{"IndicatedAirSpeed", 200 * kKnot}, {"Vmax", 100 * kKnot}, {"RadarAltitude", 1000}});
    const std::vector<display_op> ops = Pfd(display);
    // The lowest drawn row is 150 kt; the band starts 50 kt below it.
    int red_lines = 0;
    for (const display_op& op : ops)
        if (op.name == "Line" && op.values[4] == 2 && Near(op.values[0], 99) && op.colour[1] == a380_red[1] &&
            op.colour[0] == 1)
        {
            ++red_lines;
            // The 150 kt row is 50 kt below the 200 kt reference: 473 − 50 × 3.2222223 = 311.8889.
            const float32 row_y = 311.8889f + 3.2222223f * 0;  // 150 kt row: S - F = 0
            // 311.8889 − 161.111 = 150.778, the 100 kt (Vmax) position.
            EXPECT_TRUE(Near(op.values[1], row_y - 50 * 3.2222223f, 2e-3f)) << op.values[1];
        }
    EXPECT_EQ(red_lines, 1);
}

// Trends of magnitude 3 kt or more draw the yellow arrow in both directions, while 2.9 does not.
// The shaft length is clamped to ±145 px, so 100 kt, which would be 322 px, stops at 145.
TEST(display_a380_pfd_speed, TrendArrowFromThreeKnots)
{
    const struct
    {
        float64 knots;
        bool drawn;
    } cases[] = {{2.9, false}, {-2.9, false}, {3, true}, {-3, true}, {100, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.knots);
        display_a380 display;
        SetInputs(display, {{"IndicatedAirSpeed", 150 * kKnot}, {"Vtrend", c.knots / 11.663067}});
        const std::vector<display_op> ops = Pfd(display);
        std::vector<display_op> shaft;
        std::vector<display_op> head;
        for (const display_op& op : ops)
        {
            if (op.name != "Line" || !Near(op.values[0], 74))
                continue;
            // The shaft is vertical at x 74 from the reference. The two head strokes end at x 68
            // and 80.
            if (Near(op.values[2], 74) && Near(op.values[1], 473))
                shaft.push_back(op);
            else if (Near(op.values[2], 68) || Near(op.values[2], 80))
                head.push_back(op);
        }
        ASSERT_EQ(shaft.size(), c.drawn ? 1u : 0u);
        if (!c.drawn)
            continue;
        const float32 w = std::clamp(float32(c.knots) * 3.2222223f, -145.0f, 145.0f);
        EXPECT_TRUE(Near(shaft[0].values[3], 473 + w, 2e-3f));
        ExpectColour(shaft[0], a380_yellow);
        ASSERT_EQ(head.size(), 2u);
        // The head's ends lie beyond the tip on the side the arrow comes from.
        const float32 h = c.knots > 0 ? w - 10.392304f : w + 10.392304f;
        EXPECT_TRUE(Near(head[0].values[3], 473 + h, 2e-3f));
        EXPECT_TRUE(Near(head[0].values[2], 68));
        EXPECT_TRUE(Near(head[1].values[2], 80));
    }
}

// 100 kt above, the target "250" is written at the tape's top, y 618. A managed 95 kt target 105
// kt below is written "095", zero-padded, at 301.9 in magenta. A target 10 kt above stays on the
// tape as a triangle at x 88.
TEST(display_a380_pfd_speed, OffScaleTargetReadout)
{
    const struct
    {
        float64 speed, target;
        bool managed;
        const char* text;
        float32 y;
    } cases[] = {{150, 250, false, "250", 618}, {200, 95, true, "095", 301.9f}, {150, 160, false, nullptr, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        display_a380 display;
        SetInputs(display, {{"IndicatedAirSpeed", c.speed * kKnot},
                            {c.managed ? "ManagedAirspeed" : "SelectedAirspeed", c.target * kKnot},
                            {"AutopilotSpeedManaged", c.managed ? 1.0 : 0.0}});
        const std::vector<display_op> ops = Pfd(display);
        const std::vector<display_op> readouts = TextsIn(ops, 107, 109, 300, 619);
        if (!c.text)
        {
            EXPECT_TRUE(readouts.empty());
            // The target triangle on the tape instead.
            int triangles = 0;
            for (const display_op& op : ops)
                if (op.name == "Polygon" && op.colour[0] == 0 && op.colour[1] == 1 && Near(op.values[0], 88))
                    ++triangles;
            EXPECT_EQ(triangles, 1);
            continue;
        }
        ASSERT_EQ(readouts.size(), 1u);
        EXPECT_EQ(readouts[0].text, U(c.text));
        EXPECT_EQ(readouts[0].values, (std::vector<float32>{108, c.y, 26.1f}));
        EXPECT_EQ(readouts[0].alignment, 2);
        ExpectColour(readouts[0], c.managed ? a380_magenta : a380_cyan);
    }
}

// Lever 0 shows the green dot at Vgd, lever 1 the "S" marker, and levers 2 and 3 the "F". Lever 4
// shows none of them.
TEST(display_a380_pfd_speed, FlapLeverChoosesGreenDotSOrF)
{
    const struct
    {
        float64 lever;
        bool dot, s, f;
    } cases[] = {{0, true, false, false}, {1, false, true, false}, {2, false, false, true}, {3, false, false, true},
                 {4, false, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lever);
        display_a380 display;
        SetInputs(display, {{"IndicatedAirSpeed", 200 * kKnot}, {"RadarAltitude", 1000}, {"FlapLeverPosition", c.lever},
                            {"Vgd", 205 * kKnot}, {"Vslat", 195 * kKnot}, {"Vflap", 185 * kKnot}});
        const std::vector<display_op> ops = Pfd(display);
        int dots = 0;
        for (const display_op& op : ops)
            if (op.name == "Circle")
            {
                ++dots;
                ExpectColour(op, a380_green);
                EXPECT_TRUE(Near(op.values[0], 88));
                // Vgd is 5 kt above 200, so 5 × 3.2222223 = 16.11 px above the reference, plus the
                // fixed 14.5 − 5.
                EXPECT_TRUE(Near(op.values[1], 473 + 5 * 3.2222223f + 14.5f - 5, 2e-3f));
            }
        EXPECT_EQ(dots, c.dot ? 1 : 0);
        EXPECT_EQ(MarkerTexts(ops, "S").size(), c.s ? 1u : 0u);
        EXPECT_EQ(MarkerTexts(ops, "F").size(), c.f ? 1u : 0u);
    }
}

// Below 30 ft radar altitude, the "1" marker for V1 and one cyan circle appear. At 30.5 ft and
// above, both are gone.
TEST(display_a380_pfd_speed, TakeOffSpeedsOnlyBelowThirtyFeet)
{
    for (float64 feet : {10.0, 29.0, 30.5, 500.0})
    {
        SCOPED_TRACE(feet);
        display_a380 display;
        SetInputs(display, {{"IndicatedAirSpeed", 140 * kKnot}, {"RadarAltitude", feet * kFoot},
                            {"V1", 145 * kKnot}, {"VR", 152 * kKnot}});
        const std::vector<display_op> ops = Pfd(display);
        const bool low = feet < 30;
        EXPECT_EQ(MarkerTexts(ops, "1").size(), low ? 1u : 0u);
        int circles = 0;
        for (const display_op& op : ops)
            if (op.name == "Circle")
            {
                ++circles;
                ExpectColour(op, a380_cyan);
            }
        EXPECT_EQ(circles, low ? 1 : 0);
    }
}

// From 0.46 the Mach number shows with three decimals. Below 1 the leading zero is dropped, so
// 0.7856 rounds to ".786". 1.2 keeps its digit as "1.200". At 0.45 nothing appears.
TEST(display_a380_pfd_speed, MachNumberText)
{
    const struct
    {
        float64 mach;
        const char* text;
    } cases[] = {{0.45, nullptr}, {0.46, ".460"}, {0.7856, ".786"}, {1.2, "1.200"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mach);
        display_a380 display;
        SetInputs(display, {{"MachNumber", c.mach}});
        const std::vector<display_op> texts = TextsIn(Pfd(display), 107, 109, 269, 271);
        ASSERT_EQ(texts.size(), c.text ? 1u : 0u);
        if (!c.text)
            continue;
        EXPECT_EQ(texts[0].text, U(c.text));
        EXPECT_EQ(texts[0].values[2], 29);
        EXPECT_EQ(texts[0].alignment, 2);
        ExpectColour(texts[0], a380_green);
    }
}

// ---- altitude scale

// Labels of the altitude tape: right-aligned and centred, 12 left of the tape's right edge.
std::vector<display_op> AltitudeLabels(const std::vector<display_op>& ops)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "Text" && op.alignment == 0x12 && Near(op.values[0], 445))
            found.push_back(op);
    return found;
}

// Drum texts: styled green texts in the window frame at x 457 + the drum's x.
std::vector<display_op> Drum(const std::vector<display_op>& ops, float32 x)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "TextStyled" && Near(op.values[0], 457 + x))
            found.push_back(op);
    return found;
}

// At zero altitude, the first label "000" is at y 476 and the next is "005", so labels are
// three-digit hundreds of feet.
TEST(display_a380_pfd_altitude, ZeroFeetLabelsAndDrums)
{
    display_a380 display;
    const std::vector<display_op> ops = Pfd(display);
    const std::vector<display_op> labels = AltitudeLabels(ops);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0].text, U("000"));
    EXPECT_TRUE(Near(labels[0].values[1], 476));
    EXPECT_EQ(labels[1].text, U("005"));

    // 20-ft drum: 00 at the window line, 20 and 40 above, 80 and 60 below.
    const std::vector<display_op> tens = Drum(ops, 31);
    ASSERT_EQ(tens.size(), 5u);
    const struct
    {
        const char* text;
        float32 y;
    } expected[] = {{"00", -14.5f}, {"40", 31.9f}, {"20", 8.7f}, {"80", -37.7f}, {"60", -66.7f}};
    // The expected entries follow the order the display emits them, not height order.
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(tens[i].text, U(expected[i].text));
        EXPECT_TRUE(Near(tens[i].values[1], 475 + expected[i].y));
        EXPECT_EQ(tens[i].font, display.FadeStyleGreen.font);
    }
    // Hundreds, thousands, ten thousands: only the neighbours 1 and 9.
    for (float32 x : {-2.0f, -19.0f, -36.0f})
    {
        const std::vector<display_op> digits = Drum(ops, x);
        ASSERT_EQ(digits.size(), 2u) << x;
        EXPECT_EQ(digits[0].text, U("1"));
        EXPECT_TRUE(Near(digits[0].values[1], 475 + 11.31f));
        EXPECT_EQ(digits[1].text, U("9"));
        // The expected sizes: 37.7 for the higher drums, against 29 for the tape labels.
        EXPECT_EQ(digits[0].values[2], 37.7f);
    }
}

TEST(display_a380_pfd_altitude, DrumsRollAtTheEndOfTheirPlace)
{
    display_a380 display;
    // The 20-ft drum must show "20" on the window line.
    SetInputs(display, {{"Altitude", MetresAtLeast(20)}});
    std::vector<display_op> tens = Drum(Pfd(display), 31);
    ASSERT_FALSE(tens.empty());
    EXPECT_EQ(tens[0].text, U("20"));
    EXPECT_TRUE(Near(tens[0].values[1], 475 - 14.5f, 1e-2f));

    // At 1995 ft, 5 ft short of 2000, the hundreds and thousands drums roll together. Each shows
    // three digits, 9 over 0 and 1 over 2, while the ten-thousands drum still shows two.
    SetInputs(display, {{"Altitude", 1995 * kFoot}});
    const std::vector<display_op> ops = Pfd(display);
    const std::vector<display_op> hundreds = Drum(ops, -2);
    ASSERT_EQ(hundreds.size(), 3u);
    EXPECT_EQ(hundreds[0].text, U("9"));
    EXPECT_TRUE(Near(hundreds[0].values[1], 475 - 18.85f - 15.08f, 2e-2f)) << hundreds[0].values[1];
    EXPECT_EQ(hundreds[1].text, U("0"));
    const std::vector<display_op> thousands = Drum(ops, -19);
    ASSERT_EQ(thousands.size(), 3u);
    EXPECT_EQ(thousands[0].text, U("1"));
    EXPECT_TRUE(Near(thousands[0].values[1], 475 - 18.85f - 15.08f, 2e-2f)) << thousands[0].values[1];
    EXPECT_EQ(thousands[1].text, U("2"));
    EXPECT_EQ(Drum(ops, -36).size(), 2u);
}

// 549 ft is placed 549 × 0.26909092 = 147.7 above 476, at 623.7, so it stays a tape marker at x
// 407. 550 would reach 624, the top, so it becomes text there. −550 goes to the bottom at 328.
TEST(display_a380_pfd_altitude, SelectedAltitudeMarkerOrText)
{
    const struct
    {
        float64 feet;
        bool standard;
        const char* text;  // null: the marker on the tape
        float32 y;
        int32 alignment;
    } cases[] = {{549, false, nullptr, 0, 0},   {550, false, "550", 624, 2}, {-550, false, "-550", 328, 0x22},
                 {35000, true, "FL350", 624, 2}, {35000, false, "35000", 624, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet);
        display_a380 display;
        // 10668 m is 35000 ft. With standard pressure it reads "FL350", otherwise "35000".
        SetInputs(display, {{"SelectedAltitude", c.standard ? 10668 : c.feet * kFoot},
                            {"StandardPressureSelected", c.standard ? 1.0 : 0.0}});
        const std::vector<display_op> ops = Pfd(display);
        const std::vector<display_op> texts = TextsIn(ops, 468, 470, 300, 700);
        if (c.text)
        {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, U(c.text));
            EXPECT_TRUE(Near(texts[0].values[1], c.y));
            EXPECT_EQ(texts[0].alignment, c.alignment);
            ExpectColour(texts[0], a380_cyan);
            continue;
        }
        EXPECT_TRUE(texts.empty());
        const std::vector<display_op> marker = TextsOf(ops, "549");
        ASSERT_EQ(marker.size(), 1u);
        EXPECT_TRUE(Near(marker[0].values[0], 407));
        EXPECT_TRUE(Near(marker[0].values[1], 476 + 549 * 0.26909092f, 2e-2f));
    }
}

// The width-8 red line runs from 476 − feet × 0.26909092 down to 328. At 100 ft that is 449.1. At
// 600 ft the top would be 314.5, beneath 328, and no line is drawn, nor at 3000.
TEST(display_a380_pfd_altitude, GroundLineWithinReach)
{
    const struct
    {
        float64 feet;
        float32 top;  // 0: no line
    } cases[] = {{600, 0}, {100, 476 - 100 * 0.26909092f}, {0, 476}, {3000, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet);
        display_a380 display;
        SetInputs(display, {{"RadarAltitude", c.feet * kFoot}, {"Altitude", c.feet * kFoot}});
        int lines = 0;
        for (const display_op& op : Pfd(display))
            if (op.name == "Line" && op.values[4] == 8)
            {
                ++lines;
                EXPECT_TRUE(Near(op.values[1], c.top, 1e-2f));
                EXPECT_EQ(op.values[3], 328);
                ExpectColour(op, a380_red);
            }
        EXPECT_EQ(lines, c.top > 0 ? 1 : 0);
    }
}

// ---- vertical speed

TEST(display_a380_pfd_vertical_speed, PointerMarksAndReadout)
{
    const struct
    {
        float64 feet_per_minute;
        // Marks show the scale is not linear: 250 ft/min is 0.125, 1000 is 0.5, 2000 is 0.75 and
        // 6000 reaches full scale, 159.3 px from the centre at 475.
        float32 mark;       // the pointer's tip as the scale's k / 1000
        const char* text;   // null: no readout
        bool yellow;
    } cases[] = {
        // Half a foot per minute above the marks: the readout truncates toward zero.
        {0, 0, nullptr, false},     {250, 0.125f, nullptr, false}, {1000.5, 0.5f, "10", false},
        {1450, 0, "14", false},     {-1450, 0, "-14", false},      {2000.5, 0.75f, "20", false},
        {6000.5, 1, "60", false},   {12000, 1, "99", false},       {-12000, -1, "-99", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet_per_minute);
        display_a380 display;
        SetInputs(display, {{"VerticalSpeed", c.feet_per_minute * kFootPerMinute}});
        const std::vector<display_op> ops = Pfd(display);
        const display_op* pointer = nullptr;
        for (const display_op& op : ops)
            if (op.name == "Line" && op.values[4] == 4 && Near(op.values[0], 551))
                pointer = &op;
        ASSERT_NE(pointer, nullptr);
        // A mark of 0 means unchecked, except in the zero case, so the ±1450 cases test only the
        // readout.
        if (c.mark != 0 || c.feet_per_minute == 0)
        {
            EXPECT_TRUE(Near(pointer->values[3], 475 + c.mark * 159.3f, 0.1f)) << pointer->values[3];
        }
        ExpectColour(*pointer, c.yellow ? a380_yellow : a380_green);
        const std::vector<display_op> readouts = TextsIn(ops, 557, 559, 200, 700);
        ASSERT_EQ(readouts.size(), c.text ? 1u : 0u);
        if (!c.text)
            continue;
        EXPECT_EQ(readouts[0].text, U(c.text));
        ExpectColour(readouts[0], a380_green);
        const float32 tip = pointer->values[3] - 475;
        // The readout sits at the tip, 14.5 lower, and a further 25 lower when descending.
        const float32 expected_y = 475 + tip + (c.feet_per_minute < 0 ? -25.0f : 0.0f) - 29.0f / 2;
        EXPECT_TRUE(Near(readouts[0].values[1], expected_y, 2e-2f)) << readouts[0].values[1];
    }
}

TEST(display_a380_pfd_vertical_speed, ScaleLabels)
{
    display_a380 display;
    // Six labels at x 517 in emission order. The first sits 159.3 below the centre, where the
    // −12000 case's tip lies.
    const std::vector<display_op> labels = TextsIn(Pfd(display), 516, 518, 300, 650);
    ASSERT_EQ(labels.size(), 6u);
    const char* const texts[] = {"6", "2", "1", "1", "2", "6"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(labels[i].text, U(texts[i]));
    EXPECT_TRUE(Near(labels[0].values[1], 475 - 159.3f));
}

// ---- pressure setting and metric altitude

TEST(display_a380_pfd_pressure, StandardHectopascalsOrInches)
{
    const struct
    {
        bool standard;
        bool inches;
        const char* value;
    } cases[] = {{true, false, "STD"}, {false, false, "1013"}, {false, true, "29.92"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        display_a380 display;
        SetInputs(display, {{"PressureSetting", 101325},
                            {"StandardPressureSelected", c.standard ? 1.0 : 0.0},
                            {"PressureSettingUnit", c.inches ? 1.0 : 0.0}});
        const std::vector<display_op> ops = Pfd(display);
        const std::vector<display_op> texts = TextsIn(ops, 400, 460, 257, 259);
        if (c.standard)
        {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, U("STD"));
            EXPECT_EQ(texts[0].values, (std::vector<float32>{435, 258, 26.1f}));
            ExpectColour(texts[0], a380_cyan);
            continue;
        }
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, U("QNH"));
        ExpectColour(texts[0], a380_white);
        EXPECT_EQ(texts[1].text, U(c.value));
        EXPECT_EQ(texts[1].values, (std::vector<float32>{457, 258, 26.1f}));
        ExpectColour(texts[1], a380_cyan);
    }
}

TEST(display_a380_pfd_metric, OnlyWithTheSwitch)
{
    display_a380 display;
    SetInputs(display, {{"Altitude", 10668.4}, {"SelectedAltitude", 3048}});
    EXPECT_TRUE(TextsOf(Pfd(display), " M").empty());
    SetInputs(display, {{"MetricSwitch", 1}});
    const std::vector<display_op> ops = Pfd(display);
    EXPECT_EQ(TextsOf(ops, " M").size(), 2u);
    const std::vector<display_op> metres = TextsOf(ops, "10668");
    ASSERT_EQ(metres.size(), 1u);
    EXPECT_TRUE(Near(metres[0].values[0], 483.07f));
    EXPECT_TRUE(Near(metres[0].values[1], 223));
    ExpectColour(metres[0], a380_green);
    const std::vector<display_op> selected = TextsOf(ops, "3048");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].values, (std::vector<float32>{370, 625, 26.1f}));
    ExpectColour(selected[0], a380_cyan);
}
}  // namespace
