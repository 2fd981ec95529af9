#pragma once
// The cruise page (screen 3): engine figures, cabin air and the zone temperatures. Its reader
// takes the values those parts show; PressurizationManualMode is kept for the cabin pressure page
// and counts from above 0.001.
#include "displays/a320/display_a320_sd.h"

namespace display_a320_sd
{
inline constexpr entry kCruiseInputs[] = {
    entry::Float("CockpitZoneTemperature", &display_a320_state::CockpitZoneTemperature),
    entry::Float("ForwardZoneTemperature", &display_a320_state::ForwardZoneTemperature),
    entry::Float("AftZoneTemperature", &display_a320_state::AftZoneTemperature),
    entry::Float("LeftEngineN1Vib", &display_a320_state::LeftEngineN1Vib),
    entry::Float("LeftEngineN2Vib", &display_a320_state::LeftEngineN2Vib),
    entry::Float("LeftEngineOilQTY", &display_a320_state::LeftEngineOilQTY),
    entry::Float("LeftEngineFuelUsed", &display_a320_state::LeftEngineFuelUsed),
    entry::Float("RightEngineN1Vib", &display_a320_state::RightEngineN1Vib),
    entry::Float("RightEngineN2Vib", &display_a320_state::RightEngineN2Vib),
    entry::Float("RightEngineOilQTY", &display_a320_state::RightEngineOilQTY),
    entry::Float("RightEngineFuelUsed", &display_a320_state::RightEngineFuelUsed),
    entry::Float("LandingElevation", &display_a320_state::LandingElevation),
    entry::Flag("LandingElevationAuto", &display_a320_state::LandingElevationAuto),
    entry::Flag("PressurizationManualMode", &display_a320_state::PressurizationManualMode, 0.001f),
    entry::Float("DeltaPressure", &display_a320_state::DeltaPressure),
    entry::Float("CabinAltitude", &display_a320_state::CabinAltitude),
    entry::Float("CabinVerticalSpeed", &display_a320_state::CabinVerticalSpeed),
};
inline constexpr auto kCruiseTable = WithLowerArea(kCruiseInputs);
}  // namespace display_a320_sd

// The page's drawers, engines, air and cabin temperatures in that order, are not drawn yet: the
// page shows the lower area over its inputs.
template <typename P>
void display_a320::RenderCruisePage(P& paint)
{
    static const display_a320_sd::reader reader(display_a320_sd::kCruiseTable.entries);
    PaintSdPage(paint, reader);
}
