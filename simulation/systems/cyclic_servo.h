#pragma once
// Elements on a cyclic quantity, one that repeats after a period (a heading, an angle):
// clamp_cyclic wraps its input into a range, and servocyclic follows its input with a rate-limited
// lag the shorter way round the cycle.
#include "simulation/modelmanager/zvuniverse.h"

class clamp_cyclic : public zvuniverse
{
    ZV_DECLARE_TYPE(clamp_cyclic)
public:
    // Puts Range in order, lower end first.
    void Initialise() override;

    float64 Output() const;

    zvgetinput<float64> Input;
    zvvector2d Range{0.0, 1.0};
};

// One continuous state: Value, the servo position.
class servocyclic : public zvuniverse
{
    ZV_DECLARE_TYPE(servocyclic)
public:
    // Gain of small errors: a time constant of 1/50 s.
    static constexpr float64 kGain = 50.0;

    servocyclic();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Refresh() override;
    // Wrapping divides by the range's width: ends closer than 1e-9 (or not finite) give an error
    // line and the range 0 to 1.
    void Initialise() override;

    // The way from Value to the wrapped input, the shorter one round the cycle.
    float64 Error() const;
    // Rate of Value for an error: a lag saturating at Speed.
    float64 Rate(float64 error) const;

    float64 Output() const { return Value; }

    zvgetinput<float64> Input{0.0};
    float64 Speed = 50.0;
    zvvector2d Range{0.0, 1.0};  // used as given, even reversed
    float64 Value = 0.0;
};
