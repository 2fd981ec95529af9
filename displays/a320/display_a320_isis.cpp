/*
 * Defines the standby instrument's input table and the helpers its drawing template in
 * display_a320_isis.h needs. The eight entries map input names to display_a320_state members.
 * ReadStandbyInputs copies them into state each frame before drawing starts. LadderLabel supplies
 * the pitch ladder's strings.
 */
#include "displays/a320/display_a320.h"

namespace
{
using entry = display_a320_state::entry;

// The standby instrument's eight inputs; it has no flash latch and no failure flags.
constexpr entry kStandbyInputs[] = {
    entry::Float("Altitude", &display_a320_state::Altitude),
    entry::Float("IndicatedAirspeed", &display_a320_state::IndicatedAirspeed),
    entry::Float("PitchAngle", &display_a320_state::PitchAngle),
    entry::Float("BankAngle", &display_a320_state::BankAngle),
    entry::Float("BalanceIndicator", &display_a320_state::BalanceIndicator),
    entry::Float("MachNumber", &display_a320_state::MachNumber),
    entry::Float("PressureSetting", &display_a320_state::PressureSetting),
    entry::Flag("StandardPressureSelected", &display_a320_state::StandardPressureSelected),
};
}  // namespace

const zvstring& display_a320_isis::LadderLabel(int64 tens)
{
    static const zvstring labels[] = {zvstring("10"), zvstring("20"), zvstring("30"),
                                      zvstring("40"), zvstring("50"), zvstring("60"),
                                      zvstring("70"), zvstring("80"), zvstring("90")};
    static const zvstring none;
    // Tens divided by ten, less one: 30 gives index 2 and the label "30". Values of 0, 100, or any
    // value outside 10 to 99, give an index outside 0..8 and get the default string none.
    const int64 index = tens / 10 - 1;
    return index >= 0 && index < 9 ? labels[index] : none;
}

std::span<const display_a320_state::entry> display_a320::StandbyInputs() { return kStandbyInputs; }

void display_a320::ReadStandbyInputs()
{
    // Built from the table on the first call only; every later frame reuses the same reader.
    static const display_frame::input_reader<display_a320_state> reader(kStandbyInputs);
    reader.Read(Inputs, state);
}
