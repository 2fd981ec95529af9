/*
 * Implements and registers the turbine and rocket thrust engines on the shared mounting.
 * Initialise calls Mount to fix the axes and thrust point in body coordinates. Each Update then
 * turns those axes into world axes by the body's current orientation, tilts the thrust line by the
 * vectoring controls and applies the force at the mounted point. The turbine's spool state follows
 * the lever through GetDerivatives and sets the thrust by its square; the rocket's thrust follows
 * the throttle directly.
 */
#include "simulation/engines/thrust_engines.h"

#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvvector3.h"
#include "simulation/modelmanager/body_frame.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <cmath>

namespace
{

void RegisterTurbine(zvtypeinfo& type)
{
    using E = turbine;
    // Own turns each base-class member pointer into one of E, so the mounting's settings register
    // as properties of the derived type.
    zvproperties<E>(type)
        .Function<&E::GetRotationSpeed>("GetRotationSpeed")
        .Link("Body", thrust_engine::Own<E>(&thrust_engine::Body))
        .Variable("ThrottleControl", &E::ThrottleControl)
        .Variable("MaximumThrust", &E::MaximumThrust)
        .Variable("MaximumRotationSpeed", &E::MaximumRotationSpeed)
        .Variable("IdleRotationSpeed", &E::IdleRotationSpeed)
        .Variable("X0", thrust_engine::Own<E>(&thrust_engine::X0))
        .Variable("Y0", thrust_engine::Own<E>(&thrust_engine::Y0))
        .Variable("Z0", thrust_engine::Own<E>(&thrust_engine::Z0))
        .Variable("R0", thrust_engine::Own<E>(&thrust_engine::R0))
        .Variable("RotationInertia", &E::RotationInertia)
        .Variable("VectorYControl", &E::VectorYControl)
        .Variable("VectorZControl", &E::VectorZControl)
        .Variable("VectorYAmount", &E::VectorYAmount)
        .Variable("VectorZAmount", &E::VectorZAmount)
        .Variable("IdleFraction", &E::IdleFraction);
}

void RegisterRocketEngine(zvtypeinfo& type)
{
    using E = rocketengine;
    zvproperties<E>(type)
        .Link("Body", thrust_engine::Own<E>(&thrust_engine::Body))
        .Variable("ThrottleControl", &E::ThrottleControl)
        .Variable("MaximumThrust", &E::MaximumThrust)
        .Variable("X0", thrust_engine::Own<E>(&thrust_engine::X0))
        .Variable("Y0", thrust_engine::Own<E>(&thrust_engine::Y0))
        .Variable("Z0", thrust_engine::Own<E>(&thrust_engine::Z0))
        .Variable("R0", thrust_engine::Own<E>(&thrust_engine::R0))
        .Variable("VectorYControl", &E::VectorYControl)
        .Variable("VectorZControl", &E::VectorZControl)
        .Variable("VectorYAmount", &E::VectorYAmount)
        .Variable("VectorZAmount", &E::VectorZAmount)
        .Variable("IdleFraction", &E::IdleFraction);
}
}  // namespace

ZV_REGISTER_TYPE(turbine, zvuniverse, RegisterTurbine)
ZV_REGISTER_TYPE(rocketengine, zvuniverse, RegisterRocketEngine)

// ---- the mounting ----

void thrust_engine::Mount()
{
    // Without a body the default axes and point stay; Update and Crashed test Body themselves
    // before using it.
    if (!Body)
        return;
    // Rows of B0 dotted with each vector; the lengths are kept.
    x_axis = body_frame::RowTimesTransposed(X0, Body->B0);
    y_axis = body_frame::RowTimesTransposed(Y0, Body->B0);
    z_axis = body_frame::RowTimesTransposed(Z0, Body->B0);
    point = body_frame::ModelPointInBody(R0, *Body);
}

zvvector3d thrust_engine::ToWorld(const zvvector3d& v) const { return body_frame::RowTimes(v, Body->rotation); }

void thrust_engine::ApplyForce(const zvvector3d& force) const { body_frame::ApplyAtBodyPoint(*Body, point, force); }

void thrust_engine::ApplyThrust(float64 thrust, const zvvector3d& direction) const
{
    // A direction without length (or not a number) would push NaN into the body.
    const float64 length = zvvec3::Length(direction);
    // The negated test is also true for NaN, which a plain length <= 0 test would let through.
    if (!(length > 0.0))
        return;
    // A direction (2, 0, 0) with thrust 100 is scaled by 50, giving (100, 0, 0), so the force
    // keeps the thrust's size whatever the axes' lengths.
    ApplyForce(zvvec3::Scale(direction, thrust / length));
}

zvvector3d thrust_engine::VectoredDirection(float64 y_term, float64 z_term) const
{
    const zvvector3d xw = ToWorld(x_axis);
    const zvvector3d yw = ToWorld(y_axis);
    const zvvector3d zw = ToWorld(z_axis);
    // With y_term 0.1 the line tilts to x + 0.1 y; ApplyThrust normalises it, so vectoring turns
    // the thrust without adding to it.
    return zvvec3::Add(zvvec3::Add(xw, zvvec3::Scale(yw, y_term)), zvvec3::Scale(zw, z_term));
}

bool thrust_engine::Crashed() const
{
    if (!Body)
        return false;
    const float64 peak = Body->peak_acceleration;
    // The limit is (200 × 9.81)², so the peak is compared as a squared acceleration; a NaN peak
    // also counts as a crash.
    return peak > kCrashAcceleration2 || std::isnan(peak);
}

// ---- turbine ----

turbine::turbine() : thrust_engine(0, 1, 0) {}

int32 turbine::GetStateDescriptors(uint32* words)
{
    words[0] = kStateUnboundedAngle;
    return 1;
}

void turbine::GetContinuousState(float64* y) { y[0] = spool; }

void turbine::SetContinuousState(float64, const float64* y) { spool = y[0]; }

void turbine::Initialise()
{
    // The spool's acceleration divides by its inertia.
    CheckSetting(RotationInertia, "RotationInertia", 1e-6, 1e9, 4.0);
    Mount();
    // Each initialisation restarts the spool from rest.
    spool = 0.0;
}

float64 turbine::Target() const
{
    // The lever runs from -1 to 1 and maps to 0..1. Throttle 0 gives 0.5, so with IdleFraction 0.2
    // the target is 0.2 + 0.8 × 0.5 = 0.6.
    const float64 lever = zvmath::ClampPassingNaN((ThrottleControl.Get() + 1.0) * 0.5, 0.0, 1.0);
    return IdleFraction + (1.0 - IdleFraction) * lever;
}

void turbine::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // A crash spins the spool down at -100 × spool. Otherwise, going from rest toward 0.6 with
    // inertia 4, the rate is 0.6 / 0.62 / 4 ≈ 0.24 per second.
    derivatives[0] =
        Crashed() ? -kCrashStopRate * spool : thrust_detail::SpoolRate(Target(), spool, RotationInertia);
}

void turbine::Update(float64)
{
    if (!Body)
        return;
    // The axis is not normalised here: a longer X0 loses its thrust at a lower speed.
    const float64 ram = 1.0 - zvvec3::Dot(ToWorld(x_axis), Body->velocity) * kRamPerSpeed;
    const float64 y_term = VectorYControl.Get() * VectorYAmount;
    const float64 z_term = VectorZControl.Get() * VectorZAmount;
    const zvvector3d direction = VectoredDirection(y_term, z_term);
    // Thrust goes with the spool's square: spool 0.6, ram 0.5 and MaximumThrust 2500 give 0.36 ×
    // 0.5 × 2500 = 450 N.
    ApplyThrust(ram * MaximumThrust * (spool * spool), direction);
}

// Thrust scales with the length factor cubed times the mass factor.
void turbine::Scale(float64 a, float64 b) { MaximumThrust *= a * a * a * b; }

void turbine::RegisterOutputs(zvmodelmanager& manager)
{
    percentage_message = manager.GetMessageId(Name + zvstring(".Percentage"));
}

// The percentage output carries the spool fraction itself, 0.6 rather than 60.
void turbine::WriteOutputs(zvmessagepump& pump) { pump.SendDouble(percentage_message, spool); }

// ---- rocketengine ----

rocketengine::rocketengine() : thrust_engine(1, 3, 0) {}

int32 rocketengine::GetStateDescriptors(uint32* words)
{
    words[0] = kStateUnboundedAngle;
    words[1] = kStateScalar;
    words[2] = kStateScalar;
    return 3;
}

void rocketengine::GetContinuousState(float64* y)
{
    y[0] = angle;
    y[1] = speed;
    y[2] = fraction;
}

void rocketengine::SetContinuousState(float64, const float64* y)
{
    angle = y[0];
    speed = y[1];
    fraction = y[2];
    // The torque and inertia sums restart with each new state, like the heat reservoir's sum.
    torque_sum = 0.0;
    inertia_sum = 0.0;
}

void rocketengine::Initialise()
{
    Mount();
    fraction = 0.0;
}

void rocketengine::Update(float64)
{
    if (!Body)
        return;
    // Unlike the turbine's, this throttle is used as 0..1 directly, with no idle share.
    const float64 throttle = zvmath::ClampPassingNaN(ThrottleControl.Get(), 0.0, 1.0);
    const float64 y_term = VectorYControl.Get() * VectorYAmount;
    const float64 z_term = VectorZControl.Get() * VectorZAmount;
    ApplyThrust(throttle * MaximumThrust, VectoredDirection(y_term, z_term));
}

// Nothing feeds the sums yet: without inertia the speed holds, and the fraction does not move.
void rocketengine::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // The angle's rate is the speed; the speed's rate is torque over inertia, and zero while no
    // inertia has been added.
    derivatives[0] = speed;
    derivatives[1] = inertia_sum != 0.0 ? torque_sum / inertia_sum : 0.0;
    derivatives[2] = 0.0;
}

void rocketengine::Scale(float64 a, float64 b) { MaximumThrust *= a * a * a * b; }

void rocketengine::RegisterOutputs(zvmodelmanager& manager)
{
    angle_message = manager.GetMessageId(Name + zvstring(".RotationAngle"));
    speed_message = manager.GetMessageId(Name + zvstring(".RotationSpeed"));
    percentage_message = manager.GetMessageId(Name + zvstring(".Percentage"));
}

void rocketengine::WriteOutputs(zvmessagepump& pump)
{
    pump.SendDouble(angle_message, angle);
    pump.SendDouble(speed_message, speed);
    pump.SendDouble(percentage_message, fraction);
}
