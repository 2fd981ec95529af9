/*
 * Checks the display_draw helpers by running each one on a fresh display_recorder and comparing
 * the recorded ops with hand-worked numbers. The recorder keeps every painter call as a named op
 * with its values, colour, font, alignment and text. The tests cover dash patterns and phases,
 * trimming to a visible stretch, the alignment codes, boxes and frames, arrows and kites, the
 * attitude sphere, dashed circles and text placement. Strokes turns the ops of one name into
 * four-value segments. ExpectSegments and ExpectValues check the count first and then compare each
 * value within 1e-4.
 */
#include "foundation/zvmath.h"
#include "display_recorder.h"
#include "paint/display_draw.h"
#include "paint_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using segment = std::vector<float32>;  // x0, y0, x1, y1

// Reads the first four values of every op of that name, so it fits only ops whose values begin
// with two end points.
std::vector<segment> Strokes(const display_recorder& paint, const char* name)
{
    std::vector<segment> found;
    for (const display_op& op : paint.Named(name))
        found.push_back({op.values[0], op.values[1], op.values[2], op.values[3]});
    return found;
}

// ASSERT_EQ on the count returns from this helper alone: a wrong count skips the per-value checks,
// but the calling test continues.
void ExpectSegments(const std::vector<segment>& actual, const std::vector<segment>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(actual[i][k], expected[i][k], 1e-4f) << what << " stroke " << i << " value " << k;
}

void ExpectValues(const std::vector<float32>& actual, const std::vector<float32>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " value " << i;
}

using paint_test::kBlue;
using paint_test::kRed;
}  // namespace

TEST(DisplayDraw, DashedLinePhases)
{
    struct dash_case
    {
        float32 phase;
        std::vector<float32> pattern;
        std::vector<segment> strokes;
    };
    // Pattern {3, 2} repeats every 5 from distance 0 plus the phase, and each dash is cut to the
    // line from 0 to 10. Phase 0 gives 0-3 and 5-8, since the next dash would start at 10. Phase 4
    // gives -1-2, 4-7 and 9-12, cut to 0-2, 4-7 and 9-10; -6 plus two periods is 4. With {20, 1}
    // and phase -5, the dash -5-15 is cut to 0-10. {1, 1, 2, 2} has period 6: 0-1, 2-4, 6-7, 8-10.
    // A zero period or no pairs draws nothing.
    const dash_case cases[] = {
        {0, {3, 2}, {{0, 0, 3, 0}, {5, 0, 8, 0}}},
        {1, {3, 2}, {{1, 0, 4, 0}, {6, 0, 9, 0}}},
        {4, {3, 2}, {{0, 0, 2, 0}, {4, 0, 7, 0}, {9, 0, 10, 0}}},
        {-6, {3, 2}, {{0, 0, 2, 0}, {4, 0, 7, 0}, {9, 0, 10, 0}}},  // the same place as phase 4
        {-5, {20, 1}, {{0, 0, 10, 0}}},                            // starts before A, ends after B
        {0, {1, 1, 2, 2}, {{0, 0, 1, 0}, {2, 0, 4, 0}, {6, 0, 7, 0}, {8, 0, 10, 0}}},
        {0, {0, 0}, {}},  // no period
        {0, {}, {}},      // no pairs
    };
    zvpaint_style style;
    style.SetFont(2);
    const float32 a[2] = {0, 0};
    const float32 b[2] = {10, 0};
    for (const dash_case& c : cases)
    {
        display_recorder paint;
        // The pair count is half the pattern's length. Every op must carry the width 1.5 and the
        // style's font.
        display_draw::DashedLine(paint, a, b, c.pattern.data(), static_cast<int32>(c.pattern.size() / 2), c.phase, 1.5f,
                                 style);
        ExpectSegments(Strokes(paint, "LineStyled"), c.strokes, "dashed line");
        for (const display_op& op : paint.ops)
        {
            EXPECT_EQ(op.values[4], 1.5f);
            EXPECT_EQ(op.font, 2);
        }
    }
}

TEST(DisplayDraw, DashedLineFollowsItsDirectionAndSkipsZeroLength)
{
    zvpaint_style style;
    const float32 pattern[2] = {3, 2};
    const float32 a[2] = {1, 1};
    const float32 b[2] = {1, -9};
    display_recorder paint;
    // Dashes are measured from a towards b whatever the direction. From (1,1) going down,
    // distances 0-3 and 5-8 give y 1 to -2 and -4 to -7, and the next dash would begin at the end,
    // y -9. A line from a to itself draws nothing.
    display_draw::DashedLine(paint, a, b, pattern, 1, 0, 1, style);
    ExpectSegments(Strokes(paint, "LineStyled"), {{1, 1, 1, -2}, {1, -4, 1, -7}}, "downward");
    display_recorder none;
    display_draw::DashedLine(none, a, a, pattern, 1, 0, 1, style);
    EXPECT_TRUE(none.ops.empty());
}

TEST(DisplayDraw, DashedPolylineCarriesThePatternAroundCorners)
{
    zvpaint_style style;
    const float32 pattern[2] = {3, 2};
    const float32 points[6] = {0, 0, 4, 0, 4, 4};
    display_recorder paint;
    // The pattern runs on along the path rather than restarting at each point. The first leg holds
    // the dash 0-3, and the gap 3-5 ends 1 along the second leg, so the next dash is (4,1) to
    // (4,4). Fewer than two points draw nothing.
    display_draw::DashedPolyline(paint, points, 3, pattern, 1, 1, style);
    ExpectSegments(Strokes(paint, "LineStyled"), {{0, 0, 3, 0}, {4, 1, 4, 4}}, "polyline");
    for (int32 count : {0, 1})
    {
        display_recorder nothing;
        display_draw::DashedPolyline(nothing, points, count, pattern, 1, 1, style);
        EXPECT_TRUE(nothing.ops.empty()) << count;
    }
}

TEST(DisplayDraw, StraightDashesAndLadders)
{
    display_recorder vertical;
    // A length of 5 cannot hold a dash of 6, so nothing is drawn. Below, length -10 with dash 3
    // and gap 2 keeps distances 0-3 and 5-8, drawn downward from y 0 as -3 to 0 and -8 to -5.
    display_draw::DashedLineVertical(vertical, 0, 0, 5, 6, 1, 1);
    EXPECT_TRUE(Strokes(vertical, "Line").empty());

    display_recorder down;
    display_draw::DashedLineVerticalColour(down, 2, 0, -10, 3, 2, 1, kRed);
    ExpectSegments(Strokes(down, "Line"), {{2, -3, 2, 0}, {2, -8, 2, -5}}, "downward dashes");
    EXPECT_EQ(down.ops.back().colour[0], 1);

    display_recorder horizontal;
    display_draw::DashedLineHorizontal(horizontal, 1, 2, 5, 6, 1, 2, kBlue);
    ExpectSegments(Strokes(horizontal, "Line"), {{1, 1, 7, 1}}, "one full dash");
    EXPECT_EQ(horizontal.Named("Line")[0].colour[2], 1);

    display_recorder empty_period;
    display_draw::DashedLineHorizontal(empty_period, 0, 0, 5, 0, 0, 1, kBlue);
    EXPECT_TRUE(Strokes(empty_period, "Line").empty());

    display_recorder ladder;
    // Each section is a spine followed by its ticks, and sections start every 6. For length 7 the
    // expected sections start at 0 and 6, the second running on to 10, each with ticks at 0, 2 and
    // 4 along it, 1 to each side of x 10. A negative length builds downward, and a length of 3
    // gives nothing at all.
    display_draw::TickLadder(ladder, 10, 0, 7, 4, 2, 2, 1);
    ExpectSegments(Strokes(ladder, "Line"),
                   {{10, 0, 10, 4}, {9, 0, 11, 0}, {9, 2, 11, 2}, {9, 4, 11, 4},
                    {10, 6, 10, 10}, {9, 6, 11, 6}, {9, 8, 11, 8}, {9, 10, 11, 10}},
                   "ladder up");
    display_recorder mirrored;
    display_draw::TickLadder(mirrored, 0, 0, -5, 4, 2, 2, 1);
    ExpectSegments(Strokes(mirrored, "Line"), {{0, -4, 0, 0}, {-1, 0, 1, 0}, {-1, -2, 1, -2}, {-1, -4, 1, -4}},
                   "ladder down");
    display_recorder short_ladder;
    display_draw::TickLadder(short_ladder, 0, 0, 3, 4, 2, 2, 1);
    EXPECT_TRUE(short_ladder.ops.empty());
}

// A visible stretch keeps the dashes of the whole line that reach into it, at the same places, so a
// line of a huge length draws only those; a line without a stretch ends after kMostDashes.
TEST(DisplayDraw, DashesBeyondTheVisibleStretchAreLeftOut)
{
    display_recorder down;
    // The stretch picks the dashes of the whole line that touch it and draws them whole. From y 10
    // the dashes lie at 10-13, 15-18, 20-23 and 25-28, so 16 to 24 keeps 15-18 and 20-23. Going up
    // from 10, the stretch -1 to 3 keeps 5 to 2 and 0 to -3.
    display_draw::DashedLineVertical(down, 0, 10, 20, 3, 2, 1, {16, 24});
    ExpectSegments(Strokes(down, "Line"), {{0, 15, 0, 18}, {0, 20, 0, 23}}, "down, from 16 to 24");

    display_recorder up;
    display_draw::DashedLineVertical(up, 0, 10, -20, 3, 2, 1, {-1, 3});
    ExpectSegments(Strokes(up, "Line"), {{0, 2, 0, 5}, {0, -3, 0, 0}}, "up, from -1 to 3");

    display_recorder huge;
    // From 0 the dashes start at multiples of 5, so 100 to 120 keeps those starting at 100 through
    // 120. The one at 120 only touches the stretch's end, so the ends count as inside.
    display_draw::DashedLineVerticalColour(huge, 0, 0, 1e30f, 3, 2, 1, kRed, {100, 120});
    ExpectSegments(Strokes(huge, "Line"),
                   {{0, 100, 0, 103}, {0, 105, 0, 108}, {0, 110, 0, 113}, {0, 115, 0, 118}, {0, 120, 0, 123}},
                   "a huge length, from 100 to 120");

    display_recorder ladder;
    // Sections start every 6, and 12 to 13 falls within the one from 12 to 16, which is drawn with
    // all three ticks.
    display_draw::TickLadder(ladder, 0, 0, 1e30f, 4, 2, 2, 1, {12, 13});
    ExpectSegments(Strokes(ladder, "Line"), {{0, 12, 0, 16}, {-1, 12, 1, 12}, {-1, 14, 1, 14}, {-1, 16, 1, 16}},
                   "a huge ladder, from 12 to 13");
    display_recorder ladder_up;
    display_draw::TickLadder(ladder_up, 0, 0, -1e30f, 4, 2, 2, 1, {-13, -12});
    ExpectSegments(Strokes(ladder_up, "Line"),
                   {{0, -16, 0, -12}, {-1, -12, 1, -12}, {-1, -14, 1, -14}, {-1, -16, 1, -16}},
                   "a huge ladder up, from -13 to -12");

    display_recorder unbounded;
    display_draw::DashedLineVertical(unbounded, 0, 0, 1e30f, 3, 2, 1);
    EXPECT_EQ(Strokes(unbounded, "Line").size(), size_t(display_draw::kMostDashes));
    display_recorder across;
    display_draw::DashedLineHorizontal(across, 0, 0, std::numeric_limits<float32>::infinity(), 3, 2, 1, kBlue);
    EXPECT_EQ(Strokes(across, "Line").size(), size_t(display_draw::kMostDashes));
}

TEST(DisplayDraw, AlignedRectanglesUseTheNineCodes)
{
    struct aligned_case
    {
        int32 code;
        std::vector<float32> rect;  // empty: nothing drawn
    };
    // As traced from the expected rectangles, the low four bits move x back by nothing, half the
    // width or all of it: 1 gives 8 and 2 gives 6. The next four bits move y back the same way by
    // the height: 17 gives 19 and 34 gives 18. A 3 in either part (3, 19, 48) and -1 draw nothing,
    // in both the fill and the outline.
    const aligned_case cases[] = {
        {0, {10, 20, 4, 2}},  {1, {8, 20, 4, 2}},  {2, {6, 20, 4, 2}},   {17, {8, 19, 4, 2}},
        {34, {6, 18, 4, 2}}, {3, {}},             {4, {}},              {19, {}},
        {48, {}},            {-1, {}},
    };
    for (const aligned_case& c : cases)
    {
        display_recorder fill;
        display_draw::FillRectAligned(fill, 10, 20, 4, 2, c.code);
        display_recorder outline;
        display_draw::RectAligned(outline, 10, 20, 4, 2, 0.5f, c.code);
        if (c.rect.empty())
        {
            EXPECT_TRUE(fill.ops.empty()) << c.code;
            EXPECT_TRUE(outline.ops.empty()) << c.code;
            continue;
        }
        ExpectValues(fill.ops.at(0).values, c.rect, "fill");
        std::vector<float32> with_width = c.rect;
        with_width.push_back(0.5f);
        // The outline carries the same rectangle followed by its stroke width.
        ExpectValues(outline.ops.at(0).values, with_width, "outline");
    }
}

TEST(DisplayDraw, BoxesAndFrames)
{
    display_recorder bordered;
    // The border is drawn first as a larger rectangle in the first colour. It is grown by the
    // width 1 on every side, so 1,2,10,5 becomes 0,1,12,7. The fill in the second colour is drawn
    // after it.
    display_draw::FillRectBordered(bordered, 1, 2, 10, 5, 1, kRed, kBlue);
    ASSERT_EQ(bordered.ops.size(), 2u);
    ExpectValues(bordered.ops[0].values, {0, 1, 12, 7}, "border");
    EXPECT_EQ(bordered.ops[0].colour[0], 1);
    ExpectValues(bordered.ops[1].values, {1, 2, 10, 5}, "fill");
    EXPECT_EQ(bordered.ops[1].colour[2], 1);

    display_recorder frame;
    display_draw::RectFrameColour(frame, 0, 0, 10, 4, 1, kRed);
    // The frame polygon lies outside the rectangle by the width, and its final value is that
    // width.
    ExpectValues(frame.Named("Polygon")[0].values, {-1, -1, 11, -1, 11, 5, -1, 5, 1}, "frame");

    display_recorder rounded;
    // With corner radius 2 the arcs are centred 2 in from each corner. The upper right corner of
    // 5,5,10,8 is centred at (13,11) and spans 0 to a quarter turn. The lower right corner is
    // centred at (13,7) and spans the last quarter turn.
    display_draw::RoundedRect(rounded, 5, 5, 10, 8, 1, 2);
    ASSERT_EQ(rounded.Named("Line").size(), 4u);
    ASSERT_EQ(rounded.Named("ArcBand").size(), 4u);
    ExpectValues(rounded.Named("ArcBand")[0].values, {13, 11, 2, 1, 0, 0.5f * zvmath::kPi32}, "upper right");
    ExpectValues(rounded.Named("ArcBand")[3].values, {13, 7, 2, 1, 1.5f * zvmath::kPi32, 2 * zvmath::kPi32},
                 "lower right");

    display_recorder open;
    // The box is left open along y 8: the sides run from 2 to 8, and the bottom runs from 2 to 8
    // between the two arcs.
    display_draw::RoundedOpenBox(open, 0, 0, 10, 8, 1, 2);
    ExpectSegments(Strokes(open, "Line"), {{0, 2, 0, 8}, {10, 2, 10, 8}, {2, 0, 8, 0}}, "open box");
    EXPECT_EQ(open.Named("ArcBand").size(), 2u);
}

TEST(DisplayDraw, PointerBoxStrokesSevenPointsWithTheTipBeyondTheBox)
{
    // x 10, y 20, w 30, h 8, t 4, width 1: origin (9, 15), H 10, W 28.
    display_recorder paint;
    // The argument after t (1 here, 0 below) decides whether the separate left edge Line is drawn.
    // The polyline's last value is the width 1.
    display_draw::PointerBox(paint, 10, 20, 30, 8, 4, 1, 1, kRed);
    ExpectSegments(Strokes(paint, "Line"), {{9, 15, 9, 25}}, "left edge");
    const std::vector<display_op> outline = paint.Named("Polyline");
    ASSERT_EQ(outline.size(), 1u);
    ExpectValues(outline[0].values,
                 {9, 15, 37, 15, 37.8f, 14.2f, 40.2f, 20, 37.8f, 25.8f, 37, 25, 9, 25, 1}, "pointer outline");
    EXPECT_EQ(outline[0].colour[0], 1);

    display_recorder no_edge;
    display_draw::PointerBox(no_edge, 10, 20, 30, 8, 4, 0, 1, kRed);
    EXPECT_TRUE(no_edge.Named("Line").empty());
}

TEST(DisplayDraw, TrianglesArrowsDiamondsAndKites)
{
    display_recorder filled;
    // The fill takes the second colour (blue) and comes first; the outline polygon in the first
    // colour (red) is drawn over it.
    display_draw::TriangleFilledOutlined(filled, 0, 0, 4, 0, 0, 3, 1, kRed, kBlue);
    ASSERT_EQ(filled.Names(), (std::vector<std::string>{"FillTriangle", "Polygon"}));
    EXPECT_EQ(filled.ops[0].colour[2], 1);
    EXPECT_EQ(filled.ops[1].colour[0], 1);

    display_recorder diamond;
    // With centre (1,1), width 4 and height 2, the points are top (1,2), right (3,1), bottom (1,0)
    // and left (-1,1), followed by the width 1.
    display_draw::Diamond(diamond, 1, 1, 4, 2, 1);
    ExpectValues(diamond.Named("Polygon")[0].values, {1, 2, 3, 1, 1, 0, -1, 1, 1}, "diamond");

    display_recorder down;
    // The tip is at the origin, the head is 3 long and 2 wide, and the shaft runs on from the head
    // to 10. ArrowUp mirrors y.
    display_draw::ArrowDown(down, 0, 0, 10, 3, 2, 1);
    ExpectValues(down.Named("Polygon")[0].values, {0, 0, 1, 3, -1, 3, 1}, "down head");
    ExpectSegments(Strokes(down, "Line"), {{0, 3, 0, 10}}, "down shaft");

    display_recorder up;
    display_draw::ArrowUp(up, 0, 0, 10, 3, 2, 1);
    ExpectValues(up.Named("Polygon")[0].values, {0, 0, -1, -3, 1, -3, 1}, "up head");
    ExpectSegments(Strokes(up, "Line"), {{0, -3, 0, -10}}, "up shaft");

    display_recorder kite;
    // The front triangle runs from the tip at the origin back to x -6, 2 to each side. The rear
    // triangle closes the shape at (-8, 0).
    display_draw::FillKite(kite, 4, 6, 2);
    const std::vector<display_op> parts = kite.Named("FillTriangle");
    ASSERT_EQ(parts.size(), 2u);
    ExpectValues(parts[0].values, {0, 0, -6, 2, -6, -2}, "front");
    ExpectValues(parts[1].values, {-6, 2, -8, 0, -6, -2}, "rear");
}

TEST(DisplayDraw, AttitudeSphereFillsSkyAndGroundThenTheHorizonOverItsOutline)
{
    static const float32 kGreen[4] = {0, 1, 0, 1};
    const display_draw::attitude_sphere sphere = {.half_width = 10, .sky_height = 7, .ground_height = 9, .sky = kBlue,
                                                  .ground = kRed, .line = kGreen, .line_end = 20, .line_width = 2,
                                                  .outline = kRed, .outline_width = 5};
    display_recorder paint;
    // The pitch offset 3 becomes the translation, and sky and ground meet at y 3, the ground's -6
    // plus its height 9. The outline, width 5, is stroked before the horizon line of width 2, so
    // the horizon lies on top. Both lines run from -half_width to line_end, and Pop closes the
    // translation.
    display_draw::AttitudeSphere(paint, 0.1f, -0.2f, 3, sphere);
    ASSERT_EQ(paint.Names(),
              (std::vector<std::string>{"PushTranslate", "FillRect", "FillRect", "Line", "Line", "Pop"}));
    ExpectValues(paint.ops[0].values, {0, 3}, "pitch offset");
    ExpectValues(paint.ops[1].values, {-10, 3, 20, 7}, "sky");
    EXPECT_TRUE(std::equal(kBlue, kBlue + 4, paint.ops[1].colour));
    ExpectValues(paint.ops[2].values, {-10, -6, 20, 9}, "ground");
    EXPECT_TRUE(std::equal(kRed, kRed + 4, paint.ops[2].colour));
    ExpectValues(paint.ops[3].values, {-10, 3, 20, 3, 5}, "outline");
    EXPECT_TRUE(std::equal(kRed, kRed + 4, paint.ops[3].colour));
    ExpectValues(paint.ops[4].values, {-10, 3, 20, 3, 2}, "horizon");
    EXPECT_TRUE(std::equal(kGreen, kGreen + 4, paint.ops[4].colour));

    // In the current frame, without a horizon line: the two fills alone.
    display_recorder fills;
    // Here the two fills meet at y 0, with the ground from -9 with height 9.
    display_draw::SkyAndGround(fills, {.half_width = 10, .sky_height = 7, .ground_height = 9, .sky = kBlue,
                                       .ground = kRed});
    ASSERT_EQ(fills.Names(), (std::vector<std::string>{"FillRect", "FillRect"}));
    ExpectValues(fills.ops[1].values, {-10, -9, 20, 9}, "ground");
}

TEST(DisplayDraw, AttitudeSphereFadesStyledFillsFromTheHorizon)
{
    zvpaint_style sky, ground;
    sky.SetFont(1);
    ground.SetFont(2);
    const display_draw::attitude_sphere sphere = {.half_width = 10, .sky_height = 7, .ground_height = 9,
                                                  .line = kBlue, .line_end = 20, .line_width = 2,
                                                  .sky_style = &sky, .ground_style = &ground, .fade = 30};
    display_recorder paint;
    // With styles and a fade, each half gets a gradient line from the horizon at y -4, running 30
    // outward: up to 26 for the sky and down to -34 for the ground. The gradient comes before that
    // half's styled fill, and both carry the half's font. No outline is set, so a single Line, the
    // horizon, follows.
    display_draw::AttitudeSphere(paint, 0, 0, -4, sphere);
    ASSERT_EQ(paint.Names(), (std::vector<std::string>{"PushTranslate", "SetGradientLine", "SetGradientLine",
                                                       "FillRectStyled", "FillRectStyled", "Line", "Pop"}));
    ExpectValues(paint.ops[1].values, {0, -4, 0, 26}, "sky fade");
    ExpectValues(paint.ops[2].values, {0, -4, 0, -34}, "ground fade");
    ExpectValues(paint.ops[3].values, {-10, -4, 20, 7}, "sky");
    ExpectValues(paint.ops[4].values, {-10, -13, 20, 9}, "ground");
    EXPECT_EQ(paint.ops[1].font, 1);
    EXPECT_EQ(paint.ops[3].font, 1);
    EXPECT_EQ(paint.ops[2].font, 2);
    EXPECT_EQ(paint.ops[4].font, 2);
}

// A horizon that cannot be placed is not drawn at a level attitude: nothing of the sphere is.
TEST(DisplayDraw, AttitudeSphereWithoutAFinitePitchBankOrOffsetDrawsNothing)
{
    constexpr float32 kNaN = std::numeric_limits<float32>::quiet_NaN();
    constexpr float32 kInf = std::numeric_limits<float32>::infinity();
    const struct
    {
        const char* what;
        float32 pitch, bank, offset;
    } cases[] = {
        {"pitch NaN", kNaN, 0.1f, 5},   {"pitch +inf", kInf, 0.1f, 5}, {"pitch -inf", -kInf, 0.1f, 5},
        {"bank NaN", 0.1f, kNaN, 5},    {"bank +inf", 0.1f, kInf, 5},  {"bank -inf", 0.1f, -kInf, 5},
        {"offset NaN", 0.1f, 0.1f, kNaN}, {"offset -inf", 0.1f, 0.1f, -kInf},
    };
    const display_draw::attitude_sphere sphere = {.half_width = 10, .sky_height = 7, .ground_height = 9, .sky = kBlue,
                                                  .ground = kRed, .line = kBlue, .line_end = 10, .line_width = 2};
    // Even the translation is left out, so the recorder sees no op at all.
    for (const auto& c : cases)
    {
        display_recorder paint;
        display_draw::AttitudeSphere(paint, c.pitch, c.bank, c.offset, sphere);
        EXPECT_TRUE(paint.ops.empty()) << c.what;
    }
}

TEST(DisplayDraw, DashedCircleSectors)
{
    display_recorder closed;
    // Each of the four sectors spans a quarter turn and starts where the last one ended, and
    // together they go once round. The first is centred on angle 0, running from -π/4 to π/4,
    // around (1,2) with radius 10. A count of 0 or below draws nothing.
    display_draw::DashedCircle(closed, 1, 2, 10, 1, 1, 4);
    const std::vector<display_op> sectors = closed.Named("ArcBand");
    ASSERT_EQ(sectors.size(), 4u);
    for (size_t i = 0; i + 1 < sectors.size(); ++i)
        EXPECT_NEAR(sectors[i].values[5], sectors[i + 1].values[4], 1e-5f);
    EXPECT_NEAR(sectors[3].values[5] - sectors[0].values[4], 2 * zvmath::kPi32, 1e-5f);
    ExpectValues(sectors[0].values, {1, 2, 10, 1, -0.25f * zvmath::kPi32, 0.25f * zvmath::kPi32}, "first");

    for (int32 count : {0, -2})
    {
        display_recorder none;
        display_draw::DashedCircle(none, 0, 0, 10, 1, 0.5f, count);
        EXPECT_TRUE(none.ops.empty()) << count;
    }
}

TEST(DisplayDraw, UnderlinesByAlignment)
{
    // "abcd" at size 10 measures 20 x 10 on the recorder.
    struct underline_case
    {
        int32 code;
        segment line;
    };
    // The text sits at (5,5) and measures 20 x 10. Code 0 underlines at y 5 from 5 to 25. Code 18
    // moves x back by 20 and y by 5. Code 1 centres the line, -5 to 15. Code 32 lowers it by 10,
    // to y -5. Code -1 lands where 33 does, and the text op keeps the code it was given.
    const underline_case cases[] = {
        {0, {5, 5, 25, 5}},     {18, {-15, 0, 5, 0}},  {1, {-5, 5, 15, 5}},
        {32, {5, -5, 25, -5}},  {33, {-5, -5, 15, -5}}, {-1, {-5, -5, 15, -5}},
    };
    for (const underline_case& c : cases)
    {
        display_recorder paint;
        display_draw::TextUnderlinedColour(paint, 5, 5, zvstring("abcd"), 10, 1, kRed, c.code);
        ExpectSegments(Strokes(paint, "Line"), {c.line}, "underline");
        ASSERT_EQ(paint.Named("Text").size(), 1u);
        EXPECT_EQ(paint.Named("Text")[0].alignment, c.code);
        EXPECT_EQ(paint.Named("Text")[0].colour[0], 1);
    }
}

TEST(DisplayDraw, TextBoxesAndFrames)
{
    // "ab" at size 10: W 10, H 10.
    struct box_case
    {
        int32 code;
        int32 centre;
        std::vector<float32> box;  // absolute x, y, w, h
    };
    // The box is 14 wide, the text width 10 plus 2 on each side. Code 0 starts it 2 before x (98),
    // code 1 centres it on x (93) and code 2 ends it at x (86). Code 32 lowers it by the height
    // 10. Centre 1 lowers both box and text by half the height, 5.
    const box_case cases[] = {
        {0, 0, {98, 200.8f, 14, 8.2f}},  {1, 0, {93, 200.8f, 14, 8.2f}}, {2, 0, {86, 200.8f, 14, 8.2f}},
        {17, 0, {93, 195.5f, 14, 8.2f}}, {32, 0, {98, 190.8f, 14, 8.2f}}, {0, 1, {98, 195.8f, 14, 8.2f}},
    };
    for (const box_case& c : cases)
    {
        display_recorder paint;
        display_draw::TextOnBox(paint, 100, 200, zvstring("ab"), 2, c.centre, 10, kRed, kBlue, c.code);
        ASSERT_EQ(paint.Named("FillRect").size(), 1u);
        ExpectValues(paint.Named("FillRect")[0].values, c.box, "box");
        EXPECT_EQ(paint.Named("FillRect")[0].colour[2], 1);
        const display_op text = paint.Named("Text").at(0);
        EXPECT_EQ(text.colour[0], 1);
        EXPECT_EQ(text.values[0], 100);
        EXPECT_EQ(text.values[1], c.centre == 1 ? 195 : 200);
    }

    display_recorder framed;
    // Code 2 draws the frame in the second colour, while code 17 draws only the text.
    display_draw::TextInFrame(framed, 0, 0, zvstring("ab"), 2, 0, 1, 10, kRed, kBlue, 2);
    ExpectValues(framed.Named("Polygon")[0].values, {-15, -0.2f, 1, -0.2f, 1, 10, -15, 10, 1}, "frame");
    EXPECT_EQ(framed.Named("Polygon")[0].colour[2], 1);
    display_recorder unframed;
    display_draw::TextInFrame(unframed, 0, 0, zvstring("ab"), 2, 0, 1, 10, kRed, kBlue, 17);
    EXPECT_TRUE(unframed.Named("Polygon").empty());
    EXPECT_EQ(unframed.Named("Text").size(), 1u);

    display_recorder text_framed;
    display_draw::TextFramed(text_framed, 10, 10, zvstring("ab"), 10, 1, 17);
    // Code 17 centres the 10 x 10 text on (10,10), so the rectangle starts at (5,5) and carries
    // the width 1.
    ExpectValues(text_framed.Named("Rect")[0].values, {5, 5, 10, 10, 1}, "framed text");
}

TEST(DisplayDraw, VerticalTextOneCharacterPerRow)
{
    zvpaint_style style;
    style.SetFont(1);
    struct vertical_case
    {
        int32 code;
        float32 top;
    };
    // Rows are 10 apart, each one 10 below the last. Code 0 keeps the top row at y 50. Code 17
    // centres the three rows, 30 in all, on 50, which puts the top at 65. Code 34 raises the top
    // by the full 30, to 80.
    for (const vertical_case& c : {vertical_case{0, 50}, vertical_case{17, 65}, vertical_case{34, 80}})
    {
        display_recorder paint;
        display_draw::TextVertical(paint, 10, 50, zvstring("ABC"), 8, 10, c.code, style);
        const std::vector<display_op> rows = paint.Named("TextStyled");
        ASSERT_EQ(rows.size(), 3u);
        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ(rows[i].text, std::u16string(1, u"ABC"[i]));
            EXPECT_EQ(rows[i].values[0], 10);
            EXPECT_EQ(rows[i].values[1], c.top - 10 * static_cast<float32>(i)) << c.code;
            EXPECT_EQ(rows[i].font, 1);
            EXPECT_EQ(rows[i].alignment, c.code);
        }
    }
}
