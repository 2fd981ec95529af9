#include "avionics/flight_management/computers/radio.h"

#include "foundation/zvmessagepump.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/zvmodelmanager.h"

namespace
{
void RegisterRadio(zvtypeinfo& type)
{
    type.AddLinkRigidbody("Body", zvoffset_of(&radio::Body), 0x10000);
    zvproperties<radio>(type)
        .Variable("InputEnable", &radio::InputEnable)
        .Variable("InputFrequency", &radio::InputFrequency)
        .Function<&radio::OutputStrength>("OutputStrength")
        .Function<&radio::OutputIdentifier>("OutputIdentifier");
}
}  // namespace

ZV_REGISTER_TYPE(radio, zvuniverse, RegisterRadio)

// The one continuous state only holds the receiver's place in the state vector.
radio::radio() : zvuniverse(1, 1, 0) {}

radio::~radio() = default;

void radio::Update(float64)
{
    const bool enabled = Enabled();
    // A station within the aircraft's reception ranges on the frequency is received in full;
    // anything else, or a receiver without power, receives nothing.
    zvstring found;
    if (enabled && aircraft_link)
        found = aircraft_link->GetStationIdentifier(InputFrequency.Get());
    reception_strength = found.IsEmpty() ? 0.0 : 1.0;
    // Out of reception the last identifier stays.
    if (enabled && reception_strength > kReceptionThreshold)
        station_identifier = found;
}

// The station text follows the frequency whether the receiver is powered or not.
void radio::GetNextDiscreteState(float64*)
{
    com_station_text = aircraft_link ? aircraft_link->GetComStationText(InputFrequency.Get()) : zvstring();
}

void radio::WriteOutputs(zvmessagepump& pump) { pump.SendString(output_id, com_station_text); }

void radio::RegisterOutputs(zvmodelmanager& manager) { output_id = manager.GetMessageId(Name + zvstring(".Output")); }

// The enable value itself scales the strength.
float64 radio::OutputStrength() const { return InputEnable.Get() * reception_strength; }

zvstring radio::OutputIdentifier() const { return Enabled() ? station_identifier : zvstring(); }
