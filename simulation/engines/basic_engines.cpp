/*
 * Registers three shaft engine types and implements their per-step torque, their size scaling and
 * their outputs. Each Update reads RotationSpeed, turns the lever and the speed into one torque
 * and hands it to PushToShaft. A damaged engine, or an enginebasic with a cut lever, gets a
 * braking torque proportional to its inertia and speed instead. enginebasic prepares its curve in
 * two steps: Initialise repairs the curve and takes its peak as PowerMax, and PostInitialise
 * rescales the curve to PowerMax.
 */
#include "simulation/engines/basic_engines.h"

#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"

#include <cmath>

namespace
{
// A stopped engine spins its own inertia down with a time constant of 0.01 s.
constexpr float64 kStopRate = 100.0;
// A curve that says less than this at its first point would start the engine with nothing.
constexpr float64 kLowestFirstPower = 0.1;
// This is the power the first curve point is given when it was below kLowestFirstPower.
constexpr float64 kFirstPower = 1.0;
// The engine's torque is divided by at least this speed.
constexpr float64 kLowestDivisorSpeed = 1.0;

void RegisterEngineBasic(zvtypeinfo& type)
{
    using E = enginebasic;
    zvproperties<E>(type)
        .Variable("ThrottleControl", &E::ThrottleControl)
        .Variable("PowerMax", &E::PowerMax)
        .Variable("TorqueMax", &E::TorqueMax)
        .Variable("RotationSpeed", shaft_engine::Own<E>(&shaft_engine::RotationSpeed))
        .Variable("RotationInertia", shaft_engine::Own<E>(&shaft_engine::RotationInertia))
        .Variable("ThrottleIdle", &E::ThrottleIdle)
        .Variable("ThrottleCut", &E::ThrottleCut)
        .Variable("AddTorque", shaft_engine::Own<E>(&shaft_engine::AddTorque))
        .Variable("AddInertia", shaft_engine::Own<E>(&shaft_engine::AddInertia))
        .Variable("FuelAmount", &E::FuelAmount)
        .Variable("FuelNormal", &E::FuelNormal)
        .Variable("AddCapacity", &E::AddCapacity)
        .List("TorqueCurve", &E::TorqueCurve)
        .Variable("TorqueFrictionLoss", &E::TorqueFrictionLoss)
        .Function<&E::GetRotationSpeed>("GetRotationSpeed")
        .Function<&E::GetThrottle>("GetThrottle")
        .Action<&E::Damage>("Damage");
}

// Registers the same names as enginebasic except ThrottleCut, TorqueCurve and TorqueFrictionLoss.
void RegisterEngineTurbine(zvtypeinfo& type)
{
    using E = engineturbine;
    zvproperties<E>(type)
        .Variable("ThrottleControl", &E::ThrottleControl)
        .Variable("PowerMax", &E::PowerMax)
        .Variable("TorqueMax", &E::TorqueMax)
        .Variable("RotationSpeed", shaft_engine::Own<E>(&shaft_engine::RotationSpeed))
        .Variable("RotationInertia", shaft_engine::Own<E>(&shaft_engine::RotationInertia))
        .Variable("ThrottleIdle", &E::ThrottleIdle)
        .Variable("AddTorque", shaft_engine::Own<E>(&shaft_engine::AddTorque))
        .Variable("AddInertia", shaft_engine::Own<E>(&shaft_engine::AddInertia))
        .Variable("FuelAmount", &E::FuelAmount)
        .Variable("FuelNormal", &E::FuelNormal)
        .Variable("AddCapacity", &E::AddCapacity)
        .Function<&E::GetRotationSpeed>("GetRotationSpeed")
        .Function<&E::GetThrottle>("GetThrottle")
        .Action<&E::Damage>("Damage");
}

void RegisterEngineElectric(zvtypeinfo& type)
{
    using E = engineelectric;
    zvproperties<E>(type)
        .Variable("I0", &E::I0)
        .Variable("U0", &E::U0)
        .Variable("Ns", &E::Ns)
        .Variable("Ri", &E::Ri)
        .Variable("Brake", &E::Brake)
        .Variable("ThrottleControl", &E::ThrottleControl)
        .Variable("RotationSpeed", shaft_engine::Own<E>(&shaft_engine::RotationSpeed))
        .Variable("RotationInertia", shaft_engine::Own<E>(&shaft_engine::RotationInertia))
        .Variable("AddTorque", shaft_engine::Own<E>(&shaft_engine::AddTorque))
        .Variable("AddInertia", shaft_engine::Own<E>(&shaft_engine::AddInertia))
        .Function<&E::GetRotationSpeed>("GetRotationSpeed")
        .Action<&E::Damage>("Damage");
}

// The lever mapped from -1..1 to 0..1 for the cockpit.
float64 LeverPosition(float64 lever) { return (lever + 1.0) * 0.5; }
}  // namespace

ZV_REGISTER_TYPE(enginebasic, zvuniverse, RegisterEngineBasic)
ZV_REGISTER_TYPE(engineturbine, zvuniverse, RegisterEngineTurbine)
ZV_REGISTER_TYPE(engineelectric, zvuniverse, RegisterEngineElectric)

// ---- enginebasic ----

enginebasic::enginebasic() : shaft_engine(0) { RotationInertia = 0.01; }

// Only a value whose magnitude exceeds 0.1 counts as damage, so 0.1 does not count but -0.2 does.
bool enginebasic::DamagedBy(float64 value) const { return std::fabs(value) > 0.1; }

float64 enginebasic::CurvePeak() const
{
    // Because the search starts at 0, an empty curve, or one with no positive power, reports 0.
    float64 peak = 0.0;
    for (const zvvector2d& point : TorqueCurve)
        if (point.y > peak)
            peak = point.y;
    return peak;
}

void enginebasic::Initialise()
{
    // Fewer than two points make no curve: a flat one over every speed an engine reaches.
    bool corrected = false;
    // The replacement's first point then also fails the next test, so the curve ends as 1 W at 1
    // rad/s falling to 0 W at 100001 rad/s, and PowerMax becomes 1.
    if (TorqueCurve.count < 2)
    {
        TorqueCurve.Clear();
        TorqueCurve.Append(zvvector2d{1.0, 0.0});
        TorqueCurve.Append(zvvector2d{100001.0, 0.0});
        corrected = true;
    }
    if (TorqueCurve[0].y < kLowestFirstPower)
    {
        TorqueCurve[0].y = kFirstPower;
        corrected = true;
    }
    // Named by the first point's power, the one value both corrections leave behind.
    if (corrected)
        LogCorrectedSetting("TorqueCurve", TorqueCurve[0].y);
    // PowerMax is overwritten here, so PostInitialise's factor is 1 unless PowerMax changes
    // between the two calls.
    PowerMax = CurvePeak();
}

void enginebasic::PostInitialise()
{
    // A curve without a positive power has no peak to scale to.
    const float64 peak = CurvePeak();
    if (peak == 0.0)
        return;
    // For example, a 1500 W peak with PowerMax 3000 W doubles every point's power and leaves the
    // speeds as they are.
    const float64 factor = PowerMax / peak;
    for (zvvector2d& point : TorqueCurve)
        point.y *= factor;
}

void enginebasic::Update(float64)
{
    const float64 w = RotationSpeed.Get();
    // The cut works only when ThrottleCut is below kCutActive, so the default of 0 never cuts.
    // With ThrottleCut at -0.5, a lever at -0.6 stops the engine.
    if (damaged || (ThrottleCut < kCutActive && ThrottleControl.Get() < ThrottleCut))
    {
        // With the default inertia of 0.01 and w = 200 rad/s, this pushes -200 N m.
        PushToShaft(-kStopRate * RotationInertia * w);
        return;
    }
    // Written so that a lever that is not a number idles too.
    float64 t = ThrottleControl.Get();
    if (!(t >= ThrottleIdle))
        t = ThrottleIdle;
    if (t > 1.0)
        t = 1.0;
    const float64 power = zvmath::InterpolatePiecewiseLinear(w, TorqueCurve);
    // Keeps the division finite at standstill and when turning backwards: below 1 rad/s the power
    // is divided by 1.
    const float64 wm = w > kLowestDivisorSpeed ? w : kLowestDivisorSpeed;
    // For example, a lever of 0.25, P = 1000 W, w = 100 rad/s and the default friction give k =
    // 0.1 and a torque of 0.5 x (10 + 0.1) - 0.1 = 4.95 N m.
    const float64 k = wm * TorqueFrictionLoss;
    // The friction is always taken off in full; at full throttle the shaft gets P / wm.
    PushToShaft(std::sqrt(t) * (power / wm + k) - k);
}

// Speeds scale by 1 / sqrt(a), torques by a^4 b and power by a^3.5 b. For example, a = 4 and b = 1
// multiply power by 128, halve the curve speeds and multiply TorqueMax by 256.
void enginebasic::Scale(float64 a, float64 b)
{
    const float64 root = std::sqrt(a);
    const float64 a4 = a * a * a * a;
    const float64 power_factor = a * a * a * root * b;
    PowerMax *= power_factor;
    RotationInertia *= a4 * a * b;
    TorqueMax *= a4 * b;
    for (zvvector2d& point : TorqueCurve)
    {
        point.y *= power_factor;
        point.x /= root;
    }
    TorqueFrictionLoss *= a4 * root * b;
}

void enginebasic::RegisterOutputs(zvmodelmanager& manager)
{
    outputs.Register(manager, Name, ".RPM", ".ThrottlePosition");
}

void enginebasic::WriteOutputs(zvmessagepump& pump)
{
    outputs.Write(pump, RotationSpeed.Get(), LeverPosition(ThrottleControl.Get()));
}

// ---- engineturbine ----

engineturbine::engineturbine() : shaft_engine(0) { RotationInertia = 100.0; }

void engineturbine::Update(float64)
{
    const float64 w = RotationSpeed.Get();
    if (damaged)
    {
        PushToShaft(-kStopRate * RotationInertia * w);
        return;
    }
    const float64 u = ThrottleControl.Get();
    // Above 1000 rad/s the torque is lever x 7000 W / w, and below that it is held at lever x 7 N
    // m, which the upper branch also gives at exactly 1000 rad/s. The lever is not clamped, so a
    // negative lever gives a negative torque.
    PushToShaft(w > kLowestSpeed ? u * kPower / w : u * kPower * 0.001);
}

// Only the stored settings and the inertia change, because Update's torque comes from kPower and
// kLowestSpeed.
void engineturbine::Scale(float64 a, float64 b)
{
    const float64 a4 = a * a * a * a;
    PowerMax *= std::sqrt(a) * a * a * a * b;
    TorqueMax *= a4 * b;
    RotationInertia *= a4 * a * b;
}

void engineturbine::RegisterOutputs(zvmodelmanager& manager)
{
    outputs.Register(manager, Name, ".RPM", ".ThrottlePosition");
}

void engineturbine::WriteOutputs(zvmessagepump& pump)
{
    // Unlike the other two engines, this one writes the lever as given rather than mapped to 0..1.
    outputs.Write(pump, RotationSpeed.Get(), ThrottleControl.Get());
}

// ---- engineelectric ----

engineelectric::engineelectric() : shaft_engine(0) { RotationInertia = 4e-08; }

void engineelectric::Initialise() { damaged = false; }

// The settings are taken as given: Ns and Ri must not be 0.
void engineelectric::Update(float64)
{
    const float64 w = RotationSpeed.Get();
    float64 u = ThrottleControl.Get();
    // NaN, negative levers and damage all give 0 V, but the back EMF still produces torque from
    // the speed.
    if (!(u >= 0.0) || damaged)
        u = 0.0;
    if (u > 1.0)
        u = 1.0;
    // The current is the applied voltage minus the back EMF w / Ns, divided by Ri. With the
    // defaults at full lever and w = 0 this is 200 A, minus I0 gives 199 A, which yields 1.99 N m.
    float64 current = (u * U0 - w / Ns) / Ri;
    // The no-load current opposes the rotation.
    current = w >= 0.0 ? current - I0 : current + I0;
    float64 torque = (1.0 / Ns) * current;
    if (!Brake)
    {
        // At full lever and w = 1500 the current is -101 A and the torque -1.01 N m, which this
        // floor raises to -0.04 N m.
        const float64 lowest = -kBrakeLimit * I0 / Ns;
        if (torque < lowest)
            torque = lowest;
    }
    PushToShaft(torque);
}

// Keeps U0 x I0 scaling like power (a^3.5 b) and Ns x U0 like speed (a^-0.5).
void engineelectric::Scale(float64 a, float64 b)
{
    const float64 root_a = std::sqrt(a);
    const float64 root_b = std::sqrt(b);
    const float64 inverse = 1.0 / a;
    U0 *= root_a * a * root_b;
    Ns *= inverse * inverse / root_b;
    I0 *= a * a * root_b;
    Ri /= root_a;
    RotationInertia *= a * a * a * a * a * b;
}

void engineelectric::RegisterOutputs(zvmodelmanager& manager)
{
    outputs.Register(manager, Name, ".RotationSpeed", ".ThrottlePosition");
}

void engineelectric::WriteOutputs(zvmessagepump& pump)
{
    outputs.Write(pump, RotationSpeed.Get(), LeverPosition(ThrottleControl.Get()));
}
