/*
 * Registers five transmitter mixers and implements the two whose logic goes beyond one line.
 * mixheli integrates an autorotation blend and an idle-up blend, each ramping linearly between 0
 * and 1 while its switch is on or off, and its pitch and throttle outputs mix curve values by
 * those blends. enginecontroller adds a proportional rotor-speed correction to its command. The
 * linear, V-tail and butterfly mixers only register their properties here.
 */
#include "simulation/engines/helicopter_mixers.h"

#include "foundation/zvmath.h"

#include <cmath>

namespace
{
float64 Curve(float64 x, const zvslist<zvvector2d>& points) { return zvmath::InterpolatePiecewiseLinear(x, points); }

// Runs a blend towards 1 while its switch is on and towards 0 while it is off, stopping at the end.
float64 BlendRate(bool on, float64 blend)
{
    // With the switch on and the blend at 0.4 the rate is +0.5, so the blend reaches 1 after 1.2
    // s.
    if (on && blend < 1.0)
        return mixheli::kBlendRate;
    if (!on && blend > 0.0)
        return -mixheli::kBlendRate;
    return 0.0;
}

void RegisterMixHeli(zvtypeinfo& type)
{
    using M = mixheli;
    zvproperties<M>(type)
        .Variable("InputPitch", &M::InputPitch)
        .Variable("InputAutorotation", &M::InputAutorotation)
        .Variable("InputFlightPhase", &M::InputFlightPhase)
        .Variable("InputCyclicPitch", &M::InputCyclicPitch)
        .Variable("InputCyclicRoll", &M::InputCyclicRoll)
        .Variable("InputEngine", &M::InputEngine)
        .Function<&M::GetOutputThrottle>("GetOutputThrottle")
        .Function<&M::GetOutputPitch>("GetOutputPitch")
        .List("ThrottleNormal", &M::ThrottleNormal)
        .List("ThrottleIdleUp", &M::ThrottleIdleUp)
        .List("PitchNormal", &M::PitchNormal)
        .List("PitchIdleUp", &M::PitchIdleUp)
        .List("PitchAutorotation", &M::PitchAutorotation)
        .Variable("MixCyclicThrottle", &M::MixCyclicThrottle);
}

void RegisterEngineController(zvtypeinfo& type)
{
    using E = enginecontroller;
    zvproperties<E>(type)
        .Variable("Input", &E::Input)
        .Variable("RotationSpeed", &E::RotationSpeed)
        .Function<&E::GetOutput>("Output")
        .Variable("MaximumSpeed", &E::MaximumSpeed)
        .Variable("Elasticity", &E::Elasticity);
}

void RegisterMixLinear(zvtypeinfo& type)
{
    using M = mixlinear;
    zvproperties<M>(type)
        .Variable("Input0", &M::Input0)
        .Variable("Input1", &M::Input1)
        .Variable("Weight0", &M::Weight0)
        .Variable("Weight1", &M::Weight1)
        .Variable("Offset", &M::Offset)
        .Function<&M::GetOutput>("Output");
}

void RegisterMixVTail(zvtypeinfo& type)
{
    using M = mixvtail;
    zvproperties<M>(type)
        .Variable("ElevatorInput", &M::ElevatorInput)
        .Variable("RudderInput", &M::RudderInput)
        .Function<&M::GetLeftOutput>("GetLeftOutput")
        .Function<&M::GetRightOutput>("GetRightOutput")
        .Variable("RudderFactor", &M::RudderFactor);
}

void RegisterMixButterfly(zvtypeinfo& type)
{
    using M = mixbutterfly;
    zvproperties<M>(type)
        .Variable("InputAileron", &M::InputAileron)
        .Variable("InputFlaps", &M::InputFlaps)
        .Variable("InputBrake", &M::InputBrake)
        .Function<&M::GetLeftAileronOutput>("GetLeftAileronOutput")
        .Function<&M::GetRightAileronOutput>("GetRightAileronOutput")
        .Function<&M::GetFlapOutput>("GetLeftFlapOutput")
        .Function<&M::GetFlapOutput>("GetRightFlapOutput")
        .Variable("MixBrakeFlap", &M::MixBrakeFlap)
        .Variable("MixBrakeAileron", &M::MixBrakeAileron);
}
}  // namespace

ZV_REGISTER_TYPE(mixheli, zvuniverse, RegisterMixHeli)
ZV_REGISTER_TYPE(enginecontroller, zvuniverse, RegisterEngineController)
ZV_REGISTER_TYPE(mixlinear, zvuniverse, RegisterMixLinear)
ZV_REGISTER_TYPE(mixvtail, zvuniverse, RegisterMixVTail)
ZV_REGISTER_TYPE(mixbutterfly, zvuniverse, RegisterMixButterfly)

// ---- mixheli ----

mixheli::mixheli() : zvuniverse(0, 2, 0) {}

// One scalar descriptor each for the autorotation and idle-up blends, in state order.
int32 mixheli::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    words[1] = kStateScalar;
    return 2;
}

void mixheli::GetContinuousState(float64* y)
{
    y[0] = autorotation_blend;
    y[1] = idle_up_blend;
}

void mixheli::SetContinuousState(float64, const float64* y)
{
    autorotation_blend = y[0];
    idle_up_blend = y[1];
}

void mixheli::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // A switch input counts as on above kSwitchOn (0.5), and only then does its blend ramp toward
    // 1.
    derivatives[0] = BlendRate(InputAutorotation.Get() > kSwitchOn, autorotation_blend);
    derivatives[1] = BlendRate(InputFlightPhase.Get() > kSwitchOn, idle_up_blend);
}

float64 mixheli::GetOutputPitch() const
{
    const float64 stick = InputPitch.Get();
    const float64 b = idle_up_blend;
    // An idle-up blend of 0.5 averages the normal and idle-up curves; the autorotation blend then
    // moves the result toward the autorotation curve, reaching it at 1.
    float64 pitch = (1.0 - b) * Curve(stick, PitchNormal) + b * Curve(stick, PitchIdleUp);
    const float64 a = autorotation_blend;
    if (a > 0.0)
        pitch = (1.0 - a) * pitch + a * Curve(stick, PitchAutorotation);
    return pitch;
}

float64 mixheli::GetOutputThrottle() const
{
    const bool hold = InputAutorotation.Get() > kSwitchOn;
    const float64 a = autorotation_blend;
    const float64 direct = InputEngine.Get();
    // Above kCurveModeInput the engine channel drives the throttle directly; hold then gives -1 at
    // once, while the blend itself only ramps.
    if (direct > kCurveModeInput)
    {
        if (hold)
            return -1.0;
        float64 throttle = direct;
        // The autorotation blend pulls the throttle toward -1: a blend of 0.5 with a throttle of
        // 0.6 gives -0.2.
        if (a > 0.0)
            throttle = (1.0 - a) * throttle - a;
        return zvmath::ClampPassingNaN(throttle, -1.0, 1.0);
    }

    float64 throttle;
    if (hold)
        throttle = -1.0;
    else
    {
        const float64 stick = InputPitch.Get();
        const float64 b = idle_up_blend;
        throttle = (1.0 - b) * Curve(stick, ThrottleNormal) + b * Curve(stick, ThrottleIdleUp);
        if (a > 0.0)
            throttle = (1.0 - a) * throttle - a;
    }
    // The cyclic mix applies only in curve mode, even under hold: -1 + (0.3 + 0.2) × 0.4 = -0.8.
    throttle += (std::fabs(InputCyclicPitch.Get()) + std::fabs(InputCyclicRoll.Get())) * MixCyclicThrottle;
    return zvmath::ClampPassingNaN(throttle, -1.0, 1.0);
}

// ---- enginecontroller ----

enginecontroller::enginecontroller() : zvuniverse(0, 0, 0) {}

// A length factor of 4 halves MaximumSpeed.
void enginecontroller::Scale(float64 length_factor, float64) { MaximumSpeed /= std::sqrt(length_factor); }

float64 enginecontroller::GetOutput() const
{
    const float64 command = Input.Get();
    // A command from -1 to 1 maps to a target from 0 to MaximumSpeed: command 0 asks for 50 of
    // 100, and a rotor at 40 adds (50 - 40) × 0.001 = 0.01.
    const float64 target = zvmath::ClampPassingNaN((command + 1.0) * 0.5, 0.0, 1.0) * MaximumSpeed;
    return zvmath::ClampPassingNaN(command + (target - RotationSpeed.Get()) * Elasticity, -1.0, 1.0);
}
