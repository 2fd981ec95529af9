/*
 * Turns a route leg's altitude window and speed limit into the short texts printed beside a
 * waypoint. It also decides which legs the constraint layers consider. Format gives a flight level
 * above the threshold and rounded feet below it. ConstraintLines builds up to three lines from it.
 * IsConstraintWindowChange compares a leg's window with the one before it, and FirstConsideredLeg
 * returns the index one before the leg at the active point.
 */
#include "paint/map/display_moving_map.h"

namespace
{
constexpr float64 kFeetPerMetre = 3.280839895013123;
// Used so that rounding lands on whole tens of feet.
constexpr float64 kTensOfFeetPerMetre = 0.32808398950131235;
constexpr float64 kKnotsPerMetrePerSecond = 1.9438444924406046;

// Nearest integer, halves away from zero; values no display could show are held at a bound
// rather than left to an undefined conversion.
int64 Nearest(float64 value)
{
    constexpr float64 kBound = 1.0e15;
    // The negated test also catches NaN, which the next line maps to 0.
    if (!(value > -kBound))
        return value != value ? 0 : -int64(kBound);
    if (value > kBound)
        return int64(kBound);
    return std::llround(value);
}
}  // namespace

zvstring display_moving_map::Format(float64 altitude, float64 threshold)
{
    if (altitude > threshold)
        return zvstring("FL") + zvstring::FromInt64(Nearest(altitude * kFeetPerMetre) / 100, 3, 10);
    // Example: 1000 m gives 328.08, rounded to 328, times 10 gives 3280.
    return zvstring::FromInt64(Nearest(altitude * kTensOfFeetPerMetre) * 10, 0, 10);
}

int32 display_moving_map::ConstraintLines(const zvnav_route_leg& leg, float64 cruise_altitude, float64 threshold,
                                          zvstring (&lines)[kMaxConstraintLines])
{
    const float64 min = leg.MinAltitude;
    const float64 max = leg.MaxAltitude;
    // Equal limits within 0.1 m count as one at-altitude. A zero limit means none is set.
    const bool at = std::fabs(min - max) < 0.1 && min > 0;
    // Below and above are tested separately, so a window under cruise on both sides yields a minus
    // line and then a plus line.
    const bool below = max > 0 && max < cruise_altitude;
    const bool above = min > 0 && min < cruise_altitude;
    int32 count = 0;
    if (at)
        lines[count++] = Format(min, threshold);
    else
    {
        if (below)
            lines[count++] = zvstring("-") + Format(max, threshold);
        if (above)
            lines[count++] = zvstring("+") + Format(min, threshold);
    }
    // The limit is in metres per second. Example: 128.6 m/s times the factor is 249.98, which
    // prints as 250KT.
    if (leg.SpeedLimit > 0.01 && leg.SpeedLimit < 1000)
        lines[count++] = zvstring::FromInt64(Nearest(leg.SpeedLimit * kKnotsPerMetrePerSecond), 0, 10) +
                         zvstring("KT");
    return count;
}

bool display_moving_map::IsConstraintWindowChange(float64 min, float64 max, float64 previous_min,
                                                  float64 previous_max, float64 cruise_altitude)
{
    if (min == previous_min && max == previous_max)
        return false;
    // An unchanged window never shows. Otherwise it shows when it is an at-window, has a positive
    // minimum, or has a positive maximum other than cruise.
    return std::fabs(min - max) < 0.1 || min > 0 || (max > 0 && max != cruise_altitude);
}

int64 display_moving_map::FirstConsideredLeg(const zvnav_route& route)
{
    zvvector2d active;
    route.GetActiveLegLocation(active);
    const zvslist<zvnav_route_leg>& legs = route.GetLegs();
    // If no leg lies at the active point, the last leg is taken. The result can be -1 (active is
    // the first leg) or -2 (no legs), so callers clamp or compare with it.
    int64 a = legs.count - 1;
    for (int64 i = 0; i < legs.count; ++i)
        if (IsSamePoint(legs[i].Location, active))
        {
            a = i;
            break;
        }
    return a - 1;
}
