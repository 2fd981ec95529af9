// Every type of the flight management subsystem by name: created through its base, with its own
// properties (name and value type) in registration order.
#include "avionics/flight_management/cdu/display_menu_element.h"
#include "avionics/flight_management/cdu/mcdu_a320.h"
#include "flight_management_system_rows.h"
#include "flight_management_test_support.h"
#include "simulation/modelmanager/zvuniverse.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct property_row
{
    // Compared for equality with the registered property's name after narrowing to std::string.
    std::string name;
    // The type name as GetTypeName reports it, for example "zvgetinput<double>" or
    // "void(float64)". It is matched exactly as text.
    std::string type;
};

// The root class a type is created and destroyed through.
struct root_kind
{
    // Gives the root's static type info. The test asks it to create any registered descendant by
    // its name.
    zvtypeinfo* (*type)();
    // The test checks this against the type that CreateObjectByName reported for the same object.
    zvtypeinfo* (*type_of)(void*);  // the object's own answer
    // Deletes the object as a pointer to the root class. The test can then own any created object
    // without naming its concrete class.
    void (*destroy)(void*);
};

// One table per root class. The lambdas capture nothing, so they convert to plain function
// pointers and can sit in this constexpr aggregate. Both casts assume the void* really points at a
// Root.
template <typename Root>
constexpr root_kind kRoot = {&Root::StaticTypeInfo,
                             [](void* object) { return static_cast<Root*>(object)->GetTypeInfo(); },
                             [](void* object) { delete static_cast<Root*>(object); }};

// One expected registration: the type's name, its single base, and only the properties it declares
// itself, without those it inherits.
struct type_row
{
    // Used both to create the object and to match the name the registry reports for it.
    const char* type;
    // When not null, it must equal the name of the type's one and only base.
    const char* parent;  // null for a root type
    // Kept in registration order, because the test compares them index by index.
    std::vector<property_row> properties;
    // Rows in the display_menu_element family override this default, because they are created
    // through that class instead.
    root_kind root = kRoot<zvuniverse>;
};

// Rows and actions repeated with a running number, as the unit registers them.
void AddNumbered(std::vector<property_row>& rows, const std::string& before, const std::string& after, int count,
                 const std::string& type)
{
    // Numbers run from 0 to count - 1. For example, "LineSelect", "Left" and 6 give
    // LineSelect0Left through LineSelect5Left. A count of zero or less adds nothing.
    for (int i = 0; i < count; ++i)
        rows.push_back({before + std::to_string(i) + after, type});
}

// Own properties of control_display_unit: 5 fixed rows, then 6 + 6 line-select actions, then 14
// text and 14 style outputs, 45 rows in all. The second test reuses this list as the middle part
// of what mcdu_a320 shows.
std::vector<property_row> UnitProperties()
{
    std::vector<property_row> rows = {{"Pages", "list_pointer"},
                                      {"InputEnable", "zvgetinput<double>"},
                                      {"AppendKey", "void(float64)"},
                                      {"Backspace", "void(float64)"},
                                      {"ClearText", "void(float64)"}};
    // All six left actions come before any right action. The registry's order is not interleaved
    // by line.
    AddNumbered(rows, "LineSelect", "Left", 6, "void(float64)");
    AddNumbered(rows, "LineSelect", "Right", 6, "void(float64)");
    // OutputTextLine0 through OutputTextLine13 are all listed before OutputStyleLine0 through
    // OutputStyleLine13.
    AddNumbered(rows, "OutputTextLine", "", 14, "string8()");
    AddNumbered(rows, "OutputStyleLine", "", 14, "string8()");
    return rows;
}

// Own properties of mcdu_a320: the two phase inputs, then 16 key actions, 18 rows. The second test
// appends these after UnitProperties.
std::vector<property_row> McduProperties()
{
    std::vector<property_row> rows = {{"InputFlightPhaseFMGC", "zvgetinput<zvstring>"},
                                      {"InputFlightPhaseFWC", "zvgetinput<double>"}};
    // Each key is an action that takes a float64, in the order the keys are registered.
    for (const char* key : {"Direct", "Progress", "Performance", "Init", "Data", "FlightPlan", "RadioNavigation",
                            "FuelPrediction", "SecondFlightPlan", "ATC", "Menu", "Airport", "Left", "Right", "Up",
                            "Down"})
        rows.push_back({key, "void(float64)"});
    return rows;
}

// X and Y come twice along a value item's line: the registry keeps both entries.
std::vector<property_row> ValueItemProperties()
{
    // These three come before the eight style identifiers, 11 rows in all. X and Y here are the
    // value item's own entries, besides those of display_menu_element.
    std::vector<property_row> rows = {{"X", "int32"}, {"Y", "int32"}, {"LeftJustified", "bool"}};
    for (const char* style : {"StyleIDNotSetImportant", "StyleIDNotSet", "StyleIDNotSetNotEditable", "StyleIDSetEditable",
                              "StyleIDSetEditableLarge", "StyleIDSetNotEditable", "StyleIDAppendedText",
                              "StyleIDLeadingText"})
        rows.push_back({style, "int32"});
    return rows;
}

// The air data computer: 15 inputs, 22 outputs.
std::vector<property_row> AirdataComputerProperties()
{
    // Listed in order: the 15 inputs first, then the outputs.
    std::vector<property_row> rows;
    for (const char* input : {"InputEnable0", "InputEnable1", "InputEnable2", "InputSelectedOff0", "InputSelectedOff1",
                              "InputSelectedOff2", "InputStaticPressure", "InputPressureSetting", "InputTotalPressure",
                              "InputTotalTemperature", "InputAngleOfAttack", "InputSideSlipAngle",
                              "InputMaximumAirspeed", "InputMaximumMachNumber", "InputMachToSpeed"})
        rows.push_back({input, "zvgetinput<double>"});
    // These 19 named outputs, followed by the 3 numbered ones, make the 22 outputs.
    for (const char* output :
         {"OutputTotalAirTemperature", "OutputAngleOfAttack", "OutputSideSlipAngle", "OutputMachNumber",
          "OutputIndicatedAirspeed", "OutputCalibratedAirspeed", "OutputCalibratedAirspeedTrend",
          "OutputEquivalentAirspeed", "OutputStaticAirTemperature", "OutputStaticDensity", "OutputSpeedOfSound",
          "OutputTrueAirspeed", "OutputAltitude", "OutputAltitudeTrend", "OutputMaximumMachNumber",
          "OutputMaximumAirspeed", "OutputMachToSpeed", "OutputOverspeed", "OutputMachToIndicatedAirspeed"})
        rows.push_back({output, "float64()"});
    // Gives OutputAvailable0, OutputAvailable1 and OutputAvailable2, appended last.
    AddNumbered(rows, "OutputAvailable", "", 3, "float64()");
    return rows;
}

// Body first, then 9 inputs, grouped by kind rather than by index. Next come 8 vector outputs, 27
// scalar outputs and 9 availability flags, 54 rows in all.
std::vector<property_row> InertialReferenceProperties()
{
    std::vector<property_row> rows = {{"Body", "pointer"}};
    // All three InputEnable entries come before any InputSelectedAttitudeOff entry. The same holds
    // for the next group.
    AddNumbered(rows, "InputEnable", "", 3, "zvgetinput<double>");
    AddNumbered(rows, "InputSelectedAttitudeOff", "", 3, "zvgetinput<double>");
    AddNumbered(rows, "InputSelectedNavigationOff", "", 3, "zvgetinput<double>");
    for (const char* output : {"OutputPosition", "OutputVelocity", "OutputUp", "OutputX", "OutputY", "OutputZ",
                               "OutputAcceleration", "OutputGravitation"})
        rows.push_back({output, "vector3_float64()"});
    for (const char* output :
         {"OutputPRate", "OutputQRate", "OutputRRate", "OutputAccelerationX", "OutputAccelerationY",
          "OutputAccelerationZ", "OutputAccelerationUp", "OutputGravitationX", "OutputGravitationY",
          "OutputGravitationZ", "OutputPitchRate", "OutputRollRate", "OutputYawRate", "OutputPitchAngle",
          "OutputBankAngle", "OutputDeclination", "OutputMagneticHeading", "OutputTrueHeading", "OutputHeading",
          "OutputHeadingIsTrueNorth", "OutputLatitude", "OutputLongitude", "OutputTrueTrackAngle",
          "OutputMagneticTrackAngle", "OutputFlightPathAngle", "OutputDriftAngle", "OutputGroundSpeed"})
        rows.push_back({output, "float64()"});
    // Each availability kind has three numbered flags, 0 to 2, listed kind by kind.
    AddNumbered(rows, "OutputAttitudeAvailable", "", 3, "float64()");
    AddNumbered(rows, "OutputNorthAvailable", "", 3, "float64()");
    AddNumbered(rows, "OutputPositionAvailable", "", 3, "float64()");
    return rows;
}

// Output names as the receiver spells them.
std::vector<property_row> SatelliteNavigationProperties()
{
    // 10 rows: the body, one input and 8 outputs. The names are compared as exact strings, letter
    // for letter.
    std::vector<property_row> rows = {{"Body", "pointer"}, {"InputEnable", "zvgetinput<double>"}};
    for (const char* output : {"OutputDeclination", "OutputTrueTrack", "OutputMagneticTrack", "OutputGroundSpeed",
                               "OutputAltitude", "OutputLongitute", "OutputLatitute", "OutputFigureOfMerit"})
        rows.push_back({output, "float64()"});
    return rows;
}

// The route-guidance receiver: its body, then 23 outputs.
std::vector<property_row> GpsNavProperties()
{
    std::vector<property_row> rows = {{"Body", "pointer"}};
    // Each output carries a flag instead of a type string. The flag true gives "string8()" and
    // false gives "float64()". For example, OutputFromIdentifier maps to string8() and
    // OutputSubmode to float64().
    const struct
    {
        const char* name;
        bool text;
    } outputs[] = {{"OutputRouteAvailable", false},
                   {"OutputSubmode", false},
                   {"OutputFromIdentifier", true},
                   {"OutputToIdentifier", true},
                   {"OutputApproachRunwayIdentifier", true},
                   {"OutputApproachIdentifier", true},
                   {"OutputApproachType", false},
                   {"OutputApproachTypeText", true},
                   {"OutputDestinationSet", false},
                   {"OutputRemainingDistance", false},
                   {"OutputEstimatedTimeEnroute", false},
                   {"OutputEstimatedTimeArrival", false},
                   {"OutputNextWaypointIdentifier", true},
                   {"OutputNextWaypointDistance", false},
                   {"OutputNextWaypointTime", false},
                   {"OutputNextWaypointTrack", false},
                   {"OutputNextWaypointBearing", false},
                   {"OutputDesiredTrack", false},
                   {"OutputLateralDeviation", false},
                   {"OutputLateralSpeed", false},
                   {"OutputLateralDeviationAvailable", false},
                   {"OutputVerticalDeviation", false},
                   {"OutputVerticalDeviationAvailable", false}};
    // Keeps the table's order, so the 23 outputs follow Body in the order listed above.
    for (const auto& output : outputs)
        rows.push_back({output.name, output.text ? "string8()" : "float64()"});
    return rows;
}

// The PERF CLB page: the phase text, 20 number inputs, then its 5 outputs.
std::vector<property_row> PerformanceClimbProperties()
{
    // The only text input on this page comes first. All the number inputs follow it.
    std::vector<property_row> rows = {{"InputFlightPhaseFMGC", "zvgetinput<zvstring>"}};
    for (const char* input :
         {"InputCostIndex", "InputCostIndexManual", "InputTransitionAltitude", "InputTransitionAltitudeManuallySet",
          "InputDestinationTime", "InputDestinationEFOB", "InputPredictTo", "InputManagedAirspeed",
          "InputManagedMachNumber", "InputManagedTime", "InputManagedDistance", "InputPreselectedAirspeed",
          "InputManagedModeActive", "InputSelectedAirspeed", "InputSelectedMachNumber", "InputSelectedTime",
          "InputSelectedDistance", "InputExpeditedModeActive", "InputExpeditedTime", "InputExpeditedDistance"})
        rows.push_back({input, "zvgetinput<double>"});
    // The five events are outputs of type zvsetoutput<double>, after every input.
    for (const char* output : {"EventActivateApproachPhase", "EventSetPredictToAltitude", "EventResetPredictToAltitude",
                               "EventPreselectAirspeed", "EventSetCostIndex"})
        rows.push_back({output, "zvsetoutput<double>"});
    return rows;
}

// The PERF APPR page: the phase text, 18 inputs with the approach identifier among them, then
// its 12 outputs.
std::vector<property_row> PerformanceApproachProperties()
{
    // Phase text first, then 18 inputs and 12 events, 31 rows.
    std::vector<property_row> rows = {{"InputFlightPhaseFMGC", "zvgetinput<zvstring>"}};
    // The name is turned into a std::string before the comparison. Comparing two const char* with
    // == would compare addresses, not text. InputApproachIdentifier is the only input of this page
    // typed zvgetinput<zvstring>.
    for (const char* input : {"InputQNH", "InputTemperature", "InputWindMagneticHeading", "InputWindSpeed",
                              "InputTransitionLevel", "InputTransitionLevelManual", "InputVLS", "InputVFlapRetraction",
                              "InputVSlatRetraction", "InputVClean", "InputVApproach", "InputVApproachManual",
                              "InputApproachIdentifier", "InputMDA", "InputDH", "InputMDASet", "InputDHSet",
                              "InputLandingFlap"})
        rows.push_back({input, input == std::string("InputApproachIdentifier") ? "zvgetinput<zvstring>"
                                                                              : "zvgetinput<double>"});
    for (const char* output :
         {"EventSetDestinationPressure", "EventSetDestinationTemperature", "EventSetDestinationWindDirection",
          "EventSetDestinationWindSpeed", "EventSetLandingFlap", "EventSetTransitionLevel", "EventResetTransitionLevel",
          "EventSetApproachSpeed", "EventSetBaro", "EventSetRadio", "EventResetBaro", "EventResetRadio"})
        rows.push_back({output, "zvsetoutput<double>"});
    return rows;
}

// The PERF GO AROUND page: the phase text and the activation output first, then the speeds, the
// altitudes and their manual flags, then the events that set and reset the altitudes.
std::vector<property_row> PerformanceGoAroundProperties()
{
    // 2 + 3 + 6 + 6 = 17 rows. The activation event sits before the inputs here, unlike on the
    // other performance pages.
    std::vector<property_row> rows = {{"InputFlightPhaseFMGC", "zvgetinput<zvstring>"},
                                      {"EventActivateApproachPhase", "zvsetoutput<double>"}};
    for (const char* input : {"InputVFlapRetraction", "InputVSlatRetraction", "InputVClean"})
        rows.push_back({input, "zvgetinput<double>"});
    const char* const altitudes[] = {"ThrustReductionAltitude", "AccelerationAltitude",
                                     "EngineOutAccelerationAltitude"};
    // The suffix is the outer loop, so the three plain altitudes come first and the three Manual
    // ones after them. The order is InputThrustReductionAltitude, InputAccelerationAltitude,
    // InputEngineOutAccelerationAltitude, then the same three with "Manual" added.
    for (const char* suffix : {"", "Manual"})
        for (const char* altitude : altitudes)
            rows.push_back({std::string("Input") + altitude + suffix, "zvgetinput<double>"});
    // All three EventSet altitudes come before the three EventReset ones.
    for (const char* kind : {"EventSet", "EventReset"})
        for (const char* altitude : altitudes)
            rows.push_back({std::string(kind) + altitude, "zvsetoutput<double>"});
    return rows;
}

// The RADIO NAV page: per receiver identifier, frequency, auto-tuning and course inputs, then the
// events that tune and clear.
std::vector<property_row> RadioNavigationProperties()
{
    std::vector<property_row> rows;
    // The course flag marks receivers that also register course inputs and course events.
    const struct
    {
        const char* receiver;
        bool course;
    } receivers[] = {{"VOR1", true}, {"VOR2", true}, {"ILS", true}, {"ADF1", false}, {"ADF2", false}};
    for (const auto& r : receivers)
    {
        const std::string input = std::string("Input") + r.receiver;
        rows.push_back({input + "Identifier", "zvgetinput<zvstring>"});
        // A receiver without a course skips every value whose name contains "Course". VOR1 gets
        // Identifier, Frequency, AutoTuned, Course and CourseSet, 5 rows. ADF1 gets only
        // Identifier, Frequency and AutoTuned, 3 rows. Inputs total 3 × 5 + 2 × 3 = 21.
        for (const char* value : {"Frequency", "AutoTuned", "Course", "CourseSet"})
            if (r.course || std::string(value).find("Course") == std::string::npos)
                rows.push_back({input + value, "zvgetinput<double>"});
    }
    // The kind is the outer loop, so all five frequency events precede the five identifier events.
    for (const char* kind : {"Frequency", "Identifier"})
        for (const auto& r : receivers)
            rows.push_back({std::string("EventSet") + r.receiver + kind, "zvsetoutput<double>"});
    // Only the three receivers with a course get set-course events. The names are repeated here
    // rather than taken from the flag.
    for (const char* course : {"VOR1", "VOR2", "ILS"})
        rows.push_back({std::string("EventSet") + course + "Course", "zvsetoutput<double>"});
    // Every receiver gets a clear-frequency event. The total is 21 + 10 + 3 + 5 + 3 = 42 rows.
    for (const auto& r : receivers)
        rows.push_back({std::string("EventClear") + r.receiver + "Frequency", "zvsetoutput<double>"});
    for (const char* course : {"VOR1", "VOR2", "ILS"})
        rows.push_back({std::string("EventClear") + course + "Course", "zvsetoutput<double>"});
    return rows;
}

std::vector<property_row> RadioManagementUnitProperties()
{
    // Seven configuration properties, which are plain values and not inputs or actions.
    std::vector<property_row> rows = {{"Pages", "list_pointer"},         {"SelectSwap", "bool"},
                                      {"DefaultElement", "int32"},       {"SelectedElement", "int32"},
                                      {"SelectedPage", "int32"},         {"TimeOutNoAction", "float64"},
                                      {"TimeOutAfterStep", "float64"}};
    // These six input names are plain string8 properties. Only InputEnable, next, is a zvgetinput.
    for (const char* name : {"InputPage", "InputSelect", "InputStep", "InputSwap", "InputClear", "InputDigit"})
        rows.push_back({name, "string8"});
    rows.push_back({"InputEnable", "zvgetinput<double>"});
    // Twelve actions, then two outputs: 7 + 6 + 1 + 12 + 2 = 28 rows.
    for (const char* action : {"SelectPage", "TogglePage", "NextPage", "SelectElement", "ToggleSelectedElement",
                               "NextElement", "NextElementWithRollOver", "Step", "Swap", "SetDigit", "ClearDigit",
                               "Reset"})
        rows.push_back({action, "void(float64)"});
    rows.push_back({"OutputPage", "float64()"});
    rows.push_back({"OutputCursor", "float64()"});
    return rows;
}

// The PERF CRZ page: the enroute inputs with the cabin rate, no selected time or distance.
std::vector<property_row> PerformanceCruiseProperties()
{
    // Phase text, then 17 inputs and 5 events, 23 rows.
    std::vector<property_row> rows = {{"InputFlightPhaseFMGC", "zvgetinput<zvstring>"}};
    for (const char* input :
         {"InputCostIndex", "InputCostIndexManual", "InputTransitionAltitude", "InputTransitionAltitudeManuallySet",
          "InputDestinationTime", "InputDestinationEFOB", "InputPredictTo", "InputManagedAirspeed",
          "InputManagedMachNumber", "InputManagedTime", "InputManagedDistance", "InputPreselectedAirspeed",
          "InputManagedModeActive", "InputSelectedAirspeed", "InputSelectedMachNumber", "InputDescentCabinRate",
          "InputDescentCabinRateManual"})
        rows.push_back({input, "zvgetinput<double>"});
    for (const char* output : {"EventActivateApproachPhase", "EventPreselectAirspeed", "EventSetDescentCabinRate",
                               "EventResetDescentCabinRate", "EventSetCostIndex"})
        rows.push_back({output, "zvsetoutput<double>"});
    return rows;
}

// The PERF DES page: no PRESEL; the managed Mach and speed with their hand-entered flags.
std::vector<property_row> PerformanceDescentProperties()
{
    // Phase text, then 18 inputs and 6 events, 25 rows.
    std::vector<property_row> rows = {{"InputFlightPhaseFMGC", "zvgetinput<zvstring>"}};
    for (const char* input :
         {"InputCostIndex", "InputCostIndexManual", "InputTransitionAltitude", "InputTransitionAltitudeManuallySet",
          "InputDestinationTime", "InputDestinationEFOB", "InputPredictTo", "InputManagedAirspeed",
          "InputManagedMachNumber", "InputManagedAirspeedManual", "InputManagedMachNumberManual", "InputManagedTime",
          "InputManagedDistance", "InputManagedModeActive", "InputSelectedAirspeed", "InputSelectedMachNumber",
          "InputSelectedTime", "InputSelectedDistance"})
        rows.push_back({input, "zvgetinput<double>"});
    for (const char* output : {"EventActivateApproachPhase", "EventSetPredictToAltitude", "EventResetPredictToAltitude",
                               "EventSetCostIndex", "EventSetManagedAirspeed", "EventSetManagedMachNumber"})
        rows.push_back({output, "zvsetoutput<double>"});
    return rows;
}

// The PERF TAKE OFF page: the phase, the take-off values and altitudes with their manual marks,
// then its events.
std::vector<property_row> PerformanceTakeoffProperties()
{
    // Phase text, 7 number inputs, the runway text input, 13 more number inputs, then 19 events,
    // 41 rows. The runway identifier is placed between the two number groups.
    std::vector<property_row> rows = {{"InputFlightPhaseFMGC", "zvgetinput<zvstring>"}};
    for (const char* input : {"InputV1", "InputV2", "InputVR", "InputVFlapRetraction", "InputVSlatRetraction",
                              "InputVClean", "InputTakeoffDataUplinkAvailable"})
        rows.push_back({input, "zvgetinput<double>"});
    rows.push_back({"InputRunwayIdentifier", "zvgetinput<zvstring>"});
    for (const char* input :
         {"InputTakeOffShift", "InputTakeOffFlaps", "InputTakeOffTrim", "InputTakeOffDerate", "InputFlexibleTemperature",
          "InputTransitionAltitude", "InputAccelerationAltitude", "InputThrustReductionAltitude",
          "InputEngineOutAccelerationAltitude", "InputTransitionAltitudeManual", "InputAccelerationAltitudeManual",
          "InputThrustReductionAltitudeManual", "InputEngineOutAccelerationAltitudeManual"})
        rows.push_back({input, "zvgetinput<double>"});
    for (const char* output :
         {"EventSetV1", "EventSetVR", "EventSetV2", "EventClearV1", "EventClearVR", "EventClearV2",
          "EventSetTakeOffFlaps", "EventSetTakeOffTrim", "EventSetTakeoffShift", "EventSetFlexibleTemperature",
          "EventSetDeratedTakeoff", "EventSetTransitionAltitude", "EventSetThrustReductionAltitude",
          "EventSetAccelerationAltitude", "EventSetEngineOutAccelerationAltitude", "EventResetTransitionAltitude",
          "EventResetThrustReductionAltitude", "EventResetAccelerationAltitude",
          "EventResetEngineOutAccelerationAltitude"})
        rows.push_back({output, "zvsetoutput<double>"});
    return rows;
}

std::vector<property_row> ProgressProperties()
{
    // Phase text, then 8 number inputs, 9 rows.
    std::vector<property_row> rows = {{"InputFlightPhaseFMGC", "zvgetinput<zvstring>"}};
    for (const char* input : {"InputTransitionAltitude", "InputCruiseAltitude", "InputOptimumCruiseAltitude",
                              "InputRecommendedMaximumAltitude", "InputVerticalDeviation", "InputGPSPrimary",
                              "InputRequiredAccuracy", "InputEstimatedAccuracy"})
        rows.push_back({input, "zvgetinput<double>"});
    return rows;
}

// Ten inputs of GPS1, then the same ten of GPS2.
std::vector<property_row> GpsMonitorProperties()
{
    // The receiver is the outer loop. This gives InputGPS1Longitude through InputGPS1Satellite,
    // then InputGPS2Longitude onward, 20 rows.
    std::vector<property_row> rows;
    for (const char* receiver : {"GPS1", "GPS2"})
        for (const char* input : {"Longitude", "Latitude", "Available", "TrueTrack", "Time", "GroundSpeed", "Merit",
                                  "Altitude", "Mode", "Satellite"})
            rows.push_back({std::string("Input") + receiver + input, "zvgetinput<double>"});
    return rows;
}

// The function-local static is built once, on the first call, and both tests share it by
// reference. An empty property list asserts that the type registers nothing of its own. The order
// of the rows only affects the order in which they are checked.
const std::vector<type_row>& FlightManagementTypes()
{
    // Rows in the display_menu_element family pass kRoot<display_menu_element>, because they are
    // created through that class and not through zvuniverse. display_menu_element itself has a
    // null parent, so it must report no base.
    static const std::vector<type_row> rows = {
        {"control_display_page", "zvuniverse",
         {{"Identifier", "string8"}, {"HeaderText", "string8"}, {"HeaderStyle", "int32"}}},
        {"control_display_unit", "zvuniverse", UnitProperties()},
        {"mcdu_a320", "control_display_unit", McduProperties()},
        {"control_display_page_douplicate_navaids", "control_display_page", {}},
        {"control_display_page_new_navaid", "control_display_page", {}},
        {"mcdu_a320_page_radio_navigation", "control_display_page", RadioNavigationProperties()},
        {"mcdu_a320_page_flight_plan", "control_display_page",
         {{"FlightManagementSystem", "pointer"}, {"OutputScroll", "float64()"}}},
        {"mcdu_a320_page_secondary_flight_plan", "mcdu_a320_page_flight_plan", {}},
        {"mcdu_a320_page_direct_to", "control_display_page", {{"FlightManagementSystem", "pointer"}}},
        {"display_menu_element", nullptr,
         {{"X", "int32"}, {"Y", "int32"}, {"AlignRight", "bool"}, {"StyleID", "int32"}},
         kRoot<display_menu_element>},
        {"display_menu_element_constant_text", "display_menu_element", {{"Value", "string8"}},
         kRoot<display_menu_element>},
        {"display_menu_element_value", "display_menu_element", ValueItemProperties(), kRoot<display_menu_element>},
        {"control_display_field_text", "display_menu_element_value", {{"Leading", "int32"}},
         kRoot<display_menu_element>},
        {"control_display_field_location", "display_menu_element_value", {}, kRoot<display_menu_element>},
        {"control_display_field_int", "display_menu_element_value",
         {{"Scaling", "float64"}, {"Offset", "float64"}, {"Leading", "int32"}, {"FillZeros", "bool"}},
         kRoot<display_menu_element>},
        {"control_display_field_crs", "control_display_field_int", {}, kRoot<display_menu_element>},
        {"control_display_field_flight_level", "control_display_field_int", {}, kRoot<display_menu_element>},
        {"control_display_field_time", "control_display_field_int", {}, kRoot<display_menu_element>},
        {"control_display_field_int_rounded", "control_display_field_int",
         {{"RoundDigits", "int32"}, {"ForceSign", "bool"}}, kRoot<display_menu_element>},
        {"control_display_field_zvfloatq", "control_display_field_int", {{"Decimals", "int32"}, {"ForceSign", "bool"}},
         kRoot<display_menu_element>},
        {"control_display_field_trim", "control_display_field_zvfloatq", {}, kRoot<display_menu_element>},
        {"airdata_computer", "zvuniverse", AirdataComputerProperties()},
        {"inertial_reference_system", "zvuniverse", InertialReferenceProperties()},
        {"satellite_navigation_system", "zvuniverse", SatelliteNavigationProperties()},
        {"flight_management_system", "zvuniverse", FlightManagementSystemRows<property_row>()},
        {"gps_nav", "zvuniverse", GpsNavProperties()},
        {"mcdu_a320_page_performance_takeoff", "control_display_page", PerformanceTakeoffProperties()},
        {"mcdu_a320_page_performance_climb", "control_display_page", PerformanceClimbProperties()},
        {"mcdu_a320_page_performance_approach", "control_display_page", PerformanceApproachProperties()},
        {"mcdu_a320_page_performance_goaround", "control_display_page", PerformanceGoAroundProperties()},
        {"mcdu_a320_page_performance_cruise", "control_display_page", PerformanceCruiseProperties()},
        {"mcdu_a320_page_performance_descent", "control_display_page", PerformanceDescentProperties()},
        {"mcdu_a320_page_closest_airports", "control_display_page", {{"FlightManagementSystem", "pointer"}}},
        {"mcdu_a320_page_progress", "control_display_page", ProgressProperties()},
        {"mcdu_a320_page_gps_monitor", "control_display_page", GpsMonitorProperties()},
        {"mcdu_a320_page_irs_init", "control_display_page", {}},
        {"mcdu_a320_page_data_index", "control_display_page", {}},
        {"mcdu_a320_page_secondary_index", "control_display_page", {{"FlightManagementSystem", "pointer"}}},
        {"mcdu_a320_page_data_status", "control_display_page", {}},
        {"mcdu_a320_page_menu", "control_display_page", {}},
        {"mcdu_a320_page_atc_menu", "control_display_page", {}},
        {"mcdu_a320_page_init", "control_display_page",
         {{"FlightManagementSystem", "pointer"}, {"InputEnginesStarted", "zvgetinput<double>"}}},
        {"mcdu_a320_page_secondary_init", "mcdu_a320_page_init", {}},
        {"mcdu_a320_page_init_fuel_prediction", "control_display_page", {{"FlightManagementSystem", "pointer"}}},
        {"mcdu_a320_page_fuel_prediction", "control_display_page", {{"FlightManagementSystem", "pointer"}}},
        {"radio", "zvuniverse",
         {{"Body", "pointer"},
          {"InputEnable", "zvgetinput<double>"},
          {"InputFrequency", "zvgetinput<double>"},
          {"OutputStrength", "float64()"},
          {"OutputIdentifier", "string8()"}}},
        {"radio_management_element", "zvuniverse",
         {{"CanStaySelected", "bool"},
          {"InputEnable", "zvgetinput<double>"},
          {"EventSelect", "zvsetoutput<double>"},
          {"EventStep", "zvsetoutput<double>"},
          {"EventSwap", "zvsetoutput<double>"},
          {"EventSetDigit", "zvsetoutput<double>"},
          {"EventClearDigit", "zvsetoutput<double>"}}},
        {"radio_management_page", "zvuniverse",
         {{"Fields", "list_radio_management_element"}, {"InputEnable", "zvgetinput<double>"}}},
        {"radio_management_unit", "zvuniverse", RadioManagementUnitProperties()},
        {"ifis_proline21_pfd", "zvuniverse",
         {{"InputEnable", "zvgetinput<double>"},
          {"EventElapsedTime", "zvsetoutput<double>"},
          {"OutputWaypointSymbolsActive", "float64()"},
          {"OutputVORSymbolsActive", "float64()"},
          {"OutputNDBSymbolsActive", "float64()"},
          {"OutputAiportSymbolsActive", "float64()"}}},
    };
    return rows;
}

// One test walks every row. It creates the type by name through the row's root, then checks the
// object's own type info, its name, its single base, and each of its own properties in order.
TEST(FlightManagementTypes, EachTypeIsCreatedByNameWithItsProperties)
{
    for (const type_row& row : FlightManagementTypes())
    {
        // Every row runs inside one test, so failures are labelled with the type name.
        SCOPED_TRACE(row.type);
        // The root's factory builds a descendant from the name. The result carries both the object
        // and the type it was made as.
        const zvtyped_pointer made = row.root.type()->CreateObjectByName(zvstring(row.type));
        ASSERT_NE(made.object, nullptr);
        // The object is owned right after the null check. Any later ASSERT that returns from the
        // test still deletes it, through the root's destroy.
        std::unique_ptr<void, void (*)(void*)> element(made.object, row.root.destroy);
        zvtypeinfo* type = row.root.type_of(element.get());
        // The object's own answer must be the very same type info pointer the factory reported,
        // not just one with the same name.
        EXPECT_EQ(type, made.type);
        EXPECT_EQ(zvtest::Narrow(zvstring(type->name)), row.type);
        // A root row expects no bases. Any other row needs exactly one base, and a second base
        // fails the ASSERT before the name is read.
        if (row.parent == nullptr)
            EXPECT_EQ(type->bases.count, 0);
        else
        {
            ASSERT_EQ(type->bases.count, 1);
            EXPECT_EQ(zvtest::Narrow(zvstring(type->bases.items[0]->name)), row.parent);
        }
        const zvslist<zv2propertyinfo*>& list = type->properties;
        // The count is checked before the loop indexes list.items, so a short list never gets read
        // past its end. The size is cast to int64 to match count.
        ASSERT_EQ(list.count, int64(row.properties.size()));
        for (size_t i = 0; i < row.properties.size(); ++i)
        {
            EXPECT_EQ(zvtest::Narrow(zvstring(list.items[i]->name)), row.properties[i].name);
            // The property name is streamed with the failure, so a mismatched type says which
            // entry it belongs to.
            EXPECT_EQ(zvtest::Narrow(list.items[i]->GetTypeName()), row.properties[i].type) << row.properties[i].name;
        }
    }
}

// What a description sees of a type: the properties of its bases first, then its own.
std::vector<property_row> VisibleProperties(const zvtypeinfo* type)
{
    // Follows only the first base, and recursion ends at a type with no bases. For mcdu_a320 this
    // gives zvuniverse's properties, then control_display_unit's 45, then mcdu_a320's 18.
    std::vector<property_row> rows;
    if (type->bases.count > 0)
        rows = VisibleProperties(type->bases.items[0]);
    for (zv2propertyinfo* property : type->properties)
        rows.push_back({zvtest::Narrow(zvstring(property->name)), zvtest::Narrow(property->GetTypeName())});
    return rows;
}

// Lets the test compare std::vector<property_row> with ==, which compares element by element. It
// is found because it sits in the same namespace as property_row.
bool operator==(const property_row& a, const property_row& b) { return a.name == b.name && a.type == b.type; }

TEST(FlightManagementTypes, TheMcduHasTheUnitsPropertiesFollowedByItsOwn)
{
    // The root's part is read from the registry rather than written out, so only the unit's and
    // the mcdu's parts are fixed in this file.
    std::vector<property_row> expected = VisibleProperties(zvuniverse::StaticTypeInfo());
    for (const std::vector<property_row>& part : {UnitProperties(), McduProperties()})
        expected.insert(expected.end(), part.begin(), part.end());
    const auto element = fm_test::Created<zvuniverse>("mcdu_a320");
    ASSERT_NE(element, nullptr);
    const std::vector<property_row> visible = VisibleProperties(element->GetTypeInfo());
    // The whole sequence must match: the same length, the same names and types, in base-first
    // order.
    EXPECT_TRUE(visible == expected);
    // Every visible name, including those inherited from zvuniverse and control_display_unit, must
    // be found by FindProperty on the mcdu's type.
    for (const property_row& row : expected)
        EXPECT_NE(element->GetTypeInfo()->FindProperty(zvstring(row.name.c_str())), nullptr) << row.name;
}
}  // namespace
