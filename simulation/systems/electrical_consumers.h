#pragma once
// Elements that draw current from one bus: the generic load, the fixed resistor, the inductor,
// the position actuator and the starter motor. Each pushes one load pair with a negative current
// into its bus during its update.
#include "simulation/modelmanager/zvuniverse.h"

// Draws RatedCurrent above MinimumVoltage and acts as a resistor below it.
class electrical_load : public zvuniverse
{
    ZV_DECLARE_TYPE(electrical_load)
public:
    electrical_load();

    void Update(float64 time) override;

    float64 Output() const;
    float64 OutputCurrent() const;

    float64 MinimumVoltage = 12.0;
    float64 RatedCurrent = 1.0;
    zvgetinput<float64> InputEnable{1.0};  // unlinked: on
    zvgetinput<float64> InputVoltage;
    zvsetoutput<zvvector2d> AddLoad;
};

class electrical_resistor : public zvuniverse
{
    ZV_DECLARE_TYPE(electrical_resistor)
public:
    electrical_resistor();

    void Update(float64 time) override;

    float64 Resistance = 1.0;
    zvgetinput<float64> InputVoltage;
    zvsetoutput<zvvector2d> AddLoad;
};

// Its current is a continuous state driven by the bus voltage.
class electrical_inductivity : public zvuniverse
{
    ZV_DECLARE_TYPE(electrical_inductivity)
public:
    // 1 / (4 pi^2), the conductance it shows its bus per inverse henry.
    static constexpr float64 kConductanceFactor = 0.025330295910584444;

    electrical_inductivity();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    // Inductivity divides the current's rate: outside 1e-9 to 1e6 H (NaN too) an error line, 1 H.
    void Initialise() override;

    float64 Inductivity = 1.0;  // henries
    float64 Current = 0.0;      // drawn from the bus
    zvgetinput<float64> InputVoltage;
    zvsetoutput<zvvector2d> AddLoad;
};

// Moves Position towards Input at a speed limited by Speed and by its supply voltage, drawing its
// current while it moves.
class electrical_actuator : public zvuniverse
{
    ZV_DECLARE_TYPE(electrical_actuator)
public:
    electrical_actuator();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 Output() const { return Position; }

    zvgetinput<float64> InputEnable;  // accepted and linked, read by nothing
    zvgetinput<float64> Input;        // commanded position
    zvgetinput<float64> InputVoltage;
    zvsetoutput<zvvector2d> AddLoad;
    float64 MinimumVoltage = 12.0;
    float64 RatedCurrent = 1.0;
    float64 Position = 0.0;
    float64 Rate = 0.0;
    zvvector2d Speed{-1.0, 1.0};  // limits towards smaller (negative) and larger positions
};

// A motor on a drivetrain shaft: its back-voltage grows with the shaft speed, and it only ever
// draws current, turning it into torque.
class electrical_starter : public zvuniverse
{
    ZV_DECLARE_TYPE(electrical_starter)
public:
    electrical_starter();

    void Update(float64 time) override;

    float64 RatedRotationSpeed = 240.0;
    float64 RatedCurrent = 50.0;
    float64 RatedVoltage = 28.0;
    zvgetinput<float64> InputVoltage;
    zvsetoutput<zvvector2d> AddLoad;
    zvgetinput<float64> InputRotationSpeed;
    zvsetoutput<float64> AddTorque;
    zvsetoutput<float64> AddInertia;  // accepted and linked, never pushed
};
