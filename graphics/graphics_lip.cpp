/*
 * Prepares, on the processor, the values that draw-time shaders use to deform two kinds of lit
 * part. For a lip, PreRender reads the position input, and ComputeLipParameters turns the Base
 * points into a centre, tangent, axis and deformation vector. The shader callbacks attached in
 * LoadResources capture this, so they read those members at each draw. For a ring, PrepareGeometry
 * tags every vertex with its geometry's index and sizes element_transforms, InitTransform makes
 * the frame axes unit, and UpdateTransform writes one turn and one translation per element.
 */
#include "graphics/graphics_lip.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "graphics/graphics_shader_binding.h"
#include "paint/zvgraphics_pose.h"
#include "renderer/zvshader_manager.h"
#include "renderer/zvshader_materials.h"

#include <bit>
#include <cmath>

namespace
{
zvvector3d Bezier(const zvvector3d (&q)[4], float64 t)
{
    const float64 s = 1 - t;
    const float64 weights[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
    zvvector3d out;
    for (int k = 0; k < 4; ++k)
        out = zvvec3::Add(out, zvvec3::Scale(q[k], weights[k]));
    return out;
}

// Turns coordinates given in the x, y, z frame into a vector: weights (0, 0, 1) give z itself, and
// weights (1, 1, 0) give x + y.
zvvector3d Combine(const zvvector3d& weights, const zvvector3d& x, const zvvector3d& y, const zvvector3d& z)
{
    return zvvec3::Add(zvvec3::Add(zvvec3::Scale(x, weights.x), zvvec3::Scale(y, weights.y)), zvvec3::Scale(z, weights.z));
}

// Both colour slots and the depth slot of every patch, opaque; interior brighten from the hint.
template <typename Colour, typename Depth, typename MakeColour, typename MakeDepth>
void AttachDeformingShaders(graphics& object, MakeColour make_colour, MakeDepth make_depth)
{
    // Each patch gets its own record and two separate colour shaders from two calls of
    // make_colour; the interior brighten is 1.0 for patches hinted interior, else 0.0.
    object.ForEachPatchShaders([&](zvxglpatch& patch, zvshader_manager& shaders) {
        const graphics_shader_parameters record =
            graphics_shader_record(&object, patch, graphics_hint_has(patch, "interior") ? 1.0 : 0.0);
        shaders.SetShader(1, 0, new Colour(make_colour(record)));
        shaders.SetShader(0, 0, new Colour(make_colour(record)));
        shaders.SetShader(2, 0, new Depth(make_depth()));
    });
}
}  // namespace

// ---- graphics_lip ----------------------------------------------------------------------------------

void graphics_lip::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_lip>(type)
        .Variable("Rotation", &graphics_lip::Rotation)
        .Variable("Deformation", &graphics_lip::Deformation)
        .Variable("Length", &graphics_lip::Length)
        .Variable("Fade", &graphics_lip::Fade);
    // Base is a list, so it is registered by its member offset instead of through Variable.
    type.AddListVector3Float64("Base", zvoffset_of(&graphics_lip::Base), 0);
    zvproperties<graphics_lip>(type)
        .Variable("Shift", &graphics_lip::Shift)
        .Variable("InputPosition", &graphics_lip::InputPosition);
}

ZV_REGISTER_TYPE(graphics_lip, graphics_lighted, graphics_lip::RegisterProperties)

void graphics_lip::LoadResources(const zvstring&)
{
    // The callbacks capture this, so each draw uses the lip_ members as PreRender last left them,
    // while the per-patch record is copied once here.
    AttachDeformingShaders<zvshader_lads_standard_lip, zvshader_lads_standard_lip_depth>(
        *this,
        [this](const graphics_shader_parameters& record) {
            return [this, record](zvshader& shader) {
                zvshader_lads_standard_lip::SetParameters(shader, record.texcoord_scaling, illumination, luminance,
                                                          record.interior_brighten, lip_tangent, lip_axis, lip_centre,
                                                          lip_deformation);
                return true;
            };
        },
        [this] {
            return [this](zvshader& shader) {
                zvshader_lads_standard_lip_depth::SetParameters(shader, lip_tangent, lip_axis, lip_centre,
                                                                lip_deformation);
                return true;
            };
        });
}

void graphics_lip::InitTransform() { local_transform = zvmatrix4d::Translation(Shift); }

void graphics_lip::PreRender(zvcamera* camera, float64 frame_value)
{
    graphics_lighted::PreRender(camera, frame_value);
    // With fewer than two base points the position has no effect, so the input is not read and 0
    // is passed.
    ComputeLipParameters(Base.count >= 2 ? InputPosition.Get() : 0.0);
}

void graphics_lip::ComputeLipParameters(float64 y)
{
    // Coincident base points or opposite segments keep the first point with the tangent along x.
    zvvector3d tangent{1, 0, 0};
    zvvector3d centre = Base.count >= 1 ? Base[0] : zvvector3d{};
    float64 mode = 0;
    // Two points: the centre moves on the straight line, with y = 0 at Base[0], y = 1 at Base[1],
    // and y = 0.25 at 0.75 Base[0] + 0.25 Base[1]; y is not clamped.
    if (Base.count == 2)
    {
        zvvector3d d = zvvec3::Subtract(Base[1], Base[0]);
        if (zvvec3::NormalizeIfLong(d))
        {
            tangent = d;
            centre = zvvec3::Add(zvvec3::Scale(Base[0], 1 - y), zvvec3::Scale(Base[1], y));
        }
    }
    else if (Base.count >= 3)
    {
        // Only the first three points count: the curve runs from p0 to p1 for y below 0.5 and from
        // p1 to p2 from 0.5 on, each half a cubic Bezier.
        const zvvector3d& p0 = Base[0];
        const zvvector3d& p1 = Base[1];
        const zvvector3d& p2 = Base[2];
        const float64 v = zvvec3::Length(zvvec3::Subtract(p1, p0));
        const float64 u = zvvec3::Length(zvvec3::Subtract(p2, p1));
        zvvector3d m;
        if (v > 0 && u > 0)
        {
            const zvvector3d d1 = zvvec3::Scale(zvvec3::Subtract(p1, p0), 1 / v);
            const zvvector3d d2 = zvvec3::Scale(zvvec3::Subtract(p2, p1), 1 / u);
            // m, the sum of the unit directions into and out of p1, is the tangent both halves
            // share at p1, so the curve has no kink there.
            m = zvvec3::Add(d1, d2);
            if (zvvec3::NormalizeIfLong(m))
            {
                // The handle factor rises with the sine of the bend, 0.3333 for a straight run and
                // 0.369 at a right angle; a is that factor times the mean of the two segment
                // lengths.
                const float64 w = zvvec3::Length(zvvec3::Cross(d1, d2)) * 0.0357 + 0.3333;
                const float64 a = (u + v) * w * 0.5;
                zvvector3d q[4];
                float64 e;
                // e maps y onto its half: y = 0.75 gives e = 0.5 on the second half, and y = 0.25
                // gives e = 0.5 on the first.
                if (y >= 0.5)
                {
                    e = 2 * y - 1;
                    // m reflected about d2 gives the direction at p2; the first half reflects m
                    // about d1 in the same way for p0.
                    const zvvector3d mirrored = zvvec3::Subtract(zvvec3::Scale(d2, 2 * zvvec3::Dot(m, d2)), m);
                    q[0] = p1;
                    q[1] = zvvec3::Add(p1, zvvec3::Scale(m, a));
                    q[2] = zvvec3::Subtract(p2, zvvec3::Scale(mirrored, w * u));
                    q[3] = p2;
                }
                else
                {
                    e = 2 * y;
                    const zvvector3d mirrored = zvvec3::Subtract(zvvec3::Scale(d1, 2 * zvvec3::Dot(m, d1)), m);
                    q[0] = p0;
                    q[1] = zvvec3::Add(p0, zvvec3::Scale(mirrored, w * v));
                    q[2] = zvvec3::Subtract(p1, zvvec3::Scale(m, a));
                    q[3] = p1;
                }
                centre = Bezier(q, e);
                // The tangent is a forward difference of 0.001 in e; if both samples coincide, it
                // stays along x.
                zvvector3d step = zvvec3::Subtract(Bezier(q, e + 0.001), centre);
                if (zvvec3::NormalizeIfLong(step))
                    tangent = step;
                mode = 4;
            }
        }
    }
    lip_tangent = {tangent.x, tangent.y, tangent.z, mode};
    // The body's y direction made perpendicular to the tangent; kept when the tangent is along y.
    zvvector3d axis{-tangent.x * tangent.y, tangent.x * tangent.x + tangent.z * tangent.z, -tangent.y * tangent.z};
    // The axis is y minus its component along the tangent: a tangent of (1, 0, 0) or (0, 0, 1)
    // gives (0, 1, 0).
    if (zvvec3::NormalizeIfLong(axis))
        lip_axis = {axis.x, axis.y, axis.z, 0};
    lip_centre = {centre.x, centre.y, centre.z, 0};
    // x is half of Length and y adds Fade to it, so Length 2 with Fade 0.5 gives (1, 1.5,
    // Deformation, Rotation).
    lip_deformation = {Length * 0.5, Length * 0.5 + Fade, Deformation, Rotation};
}

void graphics_lip::UpdateTransform()
{
    // Only the translation is rewritten from Shift; the rest of local_transform stays as
    // InitTransform built it.
    local_transform.m[12] = Shift.x;
    local_transform.m[13] = Shift.y;
    local_transform.m[14] = Shift.z;
    UpdateFromBody();
}

// Only Shift is scaled; Base, Length and Fade keep their values.
void graphics_lip::Scale(float64 factor, bool) { Shift = zvvec3::Scale(Shift, factor); }

// ---- graphics_ring ---------------------------------------------------------------------------------

void graphics_ring::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_ring>(type)
        .Variable("R0", &graphics_ring::R0)
        .Variable("X0", &graphics_ring::X0)
        .Variable("Y0", &graphics_ring::Y0)
        .Variable("Z0", &graphics_ring::Z0)
        .Variable("Radius", &graphics_ring::Radius)
        .Variable("RotationAxis", &graphics_ring::RotationAxis)
        .Variable("TranslationAxis", &graphics_ring::TranslationAxis)
        .Variable("InputRotation", &graphics_ring::InputRotation)
        .Variable("InputTranslation", &graphics_ring::InputTranslation);
}

ZV_REGISTER_TYPE(graphics_ring, graphics_lighted, graphics_ring::RegisterProperties)

void graphics_ring::PrepareGeometry()
{
    // index counts every entry of GeometryList, null ones too, so element i is the geometry at
    // list position i and element_count is the list size; the index is stored as the bits of a
    // 32-bit float, so geometry 3 stores the bits of 3.0f.
    uint32 index = 0;
    for (zvxglgeometry* geometry : GeometryList)
    {
        // The element index rides in the first weight; weights a patch already has stay.
        const uint32 weights[4] = {std::bit_cast<uint32>(float32(index)), 0, 0, 0};
        if (geometry)
            for (zvxglpatch* patch : geometry->GetPatchList())
                if (patch && patch->AddVertexAttribute(kWeightsSlot, 4))
                    for (int64 v = 0; v < patch->GetVertexCount(); ++v)
                        patch->SetWeights(v, weights);
        ++index;
    }
    element_count = index;
    // Two zeroed entries per element, the turn and then the translation, until UpdateTransform
    // fills them.
    element_transforms.Clear();
    for (uint32 k = 0; k < 2 * element_count; ++k)
        element_transforms.Append(zvvector4d{});
}

void graphics_ring::LoadResources(const zvstring&)
{
    AttachDeformingShaders<zvshader_lads_standard_ring, zvshader_lads_standard_ring_depth>(
        *this,
        [this](const graphics_shader_parameters& record) {
            return [this, record](zvshader& shader) {
                zvshader_lads_standard_ring::SetParameters(shader, record.texcoord_scaling, illumination, luminance,
                                                           record.interior_brighten, element_transforms);
                return true;
            };
        },
        [this] {
            return [this](zvshader& shader) {
                zvshader_lads_standard_ring_depth::SetParameters(shader, element_transforms);
                return true;
            };
        });
}

void graphics_ring::InitTransform()
{
    local_transform = zvmatrix4d::Identity();
    // An axis of zero length takes its default instead of becoming non-numbers.
    if (!zvvec3::NormalizeIfLong(X0))
        X0 = {1, 0, 0};
    if (!zvvec3::NormalizeIfLong(Y0))
        Y0 = {0, 1, 0};
    // Z0 is always recomputed from X0 and Y0, so a Z0 given in the description is overwritten.
    Z0 = zvvec3::Cross(X0, Y0);
}

void graphics_ring::UpdateTransform()
{
    UpdateFromBody();
    const float64 phi = InputRotation.Get();
    const float64 b = InputTranslation.Get();
    const zvvector3d a = Combine(RotationAxis, X0, Y0, Z0);
    const zvvector3d t = Combine(TranslationAxis, X0, Y0, Z0);
    // With no elements there is nothing to write, and the angle step below would divide by zero.
    if (element_count == 0)
        return;
    for (uint32 i = 0; i < element_count && 2 * i + 1 < uint32(element_transforms.count); ++i)
    {
        // Element i sits at angle 2 pi i / element_count about X0, so four elements sit at 0, 90,
        // 180 and 270 degrees. Its pivot is R0 plus Radius along the rotated Y0, and both axes
        // turn with it, so every element moves alike in its own frame.
        const zvmatrix4d r = zvmatrix4d::FromAxisAngle(float64(i) * 2 * M_PI / element_count, X0);
        const zvvector3d pivot = zvvec3::Add(R0, zvvec3::Scale(zvpose_transform_point(r, Y0), Radius));
        const zvvector3d k = zvpose_transform_point(r, a);
        const zvvector3d direction = zvpose_transform_point(r, t);
        const zvmatrix4d q = zvmatrix4d::FromAxisAngle(phi, k);
        zvmatrix3d transposed;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                transposed(row, column) = q(column, row);
        const zvquaterniond turn = zvmath::MatrixToQuaternion(transposed);
        element_transforms[2 * i] = {turn.x, turn.y, turn.z, turn.w};
        // With this translation, turning by q and then adding it turns the element about its pivot
        // and shifts it by b along its translation direction.
        const zvvector3d moved = zvvec3::Subtract(zvvec3::Add(zvvec3::Scale(direction, b), pivot),
                                                  zvpose_transform_point(q, pivot));
        element_transforms[2 * i + 1] = {moved.x, moved.y, moved.z, 1};
    }
}
