/*
 * Registers the two bending classes and feeds their shaders. Each patch gets bending shaders whose
 * parameter callbacks hold this object and read its current values when called. Messages for body
 * 1 fill body1_matrix, and each PreRender turns the two body orientations into the profile
 * coefficients. The second class reuses the first one's properties, shader attachment and
 * PreRender, then adds a plane and a scaled direction.
 */
#include "graphics/graphics_bending.h"

#include "foundation/zvvector3.h"
#include "graphics/graphics_shader_binding.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"

namespace
{
// The properties both classes share, in their order; each class registers them as its own.
template <typename C>
zvproperties<C>& BendingProperties(zvproperties<C>&& p)
{
    using B = bendingbodygraphics;
    // The casts turn base-class member pointers into members of C, so one chain serves
    // bendingbody2graphics too; for bendingbodygraphics they change nothing.
    return p.MessageId("PositionID1", static_cast<uint32 C::*>(&B::PositionID1))
        .MessageId("OrientationID1", static_cast<uint32 C::*>(&B::OrientationID1))
        .Variable("Range0", static_cast<float64 C::*>(&B::Range0))
        .Variable("Range1", static_cast<float64 C::*>(&B::Range1))
        .Variable("InputTransform", static_cast<zvgetinput<zvmatrix4d> C::*>(&B::InputTransform));
}

// Rotation, profile, plane and direction: the glass and the depth shader declare them first, in
// this order (the plane and direction stay zero for the first class).
bool SetBendingValues(zvshader& shader, const bendingbodygraphics& object)
{
    zvshader_lads_glass_exterior_bending::SetParameters(shader, object.bending_rotation, object.bending,
                                                        object.bending_normal, object.bending_direction);
    return true;
}
}  // namespace

// ---- bendingbodygraphics ---------------------------------------------------------------------------

void bendingbodygraphics::RegisterProperties(zvtypeinfo& type) { BendingProperties(zvproperties<bendingbodygraphics>(type)); }

ZV_REGISTER_TYPE(bendingbodygraphics, graphics_lighted, bendingbodygraphics::RegisterProperties)

bool bendingbodygraphics::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return ReceiveSecondBody(message, PositionID1, OrientationID1, body1_matrix);
}

// Every geometry is reported visible, whatever the camera.
bool bendingbodygraphics::IsVisible(zvxglgeometry*, zvcamera*, bool) { return true; }

bool bendingbodygraphics::PrepareDraw(zvxglpatch*, zvcamera*, int32) { return true; }

void bendingbodygraphics::Scale(float64 factor, bool) { ScaleRanges(factor, Range0, Range1); }

void bendingbodygraphics::AttachStandardBending(zvxglpatch& patch, zvshader_manager& shaders)
{
    // The bending classes never brighten interiors.
    const graphics_shader_parameters record = graphics_shader_record(this, patch, 0.0);
    // The record is copied into the callback and fixed at attach time. Illumination, luminance and
    // the bending values are read through this whenever the shader calls back, so each frame's
    // PreRender results reach it.
    const auto colour = [this, record](zvshader& shader) {
        zvshader_lads_standard_bending::SetParameters(shader, record.texcoord_scaling, illumination, luminance,
                                                      record.interior_brighten, bending_rotation, bending,
                                                      bending_normal, bending_direction);
        return true;
    };
    const auto depth = [this](zvshader& shader) { return SetBendingValues(shader, *this); };
    shaders.SetShader(1, 0, new zvshader_lads_standard_bending(colour));
    shaders.SetShader(0, 0, new zvshader_lads_standard_bending(colour));
    shaders.SetShader(2, 0, new zvshader_lads_standard_bending_depth(depth));
}

void bendingbodygraphics::LoadResources(const zvstring&)
{
    ForEachPatchShaders([this](zvxglpatch& patch, zvshader_manager& shaders) {
        // A patch needs both hints: glass alone or exterior alone gets the standard bending
        // shaders.
        if (!(graphics_hint_has(patch, "glass") && graphics_hint_has(patch, "exterior")))
        {
            AttachStandardBending(patch, shaders);
            return;
        }
        // Transparent, and cast no shadow.
        const auto glass = [this](zvshader& shader) { return SetBendingValues(shader, *this); };
        shaders.SetShader(1, 1, new zvshader_lads_glass_exterior_bending(glass));
        shaders.SetShader(0, 1, new zvshader_lads_glass_exterior_bending(glass));
    });
}

void bendingbodygraphics::ComputeBending(float64 l)
{
    // A zero first range would divide by zero: no bending then.
    if (Range0 == 0)
    {
        bending = {};
        return;
    }
    // Read as constant, linear and square coefficients, these give (l / Range0)(x - Range0)(x -
    // Range1), which is zero at both ranges. With Range0 1, Range1 2 and l 0.5 the vector is (1,
    // -1.5, 0.5, 0).
    bending = {Range0 * Range1 * l * (1 / Range0), -(Range0 + Range1) * l * (1 / Range0), l * (1 / Range0), 0};
}

void bendingbodygraphics::PreRender(zvcamera* camera, float64 frame_value)
{
    graphics_lighted::PreRender(camera, frame_value);
    bending_rotation = InputTransform.IsUnconnected() ? zvmatrix4d::Identity() : InputTransform.Get();
    float64 l = 0;
    // Elements 8 to 11 are body 1's third column and 4 to 7 are body 0's second. With both bodies
    // in the same orientation these are perpendicular, so l is 0 and so is every coefficient.
    for (int k = 0; k < 4; ++k)
        l += body1_matrix.m[8 + k] * body_matrix.m[4 + k];
    ComputeBending(l);
}

// ---- bendingbody2graphics --------------------------------------------------------------------------

void bendingbody2graphics::RegisterProperties(zvtypeinfo& type)
{
    using C = bendingbody2graphics;
    BendingProperties(zvproperties<C>(type))
        .Variable("InputBending", &C::InputBending)
        .Variable("BendingAxis", &C::BendingAxis)
        .Variable("BendingCenter", &C::BendingCenter)
        .Variable("BendingDirection", &C::BendingDirection);
}

// Its type derives from the lighted graphics directly, not from the first bending class.
ZV_REGISTER_TYPE(bendingbody2graphics, graphics_lighted, bendingbody2graphics::RegisterProperties)

void bendingbody2graphics::LoadResources(const zvstring&)
{
    ForEachPatchShaders([this](zvxglpatch& patch, zvshader_manager& shaders) { AttachStandardBending(patch, shaders); });
}

void bendingbody2graphics::PreRender(zvcamera* camera, float64 frame_value)
{
    // Runs first so the rotation and profile are current before the plane and direction are added.
    bendingbodygraphics::PreRender(camera, frame_value);
    // A degenerate plane (parallel or zero axis and direction) deforms nothing.
    zvvector3d n = zvvec3::Cross(BendingAxis, BendingDirection);
    // The plane is n·x = w. With the default axis (1, 0, 0) and direction (0, 0, 1), n is (0, -1,
    // 0); a BendingCenter of (0, 2, 0) then gives w = -2.
    bending_normal = zvvec3::NormalizeIfLong(n) ? zvvector4d{n.x, n.y, n.z, zvvec3::Dot(n, BendingCenter)} : zvvector4d{};
    const float64 g = InputBending.Get();
    // An InputBending of 0.5 with the default direction gives (0, 0, 0.5, 0).
    bending_direction = {g * BendingDirection.x, g * BendingDirection.y, g * BendingDirection.z, 0};
}
