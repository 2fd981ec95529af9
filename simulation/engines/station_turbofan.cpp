/*
 * Station-by-station gas-turbine models of a two-spool turbofan and a single-spool turbojet.
 * Update reads the ambient air at the body, then walks the gas through the stations from intake to
 * nozzles. It sets each station's temperature, flow and power, stores the spool and pressure rates
 * in rates, and applies the thrust to the body. GetDerivatives only copies rates, so Update must
 * run after each SetContinuousState, which zeroes them. The turbojet adds fuel as an extra
 * integrated state.
 */
#include "simulation/engines/station_turbofan.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace station_gas;

// Both types share one vocabulary; the turbojet has no reverse lever.
template <typename E>
void RegisterStationEngine(zvtypeinfo& type, zvgetinput<float64> E::*reverse)
{
    using S = station_engine;
    zvproperties<E> p(type);
    p.template Function<&E::GetN1>("N1")
        .template Function<&E::GetN2>("N2")
        .template Function<&E::GetHighSpeed>("HighPressureRotationSpeed")
        .template Function<&E::GetLowSpeed>("LowPressureRotationSpeed")
        .template Action<&E::AddTorque>("AddTorque")
        .template Action<&E::AddInertia>("AddInertia")
        .Link("Body", thrust_engine::Own<E>(&thrust_engine::Body))
        .Variable("ThrottleControl", S::Shared<E>(&S::ThrottleControl));
    // Only the turbofan passes a member pointer; the turbojet passes null and so has no
    // ThrustReverseControl property.
    if (reverse)
        p.Variable("ThrustReverseControl", reverse);
    p.Variable("MaximumThrust", S::Shared<E>(&S::MaximumThrust))
        .Variable("MaximumRotationSpeed", S::Shared<E>(&S::MaximumRotationSpeed))
        .Variable("IdleRotationSpeed", S::Shared<E>(&S::IdleRotationSpeed))
        .Variable("X0", thrust_engine::Own<E>(&thrust_engine::X0))
        .Variable("Y0", thrust_engine::Own<E>(&thrust_engine::Y0))
        .Variable("Z0", thrust_engine::Own<E>(&thrust_engine::Z0))
        .Variable("R0", thrust_engine::Own<E>(&thrust_engine::R0))
        .Variable("RotationInertia", S::Shared<E>(&S::RotationInertia))
        .Variable("VectorYControl", S::Shared<E>(&S::VectorYControl))
        .Variable("VectorZControl", S::Shared<E>(&S::VectorZControl))
        .Variable("VectorYAmount", S::Shared<E>(&S::VectorYAmount))
        .Variable("VectorZAmount", S::Shared<E>(&S::VectorZAmount))
        .Variable("IdleFraction", S::Shared<E>(&S::IdleFraction))
        .template Function<&E::GetPt2>("TotalPressure2")
        .template Function<&E::GetPt23>("TotalPressure23")
        .template Function<&E::GetPt3>("TotalPressure3")
        .template Function<&E::GetPt4>("TotalPressure4")
        .template Function<&E::GetPt45>("TotalPressure45")
        .template Function<&E::GetPt5>("TotalPressure5")
        .template Function<&E::GetPt9>("TotalPressure9")
        .template Function<&E::GetTt2>("TotalTemperature2")
        .template Function<&E::GetTt3>("TotalTemperature3")
        .template Function<&E::GetTt4>("TotalTemperature4")
        .template Function<&E::GetTt45>("TotalTemperature45")
        .template Function<&E::GetTt5>("TotalTemperature5")
        .template Function<&E::GetTt9>("TotalTemperature9")
        .template Function<&E::GetT2>("Temperature2")
        .template Function<&E::GetT3>("Temperature3")
        .template Function<&E::GetT4>("Temperature4")
        .template Function<&E::GetT5>("Temperature5")
        .template Function<&E::GetT9>("Temperature9")
        .template Function<&E::GetThrust>("Thrust")
        .template Function<&E::GetExitVelocity>("ExitVelocity")
        .template Function<&E::GetCoreFlow>("HighPressureCompressorMassFlow")
        .template Function<&E::GetLowTurbinePower>("LowPressureTurbinePower")
        .template Function<&E::GetFuelFlow>("FuelFlow");
}

void RegisterTurbofan(zvtypeinfo& type) { RegisterStationEngine<turbofan>(type, &turbofan::ThrustReverseControl); }

void RegisterTurbojet(zvtypeinfo& type)
{
    RegisterStationEngine<turbojet>(type, static_cast<zvgetinput<float64> turbojet::*>(nullptr));
}

float64 Theta(float64 tt) { return tt * kInverseSeaLevelTemperature; }
float64 Delta(float64 pt) { return pt * kInverseSeaLevelPressure; }

// The temperature ratio of an ideal compression or expansion by the pressure ratio.
float64 Isentropic(float64 pressure_ratio) { return std::pow(pressure_ratio, k); }

// Ratio, exit temperature and exit pressure of a nozzle: below the critical ratio it chokes. An
// unchoked nozzle exits at ambient pressure, which also holds for one fed at or below ambient.
nozzle_flow NozzleExit(float64 pa, float64 pt, float64 tt, float64& ratio)
{
    nozzle_flow out;
    // A nozzle fed below ambient (pa > pt) stays unchoked with a ratio above 1. The callers'
    // velocity term then turns negative and is clamped to zero, so it gives no velocity and no
    // mass flow.
    ratio = pa / pt;
    if (ratio > kCriticalPressureRatio)
        out.pressure = pa;
    else
    {
        ratio = kCriticalPressureRatio;
        out.pressure = ratio * pt;
    }
    out.temperature = Isentropic(ratio) * tt;
    return out;
}

void NozzleMassFlow(nozzle_flow& out, float64 area)
{
    // Gas density from the ideal-gas law, p/(R·T), times area and exit velocity.
    out.mass_flow = out.pressure * kInverseR / out.temperature * area * out.velocity;
}
}  // namespace

ZV_REGISTER_TYPE(turbofan, zvuniverse, RegisterTurbofan)
ZV_REGISTER_TYPE(turbojet, zvuniverse, RegisterTurbojet)

// ---- the gas relations ----

float64 station_gas::CompressorFlow(float64 a, float64 surge_ratio, float64 pressure_ratio)
{
    if (pressure_ratio >= surge_ratio)
        return 0.0;
    // The flow falls from nearly a at low pressure ratios to exactly 0 at the surge ratio, with no
    // jump there. Example: a = 1, surge 3, ratio 1 gives 1 − 0.1/2.1 ≈ 0.952.
    return a - 0.1 / (0.1 / a + surge_ratio - pressure_ratio);
}

station_gas::nozzle_flow station_gas::CoreNozzle(float64 pa, float64 pt, float64 tt, float64 area)
{
    float64 r = 0.0;
    nozzle_flow out = NozzleExit(pa, pt, tt, r);
    out.velocity =
        std::sqrt(std::max(0.0, kTwoOverGammaMinusOne * (std::pow(r, -k) - 1.0)) * kGammaR * out.temperature);
    NozzleMassFlow(out, area);
    return out;
}

station_gas::nozzle_flow station_gas::FanNozzle(float64 pa, float64 pt, float64 tt, float64 area)
{
    float64 r = 0.0;
    nozzle_flow out = NozzleExit(pa, pt, tt, r);
    out.velocity = std::sqrt(std::max(0.0, (std::pow(r, -k) - 1.0) * kTwoGammaROverGammaMinusOne * out.temperature));
    NozzleMassFlow(out, area);
    return out;
}

// ---- what both types share ----

int32 station_engine::GetStateDescriptors(uint32* words)
{
    // One scalar word per state: seven for the turbofan, eight for the turbojet with its fuel.
    for (int32 i = 0; i < ny; ++i)
        words[i] = kStateScalar;
    return ny;
}

void station_engine::GetContinuousState(float64* y)
{
    y[0] = high_speed;
    y[1] = low_speed;
    y[2] = pt23;
    y[3] = pt3;
    y[4] = pt4;
    y[5] = pt45;
    y[6] = pt5;
}

void station_engine::SetContinuousState(float64, const float64* y)
{
    high_speed = y[0];
    low_speed = y[1];
    pt23 = y[2];
    pt3 = y[3];
    pt4 = y[4];
    pt45 = y[5];
    pt5 = y[6];
    // Derivatives read before the next Update are zero rather than left over from the previous
    // state; the torque and inertia sums also restart with each new state.
    std::fill(std::begin(rates), std::end(rates), 0.0);
    torque_sum = 0.0;
    inertia_sum = 0.0;
}

void station_engine::GetDerivatives(float64, const float64*, float64* derivatives)
{
    std::copy(rates, rates + kStations, derivatives);
}

// Example: a = 2, b = 1 multiplies the maximum thrust by 8.
void station_engine::Scale(float64 a, float64 b) { MaximumThrust *= a * a * a * b; }

// Registered for the instruments; the engine publishes nothing under them.
void station_engine::RegisterOutputs(zvmodelmanager& manager)
{
    angle_message = manager.GetMessageId(Name + zvstring(".RotationAngle"));
    speed_message = manager.GetMessageId(Name + zvstring(".RotationSpeed"));
    percentage_message = manager.GetMessageId(Name + zvstring(".Percentage"));
}

void station_engine::StartPressures()
{
    // Speed and command start equal, so the first fuel value in the turbofan is 0.1 − 0.002·0 =
    // 0.1.
    low_speed = 500.0;
    speed_command = 500.0;
    pt23 = 141855.0;
    pt3 = 506625.0;
    pt4 = 506625.0;
    pt45 = 202650.0;
    pt5 = 111457.50000000001;
}

station_engine::intake station_engine::Intake()
{
    intake in;
    // Needs Body and aircraft_link set; both Update methods return early without them.
    const aircraft::ambient_air ambient = aircraft_link->GetAmbientAt(Body->position);
    in.altitude = ambient.altitude;
    in.pa = ambient.pressure;
    in.ta = ambient.temperature;
    in.axis = ToWorld(x_axis);
    // Only the airspeed along the engine axis counts, for the ram rise and for the momentum drag
    // in the thrust.
    in.u = zvvec3::Dot(in.axis, Body->velocity);
    tt2 = in.ta + in.u * in.u * kRamTemperature;
    pt2 = in.pa * std::pow(tt2 / in.ta, kPressureExponent);
    return in;
}

void station_engine::MoveSpeedCommand(float64 lever)
{
    // Each call closes 0.0005 of the gap to 400 + 1600·lever (400 at idle, 2000 at full), per
    // Update call, whatever the step. Example: from 500 at full lever the command becomes 500.75.
    speed_command = speed_command + (400.0 + 1600.0 * lever - speed_command) * 0.0005;
}

float64 station_engine::SpoolRate(float64 power, float64 gain, float64 speed)
{
    // A stopped spool gets no acceleration instead of a division by zero.
    return speed == 0.0 ? 0.0 : power * gain / speed;
}

// ---- turbofan ----

turbofan::turbofan() : station_engine(kStations) {}

void turbofan::Initialise()
{
    Mount();
    high_speed = 1500.0;
    StartPressures();
}

float64 turbofan::Lever() const
{
    // The reverse lever also opens the throttle. Example: throttle 0.2 with reverse 1 gives 0.95;
    // NaN passes through the clamp.
    return zvmath::ClampPassingNaN(ThrottleControl.Get() + 0.75 * ThrustReverseControl.Get(), 0.0, 1.0);
}

void turbofan::Update(float64)
{
    if (!Body || !aircraft_link)
        return;
    const float64 lever = Lever();
    const intake in = Intake();
    const float64 theta2 = Theta(tt2);
    const float64 delta2 = Delta(pt2);

    // Fan.
    const float64 n = low_speed * 0.0005 / std::sqrt(theta2);
    const float64 fan_ratio = pt23 / pt2;
    fan_flow = delta2 / std::sqrt(theta2) * CompressorFlow(0.8 * n + 0.2, 2.0 * n + 1.0, fan_ratio) * 70.0;
    // The ideal temperature rise is divided by an efficiency that grows with speed: 0.45 at a low
    // speed of 500.
    tt23 = tt2 + tt2 * (Isentropic(fan_ratio) - 1.0) / (0.3 + 0.0003 * low_speed);
    fan_power = (tt23 - tt2) * fan_flow * kCp;

    // High-pressure compressor.
    const float64 theta23 = Theta(tt23);
    const float64 nh = high_speed * 0.0003333333333333333 / std::sqrt(theta23);
    const float64 compressor_ratio = pt3 / pt23;
    core_flow =
        Delta(pt23) / std::sqrt(theta23) * CompressorFlow(0.8 * nh + 0.2, 12.0 * nh + 1.0, compressor_ratio) * 10.0;
    tt3 = tt23 + tt23 * (Isentropic(compressor_ratio) - 1.0) * 1.1111111111111112;
    compressor_power = (tt3 - tt23) * core_flow * kCp;

    // Burner: the fuel follows the speed command, the burner exit stays within 702.7 .. 1234 K.
    pt4 = 0.95 * pt3;
    MoveSpeedCommand(lever);
    // Fuel rises by 0.002 per unit the low spool lags its command. Example: 50 below gives 0.2,
    // and the clamp keeps it within 0..1.
    fuel = zvmath::ClampPassingNaN(0.1 - 0.002 * (low_speed - speed_command), 0.0, 1.0);
    tt4 = tt3 + fuel * kFuelHeating / (core_flow + 1.0);
    if (tt4 > 1234.0)
    {
        // When a temperature limit binds, the fuel is recomputed as the amount that gives exactly
        // that limit, overriding the speed loop.
        fuel = (1234.0 - tt3) * (core_flow + 1.0) * kInverseFuelHeating;
        tt4 = 1234.0;
    }
    if (tt4 < 702.7)
    {
        fuel = (702.7 - tt3) * (core_flow + 1.0) * kInverseFuelHeating;
        tt4 = 702.7;
    }

    // High-pressure turbine.
    const float64 theta4 = Theta(tt4);
    const float64 high_ratio = pt4 / pt45;
    // Speed-dependent threshold: above it the flow coefficient rises toward 1.7, and below it it
    // stays at 0.1. Example: 0.1 above the line gives 0.1·1.7/0.2 = 0.85.
    const float64 line = high_speed * 0.0006666666666666666 / std::sqrt(theta4) + 1.0;
    const float64 c4 = high_ratio > line ? (high_ratio - line) * 1.7 / ((high_ratio - line) + 0.1) : 0.1;
    high_turbine_flow = Delta(pt4) / std::sqrt(theta4) * c4;
    tt45 = tt4 - 0.9 * tt4 * (1.0 - Isentropic(1.0 / high_ratio));
    high_turbine_power = (tt4 - tt45) * high_turbine_flow * kCp;

    // Low-pressure turbine. The flow law has a pole at a pressure ratio of 0.9: there and below
    // the turbine passes nothing.
    const float64 low_ratio = pt45 / pt5;
    // Between 0.9 and 1 the coefficient is negative, so flow runs backwards. Example: a ratio of
    // 1.1 gives 0.1·6/0.2 = 3.
    const float64 c5 = low_ratio > 0.9 ? (low_ratio - 1.0) * 6.0 / ((low_ratio - 1.0) + 0.1) : 0.0;
    low_turbine_flow = Delta(pt45) / std::sqrt(Theta(tt45)) * c5;
    const float64 efficiency = 0.2 + 0.0004 * low_speed;
    tt5 = tt45 - efficiency * tt45 * (1.0 - Isentropic(1.0 / low_ratio));
    // Station 9 copies station 5; only its static temperature comes from the nozzle.
    tt9 = tt5;
    pt9 = pt5;
    low_turbine_power = (tt45 - tt5) * low_turbine_flow * kCp;

    // Nozzles.
    const nozzle_flow core = CoreNozzle(in.pa, pt5, tt5, 0.08);
    const nozzle_flow fan = FanNozzle(in.pa, pt23, tt23, 0.13);
    t9 = core.temperature;
    exit_velocity = core.velocity;
    // Momentum thrust plus pressure thrust for each nozzle. The areas 0.08 and 0.13 must match the
    // ones passed to the nozzles above.
    thrust = core.mass_flow * (core.velocity - in.u) + (core.pressure - in.pa) * 0.08 +
             fan.mass_flow * (fan.velocity - in.u) + (fan.pressure - in.pa) * 0.13;

    // Spool acceleration is the net turbine power over speed. The pressures follow the mass
    // imbalance into each volume, and pt23 also loses the bypass nozzle's flow. rates[4] is never
    // set, so pt4 holds its zeroed rate and is set directly from pt3 above.
    rates[0] = SpoolRate(high_turbine_power - compressor_power, 10.0, high_speed);
    rates[1] = SpoolRate(low_turbine_power - fan_power, 10.0, low_speed);
    rates[2] = (fan_flow - core_flow - fan.mass_flow) * 100000.0;
    rates[3] = (core_flow - high_turbine_flow) * 1000000.0;
    rates[5] = (high_turbine_flow - low_turbine_flow) * 100000.0;
    rates[6] = (low_turbine_flow - core.mass_flow) * 100000.0;

    // The body has not moved since the intake looked.
    const float64 scale = (in.altitude * kForcePerAltitude + kForceAtSeaLevel) * MaximumThrust * thrust;
    zvvector3d force = zvvec3::Scale(in.axis, scale);
    // Reversers deflect the flow forwards and lose half of it.
    if (ThrustReverseControl.Get() > 0.01)
        force = zvvec3::Scale(force, -0.5);
    ApplyForce(force);
}

// ---- turbojet ----

turbojet::turbojet() : station_engine(kStations + 1) { fuel = 0.001; }

void turbojet::GetContinuousState(float64* y)
{
    station_engine::GetContinuousState(y);
    // Fuel is appended after the shared stations, so the shared indices stay the same as in the
    // turbofan.
    y[kStations] = fuel;
}

void turbojet::SetContinuousState(float64 time, const float64* y)
{
    station_engine::SetContinuousState(time, y);
    fuel = y[kStations];
}

void turbojet::GetDerivatives(float64, const float64*, float64* derivatives)
{
    std::copy(rates, rates + kStations + 1, derivatives);
}

void turbojet::Initialise()
{
    Mount();
    high_speed = 800.0;
    StartPressures();
    fuel = 0.0;
}

float64 turbojet::FuelRate(float64 lever) const
{
    // Fuel acceleration: with a lever of 1 at 3000 it is 0.3·0.02 = 0.006. Above 1020 K it drops
    // by 0.1 per degree, and below 473 K it gains 0.5.
    float64 rate = 0.3 * (0.4 + 0.62 * lever - high_speed * 0.0003333333333333333);
    if (tt45 > 1020.0)
        rate += 0.1 * (1020.0 - tt45);
    if (tt45 < 473.0)
        rate += 0.5;
    return rate;
}

void turbojet::Update(float64)
{
    if (!Body || !aircraft_link)
        return;
    const float64 lever = zvmath::ClampPassingNaN(ThrottleControl.Get(), 0.0, 1.0);
    const intake in = Intake();
    // Read before this update's turbine overwrites the exit temperature.
    rates[kStations] = FuelRate(lever);

    // No fan: the compressor takes the intake's air.
    pt23 = pt2;
    tt23 = tt2;
    const float64 theta23 = Theta(tt23);
    const float64 nh = high_speed * 0.0003333333333333333 / std::sqrt(theta23);
    const float64 compressor_ratio = pt3 / pt23;
    // The flow ceiling 1.1·nh has no offset, so a stopped spool passes no air.
    core_flow = Delta(pt23) / std::sqrt(theta23) * CompressorFlow(1.1 * nh, 8.0 * nh + 1.0, compressor_ratio) * 26.8;
    tt3 = tt23 + tt23 * (Isentropic(compressor_ratio) - 1.0) * 1.1764705882352942;
    compressor_power = (tt3 - tt23) * core_flow * kCp;

    // Burner on the fuel state; the speed command is kept moving though nothing reads it here.
    pt4 = 0.95 * pt3;
    MoveSpeedCommand(lever);
    // The temperature rise comes from the integrated fuel state, not from the speed command.
    tt4 = tt3 + fuel * kFuelHeating / (core_flow + 1.0);

    // Turbine.
    const float64 theta4 = Theta(tt4);
    const float64 ratio = pt4 / pt45;
    const float64 line = high_speed * 0.0006666666666666666 / std::sqrt(theta4) + 1.0;
    const float64 c4 = ratio > line ? (ratio - line) * 10.0 / ((ratio - line) + 0.1) : 0.1;
    high_turbine_flow = Delta(pt4) / std::sqrt(theta4) * c4;
    tt45 = tt4 - 0.85 * tt4 * (1.0 - Isentropic(1.0 / ratio));
    high_turbine_power = (tt4 - tt45) * high_turbine_flow * kCp;

    // No low-pressure turbine: the nozzle takes the turbine's exit gas.
    pt5 = pt45;
    pt9 = pt45;
    tt5 = tt45;
    tt9 = tt45;
    low_turbine_flow = 0.0;
    low_turbine_power = 0.0;

    const nozzle_flow nozzle = CoreNozzle(in.pa, pt45, tt45, 0.0855);
    t9 = nozzle.temperature;
    exit_velocity = nozzle.velocity;
    thrust = nozzle.mass_flow * (nozzle.velocity - in.u) + (nozzle.pressure - in.pa) * 0.0855;

    // Only the spool, pt3 and pt45 have rates here. low_speed keeps its start value, and pt23, pt4
    // and pt5 are set directly each Update.
    rates[0] = SpoolRate(high_turbine_power - compressor_power, 2.0, high_speed);
    rates[3] = (core_flow - high_turbine_flow) * 1000000.0;
    rates[5] = (high_turbine_flow - nozzle.mass_flow) * 100000.0;

    // Pushes along the intake axis by the nozzle thrust alone.
    ApplyForce(zvvec3::Scale(in.axis, thrust));
}
