/*
 * Registers five timing and latching elements with the type system and implements how each one
 * hands its state to the solver. countdown and event_timeout each keep a remaining time as their
 * single continuous state, which falls by one per unit of time while Running, and they raise
 * events from DetectEvents. countdown also keeps Running and the remaining time at the last
 * discrete step as discrete state, so that it fires only on the step that crosses zero.
 * delay_clamped integrates a rate-limited lag and clamps its state into a band around Input
 * whenever that state is set. state_frozen and discrete_hysteresis define no state methods and
 * only sample Input in DetectEvents and Refresh.
 */
#include "simulation/systems/timer_elements.h"

#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace
{
using zvsystem_element::FromBool;
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;
using zvsystem_element::ToBool;

// Time constant of delay_clamped's lag for small errors is 1/kLagRate seconds.
constexpr float64 kLagRate = 50.0;

void RegisterCountdown(zvtypeinfo& type)
{
    // Running is flagged as a running value. The other entries are plain settings, an action or an
    // output.
    zvproperties<countdown>(type)
        .Variable("Running", &countdown::Running, kRunningValue)
        .Action<&countdown::Trigger>("Trigger")
        .Variable("InitialTime", &countdown::InitialTime)
        .Function<&countdown::Output>("Output")
        .Variable("Event", &countdown::Event);
}

void RegisterEventTimeout(zvtypeinfo& type)
{
    zvproperties<event_timeout>(type)
        .Variable("Value", &event_timeout::Value, kRunningValue)
        .Variable("Running", &event_timeout::Running, kRunningValue)
        .Action<&event_timeout::Trigger>("Trigger")
        .Action<&event_timeout::Set>("Set")
        .Action<&event_timeout::Reset>("Reset")
        .Action<&event_timeout::Pause>("Pause")
        .Action<&event_timeout::Unpause>("Unpause")
        .Variable("Duration", &event_timeout::Duration)
        .EventList("Events", &event_timeout::Events)
        .Function<&event_timeout::Output>("Output")
        .Function<&event_timeout::OutputEnabled>("OutputEnabled");
}

void RegisterDelayClamped(zvtypeinfo& type)
{
    zvproperties<delay_clamped>(type)
        .Variable("Input", &delay_clamped::Input)
        .Variable("InputEnable", &delay_clamped::InputEnable)
        .Variable("Threshold", &delay_clamped::Threshold)
        .Variable("Speed", &delay_clamped::Speed)
        .Function<&delay_clamped::Output>("Output")
        .Function<&delay_clamped::OutputClamped>("OutputClamped");
}

void RegisterStateFrozen(zvtypeinfo& type)
{
    zvproperties<state_frozen>(type)
        .Variable("Input", &state_frozen::Input)
        .Variable("InputEnable", &state_frozen::InputEnable)
        .Function<&state_frozen::Output>("Output")
        .Action<&state_frozen::Toggle>("Toggle")
        .Action<&state_frozen::Set>("Set")
        .Action<&state_frozen::Reset>("Reset")
        .Variable("Value", &state_frozen::Value, kRunningValue);
}

void RegisterDiscreteHysteresis(zvtypeinfo& type)
{
    zvproperties<discrete_hysteresis>(type)
        .Variable("Input", &discrete_hysteresis::Input)
        .EventList("Events", &discrete_hysteresis::Events)
        .Variable("Threshold", &discrete_hysteresis::Threshold)
        .Function<&discrete_hysteresis::Output>("Output");
}
}  // namespace

ZV_REGISTER_TYPE(countdown, zvuniverse, RegisterCountdown)
ZV_REGISTER_TYPE(event_timeout, zvuniverse, RegisterEventTimeout)
ZV_REGISTER_TYPE(delay_clamped, zvuniverse, RegisterDelayClamped)
ZV_REGISTER_TYPE(state_frozen, zvuniverse, RegisterStateFrozen)
ZV_REGISTER_TYPE(discrete_hysteresis, zvuniverse, RegisterDiscreteHysteresis)

// ---- countdown ----

countdown::countdown() : zvuniverse(1, 1, 2) {}

int32 countdown::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void countdown::GetContinuousState(float64* y) { y[0] = remaining; }
void countdown::SetContinuousState(float64, const float64* y) { remaining = y[0]; }

void countdown::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // The remaining time falls at one per unit of time only while Running. A stopped countdown
    // holds its value.
    derivatives[0] = Running ? -1.0 : 0.0;
}

void countdown::GetDiscreteState(float64* z)
{
    z[0] = FromBool(Running);
    z[1] = previous;
}

void countdown::SetDiscreteState(const float64* z)
{
    Running = ToBool(z[0]);
    previous = z[1];
}

// The next step's previous becomes the current remaining, so DetectEvents compares against the
// value one step back. For example, previous 0.3 and remaining -0.2 fires; after that both are
// negative and nothing fires again.
void countdown::GetNextDiscreteState(float64* z)
{
    z[0] = FromBool(Running);
    z[1] = remaining;
}

void countdown::DetectEvents()
{
    // A step that ends exactly on zero leaves previous at zero: the next one still counts as passing.
    if (remaining < 0.0 && previous >= 0.0)
        Event.Set(1.0);
}

void countdown::Initialise() { remaining = InitialTime; }

void countdown::Trigger(float64)
{
    // This is a single button with three results. Pressing while running stops the count. Pressing
    // while stopped below InitialTime reloads without starting, so with InitialTime 60 and
    // remaining 12 the first press gives 60 and the second press starts. Pressing while stopped at
    // or above InitialTime starts at once.
    if (Running)
        Running = false;
    else if (InitialTime > remaining)
        remaining = InitialTime;
    else
        Running = true;
}

// ---- event_timeout ----

event_timeout::event_timeout() : zvuniverse(1, 1, 1) {}

int32 event_timeout::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void event_timeout::GetContinuousState(float64* y) { y[0] = Value; }
void event_timeout::SetContinuousState(float64, const float64* y) { Value = y[0]; }

void event_timeout::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = Running ? -1.0 : 0.0;
}

void event_timeout::GetDiscreteState(float64* z) { z[0] = FromBool(Running); }
void event_timeout::SetDiscreteState(const float64* z) { Running = ToBool(z[0]); }
// Running only changes through the actions: the next state is the present one.
void event_timeout::GetNextDiscreteState(float64* z) { z[0] = FromBool(Running); }

void event_timeout::DetectEvents()
{
    // Unlike countdown, this fires on every detection while Value is negative, and Value keeps
    // falling while Running.
    if (Value < 0.0)
        zvfire_event_list(Events, 1.0);
}

// ---- delay_clamped ----

delay_clamped::delay_clamped()
    : zvuniverse(1, 1, 0)
{
    // These are the values an unconnected element sees: target 0 and enabled.
    Input.SetConstant(0.0);
    InputEnable.SetConstant(1.0);
}

int32 delay_clamped::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void delay_clamped::GetContinuousState(float64* y) { y[0] = x; }

void delay_clamped::SetContinuousState(float64, const float64* y)
{
    const float64 given = y[0];
    x = given;
    const float64 u = Input.Get();
    const float64 lower = u + Threshold.x;
    const float64 upper = u + Threshold.y;
    // This worked example uses u = 5 and Threshold (-1, 1), which give the band [4, 6]. A given
    // value of 3.5 becomes 4 with at_lower set, and 6.5 becomes 6 with at_upper set and at_lower
    // cleared. A flag is cleared only when x lies strictly inside its bound. As a result, a state
    // that the solver keeps exactly on the bound keeps its flag.
    if (x < lower)
    {
        x = lower;
        at_lower = true;
    }
    else
    {
        if (x > upper)
        {
            x = upper;
            at_upper = true;
        }
        if (x > lower)
            at_lower = false;
    }
    if (x < upper)
        at_upper = false;
    // Disabled: no limiting, but the flags keep what was just found.
    if (InputEnable.Get() < 0.5)
        x = given;
}

void delay_clamped::GetDerivatives(float64, const float64*, float64* derivatives)
{
    const float64 u = Input.Get();
    const float64 d = InputEnable.Get() >= 0.5 ? u - x : 0.0;
    // The rate is Speed·k·d / (Speed + k·|d|). For small errors it is close to k·d, and for large
    // errors it is close to ±Speed. With Speed 1 and k 50, d = 2 gives 100/101 ≈ 0.99, and d =
    // 0.01 gives 0.5/1.5 ≈ 0.33. When the element is disabled, d is 0, so the state stands still.
    const float64 denominator = Speed + kLagRate * std::fabs(d);
    // A negative Speed can cancel the denominator: no motion rather than an infinite rate.
    derivatives[0] = Speed == 0.0 || denominator == 0.0 ? 0.0 : Speed * kLagRate * d / denominator;
}

void delay_clamped::Refresh()
{
    // When enabled, the state jumps to the target with no lag. Both clamp flags start cleared
    // either way.
    if (InputEnable.Get() > 0.5)
        x = Input.Get();
    at_lower = false;
    at_upper = false;
}

float64 delay_clamped::OutputClamped() const
{
    // A flag counts only while the element is enabled.
    return (at_lower || at_upper) && InputEnable.Get() > 0.5 ? 1.0 : 0.0;
}

// ---- state_frozen ----

void state_frozen::DetectEvents()
{
    // The value is copied while enabled and held otherwise. Refresh below copies Input regardless
    // of enable.
    if (InputEnable.Get() > 0.5)
        Value = Input.Get();
}

void state_frozen::Refresh() { Value = Input.Get(); }

// ---- discrete_hysteresis ----

void discrete_hysteresis::DetectEvents()
{
    const float64 r = std::round(Input.Get());
    // Rounding is half away from zero. With the default Threshold of 0.7, any change of the
    // rounded value by one whole unit fires. For example, with latched 2, an input of 2.6 rounds
    // to 3, the difference 1 is over 0.7, and the element latches 3 and fires. An input of 2.4
    // rounds to 2 and does nothing.
    if (std::fabs(r - latched) > Threshold)
    {
        latched = r;
        zvfire_event_list(Events, 1.0);
    }
}

// This re-latches without firing, so a refresh produces no event.
void discrete_hysteresis::Refresh() { latched = std::round(Input.Get()); }
