#pragma once
// One-dimensional compressible flow of a perfect gas, shared by the piston engine and the
// gas-turbine components. gamma is the ratio of specific heats; gamma 1 is not guarded.
#include "foundation/zvtypes.h"

namespace zvgas
{
// Gas constant of air, J/(kg K).
constexpr float64 kGasConstant = 287.058;

// J/(kg K).
float64 SpecificHeatCp(float64 gamma);
// Static over total pressure at Mach 1.
float64 CriticalPressureRatio(float64 gamma);
// The pressure ratio of an isentropic change with the temperature ratio t.
float64 IsentropicPressureRatio(float64 t, float64 gamma);
// Flow per unit area for sqrt(cp T) in the denominator: mass flow = area x total pressure x this /
// sqrt(cp x total temperature).
float64 MassFlowFunction(float64 mach, float64 gamma);
// Mach number of a static-over-total pressure ratio: exactly 1 when choked, 0 from a ratio of 1 up.
float64 MachFromPressureRatio(float64 ratio, float64 gamma);
// The same with CriticalPressureRatio(gamma) given, for callers that keep it.
float64 MachFromPressureRatio(float64 ratio, float64 gamma, float64 critical);
}  // namespace zvgas
