/*
 * Implements three heat elements. air_flow gives the aircraft's air temperature and the body's
 * speed through the air. cooler turns the gap between the air and its input temperature into a
 * heat flow on AddHeat. heat_reservoir integrates a temperature from the heat summed through its
 * AddHeat action between SetContinuousState and GetDerivatives.
 */
#include "simulation/engines/thermal_elements.h"

#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"

namespace
{
void RegisterAirFlow(zvtypeinfo& type)
{
    zvproperties<air_flow>(type)
        .Link("Body", &air_flow::Body)
        .Variable("InputWash", &air_flow::InputWash)
        .Function<&air_flow::OutputTemperature>("OutputTemperature")
        .Function<&air_flow::OutputSpeed>("OutputSpeed");
}

void RegisterCooler(zvtypeinfo& type)
{
    zvproperties<cooler>(type)
        .Variable("InputTemperature", &cooler::InputTemperature)
        .Variable("InputAirTemperature", &cooler::InputAirTemperature)
        .Variable("InputAirSpeed", &cooler::InputAirSpeed)
        .Variable("AddHeat", &cooler::AddHeat);
}

void RegisterHeatReservoir(zvtypeinfo& type)
{
    zvproperties<heat_reservoir>(type)
        .Variable("Temperature", &heat_reservoir::Temperature)
        .Function<&heat_reservoir::Output>("Output")
        .Action<&heat_reservoir::AddHeat>("AddHeat")
        .Variable("HeatCapacity", &heat_reservoir::HeatCapacity);
}
}  // namespace

ZV_REGISTER_TYPE(air_flow, zvuniverse, RegisterAirFlow)
ZV_REGISTER_TYPE(cooler, zvuniverse, RegisterCooler)
ZV_REGISTER_TYPE(heat_reservoir, zvuniverse, RegisterHeatReservoir)

// ---- air_flow ----

air_flow::air_flow() : zvuniverse(0, 0, 0) {}

// Without the aircraft link the temperature reads 0 K, not an ambient value.
float64 air_flow::OutputTemperature() const { return aircraft_link ? aircraft_link->GetTemperature() : 0.0; }

float64 air_flow::OutputSpeed() const
{
    if (!Body)
        return 0.0;
    const zvvector3d wind = aircraft_link ? aircraft_link->GetWind() : zvvector3d{};
    // Airspeed is the length of body velocity minus wind plus the wash; without an aircraft the
    // wind counts as zero.
    return zvvec3::Length(zvvec3::Add(zvvec3::Subtract(Body->velocity, wind), InputWash.Get()));
}

// ---- cooler ----

cooler::cooler() : zvuniverse(0, 0, 0) {}

void cooler::Update(float64)
{
    // The factor grows from 1/1.5 in still air towards 2 at high speed.
    const float64 s = InputAirSpeed.Get() + 1.0;
    // At 0 m/s, s is 1, so air 10 K warmer gives 10 × 1/1.5 × 20 ≈ 133 W into the element; at 99
    // m/s the factor is 100/51 ≈ 1.96.
    AddHeat.Set((InputAirTemperature.Get() - InputTemperature.Get()) * s / (0.5 * s + 1.0) * kHeatTransfer);
}

// ---- heat_reservoir ----

heat_reservoir::heat_reservoir() : zvuniverse(0, 1, 0) {}

int32 heat_reservoir::GetStateDescriptors(uint32* words)
{
    words[0] = kStateScalar;
    return 1;
}

void heat_reservoir::GetContinuousState(float64* y) { y[0] = Temperature; }

void heat_reservoir::SetContinuousState(float64, const float64* y)
{
    Temperature = y[0];
    // Each new state starts a fresh heat sum, so heat added in one evaluation never carries into
    // the next.
    heat_sum = 0.0;
}

void heat_reservoir::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // With 500 W summed and HeatCapacity 100, the temperature climbs 5 K/s.
    derivatives[0] = HeatCapacity != 0.0 ? heat_sum / HeatCapacity : 0.0;
}
