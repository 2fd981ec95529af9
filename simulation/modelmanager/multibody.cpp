/*
 * Builds and integrates reduced-coordinate multibody trees. Rigid bodies joined by multibody_joint
 * elements are grouped, checked to form a tree, and replaced in the model manager's dynamic list
 * by one zvmultibody whose state holds a joint value and rate per link plus 14 root values.
 * SetContinuousState reads that state, runs forward kinematics to place every body, and restarts
 * the load sums at the weights; Update then adds servo drives. GetDerivatives runs an
 * articulated-body pass: per-link transforms and bias terms, an inward sweep folding each child's
 * inertia into its parent, then outward accelerations. multibody_joint exposes each link's value,
 * speed, force and friction to the model, and the zvspatial helpers carry the 6 × 6 block algebra.
 */
#include "simulation/modelmanager/multibody.h"

#include "foundation/zvlog.h"
#include "foundation/zvmemory.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/modelmanager/zvrow_vector.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

using namespace zvrow;

namespace
{
constexpr zvstring_literal kTag("zvmodelmanager");

// Column-vector helpers: M v and Mᵀ v are zvrow's v·M and v·Mᵀ on the same nine numbers.
zvvector3d Apply(const zvmatrix3d& m, const zvvector3d& v) { return RowTimes(v, m); }
zvvector3d ApplyTransposed(const zvmatrix3d& m, const zvvector3d& v) { return RowTimesTransposed(v, m); }

// Column-major product: element (r, c), stored at m[3c + r], sums a(r, k) b(k, c) over k.
zvmatrix3d Product3(const zvmatrix3d& a, const zvmatrix3d& b)
{
    zvmatrix3d out;
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r)
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c)
            out.m[3 * c + r] = a.m[r] * b.m[3 * c] + a.m[3 + r] * b.m[3 * c + 1] + a.m[6 + r] * b.m[3 * c + 2];
    return out;
}

zvmatrix3d Transposed(const zvmatrix3d& m)
{
    return {{m.m[0], m.m[3], m.m[6], m.m[1], m.m[4], m.m[7], m.m[2], m.m[5], m.m[8]}};
}

// Column c is stored contiguously at m[3c] to m[3c + 2].
zvvector3d Column(const zvmatrix3d& m, int c) { return {m.m[3 * c], m.m[3 * c + 1], m.m[3 * c + 2]}; }

void SetColumn(zvmatrix3d& m, int c, const zvvector3d& v)
{
    m.m[3 * c] = v.x;
    m.m[3 * c + 1] = v.y;
    m.m[3 * c + 2] = v.z;
}

// Rot(k, θ) = cos θ 1 + sin θ [k]x + (1 - cos θ) k kᵀ
zvmatrix3d AxisRotation(const zvvector3d& k, float64 angle)
{
    // For example, k = (0, 0, 1) with angle π/2 gives column 0 = (0, 1, 0), turning x into y; k is
    // taken as a unit vector, and a longer one scales the sin and 1 - cos terms.
    const float64 s = std::sin(angle);
    const float64 c = std::cos(angle);
    const float64 t = 1.0 - c;
    const float64 kv[3] = {k.x, k.y, k.z};
    const float64 cross[9] = {0, k.z, -k.y, -k.z, 0, k.x, k.y, -k.x, 0};  // [k]x, column-major
    zvmatrix3d out;
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r)
#pragma GCC unroll 3
        for (int col = 0; col < 3; ++col)
            out.m[3 * col + r] = (r == col ? c : 0.0) + s * cross[3 * col + r] + t * kv[r] * kv[col];
    return out;
}

// Block b occupies m[9b] to m[9b + 8]; the products below read 0 as top-left, 1 as top-right, 2 as
// bottom-left and 3 as bottom-right.
void SetBlock(zvmatrix6d& s, int block, const zvmatrix3d& m)
{
    std::memcpy(s.m + 9 * block, m.m, sizeof(m.m));
}

// Half 0 is v[0..2] and half 1 is v[3..5].
zvvector3d Half(const float64* v, int half) { return {v[3 * half], v[3 * half + 1], v[3 * half + 2]}; }

void SetHalves(float64* v, const zvvector3d& first, const zvvector3d& second)
{
    WriteVector(v, first);
    WriteVector(v + 3, second);
}

// The parent-frame part of a joint: where the joint point and axis sit in each body.
zvvector3d InBody(const zvvector3d& model_point, const rigidbody& body)
{
    return Apply(zvmath::InvertMatrix3(body.B0), Subtract(model_point, body.R0));
}

// Adapters from the type system's untyped object pointer to multibody_joint members.
float64 ValueOf(void* object) { return static_cast<multibody_joint*>(object)->GetValue(); }
void GetValueOf(void* object, float64& out) { out = ValueOf(object); }
void SetValueOf(void* object, const float64& value) { static_cast<multibody_joint*>(object)->SetValue(value); }
float64 PositionOf(void* object) { return static_cast<multibody_joint*>(object)->Position(); }
float64 SpeedOf(void* object) { return static_cast<multibody_joint*>(object)->Speed(); }
void AddForceTo(void* object, float64 value) { static_cast<multibody_joint*>(object)->AddForce(value); }
void AddFrictionTo(void* object, float64 value) { static_cast<multibody_joint*>(object)->AddFriction(value); }

// The rotation names map to the same functions as the linear ones, so Output and
// OutputRotationAngle read the same q, and AddForce and AddTorque both add to tau.
void RegisterMultibodyJoint(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body0", zvoffset_of(&multibody_joint::Body0), 0);
    type.AddLinkRigidbody("Body1", zvoffset_of(&multibody_joint::Body1), 0);
    type.AddVariableVector3Float64("R0", zvoffset_of(&multibody_joint::R0), 0);
    type.AddVariableVector3Float64("X0", zvoffset_of(&multibody_joint::X0), 0);
    type.AddVariableFloat64("Kp", zvoffset_of(&multibody_joint::Kp), 0);
    type.AddVariableFloat64("Kd", zvoffset_of(&multibody_joint::Kd), 0);
    type.AddVariableFloat64("Deadband", zvoffset_of(&multibody_joint::Deadband), 0);
    type.AddVariableFloat64("Friction", zvoffset_of(&multibody_joint::Friction), 0);
    type.AddVariableUint32("Type", zvoffset_of(&multibody_joint::Type), 0);
    type.AddVariableFloat64("InitialVelocity", zvoffset_of(&multibody_joint::InitialVelocity), 0);
    // Goes through GetValueOf and SetValueOf, so a value set before building is kept in value, and
    // one set afterwards also writes the link's q.
    type.AddProperty(new zv2propertyinfo_member_get_set<float64>("Value", &GetValueOf, &SetValueOf, 0x200000));
    type.AddInputFloat64("InputLock", zvoffset_of(&multibody_joint::InputLock), 0x4000000);
    type.AddInputFloat64("InputPosition", zvoffset_of(&multibody_joint::InputPosition), 0x4000000);
    type.AddFunctionFloat64("Output", &PositionOf, 0);
    type.AddFunctionFloat64("OutputSpeed", &SpeedOf, 0);
    type.AddActionFloat64("AddForce", &AddForceTo, 0);
    type.AddFunctionFloat64("OutputRotationAngle", &PositionOf, 0);
    type.AddFunctionFloat64("OutputRotationSpeed", &SpeedOf, 0);
    type.AddActionFloat64("AddTorque", &AddForceTo, 0);
    type.AddActionFloat64("AddFriction", &AddFrictionTo, 0);
}
}  // namespace

// ---- spatial algebra ----------------------------------------------------------------------------

namespace zvspatial
{
namespace
{
// Storage index of element (r, c); with constant r and c the halves' branch folds away.
constexpr int At(int r, int c) { return zvmatrix6d::Index(r, c); }

// True when every element of the two 3 x 3 blocks is finite: the structured products skip the
// products x * 0 with them, exact zeros only for finite x (and a sum that starts at +0 cannot
// become -0, so adding such a zero changes nothing). An infinite or NaN element makes the sum
// infinite or NaN; a sum that overflows from finite elements only sends the caller down the
// general path.
bool FiniteBlocks(const float64* first, const float64* second)
{
    // sum - sum is 0 for a finite sum and NaN otherwise, so one comparison covers all 18 elements;
    // for example, one +inf makes inf - inf, and NaN == 0 is false.
    float64 sum = 0;
#pragma GCC unroll 9
    for (int i = 0; i < 9; ++i)
        sum += first[i] + second[i];
    return sum - sum == 0;
}

// One column of a b: each sum runs over k in the same order as the plain definition, from k0 on.
inline void ProductColumn(const zvmatrix6d& a, const zvmatrix6d& b, zvmatrix6d& out, int c, int k0, int r0)
{
    // k0 skips leading k whose b(k, c) is known to be zero, and r0 skips rows the caller fills
    // itself, so rows of out above r0 are left untouched.
    float64 sum[6] = {};
#pragma GCC unroll 6
    for (int k = k0; k < 6; ++k)
    {
        const float64 bk = b.m[At(k, c)];
#pragma GCC unroll 6
        for (int r = r0; r < 6; ++r)
            sum[r] += a.m[At(r, k)] * bk;
    }
#pragma GCC unroll 6
    for (int r = r0; r < 6; ++r)
        out.m[At(r, c)] = sum[r];
}
}  // namespace

// The general path that each structured product falls back to when its blocks are not finite.
zvmatrix6d Product(const zvmatrix6d& a, const zvmatrix6d& b)
{
    zvmatrix6d out;
#pragma GCC unroll 6
    for (int c = 0; c < 6; ++c)
        ProductColumn(a, b, out, c, 0, 0);
    return out;
}

zvmatrix6d ProductWithLower(const zvmatrix6d& a, const zvmatrix6d& lower)
{
    // Columns 3-5 of lower start with three zeros: those terms are a(r, 0..2) * 0.
    if (!FiniteBlocks(a.m, a.m + 18))
        return Product(a, lower);
    // Columns 0-2 sum over every k, while columns 3-5 start at k = 3, dropping the three zero
    // terms.
    zvmatrix6d out;
#pragma GCC unroll 6
    for (int c = 0; c < 6; ++c)
        ProductColumn(a, lower, out, c, c < 3 ? 0 : 3, 0);
    return out;
}

zvmatrix6d LowerProduct(const zvmatrix6d& lower, const zvmatrix6d& b)
{
    // Rows 0-2 of lower end with three zeros: those terms are 0 * b(3..5, c), the last three of
    // each sum.
    if (!FiniteBlocks(b.m + 18, b.m + 27))
        return Product(lower, b);
    // The top three rows sum only k = 0..2; ProductColumn with r0 = 3 then fills the bottom rows
    // with the full sum.
    zvmatrix6d out;
#pragma GCC unroll 6
    for (int c = 0; c < 6; ++c)
    {
        float64 top[3] = {};
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k)
        {
            const float64 bk = b.m[At(k, c)];
#pragma GCC unroll 3
            for (int r = 0; r < 3; ++r)
                top[r] += lower.m[At(r, k)] * bk;
        }
#pragma GCC unroll 3
        for (int r = 0; r < 3; ++r)
            out.m[At(r, c)] = top[r];
        ProductColumn(lower, b, out, c, 0, 3);
    }
    return out;
}

void LowerProduct(const zvmatrix6d& lower, const float64* v, float64* out)
{
    // Rows 0-2 of lower end with 0 * v[3..5].
    if (!(v[3] - v[3] == 0 && v[4] - v[4] == 0 && v[5] - v[5] == 0))
    {
        Product(lower, v, out);
        return;
    }
    // Rows 0-2 take only v[0..2], and rows 3-5 take all six through the second loop. Summing into
    // a local and copying at the end lets out be the same array as v.
    float64 result[6] = {};
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k)
    {
        const float64 vk = v[k];
#pragma GCC unroll 6
        for (int r = 0; r < 6; ++r)
            result[r] += lower.m[At(r, k)] * vk;
    }
#pragma GCC unroll 3
    for (int k = 3; k < 6; ++k)
    {
        const float64 vk = v[k];
#pragma GCC unroll 3
        for (int r = 3; r < 6; ++r)
            result[r] += lower.m[At(r, k)] * vk;
    }
    std::memcpy(out, result, sizeof(result));
}

void Product(const zvmatrix6d& a, const float64* v, float64* out)
{
    float64 result[6] = {};
#pragma GCC unroll 6
    for (int k = 0; k < 6; ++k)
    {
        const float64 vk = v[k];
#pragma GCC unroll 6
        for (int r = 0; r < 6; ++r)
            result[r] += a.m[At(r, k)] * vk;
    }
    std::memcpy(out, result, sizeof(result));
}

void AddInPlace(zvmatrix6d& into, const zvmatrix6d& a)
{
    for (int i = 0; i < 36; ++i)
        into.m[i] += a.m[i];
}

// Pairs the first motion half with the second force half and the reverse. A hinge's S = (k, k × b)
// against the force (f, n) gives k·(n + b × f), the moment about the axis through the joint point.
float64 Pairing(const float64* motion, const float64* force)
{
    return Dot(Half(motion, 0), Half(force, 1)) + Dot(Half(motion, 1), Half(force, 0));
}
}  // namespace zvspatial

using namespace zvspatial;

// ---- zvmultibody --------------------------------------------------------------------------------

zvmultibody::zvmultibody(rigidbody* root, int32 n) : zvuniverse(0, 0, 0)
{
    // Every system has at least the root link. ny counts q and qdot per link, with the root's pair
    // included, plus 14 root values: position 3, velocity 3, quaternion 4 and its rate 4. Three
    // links give ny = 20.
    const int32 count = n < 1 ? 1 : n;
    for (int32 i = 0; i < count; ++i)
        links.AppendNew();
    links[0].body = root;
    ny = 2 * count + 14;
}

// Ignores indices past the last link. b = -anchorChild is the child's origin seen from the joint
// point, in child axes.
void zvmultibody::SetJoint(uint32 type, uint32 parent, uint32 index, const zvvector3d& axis,
                           const zvvector3d& anchorParent, const zvvector3d& anchorChild, float64 initialVelocity,
                           float64 Kp, float64 Kd, float64 Deadband, float64 Friction)
{
    if (index >= LinkCount())
        return;
    zvmultibody_link& link = links[index];
    link.type = type;
    link.axis = axis;
    link.b = Times(anchorChild, -1.0);
    link.anchorParent = anchorParent;
    link.initialVelocity = initialVelocity;
    link.Kp = Kp;
    link.Kd = Kd;
    link.Deadband = Deadband;
    link.Friction = Friction;
    link.parent = parent;
    // S is stored in (angular, linear) halves. A slide moves only along the axis; a hinge turns
    // about it and, because the origin sits b from the joint point, also drags the origin with
    // axis × b.
    if (type == kSlide)
        SetHalves(link.S, {}, axis);
    else
        SetHalves(link.S, axis, Cross(axis, link.b));
}

void zvmultibody::SetJointElement(uint32 index, multibody_joint* joint)
{
    if (index < LinkCount())
        links[index].joint = joint;
}

// Every link, the root included, starts at q = 0 with its initial velocity; the root's pair later
// gets zero derivatives in GetDerivatives.
void zvmultibody::InitialiseJoints()
{
    for (zvmultibody_link& link : links)
    {
        link.q = 0;
        link.qdot = link.initialVelocity;
    }
    UpdateKinematics();
}

// Walks the links in index order, which needs each parent at a lower index than its child, as
// PlanTree's order gives. E maps parent-frame vectors into the link frame, and r is the parent
// origin to child origin offset in child axes. Every link needs its body set.
void zvmultibody::UpdateKinematics()
{
    zvmultibody_link& root = links[0];
    rigidbody& root_body = *root.body;
    // Not normalised first: the integrator projects the quaternion after the step.
    root_body.rotation = zvmath::QuaternionToMatrix(root_body.orientation);
    root.omega = ApplyTransposed(root_body.rotation, root_body.angular_velocity);
    root.v = ApplyTransposed(root_body.rotation, root_body.velocity);

    for (uint32 i = 1; i < LinkCount(); ++i)
    {
        zvmultibody_link& link = links[i];
        const zvmultibody_link& parent = links[link.parent];
        rigidbody& body = *link.body;
        const rigidbody& parent_body = *parent.body;
        const zvvector3d& k = link.axis;
        const bool slide = link.type == kSlide;

        // A hinge turns E0 by -q about the axis; a slide keeps E0 and instead pushes r by q along
        // the axis.
        link.E = slide ? link.E0 : Product3(AxisRotation(k, -link.q), link.E0);
        body.rotation = Product3(parent_body.rotation, Transposed(link.E));
        link.r = Add(Apply(link.E, link.anchorParent), link.b);
        if (slide)
            link.r = Add(link.r, Times(k, link.q));
        body.position = Add(parent_body.position, Apply(body.rotation, link.r));

        // omega and v are in the link's body frame. A hinge adds qdot k to the angular rate and
        // qdot (k × b) to the origin's velocity; a slide adds qdot k to the linear rate only.
        const zvvector3d w = Apply(link.E, parent.omega);
        link.omega = slide ? w : Add(w, Times(k, link.qdot));
        link.v = Add(Apply(link.E, parent.v), Cross(w, link.r));
        link.v = Add(link.v, Times(slide ? k : Cross(k, link.b), link.qdot));

        body.velocity = Apply(body.rotation, link.v);
        body.angular_velocity = Apply(body.rotation, link.omega);
        body.orientation = zvmath::MatrixToQuaternion(body.rotation);
    }
}

void zvmultibody::CollectModelInfo(zvmodel_summary& summary)
{
    for (const zvmultibody_link& link : links)
    {
        summary.mass += link.body->Mass;
        summary.mass_moments = Add(summary.mass_moments, Times(link.body->R0, link.body->Mass));
    }
}

// Two words per link, an angle kind for q and a scalar for qdot, followed by the root body's
// words, in the layout GetContinuousState writes.
int32 zvmultibody::GetStateDescriptors(uint32* words)
{
    const uint32 n = LinkCount();
    for (uint32 i = 0; i < n; ++i)
    {
        words[2 * i] = kStateUnboundedAngle;
        words[2 * i + 1] = kStateScalar;
    }
    WriteDescriptors(words + 2 * n, true);
    return ny;
}

void zvmultibody::GetContinuousState(float64* y)
{
    const uint32 n = LinkCount();
    for (uint32 i = 0; i < n; ++i)
    {
        y[2 * i] = links[i].q;
        y[2 * i + 1] = links[i].qdot;
    }
    const rigidbody& root = *links[0].body;
    float64* state = y + 2 * n;
    WriteVector(state, root.position);
    WriteVector(state + 3, root.velocity);
    WriteQuaternion(state + 6, root.orientation);
    // The root's state stores the quaternion rate rather than the angular velocity;
    // SetContinuousState converts it back.
    WriteQuaternion(state + 10, OrientationRate(root.angular_velocity, root.orientation));
}

void zvmultibody::SetContinuousState(float64, const float64* y)
{
    const uint32 n = LinkCount();
    for (uint32 i = 0; i < n; ++i)
    {
        links[i].q = y[2 * i];
        links[i].qdot = y[2 * i + 1];
    }
    rigidbody& root = *links[0].body;
    const float64* state = y + 2 * n;
    // A fixed root ignores the state's position, velocity and orientation. It follows its
    // connected position and orientation inputs, placed through placed_frame and placed_position,
    // and has zero velocity, while its angular velocity still comes from the state's rate.
    if (root.fixed)
    {
        // The only rigid body that sets `fixed` is the fixed body.
        const fixed_body& held = static_cast<const fixed_body&>(root);
        if (!held.InputPosition.IsUnconnected())
            root.position = Add(RowTimes(held.InputPosition.Get(), held.placed_frame), held.placed_position);
        if (!held.InputOrientation.IsUnconnected())
            zvmath::MatrixToQuaternion(held.placed_frame).Multiply(root.orientation, held.InputOrientation.Get());
        root.velocity = {};
    }
    else
    {
        ReadVector(state, root.position);
        ReadVector(state + 3, root.velocity);
        ReadQuaternion(state + 6, root.orientation);
    }
    // The rate is converted against the normalised orientation.
    root.orientation.Normalize();
    zvquaterniond rate;
    ReadQuaternion(state + 10, rate);
    root.angular_velocity = AngularVelocity(rate, root.orientation);

    // Kinematics follow the state just read. The sums then restart at the body weight, a zero
    // moment, the joint's set friction bound and zero drive, ready for this step's loads.
    UpdateKinematics();

    for (zvmultibody_link& link : links)
    {
        link.body->force_sum = link.body->Weight();
        link.body->moment_sum = {};
        link.frictionBound = link.Friction;
        link.tau = 0;
    }
}

// A PD servo toward InputPosition with a deadband, where only the error beyond ±Deadband drives
// and damping acts only outside it. For example, Kp = 100, Deadband = 0.1, q - x = 0.3 and qdot =
// 0 subtract 20 from tau. Links without a joint element servo toward 0.
void zvmultibody::Update(float64)
{
    for (uint32 i = 1; i < LinkCount(); ++i)
    {
        zvmultibody_link& link = links[i];
        const float64 x = link.joint ? link.joint->InputPosition.Get() : 0.0;
        const float64 e = link.q - x;
        if (e > link.Deadband)
            link.tau -= link.Kp * (e - link.Deadband) + link.Kd * link.qdot;
        else if (e < -link.Deadband)
            link.tau -= link.Kp * (e + link.Deadband) + link.Kd * link.qdot;
    }
}

// An input of 0.5 or more locks the link, and a link without a joint element is never locked.
bool zvmultibody::Locked(const zvmultibody_link& link) const
{
    return link.joint && link.joint->InputLock.Get() >= 0.5;
}

// Prescribes a stiff acceleration: pulled toward InputPosition with gain 250000 and damped with
// 1000, which is critically damped at 500 rad/s. With the position unconnected, only the speed is
// damped away.
float64 zvmultibody::LockedAcceleration(const zvmultibody_link& link) const
{
    if (link.joint->InputPosition.IsUnconnected())
        return -1000.0 * link.qdot;
    return -250000.0 * (link.q - link.joint->InputPosition.Get()) - 1000.0 * link.qdot;
}

// Works in the link body frames, with the state as the last SetContinuousState left it. It builds
// each link's bias p, inertia IA, velocity term c and transforms X and XT, folds links into
// parents from the last index down to 1, solves the root, then sweeps outward.
void zvmultibody::GetDerivatives(float64, const float64*, float64* dy)
{
    const uint32 n = LinkCount();
    for (zvmultibody_link& link : links)
    {
        const rigidbody& body = *link.body;
        const zvvector3d& w = link.omega;
        // p starts as the negated external force and, in the moment half, ω × Iω minus the
        // external moment, all in body axes.
        const zvvector3d force = Times(ApplyTransposed(body.rotation, body.force_sum), -1.0);
        const zvvector3d moment = Subtract(Cross(w, Apply(body.Inertia, w)), ApplyTransposed(body.rotation, body.moment_sum));
        SetHalves(link.p, force, moment);
        // IA starts as the body's own inertia: mass on the top-right block and the inertia tensor
        // on the bottom-left, so IA times (ω, v) gives (m v, I ω).
        link.IA = {};
        const zvmatrix3d mass{{body.Mass, 0, 0, 0, body.Mass, 0, 0, 0, body.Mass}};
        SetBlock(link.IA, 1, mass);
        SetBlock(link.IA, 2, body.Inertia);
    }

    for (uint32 i = 1; i < n; ++i)
    {
        zvmultibody_link& link = links[i];
        const zvvector3d w = Apply(link.E, links[link.parent].omega);
        // c is the acceleration from velocity products at zero qddot: the centripetal w × (w × r)
        // plus twice w crossed with the joint's linear velocity, and for a hinge also w × u on the
        // angular half and u × (u × b).
        const zvvector3d u = Times(link.axis, link.qdot);
        const zvvector3d centripetal = Cross(w, Cross(w, link.r));
        if (link.type == kSlide)
            SetHalves(link.c, {}, Add(centripetal, Times(Cross(w, u), 2.0)));
        else
        {
            const zvvector3d s = Cross(u, link.b);
            SetHalves(link.c, Cross(w, u), Add(Add(centripetal, Times(Cross(w, s), 2.0)), Cross(u, s)));
        }

        // X carries parent motion into link axes, with E on the diagonal and L below, where L ω =
        // (E ω) × r. XT carries link forces back to the parent, shifting the moment by rho ×
        // force.
        const zvmatrix3d Et = Transposed(link.E);
        const zvvector3d rho = Apply(Et, link.r);
        zvmatrix3d L, Lt;
        for (int j = 0; j < 3; ++j)
        {
            SetColumn(L, j, Cross(Column(link.E, j), link.r));
            SetColumn(Lt, j, Cross(rho, Column(Et, j)));
        }
        // The top-right blocks of X and XT are zero from the link's construction and never
        // written: the structured products rely on it.
        SetBlock(link.X, 0, link.E);
        SetBlock(link.X, 2, L);
        SetBlock(link.X, 3, link.E);
        SetBlock(link.XT, 0, Et);
        SetBlock(link.XT, 2, Lt);
        SetBlock(link.XT, 3, Et);
    }

    // i is unsigned: with n = 1 it starts at 0, the test fails at once, and the loop ends after i
    // = 1 without wrapping.
    for (uint32 i = n - 1; i >= 1; --i)
    {
        zvmultibody_link& link = links[i];
        zvmultibody_link& parent = links[link.parent];
        float64 bias[6];
        float64 IAc[6];
        Product(link.IA, link.c, IAc);
        for (int k = 0; k < 6; ++k)
            bias[k] = link.p[k] + IAc[k];

        // A locked link has a prescribed qddot, so its whole inertia passes to the parent as if
        // welded, and the known joint acceleration enters the bias as IA S qddot.
        if (Locked(link))
        {
            link.qddot = LockedAcceleration(link);
            AddInPlace(parent.IA, LowerProduct(link.XT, ProductWithLower(link.IA, link.X)));
            float64 IAS[6];
            Product(link.IA, link.S, IAS);
            for (int k = 0; k < 6; ++k)
                bias[k] += link.qddot * IAS[k];
        }
        else
        {
            // U = IA S and D = S·U give the inertia felt along the joint, and u0 is the drive
            // minus the bias along it. f seeks a net drive of -200 D qdot but is clamped to
            // ±frictionBound. For example, D = 2, qdot = 0.5, u0 = 1 and bound 5 give f = -201,
            // clamped to -5, so u = -4; a bound of 0 leaves u = u0.
            float64 U[6];
            Product(link.IA, link.S, U);
            const float64 D = Pairing(link.S, U);
            link.invD = 1.0 / D;
            const float64 u0 = link.tau - Pairing(link.S, bias);
            float64 f = -200.0 * D * link.qdot - u0;
            if (f < -link.frictionBound)
                f = -link.frictionBound;
            else if (f > link.frictionBound)
                f = link.frictionBound;
            link.u = u0 + f;

            // IA - U (S . IA) / D, one column at a time.
            zvmatrix6d reduced;
#pragma GCC unroll 6
            for (int c = 0; c < 6; ++c)
            {
                float64 column[6];
#pragma GCC unroll 6
                for (int r = 0; r < 6; ++r)
                    column[r] = link.IA.m[zvmatrix6d::Index(r, c)];
                const float64 along = Pairing(link.S, column) / D;
#pragma GCC unroll 6
                for (int r = 0; r < 6; ++r)
                    reduced.m[zvmatrix6d::Index(r, c)] = column[r] - U[r] * along;
            }
            // The child's reduced inertia, carried through XT (·) X into parent coordinates, adds
            // to the parent's, using X's zero top-right block.
            AddInPlace(parent.IA, LowerProduct(link.XT, ProductWithLower(reduced, link.X)));
            for (int k = 0; k < 6; ++k)
                bias[k] += link.u / D * U[k];
        }
        float64 moved[6];
        LowerProduct(link.XT, bias, moved);
        for (int k = 0; k < 6; ++k)
            parent.p[k] += moved[k];
    }

    // A fixed root has zero acceleration; otherwise a = -IA⁻¹ p from the fully folded root inertia
    // and bias.
    zvmultibody_link& root = links[0];
    const bool fixed_root = RootFixed();
    if (fixed_root)
        std::memset(root.a, 0, sizeof(root.a));
    else
    {
        Product(zvmath::InvertMatrix6(root.IA), root.p, root.a);
        for (float64& value : root.a)
            value = -value;
    }

    // Parents come first by index. A link's acceleration is its parent's carried through X, plus
    // qddot along S, plus c.
    for (uint32 i = 1; i < n; ++i)
    {
        zvmultibody_link& link = links[i];
        float64 moved[6];
        LowerProduct(link.X, links[link.parent].a, moved);
        if (Locked(link))
            link.qddot = LockedAcceleration(link);
        else
        {
            float64 IAa[6];
            Product(link.IA, moved, IAa);
            // The joint's acceleration is its drive left after the parent's motion, divided by D.
            link.qddot = (link.u - Pairing(link.S, IAa)) * link.invD;
        }
        for (int k = 0; k < 6; ++k)
            link.a[k] = moved[k] + link.qddot * link.S[k] + link.c[k];
    }

    // The root link's q and qdot never change; only the other links integrate.
    dy[0] = 0;
    dy[1] = 0;
    for (uint32 i = 1; i < n; ++i)
    {
        dy[2 * i] = links[i].qdot;
        dy[2 * i + 1] = links[i].qddot;
    }
    float64* out = dy + 2 * n;
    rigidbody& body = *root.body;
    if (fixed_root)
    {
        for (int k = 0; k < 14; ++k)
            out[k] = 0;
        return;
    }
    // The root's linear acceleration is its body-frame half 1 rotated to world, and
    // peak_acceleration keeps the largest squared magnitude seen.
    const zvvector3d linear = Apply(body.rotation, Half(root.a, 1));
    WriteVector(out, body.velocity);
    WriteVector(out + 3, linear);
    body.acceleration = linear;
    body.peak_acceleration = std::max(body.peak_acceleration, Dot(linear, linear));
    WriteQuaternion(out + 6, OrientationRate(body.angular_velocity, body.orientation));
    // The angular acceleration is half 0 rotated to world, combined with the current angular
    // velocity into the quaternion's second derivative.
    WriteOrientationAcceleration(out + 10, body.angular_velocity, Apply(body.rotation, Half(root.a, 0)), body.orientation);
}

// Only the root quaternion is part of the state; link orientations come from kinematics.
void zvmultibody::ProjectState() { links[0].body->orientation.Normalize(); }

void zvmultibody::Refresh() { UpdateKinematics(); }

// Link orientations are rebuilt from their matrices, with the sign flipped whenever w would change
// sign against the previous quaternion, so outputs don't jump between q and -q for one rotation.
// Every body, the root included, then writes its own outputs.
void zvmultibody::WriteOutputs(zvmessagepump& pump)
{
    for (uint32 i = 1; i < LinkCount(); ++i)
    {
        rigidbody& body = *links[i].body;
        zvquaterniond q = zvmath::MatrixToQuaternion(body.rotation);
        if (q.w * body.orientation.w < 0)
            q = {-q.w, -q.x, -q.y, -q.z};
        body.orientation = q;
    }
    for (const zvmultibody_link& link : links)
        link.body->WriteOutputs(pump);
}

// ---- multibody_joint ----------------------------------------------------------------------------

ZV_REGISTER_TYPE(multibody_joint, zvuniverse, RegisterMultibodyJoint)

multibody_joint::multibody_joint() : zvuniverse(0, 0, 0) {}

// Null before the joint is built into a system or when its index is out of range; the accessors
// below then fall back.
zvmultibody_link* multibody_joint::Link() const
{
    return system && link_index < system->LinkCount() ? &system->links[link_index] : nullptr;
}

float64 multibody_joint::GetValue() const
{
    const zvmultibody_link* link = Link();
    return link ? link->q : value;
}

void multibody_joint::SetValue(float64 new_value)
{
    value = new_value;
    if (zvmultibody_link* link = Link())
        link->q = new_value;
}

float64 multibody_joint::Position() const
{
    const zvmultibody_link* link = Link();
    return link ? link->q : 0.0;
}

float64 multibody_joint::Speed() const
{
    const zvmultibody_link* link = Link();
    return link ? link->qdot : 0.0;
}

// tau and frictionBound restart in each SetContinuousState, so these additions last one step.
void multibody_joint::AddForce(float64 force)
{
    if (zvmultibody_link* link = Link())
        link->tau += force;
}

void multibody_joint::AddFriction(float64 bound)
{
    if (zvmultibody_link* link = Link())
        link->frictionBound += bound;
}

// Slide gains scale as a²b and a^2.5 b, and hinge gains as a⁴b and a^4.5 b; a = 2 and b = 1
// multiply a hinge's Kp by 16.
void multibody_joint::Scale(float64 a, float64 b)
{
    const bool slide = Type == zvmultibody::kSlide;
    Kp *= std::pow(a, slide ? 2.0 : 4.0) * b;
    Kd *= std::pow(a, slide ? 2.5 : 4.5) * b;
    R0 = Times(R0, a);
}

// Puts the joint point into both bodies' frames and X0 into the child's, hands them to the system,
// then sets E0 as the parent-to-child rotation at q = 0. It needs system and link_index set first,
// because it dereferences Link().
void multibody_joint::Attach(rigidbody* parent, rigidbody* child, uint32 parent_index)
{
    anchor_parent = InBody(R0, *parent);
    axis = Apply(zvmath::InvertMatrix3(child->B0), X0);
    anchor_child = InBody(R0, *child);
    system->SetJoint(Type, parent_index, link_index, axis, anchor_parent, anchor_child, InitialVelocity, Kp, Kd,
                     Deadband, Friction);
    Link()->E0 = Product3(zvmath::InvertMatrix3(child->B0), parent->B0);
}

// The body at the link's index is the child and the other body is passed as parent, so a joint
// oriented either way is attached correctly.
void multibody_joint::PostInitialise()
{
    const zvmultibody_link* link = Link();
    if (!link)
        return;
    if (link->body == Body1)
        Attach(Body0, Body1, link->parent);
    else
        Attach(Body1, Body0, link->parent);
}

// ---- building -----------------------------------------------------------------------------------

namespace
{
// An exact name match, so subtypes of multibody_joint are not picked up.
bool HasTypeName(const zvuniverse* element, const zvstring_literal& name)
{
    const zvtypeinfo* type = element ? element->GetTypeInfo() : nullptr;
    return type && type->name.length == name.length &&
           std::memcmp(type->name.text, name.text, size_t(name.length)) == 0;
}

// The link takes any element by name; only rigid bodies can be joined.
bool IsRigidBody(const rigidbody* body)
{
    const zvtypeinfo* type = body ? reinterpret_cast<const zvuniverse*>(body)->GetTypeInfo() : nullptr;
    return type && type->IsA(rigidbody::StaticTypeInfo());
}

// Names a joint in log lines by Body0, then Body1, then the joint itself.
const zvstring& NameOf(const multibody_joint& joint)
{
    if (joint.Body0)
        return reinterpret_cast<const zvuniverse*>(joint.Body0)->Name;
    if (joint.Body1)
        return reinterpret_cast<const zvuniverse*>(joint.Body1)->Name;
    return joint.Name;
}

using body_group = std::vector<rigidbody*>;

// The highest group number holding the body, 0 for none.
size_t FindGroup(const std::vector<body_group>& groups, const rigidbody* body)
{
    // Scans from the last group down to 1, skipping group 0; groups emptied by merging hold
    // nothing and never match.
    for (size_t g = groups.size(); g-- > 1;)
        for (const rigidbody* member : groups[g])
            if (member == body)
                return g;
    return 0;
}

bool Holds(const body_group& group, const rigidbody* body)
{
    for (const rigidbody* member : group)
        if (member == body)
            return true;
    return false;
}

// Removes the first occurrence while keeping the order of later items, and appends the element to
// absorbed_objects even when it was not found.
void MoveToAbsorbed(zvmodelmanager& manager, zvuniverse* element)
{
    zvslist<zvuniverse*>& list = manager.DynamicObjects;
    for (int64 k = 0; k < list.count; ++k)
        if (list.items[k] == element)
        {
            for (int64 j = k + 1; j < list.count; ++j)
                list.items[j - 1] = list.items[j];
            --list.count;
            break;
        }
    manager.absorbed_objects.Append(element);
}

struct attachment
{
    multibody_joint* joint;
    uint32 parent_index;
    rigidbody* parent;
    rigidbody* child;
    bool parent_is_body0;
};

// The attachment order of a tree from its root, or empty when the joints are no tree.
std::vector<attachment> PlanTree(const body_group& group, const std::vector<multibody_joint*>& joints,
                                 rigidbody* root)
{
    if (joints.size() + 1 != group.size())
        return {};
    std::vector<rigidbody*> attached{root};
    std::vector<bool> done(joints.size(), false);
    std::vector<attachment> plan;
    bool progress = true;
    while (attached.size() < group.size() && progress)
    {
        progress = false;
        for (size_t j = 0; j < joints.size(); ++j)
        {
            if (done[j])
                continue;
            multibody_joint* joint = joints[j];
            for (uint32 N = 0; N < attached.size(); ++N)
            {
                const bool at_body0 = attached[N] == joint->Body0;
                if (!at_body0 && attached[N] != joint->Body1)
                    continue;
                rigidbody* child = at_body0 ? joint->Body1 : joint->Body0;
                for (const rigidbody* seen : attached)
                    if (seen == child)
                        return {};  // a second way to the same body
                plan.push_back({joint, N, attached[N], child, at_body0});
                attached.push_back(child);
                done[j] = true;
                progress = true;
                break;
            }
        }
    }
    return attached.size() == group.size() ? plan : std::vector<attachment>{};
}

// Constructs the system in zvmemory storage and marks it owned. The root and each child move from
// DynamicObjects to absorbed_objects, and the system is appended in their place. Links take bodies
// in plan order, matching the parent indices PlanTree recorded.
void BuildSystem(zvmodelmanager& manager, const body_group& group, rigidbody* root, const std::vector<attachment>& plan, bool verbose)
{
    void* block = zvmemory::Allocate(sizeof(zvmultibody), "zvmodelmananger::zvd_multibody", true);
    // Throws before any element has been moved.
    if (!block)
        throw std::bad_alloc();
    zvmultibody* system = ::new (block) zvmultibody(root, int32(group.size()));
    system->owned = true;
    MoveToAbsorbed(manager, root);
    uint32 H = 1;
    for (const attachment& step : plan)
    {
        system->links[H].body = step.child;
        MoveToAbsorbed(manager, step.child);
        if (verbose)
        {
            if (step.parent_is_body0)
                zvlog::Print(false, kTag, "    mbs joint %u <- %u %s\n", step.parent_index, H, step.child->Name);
            else
                zvlog::Print(false, kTag, "    mbs joint %d <- %d %s\n", int32(step.parent_index), int32(H),
                             step.child->Name);
        }
        step.joint->link_index = H;
        step.joint->system = system;
        step.joint->Attach(step.parent, step.child, step.parent_index);
        system->SetJointElement(H, step.joint);
        ++H;
    }
    // UpdateKinematics here dereferences every link's body, which the loop above has set.
    system->InitialiseJoints();
    system->telemetry_link = manager.telemetry_element;
    system->aircraft_link = manager.aircraft_element;
    manager.DynamicObjects.Append(system);
}
}  // namespace

// The first pass gathers joints that join two distinct rigid bodies and merges their bodies into
// connected groups. The second pass, for each non-empty group, picks as root the first body that
// is no joint's Body1, plans the tree and builds it. Groups without a root or with a loop are
// logged and left unchanged.
void BuildMultibodySystems(zvmodelmanager& manager, bool verbose)
{
    const zvstring_literal& joint_type = multibody_joint::StaticTypeInfo()->name;
    std::vector<multibody_joint*> all_joints;
    std::vector<body_group> groups(1);  // number 0 is never used
    uint32 counted = 0;
    for (int64 k = 0; k < manager.DynamicObjects.count; ++k)
    {
        zvuniverse* element = manager.DynamicObjects.items[k];
        if (!HasTypeName(element, joint_type))
            continue;
        multibody_joint* joint = static_cast<multibody_joint*>(element);
        ++counted;
        joint->link_index = 0;
        rigidbody* a = joint->Body0;
        rigidbody* b = joint->Body1;
        if (!IsRigidBody(a) || !IsRigidBody(b) || a == b)
        {
            zvlog::Print(true, kTag, "multibody joint at '%s' does not join two rigid bodies, left out\n",
                         NameOf(*joint));
            continue;
        }
        all_joints.push_back(joint);
        // v and w are the groups of a and b, or 0 for none. One known group takes the other body;
        // two different groups merge w into v, leaving w empty; neither known opens {a, b}; the
        // same group changes nothing.
        const size_t v = FindGroup(groups, a);
        const size_t w = FindGroup(groups, b);
        if (v != 0 && w == 0)
            groups[v].push_back(b);
        else if (v == 0 && w != 0)
            groups[w].push_back(a);
        else if (v != 0 && v != w)
        {
            groups[v].insert(groups[v].end(), groups[w].begin(), groups[w].end());
            groups[w].clear();
        }
        else if (v == 0)
            groups.push_back({a, b});
    }

    // Every joint whose two bodies are both in the group belongs to it.
    for (size_t g = 1; g < groups.size(); ++g)
    {
        const body_group& group = groups[g];
        if (group.empty())
            continue;
        std::vector<multibody_joint*> joints;
        for (multibody_joint* joint : all_joints)
            if (Holds(group, joint->Body0) && Holds(group, joint->Body1))
                joints.push_back(joint);
        // For example, joints A→B and B→C (Body0→Body1) make A the root; with A→B and C→B, A comes
        // first, and PlanTree reaches C through B from the Body1 side.
        rigidbody* root = nullptr;
        for (rigidbody* body : group)
        {
            bool is_child = false;
            for (const multibody_joint* joint : joints)
                is_child = is_child || joint->Body1 == body;
            if (!is_child)
            {
                root = body;
                break;
            }
        }
        if (!root)
        {
            zvlog::Print(true, kTag, "multibody system at '%s' has no root body, not built\n", group.front()->Name);
            continue;
        }
        const std::vector<attachment> plan = PlanTree(group, joints, root);
        if (plan.empty())
        {
            zvlog::Print(true, kTag, "multibody system at '%s': its joints close a loop, not built\n", root->Name);
            continue;
        }
        BuildSystem(manager, group, root, plan, verbose);
    }

    if (verbose && (counted > 0 || groups.size() > 1))
        zvlog::Print(false, kTag, "    %u multibody joints / %u components\n", counted, uint32(groups.size() - 1));
}
