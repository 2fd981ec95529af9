/*
 * Animates two propeller parts from angle, speed and damage messages. Both try ReceivePropeller
 * before the body's own messages and hide their geometry once damaged. PreRender turns the speed
 * into fade, and UpdateTransform composes the body, local and turn matrices into world_transform.
 * The shaders attached in LoadResources read Pivot, Axis, Radius and fade through this or by
 * reference at each draw, so they see the latest frame's values. The whole propeller can snap to
 * stop positions; the blade pitches and leaves pass 2 when fast.
 */
#include "graphics/graphics_propeller.h"

#include "foundation/zvlog.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "graphics/graphics_evaluation.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"

#include <algorithm>
#include <cmath>

namespace graphics_turning
{
void NormalizeAxis(zvvector3d& axis, const zvvector3d& fallback, const graphics& object)
{
    if (zvvec3::NormalizeIfLong(axis))
        return;
    axis = fallback;
    zvlog::Print(false, "graphics", "(zero axis in '%s', default used)\n", object.Name);
}

zvmatrix4d TurnAbout(const zvvector3d& pivot, const zvvector3d& axis, float64 angle)
{
    return zvmatrix4d::RotationAboutPivot(zvmatrix4d::FromAxisAngle(angle, axis), pivot);
}

bool HasPatch(const zvslist<zvxglgeometry*>& list, const zvxglpatch* patch)
{
    for (zvxglgeometry* geometry : list)
        if (geometry)
            for (const zvxglpatch* own : geometry->GetPatchList())
                if (own == patch)
                    return true;
    return false;
}

void AttachBladeShaders(const zvslist<zvxglgeometry*>& list, const zvvector3d& centre, const float64& radius,
                        const float64& fade)
{
    ForEachPatch(list, [&](zvxglpatch&, zvshader_manager& shaders) {
        // The callback keeps references to centre, radius and fade, so each draw reads their
        // current values, and those variables must outlive the shaders.
        const auto blade = [&centre, &radius, &fade](zvshader& shader) {
            zvshader_blade::SetParameters(shader, centre, radius, fade);
            return true;
        };
        shaders.SetShader(1, 1, new zvshader_blade(blade));
        shaders.SetShader(0, 1, new zvshader_blade(blade));
        shaders.SetShader(2, 1, new zvshader_depth_onlynotex());
    });
}

void ScalePivotRadius(zvvector3d& pivot, float64& radius, float64 factor)
{
    pivot = zvvec3::Scale(pivot, factor);
    radius *= factor;
}

float64 SpeedFade(float64 speed, float64 fade_speed)
{
    const float64 magnitude = std::fabs(speed);
    // Speed 50 with F = 50 gives 0.5, and speed 150 gives 0.25.
    if (magnitude == 0 && fade_speed == 0)
        return 1.0;
    return fade_speed / (magnitude + fade_speed);
}
}  // namespace graphics_turning

namespace
{
using namespace graphics_turning;

// The angle, speed and damage messages of both propeller classes; true when the id was one of them.
template <typename C>
bool ReceivePropeller(C& object, const zvmessagepump_iterator& message)
{
    if (graphics_receive_doubles(message, object.AngleID, &object.angle, 1) ||
        graphics_receive_doubles(message, object.RotationSpeedID, &object.rotation_speed, 1))
        return true;
    // damage starts at the current state, and damaged changes only when the damage id matched.
    float64 damage = object.damaged ? 1.0 : 0.0;
    if (!graphics_receive_doubles(message, object.DamageID, &damage, 1))
        return false;
    object.damaged = damage > 0.5;  // exactly 0.5 is not damage
    return true;
}

// The stop position at or below the angle; the angle itself when the quotient leaves the 64-bit range.
float64 RestAngle(float64 angle, uint32 stops)
{
    // Floors to a stop. With 4 stops the step is pi / 2: angle 2.0 gives q of about 1.27 and rests
    // at pi / 2. Angle -0.1 gives q of about -0.06, which truncates to 0, is lowered to -1 and
    // rests at -pi / 2.
    const float64 step = zvmath::kTwoPi / stops;
    const float64 q = angle / step;
    if (!zvmath::FitsInt64(q))
        return angle;
    int64 n = static_cast<int64>(q);
    if (q < 0 && static_cast<float64>(n) != q)
        --n;
    return static_cast<float64>(n) * step;
}
}  // namespace

// ---- propellergraphics ---------------------------------------------------------------------------

void propellergraphics::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<propellergraphics>(type)
        .MessageId("AngleID", &propellergraphics::AngleID)
        .MessageId("RotationSpeedID", &propellergraphics::RotationSpeedID)
        .MessageId("DamageID", &propellergraphics::DamageID)
        .Variable("NumberStops", &propellergraphics::NumberStops)
        .Variable("BladeNumber", &propellergraphics::BladeNumber)
        .Variable("Axis", &propellergraphics::Axis)
        .Variable("Pivot", &propellergraphics::Pivot)
        .Variable("Radius", &propellergraphics::Radius)
        .Variable("BladePitch", &propellergraphics::BladePitch)
        .Variable("RotationSpeedFade", &propellergraphics::RotationSpeedFade)
        .Variable("Smurf", &propellergraphics::Smurf)
        .Variable("InputPitch", &propellergraphics::InputPitch);
}
ZV_REGISTER_TYPE(propellergraphics, graphics_body, propellergraphics::RegisterProperties)

bool propellergraphics::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return ReceivePropeller(*this, message) || graphics_body::ReceiveMessage(message);
}

bool propellergraphics::IsVisible(zvxglgeometry*, zvcamera*, bool) { return !damaged; }

void propellergraphics::LoadResources(const zvstring&)
{
    // The axis is made unit before any shader reads it; the shader receives 1 - fade, the amount
    // of blur.
    NormalizeAxis(Axis, {1, 0, 0}, *this);
    ForEachPatchShaders([this](zvxglpatch&, zvshader_manager& shaders) {
        const auto propeller = [this](zvshader& shader) {
            zvshader_propeller::SetParameters(shader, Pivot, Axis, Radius, BladePitch, 1 - fade);
            return true;
        };
        shaders.SetShader(1, 1, new zvshader_propeller(propeller));
        shaders.SetShader(0, 1, new zvshader_propeller(propeller));
    });
}

void propellergraphics::InitTransform() { ResetLocal(); }

float64 propellergraphics::GetSortOffset(zvxglgeometry*)
{
    // With no geometry there is no offset.
    return GeometryList.HasItems() ? DiscSortOffset(Radius) : 0;
}

void propellergraphics::PreRender(zvcamera*, float64)
{
    // Negative speeds flip to their magnitude; a not-a-number speed stays as it is.
    if (!(rotation_speed >= 0))
        rotation_speed = -rotation_speed;
    if (rotation_speed == 0 && RotationSpeedFade == 0)
    {
        fade = 1;
        return;
    }
    // A linear fall: speed 0 gives 1, a speed equal to RotationSpeedFade gives 0.5, and twice that
    // or more gives 0.
    fade = std::clamp(1 - 0.5 * (rotation_speed / RotationSpeedFade), 0.0, 1.0);
}

void propellergraphics::UpdateTransform()
{
    float64 a = angle;
    // Stops apply only below a speed of 1.0, so a turning propeller keeps its true angle.
    if (NumberStops > 0 && rotation_speed < 1.0)
        a = RestAngle(a, NumberStops);
    // The turn about the pivot is the rightmost factor, so it acts in the model frame before the
    // local and body transforms.
    world_transform = zvmatrix4d::Multiply(zvmatrix4d::Multiply(body_matrix, local_transform), TurnAbout(Pivot, Axis, a));
}

bool propellergraphics::PrepareDraw(zvxglpatch* patch, zvcamera* camera, int32 pass_kind)
{
    return PrepareDrawFaded(patch, camera, pass_kind);
}

void propellergraphics::AddRenderItems(zvslist<graphics_render_item>& items) { AddRenderItemsFlagged(items); }

float64 propellergraphics::GetBlurFade() { return fade; }

void propellergraphics::Scale(float64 factor, bool)
{
    ScalePivotRadius(Pivot, Radius, factor);
}

// ---- graphics_propeller_blade --------------------------------------------------------------------

void graphics_propeller_blade::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_propeller_blade>(type)
        .MessageId("AngleID", &graphics_propeller_blade::AngleID)
        .MessageId("RotationSpeedID", &graphics_propeller_blade::RotationSpeedID)
        .MessageId("DamageID", &graphics_propeller_blade::DamageID)
        .Variable("Axis", &graphics_propeller_blade::Axis)
        .Variable("Pivot", &graphics_propeller_blade::Pivot)
        .Variable("PitchAxis", &graphics_propeller_blade::PitchAxis)
        .Variable("InputPitch", &graphics_propeller_blade::InputPitch)
        .Variable("Radius", &graphics_propeller_blade::Radius)
        .Variable("BladePitch", &graphics_propeller_blade::BladePitch)
        .Variable("RotationSpeedFade", &graphics_propeller_blade::RotationSpeedFade);
}
ZV_REGISTER_TYPE(graphics_propeller_blade, graphics_body, graphics_propeller_blade::RegisterProperties)

bool graphics_propeller_blade::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return ReceivePropeller(*this, message) || graphics_body::ReceiveMessage(message);
}

bool graphics_propeller_blade::IsVisible(zvxglgeometry*, zvcamera*, bool) { return !damaged; }

void graphics_propeller_blade::LoadResources(const zvstring&)
{
    NormalizeAxis(Axis, {1, 0, 0}, *this);
    AttachBladeShaders(GeometryList, Pivot, Radius, fade);
}

void graphics_propeller_blade::InitTransform() { ResetLocal(); }

void graphics_propeller_blade::PreRender(zvcamera*, float64)
{
    if (rotation_speed == 0 && RotationSpeedFade == 0)
    {
        fade = 1;
        return;
    }
    // The fade falls with the square of the speed ratio, so the sign of rotation_speed does not
    // matter: equal speeds give 0.5, and twice RotationSpeedFade gives 0.2.
    const float64 x = rotation_speed / RotationSpeedFade;
    fade = 1 / (x * x + 1);
}

void graphics_propeller_blade::UpdateTransform()
{
    // An unconnected pitch input means no pitch; InputPitch 1.0 gives a turn of -pi / 2 about
    // PitchAxis.
    const float64 pitch = InputPitch.IsUnconnected() ? 0.0 : InputPitch.Get();
    const zvmatrix4d pitched = TurnAbout(Pivot, PitchAxis, -pitch * zvmath::kPi / 2);
    const zvmatrix4d turned = TurnAbout(Pivot, Axis, -angle);
    // The pitch applies first, in the blade frame, then the turn by -angle about Axis, then the
    // local and body transforms.
    world_transform = zvmatrix4d::Multiply(zvmatrix4d::Multiply(zvmatrix4d::Multiply(body_matrix, local_transform), turned),
                                           pitched);
}

bool graphics_propeller_blade::PrepareDraw(zvxglpatch* patch, zvcamera*, int32 pass_kind)
{
    // Pass 2 draws this blade's own patches only while |speed| stays below RotationSpeedFade;
    // other passes and other patches are always drawn.
    return pass_kind != 2 || !HasPatch(GeometryList, patch) || std::fabs(rotation_speed) < RotationSpeedFade;
}

void graphics_propeller_blade::Scale(float64 factor, bool)
{
    // Pivot and Radius scale; angles, speeds and axes do not.
    ScalePivotRadius(Pivot, Radius, factor);
}
