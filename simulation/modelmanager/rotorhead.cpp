/*
 * Models a rotor hub that links a Rotor, a Frame and an optional Paddle body and keeps 15
 * continuous states: flap normal, inflow, four spare values, filtered load, filtered flapping and
 * flybar normal. SetContinuousState restores the states and clears the per-evaluation
 * accumulators. The AddBlade and AddPaddle calls fill those accumulators, and GetDerivatives turns
 * them into rates, so those calls belong between the two. Update runs separately: it finds the
 * ground distance used by GetWash, applies cyclic friction to both bodies, appends wash points to
 * the telemetry link and latches the crash flag, which GetBladePitch then honours.
 */
#include "simulation/modelmanager/rotorhead.h"

#include "foundation/zvmessagepump.h"
#include "foundation/zvrandom.h"
#include "simulation/modelmanager/zvmodel_world.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <cmath>
#include <numbers>

#include "foundation/zvvector3.h"

namespace
{
// Short aliases for the zvvec3 functions, so the vector formulas below read as plain calls.
constexpr auto Add = &zvvec3::Add;
constexpr auto Dot = &zvvec3::Dot;
constexpr auto Length = &zvvec3::Length;
constexpr auto Times = &zvvec3::Scale;
constexpr auto Subtract = &zvvec3::Subtract;
}  // namespace

namespace
{
// Row i of the matrix; since rotation stores the body axes as rows, AxisZ(b) is the body's z axis
// in world coordinates.
zvvector3d Row(const zvmatrix3d& m, int32 i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }
zvvector3d AxisX(const rigidbody& b) { return Row(b.rotation, 0); }
zvvector3d AxisY(const rigidbody& b) { return Row(b.rotation, 1); }
zvvector3d AxisZ(const rigidbody& b) { return Row(b.rotation, 2); }

// Relative spin of frame against rotor about the frame's z axis.
float64 RelativeSpin(const rigidbody& frame, const rigidbody& rotor)
{
    return Dot(Subtract(frame.angular_velocity, rotor.angular_velocity), AxisZ(frame));
}

// Callback for the registered GetWash function. It receives the head as void* and returns only
// inflow along the frame's z axis, or a zero vector without a Frame; it does not use the
// point-dependent rotorhead::GetWash.
zvvector3d WashOf(void* object)
{
    const auto* head = static_cast<rotorhead*>(object);
    return head->Frame ? Times(AxisZ(*head->Frame), head->inflow) : zvvector3d{};
}

zvvector3d RotorPosition(void* object)
{
    const auto* head = static_cast<rotorhead*>(object);
    return head->Rotor ? head->Rotor->position : zvvector3d{};
}

float64 RadiusOf(void* object) { return static_cast<rotorhead*>(object)->Radius; }

void RegisterRotorhead(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Rotor", zvoffset_of(&rotorhead::Rotor), 0x10000);
    type.AddLinkRigidbody("Frame", zvoffset_of(&rotorhead::Frame), 0x10000);
    type.AddLinkRigidbody("Paddle", zvoffset_of(&rotorhead::Paddle), 0x10000);
    type.AddVariableFloat64("Radius", zvoffset_of(&rotorhead::Radius), 0);
    type.AddInputFloat64("CollectiveControl", zvoffset_of(&rotorhead::CollectiveControl), 0x4000000);
    type.AddInputFloat64("CyclicPitchControl", zvoffset_of(&rotorhead::CyclicPitchControl), 0x4000000);
    type.AddInputFloat64("CyclicRollControl", zvoffset_of(&rotorhead::CyclicRollControl), 0x4000000);
    type.AddInputFloat64("TailControl", zvoffset_of(&rotorhead::TailControl), 0x4000000);
    type.AddInputFloat64("CyclicPitchInput", zvoffset_of(&rotorhead::CyclicPitchInput), 0x4000000);
    type.AddInputFloat64("CyclicRollInput", zvoffset_of(&rotorhead::CyclicRollInput), 0x4000000);
    type.AddVariableFloat64("SwashplateRotation", zvoffset_of(&rotorhead::SwashplateRotation), 0x94);
    type.AddVariableFloat64("CollectiveTravel", zvoffset_of(&rotorhead::CollectiveTravel), 0x97);
    type.AddVariableFloat64("CyclicTravel", zvoffset_of(&rotorhead::CyclicTravel), 0x97);
    type.AddVariableFloat64("CyclicFriction", zvoffset_of(&rotorhead::CyclicFriction), 0);
    type.AddVariableFloat64("CyclicPaddle", zvoffset_of(&rotorhead::CyclicPaddle), 0xf4);
    type.AddVariableFloat64("CyclicDirect", zvoffset_of(&rotorhead::CyclicDirect), 0xf4);
    type.AddFunctionVector3Float64("GetWash", WashOf, 0x8000000);
    type.AddFunctionVector3Float64("GetPosition", RotorPosition, 0x8000000);
    type.AddFunctionFloat64("GetRadius", RadiusOf, 0x8000000);
    type.AddVariableFloat64("RotationDirection", zvoffset_of(&rotorhead::RotationDirection), 0);
    type.AddVariableFloat64("Kx", zvoffset_of(&rotorhead::Kx), 0);
    type.AddVariableBool("RotorOffset", zvoffset_of(&rotorhead::RotorOffset), 0);
}
}  // namespace

ZV_REGISTER_TYPE(rotorhead, zvuniverse, RegisterRotorhead)

rotorhead::rotorhead() : zvuniverse(0, kStateCount, 1) {}

void rotorhead::AddLink(zvtypeinfo& type, const zvstring_literal& name, int32 offset, uint32 flags)
{
    zvadd_link<rotorhead>(type, name, offset, flags);
}

// Slot layout 0–2 flap normal, 3 inflow, 4–7 spare, 8 filtered load, 9–11 filtered flapping, 12–14
// flybar normal; SetContinuousState and GetDerivatives must use the same indices.
void rotorhead::GetContinuousState(float64* y)
{
    y[0] = flap_normal.x;
    y[1] = flap_normal.y;
    y[2] = flap_normal.z;
    y[3] = inflow;
    for (int32 i = 0; i < 4; ++i)
        y[4 + i] = spare_states[i];
    y[8] = load_filtered;
    y[9] = flapping_filtered.x;
    y[10] = flapping_filtered.y;
    y[11] = flapping_filtered.z;
    y[12] = flybar_normal.x;
    y[13] = flybar_normal.y;
    y[14] = flybar_normal.z;
}

void rotorhead::SetContinuousState(float64, const float64* y)
{
    flap_normal = {y[0], y[1], y[2]};
    inflow = y[3];
    for (int32 i = 0; i < 4; ++i)
        spare_states[i] = y[4 + i];
    load_filtered = y[8];
    flapping_filtered = {y[9], y[10], y[11]};
    flybar_normal = {y[12], y[13], y[14]};
    // Clearing here makes every derivative evaluation start from empty sums, so blade
    // contributions from an earlier evaluation are not counted twice.
    force_total = {};
    load_square_sum = 0.0;
    load_count = 0;
    flap_sum = {};
    flybar_sum = {};
    coning_sum = 0.0;
    flap_count = 0;
}

// Components of direction along the rotor's x and y axes; the z component is always 0, and the
// result is zero when Linked() is false.
zvvector3d rotorhead::ToDiscPlane(const zvvector3d& direction) const
{
    if (!Linked())
        return {};
    return {Dot(direction, AxisX(*Rotor)), Dot(direction, AxisY(*Rotor)), 0.0};
}

// Maps disc coordinates (along the rotor's x and y axes) to a world vector, projects it onto the
// frame's x and y axes and rotates the pair by SwashplateRotation. With rotation 0, a and b are
// the plain frame projections; with π/2, a = -along_y and b = along_x. Rotor and Frame are
// dereferenced unchecked, so both callers test Linked() first.
void rotorhead::SwashComponents(const float64 disc[2], float64& a, float64& b) const
{
    const zvvector3d w = Add(Times(AxisX(*Rotor), disc[0]), Times(AxisY(*Rotor), disc[1]));
    const float64 along_x = Dot(w, AxisX(*Frame));
    const float64 along_y = Dot(w, AxisY(*Frame));
    const float64 c = std::cos(SwashplateRotation);
    const float64 s = std::sin(SwashplateRotation);
    a = along_x * c - along_y * s;
    b = along_x * s + along_y * c;
}

// Pitch is collective*CollectiveTravel, minus paddle tilt*CyclicPaddle*disc[1], minus
// CyclicDirect*CyclicTravel*(pitch*b + roll*a). Example: collective 0.5, CollectiveTravel 0.2, no
// Paddle and zero cyclic give 0.1. Tilt is 0 without a Paddle, and the second argument is ignored.
float64 rotorhead::GetBladePitch(const float64 disc[2], const zvvector3d&)
{
    if (!Linked())
        return 0.0;
    const float64 tilt = Paddle ? Dot(AxisZ(*Rotor), AxisY(*Paddle)) : 0.0;
    float64 a = 0.0;
    float64 b = 0.0;
    SwashComponents(disc, a, b);
    float64 collective = CollectiveControl.Get();
    float64 pitch = CyclicPitchControl.Get();
    float64 roll = CyclicRollControl.Get();
    // After a crash the live inputs are replaced by fixed values: no collective and cyclic held at
    // 2.
    if (crashed)
    {
        collective = 0.0;
        pitch = 2.0;
        roll = 2.0;
    }
    return collective * CollectiveTravel - tilt * CyclicPaddle * disc[1] -
           CyclicDirect * CyclicTravel * (pitch * b + roll * a);
}

// Only the cyclic term, scaled by CyclicTravel alone; it has neither CyclicDirect nor the crash
// override.
float64 rotorhead::GetPaddlePitch(const float64 disc[2])
{
    if (!Linked())
        return 0.0;
    float64 a = 0.0;
    float64 b = 0.0;
    SwashComponents(disc, a, b);
    const float64 pitch = CyclicPitchControl.Get();
    const float64 roll = CyclicRollControl.Get();
    return -CyclicTravel * (pitch * b + roll * a);
}

// mu is the in-plane speed over Radius*rotor_speed. skew is 10*mu up to mu = 0.12 and 0.144/mu
// above it; both give 1.2 at 0.12. xi is the point's offset along the in-plane velocity direction
// over Radius. The guards on rotor_speed and m avoid dividing by a near-zero speed or normalising
// a near-zero vector.
zvvector3d rotorhead::GetWash(const zvvector3d& point) const
{
    if (!Linked())
        return {};
    const rigidbody& body = WashBody();
    const zvvector3d n = AxisZ(body);
    const zvvector3d inplane = Subtract(body.velocity, Times(n, Dot(body.velocity, n)));
    const float64 m = Length(inplane);
    const float64 mu = rotor_speed > 0.1 ? m / (Radius * rotor_speed) : 0.0;
    const float64 skew = mu > 0.12 ? 0.144 / mu : 10.0 * mu;
    const zvvector3d d = Subtract(point, body.position);
    const float64 xi = m > 0.001 ? Dot(Times(inplane, 1.0 / m), d) / Radius : 0.0;
    const float64 w =
        (Length(d) / Radius) * (1.0 + skew * Kx * xi) * (0.55 * ground_distance / Radius) * inflow;
    return Times(n, w);
}

// The application point is ignored; only the summed force enters the thrust in GetDerivatives.
void rotorhead::AddBladeForce(const zvvector3d& force, const zvvector3d&) { force_total = Add(force_total, force); }

// Collects a sum of squares and a count; GetDerivatives filters their mean toward load_filtered.
void rotorhead::AddBladeLoad(float64 load)
{
    load_square_sum += load * load;
    ++load_count;
}

void rotorhead::AddBladeFlapping(const zvvector3d& span)
{
    if (!Linked())
        return;
    // Coning takes the span's component along the rotor's z axis, with its sign set by
    // RotationDirection.
    coning_sum += -RotationDirection * Dot(span, AxisZ(*Rotor));
    // For a unit span this removes flap_normal's component along the blade, so the summed normal
    // leans toward one perpendicular to every blade reported.
    flap_sum = Add(flap_sum, Subtract(flap_normal, Times(span, Dot(span, flap_normal))));
    ++flap_count;
}

void rotorhead::AddPaddleFlapping(const zvvector3d& span)
{
    // Same construction for the flybar, with no count and no Linked() check, since no body is
    // read.
    flybar_sum = Add(flybar_sum, Subtract(flybar_normal, Times(span, Dot(span, flybar_normal))));
}

// x is axial speed over hover induced speed. x = 0 gives 1, and x = -1 gives about 1.618 from both
// the first and second branches. For x below -2 the descent root applies, and the quadratic covers
// -2 ≤ x ≤ -1, where that root would need x² ≥ 4.
float64 rotorhead::InflowRatio(float64 x)
{
    if (x > -1.0)
        return (std::sqrt(x * x + 4.0) - x) / 2.0;
    if (x >= -2.0)
        return -0.505576 - 3.52361 * x - 1.4 * x * x;
    return (-x - std::sqrt(x * x - 4.0)) / 2.0;
}

float64 rotorhead::InducedVelocity(float64 thrust, float64 axial_speed, float64 inplane_speed, float64 density,
                                   float64 radius)
{
    // Example: thrust 1000, density 1.225 and radius 1 give disc ≈ 7.697 and hover ≈ 11.40. With
    // axial 0, induced ≈ 11.40, and with in-plane speed 22.8 the ratio is 1, halving it to ≈ 5.70.
    // Thrust within ±0.001 returns 0.
    const float64 disc = 2.0 * density * std::numbers::pi * radius * radius;
    float64 hover = 0.0;
    float64 induced = 0.0;
    if (thrust > 0.001)
    {
        hover = std::sqrt(thrust / disc);
        induced = hover * InflowRatio(axial_speed / hover);
    }
    else if (thrust < -0.001)
    {
        hover = std::sqrt(-thrust / disc);
        induced = -hover * InflowRatio(-axial_speed / hover);
    }
    if (!(std::fabs(hover) > 0.001))
        return 0.0;
    const float64 ratio = inplane_speed / (2.0 * hover);
    return induced / (ratio * ratio + 1.0);
}

// Besides the rates, this stores rotor_speed, flapping and flybar_flapping, which GetWash and
// WriteOutputs read later. Flapping x and y are the flap normal's negated frame projections, and z
// is the mean coning, 0 when no blade reported.
void rotorhead::GetDerivatives(float64 time, const float64*, float64* dy)
{
    for (int32 i = 0; i < kStateCount; ++i)
        dy[i] = 0.0;
    if (!Linked())
        return;
    const zvvector3d xf = AxisX(*Frame);
    const zvvector3d yf = AxisY(*Frame);
    const zvvector3d zf = AxisZ(*Frame);
    rotor_speed = std::fabs(RelativeSpin(*Frame, *Rotor));
    flapping = {-Dot(xf, flap_normal), -Dot(yf, flap_normal), flap_count ? coning_sum / flap_count : 0.0};
    flybar_flapping = {-Dot(xf, flybar_normal), -Dot(yf, flybar_normal), 0.0};

    // Air-relative velocity of the frame; without an aircraft link there is no wind subtraction.
    zvvector3d air = Frame->velocity;
    float64 density = 1.225;  // sea level, for a rotor head not yet taken by a model
    if (aircraft_link)
    {
        air = Subtract(air, zvmodel_world::WindAt(aircraft_link, Frame->position, time));
        density = zvmodel_world::DensityAt(aircraft_link, Frame->position);
    }
    const float64 thrust = Dot(force_total, zf);
    const float64 axial = Dot(air, zf);
    const float64 inplane = Length(Subtract(air, Times(zf, axial)));
    const float64 induced = InducedVelocity(thrust, axial, inplane, density, Radius);

    const float64 flap_length = Length(flap_sum);
    // Drives flap_normal toward the unit direction of flap_sum at rate 100; a near-zero sum leaves
    // all three rates at 0.
    if (flap_length > 0.001)
    {
        const zvvector3d d = Times(Subtract(Times(flap_sum, 1.0 / flap_length), flap_normal), 100.0);
        dy[0] = d.x;
        dy[1] = d.y;
        dy[2] = d.z;
    }
    // First-order lag of inflow toward the induced velocity, rate 10.
    dy[3] = (induced - inflow) * 10.0;
    // With no loads reported, the filtered load decays toward 0 at the same rate of 50.
    dy[8] = load_count ? (load_square_sum / load_count - load_filtered) * 50.0 : -50.0 * load_filtered;
    dy[9] = 2.0 * (flapping.x - flapping_filtered.x);
    dy[10] = 2.0 * (flapping.y - flapping_filtered.y);
    // The coning target is weighted by 4 before filtering at rate 2.
    dy[11] = 2.0 * (4.0 * flapping.z - flapping_filtered.z);
    const float64 flybar_length = Length(flybar_sum);
    if (flybar_length > 0.001)
    {
        // flybar_sum is overwritten with its unit vector; SetContinuousState clears it before the
        // next evaluation.
        flybar_sum = Times(flybar_sum, 1.0 / flybar_length);
        const zvvector3d d = Times(Subtract(flybar_sum, flybar_normal), 100.0);
        dy[12] = d.x;
        dy[13] = d.y;
        dy[14] = d.z;
    }
}

void rotorhead::Update(float64)
{
    if (!Linked())
        return;
    const zvvector3d zf = AxisZ(*Frame);

    // Default ground distance is 2*Radius. A contact on the segment ±2*Radius along the frame's z
    // axis replaces it with the first hit's distance along that axis.
    ground_distance = 2.0 * Radius;
    const zvvector3d reach = Times(zf, 2.0 * Radius);
    if (zvcollision_shape::ContactSegment(shape, Subtract(Frame->position, reach), Add(Frame->position, reach)) &&
        shape.contact_set_count > 0 && shape.contact_sets[0]->entries.Count() > 0)
    {
        const zvvector3d hit = shape.contact_sets[0]->entries[0].point;
        ground_distance = std::fabs(Dot(Subtract(hit, Frame->position), zf));
    }

    const float64 roll = std::fabs(CyclicRollInput.Get());
    // Equal and opposite moments about the frame's z axis, proportional to the relative spin, so
    // they reduce that spin; either input at 0 leaves the other's magnitude active.
    const float64 friction = (roll + std::fabs(CyclicPitchInput.Get())) * RelativeSpin(*Frame, *Rotor) *
                             CyclicFriction;
    Frame->moment_sum = Subtract(Frame->moment_sum, Times(zf, friction));
    Rotor->moment_sum = Add(Rotor->moment_sum, Times(zf, friction));

    // Random point in the square [-1, 1]², kept only inside the unit circle, which scatters the
    // wash point over a disc of size Radius.
    const float64 u1 = zvrandom::Uniform();
    const float64 u2 = zvrandom::Uniform();
    const float64 ky = 2.0 * (u1 - 0.5);
    const float64 kx = 2.0 * (u2 - 0.5);
    const float64 s2 = kx * kx + ky * ky;
    const float64 s = std::sqrt(s2);
    if (s < 1.0 && telemetry_link)
    {
        const rigidbody& body = WashBody();
        const zvvector3d at = body.position;
        // The ray runs along -inflow*zf minus a quarter of the body velocity to the plane z = 0,
        // which is only reached when it descends (fall < 0). The third value is s - s² (0.25 at s
        // = 0.5), divided by 1 + horizontal and vertical distance over Radius.
        const float64 fall = -inflow * zf.z;
        if (fall < 0.0)
        {
            const float64 t = -at.z / fall;
            const float64 x = (-inflow * zf.x - 0.25 * body.velocity.x) * t + at.x;
            const float64 y = (-inflow * zf.y - 0.25 * body.velocity.y) * t + at.y;
            const float64 spread = std::sqrt((x - at.x) * (x - at.x) + (y - at.y) * (y - at.y) + at.z * at.z) /
                                       Radius +
                                   1.0;
            zvmodel_world::AppendPosition(telemetry_link,
                                          {x + kx * Radius, y + ky * Radius, (s - s2) / spread});
        }
    }

    // The crash flag latches; nothing here clears it, and only SetDiscreteState can reset it.
    if (Frame->peak_acceleration > kCrashAcceleration)
    {
        crashed = true;
        if (telemetry_link)
            zvmodel_world::SetDamaged(telemetry_link);
    }
}

void rotorhead::GetDiscreteState(float64* z) { z[0] = crashed ? 1.0 : 0.0; }

// The discrete state changes only in Update, so the next value equals the current one.
void rotorhead::GetNextDiscreteState(float64* z) { GetDiscreteState(z); }

// NaN compares unequal to 0 but must not count as a crash.
void rotorhead::SetDiscreteState(const float64* z) { crashed = !std::isnan(z[0]) && z[0] != 0.0; }

void rotorhead::Scale(float64 length_factor, float64 mass_factor)
{
    Radius *= length_factor;
    // Example: a length factor of 2 multiplies friction by 2^4.5 ≈ 22.6 times the mass factor.
    CyclicFriction *= std::pow(length_factor, 4.5) * mass_factor;
}

void rotorhead::Initialise()
{
    // Only the two filters are reset; flap normal, inflow and flybar normal keep their values.
    load_filtered = 0.0;
    flapping_filtered = {};
}

void rotorhead::WriteOutputs(zvmessagepump& pump)
{
    if (!Linked())
        return;
    const zvvector3d xr = AxisX(*Rotor);
    const float64 d = Dot(xr, AxisX(*Frame));
    const float64 e = Dot(xr, AxisY(*Frame));
    const float64 pi = std::numbers::pi;
    // g is the angle of the rotor's x axis in the frame's xy plane, brought into [0, 2π). For
    // example, d = 1 and e = -1 give 7π/4, d = 0 and e = 1 give π/2, and d = -1 and e = 0 give π.
    // The value sent is -g - π/2.
    float64 g = 0.0;
    if (d > 0.0)
        g = std::atan(e / d) + (e < 0.0 ? 2.0 * pi : 0.0);
    else if (d == 0.0)
        g = e > 0.0 ? pi / 2.0 : 3.0 * pi / 2.0;
    else
        g = std::atan(e / d) + pi;
    pump.SendDouble(angle_message, -g - pi / 2.0);
    pump.SendDouble(speed_message, rotor_speed);
    pump.SendVector3(flapping_message, flapping);
    pump.SendVector3(flybar_message, flybar_flapping);
    const zvvector3d lag{flapping.x - flapping_filtered.x, flapping.y - flapping_filtered.y,
                         4.0 * flapping.z - flapping_filtered.z};
    pump.SendDouble(aoa_message, 10.0 * Length(lag) + 5.0 * load_filtered);
}

void rotorhead::RegisterOutputs(zvmodelmanager& manager)
{
    // Ids are looked up once by name and stay fixed for the sends in WriteOutputs.
    angle_message = manager.GetMessageId(Name + zvstring(".RotationAngle"));
    speed_message = manager.GetMessageId(Name + zvstring(".RotationSpeed"));
    flapping_message = manager.GetMessageId(Name + zvstring(".Flapping"));
    flybar_message = manager.GetMessageId(Name + zvstring(".FlybarFlapping"));
    aoa_message = manager.GetMessageId(Name + zvstring(".AOA"));
}

void rotorhead::CheckContact(float64 time_step)
{
    if (!Frame)
        return;
    // Sweeps a sphere sized 2*Radius with the frame's pose and velocities over the step; it needs
    // only the Frame, not the Rotor.
    zvcollision::SweepSphere(shape, Frame->position, Frame->rotation, Frame->velocity, Frame->angular_velocity,
                                   {0, 0, 0}, 2.0 * Radius, time_step);
}
