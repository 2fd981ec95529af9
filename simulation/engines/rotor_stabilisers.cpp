/*
 * Holds the rate and attitude loops of three model stabilisers, each driving actuator outputs from
 * its body's sensed motion. multicopter integrates rate errors in four flight modes and mixes
 * collective, pitch, roll and yaw into up to eight motor outputs, using weights from a layout
 * table picked by Configuration. flybarless keeps a heading integral, two filtered rates and two
 * cyclic integrators, with soft limits and yaw-rate coupling. gyrolinear is a one-state
 * heading-hold for a tail. All three read rates through RatesOf. Update must run before the
 * outputs are read, because it refreshes the noise those outputs add.
 */
#include "simulation/engines/rotor_stabilisers.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodel_world.h"

#include <algorithm>
#include <cmath>

namespace
{
// Sticks closer to centre than this command nothing to the integrators.
constexpr float64 kDeadBand = 0.02;
// The flybarless unit's roll stick reaches further on its negative side.
constexpr float64 kRollDeadBandNegative = 0.03;
// Amplitude factor on the noise added to the sensed rates of all three stabilisers.
constexpr float64 kGyroNoise = 0.111;
// Below this throttle the multicopter sits on the ground: its integrators bleed off.
constexpr float64 kGroundThrottle = 0.05;
// While grounded, each multicopter integrator also loses 8 times its value per second.
constexpr float64 kBleedRate = 8.0;
// A flybarless integrator past its band is pulled back at 2.5 per second for each unit of excess.
constexpr float64 kSoftLimitGain = 2.5;
constexpr float64 kRollIntegratorBand = 0.2;
// Clamp on the heading states, used for flybarless state 0 and for gyrolinear.
constexpr float64 kHeadingLimit = 0.5;

// Shifts the stick toward zero by the band, so the output stays continuous at the edges. For
// example, 0.05 gives 0.03, -0.05 gives -0.03 and 0.01 gives 0.
float64 DeadBand(float64 x)
{
    if (x > kDeadBand)
        return x - kDeadBand;
    if (x < -kDeadBand)
        return x + kDeadBand;
    return 0.0;
}

// Without a telemetry element there is no noise.
float64 Noise(const telemetry* report, float64 x) { return report ? zvmodel_world::Noise(report, x) : 0.0; }

// Reads row i of the row-major 3×3 rotation. MotionOf uses rows 0 and 1 as the body's x and y axes
// in world terms.
zvvector3d Row(const zvmatrix3d& m, int32 i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

// A body's rates about its own axes: roll p about x, pitch q about y, yaw r about z.
struct body_rates
{
    float64 p = 0.0;
    float64 q = 0.0;
    float64 r = 0.0;
};

// Each row dotted with the world angular velocity gives the rate about that body axis. A null body
// reads as zero rates.
body_rates RatesOf(const rigidbody* body)
{
    if (!body)
        return {};
    const zvvector3d& w = body->angular_velocity;
    return {zvvec3::Dot(Row(body->rotation, 0), w), zvvec3::Dot(Row(body->rotation, 1), w),
            zvvec3::Dot(Row(body->rotation, 2), w)};
}

// ---- multicopter layouts ----

struct frame_layout
{
    // Matched to Configuration by hash. Only the first `motors` weights of each array are copied.
    zvstring_literal name;
    int32 motors;
    float64 pitch[multicopter::kMotors];
    float64 roll[multicopter::kMotors];
    float64 yaw[multicopter::kMotors];
};

// Body x forward, y left: negative pitch weights sit ahead of the centre, positive roll weights on
// the left; neighbouring motors turn opposite ways.
constexpr frame_layout kLayouts[] = {
    {"quad_plus", 4, {-0.1, 0, 0.1, 0}, {0, 0.1, 0, -0.1}, {-0.1, 0.1, -0.1, 0.1}},
    {"quad_x", 4, {-0.1, 0.1, 0.1, -0.1}, {0.1, 0.1, -0.1, -0.1}, {-0.1, 0.1, -0.1, 0.1}},
    {"hexa_plus",
     6,
     {-0.1, -0.1, 0.1, 0.1, 0.1, -0.1},
     {0, 0.1, 0.1, 0, -0.1, -0.1},
     {-0.1, 0.1, -0.1, 0.1, -0.1, 0.1}},
    {"hexa_x", 6, {-0.1, 0, 0.1, 0.1, 0, -0.1}, {0.1, 0.1, 0.1, -0.1, -0.1, -0.1}, {-0.1, 0.1, -0.1, 0.1, -0.1, 0.1}},
    {"octo_plus",
     8,
     {-0.1, -0.07, 0, 0.07, 0.1, 0.07, 0, -0.07},
     {0, 0.1, 0.1, 0.1, 0, -0.1, -0.1, -0.1},
     {-0.1, 0.1, -0.1, 0.1, -0.1, 0.1, -0.1, 0.1}},
    {"octo_x",
     8,
     {-0.1, -0.05, 0.05, 0.1, 0.1, 0.05, -0.05, -0.1},
     {0.05, 0.1, 0.1, 0.05, -0.05, -0.1, -0.1, -0.05},
     {-0.1, 0.1, -0.1, 0.1, -0.1, 0.1, -0.1, 0.1}},
};

// What the multicopter's controller senses of its body. Without a body it sits at rest at home.
struct multicopter_motion
{
    zvvector3d position;
    zvvector3d velocity;
    zvvector3d x_axis{1.0, 0.0, 0.0};
    zvvector3d y_axis{0.0, 1.0, 0.0};
    // The up direction is taken as the position's direction from the world origin.
    zvvector3d up;
    body_rates rates;
};

multicopter_motion MotionOf(const rigidbody* body, const zvvector3d& home)
{
    multicopter_motion m;
    if (!body)
    {
        // Without a body the sensed position is home. After Initialise that is (1,1,1), so up is
        // (1,1,1)/√3.
        m.position = home;
        m.up = zvmath::Normalize3(home);
        return m;
    }
    m.position = body->position;
    m.velocity = body->velocity;
    m.x_axis = Row(body->rotation, 0);
    m.y_axis = Row(body->rotation, 1);
    m.up = zvmath::Normalize3(body->position);
    m.rates = RatesOf(body);
    return m;
}

// Output0 to Output7 expose one output per motor index, each an instance of the Output template.
void RegisterMulticopter(zvtypeinfo& type)
{
    zvproperties<multicopter>(type)
        .Link("Body", &multicopter::Body)
        .Variable("Configuration", &multicopter::Configuration)
        .Variable("InputThrottle", &multicopter::InputThrottle)
        .Variable("InputPitch", &multicopter::InputPitch)
        .Variable("InputRoll", &multicopter::InputRoll)
        .Variable("InputYaw", &multicopter::InputYaw)
        .Variable("InputMode", &multicopter::InputMode)
        .Variable("InputHome", &multicopter::InputHome)
        .Variable("PitchRate", &multicopter::PitchRate)
        .Variable("RollRate", &multicopter::RollRate)
        .Variable("YawRate", &multicopter::YawRate)
        .Variable("DPitch", &multicopter::DPitch)
        .Variable("DRoll", &multicopter::DRoll)
        .Variable("DYaw", &multicopter::DYaw)
        .Variable("IPitch", &multicopter::IPitch)
        .Variable("IRoll", &multicopter::IRoll)
        .Variable("IYaw", &multicopter::IYaw)
        .Variable("Sensor", &multicopter::Sensor)
        .Function<&multicopter::Output<0>>("Output0")
        .Function<&multicopter::Output<1>>("Output1")
        .Function<&multicopter::Output<2>>("Output2")
        .Function<&multicopter::Output<3>>("Output3")
        .Function<&multicopter::Output<4>>("Output4")
        .Function<&multicopter::Output<5>>("Output5")
        .Function<&multicopter::Output<6>>("Output6")
        .Function<&multicopter::Output<7>>("Output7");
}

void RegisterFlybarless(zvtypeinfo& type)
{
    zvproperties<flybarless>(type)
        .Variable("Z0", &flybarless::Z0)
        .Variable("Kd", &flybarless::Kd)
        .Link("Body", &flybarless::Body)
        .Variable("InputCyclicPitch", &flybarless::InputCyclicPitch)
        .Variable("InputCyclicRoll", &flybarless::InputCyclicRoll)
        .Variable("InputCollective", &flybarless::InputCollective)
        .Variable("InputTailRotor", &flybarless::InputTailRotor)
        .Function<&flybarless::GetOutputCyclicPitch>("OutputCyclicPitch")
        .Function<&flybarless::GetOutputCyclicRoll>("OutputCyclicRoll")
        .Function<&flybarless::GetOutputCollective>("OutputCollective")
        .Function<&flybarless::GetOutputTailRotor>("OutputTailRotor")
        .Variable("CyclicRate", &flybarless::CyclicRate)
        .Variable("Gain", &flybarless::Gain)
        .Variable("PirouetteSpeed", &flybarless::PirouetteSpeed);
}

void RegisterGyrolinear(zvtypeinfo& type)
{
    zvproperties<gyrolinear>(type)
        .Variable("Z0", &gyrolinear::Z0)
        .Variable("Kd", &gyrolinear::Kd)
        .Link("Body", &gyrolinear::Body)
        .Variable("Input", &gyrolinear::Input)
        .Function<&gyrolinear::GetOutput>("Output")
        .Variable("PirouetteSpeed", &gyrolinear::PirouetteSpeed)
        .Variable("GainAngle", &gyrolinear::GainAngle)
        .Variable("GainOmega", &gyrolinear::GainOmega)
        .Variable("Offset", &gyrolinear::Offset)
        .Variable("InputShutdown", &gyrolinear::InputShutdown);
}
}  // namespace

// Registers the three stabilisers as zvuniverse types with their property functions.
ZV_REGISTER_TYPE(multicopter, zvuniverse, RegisterMulticopter)
ZV_REGISTER_TYPE(flybarless, zvuniverse, RegisterFlybarless)
ZV_REGISTER_TYPE(gyrolinear, zvuniverse, RegisterGyrolinear)

// ---- multicopter ----

multicopter::multicopter() : zvuniverse(0, kStates, 1)
{
    // A weight of 1 stays for any motor not covered by the matched layout, and for every motor if
    // Configuration matches no layout.
    std::fill(std::begin(mix_pitch), std::end(mix_pitch), 1.0);
    std::fill(std::begin(mix_roll), std::end(mix_roll), 1.0);
    std::fill(std::begin(mix_yaw), std::end(mix_yaw), 1.0);
}

int32 multicopter::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < kStates; ++i)
        words[i] = kStateScalar;
    return kStates;
}

void multicopter::GetContinuousState(float64* y)
{
    for (int32 i = 0; i < kStates; ++i)
        y[i] = integrators[i];
}

void multicopter::SetContinuousState(float64, const float64* y)
{
    // Integrators restored by the solver are held within ±kStateLimit.
    for (int32 i = 0; i < kStates; ++i)
        integrators[i] = zvmath::ClampPassingNaN(y[i], -kStateLimit, kStateLimit);
}

void multicopter::Update(float64 time)
{
    const float64 s = Sensor;
    // Sensor scales both the noise frequency and its amplitude. With Sensor 0 the three rate
    // noises are zero, while the height noise does not depend on Sensor.
    noise_pitch = Noise(telemetry_link, 7.0 * s * time) * kGyroNoise * s;
    noise_roll = Noise(telemetry_link, 7.9 * s * time) * kGyroNoise * s;
    noise_yaw = Noise(telemetry_link, 6.3 * s * time) * kGyroNoise * s;
    noise_height = Noise(telemetry_link, 0.2763 * time) * 0.373;
}

multicopter::flight_mode multicopter::Mode() const
{
    // Home outranks the mode switch. Otherwise InputMode above 0.5 selects rate, above 0.1 selects
    // level_damped, and anything lower selects level; for example 0.3 gives level_damped.
    if (InputHome.Get() > 0.5)
        return home_hold;
    const float64 mode = InputMode.Get();
    if (mode > 0.5)
        return rate;
    return mode > 0.1 ? level_damped : level;
}

void multicopter::GetDerivatives(float64 time, const float64*, float64* derivatives)
{
    // Each integrator's derivative is a commanded quantity minus the measured rate, so it
    // accumulates the error that GetOutput then weights.
    for (int32 i = 0; i < kStates; ++i)
        derivatives[i] = 0.0;
    // Nothing to measure: the loops hold still.
    if (!Body)
        return;
    const multicopter_motion m = MotionOf(Body, home);
    const body_rates& w = m.rates;
    const float64 yaw_stick = DeadBand(InputYaw.Get());
    // In the level modes the yaw gain is held between -3 and 0.
    const float64 level_yaw_rate = zvmath::ClampPassingNaN(YawRate, -3.0, 0.0);
    float64* dy = derivatives;
    switch (Mode())
    {
    case home_hold:
    {
        // The target wanders a little around home.
        const zvvector3d wander{2.0 * Noise(telemetry_link, 0.111 * time), 2.0 * Noise(telemetry_link, 0.151 * time),
                                Noise(telemetry_link, 0.091 * time)};
        const zvvector3d target = zvvec3::Subtract(home, wander);
        const zvvector3d error = zvvec3::Subtract(m.position, target);
        // a and b are the position error along the body's x and y axes, scaled by 0.1.
        const float64 a = 0.1 * zvvec3::Dot(error, m.x_axis);
        const float64 b = 0.1 * zvvec3::Dot(error, m.y_axis);
        // Far from home the pull saturates: the speed term takes over.
        const float64 s = 10.0 / (std::sqrt(a * a + b * b) + 10.0);
        // The tilt targets come from velocity plus pull, capped at ±0.7.
        const float64 c1 = zvmath::ClampPassingNaN(0.1 * (zvvec3::Dot(m.velocity, m.x_axis) + s * a), -0.7, 0.7);
        const float64 c2 = zvmath::ClampPassingNaN(0.1 * (zvvec3::Dot(m.velocity, m.y_axis) + s * b), -0.7, 0.7);
        // Integrates until the tilt of up along the body x axis equals c1. The roll loop mirrors
        // this with the opposite sign.
        dy[0] = PitchRate * (zvvec3::Dot(m.up, m.x_axis) - c1) - w.q;
        dy[1] = RollRate * (c2 - zvvec3::Dot(m.up, m.y_axis)) - w.p;
        dy[2] = YawRate * yaw_stick - w.r;
        break;
    }
    case rate:
        // Rate mode integrates the stick's commanded rate minus the measured rate.
        dy[0] = PitchRate * DeadBand(InputPitch.Get()) - w.q;
        dy[1] = RollRate * DeadBand(InputRoll.Get()) - w.p;
        dy[2] = YawRate * yaw_stick - w.r;
        break;
    case level_damped:
        // Like level, but velocity along each body axis, times 0.5 and capped at ±2.5, adds a
        // damping term to each tilt loop.
        dy[0] = 8.0 * zvvec3::Dot(m.up, m.x_axis) + 4.0 * DeadBand(InputPitch.Get()) -
                zvmath::ClampPassingNaN(0.5 * zvvec3::Dot(m.velocity, m.x_axis), -2.5, 2.5) - w.q;
        dy[1] = 4.0 * DeadBand(InputRoll.Get()) - 8.0 * zvvec3::Dot(m.up, m.y_axis) +
                zvmath::ClampPassingNaN(0.5 * zvvec3::Dot(m.velocity, m.y_axis), -2.5, 2.5) - w.p;
        dy[2] = level_yaw_rate * yaw_stick - w.r;
        break;
    case level:
        // Drives the tilt terms up·x and up·y toward 4/8 of the stick after its dead band, less
        // the measured rate.
        dy[0] = 8.0 * zvvec3::Dot(m.up, m.x_axis) + 4.0 * DeadBand(InputPitch.Get()) - w.q;
        dy[1] = 4.0 * DeadBand(InputRoll.Get()) - 8.0 * zvvec3::Dot(m.up, m.y_axis) - w.p;
        dy[2] = level_yaw_rate * yaw_stick - w.r;
        break;
    }
    // Below ground throttle the integrators decay in every mode, so they do not wind up while the
    // model sits still.
    if (InputThrottle.Get() < kGroundThrottle)
        for (int32 k = 0; k < 3; ++k)
            dy[k] -= kBleedRate * integrators[k];

    // Crashing latches. crashed stays true through every later call and is cleared only by
    // SetDiscreteState.
    if (Body->peak_acceleration > kCrashAcceleration)
    {
        crashed = true;
        if (telemetry_link)
            zvmodel_world::SetDamaged(telemetry_link);
    }
}

float64 multicopter::GetOutput(int32 motor) const
{
    // A crashed multicopter commands zero on every motor.
    if (crashed)
        return 0.0;
    const multicopter_motion m = MotionOf(Body, home);
    const body_rates& w = m.rates;
    // Maps throttle from 0…1 to -1…1, so mid-stick is 0.
    const float64 throttle = 2.0 * InputThrottle.Get() - 1.0;
    const float64 climb = zvvec3::Dot(m.up, m.velocity);
    const flight_mode mode = Mode();
    float64 collective;
    float64 pitch;
    float64 roll;
    float64 yaw;
    if (mode == rate)
    {
        collective = throttle;
        pitch = (PitchRate * InputPitch.Get() - w.q + noise_pitch) * DPitch + IPitch * integrators[0];
        roll = (RollRate * InputRoll.Get() - w.p + noise_roll) * DRoll + IRoll * integrators[1];
        yaw = (YawRate * InputYaw.Get() - w.r + noise_yaw) * DYaw + IYaw * integrators[2];
    }
    else
    {
        if (mode == home_hold)
        {
            // Hover a metre above home, higher the further away.
            const float64 height =
                zvvec3::Dot(m.up, m.position) - (zvvec3::Dot(m.up, home) + 1.0 + noise_height +
                                                 0.2 * zvvec3::Length(zvvec3::Subtract(m.position, home)));
            // A body 2 m above its target height with no climb gives -0.5·2 = -1, the lowest
            // collective. The inner clamp of ±4 bounds the height term before climb is subtracted.
            collective = zvmath::ClampPassingNaN(zvmath::ClampPassingNaN(-0.5 * height, -4.0, 4.0) - climb, -1.0, 1.0);
        }
        else
            collective = zvmath::ClampPassingNaN(
                throttle + zvmath::ClampPassingNaN((0.9 * std::fabs(throttle) - 1.0) * climb, -0.8, 0.8), -1.0, 1.0);
        // The level and home modes use fixed gains on rate and integrator for pitch and roll. Yaw
        // keeps the configured DYaw and IYaw.
        pitch = 2.0 * (noise_pitch - w.q) + 32.0 * integrators[0];
        roll = 2.0 * (noise_roll - w.p) + 32.0 * integrators[1];
        yaw = (zvmath::ClampPassingNaN(YawRate, -3.0, 0.0) * InputYaw.Get() - w.r + noise_yaw) * DYaw +
              IYaw * integrators[2];
    }
    // Collective -1 gives c = -0.6, 0 gives 0.2, and 1 gives 1.
    const float64 c = zvmath::ClampPassingNaN(0.8 * collective + 0.2, -1.0, 1.0);
    // At collective 0 the base output is 0.6, and the mixed moment adds 0.5 times its weighted
    // sum. At collective -1 the output is 0.2 and the mix has no effect.
    return 0.5 * (1.0 + c +
                  (collective + 1.0) * (pitch * mix_pitch[motor] + roll * mix_roll[motor] + yaw * mix_yaw[motor]));
}

// crashed is stored as 1 or 0 and read back as true for any value whose magnitude is above 0.01.
void multicopter::GetDiscreteState(float64* z) { z[0] = crashed ? 1.0 : 0.0; }

void multicopter::SetDiscreteState(const float64* z) { crashed = std::fabs(z[0]) > 0.01; }

void multicopter::Initialise()
{
    // The first layout whose name hash equals Configuration's wins.
    for (const frame_layout& layout : kLayouts)
        if (layout.name.hash == Configuration.hash)
        {
            // Motors beyond the layout's count keep their weights.
            std::copy(layout.pitch, layout.pitch + layout.motors, mix_pitch);
            std::copy(layout.roll, layout.roll + layout.motors, mix_roll);
            std::copy(layout.yaw, layout.yaw + layout.motors, mix_yaw);
            break;
        }
    // Home holds (1,1,1) until Refresh replaces it with the body's position. The integrators start
    // from zero.
    home = {1.0, 1.0, 1.0};
    std::fill(std::begin(integrators), std::end(integrators), 0.0);
}

// Where the model was placed is home.
void multicopter::Refresh()
{
    if (Body)
        home = Body->position;
}

// ---- flybarless ----

flybarless::flybarless() : zvuniverse(0, kStates, 0) {}

int32 flybarless::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < kStates; ++i)
        words[i] = kStateScalar;
    return kStates;
}

void flybarless::GetContinuousState(float64* y)
{
    for (int32 i = 0; i < kStates; ++i)
        y[i] = states[i];
}

void flybarless::SetContinuousState(float64, const float64* y)
{
    // State 0, the heading integral, is held within ±kHeadingLimit, and the other states within
    // ±0.9.
    states[0] = zvmath::ClampPassingNaN(y[0], -kHeadingLimit, kHeadingLimit);
    for (int32 i = 1; i < kStates; ++i)
        states[i] = zvmath::ClampPassingNaN(y[i], -0.9, 0.9);
}

// The noise amplitude is not scaled by a Sensor setting here.
void flybarless::Update(float64 time) { noise = Noise(telemetry_link, 9.191 * time) * kGyroNoise; }

void flybarless::GetDerivatives(float64, const float64*, float64* derivatives)
{
    float64* dy = derivatives;
    for (int32 i = 0; i < kStates; ++i)
        dy[i] = 0.0;
    if (!Body)
        return;
    const body_rates w = RatesOf(Body);
    const float64 tail = DeadBand(InputTailRotor.Get());
    const float64 pitch = DeadBand(InputCyclicPitch.Get());
    const float64 roll_stick = InputCyclicRoll.Get();
    float64 roll = 0.0;
    // The roll dead band is 0.02 on the positive side and 0.03 on the negative side. A stick at
    // -0.025 gives 0, and -0.05 gives -0.02.
    if (roll_stick > kDeadBand)
        roll = roll_stick - kDeadBand;
    else if (roll_stick < -kRollDeadBandNegative)
        roll = roll_stick + kRollDeadBandNegative;
    // The integrators are read from the stored states, not from the solver's y argument.
    const float64 y3 = states[3];
    const float64 y4 = states[4];

    // The heading integral gathers yaw rate plus the commanded pirouette rate, so it stays still
    // only while the body turns at -PirouetteSpeed·tail.
    dy[0] = w.r + PirouetteSpeed * tail;
    // States 1 and 2 follow q and p through a first-order lag whose rate is 10·Gain.
    dy[1] = 10.0 * Gain * (w.q - states[1]);
    dy[2] = 10.0 * Gain * (w.p - states[2]);
    // A pirouette turns the pitch error into roll error and back.
    dy[3] = CyclicRate * pitch - w.q - y4 * w.r;
    // The signs are opposite, so yaw rate r rotates the (y3, y4) error vector rather than scaling
    // it.
    dy[4] = CyclicRate * roll - w.p + y3 * w.r;

    // The pitch integrator may hold more with more collective; the roll integrator a fixed band.
    const float64 pitch_band = 2.0 * std::fabs(InputCollective.Get());
    // At zero collective the band is 0, so any pitch integral is pulled back. At collective 0.5
    // the pitch integral may hold ±1 before the pull starts.
    if (y3 > pitch_band)
        dy[3] -= kSoftLimitGain * (y3 - pitch_band);
    else if (y3 < -pitch_band)
        dy[3] -= kSoftLimitGain * (y3 + pitch_band);
    // For example, y4 = 0.3 gets an extra -2.5·0.1 = -0.25 per second.
    if (y4 > kRollIntegratorBand)
        dy[4] -= kSoftLimitGain * (y4 - kRollIntegratorBand);
    else if (y4 < -kRollIntegratorBand)
        dy[4] -= kSoftLimitGain * (y4 + kRollIntegratorBand);
}

float64 flybarless::GetOutputCyclicPitch() const
{
    const body_rates w = RatesOf(Body);
    // The stick term uses the raw stick, without its dead band. The output is damping on q plus
    // stick feed-forward plus the integrator, times Gain, clamped to ±1.
    return zvmath::ClampPassingNaN(Gain * (-0.25 * w.q + 0.375 * CyclicRate * InputCyclicPitch.Get() + 4.0 * states[3]),
                                   -1.0, 1.0);
}

float64 flybarless::GetOutputCyclicRoll() const
{
    const body_rates w = RatesOf(Body);
    return zvmath::ClampPassingNaN(Gain * (-0.25 * w.p + 0.375 * CyclicRate * InputCyclicRoll.Get() + 4.0 * states[4]),
                                   -1.0, 1.0);
}

float64 flybarless::GetOutputTailRotor() const
{
    const body_rates w = RatesOf(Body);
    // Rate, commanded pirouette and noise share one gain, and the heading integral adds a second
    // term. The sum is clamped to ±1.
    return zvmath::ClampPassingNaN(kTailRateGain * (w.r + PirouetteSpeed * InputTailRotor.Get() + noise) +
                                       kTailAngleGain * states[0] + kTailOffset,
                                   -1.0, 1.0);
}

// ---- gyrolinear ----

gyrolinear::gyrolinear() : zvuniverse(0, 1, 0) {}

int32 gyrolinear::GetStateDescriptors(uint32* words)
{
    // There is one scalar state, the heading angle.
    words[0] = kStateScalar;
    return 1;
}

void gyrolinear::GetContinuousState(float64* y) { y[0] = heading_angle; }

void gyrolinear::SetContinuousState(float64, const float64* y)
{
    // The heading angle is held within ±kHeadingLimit.
    heading_angle = zvmath::ClampPassingNaN(y[0], -kHeadingLimit, kHeadingLimit);
}

void gyrolinear::Update(float64 time) { noise = Noise(telemetry_link, 9.191 * time) * kGyroNoise; }

void gyrolinear::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // Without a body the heading angle holds still.
    derivatives[0] = Body ? RatesOf(Body).r + PirouetteSpeed * DeadBand(Input.Get()) : 0.0;
}

float64 gyrolinear::GetOutput() const
{
    // With a null Body, RatesOf reads r as 0, so only the command, noise, held angle and Offset
    // remain.
    const float64 held = zvmath::ClampPassingNaN(GainOmega * (RatesOf(Body).r + PirouetteSpeed * Input.Get() + noise) +
                                                     GainAngle * heading_angle + Offset,
                                                 -1.0, 1.0);
    // A shutdown input below -0.9 forces -1, whatever the held value.
    return InputShutdown.Get() < -0.9 ? -1.0 : held;
}
