// The Q400 head-up display on the recording painter: its walk and canvas, the composition of its
// elements, and the conformal symbology: heading scale, bug and course arrow, pitch ladder,
// reference line, flight path vector with its cues, roll scale and the minimums.
#include "q400_hud_test.h"
#include "q400_pfd_test.h"

#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace q400_hud_screen_test
{
using namespace q400_pfd_test;
using q400_hud_test::FromCompass;
using q400_hud_test::kMetresPerSecondPerKnot;

// Quiet NaN marks "no position" in the case tables. It is tested with std::isnan, because NaN
// compares unequal even to itself, so an equality check against kNone could never pass.
constexpr float32 kNone = std::numeric_limits<float32>::quiet_NaN();
// Screen units per degree of pitch on the ladder: 2048 units per radian at 57.3 degrees to the
// radian gives 2048 / 57.3 = 35.74171. The chevron span 285.9337 is exactly 8 of these.
constexpr float32 kPerDegree = 35.74171f;

// Turns degrees into the radians that every angle input takes, so the case tables can be written
// in degrees.
float64 Degrees(float64 d) { return d * kRadiansPerDegree; }

// The symbology alone, after screen 8's walk.
std::vector<display_op> Symbology(display_q400& display)
{
    // The walk copies the constant inputs into display.state, and the drawing below reads that
    // state. Without it the inputs each test sets would never reach the drawing.
    q400_walk::Walk(display_q400::HeadUpReader(), display.Inputs, display.state);
    display_recorder recorder;
    // Draws into a fresh recorder, so every returned operation comes from this one symbology call,
    // with no canvas setup ahead of it.
    display.DrawAttitudeScreen8(recorder);
    return recorder.ops;
}

// The operations of that name and point count (the trailing width not counted).
std::vector<const display_op*> WithPoints(const std::vector<display_op>& ops, const char* name, size_t points)
{
    // Each point gives an x and a y, and the op ends with one width. A 7-point polygon therefore
    // has 15 values, which is how the heading bug is told apart from the 4-point slip bars that
    // share the name Polygon.
    std::vector<const display_op*> found;
    for (const display_op& op : ops)
        if (op.name == name && op.values.size() == 2 * points + 1)
            found.push_back(&op);
    return found;
}

std::vector<const display_op*> TextsAt(const std::vector<display_op>& ops, float32 x, float32 y, float32 size)
{
    // Text ops carry x, y and size first. The position is matched within 0.05, but the size must
    // be exact, so texts of another size at the same point are not picked up.
    std::vector<const display_op*> found;
    for (const display_op& op : ops)
        if ((op.name == "Text" || op.name == "TextStyled") && Near(op.values[0], x, 0.05f) &&
            Near(op.values[1], y, 0.05f) && op.values[2] == size)
            found.push_back(&op);
    return found;
}

TEST(display_q400_hud, CanvasWithoutClearOrFill)
{
    display_q400 display;
    q400_hud_test::SetUpApproach(display);
    const std::vector<display_op> ops = Record(display, 8);
    ASSERT_FALSE(ops.empty());
    // The canvas is set before anything is drawn and is 1024 square, which makes 512 (the centre
    // used by the other tests) its middle.
    EXPECT_EQ(ops[0].name, "SetCanvasSize");
    EXPECT_EQ(ops[0].values, (std::vector<float32>{1024, 1024}));
    for (const display_op& op : ops)
    {
        if (op.name != "FillRect" && op.name != "FillRectStyled")
            continue;
        // FillRect values are x, y, width and height, so a width and height both at 1024 or more
        // would cover the whole canvas. The head-up screen is expected to leave the canvas
        // unfilled.
        EXPECT_FALSE(op.values[2] >= 1024 && op.values[3] >= 1024) << "a fill of the whole canvas";
    }
    int deepest = 0, last = 0;
    // StackDepth reports through its out arguments the deepest push level reached and the level
    // left after the last op. A final 0 means every push was popped.
    StackDepth(ops, deepest, last);
    EXPECT_LE(deepest, zvpaint::kStackDepth);
    EXPECT_EQ(last, 0);
}

TEST(display_q400_hud, WalkReadsTheFlightPathAndLeavesTheADFReceivers)
{
    display_q400 display;
    // NavigationSource 2.5 checks how the screen-8 reader stores a value between integers. The ADF
    // inputs check what it leaves unread.
    AddConstantInputs(display, {{"FlightPathAngle", -0.05},
                                {"FlightPathTrack", 0.02},
                                {"AccelerationXZ", 0.3},
                                {"FlightPathAngleReference", -0.0523599},
                                {"GroundSpeed", 70},
                                {"NavigationSource", 2.5},
                                {"DecisionHeightFlashing", 1},
                                {"ADF1SignalStrength", 1},
                                {"ADF1Bearing", 1.5},
                                {"ADF2SignalStrength", 1},
                                {"ADF2Bearing", 2.5}});
    SetTextInput(display, "FMS1NextWaypointIdentifier", "WPT01");
    Record(display, 8);
    const display_q400_state& s = display.state;
    EXPECT_EQ(s.FlightPathAngle, -0.05f);
    EXPECT_EQ(s.FlightPathTrack, 0.02f);
    EXPECT_EQ(s.AccelerationXZ, 0.3f);
    EXPECT_EQ(s.FlightPathAngleReference, -0.0523599f);
    EXPECT_EQ(s.GroundSpeed, 70);
    // 2.5 comes out as 3, so the reader does not truncate toward zero when it stores the integer
    // source.
    EXPECT_EQ(s.NavigationSource, 3);
    EXPECT_TRUE(s.DecisionHeightFlashing);
    EXPECT_EQ(zvtest::Narrow(s.FMS1NextWaypointIdentifier), "WPT01");
    // All four ADF inputs were given nonzero values, yet the head-up reader leaves these members
    // at zero.
    EXPECT_EQ(s.ADF1SignalStrength, 0);
    EXPECT_EQ(s.ADF1Bearing, 0);
    EXPECT_EQ(s.ADF2SignalStrength, 0);
    EXPECT_EQ(s.ADF2Bearing, 0);
    // Screen 1 reads the receivers into the same members and leaves the flight path.
    display_q400 pfd;
    AddConstantInputs(pfd, {{"ADF1Bearing", 1.5}, {"FlightPathAngle", -0.05}});
    Record(pfd, 1);
    // The same state members are filled by whichever screen's reader runs, so a test must walk
    // with the reader of the screen it draws.
    EXPECT_EQ(pfd.state.ADF1Bearing, 1.5f);
    EXPECT_EQ(pfd.state.FlightPathAngle, 0);
}

TEST(display_q400_hud, HeadingScaleAroundTheCompassHeading)
{
    const struct
    {
        float64 compass;
        int32 first;  // the seven values from here, every 5 degrees
        // Only multiples of 10 inside the window get labels, as two digits. 0 and 360 show as 36,
        // and values past 360 or below 0 wrap, e.g. 370 as 01 and -10 as 35.
        std::vector<std::pair<int32, const char*>> labels;
    } cases[] = {
        {5, -10, {{-10, "35"}, {0, "36"}, {10, "01"}, {20, "02"}}},
        {355, 340, {{340, "34"}, {350, "35"}, {360, "36"}, {370, "01"}}},
        {182, 165, {{170, "17"}, {180, "18"}, {190, "19"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.compass);
        display_q400 display;
        AddConstantInput(display, "Heading", FromCompass(c.compass));
        const std::vector<display_op> ops = Symbology(display);
        // h is the compass heading in degrees as the display sees it: the radian input is rounded
        // to float32, turned into a bearing by π/2 minus it, and wrapped into [0, 2π) by adding 2π
        // before fmod, then scaled by 57.3. With 180/π instead, h at compass 182 would differ by
        // about 0.0135 degrees, 0.44 units on the scale, far past the 0.05 tolerance below.
        const float64 h =
            std::fmod(3.14159265358979323846 / 2 - float64(float32(FromCompass(c.compass))) + 6.283185307179586,
                      6.283185307179586) *
            57.3;
        int ticks = 0;
        // Ticks are lines from y 512 down to 521. Exactly seven, 5 degrees apart, means the scale
        // shows 30 degrees, from c.first to c.first + 30.
        for (const display_op& op : Named(ops, "Line"))
            ticks += Near(op.values[1], 512) && Near(op.values[3], 521) ? 1 : 0;
        EXPECT_EQ(ticks, 7);
        for (int32 v = c.first; v <= c.first + 30; v += 5)
        {
            // 32.4 units per degree from the centre 512. At compass 5, the value -10 sits about 15
            // degrees left, near 512 - 486 = 26.
            const float32 x = float32(512 + 32.4 * (v - h));
            EXPECT_EQ(Find(ops, "Line", {x, 512, x, 521, 3}, 0.05f).size(), 1u) << v;
        }
        std::vector<std::string> texts;
        // Labels are the 34.8-size texts at y 521, collected in drawing order, so the comparison
        // below also checks that they run left to right.
        for (const display_op& op : Named(ops, "Text"))
            if (Near(op.values[1], 521) && op.values[2] == 34.8f)
            {
                texts.push_back(zvtest::Narrow(zvstring(op.text.c_str())));
                EXPECT_EQ(op.alignment, 1);
            }
        ASSERT_EQ(texts.size(), c.labels.size());
        for (size_t i = 0; i < c.labels.size(); ++i)
        {
            EXPECT_EQ(texts[i], c.labels[i].second);
            const float32 x = float32(512 + 32.4 * (c.labels[i].first - h));
            EXPECT_EQ(TextsAt(ops, x, 521, 34.8f).size(), 1u) << c.labels[i].second;
        }
    }
}

TEST(display_q400_hud, SelectedHeadingBugAndCourseArrow)
{
    // Positions follow 512 + 32.4 per degree: a bug 10 degrees right sits at 836, one 14 left at
    // 512 - 453.6, and an arrow 5 right at 674.01, 5 left at 349.99. A bug 14 degrees off is drawn
    // but not at 16 or 20. An arrow beyond the window is held at 827 on the right or 199 on the
    // left and drawn dashed.
    const struct
    {
        float64 selected_right;  // degrees right of the heading
        float64 course_right;
        float32 bug_x;  // kNone: no bug
        float32 arrow_x;
        bool dashed;
    } cases[] = {
        {20, 0, kNone, 512, false},    {10, 5, 836, 674.01f, false}, {-14, -5, 512 - 453.6f, 349.99f, false},
        {-16, 30, kNone, 827, true},   {0, -30, 512, 199, true},     {180, 170, kNone, 827, true},
        // 10 degrees is past the window's right side (315 units, 9.7 degrees): held and dashed.
        {0, 10, 512, 827, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.selected_right) + " " + std::to_string(c.course_right));
        display_q400 display;
        // Subtracting an angle from the radian heading moves a value clockwise, so Degrees(right)
        // below the heading lands right of centre on the scale.
        const float64 heading = 0.6;
        AddConstantInputs(display, {{"Heading", heading},
                                    {"SelectedHeading", heading - Degrees(c.selected_right)},
                                    {"NavigationSource", 1},
                                    {"NAV1SelectedCourse", heading - Degrees(c.course_right)},
                                    {"FlightPathAngleReference", Degrees(-3)}});
        const std::vector<display_op> ops = Symbology(display);
        // The bug is the only 7-point Polygon, and its first point lies at y 515.
        const std::vector<const display_op*> bugs = WithPoints(ops, "Polygon", 7);
        if (std::isnan(c.bug_x))
            EXPECT_TRUE(bugs.empty());
        else
        {
            ASSERT_EQ(bugs.size(), 1u);
            EXPECT_NEAR(bugs[0]->values[0], c.bug_x, 0.05f);
            EXPECT_NEAR(bugs[0]->values[1], 515, 0.01f);
        }
        // The black blank under the arrow, then the arrow in white.
        const std::vector<const display_op*> blank = Find(ops, "FillRect", {c.arrow_x - 97.2f, 509, 194.4f, 6}, 0.05f);
        ASSERT_EQ(blank.size(), 1u);
        ExpectColour(*blank[0], q400_black);
        // The solid arrow is one 6-point polyline: the shaft from 476 to 494, a head 10 either
        // side at 494 down to the tip at 512, and back to the shaft.
        const std::vector<const display_op*> solid = WithPoints(ops, "Polyline", 6);
        int pieces = 0;
        // Dashed pieces are LineStyled ops starting within 10 units of the arrow's x and between y
        // 476 and 512, the box the solid arrow fills. The .01 margins absorb float rounding at the
        // edges.
        for (const display_op& op : Named(ops, "LineStyled"))
        {
            const bool beside = std::fabs(op.values[0] - c.arrow_x) <= 10.01f;
            pieces += beside && op.values[1] <= 512.01f && op.values[1] >= 475.99f ? 1 : 0;
        }
        if (c.dashed)
        {
            EXPECT_TRUE(solid.empty());
            // Only a lower bound is checked; the exact count of dash pieces is left open.
            EXPECT_GE(pieces, 4);
        }
        else
        {
            ASSERT_EQ(solid.size(), 1u);
            EXPECT_TRUE(NearValues(solid[0]->values, {c.arrow_x, 476, c.arrow_x, 494, c.arrow_x + 10, 494, c.arrow_x,
                                                      512, c.arrow_x - 10, 494, c.arrow_x, 494, 3},
                                   0.05f));
            ExpectColour(*solid[0], q400_white);
            EXPECT_EQ(pieces, 0);
        }
    }
}

TEST(display_q400_hud, CourseOfTheFMSWithoutAWaypointPointsNorth)
{
    // Source 0 reads FMS1 and source 3 reads FMS2. With no next waypoint, the arrow stands at 512,
    // straight ahead on a north heading, instead of at 674.01 where the 5-degree FMS track puts
    // it. Source 4 draws no arrow.
    const struct
    {
        int32 source;
        const char* waypoint;
        float32 arrow_x;
    } cases[] = {{0, "", 512}, {0, "WPT01", 674.01f}, {3, "", 512}, {3, "WPT02", 674.01f}, {4, "", NAN}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.source) + c.waypoint);
        display_q400 display;
        AddConstantInputs(display, {{"Heading", FromCompass(0)},
                                    {"NavigationSource", float64(c.source)},
                                    {"FMS1Track", FromCompass(5)},
                                    {"FMS2Track", FromCompass(5)}});
        // The waypoint identifier goes to the FMS that the case's source reads.
        SetTextInput(display, c.source == 3 ? "FMS2NextWaypointIdentifier" : "FMS1NextWaypointIdentifier", c.waypoint);
        const std::vector<display_op> ops = Symbology(display);
        // Any other source selects none: no arrow anywhere.
        int arrows = 0;
        // Arrows are counted by their blank: a 4-value FillRect at y 509 and width 194.4, whatever
        // its x.
        for (const display_op& op : Named(ops, "FillRect"))
            arrows += op.values.size() == 4 && Near(op.values[1], 509) && Near(op.values[2], 194.4f) ? 1 : 0;
        EXPECT_EQ(arrows, std::isnan(c.arrow_x) ? 0 : 1);
        if (!std::isnan(c.arrow_x))
        {
            EXPECT_EQ(Find(ops, "FillRect", {c.arrow_x - 97.2f, 509, 194.4f, 6}, 0.05f).size(), 1u);
        }
    }
}

TEST(display_q400_hud, PitchLadderLinesChevronsAndSignedLabels)
{
    const struct
    {
        // Multiples of 5 appear only from -20 to 25; beyond that the ladder shows tens, e.g. -25
        // and 35 are absent at pitch 0. At -60 and 85 only tens show, out to ±90.
        float64 pitch;
        std::set<int32> lines;
    } cases[] = {
        {0, {-50, -40, -30, -20, -15, -10, -5, 5, 10, 15, 20, 25, 30}},
        {10, {-40, -30, -20, -15, -10, -5, 5, 10, 15, 20, 25, 30, 40}},
        {-60, {-90, -80, -70, -60, -50, -40, -30}},
        {85, {30, 40, 50, 60, 70, 80, 90}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pitch);
        display_q400 display;
        AddConstantInput(display, "PitchAngle", Degrees(c.pitch));
        const std::vector<display_op> ops = Symbology(display);
        // 2048 units per radian of pitch, with the pitch first rounded to float32. At pitch 10 the
        // horizon stands at 512 - 357.44 = 154.56.
        const float32 horizon = float32(512 - 2048 * float32(Degrees(c.pitch)));
        std::set<int32> lines;
        for (int32 v = -90; v < 100; v += 5)
        {
            const float32 y = horizon + kPerDegree * float32(v);
            const float32 tick = v < 0 ? 10.0f : -10.0f;
            // A line counts only when both end ticks are found. The check above each continue
            // requires the two ends to agree.
            const bool left = !Find(ops, "LineStyled", {416, y, 416, y + tick, 3}, 0.05f).empty();
            const bool right = !Find(ops, "LineStyled", {608, y, 608, y + tick, 3}, 0.05f).empty();
            EXPECT_EQ(left, right) << v;
            if (!left)
                continue;
            lines.insert(v);
            // Solid above the horizon, 12 on and 12 off below it.
            if (v > 0)
                EXPECT_EQ(Find(ops, "LineStyled", {416, y, 476, y, 3}, 0.05f).size(), 1u) << v;
            else
            {
                EXPECT_EQ(Find(ops, "LineStyled", {416, y, 428, y, 3}, 0.05f).size(), 1u) << v;
                EXPECT_EQ(Find(ops, "LineStyled", {440, y, 452, y, 3}, 0.05f).size(), 1u) << v;
            }
            // Each line's label is its signed value, drawn twice as styled text: at x 405, 11
            // units outside the left end 416, and at 616, 8 units outside the right end 608.
            const std::string label = std::to_string(v);
            std::vector<const display_op*> labels;
            for (const display_op* op : FindTexts(ops, label.c_str()))
                if (op->name == "TextStyled")
                    labels.push_back(op);
            ASSERT_EQ(labels.size(), 2u) << v;
            EXPECT_TRUE(NearValues(labels[0]->values, {405, y, 34.8f}, 0.05f));
            EXPECT_EQ(labels[0]->alignment, 18);
            EXPECT_TRUE(NearValues(labels[1]->values, {616, y, 34.8f}, 0.05f));
            EXPECT_EQ(labels[1]->alignment, 16);
        }
        EXPECT_EQ(lines, c.lines);
        // The zero line has no styled label, so any "0" text found comes from some other element.
        for (const display_op* op : FindTexts(ops, "0"))
            EXPECT_NE(op->name, "TextStyled");
        // The chevrons: down to the horizon at 30, up to it at -20, with the ladder.
        std::vector<std::pair<float32, float32>> chevrons;
        // Each chevron is kept as its first point's y and the step to its second point. The
        // expected step is 8 × kPerDegree = 285.9337, negative for -20 and positive for 30, with
        // -20 drawn first.
        for (const display_op* op : WithPoints(ops, "PolygonStyled", 6))
            chevrons.push_back({op->values[1], op->values[3] - op->values[1]});
        std::vector<std::pair<float32, float32>> expected;
        if (c.lines.count(-20))
            expected.push_back({horizon - 20 * kPerDegree, -285.9337f});
        if (c.lines.count(30))
            expected.push_back({horizon + 30 * kPerDegree, 285.9337f});
        ASSERT_EQ(chevrons.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR(chevrons[i].first, expected[i].first, 0.05f);
            EXPECT_NEAR(chevrons[i].second, expected[i].second, 0.05f);
        }
    }
}

TEST(display_q400_hud, ReferenceFlightPathLine)
{
    display_q400 display;
    // A colour that the test sets here, so the reference dashes can be picked from the other
    // LineStyled ops by exact colour.
    display.PaintStyle[display_q400::kPlainStyle].SetColor(0.5f, 0.6f, 0.7f, 1);
    AddConstantInput(display, "FlightPathAngleReference", Degrees(-3));
    const std::vector<display_op> ops = Symbology(display);
    // -3 × kRadiansPerDegree × 57.3 ≈ -3.0002 degrees, so y ≈ 512 - 107.23 = 404.77.
    const float32 y = float32(512 + kPerDegree * (-3 * kRadiansPerDegree * 57.3));
    // The reference value is printed with two decimals, twice: at 321, 15 left of the line's start
    // 336, and at 703, 15 right of its end 688.
    const std::vector<const display_op*> values = FindTexts(ops, "-3.00");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(NearValues(values[0]->values, {321, y, 34.8f}, 0.05f));
    EXPECT_EQ(values[0]->alignment, 18);
    EXPECT_TRUE(NearValues(values[1]->values, {703, y, 34.8f}, 0.05f));
    EXPECT_EQ(values[1]->alignment, 16);
    // 20 on, 18 off from the left end, in the plain style.
    const float32 plain[4] = {0.5f, 0.6f, 0.7f, 1};
    const std::vector<display_op> styled = Named(ops, "LineStyled");
    std::vector<const display_op*> dashes;
    for (const display_op& op : styled)
        if (Near(op.values[1], y, 0.05f) && std::equal(op.colour, op.colour + 4, plain))
            dashes.push_back(&op);
    // With a 38-unit period (20 on, 18 off) from 336, the tenth dash starts at 336 + 9 × 38 = 678
    // and is cut at the line's end 688, so it is only 10 long.
    ASSERT_EQ(dashes.size(), 10u);
    EXPECT_TRUE(NearValues(dashes[0]->values, {336, y, 356, y, 3}, 0.05f));
    EXPECT_TRUE(NearValues(dashes[1]->values, {374, y, 394, y, 3}, 0.05f));
    EXPECT_TRUE(NearValues(dashes[9]->values, {678, y, 688, y, 3}, 0.05f));
}

class display_q400_hud_styles : public painter_fixture
{
};

TEST_F(display_q400_hud_styles, FlightPathVectorSolidWithItsMaskOrDashedWhereHeld)
{
    // Track 3 moves the vector 3 × 32.4 = 97.21 units to 414.79, the heading scale's spacing. 2
    // degrees of pitch is 2048 × 0.0349 = 71.49 units. Beyond the window the vector is held at x
    // 279 or 747 and y 197 or 669.
    const struct
    {
        float64 below;  // degrees below the pitch attitude
        float64 track;  // degrees of the path right of the heading
        float32 x, y;   // where the vector stands
        bool held;
    } cases[] = {
        {2, 0, 512, 512 - 71.49f, false},  {10, 0, 512, 197, true},    {-5, 0, 512, 669, true},
        {0, 3, 414.79f, 512, false},       {0, 10, 279, 512, true},    {-10, 10, 279, 669, true},
        {10, -10, 747, 197, true},         {0, 0, 512, 512, false},
        // Held as far past the right side as below the bottom: still held.
        {11.6103, -10.3388, 747, 197, true},
    };
    // The last case overshoots both ways by about 100 units: 10.3388 × 32.4 ≈ 335 against 235 to
    // the side at 747, and 2048 × 0.2026 rad ≈ 415 against 315 to y 197. It is held at the corner.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.below) + " " + std::to_string(c.track));
        display_q400 display;
        display.LoadResources(zvstring());
        AddConstantInputs(display, {{"PitchAngle", 0.1},
                                    {"FlightPathAngle", 0.1 - Degrees(c.below)},
                                    {"FlightPathTrack", Degrees(c.track)}});
        const std::vector<display_op> ops = Symbology(display);
        // The solid vector is a background-coloured disc of radius 20 under its ring, a ring of
        // width 3, and the wing from x+38 to x+70 at y-20.
        const std::vector<display_op> discs = Named(ops, "FillCircle");
        const std::vector<const display_op*> circle = Find(ops, "Circle", {c.x, c.y, 20, 3}, 0.05f);
        const std::vector<const display_op*> wing =
            Find(ops, "Line", {c.x + 38, c.y - 20, c.x + 70, c.y - 20, 3}, 0.05f);
        if (c.held)
        {
            EXPECT_TRUE(discs.empty());
            EXPECT_TRUE(circle.empty());
            EXPECT_TRUE(wing.empty());
            int dashed = 0;
            // The held vector's ring is made of ArcBands at the same centre, radius and width. The
            // start and end angles are taken from the op itself, so only those three are matched.
            // Each band spans π/8, and eight of them cover half the circle.
            for (const display_op& op : Named(ops, "ArcBand"))
                if (NearValues(op.values, {c.x, c.y, 20, 3, op.values[4], op.values[5]}, 0.05f))
                {
                    ++dashed;
                    EXPECT_NEAR(op.values[5] - op.values[4], 3.14159265f / 8, 1e-4f);
                }
            EXPECT_EQ(dashed, 8);
            // The outer wing's first 6-unit dash.
            EXPECT_EQ(Find(ops, "LineStyled", {c.x + 38, c.y - 20, c.x + 44, c.y - 20, 3}, 0.05f).size(), 1u);
        }
        else
        {
            ASSERT_EQ(discs.size(), 1u);
            EXPECT_TRUE(NearValues(discs[0].values, {c.x, c.y, 20}, 0.05f));
            ExpectColour(discs[0], q400_background);
            EXPECT_EQ(circle.size(), 1u);
            EXPECT_EQ(wing.size(), 1u);
            // When solid, no ArcBand is drawn anywhere.
            EXPECT_EQ(Named(ops, "ArcBand").size(), 0u);
        }
    }
}

TEST(display_q400_hud, SpeedErrorAndAccelerationChevronAtTheVector)
{
    // s is the speed bar's height. 3 m/s below V2 gives -46.6926, i.e. 15.5642 per m/s. 10 above
    // would be 155.6 and 40 below far more, and both stop at ±120.
    const struct
    {
        float64 above_v2;  // m/s
        float64 acceleration;
        float32 s;
    } cases[] = {{10, 0, 120}, {0, 0, 0}, {-3, 0.5, -46.6926f}, {-40, -1, -120}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.above_v2);
        display_q400 display;
        AddConstantInputs(display, {{"PitchAngle", 0.05},
                                    {"FlightPathAngle", 0.05},
                                    {"V2", 60},
                                    {"IndicatedAirspeed", 60 + c.above_v2},
                                    {"AccelerationXZ", c.acceleration}});
        const std::vector<display_op> ops = Symbology(display);
        // The bar is a polyline from (452, 492) along x 452 by s, across to 460, and back up to
        // 492.
        EXPECT_EQ(Find(ops, "Polyline", {452, 492, 452, 492 + c.s, 460, 492 + c.s, 460, 492, 3}, 0.01f).size(), 1u);
        // The acceleration chevron's tip sits at x 402 and y 512 + 160 per unit of AccelerationXZ,
        // so 0.5 gives 592. Its two strokes run 30 left and 15 up and down.
        const float32 y = 512 + 160 * float32(c.acceleration);
        EXPECT_EQ(Find(ops, "Line", {402, y, 372, y + 15, 3}, 0.01f).size(), 1u);
        EXPECT_EQ(Find(ops, "Line", {402, y, 372, y - 15, 3}, 0.01f).size(), 1u);
    }
}

TEST(display_q400_hud, RollScaleMarksAndSlipIndicatorsByBank)
{
    // The two 45-degree triangles appear from 40 degrees of bank but not at 34. The 60-degree
    // ticks appear from 55. Both slip bars vanish at 70 either way.
    const struct
    {
        float64 bank;
        bool forty_five;
        bool sixty;
        bool slips;
    } cases[] = {{0, false, false, true},  {34, false, false, true}, {40, true, false, true},
                 {55, true, true, true},   {70, true, true, false},  {-70, true, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bank);
        display_q400 display;
        AddConstantInputs(display, {{"BankAngle", Degrees(c.bank)}, {"AccelerationY", 0.5}});
        const std::vector<display_op> ops = Symbology(display);
        EXPECT_EQ(Named(ops, "FillTriangle").size(), c.forty_five ? 2u : 0u);
        // A tick runs from radius 140.8 to 154.88 about the centre, at the mark's angle. Only one
        // side is checked, and the 30-degree tick is expected at every bank.
        for (const float32 degrees : {30.0f, 60.0f})
        {
            const float32 s = std::sin(float32(Degrees(degrees)));
            const float32 co = std::cos(float32(Degrees(degrees)));
            const size_t ticks = Find(ops, "Line", {512 - 140.8f * s, 512 + 140.8f * co, 512 - 154.88f * s,
                                                    512 + 154.88f * co, 3},
                                      0.05f)
                                     .size();
            EXPECT_EQ(ticks, degrees == 30 || c.sixty ? 1u : 0u) << degrees;
        }
        // The bar under the roll pointer and the one at the flight path vector.
        const std::vector<const display_op*> slips = WithPoints(ops, "Polygon", 4);
        EXPECT_EQ(slips.size(), c.slips ? 2u : 0u);
        if (c.slips && c.bank == 0)
        {
            // Moved sideways by 23.448 and 26.448 units per m/s^2 of lateral acceleration.
            const float32 bar = 512 + 23.448f * 0.5f;
            // The bar is a trapezoid, 16.33 wide at y 627.05 and 12.95 wide at 637.05, shifted by
            // the lateral acceleration.
            EXPECT_TRUE(NearValues(slips[0]->values, {bar + 6.4768f, 637.0451f, bar + 8.1664f, 627.0451f, bar - 8.1664f,
                                                      627.0451f, bar - 6.4768f, 637.0451f, 3},
                                   0.01f));
            const float32 ball = 512 + 26.448f * 0.5f;
            EXPECT_TRUE(NearValues(slips[1]->values, {ball + 6.4768f, 482, ball + 8.1664f, 470, ball - 8.1664f, 470,
                                                      ball - 6.4768f, 482, 3},
                                   0.01f));
        }
    }
}

TEST(display_q400_hud, RadioAltitudeAndMinimums)
{
    // 2497 feet reads 2495, a multiple of 5, and at 2500 no readout is drawn. The DH alert shows
    // with the radio height below the decision height; while flashing, it follows the Flasher
    // input. The MDA alert shows with Altitude below the minimum descent altitude.
    const struct
    {
        float64 radio_feet;
        float64 decision_feet;
        float64 altitude_feet;
        float64 descent_feet;
        bool flashing;
        bool flasher;
        const char* radio;  // null: no readout
        bool dh_alert;
        bool mda_alert;
    } cases[] = {
        {2497, 0, 0, 0, false, false, "2495", false, false},
        {2500, 0, 0, 0, false, false, nullptr, false, false},
        {150, 200, 0, 0, false, false, "150", true, false},
        {150, 200, 0, 0, true, false, "150", false, false},
        {150, 200, 0, 0, true, true, "150", true, false},
        {250, 200, 0, 0, false, false, "250", false, false},
        {3000, 0, 1000, 1500, false, false, nullptr, false, true},
        {3000, 0, 2000, 1500, false, false, nullptr, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.radio_feet) + " " + std::to_string(c.decision_feet) + " " +
                     std::to_string(c.descent_feet));
        display_q400 display;
        // Every input is in metres, converted from the table's feet.
        AddConstantInputs(display, {{"RadarAltitude", c.radio_feet * kMetresPerFoot},
                                    {"DecisionHeight", c.decision_feet * kMetresPerFoot},
                                    {"Altitude", c.altitude_feet * kMetresPerFoot},
                                    {"MinimumDescentAltitude", c.descent_feet * kMetresPerFoot},
                                    {"DecisionHeightFlashing", c.flashing ? 1.0 : 0.0},
                                    {"MinimumDescentAltitudeFlashing", c.flashing ? 1.0 : 0.0},
                                    {"Flasher", c.flasher ? 1.0 : 0.0}});
        const std::vector<display_op> ops = Symbology(display);
        const std::vector<const display_op*> radio = TextsAt(ops, 652, 352, 46.4f);
        ASSERT_EQ(radio.size(), c.radio ? 1u : 0u);
        if (c.radio)
        {
            EXPECT_EQ(radio[0]->text, U(c.radio));
            EXPECT_EQ(radio[0]->alignment, 2);
            ExpectColour(*radio[0], q400_white);
        }
        const std::vector<const display_op*> dh = TextsAt(ops, 422, 562, 46.4f);
        ASSERT_EQ(dh.size(), c.dh_alert ? 1u : 0u);
        if (c.dh_alert)
        {
            EXPECT_EQ(dh[0]->text, U("DH"));
            EXPECT_EQ(dh[0]->alignment, 2);
            ExpectColour(*dh[0], q400_white);
        }
        const std::vector<const display_op*> mda = TextsAt(ops, 602, 562, 46.4f);
        ASSERT_EQ(mda.size(), c.mda_alert ? 1u : 0u);
        if (c.mda_alert)
        {
            EXPECT_EQ(mda[0]->text, U("MDA"));
            EXPECT_EQ(mda[0]->alignment, 0);
        }
        // The readouts while a minimum is set, name and feet at one point.
        const std::vector<const display_op*> dh_readout = TextsAt(ops, 248, 252, 29);
        // The name, with a leading space, and the value are drawn at one anchor with different
        // alignments. Neither is drawn while the minimum is zero.
        ASSERT_EQ(dh_readout.size(), c.decision_feet > 0 ? 2u : 0u);
        if (c.decision_feet > 0)
        {
            EXPECT_EQ(dh_readout[0]->text, U(" DH"));
            EXPECT_EQ(dh_readout[0]->alignment, 16);
            // The value is printed in whole feet, e.g. 200 as "200".
            EXPECT_EQ(dh_readout[1]->text, U(std::to_string(int(c.decision_feet)).c_str()));
            EXPECT_EQ(dh_readout[1]->alignment, 18);
            ExpectColour(*dh_readout[1], q400_white);
        }
        const std::vector<const display_op*> mda_readout = TextsAt(ops, 758, 252, 29);
        ASSERT_EQ(mda_readout.size(), c.descent_feet > 0 ? 2u : 0u);
        if (c.descent_feet > 0)
        {
            EXPECT_EQ(mda_readout[0]->text, U(" MDA"));
            EXPECT_EQ(mda_readout[1]->text, U(std::to_string(int(c.descent_feet)).c_str()));
        }
    }
}

TEST(display_q400_hud, MarkerLetterAndFlightDirectorCue)
{
    // MarkerBeacon 1, 2 and 3 give O, M and I, and 0 draws nothing. 5 still draws a text: a single
    // space.
    const struct
    {
        float64 marker;
        const char* letter;  // null: none
    } markers[] = {{0, nullptr}, {1, "O"}, {2, "M"}, {3, "I"}, {5, " "}};
    for (const auto& m : markers)
    {
        SCOPED_TRACE(m.marker);
        display_q400 display;
        AddConstantInput(display, "MarkerBeacon", m.marker);
        const std::vector<display_op> ops = Symbology(display);
        const std::vector<const display_op*> letter = TextsAt(ops, 512, 572, 46.4f);
        ASSERT_EQ(letter.size(), m.letter ? 1u : 0u);
        if (m.letter)
        {
            EXPECT_EQ(letter[0]->text, U(m.letter));
            EXPECT_EQ(letter[0]->alignment, 1);
        }
    }
    const struct
    {
        // 2 degrees above moves the cue 2048 × 0.0349 = 71.49 units, but 40 degrees either way
        // stops at 714.8342, i.e. 20 × kPerDegree. With the director off, no cue is drawn.
        bool on;
        float64 above;  // commanded pitch above the pitch, degrees
        float32 dy;
    } cues[] = {{true, 2, 71.4887f}, {true, 40, 714.8342f}, {true, -40, -714.8342f}, {false, 2, 0}};
    for (const auto& c : cues)
    {
        SCOPED_TRACE(std::to_string(c.on) + " " + std::to_string(c.above));
        display_q400 display;
        AddConstantInputs(display, {{"FlightDirectorActive", c.on ? 1.0 : 0.0},
                                    {"PitchAngle", 0.05},
                                    {"FlightDirectorPitch", 0.05 + Degrees(c.above)},
                                    {"FlightDirectorBank", Degrees(-90)}});
        const std::vector<display_op> ops = Symbology(display);
        // The cue is a circle of radius 12 centred at x 512, dy below the centre.
        EXPECT_EQ(Find(ops, "Circle", {512, 512 + c.dy, 12, 3}, 0.05f).size(), c.on ? 1u : 0u);
        // Turned by the bank less the commanded bank: the bars stand upright.
        EXPECT_EQ(Find(ops, "Line", {512, 512 + c.dy + 12, 512, 512 + c.dy + 20, 3}, 0.05f).size(), c.on ? 1u : 0u);
    }
}

// Stub elements of the composition: each notes its place.
std::vector<int> called;

// Each instance appends its index and records one Line whose first value is that index, so the
// call order and the op count can both be checked. The file-scope vector must be cleared before
// each composition.
template <int I>
void OrderStub(display_q400&, display_recorder& paint)
{
    called.push_back(I);
    paint.Line(float32(I), 0, 0, 0, 1);
}

TEST(display_q400_hud, CompositionSetsTheCanvasThenCallsEachElement)
{
    // Seven stubs stand in the slots of the composition table in place of the real elements.
    static constexpr display_q400::element_painter<display_recorder> stubs[] = {
        OrderStub<0>, OrderStub<1>, OrderStub<2>, OrderStub<3>, OrderStub<4>, OrderStub<5>, OrderStub<6>};
    display_q400 display;
    display_recorder recorder;
    called.clear();
    display.ComposeHeadUpDisplay(recorder, stubs);
    EXPECT_EQ(called, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Eight ops: SetCanvasSize plus one line per stub. The composition records nothing else of its
    // own.
    ASSERT_EQ(recorder.ops.size(), 8u);
    EXPECT_EQ(recorder.ops[0].name, "SetCanvasSize");
}

// The whole screen in the gallery's approach state: each element balances the stack and leaves
// its mark in the table's order.
std::vector<std::pair<size_t, size_t>> spans;

template <int I>
void Spanned(display_q400& display, display_recorder& paint)
{
    const size_t first = paint.ops.size();
    const size_t depth = paint.offsets.size();
    display_q400::HeadUpElements<display_recorder>()[I](display, paint);
    EXPECT_EQ(paint.offsets.size(), depth) << "element " << I;
    spans.push_back({first, paint.ops.size()});
}

TEST(display_q400_hud, ApproachStateDrawsTheElementsInTheirOrder)
{
    static constexpr display_q400::element_painter<display_recorder> spanned[] = {
        Spanned<0>, Spanned<1>, Spanned<2>, Spanned<3>, Spanned<4>, Spanned<5>, Spanned<6>};
    display_q400 display;
    q400_hud_test::SetUpApproach(display);
    // The walk must come first, because the composition draws from display.state.
    q400_walk::Walk(display_q400::HeadUpReader(), display.Inputs, display.state);
    display_recorder recorder;
    spans.clear();
    display.ComposeHeadUpDisplay(recorder, spanned);
    ASSERT_EQ(spans.size(), 7u);
    // The same recording as the screen's own.
    EXPECT_TRUE(SameOps(recorder.ops, Record(display, 8)));

    const std::vector<display_op>& ops = recorder.ops;
    const auto in = [&](size_t element, const std::vector<const display_op*>& found) {
        for (const display_op* op : found)
        {
            // The pointer difference gives the op's index. This holds only because Find returns
            // pointers into this same ops vector.
            const size_t at = size_t(op - ops.data());
            if (at >= spans[element].first && at < spans[element].second)
                return true;
        }
        return false;
    };
    // Every element must draw at least one op.
    for (size_t k = 0; k < spans.size(); ++k)
        EXPECT_LT(spans[k].first, spans[k].second) << "element " << k << " draws nothing";
    // Element 0 clips to the 648 by 512 rectangle at (189, 177) and draws the 10-point aircraft
    // symbol centred at (512, 512).
    EXPECT_TRUE(in(0, Find(ops, "PushClipRect", {189, 177, 648, 512})));
    EXPECT_TRUE(in(0, Find(ops, "Polygon", {512, 512, 518, 518, 560, 518, 560, 508, 518, 508, 512, 502, 506, 508, 464,
                                            508, 464, 518, 506, 518, 3})));
    // Elements 1 to 4 are each recognised by the translation they push.
    EXPECT_TRUE(in(1, Find(ops, "PushTranslate", {78, 238})));
    EXPECT_TRUE(in(2, Find(ops, "PushTranslate", {850, 401})));
    EXPECT_TRUE(in(3, Find(ops, "PushTranslate", {512, 70})));
    EXPECT_TRUE(in(4, Find(ops, "PushTranslate", {810, 401})));
    std::vector<const display_op*> pressure;
    // Element 5's pressure text is told apart by its point (845, 235) and size 29.
    for (const display_op* op : FindTexts(ops, "1013"))
        if (NearValues(op->values, {845, 235, 29}))
            pressure.push_back(op);
    EXPECT_TRUE(in(5, pressure));
    // The mode annunciator's lateral mode.
    EXPECT_TRUE(in(6, FindTexts(ops, "LOC*")) || in(6, FindTexts(ops, "LOC")));
}

class display_q400_hud_frames : public painter_fixture
{
};

TEST_F(display_q400_hud_frames, LaterFramesAllocateNothing)
{
    display_q400 display;
    display.LoadResources(zvstring());
    // 8 is the screen number that the other tests pass to Record.
    display.RenderFunctionNumber = 8;
    q400_hud_test::SetUpApproach(display);
    // The marker letter, a minimum descent altitude and the flasher are added, so those texts are
    // drawn during the check.
    AddConstantInputs(display, {{"MarkerBeacon", 2}, {"MinimumDescentAltitude", 600}, {"Flasher", 1}});
    ExpectLaterFramesAllocateNothing(display, *painter);
    // Held vector and arrow, the dashed path.
    SetConstantInputs(display, {{"FlightPathAngle", -0.5}, {"NAV1SelectedCourse", 0}});
    ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace q400_hud_screen_test
