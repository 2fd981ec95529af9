// Lines, polylines and segment lists on the recording renderer at p = 1.
#include "paint_shapes_fixture.h"

namespace
{
using PainterLines = pixel_canvas_fixture;

// A line length and the number of quads it should produce.
struct length_case
{
    float length;
    size_t quads;
};
}  // namespace

TEST_F(PainterLines, LinesShorterThanATenthOfAPixelDrawNothing)
{
    // At 0.05 pixels the line is dropped; at 0.2 pixels and above it is one quad.
    for (const length_case c : {length_case{0.05f, 0}, length_case{0.2f, 1}, length_case{5, 1}})
    {
        painter->Line(10, 10, 10 + c.length, 10, 1);
        const drawn_shapes d = Take();
        EXPECT_EQ(d.quads, c.quads) << c.length;
        EXPECT_EQ(d.triangles, 0u) << c.length;
    }
}

// The quad reaches 0.99 past each end. It spans 3 pixels on each side of y = 20, and every vertex
// samples the same atlas column.
TEST_F(PainterLines, OnePixelLineIsOneProfileQuadSixPixelsAcross)
{
    painter->Line(10, 20, 30, 20, 1);
    const drawn_shapes d = Take();
    ASSERT_EQ(d.quads, 1u);
    float low = 0, high = 0;
    Extent(d, 0, low, high);
    EXPECT_NEAR(low, 10 - 0.99f, kEps);
    EXPECT_NEAR(high, 30 + 0.99f, kEps);
    Extent(d, 1, low, high);
    EXPECT_NEAR(low, 17, kEps);
    EXPECT_NEAR(high, 23, kEps);
    for (const zvpaint_vertex& v : d.vertices)
    {
        EXPECT_NEAR(v.texcoord0[0], 288 * kTexel, 1e-7f);
        // Right of the drawing direction (below) samples row 2, the left side row 7.
        EXPECT_NEAR(v.texcoord0[1], v.position[1] < 20 ? 2 * kTexel : 7 * kTexel, 1e-7f);
    }
}

TEST_F(PainterLines, WideLineIsFiveQuadsWithOnePixelRamps)
{
    // At width 4 there are five quads. They reach 1 pixel past each end, and their outer edge is
    // again 3 from the centre: half the width, 2, plus the one-pixel ramp.
    painter->Line(10, 20, 30, 20, 4);
    const drawn_shapes d = Take();
    EXPECT_EQ(d.quads, 5u);
    float low = 0, high = 0;
    Extent(d, 0, low, high);
    EXPECT_NEAR(low, 9, kEps);
    EXPECT_NEAR(high, 31, kEps);
    Extent(d, 1, low, high);
    EXPECT_NEAR(low, 17, kEps);
    EXPECT_NEAR(high, 23, kEps);
    for (const zvpaint_vertex& v : d.vertices)
    {
        // Vertices more than 2.5 from the centre line are the ramp's outer edge; they sample row
        // 17, while the inner ones sample row 15.
        const bool outer = std::fabs(v.position[1] - 20) > 2.5f;
        EXPECT_NEAR(v.texcoord0[1], outer ? 17 * kTexel : 15 * kTexel, 1e-7f);
    }
}

TEST_F(PainterLines, WidthOfThreeAndAHalfIsThinForLinesAndWideForPolylines)
{
    // Line treats 3.5 as thin: one quad sampling rows 18 and 24. Polyline treats the same width as
    // wide.
    painter->Line(10, 20, 30, 20, 3.5f);
    drawn_shapes d = Take();
    ASSERT_EQ(d.quads, 1u);
    for (const zvpaint_vertex& v : d.vertices)
        EXPECT_NEAR(v.texcoord0[1], v.position[1] < 20 ? 18 * kTexel : 24 * kTexel, 1e-7f);

    const float points[4] = {10, 20, 30, 20};
    painter->Polyline(points, 2, 3.5f);
    d = Take();
    // Start cap, right band, left band, body, end cap.
    EXPECT_EQ(d.quads, 5u);
    for (const zvpaint_vertex& v : d.vertices)
        EXPECT_NEAR(v.texcoord0[0], 24 * kTexel, 1e-7f);
}

TEST_F(PainterLines, CollinearPointsJoinWithTheMeanNormal)
{
    const float points[6] = {0, 0, 10, 0, 20, 0};
    painter->Polyline(points, 3, 1);
    const drawn_shapes d = Take();
    // Start cap, two bodies, end cap.
    ASSERT_EQ(d.quads, 4u);
    // Both bodies end at the join x = 10, giving four vertices there. Each lies 3 from the axis
    // along the mean normal, which here is the y axis.
    int at_join = 0;
    for (const zvpaint_vertex& v : d.vertices)
        if (std::fabs(v.position[0] - 10) < kEps)
        {
            EXPECT_NEAR(std::fabs(v.position[1]), 3, kEps);
            ++at_join;
        }
    EXPECT_EQ(at_join, 4);
}

TEST_F(PainterLines, RightAngleJoinTakesTheMitre)
{
    // At the corner (10, 0), the offset of 3 along both segments' normals meets at the outer mitre
    // (13, -3) and the inner one (7, 3).
    const float points[6] = {0, 0, 10, 0, 10, 10};
    painter->Polyline(points, 3, 1);
    const drawn_shapes d = Take();
    ASSERT_EQ(d.quads, 4u);
    bool outer = false;
    bool inner = false;
    for (const zvpaint_vertex& v : d.vertices)
    {
        outer = outer || (std::fabs(v.position[0] - 13) < kEps && std::fabs(v.position[1] + 3) < kEps);
        inner = inner || (std::fabs(v.position[0] - 7) < kEps && std::fabs(v.position[1] - 3) < kEps);
    }
    EXPECT_TRUE(outer);
    EXPECT_TRUE(inner);
}

TEST_F(PainterLines, ShortSegmentEndsThePolyline)
{
    struct short_case
    {
        float points[8];
        uint32 count;
        float width;
        size_t quads;
    };
    // A segment shorter than the limit stops the polyline there; only the segments already joined
    // are emitted. AllFinite must hold in each case.
    const short_case cases[] = {
        // Second segment too short: the first join cannot be formed.
        {{0, 0, 10, 0, 10, 0.05f, 20, 0.05f}, 4, 1, 0},
        {{0, 0, 10, 0, 10, 0.05f, 20, 0.05f}, 4, 5, 0},
        // Third segment too short: the first segment (start cap and body) alone.
        {{0, 0, 10, 0, 10, 10, 10, 10.05f}, 4, 1, 2},
        // Wide: start cap and the first segment's three quads.
        {{0, 0, 10, 0, 10, 10, 10, 10.05f}, 4, 5, 4},
        {{0, 0, 0.05f, 0, 10, 0, 20, 0}, 4, 1, 0},
    };
    for (const short_case& c : cases)
    {
        painter->Polyline(c.points, c.count, c.width);
        const drawn_shapes d = Take();
        EXPECT_EQ(d.quads, c.quads) << c.width << " " << c.points[5];
        EXPECT_TRUE(AllFinite(d));
    }
}

TEST_F(PainterLines, WidePolylineHasCapsAndThreeQuadsPerSegment)
{
    const float points[8] = {0, 0, 10, 0, 10, 10, 0, 20};
    painter->Polyline(points, 4, 6);
    const drawn_shapes d = Take();
    // Two caps plus three segments with three quads each.
    EXPECT_EQ(d.quads, 2u + 3 * 3);
    float low = 0, high = 0;
    Extent(d, 0, low, high);
    // The outer mitre at (10, 0) lies (w2 + p) (1, -1) away.
    EXPECT_NEAR(high, 14, kEps);
}

TEST_F(PainterLines, LineListDrawsOneQuadPerPairOfItems)
{
    // Four floats per item; only the first two, x and y, vary. Each consecutive pair of items is
    // one line, so 4 items give 2 quads and 3 items give 1, the odd item being dropped.
    const float items[16] = {0, 10, 0, 1, 10, 10, 0, 1, 20, 10, 0, 1, 30, 10, 0, 1};
    painter->SelectStyle(painter->style);
    painter->LineListStyled(items, 4, 1, painter->style);
    drawn_shapes d = Take();
    EXPECT_EQ(d.quads, 2u);
    painter->LineListStyled(items, 3, 1, painter->style);
    d = Take();
    EXPECT_EQ(d.quads, 1u);
    for (const zvpaint_vertex& v : d.vertices)
        EXPECT_NEAR(v.texcoord0[1], v.position[1] < 10 ? 2 * kTexel : 8 * kTexel, 1e-7f);
    // A count of 0 draws nothing.
    painter->LineListStyled(items, 0, 1, painter->style);
    EXPECT_EQ(Take().quads, 0u);
}
