/*
 * Registers the controller and keeps the integral as its single plain continuous state. Update
 * must run before GetDerivatives and Output, since both use the error it stores. The state is
 * handed out clamped to IntegralRange but taken back exactly as given.
 */
#include "simulation/systems/pi_controller.h"

#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace
{
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

void RegisterPiController(zvtypeinfo& type)
{
    zvproperties<pi_controller>(type)
        .Variable("Integral", &pi_controller::Integral, kRunningValue)
        .Variable("InputTarget", &pi_controller::InputTarget)
        .Variable("InputValue", &pi_controller::InputValue)
        .Variable("IntegralSpeed", &pi_controller::IntegralSpeed)
        .Variable("IntegralStiffness", &pi_controller::IntegralStiffness)
        .Variable("IntegralRange", &pi_controller::IntegralRange)
        .Variable("Kp", &pi_controller::Kp)
        .Variable("Ki", &pi_controller::Ki)
        .Function<&pi_controller::Output>("Output");
}
}  // namespace

ZV_REGISTER_TYPE(pi_controller, zvuniverse, RegisterPiController)

pi_controller::pi_controller() : zvuniverse(1, 1, 0) {}

int32 pi_controller::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void pi_controller::GetContinuousState(float64* y) { y[0] = zvsystem_element::Limited(Integral, IntegralRange); }
void pi_controller::SetContinuousState(float64, const float64* y) { Integral = y[0]; }

void pi_controller::Update(float64) { error = InputTarget.Get() - InputValue.Get(); }

// With the defaults (speed 1, stiffness 50), an error of 0.01 gives 1 × 50 × 0.01 / 1.5 ≈ 0.33 per
// second. An error of 1 gives 50 / 51 ≈ 0.98, already close to the speed.
float64 pi_controller::IntegrationRate() const
{
    const float64 s = IntegralSpeed;
    const float64 k = IntegralStiffness;
    const float64 denominator = s + k * std::fabs(error);
    // No speed and no error (or a speed that cancels the error's share): no motion rather than 0/0.
    return denominator == 0.0 ? 0.0 : s * k * error / denominator;
}

void pi_controller::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // The rate uses the error of the last Update, not the state y passed in.
    derivatives[0] = IntegrationRate();
}
