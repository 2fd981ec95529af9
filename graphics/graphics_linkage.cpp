/*
 * Places rods between two other graphics objects. linkagegraphics lays a frame along the line
 * between its two joints, as posed by Graphics0 and Graphics1; a side vector fixed in
 * InitTransform sets its roll. torsionlinkgraphics solves a two-arm linkage for an elbow point in
 * the plane whose normal is Axis turned by Graphics0. Each InitTransform keeps the inverse of the
 * first placement in local_transform, and each UpdateTransform multiplies the new placement by it,
 * so only the change from rest moves the geometry. Scale multiplies the joint positions, but
 * torsion arm lengths taken in InitTransform do not follow a later Scale.
 */
#include "graphics/graphics_linkage.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "paint/zvgraphics_pose.h"

#include <algorithm>
#include <cmath>

namespace
{
// A missing partner stands still at the model's origin.
const zvmatrix4d& WorldOf(const graphics* object)
{
    // A function-local static, so the returned reference stays valid after the call.
    static const zvmatrix4d identity = zvmatrix4d::Identity();
    return object ? object->world_transform : identity;
}

zvvector3d RotateDirection(const zvmatrix4d& m, const zvvector3d& d)
{
    // Rotation only: the translation in m[12] to m[14] is ignored.
    return {m.m[0] * d.x + m.m[4] * d.y + m.m[8] * d.z, m.m[1] * d.x + m.m[5] * d.y + m.m[9] * d.z,
            m.m[2] * d.x + m.m[6] * d.y + m.m[10] * d.z};
}

// A zero vector stays zero rather than turning into non-numbers.
zvvector3d Normalized(zvvector3d v)
{
    zvvec3::NormalizeIfLong(v);
    return v;
}

zvmatrix4d Frame(const zvvector3d& x, const zvvector3d& y, const zvvector3d& z, const zvvector3d& origin)
{
    return {{x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, origin.x, origin.y, origin.z, 1}};
}
}  // namespace

// ---- linkagegraphics -----------------------------------------------------------------------------

void linkagegraphics::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<linkagegraphics>(type)
        .GraphicsReference("Graphics0", &linkagegraphics::Graphics0)
        .GraphicsReference("Graphics1", &linkagegraphics::Graphics1)
        .Variable("Joint0", &linkagegraphics::Joint0)
        .Variable("Joint1", &linkagegraphics::Joint1)
        .Variable("AttachTo", &linkagegraphics::AttachTo);
}
ZV_REGISTER_TYPE(linkagegraphics, graphics_lighted, linkagegraphics::RegisterProperties)

void linkagegraphics::InitTransform()
{
    const zvvector3d d = zvvec3::Subtract(Joint1, Joint0);
    // Across the rod with a component that cannot vanish: x for steep rods, z otherwise.
    side = std::fabs(d.z) > 0.7 ? zvvec3::Cross(d, {1, 0, 0}) : zvvec3::Cross(d, {0, 0, 1});
    Solve();
    // At the initial pose, world_transform times local_transform is identity.
    local_transform = zvmath::InvertMatrix4(world_transform);
}

void linkagegraphics::Solve()
{
    const zvmatrix4d& g0 = WorldOf(Graphics0);
    const zvvector3d a = zvpose_transform_point(g0, Joint0);
    const zvvector3d b = zvpose_transform_point(WorldOf(Graphics1), Joint1);
    const zvvector3d d = zvvec3::Subtract(b, a);
    // w is perpendicular both to the rod and to side as turned by Graphics0, and u completes the
    // frame, so the rod's roll follows Graphics0.
    const zvvector3d w = zvvec3::Cross(d, RotateDirection(g0, side));
    const zvvector3d u = zvvec3::Cross(w, d);
    const zvvector3d middle = zvvec3::Scale(zvvec3::Add(a, b), 0.5);
    const zvvector3d rest = zvvec3::Subtract(Joint1, Joint0);
    if (AttachTo == 2)
    {
        // Beyond twice its rest length the rod shrinks to nothing.
        if (4 * zvvec3::Dot(rest, rest) < zvvec3::Dot(d, d))
        {
            world_transform = Frame({0.0001, 0, 0}, {0, 0.0001, 0}, {0, 0, 0.0001}, middle);
            return;
        }
        // x is d without normalising, so relative to the rest placement the rod stretches with the
        // joint distance. Doubling the distance doubles its length.
        world_transform = Frame(d, Normalized(u), Normalized(w), middle);
        return;
    }
    // AttachTo 1 pivots at the Graphics1 joint; any value other than 1 or 2 pivots at the
    // Graphics0 joint.
    world_transform = Frame(Normalized(d), Normalized(u), Normalized(w), AttachTo == 1 ? b : a);
}

void linkagegraphics::UpdateTransform()
{
    Solve();
    world_transform = zvmatrix4d::Multiply(world_transform, local_transform);
}

void linkagegraphics::Scale(float64 factor, bool)
{
    Joint0 = zvvec3::Scale(Joint0, factor);
    Joint1 = zvvec3::Scale(Joint1, factor);
}

// ---- torsionlinkgraphics -------------------------------------------------------------------------

void torsionlinkgraphics::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<torsionlinkgraphics>(type)
        .GraphicsReference("Graphics0", &torsionlinkgraphics::Graphics0)
        .GraphicsReference("Graphics1", &torsionlinkgraphics::Graphics1)
        .Variable("Joint0", &torsionlinkgraphics::Joint0)
        .Variable("Joint1", &torsionlinkgraphics::Joint1)
        .Variable("Joint2", &torsionlinkgraphics::Joint2)
        .Variable("Axis", &torsionlinkgraphics::Axis)
        .Variable("AttachTo", &torsionlinkgraphics::AttachTo);
}
ZV_REGISTER_TYPE(torsionlinkgraphics, graphics_lighted, torsionlinkgraphics::RegisterProperties)

void torsionlinkgraphics::InitTransform()
{
    const zvvector3d arm0 = zvvec3::Subtract(Joint0, Joint2);
    const zvvector3d arm1 = zvvec3::Subtract(Joint1, Joint2);
    arm_length0 = zvvec3::Length(arm0);
    arm_length1 = zvvec3::Length(arm1);
    // Axis is replaced by the normal of the rest arms, whatever value was loaded, and each update
    // turns it by Graphics0.
    Axis = Normalized(zvvec3::Cross(arm0, arm1));
    const zvmatrix4d& g0 = WorldOf(Graphics0);
    const zvvector3d origin = AttachTo == 1 ? zvpose_transform_point(WorldOf(Graphics1), Joint1)
                                            : zvpose_transform_point(g0, Joint0);
    const zvvector3d x = zvvec3::Subtract(zvpose_transform_point(g0, Joint2), origin);
    const zvvector3d y = zvvec3::Cross(Axis, x);
    const zvvector3d z = zvvec3::Cross(x, y);
    world_transform = Frame(Normalized(x), Normalized(y), Normalized(z), origin);
    local_transform = zvmath::InvertMatrix4(world_transform);
}

void torsionlinkgraphics::UpdateTransform()
{
    const zvmatrix4d& g0 = WorldOf(Graphics0);
    const zvvector3d a = zvpose_transform_point(g0, Joint0);
    const zvvector3d b = zvpose_transform_point(WorldOf(Graphics1), Joint1);
    const zvvector3d d = zvvec3::Subtract(b, a);
    const float64 distance = zvvec3::Length(d);
    if (!(distance > 0))
        return;  // coinciding joints give no direction: keep the last placement
    const zvvector3d e = zvvec3::Scale(d, 1 / distance);
    const float64 r0 = arm_length0, r1 = arm_length1;
    // Foot of the elbow along e, and its distance from the line; arms that cannot reach stretch.
    const float64 h = (r0 * r0 - r1 * r1 + distance * distance) / (2 * distance);
    const float64 k = std::sqrt(std::max(0.0, r0 * r0 - h * h));
    const zvvector3d n = RotateDirection(g0, Axis);
    // The elbow bends towards n × e. If n is parallel to e, q is zero and the elbow falls on the
    // line.
    const zvvector3d q = Normalized(zvvec3::Cross(n, e));
    const zvvector3d elbow = zvvec3::Add(a, zvvec3::Add(zvvec3::Scale(e, h), zvvec3::Scale(q, k)));
    const zvvector3d origin = AttachTo == 1 ? b : a;
    const zvvector3d x = zvvec3::Subtract(elbow, origin);
    const zvvector3d y = zvvec3::Cross(n, x);
    const zvmatrix4d frame = Frame(Normalized(x), Normalized(y), Normalized(zvvec3::Cross(x, y)), origin);
    world_transform = zvmatrix4d::Multiply(frame, local_transform);
}

void torsionlinkgraphics::Scale(float64 factor, bool)
{
    Joint0 = zvvec3::Scale(Joint0, factor);
    Joint1 = zvvec3::Scale(Joint1, factor);
    Joint2 = zvvec3::Scale(Joint2, factor);
}
