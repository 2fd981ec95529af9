#pragma once
// The fuel network: the electrical network's scheme with pressure for voltage and fuel flow for
// current. A line is a node whose pressure is a continuous state; every other element reads line
// pressures and pushes flow pairs (flow into the line, conductance) into lines during its update,
// so one evaluation must run SetContinuousState, then Update, then GetDerivatives over all elements.
// Flows are in the tank's quantity unit per second, pressures in pascals.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

namespace zvfuel
{
constexpr float64 kStandardPressure = 101325.0;
// Conductance of a line with nothing connected; it only keeps the quotient finite.
constexpr float64 kLineConductance = 1.2168e-7;
// Conductance per unit of adapted flow: a settled branch drops 1 / 0.00111 Pa, about 901 Pa.
constexpr float64 kFlowCoefficient = 0.00111;
}  // namespace zvfuel

// A node of the network: its pressure settles where the pushed flows balance.
class fuel_line : public zvuniverse
{
    ZV_DECLARE_TYPE(fuel_line)
public:
    fuel_line();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    // Takes the pressure of this evaluation (never below 0) and starts the sums again.
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 Output() const { return Pressure; }
    float64 OutputFlow() const { return FlowSum; }
    void AddFlow(zvvector2d pair)
    {
        FlowSum += pair.x;
        ConductanceSum += pair.y;
    }

    float64 Pressure = zvfuel::kStandardPressure;
    float64 FlowSum = 0.0;
    float64 ConductanceSum = zvfuel::kLineConductance;
    float64 BaseConductance = zvfuel::kLineConductance;
};

// Feeds its line by the difference between the pressure above the fuel and the line's; an
// overfilled tank adds the head of its excess.
class fuel_tank : public zvuniverse
{
    ZV_DECLARE_TYPE(fuel_tank)
public:
    fuel_tank();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 Output() const { return FillLevel * MaximumQuantity; }
    float64 OutputLevel() const { return FillLevel; }

    float64 MaximumQuantity = 1000.0;
    float64 OutflowCoefficient = 0.0039;
    float64 FillLevel = 1.0;  // 1 full
    float64 LevelRate = 0.0;
    zvgetinput<float64> InputPressure;    // the line it feeds
    zvgetinput<float64> OutsidePressure;  // above the fuel
    zvsetoutput<zvvector2d> AddFlow;
};

// Moves fuel from side 0 (inlet) to side 1 (outlet) while running, with full delivery up to half
// its MaximumDeltaPressure; stopped, it lets fuel through only when the inlet is higher.
class fuel_pump : public zvuniverse
{
    ZV_DECLARE_TYPE(fuel_pump)
public:
    fuel_pump();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    // An unpowered pump runs down.
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;

    float64 Output() const { return Opening; }
    float64 OutputFlow() const { return Flow; }
    float64 OutputLowPressure() const { return InputPressure0.Get() >= LowPressureLimit ? 0.0 : 1.0; }

    float64 Opening = 0.0;  // running fraction
    float64 MaximumFlow = 0.0078;
    float64 MaximumFlowRate = 0.0;
    float64 MaximumDeltaPressure = 51325.0;  // 1 to 1e9 Pa; outside or NaN: an error line, 51325
    float64 LowPressureLimit = 1013.25;
    float64 FlowCoefficient = zvfuel::kFlowCoefficient;
    zvgetinput<float64> Input;        // commanded run
    zvgetinput<float64> InputEnable;  // power
    zvgetinput<float64> InputPressure0;
    zvgetinput<float64> InputPressure1;
    zvsetoutput<zvvector2d> AddFlow0;
    zvsetoutput<zvvector2d> AddFlow1;
    float64 Flow = 0.0;
};

// Opens towards Input while powered; an unpowered valve stays where it is.
class fuel_valve : public zvuniverse
{
    ZV_DECLARE_TYPE(fuel_valve)
public:
    fuel_valve();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;

    float64 Output() const { return Opening; }
    float64 OutputFlow() const { return Flow; }

    float64 Opening = 0.0;
    float64 MaximumFlow = 0.0078;
    float64 MaximumFlowRate = 0.0;
    float64 Flow = 0.0;
    float64 FlowCoefficient = zvfuel::kFlowCoefficient;
    zvgetinput<float64> Input;        // commanded opening
    zvgetinput<float64> InputEnable;  // power
    zvgetinput<float64> InputPressure0;
    zvgetinput<float64> InputPressure1;
    zvsetoutput<zvvector2d> AddFlow0;
    zvsetoutput<zvvector2d> AddFlow1;
};

// Opens only for flow from side 0 to side 1.
class fuel_check_valve : public zvuniverse
{
    ZV_DECLARE_TYPE(fuel_check_valve)
public:
    fuel_check_valve();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;

    // 1 while side 0 is higher, else 0.
    float64 Target() const { return InputPressure0.Get() > InputPressure1.Get() ? 1.0 : 0.0; }
    float64 Output() const { return Opening; }
    float64 OutputFlow() const { return Flow; }

    float64 Opening = 0.0;
    float64 MaximumFlow = 0.0078;
    float64 MaximumFlowRate = 0.0;
    float64 Flow = 0.0;
    float64 FlowCoefficient = zvfuel::kFlowCoefficient;
    zvgetinput<float64> InputPressure0;
    zvgetinput<float64> InputPressure1;
    zvsetoutput<zvvector2d> AddFlow0;
    zvsetoutput<zvvector2d> AddFlow1;
};

// Draws InputFlow from its line while the line holds pressure.
class fuel_leak : public zvuniverse
{
    ZV_DECLARE_TYPE(fuel_leak)
public:
    fuel_leak();

    void Update(float64 time) override;

    float64 MaximumFlow = 1.56;
    zvgetinput<float64> InputPressure0;
    zvgetinput<float64> InputPressure1;  // accepted and linked, never read
    zvgetinput<float64> InputFlow;       // the leak rate
    float64 LeakCoefficient = 0.000111;
    zvsetoutput<zvvector2d> AddFlow;
};

// A pipe between two points of a rigid body: besides the pressure difference, the column of fuel
// between its ends pushes under gravity and the body's acceleration.
class fuel_line_connection : public zvuniverse
{
    ZV_DECLARE_TYPE(fuel_line_connection)
public:
    fuel_line_connection();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 OutputFlow() const { return Flow; }

    rigidbody* Body = nullptr;
    zvvector3d R0;  // side 0, body axes
    zvvector3d R1;  // side 1
    float64 Density = 840.0;  // kg/m^3
    float64 MaximumFlow = 0.0078;
    float64 MaximumFlowRate = 0.0;
    float64 Flow = 0.0;
    float64 FlowCoefficient = zvfuel::kFlowCoefficient;
    zvgetinput<float64> InputPressure0;
    zvgetinput<float64> InputPressure1;
    zvsetoutput<zvvector2d> AddFlow0;
    zvsetoutput<zvvector2d> AddFlow1;
};
