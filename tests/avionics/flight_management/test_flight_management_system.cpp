// The flight management element: its defaults, the fixed fuel plan, the crew entries through the
// registered actions with their rounding and manual marks, the text and speed outputs, the state
// interface, and a model that gives every setting.
#include "avionics/cockpit/instrument_descriptions.h"
#include "avionics/flight_management/fms/flight_management_system.h"
#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/zvtest_simulation.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// Named: the suite's sources are compiled together.
namespace fms_test
{
using fms = flight_management_system;

// Expectations use the element's own conversion factors, so they match its results exactly under
// EXPECT_EQ. For example, 150 * kKnot is the default initial climb speed in the element's units.
constexpr float64 kKnot = fms::kKnot;
constexpr float64 kFoot = fms::kFoot;
// Returned when an output is missing, so any comparison against it also fails, because NaN equals
// nothing. The discrete-state test also feeds it in as an input.
constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
// Speed of sound at the standard sea level, as the calibrated airspeed conversions take it.
const float64 kSeaLevelSound = std::sqrt(402.455316 * 288.15);

// Looks the property up by name in the type's static registry. Callers cast the result, so a
// missing name and a wrong signature both end as a null pointer.
zv2propertyinfo* Property(const std::string& name)
{
    return fms::StaticTypeInfo()->FindProperty(zvstring(name.c_str()));
}

// Registered outputs and actions called by name, as a link would call them.
float64 Value(fms& element, const std::string& name)
{
    // The cast checks two things at once: that a property has this name, and that it is a float64
    // getter. A property registered with another signature fails the test instead of being called
    // wrongly.
    auto* property = dynamic_cast<zv2propertyinfo_member_function<float64>*>(Property(name));
    if (!property)
    {
        ADD_FAILURE() << "no float64 output " << name;
        return kNaN;
    }
    // Calls the getter with the element as its object, the same way a link reads an output.
    return property->callback(&element);
}

std::string Text(fms& element, const std::string& name)
{
    auto* property = dynamic_cast<zv2propertyinfo_member_function<zvstring>*>(Property(name));
    if (!property)
    {
        ADD_FAILURE() << "no string output " << name;
        // "?" matches none of the expected texts, including the empty ones. A missing string
        // output therefore fails even where "" is expected.
        return "?";
    }
    return zvtest::Narrow(property->callback(&element));
}

void Call(fms& element, const std::string& name, float64 argument)
{
    // Actions are void member functions that take one float64. Actions with no use for the
    // argument, such as the resets, are still called with 0.
    auto* property = dynamic_cast<zv2propertyinfo_member_function_void<float64>*>(Property(name));
    if (!property)
    {
        ADD_FAILURE() << "no action " << name;
        return;
    }
    property->callback(&element, argument);
}

// Copies the three components into a std::vector. One EXPECT_EQ then compares all of them and
// prints them on failure.
std::vector<float64> Components(const zvvector3d& v) { return {v.x, v.y, v.z}; }

// Sets the internal phase and the FlightPhase setting together, so a test starts in a consistent
// state. The action tests then check that the two still agree after each call.
void SetPhase(fms& element, int32 phase)
{
    element.phase = phase;
    element.FlightPhase = uint32(phase);
}

using named_value = std::pair<std::string, float64>;

// Compares exactly, not within a tolerance. Each expected value must come out of the same
// arithmetic the element does, for example 3281 * kFoot rather than a rounded metre figure.
void ExpectValues(fms& element, const std::vector<named_value>& expected)
{
    for (const named_value& row : expected)
        EXPECT_EQ(Value(element, row.first), row.second) << row.first;
}

// The altitude entries by the stem of their action and output names.
const char* const kAltitudeNames[] = {
    "AccelerationAltitude",         "EngineOutAccelerationAltitude",         "ThrustReductionAltitude",
    "GoAroundAccelerationAltitude", "GoAroundEngineOutAccelerationAltitude", "GoAroundThrustReductionAltitude",
    "TransitionAltitude",           "TransitionLevel",
};

// Checks a fresh element without Initialise, covering the output defaults and the fuel plan
// figures.
TEST(FlightManagementSystem, ANewElementReportsItsDefaultsAndTheFixedFuelPlan)
{
    fms element;
    // The fuel figures fit together. Takeoff mass 56600 is zero fuel mass 49000 plus block fuel
    // 7800 less taxi fuel 200. Landing mass 54900 is takeoff mass less trip fuel 1700. Extra fuel
    // 3800 is block fuel less taxi, trip, reserve, alternate and final fuel. Minimum destination
    // fuel 2100 is alternate 1200 plus final 800 plus reserve 100.
    ExpectValues(element, {
                              {"OutputFlightPhase", 0},
                              {"OutputCostIndex", 20},
                              {"OutputCostIndexManual", 0},
                              {"OutputCruiseAltitude", 3048},
                              {"OutputOptimumCruiseAltitude", 3048},
                              {"OutputRecommendedMaximumAltitude", 3048},
                              {"OutputPredictToAltitude", -1},
                              {"OutputFuelCalculated", 1},
                              {"OutputExtraTime", 5400},
                              {"OutputRequiredAccuracy", 1852},
                              {"OutputEstimatedAccuracy", 18.52},
                              {"OutputReferenceSpeed", 0},
                              {"OutputEstimatedFuelArrival", 0},
                              {"OutputTopOfClimbTimeExpedite", 0},
                              {"OutputEndOfDescentTimeExpedite", 0},
                              {"OutputRouteAvailable", 1},
                              {"OutputSubmode", 1},
                              {"OutputDestinationSet", 0},
                              {"OutputDestinationPressure", 0},
                              {"OutputDestinationWindDirection", -1},
                              {"OutputDestinationWindSpeed", -1},
                              {"OutputLandingFlap", fms::kDefaultLandingFlap},
                              {"OutputInitialClimbSpeed", 150 * kKnot},
                              {"OutputApproachAirspeed", 140 * kKnot},
                              {"OutputManagedAirspeed", 250 * kKnot},
                              {"OutputManagedMachNumber", 0.75},
                              {"OutputAccelerationAltitude", 1500 * kFoot},
                              {"OutputTransitionLevel", 18000 * kFoot},
                              {"OutputTransitionAltitudeManual", 0},
                              // The fuel plan and its derived figures.
                              {"OutputExtraFuel", 3800},
                              {"OutputTakeoffMass", 56600},
                              {"OutputLandingMass", 54900},
                              {"OutputGrossMass", 49000},
                              {"OutputZeroFuelMass", 49000},
                              {"OutputZeroFuelCenterOfGravity", 0.3},
                              {"OutputCenterOfGravity", 0.3},
                              {"OutputBlockFuel", 7800},
                              {"OutputBlockFuelManual", 1},
                              {"OutputTaxiFuel", 200},
                              {"OutputTaxiFuelManual", 0},
                              {"OutputTripFuel", 1700},
                              {"OutputTripTime", 2700},
                              {"OutputReserveFuel", 100},
                              {"OutputReserveFuelManual", 0},
                              {"OutputReserveFuelFraction", 0.05},
                              {"OutputReserveFuelFractionManual", 1},
                              {"OutputAlternateFuel", 1200},
                              {"OutputAlternateFuelManual", 1},
                              {"OutputAlternateTime", 0},
                              {"OutputAlternateTimeManual", 0},
                              {"OutputFinalFuel", 800},
                              {"OutputFinalFuelManual", 0},
                              {"OutputFinalTime", 1800},
                              {"OutputFinalTimeManual", 1},
                              {"OutputMinimumDestinationFuelOnBoard", 2100},
                              {"OutputMinimumDestinationFuelOnBoardManual", 0},
                              {"OutputTripWind", 0},
                              {"OutputTripWindManual", 0},
                          });
    // Pairs each string output with its expected default text. Empty texts are listed as well, so
    // an output that returns something instead of nothing fails.
    const struct
    {
        const char* output;
        const char* text;
    } texts[] = {
        {"OutputFlightPhaseName", "PRE"},  {"OutputFlightNumber", "ZEPHANE"}, {"OutputAlternateIdentifier", "NONE"},
        {"OutputCompanyRouteName", "NONE"}, {"OutputToIdentifier", ""},        {"OutputApproachTypeText", ""},
        {"OutputNextWaypointIdentifier", ""},
    };
    for (const auto& t : texts)
        EXPECT_EQ(Text(element, t.output), t.text) << t.output;

    // Kept as given; nothing computes with them.
    ASSERT_EQ(element.FlapClMaxAreaMap.Count(), 2);
    // The second entry's first component is 35 degrees converted to radians.
    EXPECT_EQ(Components(element.FlapClMaxAreaMap[0]), (std::vector<float64>{0, 1.1, 0}));
    EXPECT_EQ(Components(element.FlapClMaxAreaMap[1]), (std::vector<float64>{35 * zvmath::kPi / 180, 2.6, 0}));
    EXPECT_EQ(element.GlideRatio, 91.44 / 1852);

    // Gross mass follows the fuel-on-board input: 49000 zero fuel mass plus 5000 fuel gives 54000.
    element.InputFuelOnBoard.SetConstant(5000);
    EXPECT_EQ(Value(element, "OutputGrossMass"), 54000);
    // SetGrossWeight with 90000 leaves the gross, takeoff and landing masses as they were. The
    // gross mass keeps following the fuel input, not this action.
    Call(element, "SetGrossWeight", 90000);
    ExpectValues(element, {{"OutputGrossMass", 54000}, {"OutputTakeoffMass", 56600}, {"OutputLandingMass", 54900}});
}

// Describes one action test: the actions called first, the action under test with its argument,
// the outputs expected afterwards, and the phase to start in.
struct action_case
{
    std::string name;
    std::vector<named_value> before;  // actions called first
    std::string action;
    float64 argument;
    std::vector<named_value> expected;
    // Most cases run in preflight. The cases that check phase-dependent effects override this.
    int32 phase = fms::phase_preflight;
};

std::vector<action_case> ActionCases()
{
    // Clearing thresholds, as these cases show: a cost index of -1 clears back to 20 with no
    // manual mark, while -0.4 is kept as entered. Predict-to 3000 m becomes 98 hundreds of feet,
    // 2987.04 m. Zero, or an entry below 50 ft, falls back to 4572, the selected altitude input.
    // An approach airspeed of 70 shows as 136 kt, but it drives the managed airspeed only in APPR.
    // An initial climb speed drives the managed airspeed in TO but not in CLB.
    std::vector<action_case> cases = {
        {"cost index cleared", {{"SetCostIndex", 55}}, "SetCostIndex", -1,
         {{"OutputCostIndex", 20}, {"OutputCostIndexManual", 0}}},
        {"cost index zero", {}, "SetCostIndex", 0, {{"OutputCostIndex", 0}, {"OutputCostIndexManual", 1}}},
        {"cost index just above -0.5", {}, "SetCostIndex", -0.4,
         {{"OutputCostIndex", -0.4}, {"OutputCostIndexManual", 1}}},
        {"transition altitude to whole feet", {}, "SetTransitionAltitude", 1828.85,
         {{"OutputTransitionAltitude", 6000 * kFoot}, {"OutputTransitionAltitudeManual", 1}}},
        {"transition altitude reset", {{"SetTransitionAltitude", 1828.85}}, "ResetTransitionAltitude", 0,
         {{"OutputTransitionAltitude", 6000 * kFoot}, {"OutputTransitionAltitudeManual", 0}}},
        {"predict-to altitude to 100 ft", {}, "SetPredictToAltitude", 3000, {{"OutputPredictToAltitude", 98 * 30.48}}},
        {"predict-to altitude zero", {{"SetPredictToAltitude", 3000}}, "SetPredictToAltitude", 0,
         {{"OutputPredictToAltitude", 4572}}},
        {"predict-to altitude below 50 ft", {}, "SetPredictToAltitude", 15.2, {{"OutputPredictToAltitude", 4572}}},
        {"predict-to altitude reset", {{"SetPredictToAltitude", 3000}}, "ResetPredictToAltitude", 0,
         {{"OutputPredictToAltitude", 4572}}},
        {"descent Mach to 0.01", {}, "SetManagedMachNumberDescent", 0.784,
         {{"OutputManagedMachNumberDescent", 78 * 0.01}, {"OutputManagedMachNumberDescentManual", 1}}},
        {"descent Mach cleared", {{"SetManagedMachNumberDescent", 0.784}}, "SetManagedMachNumberDescent", 0,
         {{"OutputManagedMachNumberDescent", 0.75}, {"OutputManagedMachNumberDescentManual", 0}}},
        {"descent airspeed to whole knots", {}, "SetManagedAirspeedDescent", 154.5,
         {{"OutputManagedAirspeedDescent", 300 * kKnot}, {"OutputManagedAirspeedDescentManual", 1}}},
        {"descent airspeed cleared", {{"SetManagedAirspeedDescent", 100}}, "SetManagedAirspeedDescent", 0.5,
         {{"OutputManagedAirspeedDescent", 300 * kKnot}, {"OutputManagedAirspeedDescentManual", 0}}},
        {"approach airspeed in PRE", {}, "SetApproachAirspeed", 70,
         {{"OutputApproachAirspeed", 136 * kKnot},
          {"OutputManagedAirspeedApproach", 136 * kKnot},
          {"OutputApproachAirspeedManual", 1},
          {"OutputManagedAirspeed", 250 * kKnot}}},
        {"approach airspeed in APPR", {}, "SetApproachAirspeed", 70,
         {{"OutputApproachAirspeed", 136 * kKnot}, {"OutputManagedAirspeed", 136 * kKnot}}, fms::phase_approach},
        {"approach airspeed cleared", {{"SetApproachAirspeed", 70}}, "SetApproachAirspeed", 0.4,
         {{"OutputApproachAirspeed", 140 * kKnot}, {"OutputApproachAirspeedManual", 0}}},
        {"initial climb speed in PRE", {}, "SetInitialClimbSpeed", 77.2,
         {{"OutputInitialClimbSpeed", 150 * kKnot}, {"OutputManagedAirspeed", 150 * kKnot}}},
        {"initial climb speed in TO", {}, "SetInitialClimbSpeed", 80,
         {{"OutputInitialClimbSpeed", 156 * kKnot}, {"OutputManagedAirspeed", 156 * kKnot}}, fms::phase_takeoff},
        {"initial climb speed in CLB", {}, "SetInitialClimbSpeed", 80,
         {{"OutputInitialClimbSpeed", 156 * kKnot}, {"OutputManagedAirspeed", 250 * kKnot}}, fms::phase_climb},
        {"flight phase truncated", {}, "SetFlightPhase", 4.9, {{"OutputFlightPhase", 4}}},
        {"flight phase truncated toward zero", {}, "SetFlightPhase", -0.5, {{"OutputFlightPhase", 0}},
         fms::phase_cruise},
        {"approach phase", {}, "SetApproachPhase", 0, {{"OutputFlightPhase", 5}}},
        {"APPR to CRZ needs no distance", {}, "SetFlightPhase", 3, {{"OutputFlightPhase", 3}}, fms::phase_approach},
        {"destination pressure", {}, "SetDestinationPressure", 101000, {{"OutputDestinationPressure", 101000}}},
        {"destination temperature", {}, "SetDestinationTemperature", 281.5, {{"OutputDestinationTemperature", 281.5}}},
        {"destination wind direction", {}, "SetDestinationWindDirection", 1.25,
         {{"OutputDestinationWindDirection", 1.25}}},
        {"destination wind speed", {}, "SetDestinationWindSpeed", 7.5, {{"OutputDestinationWindSpeed", 7.5}}},
        {"landing flap", {}, "SetLandingFlap", 0.35, {{"OutputLandingFlap", 0.35}}},
    };
    // Each altitude entry rounds to whole feet and marks only its own value; its reset clears the
    // mark and keeps the value until the next update.
    for (const char* entry : kAltitudeNames)
    {
        // Builds a set case and a reset case for each of the eight altitude entries. Each case
        // lists the value and all eight manual marks, so a mark leaking to another entry fails.
        const std::string stem = entry;
        // 1000 m lies between 3280 and 3281 ft. The expectation is the nearest whole foot, 3281,
        // in metres.
        std::vector<named_value> set = {{"Output" + stem, 3281 * kFoot}};
        std::vector<named_value> reset = {{"Output" + stem, 3281 * kFoot}};
        for (const char* other : kAltitudeNames)
        {
            // Only the entry being set carries the mark 1. Every other entry's mark must stay 0.
            const float64 mark = stem == other ? 1 : 0;
            set.push_back({"Output" + std::string(other) + "Manual", mark});
            reset.push_back({"Output" + std::string(other) + "Manual", 0});
        }
        cases.push_back({"set " + stem, {}, "Set" + stem, 1000, set});
        // The reset expects the rounded value to stay at 3281 ft with every mark 0, so a reset
        // clears only the mark.
        cases.push_back({"reset " + stem, {{"Set" + stem, 1000}}, "Reset" + stem, 0, reset});
    }
    return cases;
}

TEST(FlightManagementSystem, ActionsRoundEntriesAndKeepTheirManualMarks)
{
    for (const action_case& c : ActionCases())
    {
        SCOPED_TRACE(c.name);
        // Each case uses a fresh, initialised element, so no entry or mark carries over from an
        // earlier case.
        fms element;
        element.Initialise();
        SetPhase(element, c.phase);
        // Above 10000 ft, where the descent outputs show the entries unlimited.
        element.InputAltitude.SetConstant(5000);
        // The predict-to altitude falls back to this selected altitude when an entry is zero or
        // too low, which is why those cases expect 4572.
        element.InputSelectedAltitude.SetConstant(4572);
        for (const named_value& call : c.before)
            Call(element, call.first, call.second);
        Call(element, c.action, c.argument);
        ExpectValues(element, c.expected);
        // Whatever the action did to the phase, the FlightPhase setting must mirror it afterwards.
        EXPECT_EQ(element.FlightPhase, uint32(element.phase));
    }
}

// APPR goes back to DES (4) only when both the remaining distance and the distance to deceleration
// are above their thresholds. The cases show those thresholds at 37040 and 18520. Being exactly at
// either one keeps APPR, as do zero distances and a negative deceleration distance.
TEST(FlightManagementSystem, FromApproachBackToDescentOnlyWithTheDecelerationPointWellAhead)
{
    const struct
    {
        float64 remaining;
        float64 deceleration;
        float64 phase;
    } cases[] = {
        {37041, 18521, 4}, {37040, 18521, 5}, {37041, 18520, 5}, {0, 0, 5}, {1e6, -1, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.remaining) + " " + std::to_string(c.deceleration));
        fms element;
        SetPhase(element, fms::phase_approach);
        element.remaining_distance = c.remaining;
        element.distance_to_deceleration = c.deceleration;
        // Requests DES. The phase the element actually keeps is then checked both on the output
        // and on the setting.
        Call(element, "SetFlightPhase", 4);
        EXPECT_EQ(Value(element, "OutputFlightPhase"), c.phase);
        EXPECT_EQ(element.FlightPhase, uint32(c.phase));
    }
}

// Phase numbers 0 to 7 have names, and numbers outside that range give an empty text. Approach
// types are named only for 1 to 4. The numeric approach type output passes any number through
// unchanged, -1 and 8 included.
TEST(FlightManagementSystem, PhaseAndApproachTypeTexts)
{
    const struct
    {
        int32 number;
        const char* phase;
        const char* approach;
    } cases[] = {
        {-1, "", ""},    {0, "PRE", ""},   {1, "TO", "ILS"}, {2, "CLB", "VOR"}, {3, "CRZ", "NDB"},
        {4, "DES", "RNV"}, {5, "APPR", ""}, {6, "GA", ""},    {7, "DONE", ""},   {8, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.number);
        fms element;
        element.phase = c.number;
        element.approach_type = c.number;
        EXPECT_EQ(Text(element, "OutputFlightPhaseName"), c.phase);
        EXPECT_EQ(Text(element, "OutputApproachTypeText"), c.approach);
        EXPECT_EQ(Value(element, "OutputApproachType"), c.number);
    }
    fms element;
    // A non-empty destination identifier is enough to mark the destination as set.
    element.to_identifier = zvstring("EDDF");
    EXPECT_EQ(Value(element, "OutputDestinationSet"), 1);
    EXPECT_EQ(Text(element, "OutputToIdentifier"), "EDDF");
}

// A negative distance shows as 0. In approach the output shows 0 whatever distance is stored.
TEST(FlightManagementSystem, DecelerationDistanceIsNeverNegativeAndZeroInApproach)
{
    const struct
    {
        int32 phase;
        float64 distance;
        float64 shown;
    } cases[] = {{fms::phase_descent, 1234.5, 1234.5}, {fms::phase_descent, -5, 0}, {fms::phase_approach, 1234.5, 0}};
    for (const auto& c : cases)
    {
        fms element;
        element.phase = c.phase;
        element.distance_to_deceleration = c.distance;
        EXPECT_EQ(Value(element, "OutputDecelerationIn"), c.shown) << c.phase << " " << c.distance;
    }
}

// Each row sets the three phase speeds to the same entered value, so whichever one the output
// reads, the cap is what differs. The cases show the 250 kt cap applies only strictly below 3048:
// 2000 is capped and 3048 is not. A speed already under the cap, 120, passes unchanged. A manual
// descent airspeed skips the cap.
TEST(FlightManagementSystem, PhaseSpeedOutputsCapAt250KnotsBelow10000Feet)
{
    const struct
    {
        const char* output;
        int32 phase;
        float64 altitude;
        float64 entered;  // the phase's active airspeed
        bool manual;      // descent airspeed entered by the crew
        float64 shown;
    } cases[] = {
        {"OutputManagedAirspeedClimb", fms::phase_cruise, 2000, 300 * kKnot, false, 250 * kKnot},
        {"OutputManagedAirspeedClimb", fms::phase_cruise, 2000, 120, false, 120},
        {"OutputManagedAirspeedClimb", fms::phase_cruise, 3048, 300 * kKnot, false, 300 * kKnot},
        {"OutputManagedAirspeedClimb", fms::phase_climb, 2000, 300 * kKnot, false, 111},
        {"OutputManagedAirspeedCruise", fms::phase_climb, 2000, 300 * kKnot, false, 250 * kKnot},
        {"OutputManagedAirspeedCruise", fms::phase_climb, 3100, 300 * kKnot, false, 300 * kKnot},
        {"OutputManagedAirspeedCruise", fms::phase_cruise, 2000, 300 * kKnot, false, 111},
        {"OutputManagedAirspeedDescent", fms::phase_cruise, 2000, 300 * kKnot, false, 250 * kKnot},
        {"OutputManagedAirspeedDescent", fms::phase_cruise, 2000, 300 * kKnot, true, 300 * kKnot},
        {"OutputManagedAirspeedDescent", fms::phase_descent, 2000, 300 * kKnot, false, 111},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.output) + " " + std::to_string(c.phase) + " " + std::to_string(c.altitude));
        fms element;
        element.phase = c.phase;
        // The marker value 111 shows when the output for the current phase reads the managed
        // airspeed rather than the phase's own entry, as in the climb, cruise and descent rows of
        // their own phase.
        element.managed_airspeed = 111;
        element.active_climb_airspeed = c.entered;
        element.active_cruise_airspeed = c.entered;
        element.active_descent_airspeed = c.entered;
        element.descent_airspeed_manual = c.manual;
        element.InputAltitude.SetConstant(c.altitude);
        EXPECT_EQ(Value(element, c.output), c.shown);
    }
}

TEST(FlightManagementSystem, MachOutputsConvertAtTheStaticPressure)
{
    // Without an aircraft the air is that of sea level, where calibrated airspeed equals true
    // airspeed: Mach 0.5 is half the speed of sound, and 250 kt is Mach 250 kt / a0.
    fms element;
    // 0.5 times the sea-level speed of sound is about 170.3 m/s. The second check pins that number
    // independently of the constant.
    element.managed_mach = 0.5;
    EXPECT_NEAR(Value(element, "OutputManagedMachNumberAsSpeed"), 0.5 * kSeaLevelSound, 1e-9);
    EXPECT_NEAR(Value(element, "OutputManagedMachNumberAsSpeed"), 170.3, 0.05);

    // The Mach number of 250 kt at sea level is about 0.38, below the 0.78 descent Mach. The cap
    // therefore shows in cruise below 3048 when no manual entry was made.
    const float64 mach_250 = 250 * kKnot / kSeaLevelSound;
    const struct
    {
        int32 phase;
        float64 altitude;
        bool manual;
        float64 shown;
    } cases[] = {
        {fms::phase_cruise, 2000, false, mach_250},
        {fms::phase_cruise, 3048, false, 0.78},
        {fms::phase_cruise, 2000, true, 0.78},
        {fms::phase_descent, 2000, false, 0.78},
    };
    // The same element is reused across cases. Each case sets the phase, the descent Mach, the
    // manual mark and the altitude it depends on, so case order does not matter.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.phase) + " " + std::to_string(c.altitude) + " " + std::to_string(c.manual));
        element.phase = c.phase;
        element.active_descent_mach = 0.78;
        element.descent_airspeed_manual = c.manual;
        element.InputAltitude.SetConstant(c.altitude);
        // In descent the output shows the active descent Mach of 0.78, not the managed Mach of 0.5
        // set above.
        EXPECT_NEAR(Value(element, "OutputManagedMachNumberDescent"), c.shown, 1e-12);
    }
}

TEST(FlightManagementSystem, TheRepeatedAltitudeOutputsGiveTheSameValue)
{
    fms element;
    // Writes the active values directly, so the test checks only that both registrations of a name
    // read the same stored value.
    element.active_altitudes[fms::acceleration_altitude] = 457.2;
    element.active_altitudes[fms::thrust_reduction_altitude] = 396.24;
    // Walks the raw property list instead of using FindProperty, because a name lookup returns
    // only one of the duplicate registrations.
    const zvslist<zv2propertyinfo*>& properties = fms::StaticTypeInfo()->properties;
    for (const auto& [name, value] : {named_value{"OutputAccelerationAltitude", 457.2},
                                      named_value{"OutputThrustReductionAltitude", 396.24}})
    {
        int found = 0;
        for (zv2propertyinfo* property : properties)
        {
            if (zvtest::Narrow(zvstring(property->name)) != name)
                continue;
            ++found;
            auto* function = dynamic_cast<zv2propertyinfo_member_function<float64>*>(property);
            ASSERT_NE(function, nullptr) << name;
            EXPECT_EQ(function->callback(&element), value) << name;
        }
        // Exactly two properties must carry each of these names.
        EXPECT_EQ(found, 2) << name;
    }
}

TEST(FlightManagementSystem, PropertyFlagsMarkTheBodyAndTheDestinationEntries)
{
    const std::vector<std::string> marked = {"FlightPhase",          "DestinationPressure", "DestinationTemperature",
                                             "DestinationWindDirection", "DestinationWindSpeed", "LandingFlap"};
    for (zv2propertyinfo* property : fms::StaticTypeInfo()->properties)
    {
        const std::string name = zvtest::Narrow(zvstring(property->name));
        uint32 expected = 0;
        // Four classes of property: the Body pointer, the six listed destination and phase
        // settings, and every property whose name starts with "Input" each have their own expected
        // flags. All other properties must have no flags at all.
        if (name == "Body")
            expected = 0x10000;
        else if (std::find(marked.begin(), marked.end(), name) != marked.end())
            expected = 0x200000;
        else if (name.rfind("Input", 0) == 0)
            expected = zv2propertyinfo::kLinked;
        EXPECT_EQ(property->flags, expected) << name;
    }
}

TEST(FlightManagementSystem, StateInterfaceCarriesTheFiltersAndTheRouteCounter)
{
    fms element;
    // Three continuous states and one discrete state, matching the three-word descriptor array
    // below.
    EXPECT_EQ(element.ny, 3);
    EXPECT_EQ(element.nz, 1);
    uint32 words[3] = {};
    EXPECT_EQ(element.GetStateDescriptors(words), 3);
    for (uint32 word : words)
        EXPECT_EQ(word, 0x20000u);

    const float64 states[3] = {1.5, 2.5, 3.5};
    // States are stored in this order: filtered vertical speed, filtered airspeed, then the doubly
    // filtered airspeed. The round trip below checks that Get returns the same order.
    element.SetContinuousState(0, states);
    EXPECT_EQ(element.filtered_vertical_speed, 1.5);
    EXPECT_EQ(element.filtered_airspeed, 2.5);
    EXPECT_EQ(element.doubly_filtered_airspeed, 3.5);
    float64 read[3] = {};
    element.GetContinuousState(read);
    EXPECT_EQ(std::vector<float64>(read, read + 3), std::vector<float64>(states, states + 3));

    float64 z = 0;
    element.GetDiscreteState(&z);
    // A fresh element's discrete state is 19. This matches the route being available by default.
    EXPECT_EQ(z, 19);
    const struct
    {
        float64 given;
        int32 counter;
        float64 available;
    } cases[] = {{7.9, 7, 1}, {-3, 0, 0}, {0.5, 0, 0}, {kNaN, 0, 0}, {1e30, 2147483647, 1}};
    for (const auto& c : cases)
    {
        // The same element is used throughout. Each call replaces the counter outright, so the
        // cases do not depend on one another.
        element.SetDiscreteState(&c.given);
        EXPECT_EQ(element.route_counter, c.counter) << c.given;
        EXPECT_EQ(Value(element, "OutputRouteAvailable"), c.available) << c.given;
    }
}

// ---- in a model ----

using instrument_text::Block;
using instrument_text::Line;

TEST(FlightManagementSystem, AModelGivesEverySettingAndInitialiseMakesThemActive)
{
    // Each Line gives a type, a setting name and its text. Body points at the rigid body block,
    // and the two inputs link to the variables' Output values.
    std::string settings = Line("pointer", "Body", "hull") +
                           Line("zvgetinput<double>", "InputAltitude", "altitude.Output") +
                           Line("zvgetinput<double>", "InputFuelOnBoard", "fuel.Output") +
                           Line("uint32", "FlightPhase", "6") +
                           Line("float64", "MinimumDistanceToTopOfDescentForProfile", "5000") +
                           Line("bool", "HasAdvancedVerticalNavigation", "false") +
                           Line("bool", "HasManagedSpeedRange", "true") + Line("float64", "GlideRatio", "0.06") +
                           Line("float64", "ReferenceWingArea", "122.6") + Line("float64", "CL0", "0.25") +
                           Line("float64", "CLAlpha", "5.1") +
                           Line("list_vector3_float64", "FlapClMaxAreaMap", "(0 1.2 0) (0.5 2.4 1.5) (0.7 2.8 3)") +
                           Line("vector2_float64", "SpeedLimit", "120 2500");
    const struct
    {
        const char* setting;
        float64 value;
        const char* output;  // reads the active value
    } entries[] = {
        {"InitialClimbSpeed", 80, "OutputInitialClimbSpeed"},
        {"ApproachAirspeed", 70, "OutputApproachAirspeed"},
        {"ClimbAirspeed", 150, "OutputManagedAirspeedClimb"},
        {"CruiseAirspeed", 160, "OutputManagedAirspeedCruise"},
        {"DescentAirspeed", 155, "OutputManagedAirspeedDescent"},
        {"ClimbMach", 0.76, "OutputManagedMachNumberClimb"},
        {"CruiseMach", 0.79, "OutputManagedMachNumberCruise"},
        {"DescentMach", 0.74, "OutputManagedMachNumberDescent"},
        {"DestinationPressure", 100500, "OutputDestinationPressure"},
        {"DestinationTemperature", 290, "OutputDestinationTemperature"},
        {"DestinationWindDirection", 2.5, "OutputDestinationWindDirection"},
        {"DestinationWindSpeed", 6, "OutputDestinationWindSpeed"},
        {"LandingFlap", 0.4, "OutputLandingFlap"},
        {"AccelerationAltitude", 500, "OutputAccelerationAltitude"},
        {"EngineOutAccelerationAltitude", 510, "OutputEngineOutAccelerationAltitude"},
        {"ThrustReductionAltitude", 450, "OutputThrustReductionAltitude"},
        {"GoAroundAccelerationAltitude", 520, "OutputGoAroundAccelerationAltitude"},
        {"GoAroundEngineOutAccelerationAltitude", 530, "OutputGoAroundEngineOutAccelerationAltitude"},
        {"GoAroundThrustReductionAltitude", 460, "OutputGoAroundThrustReductionAltitude"},
        {"TransitionAltitude", 1500, "OutputTransitionAltitude"},
        {"TransitionLevel", 1800, "OutputTransitionLevel"},
    };
    // Values are formatted with the library's own float64 conversion. The exact comparisons below
    // rely on the text reading back as the same float64.
    for (const auto& e : entries)
        settings += Line("float64", e.setting, zvtest::Narrow(zvstring::FromFloat64(e.value)));
    // These settings have no output of their own and are checked on their active fields instead.
    settings += Line("float64", "GoAroundClimbSpeed", "90") + Line("float64", "ClimbMachHighSpeed", "0.8") +
                Line("float64", "DescentMachHighSpeed", "0.81");
    // Four blocks make up the model: the body, the element and the two variables that feed the
    // altitude and fuel inputs.
    simtest::simulation sim(Block("rigidbody", "hull") + Block("flight_management_system", "fms", settings) +
                            Block("variable", "altitude", Line("float64", "Value", "5000")) +
                            Block("variable", "fuel", Line("float64", "Value", "6000")));
    ASSERT_TRUE(sim.loaded()) << sim.log();
    const fms* element = sim.element<fms>("fms");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->Body, sim.element<rigidbody>("hull"));

    // Settings from the model reach their outputs unrounded. An initial climb speed of 80 shows as
    // 80 here, while the crew action rounds the same 80 to 156 kt.
    for (const auto& e : entries)
        EXPECT_EQ(sim.value(std::string("fms.") + e.output), e.value) << e.setting;
    EXPECT_EQ(sim.value("fms.OutputFlightPhase"), 6);
    EXPECT_EQ(sim.text("fms.OutputFlightPhaseName"), "GA");
    // Zero fuel mass 49000 plus the 6000 fuel from the linked variable gives 55000.
    EXPECT_EQ(sim.value("fms.OutputGrossMass"), 55000);
    EXPECT_EQ(element->active_go_around_climb_speed, 90);
    EXPECT_EQ(element->active_climb_mach_high_speed, 0.8);
    EXPECT_EQ(element->active_descent_mach_high_speed, 0.81);
    EXPECT_EQ(element->active_speed_limit.x, 120);
    EXPECT_EQ(element->active_speed_limit.y, 2500);
    // Taken as given.
    EXPECT_EQ(element->MinimumDistanceToTopOfDescentForProfile, 5000);
    EXPECT_FALSE(element->HasAdvancedVerticalNavigation);
    EXPECT_TRUE(element->HasManagedSpeedRange);
    EXPECT_EQ(element->GlideRatio, 0.06);
    EXPECT_EQ(element->ReferenceWingArea, 122.6);
    EXPECT_EQ(element->CL0, 0.25);
    EXPECT_EQ(element->CLAlpha, 5.1);
    ASSERT_EQ(element->FlapClMaxAreaMap.Count(), 3);
    EXPECT_EQ(Components(element->FlapClMaxAreaMap[2]), (std::vector<float64>{0.7, 2.8, 3}));
    // No entry was made.
    for (const char* mark : {"OutputTransitionAltitudeManual", "OutputManagedAirspeedDescentManual",
                             "OutputApproachAirspeedManual", "OutputCostIndexManual"})
        EXPECT_EQ(sim.value(std::string("fms.") + mark), 0) << mark;
}

TEST(FlightManagementSystem, InAModelTheMachSpeedIsTakenAtTheBody)
{
    simtest::options high;
    // Places the model at 3000, so the body's static pressure is well below the sea-level value.
    high.altitude = 3000;
    simtest::simulation sim(Block("rigidbody", "hull") +
                                Block("flight_management_system", "fms", Line("pointer", "Body", "hull")),
                            high);
    ASSERT_TRUE(sim.loaded()) << sim.log();
    fms* element = sim.element<fms>("fms");
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->Body, nullptr);
    // Takes the pressure at the body's position, the same air the element converts in.
    const float64 p = sim.world().GetPressureAt(element->Body->position);
    ASSERT_LT(p, 80000);  // well above sea level
    element->managed_mach = 0.6;
    // Impact pressure of Mach 0.6 at the static pressure p. The next line converts it to
    // calibrated airspeed against the standard sea-level pressure of 101325 Pa.
    const float64 impact = p * (std::pow(1 + 0.201 * 0.36, 1.402 / 0.402) - 1);
    const float64 expected =
        std::sqrt((std::pow(impact / 101325 + 1, 0.402 / 1.402) - 1) * 402.455316 * 288.15 / 0.201);
    // The tolerance only absorbs rounding, so the element must use the body's pressure and this
    // same conversion.
    EXPECT_NEAR(sim.value("fms.OutputManagedMachNumberAsSpeed"), expected, 1e-9);
    // Slower than the true speed: calibrated airspeed falls with the air's pressure.
    EXPECT_LT(expected, 0.6 * kSeaLevelSound);
}
}  // namespace fms_test
