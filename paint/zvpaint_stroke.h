#pragma once
// Shared pieces of the stroked primitives: atlas coordinates of the line profiles, width
// classes, mitres and the rails of wide strokes.
#include "paint/zvpaint.h"

#include <cmath>

namespace zvpaint_stroke
{
constexpr float32 kProfileU = 288.0f / 1024.0f;
constexpr float32 kStartCapOuterU = 254.0f / 1024.0f;
constexpr float32 kStartCapLineU = 257.0f / 1024.0f;
constexpr float32 kEndCapLineU = 319.0f / 1024.0f;
constexpr float32 kEndCapOuterU = 322.0f / 1024.0f;
// Half width of a thin stroke's quad, in pixels.
constexpr float32 kThinHalf = 3.0f;

struct vec2
{
    float32 x = 0;
    float32 y = 0;
};

inline vec2 operator+(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline vec2 operator-(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline vec2 operator*(float32 s, vec2 a) { return {s * a.x, s * a.y}; }
inline vec2 LeftNormal(vec2 d) { return {-d.y, d.x}; }
inline vec2 PointAt(const float32* points, uint32 index) { return {points[2 * index], points[2 * index + 1]}; }

inline zvpaint_point At(vec2 a, float32 u, float32 v) { return {a.x, a.y, u, v}; }
inline zvpaint_point Inside(vec2 a) { return {a.x, a.y, zvpaint::kEdgeU, zvpaint::kEdgeInsideV}; }
inline zvpaint_point Outside(vec2 a) { return {a.x, a.y, zvpaint::kEdgeU, zvpaint::kEdgeOutsideV}; }
inline zvpaint_point Solid(vec2 a) { return {a.x, a.y, zvpaint::kSolidU, zvpaint::kSolidV}; }

// trunc(width / p) - 1, at least 0 (also for NaN and huge widths).
inline int32 WidthClass(float32 width, float32 p)
{
    const float32 ratio = width / p;
    if (!(ratio >= 1))
        return 0;
    if (ratio > 1.0e6f)
        return 1000000;
    return int32(ratio) - 1;
}

// Profile rows of the right (a) and the left (b) side of a thin stroke.
inline float32 RowA(int32 c) { return float32(8 * c + 2) / 1024.0f; }
inline float32 RowB(int32 c) { return float32(8 * c + 8) / 1024.0f; }

// Half width and profile rows of a thin stroke.
struct thin_profile
{
    float32 h = 0;
    float32 va = 0;
    float32 vb = 0;
};

inline thin_profile ThinProfile(float32 width, float32 p)
{
    const int32 c = WidthClass(width, p);
    return {kThinHalf * p, RowA(c), RowB(c)};
}

// The unit direction from a to b; false when the segment is shorter than 0.1 p.
inline bool Direction(vec2 a, vec2 b, float32 p, vec2& out)
{
    const vec2 d = b - a;
    const float32 length2 = d.x * d.x + d.y * d.y;
    if (!(length2 >= 0.01f * p * p) || length2 <= 0)
        return false;
    const float32 length = std::sqrt(length2);
    out = {d.x / length, d.y / length};
    return true;
}

// Directions of a closed outline's closing edge (last point to first) and first edge; false
// when either is shorter than 0.1 p.
inline bool ClosedStart(const float32* points, uint32 count, float32 p, vec2& closing, vec2& first)
{
    return Direction(vec2{points[2 * (count - 1)], points[2 * (count - 1) + 1]}, vec2{points[0], points[1]}, p,
                     closing) &&
           Direction(vec2{points[0], points[1]}, vec2{points[2], points[3]}, p, first);
}

// The join vector of incoming e and outgoing f whose dot product with both left normals is 1;
// the mean normal when the two are nearly parallel.
inline vec2 Mitre(vec2 e, vec2 f, float32 tolerance)
{
    const float32 cross = e.x * f.y - e.y * f.x;
    if (std::fabs(cross) < tolerance)
        return {-(e.y + f.y) / 2, (e.x + f.x) / 2};
    return {(f.x - e.x) / cross, (f.y - e.y) / cross};
}

// The four rail points of a wide stroke at one vertex.
struct rails
{
    zvpaint_point outer_left;
    zvpaint_point inner_left;
    zvpaint_point inner_right;
    zvpaint_point outer_right;
};

// Rails along the join vector j; outer points move by outer_shift and inner points by
// inner_shift (the caps' one-pixel offsets along the stroke).
inline rails MakeRails(vec2 v, vec2 j, float32 w2, float32 p, vec2 outer_shift, vec2 inner_shift)
{
    rails r;
    r.outer_left = Outside(v + (w2 + p) * j + outer_shift);
    r.inner_left = Inside(v + (w2 - p) * j + inner_shift);
    r.inner_right = Inside(v - (w2 - p) * j + inner_shift);
    r.outer_right = Outside(v - (w2 + p) * j + outer_shift);
    return r;
}
}  // namespace zvpaint_stroke

namespace zvpaint_stroke
{
// Selects the style and gives its colour bytes; false when the clip region is empty.
inline bool BeginStroke(zvpaint& painter, zvpaint_style& used, uint8 (&colour)[4])
{
    painter.SelectStyle(used);
    if (painter.IsClippedAway())
        return false;
    painter.ColourBytes(used.colour, colour);
    return true;
}

// A thin-profile quad from a to b with the half-width vectors na and nb (the + side samples
// row vb), u running from ua at a to ub at b.
inline void EmitProfileQuad(zvpaint& painter, vec2 a, vec2 na, float32 ua, vec2 b, vec2 nb, float32 ub,
                            const thin_profile& profile, const uint8 (&colour)[4], const zvpaint_style& used)
{
    painter.EmitQuad(At(a - na, ua, profile.va), At(b - nb, ub, profile.va), At(b + nb, ub, profile.vb),
                     At(a + na, ua, profile.vb), colour, used);
}

// The right band, the left band and the body between the rails of two vertices.
inline void EmitWideSegment(zvpaint& painter, const rails& a, const rails& b, const uint8 (&colour)[4],
                            const zvpaint_style& used)
{
    painter.EmitQuad(a.outer_right, b.outer_right, b.inner_right, a.inner_right, colour, used);
    painter.EmitQuad(a.inner_left, b.inner_left, b.outer_left, a.outer_left, colour, used);
    painter.EmitQuad(a.inner_right, b.inner_right, b.inner_left, a.inner_left, colour, used);
}
}  // namespace zvpaint_stroke
