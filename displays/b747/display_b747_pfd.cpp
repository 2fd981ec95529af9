// The primary flight display's reader table: every input of the screen with its conversion.
#include "displays/b747/display_b747.h"

namespace
{
using state = display_b747_state;
using entry = state::entry;

// Each macro turns one name into both the entry's key string and the pointer to the member of
// display_b747_state that it fills, so a key can never disagree with its field. A name with no
// such member fails to compile.
#define ZV_NUMBER(name) entry::Float(#name, &state::name)
#define ZV_FLAG(name) entry::Flag(#name, &state::name)
#define ZV_TEXT(name) entry::Text(#name, &state::name)
// A constant table with static storage, so it exists for the whole program. Adding an input to the
// screen takes one line here with the macro that matches the member's kind; the grouping comments
// only order the lines for reading.
constexpr entry kPFDInputs[] = {
    // attitude, flight director, radio altitude and minimums
    ZV_NUMBER(PitchAngle),
    ZV_NUMBER(BankAngle),
    ZV_NUMBER(BalanceIndicator),
    ZV_NUMBER(AngleOfAttack),
    ZV_NUMBER(StallAngleOfAttack),
    ZV_NUMBER(FlightDirectorPitch),
    ZV_NUMBER(FlightDirectorBank),
    ZV_FLAG(FlightDirectorVisible),
    ZV_FLAG(FlightDirectorActive),
    ZV_NUMBER(RadarAltitude),
    ZV_NUMBER(DecisionHeight),
    ZV_FLAG(MinimumDescentAltitudeSelected),
    ZV_NUMBER(MinimumDescentAltitude),
    // landing system
    ZV_NUMBER(GlideSlopeSignalStrength),
    ZV_NUMBER(LocalizerDeviation),
    ZV_NUMBER(GlideSlopeDeviation),
    ZV_NUMBER(ILSFrequency),
    ZV_TEXT(ILSIdentifier),
    ZV_NUMBER(ILSDistance),
    ZV_NUMBER(ILSCourse),
    // speeds
    ZV_NUMBER(FlapTarget),
    ZV_NUMBER(IndicatedAirSpeed),
    ZV_NUMBER(AirspeedTrend),
    ZV_NUMBER(SelectedAirspeed),
    ZV_NUMBER(MachNumber),
    ZV_NUMBER(GroundSpeed),
    ZV_FLAG(OnGround),
    ZV_NUMBER(V1),
    ZV_NUMBER(VR),
    ZV_NUMBER(VRef),
    ZV_NUMBER(VMinimum),
    ZV_NUMBER(VMinimumManeuvering),
    ZV_NUMBER(VMaximumManeuvering),
    ZV_NUMBER(VMaximumOperating),
    ZV_NUMBER(VFlapUp),
    ZV_NUMBER(VFlap1),
    ZV_NUMBER(VFlap5),
    ZV_NUMBER(VFlap10),
    ZV_NUMBER(VFlap20),
    ZV_NUMBER(VFlap25),
    ZV_NUMBER(VFlap30),
    // altitude, vertical speed and pressure setting
    ZV_NUMBER(Altitude),
    ZV_NUMBER(SelectedAltitude),
    ZV_NUMBER(FMCLandingAltitude),
    ZV_FLAG(MetersVisible),
    ZV_NUMBER(VerticalSpeed),
    ZV_NUMBER(SelectedVerticalSpeed),
    ZV_NUMBER(PressureSetting),
    ZV_FLAG(PressureSettingUnit),
    ZV_FLAG(StandardPressureSelected),
    ZV_FLAG(PressureSettingPreset),
    // heading
    ZV_NUMBER(Heading),
    ZV_NUMBER(SelectedHeading),
    ZV_NUMBER(MagneticTrack),
    // flight modes
    ZV_TEXT(AutopilotActiveAutoThrottleMode),
    ZV_TEXT(AutopilotActiveLateralMode),
    ZV_TEXT(AutopilotActiveVerticalMode),
    ZV_TEXT(AutopilotArmedLateralMode),
    ZV_TEXT(AutopilotArmedVerticalMode),
    ZV_FLAG(AutopilotModeChangeSpeed),
    ZV_FLAG(AutopilotModeChangeLateral),
    ZV_FLAG(AutopilotModeChangeVertical),
    ZV_FLAG(AutopilotActive0),
    ZV_FLAG(AutopilotActive1),
    ZV_FLAG(AutopilotActive2),
};
#undef ZV_NUMBER
#undef ZV_FLAG
#undef ZV_TEXT
}  // namespace

// The span views the static array directly, so it stays valid for as long as the program runs.
std::span<const display_b747_state::entry> display_b747::PFDInputs() { return kPFDInputs; }

// RenderPFD calls this before any drawer, so every frame is drawn from freshly read values.
void display_b747::ReadPFDInputs()
{
    // A function-local static: the reader is built from the table once, on the first call, and
    // every later frame reuses it. The language makes that first construction run only once, even
    // when several threads call at the same time.
    static const display_frame::input_reader<display_b747_state> reader(kPFDInputs);
    reader.Read(Inputs, state);
}
