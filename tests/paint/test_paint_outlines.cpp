// Closed outlines and arcs on the recording renderer at p = 1.
#include "paint_shapes_fixture.h"
#include "paint_test_helpers.h"

namespace
{
using paint_test::kPi;

using PainterOutlines = pixel_canvas_fixture;

// Twice the signed area of a quad's first triangle: positive when counter-clockwise.
float Winding(const drawn_shapes& d, size_t quad)
{
    // Each quad is taken to occupy four consecutive vertices, starting at 4 × quad.
    const zvpaint_vertex& a = d.vertices[4 * quad];
    const zvpaint_vertex& b = d.vertices[4 * quad + 1];
    const zvpaint_vertex& c = d.vertices[4 * quad + 2];
    return (b.position[0] - a.position[0]) * (c.position[1] - a.position[1]) -
           (b.position[1] - a.position[1]) * (c.position[0] - a.position[0]);
}

bool HasVertexAt(const drawn_shapes& d, float x, float y)
{
    // True when any drawn vertex lies within kEps of (x, y) on both axes.
    for (const zvpaint_vertex& v : d.vertices)
        if (std::fabs(v.position[0] - x) < pixel_canvas_fixture::kEps &&
            std::fabs(v.position[1] - y) < pixel_canvas_fixture::kEps)
            return true;
    return false;
}
}  // namespace

TEST_F(PainterOutlines, CirclePointCountFollowsTheRadius)
{
    struct circle_case
    {
        float radius;
        size_t edges;
    };
    // The number of edges grows with the radius: 44 at 100, 71 at 260 and 72 at 300. Every edge
    // quad must be counter-clockwise.
    for (const circle_case c : {circle_case{100, 44}, circle_case{260, 71}, circle_case{300, 72}})
    {
        painter->Circle(400, 300, c.radius, 1);
        const drawn_shapes d = Take();
        EXPECT_EQ(d.quads, c.edges) << c.radius;
        for (size_t k = 0; k < d.quads; ++k)
            EXPECT_GT(Winding(d, k), 0) << c.radius << " " << k;
    }
    // A zero radius draws nothing.
    painter->Circle(400, 300, 0, 1);
    EXPECT_EQ(Take().quads, 0u);
}

TEST_F(PainterOutlines, QuarterCircumferenceDashOverAHalfCircleIsOneDashAndOneGap)
{
    const float r = 100;
    // The dash length pi × r / 2 is a quarter of the circumference. Over the half circle from 0 to
    // pi this leaves one dash and one gap of equal length.
    painter->Arc(0, 0, r, 1, kPi * r / 2, 0, kPi);
    const drawn_shapes d = Take();
    ASSERT_EQ(d.quads, 1u);
    EXPECT_GT(Winding(d, 0), 0);
    // The dash runs from angle 0 to pi / 2.
    EXPECT_TRUE(HasVertexAt(d, r + 3, 0));
    // At width 1 the dash's edges lie 3 outside and 3 inside the radius: (103, 0) at its start and
    // (0, 97) at its end.
    EXPECT_TRUE(HasVertexAt(d, 0, r - 3));
}

TEST_F(PainterOutlines, ArcGivenClockwiseIsOneClockwiseDash)
{
    // The start angle is pi/2 and the end angle is 0, so the arc runs clockwise and its single
    // dash quad has negative winding.
    painter->Arc(0, 0, 100, 1, 10, kPi / 2, 0);
    const drawn_shapes d = Take();
    ASSERT_EQ(d.quads, 1u);
    EXPECT_LT(Winding(d, 0), 0);
}

TEST_F(PainterOutlines, PolygonTakesThinOrWidePathByWidthClass)
{
    const float triangle[6] = {0, 0, 100, 0, 50, 80};
    struct width_case
    {
        uint32 count;
        float width;
        size_t quads;
    };
    // Two points make no polygon. Widths 1 and 3.9 take the thin path, with one quad per edge.
    // Width 4 takes the wide path, with three quads per edge.
    for (const width_case c : {width_case{2, 1, 0}, width_case{3, 1, 3}, width_case{3, 3.9f, 3}, width_case{3, 4, 9}})
    {
        painter->Polygon(triangle, c.count, c.width);
        const drawn_shapes d = Take();
        EXPECT_EQ(d.quads, c.quads) << c.count << " " << c.width;
        for (size_t k = 0; k < d.quads; ++k)
            EXPECT_GT(Winding(d, k), 0) << k;
    }
}

TEST_F(PainterOutlines, RectClosesFourMitredEdges)
{
    // Width 1 gives one mitred quad per edge. The outer corners lie 3 outside the square and the
    // inner corners 3 inside it.
    painter->Rect(0, 0, 10, 10, 1);
    const drawn_shapes d = Take();
    ASSERT_EQ(d.quads, 4u);
    for (const float x : {-3.0f, 13.0f})
        for (const float y : {-3.0f, 13.0f})
            EXPECT_TRUE(HasVertexAt(d, x, y)) << x << " " << y;
    for (const float x : {3.0f, 7.0f})
        for (const float y : {3.0f, 7.0f})
            EXPECT_TRUE(HasVertexAt(d, x, y)) << x << " " << y;
}

TEST_F(PainterOutlines, WideRectHasMitredRails)
{
    // Width 6 gives three quads per edge. The outer corner lies 3 + 1 = 4 outside, and the inner
    // corner 3 - 1 = 2 inside.
    painter->Rect(0, 0, 20, 20, 6);
    const drawn_shapes d = Take();
    ASSERT_EQ(d.quads, 12u);
    EXPECT_TRUE(HasVertexAt(d, -4, -4));
    EXPECT_TRUE(HasVertexAt(d, 24, 24));
    EXPECT_TRUE(HasVertexAt(d, 2, 2));
}

TEST_F(PainterOutlines, EllipseArcIsATwentyPointPolyline)
{
    zvpaint_style style;
    painter->EllipseArc(200, 200, 100, 0.5f, 1, 0, kPi, style);
    drawn_shapes d = Take();
    // Twenty points give 19 segments plus two caps at width 1.
    EXPECT_EQ(d.quads, 19u + 2);
    float low = 0, high = 0;
    Extent(d, 1, low, high);
    // 253 matches 200 + 100 × 0.5 + 3.
    EXPECT_NEAR(high, 253, 0.5f);
    painter->EllipseArc(200, 200, 100, 0.5f, 4, 0, kPi, style);
    d = Take();
    // At width 4 each of the 19 segments takes three quads, plus the two caps.
    EXPECT_EQ(d.quads, 19u * 3 + 2);
}
