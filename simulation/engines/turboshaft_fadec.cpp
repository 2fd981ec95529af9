/*
 * Runs the engine control as a model element with eleven continuous and eight discrete values.
 * Update reads the inputs and computes the fuel target: a torque-demand schedule, underspeed
 * protection, minimum-fuel and NH-topping limits, and the start schedule. It stores the rates of
 * the fuel command, torque target and torque trim. GetDerivatives hands those stored rates to the
 * integrator, together with first-order lags on NH, NP, ITT and torque fraction, so Update must
 * run before it in each step. DetectEvents drives the start, relight, abort and cut-off flags,
 * which the next Update reads, and TriggerStart, CancelStart and Refresh change the same flags
 * directly.
 */
#include "simulation/engines/turboshaft_fadec.h"

#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aircraft.h"

#include <algorithm>
#include <cmath>

namespace
{
// Flag word registered with Value and NHUndergoverning, the two registered members that are also
// continuous states.
constexpr uint32 kRunningValue = 0x200000;

constexpr float64 kStandardPressure = 101325.0;     // Pa
constexpr float64 kStandardTemperature = 288.15;    // K
constexpr float64 kFreezingTemperature = 273.15;    // the filtered ITT of a control without power
constexpr float64 kInverseSeaLevelDensity = 0.8163265306122448;  // 1 / 1.225
// Fuel flows are multiplied by (rho / 1.225)^0.2857; at half the sea-level density the factor is
// 0.5^0.2857 ≈ 0.82.
constexpr float64 kDensityExponent = 0.2857;
// Propeller speeds, rad/s.
constexpr float64 kUnderspeedReference = 69.11;
// Upper clamp of NP in the reverse torque limit; kUnderspeedReference is the lower clamp.
constexpr float64 kReverseSpeedHigh = 99.48;
// In flight, below this speed with a blade pitch above 1.0, the torque demand is capped at 0.5.
constexpr float64 kLowPropellerSpeed = 47.12;
// Underspeed protection acts only below this speed.
constexpr float64 kUnderspeedLimit = 87.96459430051421;
// NP is clamped to 89.012..106.814 and multiplied by the factor, so j runs from about 0.833 to
// 1.0. The fuel schedule's speed term (1 - j) x 0.2 + j then runs from about 0.867 to 1.
constexpr float64 kScheduleSpeedLow = 89.012;
constexpr float64 kScheduleSpeedHigh = 106.814;
constexpr float64 kScheduleSpeedFactor = 0.009362068642687288;
// Start sequence, NH fractions and seconds.
constexpr float64 kIgnitionNH = 0.05;
// No fuel below this NH. Relight and the start fuel gate also need NH above it.
constexpr float64 kFuelNH = 0.08;
constexpr float64 kStartCompleteNH = 0.5;
// On the ground, a start that has not lit after this many seconds of start_timer is aborted.
constexpr float64 kLightOffTime = 16.0;
// On the ground, a start still below kStartCompleteNH after this long is aborted as hung.
constexpr float64 kHungStartTime = 70.0;

void RegisterTurboshaftFadec(zvtypeinfo& type)
{
    using c = turboshaft_fadec;
    zvproperties<c>(type)
        .Variable("InputEnable", &c::InputEnable)
        .Variable("NHUndergoverning", &c::NHUndergoverning, kRunningValue)
        .Variable("Value", &c::Value, kRunningValue)
        .Variable("InputTorque", &c::InputTorque)
        .Variable("InputNH", &c::InputNH)
        .Variable("InputNP", &c::InputNP)
        .Variable("InputITT", &c::InputITT)
        .Variable("InputBurning", &c::InputBurning)
        .Variable("StaticTemperature", &c::StaticTemperature)
        .Variable("StaticPressure", &c::StaticPressure)
        .Variable("TotalPressure", &c::TotalPressure)
        .Variable("InputTotalTemperature", &c::InputTotalTemperature)
        .Variable("InputTargetTorqueFraction", &c::InputTargetTorqueFraction)
        .Variable("InputTargetRotationSpeed", &c::InputTargetRotationSpeed)
        .Variable("InputTargetBladePitch", &c::InputTargetBladePitch)
        .Variable("InputUndergoverningActive", &c::InputUndergoverningActive)
        .Variable("InputPowerLever", &c::InputPowerLever)
        .Variable("InputFeather", &c::InputFeather)
        .Variable("InputStart", &c::InputStart)
        .Variable("InputCutOff", &c::InputCutOff)
        .Variable("InputIgnition", &c::InputIgnition)
        .Variable("InputGround", &c::InputGround)
        .Action<&c::TriggerStart>("TriggerStart")
        .Action<&c::CancelStart>("CancelStart")
        .Variable("EventStarterCutOut", &c::EventStarterCutOut)
        .Variable("DesignTorque", &c::DesignTorque)
        .Variable("UndergoverningSpeed", &c::UndergoverningSpeed)
        .Variable("NHIdleFraction", &c::NHIdleFraction)
        .Variable("NHMaxFraction", &c::NHMaxFraction)
        .Variable("MaximumStartITT", &c::MaximumStartITT)
        .Function<&c::Output>("Output")
        .Function<&c::OutputTorqueFraction>("OutputTorqueFraction")
        .Function<&c::OutputTorqueFractionMaximum>("OutputTorqueFractionMaximum")
        .Function<&c::OutputTorqueFractionNormal>("OutputTorqueFractionNormal")
        .Function<&c::OutputTorqueFractionClimb>("OutputTorqueFractionClimb")
        .Function<&c::OutputTorqueFractionCruise>("OutputTorqueFractionCruise")
        .Function<&c::OutputTorqueFractionReverse>("OutputTorqueFractionReverse")
        .Function<&c::OutputIgnition0>("OutputIgnition0")
        .Function<&c::OutputIgnition1>("OutputIgnition1")
        .Function<&c::OutputStart>("OutputStart")
        .Variable("TorqueError", &c::TorqueError);
}

// The rounded igniter selection of a stored state; a value no integer holds restarts at 1.
int32 IgniterSelection(float64 value)
{
    // Adding 0.5 before the truncation rounds positive values: 0.6 gives 1 and 0.4 gives 0. NaN
    // fails both comparisons below and gives 1.
    const float64 rounded = value + 0.5;
    if (!(rounded > -2147483649.0 && rounded < 2147483648.0))
        return 1;
    return zvmath::TruncateInt32(rounded);
}
}  // namespace

ZV_REGISTER_TYPE(turboshaft_fadec, zvuniverse, RegisterTurboshaftFadec)

turboshaft_fadec::turboshaft_fadec() : zvuniverse(1, kContinuousStates, 8)
{
    // Constant values for inputs that are left unconnected: sea-level standard air, underspeed
    // protection on, ignition on, no cut-off, and in flight.
    StaticTemperature.SetConstant(kStandardTemperature);
    StaticPressure.SetConstant(kStandardPressure);
    TotalPressure.SetConstant(kStandardPressure);
    InputTotalTemperature.SetConstant(kStandardTemperature);
    InputUndergoverningActive.SetConstant(1.0);
    InputCutOff.SetConstant(0.0);
    InputIgnition.SetConstant(1.0);
    InputGround.SetConstant(0.0);
}

int32 turboshaft_fadec::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < kContinuousStates; ++i)
        words[i] = kStateScalar;
    return kContinuousStates;
}

// Every state is written, the spares as 0, so that a gather and scatter keeps NHUndergoverning.
void turboshaft_fadec::GetContinuousState(float64* y)
{
    // Slots 1 and 9 are spares. Their derivatives are always 0.
    y[0] = filtered_nh;
    y[1] = 0.0;
    y[2] = filtered_np;
    y[3] = filtered_itt;
    y[4] = filtered_torque_fraction;
    y[5] = Value;
    y[6] = torque_target;
    y[7] = TorqueError;
    y[8] = NHUndergoverning;
    y[9] = 0.0;
    y[10] = start_timer;
}

void turboshaft_fadec::SetContinuousState(float64, const float64* y)
{
    filtered_nh = y[0];
    filtered_np = y[2];
    filtered_itt = y[3];
    filtered_torque_fraction = y[4];
    // A negative fuel command, for example from a start schedule held below zero by a hot ITT, is
    // stored as 0.
    Value = y[5] < 0.0 ? 0.0 : y[5];
    torque_target = y[6];
    TorqueError = y[7];
    // NHUndergoverning has a zero derivative, so it changes only through a state set, which holds
    // it to -0.1..0.5.
    NHUndergoverning = zvmath::ClampPassingNaN(y[8], -0.1, 0.5);
    start_timer = y[10];
}

void turboshaft_fadec::Update(float64)
{
    if (!Enabled())
    {
        // Disabled: the limits and the other rates keep their values from the last enabled update,
        // and fuel_rate is set to pull the command to zero.
        fuel_rate = -2.0 * Value;
        return;
    }
    // Torque fraction q is InputTorque / DesignTorque.
    const float64 q = OutputTorqueFraction();
    const float64 nh = InputNH.Get();
    const float64 np = InputNP.Get();
    const bool ground = InputGround.Get() > 0.5;
    const bool burning = InputBurning.Get() > 0.5;
    // These use the same gain of 10/s as the lags in GetDerivatives. nh_rate feeds the minimum and
    // topping limits, and torque_fraction_rate gates the trim.
    const float64 nh_rate = 10.0 * (nh - filtered_nh);
    const float64 torque_fraction_rate = 10.0 * (q - filtered_torque_fraction);

    // Torque demand: none for a feathered or coarse propeller, at most half while a coarse
    // propeller turns slowly in flight.
    const float64 blade_pitch = InputTargetBladePitch.Get();
    float64 demand = 0.0;
    if (!(blade_pitch > 1.3 || InputFeather.Get() > 0.1))
    {
        demand = InputTargetTorqueFraction.Get();
        if (!ground && np < kLowPropellerSpeed && blade_pitch > 1.0)
            demand = std::min(demand, 0.5);
    }

    // Torque fraction limits over the pressure drop from sea level; reverse holds rated power.
    const float64 pressure_drop = kStandardPressure - StaticPressure.Get();
    // At sea level 1.2737 is clamped to 1.0. The maximum falls below 1 once the pressure drop
    // passes about 24,660 Pa; at a 30,000 Pa drop it is 0.941.
    torque_fraction_maximum = zvmath::ClampPassingNaN(1.2737 - 0.0000111 * pressure_drop, 0.0, 1.0);
    torque_fraction_normal = 0.9 * torque_fraction_maximum;
    // Climb is capped at 0.87 until the drop passes 37,500 Pa. Cruise is climb x 18/17 capped at
    // 0.85: at 0.87 climb, cruise is 0.85.
    torque_fraction_climb = std::min(1.2 - 0.0000088 * pressure_drop, 0.87);
    torque_fraction_cruise = std::min(torque_fraction_climb * 1.0588235294117647, 0.85);
    // Reverse is the rated power over the design torque at NP. At NP 99.48 this gives 1118549.8 /
    // (99.48 x 35404.6) ≈ 0.318. At 69.11 it gives 0.457, clamped to 0.35.
    torque_fraction_reverse = zvmath::ClampPassingNaN(
        kRatedPower / (zvmath::ClampPassingNaN(np, kUnderspeedReference, kReverseSpeedHigh) * DesignTorque), 0.0, 0.35);

    // Fuel flows scale with the air density.
    const float64 density =
        aircraft_link ? aircraft_link->GetDensityAt(aircraft_link->GetPosition()) : 1.0 / kInverseSeaLevelDensity;
    // Without an aircraft link the density is 1.225, giving a factor of 1.
    const float64 density_factor = std::pow(density * kInverseSeaLevelDensity, kDensityExponent);

    // The trim creeps towards the demand only while the torque is steady and close to it.
    const float64 miss = demand - q;
    // The proportional part 0.5 x miss fades out as |miss| reaches 0.1 and as |torque rate|
    // reaches 0.01/s. For a miss of 0.05 at steady torque: 0.5 x 0.05 x 0.5 = 0.0125. Only a
    // positive TorqueError adds the subtracted leak.
    const float64 trim = 0.5 * miss * zvmath::ClampPassingNaN(1.0 - 10.0 * std::fabs(miss), 0.0, 1.0) *
                             zvmath::ClampPassingNaN(1.0 - 100.0 * std::fabs(torque_fraction_rate), 0.0, 1.0) -
                         zvmath::ClampPassingNaN(TorqueError * std::fabs(miss), 0.0, 1.0);
    // The band is 0 up to q = 0.1 and the full 0.1 from q = 0.2; at q = 0.15 it is 0.05. Outside
    // the band the trim is driven back at 0.2/s.
    const float64 trim_band = zvmath::ClampPassingNaN(q - 0.1, 0.0, 0.1);
    if (TorqueError > trim_band)
        torque_trim_rate = -0.2;
    else if (TorqueError < -trim_band)
        torque_trim_rate = 0.2;
    else
        torque_trim_rate = trim;

    // The target follows the demand at 6/s, rising at most 0.3/s and falling at most 0.5/s.
    torque_target_rate = zvmath::ClampPassingNaN(6.0 * (demand - torque_target), -0.5, 0.3);

    // Fuel for the trimmed torque target, rising with the propeller speed.
    const float64 u = torque_target + TorqueError;
    const float64 j = zvmath::ClampPassingNaN(np, kScheduleSpeedLow, kScheduleSpeedHigh) * kScheduleSpeedFactor;
    // At u = 1 and j = 1: 0.2784 - 0.0464 + 0.035 = 0.267 before the density factor.
    float64 fuel = ((0.2784 * u - 0.046400000000000004 * (u * u)) * ((1.0 - j) * 0.2 + j) + 0.035) * density_factor;

    // Underspeed protection.
    if (InputUndergoverningActive.Get() > 0.5 && np < kUnderspeedLimit)
    {
        // The lever term saturates at a power lever of 0.2. With the lever there and NP steady at
        // kUnderspeedReference, protection is 0.013 + 0.051 = 0.064.
        const float64 lever = zvmath::ClampPassingNaN(5.0 * InputPowerLever.Get(), 0.0, 1.0);
        const float64 protection =
            (0.013 * (lever * lever) +
             zvmath::ClampPassingNaN(0.004 * (kUnderspeedReference - np) - 0.1 * (np - filtered_np), -0.01, 0.01) +
             0.051) *
            density_factor;
        fuel = std::max(fuel, protection);
    }

    // Minimum fuel, then NH topping.
    const float64 minimum = zvmath::ClampPassingNaN(8.0 * zvmath::ClampPassingNaN(0.632 - nh, -10.0, 10.0) + 0.04 -
                                                        20.0 * zvmath::ClampPassingNaN(nh_rate, 0.0, 1.0),
                                                    0.035, 0.2) *
                            density_factor;
    // Minimum fuel is 8 x (0.632 - nh) + 0.04, reduced while NH accelerates and held to
    // 0.035..0.2. At a steady NH of 0.62 it is 0.136.
    fuel = std::max(minimum, fuel);
    // Topping stays at 0.36 until NH exceeds 1.07, then falls by 8 per unit of NH (0.28 at 1.08).
    // It is applied after the minimum, so it wins where the two cross.
    const float64 maximum = zvmath::ClampPassingNaN(8.0 * zvmath::ClampPassingNaN(1.07 - nh, -10.0, 10.0) + 0.36 -
                                                        20.0 * zvmath::ClampPassingNaN(nh_rate, -1.0, 0.0),
                                                    0.035, 0.36) *
                            density_factor;
    fuel = std::min(maximum, fuel);

    // Start schedule, held back on the ground as the ITT nears its start limit.
    if (nh < kFuelNH)
        fuel = 0.0;
    else if (nh < NHIdleFraction)
    {
        // Start schedule 0.3 nh² + 0.025, for example 0.052 at nh 0.3. On the ground, once ITT
        // passes 0.9 x MaximumStartITT (1073.8 K at the default), 0.7 K⁻¹ per kelvin over is taken
        // off, which can drive it below zero.
        float64 start_fuel = kStartFuelSquare * (nh * nh) + kStartFuelConstant;
        if (ground && (burning || igniter0 || igniter1))
            start_fuel += std::min(0.7 * (0.9 * MaximumStartITT - InputITT.Get()), 0.0);
        fuel = std::min(start_fuel, fuel);
    }

    if (fuel_cut_off)
        fuel = 0.0;
    // The command lags its target at 2/s, a time constant of 0.5 s.
    fuel_rate = 2.0 * (fuel - Value);
}

void turboshaft_fadec::GetDerivatives(float64, const float64*, float64* derivatives)
{
    if (!Enabled())
    {
        for (int32 i = 0; i < kContinuousStates; ++i)
            derivatives[i] = 0.0;
        return;
    }
    // These derivatives use the member states rather than y. The lags have time constants of 0.1 s
    // for NH, NP and torque fraction and 0.01 s for ITT, and start_timer counts seconds while
    // starting.
    derivatives[0] = 10.0 * (InputNH.Get() - filtered_nh);
    derivatives[1] = 0.0;
    derivatives[2] = 10.0 * (InputNP.Get() - filtered_np);
    derivatives[3] = 100.0 * (InputITT.Get() - filtered_itt);
    derivatives[4] = 10.0 * (OutputTorqueFraction() - filtered_torque_fraction);
    derivatives[5] = fuel_rate;
    derivatives[6] = torque_target_rate;
    derivatives[7] = torque_trim_rate;
    derivatives[8] = 0.0;
    derivatives[9] = 0.0;
    derivatives[10] = starting ? 1.0 : 0.0;
}

void turboshaft_fadec::GetDiscreteState(float64* z)
{
    // The slot order must match SetDiscreteState.
    z[0] = active ? 1.0 : 0.0;
    z[1] = starting ? 1.0 : 0.0;
    z[2] = start_armed ? 1.0 : 0.0;
    z[3] = float64(igniter_selection);
    z[4] = igniter0 ? 1.0 : 0.0;
    z[5] = igniter1 ? 1.0 : 0.0;
    z[6] = fuel_cut_off ? 1.0 : 0.0;
    z[7] = relight ? 1.0 : 0.0;
}

void turboshaft_fadec::SetDiscreteState(const float64* z)
{
    active = z[0] > 0.5;
    starting = z[1] > 0.5;
    start_armed = z[2] > 0.5;
    igniter_selection = IgniterSelection(z[3]);
    igniter0 = z[4] > 0.5;
    igniter1 = z[5] > 0.5;
    fuel_cut_off = z[6] > 0.5;
    relight = z[7] > 0.5;
}

// DetectEvents and the actions change the flags in place, so the next discrete state is just the
// current one.
void turboshaft_fadec::GetNextDiscreteState(float64* z) { GetDiscreteState(z); }

void turboshaft_fadec::DetectEvents()
{
    if (!Enabled())
    {
        // Disabled only clears active. The other flags stay until Refresh or the next enabled
        // pass.
        active = false;
        return;
    }
    const float64 nh = InputNH.Get();
    const float64 itt = InputITT.Get();
    if (!active)
    {
        // The first enabled pass seeds the lags with the inputs, so they start without a jump.
        active = true;
        filtered_nh = nh;
        filtered_np = InputNP.Get();
        filtered_itt = itt;
        start_timer = 0.0;
    }
    const float64 ignition = InputIgnition.Get();
    const bool ign = ignition > 0.5;
    const bool cut = InputCutOff.Get() > 0.5;
    const bool start = InputStart.Get() > 0.5;
    const bool ground = InputGround.Get() > 0.5;
    const bool burning = InputBurning.Get() > 0.5;

    // Arming, and relight of an engine that went out in flight.
    if (!(nh >= kIgnitionNH && ground) && !burning && start)
        start_armed = true;
    // Arming above needs the start input, no flame, and on the ground an NH below 0.05. Relight
    // here in flight also clears an earlier cut-off.
    if (!ground && !burning && !cut && nh > kFuelNH && ign)
    {
        relight = true;
        fuel_cut_off = false;
    }

    // Igniters: the selected one on the ground, both in flight.
    if ((starting || relight) && nh < kStartCompleteNH && ign)
    {
        // On the ground at or below kIgnitionNH the igniters keep their previous values.
        if (!ground)
            igniter0 = igniter1 = true;
        else if (nh > kIgnitionNH)
        {
            igniter0 = igniter_selection == 0;
            igniter1 = igniter_selection != 0;
        }
    }

    // Start complete.
    if (burning && nh > kStartCompleteNH)
    {
        // The starter cut-out fires here only while the start input is still held.
        igniter0 = igniter1 = false;
        if (start)
            EventStarterCutOut.Set(1.0);
        start_armed = false;
        relight = false;
    }

    // Aborts on the ground: no light-off, too hot, or hung below idle.
    bool abort = false;
    // start_timer grows only while starting, so the two timed aborts apply to a start in progress.
    // The ITT abort needs an igniter lit or a start in progress.
    if (ground)
        abort = (start_timer > kLightOffTime && !burning) ||
                ((igniter0 || igniter1 || starting) && itt > MaximumStartITT) ||
                (nh < kStartCompleteNH && start_timer > kHungStartTime);

    if (ignition < 0.5)
        igniter0 = igniter1 = false;
    // This cut-off can be lifted below: once a start has a flame or an igniter above kFuelNH,
    // cut-off is recomputed from this pass's abort and cut alone. A cut-off left by an earlier
    // abort therefore clears on the next start.
    if (abort || cut)
        fuel_cut_off = true;

    // Fuel is let in during a start once an igniter burns above the fuel NH.
    if (!burning && starting && ignition < 0.5)
        fuel_cut_off = true;
    else if (starting && (burning || igniter0 || igniter1) && nh > kFuelNH)
        fuel_cut_off = abort || cut;

    if (abort)
    {
        igniter0 = igniter1 = false;
        start_timer = 0.0;
        start_armed = false;
        relight = false;
    }

    if (cut || (ground && !burning))
        relight = false;
    // Below 0.5 disarms. Then 495 ends the start; a start also ends when completion or an abort
    // disarms it while the input is held, and only that case fires the cut-out.
    if (InputStart.Get() < 0.5)
        start_armed = false;

    if (starting && !start_armed)
    {
        starting = false;
        if (start)
            EventStarterCutOut.Set(1.0);
        start_timer = 0.0;
    }
}

// Needs an enabled control and an armed start. The selection alternates 1 → 0 → 1, so from the
// default of 1 the first ground start uses igniter0.
void turboshaft_fadec::TriggerStart(float64)
{
    if (!Enabled() || !start_armed)
        return;
    starting = true;
    igniter_selection = igniter_selection == 1 ? 0 : 1;
}

// Works even while disabled, and leaves fuel_cut_off as it is.
void turboshaft_fadec::CancelStart(float64)
{
    starting = false;
    start_armed = false;
    igniter0 = igniter1 = false;
    relight = false;
}

// Enabled, the lags are reseeded from the inputs. Disabled, every flag and state is cleared except
// Value, which is kept. start_timer is zeroed in both cases.
void turboshaft_fadec::Refresh()
{
    if (Enabled())
    {
        filtered_nh = InputNH.Get();
        filtered_np = InputNP.Get();
        filtered_itt = InputITT.Get();
        active = true;
    }
    else
    {
        starting = start_armed = false;
        igniter0 = igniter1 = false;
        fuel_cut_off = relight = false;
        filtered_nh = filtered_np = filtered_torque_fraction = 0.0;
        torque_target = TorqueError = NHUndergoverning = 0.0;
        filtered_itt = kFreezingTemperature;
        active = false;
    }
    start_timer = 0.0;
}
