/*
 * Tests the painter's clipping with a 1024 x 512 canvas, so pixel coordinates become target
 * positions such as 512 -> 0.5. Each pushed clip rectangle is intersected with the region already
 * in force, giving a convex polygon. Triangles drawn while that polygon is active are cut against
 * it before they reach the recording renderer. The checks cover corner counts, empty regions, the
 * pieces and areas of cut triangles, byte-for-byte pass-through, InterpolateVertex blending,
 * rotated regions, and a cut made with no region. Summing signed triangle areas tests both
 * coverage and winding.
 */
#include "paint_test_helpers.h"
#include "painter_fixture.h"

#include <cmath>
#include <cstring>

namespace
{
using paint_test::kPi;

// Signed area of triangle k of a drawn list.
float32 Area(const std::vector<zvpaint_vertex>& v, size_t k)
{
    // Triangle k uses vertices 3k to 3k+2, so v must hold whole triangles; a positive result means
    // counter-clockwise winding.
    const zvpaint_vertex& a = v[3 * k];
    const zvpaint_vertex& b = v[3 * k + 1];
    const zvpaint_vertex& c = v[3 * k + 2];
    return 0.5f * ((b.position[0] - a.position[0]) * (c.position[1] - a.position[1]) -
                   (b.position[1] - a.position[1]) * (c.position[0] - a.position[0]));
}
}  // namespace

class PainterClip : public painter_fixture
{
protected:
    // The canvas is the target in pixels (1024 x 512), so clip rectangles read as pixels.
    void SetUp() override
    {
        painter_fixture::SetUp();
        painter->SetCanvasSize(1024, 512);
    }
};

TEST_F(PainterClip, RotatedSquareInsideASquareMakesAnOctagon)
{
    painter->PushTranslate(512, 256);
    painter->PushClipRect(-100, -100, 200, 200);
    // A single axis-aligned rectangle gives four clip corners.
    EXPECT_EQ(painter->GetState().clip_count, 4u);
    painter->PushRotate(kPi / 4);
    painter->PushClipRect(-100, -100, 200, 200);
    const zvpaint_state& s = painter->GetState();
    EXPECT_EQ(s.clip, 1);
    // A square turned 45 degrees and cut by the upright square leaves eight corners, an octagon.
    ASSERT_EQ(s.clip_count, 8u);
    // Every corner lies on both squares' boundaries or inside them, in transformed units.
    const float32 half = 100.0f / 1024.0f;
    for (uint32 k = 0; k < 8; ++k)
    {
        const float32 x = s.clip_vertices[k].x - 0.5f;
        const float32 y = s.clip_vertices[k].y - 0.25f;
        EXPECT_LE(std::fabs(x), half + 1e-6f) << k;
        EXPECT_LE(std::fabs(y), half + 1e-6f) << k;
        // The bound on |x| + |y| is the edge of the rotated square.
        EXPECT_LE(std::fabs(x) + std::fabs(y), half * std::sqrt(2.0f) + 1e-6f) << k;
    }
}

TEST_F(PainterClip, DisjointRectanglesDrawNothingUntilThePop)
{
    painter->PushClipRect(0, 0, 100, 100);
    const zvpaint_state outer = painter->GetState();
    painter->PushClipRect(200, 200, 100, 100);
    // The second rectangle shares no area with the first, so the region is empty; pushing a
    // full-target rectangle afterwards does not restore it.
    EXPECT_TRUE(painter->IsClippedAway());
    FillRect(0, 0, 1024, 512, painter->style);
    painter->PushClipRect(0, 0, 1024, 512);
    EXPECT_TRUE(painter->IsClippedAway());
    FillRect(0, 0, 1024, 512, painter->style);
    painter->Flush();
    EXPECT_EQ(DrawCount(), 0u);
    painter->Pop();
    painter->Pop();
    // Popping twice restores the state that was copied after the first push.
    EXPECT_TRUE(painter_test::SameState(painter->GetState(), outer));
    FillRect(0, 0, 1024, 512, painter->style);
    painter->Flush();
    // The full-target quad is cut to the outer square.
    const std::vector<zvpaint_vertex> v = Drawn();
    ASSERT_FALSE(v.empty());
    float32 area = 0;
    for (size_t k = 0; k < v.size() / 3; ++k)
    {
        EXPECT_GT(Area(v, k), 0) << k;  // winding kept
        area += Area(v, k);
    }
    // The kept area is 100 pixels square, in target units: (100/1024)^2.
    EXPECT_NEAR(area, (100.0f / 1024) * (100.0f / 1024), 1e-7);
}

TEST_F(PainterClip, TrianglesAreCutAgainstTheRegion)
{
    struct row
    {
        const char* what;
        float32 points[6];
        size_t triangles;
        float32 area;  // in pixels squared
    };
    // Region: x 0 to 100, y 0 to 100.
    const row rows[] = {
        {"inside", {10, 10, 50, 10, 10, 50}, 1, 800},
        {"one corner out", {10, 10, 150, 10, 10, 50}, 2, 2800 * (1 - (50.0f / 140) * (50.0f / 140))},
        {"two corners out", {10, 10, 150, 10, 150, 50}, 1, 2800 * (90.0f / 140) * (90.0f / 140)},
        {"all out", {110, 10, 150, 10, 110, 50}, 0, 0},
    };
    // For the one-corner row, the whole triangle has area 140 * 40 / 2 = 2800, and the part past x
    // = 100 is similar with ratio 50/140, so the kept area is 2800 * (1 - (50/140)^2). For the
    // two-corners row, the kept part is similar with ratio 90/140.
    for (const row& r : rows)
    {
        Start(false);
        painter->SetCanvasSize(1024, 512);
        painter->PushClipRect(0, 0, 100, 100);
        FillTriangle(r.points);
        painter->Flush();
        const std::vector<zvpaint_vertex> v = Drawn();
        ASSERT_EQ(v.size(), 3 * r.triangles) << r.what;
        float32 area = 0;
        for (size_t k = 0; k < r.triangles; ++k)
        {
            EXPECT_GT(Area(v, k), 0) << r.what;
            area += Area(v, k);
        }
        // Multiplying by 1024 * 1024 turns the recorded area back into the pixel areas of the
        // table.
        EXPECT_NEAR(area * 1024 * 1024, r.area, 0.05f) << r.what;
        for (const zvpaint_vertex& vertex : v)
        {
            EXPECT_LE(vertex.position[0], 100.0f / 1024 + 1e-6f) << r.what;
            EXPECT_LE(vertex.position[1], 100.0f / 1024 + 1e-6f) << r.what;
        }
    }
}

TEST_F(PainterClip, InsideTriangleIsAddedUnchanged)
{
    FillTriangle({10, 10, 50, 10, 10, 50});
    painter->Flush();
    const std::vector<zvpaint_vertex> plain = Drawn();
    renderer->ClearRecorded();
    painter->PushClipRect(0, 0, 100, 100);
    FillTriangle({10, 10, 50, 10, 10, 50});
    painter->Flush();
    const std::vector<zvpaint_vertex> clipped = Drawn();
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(clipped.size(), 3u);
    // memcmp compares raw bytes, so a change to any field of the vertex fails the check.
    EXPECT_EQ(std::memcmp(plain.data(), clipped.data(), 3 * sizeof(zvpaint_vertex)), 0);
}

TEST_F(PainterClip, InterpolatedVerticesBlendEveryField)
{
    zvpaint_vertex a{};
    zvpaint_vertex b{};
    for (int k = 0; k < 3; ++k)
        b.position[k] = 4;
    for (int k = 0; k < 4; ++k)
    {
        b.texcoord0[k] = 8;
        b.colour[k] = 255;
    }
    b.texcoord1[0] = 2;
    b.texcoord1[1] = 2;
    // Distances 1 and -3: the cut lies a quarter of the way.
    const zvpaint_vertex r = zvpaint::InterpolateVertex(1, -3, a, b);
    EXPECT_FLOAT_EQ(r.position[0], 1);
    EXPECT_FLOAT_EQ(r.texcoord0[3], 2);
    EXPECT_FLOAT_EQ(r.texcoord1[1], 0.5f);
    EXPECT_EQ(r.colour[0], 63);  // trunc(63.75)
}

TEST_F(PainterClip, RotatedClipRectangleCutsAlongItsEdges)
{
    painter->PushTranslate(512, 256);
    painter->PushRotate(kPi / 4);
    painter->PushClipRect(-100, -100, 200, 200);
    FillRect(-1000, -1000, 2000, 2000, painter->style);
    painter->Flush();
    const std::vector<zvpaint_vertex> v = Drawn();
    float32 area = 0;
    for (size_t k = 0; k < v.size() / 3; ++k)
        area += Area(v, k);
    // The fill covers the whole region, so the area is that of the 200-pixel square, (200/1024)^2,
    // whatever the rotation.
    EXPECT_NEAR(area, (200.0f / 1024) * (200.0f / 1024), 1e-6);
    // The corners of the cut lie on the diagonals through the centre.
    for (const zvpaint_vertex& vertex : v)
    {
        const float32 x = vertex.position[0] - 0.5f;
        const float32 y = vertex.position[1] - 0.25f;
        EXPECT_LE(std::fabs(x) + std::fabs(y), 100.0f * std::sqrt(2.0f) / 1024 + 1e-5f);
    }
}

TEST_F(PainterClip, CuttingWithoutARegionStartsFromTheWholePlane)
{
    painter->CutClipPolygon(0.5f, 0, 1, 0);  // keep x <= 0.5
    EXPECT_EQ(painter->GetState().clip, 1);
    // With no region pushed, the cut starts from a large box, so one cut leaves four corners.
    EXPECT_EQ(painter->GetState().clip_count, 4u);
    FillRect(0, 0, 1024, 512, painter->style);
    painter->Flush();
    const std::vector<zvpaint_vertex> v = Drawn();
    float32 area = 0;
    for (size_t k = 0; k < v.size() / 3; ++k)
        area += Area(v, k);
    // The cut of the far-away box lands within float precision at its size.
    EXPECT_NEAR(area, 0.25f, 1e-4);
}
