#pragma once
// The dials and the valve symbol of the system pages. A dial is drawn about its centre, where the
// painter stands: angle 0 points right and angles grow anticlockwise; ticks and needles are lines
// along an angle, drawn by turning the painter and drawing from (r0, 0) to (r1, 0). The valve
// symbol is display_a320::DrawValve.
#include "foundation/zvmath.h"
#include "foundation/zvtypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace display_a320_sd
{
template <typename P>
void DialTick(P& paint, float32 angle, float32 r0, float32 r1, float32 width)
{
    paint.PushRotate(angle);
    paint.Line(r0, 0, r1, 0, width);
    paint.Pop();
}

// A needle is a tick that moves; the same line. A needle whose value is missing is not drawn.
template <typename P>
void DialNeedle(P& paint, float32 angle, float32 r0, float32 r1, float32 width)
{
    if (std::isfinite(angle))
        DialTick(paint, angle, r0, r1, width);
}

template <typename P>
void DialArc(P& paint, float32 radius, float32 width, float32 angle0, float32 angle1)
{
    paint.ArcBand(0, 0, radius, width, angle0, angle1);
}

// The angle of a value on a linear scale that starts at angle0 for low and turns by per_unit for
// each unit up to high. The value is held to the scale, so that a needle never leaves its dial; a
// value with no value (not finite) gives NaN, and its needle is left out.
inline float32 DialAngle(float64 value, float64 low, float64 high, float64 angle0, float64 per_unit)
{
    if (!std::isfinite(value))
        return std::numeric_limits<float32>::quiet_NaN();
    const float64 held = std::clamp(value, low, high);
    return float32(angle0 + (held - low) * per_unit);
}
}  // namespace display_a320_sd
