// The reader tables of the system display (also read by the test pattern) and of the radio
// management panel.
#include "displays/a380/display_a380.h"

namespace
{
using state = display_a380_state;
using entry = state::entry;

// Each entry ties an input name to a float member of display_a380_state. ReadSDInputs builds its
// reader from this table, and the reader writes those members into state.
constexpr entry kSDInputs[] = {
    entry::Float("Engine1FuelFlow", &state::Engine1FuelFlow),
    entry::Float("Engine2FuelFlow", &state::Engine2FuelFlow),
    entry::Float("Engine3FuelFlow", &state::Engine3FuelFlow),
    entry::Float("Engine4FuelFlow", &state::Engine4FuelFlow),
    entry::Float("Engine1FuelUsed", &state::Engine1FuelUsed),
    entry::Float("Engine2FuelUsed", &state::Engine2FuelUsed),
    entry::Float("Engine3FuelUsed", &state::Engine3FuelUsed),
    entry::Float("Engine4FuelUsed", &state::Engine4FuelUsed),
    entry::Float("LandingElevationHeight", &state::LandingElevationHeight),
    entry::Float("DeltaPressure", &state::DeltaPressure),
    entry::Float("CabinVS", &state::CabinVS),
    entry::Float("CabinAltitude", &state::CabinAltitude),
    entry::Float("CockpitTemperature", &state::CockpitTemperature),
    entry::Float("UpperDeckTemperature", &state::UpperDeckTemperature),
    entry::Float("CenterDeckTemperature", &state::CenterDeckTemperature),
    entry::Float("LowerDeckFrontTemperature", &state::LowerDeckFrontTemperature),
    entry::Float("LowerDeckCenterTemperature", &state::LowerDeckCenterTemperature),
    entry::Float("LowerDeckRearTemperature", &state::LowerDeckRearTemperature),
    entry::Float("TotalAirTemperature", &state::TotalAirTemperature),
    entry::Float("StaticAirTemperature", &state::StaticAirTemperature),
    entry::Float("StandardTemperature", &state::StandardTemperature),
    entry::Float("WatchHours", &state::WatchHours),
    entry::Float("WatchMinutes", &state::WatchMinutes),
    entry::Float("GrossWeight", &state::GrossWeight),
    entry::Float("FuelOnBoard", &state::FuelOnBoard),
    entry::Float("GrossWeightCG", &state::GrossWeightCG),
};

// Mixes Int, Float and Flag entries. Squawk is the only entry marked Missing(), and DrawRadioPage
// tests its value against kNoInteger.
constexpr entry kRMPInputs[] = {
    entry::Int("Page", &state::Page),
    entry::Int("Cursor", &state::Cursor),
    entry::Float("VHF1ActiveFrequency", &state::VHF1ActiveFrequency),
    entry::Float("VHF2ActiveFrequency", &state::VHF2ActiveFrequency),
    entry::Float("VHF3ActiveFrequency", &state::VHF3ActiveFrequency),
    entry::Float("VHF1StandbyFrequency", &state::VHF1StandbyFrequency),
    entry::Float("VHF2StandbyFrequency", &state::VHF2StandbyFrequency),
    entry::Float("VHF3StandbyFrequency", &state::VHF3StandbyFrequency),
    entry::Int("VHF1Cursor", &state::VHF1Cursor),
    entry::Int("VHF2Cursor", &state::VHF2Cursor),
    entry::Int("VHF3Cursor", &state::VHF3Cursor),
    entry::Flag("VHF1TransmissionOn", &state::VHF1TransmissionOn),
    entry::Flag("VHF2TransmissionOn", &state::VHF2TransmissionOn),
    entry::Flag("VHF3TransmissionOn", &state::VHF3TransmissionOn),
    entry::Flag("VHF1ReceptionOn", &state::VHF1ReceptionOn),
    entry::Flag("VHF2ReceptionOn", &state::VHF2ReceptionOn),
    entry::Flag("VHF3ReceptionOn", &state::VHF3ReceptionOn),
    entry::Int("Squawk", &state::Squawk).Missing(),
};
}  // namespace

// Returns a view of the whole table, covering every entry.
std::span<const display_a380_state::entry> display_a380::SDInputs() { return kSDInputs; }

void display_a380::ReadSDInputs()
{
    // The reader is built on the first call and reused for every later frame. Each Read fills the
    // listed members of state from Inputs.
    static const display_frame::input_reader<display_a380_state> reader(kSDInputs);
    reader.Read(Inputs, state);
}

// Returns a view of the whole radio table.
std::span<const display_a380_state::entry> display_a380::RMPInputs() { return kRMPInputs; }

void display_a380::ReadRMPInputs()
{
    // A separate reader, so RenderRMP fills only the fields in kRMPInputs.
    static const display_frame::input_reader<display_a380_state> reader(kRMPInputs);
    reader.Read(Inputs, state);
}
