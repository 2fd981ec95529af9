#include "simulation/engines/zvgas.h"

#include <cmath>

float64 zvgas::SpecificHeatCp(float64 gamma) { return gamma / (gamma - 1.0) * kGasConstant; }

float64 zvgas::CriticalPressureRatio(float64 gamma)
{
    return std::pow((gamma + 1.0) / 2.0, -gamma / (gamma - 1.0));
}

float64 zvgas::IsentropicPressureRatio(float64 t, float64 gamma) { return std::pow(t, gamma / (gamma - 1.0)); }

float64 zvgas::MassFlowFunction(float64 mach, float64 gamma)
{
    return gamma / std::sqrt(gamma - 1.0) * mach *
           std::pow(1.0 + (gamma - 1.0) / 2.0 * mach * mach, -(gamma + 1.0) / (2.0 * (gamma - 1.0)));
}

float64 zvgas::MachFromPressureRatio(float64 ratio, float64 gamma)
{
    return MachFromPressureRatio(ratio, gamma, CriticalPressureRatio(gamma));
}

float64 zvgas::MachFromPressureRatio(float64 ratio, float64 gamma, float64 critical)
{
    // The formula at the critical ratio misses 1 by a rounding for most gammas (above it for
    // some); choked flow is Mach 1 exactly.
    if (ratio <= critical)
        return 1.0;
    const float64 x = std::pow(ratio, -(gamma - 1.0) / gamma);
    const float64 squared = 2.0 / (gamma - 1.0) * (x - 1.0);
    return std::sqrt(squared > 0.0 ? squared : 0.0);
}
