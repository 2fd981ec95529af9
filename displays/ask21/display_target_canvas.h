#pragma once
// The placement of a display's canvas inside its texture by three target properties, for the
// classes that draw into part of a texture (the ASK 21 panel, the Concorde dial):
//   TargetScale     the texture's width and height in the units of the other two
//   TargetPosition  where the canvas starts: x from the left, y from the top of the texture
//   TargetSize      the size of the drawn area; one canvas unit is one of these units
// The painter maps by the viewport's width only, so the canvas origin lies 1 - y / scale.y of the
// texture's width above its lower edge and the canvas grows upward from there.
#include "foundation/zvlog.h"
#include "foundation/zvmath_types.h"
#include "foundation/zvstring.h"
#include "foundation/zvtypeinfo.h"

#include <cmath>
#include <cstddef>

namespace display_target_canvas
{
struct target
{
    zvvector2d TargetScale{512, 512};
    zvvector2d TargetPosition{0, 0};
    zvvector2d TargetSize{32, 32};
    // 1 / scale, written at each placement.
    float32 reciprocal_scale[2] = {0, 0};
};

// A scale component of 0 or not finite would put the canvas at infinity (a division by zero).
inline bool IsPlaceable(const target& t)
{
    return t.TargetScale.x != 0 && t.TargetScale.y != 0 && std::isfinite(t.TargetScale.x) &&
           std::isfinite(t.TargetScale.y) && std::isfinite(t.TargetPosition.x) && std::isfinite(t.TargetPosition.y) &&
           std::isfinite(t.TargetSize.x) && std::isfinite(t.TargetSize.y);
}

// Said once, when the object's resources load; such an object draws nothing.
inline void ReportUnplaceable(const target& t, const zvstring& object_name, const zvstring_literal& tag)
{
    if (!IsPlaceable(t))
        zvlog::Print(true, tag, "%s: the target scale leaves the screen without a size, not drawn\n", object_name);
}

// Viewport, canvas of the target size, texture mapping reset.
template <typename P>
void Place(P& paint, target& t)
{
    const float64 sx = t.TargetScale.x, sy = t.TargetScale.y;
    t.reciprocal_scale[0] = float32(1 / sx);
    t.reciprocal_scale[1] = float32(1 / sy);
    paint.SetViewport(t.TargetPosition.x / sx, (sy - t.TargetPosition.y) / sy, t.TargetSize.x / sx,
                      -t.TargetSize.y / sy);
    paint.SetCanvasSize(float32(t.TargetSize.x), float32(t.TargetSize.y));
    paint.ResetTextureMapping();
}

// The properties both classes register in this order after Render.
template <typename C>
void RegisterTargetProperties(zvtypeinfo& type, target C::*member)
{
    const int32 base = zvoffset_of(member);
    type.AddVariableVector2Float64("TargetScale", base + int32(offsetof(target, TargetScale)), 0);
    type.AddVariableVector2Float64("TargetPosition", base + int32(offsetof(target, TargetPosition)), 0);
    type.AddVariableVector2Float64("TargetSize", base + int32(offsetof(target, TargetSize)), 0);
}
}  // namespace display_target_canvas
