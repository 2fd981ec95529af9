/*
 * Registers jointlinear's settings, inputs and Output function with the type system, and each
 * Update turns the separation and relative motion of two bodies' joint points into equal and
 * opposite force and torque on them. Initialise has to run first: it normalises the axes, puts the
 * joint frame, anchor and rotation axes into each body's frame, re-arms the joint and derives the
 * angular spring gains. Update reads the driven rotation and shift inputs, then tests the force,
 * torque and pull-off limits and latches kReleased. WriteOutputs sends the release signal once and
 * moves to kAnnounced, and the discrete-state methods save and restore that state as one value.
 */
#include "simulation/modelmanager/jointlinear.h"

#include "foundation/zvmessagepump.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/modelmanager/zvrow_vector.h"

#include <cmath>

using namespace zvrow;

namespace
{
// The three axes turned right-handedly by angle about axis.
void TurnAxes(const zvvector3d (&in)[3], float64 angle, const zvvector3d& axis, zvvector3d (&out)[3])
{
    zvmatrix3d turn;
    zvmatrix3d::FromAxisAngle(turn, angle, axis);
    // The column-major rotation read as rows is its transpose, so v·M turns v as M v would.
    for (int i = 0; i < 3; ++i)
        out[i] = RowTimes(in[i], turn);
}

// Bridges the registered function, which receives an untyped object pointer, to the member.
float64 OutputOf(void* object) { return static_cast<jointlinear*>(object)->Output(); }

// Each entry binds a model-data name to a member offset, and the numeric flag words are handed to
// zvtypeinfo as they stand.
void RegisterJointLinear(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body0", zvoffset_of(&jointlinear::Body0), 0x10000);
    type.AddLinkRigidbody("Body1", zvoffset_of(&jointlinear::Body1), 0x10000);
    type.AddVariableVector3Float64("R0", zvoffset_of(&jointlinear::R0), 0x10);
    type.AddVariableVector3Float64("X0", zvoffset_of(&jointlinear::X0), 0x10);
    type.AddVariableVector3Float64("Y0", zvoffset_of(&jointlinear::Y0), 0x10);
    type.AddVariableVector3Float64("Z0", zvoffset_of(&jointlinear::Z0), 0x10);
    type.AddVariableFloat64("Kfx", zvoffset_of(&jointlinear::Kfx), 0x54);
    type.AddVariableFloat64("Kfy", zvoffset_of(&jointlinear::Kfy), 0x54);
    type.AddVariableFloat64("Kfz", zvoffset_of(&jointlinear::Kfz), 0x54);
    type.AddVariableFloat64("Dfx", zvoffset_of(&jointlinear::Dfx), 0x64);
    type.AddVariableFloat64("Dfy", zvoffset_of(&jointlinear::Dfy), 0x64);
    type.AddVariableFloat64("Dfz", zvoffset_of(&jointlinear::Dfz), 0x64);
    type.AddVariableFloat64("Ktx", zvoffset_of(&jointlinear::Ktx), 0x84);
    type.AddVariableFloat64("Kty", zvoffset_of(&jointlinear::Kty), 0x84);
    type.AddVariableFloat64("Ktz", zvoffset_of(&jointlinear::Ktz), 0x84);
    type.AddVariableFloat64("Dtx", zvoffset_of(&jointlinear::Dtx), 0x114);
    type.AddVariableFloat64("Dty", zvoffset_of(&jointlinear::Dty), 0x114);
    type.AddVariableFloat64("Dtz", zvoffset_of(&jointlinear::Dtz), 0x114);
    type.AddVariableFloat64("ForceMax", zvoffset_of(&jointlinear::ForceMax), 0);
    type.AddVariableFloat64("TorqueMax", zvoffset_of(&jointlinear::TorqueMax), 0);
    type.AddInputFloat64("Rotation0Control", zvoffset_of(&jointlinear::Rotation0Control), 0x4000000);
    type.AddVariableVector3Float64("Rotation0Axis", zvoffset_of(&jointlinear::Rotation0Axis), 0);
    type.AddVariableFloat64("Rotation0Angle", zvoffset_of(&jointlinear::Rotation0Angle), 0);
    type.AddInputFloat64("Rotation1Control", zvoffset_of(&jointlinear::Rotation1Control), 0x4000000);
    type.AddVariableVector3Float64("Rotation1Axis", zvoffset_of(&jointlinear::Rotation1Axis), 0);
    type.AddVariableFloat64("Rotation1Angle", zvoffset_of(&jointlinear::Rotation1Angle), 0);
    type.AddInputFloat64("ShiftControl", zvoffset_of(&jointlinear::ShiftControl), 0x4000000);
    type.AddVariableVector3Float64("PreLoad", zvoffset_of(&jointlinear::PreLoad), 0);
    type.AddVariableVector3Float64("PreTension", zvoffset_of(&jointlinear::PreTension), 0);
    type.AddVariableVector3Float64("FreeDirection", zvoffset_of(&jointlinear::FreeDirection), 0);
    type.AddVariableInt32("Rigid", zvoffset_of(&jointlinear::Rigid), 0);
    type.AddFunctionFloat64("Output", &OutputOf, 0);
}
}  // namespace

// Registers jointlinear as a zvuniverse subtype, with RegisterJointLinear supplying its member
// table.
ZV_REGISTER_TYPE(jointlinear, zvuniverse, RegisterJointLinear)

jointlinear::jointlinear() : zvuniverse(0, 0, 4) {}

// Update and Output read axes0, axes1, anchor0, anchor1, the body-frame rotation axes and kyz,
// kxz, kxy from here. When a body is missing, those keep their defaults of identity axes, zero
// anchors and x rotation axes.
void jointlinear::Initialise()
{
    // A zero axis has no direction: it stays zero rather than becoming NaN.
    zvvec3::NormalizeIfLong(X0);
    zvvec3::NormalizeIfLong(Y0);
    zvvec3::NormalizeIfLong(Z0);
    if (HasBodies())
    {
        const zvvector3d* axes[3] = {&X0, &Y0, &Z0};
        for (int i = 0; i < 3; ++i)
        {
            // Takes B0ᵀ times each model-frame axis, which is the body-frame form of the axis when
            // B0 is orthonormal; rotating it by body.rotation in Update returns it to world.
            axes0[i] = RowTimesTransposed(*axes[i], Body0->B0);
            axes1[i] = RowTimesTransposed(*axes[i], Body1->B0);
        }
        anchor0 = body_frame::ModelPointInBody(R0, *Body0);
        anchor1 = body_frame::ModelPointInBody(R0, *Body1);
        rotation_axis0 = RowTimesTransposed(Rotation0Axis, Body0->B0);
        rotation_axis1 = RowTimesTransposed(Rotation1Axis, Body1->B0);
    }
    // Every Initialise re-arms a joint that had released.
    release_state = kIntact;
    // Geometric means of the torsional stiffnesses, used in Update as gains on the cross products
    // of matching axes: kyz on X × X1, kxz on Y × Y1, kxy on Z × Z1. For example, Ktx = 4, Kty =
    // 9, Ktz = 1 give kyz = 3, kxz = 2, kxy = 6.
    kyz = std::sqrt(Kty * Ktz);
    kxz = std::sqrt(Ktx * Ktz);
    kxy = std::sqrt(Ktx * Kty);
}

// Returns without loading anything when Rigid is set, once released, or without both bodies.
// Otherwise d and v are the world-frame separation and relative velocity of the joint points,
// taken from Body0's point to Body1's.
void jointlinear::Update(float64)
{
    if (Rigid != 0 || release_state != kIntact || !HasBodies())
        return;
    rigidbody& b0 = *Body0;
    rigidbody& b1 = *Body1;

    // World-frame lever arms from each body's position to its joint point.
    const zvvector3d rho0 = RowTimes(anchor0, b0.rotation);
    const zvvector3d rho1 = RowTimes(anchor1, b1.rotation);
    zvvector3d d = zvvec3::Subtract(zvvec3::Add(b1.position, rho1), zvvec3::Add(b0.position, rho0));
    const zvvector3d v = zvvec3::Subtract(zvvec3::Add(b1.velocity, zvvec3::Cross(b1.angular_velocity, rho1)),
                                  zvvec3::Add(b0.velocity, zvvec3::Cross(b0.angular_velocity, rho0)));

    zvvector3d turned0[3], turned1[3];
    // The body-frame axes are turned by minus control × angle about the rotation axis before going
    // to world, so X, Y, Z follow Body0 and X1, Y1, Z1 follow Body1.
    TurnAxes(axes0, -(Rotation0Control.Get() * Rotation0Angle), rotation_axis0, turned0);
    TurnAxes(axes1, -(Rotation1Control.Get() * Rotation1Angle), rotation_axis1, turned1);
    const zvvector3d X = RowTimes(turned0[0], b0.rotation);
    const zvvector3d Y = RowTimes(turned0[1], b0.rotation);
    const zvvector3d Z = RowTimes(turned0[2], b0.rotation);
    const zvvector3d X1 = RowTimes(turned1[0], b1.rotation);
    const zvvector3d Y1 = RowTimes(turned1[1], b1.rotation);
    const zvvector3d Z1 = RowTimes(turned1[2], b1.rotation);

    // Only a connected shift input moves the separation, and it moves it along Body0's turned Z; a
    // shift of 0.1 with d·Z = 0 makes fz = 0.1 Kfz.
    if (!ShiftControl.IsUnconnected())
        d = zvvec3::Add(d, zvvec3::Scale(Z, ShiftControl.Get()));

    // Each component is stiffness × separation along the axis, plus damping × relative velocity
    // along it, plus preload; F is minus their sum. For example, Kfx = 1000, d·X = 0.01, Dfx = 0
    // and PreLoad.x = 0 give fx = 10 and a -10 X contribution.
    const float64 fx = Kfx * zvvec3::Dot(d, X) + Dfx * zvvec3::Dot(v, X) + PreLoad.x;
    const float64 fy = Kfy * zvvec3::Dot(d, Y) + Dfy * zvvec3::Dot(v, Y) + PreLoad.y;
    const float64 fz = Kfz * zvvec3::Dot(d, Z) + Dfz * zvvec3::Dot(v, Z) + PreLoad.z;
    const zvvector3d F = zvvec3::Scale(zvvec3::Add(zvvec3::Add(zvvec3::Scale(X, fx), zvvec3::Scale(Y, fy)), zvvec3::Scale(Z, fz)), -1.0);

    // The torsional terms damp only the relative angular velocity. The angular spring comes from
    // the cross products of matching axes, which vanish when the frames agree and grow with the
    // sine of their misalignment.
    const zvvector3d w = zvvec3::Subtract(b1.angular_velocity, b0.angular_velocity);
    const float64 tx = Dtx * zvvec3::Dot(w, X) + PreTension.x;
    const float64 ty = Dty * zvvec3::Dot(w, Y) + PreTension.y;
    const float64 tz = Dtz * zvvec3::Dot(w, Z) + PreTension.z;
    zvvector3d T = zvvec3::Add(zvvec3::Add(zvvec3::Scale(X, tx), zvvec3::Scale(Y, ty)), zvvec3::Scale(Z, tz));
    T = zvvec3::Add(T, zvvec3::Add(zvvec3::Add(zvvec3::Scale(zvvec3::Cross(X, X1), kyz), zvvec3::Scale(zvvec3::Cross(Y, Y1), kxz)), zvvec3::Scale(zvvec3::Cross(Z, Z1), kxy)));

    // Both limits compare squared magnitudes, so ForceMax = 100 trips once |F|² exceeds 10000; a
    // zero or negative limit skips its test.
    const bool force_limit = ForceMax > 0 && zvvec3::Dot(F, F) > ForceMax * ForceMax;
    const bool torque_limit = TorqueMax > 0 && zvvec3::Dot(T, T) > TorqueMax * TorqueMax;
    // Only FreeDirection.z enters this test: it must exceed 0.1, and the joint trips when the z
    // spring force -Kfz d·Z passes it. For example, Kfz = 1000 and d·Z = -0.5 give 500, which
    // trips a threshold of 200.
    const bool pulled_free = FreeDirection.z > 0.1 && FreeDirection.z < -Kfz * zvvec3::Dot(d, Z);
    if (force_limit || torque_limit || pulled_free)
        release_state = kReleased;

    // Body0 takes -F and Body1 takes F, each with the moment of its lever arm, while T enters with
    // opposite signs on the two bodies.
    const zvvector3d minus_F = zvvec3::Scale(F, -1.0);
    b0.force_sum = zvvec3::Add(b0.force_sum, minus_F);
    b0.moment_sum = zvvec3::Add(b0.moment_sum, zvvec3::Add(zvvec3::Cross(rho0, minus_F), T));
    b1.force_sum = zvvec3::Add(b1.force_sum, F);
    b1.moment_sum = zvvec3::Add(b1.moment_sum, zvvec3::Subtract(zvvec3::Cross(rho1, F), T));
}

// The release state travels as one float64, and SetDiscreteState truncates it back to int32. The
// next state equals the current one, because the transitions happen in Update and WriteOutputs.
void jointlinear::GetDiscreteState(float64* z) { z[0] = float64(release_state); }

void jointlinear::SetDiscreteState(const float64* z) { release_state = int32(z[0]); }

void jointlinear::GetNextDiscreteState(float64* z) { z[0] = float64(release_state); }

// Scales by length factor a and mass factor b: force goes as a³b and torque as a⁴b, linear
// stiffness as a²b, linear damping as a^2.5 b and torsional damping as a^4.5 b. With a = 2 and b =
// 1, Kfx grows 4 times, ForceMax 8 times, and Ktx and TorqueMax 16 times.
void jointlinear::Scale(float64 a, float64 b)
{
    const float64 force = a * a * a * b;
    const float64 torque = a * a * a * a * b;
    R0 = zvvec3::Scale(R0, a);
    for (float64* k : {&Kfx, &Kfy, &Kfz})
        *k *= a * a * b;
    for (float64* k : {&Dfx, &Dfy, &Dfz})
        *k *= std::pow(a, 2.5) * b;
    for (float64* k : {&Ktx, &Kty, &Ktz})
        *k *= torque;
    for (float64* k : {&Dtx, &Dty, &Dtz})
        *k *= std::pow(a, 4.5) * b;
    ForceMax *= force;
    TorqueMax *= torque;
    PreLoad = zvvec3::Scale(PreLoad, force);
    PreTension = zvvec3::Scale(PreTension, torque);
}

// Sends only once, because the state moves from kReleased to kAnnounced before the signal and
// later calls return early.
void jointlinear::WriteOutputs(zvmessagepump& pump)
{
    if (release_state != kReleased)
        return;
    release_state = kAnnounced;
    pump.SendSignal(release_message);
}

void jointlinear::RegisterOutputs(zvmodelmanager& manager)
{
    // Places model_id + 1 in the upper 16 bits and the message number in the lower ones, so
    // model_id 0 gives 0x1000E.
    release_message = (uint32(manager.model_id + 1) << 16) + kReleaseMessageNumber;
}

// Returns 0 without both bodies; otherwise it projects p1 - p0 on Body0's current z axis, so
// points 0.2 apart along that axis read ±0.2 depending on their order.
float64 jointlinear::Output() const
{
    if (!HasBodies())
        return 0.0;
    const zvvector3d p0 = zvvec3::Add(Body0->position, RowTimes(anchor0, Body0->rotation));
    const zvvector3d p1 = zvvec3::Add(Body1->position, RowTimes(anchor1, Body1->rotation));
    return zvvec3::Dot(zvvec3::Subtract(p1, p0), RowTimes(axes0[2], Body0->rotation));
}
