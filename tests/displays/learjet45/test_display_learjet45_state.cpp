// The Learjet 45 display state: every input name of the four screens' reader tables is one
// member of one kind, the PFD's reader holds its names, and every member starts at zero.
#include "displays/learjet45/display_learjet45.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>

namespace
{
using display_frame::input_kind;
// Short names for the four input kinds, so the tables below read as name and kind pairs.
constexpr input_kind number = input_kind::number;
constexpr input_kind flag = input_kind::flag;
constexpr input_kind integer = input_kind::integer;
constexpr input_kind text = input_kind::text;

// One reader input: its name and the kind it is read as.
struct named_kind
{
    const char* name;
    input_kind kind;
};

// The screens' input tables as their descriptions give them (N2 x 0.98 and the absolute
// generator currents are numbers).
constexpr named_kind kPfd[] = {
    {"IndicatedAirspeed", number}, {"MachNumber", number}, {"AirspeedTrend", number}, {"MachNumberTrend", number},
    {"MachToIndicatedAirspeed", number}, {"AirspeedMachNumber", flag}, {"VStall", number}, {"Vmo", number},
    {"Mmo", number}, {"V1", number}, {"VR", number}, {"V2", number}, {"V2Visible", flag}, {"VReference", number},
    {"VReferenceVisible", flag}, {"SelectedSpeed", number}, {"SelectedMachNumber", number}, {"OnGround", flag},
    {"PitchAngle", number}, {"BankAngle", number}, {"FlightPathAngle", number}, {"FlightPathTrack", number},
    {"FlightPathAcceleration", number}, {"FlightPathVectorVisible", flag}, {"FlightPathVectorParked", flag},
    {"FlightDirectorPitch", number}, {"FlightDirectorBank", number}, {"FlightDirectorVisible", flag},
    {"FlightDirectorFailed", flag}, {"SingleCue", flag}, {"LowBankActive", flag}, {"MarkerBeacon", integer},
    {"ApproachCapability", integer}, {"MinimumsWarning", flag}, {"Altitude", number}, {"AltitudeTrend", number},
    {"AltitudeAlert", flag}, {"SelectedAltitude", number}, {"RadarAltitude", number}, {"BaroMinimums", number},
    {"RadarMinimums", number}, {"BaroRadarSelection", integer}, {"PressureSetting", number},
    {"PressureSettingUnit", flag}, {"VerticalSpeed", number}, {"SelectedVerticalSpeed", number},
    {"MagneticHeading", number}, {"MagneticTrack", number}, {"Declination", number}, {"SelectedHeading", number},
    {"HSIMode", integer}, {"NavigationSourceThisSide", integer}, {"NavigationSourceOtherSide", integer},
    {"BearingSelect1", integer}, {"BearingSelect2", integer}, {"WeatherRadarActive", flag},
    {"WeatherRadarRange", number}, {"WeatherRadarTilt", number}, {"WindSpeed", number}, {"WindHeading", number},
    {"AutopilotActiveLateralMode", text}, {"AutopilotActiveVerticalMode", text},
    {"AutopilotArmedLateralMode", text}, {"AutopilotArmedVerticalMode", text}, {"AutopilotArmedApproachMode", text},
    {"AutopilotModeChangeLateral", flag}, {"AutopilotModeChangeVertical", flag}, {"AutopilotCoupledRight", flag},
    {"AutopilotActive", flag}, {"AutopilotVoluntaryDisconnectWarning", flag},
    {"AutopilotInvoluntaryDisconnectWarning", flag}, {"YawDamperActive", flag},
    {"YawDamperDisconnectWarning", flag}, {"Declutter", flag}, {"Flasher", flag}, {"FMS1OperatingMode", text},
    {"FMS2OperatingMode", text}, {"FMS1NextWaypointIdentifier", text}, {"FMS2NextWaypointIdentifier", text},
    {"FMS1NextWaypointBearing", number}, {"FMS2NextWaypointBearing", number}, {"FMS1NextWaypointDistance", number},
    {"FMS2NextWaypointDistance", number}, {"FMS1Track", number}, {"FMS2Track", number},
    {"FMS1LateralDeviation", number}, {"FMS2LateralDeviation", number}, {"FMS1VerticalDeviation", number},
    {"FMS2VerticalDeviation", number}, {"FMS1VerticalDeviationValid", flag}, {"FMS2VerticalDeviationValid", flag},
    {"FMS1VerticalTrackAlert", flag}, {"FMS2VerticalTrackAlert", flag}, {"FMS1TopOfDescentIn", number},
    {"FMS2TopOfDescentIn", number}, {"FMS1TopOfClimbIn", number}, {"FMS2TopOfClimbIn", number},
    {"NAV1Frequency", number}, {"NAV2Frequency", number}, {"NAV1Identifier", text}, {"NAV2Identifier", text},
    {"SelectedCourse1", number}, {"SelectedCourse2", number}, {"NAV1Radial", number}, {"NAV2Radial", number},
    {"NAV1ToFrom", number}, {"NAV2ToFrom", number}, {"NAV1LocalizerSignalStrength", number},
    {"NAV2LocalizerSignalStrength", number}, {"NAV1LocalizerDeviation", number}, {"NAV2LocalizerDeviation", number},
    {"NAV1GlideSlopeSignalStrength", number}, {"NAV2GlideSlopeSignalStrength", number},
    {"NAV1GlideSlopeDeviation", number}, {"NAV2GlideSlopeDeviation", number}, {"DME1Strength", number},
    {"DME2Strength", number}, {"DME1Distance", number}, {"DME2Distance", number}, {"ADF1Bearing", number},
    {"ADF2Bearing", number}, {"ADF1Identifier", text}, {"ADF2Identifier", text},
};
// The EICAS inputs. Names shared with the PFD, such as Flasher, must carry the same kind here.
constexpr named_kind kEicas[] = {
    {"Page", integer}, {"MenuPage", integer}, {"Flasher", flag}, {"StaticAirTemperature", number},
    {"AutomaticPowerReserve", integer}, {"N1Synchronization", integer}, {"N2Synchronization", integer},
    {"LeftEngineRotationN1", number}, {"RightEngineRotationN1", number}, {"LeftEngineRotationN2", number},
    {"RightEngineRotationN2", number}, {"LeftEngineITT", number}, {"RightEngineITT", number},
    {"LeftEngineOilPressure", number}, {"RightEngineOilPressure", number}, {"LeftEngineOilTemperature", number},
    {"RightEngineOilTemperature", number}, {"LeftEngineFuelFlow", number}, {"RightEngineFuelFlow", number},
    {"LeftEngineN1Reference", number}, {"RightEngineN1Reference", number}, {"LeftEngineThrustMode", integer},
    {"RightEngineThrustMode", integer}, {"LeftEngineReverseArmed", integer}, {"RightEngineReverseArmed", integer},
    {"LeftEngineReverseUnlocked", integer}, {"RightEngineReverseUnlocked", integer},
    {"LeftEngineReverseDeployed", integer}, {"RightEngineReverseDeployed", integer}, {"LeftEngineStarter", integer},
    {"RightEngineStarter", integer}, {"LeftEngineIgnition", integer}, {"RightEngineIgnition", integer},
    {"LeftEngineNacelleHeat", integer}, {"RightEngineNacelleHeat", integer}, {"LeftEngineFire", flag},
    {"RightEngineFire", flag}, {"LeftEngineStatus", integer}, {"RightEngineStatus", integer},
    {"LeftEssentialBusVoltage", number}, {"RightEssentialBusVoltage", number}, {"EmergencyBusVoltage", number},
    {"LeftGeneratorAmperage", number}, {"RightGeneratorAmperage", number}, {"APUGeneratorAmperage", number},
    {"Battery1Temperature", number}, {"Battery2Temperature", number}, {"LeftGeneratorOn", flag},
    {"RightGeneratorOn", flag}, {"APUGeneratorOn", flag}, {"ExternalPowerOn", flag},
    {"MainHydraulicPressure", number}, {"BrakeAccumulatorPressure", number},
    {"AuxiliaryHydraulicPumpPressureLow", flag}, {"AuxiliaryHydraulicQuantityLow", flag},
    {"LeftEngineHydraulicPumpWarning", flag}, {"RightEngineHydraulicPumpWarning", flag},
    {"MainHydraulicPressureWarning", flag}, {"MainHydraulicQuantityLow", flag},
    {"BrakeAccumulatorPressureWarning", flag}, {"HydraulicCrossFlow", flag}, {"CabinRate", number},
    {"CabinManualRate", number}, {"CabinDifferentialPressure", number}, {"CabinAltitude", number},
    {"CabinLandingAltitude", number}, {"CabinTemperature", number}, {"CabinTemperatureControl", number},
    {"CockpitTemperatureControl", number}, {"OxygenQuantity", number}, {"CabinStatus", flag}, {"PitchTrim", number},
    {"AileronTrim", number}, {"RudderTrim", number}, {"SpoilerPosition", number}, {"FlapsPosition", number},
    {"FuelLeftWing", number}, {"FuelRightWing", number}, {"FuelFuselage", number}, {"FuelUsed", number},
    {"MasterWarning", flag}, {"SpoilersWarning", flag}, {"SpoilersCaution", flag}, {"SpoilersAdvisory", flag},
    {"PitchTrimTakeoffWarning", flag}, {"AileronTrimTakeoffWarning", flag}, {"RudderTrimTakeoffWarning", flag},
    {"PitchTrimTakeoffAdvisory", flag}, {"AileronTrimTakeoffAdvisory", flag}, {"RudderTrimTakeoffAdvisory", flag},
    {"FlapsWarning", flag}, {"FlapsAdvisory", flag}, {"AutopilotFail", flag}, {"RudderBoostCaution", flag},
    {"RudderBoostAdvisory", flag}, {"AutospoilerArmed", flag}, {"PitchTrimBias", flag}, {"PitchTrimOff", flag},
    {"WheelMaster", flag}, {"GearWarning", flag}, {"ParkingBrakeWarning", flag}, {"ParkingBrakeAdvisory", flag},
    {"ParkingBrakeAdvisoryFlashing", flag}, {"EntryDoorWarning", flag}, {"SpareAdvisory", flag},
};
// The MFD inputs. Its V-speed, FMS and TCAS names repeat entries of the PFD or radio table and
// must keep the same kinds.
constexpr named_kind kMfd[] = {
    {"Page", integer}, {"MenuPage", integer}, {"PlanMode", flag}, {"DataVisible", flag},
    {"NavigationAirports", integer}, {"WeatherTerrain", integer}, {"RangeSelect", integer},
    {"NavigationSourceThisSide", integer}, {"UniversalTime", number}, {"MagneticHeading", number},
    {"MagneticTrack", number}, {"WindHeading", number}, {"SelectedHeading", number}, {"Declination", number},
    {"GroundSpeed", number}, {"TrueAirSpeed", number}, {"WindSpeed", number}, {"StaticAirTemperature", number},
    {"SelectedAltitude", number}, {"FMS1NextWaypointIdentifier", text}, {"FMS1NextWaypointTrack", number},
    {"FMS1NextWaypointDistance", number}, {"FMS1NextWaypointTime", number}, {"FMS1TopOfDescentIn", number},
    {"FMS1TopOfClimbIn", number}, {"FMS1Track", number}, {"FMS1LateralDeviation", number},
    {"FMS2NextWaypointIdentifier", text}, {"FMS2NextWaypointTrack", number}, {"FMS2NextWaypointDistance", number},
    {"FMS2NextWaypointTime", number}, {"FMS2Track", number}, {"FMS2LateralDeviation", number},
    {"FMS2TopOfDescentIn", number}, {"FMS2TopOfClimbIn", number}, {"TCASMode", integer}, {"TCASTest", flag},
    {"TCASFail", flag}, {"TCASVisible", flag}, {"TCASAltitudeBand", number}, {"TCASRange", number}, {"V1", number},
    {"VR", number}, {"V2", number}, {"V1Selected", flag}, {"VRSelected", flag}, {"V2Selected", flag},
    {"Flasher", flag}, {"SpoilersAdvisory", flag}, {"LeftEssentialBusVoltage", number},
    {"RightEssentialBusVoltage", number}, {"EmergencyBusVoltage", number}, {"LeftGeneratorAmperage", number},
    {"RightGeneratorAmperage", number}, {"Battery1Temperature", number}, {"Battery2Temperature", number},
    {"LeftGeneratorOn", flag}, {"RightGeneratorOn", flag}, {"APUGeneratorOn", flag}, {"ExternalPowerOn", flag},
    {"APUGeneratorAmperage", number}, {"MainHydraulicPressure", number}, {"BrakeAccumulatorPressure", number},
    {"AuxiliaryHydraulicPumpPressureLow", flag}, {"AuxiliaryHydraulicQuantityLow", flag},
    {"LeftEngineHydraulicPumpWarning", flag}, {"RightEngineHydraulicPumpWarning", flag},
    {"MainHydraulicPressureWarning", flag}, {"MainHydraulicQuantityLow", flag},
    {"BrakeAccumulatorPressureWarning", flag}, {"HydraulicCrossFlow", flag}, {"CabinRate", number},
    {"CabinDifferentialPressure", number}, {"CabinAltitude", number}, {"CabinManualRate", number},
    {"CabinLandingAltitude", number}, {"CabinTemperature", number}, {"CabinTemperatureControl", number},
    {"CockpitTemperatureControl", number}, {"OxygenQuantity", number}, {"PitchTrim", number},
    {"RudderTrim", number}, {"AileronTrim", number}, {"SpoilerPosition", number}, {"FlapsPosition", number},
    {"FuelLeftWing", number}, {"FuelRightWing", number}, {"FuelFuselage", number}, {"FuelUsed", number},
    {"SpoilersWarning", flag}, {"SpoilersCaution", flag}, {"PitchTrimTakeoffWarning", flag},
    {"AileronTrimTakeoffWarning", flag}, {"RudderTrimTakeoffWarning", flag}, {"PitchTrimTakeoffAdvisory", flag},
    {"AileronTrimTakeoffAdvisory", flag}, {"RudderTrimTakeoffAdvisory", flag}, {"FlapsWarning", flag},
    {"FlapsAdvisory", flag},
};
// The radio inputs. Page is an integer here as on the EICAS and MFD, TCASMode as on the MFD, and
// NAV1Frequency a number as on the PFD.
constexpr named_kind kRadio[] = {
    {"Page", integer}, {"Cursor", integer}, {"DisplayBrightness", number}, {"COM1Frequency", number},
    {"COM1StandbyFrequency", number}, {"COM2Frequency", number}, {"COM2StandbyFrequency", number},
    {"NAV1Frequency", number}, {"NAV1StandbyFrequency", number}, {"NAV2Frequency", number},
    {"NAV2StandbyFrequency", number}, {"ADF1Frequency", number}, {"ADF2Frequency", number},
    {"TransponderCode", number}, {"TCASMode", integer}, {"TCASAltitudeBand", number}, {"TCASRange", number},
    {"TCASVisible", flag},
};

// Hashes a name the way the state's entries are keyed, through zvstring_literal with the name's
// strlen length. Members are looked up and compared by these hashes, not by their names.
uint64 NameHash(const char* name) { return zvstring_literal(name, uint32(std::strlen(name))).hash; }

// Walks the four tables in turn and builds one map from name to kind across them. A name met again
// must come with the kind it was first given: Flasher is a flag on the PFD, EICAS and MFD, and
// Page an integer on the EICAS, MFD and radio. Each name must also find a state member of that
// kind.
TEST(display_learjet45_state, EveryReaderNameIsOneMemberOfOneKind)
{
    // Each table carries the row count it must have (123, 105, 99, 18), so a row dropped from or
    // added to a table fails. The span lets the loop walk the four arrays alike.
    const struct
    {
        const char* screen;
        std::span<const named_kind> names;
        size_t count;
    } tables[] = {{"PFD", kPfd, 123}, {"EICAS", kEicas, 105}, {"MFD", kMfd, 99}, {"radio", kRadio, 18}};
    std::map<std::string, input_kind> kinds;
    for (const auto& table : tables)
    {
        SCOPED_TRACE(table.screen);
        EXPECT_EQ(table.names.size(), table.count);
        for (const named_kind& n : table.names)
        {
            // emplace keeps the first kind for a repeated name, so the next check compares a
            // repeat against its first sighting; for a new name it trivially holds.
            const auto [at, inserted] = kinds.emplace(n.name, n.kind);
            EXPECT_EQ(at->second, n.kind) << n.name << " read with two kinds";
            // Find looks the member up by hash; a null result means the name has no member.
            const display_learjet45_state::entry* member = display_learjet45_state::Find(NameHash(n.name));
            ASSERT_NE(member, nullptr) << n.name;
            EXPECT_EQ(member->kind, n.kind) << n.name;
        }
    }
    // No member without a reader name, none twice.
    std::set<uint64> hashes;
    // Inserting each member's hash fails on a second member with the same hash.
    for (const display_learjet45_state::entry& e : display_learjet45_state::Members())
        EXPECT_TRUE(hashes.insert(e.hash).second);
    // The reader names as hashes, one per distinct name, since the map has already merged repeats
    // across screens.
    std::set<uint64> named;
    for (const auto& [name, kind] : kinds)
        named.insert(NameHash(name.c_str()));
    // Equal sets prove the match both ways: every member answers to some reader name, and every
    // reader name on any of the four screens has a member.
    EXPECT_EQ(hashes, named);
}

// Thirteen follows from the tables. The PFD's text names are five autopilot modes, two FMS
// operating modes, two FMS waypoint identifiers and four NAV and ADF identifiers. The MFD's two
// text names repeat the PFD's waypoint identifiers, and the EICAS and radio read no text.
TEST(display_learjet45_state, ThirteenTextMembers)
{
    int texts = 0;
    for (const display_learjet45_state::entry& e : display_learjet45_state::Members())
        texts += e.kind == text;
    EXPECT_EQ(texts, 13);
}

TEST(display_learjet45_state, ThePfdReaderHoldsItsNamesWithTheStateMembers)
{
    // PfdInputs is the list the PFD reads from; it must have one entry per kPfd row.
    const std::span<const display_learjet45_state::entry> pfd = display_learjet45::PfdInputs();
    ASSERT_EQ(pfd.size(), std::size(kPfd));
    std::set<uint64> expected;
    for (const named_kind& n : kPfd)
        expected.insert(NameHash(n.name));
    for (const display_learjet45_state::entry& e : pfd)
    {
        // Each entry's hash must be one of the PFD names.
        EXPECT_EQ(expected.count(e.hash), 1u);
        const display_learjet45_state::entry* member = display_learjet45_state::Find(e.hash);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(e.kind, member->kind);
        // All four member pointers are compared whatever the kind, so the reader's entry must
        // match the state's entry even in the pointers its kind leaves unused.
        EXPECT_EQ(e.number, member->number);
        EXPECT_EQ(e.flag, member->flag);
        EXPECT_EQ(e.integer, member->integer);
        EXPECT_EQ(e.text, member->text);
        // Every PFD reader entry carries 0.5 in both threshold and add.
        EXPECT_EQ(e.threshold, 0.5f);
        EXPECT_EQ(e.add, 0.5f);
    }
}

TEST(display_learjet45_state, EveryMemberStartsAtZeroFalseOrEmpty)
{
    // A default-constructed state, so the checks below hold from construction alone, with no
    // inputs read.
    const display_learjet45_state state;
    for (const display_learjet45_state::entry& e : display_learjet45_state::Members())
        switch (e.kind)
        {
        case number:
            // Entries hold pointers to data members; .* reads through the one the entry's kind
            // selects.
            EXPECT_EQ(state.*(e.number), 0);
            break;
        case flag:
            EXPECT_FALSE(state.*(e.flag));
            break;
        case integer:
            EXPECT_EQ(state.*(e.integer), 0);
            break;
        case text:
            // Text members must be empty rather than holding any value.
            EXPECT_TRUE((state.*(e.text)).IsEmpty());
            break;
        }
    // The crew-alerting entries without an input.
    for (bool entry : {state.PitchTrimBiasWarning, state.BusTieClosed, state.CabinPressureManual, state.PackHighFlow,
                       state.EmergencyDepressurization, state.LeftEngineShutdown, state.RightEngineShutdown,
                       state.GPWSSystemFail})
        EXPECT_FALSE(entry);
}
}  // namespace
