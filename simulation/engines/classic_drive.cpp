/*
 * Implements four drivetrain elements: a free shaft, a geared clutch, a torsional spring-damper
 * between two shafts and a pitch governor. driveshaft and gear add the torque and inertia pushed
 * into them to sums that SetContinuousState clears. GetDerivatives therefore sees what was pushed
 * since the state was last set. gear forwards its side-1 pushes to side 0 only while engaged.
 * UpdateDiscrete decides engagement from the speeds and from the torque sign that GetDerivatives
 * records. gear2 and governor integrate their own state and only read the speeds they are bound
 * to.
 */
#include "simulation/engines/classic_drive.h"

#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "simulation/engines/drivetrain_port.h"

#include <cmath>

namespace
{
// Property flag words of the registrations.
constexpr uint32 kPortFunction = 0x8000000;
constexpr uint32 kShaftPort = 0x8000007;
constexpr uint32 kFriction = 4;
constexpr uint32 kGearSetting = 7;
constexpr uint32 kEfficiency = 244;

// The clutch torque per rad/s of slip and unit gain.
constexpr float64 kSlipGain = 0.1;

// Exposes the shaft's speed and its two push actions as a port that engines and gears connect to.
void RegisterDriveshaft(zvtypeinfo& type)
{
    zvproperties<driveshaft>(type)
        .Function<&driveshaft::GetRotationSpeed>("GetRotationSpeed", kShaftPort)
        .Action<&driveshaft::AddTorque>("AddTorque", kShaftPort)
        .Action<&driveshaft::AddInertia>("AddInertia", kShaftPort)
        .Variable("Friction", &driveshaft::Friction, kFriction);
}

void RegisterGear(zvtypeinfo& type)
{
    zvproperties<gear>(type)
        .Function<&gear::GetRotationSpeed1>("GetRotationSpeed1", kPortFunction)
        .Action<&gear::AddTorque1>("AddTorque1", kPortFunction)
        .Action<&gear::AddInertia1>("AddInertia1", kPortFunction)
        .Variable("AddTorque0", &gear::AddTorque0)
        .Variable("AddInertia0", &gear::AddInertia0)
        .Variable("RotationSpeed0", &gear::RotationSpeed0)
        .Variable("ReductionRatio", &gear::ReductionRatio, kGearSetting)
        .Variable("Efficiency", &gear::Efficiency, kEfficiency)
        .Variable("Centrifugal", &gear::Centrifugal)
        .Variable("CentrifugalSpeed", &gear::CentrifugalSpeed)
        .Variable("CentrifugalTorque", &gear::CentrifugalTorque)
        .Variable("FreeWheel", &gear::FreeWheel, kGearSetting);
}

void RegisterGear2(zvtypeinfo& type)
{
    zvproperties<gear2>(type)
        .Variable("AddTorque0", &gear2::AddTorque0)
        .Variable("AddTorque1", &gear2::AddTorque1)
        .Variable("RotationSpeed0", &gear2::RotationSpeed0)
        .Variable("RotationSpeed1", &gear2::RotationSpeed1)
        .Variable("K", &gear2::K)
        .Variable("D", &gear2::D)
        .Variable("I", &gear2::I);
}

void RegisterGovernor(zvtypeinfo& type)
{
    zvproperties<governor>(type)
        .Variable("SpeedControl", &governor::SpeedControl)
        .Variable("RotationSpeed", &governor::RotationSpeed)
        .Variable("InputPitch", &governor::InputPitch)
        .Variable("InputFeather", &governor::InputFeather)
        .Variable("PitchSpeed", &governor::PitchSpeed)
        .Variable("PitchMaximum", &governor::PitchMaximum)
        .Variable("PitchMinimum", &governor::PitchMinimum)
        .Variable("PitchReverse", &governor::PitchReverse)
        .Variable("PitchFeather", &governor::PitchFeather)
        .Function<&governor::GetOutput>("Output");
}
}  // namespace

ZV_REGISTER_TYPE(driveshaft, zvuniverse, RegisterDriveshaft)
ZV_REGISTER_TYPE(gear, zvuniverse, RegisterGear)
ZV_REGISTER_TYPE(gear2, zvuniverse, RegisterGear2)
ZV_REGISTER_TYPE(governor, zvuniverse, RegisterGovernor)

// ---- driveshaft ----

driveshaft::driveshaft() : zvuniverse(0, 2, 0) {}

// The count returned is the number of entries that Get/SetContinuousState exchange.
int32 driveshaft::GetStateDescriptors(uint32* words)
{
    words[0] = kStateUnboundedAngle;
    words[1] = kStateScalar;
    return 2;
}

void driveshaft::GetContinuousState(float64* y)
{
    y[0] = angle;
    y[1] = speed;
}

void driveshaft::SetContinuousState(float64, const float64* y)
{
    angle = y[0];
    speed = y[1];
    torque_sum = 0.0;
    inertia_sum = 0.0;
}

// A drag of 1 N m per rad/s that saturates at Friction.
void driveshaft::Update(float64) { torque_sum -= zvmath::ClampPassingNaN(speed, -Friction, Friction); }

void driveshaft::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = speed;
    derivatives[1] = zvdrivetrain::Acceleration(torque_sum, inertia_sum);
}

void driveshaft::RegisterOutputs(zvmodelmanager& manager)
{
    outputs.Register(manager, Name, ".RotationAngle", ".RotationSpeed");
}

void driveshaft::WriteOutputs(zvmessagepump& pump) { outputs.Write(pump, angle, speed); }

// ---- gear ----

gear::gear() : zvuniverse(0, 2, 0) {}

int32 gear::GetStateDescriptors(uint32* words)
{
    words[0] = kStateUnboundedAngle;
    words[1] = kStateScalar;
    return 2;
}

// Engaged, the own speed follows side 0.
void gear::GetContinuousState(float64* y)
{
    y[0] = angle;
    y[1] = engaged ? RotationSpeed0.Get() : speed;
}

void gear::SetContinuousState(float64, const float64* y)
{
    angle = y[0];
    speed = y[1];
    torque_sum = 0.0;
    inertia_sum = 0.0;
}

void gear::AddTorque1(float64 value)
{
    // For example, ratio 3 and efficiency 0.9 turn 10 N m into 27 N m, which is counted here and,
    // while engaged, passed on to side 0.
    const float64 torque = Efficiency * ReductionRatio * value;
    torque_sum += torque;
    if (engaged)
        AddTorque0.Set(torque);
}

void gear::AddInertia1(float64 value)
{
    const float64 inertia = ReductionRatio * value;
    inertia_sum += inertia;
    if (engaged)
        AddInertia0.Set(inertia);
}

// A disengaged centrifugal clutch slips once it turns faster than half its engagement speed.
void gear::Update(float64)
{
    // A NaN speed also returns here, and at exactly half the engagement speed the capacity would
    // be 0.
    if (engaged || !Centrifugal || !(speed > 0.5 * CentrifugalSpeed))
        return;
    // Capacity rises linearly from 0 at half CentrifugalSpeed to CentrifugalTorque at
    // CentrifugalSpeed, for example 0.5 x CentrifugalTorque at three quarters.
    const float64 capacity = (2.0 * speed / CentrifugalSpeed - 1.0) * CentrifugalTorque;
    float64 slip =
        zvmath::ClampPassingNaN((speed - RotationSpeed0.Get()) * clutch_gain * kSlipGain, -capacity, capacity);
    // A freewheel passes no torque back from side 0.
    if (FreeWheel && slip < 0.0)
        slip = 0.0;
    // The clutch torque leaves this gear's sum and goes to side 0, scaled as in AddTorque1.
    const float64 torque = Efficiency * ReductionRatio * slip;
    AddTorque0.Set(torque);
    torque_sum -= torque;
}

void gear::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = speed;
    derivatives[1] = zvdrivetrain::Acceleration(torque_sum, inertia_sum);
    // Overwritten at every evaluation, so UpdateDiscrete sees the sign from the latest one.
    negative_torque = torque_sum < 0.0;
}

void gear::UpdateDiscrete()
{
    const float64 side0 = RotationSpeed0.Get();
    // While engaged, a freewheel releases on a negative torque sum, and a centrifugal clutch
    // releases when side 0 is below its engagement speed. While disengaged, the gear engages once
    // it runs faster than side 0, and also faster than CentrifugalSpeed if it is centrifugal.
    if (engaged)
    {
        if (FreeWheel && negative_torque)
            engaged = false;
        if (Centrifugal && side0 < CentrifugalSpeed)
            engaged = false;
        negative_torque = false;
    }
    else if (Centrifugal)
        engaged = speed > side0 && speed > CentrifugalSpeed;
    else
        engaged = speed > side0;
}

// The slip gain is torque per rad/s, so it scales as a^4 b over a^-0.5, that is a^4.5 b.
void gear::Scale(float64 a, float64 b)
{
    const float64 root = std::sqrt(a);
    const float64 a4 = a * a * a * a;
    CentrifugalSpeed /= root;
    CentrifugalTorque *= a4 * b;
    clutch_gain *= a4 * root * b;
}

void gear::Initialise() { negative_torque = false; }

// ---- gear2 ----

gear2::gear2() : zvuniverse(0, 2, 0) {}

int32 gear2::GetStateDescriptors(uint32* words)
{
    // These are the twist angle between the two sides and its time integral.
    words[0] = kStateScalar;
    words[1] = kStateScalar;
    return 2;
}

void gear2::GetContinuousState(float64* y)
{
    y[0] = angle;
    y[1] = integral;
}

void gear2::SetContinuousState(float64, const float64* y)
{
    angle = y[0];
    integral = y[1];
}

void gear2::Update(float64)
{
    // For example, K = 100, a twist of 0.02, D = 1, a speed difference of 3 rad/s and I = 0 give 5
    // N m to side 0 and -5 N m to side 1.
    const float64 torque = D * (RotationSpeed1.Get() - RotationSpeed0.Get()) + K * angle + I * integral;
    AddTorque0.Set(torque);
    AddTorque1.Set(-torque);
}

void gear2::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = RotationSpeed1.Get() - RotationSpeed0.Get();
    derivatives[1] = angle;
}

void gear2::Scale(float64 a, float64 b)
{
    const float64 root = std::sqrt(a);
    const float64 a3 = a * a * a;
    K *= a3 * a * b;
    D *= a3 * a * root * b;
    I *= a3 * root * b;
}

// ---- governor ----

governor::governor() : zvuniverse(0, 1, 0) {}

int32 governor::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    return 1;
}

void governor::GetContinuousState(float64* y) { y[0] = pitch; }

void governor::SetContinuousState(float64, const float64* y) { pitch = y[0]; }

float64 governor::Target() const
{
    const float64 lever = InputPitch.Get();
    if (InputFeather.Get() > 0.5)
        return PitchFeather;
    // Above kGoverning the target jumps to PitchMaximum when the shaft runs faster than
    // SpeedControl, and to PitchMinimum otherwise.
    if (lever > kGoverning)
        return RotationSpeed.Get() > SpeedControl.Get() ? PitchMaximum : PitchMinimum;
    if (lever > 0.0)
        return lever * PitchMinimum;
    // At or below 0 the lever scales PitchReverse, so a lever of -0.5 with PitchReverse 20 gives
    // 10.
    return -(lever * PitchReverse);
}

void governor::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // There is no dead band: a pitch equal to the target gets -PitchSpeed.
    derivatives[0] = Target() > pitch ? PitchSpeed : -PitchSpeed;
}

void governor::Initialise() { pitch = PitchMinimum; }
