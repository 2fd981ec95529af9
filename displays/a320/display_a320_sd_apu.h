#pragma once
// The APU page (screen 12): its input table and screen; the drawer, DrawApuPage, is with the
// engine page's dials in display_a320_sd_engine.h.
#include "displays/a320/display_a320_sd.h"
#include "displays/a320/display_a320_sd_engine.h"

namespace display_a320_sd
{
inline constexpr entry kApuInputs[] = {
    // Any positive master switch value counts as on.
    entry::Flag("APUMaster", &display_a320_state::APUMaster, 0),
    entry::Float("APUN1", &display_a320_state::APUN1),
    entry::Flag("APUAvailable", &display_a320_state::APUAvailable),
    entry::Float("APUEGT", &display_a320_state::APUEGT),
    entry::Flag("APUStarting", &display_a320_state::APUStarting),
    // The inlet flap shows open only once fully open.
    entry::Flag("APUFlap", &display_a320_state::APUFlap, 0.999f),
    entry::Flag("APUFuelPressureLow", &display_a320_state::APUFuelPressureLow),
    entry::Flag("APUOilLevelLow", &display_a320_state::APUOilLevelLow),
    entry::Flag("APUGenerator", &display_a320_state::APUGenerator),
    entry::Flag("APUGeneratorContactor", &display_a320_state::APUGeneratorContactor),
    entry::Float("APUGeneratorVoltage", &display_a320_state::APUGeneratorVoltage),
    entry::Float("APUGeneratorFrequency", &display_a320_state::APUGeneratorFrequency),
    entry::Float("APUGeneratorLoadFraction", &display_a320_state::APUGeneratorLoadFraction),
    entry::Float("APUBleedValveTarget", &display_a320_state::APUBleedValveTarget),
    entry::Float("APUBleedValvePosition", &display_a320_state::APUBleedValvePosition),
    entry::Float("APUBleedPressure", &display_a320_state::APUBleedPressure),
};
inline constexpr auto kApuTable = WithLowerArea(kApuInputs);
}  // namespace display_a320_sd

template <typename P>
void display_a320::RenderAPUPage(P& paint)
{
    static const display_a320_sd::reader reader(display_a320_sd::kApuTable.entries);
    PaintSdPage<&display_a320::DrawApuPage<P>>(paint, reader);
}
