/*
 * Registers the friction clutch, the one-way clutch and the bare clutch, and gives each its state
 * handling. Each evaluation starts in SetContinuousState, which resets the shaft sums to the
 * element's own inertia and friction. Loads pushed into side 0 then add to those sums and, while
 * the element forwards, also reach side 1. Engaged, side 0's angle and speed are frozen: its
 * outputs repeat side 1's, plus the angle offset, and a lagged copy of the summed torque decides
 * when to let go. Disengaged, side 0 integrates as a mass of its own, and the discrete steps
 * switch between the two modes.
 */
#include "simulation/engines/drivetrain_clutches.h"

#include <cmath>

namespace
{
// The lags of the transmitted torque and of a settled overrun: a 5 ms time constant.
constexpr float64 kFilterRate = 200.0;

// Side 0 is offered as functions and actions that its neighbour calls; side 1 is reached through
// linked input and output variables.
void RegisterClutch(zvtypeinfo& type)
{
    zvproperties<drivetrain_clutch>(type)
        .Variable("Inertia", &drivetrain_clutch::Inertia)
        .Variable("Friction", &drivetrain_clutch::Friction)
        .Variable("MaximumTorque", &drivetrain_clutch::MaximumTorque)
        .Variable("Input", &drivetrain_clutch::Input)
        .Variable("RotationSpeed", &drivetrain_clutch::RotationSpeed)
        .Function<&drivetrain_clutch::OutputRotationAngle0>("OutputRotationAngle0")
        .Function<&drivetrain_clutch::OutputRotationSpeed0>("OutputRotationSpeed0")
        .Action<&drivetrain_clutch::AddTorque0>("AddTorque0")
        .Action<&drivetrain_clutch::AddInertia0>("AddInertia0")
        .Action<&drivetrain_clutch::AddFriction0>("AddFriction0")
        .Variable("InputRotationAngle1", &drivetrain_clutch::InputRotationAngle1)
        .Variable("InputRotationSpeed1", &drivetrain_clutch::InputRotationSpeed1)
        .Variable("AddTorque1", &drivetrain_clutch::AddTorque1)
        .Variable("AddInertia1", &drivetrain_clutch::AddInertia1)
        .Variable("AddFriction1", &drivetrain_clutch::AddFriction1)
        .Function<&drivetrain_clutch::OutputEngaged>("OutputEngaged");
}

void RegisterFreewheel(zvtypeinfo& type)
{
    zvproperties<drivetrain_freewheel>(type)
        .Variable("Inertia", &drivetrain_freewheel::Inertia)
        .Variable("Friction", &drivetrain_freewheel::Friction)
        .Variable("RotationSpeed", &drivetrain_freewheel::RotationSpeed)
        .Function<&drivetrain_freewheel::OutputRotationAngle0>("OutputRotationAngle0")
        .Function<&drivetrain_freewheel::OutputRotationSpeed0>("OutputRotationSpeed0")
        .Action<&drivetrain_freewheel::AddTorque0>("AddTorque0")
        .Action<&drivetrain_freewheel::AddInertia0>("AddInertia0")
        .Action<&drivetrain_freewheel::AddFriction0>("AddFriction0")
        .Variable("InputRotationAngle1", &drivetrain_freewheel::InputRotationAngle1)
        .Variable("InputRotationSpeed1", &drivetrain_freewheel::InputRotationSpeed1)
        .Variable("AddTorque1", &drivetrain_freewheel::AddTorque1)
        .Variable("AddInertia1", &drivetrain_freewheel::AddInertia1)
        .Variable("AddFriction1", &drivetrain_freewheel::AddFriction1)
        .Function<&drivetrain_freewheel::OutputEngaged>("OutputEngaged");
}

// With no properties, nothing can be linked to a bare clutch, so its sums never receive loads.
void RegisterBareClutch(zvtypeinfo&) {}
}  // namespace

ZV_REGISTER_TYPE(drivetrain_clutch, zvuniverse, RegisterClutch)
ZV_REGISTER_TYPE(drivetrain_freewheel, zvuniverse, RegisterFreewheel)
ZV_REGISTER_TYPE(clutch, zvuniverse, RegisterBareClutch)

// ---- drivetrain_clutch ----

drivetrain_clutch::drivetrain_clutch() : zvuniverse(0, 3, 1) {}

// The words describe y[0], y[1] and y[2] in the order that GetContinuousState and
// SetContinuousState use, and the count returned must match them.
int32 drivetrain_clutch::GetStateDescriptors(uint32* words)
{
    words[0] = kStateUnboundedAngle;
    words[1] = kStateScalar;
    words[2] = kStateScalar;
    return 3;
}

void drivetrain_clutch::GetContinuousState(float64* y)
{
    y[0] = angle;
    y[1] = RotationSpeed;
    y[2] = filter;
}

// Resetting here makes the sums start from the own mass and friction each time a state is set,
// before any neighbour pushes into them.
void drivetrain_clutch::SetContinuousState(float64, const float64* y)
{
    angle = y[0];
    RotationSpeed = y[1];
    filter = y[2];
    sums.Reset(Inertia, Friction);
}

// Forwarded loads also enter the own sum: while engaged that sum is what the filter follows.
void drivetrain_clutch::AddTorque0(float64 value)
{
    if (Forwarding())
        AddTorque1.Set(value);
    sums.torque += value;
}

void drivetrain_clutch::AddInertia0(float64 value)
{
    if (Forwarding())
        AddInertia1.Set(value);
    sums.inertia += value;
}

void drivetrain_clutch::AddFriction0(float64 value)
{
    if (Forwarding())
        AddFriction1.Set(value);
    sums.friction += value;
}

void drivetrain_clutch::Update(float64)
{
    if (Engaged())
    {
        // Side 0's own mass and friction now load the driven port.
        AddInertia1.Set(Inertia);
        AddFriction1.Set(Friction);
        return;
    }
    // Pulls side 0 towards side 1; a recorded difference of exactly 0 counts as side 0 faster.
    const float64 capacity = Capacity();
    const float64 torque = speed_difference > 0.0 ? capacity : -capacity;
    sums.torque += torque;
    AddTorque1.Set(-torque);
}

void drivetrain_clutch::GetDerivatives(float64, const float64*, float64* derivatives)
{
    if (Engaged())
    {
        // Side 0 follows side 1: its own states wait unchanged for the next breaking loose.
        derivatives[0] = 0.0;
        derivatives[1] = 0.0;
        derivatives[2] = kFilterRate * (sums.torque - filter);
        return;
    }
    // Disengaged, side 0 integrates through the friction law from its sums, and the filter decays
    // towards 0 at kFilterRate, so the torque from the last engagement fades.
    derivatives[0] = RotationSpeed;
    derivatives[1] = sums.Accelerate(RotationSpeed);
    derivatives[2] = -kFilterRate * filter;
}

void drivetrain_clutch::GetDiscreteState(float64* z) { z[0] = engaged; }
void drivetrain_clutch::SetDiscreteState(const float64* z) { engaged = z[0]; }

// Locks in place when the speed difference has changed sign since it was recorded; a product of
// exactly 0 does not lock, so a fresh difference must be recorded first.
void drivetrain_clutch::UpdateDiscrete()
{
    if (Engaged())
        return;
    const float64 difference = InputRotationSpeed1.Get() - RotationSpeed;
    // Example: a recorded difference of 3 (side 1 faster) and a current one of -0.2 give a product
    // of -0.6, which locks. The offset makes OutputRotationAngle0, which is side 1's angle plus
    // the offset, equal side 0's angle at that moment, so the output does not jump.
    if (difference * speed_difference < 0.0)
    {
        engaged = 1.0;
        speed_difference = 0.0;
        angle_offset = angle - InputRotationAngle1.Get();
    }
}

// Disengaged, this records side 1 minus side 0 for the next UpdateDiscrete and Update. Engaged, a
// lagged torque above the capacity lets go; with Input at 0 the capacity is 0, so any non-zero
// filter lets go. The engaged path also zeroes the difference on the step that lets go, so a new
// lock needs a fresh record first.
void drivetrain_clutch::GetNextDiscreteState(float64* z)
{
    if (!Engaged())
        speed_difference = InputRotationSpeed1.Get() - RotationSpeed;
    else
    {
        if (std::fabs(filter) > Capacity())
        {
            // Side 0 starts from where side 1 is, so its outputs do not jump.
            engaged = 0.0;
            RotationSpeed = InputRotationSpeed1.Get();
            angle = InputRotationAngle1.Get() + angle_offset;
        }
        speed_difference = 0.0;
    }
    z[0] = engaged;
}

// ---- drivetrain_freewheel ----

drivetrain_freewheel::drivetrain_freewheel() : zvuniverse(0, 4, 1) {}

int32 drivetrain_freewheel::GetStateDescriptors(uint32* words)
{
    words[0] = kStateUnboundedAngle;
    words[1] = kStateScalar;
    words[2] = kStateScalar;
    words[3] = kStateScalar;
    return 4;
}

void drivetrain_freewheel::GetContinuousState(float64* y)
{
    y[0] = angle;
    y[1] = RotationSpeed;
    y[2] = filter;
    y[3] = overrun;
}

void drivetrain_freewheel::SetContinuousState(float64, const float64* y)
{
    angle = y[0];
    RotationSpeed = y[1];
    filter = y[2];
    overrun = y[3];
    sums.Reset(Inertia, Friction);
}

// Forwarding works as in the friction clutch: the own sum always receives the load, and side 1
// receives it only while forwarding.
void drivetrain_freewheel::AddTorque0(float64 value)
{
    if (Forwarding())
        AddTorque1.Set(value);
    sums.torque += value;
}

void drivetrain_freewheel::AddInertia0(float64 value)
{
    if (Forwarding())
        AddInertia1.Set(value);
    sums.inertia += value;
}

void drivetrain_freewheel::AddFriction0(float64 value)
{
    if (Forwarding())
        AddFriction1.Set(value);
    sums.friction += value;
}

// Unlike the friction clutch, nothing transmits torque while disengaged, so side 0 runs free.
void drivetrain_freewheel::Update(float64)
{
    if (!Engaged())
        return;
    AddInertia1.Set(Inertia);
    AddFriction1.Set(Friction);
}

void drivetrain_freewheel::GetDerivatives(float64, const float64*, float64* derivatives)
{
    if (Engaged())
    {
        derivatives[0] = 0.0;
        derivatives[1] = 0.0;
        derivatives[2] = kFilterRate * (sums.torque - filter);
        derivatives[3] = -kFilterRate * overrun;
        return;
    }
    derivatives[0] = RotationSpeed;
    derivatives[1] = sums.Accelerate(RotationSpeed);
    derivatives[2] = -kFilterRate * filter;
    // Overrun integrates side 0's lead over side 1. For example, 10 rad/s against 9 raises it from
    // 0 to the threshold of 0.01 in 10 ms. While engaged it decays at kFilterRate instead.
    derivatives[3] = RotationSpeed - InputRotationSpeed1.Get();
}

void drivetrain_freewheel::GetDiscreteState(float64* z) { z[0] = engaged; }
void drivetrain_freewheel::SetDiscreteState(const float64* z) { engaged = z[0]; }

// Engages once the accumulated lead exceeds threshold and disengages once the lagged torque
// through side 0 turns negative; neither switch resets the filter.
void drivetrain_freewheel::GetNextDiscreteState(float64* z)
{
    if (!Engaged())
    {
        if (overrun > threshold)
        {
            engaged = 1.0;
            angle_offset = angle - InputRotationAngle1.Get();
        }
    }
    else if (filter < 0.0)
    {
        // Side 1 has begun to drive side 0.
        engaged = 0.0;
        RotationSpeed = InputRotationSpeed1.Get();
        angle = InputRotationAngle1.Get() + angle_offset;
    }
    // Running behind does not count against the next engagement.
    if (overrun < 0.0)
        overrun = 0.0;
    z[0] = engaged;
}

// ---- clutch ----

clutch::clutch() : zvuniverse(0, 2, 0) {}

int32 clutch::GetStateDescriptors(uint32* words)
{
    words[0] = kStateUnboundedAngle;
    words[1] = kStateScalar;
    return 2;
}

void clutch::GetContinuousState(float64* y)
{
    y[0] = angle;
    y[1] = speed;
}

void clutch::SetContinuousState(float64, const float64* y)
{
    angle = y[0];
    speed = y[1];
    sums.Reset(0.0, 0.0);
}

// With the sums reset to zero inertia, Acceleration returns 0 and the speed stays constant; no
// friction law is applied here.
void clutch::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = speed;
    derivatives[1] = zvdrivetrain::Acceleration(sums.torque, sums.inertia);
}
