/*
 * Registers and implements three controllers. governor2 integrates blade pitch, a filtered speed,
 * the low-pitch stop and a filtered lever. Its Update stores the pitch and stop rates that
 * GetDerivatives returns, and GetNextDiscreteState steps the beta range and beta mode flags that
 * choose Update's branch. governor3 integrates a throttle correction against overspeed.
 * fuel_control_unit holds no state and computes its flow on each Output call.
 */
#include "simulation/engines/governors.h"

#include "foundation/zvmath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32 kRunningValue = 0x200000;

// Speed error gain and lead on the speed's rise of the governed pitch.
constexpr float64 kSpeedErrorGain = 0.01;
constexpr float64 kSpeedLead = 2.1999999999999997;
// In beta the lead works the other way, and less.
constexpr float64 kBetaSpeedLead = 0.2;
// The pitch follows small errors with this gain; large ones at the rate limit.
constexpr float64 kPitchGain = 50.0;
// The 10 ms lags of the filtered speed and pitch command.
constexpr float64 kFilterRate = 100.0;
// A full torque fraction pulls the low-pitch stop this fast in beta.
constexpr float64 kBetaTorqueRate = 100.0;
// Dead band of the beta flags: on the ground the range is entered below PitchDisc - 0.001, left
// above PitchMinimum - 0.001 and held in between.
constexpr float64 kLeverMargin = 0.001;

void RegisterGovernor2(zvtypeinfo& type)
{
    zvproperties<governor2>(type)
        .Variable("Value", &governor2::Value, kRunningValue)
        .Variable("MaximumSpeed", &governor2::MaximumSpeed)
        .Variable("SlowSpeed", &governor2::SlowSpeed)
        .Variable("BetaSpeed", &governor2::BetaSpeed)
        .Variable("RotationSpeed", &governor2::RotationSpeed)
        .Variable("SpeedControl", &governor2::SpeedControl)
        .Variable("InputPitch", &governor2::InputPitch)
        .Variable("InputFeather", &governor2::InputFeather)
        .Variable("InputGround", &governor2::InputGround)
        .Variable("InputTorqueFraction", &governor2::InputTorqueFraction)
        .Variable("PitchReverse", &governor2::PitchReverse)
        .Variable("PitchDisc", &governor2::PitchDisc)
        .Variable("PitchMinimum", &governor2::PitchMinimum)
        .Variable("PitchMaximum", &governor2::PitchMaximum)
        .Variable("PitchFeather", &governor2::PitchFeather)
        .Function<&governor2::Output>("Output");
}

void RegisterGovernor3(zvtypeinfo& type)
{
    zvproperties<governor3>(type)
        .Variable("InputRotationSpeed", &governor3::InputRotationSpeed)
        .Variable("InputThrottle", &governor3::InputThrottle)
        .Variable("InputEnable", &governor3::InputEnable)
        .Function<&governor3::Output>("Output");
}

void RegisterFuelControlUnit(zvtypeinfo& type)
{
    zvproperties<fuel_control_unit>(type)
        .Variable("InputThrottle", &fuel_control_unit::InputThrottle)
        .Variable("InputReverser", &fuel_control_unit::InputReverser)
        .Variable("InputTorque", &fuel_control_unit::InputTorque)
        .Variable("InputNH", &fuel_control_unit::InputNH)
        .Function<&fuel_control_unit::Output>("Output");
}
}  // namespace

ZV_REGISTER_TYPE(governor2, zvuniverse, RegisterGovernor2)
ZV_REGISTER_TYPE(governor3, zvuniverse, RegisterGovernor3)
ZV_REGISTER_TYPE(fuel_control_unit, zvuniverse, RegisterFuelControlUnit)

// ---- governor2 ----

governor2::governor2() : zvuniverse(0, 4, 2) {}

int32 governor2::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < 4; ++i)
        words[i] = kStateScalar;
    return 4;
}

void governor2::GetContinuousState(float64* y)
{
    y[0] = Value;
    y[1] = filtered_speed;
    y[2] = low_pitch_stop;
    y[3] = filtered_pitch_command;
}

void governor2::SetContinuousState(float64, const float64* y)
{
    Value = y[0];
    filtered_speed = y[1];
    low_pitch_stop = y[2];
    filtered_pitch_command = y[3];
}

void governor2::Update(float64)
{
    const float64 w = RotationSpeed.Get();
    const float64 ws = SpeedControl.Get();
    const float64 ip = InputPitch.Get();
    const bool feather = InputFeather.Get() > 0.5;
    const bool ground = InputGround.Get() > 0.5;
    const float64 torque_fraction = InputTorqueFraction.Get();
    const float64 p = Value;
    const float64 wf = filtered_speed;
    const float64 yb = low_pitch_stop;

    // An underspeed lowers and an overspeed raises the pitch, led by the speed's rise.
    const float64 governed = std::max(p - kSpeedErrorGain * (ws - w) + kSpeedLead * (w - wf), PitchDisc);
    // kt ramps from 0 at a torque fraction of 0.1 to 1 at 0.35, and ks ramps from 0 at kLowSpeed
    // to 1 at kHighSpeed, giving 0.5 at 87.96 rad/s. The governed pitch from p 0.3, command 100,
    // and speed and filtered speed both 95 is 0.3 - 0.05 = 0.25.
    const float64 kt = zvmath::ClampPassingNaN(4.0 * (torque_fraction - 0.1), 0.0, 1.0);
    const float64 ks = zvmath::ClampPassingNaN((w - kLowSpeed) / (kHighSpeed - kLowSpeed), 0.0, 1.0);

    float64 target;
    if (feather)
        target = PitchFeather;  // the low-pitch stop holds its last rate
    else if (!ground)
    {
        // In the air the stop chases the lever but never goes below PitchMinimum; on the ground
        // outside beta mode the floor is PitchDisc instead.
        low_stop_rate = (std::max(PitchMinimum, ip) - yb) * BetaSpeed;
        target = std::max(yb, governed);
    }
    else if (!beta_mode)
    {
        low_stop_rate = (std::max(PitchDisc, ip) - yb) * BetaSpeed;
        target = std::max(yb, governed);
    }
    else
    {
        // The lever sets the pitch; above the reference speed the governor still raises it.
        const float64 reverse = zvmath::ClampPassingNaN(
            p + kSpeedErrorGain * (kBetaReferenceSpeed - w) - kBetaSpeedLead * (w - wf), PitchReverse, PitchDisc);
        // The stop's gain blends from BetaSpeed to kBetaTorqueRate with kt: kt 0.5 and BetaSpeed 1
        // give 50.5.
        low_stop_rate = ((1.0 - kt) * BetaSpeed + kBetaTorqueRate * kt) *
                        (zvmath::ClampPassingNaN(ip, PitchReverse, PitchDisc) - yb);
        target = zvmath::ClampPassingNaN(std::min(yb, reverse), PitchReverse, PitchDisc);
    }
    target = zvmath::ClampPassingNaN(target, PitchReverse, PitchMaximum);
    const float64 error = target - p;

    // Feathering runs at 0.2 × SlowSpeed with no torque, falling to 0.01 × SlowSpeed at kt 1.
    // Otherwise ks blends SlowSpeed into MaximumSpeed, giving 9.5 at ks 0.5 with the defaults.
    const float64 rate_limit = feather ? ((1.0 - kt) * 0.2 + 0.01 * kt) * SlowSpeed
                                       : (1.0 - ks) * SlowSpeed + ks * MaximumSpeed;
    // Zero rate limits and no error would give 0 / 0: the pitch then simply stays.
    const float64 denominator = rate_limit + kPitchGain * std::fabs(error);
    // Small errors give about kPitchGain × error, and large ones tend to ±rate_limit: a limit of 4
    // gives 0.444 for an error of 0.01 and 3.70 for an error of 1.
    pitch_rate = denominator != 0.0 ? kPitchGain * rate_limit * error / denominator : 0.0;
}

void governor2::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // The pitch and stop rates are those of the last Update, whatever y holds.
    derivatives[0] = pitch_rate;
    derivatives[1] = kFilterRate * (RotationSpeed.Get() - filtered_speed);
    derivatives[2] = low_stop_rate;
    derivatives[3] = kFilterRate * (InputPitch.Get() - filtered_pitch_command);
}

void governor2::GetDiscreteState(float64* z)
{
    z[0] = beta_mode ? 1.0 : 0.0;
    z[1] = beta_range ? 1.0 : 0.0;
}

void governor2::SetDiscreteState(const float64* z)
{
    beta_mode = z[0] > 0.5;
    beta_range = z[1] > 0.5;
}

// Decided on the unfiltered lever, speed and torque fraction.
void governor2::GetNextDiscreteState(float64* z)
{
    const float64 ip = InputPitch.Get();
    const float64 w = RotationSpeed.Get();
    const float64 tf = InputTorqueFraction.Get();
    const bool lever_below_disc = ip < PitchDisc - kLeverMargin;
    if (InputGround.Get() > 0.5)
    {
        if (lever_below_disc)
            beta_range = true;
        else if (ip > PitchMinimum - kLeverMargin)
            beta_range = false;
    }
    else
        beta_range = false;

    // beta_mode clears outside the range or with the lever above PitchDisc + 0.001. It sets at a
    // torque fraction under 0.35, a speed under the lock-out, or the lever below the disc with a
    // fraction under 0.6, and otherwise holds: a fraction of 0.7 at 95 rad/s keeps it as it was.
    if (!beta_range)
        beta_mode = false;
    else if (ip > PitchDisc + kLeverMargin)
        beta_mode = false;
    else if (tf < 0.35 || w < kBetaLockoutSpeed || (tf < 0.6 && lever_below_disc))
        beta_mode = true;
    GetDiscreteState(z);
}

// Sets both filters to their inputs, so the lag derivatives and Update's lead term start at zero.
void governor2::Refresh()
{
    filtered_speed = RotationSpeed.Get();
    filtered_pitch_command = InputPitch.Get();
}

// ---- governor3 ----

governor3::governor3() : zvuniverse(0, 3, 0) {}

int32 governor3::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < 3; ++i)
        words[i] = kStateScalar;
    return 3;
}

void governor3::GetContinuousState(float64* y)
{
    y[0] = correction;
    y[1] = lagged_speed;
    y[2] = auxiliary;
}

void governor3::SetContinuousState(float64, const float64* y)
{
    // Every state is clamped to [-1, 1], which also bounds the correction added to the throttle.
    correction = zvmath::ClampPassingNaN(y[0], -1.0, 1.0);
    lagged_speed = zvmath::ClampPassingNaN(y[1], -1.0, 1.0);
    auxiliary = zvmath::ClampPassingNaN(y[2], -1.0, 1.0);
}

void governor3::GetDerivatives(float64, const float64*, float64* derivatives)
{
    const float64 w = InputRotationSpeed.Get();
    // The limiter is active only when enabled and above 277.7 × kActiveShare, about 213.6;
    // otherwise correction and auxiliary decay toward zero.
    if (InputEnable.Get() > 0.5 && w > kReferenceSpeed * kActiveShare)
    {
        // The correction heads with a 0.5 s lag for -0.04 per unit of overspeed, capped above by
        // the throttle: w 290 gives a target of -0.492.
        const float64 target = zvmath::ClampPassingNaN(-0.04 * (w - kReferenceSpeed), -1.0, InputThrottle.Get());
        derivatives[0] = 2.0 * (target - correction);
        derivatives[2] = 0.0;
    }
    else
    {
        derivatives[0] = -correction;
        derivatives[2] = -auxiliary;
    }
    derivatives[1] = w - lagged_speed;
}

// A throttle of 0.8 with a correction of -0.492 gives 0.308.
float64 governor3::Output() const { return zvmath::ClampPassingNaN(InputThrottle.Get() + correction, 0.0, 1.0); }

// ---- fuel_control_unit ----

fuel_control_unit::fuel_control_unit() : zvuniverse(1, 0, 0) {}

float64 fuel_control_unit::Output() const
{
    const float64 t = InputThrottle.Get();
    const float64 r = InputReverser.Get();
    const float64 n = InputNH.Get();
    // The gas generator speed the levers ask for.
    const float64 scheduled = 0.65 + 0.35 * (2.0 * t - t * t) + 0.2 * r;
    // At t 0.5 with no reverser the scheduled speed is 0.9125, and at that n the flow is 0.01 +
    // 0.025 = 0.035.
    float64 flow = 0.4 * (scheduled - n) + 0.01 + 0.05 * t + 0.02 * r;
    // Extra fuel below idle, less above the top speed.
    if (n < 0.65)
        flow += 0.65 - n;
    else if (n > 0.99)
        flow -= n - 0.99;
    // Below 0.65, each unit of underspeed adds one unit of flow, so n 0.5 adds 0.15 before the cap
    // of 0.08.
    return zvmath::ClampPassingNaN(flow, 0.01, 0.08);
}
