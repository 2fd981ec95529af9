/*
 * Builds a gas path from linked components. On each update the engine calls every component in its
 * list, and each component books mass flow out of its entry station and into its exit station.
 * Each station turns the flows booked on it into rates for its pressure, metal temperature and gas
 * temperature, which it holds as continuous states. SetContinuousState clears those sums, so flows
 * must be booked after it and before GetDerivatives reads them. The inlet station instead takes
 * its totals from the linked body's air and speed.
 */
#include "simulation/engines/turbo_path.h"

#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/engines/zvgas.h"
#include "simulation/modelmanager/rigidbody.h"

namespace
{
// Stagnation rise v²/(2 cp): at 100 m/s along the intake it adds 10000 × 0.0004975 ≈ 5 K.
constexpr float64 kRamRise = 0.0004975124378109452;  // 1 / (2 cp)
constexpr float64 kAirGamma = 1.4;

void RegisterStation(zvtypeinfo& type)
{
    zvproperties<turbo_station>(type)
        .Variable("Rho", &turbo_station::Rho)
        .Variable("InputCaseTemperature", &turbo_station::InputCaseTemperature)
        .Variable("AddHeat", &turbo_station::AddHeat)
        .Variable("MetalTemperature", &turbo_station::MetalTemperature)
        .Variable("MetalHeatCapacity", &turbo_station::MetalHeatCapacity)
        .Function<&turbo_station::OutputTotalTemperature>("OutputTotalTemperature")
        .Function<&turbo_station::OutputTotalPressure>("OutputTotalPressure");
}

void RegisterInlet(zvtypeinfo& type) { zvproperties<turbo_station_inlet>(type).Link("Body", &turbo_station_inlet::Body); }

void RegisterEngine(zvtypeinfo& type)
{
    zvproperties<turbo_engine>(type)
        .LinkList("Components", &turbo_engine::Components)
        .Variable("InputTemperature", &turbo_engine::InputTemperature)
        .Variable("AddHeat", &turbo_engine::AddHeat);
}

}  // namespace

// Each station type is registered under its parent, so an inlet also carries the station's
// properties.
ZV_REGISTER_TYPE(turbo_component, zvuniverse, zv_no_properties)
ZV_REGISTER_TYPE(turbo_station, turbo_component, RegisterStation)
ZV_REGISTER_TYPE(turbo_station_inlet, turbo_station, RegisterInlet)
ZV_REGISTER_TYPE(turbo_engine, zvuniverse, RegisterEngine)

// ---- turbo_component ----

turbo_component::turbo_component() : zvuniverse(0, 0, 0) {}

// A station passes 3 continuous states and no discrete ones.
turbo_component::turbo_component(int32 ny_in, int32 nz_in) : zvuniverse(0, ny_in, nz_in) {}

void turbo_component::UpdateFlow() {}

// Multiplies the row vector d by the matrix stored in m, taking m[0], m[3], m[6] for the first
// component.
zvvector3d turbo_component::ToWorld(const zvmatrix3d& rotation, const zvvector3d& d)
{
    const float64* m = rotation.m;
    return {d.x * m[0] + d.y * m[3] + d.z * m[6], d.x * m[1] + d.y * m[4] + d.z * m[7],
            d.x * m[2] + d.y * m[5] + d.z * m[8]};
}

// Without an exit station the flow only leaves the entry, as at an outlet to the ambient.
void turbo_component::Book(turbo_station* entry, turbo_station* exit, float64 m, float64 exit_temperature)
{
    entry->BookOutflow(m);
    if (exit)
        exit->BookInflow(m, exit_temperature);
}

// ---- turbo_station ----

turbo_station::turbo_station() : turbo_component(3, 0) {}

int32 turbo_station::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    words[1] = kStateScalar;
    words[2] = kStateScalar;
    return 3;
}

void turbo_station::GetContinuousState(float64* y)
{
    y[0] = total_pressure;
    y[1] = MetalTemperature;
    y[2] = total_temperature;
}

// The rate and flow sums restart at every state set; UpdateFlow and Book add into them before
// GetDerivatives.
void turbo_station::SetContinuousState(float64, const float64* y)
{
    total_pressure = y[0];
    MetalTemperature = y[1];
    total_temperature = y[2];
    pressure_rate = 0.0;
    metal_temperature_rate = 0.0;
    enthalpy_sum = 0.0;
    net_mass_flow = 0.0;
    inflow = 0.0;
}

void turbo_station::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // Rho turns the net booked mass flow into a pressure rate; a station with balanced flows holds
    // its pressure.
    pressure_rate = net_mass_flow * Rho;
    // Reverse flow counts as inflow without enthalpy and takes enthalpy out of the exit side, so the
    // sum can end at or below zero: that is no temperature, and the station keeps its own.
    enthalpy_sum = inflow > kInflowFloor && enthalpy_sum > 0.0 ? enthalpy_sum / inflow : total_temperature;
    // The heat the metal takes from the gas flowing through, at a rate that falls with the flow.
    if (!InputCaseTemperature.IsUnconnected())
    {
        // The divisor grows with the flow: at 5 kg/s of inflow it is 2, halving h against a still
        // station.
        const float64 h = (total_temperature - MetalTemperature) * kCp / (0.2 * inflow + 1.0);
        metal_temperature_rate += h * inflow / MetalHeatCapacity;
        enthalpy_sum -= h * kInverseCp;
    }
    derivatives[0] = pressure_rate;
    derivatives[1] = metal_temperature_rate;
    // The gas temperature relaxes toward the flow-weighted mix at kMixingRate instead of jumping
    // to it.
    derivatives[2] = (enthalpy_sum - total_temperature) * kMixingRate;
}

void turbo_station::Initialise()
{
    // The metal's rates divide by its heat capacity; a negative Rho drives the pressure away from
    // the flows' balance.
    const turbo_station fresh;
    CheckSetting(MetalHeatCapacity, "MetalHeatCapacity", kLeastHeatCapacity, kLargestHeatCapacity,
                 fresh.MetalHeatCapacity);
    CheckSetting(MetalTemperature, "MetalTemperature", kLeastTemperature, kLargestTemperature, fresh.MetalTemperature);
    CheckSetting(Rho, "Rho", 0.0, kLargestRho, fresh.Rho);
    // The pressure restarts at kInitialPressure whatever the description gave.
    total_pressure = kInitialPressure;
}

void turbo_station::UpdateFlow()
{
    // An unconnected casing means an insulated station, not a casing at 0 K.
    if (InputCaseTemperature.IsUnconnected())
        return;
    // Heat from the casing warms the metal, and the same heat leaves through AddHeat with its sign
    // reversed.
    const float64 q = kCaseHeatTransfer * (InputCaseTemperature.Get() - MetalTemperature);
    metal_temperature_rate += q / MetalHeatCapacity;
    AddHeat.Set(-q);
}

// Reverse flow out of the entry side enters this station, so it counts toward inflow.
void turbo_station::BookOutflow(float64 m)
{
    net_mass_flow -= m;
    if (m < 0.0)
        inflow += -m;
}

void turbo_station::BookInflow(float64 m, float64 temperature)
{
    net_mass_flow += m;
    if (m > 0.0)
        inflow += m;
    // Negative flow subtracts enthalpy, which GetDerivatives guards against.
    enthalpy_sum += temperature * m;
}

// ---- turbo_station_inlet ----

turbo_station_inlet::turbo_station_inlet() = default;

// Replaces the station's casing exchange: the inlet never calls the base UpdateFlow.
void turbo_station_inlet::UpdateFlow()
{
    // Without a body or an aircraft the totals keep their last values.
    if (!Body || !aircraft_link)
        return;
    const float64 p = aircraft_link->GetPressureAt(Body->position);
    const float64 t = aircraft_link->GetTemperatureAt(Body->position);
    const float64 v = zvvec3::Dot(Body->velocity, ToWorld(Body->rotation, intake_direction));
    // Only the speed along the intake counts; a reverse speed still raises the temperature, since
    // v is squared.
    total_temperature = t + v * v * kRamRise;
    total_pressure = p * zvgas::IsentropicPressureRatio(total_temperature / t, kAirGamma);
}

// ---- turbo_engine ----

turbo_engine::turbo_engine() : engine_element(0, 0, 0) {}

// Components run in list order, so an upstream station's values are those of this step only if it
// comes first.
void turbo_engine::Update(float64)
{
    for (turbo_component* component : Components)
        component->UpdateFlow();
}
