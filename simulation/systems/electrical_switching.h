#pragma once
// Two-terminal elements between buses: switches, the circuit breaker, the diode, the static
// inverter and the transformer-rectifier. Each reads the voltages of its two sides and pushes one
// load pair into each, through a branch resistance that follows its own current.
#include "simulation/modelmanager/zvuniverse.h"

// Closes towards InputEnable (unlinked: open) and conducts both ways in proportion to its closure.
class electrical_switch : public zvuniverse
{
    ZV_DECLARE_TYPE(electrical_switch)
public:
    electrical_switch();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    // Starts in its commanded position.
    void Initialise() override;

    float64 OutputCurrent() const { return FilteredCurrent; }
    float64 Output() const { return Closure; }

    float64 Resistance = 0.01;
    float64 Closure = 0.0;  // 0 open, 1 closed
    zvgetinput<float64> InputEnable;
    zvgetinput<float64> InputVoltage0;
    zvgetinput<float64> InputVoltage1;
    zvsetoutput<zvvector2d> AddLoad0;
    zvsetoutput<zvvector2d> AddLoad1;
    float64 CurrentMagnitude = 100.0;
    float64 CurrentMagnitudeRate = 0.0;
    float64 FilteredCurrent = 0.0;
    float64 FilteredCurrentRate = 0.0;

protected:
    bool one_way = false;  // conducts only from side 0 to side 1
};

// The same switch, blocking current from side 1 to side 0.
class electrical_switch_oneway : public electrical_switch
{
    ZV_DECLARE_TYPE(electrical_switch_oneway)
public:
    electrical_switch_oneway();
};

// Conducts both ways while closed; trips open when its filtered current exceeds RatedCurrent and
// stays open until its discrete state is set back.
class electrical_circuit_breaker : public zvuniverse
{
    ZV_DECLARE_TYPE(electrical_circuit_breaker)
public:
    electrical_circuit_breaker();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void DetectEvents() override;

    float64 OutputCurrent() const { return FilteredCurrent; }
    float64 Output() const { return Value; }

    float64 Resistance = 0.01;
    float64 Value = 1.0;  // 1 closed
    bool Tripped = false;
    zvgetinput<float64> InputVoltage0;
    zvgetinput<float64> InputVoltage1;
    zvsetoutput<zvvector2d> AddLoad0;
    zvsetoutput<zvvector2d> AddLoad1;
    float64 CurrentMagnitude = 100.0;
    float64 CurrentMagnitudeRate = 0.0;
    float64 FilteredCurrent = 0.0;
    float64 FilteredCurrentRate = 0.0;
    float64 RatedCurrent = 100000.0;  // trip threshold, amperes
};

// Lets current through only from side 0 (anode) to side 1 (cathode).
class electrical_diode : public zvuniverse
{
    ZV_DECLARE_TYPE(electrical_diode)
public:
    electrical_diode();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 OutputCurrent() const { return CurrentMagnitude; }
    float64 Output() const { return CurrentMagnitude > 1e-10 ? 1.0 : 0.0; }

    float64 Resistance = 0.01;
    zvgetinput<float64> InputVoltage0;
    zvgetinput<float64> InputVoltage1;
    zvsetoutput<zvvector2d> AddLoad0;
    zvsetoutput<zvvector2d> AddLoad1;
    float64 CurrentMagnitude = 100.0;
    float64 CurrentMagnitudeRate = 0.0;
};

// Drives side 1 towards VoltageRatio times the side-0 voltage while enabled, drawing the ratio
// times the delivered current from side 0. Not registered by itself.
class electrical_converter : public zvuniverse
{
public:
    electrical_converter();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;

    float64 OutputLoad() const { return CurrentMagnitude / RatedCurrent; }
    float64 OutputCurrent() const { return CurrentMagnitude; }
    float64 OutputVoltage() const { return InputVoltage1.Get(); }
    float64 Output() const { return Closure; }

    float64 Resistance = 0.01;
    float64 Closure = 0.0;
    float64 VoltageRatio = 1.0;  // side-1 volts per side-0 volt
    float64 RatedCurrent = 200.0;
    zvgetinput<float64> InputEnable;
    zvgetinput<float64> InputVoltage0;
    zvgetinput<float64> InputVoltage1;
    zvsetoutput<zvvector2d> AddLoad0;
    zvsetoutput<zvvector2d> AddLoad1;
    float64 CurrentMagnitude = 100.0;
    float64 CurrentMagnitudeRate = 0.0;
};

// Unlinked InputEnable: off.
class electrical_static_inverter : public electrical_converter
{
    ZV_DECLARE_TYPE(electrical_static_inverter)
public:
    electrical_static_inverter();

    // The magnitude is kept within [0, RatedCurrent].
    void SetContinuousState(float64 time, const float64* y) override;
};

// Unlinked InputEnable: on.
class electrical_transformer_rectifier : public electrical_converter
{
    ZV_DECLARE_TYPE(electrical_transformer_rectifier)
public:
    electrical_transformer_rectifier();

    // The magnitude is kept within [-0.001 x RatedCurrent, RatedCurrent].
    void SetContinuousState(float64 time, const float64* y) override;

    float64 RatedVoltage = 28.0;  // accepted and linked, read by nothing
};
