#pragma once
// The electrical bus, whose voltage is a continuous state settling where the load pairs pushed
// into it balance, and the two sources that hold a voltage of their own: the battery and the
// shaft-driven generator.
#include "simulation/modelmanager/zvuniverse.h"

class electrical_bus : public zvuniverse
{
    ZV_DECLARE_TYPE(electrical_bus)
public:
    electrical_bus();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    // Takes the voltage of this evaluation and starts the sums with the leak to ground.
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 Output() const { return Voltage; }
    void AddLoad(zvvector2d pair)
    {
        CurrentSum += pair.x;
        ConductanceSum += pair.y;
    }

    float64 RatedVoltage = 28.0;  // read by nothing here
    float64 Voltage = 24.0;
    float64 CurrentSum = 0.0;
    float64 ConductanceSum = 0.0;
};

// A source behind an internal resistance whose open-circuit voltage falls with its charge.
class electrical_battery : public zvuniverse
{
    ZV_DECLARE_TYPE(electrical_battery)
public:
    static constexpr float64 kCapacity = 100000.0;  // ampere-seconds
    static constexpr float64 kLargestVoltage = 1e5;

    electrical_battery();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    // The current divides by Resistance: outside 1e-6 to 1e6 ohm (NaN too) an error line, 0.01;
    // RatedVoltage outside 0 to 1e5 V an error line, 24.
    void Initialise() override;

    // Open-circuit voltage at the present charge: zero when empty or drained past it, 1.0524 x rated
    // when full.
    float64 OpenCircuitVoltage() const;
    float64 OutputLoad() const { return ChargeRate; }
    float64 OutputCharge() const { return Charge; }
    // Worked out from the input it depends on when read, as Update works it out: a voltage linked
    // back to this current (two batteries reading each other's) is then a link cycle, cut at the
    // load with its line, not a feedback through the stored value that grows a hundredfold a step.
    float64 OutputCurrent() const;

    float64 Capacity = kCapacity;
    float64 RatedVoltage = 24.0;
    float64 Resistance = 0.01;
    float64 Charge = 1.0;  // 1 full
    float64 ChargeRate = 0.0;
    zvgetinput<float64> InputVoltage;
    zvsetoutput<zvvector2d> AddLoad;
    float64 Current = 1.0;  // until the first update
};

// Holds its rated voltage behind a small resistance, limited to the current its shaft speed
// allows, and brakes the shaft with the power it delivers.
class electrical_generator : public zvuniverse
{
    ZV_DECLARE_TYPE(electrical_generator)
public:
    static constexpr float64 kInternalResistance = 0.01;

    electrical_generator();

    void Update(float64 time) override;

    float64 OutputLoad() const { return Current / RatedCurrent; }
    float64 OutputCurrent() const { return Current; }

    float64 InternalResistance = kInternalResistance;
    float64 RatedRotationSpeed = 240.0;
    float64 RatedCurrent = 50.0;
    float64 RatedVoltage = 28.0;
    zvgetinput<float64> InputRotationSpeed;
    zvsetoutput<float64> AddTorque;
    zvsetoutput<float64> AddInertia;  // accepted and linked, never pushed
    zvgetinput<float64> InputVoltage;
    zvsetoutput<zvvector2d> AddLoad;
    float64 Current = 0.0;
};
