// Closed outlines (polygons, rectangles, circles) and arcs, built on the stroke pieces of the
// open lines.
#include "paint/zvpaint.h"
#include "paint/zvpaint_stroke.h"

#include <cmath>
#include <numbers>

using namespace zvpaint_stroke;

void zvpaint::Polygon(const float32* points, uint32 count, float32 width)
{
    PolygonStyled(points, count, width, style);
}

void zvpaint::PolygonStyled(const float32* points, uint32 count, float32 width, zvpaint_style& used)
{
    // Fewer than three points make no outline.
    if (count < 3 || !points)
        return;
    const float32 p = pixel_size;
    const int32 c = WidthClass(width, p);
    // Width class 3 and up is drawn with solid rails; thinner outlines use one profile quad per
    // edge.
    if (c >= 3)
    {
        PolygonWideStyled(points, count, width, used);
        return;
    }
    uint8 colour[4];
    if (!BeginStroke(*this, used, colour))
        return;
    const thin_profile profile = ThinProfile(width, p);
    const float32 h = profile.h;
    // The first vertex joins the closing edge with the first edge.
    vec2 closing;
    vec2 e;
    if (!ClosedStart(points, count, p, closing, e))
        return;
    // first_mitre joins the closing edge to the first; the last edge reuses it at its far end so
    // the outline closes on the same join.
    const vec2 first_mitre = Mitre(closing, e, 0.001f * p * p);
    vec2 mitre = first_mitre;
    // Edge i runs from point i to point i + 1, wrapping to 0; with count 3, i = 2 ends at point 0
    // and looks up the direction from point 0 to point 1.
    for (uint32 i = 0; i < count; ++i)
    {
        const uint32 next = (i + 1) % count;
        // The join at the edge's far end needs the following edge; a short one ends the outline.
        vec2 f;
        if (!Direction(PointAt(points, next), PointAt(points, (i + 2) % count), p, f))
            return;
        const vec2 next_mitre = next == 0 ? first_mitre : Mitre(e, f, 0.001f);
        const vec2 a = PointAt(points, i);
        const vec2 b = PointAt(points, next);
        EmitProfileQuad(*this, a, h * mitre, kProfileU, b, h * next_mitre, kProfileU, profile, colour, used);
        mitre = next_mitre;
        e = f;
    }
}

void zvpaint::PolygonWideStyled(const float32* points, uint32 count, float32 width, zvpaint_style& used)
{
    uint8 colour[4];
    if (count < 3 || !points || !BeginStroke(*this, used, colour))
        return;
    const float32 p = pixel_size;
    const float32 w2 = width / 2;
    vec2 closing;
    vec2 e;
    if (!ClosedStart(points, count, p, closing, e))
        return;
    const vec2 zero;
    // The rails at point 0 are built once and reused as the end of the closing edge, so the last
    // segment meets the first exactly.
    const rails first = MakeRails(PointAt(points, 0), Mitre(closing, e, 0.001f), w2, p, zero, zero);
    rails previous = first;
    for (uint32 i = 0; i < count; ++i)
    {
        const uint32 next = (i + 1) % count;
        vec2 f;
        if (!Direction(PointAt(points, next), PointAt(points, (i + 2) % count), p, f))
            return;
        const rails joined =
            next == 0 ? first : MakeRails(PointAt(points, next), Mitre(e, f, 0.001f), w2, p, zero, zero);
        EmitWideSegment(*this, previous, joined, colour, used);
        previous = joined;
        e = f;
    }
}

void zvpaint::Rect(float32 x, float32 y, float32 w, float32 h, float32 width)
{
    // The four corners in order, sent through the thin or wide outline path chosen by width.
    const float32 corners[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    PolygonStyled(corners, 4, width, style);
}

void zvpaint::Circle(float32 cx, float32 cy, float32 radius, float32 width)
{
    if (!(radius > 0))
        return;
    // Segment count 2π / sqrt(2p / r), so each step's angle is sqrt(2p / r). Radius 100 at pixel
    // size 1 gives about 44.4, so 44 points. The count is capped at kMaxPoints; NaN or values
    // below 1 give 1, which, like 2, is too few for PolygonStyled to draw.
    const float32 count = 2 * std::numbers::pi_v<float32> / std::sqrt(2 * pixel_size / radius);
    uint32 n = zvpaint_point_list::kMaxPoints;
    if (!(count >= 1))
        n = 1;
    else if (count < float32(n))
        n = uint32(count);
    zvpaint_point_list list;
    // Angles are stepped in double and only the results narrowed to float.
    const float64 step = 2 * std::numbers::pi / float64(n);
    for (uint32 i = 0; i < n; ++i)
    {
        const float64 a = step * float64(i);
        list.Add(cx + radius * float32(std::cos(a)), cy + radius * float32(std::sin(a)));
    }
    PolygonStyled(list.points, list.count, width, style);
}

void zvpaint::Arc(float32 cx, float32 cy, float32 radius, float32 width, float32 dash_length, float32 angle0,
                  float32 angle1)
{
    constexpr uint32 kMaxItems = 128;
    SelectStyle(style);
    if (IsClippedAway() || !(radius > 0) || !(dash_length > 0))
        return;
    // steps counts arcs of dash_length along the span: radius 50, dash 10 and a span of π give
    // about 15.7, so n = 15. A span that runs backwards gives n = 1.
    const float32 steps = (angle1 - angle0) / (dash_length / radius);
    // Items beyond the 128th are dropped anyway.
    uint32 n = kMaxItems;
    if (!(steps >= 1))
        n = 1;
    else if (steps < float32(n))
        n = uint32(steps);
    float32 items[4 * kMaxItems];
    uint32 count = 0;
    // Points j = 0..n are placed, n + 1 in all but at most 128; LineListStyled pairs them into
    // dashes, so n = 15 gives 16 points and 8 dashes, each followed by a gap of the same angle.
    for (uint32 j = 0; j <= n && count < kMaxItems; ++j, ++count)
    {
        const float32 a = angle0 + float32(j) * (angle1 - angle0) / float32(n);
        const float32 c = std::cos(a);
        const float32 s = std::sin(a);
        float32* item = items + 4 * count;
        item[0] = cx + radius * c;
        item[1] = cy + radius * s;
        // The cross direction points to the centre, so each dash's profile lies across the circle.
        item[2] = -c;
        item[3] = -s;
    }
    LineListStyled(items, count, width, style);
}

void zvpaint::EllipseArc(float32 cx, float32 cy, float32 radius_x, float32 ratio, float32 width, float32 angle0,
                         float32 angle1, zvpaint_style& used)
{
    constexpr uint32 kPoints = 20;
    SelectStyle(used);
    zvpaint_point_list list;
    for (uint32 k = 0; k < kPoints; ++k)
    {
        // kPoints points from angle0 to angle1 inclusive; the y radius is radius_x · ratio.
        const float32 a = angle0 + float32(k) * (angle1 - angle0) / float32(kPoints - 1);
        list.Add(cx + radius_x * std::cos(a), cy + radius_x * ratio * std::sin(a));
    }
    // Same three-pixel threshold as PolylineStyled.
    if (width / pixel_size > 3)
    {
        PolylineWideStyled(list.points, list.count, width, used);
        return;
    }
    SelectStyle(used);
    PolylineThinStyled(list.points, list.count, width, used);
}
