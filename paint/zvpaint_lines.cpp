// Open strokes: lines, polylines and lists of separate segments. Thin strokes sample the atlas's
// line profiles; wide ones are a solid body with one-pixel ramps along every outer edge.
#include "paint/zvpaint.h"
#include "paint/zvpaint_stroke.h"

using namespace zvpaint_stroke;

void zvpaint::Line(float32 x0, float32 y0, float32 x1, float32 y1, float32 width)
{
    LineStyled(x0, y0, x1, y1, width, style);
}

void zvpaint::LineStyled(float32 x0, float32 y0, float32 x1, float32 y1, float32 width, zvpaint_style& used)
{
    uint8 colour[4];
    // Stops when BeginStroke declines, or when Direction finds no usable direction from p0 to p1.
    if (!BeginStroke(*this, used, colour))
        return;
    const float32 p = pixel_size;
    const vec2 p0{x0, y0};
    const vec2 p1{x1, y1};
    vec2 d;
    if (!Direction(p0, p1, p, d))
        return;
    // r is d turned a quarter turn; the wide body puts corners 0 and 1 along r and corners 2 and 3
    // along n.
    const vec2 r{d.y, -d.x};
    const vec2 n = LeftNormal(d);
    const int32 c = WidthClass(width, p);
    // Width classes up to 2 are drawn as one profile quad reaching 0.33·h past each end; class 0
    // also replaces the profile's vb with 7/1024.
    if (c <= 2)
    {
        thin_profile profile = ThinProfile(width, p);
        if (c == 0)
            profile.vb = 7.0f / 1024.0f;
        const float32 h = profile.h;
        EmitProfileQuad(*this, p0 - (0.33f * h) * d, h * n, kProfileU, p1 + (0.33f * h) * d, h * n, kProfileU,
                        profile, colour, used);
        return;
    }
    // The outer ring sits one pixel beyond the half-width and one pixel past each end, the inner
    // ring one pixel within: width 10 at p = 1 puts the outer sides 6 from the line and the inner
    // sides 4. Four ramp quads join the rings and the inner quad is the solid body.
    const float32 w2 = width / 2;
    const zvpaint_point outer[4] = {Outside(p0 + (w2 + p) * r - p * d), Outside(p1 + (w2 + p) * r + p * d),
                                    Outside(p1 + (w2 + p) * n + p * d), Outside(p0 + (w2 + p) * n - p * d)};
    const zvpaint_point inner[4] = {Inside(p0 + (w2 - p) * r + p * d), Inside(p1 + (w2 - p) * r - p * d),
                                    Inside(p1 + (w2 - p) * n - p * d), Inside(p0 + (w2 - p) * n + p * d)};
    for (int32 k = 0; k < 4; ++k)
    {
        const int32 next = (k + 1) % 4;
        EmitQuad(outer[k], outer[next], inner[next], inner[k], colour, used);
    }
    EmitQuad(inner[0], inner[1], inner[2], inner[3], colour, used);
}

void zvpaint::Polyline(const float32* points, uint32 count, float32 width)
{
    PolylineStyled(points, count, width, style);
}

void zvpaint::PolylineStyled(const float32* points, uint32 count, float32 width, zvpaint_style& used)
{
    if (count < 2 || !points)
        return;
    // Wider than three pixels takes the wide path: width 4 at pixel size 1 is wide, width 3 thin.
    if (width / pixel_size > 3)
    {
        PolylineWideStyled(points, count, width, used);
        return;
    }
    SelectStyle(used);
    PolylineThinStyled(points, count, width, used);
}

void zvpaint::PolylineThinStyled(const float32* points, uint32 count, float32 width, zvpaint_style& used)
{
    if (count < 2 || !points || IsClippedAway())
        return;
    const float32 p = pixel_size;
    const thin_profile profile = ThinProfile(width, p);
    const float32 h = profile.h;
    uint8 colour[4];
    ColourBytes(used.colour, colour);
    // e holds the current segment's direction and f the next one's; each segment's start join is
    // the previous segment's end join.
    vec2 e;
    if (!Direction(PointAt(points, 0), PointAt(points, 1), p, e))
        return;
    // The first and last points belong to one segment each, so their joins are that segment's
    // plain normal.
    vec2 start_mitre = LeftNormal(e);
    for (uint32 i = 0; i + 1 < count; ++i)
    {
        const vec2 from = PointAt(points, i);
        const vec2 to = PointAt(points, i + 1);
        const bool last = i + 2 == count;
        vec2 end_mitre = LeftNormal(e);
        vec2 f;
        if (!last)
        {
            // Without the next direction the join cannot be formed: the rest is not drawn.
            if (!Direction(to, PointAt(points, i + 2), p, f))
                return;
            end_mitre = Mitre(e, f, 0.001f * p * p);
        }
        const vec2 ms = h * start_mitre;
        const vec2 me = h * end_mitre;
        // The first segment adds a start cap of length h before from and the last an end cap of
        // length h after to, each sampling the profile's cap columns.
        if (i == 0)
            EmitProfileQuad(*this, from - h * e, ms, kStartCapOuterU, from, ms, kStartCapLineU, profile, colour, used);
        if (last)
            EmitProfileQuad(*this, to, me, kEndCapLineU, to + h * e, me, kEndCapOuterU, profile, colour, used);
        EmitProfileQuad(*this, from, ms, kProfileU, to, me, kProfileU, profile, colour, used);
        start_mitre = end_mitre;
        e = f;
    }
}

void zvpaint::PolylineWideStyled(const float32* points, uint32 count, float32 width, zvpaint_style& used)
{
    uint8 colour[4];
    if (count < 2 || !points || !BeginStroke(*this, used, colour))
        return;
    const float32 p = pixel_size;
    const float32 w2 = width / 2;
    vec2 e;
    if (!Direction(PointAt(points, 0), PointAt(points, 1), p, e))
        return;
    // Each segment needs the join at its far end, so the next direction is found before it is
    // drawn: a short segment ends the stroke before the one that leads to it.
    vec2 f;
    // With two points no second direction is needed, and the loop returns before f is read.
    const bool single = count == 2;
    if (!single && !Direction(PointAt(points, 1), PointAt(points, 2), p, f))
        return;
    // The first rails are offset by −p·e and +p·e and the last rails by the opposite; the quads
    // across them are the start and end caps.
    rails previous = MakeRails(PointAt(points, 0), LeftNormal(e), w2, p, -p * e, p * e);
    EmitQuad(previous.outer_left, previous.outer_right, previous.inner_right, previous.inner_left, colour, used);
    for (uint32 i = 1; i < count; ++i)
    {
        const vec2 v = PointAt(points, i);
        if (i + 1 == count)
        {
            const rails end = MakeRails(v, LeftNormal(e), w2, p, p * e, -p * e);
            EmitWideSegment(*this, previous, end, colour, used);
            EmitQuad(end.outer_right, end.outer_left, end.inner_left, end.inner_right, colour, used);
            return;
        }
        const vec2 zero;
        // Interior points get mitred rails without end offsets, ending one segment and starting
        // the next.
        const rails joined = MakeRails(v, Mitre(e, f, 0.001f), w2, p, zero, zero);
        EmitWideSegment(*this, previous, joined, colour, used);
        previous = joined;
        e = f;
        if (i + 2 < count && !Direction(PointAt(points, i + 1), PointAt(points, i + 2), p, f))
            return;
    }
}

void zvpaint::LineListStyled(const float32* items, uint32 count, float32 width, zvpaint_style& used)
{
    // items holds four floats per point: position, then the cross direction that the other strokes
    // take from the normal, scaled by h here. Points pair into separate segments and an odd last
    // point is dropped, so count 5 draws 2 segments. The style is not selected here; Arc selects
    // it before calling.
    if (count == 0 || !items || IsClippedAway())
        return;
    const thin_profile profile = ThinProfile(width, pixel_size);
    const float32 h = profile.h;
    uint8 colour[4];
    ColourBytes(used.colour, colour);
    for (uint32 k = 0; k + 1 < count; k += 2)
    {
        const float32* a = items + 4 * k;
        const float32* b = a + 4;
        EmitProfileQuad(*this, {a[0], a[1]}, h * vec2{a[2], a[3]}, kProfileU, {b[0], b[1]}, h * vec2{b[2], b[3]},
                        kProfileU, profile, colour, used);
    }
}
