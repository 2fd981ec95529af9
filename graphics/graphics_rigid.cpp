/*
 * Places rigid model parts relative to a simulated body: carried along, sliding along an axis,
 * turning on a hinge, or turning about an axis. InitTransform builds local_transform from Shift.
 * Each UpdateTransform rewrites its translation, then composes world_transform as the parent
 * (body_matrix or another part's world transform), then the local matrix, then the part's own
 * motion. ReceiveMessage stores the message value that drives the motion and passes any other id
 * to graphics_body. Scale multiplies stored lengths and leaves directions and angles alone.
 */
#include "graphics/graphics_rigid.h"

#include "foundation/zvvector3.h"

#include <initializer_list>

namespace
{
// Overwrites only elements 12 to 14, the slots graphics_rotor_blade::InitTransform fills from
// Shift, and leaves the rotation part untouched.
void SetTranslation(zvmatrix4d& m, const zvvector3d& t)
{
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
}

// A zero axis turns nothing rather than collapsing the geometry to cos(angle) x identity.
zvmatrix4d RotationAbout(float64 angle, const zvvector3d& axis, const zvvector3d& pivot)
{
    // Only an exactly zero axis takes this branch; a tiny nonzero axis still goes to
    // FromAxisAngle.
    if (zvvec3::Dot(axis, axis) == 0)
        return zvmatrix4d::Identity();
    return zvmatrix4d::RotationAboutPivot(zvmatrix4d::FromAxisAngle(angle, axis), pivot);
}

// The input's matrix after the rest, or the rest alone while it is unconnected.
zvmatrix4d FollowedBy(const zvmatrix4d& m, const zvgetinput<zvmatrix4d>& input)
{
    // The input's matrix goes on the right of the product, and Get is never called while the input
    // is unconnected.
    return input.IsUnconnected() ? m : zvmatrix4d::Multiply(m, input.Get());
}

// Lengths of the model grow with it; directions and angles do not.
void ScaleLengths(float64 factor, std::initializer_list<zvvector3d*> lengths)
{
    for (zvvector3d* length : lengths)
        *length = zvvec3::Scale(*length, factor);
}

// InitTransform of the turning classes: a unit axis (a zero one stays zero) and the local shift.
zvmatrix4d UnitAxisAndShift(zvvector3d& axis, const zvvector3d& shift)
{
    // Normalizes the member in place, so after InitTransform the stored Axis is unit length unless
    // it was zero.
    zvvec3::NormalizeIfLong(axis);
    return zvmatrix4d::Translation(shift);
}
}  // namespace

// ---- rigidbodygraphics ---------------------------------------------------------------------------

void rigidbodygraphics::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<rigidbodygraphics>(type)
        .Variable("Shift", &rigidbodygraphics::Shift)
        .Variable("InputTransform", &rigidbodygraphics::InputTransform)
        .Variable("DrawingSequence", &rigidbodygraphics::DrawingSequence);
}
ZV_REGISTER_TYPE(rigidbodygraphics, graphics_lighted, rigidbodygraphics::RegisterProperties)

void rigidbodygraphics::InitTransform() { local_transform = zvmatrix4d::Translation(Shift); }

// A larger DrawingSequence gives a smaller offset; DrawingSequence 2 gives -2.
float64 rigidbodygraphics::GetSortOffset(zvxglgeometry*) { return -DrawingSequence; }

void rigidbodygraphics::UpdateTransform()
{
    // Shift is written again every frame, so a Shift changed by Scale takes effect without another
    // InitTransform.
    SetTranslation(local_transform, Shift);
    world_transform = FollowedBy(zvmatrix4d::Multiply(body_matrix, local_transform), InputTransform);
}

// The flag is ignored; only Shift is a length here.
void rigidbodygraphics::Scale(float64 factor, bool) { ScaleLengths(factor, {&Shift}); }

// ---- movinggraphics ------------------------------------------------------------------------------

void movinggraphics::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<movinggraphics>(type)
        .MessageId("AngleID", &movinggraphics::AngleID)
        .Variable("Axis", &movinggraphics::Axis)
        .Variable("Pos0", &movinggraphics::Pos0)
        .Variable("Pos1", &movinggraphics::Pos1)
        .GraphicsReference("Graphics", &movinggraphics::Graphics);
}
ZV_REGISTER_TYPE(movinggraphics, graphics_lighted, movinggraphics::RegisterProperties)

bool movinggraphics::ReceiveMessage(const zvmessagepump_iterator& message)
{
    // One double from AngleID becomes travel; any other id goes to the base class.
    return graphics_receive_doubles(message, AngleID, &travel, 1) || graphics_body::ReceiveMessage(message);
}

void movinggraphics::InitTransform() { ResetLocal(); }

void movinggraphics::UpdateTransform()
{
    // -1 gives Pos0, +1 gives Pos1; beyond them it extrapolates.
    const float64 s = ((Pos1 - Pos0) * travel + Pos0 + Pos1) * 0.5;
    // Reads whatever Graphics holds when this runs, so that part must update first to avoid using
    // last frame's matrix.
    const zvmatrix4d& parent = Graphics ? Graphics->world_transform : body_matrix;
    // With Pos0 0, Pos1 2 and travel 0, s = (2·0 + 0 + 2)·0.5 = 1, the midpoint; an Axis of length
    // 2 then slides the part 2 units.
    const zvmatrix4d travel_shift = zvmatrix4d::Translation(zvvec3::Scale(Axis, s));
    // The slide comes last, so it runs along Axis in the shifted local frame.
    world_transform = zvmatrix4d::Multiply(zvmatrix4d::Multiply(parent, local_transform), travel_shift);
}

void movinggraphics::Scale(float64 factor, bool)
{
    // Axis is not scaled; scaling Pos0 and Pos1 scales s, and through it the slide.
    Pos0 *= factor;
    Pos1 *= factor;
}

// ---- hingedbodygraphics --------------------------------------------------------------------------

void hingedbodygraphics::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<hingedbodygraphics>(type)
        .MessageId("AngleID", &hingedbodygraphics::AngleID)
        .Variable("Axis", &hingedbodygraphics::Axis)
        .Variable("Pivot", &hingedbodygraphics::Pivot)
        .Variable("AngleMax", &hingedbodygraphics::AngleMax)
        .Variable("Shift", &hingedbodygraphics::Shift)
        .GraphicsReference("Graphics", &hingedbodygraphics::Graphics)
        .Variable("InputAngle", &hingedbodygraphics::InputAngle)
        .Function<&hingedbodygraphics::Output>("Output");
}
ZV_REGISTER_TYPE(hingedbodygraphics, graphics_lighted, hingedbodygraphics::RegisterProperties)

bool hingedbodygraphics::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return graphics_receive_doubles(message, AngleID, &hinge, 1) || graphics_body::ReceiveMessage(message);
}

void hingedbodygraphics::InitTransform() { local_transform = UnitAxisAndShift(Axis, Shift); }

zvmatrix4d hingedbodygraphics::Output()
{
    return evaluation.Evaluate<zvmatrix4d>(*this, [this] {
        // With a = 0.5 and AngleMax 1.2 the turn is -0.6 about Axis through Pivot; note the
        // negated sign.
        const float64 a = InputAngle.IsUnconnected() ? hinge : InputAngle.Get();
        return RotationAbout(-(a * AngleMax), Axis, Pivot);
    });
}

void hingedbodygraphics::UpdateTransform()
{
    // The hinge matrix does not depend on local_transform, so it may be computed before the
    // translation is rewritten.
    const zvmatrix4d h = Output();
    SetTranslation(local_transform, Shift);
    const zvmatrix4d& parent = Graphics ? Graphics->world_transform : body_matrix;
    // The rotation is applied last, so Pivot and Axis are taken in the shifted local frame.
    world_transform = zvmatrix4d::Multiply(zvmatrix4d::Multiply(parent, local_transform), h);
}

// Axis and AngleMax are left unscaled.
void hingedbodygraphics::Scale(float64 factor, bool) { ScaleLengths(factor, {&Pivot, &Shift}); }

// ---- rotatingbodygraphics ------------------------------------------------------------------------

void rotatingbodygraphics::RegisterProperties(zvtypeinfo& type)
{
    zvproperties<rotatingbodygraphics>(type)
        .MessageId("AngleID", &rotatingbodygraphics::AngleID)
        .Variable("Axis", &rotatingbodygraphics::Axis)
        .Variable("Pivot", &rotatingbodygraphics::Pivot)
        .Variable("Shift", &rotatingbodygraphics::Shift)
        .Variable("InputTransform", &rotatingbodygraphics::InputTransform);
}
ZV_REGISTER_TYPE(rotatingbodygraphics, graphics_lighted, rotatingbodygraphics::RegisterProperties)

bool rotatingbodygraphics::ReceiveMessage(const zvmessagepump_iterator& message)
{
    return graphics_receive_doubles(message, AngleID, &angle, 1) || graphics_body::ReceiveMessage(message);
}

void rotatingbodygraphics::InitTransform() { local_transform = UnitAxisAndShift(Axis, Shift); }

void rotatingbodygraphics::UpdateTransform()
{
    SetTranslation(local_transform, Shift);
    // The input matrix comes before the spin, so the rotation about Pivot happens in the frame the
    // input produced.
    const zvmatrix4d placed = FollowedBy(zvmatrix4d::Multiply(body_matrix, local_transform), InputTransform);
    world_transform = zvmatrix4d::Multiply(placed, RotationAbout(angle, Axis, Pivot));
}

void rotatingbodygraphics::Scale(float64 factor, bool) { ScaleLengths(factor, {&Pivot, &Shift}); }
