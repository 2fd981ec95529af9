// The reader of the hydraulic page (screen 9); its quantities, pressures and temperatures are the
// status page's members.
#include "displays/b747/display_b747.h"

namespace
{
using state = display_b747_state;
using entry = state::entry;

#define ZV_NUMBER(name) entry::Float(#name, &state::name)
#define ZV_FLAG(name) entry::Flag(#name, &state::name)
// The demand pumps are read as integers because they carry a mode, 0, 1 or 2 in
// b747_hydraulic::pumps, not an on/off flag.
#define ZV_INTEGER(name) entry::Int(#name, &state::name)
// Twelve numbers, eight flags for the engine-driven pumps and valves, four demand modes and the
// single auxiliary flag make 25 entries. All but the last come in sets of four, one per system.
constexpr entry kHydraulicPageInputs[] = {
    ZV_NUMBER(HydraulicQuantity1),
    ZV_NUMBER(HydraulicQuantity2),
    ZV_NUMBER(HydraulicQuantity3),
    ZV_NUMBER(HydraulicQuantity4),
    ZV_NUMBER(HydraulicPressure1),
    ZV_NUMBER(HydraulicPressure2),
    ZV_NUMBER(HydraulicPressure3),
    ZV_NUMBER(HydraulicPressure4),
    ZV_NUMBER(HydraulicTemperature1),
    ZV_NUMBER(HydraulicTemperature2),
    ZV_NUMBER(HydraulicTemperature3),
    ZV_NUMBER(HydraulicTemperature4),
    ZV_FLAG(HydraulicEngineDrivenPump1On),
    ZV_FLAG(HydraulicEngineDrivenPump2On),
    ZV_FLAG(HydraulicEngineDrivenPump3On),
    ZV_FLAG(HydraulicEngineDrivenPump4On),
    ZV_FLAG(HydraulicShutOffValve1),
    ZV_FLAG(HydraulicShutOffValve2),
    ZV_FLAG(HydraulicShutOffValve3),
    ZV_FLAG(HydraulicShutOffValve4),
    ZV_INTEGER(HydraulicDemandPump1On),
    ZV_INTEGER(HydraulicDemandPump2On),
    ZV_INTEGER(HydraulicDemandPump3On),
    ZV_INTEGER(HydraulicDemandPump4On),
    ZV_FLAG(HydraulicAuxiliaryPump4On),
};
#undef ZV_NUMBER
#undef ZV_FLAG
#undef ZV_INTEGER
}  // namespace

std::span<const display_b747_state::entry> display_b747::HydraulicPageInputs() { return kHydraulicPageInputs; }

void display_b747::ReadHydraulicPageInputs()
{
    // Built once on the first call; later frames reuse it, with the same table HydraulicPageInputs
    // returns.
    static const display_frame::input_reader<display_b747_state> reader(kHydraulicPageInputs);
    reader.Read(Inputs, state);
}
