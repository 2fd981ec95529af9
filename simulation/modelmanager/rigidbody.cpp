/*
 * Rigid bodies, fixed bodies and point masses exposed to the integrator as flat state arrays. A
 * rigid body uses 14 slots: position, velocity, a quaternion and that quaternion's time
 * derivative. A point mass uses 6: position and velocity. SetContinuousState reads the slots back
 * into the world-axis fields and resets force_sum and moment_sum to the weight and zero.
 * GetDerivatives then turns the sums accumulated since that reset into rates, so the two calls
 * bracket each evaluation. Bodies flagged absorbed skip all state work. Matrices are applied in
 * row-vector form through the helpers below.
 */
#include "simulation/modelmanager/rigidbody.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <cmath>

namespace
{
// ---- row-vector helpers: v·M reads the storage row by row ----

zvvector3d Add(const zvvector3d& a, const zvvector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
zvvector3d Subtract(const zvvector3d& a, const zvvector3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
zvvector3d Times(const zvvector3d& a, float64 s) { return {a.x * s, a.y * s, a.z * s}; }
float64 Dot(const zvvector3d& a, const zvvector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
zvvector3d Cross(const zvvector3d& a, const zvvector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v·M
zvvector3d RowTimes(const zvvector3d& v, const zvmatrix3d& m)
{
    const float64* r = m.m;
    return {v.x * r[0] + v.y * r[3] + v.z * r[6], v.x * r[1] + v.y * r[4] + v.z * r[7],
            v.x * r[2] + v.y * r[5] + v.z * r[8]};
}

// v·Mᵀ
zvvector3d RowTimesTransposed(const zvvector3d& v, const zvmatrix3d& m)
{
    const float64* r = m.m;
    return {v.x * r[0] + v.y * r[1] + v.z * r[2], v.x * r[3] + v.y * r[4] + v.z * r[5],
            v.x * r[6] + v.y * r[7] + v.z * r[8]};
}

// A·B of row-major matrices is B x A in the engine's column-major product.
zvmatrix3d RowProduct(const zvmatrix3d& a, const zvmatrix3d& b)
{
    // Argument order is swapped on purpose: the engine's product of b and a equals the row-major
    // product a·b, with out in the middle slot.
    zvmatrix3d out;
    zvmath::MultiplyMatrix3(b, out, a);
    return out;
}

// A zero or non-finite mass does not accelerate (1/0 would poison every derivative).
float64 InverseMass(float64 mass) { return (mass != 0.0 && std::isfinite(mass)) ? 1.0 / mass : 0.0; }

zvvector3d GravityOf(const zvuniverse& element)
{
    // An element with no aircraft link gets zero gravity, so Weight and the point-mass force reset
    // come out zero for it.
    return element.aircraft_link ? zvmodel_world::Gravity(element.aircraft_link) : zvvector3d{};
}

// Orientation after a placement: rotation = (matrix of q)·M, q its normalised quaternion.
void PlaceOrientation(zvquaterniond& orientation, zvmatrix3d& rotation, const zvmatrix3d& m)
{
    // Normalising first keeps the matrix of q a pure rotation. The quaternion is then rebuilt from
    // the product and normalised again, so orientation and rotation agree up to rounding.
    orientation.Normalize();
    rotation = RowProduct(zvmath::QuaternionToMatrix(orientation), m);
    orientation = zvmath::MatrixToQuaternion(rotation);
    orientation.Normalize();
}

void ReadVector(const float64* y, zvvector3d& v) { v = {y[0], y[1], y[2]}; }
void WriteVector(float64* y, const zvvector3d& v)
{
    y[0] = v.x;
    y[1] = v.y;
    y[2] = v.z;
}
void ReadQuaternion(const float64* y, zvquaterniond& q) { q = {y[0], y[1], y[2], y[3]}; }
void WriteQuaternion(float64* y, const zvquaterniond& q)
{
    // The order is w, x, y, z, the same order ReadQuaternion reads back.
    y[0] = q.w;
    y[1] = q.x;
    y[2] = q.y;
    y[3] = q.z;
}

void WriteDescriptors(uint32* words, bool with_orientation)
{
    // The layout is slots 0–2 position, 3–5 velocity, 6–9 orientation and 10–13 orientation rate.
    // Without orientation only the first six are written, matching the 6 states of a point mass.
    for (int32 i = 0; i < 3; ++i)
    {
        words[i] = zvuniverse::kStateBodyPosition;
        words[3 + i] = zvuniverse::kStateVelocity;
    }
    if (!with_orientation)
        return;
    for (int32 i = 0; i < 4; ++i)
    {
        words[6 + i] = zvuniverse::kStateOrientation;
        words[10 + i] = zvuniverse::kStateOrientationRate;
    }
}

void AddMassToSummary(zvmodel_summary& summary, float64 mass, const zvvector3d& r0)
{
    // mass_moments sums mass times position, so mass_moments / mass is the centre of mass of what
    // was added. For example, mass 2 at (1,0,0) adds (2,0,0).
    summary.mass += mass;
    summary.mass_moments = Add(summary.mass_moments, Times(r0, mass));
}

// The orientation input: a numeric text stands for the identity, whatever the number.
class zv2propertyinfo_orientation_input final : public zv2propertyinfo
{
public:
    zv2propertyinfo_orientation_input(const zvstring_literal& n, uint32 f, int32 o) : zv2propertyinfo(n, f | kLinked, o) {}
    zvstring GetTypeName() override { return zvstring(GetValueType()->name); }
    zvtypeinfo* GetValueType() override { return zvtype_of<zvgetinput<zvquaterniond>>::Get(); }
    void* GetAddress(void* object) override { return &Member<zvgetinput<zvquaterniond>>(object); }
    // The text form is always the no-conversion marker; the linked value is never written back as
    // text.
    void WriteText(zvstring& text, void*) override { text += kNoConversion; }
    bool IsLink() const override { return true; }
    bool Link(void* object, const zvstring& text, zvlink_context& context, uint64 tag) override
    {
        // With no object there is nothing to link, and success is reported.
        if (!object)
            return true;
        zvgetinput<zvquaterniond>& input = Member<zvgetinput<zvquaterniond>>(object);
        // Any numeric text, such as "0" or "5", installs a constant identity (1,0,0,0). Empty or
        // non-numeric text goes to the generic input linker.
        if (!text.IsEmpty() && text.IsNumeric())
        {
            input.Replace(new zvvalue_source_constant<zvquaterniond>(zvquaterniond{1, 0, 0, 0}), name.hash);
            return true;
        }
        return zvlink_input(input, name.hash, text, context, tag);
    }
};

void RegisterRigidbody(zvtypeinfo& type)
{
    type.AddVariableFloat64("Mass", zvoffset_of(&rigidbody::Mass), 0x27);
    type.AddVariableVector3Float64("InertiaLength", zvoffset_of(&rigidbody::InertiaLength), 0x14);
    type.AddVariableMatrix3Float64("Inertia", zvoffset_of(&rigidbody::Inertia), 0x40);
    type.AddVariableVector3Float64("R0", zvoffset_of(&rigidbody::R0), 0x17);
    type.AddVariableMatrix3Float64("B0", zvoffset_of(&rigidbody::B0), 0);
    type.AddVariableVector3Float64("C0", zvoffset_of(&rigidbody::C0), 0);
}

void RegisterFixedBody(zvtypeinfo& type)
{
    type.AddInputVector3Float64("InputPosition", zvoffset_of(&fixed_body::InputPosition), zv2propertyinfo::kLinked);
    type.AddProperty(new zv2propertyinfo_orientation_input(
        "InputOrientation", zv2propertyinfo::kLinked, zvoffset_of(&fixed_body::InputOrientation)));
}

void RegisterPointmass(zvtypeinfo& type)
{
    type.AddVariableFloat64("Mass", zvoffset_of(&pointmass::Mass), 0x20);
    type.AddVariableVector3Float64("R0", zvoffset_of(&pointmass::R0), 0x10);
    type.AddVariableVector3Float64("C0", zvoffset_of(&pointmass::C0), 0);
}
}  // namespace

ZV_REGISTER_TYPE(rigidbody, zvuniverse, RegisterRigidbody)
ZV_REGISTER_TYPE(fixed_body, rigidbody, RegisterFixedBody)
ZV_REGISTER_TYPE(pointmass, zvuniverse, RegisterPointmass)

void zvtypeinfo::AddLinkRigidbody(const zvstring_literal& name, int32 offset, uint32 flags)
{
    zvadd_link<rigidbody>(*this, name, offset, flags);
}

// ---- rigidbody ----------------------------------------------------------------------------------

rigidbody::rigidbody() : zvuniverse(0, 14, 0) {}

zvvector3d rigidbody::Weight() const { return Times(GravityOf(*this), Mass); }

void rigidbody::CollectModelInfo(zvmodel_summary& summary) { AddMassToSummary(summary, Mass, R0); }

int32 rigidbody::GetStateDescriptors(uint32* words)
{
    // Always reports all 14 slots, orientation included.
    WriteDescriptors(words, true);
    return 14;
}

void rigidbody::GetContinuousState(float64* y)
{
    // An absorbed body writes nothing, so its slice of y keeps whatever it held.
    if (absorbed)
        return;
    WriteVector(y, position);
    WriteVector(y + 3, velocity);
    WriteQuaternion(y + 6, orientation);
    // The stored rate is q̇ = ½(0, ω) ⊗ q with ω in world axes. For example, ω = (0,0,2) and q =
    // identity give the rate (0,0,0,1).
    const zvquaterniond half_omega{0, angular_velocity.x / 2, angular_velocity.y / 2, angular_velocity.z / 2};
    zvquaterniond rate;
    half_omega.Multiply(rate, orientation);
    WriteQuaternion(y + 10, rate);
}

void rigidbody::SetContinuousState(float64, const float64* y)
{
    if (absorbed)
        return;
    ReadVector(y, position);
    ReadQuaternion(y + 6, orientation);
    // Normalising before building the matrix keeps integration drift in the quaternion's length
    // from scaling rotation.
    orientation.Normalize();
    rotation = zvmath::QuaternionToMatrix(orientation);
    // A fixed body ignores the velocity and rate slots and is held at rest.
    if (fixed)
    {
        velocity = {};
        angular_velocity = {};
        angular_momentum = {};
    }
    else
    {
        ReadVector(y + 3, velocity);
        zvquaterniond rate;
        ReadQuaternion(y + 10, rate);
        // This inverts the relation used in GetContinuousState: ω = 2·(q̇ ⊗ q*). The conjugate
        // serves as the inverse because q was just normalised; rate (0,0,0,1) with q = identity
        // gives back ω = (0,0,2).
        const zvquaterniond conjugate{orientation.w, -orientation.x, -orientation.y, -orientation.z};
        zvquaterniond product;
        rate.Multiply(product, conjugate);
        angular_velocity = {2 * product.x, 2 * product.y, 2 * product.z};
        // L = R·I·Rᵀ·ω in row form: ω is turned into body axes, multiplied by the body inertia,
        // and turned back to world axes.
        angular_momentum = RowTimes(RowTimes(RowTimesTransposed(angular_velocity, rotation), Inertia), rotation);
    }
    // The sums restart at each state set, so a contribution only counts if it is added after this
    // call and before GetDerivatives.
    force_sum = Weight();
    moment_sum = {};
}

void rigidbody::GetDerivatives(float64, const float64* y, float64* dy)
{
    if (absorbed)
        return;
    if (fixed)
    {
        for (int32 i = 0; i < 14; ++i)
            dy[i] = 0.0;
        acceleration = {};
        return;
    }
    WriteVector(dy, velocity);
    acceleration = Times(force_sum, inverse_mass);
    WriteVector(dy + 3, acceleration);
    // Slots 10–13 of y are the derivative of slots 6–9, so the quaternion is integrated as a
    // second-order system, like position.
    for (int32 i = 6; i < 10; ++i)
        dy[i] = y[i + 4];

    // Euler's equations in the body frame, turned back into world axes.
    const zvvector3d& w = angular_velocity;
    const zvvector3d torque = Subtract(moment_sum, Cross(w, angular_momentum));
    // ω̇ = R·I⁻¹·Rᵀ·(M − ω × L), using the inverse_inertia set in Initialise.
    const zvvector3d w_dot = RowTimes(RowTimes(RowTimesTransposed(torque, rotation), inverse_inertia), rotation);
    // Second derivative of the unit quaternion: ½·((−|ω|²/2, ω̇) ⊗ q).
    const zvquaterniond factor{-Dot(w, w) / 2, w_dot.x, w_dot.y, w_dot.z};
    zvquaterniond second;
    factor.Multiply(second, orientation);
    WriteQuaternion(dy + 10, {second.w / 2, second.x / 2, second.y / 2, second.z / 2});

    // Keeps the largest squared magnitude, not the magnitude: acceleration (3,4,0) records 25.
    // Initialise and Transform reset it to zero.
    peak_acceleration = std::fmax(peak_acceleration, Dot(acceleration, acceleration));
}

void rigidbody::Scale(float64 a, float64 b)
{
    position = Times(position, a);
    R0 = Times(R0, a);
    C0 = Times(C0, a);
    InertiaLength = Times(InertiaLength, a);
    // Mass scales as a³·b and inertia as a⁵·b. For example, a = 2, b = 1 multiplies mass by 8 and
    // inertia by 32.
    Mass *= a * a * a * b;
    const float64 inertia_factor = a * a * a * a * a * b;
    for (float64& element : Inertia.m)
        element *= inertia_factor;
}

void rigidbody::Initialise()
{
    // The quaternion round trip turns a slightly skewed B0 into a proper rotation before it is
    // used as the start orientation.
    initial_orientation = zvmath::MatrixToQuaternion(B0);
    initial_orientation.Normalize();
    B0 = zvmath::QuaternionToMatrix(initial_orientation);

    position = R0;
    rotation = B0;
    inverse_mass = InverseMass(Mass);

    // An InertiaLength longer than 1e-6 replaces Inertia with a solid box's diagonal m(b² +
    // c²)/12. For example, mass 12 with lengths (1,2,3) gives Ixx = 13, Iyy = 10 and Izz = 5.
    if (std::sqrt(Dot(InertiaLength, InertiaLength)) > 1e-6)
    {
        const float64 xx = InertiaLength.x * InertiaLength.x;
        const float64 yy = InertiaLength.y * InertiaLength.y;
        const float64 zz = InertiaLength.z * InertiaLength.z;
        Inertia = {};
        Inertia.m[0] = Mass * (yy + zz) / 12;
        Inertia.m[4] = Mass * (xx + zz) / 12;
        Inertia.m[8] = Mass * (xx + yy) / 12;
    }
    inverse_inertia = zvmath::InvertMatrix3(Inertia);

    orientation = initial_orientation;
    peak_acceleration = 0.0;
}

void rigidbody::ProjectState() { orientation.Normalize(); }

void rigidbody::Transform(const zvvector3d& t, const zvmatrix3d& m)
{
    PlaceOrientation(orientation, rotation, m);
    // Placement is p·M + t for positions only; velocity vectors and momentum are rotated without
    // the shift.
    position = Add(RowTimes(position, m), t);
    velocity = RowTimes(velocity, m);
    angular_velocity = RowTimes(angular_velocity, m);
    angular_momentum = RowTimes(angular_momentum, m);
    peak_acceleration = 0.0;
}

void rigidbody::SetVelocity(const zvvector3d& linear, const zvvector3d& angular)
{
    velocity = linear;
    angular_velocity = angular;
}

void rigidbody::WriteOutputs(zvmessagepump& pump) { SendOutputs(pump); }

bool rigidbody::SendOutputs(zvmessagepump& pump) const
{
    // The body point that sat at C0 when the body stood at R0 with orientation B0.
    const zvvector3d offset = RowTimes(RowTimesTransposed(Subtract(R0, C0), B0), rotation);
    // The reported point is the body point offset from the reference position. Its velocity is v +
    // ω × (point − position), written as v − ω × offset.
    const zvvector3d point = Subtract(position, offset);
    const zvvector3d point_velocity = Subtract(velocity, Cross(angular_velocity, offset));
    pump.SendVector3Pair(position_message, zvgeo::LocalToGlobal(point), velocity_message,
                         zvgeo::RotateToGlobal(point_velocity));

    const zvquaterniond& q0 = initial_orientation;
    // Dividing the conjugate by the squared norm gives a true inverse even if initial_orientation
    // is not unit. The sent quaternion is then the turn relative to B0, identity while the body
    // still holds its start orientation.
    const float64 norm = q0.w * q0.w + q0.x * q0.x + q0.y * q0.y + q0.z * q0.z;
    const zvquaterniond inverse{q0.w / norm, -q0.x / norm, -q0.y / norm, -q0.z / norm};
    zvquaterniond turned;
    orientation.Multiply(turned, inverse);
    return pump.SendQuaternion(orientation_message, zvgeo::RotateQuaternionToGlobal(turned));
}

void rigidbody::RegisterOutputs(zvmodelmanager& manager)
{
    // Output messages are named after the element: Name.R, Name.V and Name.Q.
    position_message = manager.GetMessageId(Name + zvstring(".R"));
    velocity_message = manager.GetMessageId(Name + zvstring(".V"));
    orientation_message = manager.GetMessageId(Name + zvstring(".Q"));
}

// ---- fixed_body ---------------------------------------------------------------------------------

fixed_body::fixed_body() { fixed = true; }

void fixed_body::GetContinuousState(float64* y)
{
    if (absorbed)
        return;
    // Velocity and rate slots are reported as zero, so a fixed body never shows motion to the
    // integrator.
    for (int32 i = 0; i < 14; ++i)
        y[i] = 0.0;
    WriteVector(y, position);
    WriteQuaternion(y + 6, orientation);
}

void fixed_body::SetContinuousState(float64, const float64* y)
{
    if (absorbed)
        return;
    velocity = {};
    angular_velocity = {};
    angular_momentum = {};
    ReadVector(y, position);
    ReadQuaternion(y + 6, orientation);
    // A connected input overrides the integrated position or orientation at every state set; an
    // unconnected one leaves the slot's value.
    if (!InputPosition.IsUnconnected())
        position = InputPosition.Get();
    if (!InputOrientation.IsUnconnected())
        orientation = InputOrientation.Get();
    rotation = zvmath::QuaternionToMatrix(orientation);
    force_sum = Weight();
    moment_sum = {};
}

void fixed_body::GetDerivatives(float64, const float64*, float64* dy)
{
    if (absorbed)
        return;
    for (int32 i = 0; i < 14; ++i)
        dy[i] = 0.0;
    acceleration = {};
}

void fixed_body::Transform(const zvvector3d& t, const zvmatrix3d& m)
{
    PlaceOrientation(orientation, rotation, m);
    position = Add(RowTimes(position, m), t);
    // placed_position is R0 placed, not the current position, so the frame below depends only on
    // the placement.
    placed_position = Add(RowTimes(R0, m), t);

    // Local frame at the placed point: up u, e across u and M's first row, and e × u.
    const zvvector3d first_row{m.m[0], m.m[1], m.m[2]};
    // across is zero when M's first row is parallel to placed_position, and then no frame can be
    // built from them.
    const zvvector3d across = Cross(placed_position, first_row);
    const float64 up_length = std::sqrt(Dot(placed_position, placed_position));
    if (up_length == 0.0 || std::sqrt(Dot(across, across)) == 0.0)
    {
        // No direction to build the frame from (placed at the origin, or M's first row along it).
        placed_frame = zvmatrix3d::Identity();
        return;
    }
    // u is the unit radial direction, e = u × first row, and f = e × u completes a right-handed
    // set. For example, placed (0,0,1) with first row (1,0,0) gives f = (1,0,0), e = (0,1,0) and u
    // = (0,0,1), which is the identity.
    const zvvector3d u = Times(placed_position, 1.0 / up_length);
    const zvvector3d e = zvmath::Normalize3(Cross(u, first_row));
    const zvvector3d f = zvmath::Normalize3(Cross(e, u));
    const zvvector3d rows[3] = {f, e, u};
    for (int32 i = 0; i < 3; ++i)
    {
        // Row i of placed_frame is stored at m[3i] to m[3i+2], the order the row-vector helpers
        // read.
        placed_frame.m[3 * i] = rows[i].x;
        placed_frame.m[3 * i + 1] = rows[i].y;
        placed_frame.m[3 * i + 2] = rows[i].z;
    }
}

// ---- pointmass ----------------------------------------------------------------------------------

pointmass::pointmass() : zvuniverse(0, 6, 0) {}

pointmass::pointmass(const zvstring& name, const zvvector3d& position_in, float64 mass) : pointmass()
{
    Name = name;
    R0 = position_in;
    position = position_in;
    Mass = mass;
    // inverse_mass is set here as well as in Initialise, so a point mass built in code accelerates
    // before Initialise runs.
    inverse_mass = InverseMass(mass);
}

void pointmass::CollectModelInfo(zvmodel_summary& summary) { AddMassToSummary(summary, Mass, R0); }

int32 pointmass::GetStateDescriptors(uint32* words)
{
    WriteDescriptors(words, false);
    return 6;
}

void pointmass::GetContinuousState(float64* y)
{
    WriteVector(y, position);
    WriteVector(y + 3, velocity);
}

void pointmass::SetContinuousState(float64, const float64* y)
{
    ReadVector(y, position);
    ReadVector(y + 3, velocity);
    // A point mass only has a force sum; it restarts at its weight on every state set, like a
    // rigid body's.
    force_sum = Times(GravityOf(*this), Mass);
}

void pointmass::GetDerivatives(float64, const float64*, float64* dy)
{
    WriteVector(dy, velocity);
    acceleration = Times(force_sum, inverse_mass);
    WriteVector(dy + 3, acceleration);
    peak_acceleration = std::fmax(peak_acceleration, Dot(acceleration, acceleration));
}

void pointmass::Scale(float64 a, float64 b)
{
    position = Times(position, a);
    R0 = Times(R0, a);
    C0 = Times(C0, a);
    // Mass scales by a³·b; a point mass carries no inertia to scale.
    Mass *= a * a * a * b;
}

void pointmass::Initialise()
{
    position = R0;
    peak_acceleration = 0.0;
    inverse_mass = InverseMass(Mass);
}

void pointmass::Transform(const zvvector3d& t, const zvmatrix3d& m)
{
    position = Add(RowTimes(position, m), t);
    velocity = RowTimes(velocity, m);
    peak_acceleration = 0.0;
}

void pointmass::SetVelocity(const zvvector3d& linear, const zvvector3d&) { velocity = linear; }

void pointmass::WriteOutputs(zvmessagepump& pump) { SendOutputs(pump); }

bool pointmass::SendOutputs(zvmessagepump& pump) const
{
    // A point mass has no orientation, so the R0 − C0 offset is turned with zvgeo::RotateToLocal
    // instead of a body rotation, and the velocity is sent as is.
    const zvvector3d point = Subtract(position, zvgeo::RotateToLocal(Subtract(R0, C0)));
    return pump.SendVector3Pair(position_message, zvgeo::LocalToGlobal(point), velocity_message,
                                zvgeo::RotateToGlobal(velocity));
}

void pointmass::RegisterOutputs(zvmodelmanager& manager)
{
    position_message = manager.GetMessageId(Name + zvstring(".R"));
    velocity_message = manager.GetMessageId(Name + zvstring(".V"));
}
