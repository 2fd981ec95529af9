// Filled shapes: a solid interior plus a band about two pixels wide along every outer edge that
// ramps from the atlas's inside texel to its outside texel, the geometric edge in its middle.
#include "paint/zvpaint.h"
#include "foundation/zvmath.h"
#include "paint/zvpaint_stroke.h"

#include <algorithm>
#include <cmath>

using namespace zvpaint_stroke;

namespace
{

// trunc(value) within [1, maximum]; NaN gives 1.
int32 SegmentCount(float32 value, int32 maximum)
{
    if (!(value >= 1))
        return 1;
    return value >= float32(maximum) ? maximum : int32(value);
}

vec2 Polar(vec2 centre, float32 radius, float32 angle)
{
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}
}  // namespace

void zvpaint::FillRect(float32 x, float32 y, float32 w, float32 h)
{
    FillRectStyled(x, y, w, h, style);
}

void zvpaint::FillRectStyled(float32 x, float32 y, float32 w, float32 h, zvpaint_style& used)
{
    uint8 colour[4];
    // Stops when BeginStroke declines.
    if (!BeginStroke(*this, used, colour))
        return;
    const float32 p = pixel_size;
    // Outer corners lie one pixel beyond each side and inner corners one pixel within: x = 0, w =
    // 10 at p = 1 gives an outer span −1..11 and an inner span 1..9, a ramp band two pixels wide
    // with the edge in its middle.
    const zvpaint_point obl = Outside({x - p, y - p});
    const zvpaint_point obr = Outside({x + w + p, y - p});
    const zvpaint_point otr = Outside({x + w + p, y + h + p});
    const zvpaint_point otl = Outside({x - p, y + h + p});
    const zvpaint_point ibl = Inside({x + p, y + p});
    const zvpaint_point ibr = Inside({x + w - p, y + p});
    const zvpaint_point itr = Inside({x + w - p, y + h - p});
    const zvpaint_point itl = Inside({x + p, y + h - p});
    // Four ramp quads, left, bottom, right and top, then the solid inner quad.
    EmitQuad(obl, ibl, itl, otl, colour, used);
    EmitQuad(obl, obr, ibr, ibl, colour, used);
    EmitQuad(obr, otr, itr, ibr, colour, used);
    EmitQuad(otr, otl, itl, itr, colour, used);
    EmitQuad(ibl, ibr, itr, itl, colour, used);
}

void zvpaint::TextureRect(float32 x, float32 y, float32 w, float32 h, float32 u, float32 v, float32 tw, float32 th,
                          zvpaint_style& used)
{
    // An empty rectangle or texture span has no mapping.
    if (w == 0 || h == 0 || tw == 0 || th == 0)
        return;
    // The mapping sends the rectangle's span w onto the texture span tw, with x falling at u.
    // mapping[0] is where coordinate 0 would lie, x − w·u / tw, and mapping[2] is the coordinate
    // per unit: x = 10, w = 100, u = 0.25, tw = 0.5 give −40 and 0.005. The values are written
    // into the passed style and stay there after the call.
    used.mapping[0] = x - w * u / tw;
    used.mapping[1] = y - h * v / th;
    used.mapping[2] = tw / w;
    used.mapping[3] = th / h;
    FillRectStyled(x, y, w, h, used);
}

void zvpaint::FillRoundedRect(float32 x, float32 y, float32 w, float32 h, float32 radius)
{
    FillRoundedRectStyled(x, y, w, h, radius, style);
}

void zvpaint::FillRoundedRectStyled(float32 x, float32 y, float32 w, float32 h, float32 r, zvpaint_style& used)
{
    uint8 colour[4];
    // Corners that would overlap or have no size are not drawn.
    if (!BeginStroke(*this, used, colour) || !(r > 0) || r > w / 2 || r > h / 2 || !(state.scale != 0))
        return;
    // One target pixel in local units: the pixel size divided by the pushed scales alone (the
    // state scale also holds the canvas's own scale when the canvas is not the target's).
    const float32 q = pixel_size * (viewport_width / canvas_width) / state.scale;
    // The corner band runs from r − q to r + q, one target pixel on each side of the rounded edge.
    const float32 ri = r - q;
    const float32 ro = r + q;
    // Segments per quarter circle: sqrt(2.4·r / q), at most 24; r = 10 and q = 1 give sqrt(24) ≈
    // 4.9, so 4.
    const int32 n = SegmentCount(std::sqrt(r * 2.4f / q), 24);
    const float32 step = (zvmath::kPi32 / 2) / float32(n);
    const vec2 centres[4] = {{x + r, y + r}, {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}};
    // For each corner, every step adds a fan triangle from the corner centre out to ri and a ramp
    // quad from ri to ro; the four corners are rotated copies of the same quarter.
    for (int32 i = 0; i < n; ++i)
    {
        const float32 a0 = float32(i) * step;
        const float32 a1 = float32(i + 1) * step;
        const float32 c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        // Outward directions of the corners bottom-left, bottom-right, top-right, top-left.
        const vec2 from[4] = {{-c0, -s0}, {s0, -c0}, {c0, s0}, {-s0, c0}};
        const vec2 to[4] = {{-c1, -s1}, {s1, -c1}, {c1, s1}, {-s1, c1}};
        for (int32 k = 0; k < 4; ++k)
        {
            const vec2 c = centres[k];
            const zvpaint_point in0 = Inside(c + ri * from[k]);
            const zvpaint_point in1 = Inside(c + ri * to[k]);
            EmitTriangle(Inside(c), in0, in1, colour, used);
            EmitQuad(in0, Outside(c + ro * from[k]), Outside(c + ro * to[k]), in1, colour, used);
        }
    }
    // The straight sides get ramp quads between the corner centres at the same ri and ro. The
    // solid body is a centre strip spanning the corner centres' x range from the bottom inner edge
    // to the top one, plus left and right strips out to the inner side edges; the corner fans fill
    // the rest, and r = w / 2 leaves the centre strip with no width.
    const vec2 bl = centres[0], br = centres[1], tr = centres[2], tl = centres[3];
    EmitQuad(Outside({bl.x, bl.y - ro}), Outside({br.x, br.y - ro}), Inside({br.x, br.y - ri}),
             Inside({bl.x, bl.y - ri}), colour, used);
    EmitQuad(Outside({br.x + ro, br.y}), Outside({tr.x + ro, tr.y}), Inside({tr.x + ri, tr.y}),
             Inside({br.x + ri, br.y}), colour, used);
    EmitQuad(Outside({tr.x, tr.y + ro}), Outside({tl.x, tl.y + ro}), Inside({tl.x, tl.y + ri}),
             Inside({tr.x, tr.y + ri}), colour, used);
    EmitQuad(Outside({tl.x - ro, tl.y}), Outside({bl.x - ro, bl.y}), Inside({bl.x - ri, bl.y}),
             Inside({tl.x - ri, tl.y}), colour, used);
    EmitQuad(Solid({bl.x, bl.y - ri}), Solid({br.x, br.y - ri}), Solid({tr.x, tr.y + ri}), Solid({tl.x, tl.y + ri}),
             colour, used);
    EmitQuad(Solid({bl.x - ri, bl.y}), Solid(bl), Solid(tl), Solid({tl.x - ri, tl.y}), colour, used);
    EmitQuad(Solid(br), Solid({br.x + ri, br.y}), Solid({tr.x + ri, tr.y}), Solid(tr), colour, used);
}

void zvpaint::FillTriangle(float32 x0, float32 y0, float32 x1, float32 y1, float32 x2, float32 y2)
{
    FillTriangleStyled(x0, y0, x1, y1, x2, y2, style);
}

void zvpaint::FillTriangleStyled(float32 x0, float32 y0, float32 x1, float32 y1, float32 x2, float32 y2,
                                 zvpaint_style& used)
{
    uint8 colour[4];
    if (!BeginStroke(*this, used, colour))
        return;
    const float32 p = pixel_size;
    const vec2 corner[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
    // Edge k runs from corner k to corner k + 1; its left normal points inwards.
    vec2 u[3];
    vec2 normal[3];
    for (int32 k = 0; k < 3; ++k)
    {
        const vec2 d = corner[(k + 1) % 3] - corner[k];
        const float32 length = std::sqrt(d.x * d.x + d.y * d.y);
        // A zero-length or NaN edge draws nothing.
        if (!(length > 0))
            return;
        u[k] = (1 / length) * d;
        normal[k] = LeftNormal(u[k]);
    }
    // Per corner k: incoming edge k - 1, outgoing edge k. Inner corner, outer points on the
    // incoming and the outgoing edge, and whether a bevel closes the band.
    zvpaint_point inner[3];
    zvpaint_point outer_in[3];
    zvpaint_point outer_out[3];
    bool bevel[3];
    for (int32 k = 0; k < 3; ++k)
    {
        const vec2 in = u[(k + 2) % 3];
        const vec2 out = u[k];
        // For unit in and out, in·out is the cosine and cross the sine of the turn at the corner,
        // so inset = (1 − cos) / sin = tan(turn / 2) = cot(interior / 2): 1 for a right angle,
        // about 1.73 for 60°.
        const float32 cross = in.x * out.y - in.y * out.x;
        // Collinear corners have no inset.
        if (!(std::fabs(cross) > 1e-6f))
            return;
        const float32 inset = (1 - (in.x * out.x + in.y * out.y)) / cross;
        const float32 limited = std::min(inset, 8.0f);
        const vec2 c = corner[k];
        // inner[k] lies p inside both edges: p along the outgoing edge's inward normal and inset·p
        // along that edge. Each outer point goes p outside its edge and is moved along it by the
        // inset capped at 8; while uncapped, outer_out and outer_in are the same point, the mirror
        // of the inner one.
        inner[k] = Solid(c + p * (inset * out + normal[k]));
        outer_out[k] = Outside(c + p * ((-limited) * out - normal[k]));
        outer_in[k] = Outside(c + p * (limited * in - normal[(k + 2) % 3]));
        // Past inset 8, interior angles under about 14°, the two outer points separate and a bevel
        // triangle closes the gap between them.
        bevel[k] = inset > 8;
    }
    for (int32 k = 0; k < 3; ++k)
    {
        const int32 next = (k + 1) % 3;
        zvpaint_point a = inner[k];
        zvpaint_point b = inner[next];
        // The inner corners are solid points; for the band their texture coordinates are set to
        // the atlas's inside texel, so the band ramps from there to the outer edge.
        a.u = b.u = kEdgeU;
        a.v = b.v = kEdgeInsideV;
        // Band k runs along edge k, from corner k's outgoing outer point to the next corner's
        // incoming one.
        EmitQuad(outer_out[k], outer_in[next], b, a, colour, used);
    }
    for (int32 k = 0; k < 3; ++k)
        if (bevel[k])
        {
            zvpaint_point a = inner[k];
            a.u = kEdgeU;
            a.v = kEdgeInsideV;
            EmitTriangle(a, outer_in[k], outer_out[k], colour, used);
        }
    EmitTriangle(inner[0], inner[1], inner[2], colour, used);
}

void zvpaint::FillCircle(float32 cx, float32 cy, float32 radius, zvpaint_style& used)
{
    uint8 colour[4];
    if (!BeginStroke(*this, used, colour) || !(radius > 0))
        return;
    const float32 p = pixel_size;
    // Segment count π / sqrt(0.5·p / r), at most 72: radius 50 at pixel size 1 gives π / 0.1 ≈
    // 31.4, so 31.
    const int32 n = SegmentCount(zvmath::kPi32 / std::sqrt(0.5f * p / radius), 72);
    const float32 step = 2 * zvmath::kPi32 / float32(n);
    const vec2 centre{cx, cy};
    vec2 inner = Polar(centre, radius - p, 0);
    vec2 outer = Polar(centre, radius + p, 0);
    for (int32 i = 1; i <= n; ++i)
    {
        // The last step uses angle 0 exactly, so the ring closes on its starting points rather
        // than on a rounded 2π.
        const float32 angle = i == n ? 0.0f : float32(i) * step;
        const vec2 next_inner = Polar(centre, radius - p, angle);
        const vec2 next_outer = Polar(centre, radius + p, angle);
        // Each step adds a ramp quad between r − p and r + p and a solid fan triangle from the
        // centre to the inner circle.
        EmitQuad(Inside(inner), Outside(outer), Outside(next_outer), Inside(next_inner), colour, used);
        EmitTriangle(Solid(centre), Solid(inner), Solid(next_inner), colour, used);
        inner = next_inner;
        outer = next_outer;
    }
}

void zvpaint::ArcBand(float32 cx, float32 cy, float32 radius, float32 width, float32 angle0, float32 angle1)
{
    ArcBandStyled(cx, cy, radius, width, angle0, angle1, style);
}

void zvpaint::ArcBandStyled(float32 cx, float32 cy, float32 radius, float32 width, float32 angle0, float32 angle1,
                            zvpaint_style& used)
{
    constexpr int32 kSteps = 20;
    uint8 colour[4];
    if (!BeginStroke(*this, used, colour))
        return;
    const float32 p = pixel_size;
    // The band spans radius ± width / 2; each of its sides gets a ramp from one pixel outside to
    // one pixel inside.
    const float32 ri = radius - width / 2;
    const float32 ro = radius + width / 2;
    const vec2 centre{cx, cy};
    // Four points per step boundary from the inside out: inner-out, inner-in, outer-in, outer-out.
    auto boundary = [&](int32 index, zvpaint_point (&out)[4]) {
        const float32 a = angle0 + (angle1 - angle0) * float32(index) / float32(kSteps);
        const vec2 radial{std::cos(a), std::sin(a)};
        const vec2 tangent{-radial.y, radial.x};
        // At the end boundaries the outside points move one pixel along the tangent away from the
        // band and the inside points one pixel into it when angle1 > angle0, so the ends ramp like
        // the sides; interior boundaries lie on the radial line.
        const float32 shift = index == 0 ? -p : (index == kSteps ? p : 0.0f);
        const vec2 out_shift = shift * tangent;
        const vec2 in_shift = (-shift) * tangent;
        out[0] = Outside(centre + (ri - p) * radial + out_shift);
        out[1] = Inside(centre + (ri + p) * radial + in_shift);
        out[2] = Inside(centre + (ro - p) * radial + in_shift);
        out[3] = Outside(centre + (ro + p) * radial + out_shift);
    };
    zvpaint_point a[4];
    zvpaint_point b[4];
    boundary(0, a);
    // Start cap across the first boundary's four points; the end cap is added at the last step.
    EmitQuad(a[0], a[3], a[2], a[1], colour, used);
    for (int32 i = 1; i <= kSteps; ++i)
    {
        boundary(i, b);
        if (i == kSteps)
            EmitQuad(b[1], b[2], b[3], b[0], colour, used);
        // Each step adds the outer-edge ramp, the inner-edge ramp, then the solid body between the
        // two inside points.
        EmitQuad(a[2], a[3], b[3], b[2], colour, used);
        EmitQuad(a[0], a[1], b[1], b[0], colour, used);
        EmitQuad(a[1], a[2], b[2], b[1], colour, used);
        for (int32 k = 0; k < 4; ++k)
            a[k] = b[k];
    }
}
