// The A380 display state: every input name of the screens' reader tables is one member of its
// kind, shared names are one member, and the two fixed heights start at their values.
#include "displays/a380/display_a380_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
using display_frame::input_kind;
// Short names for the four input kinds keep the table to one name and kind per pair.
constexpr input_kind number = input_kind::number;
constexpr input_kind flag = input_kind::flag;
constexpr input_kind integer = input_kind::integer;
constexpr input_kind text = input_kind::text;

// One reader input: the name a screen reads and the kind of member the state must hold for it.
struct named_kind
{
    const char* name;
    input_kind kind;
};

// The screens' input tables: primary flight display, standby instrument, engine and warning
// display, system display, navigation display, standby navigation display, radio panel.
constexpr named_kind kReaderNames[] = {
    {"PitchAngle", number}, {"BankAngle", number}, {"Balance", number}, {"MaxPitch", number},
    {"MinPitch", number}, {"StickPosX", number}, {"StickPosY", number}, {"RadarAltitude", number},
    {"DecisionHeight", number}, {"DecisionHeightEntered", flag}, {"VerticalSpeed", number}, {"Altitude", number},
    {"PressureSetting", number}, {"PressureSettingUnit", flag}, {"StandardPressureSelected", flag},
    {"MetricSwitch", flag}, {"Heading", number}, {"Track", number}, {"SlatPosition", number},
    {"FlapPosition", number}, {"FlapLeverPosition", integer}, {"FlapPositionOne", flag},
    {"SpeedBrakePosition", number}, {"IndicatedAirSpeed", number}, {"MachNumber", number}, {"Vtrend", number},
    {"Vmax", number}, {"Vosp", number}, {"Vminsel", number}, {"Vap", number}, {"Vam", number}, {"Vgd", number},
    {"Vflap", number}, {"Vslat", number}, {"Vnfm", number}, {"V1", number}, {"VR", number},
    {"AutopilotSpeedManaged", flag}, {"ManagedAirspeed", number}, {"SelectedAirspeed", number},
    {"SelectedHeading", number}, {"SelectedAltitude", number}, {"SelectedVerticalSpeed", number},
    {"SelectedFlightPathAngle", number}, {"FlightDirectorActive", flag}, {"FlightDirectorPitch", number},
    {"FlightDirectorBank", number}, {"FlightDirectorYaw", number}, {"FlightDirectorActive0", flag},
    {"FlightDirectorActive1", flag}, {"FlightDirectorStateChanged", flag}, {"AutopilotActive", flag},
    {"AutopilotActive0", flag}, {"AutopilotActive1", flag}, {"AutopilotStateChanged", flag},
    {"AutoThrustStateChange", flag}, {"AutopilotActiveAutoThrustMode", text},
    {"AutopilotActiveVerticalMode", text}, {"AutopilotActiveLateralMode", text},
    {"AutopilotArmedVerticalMode", text}, {"AutopilotArmedApproachMode", text},
    {"AutopilotArmedLateralMode", text}, {"AutopilotModeChangeSpeed", flag}, {"AutopilotModeChangeVertical", flag},
    {"AutopilotModeChangeLateral", flag}, {"AutopilotModeReversionVertical", flag},
    {"AutopilotModeReversionLateral", flag}, {"AutopilotApproachCapability", integer},
    {"AutopilotApproachCapabilityChanged", flag}, {"ThrustLeverPosition", integer}, {"LeverClimbWarning", flag},
    {"Flasher", flag}, {"MoreDragMessage", flag}, {"RouteTopOfDescentWarning", flag}, {"LSSwitch", flag},
    {"ILS1Course", number}, {"ILS1Frequency", number}, {"ILS1Identifier", text}, {"ILS1Distance", number},
    {"ILS1LocalizerDeviation", number}, {"ILS1GlideSlopeDeviation", number},
    {"ILS1GlideSlopeSignalStrength", number},
    // standby instrument
    {"BalanceIndicator", number}, {"ILS1LocalizerSignalStrength", number},
    // engine and warning display
    {"Engine1Thrust", number}, {"Engine2Thrust", number}, {"Engine3Thrust", number}, {"Engine4Thrust", number},
    {"Engine1N1", number}, {"Engine2N1", number}, {"Engine3N1", number}, {"Engine4N1", number},
    {"Engine1N1Target", number}, {"Engine2N1Target", number}, {"Engine3N1Target", number},
    {"Engine4N1Target", number}, {"Engine1EGT", number}, {"Engine2EGT", number}, {"Engine3EGT", number},
    {"Engine4EGT", number}, {"ThrottleLever", number}, {"ThrottleLeverPosition", integer},
    {"ReverserLeverPosition2", number}, {"ReverserLeverPosition3", number},
    // system display
    {"Engine1FuelFlow", number}, {"Engine2FuelFlow", number}, {"Engine3FuelFlow", number},
    {"Engine4FuelFlow", number}, {"Engine1FuelUsed", number}, {"Engine2FuelUsed", number},
    {"Engine3FuelUsed", number}, {"Engine4FuelUsed", number}, {"LandingElevationHeight", number},
    {"DeltaPressure", number}, {"CabinVS", number}, {"CabinAltitude", number}, {"CockpitTemperature", number},
    {"UpperDeckTemperature", number}, {"CenterDeckTemperature", number}, {"LowerDeckFrontTemperature", number},
    {"LowerDeckCenterTemperature", number}, {"LowerDeckRearTemperature", number},
    {"TotalAirTemperature", number}, {"StaticAirTemperature", number}, {"StandardTemperature", number},
    {"WatchHours", number}, {"WatchMinutes", number}, {"GrossWeight", number}, {"FuelOnBoard", number},
    {"GrossWeightCG", number},
    // navigation display
    {"Mode", integer}, {"Zoom", integer}, {"ADFVOR1Switch", number}, {"ADFVOR2Switch", number},
    {"VORDSwitch", flag}, {"NDBSwitch", flag}, {"ARPTSwitch", flag}, {"WPTSwitch", flag},
    {"StopwatchTime", number}, {"Declination", number}, {"GroundSpeed", number}, {"TrueAirSpeed", number},
    {"WindSpeed", number}, {"WindHeading", number}, {"NAV1Identifier", text}, {"NAV2Identifier", text},
    {"ADF1Identifier", text}, {"ADF2Identifier", text}, {"NAV1Frequency", number}, {"NAV2Frequency", number},
    {"ADF1Frequency", number}, {"ADF2Frequency", number}, {"DME1Distance", number}, {"DME2Distance", number},
    {"NAV1SelectedCourse", number}, {"NAV1ToFrom", number}, {"NAV1Deviation", number},
    {"NAV1SignalStrength", number}, {"NAV1Radial", number}, {"NAV2SignalStrength", number},
    {"NAV2Radial", number}, {"ADF1Bearing", number}, {"ADF2Bearing", number}, {"NextWaypointIdentifier", text},
    {"NextWaypointTrack", number}, {"NextWaypointDistance", number}, {"NextWaypointETAHours", number},
    {"NextWaypointETAMinutes", number},
    // radio management panel
    {"Page", integer}, {"Cursor", integer}, {"VHF1ActiveFrequency", number}, {"VHF2ActiveFrequency", number},
    {"VHF3ActiveFrequency", number}, {"VHF1StandbyFrequency", number}, {"VHF2StandbyFrequency", number},
    {"VHF3StandbyFrequency", number}, {"VHF1Cursor", integer}, {"VHF2Cursor", integer}, {"VHF3Cursor", integer},
    {"VHF1TransmissionOn", flag}, {"VHF2TransmissionOn", flag}, {"VHF3TransmissionOn", flag},
    {"VHF1ReceptionOn", flag}, {"VHF2ReceptionOn", flag}, {"VHF3ReceptionOn", flag}, {"Squawk", integer},
};

// The state's entries are keyed by this hash of the name's bytes without the terminator, so Find
// takes the hash, not the name.
uint64 HashOf(const char* name) { return zvstring_literal(name, uint32(std::strlen(name))).hash; }

TEST(display_a380_state, EveryReaderNameHasAMemberOfItsKind)
{
    // Each table name must find an entry of the kind the table gives; the message names the input
    // that failed.
    for (const named_kind& named : kReaderNames)
    {
        // Find returns null for an unknown hash, which the checks on the two fixed heights below
        // rely on.
        const display_a380_state::entry* entry = display_a380_state::Find(HashOf(named.name));
        // The ASSERT ends the test at a missing name before entry is dereferenced.
        ASSERT_NE(entry, nullptr) << named.name;
        // The kind must match as well, since a name found under another kind would be read through
        // a member pointer of the wrong type.
        EXPECT_EQ(entry->kind, named.kind) << named.name;
    }
    // and no member without a reader name
    std::set<uint64> names;
    // The set holds each table name's hash once even if a name were listed twice; every member
    // entry must then hash to one of them.
    for (const named_kind& named : kReaderNames)
        names.insert(HashOf(named.name));
    for (const display_a380_state::entry& entry : display_a380_state::Members())
        EXPECT_EQ(names.count(entry.hash), 1u);
    // Entries must also number as the distinct names do, so two names on one member, as
    // BalanceIndicator and Balance, still have one entry each.
    EXPECT_EQ(display_a380_state::Members().size(), names.size());
}

TEST(display_a380_state, SharedNamesAreOneMember)
{
    // BalanceIndicator, the standby instrument's name, finds the Balance field itself, so the two
    // screens share one value; Heading likewise maps to its single field.
    EXPECT_EQ(display_a380_state::Find(HashOf("BalanceIndicator"))->number, &display_a380_state::Balance);
    EXPECT_EQ(display_a380_state::Find(HashOf("Heading"))->number, &display_a380_state::Heading);
    // The two fixed heights have fields but no entry, so no reader name reaches them and they keep
    // their start values.
    EXPECT_EQ(display_a380_state::Find(HashOf("RadioAltitudeCeiling")), nullptr);
    EXPECT_EQ(display_a380_state::Find(HashOf("LowHeightThreshold")), nullptr);
}

TEST(display_a380_state, StartsAtZeroExceptTheTwoHeights)
{
    // A default state holds 2500 and 30 in the two heights and zero in every member reached
    // through an entry.
    const display_a380_state state;
    EXPECT_EQ(state.RadioAltitudeCeiling, 2500);
    EXPECT_EQ(state.LowHeightThreshold, 30);
    // Each entry holds a pointer to a member of its own kind, and the switch reads it through that
    // pointer: 0 for numbers and integers, false for flags, an empty text for texts.
    for (const display_a380_state::entry& entry : display_a380_state::Members())
        switch (entry.kind)
        {
        case input_kind::number:
            // state.*(pointer) reads the member through a pointer to member, so the check needs no
            // field name.
            EXPECT_EQ(state.*(entry.number), 0);
            break;
        case input_kind::flag:
            EXPECT_FALSE(state.*(entry.flag));
            break;
        case input_kind::integer:
            EXPECT_EQ(state.*(entry.integer), 0);
            break;
        case input_kind::text:
            EXPECT_TRUE((state.*(entry.text)).IsEmpty());
            break;
        }
}
}  // namespace
