/*
 * Places a cockpit display screen at its body's pose plus a Shift offset, and on Render picks one
 * render-list entry from the display input and sets it into the render context. InView checks
 * geometry bounds against the world transform, so Render rebuilds that transform from the current
 * body matrix before testing.
 */
#include "graphics/graphics_animation_display.h"

#include "paint/zvgraphics_animation_readouts.h"
#include "paint/zvgraphics_pose.h"
#include "renderer/zvcamera.h"

void graphics_animation_display::RegisterProperties(zvtypeinfo& type)
{
    using T = graphics_animation_display;
    zv2propertyinfo_member_render_list::Register(type, "RenderList", &T::RenderList, zv2propertyinfo::kLinked);
    zvproperties<T>(type)
        .Variable("InputDisplay", &T::InputDisplay)
        .Variable("TargetScale", &T::TargetScale)
        .Variable("TargetPosition", &T::TargetPosition)
        .Variable("TargetSize", &T::TargetSize)
        .Action<&T::Render>("Render")
        // The body's ids again, in the display's own order; both names reach the same members.
        .MessageId("PositionID", &T::PositionID)
        .MessageId("OrientationID", &T::OrientationID)
        .Variable("Shift", &T::Shift);
}

ZV_REGISTER_TYPE(graphics_animation_display, graphics_lighted, graphics_animation_display::RegisterProperties)

void graphics_animation_display::InitTransform()
{
    local_transform = zvmatrix4d::Identity();
    UpdateTransform();
}

void graphics_animation_display::UpdateTransform()
{
    // Elements 12 to 14 hold the translation. Starting from InitTransform's identity, a Shift of
    // (0.1, 0, 0.2) makes local_transform a pure move by that vector.
    local_transform.m[12] = Shift.x;
    local_transform.m[13] = Shift.y;
    local_transform.m[14] = Shift.z;
    world_transform = zvmatrix4d::Multiply(body_matrix, local_transform);
}

void graphics_animation_display::Scale(float64 factor, bool)
{
    // The scaled Shift reaches local_transform only at the next UpdateTransform or InitTransform.
    Shift = {Shift.x * factor, Shift.y * factor, Shift.z * factor};
}

bool graphics_animation_display::InView(zvcamera* camera)
{
    if (!camera || !GeometryList.HasItems())
        return true;
    for (zvxglgeometry* geometry : GeometryList)
    {
        // Null entries are skipped, so a list holding only nulls ends in false, unlike an empty
        // list.
        if (!geometry)
            continue;
        zvxglsphere sphere = geometry->GetBoundingSphere();
        // Only the centre moves; the radius stays as the geometry gives it.
        sphere.center = zvpose_transform_point(world_transform, sphere.center);
        if (camera->IsSphereVisible(sphere))
            return true;
    }
    return false;
}

void graphics_animation_display::Render(zvgraphics_render context)
{
    // The local transform as it stands: Shift went into it at InitTransform and UpdateTransform.
    world_transform = zvmatrix4d::Multiply(body_matrix, local_transform);
    if (!InView(context.camera))
        return;
    const int64 entry = zvrender_list_entry(InputDisplay.Get(), RenderList.count);
    if (entry < 0)
        return;
    zvrender_list_select(entry, last_selection, context);
    // Without a paint target the viewport is left alone, but the entry is still set.
    if (context.paint)
        zvown_viewport(*context.paint, TargetPosition, TargetSize, TargetScale);
    RenderList[entry].Set(context);
}
