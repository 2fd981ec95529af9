// The reader of the air-conditioning and bleed page (screen 8).
#include "displays/b747/display_b747.h"

namespace
{
using state = display_b747_state;
using entry = state::entry;

// Each macro stringizes a state member, so the input name read is spelt exactly as the field it
// fills. The macro used sets the entry kind: number, flag or integer.
#define ZV_NUMBER(name) entry::Float(#name, &state::name)
#define ZV_FLAG(name) entry::Flag(#name, &state::name)
#define ZV_INTEGER(name) entry::Int(#name, &state::name)
// Lists every input the air-conditioning page reads. The macros are undefined right after it, so
// they reach no other code.
constexpr entry kAirConditioningPageInputs[] = {
    ZV_NUMBER(ZoneTemperatureMaster),
    ZV_NUMBER(FlightDeckZoneTemperatureTarget),
    ZV_NUMBER(FlightDeckZoneTemperature),
    ZV_NUMBER(UpperDeckZoneTemperatureTarget),
    ZV_NUMBER(UpperDeckZoneTemperature),
    ZV_NUMBER(MainDeckZoneATemperatureTarget),
    ZV_NUMBER(MainDeckZoneATemperature),
    ZV_NUMBER(MainDeckZoneBTemperatureTarget),
    ZV_NUMBER(MainDeckZoneBTemperature),
    ZV_NUMBER(MainDeckZoneCTemperatureTarget),
    ZV_NUMBER(MainDeckZoneCTemperature),
    ZV_NUMBER(MainDeckZoneDTemperatureTarget),
    ZV_NUMBER(MainDeckZoneDTemperature),
    ZV_NUMBER(MainDeckZoneETemperatureTarget),
    ZV_NUMBER(MainDeckZoneETemperature),
    ZV_NUMBER(ForwardCargoTemperature),
    ZV_NUMBER(AftCargoTemperature),
    ZV_INTEGER(Pack1Control),
    ZV_INTEGER(Pack2Control),
    ZV_INTEGER(Pack3Control),
    ZV_INTEGER(Pack1FlowSelector),
    ZV_INTEGER(Pack2FlowSelector),
    ZV_INTEGER(Pack3FlowSelector),
    ZV_FLAG(Engine1BleedValvePosition),
    ZV_FLAG(Engine2BleedValvePosition),
    ZV_FLAG(Engine3BleedValvePosition),
    ZV_FLAG(Engine4BleedValvePosition),
    ZV_FLAG(APUBleedValvePosition),
    ZV_FLAG(LeftIsolationValvePosition),
    ZV_FLAG(RightIsolationValvePosition),
    ZV_FLAG(ExternalAirConnected),
    ZV_NUMBER(LeftOutflowValvePosition),
    ZV_NUMBER(RightOutflowValvePosition),
    ZV_FLAG(LeftOutflowValveControlAuto),
    ZV_FLAG(RightOutflowValveControlAuto),
    ZV_NUMBER(LeftDuctPressure),
    ZV_NUMBER(RightDuctPressure),
    ZV_FLAG(Nacelle1AntiIce),
    ZV_FLAG(Nacelle2AntiIce),
    ZV_FLAG(Nacelle3AntiIce),
    ZV_FLAG(Nacelle4AntiIce),
    ZV_FLAG(LeftWingAntiIce),
    ZV_FLAG(RightWingAntiIce),
};
#undef ZV_NUMBER
#undef ZV_FLAG
#undef ZV_INTEGER
}  // namespace

std::span<const display_b747_state::entry> display_b747::AirConditioningPageInputs()
{
    // Hands out the same table the reader is built from, so a list of input names gathered from it
    // matches what ReadAirConditioningPageInputs reads.
    return kAirConditioningPageInputs;
}

void display_b747::ReadAirConditioningPageInputs()
{
    // Built once, on the first call, from the table; later frames reuse it.
    static const display_frame::input_reader<display_b747_state> reader(kAirConditioningPageInputs);
    // Fills state's fields from the current Inputs list, so it must run before the page is drawn
    // in each frame.
    reader.Read(Inputs, state);
}
