// Filled shapes on the recording renderer at p = 1.
#include "paint_shapes_fixture.h"
#include "paint_test_helpers.h"

#include <algorithm>

namespace
{
using paint_test::kPi;

using PainterShapes = pixel_canvas_fixture;

float Distance(const zvpaint_vertex& v, float x, float y)
{
    return std::hypot(v.position[0] - x, v.position[1] - y);
}
}  // namespace

TEST_F(PainterShapes, FillRectRampsAcrossTwoPixelsAtEveryEdge)
{
    painter->FillRect(0, 0, 10, 10);
    const drawn_shapes d = Take();
    EXPECT_EQ(d.quads, 5u);
    EXPECT_EQ(d.triangles, 0u);
    float low = 0, high = 0;
    for (int axis : {0, 1})
    {
        Extent(d, axis, low, high);
        EXPECT_NEAR(low, -1, kEps);
        EXPECT_NEAR(high, 11, kEps);
    }
    for (const zvpaint_vertex& v : d.vertices)
    {
        EXPECT_NEAR(v.texcoord0[0], 24 * kTexel, 1e-7f);
        const bool inside = std::fabs(v.texcoord0[1] - 15 * kTexel) < 1e-7f;
        EXPECT_TRUE(inside || std::fabs(v.texcoord0[1] - 17 * kTexel) < 1e-7f);
        for (int axis : {0, 1})
        {
            const float c = v.position[axis];
            if (inside)
                EXPECT_TRUE(std::fabs(c - 1) < kEps || std::fabs(c - 9) < kEps) << c;
            else
                EXPECT_TRUE(std::fabs(c + 1) < kEps || std::fabs(c - 11) < kEps) << c;
        }
    }
}

TEST_F(PainterShapes, TextureRectMapsTheGivenPartOfTheTexture)
{
    zvpaint_style style;
    painter->TextureRect(0, 0, 100, 50, 0.5f, 0, 0.5f, 1, style);
    EXPECT_FLOAT_EQ(style.mapping[0], -100);
    EXPECT_FLOAT_EQ(style.mapping[1], 0);
    EXPECT_FLOAT_EQ(style.mapping[2], 0.005f);
    EXPECT_FLOAT_EQ(style.mapping[3], 0.02f);
    const drawn_shapes d = Take();
    ASSERT_EQ(d.quads, 5u);
    for (const zvpaint_vertex& v : d.vertices)
    {
        // (0, 0) samples u 0.5 and (100, 50) samples (1, 1): the right half.
        EXPECT_NEAR(v.texcoord0[2], 0.5f + v.position[0] * 0.005f, 1e-5f);
        EXPECT_NEAR(v.texcoord0[3], v.position[1] * 0.02f, 1e-5f);
    }
}

TEST_F(PainterShapes, RoundedRectCornerSegmentsFollowTheRadiusInTargetPixels)
{
    struct radius_case
    {
        float radius;
        float scale;
        size_t per_corner;
    };
    // trunc(sqrt(2.4 r / q)): 4 at 10 pixels, 24 (the limit) at 300; under a scale of 2 a
    // radius of 10 units is 20 target pixels.
    for (const radius_case c : {radius_case{10, 1, 4}, radius_case{300, 1, 24}, radius_case{10, 2, 6}})
    {
        painter->PushScale(c.scale);
        painter->FillRoundedRect(0, 0, 700, 650, c.radius);
        painter->Pop();
        const drawn_shapes d = Take();
        EXPECT_EQ(d.triangles, 4 * c.per_corner) << c.radius;
        // A rim quad per fan triangle, four edge bands and three body quads.
        EXPECT_EQ(d.quads, 4 * c.per_corner + 7) << c.radius;
    }
}

TEST_F(PainterShapes, RoundedRectStaysWithinItsOuterRadius)
{
    painter->FillRoundedRect(0, 0, 100, 60, 10);
    const drawn_shapes d = Take();
    for (const zvpaint_vertex& v : d.vertices)
    {
        const float cx = std::clamp(v.position[0], 10.0f, 90.0f);
        const float cy = std::clamp(v.position[1], 10.0f, 50.0f);
        EXPECT_LE(Distance(v, cx, cy), 11 + kEps);
    }
}

TEST_F(PainterShapes, DegenerateShapesDrawNothing)
{
    painter->FillRoundedRect(0, 0, 10, 100, 6);  // radius above half a side
    painter->FillRoundedRect(0, 0, 10, 10, 0);
    painter->FillTriangle(0, 0, 0, 0, 10, 10);  // an edge of zero length
    painter->FillTriangle(0, 0, 10, 0, 20, 0);  // no area
    painter->FillCircle(10, 10, 0, painter->style);
    const drawn_shapes d = Take();
    EXPECT_EQ(d.vertices.size(), 0u);
}

TEST_F(PainterShapes, FillCircleSegmentsFollowTheRadiusUpTo72)
{
    struct circle_case
    {
        float radius;
        unsigned segments;  // pi / sqrt(0.5 / radius), at most 72
    };
    const circle_case cases[] = {{100, 44}, {262, 71}, {263, 72}, {1000, 72}, {5000, 72}};
    for (const circle_case& c : cases)
    {
        SCOPED_TRACE(c.radius);
        painter->FillCircle(200, 200, c.radius, painter->style);
        const drawn_shapes d = Take();
        EXPECT_EQ(d.triangles, c.segments);
        EXPECT_EQ(d.quads, c.segments);
        const float tolerance = 1e-2f * std::max(1.0f, c.radius / 1000);
        for (const zvpaint_vertex& v : d.vertices)
        {
            const float r = Distance(v, 200, 200);
            const bool outside = std::fabs(v.texcoord0[1] - 17 * kTexel) < 1e-7f;
            if (outside)
                EXPECT_NEAR(r, c.radius + 1, tolerance);
            else
                EXPECT_TRUE(r < 1e-3f || std::fabs(r - (c.radius - 1)) < tolerance) << r;
        }
    }
}

TEST_F(PainterShapes, SharpTriangleCornerGetsABevel)
{
    // Interior angles 10, 85 and 85 degrees, counter-clockwise.
    const float c = 100 * std::cos(10 * kPi / 180);
    const float s = 100 * std::sin(10 * kPi / 180);
    painter->FillTriangle(0, 0, 100, 0, c, s);
    const drawn_shapes sharp = Take();
    EXPECT_EQ(sharp.quads, 3u);
    EXPECT_EQ(sharp.triangles, 2u);
    // The outer corners at the sharp corner stay within sqrt(8^2 + 1) pixels of it.
    for (const zvpaint_vertex& v : sharp.vertices)
        if (v.position[0] < 20 && std::fabs(v.texcoord0[1] - 17 * kTexel) < 1e-7f)
        {
            EXPECT_LE(Distance(v, 0, 0), std::sqrt(65.0f) + kEps);
        }
    // The inner corner sits where the edges moved one pixel in meet: k = cot 5 degrees.
    const float k = 1 / std::tan(5 * kPi / 180);
    EXPECT_NEAR(k, 11.43f, 0.01f);
    bool found = false;
    for (const zvpaint_vertex& v : sharp.vertices)
        found = found || Distance(v, k, 1) < 1e-2f;
    EXPECT_TRUE(found);

    painter->FillTriangle(0, 0, 100, 0, 50, 86.6f);
    const drawn_shapes even = Take();
    EXPECT_EQ(even.quads, 3u);
    EXPECT_EQ(even.triangles, 1u);
}

TEST_F(PainterShapes, ArcBandHasTwentyStepsAndSquareEnds)
{
    painter->ArcBand(0, 0, 100, 10, 0, kPi / 2);
    const drawn_shapes d = Take();
    // Two caps and three quads per step.
    EXPECT_EQ(d.quads, 2u + 3 * 20);
    EXPECT_TRUE(AllFinite(d));
    for (const zvpaint_vertex& v : d.vertices)
    {
        const float r = Distance(v, 0, 0);
        EXPECT_GE(r, 94 - kEps);
        EXPECT_LE(r, std::hypot(106.0f, 1.0f) + kEps);
    }
    // The start cap's outer corners lie one pixel before angle 0.
    float low = 0, high = 0;
    Extent(d, 1, low, high);
    EXPECT_NEAR(low, -1, kEps);
}
