/*
 * Registers and implements clamp_cyclic and servocyclic. clamp_cyclic wraps its input into Range
 * each time Output is read. servocyclic's rate comes from Error, the shorter way to the wrapped
 * input, passed through Rate, and Value is wrapped each time the integrator sets the state. Both
 * check the range width in Initialise and fall back to 0 to 1 when it fails.
 */
#include "simulation/systems/cyclic_servo.h"

#include "foundation/zvmath.h"
#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace
{
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

void RegisterClampCyclic(zvtypeinfo& type)
{
    zvproperties<clamp_cyclic>(type)
        .Variable("Input", &clamp_cyclic::Input)
        .Variable("Range", &clamp_cyclic::Range)
        .Function<&clamp_cyclic::Output>("Output");
}

void RegisterServoCyclic(zvtypeinfo& type)
{
    zvproperties<servocyclic>(type)
        .Variable("Input", &servocyclic::Input)
        .Variable("Speed", &servocyclic::Speed)
        .Variable("Range", &servocyclic::Range)
        .Function<&servocyclic::Output>("Output")
        .Variable("Value", &servocyclic::Value, kRunningValue);
}
}  // namespace

ZV_REGISTER_TYPE(clamp_cyclic, zvuniverse, RegisterClampCyclic)
ZV_REGISTER_TYPE(servocyclic, zvuniverse, RegisterServoCyclic)

// ---- clamp_cyclic ----

void clamp_cyclic::Initialise()
{
    float64 width = std::fabs(Range.y - Range.x);
    if (!CheckSetting(width, "Range (width)", 1e-9, 1e15, 1.0))
        Range = {0.0, 1.0};
    // A reversed range is swapped so the wrap always gets the lower end first; servocyclic does no
    // such swap.
    if (Range.y < Range.x)
    {
        const float64 upper = Range.x;
        Range.x = Range.y;
        Range.y = upper;
    }
}

float64 clamp_cyclic::Output() const { return zvmath::Wrap(Input.Get(), Range.x, Range.y); }

// ---- servocyclic ----

servocyclic::servocyclic() : zvuniverse(1, 1, 0) {}

int32 servocyclic::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void servocyclic::GetContinuousState(float64* y) { y[0] = Value; }

void servocyclic::Initialise()
{
    float64 width = std::fabs(Range.y - Range.x);
    if (!CheckSetting(width, "Range (width)", 1e-9, 1e15, 1.0))
        Range = {0.0, 1.0};
}

// Wrapping on every set keeps Value inside the range as it crosses an end of the cycle.
void servocyclic::SetContinuousState(float64, const float64* y) { Value = zvmath::Wrap(y[0], Range.x, Range.y); }

float64 servocyclic::Error() const
{
    const float64 d = zvmath::Wrap(Input.Get(), Range.x, Range.y);
    const float64 p = Range.y - Range.x;
    // Example with Range 0 to 360, Input 350 and Value 10: direct is 340, up 700 and down −20, so
    // the servo turns −20 through 0.
    const float64 direct = d - Value;
    const float64 up = (p + d) - Value;
    const float64 down = (d - p) - Value;
    // The direct difference wins a tie.
    if (std::fabs(up) < std::fabs(direct))
        return up;
    if (std::fabs(down) < std::fabs(direct))
        return down;
    return direct;
}

float64 servocyclic::Rate(float64 error) const
{
    const float64 S = Speed;
    // This is kGain·|error| + Speed, so the rate approaches ±Speed for large errors. With Speed
    // 50, an error of 1 gives 2500 / 100 = 25, and −20 gives about −47.6.
    const float64 denominator = error >= 0.0 ? kGain * error + S : S - kGain * error;
    // A servo without speed at no error would give 0 / 0: it stays where it is.
    if (denominator == 0.0)
        return 0.0;
    return S * kGain * error / denominator;
}

// Reads the member Value rather than y, so it reflects the state last set through
// SetContinuousState.
void servocyclic::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = Rate(Error()); }

// Placed: the servo starts at its input as it is, unwrapped until the state is next set.
void servocyclic::Refresh() { Value = Input.Get(); }
