// The C90GTx primary flight display's upper middle on the recording painter: the attitude
// indicator (sky and ground, ladder, fade, flight director, roll scale, radio altitude, landing-
// system scales), the flap indicator and the pressure setting.
#include "c90gtx_approach.h"
#include "c90gtx_display_test.h"
#include "displays/c90gtx/display_c90gtx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Named: the suite is compiled in unity batches.
namespace c90gtx_pfd_test
{
using namespace c90gtx_display_test;

// Checks the primary flight display by painting it onto a recorder and matching the recorded
// operations against geometry worked out from the attitude centre (kCentreX, kCentreY) and the
// pitch scale. Each test owns one display_c90gtx, feeds it inputs through Set and records its kPFD
// screen through Paint. Inputs stay on the display between paints, so a case loop carries earlier
// inputs into later cases unless a case sets them again. CollectLadder turns recorded pitch-ladder
// lines and labels back into the degrees they stand for, and several tests run the same arithmetic
// in reverse to predict coordinates.
constexpr float32 kCentreX = 370;
constexpr float32 kCentreY = 725;
// kPerRadian is this value times 57.3 (6.4347825 x 57.3 = 368.713), so both constants use the same
// 57.3-degrees-per-radian convention that the tests use for their angles.
constexpr float32 kPerDegree = 6.4347825f;
constexpr float32 kPerRadian = 368.71304f;

class display_c90gtx_pfd : public testing::Test
{
protected:
    // Writes into the fixture's display, which keeps the value for every later Paint in the same
    // test.
    void Set(const char* name, float64 value) { SetInput(display, name, value); }
    // Records only the kPFD screen. The last test calls Record directly because it also paints
    // kPFDMap.
    std::vector<display_op> Paint() { return Record(display, display_c90gtx::kPFD); }

    display_c90gtx display;
};

// The ten-degree lines (width 2, 45 long) and the labels right of them, by the degrees they stand
// for: y = centre + shift + degrees x 6.4347825.
void CollectLadder(const std::vector<display_op>& ops, float32 shift, std::vector<int>& lines,
                   std::vector<std::pair<int, std::string>>& labels)
{
    // A ten-degree line is found by its width 2 in values[4] and its 45-unit length in x. Other
    // ladder lines have width 1 and are shorter, so they are skipped.
    for (const display_op& op : Named(ops, "LineStyled"))
        if (op.values[4] == 2 && std::fabs(op.values[2] - op.values[0] - 45) < 0.01f)
        {
            // The line must be centred on kCentreX, so it starts half its length (22.5) to the
            // left of the centre.
            EXPECT_NEAR(op.values[0], kCentreX - 22.5f, 0.01f);
            // Removes the centre and the pitch shift, then divides by the scale. With pitch 0, a
            // line at y 789.35 gives (789.35 - 725) / 6.4347825 = 10.
            lines.push_back(int(std::lround((op.values[1] - kCentreY - shift) / kPerDegree)));
        }
    for (const display_op& op : Named(ops, "TextStyled"))
    {
        // Labels are found only by their x, 27.5 right of the centre, which is just past the right
        // end of the 45-long line.
        if (op.values[0] != kCentreX + 27.5f)
            continue;
        // Each label sits 11.6 below its line in y, so 11.6 is added back before converting to
        // degrees.
        const int degrees = int(std::lround((op.values[1] + 11.6f - kCentreY - shift) / kPerDegree));
        // Rounding alone would accept a label a few units off, so this checks that the label lies
        // exactly at its line's degree position.
        EXPECT_NEAR(op.values[1], kCentreY + shift + float32(degrees) * kPerDegree - 11.6f, 0.01f);
        // Size 23.2, alignment 0, at the label's own y. TextAt is only checking size and alignment
        // here.
        EXPECT_TRUE(TextAt(op, kCentreX + 27.5f, op.values[1], 23.2f, 0));
        labels.emplace_back(degrees, Narrow(op.text));
    }
}

TEST_F(display_c90gtx_pfd, LadderAroundThePitchInWholeTens)
{
    // In every case the lines run from t - 50 to t + 30, where t is the pitch in degrees truncated
    // toward zero to whole tens. Labels stay within plus or minus 90 and skip 0.
    const struct
    {
        float32 pitch;
        int first_line, last_line;
        int first_label, last_label;
    } cases[] = {
        {0, -50, 30, -50, 30},
        // t = 80: lines 30 to 110, labels to 90 only.
        {85 / 57.3f, 30, 110, 30, 90},
        {-85 / 57.3f, -130, -50, -90, -50},
        // -0.05 rad: t truncates toward zero to 0, not -10.
        {-0.05f, -50, 30, -50, 30},
        {0.19f, -40, 40, -40, 40},
    };
    for (const auto& c : cases)
    {
        // Repeating the degree arithmetic on the table's cases: 0.19 rad is 10.9 degrees, so t =
        // 10 and the lines run from -40 to 40.
        SCOPED_TRACE(c.pitch);
        Set("PitchAngle", c.pitch);
        std::vector<int> lines;
        std::vector<std::pair<int, std::string>> labels;
        // The ladder moves by -pitch x kPerRadian. A pitch of 0.19 gives a shift of -70.06.
        CollectLadder(Paint(), c.pitch * -kPerRadian, lines, labels);
        std::vector<int> want_lines;
        // One expected line every ten degrees, both ends included.
        for (int k = c.first_line; k <= c.last_line; k += 10)
            want_lines.push_back(k);
        EXPECT_EQ(lines, want_lines);
        // The horizon at 0 has no label, and labels show the size of the angle without a sign: -50
        // is labelled "50".
        std::vector<std::pair<int, std::string>> want_labels;
        for (int k = c.first_label; k <= c.last_label; k += 10)
            if (k != 0)
                want_labels.emplace_back(k, std::to_string(k < 0 ? -k : k));
        EXPECT_EQ(labels, want_labels);
    }
}

TEST_F(display_c90gtx_pfd, EachTenDegreeLineHasItsFiveDegreeLineAndMarks)
{
    std::vector<display_op> lines;
    // The x range from 347 to 393 holds all four lines of each ladder step and excludes the other
    // displays' lines. The pitch is left at the display's initial state.
    for (const display_op& op : Named(Paint(), "LineStyled"))
        if (op.values[0] >= 347 && op.values[0] <= 393)
            lines.push_back(op);
    // There are nine ten-degree steps (-50 to 30). Each step has four lines: the ten-degree line,
    // the five-degree line and two 2.5-degree marks.
    ASSERT_EQ(lines.size(), 9u * 4u);
    // The lines of k = 0: the horizon line, the 5-degree line above and the two 2.5-degree marks.
    const size_t zero = 5 * 4;
    EXPECT_TRUE(Near(lines[zero].values, {347.5f, 725, 392.5f, 725, 2}));
    // The five-degree line is 30 long and width 1. Its offset 32.173912 is 5 x kPerDegree.
    EXPECT_TRUE(Near(lines[zero + 1].values, {355, 725 + 32.173912f, 385, 725 + 32.173912f, 1}));
    // The marks are 7.5 long and sit at 2.5 x kPerDegree = 16.086956 on each side of the line.
    EXPECT_TRUE(Near(lines[zero + 2].values, {366.25f, 725 + 16.086956f, 373.75f, 725 + 16.086956f, 1}));
    EXPECT_TRUE(Near(lines[zero + 3].values, {366.25f, 725 - 16.086956f, 373.75f, 725 - 16.086956f, 1}));
}

TEST_F(display_c90gtx_pfd, SkyAndGroundMoveWithThePitchAndTheWindowClipsThem)
{
    Set("PitchAngle", 0.1);
    const std::vector<display_op> ops = Paint();
    // A pitch of 0.1 rad moves the horizon by -36.87, to y 688.13.
    const float32 p = 0.1f * -kPerRadian;
    ASSERT_GE(ops.size(), 8u);
    // The window's clip must be the third operation recorded, so the sky and ground drawn after it
    // are cut to that rectangle.
    EXPECT_EQ(ops[2].name, "PushClipRect");
    EXPECT_EQ(ops[2].values, (std::vector<float32>{185, 540, 370, 370}));
    const std::vector<display_op> fills = Named(ops, "FillRectStyled");
    ASSERT_EQ(fills.size(), 2u);
    // The two fills meet at the horizon. One starts there and extends 555 in y, and the other
    // covers the 740 that end there.
    EXPECT_TRUE(Near(fills[0].values, {0, kCentreY + p, 740, 555}));
    EXPECT_TRUE(Near(fills[1].values, {0, kCentreY + p - 740, 740, 740}));
    const std::vector<display_op> gradients = Named(ops, "SetGradientLine");
    ASSERT_GE(gradients.size(), 4u);
    // Each gradient runs from the horizon 740 outward, one in each direction, matching the two
    // fills.
    EXPECT_TRUE(Near(gradients[0].values, {370, kCentreY + p, 370, kCentreY + p + 740}));
    EXPECT_TRUE(Near(gradients[1].values, {370, kCentreY + p, 370, kCentreY + p - 740}));
    // The horizon, white, across the window.
    const std::vector<display_op> lines = Named(ops, "Line");
    ASSERT_FALSE(lines.empty());
    // The horizon is the first plain Line recorded. It is width 2 and 1110 long, wider than the
    // clip, so the window trims it.
    EXPECT_TRUE(Near(lines[0].values, {0, kCentreY + p, 1110, kCentreY + p, 2}));
    EXPECT_TRUE(SameColour(lines[0], c90gtx_white));
}

TEST_F(display_c90gtx_pfd, RadioAltitudeReadoutAndLadderFade)
{
    const struct
    {
        // Converted to feet with 3.28084: 300 m gives 984.25 ft, shown as "984". 800 m gives
        // 2624.7 ft, which is above 2500, so there is no readout.
        float32 metres;
        const char* readout;  // null: none
        float32 lower_fade;   // 0: not checked
    } cases[] = {
        {300, "984", -126},
        {0, "0", -126},
        // Exactly 2489 ft and 70 ft: the single-precision product lies just below them.
        {2489 / 3.28084f, "2489", 0},
        {70 / 3.28084f, "70", 0},
        // 2500 ft in single precision: not below the ceiling (its fade end lies on the float
        // boundary of r > 2500 and is not checked).
        {762, nullptr, 0},
        {800, nullptr, -185},
        {std::numeric_limits<float32>::quiet_NaN(), nullptr, -126},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres);
        Set("RadarAltitude", c.metres);
        const std::vector<display_op> ops = Paint();
        std::vector<display_op> readouts;
        for (const display_op& op : Named(ops, "Text"))
            if (op.values[0] == 370 && op.values[1] == 574)
                readouts.push_back(op);
        if (c.readout)
        {
            ASSERT_EQ(readouts.size(), 1u);
            EXPECT_EQ(Narrow(readouts[0].text), c.readout);
            // Size 29, alignment 1, in green.
            EXPECT_TRUE(TextAt(readouts[0], 370, 574, 29, 1));
            EXPECT_TRUE(SameColour(readouts[0], c90gtx_green));
        }
        else
            EXPECT_TRUE(readouts.empty());
        // Only gradients 2 and 3 carry the fade. At 300 m, at 0 m and with no value the fade
        // starts 126 below the centre, while at 800 m it starts at 185.
        if (c.lower_fade != 0)
        {
            const std::vector<display_op> gradients = Named(ops, "SetGradientLine");
            ASSERT_GE(gradients.size(), 4u);
            // Styles A and C, in the bank-rotated frame: from below the centre to 148 above it.
            for (size_t i : {size_t(2), size_t(3)})
                EXPECT_TRUE(Near(gradients[i].values, {370, kCentreY + c.lower_fade, 370, kCentreY + 148}));
        }
    }
}

TEST_F(display_c90gtx_pfd, FlightDirectorBarsStayNearTheCentreAndNearLevel)
{
    const struct
    {
        float32 pitch, bank, command_pitch, command_bank;
        // In every case apex_y is the centre plus (command_pitch - pitch) x kPerRadian, held
        // within 100. For example, pitch 0.2 with command -1 gives -442, held to -100, so the apex
        // is at 625.
        float32 apex_y;  // the left bar's inner point with the bars level
        // In every case bank + turn equals bank - command_bank, held within 0.3491. For example,
        // bank 0.2 with command -1 gives 1.2, held to 0.3491, so the turn is 0.1491.
        float32 turn;    // the bars' rotation relative to the bank
    } cases[] = {
        {0, 0, 1, 0, 825, 0},
        {0, 0, -1, 0, 625, 0},
        {0.1f, 0, 0.05f, 0, kCentreY - 0.1f * kPerRadian + 0.05f * kPerRadian, 0},
        {0.2f, 0, -1, 0, 625, 0},
        {0, 0, 0, 1, kCentreY, -0.3491f},
        {0, 0, 0, -1, kCentreY, 0.3491f},
        {0, 0.2f, 0, -1, kCentreY, 0.1491f},
        {0, 0.1f, 0, 0.05f, kCentreY, -0.05f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pitch << " " << c.bank << " " << c.command_pitch << " "
                                        << c.command_bank);
        // Every input is set again in each case, so nothing carries over from the case before.
        Set("FlightDirectorVisible", 1);
        Set("PitchAngle", c.pitch);
        Set("BankAngle", c.bank);
        Set("FlightDirectorPitch", c.command_pitch);
        Set("FlightDirectorBank", c.command_bank);
        const std::vector<display_op> ops = Paint();
        std::vector<display_op> bars;
        for (const display_op& op : Named(ops, "FillTriangle"))
            if (SameColour(op, c90gtx_light_magenta))
                bars.push_back(op);
        ASSERT_EQ(bars.size(), 2u);
        // The inner point (-10, 0) of the left bar, turned by the bank and the bars' own turn.
        const float32 angle = c.bank + c.turn;
        // The fill triangles are told apart from other triangles by their light magenta colour,
        // and bars[0] must be the left bar.
        EXPECT_NEAR(bars[0].values[0], kCentreX - 10 * std::cos(angle), 0.01f);
        EXPECT_NEAR(bars[0].values[1], c.apex_y - 10 * std::sin(angle), 0.01f);
        // Fill light magenta, outline magenta of width 3.
        std::vector<display_op> outlines;
        for (const display_op& op : Named(ops, "Polygon"))
            if (SameColour(op, c90gtx_magenta) && op.values.size() == 7)
                outlines.push_back(op);
        ASSERT_EQ(outlines.size(), 2u);
        // Each outline polygon has three points and a width, seven values in all, and the width
        // comes last.
        EXPECT_EQ(outlines[0].values.back(), 3);
    }
    // A FlightDirectorVisible value of 0.5 is not enough to show the bars, so no light magenta
    // triangle may be painted.
    Set("FlightDirectorVisible", 0.5);
    for (const display_op& op : Named(Paint(), "FillTriangle"))
        EXPECT_FALSE(SameColour(op, c90gtx_light_magenta));
}

TEST_F(display_c90gtx_pfd, BankPointerTurnsAndTheRollScaleStays)
{
    for (const float32 bank : {0.0f, 0.5f})
    {
        SCOPED_TRACE(bank);
        Set("BankAngle", bank);
        const std::vector<display_op> ops = Paint();
        std::vector<display_op> pointers;
        // The pointer is taken as the first white filled triangle in the recording.
        for (const display_op& op : Named(ops, "FillTriangle"))
            if (SameColour(op, c90gtx_white))
                pointers.push_back(op);
        ASSERT_FALSE(pointers.empty());
        // The tip (-1, 171.05) from the centre, turned by the bank.
        EXPECT_NEAR(pointers[0].values[0], kCentreX - std::cos(bank) - 171.05f * std::sin(bank), 0.01f);
        EXPECT_NEAR(pointers[0].values[1], kCentreY - std::sin(bank) + 171.05f * std::cos(bank), 0.01f);

        // The index at 0, shifted left by one: its first side from the tip.
        bool index = false;
        for (const display_op& op : Named(ops, "Line"))
            index = index || Near(op.values, {369, 896.05f, 374.55f, 905.66288f, 2});
        EXPECT_TRUE(index);
    }
}

TEST_F(display_c90gtx_pfd, RollScaleMarks)
{
    const std::vector<display_op> ops = Paint();
    // The marks lie between the roll radius and 9.6 beyond it; every one is white, width 2.
    int marks = 0;
    for (const display_op& op : Named(ops, "Line"))
    {
        // Both ends of a mark must lie between radius 170 and 181. This selects the marks and
        // excludes the ladder, the horizon and the index's other lines.
        const float32 r0 = std::hypot(op.values[0] - kCentreX, op.values[1] - kCentreY);
        const float32 r1 = std::hypot(op.values[2] - kCentreX, op.values[3] - kCentreY);
        if (r0 > 170 && r0 < 181 && r1 > 170 && r1 < 181)
        {
            ++marks;
            EXPECT_TRUE(SameColour(op, c90gtx_white));
            EXPECT_EQ(op.values[4], 2);
        }
    }
    // Index 3, 10 and 20 four, 30 and 60 four, 45 two open triangles of 3.
    EXPECT_EQ(marks, 3 + 4 + 4 + 6);
    // The long mark at +30 degrees.
    bool thirty = false;
    // The same 1/57.3 per degree as kPerRadian, so this is 30 degrees in radians.
    const float32 a = 30 * 0.017452007f;
    for (const display_op& op : Named(ops, "Line"))
        thirty = thirty || Near(op.values,
                                {kCentreX - std::cos(a) - 171.05f * std::sin(a), kCentreY - std::sin(a) + 171.05f * std::cos(a),
                                 kCentreX - std::cos(a) - 180.66288f * std::sin(a),
                                 kCentreY - std::sin(a) + 180.66288f * std::cos(a), 2},
                                0.02f);
    EXPECT_TRUE(thirty);
}

TEST_F(display_c90gtx_pfd, FixedAircraftSymbolAndWingBars)
{
    const std::vector<display_op> ops = Paint();
    std::vector<display_op> wings;
    for (const display_op& op : Named(ops, "FillTriangle"))
        if (SameColour(op, c90gtx_background) && std::fabs(op.values[1] - kCentreY) < 1 &&
            std::fabs(op.values[0] - kCentreX) < 10)
            wings.push_back(op);
    ASSERT_EQ(wings.size(), 2u);
    // The two wing triangles are mirror images about x 370: 365 and 375, 254 and 486, 312 and 428.
    EXPECT_TRUE(Near(wings[0].values, {365, 725, 254, 695, 312, 695}));
    EXPECT_TRUE(Near(wings[1].values, {375, 725, 428, 695, 486, 695}));
    std::vector<std::vector<float32>> bars;
    for (const display_op& op : Named(ops, "FillRect"))
        if (op.values[1] == 722 || op.values[1] == 724)
            bars.push_back(op.values);
    EXPECT_EQ(bars.size(), 4u);
    // Each wing bar has a 29 x 6 rectangle with a 25 x 2 rectangle inset 2 inside it. bars[3]
    // mirrors bars[1] about x 370 (370 - 211.795 - 25 = 503.205 - 370).
    EXPECT_TRUE(Near(bars[0], {209.79498f, 722, 29, 6}));
    EXPECT_TRUE(Near(bars[1], {211.79498f, 724, 25, 2}));
    EXPECT_TRUE(Near(bars[3], {503.20501f, 724, 25, 2}));
}

TEST_F(display_c90gtx_pfd, LandingSystemScalesFollowOnlyTheNav1GlideSlopeSignal)
{
    // No signal: neither scale, whatever the navigation source.
    Set("NavigationSource", 1);
    Set("NAV1LocalizerSignalStrength", 1);
    Set("NAV1GlideSlopeDeviation", 0.5);
    for (const display_op& op : Named(Paint(), "Circle"))
        EXPECT_FALSE(op.values[2] == 5) << op.values[0] << " " << op.values[1];

    const struct
    {
        float32 glide_slope, localizer;
        float32 diamond_y, diamond_x;
    } cases[] = {
        {0, 0, 0, 0},
        {0.5f, 0.5f, -55.5f, -55.5f},
        {2, 2, -118.5f, -111},
        {-3, -3, 118.5f, 111},
    };
    Set("NavigationSource", 0);
    // Any positive glide-slope strength shows both scales once the navigation source is 0.
    Set("NAV1GlideSlopeSignalStrength", 0.001);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.glide_slope);
        Set("NAV1GlideSlopeDeviation", c.glide_slope);
        Set("NAV1LocalizerDeviation", c.localizer);
        const std::vector<display_op> ops = Paint();
        int dots = 0;
        for (const display_op& op : Named(ops, "Circle"))
            dots += op.values[2] == 5 && op.values[3] == 2 && SameColour(op, c90gtx_white);
        // The eight dots are the two scales' white circles of radius 5 and width 2.
        EXPECT_EQ(dots, 8);
        std::vector<display_op> diamonds;
        for (const display_op& op : Named(ops, "Polygon"))
            if (SameColour(op, c90gtx_green) && op.values.size() == 9)
                diamonds.push_back(op);
        ASSERT_EQ(diamonds.size(), 2u);
        // Top points of the diamonds: the glide slope's 25 tall, the localizer's 15.
        EXPECT_TRUE(Near({diamonds[0].values[0], diamonds[0].values[1], diamonds[0].values[8]},
                         {542.975f, kCentreY + c.diamond_y + 12.5f, 3}));
        EXPECT_TRUE(Near({diamonds[1].values[0], diamonds[1].values[1], diamonds[1].values[8]},
                         {370 + c.diamond_x, 557.025f + 7.5f, 3}));
    }
    // The diamonds' clips: 42 wide right of the glide slope scale, 42 tall above the localizer's.
    std::vector<std::vector<float32>> clips;
    for (const display_op& op : Named(Paint(), "PushClipRect"))
        if (op.values[2] == 42 || op.values[3] == 42)
            clips.push_back(op.values);
    ASSERT_EQ(clips.size(), 2u);
    // The glide slope's clip starts at 725 - 126 and is 252 tall. The localizer's starts at 370 -
    // 126 and is 252 wide. So each diamond can move 126 each way from the centre.
    EXPECT_TRUE(Near(clips[0], {530.95f, 599, 42, 252}));
    EXPECT_TRUE(Near(clips[1], {244, 545, 252, 42}));
}

TEST_F(display_c90gtx_pfd, FlapIndicator)
{
    // The flap indicator is not painted until FlapsTrigger is set.
    EXPECT_TRUE(TextsOf(Paint(), "FLAPS").empty());
    Set("FlapsTrigger", 1);
    const struct
    {
        float32 position, angle;
    } cases[] = {{0, 0.7f}, {0.5f, 0}, {1, -0.7f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        Set("FlapPosition", c.position);
        const std::vector<display_op> ops = Paint();
        const struct
        {
            const char* text;
            float32 x, y;
            int32 alignment;
        } labels[] = {{"UP", 10, 940, 0}, {"FLAPS", 110, 940, 0}, {"DN", 10, 910, 32}};
        for (const auto& label : labels)
        {
            const std::vector<display_op> found = TextsOf(ops, label.text);
            ASSERT_EQ(found.size(), 1u) << label.text;
            EXPECT_TRUE(TextAt(found[0], label.x, label.y, 26.1f, label.alignment));
            EXPECT_TRUE(SameColour(found[0], c90gtx_white));
        }
        std::vector<display_op> arcs;
        for (const display_op& op : Named(ops, "ArcBand"))
            if (op.values[0] == 45 && op.values[1] == 925)
                arcs.push_back(op);
        ASSERT_EQ(arcs.size(), 1u);
        // The arc is centred at (45, 925) with radius 45 and width 2, and runs from -0.7 to 0.7,
        // the same range as the pointer.
        EXPECT_TRUE(Near(arcs[0].values, {45, 925, 45, 2, -0.7f, 0.7f}));
        // The pointer's tip (45, 0) turned from straight right.
        std::vector<display_op> tips;
        for (const display_op& op : Named(ops, "FillTriangle"))
            if (std::hypot(op.values[2] - 45, op.values[3] - 925) > 44.9f &&
                std::hypot(op.values[2] - 45, op.values[3] - 925) < 45.1f)
                tips.push_back(op);
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_NEAR(tips[0].values[2], 45 + 45 * std::cos(c.angle), 0.01f);
        EXPECT_NEAR(tips[0].values[3], 925 + 45 * std::sin(c.angle), 0.01f);
    }
    // Half way: the pointer's bar lies straight right of the centre.
    Set("FlapPosition", 0.5);
    bool bar = false;
    for (const display_op& op : Named(Paint(), "FillRect"))
        bar = bar || Near(op.values, {45, 922, 35, 6});
    EXPECT_TRUE(bar);
}

TEST_F(display_c90gtx_pfd, PressureSettingInInches)
{
    const struct
    {
        float64 pascals;
        const char* text;
    } cases[] = {{101325, "29.92 IN"}, {0, "0.00 IN"}, {std::numeric_limits<float64>::quiet_NaN(), nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pascals);
        Set("QNH", c.pascals);
        const std::vector<display_op> ops = Paint();
        if (!c.text)
        {
            // No setting shows no readout, not 0.00.
            for (const display_op& op : Named(ops, "Text"))
                EXPECT_FALSE(op.values[0] == 655 && op.values[1] == 523) << Narrow(op.text);
            continue;
        }
        const std::vector<display_op> texts = TextsOf(ops, c.text);
        ASSERT_EQ(texts.size(), 1u) << c.text;
        // Size 29, alignment 2, in cyan.
        EXPECT_TRUE(TextAt(texts[0], 655, 523, 29, 2));
        EXPECT_TRUE(SameColour(texts[0], c90gtx_cyan));
    }
}

TEST_F(display_c90gtx_pfd, InputsThatAreNoNumbersPaintFiniteAndBalanced)
{
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    const float64 inf = std::numeric_limits<float64>::infinity();
    // Each bad value overwrites the last one on every input, so the values never mix within one
    // paint.
    for (const float64 bad : {nan, inf, -inf, 1e30, -1e30})
    {
        SCOPED_TRACE(bad);
        // Every number of the approach state, then the flags and selections that show the most.
        for (const c90gtx_approach::number& n : c90gtx_approach::kPFDNumbers)
            Set(n.name, bad);
        for (const char* name : {"FMSLateralDeviation", "FMSTrack", "NAV2Frequency", "NAV2SelectedCourse",
                                 "NAV2LocalizerDeviation", "Vc", "Vlor", "Vfed", "FMSNextWaypointDistance"})
            Set(name, bad);
        // Turns on every flag that adds more painting, so the bad numbers reach as many parts of
        // the display as possible.
        Set("FlightDirectorVisible", 1);
        Set("FlapsTrigger", 1);
        Set("NAV1GlideSlopeSignalStrength", 1);
        Set("FlightDirectorActive", 1);
        Set("NAV1LocalizerSignalStrength", 1);
        // Each navigation source is painted on both primary screens, since the source decides
        // which deviations and courses get drawn.
        for (const int32 source : {0, 1, 2})
        {
            Set("NavigationSource", source);
            for (int32 screen : {display_c90gtx::kPFD, display_c90gtx::kPFDMap})
            {
                const std::vector<display_op> ops = Record(display, screen);
                EXPECT_TRUE(Balanced(ops));
                EXPECT_TRUE(Finite(ops));
            }
        }
    }
}
}  // namespace c90gtx_pfd_test
