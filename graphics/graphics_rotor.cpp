/*
 * Draws helicopter rotors with shared templated helpers for property registration, messages and
 * shader values. PreRender turns the received speed into a fade and fills the object's rotor
 * record. UpdateTransform places the rotor. The rotor shaders attached in LoadResources hold a
 * reference to that record, so each draw sees the values of the latest PreRender. rotorgraphics
 * splits its model into sharp, blurred and disk geometry lists. graphics_rotor_disk applies the
 * rotor shader to its own geometry and never turns. graphics_rotor_blade follows the body and an
 * input transform, and thins its shadow at random as speed rises.
 */
#include "graphics/graphics_rotor.h"

#include "foundation/zvrandom.h"
#include "foundation/zvvector3.h"
#include "graphics/graphics_evaluation.h"
#include "graphics/graphics_propeller.h"
#include "graphics/graphics_shader_binding.h"
#include "paint/zvgraphics_pose.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace graphics_turning;

// The properties both rotor classes list before their own.
template <typename C>
zvproperties<C>& RegisterRotorHead(zvproperties<C>& properties)
{
    // The head and tail are separate so rotorgraphics can register its two geometry lists between
    // them.
    return properties.MessageId("AngleID", &C::AngleID)
        .MessageId("RotationSpeedID", &C::RotationSpeedID)
        .MessageId("FlappingID", &C::FlappingID)
        .Variable("X0", &C::X0)
        .Variable("Y0", &C::Y0)
        .Variable("Axis", &C::Axis)
        .Variable("Pivot", &C::Pivot)
        .Variable("BladeNumber", &C::BladeNumber);
}

// ... and after them.
template <typename C>
void RegisterRotorTail(zvproperties<C>& properties)
{
    properties.Variable("Radius", &C::Radius)
        .Variable("BladePitch", &C::BladePitch)
        .Variable("RotationSpeedFade", &C::RotationSpeedFade);
}

// Angle, speed and flapping messages; true when the id was one of them.
template <typename C>
bool ReceiveRotor(C& object, const zvmessagepump_iterator& message)
{
    // Angle is tried first; the first id that matches ends the call.
    if (graphics_receive_doubles(message, object.AngleID, &object.angle, 1) ||
        graphics_receive_doubles(message, object.RotationSpeedID, &object.rotation_speed, 1))
        return true;
    // The buffer is seeded with the current flapping, and flapping is only written back when
    // FlappingID matched.
    float64 values[3] = {object.flapping.x, object.flapping.y, object.flapping.z};
    if (!graphics_receive_doubles(message, object.FlappingID, values, 3))
        return false;
    object.flapping = {values[0], values[1], values[2]};
    return true;
}

// The shader's values from the object's fields and the world matrix of the last UpdateTransform.
template <typename C>
void ComputeRotorParameters(C& object, float64 blade_fade)
{
    const zvmatrix4d& world = object.world_transform;
    graphics_rotor_parameters& rotor = object.rotor;
    // Pivot is transformed as a point, so it includes the translation.
    rotor.world_center = zvpose_transform_point(world, object.Pivot);
    rotor.center = object.Pivot;
    const zvvector3d& a = object.Axis;
    // Only the upper-left 3×3 of world is applied, so translation is ignored; the result is not
    // normalized and grows with any scale in the matrix.
    rotor.axis = {world(0, 0) * a.x + world(0, 1) * a.y + world(0, 2) * a.z,
                  world(1, 0) * a.x + world(1, 1) * a.y + world(1, 2) * a.z,
                  world(2, 0) * a.x + world(2, 1) * a.y + world(2, 2) * a.z};
    rotor.axis2 = object.Axis;
    rotor.x = object.X0;
    rotor.y = object.Y0;
    // The x and y parts of flapping are negated and z is kept; for a flapping of (0.1, 0.2, 0.3)
    // the shader gets (-0.1, -0.2, 0.3).
    rotor.flapping = {-object.flapping.x, -object.flapping.y, object.flapping.z};
    rotor.blade_fade = blade_fade;
    rotor.blade_pitch = object.BladePitch;
}

// Rotor shaders (transparent) in slots 1 and 0 that copy the prepared values; slot 2 stays as it is.
void AttachRotorShaders(const zvslist<zvxglgeometry*>& list, const graphics_rotor_parameters& rotor)
{
    // rotor is captured by reference, and the callers pass the object's own member, so the shader
    // copies the values of the latest PreRender rather than those present at load.
    ForEachPatch(list, [&rotor](zvxglpatch&, zvshader_manager& shaders) {
        const auto disk = [&rotor](zvshader& shader) {
            zvshader_rotor::SetParameters(shader, rotor.world_center, rotor.center, rotor.axis, rotor.axis2, rotor.x,
                                          rotor.y, rotor.flapping, rotor.blade_pitch, rotor.blade_fade);
            return true;
        };
        shaders.SetShader(1, 1, new zvshader_rotor(disk));
        shaders.SetShader(0, 1, new zvshader_rotor(disk));
    });
}

float64 FirstGeometryOffset(const zvslist<zvxglgeometry*>& list, const zvxglgeometry* geometry, float64 radius)
{
    // Only the first geometry of the list gets the disc offset; the others, and any empty list,
    // get 0.
    return list.HasItems() && list[0] == geometry ? DiscSortOffset(radius) : 0;
}

void AppendPainted(graphics* object, const zvslist<zvxglgeometry*>& list, zvslist<graphics_render_item>& items)
{
    // Every geometry is added with the kPainted flag, pointing back to the same object.
    for (zvxglgeometry* geometry : list)
        items.Append({object, geometry, graphics_render_item::kPainted});
}
}  // namespace

// ---- rotorgraphics -------------------------------------------------------------------------------

void rotorgraphics::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<rotorgraphics> properties(type);
    RegisterRotorHead(properties);
    // Geometry lists are registered by field offset, between the head and tail properties.
    type.AddProperty(new zv2propertyinfo_geometry_list("GeometryBlurred", 0, zvoffset_of(&rotorgraphics::GeometryBlurred)));
    type.AddProperty(new zv2propertyinfo_geometry_list("GeometryDisk", 0, zvoffset_of(&rotorgraphics::GeometryDisk)));
    RegisterRotorTail(properties);
}
ZV_REGISTER_TYPE(rotorgraphics, graphics_body, rotorgraphics::RegisterProperties)

bool rotorgraphics::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return ReceiveRotor(*this, message) || graphics_body::ReceiveMessage(message);
}

void rotorgraphics::CollectGeometry(zvslist<zvxglgeometry*>& list)
{
    // Order is sharp, then blurred, then disk.
    list.AppendList(GeometryList);
    list.AppendList(GeometryBlurred);
    list.AppendList(GeometryDisk);
}

void rotorgraphics::LoadResources(const zvstring&)
{
    NormalizeAxis(Axis, {0, 0, 1}, *this);
    // Binds the disk shaders to the member rotor that PreRender refills each frame.
    AttachRotorShaders(GeometryDisk, rotor);
    AttachBladeShaders(GeometryBlurred, Pivot, Radius, fade);
    ForEachPatch(GeometryList, [this](zvxglpatch& patch, zvshader_manager& shaders) {
        // The uv scaling is copied once here, at load; later material changes are not seen by the
        // callback.
        const zvvector4d scaling = graphics_shader_record(this, patch, 0.0).texcoord_scaling;
        const auto standard = [scaling](zvshader& shader) {
            zvshader_lads_standard::SetParameters(shader, scaling, zvmatrix3d::Identity(), zvvector4d{}, 0.0);
            return true;
        };
        shaders.SetShader(1, 0, new zvshader_lads_standard(standard));
        shaders.SetShader(0, 0, new zvshader_lads_standard(standard));
        // Sharp geometry gets a depth-only shader in slot 2, unlike the disk, whose slot 2 is left
        // alone.
        shaders.SetShader(2, 0, new zvshader_depth_onlynotex());
    });
}

void rotorgraphics::InitTransform() { ResetLocal(); }

float64 rotorgraphics::GetSortOffset(zvxglgeometry* geometry) { return FirstGeometryOffset(GeometryDisk, geometry, Radius); }

void rotorgraphics::PreRender(zvcamera*, float64)
{
    // The negated test also catches NaN; a speed of -5 or NaN is stored as 0.
    if (!(rotation_speed >= 0))
        rotation_speed = 0;
    fade = SpeedFade(rotation_speed, RotationSpeedFade);
    // The disc receives the complement of the stored fade: with fade 1 at rest, blade_fade is 0.
    ComputeRotorParameters(*this, 1 - fade);
}

void rotorgraphics::UpdateTransform()
{
    // Turns about Pivot by the negated message angle, after the body and local matrices.
    world_transform = zvmatrix4d::Multiply(zvmatrix4d::Multiply(body_matrix, local_transform), TurnAbout(Pivot, Axis, -angle));
}

bool rotorgraphics::PrepareDraw(zvxglpatch* patch, zvcamera* camera, int32 pass_kind)
{
    return PrepareDrawFaded(patch, camera, pass_kind);
}

float64 rotorgraphics::GetBlurFade() { return fade; }

void rotorgraphics::AddRenderItems(zvslist<graphics_render_item>& items)
{
    graphics::AddRenderItems(items);
    AppendPainted(this, GeometryBlurred, items);
    // Blurred and disk geometry are added as painted items after whatever the base class adds.
    AppendPainted(this, GeometryDisk, items);
}

void rotorgraphics::Scale(float64 factor, bool flag)
{
    // The flag decides whether the extra geometry lists are scaled; Pivot and Radius are scaled
    // either way.
    if (flag)
    {
        ScaleGeometryList(GeometryBlurred, factor);
        ScaleGeometryList(GeometryDisk, factor);
    }
    ScalePivotRadius(Pivot, Radius, factor);
}

// ---- graphics_rotor_disk -------------------------------------------------------------------------

void graphics_rotor_disk::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_rotor_disk> properties(type);
    RegisterRotorHead(properties);
    RegisterRotorTail(properties);
}
ZV_REGISTER_TYPE(graphics_rotor_disk, graphics_body, graphics_rotor_disk::RegisterProperties)

bool graphics_rotor_disk::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return ReceiveRotor(*this, message) || graphics_body::ReceiveMessage(message);
}

void graphics_rotor_disk::LoadResources(const zvstring&)
{
    // The fallback axis matches this class's default of (1, 0, 0), not (0, 0, 1).
    NormalizeAxis(Axis, {1, 0, 0}, *this);
    AttachRotorShaders(GeometryList, rotor);
}

void graphics_rotor_disk::InitTransform() { ResetLocal(); }

float64 graphics_rotor_disk::GetSortOffset(zvxglgeometry* geometry)
{
    return FirstGeometryOffset(GeometryList, geometry, Radius);
}

void graphics_rotor_disk::PreRender(zvcamera*, float64)
{
    // The fade is computed here and not stored, and the speed is used with its sign.
    ComputeRotorParameters(*this, 1 - SpeedFade(rotation_speed, RotationSpeedFade));
}

void graphics_rotor_disk::UpdateTransform()
{
    // Any received angle is dropped at every update, so the disc never turns.
    angle = 0;
    UpdateFromBody();
}

// Returns false for pass kind 2, so the disc takes no part in that pass.
bool graphics_rotor_disk::PrepareDraw(zvxglpatch*, zvcamera*, int32 pass_kind) { return pass_kind != 2; }

void graphics_rotor_disk::AddRenderItems(zvslist<graphics_render_item>& items) { AddRenderItemsFlagged(items); }

void graphics_rotor_disk::Scale(float64 factor, bool)
{
    ScalePivotRadius(Pivot, Radius, factor);
}

// ---- graphics_rotor_blade ------------------------------------------------------------------------

void graphics_rotor_blade::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_rotor_blade>(type)
        .MessageId("RotationSpeedID", &graphics_rotor_blade::RotationSpeedID)
        .Variable("Shift", &graphics_rotor_blade::Shift)
        .Variable("Pivot", &graphics_rotor_blade::Pivot)
        .Variable("Radius", &graphics_rotor_blade::Radius)
        .Variable("RotationSpeedFade", &graphics_rotor_blade::RotationSpeedFade)
        .Variable("InputTransform", &graphics_rotor_blade::InputTransform);
}
ZV_REGISTER_TYPE(graphics_rotor_blade, graphics_body, graphics_rotor_blade::RegisterProperties)

bool graphics_rotor_blade::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return graphics_receive_doubles(message, RotationSpeedID, &rotation_speed, 1) ||
           graphics_body::ReceiveMessage(message);
}

// Always reports visible, whatever the camera.
bool graphics_rotor_blade::IsVisible(zvxglgeometry*, zvcamera*, bool) { return true; }

void graphics_rotor_blade::LoadResources(const zvstring&) { AttachBladeShaders(GeometryList, Pivot, Radius, fade); }

void graphics_rotor_blade::InitTransform()
{
    local_transform = zvmatrix4d::Identity();
    local_transform.m[12] = Shift.x;
    local_transform.m[13] = Shift.y;
    local_transform.m[14] = Shift.z;
}

// fade changes only here, once per frame, from the latest received speed.
void graphics_rotor_blade::PreRender(zvcamera*, float64) { fade = SpeedFade(rotation_speed, RotationSpeedFade); }

void graphics_rotor_blade::UpdateTransform()
{
    UpdateFromBody();
    // The input goes on the right of the body-derived matrix; unconnected leaves the body
    // placement as it is.
    if (!InputTransform.IsUnconnected())
        world_transform = zvmatrix4d::Multiply(world_transform, InputTransform.Get());
}

bool graphics_rotor_blade::PrepareDraw(zvxglpatch* patch, zvcamera*, int32 pass_kind)
{
    // Passes other than kind 2, and patches not in GeometryList, are always drawn.
    if (pass_kind != 2 || !HasPatch(GeometryList, patch))
        return true;
    // Full shadow up to speed 20, none from 30 on, thinned at random in between.
    const float64 v = std::clamp(3 - 0.1 * rotation_speed, 0.0, 1.0);
    // At speed 25, v = 3 − 2.5 = 0.5, so the shadow is drawn only on frames where the random draw
    // falls below 0.5; a negative speed clamps v to 1.
    return v > zvrandom::Uniform();
}

void graphics_rotor_blade::Scale(float64 factor, bool)
{
    // Radius and Pivot are scaled by the shared helper; Shift is scaled here.
    Shift = zvvec3::Scale(Shift, factor);
    ScalePivotRadius(Pivot, Radius, factor);
}
