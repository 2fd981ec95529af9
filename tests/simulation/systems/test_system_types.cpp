// Every system element type by name: created through its base, with its flag, its state counts and
// its own properties in registration order.
#include "simulation/element_type_rows.h"

namespace
{
using element_types::kInput;
using element_types::kRunning;
// Flag for properties that link bodies, defined here rather than taken from element_types;
// body_group's Bodies and fuel_line_connection's Body carry it, while the Body of sender_body,
// aerodynamic_flap, flight_path_vector and terrain_radar is plain 0.
constexpr uint32 kBodyLink = 0x10000;
using element_types::property_row;
using element_types::type_row;

// Table of every system type, held in a function-local static so it is built on the first call and
// returned by reference to every caller. Each row gives the type name, its flag and its two state
// counts, then its own properties in registration order; pressure_setting's last count, 3, matches
// the three discrete states its own test reads back.
const std::vector<type_row>& SystemTypes()
{
    // Property list shared by electrical_switch and electrical_switch_oneway, which register the
    // same names in the same order; electrical_circuit_breaker looks alike but leads with Value
    // and RatedCurrent and has no InputEnable, so it keeps a list of its own.
    static const std::vector<property_row> kSwitchProperties = {
        {"Resistance", 0}, {"InputEnable", kInput}, {"InputVoltage0", kInput}, {"InputVoltage1", kInput},
        {"AddLoad0", kInput}, {"AddLoad1", kInput}, {"OutputCurrent", 0}, {"Output", 0}};
    // Flags are copied as each type registers them, kInput, kRunning, kBodyLink or 0, and they
    // differ even between like-named properties: electrical_bus's AddLoad is 0 while the battery's
    // is kInput, and constant_text's Input is 0. Names are compared as strings, so each must match
    // the registered spelling character for character, and reordering a type's registrations means
    // reordering its list. A 0 in the flag column, as for add_proxy, set_proxy or terrain_radar,
    // differs from the 1 most types carry. function lists no properties; its subtypes are checked
    // in the second test.
    static const std::vector<type_row> rows = {
        {"variable", 1, 0, 1, {{"Value", kRunning}, {"Set", 0}, {"Reset", 0}, {"Step", 0}, {"Toggle", 0}, {"Output", 0}}},
        {"add_proxy", 0, 0, 0, {{"Input", kInput}, {"AddOutput", kInput}}},
        {"set_proxy", 0, 0, 0, {{"SetValue", 0}, {"AddOutput", kInput}}},
        {"buffer", 1, 0, 1, {{"Input", kInput}, {"Output", 0}}},
        {"probe", 1, 0, 0, {{"Input", kInput}, {"Description", 0}, {"Unit", 0}, {"Scaling", 0}}},
        {"output", 1, 0, 0, {{"Input", kInput}}},
        {"output_free", 1, 0, 0, {{"Input", kInput}}},
        {"output_text", 1, 0, 0, {{"Input", kInput}}},
        {"output_vec3", 1, 0, 0, {{"Input", kInput}}},
        {"integral", 1, 1, 0,
         {{"Input", kInput}, {"Output", 0}, {"Saturation", 0}, {"Range", 0}, {"Set", 0}, {"Reset", 0}, {"Step", 0},
          {"Value", kRunning}}},
        {"differentiator", 1, 1, 0, {{"Input", kInput}, {"Output", 0}}},
        {"minmax", 1, 0, 2, {{"Input", kInput}, {"OutputMinimum", 0}, {"OutputMaximum", 0}}},
        {"maximum_reached", 1, 0, 0, {{"Input", kInput}, {"InputReset", kInput}, {"InitialValue", 0}, {"Output", 0}}},
        {"absolute", 1, 0, 0, {{"Input", kInput}, {"Output", 0}}},
        {"ceil", 1, 0, 0, {{"Input", kInput}, {"Threshold", 0}, {"Output", 0}}},
        {"floor", 1, 0, 0, {{"Input", kInput}, {"Threshold", 0}, {"Output", 0}}},
        {"inverse", 1, 0, 0, {{"Input", kInput}, {"Output", 0}}},
        {"logic_round", 1, 0, 0, {{"Input", kInput}, {"Output", 0}}},
        {"square_root", 1, 0, 0, {{"Input", kInput}, {"Output", 0}}},
        {"constant_text", 1, 0, 0, {{"Input", 0}, {"Output", 0}}},
        {"event_demultiplexer", 1, 0, 0, {{"Events", kInput}, {"InputSelect", kInput}, {"Trigger", 0}}},
        {"event_edge", 1, 0, 1,
         {{"Threshold", 0}, {"Rising", 0}, {"Falling", 0}, {"Input", kInput}, {"Events", kInput}, {"Value", kRunning}}},
        {"event_enable", 1, 0, 0, {{"Events", kInput}, {"InputEnable", kInput}, {"Trigger", 0}}},
        {"event_linear", 1, 0, 0, {{"Scaling", 0}, {"Offset", 0}, {"Events", kInput}, {"Trigger", 0}}},
        {"event_pulse", 1, 1, 0, {{"Duration", 0}, {"Trigger", 0}, {"Output", 0}}},
        {"event_sequence", 1, 0, 0, {{"Events", kInput}, {"Trigger", 0}}},
        {"event_sound", 1, 0, 1, {{"Trigger", 0}}},
        {"event_swap", 1, 0, 0,
         {{"Input0", kInput}, {"Input1", kInput}, {"Event0", kInput}, {"Event1", kInput}, {"Trigger", 0}}},
        {"event_value", 1, 0, 0, {{"Events", kInput}, {"Input", kInput}, {"Trigger", 0}}},
        {"input_event", 1, 0, 0, {{"Input", 0}, {"Events", kInput}, {"ToggleEvents", kInput}, {"StepEvents", kInput}}},
        {"countdown", 1, 1, 2,
         {{"Running", kRunning}, {"Trigger", 0}, {"InitialTime", 0}, {"Output", 0}, {"Event", kInput}}},
        {"event_timeout", 1, 1, 1,
         {{"Value", kRunning}, {"Running", kRunning}, {"Trigger", 0}, {"Set", 0}, {"Reset", 0}, {"Pause", 0},
          {"Unpause", 0}, {"Duration", 0}, {"Events", kInput}, {"Output", 0}, {"OutputEnabled", 0}}},
        {"delay_clamped", 1, 1, 0,
         {{"Input", kInput}, {"InputEnable", kInput}, {"Threshold", 0}, {"Speed", 0}, {"Output", 0},
          {"OutputClamped", 0}}},
        {"state_frozen", 1, 0, 0,
         {{"Input", kInput}, {"InputEnable", kInput}, {"Output", 0}, {"Toggle", 0}, {"Set", 0}, {"Reset", 0},
          {"Value", kRunning}}},
        {"discrete_hysteresis", 1, 0, 0, {{"Input", kInput}, {"Events", kInput}, {"Threshold", 0}, {"Output", 0}}},
        {"multifunction_clock", 1, 3, 0,
         {{"InputControl", 0}, {"InputSelect", 0}, {"InputUniversalTime", kInput}, {"InputLocalTime", kInput},
          {"InputFlightTimeEnabled", kInput}, {"CountDownTime", 0}, {"Output", 0}, {"OutputTimeUp", 0},
          {"OutputPage", 0}}},
        {"event_sound_diverse", 1, 0, 0,
         {{"Volume0", 0}, {"Volume1", 0}, {"Volume2", 0}, {"Volume3", 0}, {"Volume4", 0}, {"Volume5", 0},
          {"Volume6", 0}, {"Volume7", 0}, {"Pitch0", 0}, {"Pitch1", 0}, {"Pitch2", 0}, {"Pitch3", 0}, {"Pitch4", 0},
          {"Pitch5", 0}, {"Pitch6", 0}, {"Pitch7", 0}, {"Decay0", 0}, {"Decay1", 0}, {"Decay2", 0}, {"Decay3", 0},
          {"Decay4", 0}, {"Decay5", 0}, {"Decay6", 0}, {"Decay7", 0}, {"Trigger0", 0}, {"Trigger1", 0},
          {"Trigger2", 0}, {"Trigger3", 0}, {"Trigger4", 0}, {"Trigger5", 0}, {"Trigger6", 0}, {"Trigger7", 0},
          {"Output", 0}, {"OutputVolume", 0}, {"OutputPitch", 0}}},
        {"derivative_dz_de", 1, 1, 0,
         {{"InputTrigger", kInput}, {"InputElevator", kInput}, {"InputBank", kInput}, {"InputPitch", kInput},
          {"InputAcceleration", kInput}, {"InputAltitude", kInput}, {"InputVerticalSpeed", kInput},
          {"InputAngleOfAttack", kInput}, {"TargetAltitude", kInput}, {"OutputElevatorTrim", 0},
          {"OutputAileron", 0}, {"ZAlpha", 0}, {"ZElevator", 0}}},
        {"pi_controller", 1, 1, 0,
         {{"Integral", kRunning}, {"InputTarget", kInput}, {"InputValue", kInput}, {"IntegralSpeed", 0},
          {"IntegralStiffness", 0}, {"IntegralRange", 0}, {"Kp", 0}, {"Ki", 0}, {"Output", 0}}},
        {"debug_torque_producer", 0, 0, 0,
         {{"InputTorque", kInput}, {"Inertia", 0}, {"AddTorque", kInput}, {"AddInertia", kInput}, {"Torque", 0}}},
        {"dynamics_example", 1, 1, 0, {{"Input", 0}, {"Input0", kInput}, {"Input1", kInput}, {"Output", 0}}},
        {"body_group", 1, 0, 0, {{"Output", 0}, {"Bodies", kBodyLink}}},
        {"electrical_bus", 1, 1, 0, {{"Output", 0}, {"AddLoad", 0}, {"Voltage", kRunning}, {"RatedVoltage", 0}}},
        {"electrical_battery", 1, 1, 0,
         {{"Resistance", 0}, {"RatedVoltage", 0}, {"InputVoltage", kInput}, {"AddLoad", kInput}, {"OutputLoad", 0},
          {"OutputCharge", 0}, {"OutputCurrent", 0}}},
        {"electrical_generator", 1, 0, 0,
         {{"InputRotationSpeed", kInput}, {"InputVoltage", kInput}, {"AddLoad", kInput}, {"AddTorque", kInput},
          {"AddInertia", kInput}, {"RatedRotationSpeed", 0}, {"RatedVoltage", 0}, {"RatedCurrent", 0},
          {"OutputLoad", 0}, {"OutputCurrent", 0}}},
        {"electrical_switch", 1, 3, 0, kSwitchProperties},
        {"electrical_switch_oneway", 1, 3, 0, kSwitchProperties},
        {"electrical_circuit_breaker", 1, 3, 1,
         {{"Value", kRunning}, {"RatedCurrent", 0}, {"Resistance", 0}, {"InputVoltage0", kInput},
          {"InputVoltage1", kInput}, {"AddLoad0", kInput}, {"AddLoad1", kInput}, {"OutputCurrent", 0}, {"Output", 0}}},
        {"electrical_diode", 1, 1, 0,
         {{"Resistance", 0}, {"InputVoltage0", kInput}, {"InputVoltage1", kInput}, {"AddLoad0", kInput},
          {"AddLoad1", kInput}, {"OutputCurrent", 0}, {"Output", 0}}},
        {"electrical_static_inverter", 1, 2, 0,
         {{"VoltageRatio", 0}, {"Resistance", 0}, {"RatedCurrent", 0}, {"InputEnable", kInput},
          {"InputVoltage0", kInput}, {"InputVoltage1", kInput}, {"AddLoad0", kInput}, {"AddLoad1", kInput},
          {"OutputLoad", 0}, {"OutputCurrent", 0}, {"OutputVoltage", 0}, {"Output", 0}}},
        {"electrical_transformer_rectifier", 1, 2, 0,
         {{"VoltageRatio", 0}, {"RatedVoltage", 0}, {"RatedCurrent", 0}, {"Resistance", 0}, {"InputEnable", kInput},
          {"InputVoltage0", kInput}, {"InputVoltage1", kInput}, {"AddLoad0", kInput}, {"AddLoad1", kInput},
          {"OutputLoad", 0}, {"OutputCurrent", 0}, {"OutputVoltage", 0}, {"Output", 0}}},
        {"electrical_load", 1, 0, 0,
         {{"InputEnable", kInput}, {"MinimumVoltage", 0}, {"RatedCurrent", 0}, {"InputVoltage", kInput},
          {"AddLoad", kInput}, {"Output", 0}, {"OutputCurrent", 0}}},
        {"electrical_resistor", 1, 0, 0, {{"InputVoltage", kInput}, {"AddLoad", kInput}, {"Resistance", 0}}},
        {"electrical_inductivity", 1, 1, 0, {{"InputVoltage", kInput}, {"AddLoad", kInput}, {"Inductivity", 0}}},
        {"electrical_actuator", 1, 1, 0,
         {{"InputEnable", kInput}, {"Input", kInput}, {"Position", kRunning}, {"Output", 0}, {"MinimumVoltage", 0},
          {"RatedCurrent", 0}, {"InputVoltage", kInput}, {"AddLoad", kInput}, {"Speed", 0}}},
        {"electrical_starter", 1, 0, 0,
         {{"RatedRotationSpeed", 0}, {"RatedVoltage", 0}, {"RatedCurrent", 0}, {"InputVoltage", kInput},
          {"AddLoad", kInput}, {"InputRotationSpeed", kInput}, {"AddTorque", kInput}, {"AddInertia", kInput}}},
        {"sender", 1, 0, 0, {{"Input", kInput}, {"Message", 0}, {"Qualifiers", 0}}},
        {"sender_text", 1, 0, 0, {{"Input", kInput}, {"Message", 0}, {"Qualifiers", 0}}},
        {"sender_body", 1, 1, 0, {{"Body", 0}}},
        {"aerodynamic_flap", 0, 0, 0,
         {{"Body", 0}, {"InputDeflection", kInput}, {"Area", 0}, {"Length", 0}, {"Axis", 0}, {"Cm", 0}}},
        {"flight_path_vector", 0, 0, 0,
         {{"Body", 0}, {"MinimumSpeed", 0}, {"OutputAngle", 0}, {"OutputTrack", 0}, {"OutputAcceleration", 0},
          {"OutputParked", 0}}},
        {"ground_sensor", 0, 1, 0,
         {{"InputEnable", kInput}, {"InputLeftLoad", kInput}, {"InputRightLoad", kInput}, {"Threshold", 0},
          {"Value", 0}, {"Output", 0}}},
        {"terrain_radar", 0, 0, 0, {{"Body", 0}, {"OutputAlert", 0}, {"OutputDistance", 0}, {"OutputTime", 0}}},
        {"fuel_line", 1, 1, 0, {{"Output", 0}, {"OutputFlow", 0}, {"AddFlow", 0}, {"Pressure", kRunning}}},
        {"fuel_tank", 1, 1, 0,
         {{"MaximumQuantity", 0}, {"FillLevel", kRunning}, {"InputPressure", kInput}, {"OutsidePressure", kInput},
          {"AddFlow", kInput}, {"Output", 0}, {"OutputLevel", 0}}},
        {"fuel_pump", 1, 2, 0,
         {{"Input", kInput}, {"InputEnable", kInput}, {"InputPressure0", kInput}, {"InputPressure1", kInput},
          {"MaximumFlow", 0}, {"MaximumDeltaPressure", 0}, {"AddFlow0", kInput}, {"AddFlow1", kInput}, {"Output", 0},
          {"OutputFlow", 0}, {"OutputLowPressure", 0}}},
        {"fuel_valve", 1, 2, 0,
         {{"Input", kInput}, {"InputEnable", kInput}, {"MaximumFlow", 0}, {"InputPressure0", kInput},
          {"InputPressure1", kInput}, {"AddFlow0", kInput}, {"AddFlow1", kInput}, {"Output", 0}, {"OutputFlow", 0}}},
        {"fuel_check_valve", 1, 2, 0,
         {{"MaximumFlow", 0}, {"InputPressure0", kInput}, {"InputPressure1", kInput}, {"AddFlow0", kInput},
          {"AddFlow1", kInput}, {"Output", 0}, {"OutputFlow", 0}}},
        {"fuel_leak", 1, 0, 0,
         {{"InputPressure0", kInput}, {"InputPressure1", kInput}, {"InputFlow", kInput}, {"MaximumFlow", 0},
          {"AddFlow", kInput}}},
        {"fuel_line_connection", 1, 1, 0,
         {{"Body", kBodyLink}, {"R0", 0}, {"R1", 0}, {"Density", 0}, {"MaximumFlow", 0}, {"InputPressure0", kInput},
          {"InputPressure1", kInput}, {"AddFlow0", kInput}, {"AddFlow1", kInput}, {"OutputFlow", 0}}},
        {"function", 1, 0, 0, {}},
        {"multiplexer", 1, 0, 0, {{"Inputs", kInput}, {"InputSelect", kInput}, {"Output", 0}}},
        {"constant", 1, 0, 0, {{"Input", 0}, {"Value", 0}, {"Output", 0}}},
        {"zvd_monitoring", 0, 0, 0, {{"Channels", 0}}},
        {"a320_flap_selector", 1, 0, 3,
         {{"InputLever", kInput}, {"InputGround", kInput}, {"InputFlapEnabled", kInput}, {"InputSlatEnabled", kInput},
          {"InputFlapPosition", kInput}, {"InputSlatPosition", kInput}, {"InputAirpeed", kInput},
          {"InputAngleOfAttack", kInput}, {"Output", 0}, {"OutputAlphaLock", 0}, {"OutputFlapLeverNotZero", 0},
          {"OutputSelectedFlapTarget", 0}, {"OutputSelectedSlatTarget", 0}, {"OutputFlapTarget", 0},
          {"OutputSlatTarget", 0}}},
        {"clamp_cyclic", 1, 0, 0, {{"Input", kInput}, {"Range", 0}, {"Output", 0}}},
        {"servocyclic", 1, 1, 0, {{"Input", kInput}, {"Speed", 0}, {"Range", 0}, {"Output", 0}, {"Value", kRunning}}},
        {"pressure_setting", 1, 0, 3,
         {{"HasPretune", 0}, {"HasStandardSetting", 0}, {"Range", 0}, {"UnitIsInches", kRunning},
          {"StandardPressureSet", kRunning}, {"PressureSetting", kRunning}, {"Pretuned", kRunning}, {"Set", 0},
          {"Step", 0}, {"SetStandard", 0}, {"ToggleStandard", 0}, {"SetUnit", 0}, {"ToggleUnit", 0},
          {"InputFlightPhase", kInput}, {"InputTransitionAltitude", kInput}, {"InputTransitionLevel", kInput},
          {"InputAltitude", kInput}, {"Output", 0}, {"OutputStandby", 0}, {"OutputUnit", 0}, {"OutputStandard", 0},
          {"OutputPretuned", 0}, {"OutputTransitionRequired", 0}}},
        {"auto_spoiler", 1, 2, 1,
         {{"ArmedIsIndependent", 0}, {"ActuatedLever", 0}, {"Armed", 0}, {"InputSpoiler", 0}, {"InputArmed", 0},
          {"Step", 0}, {"InputAileron", kInput}, {"AileronDeadzone", 0}, {"AileronToSpoiler", 0},
          {"InputThrottle1", kInput}, {"InputThrottle2", kInput}, {"ThresholdIdle", 0}, {"ThresholdTOGA", 0},
          {"InputReverser1", kInput}, {"InputReverser2", kInput}, {"ThresholdReverse", 0}, {"InputOnGround", kInput},
          {"InputGroundSpeed", kInput}, {"ThresholdGroundSpeed", 0}, {"InputProtection", kInput},
          {"OutputSpeedGround", 0}, {"OutputSpeedFlight", 0}, {"OutputLever", 0}, {"OutputArmed", 0},
          {"OutputAutoExtended", 0}, {"OutputGround", 0}, {"OutputGroundLeft", 0}, {"OutputGroundRight", 0},
          {"OutputFlight", 0}, {"OutputFlightLeft", 0}, {"OutputFlightRight", 0}}},
        {"altitude_alerter", 1, 1, 2,
         {{"KeepContineousWarning", 0}, {"WarningWithAutopilot", 0}, {"MinimumDelta", 0}, {"MaximumDelta", 0},
          {"WarningTimeShort", 0}, {"WarningTimeLong", 0}, {"InputAltitude", kInput},
          {"InputSelectedAltitude", kInput}, {"InputAutopilotActive", kInput}, {"InputInhibit", kInput},
          {"InputVerticalMode", kInput}, {"Set", 0}, {"Reset", 0}, {"Cancel", 0}, {"Trigger", 0}, {"Output", 0},
          {"OutputAuralWarning", 0}}},
        {"auto_brake", 1, 2, 2,
         {{"WarningLong", 0}, {"WarningShort", 0}, {"ResetPositionOnDisengage", 0},
          {"StepToRejectedTakeoffPosition", 0}, {"RejectedTakeoffPosition", 0}, {"InputTrigger", kInput},
          {"InputPosition", 0}, {"SelectedPosition", kRunning}, {"PositionIsRejectedTakeoff", kRunning},
          {"StrengthDelayMap", 0}, {"InputLeftBrake", kInput}, {"InputRightBrake", kInput}, {"ThresholdBrake", 0},
          {"InputGroundSpeed", kInput}, {"InputGround", kInput}, {"ThresholdGroundSpeed", 0},
          {"DisengageVoluntary", 0}, {"DisengageInoluntary", 0}, {"Set", 0}, {"Toggle", 0}, {"Step", 0},
          {"Reset", 0}, {"SetRejectedTakeoff", 0}, {"Output", 0}, {"OutputStrength", 0},
          {"OutputRejectedTakeOffArmed", 0}, {"OutputWarning", 0}, {"OutputLeft", 0}, {"OutputRight", 0},
          {"OutputDecelerating", 0}}},
    };
    return rows;
}

// The function family below its base: each type with its parent and its own properties.
struct family_row
{
    // Type name passed to CreateObjectByName and compared with the created object's type name.
    const char* type;
    // Name of the single direct base; the test asserts there is exactly one.
    const char* parent;
    // Only the properties the type registers itself, not inherited ones: sum lists Output alone,
    // its Inputs belonging to multiple.
    std::vector<property_row> properties;
};

// Rows for the function subtypes: unary, binary and multiple sit directly under function and
// declare the inputs, and each concrete type below them adds its outputs and settings. pure alone
// sits directly under function while also carrying an output. Built once as a function-local
// static and shared by reference.
const std::vector<family_row>& FunctionFamily()
{
    // Shared by the types that add only an output: the multiple-input arithmetic and logic types,
    // the binary comparisons, logic_invert and sign.
    static const std::vector<property_row> kOutput = {{"Output", 0}};
    // Shared by clamp, smoothstep and logic_range, which register Range before Output.
    static const std::vector<property_row> kRangeOutput = {{"Range", 0}, {"Output", 0}};
    // linear and pure each register a property named Function, which is a property of those types
    // and not the base type function.
    static const std::vector<family_row> rows = {
        {"unary", "function", {{"Input", kInput}}},
        {"binary", "function", {{"Input0", kInput}, {"Input1", kInput}}},
        {"multiple", "function", {{"Inputs", kInput}}},
        {"sum", "multiple", kOutput},
        {"product", "multiple", kOutput},
        {"maximum", "multiple", kOutput},
        {"minimum", "multiple", kOutput},
        {"logic_and", "multiple", kOutput},
        {"logic_nand", "multiple", kOutput},
        {"logic_or", "multiple", kOutput},
        {"logic_nor", "multiple", kOutput},
        {"logic_equal", "binary", kOutput},
        {"logic_greater", "binary", kOutput},
        {"logic_xor", "binary", kOutput},
        {"logic_invert", "unary", kOutput},
        {"sign", "unary", kOutput},
        {"clamp", "unary", kRangeOutput},
        {"linear", "unary", {{"Scaling", 0}, {"Offset", 0}, {"Function", 0}, {"Output", 0}}},
        {"linear_interpolation", "unary", {{"Map", 0}, {"Output", 0}}},
        {"polynomial", "unary", {{"Coefficients", 0}, {"Output", 0}}},
        {"smoothstep", "unary", kRangeOutput},
        {"logic_range", "unary", kRangeOutput},
        {"logic_set", "unary", {{"Set", 0}, {"Output", 0}}},
        {"pure", "function", {{"Function", 0}, {"Output", 0}}},
    };
    return rows;
}

// Hands the whole table to element_types::ExpectTypes, which carries out the per-type checks the
// file's header names.
TEST(SystemTypes, EachTypeIsCreatedByNameWithItsProperties) { element_types::ExpectTypes(SystemTypes()); }

// Stateless elements of the base's flag, created by name through zvuniverse, one level below their
// parent.
TEST(SystemTypes, TheFunctionFamilyIsCreatedByNameBelowItsParents)
{
    // Each row runs under its own SCOPED_TRACE so a failure names the type.
    for (const family_row& row : FunctionFamily())
    {
        SCOPED_TRACE(row.type);
        // Created by name through zvuniverse's type information, the same route the loader takes
        // for element text; the object must come back non-null for the name to count as
        // registered.
        const zvtyped_pointer made = zvuniverse::StaticTypeInfo()->CreateObjectByName(zvstring(row.type));
        ASSERT_NE(made.object, nullptr);
        // Owns the created object from here on, so it is deleted at the end of each iteration,
        // including when a later ASSERT returns early; the cast needs the type to derive from
        // zvuniverse, which IsA confirms below.
        std::unique_ptr<zvuniverse> element(static_cast<zvuniverse*>(made.object));
        const zvtypeinfo* type = element->GetTypeInfo();
        // Narrow turns the zvstring name into plain text for comparison with the row.
        EXPECT_EQ(zvtest::Narrow(zvstring(type->name)), row.type);
        // The type id must equal the hash of the name string, so the id follows the name.
        EXPECT_EQ(type->id, zvstring(row.type).Hash());
        // Flag 1 for every family member, against the 0 some system types carry.
        EXPECT_EQ(element->flag, 1);
        EXPECT_EQ(element->ny, 0);
        EXPECT_EQ(element->nz, 0);
        // Exactly one direct base; a second base would fail here before the parent check.
        ASSERT_EQ(type->bases.count, 1);
        // That base must be the row's parent, so sum has to sit under multiple, not directly under
        // function.
        EXPECT_EQ(zvtest::Narrow(zvstring(type->bases[0]->name)), row.parent);
        // IsA follows the base chain, so even sum, two levels below function, counts as a
        // zvuniverse.
        EXPECT_TRUE(type->IsA(zvuniverse::StaticTypeInfo()));
        // Counts own properties only, so the row lists must leave out inherited ones; a mismatch
        // stops the row before the loop indexes past the end.
        ASSERT_EQ(type->properties.count, int64(row.properties.size()));
        for (size_t i = 0; i < row.properties.size(); ++i)
        {
            // Names are compared position by position, so registration order matters as much as
            // the names.
            EXPECT_EQ(zvtest::Narrow(zvstring(type->properties[int64(i)]->name)), row.properties[i].name);
            // The property name goes into the failure message, since the trace names only the
            // type.
            EXPECT_EQ(type->properties[int64(i)]->flags, row.properties[i].flags) << row.properties[i].name;
        }
    }
}
}  // namespace
