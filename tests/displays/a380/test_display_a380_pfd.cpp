// The A380 primary flight display's reader and its attitude indicator on the recording painter:
// horizon, ground line, radio altitude readout and its colours, flight director, the low-height
// items, the pitch ladder and the bank scale.
#include "a380_display_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
using namespace a380_display_test;

// Every expected coordinate in these tests is an offset from this point, so moving the attitude
// indicator means changing only these two values.
constexpr float32 kCentreX = 244;
constexpr float32 kCentreY = 475;

// Lines (not styled) of the width.
std::vector<display_op> LinesOfWidth(const std::vector<display_op>& ops, float32 width)
{
    // Matches only ops named exactly "Line", so "LineStyled" ops never appear here, and compares
    // values[4] to the width with exact float equality.
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "Line" && op.values[4] == width)
            found.push_back(op);
    return found;
}

// The radio altitude readout: texts of size 29 centred on the readout's point at bank 0.
std::vector<display_op> Readouts(const std::vector<display_op>& ops)
{
    // All five conditions must hold. The 1e-3 tolerance on the position absorbs float rounding. A
    // test that expects exactly one readout depends on no other size-29 centred text sitting at
    // this point.
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "Text" && op.values[2] == 29 && op.alignment == 1 && std::fabs(op.values[0] - kCentreX) < 1e-3f &&
            std::fabs(op.values[1] - (kCentreY - 143.2f)) < 1e-3f)
            found.push_back(op);
    return found;
}

// Pitch 0.5 rad times 57.3 gives 28.65 degrees. Times the 5.0434785 per degree that
// LadderBarsAndLabels uses, that is 144.4957, the horizon offset checked below.
TEST(display_a380_pfd_attitude, HighPitchHidesTheSphereBehindTheLowerBand)
{
    display_a380 display;
    SetInputs(display, {{"PitchAngle", 0.5}});
    const std::vector<display_op> ops = Pfd(display);
    // Checked before any geometry, so an unbalanced op stream fails even when every shape is
    // correct.
    ExpectBalancedPushes(ops);
    // The horizon line of the sphere, 144.5 below the centre.
    bool horizon = false;
    // The horizon must be a width-2 line spanning x from 0 to 732, the full width these lines use,
    // at the pitch-shifted height.
    for (const display_op& op : LinesOfWidth(ops, 2))
        horizon = horizon || (std::fabs(op.values[1] - (kCentreY - 144.49565f)) < 1e-3f && op.values[0] == 0 &&
                              op.values[2] == 732);
    EXPECT_TRUE(horizon);
    // The ground line stays on the lower band line, and the six heading marks stand on it.
    int ground_lines = 0;
    int marks = 0;
    // Each line is tested against two shapes in one pass. One is a full-width line at kCentreY -
    // 105. The other is a vertical line from kCentreY - 113 down to kCentreY - 105, 8 units tall,
    // standing on that band line.
    for (const display_op& op : LinesOfWidth(ops, 2))
    {
        if (op.values[0] == 0 && op.values[2] == 732 && std::fabs(op.values[1] - (kCentreY - 105)) < 1e-3f)
            ++ground_lines;
        if (op.values[0] == op.values[2] && std::fabs(op.values[3] - (kCentreY - 105)) < 1e-3f &&
            std::fabs(op.values[1] - (kCentreY - 113)) < 1e-3f)
            ++marks;
    }
    EXPECT_EQ(ground_lines, 2);  // the band line and the ground line on it
    EXPECT_EQ(marks, 6);
}

// The cases pin the rounding steps. 55 ft reads 60 and 2499 ft reads 2500, both to tens. 12 and 13
// ft read 10 and 15, both to fives. 9.4 ft reads 9, to whole feet. From 2500 ft up there is no
// readout at all.
TEST(display_a380_pfd_attitude, RadioAltitudeReadoutRounding)
{
    const struct
    {
        float32 metres;
        const char* text;  // null: no readout
    } cases[] = {
        {MetresAtLeast(2500), nullptr}, {MetresAtLeast(3000), nullptr}, {MetresAtMost(2499), "2500"},
        {MetresAtLeast(55), "60"},      {MetresAtLeast(12), "10"},      {MetresAtLeast(9.4f), "9"},
        {MetresAtLeast(13), "15"},      {MetresAtLeast(48), "50"},      {0, "0"},
    };
    for (const auto& c : cases)
    {
        // Traces the height in feet (3.28084 ft per metre) because the cases are stated in feet
        // while the input is metres.
        SCOPED_TRACE(c.metres * 3.28084f);
        display_a380 display;
        SetInputs(display, {{"RadarAltitude", c.metres}});
        const std::vector<display_op> readouts = Readouts(Pfd(display));
        // A null text means the readout must be absent, so the size check below is skipped.
        if (!c.text)
        {
            EXPECT_TRUE(readouts.empty());
            continue;
        }
        ASSERT_EQ(readouts.size(), 1u);
        EXPECT_EQ(readouts[0].text, U(c.text));
    }
}

TEST(display_a380_pfd_attitude, RadioAltitudeColourAndDecisionHeight)
{
    // 200 ft is converted to metres in double and narrowed to float. dh is that value back in
    // feet, so it may sit a rounding step away from exactly 200.
    const float32 dh_metres = float32(200 / 3.28084);
    const float32 dh = dh_metres * 3.28084f;
    // Without a decision height the colour switches between 400 and 401 ft. With one entered it
    // switches between DH + 100 and 301. "DH" appears only while descending with a decision height
    // entered, between DH - 50 and DH. At 149 ft, when level or climbing, or with no decision
    // height entered, it is absent.
    const struct
    {
        float32 metres;
        bool dh_entered;
        float32 vertical_speed;
        bool green;
        bool dh_shown;
    } cases[] = {
        {MetresAtMost(400), false, 0, false, false},
        {MetresAtLeast(401), false, 0, true, false},
        {MetresAtMost(dh + 100), true, 0, false, false},
        {MetresAtLeast(301), true, 0, true, false},
        {MetresAtLeast(dh - 50), true, -1, false, true},
        {MetresAtLeast(199), true, -1, false, true},
        {MetresAtMost(149), true, -1, false, false},
        {MetresAtLeast(170), true, 1, false, false},
        {MetresAtLeast(170), true, 0, false, false},
        {MetresAtLeast(170), false, -1, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres * 3.28084f);
        display_a380 display;
        // A fresh display per case, so inputs from one case never carry into the next.
        SetInputs(display, {{"RadarAltitude", c.metres},
                            {"DecisionHeight", dh_metres},
                            {"DecisionHeightEntered", c.dh_entered ? 1.0 : 0.0},
                            {"VerticalSpeed", c.vertical_speed}});
        const std::vector<display_op> ops = Pfd(display);
        const std::vector<display_op> readouts = Readouts(ops);
        ASSERT_EQ(readouts.size(), 1u);
        ExpectColour(readouts[0], c.green ? a380_green : a380_amber);
        std::vector<display_op> dh_texts;
        // Keeps only "DH" texts at the readout's x, ignoring any drawn elsewhere.
        for (const display_op& op : TextsOf(ops, "DH"))
            if (op.values[0] == kCentreX)
                dh_texts.push_back(op);
        ASSERT_EQ(dh_texts.size(), c.dh_shown ? 1u : 0u);
        if (c.dh_shown)
        {
            // The DH text sits 35 units past the readout's y, at the same x and the same size 29.
            EXPECT_EQ(dh_texts[0].values, (std::vector<float32>{kCentreX, kCentreY - 143.2f + 35, 29}));
            ExpectColour(dh_texts[0], a380_amber);
        }
    }
}

// A 30-degree pitch command (30/57.3 rad) must stop at kCentreY + 100. The bank bar's x offset is
// checked on both sides of the centre.
TEST(display_a380_pfd_attitude, FlightDirectorBarsAreClamped)
{
    display_a380 display;
    SetInputs(display, {{"FlightDirectorActive", 1},
                        {"FlightDirectorPitch", 30 / 57.3},
                        {"FlightDirectorBank", -0.5},
                        {"RadarAltitude", 1000}});
    // Width 7.25 picks out the flight director bars. The first is expected to be the horizontal
    // pitch bar, checked by y, and the second the vertical bank bar, checked by x.
    const std::vector<display_op> bars = LinesOfWidth(Pfd(display), 7.25f);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_NEAR(bars[0].values[1], kCentreY + 100, 1e-3f);
    EXPECT_NEAR(bars[0].values[3], kCentreY + 100, 1e-3f);
    EXPECT_NEAR(bars[1].values[0], kCentreX - 60.01029f, 1e-3f);
    EXPECT_NEAR(bars[1].values[2], kCentreX - 60.01029f, 1e-3f);
    ExpectColour(bars[0], a380_green);

    // A bank command 0.5 rad to the right of the bank.
    SetInputs(display, {{"BankAngle", -0.2}, {"FlightDirectorBank", 0.3}});
    // The same display is painted again. Only the sign of the 0.5 rad difference between command
    // and bank changes, and the expected offset flips from -60.01029 to +60.01029.
    const std::vector<display_op> turned = LinesOfWidth(Pfd(display), 7.25f);
    ASSERT_EQ(turned.size(), 2u);
    EXPECT_NEAR(turned[1].values[0], kCentreX + 60.01029f, 1e-3f);
}

// Exactly 30 ft hides the low-height items and shows no flight-phase mark; 30.1 ft the reverse.
TEST(display_a380_pfd_attitude, LowHeightThresholdAtExactlyThirtyFeet)
{
    // Guards the test's premise: if no float in metres converts to exactly 30.0 ft, the boundary
    // case below would test nothing.
    float32 exactly = MetresAtLeast(30);
    ASSERT_EQ(exactly * 3.28084f, 30.0f) << "no input gives exactly 30 ft";
    const struct
    {
        float32 metres;
        bool min_pitch_and_roll_bar;
    } cases[] = {{exactly, false}, {MetresAtLeast(30.1f), true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres * 3.28084f);
        display_a380 display;
        SetInputs(display, {{"RadarAltitude", c.metres},
                            {"LSSwitch", 1},
                            {"ILS1GlideSlopeSignalStrength", 1},
                            {"FlightDirectorActive", 1},
                            {"MinPitch", -0.2},
                            {"StickPosX", 0.5}});
        const std::vector<display_op> ops = Pfd(display);
        int min_pitch = 0;
        // Counts styled lines starting at kCentreX - 34.5, expected to come in a pair when shown.
        for (const display_op& op : ops)
            if (op.name == "LineStyled" && std::fabs(op.values[0] - (kCentreX - 34.5f)) < 1e-3f)
                ++min_pitch;
        EXPECT_EQ(min_pitch, c.min_pitch_and_roll_bar ? 2 : 0);
        // Above 30 ft both flight director bars are drawn. At exactly 30 ft only one remains.
        EXPECT_EQ(LinesOfWidth(ops, 7.25f).size(), c.min_pitch_and_roll_bar ? 2u : 1u);
        // Neither the sidestick corners nor the rollout bar at either height.
        for (const display_op& op : LinesOfWidth(ops, 2))
        {
            // The first check rejects the sidestick frame's lower-left arm. The second rejects any
            // width-2 line running from kCentreY - 80 to kCentreY - 40.
            EXPECT_FALSE(std::fabs(op.values[0] - (kCentreX - 73.2f)) < 1e-3f &&
                         std::fabs(op.values[1] - (kCentreY - 4 + 87)) < 1e-3f);
            EXPECT_FALSE(std::fabs(op.values[1] - (kCentreY - 80)) < 1e-3f &&
                         std::fabs(op.values[3] - (kCentreY - 40)) < 1e-3f);
        }
    }
}

TEST(display_a380_pfd_attitude, SidestickAndRolloutBelowThirtyFeet)
{
    display_a380 display;
    SetInputs(display, {{"RadarAltitude", MetresAtLeast(10)},
                        {"LSSwitch", 1},
                        {"ILS1GlideSlopeSignalStrength", 1},
                        {"FlightDirectorActive", 1},
                        {"FlightDirectorYaw", 0.25},
                        {"StickPosX", 0.5},
                        {"StickPosY", -0.5}});
    const std::vector<display_op> ops = Pfd(display);
    const std::vector<display_op> lines = LinesOfWidth(ops, 2);
    // Compares endpoints within 1e-3 and colour exactly. The first line whose endpoints match
    // decides the result, so a later duplicate with the right colour would not rescue a
    // wrong-coloured first one.
    auto has = [&](float32 x0, float32 y0, float32 x1, float32 y1, const a380_colour& colour) {
        for (const display_op& op : lines)
            if (std::fabs(op.values[0] - x0) < 1e-3f && std::fabs(op.values[1] - y0) < 1e-3f &&
                std::fabs(op.values[2] - x1) < 1e-3f && std::fabs(op.values[3] - y1) < 1e-3f)
            {
                for (int i = 0; i < 4; ++i)
                    if (op.colour[i] != colour[i])
                        return false;
                return true;
            }
        return false;
    };
    // The sidestick symbol's frame is centred 4 units off the sphere centre.
    const float32 sy = kCentreY - 4;
    // The frame's corners sit at (±73.2, ±87) from sy. Each arm is 22.5 long: 73.2 - 50.7 = 22.5
    // and 87 - 64.5 = 22.5.
    EXPECT_TRUE(has(kCentreX - 73.2f, sy + 87, kCentreX - 50.7f, sy + 87, a380_white));
    EXPECT_TRUE(has(kCentreX + 73.2f, sy - 87, kCentreX + 73.2f, sy - 64.5f, a380_white));
    // The cross at (36.6, 43.5) from the symbol's frame.
    EXPECT_TRUE(has(kCentreX + 36.6f + 2, sy + 43.5f + 2, kCentreX + 36.6f + 22.5f, sy + 43.5f + 2, a380_white));
    EXPECT_TRUE(has(kCentreX + 36.6f - 2, sy + 43.5f - 2, kCentreX + 36.6f - 2, sy + 43.5f - 24.5f, a380_white));
    // Rollout bar 30 units left of the centre; no roll bar with the landing system received.
    EXPECT_TRUE(has(kCentreX - 30 - 6, kCentreY - 80, kCentreX - 30 + 6, kCentreY - 80, a380_green));
    EXPECT_EQ(LinesOfWidth(ops, 7.25f).size(), 1u);
}

TEST(display_a380_pfd_attitude, LadderBarsAndLabels)
{
    display_a380 display;
    const std::vector<display_op> ops = Pfd(display);
    std::vector<float32> bars;
    // Ladder bars are styled lines exactly 75 wide centred on kCentreX. The y of each is
    // collected.
    for (const display_op& op : ops)
        if (op.name == "LineStyled" && op.values[0] == kCentreX - 37.5f && op.values[2] == kCentreX + 37.5f)
            bars.push_back(op.values[1]);
    auto has_bar = [&](int32 degrees) {
        for (float32 y : bars)
            if (std::fabs(y - (kCentreY + float32(degrees) * 5.0434785f)) < 1e-3f)
                return true;
        return false;
    };
    // Present ±10, ±50, ±80 and ±90 with absent ±40, ±60 and ±70, plus the total of 13 below,
    // leave 0, ±10, ±20, ±30, ±50, ±80 and ±90 as the only bars.
    for (int32 k : {0, 10, -10, 50, -50, 80, -80, 90, -90})
        EXPECT_TRUE(has_bar(k)) << k;
    for (int32 k : {40, -40, 60, -60, 70, -70})
        EXPECT_FALSE(has_bar(k)) << k;
    EXPECT_EQ(bars.size(), 13u);

    std::vector<display_op> tens;
    // The y > 330 filter drops any "10" text lower on the screen. The remaining four are assumed
    // to come in draw order, so indices 2 and 3 are one label pair.
    for (const display_op& op : TextsOf(ops, "10"))
        if (op.values[1] > 330)
            tens.push_back(op);
    ASSERT_EQ(tens.size(), 4u);
    // 50.434785 is 10 × 5.0434785, the +10 bar. The labels sit 11.6 short of it.
    const float32 y = kCentreY + 50.434785f - 11.6f;
    // The left label is right-aligned (2) ending at -44.5, and the right one is left-aligned (0)
    // starting at +42.5, styled.
    EXPECT_NEAR(tens[2].values[0], kCentreX - 44.5f, 1e-3f);
    EXPECT_NEAR(tens[2].values[1], y, 1e-3f);
    EXPECT_EQ(tens[2].alignment, 2);
    EXPECT_EQ(tens[2].values[2], 23.2f);
    EXPECT_NEAR(tens[3].values[0], kCentreX + 42.5f, 1e-3f);
    EXPECT_NEAR(tens[3].values[1], y, 1e-3f);
    EXPECT_EQ(tens[3].alignment, 0);
    EXPECT_EQ(tens[3].name, "TextStyled");
}

TEST(display_a380_pfd_attitude, BankScaleIndexMarksAndLimits)
{
    display_a380 display;
    const std::vector<display_op> ops = Pfd(display);
    // Index: a black triangle outlined yellow, pointing down at the arc at the top.
    bool index = false;
    // Stops one short of the end so ops[i + 1], the outline that must follow the fill, always
    // exists.
    for (size_t i = 0; i + 1 < ops.size(); ++i)
        if (ops[i].name == "FillTriangle" && std::fabs(ops[i].values[1] - (kCentreY + 145)) < 1e-3f &&
            std::fabs(ops[i].values[0] - kCentreX) < 1e-3f)
        {
            index = true;
            ExpectColour(ops[i], a380_black);
            EXPECT_EQ(ops[i + 1].name, "Polygon");
            ExpectColour(ops[i + 1], a380_yellow);
            EXPECT_EQ(ops[i + 1].values.back(), 3);
        }
    EXPECT_TRUE(index);
    int short_marks = 0, long_marks = 0, borders = 0;
    for (size_t i = 0; i < ops.size(); ++i)
    {
        const display_op& op = ops[i];
        // Scale marks are FillRects 4 wide. Height 8.7 counts as short and 11.6 as long.
        if (op.name != "FillRect" || op.values[2] != 4)
            continue;
        ExpectColour(op, a380_black);
        short_marks += op.values[3] == 8.7f ? 1 : 0;
        long_marks += op.values[3] == 11.6f ? 1 : 0;
        ASSERT_GT(i, 0u);
        // Each mark must come directly after an 8-wide FillRect whose first colour channel is 1.
        // Six marks need six such borders.
        borders += ops[i - 1].name == "FillRect" && ops[i - 1].values[2] == 8 && ops[i - 1].colour[0] == 1 ? 1 : 0;
    }
    EXPECT_EQ(short_marks, 4);
    EXPECT_EQ(long_marks, 2);
    EXPECT_EQ(borders, 6);
    int green = 0, white_45 = 0;
    for (const display_op& op : LinesOfWidth(ops, 2))
    {
        const float32 length = std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]);
        // Only the first two colour channels and y > 400 select the green lines counted here.
        if (op.colour[0] == a380_green[0] && op.colour[1] == a380_green[1] && op.values[1] > 400)
            ++green;
        if (op.colour[0] == 1 && op.colour[1] == 1 && std::fabs(length - 8.7f) < 1e-3f)
            ++white_45;
    }
    EXPECT_EQ(green, 4);
    EXPECT_EQ(white_45, 2);
}

TEST(display_a380_pfd_reader, OtherScreensNamesLeaveThePfdUnchangedAndColoursComeFromThePalette)
{
    display_a380 display;
    SetInputs(display, {{"PitchAngle", 0.1}, {"BankAngle", 0.2}});
    const std::vector<display_op> before = Pfd(display);
    // None of these names belong to the PFD, so the op stream must match the earlier one op for op
    // and the state's Zoom must stay 0.
    SetInputs(display, {{"Zoom", 3}, {"Engine1N1", 0.9}, {"Page", 2}});
    const std::vector<display_op> after = Pfd(display);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(before[i].name, after[i].name);
        EXPECT_EQ(before[i].values, after[i].values);
    }
    EXPECT_EQ(display.state.Zoom, 0);
    // The sphere: sky, then ground, first after the canvas fill.
    ASSERT_GE(after.size(), 8u);
    size_t first = 0;
    // The first FillRect 488 wide, twice kCentreX, starts the sphere. The rect right after it must
    // be the ground.
    while (first < after.size() && !(after[first].name == "FillRect" && after[first].values[2] == 488))
        ++first;
    ASSERT_LT(first + 1, after.size());
    ExpectColour(after[first], a380_sky_blue);
    ExpectColour(after[first + 1], a380_ground_brown);
}

TEST(display_a380_pfd_reader, Conversions)
{
    const struct
    {
        float64 value;
        int32 thrust_lever;
        int32 flap_lever;
        bool flag;
    } cases[] = {{0, 0, 0, false}, {0.5, 0, 1, false}, {0.51, 0, 1, true}, {1.4, 0, 1, true},
                 {1.5, 1, 2, true}, {2.6, 2, 3, true},  {9, 2, 9, true},     {-3, 0, -2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        display_a380 display;
        SetInputs(display, {{"ThrustLeverPosition", c.value},
                            {"FlapLeverPosition", c.value},
                            {"LSSwitch", c.value},
                            {"RadarAltitude", c.value}});
        // The text input is set alongside so each case also checks that a text input reaches its
        // state member.
        SetText(display, "ILS1Identifier", "IABC");
        Pfd(display);
        EXPECT_EQ(display.state.ThrustLeverPosition, c.thrust_lever);
        EXPECT_EQ(display.state.FlapLeverPosition, c.flap_lever);
        EXPECT_EQ(display.state.LSSwitch, c.flag);
        EXPECT_EQ(display.state.RadarAltitude, float32(c.value));
        EXPECT_TRUE(display.state.ILS1Identifier == zvstring("IABC"));
    }
}

TEST(display_a380_pfd_reader, NonFiniteInputsPaintWithoutFailing)
{
    display_a380 display;
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    const float64 inf = std::numeric_limits<float64>::infinity();
    // NaN and both infinities reach pitch, bank, height, heading, the flight director and balance
    // together.
    SetInputs(display, {{"PitchAngle", nan}, {"BankAngle", inf}, {"RadarAltitude", nan}, {"Heading", -inf},
                        {"FlightDirectorActive", 1}, {"FlightDirectorPitch", nan}, {"Balance", inf}});
    const std::vector<display_op> ops = Pfd(display);
    ExpectBalancedPushes(ops);
    // Every painted value must be finite, so no non-finite input may pass through to coordinates
    // or sizes.
    for (const display_op& op : ops)
        for (float32 v : op.values)
            EXPECT_TRUE(std::isfinite(v)) << op.name;
}
}  // namespace

namespace
{
// The screen's table: each name once, each a state member of the same kind.
TEST(display_a380_pfd_reader, EveryEntryIsAStateMemberOfItsKind)
{
    std::set<uint64> names;
    for (const display_a380_state::entry& entry : display_a380::PFDInputs())
    {
        // Uniqueness is by hash, so two names with the same hash would also fail here.
        EXPECT_TRUE(names.insert(entry.hash).second);
        // Each table entry must resolve in the state's own lookup with the same kind and the same
        // member fields.
        const display_a380_state::entry* member = display_a380_state::Find(entry.hash);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->kind, entry.kind);
        EXPECT_EQ(member->number, entry.number);
        EXPECT_EQ(member->flag, entry.flag);
        EXPECT_EQ(member->integer, entry.integer);
        EXPECT_EQ(member->text, entry.text);
    }
    // The three tables of the screen: attitude and configuration, speeds, targets and modes.
    EXPECT_EQ(names.size(), 23u + 17u + 42u);
}
}  // namespace
