/*
 * Registers and implements four blocks that remember values over time. integral and differentiator
 * each keep one continuous state, which the integrator advances using GetDerivatives. minmax keeps
 * two discrete states, updated through GetNextDiscreteState. maximum_reached updates its maximum
 * directly in UpdateDiscrete. With Saturation on, integral clamps Value into Range at Initialise,
 * ProjectState, Set and Step, but not at Reset.
 */
#include "simulation/systems/memory_blocks.h"

#include "simulation/systems/zvsystem_element.h"

namespace
{
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

void RegisterIntegral(zvtypeinfo& type)
{
    zvproperties<integral>(type)
        .Variable("Input", &integral::Input)
        .Function<&integral::Output>("Output")
        .Variable("Saturation", &integral::Saturation)
        .Variable("Range", &integral::Range)
        .Action<&integral::Set>("Set")
        .Action<&integral::Reset>("Reset")
        .Action<&integral::Step>("Step")
        .Variable("Value", &integral::Value, kRunningValue);
}

void RegisterDifferentiator(zvtypeinfo& type)
{
    zvproperties<differentiator>(type)
        .Variable("Input", &differentiator::Input)
        .Function<&differentiator::Output>("Output");
}

void RegisterMinmax(zvtypeinfo& type)
{
    zvproperties<minmax>(type)
        .Variable("Input", &minmax::Input)
        .Function<&minmax::OutputMinimum>("OutputMinimum")
        .Function<&minmax::OutputMaximum>("OutputMaximum");
}

void RegisterMaximumReached(zvtypeinfo& type)
{
    zvproperties<maximum_reached>(type)
        .Variable("Input", &maximum_reached::Input)
        .Variable("InputReset", &maximum_reached::InputReset)
        .Variable("InitialValue", &maximum_reached::InitialValue)
        .Function<&maximum_reached::Output>("Output");
}
}  // namespace

ZV_REGISTER_TYPE(integral, zvuniverse, RegisterIntegral)
ZV_REGISTER_TYPE(differentiator, zvuniverse, RegisterDifferentiator)
ZV_REGISTER_TYPE(minmax, zvuniverse, RegisterMinmax)
ZV_REGISTER_TYPE(maximum_reached, zvuniverse, RegisterMaximumReached)

// ---- integral ----

integral::integral() : zvuniverse(1, 1, 0) {}

float64 integral::Limited(float64 value) const
{
    return Saturation ? zvsystem_element::Limited(value, Range) : value;
}

int32 integral::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void integral::GetContinuousState(float64* y) { y[0] = Value; }
void integral::SetContinuousState(float64, const float64* y) { Value = y[0]; }
// Input is the rate of Value, so Value accumulates the time integral of Input.
void integral::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = Input.Get(); }
void integral::Initialise() { Value = Limited(Value); }
// Integration can carry Value past Range between projections; with Saturation on, this puts it
// back.
void integral::ProjectState() { Value = Limited(Value); }

// ---- differentiator ----

differentiator::differentiator() : zvuniverse(1, 1, 0) {}

int32 differentiator::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void differentiator::GetContinuousState(float64* y) { y[0] = lagged; }
void differentiator::SetContinuousState(float64, const float64* y) { lagged = y[0]; }

void differentiator::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // lagged moves toward Input at rate gain. With gain 1 and an input stepping from 0 to 1, the
    // rate starts at 1 and decays as lagged catches up.
    derivatives[0] = (Input.Get() - lagged) * gain;
}

// Starting the lag at 0 makes a constant non-zero input show as a rate at first: an input of 2
// gives an Output of 2.
void differentiator::Initialise() { lagged = 0.0; }

// ---- minmax ----

minmax::minmax() : zvuniverse(1, 0, 2) {}

void minmax::GetDiscreteState(float64* z)
{
    z[0] = minimum;
    z[1] = maximum;
}

void minmax::SetDiscreteState(const float64* z)
{
    minimum = z[0];
    maximum = z[1];
}

void minmax::GetNextDiscreteState(float64* z)
{
    const float64 u = Input.Get();
    // A NaN input compares false both ways and leaves both values unchanged.
    z[0] = u < minimum ? u : minimum;
    z[1] = u > maximum ? u : maximum;
}

// Placed: both start at the input, not at zero.
void minmax::Refresh()
{
    const float64 u = Input.Get();
    // Starting both at the input keeps a zero from entering the range that the input never
    // reached.
    minimum = u;
    maximum = u;
}

// ---- maximum_reached ----

maximum_reached::maximum_reached() = default;

void maximum_reached::UpdateDiscrete()
{
    const float64 u = Input.Get();
    // The reset is applied before the comparison, so on a reset step the result is the larger of
    // InitialValue and the input.
    if (InputReset.Get() > 0.5)
        maximum = InitialValue;
    if (u > maximum)
        maximum = u;
}

void maximum_reached::Refresh() { maximum = InitialValue; }
