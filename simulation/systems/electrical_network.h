#pragma once
// What the electrical elements share. There is no network solver: each bus integrates its voltage
// from the load pairs (current into the bus, conductance seen from it) that the elements touching it
// push during one evaluation, so every evaluation must run SetContinuousState, then Update, then
// GetDerivatives over all elements.
#include "foundation/zvtypes.h"

namespace zvelectrical
{
// The leak to ground that every bus carries, in siemens.
constexpr float64 kBusLeak = 1e-5;
// A branch never conducts worse than this, in ohms.
constexpr float64 kOpenResistance = 1e6;

// Resistance of a branch from its filtered current magnitude: the branch drops about 0.1 V while it
// conducts, never less than its own resistance and never more than the open value.
inline float64 ConductionResistance(float64 current_magnitude, float64 resistance)
{
    const float64 m = current_magnitude < 0.0 ? -current_magnitude : current_magnitude;
    if (m <= 1e-10)
        return kOpenResistance;
    const float64 h = 0.1 / m;
    if (h < resistance)
        return resistance;
    return h < kOpenResistance ? h : kOpenResistance;
}

// Rate of the filtered current magnitude: it rises with a time constant of 1 s and falls with one
// of 0.05 s, so a branch opens quickly once its current stops.
inline float64 MagnitudeRate(float64 current, float64 current_magnitude)
{
    const float64 magnitude = current < 0.0 ? -current : current;
    const float64 d = magnitude - current_magnitude;
    return magnitude > current_magnitude ? d : 20.0 * d;
}
}  // namespace zvelectrical
