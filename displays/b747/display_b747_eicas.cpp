// The readers of the engine-indicating display (screen 2) and of the engine and status pages
// (screens 4 and 5).
#include "displays/b747/display_b747.h"

#include <cmath>

namespace
{
using state = display_b747_state;
using entry = state::entry;

// Each macro turns the member name into a string, so each input is matched by the same name as the
// state field it fills. Both macros are undefined after the last table.
#define ZV_NUMBER(name) entry::Float(#name, &state::name)
#define ZV_FLAG(name) entry::Flag(#name, &state::name)
// ReadEICASInputs reads this table every frame. The throttle clamp matters because DrawStatusBlock
// picks its mode word with that value: 2.6 gives (int)3.1 = 3, which is TO.
constexpr entry kEICASInputs[] = {
    ZV_NUMBER(Engine1N1),
    ZV_NUMBER(Engine2N1),
    ZV_NUMBER(Engine3N1),
    ZV_NUMBER(Engine4N1),
    ZV_NUMBER(Engine1N1Max),
    ZV_NUMBER(Engine2N1Max),
    ZV_NUMBER(Engine3N1Max),
    ZV_NUMBER(Engine4N1Max),
    ZV_NUMBER(Engine1N1Target),
    ZV_NUMBER(Engine2N1Target),
    ZV_NUMBER(Engine3N1Target),
    ZV_NUMBER(Engine4N1Target),
    ZV_NUMBER(Engine1EGT),
    ZV_NUMBER(Engine2EGT),
    ZV_NUMBER(Engine3EGT),
    ZV_NUMBER(Engine4EGT),
    ZV_NUMBER(MaxEGT),
    ZV_NUMBER(LimitEGT),
    // (int)(value + 0.5), kept within the four detents.
    entry::IntClamped("ThrottleLeverPosition", &state::ThrottleLeverPosition, 0, 3),
    ZV_NUMBER(TotalAirTemperature),
    ZV_NUMBER(DuctPressure),
    ZV_NUMBER(CabinAltitude),
    ZV_NUMBER(LandingElevationHeight),
    ZV_NUMBER(LandingElevationMode),
    ZV_NUMBER(CabinVS),
    ZV_NUMBER(DeltaPressure),
    ZV_NUMBER(FuelTotal),
    ZV_NUMBER(FuelTemperature),
    ZV_NUMBER(FlapPosition),
    ZV_NUMBER(FlapTarget),
    ZV_FLAG(EICASFlapsVisible),
    ZV_NUMBER(GearPosition),
    ZV_FLAG(EICASGearVisible),
    ZV_FLAG(EICASMemoSeatbelts),
    ZV_FLAG(EICASMemoNoSmoking),
    ZV_FLAG(EICASMemoDoorsAuto),
    ZV_FLAG(EICASMemoSpeedbrakeArmed),
    ZV_FLAG(EICASMemoParkingBrakeSet),
    ZV_FLAG(EICASWarningOverspeed),
    ZV_FLAG(EICASWarningConfigurationSpoilers),
    ZV_FLAG(EICASWarningConfigurationFlaps),
    ZV_FLAG(EICASWarningConfigurationGear),
    ZV_FLAG(EICASWarningConfigurationParkingBrake),
    ZV_FLAG(EICASWarningConfigurationStabilizer),
    ZV_FLAG(EICASWarningAutopilotDisconnect),
    ZV_FLAG(EICASCautionAirspeedLow),
    ZV_FLAG(EICASCautionAutopilot),
    ZV_FLAG(EICASCautionAutothrottleDisconnect),
    ZV_FLAG(EICASCautionAutobrakes),
    ZV_FLAG(EICASCautionSpeedbrakesExtended),
    ZV_FLAG(EICASCautionFlapRelief),
    ZV_FLAG(EICASCautionNoAutoland),
    ZV_FLAG(EICASCautionNoLand3),
    ZV_FLAG(EICASCautionFMCMessage),
    ZV_FLAG(EICASCautionAltitudeAlert),
};
// The autobrake selector is rounded to the nearest setting, halves away from zero, which the
// frame's integer entries (value + 0.5, truncated) do not do for negative settings: it is read
// after the table.
constexpr zvstring_literal kAutobrake("EICASMemoAutobrake");

// Holds each engine's N2, fuel flow, oil and vibration values. Only ReadEnginePageInputs reads
// this table.
constexpr entry kEnginePageInputs[] = {
    ZV_NUMBER(Engine1N2),
    ZV_NUMBER(Engine2N2),
    ZV_NUMBER(Engine3N2),
    ZV_NUMBER(Engine4N2),
    ZV_NUMBER(Engine1FuelFlow),
    ZV_NUMBER(Engine2FuelFlow),
    ZV_NUMBER(Engine3FuelFlow),
    ZV_NUMBER(Engine4FuelFlow),
    ZV_NUMBER(Engine1OilPressure),
    ZV_NUMBER(Engine2OilPressure),
    ZV_NUMBER(Engine3OilPressure),
    ZV_NUMBER(Engine4OilPressure),
    ZV_NUMBER(Engine1OilTemp),
    ZV_NUMBER(Engine2OilTemp),
    ZV_NUMBER(Engine3OilTemp),
    ZV_NUMBER(Engine4OilTemp),
    ZV_NUMBER(Engine1OilQuantity),
    ZV_NUMBER(Engine2OilQuantity),
    ZV_NUMBER(Engine3OilQuantity),
    ZV_NUMBER(Engine4OilQuantity),
    ZV_NUMBER(Engine1N1Vib),
    ZV_NUMBER(Engine2N1Vib),
    ZV_NUMBER(Engine3N1Vib),
    ZV_NUMBER(Engine4N1Vib),
    ZV_NUMBER(Engine1N2Vib),
    ZV_NUMBER(Engine2N2Vib),
    ZV_NUMBER(Engine3N2Vib),
    ZV_NUMBER(Engine4N2Vib),
};

// Holds the hydraulics of four systems, the APU, the batteries and the control-surface positions.
// Only ReadStatusPageInputs reads this table.
constexpr entry kStatusPageInputs[] = {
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
    // Running only above 0.95.
    entry::Flag("APUOn", &state::APUOn, 0.95f),
    ZV_NUMBER(APUEGT),
    ZV_NUMBER(APUN1),
    ZV_NUMBER(APUN2),
    ZV_NUMBER(APUOilQuantity),
    ZV_NUMBER(MainBatteryDCVoltage),
    ZV_NUMBER(MainBatteryACVoltage),
    ZV_NUMBER(APUBatteryDCVoltage),
    ZV_NUMBER(APUBatteryACVoltage),
    ZV_NUMBER(Elevator1Normalized),
    ZV_NUMBER(Elevator2Normalized),
    ZV_NUMBER(LeftAileron1Normalized),
    ZV_NUMBER(LeftAileron2Normalized),
    ZV_NUMBER(RightAileron1Normalized),
    ZV_NUMBER(RightAileron2Normalized),
    ZV_NUMBER(LeftSpoilerNormalized),
    ZV_NUMBER(RightSpoilerNormalized),
    ZV_NUMBER(Rudder1Normalized),
    ZV_NUMBER(Rudder2Normalized),
};
#undef ZV_NUMBER
#undef ZV_FLAG
}  // namespace

// These functions return views of the static tables that stay valid for the whole run, so a caller
// can list a screen's inputs without reading them.
std::span<const display_b747_state::entry> display_b747::EICASInputs() { return kEICASInputs; }
std::span<const display_b747_state::entry> display_b747::EnginePageInputs() { return kEnginePageInputs; }
std::span<const display_b747_state::entry> display_b747::StatusPageInputs() { return kStatusPageInputs; }

void display_b747::ReadEICASInputs()
{
    // As a function-local static, the reader is built from the table on the first call only and
    // reused each frame.
    static const display_frame::input_reader<display_b747_state> reader(kEICASInputs);
    // EICASMemoAutobrake is not in the table and is set by the scan below. Only the hash of each
    // name is compared. If no input carries the name, the field keeps the value it held before
    // this call. std::round takes halves away from zero, so -1.5 gives -2 (RTO in AutobrakeMemo),
    // where value + 0.5 truncated would give (int)(-1.0) = -1 (off).
    reader.Read(Inputs, state);
    // Of two elements with the name the later wins, as in the table.
    for (graphics_animation_display_input& input : Inputs)
        if (input.Name.hash == kAutobrake.hash)
            state.EICASMemoAutobrake = display_frame::ToInt(std::round(float32(input.Input.Get())));
}

void display_b747::ReadEnginePageInputs()
{
    // Uses the same one-time static reader as ReadEICASInputs, with no extra reads after the
    // table.
    static const display_frame::input_reader<display_b747_state> reader(kEnginePageInputs);
    reader.Read(Inputs, state);
}

void display_b747::ReadStatusPageInputs()
{
    // Uses the same one-time static reader as ReadEICASInputs, with no extra reads after the
    // table.
    static const display_frame::input_reader<display_b747_state> reader(kStatusPageInputs);
    reader.Read(Inputs, state);
}
