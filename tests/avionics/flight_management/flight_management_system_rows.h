/*
 * Lists the registered properties of flight_management_system as rows of name and type text, in
 * the order the tests compare them. Each add call appends one row per name, all sharing one type
 * text, so the row order is the order of the add calls and of the names inside each list. Row can
 * be any type that brace-initialises from a const char* name followed by a std::string type. The
 * type texts come in a few forms: "float64", "bool" and similar for fields, "zvgetinput<double>"
 * for inputs, "void(float64)" for actions that take a number, and "float64()" or "string8()" for
 * outputs that return a number or text.
 */
#pragma once
// The registered properties of flight_management_system, name and type text, in registration
// order. Row is any record built from {name, type}.
#include <initializer_list>
#include <string>
#include <vector>

template <typename Row>
std::vector<Row> FlightManagementSystemRows()
{
    std::vector<Row> rows;
    // Captures rows by reference, so every call appends to the one vector returned at the end. For
    // example, add("bool", {"A", "B"}) appends {"A", "bool"} and then {"B", "bool"}.
    const auto add = [&rows](const std::string& type, std::initializer_list<const char*> names) {
        for (const char* name : names)
            rows.push_back({name, type});
    };
    add("float64", {"MinimumDistanceToTopOfDescentForProfile"});
    add("bool", {"HasAdvancedVerticalNavigation", "HasManagedSpeedRange"});
    // This is kept separate from the first float64 group because the bool rows come between them;
    // merging the groups would move these rows ahead of the bools and break the order.
    add("float64", {"GlideRatio", "ReferenceWingArea", "CL0", "CLAlpha"});
    add("list_vector3_float64", {"FlapClMaxAreaMap"});
    add("pointer", {"Body"});
    // The eight inputs are read as doubles, unlike the plain float64 fields above.
    add("zvgetinput<double>", {"InputAltitude", "InputAirspeed", "InputWindSpeed", "InputWindDirection",
                               "InputRadarHeight", "InputSelectedAltitude", "InputSelectedAltitudeConstrained",
                               "InputFuelOnBoard"});
    add("uint32", {"FlightPhase"});
    // These two actions come before the outputs and the destination fields, apart from the longer
    // Set and Reset list further down.
    add("void(float64)", {"SetFlightPhase", "SetApproachPhase"});
    add("float64()", {"OutputFlightPhase"});
    add("string8()", {"OutputFlightPhaseName"});
    // This is the third float64 group. The add calls for OutputFlightPhase and its name fall
    // between it and the second group.
    add("float64", {"DestinationPressure", "DestinationTemperature", "DestinationWindDirection", "DestinationWindSpeed",
                    "LandingFlap", "InitialClimbSpeed", "ApproachAirspeed", "GoAroundClimbSpeed", "ClimbAirspeed",
                    "CruiseAirspeed", "DescentAirspeed", "ClimbMach", "ClimbMachHighSpeed", "DescentMach",
                    "DescentMachHighSpeed", "CruiseMach"});
    // This is a single two-component row between two float64 groups, which is why the altitude
    // fields need an add call of their own.
    add("vector2_float64", {"SpeedLimit"});
    add("float64", {"AccelerationAltitude", "EngineOutAccelerationAltitude", "ThrustReductionAltitude",
                    "GoAroundAccelerationAltitude", "GoAroundEngineOutAccelerationAltitude",
                    "GoAroundThrustReductionAltitude", "TransitionAltitude", "TransitionLevel"});
    // The Reset actions share the "void(float64)" type text with the Set actions, so they are
    // listed in the same call, in registration order after the last Set.
    add("void(float64)",
        {"SetInitialClimbSpeed",
         "SetApproachAirspeed",
         "SetTransitionAltitude",
         "SetTransitionLevel",
         "SetThrustReductionAltitude",
         "SetAccelerationAltitude",
         "SetEngineOutAccelerationAltitude",
         "SetGoAroundThrustReductionAltitude",
         "SetGoAroundAccelerationAltitude",
         "SetGoAroundEngineOutAccelerationAltitude",
         "SetPredictToAltitude",
         "SetCostIndex",
         "SetManagedAirspeedDescent",
         "SetManagedMachNumberDescent",
         "SetGrossWeight",
         "SetDestinationPressure",
         "SetDestinationTemperature",
         "SetDestinationWindDirection",
         "SetDestinationWindSpeed",
         "SetLandingFlap",
         "ResetTransitionAltitude",
         "ResetTransitionLevel",
         "ResetThrustReductionAltitude",
         "ResetAccelerationAltitude",
         "ResetEngineOutAccelerationAltitude",
         "ResetGoAroundThrustReductionAltitude",
         "ResetGoAroundAccelerationAltitude",
         "ResetGoAroundEngineOutAccelerationAltitude",
         "ResetPredictToAltitude"});
    // The number outputs are split over several calls wherever a text output or approach-type row
    // comes between them.
    add("float64()",
        {"OutputInitialClimbSpeed", "OutputManagedAirspeed", "OutputManagedAirspeedUpper",
         "OutputManagedAirspeedLower", "OutputManagedMachNumber", "OutputManagedMachNumberAsSpeed",
         "OutputManagedAirspeedClimb", "OutputManagedAirspeedCruise", "OutputManagedAirspeedDescent",
         "OutputManagedAirspeedDescentManual", "OutputManagedAirspeedApproach", "OutputManagedMachNumberClimb",
         "OutputManagedMachNumberCruise", "OutputManagedMachNumberDescent", "OutputManagedMachNumberDescentManual",
         "OutputApproachAirspeed", "OutputApproachAirspeedManual", "OutputReferenceSpeed", "OutputRouteAvailable",
         "OutputSubmode"});
    add("string8()", {"OutputFromIdentifier", "OutputToIdentifier", "OutputDepartureRunwayIdentifier",
                      "OutputApproachRunwayIdentifier", "OutputApproachIdentifier"});
    // The approach type is given both as a number here and as text in the next row.
    add("float64()", {"OutputApproachType"});
    add("string8()", {"OutputApproachTypeText"});
    // This list runs from destination data through the altitude outputs and their Manual forms,
    // and ends with the autotuning ILS values.
    add("float64()",
        {"OutputDestinationSet",
         "OutputDestinationElevation",
         "OutputDestinationPressure",
         "OutputDestinationTemperature",
         "OutputDestinationWindDirection",
         "OutputDestinationWindSpeed",
         "OutputLandingFlap",
         "OutputNearestFieldElevation",
         "OutputRemainingDistance",
         "OutputEqualTimePointIn",
         "OutputEstimatedTimeEnroute",
         "OutputEstimatedTimeArrival",
         "OutputAccelerationAltitude",
         "OutputEngineOutAccelerationAltitude",
         "OutputThrustReductionAltitude",
         "OutputTransitionAltitude",
         "OutputTransitionLevel",
         "OutputAccelerationAltitude",
         "OutputThrustReductionAltitude",
         "OutputGoAroundAccelerationAltitude",
         "OutputGoAroundEngineOutAccelerationAltitude",
         "OutputGoAroundThrustReductionAltitude",
         "OutputTransitionAltitudeManual",
         "OutputTransitionLevelManual",
         "OutputAccelerationAltitudeManual",
         "OutputEngineOutAccelerationAltitudeManual",
         "OutputThrustReductionAltitudeManual",
         "OutputGoAroundAccelerationAltitudeManual",
         "OutputGoAroundEngineOutAccelerationAltitudeManual",
         "OutputGoAroundThrustReductionAltitudeManual",
         "OutputAutotuningILSFrequency",
         "OutputAutotuningILSCourse"});
    add("string8()", {"OutputNextWaypointIdentifier"});
    // The waypoint, deviation, profile, time and temperature outputs all share one type text and
    // follow the single text row for the next waypoint identifier.
    add("float64()",
        {"OutputNextWaypointDistance", "OutputNextWaypointTime", "OutputNextWaypointTrack",
         "OutputNextWaypointBearing", "OutputTrack", "OutputLateralDeviation", "OutputLateralSpeed",
         "OutputLateralIntercepted", "OutputRequiredAccuracy", "OutputEstimatedAccuracy", "OutputCostIndex",
         "OutputCostIndexManual", "OutputPredictToAltitude", "OutputHasVerticalProfile", "OutputVerticalTrackAlert",
         "OutputVerticalIntercepted", "OutputVerticalGradient", "OutputVerticalDeviation", "OutputTargetAltitude",
         "OutputAltitudeConstraint", "OutputCruiseAltitude", "OutputOptimumCruiseAltitude",
         "OutputRecommendedMaximumAltitude", "OutputTopOfDescentWarning", "OutputDragRequiredWarning",
         "OutputTopOfClimbIn", "OutputTopOfDescentIn", "OutputNextTopOfDescentIn", "OutputStartOfClimbIn",
         "OutputEndOfDescentIn", "OutputInterceptPathIn", "OutputDecelerationIn", "OutputFL100In",
         "OutputTopOfClimbTimeManaged", "OutputTopOfClimbTimeSelected", "OutputTopOfClimbTimeExpedite",
         "OutputTopOfDescentTimeManaged", "OutputTopOfDescentTimeSelected", "OutputEndOfDescentTimeManaged",
         "OutputEndOfDescentTimeSelected", "OutputEndOfDescentTimeExpedite", "OutputCruiseAirTemperature",
         "OutputCruiseAirTemperatureManual", "OutputGroundAirTemperature", "OutputGroundAirTemperatureManual",
         "OutputTropoPause", "OutputTropoPauseManual"});
    add("string8()", {"OutputFlightNumber", "OutputCompanyRouteName", "OutputAlternateIdentifier"});
    // The fuel and mass outputs are the last rows of all, so OutputCenterOfGravity is the final
    // entry.
    add("float64()",
        {"OutputFuelCalculated",
         "OutputEstimatedFuelArrival",
         "OutputTaxiFuel",
         "OutputTaxiFuelManual",
         "OutputTripFuel",
         "OutputTripTime",
         "OutputReserveFuel",
         "OutputReserveFuelManual",
         "OutputReserveFuelFraction",
         "OutputReserveFuelFractionManual",
         "OutputAlternateFuel",
         "OutputAlternateFuelManual",
         "OutputAlternateTime",
         "OutputAlternateTimeManual",
         "OutputFinalFuel",
         "OutputFinalFuelManual",
         "OutputFinalTime",
         "OutputFinalTimeManual",
         "OutputExtraFuel",
         "OutputExtraTime",
         "OutputMinimumDestinationFuelOnBoard",
         "OutputMinimumDestinationFuelOnBoardManual",
         "OutputTripWind",
         "OutputTripWindManual",
         "OutputZeroFuelMass",
         "OutputZeroFuelCenterOfGravity",
         "OutputBlockFuel",
         "OutputBlockFuelManual",
         "OutputTakeoffMass",
         "OutputLandingMass",
         "OutputGrossMass",
         "OutputCenterOfGravity"});
    return rows;
}
