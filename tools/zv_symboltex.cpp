// zv_symboltex NAME OUTPUT
//
// Writes one moving-map symbol texture (.qtx): white lines on transparent, with its whole mip
// chain, so that the map tints it with the layer's colour.
#include "tools/zv_tool_texture.h"
#include "foundation/zvmath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int32 kSize = 32;
constexpr float64 kStroke = 0.09;  // half line width, in units of the half edge

struct point
{
    float64 x, y;
};

float64 SegmentDistance(point p, point a, point b)
{
    const float64 vx = b.x - a.x, vy = b.y - a.y;
    const float64 t = std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(p.x - a.x - t * vx, p.y - a.y - t * vy);
}

// Distance from p to a closed outline.
float64 OutlineDistance(point p, const std::vector<point>& outline)
{
    float64 best = 1e9;
    for (size_t i = 0; i < outline.size(); ++i)
        best = std::min(best, SegmentDistance(p, outline[i], outline[(i + 1) % outline.size()]));
    return best;
}

std::vector<point> Regular(int32 corners, float64 radius, float64 start, float64 inner = 0)
{
    std::vector<point> outline;
    const int32 count = inner > 0 ? 2 * corners : corners;
    for (int32 i = 0; i < count; ++i)
    {
        const float64 r = (inner > 0 && i % 2) ? inner : radius;
        const float64 angle = start + 2 * zvmath::kPi * i / count;
        outline.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return outline;
}

// Distance from p (in [-1, 1] squared) to the lines of the named symbol; false for an unknown name.
bool Distance(const std::string& name, point p, float64& d)
{
    const float64 r = std::hypot(p.x, p.y);
    if (name == "vortac")
        d = std::min(OutlineDistance(p, Regular(6, 0.8, 0)), std::max(0.0, r - 0.12));
    else if (name == "vortac_0")
    {
        // The hexagon with its three outer bars on every other side.
        const std::vector<point> hexagon = Regular(6, 0.55, 0);
        d = std::min(OutlineDistance(p, hexagon), std::max(0.0, r - 0.1));
        for (int32 side = 0; side < 6; side += 2)
        {
            const point a = hexagon[size_t(side)], b = hexagon[size_t(side + 1)];
            const float64 mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2, m = std::hypot(mx, my);
            const float64 push = 0.85 / m - 1;  // the bar 0.85 from the centre
            d = std::min(d, SegmentDistance(p, {a.x + mx * push, a.y + my * push}, {b.x + mx * push, b.y + my * push}));
        }
    }
    else if (name == "ndb")
        d = std::min({std::fabs(r - 0.75), std::fabs(r - 0.45), std::max(0.0, r - 0.15)});
    else if (name == "airport")
        d = std::min({std::fabs(r - 0.55), SegmentDistance(p, {0, -0.95}, {0, 0.95}),
                      SegmentDistance(p, {-0.95, 0}, {0.95, 0})});
    else if (name == "waypoint")
        d = OutlineDistance(p, Regular(4, 0.85, zvmath::kPi / 4, 0.3));
    else if (name == "route_waypoint")
        d = std::min(OutlineDistance(p, Regular(4, 0.85, zvmath::kPi / 4, 0.3)), std::max(0.0, r - 0.15));
    else if (name == "cross_circle")
        d = std::min({std::fabs(r - 0.5), SegmentDistance(p, {0, -0.95}, {0, 0.95}),
                      SegmentDistance(p, {-0.95, 0}, {0.95, 0})});
    else if (name == "triangle")
        d = OutlineDistance(p, Regular(3, 0.85, zvmath::kPi / 2));
    else if (name == "star")
        d = OutlineDistance(p, Regular(4, 0.9, zvmath::kPi / 2, 0.3));
    else if (name == "diamond")
        d = OutlineDistance(p, Regular(4, 0.85, zvmath::kPi / 2));
    else if (name == "circle")
        d = std::fabs(r - 0.7);
    else
        return false;
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    float64 probe = 0;
    if (argc != 3 || !Distance(argv[1], {0, 0}, probe))
    {
        std::fprintf(stderr, "usage: zv_symboltex vortac|vortac_0|ndb|airport|waypoint|route_waypoint|cross_circle|"
                             "triangle|star|diamond|circle OUTPUT\n");
        return 2;
    }
    const std::string name = argv[1];
    zvslist<uint8> data;
    // Each level is drawn at its own size, so thin lines stay visible in the small levels.
    for (int32 size = kSize;; size /= 2)
    {
        const float64 pixel = 2.0 / size;
        for (int32 row = 0; row < size; ++row)
        {
            for (int32 column = 0; column < size; ++column)
            {
                float64 d = 0;
                Distance(name, {2.0 * (column + 0.5) / size - 1.0, 2.0 * (row + 0.5) / size - 1.0}, d);
                const float64 half = std::max(kStroke, pixel / 2);
                const float64 alpha = std::clamp((half + pixel / 2 - d) / pixel, 0.0, 1.0);
                data.Append(255);
                data.Append(255);
                data.Append(255);
                data.Append(uint8(std::lround(255.0 * alpha)));
            }
        }
        if (size == 1)
            break;
    }
    return WriteRgbaMipChain("zv_symboltex", kSize, data, argv[2]);
}
