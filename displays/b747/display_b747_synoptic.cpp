// The readers of the electrical (screen 6) and fuel (screen 7) pages.
#include "displays/b747/display_b747.h"

namespace
{
using state = display_b747_state;
using entry = state::entry;

// Each entry's name is the member's identifier turned into text by #name, so the name and the
// member it points to cannot drift apart; unlike the state table's macros these add no trailing
// comma, so every list item below supplies its own.
#define ZV_NUMBER(name) entry::Float(#name, &state::name)
#define ZV_FLAG(name) entry::Flag(#name, &state::name)
// The electrical page's inputs, all flags: generator contactors and warnings, bus ties, galley and
// utility loads, the split system breaker, and the external power and APU connections.
constexpr entry kElectricalPageInputs[] = {
    ZV_FLAG(Generator1Contactor),
    ZV_FLAG(Generator2Contactor),
    ZV_FLAG(Generator3Contactor),
    ZV_FLAG(Generator4Contactor),
    ZV_FLAG(BusTie1),
    ZV_FLAG(BusTie2),
    ZV_FLAG(BusTie3),
    ZV_FLAG(BusTie4),
    ZV_FLAG(Galley1),
    ZV_FLAG(Galley2),
    ZV_FLAG(Galley3),
    ZV_FLAG(Galley4),
    ZV_FLAG(Utility1),
    ZV_FLAG(Utility2),
    ZV_FLAG(Utility3),
    ZV_FLAG(Utility4),
    ZV_FLAG(Generator1Warning),
    ZV_FLAG(Generator2Warning),
    ZV_FLAG(Generator3Warning),
    ZV_FLAG(Generator4Warning),
    ZV_FLAG(SplitSystemBreakerClosed),
    ZV_FLAG(ExternalPower1Connected),
    ZV_FLAG(ExternalPower2Connected),
    ZV_FLAG(APU1Connected),
    ZV_FLAG(APU2Connected),
};

// The fuel page's inputs: tank quantities, crossfeed positions and commands, and the jettison time
// as numbers; the jettison sides, the transfers, and each pump's on, armed and low pressure states
// as flags.
constexpr entry kFuelPageInputs[] = {
    ZV_NUMBER(FuelQuantityMain1),
    ZV_NUMBER(FuelQuantityMain2),
    ZV_NUMBER(FuelQuantityMain3),
    ZV_NUMBER(FuelQuantityMain4),
    ZV_NUMBER(FuelQuantityCenter),
    ZV_NUMBER(FuelQuantityStabilizer),
    ZV_NUMBER(FuelQuantityReserve2),
    ZV_NUMBER(FuelQuantityReserve3),
    ZV_NUMBER(Crossfeed1Position),
    ZV_NUMBER(Crossfeed2Position),
    ZV_NUMBER(Crossfeed3Position),
    ZV_NUMBER(Crossfeed4Position),
    ZV_NUMBER(Crossfeed1Command),
    ZV_NUMBER(Crossfeed2Command),
    ZV_NUMBER(Crossfeed3Command),
    ZV_NUMBER(Crossfeed4Command),
    ZV_FLAG(FuelJettisonLeft),
    ZV_FLAG(FuelJettisonRight),
    ZV_NUMBER(FuelJettisonTime),
    ZV_FLAG(Main1Transfer),
    ZV_FLAG(Main4Transfer),
    ZV_FLAG(Reserve2Transfer),
    ZV_FLAG(Reserve3Transfer),
    ZV_FLAG(CenterTankTransfer),
    ZV_FLAG(StabilizerTransfer),
    ZV_FLAG(MainFuelTank1Pump1On),
    ZV_FLAG(MainFuelTank1Pump1Armed),
    ZV_FLAG(MainFuelTank1Pump1LowPressure),
    ZV_FLAG(MainFuelTank1Pump2On),
    ZV_FLAG(MainFuelTank1Pump2Armed),
    ZV_FLAG(MainFuelTank1Pump2LowPressure),
    ZV_FLAG(MainFuelTank2Pump1On),
    ZV_FLAG(MainFuelTank2Pump1Armed),
    ZV_FLAG(MainFuelTank2Pump1LowPressure),
    ZV_FLAG(MainFuelTank2Pump2On),
    ZV_FLAG(MainFuelTank2Pump2Armed),
    ZV_FLAG(MainFuelTank2Pump2LowPressure),
    ZV_FLAG(MainFuelTank3Pump1On),
    ZV_FLAG(MainFuelTank3Pump1Armed),
    ZV_FLAG(MainFuelTank3Pump1LowPressure),
    ZV_FLAG(MainFuelTank3Pump2On),
    ZV_FLAG(MainFuelTank3Pump2Armed),
    ZV_FLAG(MainFuelTank3Pump2LowPressure),
    ZV_FLAG(MainFuelTank4Pump1On),
    ZV_FLAG(MainFuelTank4Pump1Armed),
    ZV_FLAG(MainFuelTank4Pump1LowPressure),
    ZV_FLAG(MainFuelTank4Pump2On),
    ZV_FLAG(MainFuelTank4Pump2Armed),
    ZV_FLAG(MainFuelTank4Pump2LowPressure),
    ZV_FLAG(MainFuelTank2OverridePump1On),
    ZV_FLAG(MainFuelTank2OverridePump1Armed),
    ZV_FLAG(MainFuelTank2OverridePump1LowPressure),
    ZV_FLAG(MainFuelTank2OverridePump2On),
    ZV_FLAG(MainFuelTank2OverridePump2Armed),
    ZV_FLAG(MainFuelTank2OverridePump2LowPressure),
    ZV_FLAG(MainFuelTank3OverridePump1On),
    ZV_FLAG(MainFuelTank3OverridePump1Armed),
    ZV_FLAG(MainFuelTank3OverridePump1LowPressure),
    ZV_FLAG(MainFuelTank3OverridePump2On),
    ZV_FLAG(MainFuelTank3OverridePump2Armed),
    ZV_FLAG(MainFuelTank3OverridePump2LowPressure),
    ZV_FLAG(CenterFuelTankPump1On),
    ZV_FLAG(CenterFuelTankPump1Armed),
    ZV_FLAG(CenterFuelTankPump1LowPressure),
    ZV_FLAG(CenterFuelTankPump2On),
    ZV_FLAG(CenterFuelTankPump2Armed),
    ZV_FLAG(CenterFuelTankPump2LowPressure),
    ZV_FLAG(StabilizerFuelTankPump1On),
    ZV_FLAG(StabilizerFuelTankPump1Armed),
    ZV_FLAG(StabilizerFuelTankPump1LowPressure),
    ZV_FLAG(StabilizerFuelTankPump2On),
    ZV_FLAG(StabilizerFuelTankPump2Armed),
    ZV_FLAG(StabilizerFuelTankPump2LowPressure),
};
#undef ZV_NUMBER
#undef ZV_FLAG
}  // namespace

// The spans view the static tables themselves, so they stay valid for the whole run and show
// callers exactly which entries each page reader uses.
std::span<const display_b747_state::entry> display_b747::ElectricalPageInputs() { return kElectricalPageInputs; }
std::span<const display_b747_state::entry> display_b747::FuelPageInputs() { return kFuelPageInputs; }

// Copies Inputs into state through the electrical table's entries only.
void display_b747::ReadElectricalPageInputs()
{
    // The reader is built from its table on the first call and reused afterwards; a function-local
    // static is initialised exactly once even when first calls race, and each page keeps its own
    // reader, so the two never share a table.
    static const display_frame::input_reader<display_b747_state> reader(kElectricalPageInputs);
    reader.Read(Inputs, state);
}

// Same as the electrical reader, with the fuel table and a reader of its own.
void display_b747::ReadFuelPageInputs()
{
    static const display_frame::input_reader<display_b747_state> reader(kFuelPageInputs);
    reader.Read(Inputs, state);
}
