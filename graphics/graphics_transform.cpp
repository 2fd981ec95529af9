/*
 * Evaluates transform nodes that chain 4 x 4 matrices: a rotation about a pivot, a translation
 * along an axis and a linkage rod between two carried joints. Each Output recomputes its node
 * matrix inside evaluation.Evaluate, which guards against link cycles, and multiplies it by the
 * parent input when one is linked. InitTransform normalises the axes and, for the linkage, fixes
 * the perpendicular reference and the inverse of the starting pose that Output relies on. Scale
 * moves the stored points with the model.
 */
#include "graphics/graphics_transform.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"

#include <cmath>

// Zero-length axes and links give the identity rather than a matrix of non-numbers.

namespace
{
// Applies the upper-left 3 x 3 of a column-major matrix, so translation is ignored.
zvvector3d TransformDirection(const zvmatrix4d& m, const zvvector3d& d)
{
    return {m.m[0] * d.x + m.m[4] * d.y + m.m[8] * d.z, m.m[1] * d.x + m.m[5] * d.y + m.m[9] * d.z,
            m.m[2] * d.x + m.m[6] * d.y + m.m[10] * d.z};
}

// Adds the translation column, m[12] to m[14], to the turned point.
zvvector3d TransformPoint(const zvmatrix4d& m, const zvvector3d& p)
{
    return zvvec3::Add(TransformDirection(m, p), {m.m[12], m.m[13], m.m[14]});
}

// Writes rows 0 to 2 of one column and leaves row 3 as it was.
void SetColumn(zvmatrix4d& m, int column, const zvvector3d& v)
{
    m(0, column) = v.x;
    m(1, column) = v.y;
    m(2, column) = v.z;
}

// An input's matrix, the identity while it is unconnected.
zvmatrix4d ValueOf(const zvgetinput<zvmatrix4d>& input)
{
    return input.IsUnconnected() ? zvmatrix4d::Identity() : input.Get();
}

// L alone while the parent is unconnected, else L x parent.
zvmatrix4d Chained(const zvmatrix4d& node, const zvgetinput<zvmatrix4d>& parent)
{
    // The node matrix is on the left, so it acts before the parent transform on a point.
    return parent.IsUnconnected() ? node : zvmatrix4d::Multiply(node, parent.Get());
}
}  // namespace

// ---- graphics_rotation ---------------------------------------------------------------------------

void graphics_rotation::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_rotation>(type)
        .Variable("InputAngle", &graphics_rotation::InputAngle)
        .Variable("InputTransform", &graphics_rotation::InputTransform)
        .Variable("Axis", &graphics_rotation::Axis)
        .Variable("Pivot", &graphics_rotation::Pivot)
        .Function<&graphics_rotation::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_rotation, graphics, graphics_rotation::RegisterProperties)

void graphics_rotation::InitTransform() { zvvec3::NormalizeIfLong(Axis); }

void graphics_rotation::Scale(float64 factor, bool) { Pivot = zvvec3::Scale(Pivot, factor); }

zvmatrix4d graphics_rotation::Output()
{
    return evaluation.Evaluate<zvmatrix4d>(*this, [this] {
        const float64 phi = InputAngle.Get();
        zvmatrix4d l = zvmatrix4d::Identity();
        // A zero axis keeps the identity rather than producing a matrix of non-numbers.
        if (zvvec3::Dot(Axis, Axis) > 0)
        {
            const float64 ux = Axis.x, uy = Axis.y, uz = Axis.z;
            // Axis-angle rotation entries, which assume a unit Axis; the angle is negated before
            // use.
            const float64 s = std::sin(-phi), c = std::cos(-phi), t = 1 - c;
            // Example: Axis (0,0,1), angle pi/2, Pivot (1,0,0): the turn sends the pivot to
            // (0,-1,0), so column 3 becomes (1,1,0) and the pivot maps onto itself.
            SetColumn(l, 0, {ux * ux * t + c, ux * uy * t + uz * s, ux * uz * t - uy * s});
            SetColumn(l, 1, {ux * uy * t - uz * s, uy * uy * t + c, uy * uz * t + ux * s});
            SetColumn(l, 2, {ux * uz * t + uy * s, uy * uz * t - ux * s, uz * uz * t + c});
            // The pivot stays where it is.
            SetColumn(l, 3, zvvec3::Subtract(Pivot, TransformDirection(l, Pivot)));
        }
        // Keeps the unchained turn from this evaluation.
        node_matrix = l;
        return Chained(node_matrix, InputTransform);
    });
}

// ---- graphics_translation ------------------------------------------------------------------------

void graphics_translation::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_translation>(type)
        .Variable("Input", &graphics_translation::Input)
        .Variable("InputTransform", &graphics_translation::InputTransform)
        .Variable("Axis", &graphics_translation::Axis)
        .Function<&graphics_translation::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_translation, graphics, graphics_translation::RegisterProperties)

void graphics_translation::InitTransform() { zvvec3::NormalizeIfLong(Axis); }

zvmatrix4d graphics_translation::Output()
{
    return evaluation.Evaluate<zvmatrix4d>(*this, [this] {
        // Column 3 alone is rewritten; the 3 x 3 part keeps the identity from its initializer.
        // Example: Axis (0,0,1) and Input 2 give a shift of (0,0,2).
        SetColumn(node_matrix, 3, zvvec3::Scale(Axis, Input.Get()));
        return Chained(node_matrix, InputTransform);
    });
}

// ---- graphics_linkage ----------------------------------------------------------------------------

void graphics_linkage::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<graphics_linkage>(type)
        .Variable("InputTransform0", &graphics_linkage::InputTransform0)
        .Variable("InputTransform1", &graphics_linkage::InputTransform1)
        .Variable("Joint0", &graphics_linkage::Joint0)
        .Variable("Joint1", &graphics_linkage::Joint1)
        .Variable("AttachTo", &graphics_linkage::AttachTo)
        .Function<&graphics_linkage::Output>("Output");
}
ZV_REGISTER_TYPE(graphics_linkage, graphics, graphics_linkage::RegisterProperties)

void graphics_linkage::Scale(float64 factor, bool)
{
    Joint0 = zvvec3::Scale(Joint0, factor);
    Joint1 = zvvec3::Scale(Joint1, factor);
}

void graphics_linkage::ComputeLinkage()
{
    // Unlinked inputs act as the identity, leaving the joints in model coordinates.
    const zvmatrix4d a = ValueOf(InputTransform0);
    const zvmatrix4d b = ValueOf(InputTransform1);
    const zvvector3d p0 = TransformPoint(a, Joint0);
    const zvvector3d p1 = TransformPoint(b, Joint1);
    const zvvector3d d = zvvec3::Subtract(p1, p0);
    // The reference turns with the first input but is not moved by its translation.
    const zvvector3d w = TransformDirection(a, reference);
    // z is perpendicular to both the link and the reference; y = z x d then completes a
    // right-handed frame with x along d.
    zvvector3d z = zvvec3::Cross(d, w);
    zvvector3d x = d;
    // A zero link, or one along the reference, has no frame.
    if (!zvvec3::NormalizeIfLong(z))
    {
        linkage_matrix = zvmatrix4d::Identity();
        return;
    }
    zvvector3d y = zvvec3::Cross(z, d);
    zvvec3::NormalizeIfLong(y);
    zvvector3d origin = p0;
    // In the middle case x keeps the length of d, so after local_transform the rod scales along
    // its length by its current length over its length at InitTransform.
    if (AttachTo == kAttachMiddle)
    {
        origin = zvvec3::Scale(zvvec3::Add(p0, p1), 0.5);
        const zvvector3d rest = zvvec3::Subtract(Joint1, Joint0);
        // Compares squared lengths: past twice the rest joint distance the axes collapse to
        // kCollapsedAxis. Example: rest length 1, current 2.1 gives 4.41 > 4.
        if (zvvec3::Dot(d, d) > 4 * zvvec3::Dot(rest, rest))
        {
            x = {kCollapsedAxis, 0, 0};
            y = {0, kCollapsedAxis, 0};
            z = {0, 0, kCollapsedAxis};
        }
    }
    else
    {
        // AttachTo values other than 1 and 2 anchor at the first joint with a unit x.
        zvvec3::NormalizeIfLong(x);
        if (AttachTo == kAttachSecond)
            origin = p1;
    }
    zvmatrix4d m = zvmatrix4d::Identity();
    SetColumn(m, 0, x);
    SetColumn(m, 1, y);
    SetColumn(m, 2, z);
    SetColumn(m, 3, origin);
    linkage_matrix = m;
}

void graphics_linkage::InitTransform()
{
    const zvvector3d d = zvvec3::Subtract(Joint1, Joint0);
    // Both choices are perpendicular to d, their dot products cancelling; switching on a large z
    // avoids the near-zero (d.y, -d.x, 0) of a link along z. Example: the default joints give d
    // (0,0,1) and reference (0,1,0).
    reference = std::fabs(d.z) > 0.7 ? zvvector3d{0, d.z, -d.y} : zvvector3d{d.y, -d.x, 0};
    // Runs through the evaluation guard like Output; the returned 0 is discarded.
    evaluation.Evaluate<int>(*this, [this] {
        ComputeLinkage();
        return 0;
    });
    // Inverting the starting pose makes Output the identity until the inputs move; a degenerate
    // start leaves the identity here as well.
    local_transform = zvmath::InvertMatrix4(linkage_matrix);
}

zvmatrix4d graphics_linkage::Output()
{
    return evaluation.Evaluate<zvmatrix4d>(*this, [this] {
        ComputeLinkage();
        // The starting inverse is on the right, so it acts first.
        return zvmatrix4d::Multiply(linkage_matrix, local_transform);
    });
}
