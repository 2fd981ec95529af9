/*
 * Shared geometry and naming for the route layers. Two points are compared by squared distance
 * against one fixed threshold. PolarAngle and ArcAngles turn projected arc ends into a
 * counter-clockwise angle span. RunwayName drops a leading RWY, and RoutePoints copies the active
 * and last leg data once per draw.
 */
#include "paint/map/display_moving_map.h"
#include "foundation/zvmath.h"

#include <utility>

namespace
{
// Squared map distance that separates two route points.
constexpr float64 kSamePointDistance2 = 0.1;

float64 Distance2(const zvvector2d& a, const zvvector2d& b)
{
    const float64 dx = a.x - b.x;
    const float64 dy = a.y - b.y;
    return dx * dx + dy * dy;
}
}  // namespace

bool display_moving_map::IsSamePoint(const zvvector2d& a, const zvvector2d& b)
{
    // A distance exactly at the threshold is neither the same point nor away.
    return Distance2(a, b) < kSamePointDistance2;
}

bool display_moving_map::IsAwayFrom(const zvvector2d& a, const zvvector2d& b)
{
    return Distance2(a, b) > kSamePointDistance2;
}

float64 display_moving_map::PolarAngle(float32 u, float32 v)
{
    // Results lie in [0, 2π). Example: u = 1, v = -1 gives atan(-1) = -π/4, plus 2π, which is
    // 7π/4.
    if (u > 0)
        return std::atan(float64(v) / u) + (v < 0 ? 2 * zvmath::kPi : 0);
    if (u < 0)
        return std::atan(float64(v) / u) + zvmath::kPi;
    // When u is zero the angle is π/2 for positive v and 3π/2 otherwise, including the centre
    // itself.
    return v > 0 ? zvmath::kPi / 2 : 3 * zvmath::kPi / 2;
}

void display_moving_map::ArcAngles(float32 u0, float32 v0, float32 u1, float32 v1, bool reversed, float32& a0,
                                   float32& a1)
{
    a0 = float32(PolarAngle(u0, v0));
    a1 = float32(PolarAngle(u1, v1));
    // A clockwise arc is the counter-clockwise one from its end to its start.
    if (reversed)
        std::swap(a0, a1);
    // Makes a1 exceed a0 unless they are equal. Example: a0 = 3π/2 and a1 = π/2 give -π, so a1
    // becomes 5π/2 and the span is π.
    if (a1 - a0 < 0)
        a1 += float32(2 * zvmath::kPi);
}

zvstring display_moving_map::RunwayName(const zvstring& leg_name)
{
    // RWY27L becomes 27L. A bare RWY of length 3 comes back unchanged.
    if (leg_name.Length() > 3 && leg_name.Left(3) == zvstring("RWY"))
        return leg_name.MidFrom(3);
    return leg_name;
}

display_moving_map::route_points display_moving_map::RoutePoints(const zvnav_route& route)
{
    route_points points;
    route.GetActiveLegLocation(points.active);
    points.active_name = route.GetActiveLegName();
    route.GetLastLegLocation(points.last);
    route.GetLastLegDirection(points.last_direction);
    points.last_name = route.GetLastLegName();
    return points;
}
