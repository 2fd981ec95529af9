/*
 * Registers the two servo types and supplies the rate law both of them integrate. Each servo has
 * one continuous state, its position, and its derivative is zvservo::Rate of the gap between a
 * target and that position. servoclassic gets its target from a cubic in the command. servolinear
 * gets it from a table, read by linear interpolation and clamped at the table's ends.
 */
#include "simulation/engines/servos.h"

#include <algorithm>
#include <cmath>

namespace
{
// Gain of small errors: a time constant of 0.02 s.
constexpr float64 kServoGain = 50.0;

void RegisterServoClassic(zvtypeinfo& type)
{
    using S = servoclassic;
    // Exposes the tuning fields and the input under these names; Output is read-only and returns
    // the integrated position, not the target.
    zvproperties<S>(type)
        .Variable("Speed", &S::Speed)
        .Variable("Position", &S::Position)
        .Variable("P0", &S::P0)
        .Variable("P1", &S::P1)
        .Variable("P2", &S::P2)
        .Variable("P3", &S::P3)
        .Variable("Input", &S::Input)
        .Function<&S::Output>("Output");
}

void RegisterServoLinear(zvtypeinfo& type)
{
    using S = servolinear;
    zvproperties<S>(type)
        .Variable("Input", &S::Input)
        .Variable("OutputSpeed", &S::OutputSpeed)
        .Variable("Position", &S::Position)
        .Function<&S::Output>("Output")
        .List("InputPosition", &S::InputPosition)
        .List("OutputPosition", &S::OutputPosition);
}
}  // namespace

ZV_REGISTER_TYPE(servoclassic, zvuniverse, RegisterServoClassic)
ZV_REGISTER_TYPE(servolinear, zvuniverse, RegisterServoLinear)

float64 zvservo::Rate(float64 target, float64 position, float64 speed_limit)
{
    // The rate is K·s·e/(s + K|e|). For small errors it tends to K·e, and for large ones it tends
    // to s with the sign of e. With s = 50 and e = 0.1 it is 250/55 ≈ 4.5 per second; with e = 10
    // it is 25000/550 ≈ 45.5.
    const float64 error = target - position;
    // A zero rate limit at no error would give 0 / 0: the servo then stays.
    const float64 denominator = speed_limit + kServoGain * std::fabs(error);
    // A zero rate limit with a non-zero error gives 0/(K|e|) = 0, so the servo holds where it is.
    return denominator != 0.0 ? kServoGain * speed_limit * error / denominator : 0.0;
}

// ---- servoclassic ----

servoclassic::servoclassic() : zvuniverse(1, 1, 0) {}

int32 servoclassic::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    return 1;
}

void servoclassic::GetContinuousState(float64* y) { y[0] = Position; }

void servoclassic::SetContinuousState(float64, const float64* y) { Position = y[0]; }

float64 servoclassic::Target() const
{
    const float64 x = Input.Get();
    // Horner form of P0 + P1·x + P2·x² + P3·x³; the defaults (P1 = 1, the others 0) make the
    // target equal to the command.
    return ((P3 * x + P2) * x + P1) * x + P0;
}

void servoclassic::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = zvservo::Rate(Target(), Position, Speed);
}

// ---- servolinear ----

servolinear::servolinear() : zvuniverse(1, 1, 0) {}

int32 servolinear::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    return 1;
}

void servolinear::GetContinuousState(float64* y) { y[0] = Position; }

void servolinear::SetContinuousState(float64, const float64* y) { Position = y[0]; }

void servolinear::Initialise()
{
    // Lists of unequal length keep only the pairs both of them have; a failed range check leaves
    // no points, and Target then returns 0.
    point_count = uint32(std::min(InputPosition.count, OutputPosition.count));
    // A NaN entry has its documented meaning; infinite or huge ones would make the target so.
    if (!CheckList(InputPosition, "InputPosition", -1e15, 1e15, true) ||
        !CheckList(OutputPosition, "OutputPosition", -1e15, 1e15, true))
        point_count = 0;
}

float64 servolinear::Target() const
{
    // Lists shortened after Initialise are never read past their end.
    const int64 n = std::min({int64(point_count), InputPosition.count, OutputPosition.count});
    if (n == 0)
        return 0.0;
    const float64 x = Input.Get();
    // Commands outside the table hold the end positions rather than extrapolating.
    if (x <= InputPosition[0])
        return OutputPosition[0];
    if (x >= InputPosition[n - 1])
        return OutputPosition[n - 1];
    for (int64 i = 0; i + 1 < n; ++i)
    {
        const float64 low = InputPosition[i];
        const float64 high = InputPosition[i + 1];
        if (low <= x && x <= high)
        {
            // Example: inputs 0 and 1 with outputs 10 and 20 and a command of 0.25 give u = 0.25
            // and a target of 12.5. The scan only finds the right interval if InputPosition
            // ascends.
            const float64 u = (x - low) / (high - low);
            return (1.0 - u) * OutputPosition[i] + u * OutputPosition[i + 1];
        }
    }
    // Only a command or a table value that is not a number finds no interval.
    return 0.0;
}

void servolinear::GetDerivatives(float64, const float64*, float64* derivatives)
{
    derivatives[0] = zvservo::Rate(Target(), Position, OutputSpeed);
}
