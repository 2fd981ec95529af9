/*
 * Fuel network elements built around fuel_line, whose continuous state is a pressure. Tanks,
 * pumps, valves, check valves, leaks and pipe connections compute a flow and a conductance in
 * Update and set them as pairs on their AddFlow outputs. fuel_line registers an AddFlow action for
 * such pairs and moves its pressure by the summed flow divided by the summed conductance. Most
 * branches carry MaximumFlow as a state that follows the size of their own flow. GetDerivatives
 * returns rates stored by Update, so Update must precede each derivative call it feeds.
 */
#include "simulation/systems/fuel_network.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace
{
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

constexpr uint32 kBodyLink = 0x10000;
// The level below which the tank's outflow and the leak fade out: a tenth of an atmosphere.
constexpr float64 kFadePressure = 10132.5;

// NaN passes through: a broken input shows instead of hiding behind a bound.
// Never below 0 (NaN too).
float64 NotNegative(float64 v) { return v > 0.0 ? v : 0.0; }

// The flow magnitude that the branch's conductance is proportional to follows its own flow with a
// time constant of 1 s.
float64 FollowerRate(float64 flow, float64 maximum_flow) { return std::fabs(flow + 1e-10) - maximum_flow; }

// A branch's flow enters its side-0 line and leaves its side-1 line, through one conductance.
void PushBranch(float64 flow, float64 conductance, zvsetoutput<zvvector2d>& side0, zvsetoutput<zvvector2d>& side1)
{
    // Positive flow is added to the side-0 line and removed from the side-1 line; both ends see
    // the same conductance.
    side0.Set({flow, conductance});
    side1.Set({-flow, conductance});
}

void WriteStates(uint32* words, int32 count)
{
    for (int32 i = 0; i < count; ++i)
        words[i] = kPlainState;
}

void RegisterLine(zvtypeinfo& type)
{
    zvproperties<fuel_line>(type)
        .Function<&fuel_line::Output>("Output")
        .Function<&fuel_line::OutputFlow>("OutputFlow")
        .Action<&fuel_line::AddFlow>("AddFlow")
        .Variable("Pressure", &fuel_line::Pressure, kRunningValue);
}

void RegisterTank(zvtypeinfo& type)
{
    zvproperties<fuel_tank>(type)
        .Variable("MaximumQuantity", &fuel_tank::MaximumQuantity)
        .Variable("FillLevel", &fuel_tank::FillLevel, kRunningValue)
        .Variable("InputPressure", &fuel_tank::InputPressure)
        .Variable("OutsidePressure", &fuel_tank::OutsidePressure)
        .Variable("AddFlow", &fuel_tank::AddFlow)
        .Function<&fuel_tank::Output>("Output")
        .Function<&fuel_tank::OutputLevel>("OutputLevel");
}

void RegisterPump(zvtypeinfo& type)
{
    zvproperties<fuel_pump>(type)
        .Variable("Input", &fuel_pump::Input)
        .Variable("InputEnable", &fuel_pump::InputEnable)
        .Variable("InputPressure0", &fuel_pump::InputPressure0)
        .Variable("InputPressure1", &fuel_pump::InputPressure1)
        .Variable("MaximumFlow", &fuel_pump::MaximumFlow)
        .Variable("MaximumDeltaPressure", &fuel_pump::MaximumDeltaPressure)
        .Variable("AddFlow0", &fuel_pump::AddFlow0)
        .Variable("AddFlow1", &fuel_pump::AddFlow1)
        .Function<&fuel_pump::Output>("Output")
        .Function<&fuel_pump::OutputFlow>("OutputFlow")
        .Function<&fuel_pump::OutputLowPressure>("OutputLowPressure");
}

void RegisterValve(zvtypeinfo& type)
{
    zvproperties<fuel_valve>(type)
        .Variable("Input", &fuel_valve::Input)
        .Variable("InputEnable", &fuel_valve::InputEnable)
        .Variable("MaximumFlow", &fuel_valve::MaximumFlow)
        .Variable("InputPressure0", &fuel_valve::InputPressure0)
        .Variable("InputPressure1", &fuel_valve::InputPressure1)
        .Variable("AddFlow0", &fuel_valve::AddFlow0)
        .Variable("AddFlow1", &fuel_valve::AddFlow1)
        .Function<&fuel_valve::Output>("Output")
        .Function<&fuel_valve::OutputFlow>("OutputFlow");
}

void RegisterCheckValve(zvtypeinfo& type)
{
    zvproperties<fuel_check_valve>(type)
        .Variable("MaximumFlow", &fuel_check_valve::MaximumFlow)
        .Variable("InputPressure0", &fuel_check_valve::InputPressure0)
        .Variable("InputPressure1", &fuel_check_valve::InputPressure1)
        .Variable("AddFlow0", &fuel_check_valve::AddFlow0)
        .Variable("AddFlow1", &fuel_check_valve::AddFlow1)
        .Function<&fuel_check_valve::Output>("Output")
        .Function<&fuel_check_valve::OutputFlow>("OutputFlow");
}

void RegisterLeak(zvtypeinfo& type)
{
    zvproperties<fuel_leak>(type)
        .Variable("InputPressure0", &fuel_leak::InputPressure0)
        .Variable("InputPressure1", &fuel_leak::InputPressure1)
        .Variable("InputFlow", &fuel_leak::InputFlow)
        .Variable("MaximumFlow", &fuel_leak::MaximumFlow)
        .Variable("AddFlow", &fuel_leak::AddFlow);
}

void RegisterLineConnection(zvtypeinfo& type)
{
    using connection = fuel_line_connection;
    zvproperties<connection>(type)
        .Link("Body", &connection::Body, kBodyLink)
        .Variable("R0", &connection::R0)
        .Variable("R1", &connection::R1)
        .Variable("Density", &connection::Density)
        .Variable("MaximumFlow", &connection::MaximumFlow)
        .Variable("InputPressure0", &connection::InputPressure0)
        .Variable("InputPressure1", &connection::InputPressure1)
        .Variable("AddFlow0", &connection::AddFlow0)
        .Variable("AddFlow1", &connection::AddFlow1)
        .Function<&connection::OutputFlow>("OutputFlow");
}
}  // namespace

ZV_REGISTER_TYPE(fuel_line, zvuniverse, RegisterLine)
ZV_REGISTER_TYPE(fuel_tank, zvuniverse, RegisterTank)
ZV_REGISTER_TYPE(fuel_pump, zvuniverse, RegisterPump)
ZV_REGISTER_TYPE(fuel_valve, zvuniverse, RegisterValve)
ZV_REGISTER_TYPE(fuel_check_valve, zvuniverse, RegisterCheckValve)
ZV_REGISTER_TYPE(fuel_leak, zvuniverse, RegisterLeak)
ZV_REGISTER_TYPE(fuel_line_connection, zvuniverse, RegisterLineConnection)

// ---- fuel_line ----

fuel_line::fuel_line() : zvuniverse(1, 1, 0) {}

int32 fuel_line::GetStateDescriptors(uint32* words)
{
    WriteStates(words, 1);
    return 1;
}

void fuel_line::GetContinuousState(float64* y) { y[0] = Pressure; }

void fuel_line::SetContinuousState(float64, const float64* y)
{
    // A negative or NaN integrated pressure restarts at 0.
    Pressure = NotNegative(y[0]);
    // A new state starts the sums afresh: FlowSum from 0 and ConductanceSum from BaseConductance,
    // which are the sums that GetDerivatives divides.
    FlowSum = 0.0;
    ConductanceSum = BaseConductance;
}

// One Newton step on the line's flow balance, taken with a time constant of 0.01 s.
void fuel_line::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // Example: a net inflow of 2 against a summed conductance of 4 gives the step 0.5 that would
    // cancel the inflow; taken over 0.01 s, that raises the pressure at 50 per second.
    derivatives[0] = FlowSum * 100.0 / ConductanceSum;
}

// ---- fuel_tank ----

fuel_tank::fuel_tank() : zvuniverse(1, 1, 0)
{
    // When unlinked, both pressures default to the standard pressure, so head and supply start
    // from that level.
    InputPressure.SetConstant(zvfuel::kStandardPressure);
    OutsidePressure.SetConstant(zvfuel::kStandardPressure);
}

int32 fuel_tank::GetStateDescriptors(uint32* words)
{
    WriteStates(words, 1);
    return 1;
}

void fuel_tank::GetContinuousState(float64* y) { y[0] = FillLevel; }
void fuel_tank::SetContinuousState(float64, const float64* y) { FillLevel = NotNegative(y[0]); }

void fuel_tank::Update(float64)
{
    const float64 line = InputPressure.Get();
    // Fuel above the full mark stands as a column of a full atmosphere per tank quantity.
    const float64 excess = FillLevel - 1.0 > 0.0 ? FillLevel - 1.0 : 0.0;
    // Positive head pushes fuel from the tank into the line. Example: with outside and line
    // pressure equal and FillLevel 1.2, the overfill alone gives a head of 0.2 x kStandardPressure
    // / MaximumQuantity.
    const float64 head = (OutsidePressure.Get() - line) + excess * zvfuel::kStandardPressure / MaximumQuantity;
    // The outflow fades out as the line loses its pressure and as the tank runs dry.
    const float64 supply = zvmath::ClampPassingNaN(line * (1.0 / kFadePressure), 0.0, 1.0);
    // The level factor fades the outflow over the last thousandth of fill: FillLevel 0.0005 halves
    // it, and 0 stops it.
    const float64 level = zvmath::ClampPassingNaN(FillLevel * 1000.0, 0.0, 1.0);
    const float64 conductance = level * OutflowCoefficient * supply;
    const float64 flow = conductance * head;
    AddFlow.Set({flow, conductance});
    // The tank loses what it pushes into the line, counted in units of MaximumQuantity;
    // GetDerivatives reports this rate.
    LevelRate = -flow / MaximumQuantity;
}

void fuel_tank::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = LevelRate; }

// ---- fuel_pump ----

fuel_pump::fuel_pump() : zvuniverse(1, 2, 0)
{
    Input.SetConstant(0.0);
    InputEnable.SetConstant(1.0);
    InputPressure0.SetConstant(zvfuel::kStandardPressure);
    InputPressure1.SetConstant(zvfuel::kStandardPressure);
}

int32 fuel_pump::GetStateDescriptors(uint32* words)
{
    WriteStates(words, 2);
    return 2;
}

void fuel_pump::GetContinuousState(float64* y)
{
    y[0] = Opening;
    y[1] = MaximumFlow;
}

void fuel_pump::SetContinuousState(float64, const float64* y)
{
    Opening = y[0];
    MaximumFlow = y[1];
}

void fuel_pump::Update(float64)
{
    const float64 inlet = InputPressure0.Get();
    // rise is outlet pressure minus inlet pressure. A running pump drives negative flow, which
    // PushBranch takes out of the side-0 line and adds to the side-1 line.
    const float64 rise = InputPressure1.Get() - inlet;
    // A dry inlet starves the pump.
    const float64 supply = zvmath::ClampPassingNaN(inlet / LowPressureLimit, 0.0, 1.0);
    // Full delivery up to half the rated rise, none at the rated rise.
    const float64 delivery = zvmath::ClampPassingNaN(-2.0 * (rise / MaximumDeltaPressure - 1.0), 0.0, 1.0);
    // A stopped pump lets fuel through only downhill, fully from 1013.25 Pa on.
    const float64 passage = zvmath::ClampPassingNaN(-rise / LowPressureLimit, 0.0, 1.0);
    const float64 conductance = FlowCoefficient * MaximumFlow;
    // The first term is the stopped pump's passage, which fades out as Opening rises. The second
    // is the pumped flow, capped at MaximumDeltaPressure times the conductance and scaled by
    // delivery and supply. Delivery example: a rise of three quarters of MaximumDeltaPressure
    // gives -2 x (0.75 - 1) = 0.5.
    Flow = conductance * rise * (1.0 - Opening) * passage -
           conductance * MaximumDeltaPressure * Opening * delivery * supply;
    PushBranch(Flow, conductance, AddFlow0, AddFlow1);
    // Returned as MaximumFlow's derivative, this settles where MaximumFlow equals the size of the
    // flow, about 1e-10 at zero flow, so the conductance never reaches 0 from it.
    MaximumFlowRate = FollowerRate(Flow, MaximumFlow);
}

void fuel_pump::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // Opening follows Input times InputEnable with a 0.125 s time constant, so switching the
    // enable off runs the pump down.
    derivatives[0] = (Input.Get() * InputEnable.Get() - Opening) * 8.0;
    derivatives[1] = MaximumFlowRate;
}

void fuel_pump::Initialise()
{
    // The delivery curve divides by it.
    CheckSetting(MaximumDeltaPressure, "MaximumDeltaPressure", 1.0, 1e9, 51325.0);
    // Opening starts at its target, so no spin-up transient follows initialisation.
    Opening = Input.Get() * InputEnable.Get();
}

// ---- fuel_valve ----

fuel_valve::fuel_valve() : zvuniverse(1, 2, 0)
{
    Input.SetConstant(0.0);
    InputEnable.SetConstant(1.0);
    InputPressure0.SetConstant(zvfuel::kStandardPressure);
    InputPressure1.SetConstant(zvfuel::kStandardPressure);
}

int32 fuel_valve::GetStateDescriptors(uint32* words)
{
    WriteStates(words, 2);
    return 2;
}

void fuel_valve::GetContinuousState(float64* y)
{
    y[0] = Opening;
    y[1] = MaximumFlow;
}

void fuel_valve::SetContinuousState(float64, const float64* y)
{
    Opening = y[0];
    MaximumFlow = y[1];
}

void fuel_valve::Update(float64)
{
    const float64 conductance = FlowCoefficient * MaximumFlow * Opening;
    // The flow is positive when side 1 is at the higher pressure, which by PushBranch's sign rule
    // sends fuel from the side-1 line into the side-0 line.
    Flow = (InputPressure1.Get() - InputPressure0.Get()) * conductance;
    MaximumFlowRate = FollowerRate(Flow, MaximumFlow);
    PushBranch(Flow, conductance, AddFlow0, AddFlow1);
}

// An unpowered valve stays where it is.
void fuel_valve::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // InputEnable scales the rate, not the target: at 0 the opening freezes, and at 0.5 it moves
    // toward Input at half speed.
    derivatives[0] = (Input.Get() - Opening) * InputEnable.Get() * 8.0;
    derivatives[1] = MaximumFlowRate;
}

void fuel_valve::Initialise() { Opening = Input.Get() * InputEnable.Get(); }

// ---- fuel_check_valve ----

fuel_check_valve::fuel_check_valve() : zvuniverse(1, 2, 0)
{
    InputPressure0.SetConstant(zvfuel::kStandardPressure);
    InputPressure1.SetConstant(zvfuel::kStandardPressure);
}

int32 fuel_check_valve::GetStateDescriptors(uint32* words)
{
    WriteStates(words, 2);
    return 2;
}

void fuel_check_valve::GetContinuousState(float64* y)
{
    y[0] = Opening;
    y[1] = MaximumFlow;
}

void fuel_check_valve::SetContinuousState(float64, const float64* y)
{
    Opening = y[0];
    MaximumFlow = y[1];
}

void fuel_check_valve::Update(float64)
{
    const float64 conductance = FlowCoefficient * MaximumFlow * Opening;
    Flow = (InputPressure1.Get() - InputPressure0.Get()) * conductance;
    MaximumFlowRate = FollowerRate(Flow, MaximumFlow);
    PushBranch(Flow, conductance, AddFlow0, AddFlow1);
}

void fuel_check_valve::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // The opening follows its target with a 0.02 s time constant, far quicker than the powered
    // valve's 0.125 s.
    derivatives[0] = (Target() - Opening) * 50.0;
    derivatives[1] = MaximumFlowRate;
}

void fuel_check_valve::Initialise() { Opening = Target(); }

// ---- fuel_leak ----

fuel_leak::fuel_leak() : zvuniverse(1, 0, 0)
{
    InputPressure0.SetConstant(zvfuel::kStandardPressure);
    InputPressure1.SetConstant(10.0);
    InputFlow.SetConstant(0.0);
}

void fuel_leak::Update(float64)
{
    // A line without pressure has nothing left to lose.
    const float64 e = zvmath::ClampPassingNaN(InputPressure0.Get() / kFadePressure, 0.0, 1.0);
    // By the same sign rule, the negative flow drains the line by InputFlow. Both the flow and the
    // conductance fade with the line pressure: at half of kFadePressure the leak is halved.
    AddFlow.Set({-InputFlow.Get() * e, LeakCoefficient * MaximumFlow * e});
}

// ---- fuel_line_connection ----

fuel_line_connection::fuel_line_connection() : zvuniverse(1, 1, 0)
{
    InputPressure0.SetConstant(zvfuel::kStandardPressure);
    InputPressure1.SetConstant(zvfuel::kStandardPressure);
}

int32 fuel_line_connection::GetStateDescriptors(uint32* words)
{
    WriteStates(words, 1);
    return 1;
}

void fuel_line_connection::GetContinuousState(float64* y) { y[0] = MaximumFlow; }
void fuel_line_connection::SetContinuousState(float64, const float64* y) { MaximumFlow = y[0]; }

void fuel_line_connection::Update(float64)
{
    // Without the gravity term, this has the same form as the valve's pressure-driven flow, with
    // no opening factor.
    const float64 conductance = FlowCoefficient * MaximumFlow;
    Flow = (InputPressure1.Get() - InputPressure0.Get()) * conductance;
    // The gravity term is applied only when there is a body and the two ends differ; otherwise the
    // connection acts as a plain pressure-driven pipe.
    if (Body && (R0.x != R1.x || R0.y != R1.y || R0.z != R1.z))
    {
        // The pipe in world axes: the body's axes are the rows of its orientation.
        const zvvector3d r = zvvec3::Subtract(R0, R1);
        const float64* m = Body->rotation.m;
        const zvvector3d d{m[0] * r.x + m[3] * r.y + m[6] * r.z, m[1] * r.x + m[4] * r.y + m[7] * r.z,
                           m[2] * r.x + m[5] * r.y + m[8] * r.z};
        // What the fuel feels: gravity, and the body's acceleration from the forces on it.
        const zvvector3d gravity = aircraft_link ? aircraft_link->GetGravity() : zvvector3d{};
        const zvvector3d w = zvvec3::Add(gravity, Body->acceleration);
        // d runs from R1 to R0 in world axes. When the felt acceleration points from the R1 end
        // toward the R0 end, as with R0 below R1 under gravity, the flow grows more positive and
        // fuel runs into the side-0 line. The added pressure is Density times that acceleration
        // along the pipe.
        Flow += conductance * Density * zvvec3::Dot(w, d);
    }
    MaximumFlowRate = FollowerRate(Flow, MaximumFlow);
    PushBranch(Flow, conductance, AddFlow0, AddFlow1);
}

void fuel_line_connection::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // MaximumFlow is the connection's only continuous state, and its conductance follows it as in
    // the other branches.
    derivatives[0] = MaximumFlowRate;
}
