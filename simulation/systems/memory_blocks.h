#pragma once
// Blocks that carry memory over time: an integrator with optional limits and actions, a filtered
// rate of change, a running minimum and maximum, and the largest value reached since a reset.
#include "simulation/modelmanager/zvuniverse.h"

// Integrates its input into Value; with Saturation on, Value is held within Range.
class integral : public zvuniverse
{
    ZV_DECLARE_TYPE(integral)
public:
    integral();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    void ProjectState() override;

    float64 Output() const { return Value; }
    void Set(float64 value) { Value = Limited(value); }
    // Not limited here: the next projection brings it into range.
    void Reset(float64) { Value = 0.0; }
    void Step(float64 value) { Value = Limited(Value + value); }
    // The lower limit below it (and for NaN), else at most the upper limit.
    float64 Limited(float64 value) const;

    zvgetinput<float64> Input;
    bool Saturation = false;
    zvvector2d Range{0.0, 1.0};
    float64 Value = 0.0;
};

// Output is the rate of change of a first-order lag (time constant 1/k) that follows the input.
class differentiator : public zvuniverse
{
    ZV_DECLARE_TYPE(differentiator)
public:
    differentiator();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;

    float64 Output() const { return (Input.Get() - lagged) * gain; }

    zvgetinput<float64> Input;
    float64 lagged = 0.0;
    float64 gain = 1.0;  // per second
};

// The running minimum and maximum of its input, as two discrete states.
class minmax : public zvuniverse
{
    ZV_DECLARE_TYPE(minmax)
public:
    minmax();

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void Refresh() override;

    float64 OutputMinimum() const { return minimum; }
    float64 OutputMaximum() const { return maximum; }

    zvgetinput<float64> Input;
    float64 minimum = 0.0;
    float64 maximum = 0.0;
};

// The largest input since the last reset, starting from InitialValue.
class maximum_reached : public zvuniverse
{
    ZV_DECLARE_TYPE(maximum_reached)
public:
    maximum_reached();

    void UpdateDiscrete() override;
    void Refresh() override;

    float64 Output() const { return maximum; }

    zvgetinput<float64> Input;
    zvgetinput<float64> InputReset;
    float64 InitialValue = 0.0;
    float64 maximum = 0.0;
};
