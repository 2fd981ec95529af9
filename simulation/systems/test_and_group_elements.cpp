/*
 * Registers the four elements and implements them. derivative_dz_de keeps one continuous state,
 * the trim integrator s, which feeds both its own derivative and the trim command.
 * OutputElevatorTrim stores the reference values that ZAlpha and ZElevator measure against, so it
 * has to be read before the trigger for those ratios to have a base. debug_torque_producer only
 * copies values to its outputs in Update, dynamics_example pairs one continuous state with a
 * message sum, and body_group reports how many bodies are linked.
 */
#include "simulation/systems/test_and_group_elements.h"

#include "simulation/modelmanager/rigidbody.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/systems/zvsystem_element.h"

#include <algorithm>

namespace
{
using zvsystem_element::kPlainState;

constexpr uint32 kBodyList = 0x10000;

// Vertical speed asked for outside the capture band of 100 m, and per metre inside it.
constexpr float64 kCapture = 100.0;
// At the band edge the two laws meet, since 100 m × 0.05 = 5, the climb speed.
constexpr float64 kClimbSpeed = 5.0;
constexpr float64 kCaptureGain = 0.05;
constexpr float64 kIntegratorGain = 0.08;
constexpr float64 kIntegratorReturn = 2.0;
constexpr float64 kTrimGain = 0.007;

void RegisterDerivativeDzDe(zvtypeinfo& type)
{
    using D = derivative_dz_de;
    zvproperties<D>(type)
        .Variable("InputTrigger", &D::InputTrigger)
        .Variable("InputElevator", &D::InputElevator)
        .Variable("InputBank", &D::InputBank)
        .Variable("InputPitch", &D::InputPitch)
        .Variable("InputAcceleration", &D::InputAcceleration)
        .Variable("InputAltitude", &D::InputAltitude)
        .Variable("InputVerticalSpeed", &D::InputVerticalSpeed)
        .Variable("InputAngleOfAttack", &D::InputAngleOfAttack)
        .Variable("TargetAltitude", &D::TargetAltitude)
        .Function<&D::OutputElevatorTrim>("OutputElevatorTrim")
        .Function<&D::OutputAileron>("OutputAileron")
        .Function<&D::ZAlpha>("ZAlpha")
        .Function<&D::ZElevator>("ZElevator");
}

void RegisterDebugTorqueProducer(zvtypeinfo& type)
{
    using T = debug_torque_producer;
    zvproperties<T>(type)
        .Variable("InputTorque", &T::InputTorque)
        .Variable("Inertia", &T::Inertia)
        .Variable("AddTorque", &T::AddTorque)
        .Variable("AddInertia", &T::AddInertia)
        .Function<&T::Torque>("Torque");
}

void RegisterDynamicsExample(zvtypeinfo& type)
{
    using X = dynamics_example;
    zvproperties<X>(type)
        .Variable("Input", &X::Input)
        .Variable("Input0", &X::Input0)
        .Variable("Input1", &X::Input1)
        .Function<&X::Output>("Output");
}

void RegisterBodyGroup(zvtypeinfo& type)
{
    zvproperties<body_group>(type)
        .Function<&body_group::Output>("Output")
        .LinkList("Bodies", &body_group::Bodies, kBodyList);
}
}  // namespace

ZV_REGISTER_TYPE(derivative_dz_de, zvuniverse, RegisterDerivativeDzDe)
ZV_REGISTER_TYPE(debug_torque_producer, zvuniverse, RegisterDebugTorqueProducer)
ZV_REGISTER_TYPE(dynamics_example, zvuniverse, RegisterDynamicsExample)
ZV_REGISTER_TYPE(body_group, zvuniverse, RegisterBodyGroup)

// ---- derivative_dz_de ----

derivative_dz_de::derivative_dz_de() : zvuniverse(1, 1, 0) {}

int32 derivative_dz_de::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void derivative_dz_de::GetContinuousState(float64* y) { y[0] = s; }
void derivative_dz_de::SetContinuousState(float64, const float64* y) { s = y[0]; }

float64 derivative_dz_de::CommandedVerticalSpeed() const
{
    const float64 h = InputAltitude.Get();
    const float64 target = TargetAltitude.Get();
    if (h > target + kCapture)
        return -kClimbSpeed;
    if (h < target - kCapture)
        return kClimbSpeed;
    // For a target of 1000 and h of 1040, the command is (1000 − 1040) × 0.05 = −2.
    return (target - h) * kCaptureGain;
}

void derivative_dz_de::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // The rate r is kept only if one step of r leaves s inside ±15. For s = 14.5 and r = 1 the
    // rate is held at zero, while an s already beyond the limit is driven back at 2 per second.
    const float64 r = (InputVerticalSpeed.Get() - CommandedVerticalSpeed()) * kIntegratorGain;
    float64 rate = 0.0;  // inside the limits, but a step of r would leave them: hold
    if (s + r > -kIntegratorLimit && s + r < kIntegratorLimit)
        rate = r;
    else if (s > kIntegratorLimit)
        rate = -kIntegratorReturn;
    else if (s < -kIntegratorLimit)
        rate = kIntegratorReturn;
    derivatives[0] = Frozen() ? 0.0 : rate;
}

// Each run starts the integrator again at 5.
void derivative_dz_de::Initialise() { s = kInitialIntegrator; }

float64 derivative_dz_de::OutputElevatorTrim()
{
    // With no speed error and s = 5, the trim is 5 × 0.007 = 0.035. A pitch beyond either limit
    // forces the full ±0.08 instead.
    float64 d = (InputVerticalSpeed.Get() - CommandedVerticalSpeed() + s) * kTrimGain;
    const float64 pitch = InputPitch.Get();
    if (pitch > kPitchUpLimit)
        d = kTrimLimit;
    else if (pitch < kPitchDownLimit)
        d = -kTrimLimit;
    d = std::clamp(d, -kTrimLimit, kTrimLimit);
    // Once frozen, the last stored trim is returned, and the references stay as they were at the
    // last read before the trigger.
    if (Frozen())
        return trim;
    trim = d;
    reference_acceleration = InputAcceleration.Get();
    reference_angle_of_attack = InputAngleOfAttack.Get();
    reference_elevator = InputElevator.Get();
    return d;
}

float64 derivative_dz_de::ZAlpha() const
{
    const float64 alpha = InputAngleOfAttack.Get();
    // With no trigger or no change of angle of attack the result is zero, which also keeps the
    // division away from a zero denominator.
    if (InputTrigger.Get() == 0.0 || alpha == reference_angle_of_attack)
        return 0.0;
    return (InputAcceleration.Get() - reference_acceleration) / (alpha - reference_angle_of_attack);
}

float64 derivative_dz_de::ZElevator() const
{
    const float64 elevator = InputElevator.Get();
    if (InputTrigger.Get() == 0.0 || elevator == reference_elevator)
        return 0.0;
    // The difference is reference minus current, so the sign is reversed. An acceleration rise of
    // 0.5 while the elevator goes from 0.02 to 0.01 gives 0.5 / 0.01 = 50.
    return (InputAcceleration.Get() - reference_acceleration) / (reference_elevator - elevator);
}

// ---- debug_torque_producer ----

debug_torque_producer::debug_torque_producer() : zvuniverse(0, 0, 0) {}

void debug_torque_producer::Update(float64)
{
    // Both outputs are written on every update, the inertia as it is set.
    AddTorque.Set(InputTorque.Get());
    AddInertia.Set(Inertia);
}

// ---- dynamics_example ----

dynamics_example::dynamics_example() : zvuniverse(1, 1, 0) {}

int32 dynamics_example::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void dynamics_example::GetContinuousState(float64* y) { y[0] = x; }
void dynamics_example::SetContinuousState(float64, const float64* y) { x = y[0]; }
void dynamics_example::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // With Input0 at 2 and x at 0 the rate is 2, and it shrinks as x nears Input0.
    derivatives[0] = Input0.Get() - x;
}

void dynamics_example::Initialise()
{
    // The hash is taken once here, so ReceiveMessages matches the name Input had at Initialise.
    message_hash = Input.Hash();
    x = 0.0;
    message_sum = 0.0;
}

void dynamics_example::ReceiveMessages(const zvmessage_list& messages)
{
    using record = control_message_record;
    // Any record not flagged as coming from an element counts; unlike the clock, kFromControl is
    // not required here.
    ForEachNamedMessage(messages, message_hash, [this](const record& message) {
        // The value kind is not looked at: the first float64 of the payload counts.
        if (!(message.header.flags & record::kFromElement))
            message_sum += control_message_payload::Double(message.payload);
    });
}
