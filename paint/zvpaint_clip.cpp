// The clip region: a convex polygon of at most eight corners in transformed units, carried in the
// drawing state. Triangles are cut against it on the CPU before they enter the batch.
#include "paint/zvpaint.h"

namespace
{
// Distances within this band of zero count as lying on the cut line in CutClipPolygon, so a corner
// already on the line is kept as it is instead of producing a crossing point.
constexpr float32 kOnLine = 5e-6f;
// Half the side of the square the polygon starts as when CutClipPolygon runs with no clip; points
// beyond ±1000 units on either axis fall outside it.
constexpr float32 kFarAway = 1000.0f;

// Signed distance from the edge's line, scaled by the length of the edge's normal: positive on the
// side the normal points to, which ClipTriangle discards.
float32 Distance(float32 x, float32 y, const zvpaint_clip_vertex& edge)
{
    return (x - edge.x) * edge.nx + (y - edge.y) * edge.ny;
}

float32 Distance(const zvpaint_vertex& vertex, const zvpaint_clip_vertex& edge)
{
    return Distance(vertex.position[0], vertex.position[1], edge);
}

// Per-channel mix at fraction t from a to b, clamped to 0..255 and truncated; a NaN result gives
// 0. Example: a = 200, b = 100, t = 0.25 gives 175.
uint8 Blend(uint8 a, uint8 b, float32 t)
{
    const float32 value = (1 - t) * float32(a) + t * float32(b);
    if (!(value > 0))
        return 0;
    if (value >= 255.0f)
        return 255;
    return uint8(value);
}
}  // namespace

void zvpaint::PushClipRect(float32 x, float32 y, float32 w, float32 h)
{
    // When Push fails the clip stays as it was.
    if (!Push())
        return;
    const float32* m = state.transform;
    // Each normal is scaled by 1 / length2, where length2 sums the squares of the four linear
    // entries; entries 1, 0, 0, 1 give length2 = 2 and normals half a unit long. A zero matrix
    // keeps scale 1.
    const float32 length2 = m[0] * m[0] + m[3] * m[3] + m[1] * m[1] + m[4] * m[4];
    const float32 k = length2 > 0 ? 1 / length2 : 1;
    zvpaint_clip_vertex corners[4];
    Transform(x, y, corners[0].x, corners[0].y);
    Transform(x + w, y, corners[1].x, corners[1].y);
    Transform(x + w, y + h, corners[2].x, corners[2].y);
    Transform(x, y + h, corners[3].x, corners[3].y);
    // Corner i carries the normal used for the edge from corner i to corner i + 1, the same
    // arrangement as the box in CutClipPolygon and the one the cut relies on when it gives a
    // crossing point its starting vertex's normal.
    const float32 normals[4][2] = {{m[1], -m[0]}, {m[4], -m[3]}, {-m[1], m[0]}, {-m[4], m[3]}};
    for (int32 i = 0; i < 4; ++i)
    {
        corners[i].nx = k * normals[i][0];
        corners[i].ny = k * normals[i][1];
    }
    // With no clip yet the transformed rectangle becomes the polygon as is; otherwise each of its
    // four edges cuts the existing polygon, leaving the intersection of both.
    if (state.clip == 0)
    {
        for (int32 i = 0; i < 4; ++i)
            state.clip_vertices[i] = corners[i];
        state.clip_count = 4;
        state.clip = 1;
        return;
    }
    for (const zvpaint_clip_vertex& corner : corners)
        CutClipPolygon(corner.x, corner.y, corner.nx, corner.ny);
}

void zvpaint::CutClipPolygon(float32 point_x, float32 point_y, float32 normal_x, float32 normal_y)
{
    if (state.clip == 0)
    {
        // Starting from a large box turns the first cut into a half-plane bounded only by the box;
        // each box vertex's normal points away from the box along the edge that starts at it.
        const zvpaint_clip_vertex box[4] = {{-kFarAway, -kFarAway, 0, -1},
                                            {kFarAway, -kFarAway, 1, 0},
                                            {kFarAway, kFarAway, 0, 1},
                                            {-kFarAway, kFarAway, -1, 0}};
        for (int32 i = 0; i < 4; ++i)
            state.clip_vertices[i] = box[i];
        state.clip_count = 4;
        state.clip = 1;
    }
    const zvpaint_clip_vertex cut{point_x, point_y, normal_x, normal_y};
    zvpaint_clip_vertex output[zvpaint_state::kMaxClipVertices];
    uint32 made = 0;
    // Later vertices are dropped once eight are kept.
    const auto keep = [&](const zvpaint_clip_vertex& vertex) {
        if (made < zvpaint_state::kMaxClipVertices)
            output[made++] = vertex;
    };
    const uint32 count = state.clip_count;
    // One pass of polygon clipping against a single line, keeping the side where Distance is at
    // most kOnLine. A line through the middle of a square keeps two corners and adds two crossing
    // points, four vertices; cutting one corner off gives five.
    for (uint32 i = 0; i < count; ++i)
    {
        const zvpaint_clip_vertex& v = state.clip_vertices[i];
        const zvpaint_clip_vertex& w = state.clip_vertices[(i + 1) % count];
        const float32 d0 = Distance(v.x, v.y, cut);
        const float32 d1 = Distance(w.x, w.y, cut);
        // t is used only when d0 and d1 lie on opposite sides beyond kOnLine, so d1 - d0 is never
        // zero there; at t·v + (1 − t)·w the distance t·d0 + (1 − t)·d1 is zero.
        const float32 t = d1 / (d1 - d0);
        if (d0 > kOnLine)
        {
            // Coming back inside: the crossing point starts the rest of edge v→w, so it takes v's
            // normal.
            if (d1 < -kOnLine)
                keep({t * v.x + (1 - t) * w.x, t * v.y + (1 - t) * w.y, v.nx, v.ny});
        }
        else if (d0 >= -kOnLine)
        {
            // A vertex on the line whose next edge goes outside keeps its position, but the edge
            // from it now runs along the cut, so it takes the cut's normal.
            if (d1 > kOnLine)
                keep({v.x, v.y, normal_x, normal_y});
            else
                keep(v);
        }
        else
        {
            keep(v);
            // Going outside: the crossing point starts an edge along the cut line.
            if (d1 > kOnLine)
                keep({t * v.x + (1 - t) * w.x, t * v.y + (1 - t) * w.y, normal_x, normal_y});
        }
    }
    // An empty result leaves clip_count at 0; a later call with count 0 skips the loop, so the
    // modulo is never reached.
    for (uint32 i = 0; i < made; ++i)
        state.clip_vertices[i] = output[i];
    state.clip_count = made;
}

zvpaint_vertex zvpaint::InterpolateVertex(float32 distance_a, float32 distance_b, const zvpaint_vertex& a,
                                          const zvpaint_vertex& b)
{
    // t is the fraction from a to b where the distance reaches zero: distance_a = 2 and distance_b
    // = -2 give t = 0.5. Every attribute is mixed with the same t.
    const float32 t = distance_a / (distance_a - distance_b);
    zvpaint_vertex r;
    for (int32 k = 0; k < 3; ++k)
        r.position[k] = (1 - t) * a.position[k] + t * b.position[k];
    for (int32 k = 0; k < 4; ++k)
        r.texcoord0[k] = (1 - t) * a.texcoord0[k] + t * b.texcoord0[k];
    for (int32 k = 0; k < 2; ++k)
        r.texcoord1[k] = (1 - t) * a.texcoord1[k] + t * b.texcoord1[k];
    for (int32 k = 0; k < 4; ++k)
        r.colour[k] = Blend(a.colour[k], b.colour[k], t);
    return r;
}

void zvpaint::ClipTriangle(const zvpaint_vertex& a, const zvpaint_vertex& b, const zvpaint_vertex& c,
                           uint32 first_edge)
{
    // Clips against the polygon's edges from first_edge on; each bit of mask marks a vertex with
    // positive distance, which is outside. Pieces continue at the next edge, so recursion is at
    // most clip_count deep and a triangle reaches AddTriangle only after passing every edge.
    for (uint32 i = first_edge; i < state.clip_count; ++i)
    {
        const zvpaint_clip_vertex& edge = state.clip_vertices[i];
        const float32 da = Distance(a, edge);
        const float32 db = Distance(b, edge);
        const float32 dc = Distance(c, edge);
        const int32 mask = (da > 0 ? 1 : 0) + (db > 0 ? 2 : 0) + (dc > 0 ? 4 : 0);
        const uint32 next = i + 1;
        switch (mask)
        {
        case 0:
            continue;
        case 7:
            return;
        // One vertex outside leaves a quadrilateral, split into two triangles whose vertex order
        // keeps the original winding.
        case 1: {
            const zvpaint_vertex ab = InterpolateVertex(da, db, a, b);
            const zvpaint_vertex ac = InterpolateVertex(da, dc, a, c);
            ClipTriangle(ab, b, ac, next);
            ClipTriangle(b, c, ac, next);
            return;
        }
        case 2: {
            const zvpaint_vertex ba = InterpolateVertex(db, da, b, a);
            const zvpaint_vertex bc = InterpolateVertex(db, dc, b, c);
            ClipTriangle(a, ba, bc, next);
            ClipTriangle(a, bc, c, next);
            return;
        }
        case 4: {
            const zvpaint_vertex cb = InterpolateVertex(dc, db, c, b);
            const zvpaint_vertex ca = InterpolateVertex(dc, da, c, a);
            ClipTriangle(a, cb, ca, next);
            ClipTriangle(a, b, cb, next);
            return;
        }
        // Two vertices outside leave one triangle, with the outside vertices moved onto the edge.
        case 3:
            ClipTriangle(InterpolateVertex(da, dc, a, c), InterpolateVertex(db, dc, b, c), c, next);
            return;
        case 5:
            ClipTriangle(InterpolateVertex(da, db, a, b), b, InterpolateVertex(dc, db, c, b), next);
            return;
        default:  // 6
            ClipTriangle(a, InterpolateVertex(db, da, b, a), InterpolateVertex(dc, da, c, a), next);
            return;
        }
    }
    AddTriangle(a, b, c);
}
