// The four screens' reader tables: every input name a screen knows, the member it fills and its
// conversion (floats as they come, flags above 0.5, integers rounded half up).
#include "displays/c90gtx/display_c90gtx.h"

namespace
{
using state = display_c90gtx_state;
using entry = state::entry;

// Several names here fill members whose names differ: "FMSNextWaypointIdentifier",
// "FMSNextWaypointTrack" and "FMSNextWaypointDistance" fill the same NextWaypoint members that the
// multifunction table fills under names without the prefix, and "NAV1Radial" fills NAVRadial,
// which the multifunction table also fills under "NAVRadial". The entries after the marker still
// fill their members; no drawer in this document reads them.
constexpr entry kPFDInputs[] = {
    entry::Float("PitchAngle", &state::PitchAngle),
    entry::Float("BankAngle", &state::BankAngle),
    entry::Flag("FlightDirectorVisible", &state::FlightDirectorVisible),
    entry::Float("FlightDirectorPitch", &state::FlightDirectorPitch),
    entry::Float("FlightDirectorBank", &state::FlightDirectorBank),
    entry::Float("RadarAltitude", &state::RadarAltitude),
    entry::Float("NAV1GlideSlopeSignalStrength", &state::NAV1GlideSlopeSignalStrength),
    entry::Float("NAV1GlideSlopeDeviation", &state::NAV1GlideSlopeDeviation),
    entry::Float("NAV1LocalizerDeviation", &state::NAV1LocalizerDeviation),
    entry::Flag("FlapsTrigger", &state::FlapsTrigger),
    entry::Float("FlapPosition", &state::FlapPosition),
    entry::Float("QNH", &state::QNH),
    entry::Float("IndicatedAirSpeed", &state::IndicatedAirSpeed),
    entry::Float("SelectedSpeed", &state::SelectedSpeed),
    entry::Float("Vne", &state::Vne),
    entry::Float("Vc", &state::Vc),
    entry::Float("Va", &state::Va),
    entry::Float("Vlor", &state::Vlor),
    entry::Float("Vfea", &state::Vfea),
    entry::Float("Vfed", &state::Vfed),
    entry::Float("Vs", &state::Vs),
    entry::Float("Altitude", &state::Altitude),
    entry::Float("SelectedAltitude", &state::SelectedAltitude),
    entry::Float("VerticalSpeed", &state::VerticalSpeed),
    entry::Float("TargetVerticalSpeed", &state::TargetVerticalSpeed),
    entry::Flag("FlightDirectorActive", &state::FlightDirectorActive),
    entry::Float("Heading", &state::Heading),
    entry::Float("SelectedHeading", &state::SelectedHeading),
    entry::Float("Track", &state::Track),
    entry::Int("NavigationSource", &state::NavigationSource),
    entry::Text("FMSNextWaypointIdentifier", &state::NextWaypointIdentifier),
    entry::Float("FMSNextWaypointTrack", &state::NextWaypointTrack),
    entry::Float("FMSNextWaypointDistance", &state::NextWaypointDistance),
    entry::Int("FMSOperatingMode", &state::FMSOperatingMode),
    entry::Float("FMSTrack", &state::FMSTrack),
    entry::Float("FMSLateralDeviation", &state::FMSLateralDeviation),
    entry::Text("NAV1Identifier", &state::NAV1Identifier),
    entry::Text("NAV2Identifier", &state::NAV2Identifier),
    entry::Float("NAV1Frequency", &state::NAV1Frequency),
    entry::Float("NAV2Frequency", &state::NAV2Frequency),
    entry::Float("NAV1LocalizerSignalStrength", &state::NAV1LocalizerSignalStrength),
    entry::Float("NAV2LocalizerSignalStrength", &state::NAV2LocalizerSignalStrength),
    entry::Float("NAV2GlideSlopeSignalStrength", &state::NAV2GlideSlopeSignalStrength),
    entry::Float("NAV2LocalizerDeviation", &state::NAV2LocalizerDeviation),
    entry::Float("NAV1ToFrom", &state::NAV1ToFrom),
    entry::Float("NAV2ToFrom", &state::NAV2ToFrom),
    entry::Float("NAV1SelectedCourse", &state::NAV1SelectedCourse),
    entry::Float("NAV2SelectedCourse", &state::NAV2SelectedCourse),
    entry::Float("NAV1Radial", &state::NAVRadial),
    entry::Float("DME1Distance", &state::DME1Distance),
    entry::Float("DME2Distance", &state::DME2Distance),
    entry::Text("ADF1Identifier", &state::ADF1Identifier),
    entry::Float("ADF1Frequency", &state::ADF1Frequency),
    entry::Float("ADF1Bearing", &state::ADF1Bearing),
    entry::Text("AutopilotActiveLateralMode", &state::AutopilotActiveLateralMode),
    entry::Text("AutopilotArmedLateralMode", &state::AutopilotArmedLateralMode),
    entry::Text("AutopilotActiveVerticalMode", &state::AutopilotActiveVerticalMode),
    entry::Text("AutopilotArmedVerticalMode", &state::AutopilotArmedVerticalMode),
    entry::Flag("AutopilotActive", &state::AutopilotActive),
    entry::Flag("YawDamperActive", &state::YawDamperActive),
    entry::Flag("XFRSwitch", &state::XFRSwitch),
    entry::Float("COM1Frequency", &state::COM1Frequency),
    entry::Float("COM2Frequency", &state::COM2Frequency),
    entry::Float("WatchHours", &state::WatchHours),
    entry::Float("WatchMinutes", &state::WatchMinutes),
    entry::Float("OutsideAirTemperature", &state::OutsideAirTemperature),
    entry::Float("WindSpeed", &state::WindSpeed),
    entry::Float("WindHeading", &state::WindHeading),
    // accepted, not shown
    entry::Float("SelectedVerticalSpeed", &state::SelectedVerticalSpeed),
    entry::Float("Vloe", &state::Vloe),
    entry::Float("Vmca", &state::Vmca),
    entry::Text("FMSApproachType", &state::FMSApproachType),
    entry::Float("FMSNearestFieldElevation", &state::FMSNearestFieldElevation),
    entry::Flag("FMSHasVerticalProfile", &state::FMSHasVerticalProfile),
    entry::Flag("FMSVerticalTrackAlert", &state::FMSVerticalTrackAlert),
    entry::Float("FMSVerticalDeviation", &state::FMSVerticalDeviation),
    entry::Float("FMSTopOfDescentIn", &state::FMSTopOfDescentIn),
    entry::Float("FMSNextWaypointBearing", &state::FMSNextWaypointBearing),
    entry::Float("DME1Strength", &state::DME1Strength),
    entry::Float("DME2Strength", &state::DME2Strength),
    entry::Float("NAV2GlideSlopeDeviation", &state::NAV2GlideSlopeDeviation),
    entry::Float("NAV2Radial", &state::NAV2Radial),
    entry::Float("ADF1SignalStrength", &state::ADF1SignalStrength),
    entry::Float("WatchSeconds", &state::WatchSeconds),
    entry::Text("AutopilotArmedApproachMode", &state::AutopilotArmedApproachMode),
};

// NDBSwitch, VORSwitch, ARPTSwitch and WPTSwitch are read as floats, not flags. DrawMapArc tests
// each one against 0, so any positive value turns its layer on. NAVRangeSelect is also a float;
// RangeIndex truncates it and holds it to the five ranges, so for example 2.7 selects 50.
constexpr entry kMFDInputs[] = {
    entry::Float("Heading", &state::Heading),
    entry::Float("SelectedHeading", &state::SelectedHeading),
    entry::Float("Track", &state::Track),
    entry::Float("Declination", &state::Declination),
    entry::Float("NAVRangeSelect", &state::NAVRangeSelect),
    entry::Float("NDBSwitch", &state::NDBSwitch),
    entry::Float("VORSwitch", &state::VORSwitch),
    entry::Float("ARPTSwitch", &state::ARPTSwitch),
    entry::Float("WPTSwitch", &state::WPTSwitch),
    entry::Float("NAVRadial", &state::NAVRadial),
    entry::Float("ADF1Bearing", &state::ADF1Bearing),
    entry::Text("NextWaypointIdentifier", &state::NextWaypointIdentifier),
    entry::Float("NextWaypointTrack", &state::NextWaypointTrack),
    entry::Float("NextWaypointDistance", &state::NextWaypointDistance),
    entry::Float("NextWaypointETAHours", &state::NextWaypointETAHours),
    entry::Float("NextWaypointETAMinutes", &state::NextWaypointETAMinutes),
    entry::Float("LeftEngineRotationN1", &state::LeftEngineRotationN1),
    entry::Float("RightEngineRotationN1", &state::RightEngineRotationN1),
    entry::Float("LeftEngineProp", &state::LeftEngineProp),
    entry::Float("RightEngineProp", &state::RightEngineProp),
    entry::Float("LeftEngineTorq", &state::LeftEngineTorq),
    entry::Float("RightEngineTorq", &state::RightEngineTorq),
    entry::Float("LeftEngineITT", &state::LeftEngineITT),
    entry::Float("RightEngineITT", &state::RightEngineITT),
    entry::Float("LeftEngineOilPressure", &state::LeftEngineOilPressure),
    entry::Float("RightEngineOilPressure", &state::RightEngineOilPressure),
    entry::Float("LeftEngineOilTemp", &state::LeftEngineOilTemp),
    entry::Float("RightEngineOilTemp", &state::RightEngineOilTemp),
    entry::Float("LeftEngineFuelFlow", &state::LeftEngineFuelFlow),
    entry::Float("RightEngineFuelFlow", &state::RightEngineFuelFlow),
    entry::Float("GroundSpeed", &state::GroundSpeed),
    entry::Float("TrueAirSpeed", &state::TrueAirSpeed),
    entry::Float("WindSpeed", &state::WindSpeed),
    entry::Float("WindHeading", &state::WindHeading),
    entry::Float("OutsideAirTemperature", &state::OutsideAirTemperature),
    // accepted, not shown
    entry::Float("FuelLeftWing", &state::FuelLeftWing),
    entry::Float("FuelRightWing", &state::FuelRightWing),
};

// These names and members all end in Stby, so the standby screen shares no member with the other
// three tables.
constexpr entry kStandbyInputs[] = {
    entry::Float("QNHStby", &state::QNHStby),
    entry::Float("IndicatedAirSpeedStby", &state::IndicatedAirSpeedStby),
    entry::Float("AltitudeStby", &state::AltitudeStby),
    entry::Float("HeadingStby", &state::HeadingStby),
    entry::Float("PitchAngleStby", &state::PitchAngleStby),
    entry::Float("BankAngleStby", &state::BankAngleStby),
};

// Page and Cursor are the only integer entries here. SQUAWK1Code is read as a float. The COM, NAV
// and ADF active frequencies are the same members that the primary flight display table fills.
constexpr entry kRadioPageInputs[] = {
    entry::Int("Page", &state::Page),
    entry::Int("Cursor", &state::Cursor),
    entry::Float("COM1Frequency", &state::COM1Frequency),
    entry::Float("COM1StandbyFrequency", &state::COM1StandbyFrequency),
    entry::Float("COM2Frequency", &state::COM2Frequency),
    entry::Float("COM2StandbyFrequency", &state::COM2StandbyFrequency),
    entry::Float("NAV1Frequency", &state::NAV1Frequency),
    entry::Float("NAV1StandbyFrequency", &state::NAV1StandbyFrequency),
    entry::Float("NAV2Frequency", &state::NAV2Frequency),
    entry::Float("NAV2StandbyFrequency", &state::NAV2StandbyFrequency),
    entry::Float("ADF1Frequency", &state::ADF1Frequency),
    entry::Float("SQUAWK1Code", &state::SQUAWK1Code),
};
}  // namespace

// The list is built from all four tables at once, so a name added to any table reaches it with no
// change here.
std::vector<display_frame::input_name> display_c90gtx::InputNames()
{
    // The template argument names the state type whose members the table entries point into.
    return display_frame::InputNames<display_c90gtx_state>({kPFDInputs, kMFDInputs, kStandbyInputs, kRadioPageInputs});
}

// RenderPFD is expected to call this before it draws, just as RenderMFD, RenderStandby and
// RenderRadioPage call their readers before BeginScreen, so the drawers see this frame's inputs.
void display_c90gtx::ReadPFDInputs()
{
    // As a function-local static, the reader is built from its table once, on the first call, and
    // reused by every later frame. The language makes that first construction happen exactly once,
    // even if calls overlap.
    static const display_frame::input_reader<display_c90gtx_state> reader(kPFDInputs);
    // All four readers write into the one state object. A member listed in several tables, such as
    // Heading, WindSpeed or COM1Frequency, therefore holds whatever the most recently read screen
    // supplied.
    reader.Read(Inputs, state);
}

// RenderMFD calls this first, so DrawEngineGauges, DrawMapArc, DrawNextWaypoint, DrawAirDataBar
// and DrawWind all draw from the values it has just filled.
void display_c90gtx::ReadMFDInputs()
{
    static const display_frame::input_reader<display_c90gtx_state> reader(kMFDInputs);
    reader.Read(Inputs, state);
}

// RenderStandby calls this before BeginScreen.
void display_c90gtx::ReadStandbyInputs()
{
    static const display_frame::input_reader<display_c90gtx_state> reader(kStandbyInputs);
    reader.Read(Inputs, state);
}

// RenderRadioPage calls this before BeginScreen. The Page and Cursor values it fills come only
// from this table.
void display_c90gtx::ReadRadioPageInputs()
{
    static const display_frame::input_reader<display_c90gtx_state> reader(kRadioPageInputs);
    reader.Read(Inputs, state);
}
