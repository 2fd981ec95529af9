/*
 * Draws a wheel body with the wheel shaders, turning a rolling angle, a ground vector and a
 * deformation received as messages into shader parameters. ReceiveMessage stores those values and
 * UpdateTransform rolls the model about Pivot and offsets it by Shift. The shader callbacks
 * installed by LoadResources read the wheel's state through this when a draw is prepared.
 * InitTransform normalises Axis and seeds the shift.
 */
#include "graphics/graphics_wheel.h"

#include "foundation/zvvector3.h"
#include "graphics/graphics_evaluation.h"
#include "graphics/graphics_shader_binding.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"

void graphics_wheel::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_wheel>(type)
        .MessageId("AngleID", &graphics_wheel::AngleID)
        .MessageId("GroundID", &graphics_wheel::GroundID)
        .MessageId("DeformationID", &graphics_wheel::DeformationID)
        .Variable("Radius", &graphics_wheel::Radius)
        .Variable("RimRadius", &graphics_wheel::RimRadius)
        .Variable("Axis", &graphics_wheel::Axis)
        .Variable("Pivot", &graphics_wheel::Pivot)
        .Variable("Shift", &graphics_wheel::Shift);
}

ZV_REGISTER_TYPE(graphics_wheel, graphics_body, graphics_wheel::RegisterProperties)

bool graphics_wheel::ReceiveMessage(const zvmessagepump_iterator& message)
{
    // Short-circuit order: the first id that accepts the message ends the search, so the base body
    // sees only messages none of the three took; ground and deformation take four doubles each.
    return graphics_receive_doubles(message, AngleID, &angle, 1) ||
           graphics_receive_doubles(message, GroundID, ground, 4) ||
           graphics_receive_doubles(message, DeformationID, deformation, 4) ||
           graphics_body::ReceiveMessage(message);
}

void graphics_wheel::LoadResources(const zvstring&)
{
    ForEachPatchShaders([this](zvxglpatch& patch, zvshader_manager& shaders) {
        // The wheel has no light inputs: its tyre is lit by the scene alone.
        const graphics_shader_parameters record = graphics_shader_record(this, patch, 0.0);
        // Captures this, so the parameters come from the wheel's state at each draw and the wheel
        // must outlive the installed shaders.
        const auto main = [this, record](zvshader& shader) {
            zvshader_lads_standard_wheel::SetParameters(shader, record.texcoord_scaling, zvmatrix3d(), zvvector4d(),
                                                        record.interior_brighten, WheelDirection(), WheelCentre(),
                                                        WheelDeformation());
            return true;
        };
        const auto depth = [this](zvshader& shader) {
            zvshader_lads_standard_wheel_depth::SetParameters(shader, WheelDirection(), WheelCentre(),
                                                              WheelDeformation());
            return true;
        };
        shaders.SetShader(1, 0, new zvshader_lads_standard_wheel(main));
        shaders.SetShader(0, 0, new zvshader_lads_standard_wheel(main));
        shaders.SetShader(2, 0, new zvshader_lads_standard_wheel_depth(depth));
    });
}

void graphics_wheel::InitTransform()
{
    zvvec3::NormalizeIfLong(Axis);
    local_transform = zvmatrix4d::Identity();
    // Column-major layout: m[12] to m[14] hold the translation.
    local_transform.m[12] = Shift.x;
    local_transform.m[13] = Shift.y;
    local_transform.m[14] = Shift.z;
}

zvmatrix4d graphics_wheel::Rolling() const
{
    // A zero axis gives no roll instead of an axis-angle matrix about no axis.
    if (zvvec3::Dot(Axis, Axis) == 0)
        return zvmatrix4d::Identity();
    return zvmatrix4d::FromAxisAngle(angle, Axis);
}

void graphics_wheel::UpdateTransform()
{
    const zvmatrix4d turn = zvmatrix4d::RotationAboutPivot(Rolling(), Pivot);
    // Rewritten on each update so a Shift changed by Scale after InitTransform takes effect.
    local_transform.m[12] = Shift.x;
    local_transform.m[13] = Shift.y;
    local_transform.m[14] = Shift.z;
    // The roll acts first, in model space, before the shift and the body pose.
    world_transform = zvmatrix4d::Multiply(zvmatrix4d::Multiply(body_matrix, local_transform), turn);
}

zvvector4d graphics_wheel::WheelDirection() const
{
    zvvector3d g{ground[0], ground[1], ground[2]};
    zvvector3d d;
    // A zero ground vector leaves d at zero.
    if (zvvec3::NormalizeIfLong(g))
    {
        const zvmatrix4d m = zvmatrix4d::Multiply(body_matrix, Rolling());
        const auto column = [&m](int c) { return zvvector3d{m(0, c), m(1, c), m(2, c)}; };
        // Dotting g with the columns of m applies the transpose of its 3 x 3 to g; m.m[3], m.m[7]
        // and m.m[11] are the bottom-row entries of columns 0 to 2.
        d = {zvvec3::Dot(g, column(0)) + m.m[3], zvvec3::Dot(g, column(1)) + m.m[7],
             zvvec3::Dot(g, column(2)) + m.m[11]};
        if (!zvvec3::NormalizeIfLong(d))
            d = {};
    }
    // The radius rides in w beside the direction.
    return {d.x, d.y, d.z, Radius};
}

void graphics_wheel::Scale(float64 factor, bool)
{
    Pivot = zvvec3::Scale(Pivot, factor);
    Shift = zvvec3::Scale(Shift, factor);
}
