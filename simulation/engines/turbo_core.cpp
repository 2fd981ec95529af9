/*
 * Runs one-element gas turbines whose components are records from turbo_components. turbo_core
 * holds the high-pressure spool, compressor, burner and turbine, their stations and seven
 * continuous states; turboshaft adds a power turbine geared to an output shaft and an exhaust
 * nozzle; turboshaft_two_spool adds a low-pressure spool, compressor and turbine. Each Update
 * walks the gas from the ram intake through the components in flow order, accumulates spool
 * torques and sets each station's pressure rate from the net flow into it, and GetDerivatives
 * hands these to the integrator. Derived classes put their extra states first and the core's
 * after, offsetting y and derivatives. SetContinuousState zeroes the accumulators, so it must come
 * before Update, and Update before GetDerivatives.
 */
#include "simulation/engines/turbo_core.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/zvgas.h"
#include "simulation/modelmanager/body_frame.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodel_world.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using body_frame::RowTimes;
using body_frame::RowTimesTransposed;

// Pressure rates per kg/s of net inflow into each station's volume, Pa/kg.
constexpr float64 kCompressorExitRho = 400000.0;
// For example, a net 1 kg/s into the inter-turbine station raises its pressure at 100000 Pa per
// unit time.
constexpr float64 kInterTurbineRho = 100000.0;
constexpr float64 kExhaustRho = 50000.0;
constexpr float64 kLowPressureRho = 200000.0;
// The output shaft's drag, N m per rad/s and its limit.
constexpr float64 kShaftDrag = 40.0;
// The single-spool drag, clamp(-40 ω, ±1000), saturates from 25 rad/s; the two-spool values
// saturate from 12.5 rad/s.
constexpr float64 kShaftDragLimit = 1000.0;
constexpr float64 kTwoSpoolShaftDrag = 200.0;
constexpr float64 kTwoSpoolShaftDragLimit = 2500.0;
// Idle to design speed raises the compressor pressure ratio from 1 to 5.
constexpr float64 kSpoolPressureRise = 4.0;

// The ranges of the records' settings: beyond them a gas path divides by 0, raises a negative
// ratio to a power or passes flows no engine of any size has.
constexpr float64 kLeastSetting = 1e-6;
constexpr float64 kLargestArea = 100.0;              // m2
constexpr float64 kLargestSpoolSpeed = 1e5;          // rad/s, design and initial
constexpr float64 kLargestInertia = 1e6;             // kg m2
constexpr float64 kLargestPressureRatio = 100.0;
constexpr float64 kLeastPressureRatio = 1.01;        // the map divides by the ratio less 1
constexpr float64 kLargestDecay = 100.0;
constexpr float64 kLargestMassFlow = 1e4;            // kg/s
constexpr float64 kLeastTemperature = 1.0;           // K
constexpr float64 kLeastHeatCapacity = 100.0;        // J/K: below, the metal follows faster than a step
// Beyond this relative speed the analytic maps hold nothing an engine could run at: a power turbine
// driven harder by its shaft is taken at it.
constexpr float64 kLargestRelativeSpeed = 3.0;
constexpr float64 kLargestTemperature = 5000.0;      // K
constexpr float64 kLargestHeatCapacity = 1e9;        // J/K
constexpr float64 kLargestGearReduction = 1e4;

// Builds the name reported for a record's setting, such as "HighPressureSpool.Inertia".
std::string RecordSetting(const char* record, const char* setting) { return std::string(record) + "." + setting; }

// The casing's temperature as the gas path can take it: a link that reads below 1 K (or none, 0)
// would cool the metal and the gas through 0, and the maps take roots of the temperatures.
float64 CaseTemperature(float64 input)
{
    return zvmath::ClampNaNToLow(input, kLeastTemperature, kLargestTemperature);
}

// Fuel flows into the burner only: a negative flow would cool the gas through 0.
float64 FuelFlow(float64 input) { return input > 0.0 ? input : 0.0; }

// Binds the core's records, inputs and outputs to their registered names. Function entries are
// read-only getters, and Action entries take a value.
void RegisterCore(zvtypeinfo& type)
{
    zvproperties<turbo_core>(type)
        .Link("Body", &turbo_core::Body)
        .Variable("X0", &turbo_core::X0)
        .Variable("Y0", &turbo_core::Y0)
        .Variable("Z0", &turbo_core::Z0)
        .Variable("R0", &turbo_core::R0)
        .Variable("HighPressureSpool", &turbo_core::HighPressureSpool)
        .Variable("HighPressureCompressor", &turbo_core::HighPressureCompressor)
        .Variable("Burner", &turbo_core::Burner)
        .Variable("Station4", &turbo_core::Station4)
        .Variable("HighPressureTurbine", &turbo_core::HighPressureTurbine)
        .Variable("InputFuelFlow", &turbo_core::InputFuelFlow)
        .Variable("InputIgnition", &turbo_core::InputIgnition)
        .Function<&turbo_core::OutputFuelFlow>("OutputFuelFlow")
        .Function<&turbo_core::OutputMassFlow>("OutputMassFlow")
        .Function<&turbo_core::OutputBurning>("OutputBurning")
        .Variable("DesignMassFlow", &turbo_core::DesignMassFlow)
        .Function<&turbo_core::GetCompressorMassFlow>("HighPressureCompressorMassFlow")
        .Function<&turbo_core::N2>("N2")
        .Function<&turbo_core::TotalTemperature2>("TotalTemperature2")
        .Function<&turbo_core::TotalPressure2>("TotalPressure2")
        .Function<&turbo_core::TotalTemperature3>("TotalTemperature3")
        .Function<&turbo_core::TotalPressure3>("TotalPressure3")
        .Function<&turbo_core::TotalTemperature4>("TotalTemperature4")
        .Function<&turbo_core::TotalPressure4>("TotalPressure4")
        .Function<&turbo_core::TotalTemperature5>("TotalTemperature5")
        .Function<&turbo_core::TotalPressure5>("TotalPressure5")
        .Function<&turbo_core::OutputAccessoryRotationSpeed>("OutputAccessoryRotationSpeed")
        .Action<&turbo_core::AddAccessoryTorque>("AddAccessoryTorque")
        .Action<&turbo_core::Damage>("Damage")
        .Variable("InputTemperature", &turbo_core::InputTemperature)
        .Variable("AddHeat", &turbo_core::AddHeat);
}

void RegisterTurboshaft(zvtypeinfo& type)
{
    zvproperties<turboshaft>(type)
        .Variable("AddTorque", &turboshaft::AddTorque)
        .Variable("AddInertia", &turboshaft::AddInertia)
        .Variable("ShaftRotationSpeed", &turboshaft::ShaftRotationSpeed)
        .Variable("PowerTurbineSpool", &turboshaft::PowerTurbineSpool)
        .Variable("PowerTurbine", &turboshaft::PowerTurbine)
        .Function<&turboshaft::GetTorque>("Torque")
        .Variable("GearReduction", &turboshaft::GearReduction)
        .Variable("Exhaust", &turboshaft::Exhaust)
        .Function<&turboshaft::TotalTemperature45>("TotalTemperature45")
        .Function<&turboshaft::TotalPressure45>("TotalPressure45")
        .Function<&turboshaft::TotalTemperature9>("TotalTemperature9")
        .Function<&turboshaft::TotalPressure9>("TotalPressure9")
        .Variable("Thrust", &turboshaft::Thrust);
}

void RegisterTwoSpool(zvtypeinfo& type)
{
    zvproperties<turboshaft_two_spool>(type)
        .Variable("LowPressureSpool", &turboshaft_two_spool::LowPressureSpool)
        .Variable("LowPressureCompressor", &turboshaft_two_spool::LowPressureCompressor)
        .Variable("LowPressureTurbine", &turboshaft_two_spool::LowPressureTurbine)
        .Function<&turboshaft_two_spool::GetLowPressureCompressorMassFlow>("LowPressureCompressorMassFlow")
        .Function<&turboshaft_two_spool::GetLowPressureTurbinePower>("LowPressureTurbinePower")
        .Function<&turboshaft_two_spool::N1>("N1")
        .Function<&turboshaft_two_spool::TotalPressure23>("TotalPressure23")
        .Function<&turboshaft_two_spool::TotalTemperature41>("TotalTemperature41")
        .Function<&turboshaft_two_spool::TotalPressure41>("TotalPressure41");
}

// Marks each state slot as a plain scalar; each engine calls it with its full state count.
void WriteScalars(uint32* words, int32 count)
{
    for (int32 i = 0; i < count; ++i)
        words[i] = zvuniverse::kStateScalar;
}
}  // namespace

// turboshaft_two_spool is registered as a kind of turboshaft, which is in turn a kind of
// turbo_core.
ZV_REGISTER_TYPE(turbo_core, zvuniverse, RegisterCore)
ZV_REGISTER_TYPE(turboshaft, turbo_core, RegisterTurboshaft)
ZV_REGISTER_TYPE(turboshaft_two_spool, turboshaft, RegisterTwoSpool)

// ---- turbo_core ----

turbo_core::turbo_core() : turbo_core(kCoreStates) {}

// ny_in is the continuous-state count, and each constructor passes the same count that its
// GetStateDescriptors reports: kCoreStates, plus 2 for turboshaft and 7 for the two-spool engine.
turbo_core::turbo_core(int32 ny_in) : engine_element(0, ny_in, 1) {}

int32 turbo_core::GetStateDescriptors(uint32* words)
{
    WriteScalars(words, kCoreStates);
    return kCoreStates;
}

void turbo_core::GetContinuousState(float64* y)
{
    // The layout is spool speed, station 3 pressure and metal, filtered flow, flame, Station4
    // metal, and station 5 pressure; Set and GetDerivatives use the same order.
    y[0] = HighPressureSpool.RotationSpeed;
    y[1] = station3.total_pressure;
    y[2] = station3.MetalTemperature;
    y[3] = filtered_mass_flow;
    y[4] = Burner.Burning;
    y[5] = Station4.MetalTemperature;
    y[6] = station5.total_pressure;
}

void turbo_core::SetContinuousState(float64, const float64* y)
{
    HighPressureSpool.RotationSpeed = y[0];
    station3.total_pressure = y[1];
    station3.MetalTemperature = y[2];
    // The heat exchange divides by this flow.
    filtered_mass_flow = std::max(y[3], kFilteredFloor);
    Burner.Burning = y[4];
    Station4.MetalTemperature = y[5];
    station5.total_pressure = y[6];
    // Clearing the accumulators lets Update and AddAccessoryTorque add this evaluation's torques
    // and rates from zero. Without it, they would pile up across integrator calls.
    HighPressureSpool.acceleration = 0.0;
    HighPressureSpool.torque_sum = 0.0;
    station3.pressure_rate = 0.0;
    station5.pressure_rate = 0.0;
}

void turbo_core::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // Accelerate turns the torques summed since SetContinuousState into the spool's acceleration.
    derivatives[0] = HighPressureSpool.Accelerate();
    derivatives[1] = station3.pressure_rate;
    derivatives[2] = station3.metal_temperature_rate;
    // A first-order filter, at kFilterRate, of the compressor flow's magnitude, floored like the
    // burner's. station3's heat exchange uses the filtered value rather than the raw flow.
    derivatives[3] =
        (std::max(std::fabs(HighPressureCompressor.mass_flow), kMassFlowFloor) - filtered_mass_flow) * kFilterRate;
    derivatives[4] = Burner.burning_rate;
    derivatives[5] = Station4.metal_temperature_rate;
    derivatives[6] = station5.pressure_rate;
}

void turbo_core::GetDiscreteState(float64* z) { z[0] = damaged ? 1.0 : 0.0; }

// NaN and 0 read as undamaged; any other value reads as damaged.
void turbo_core::SetDiscreteState(const float64* z) { damaged = !std::isnan(z[0]) && z[0] != 0.0; }

// Damage is held: the next discrete state is the current one, and only Damage sets it.
void turbo_core::GetNextDiscreteState(float64* z) { GetDiscreteState(z); }

// Each CheckRecord checks a record's settings against the ranges above. It passes the value from a
// default-constructed record as the last argument, so each range is paired with the declared
// initialiser.
void turbo_core::CheckRecord(component_spool& spool, const char* record) const
{
    const component_spool fresh;
    // The design speed stays positive because RelativeSpeed divides by it.
    CheckSetting(spool.DesignRotationSpeed, RecordSetting(record, "DesignRotationSpeed").c_str(), kLeastSetting,
                 kLargestSpoolSpeed, fresh.DesignRotationSpeed);
    // The initial speed may be negative, up to the same magnitude.
    CheckSetting(spool.RotationSpeed, RecordSetting(record, "RotationSpeed").c_str(), -kLargestSpoolSpeed,
                 kLargestSpoolSpeed, fresh.RotationSpeed);
    // Inertia stays positive because Accelerate divides by it.
    CheckSetting(spool.Inertia, RecordSetting(record, "Inertia").c_str(), kLeastSetting, kLargestInertia,
                 fresh.Inertia);
}

void turbo_core::CheckRecord(component_compressor& compressor, const char* record) const
{
    const component_compressor fresh;
    CheckSetting(compressor.Area, RecordSetting(record, "Area").c_str(), kLeastSetting, kLargestArea, fresh.Area);
    // At least 1.01, because the compressor map divides by the design ratio less 1.
    CheckSetting(compressor.DesignPressureRatio, RecordSetting(record, "DesignPressureRatio").c_str(),
                 kLeastPressureRatio, kLargestPressureRatio, fresh.DesignPressureRatio);
    // Linearity between 0 and 1 blends the speed-line height between n squared (0) and n (1).
    CheckSetting(compressor.Linearity, RecordSetting(record, "Linearity").c_str(), 0.0, 1.0, fresh.Linearity);
}

void turbo_core::CheckRecord(component_turbine& turbine, const char* record) const
{
    const component_turbine fresh;
    CheckSetting(turbine.Area, RecordSetting(record, "Area").c_str(), kLeastSetting, kLargestArea, fresh.Area);
    // A decay of 0 or more keeps the turbine efficiency's denominator at 1 or more.
    CheckSetting(turbine.EfficiencyDecay, RecordSetting(record, "EfficiencyDecay").c_str(), 0.0, kLargestDecay,
                 fresh.EfficiencyDecay);
}

void turbo_core::CheckRecord(component_station& station, const char* record) const
{
    const component_station fresh;
    CheckSetting(station.MetalTemperature, RecordSetting(record, "MetalTemperature").c_str(), kLeastTemperature,
                 kLargestTemperature, fresh.MetalTemperature);
    // The heat capacity divides the metal's heat flow in ExchangeHeat.
    CheckSetting(station.MetalHeatCapacity, RecordSetting(record, "MetalHeatCapacity").c_str(), kLeastHeatCapacity,
                 kLargestHeatCapacity, fresh.MetalHeatCapacity);
}

void turbo_core::CheckRecord(component_nozzle& nozzle, const char* record) const
{
    CheckSetting(nozzle.Area, RecordSetting(record, "Area").c_str(), kLeastSetting, kLargestArea,
                 component_nozzle().Area);
}

void turbo_core::Initialise()
{
    // The thrust line and the ram air's direction, of any length in the description: a speed along
    // an axis 1e15 long would heat the intake beyond any number.
    CheckDirection(X0, "X0", {1, 0, 0});
    zvvec3::NormalizeIfLong(X0);
    CheckRecord(HighPressureSpool, "HighPressureSpool");
    CheckRecord(HighPressureCompressor, "HighPressureCompressor");
    // Burner defaults come from a default-constructed record, as in CheckRecord.
    const component_burner burner;
    // DesignMassFlow stays positive because the burner's loss law divides by it.
    CheckSetting(Burner.DesignMassFlow, "Burner.DesignMassFlow", kLeastSetting, kLargestMassFlow,
                 burner.DesignMassFlow);
    // The flame state is a share between 0 and 1.
    CheckSetting(Burner.Burning, "Burner.Burning", 0.0, 1.0, burner.Burning);
    CheckRecord(Station4, "Station4");
    CheckRecord(HighPressureTurbine, "HighPressureTurbine");
    if (Body)
    {
        // The mount axes and point are mapped through Body->B0 once, and only when a body is
        // linked; Ram later turns axis_x by the body's rotation.
        axis_x = RowTimesTransposed(X0, Body->B0);
        axis_y = RowTimesTransposed(Y0, Body->B0);
        axis_z = RowTimesTransposed(Z0, Body->B0);
        body_position = body_frame::ModelPointInBody(R0, *Body);
    }
    damaged = false;
    // station3 is a state seeded here. Station4's pressure is written by the burner on each
    // Update.
    station3.total_pressure = kInitialPressure;
    Station4.total_pressure = kInitialPressure;
}

// Accessory torque is divided by kAccessoryRatio onto the spool. It counts only if added after
// SetContinuousState clears torque_sum and before GetDerivatives.
void turbo_core::AddAccessoryTorque(float64 torque) { HighPressureSpool.torque_sum += torque / kAccessoryRatio; }

void turbo_core::Damage(float64)
{
    // Once damaged, the Updates stop driving the engine and report only the shaft inertia.
    damaged = true;
    if (telemetry_link)
        zvmodel_world::SetDamaged(telemetry_link);
}

turbo_core::intake turbo_core::Ram()
{
    intake air;
    // Dereferences both Body and aircraft_link.
    const aircraft::ambient_air ambient = aircraft_link->GetAmbientAt(Body->position);
    air.ambient_pressure = ambient.pressure;
    const float64 ambient_temperature = ambient.temperature;
    air.axis = RowTimes(axis_x, Body->rotation);
    // The speed along the intake axis, negative when flying backwards.
    air.speed = zvvec3::Dot(Body->velocity, air.axis);
    // The ram rise goes with speed squared, so it heats the intake whichever way the air comes. At
    // zero speed the total temperature equals the ambient.
    station2.total_temperature = ambient_temperature + air.speed * air.speed * kRamRise;
    // The total pressure follows from the temperature ratio by the isentropic relation.
    station2.total_pressure =
        air.ambient_pressure * zvgas::IsentropicPressureRatio(station2.total_temperature / ambient_temperature, kGamma);
    // The axis and speed are reused by ExhaustThrust for the thrust line and the ram drag.
    return air;
}

float64 turbo_core::ExhaustThrust(component_nozzle& exhaust, const component_station& station9, const intake& air)
{
    const float64 p9 = station9.total_pressure;
    // critical_ratio is passed in so the nozzle does not work it out from kGamma every step.
    const float64 exit_pressure =
        exhaust.Compute(air.ambient_pressure / p9, station9.total_temperature, p9, kGamma, critical_ratio);
    // The ram drag of the air taken in makes the residual thrust fall with forward speed.
    const float64 thrust = exhaust.mass_flow * exhaust.exit_velocity - exhaust.mass_flow * air.speed +
                           (exit_pressure - air.ambient_pressure) * exhaust.Area;
    // Pushed along the intake axis and added to the body's other forces.
    Body->force_sum = zvvec3::Add(Body->force_sum, zvvec3::Scale(air.axis, thrust));
    return thrust;
}

float64 turbo_core::SpoolPressure(const component_spool& spool, float64 base)
{
    const float64 n = spool.RelativeSpeed();
    // At idle the pressure equals base; n = 0.5 gives 2 × base, and n = 1 gives 5 × base.
    return (1.0 + kSpoolPressureRise * (n * n)) * base;
}

// ---- turboshaft ----

turboshaft::turboshaft() : turboshaft(kCoreStates + 2) {}

turboshaft::turboshaft(int32 ny_in) : turbo_core(ny_in) {}

int32 turboshaft::GetStateDescriptors(uint32* words)
{
    WriteScalars(words, kCoreStates + 2);
    return kCoreStates + 2;
}

void turboshaft::GetContinuousState(float64* y)
{
    // turboshaft's two states come first, and the core's seven follow from y + 2.
    y[0] = station45.total_pressure;
    y[1] = station45.MetalTemperature;
    turbo_core::GetContinuousState(y + 2);
}

void turboshaft::SetContinuousState(float64 time, const float64* y)
{
    station45.total_pressure = y[0];
    station45.MetalTemperature = y[1];
    // The station's rate is cleared together with its state, as the core's are.
    station45.pressure_rate = 0.0;
    turbo_core::SetContinuousState(time, y + 2);
}

void turboshaft::RunPowerTurbine(const intake& air, float64 case_temperature)
{
    // The power-turbine speed is not a state: it follows the output shaft through the gear
    // reduction every step, so 100 rad/s × 15 gives 1500 rad/s.
    PowerTurbineSpool.RotationSpeed = ShaftRotationSpeed.Get() * GearReduction;
    const float64 n = PowerTurbineSpool.RelativeSpeed();
    // Clamped to ±3, so a shaft driven beyond the maps' range still gives a usable point.
    PowerTurbine.Compute(station5, station45, std::clamp(n, -kLargestRelativeSpeed, kLargestRelativeSpeed), kGamma);
    // station9 is a copy of station 5 for the exhaust, and station 5 keeps its integrated
    // pressure.
    station9 = station5;
    Thrust = ExhaustThrust(Exhaust, station9, air);
    // The heat output is the mean of the inter-turbine metal and the intake total temperature,
    // less the casing's temperature.
    AddHeat.Set((station45.MetalTemperature + station2.total_temperature) * 0.5 - case_temperature);
}

void turboshaft::PushToShaft(float64 drag_gain, float64 drag_limit)
{
    // Drag opposes the shaft speed and is clamped to drag_limit.
    const float64 drag = std::clamp(-drag_gain * ShaftRotationSpeed.Get(), -drag_limit, drag_limit);
    // Power over speed, the speed taken at 1 rad/s at least: a standing shaft still takes the
    // turbine's power in full. The torque keeps the power's sign whichever way the shaft turns, so
    // one turned backwards is pushed forwards, never driven on backwards.
    const float64 guarded = std::max(std::abs(PowerTurbineSpool.RotationSpeed), 1.0);
    // With 100 kW, a reduction of 15 and the power turbine at 1500 rad/s: 100000 × 15 / 1500 =
    // 1000 N m before drag.
    shaft_torque = PowerTurbine.power * GearReduction / guarded + drag;
    AddTorque.Set(shaft_torque);
    // The reflected inertia grows with the reduction and is reported on both the running and the
    // stopped path.
    AddInertia.Set(kInertiaPerReduction * GearReduction);
}

void turboshaft::Update(float64)
{
    // Damaged or stopped, only the inertia is set and AddTorque is left alone.
    if (damaged || !Running())
    {
        AddInertia.Set(kInertiaPerReduction * GearReduction);
        return;
    }
    // Clamped once and shared by every heat exchange and by AddHeat in this step.
    const float64 case_temperature = CaseTemperature(InputTemperature.Get());
    const intake air = Ram();
    component_spool& spool = HighPressureSpool;
    const float64 n = spool.RelativeSpeed();

    // The order follows the gas. Each Compute reads the station that the previous component and
    // ExchangeHeat have just written, while the station pressures it reads are the integrated
    // states.
    HighPressureCompressor.Compute(station3, station2, n, kGamma);
    // Compressor power loads the spool and turbine power drives it, both divided by the same
    // guarded speed.
    spool.torque_sum -= HighPressureCompressor.power / spool.GuardedSpeed();
    // station3 exchanges heat at the filtered compressor flow, held above kFilteredFloor; the
    // downstream stations use the burner's floored flow.
    station3.ExchangeHeat(filtered_mass_flow, case_temperature);

    // The burner passes the compressor's flow, and its exit pressure follows the loss law from
    // station 3.
    Burner.Compute(Station4, station3, HighPressureCompressor.mass_flow, FuelFlow(InputFuelFlow.Get()),
                   InputIgnition.Get());
    Station4.ExchangeHeat(Burner.mass_flow, case_temperature);

    // With one spool, the high-pressure turbine exhausts into station45, the power turbine's
    // entry.
    HighPressureTurbine.Compute(station45, Station4, n, kGamma);
    spool.torque_sum += HighPressureTurbine.power / spool.GuardedSpeed();
    station45.ExchangeHeat(Burner.mass_flow, case_temperature);

    RunPowerTurbine(air, case_temperature);

    // Each station's pressure rate is the flow entering less the flow leaving, times that
    // station's volume factor.
    station3.pressure_rate = (HighPressureCompressor.mass_flow - HighPressureTurbine.mass_flow) * kCompressorExitRho;
    station5.pressure_rate = (PowerTurbine.mass_flow - Exhaust.mass_flow) * kExhaustRho;
    station45.pressure_rate = (HighPressureTurbine.mass_flow - PowerTurbine.mass_flow) * kInterTurbineRho;

    // Pushed last, once this step's power-turbine power is known.
    PushToShaft(kShaftDrag, kShaftDragLimit);
}

void turboshaft::GetDerivatives(float64 time, const float64* y, float64* derivatives)
{
    // Same layout as GetContinuousState: own states first, then the core's.
    derivatives[0] = station45.pressure_rate;
    derivatives[1] = station45.metal_temperature_rate;
    turbo_core::GetDerivatives(time, y + 2, derivatives + 2);
}

void turboshaft::Initialise()
{
    // Own records are checked before the core's. GearReduction is checked with 15 as its last
    // argument.
    CheckRecord(PowerTurbineSpool, "PowerTurbineSpool");
    CheckRecord(PowerTurbine, "PowerTurbine");
    CheckRecord(Exhaust, "Exhaust");
    CheckSetting(GearReduction, "GearReduction", kLeastSetting, kLargestGearReduction, 15.0);
    turbo_core::Initialise();
}

void turboshaft::Refresh()
{
    // Pressures are reset only while running; otherwise the states keep their values.
    if (!Running())
        return;
    // Station 5 starts at ambient and station 3 at the spool's pressure (five times ambient at n =
    // 1), and Station4 is set equal to station 3.
    const float64 ambient = aircraft_link->GetPressureAt(Body->position);
    station5.total_pressure = ambient;
    station3.total_pressure = SpoolPressure(HighPressureSpool, ambient);
    Station4.total_pressure = station3.total_pressure;
}

// ---- turboshaft_two_spool ----

turboshaft_two_spool::turboshaft_two_spool() : turboshaft(kCoreStates + 7) {}

int32 turboshaft_two_spool::GetStateDescriptors(uint32* words)
{
    WriteScalars(words, kCoreStates + 7);
    return kCoreStates + 7;
}

// Replaces turboshaft's layout rather than extending it: station45 moves to y[5] and y[6], and the
// core follows at y + 7. It calls turbo_core directly, so turboshaft's two slots are not written
// as well.
void turboshaft_two_spool::GetContinuousState(float64* y)
{
    y[0] = LowPressureSpool.RotationSpeed;
    y[1] = station23.total_pressure;
    y[2] = station23.MetalTemperature;
    y[3] = station41.total_pressure;
    y[4] = station41.MetalTemperature;
    y[5] = station45.total_pressure;
    y[6] = station45.MetalTemperature;
    turbo_core::GetContinuousState(y + 7);
}

void turboshaft_two_spool::SetContinuousState(float64 time, const float64* y)
{
    LowPressureSpool.RotationSpeed = y[0];
    station23.total_pressure = y[1];
    station23.MetalTemperature = y[2];
    station41.total_pressure = y[3];
    station41.MetalTemperature = y[4];
    station45.total_pressure = y[5];
    station45.MetalTemperature = y[6];
    // The low spool's accumulators are cleared like the core's; the core clears its own in the
    // call below.
    LowPressureSpool.acceleration = 0.0;
    LowPressureSpool.torque_sum = 0.0;
    station23.pressure_rate = 0.0;
    station41.pressure_rate = 0.0;
    station45.pressure_rate = 0.0;
    turbo_core::SetContinuousState(time, y + 7);
}

void turboshaft_two_spool::Update(float64)
{
    if (damaged || !Running())
    {
        // Damaged, the low-pressure spool's speed holds the output shaft back.
        if (damaged)
            AddTorque.Set(-LowPressureSpool.RotationSpeed);
        // Inertia is reported whether damaged or merely stopped.
        AddInertia.Set(kInertiaPerReduction * GearReduction);
        return;
    }
    const float64 case_temperature = CaseTemperature(InputTemperature.Get());
    const intake air = Ram();
    component_spool& low = LowPressureSpool;
    component_spool& high = HighPressureSpool;
    // Each spool's relative speed drives only its own compressor and turbine.
    const float64 n_low = low.RelativeSpeed();
    const float64 n_high = high.RelativeSpeed();

    // The gas passes station 2, the LP compressor, 23, the HP compressor, 3, the burner, 4, the HP
    // turbine, 41, the LP turbine, 45, the power turbine and 5.
    LowPressureCompressor.Compute(station23, station2, n_low, kGamma);
    low.torque_sum -= LowPressureCompressor.power / low.GuardedSpeed();
    station23.ExchangeHeat(filtered_mass_flow, case_temperature);

    HighPressureCompressor.Compute(station3, station23, n_high, kGamma);
    high.torque_sum -= HighPressureCompressor.power / high.GuardedSpeed();
    station3.ExchangeHeat(filtered_mass_flow, case_temperature);

    Burner.Compute(Station4, station3, HighPressureCompressor.mass_flow, FuelFlow(InputFuelFlow.Get()),
                   InputIgnition.Get());
    Station4.ExchangeHeat(Burner.mass_flow, case_temperature);

    HighPressureTurbine.Compute(station41, Station4, n_high, kGamma);
    high.torque_sum += HighPressureTurbine.power / high.GuardedSpeed();
    station41.ExchangeHeat(Burner.mass_flow, case_temperature);

    LowPressureTurbine.Compute(station45, station41, n_low, kGamma);
    low.torque_sum += LowPressureTurbine.power / low.GuardedSpeed();
    station45.ExchangeHeat(Burner.mass_flow, case_temperature);

    RunPowerTurbine(air, case_temperature);

    // Stations 23 and 41 share kLowPressureRho.
    station23.pressure_rate = (LowPressureCompressor.mass_flow - HighPressureCompressor.mass_flow) * kLowPressureRho;
    station3.pressure_rate = (HighPressureCompressor.mass_flow - HighPressureTurbine.mass_flow) * kCompressorExitRho;
    station41.pressure_rate = (HighPressureTurbine.mass_flow - LowPressureTurbine.mass_flow) * kLowPressureRho;
    station45.pressure_rate = (LowPressureTurbine.mass_flow - PowerTurbine.mass_flow) * kInterTurbineRho;
    station5.pressure_rate = (PowerTurbine.mass_flow - Exhaust.mass_flow) * kExhaustRho;

    // Heavier drag than the single-spool engine, saturating from 12.5 rad/s.
    PushToShaft(kTwoSpoolShaftDrag, kTwoSpoolShaftDragLimit);
}

void turboshaft_two_spool::GetDerivatives(float64 time, const float64* y, float64* derivatives)
{
    // The low spool's acceleration comes from the torques summed in Update since
    // SetContinuousState.
    derivatives[0] = LowPressureSpool.Accelerate();
    derivatives[1] = station23.pressure_rate;
    derivatives[2] = station23.metal_temperature_rate;
    derivatives[3] = station41.pressure_rate;
    derivatives[4] = station41.metal_temperature_rate;
    derivatives[5] = station45.pressure_rate;
    derivatives[6] = station45.metal_temperature_rate;
    turbo_core::GetDerivatives(time, y + 7, derivatives + 7);
}

void turboshaft_two_spool::Initialise()
{
    CheckRecord(LowPressureSpool, "LowPressureSpool");
    CheckRecord(LowPressureCompressor, "LowPressureCompressor");
    CheckRecord(LowPressureTurbine, "LowPressureTurbine");
    // turboshaft::Initialise runs turbo_core::Initialise, which seeds station3 and Station4; the
    // loop below then seeds the other four stations.
    turboshaft::Initialise();
    damaged = false;
    for (component_station* station : {&station23, &station41, &station45, &station5})
        station->total_pressure = kInitialPressure;
}

void turboshaft_two_spool::Refresh()
{
    if (!Running())
        return;
    const float64 ambient = aircraft_link->GetPressureAt(Body->position);
    station45.total_pressure = ambient;
    station5.total_pressure = ambient;
    station23.total_pressure = SpoolPressure(LowPressureSpool, ambient);
    station41.total_pressure = station23.total_pressure;
    // The pressures chain through both spools: with each at full speed, station 23 is 5 × ambient
    // and station 3 is 25 × ambient.
    station3.total_pressure = SpoolPressure(HighPressureSpool, station23.total_pressure);
    Station4.total_pressure = station3.total_pressure;
}
