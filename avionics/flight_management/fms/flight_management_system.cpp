/*
 * Models a flight management system element: it registers its settings, inputs, actions and
 * outputs with the type system, and keeps active speeds, altitudes and flight phase derived from
 * those settings. Initialise copies each setting into its active counterpart. Crew actions then
 * overwrite the active values and set the manual flags that the outputs read back. Speed outputs
 * choose between the live managed speed and a phase-specific prediction, and convert between Mach
 * number and calibrated airspeed through standard-atmosphere pressure relations. The integrator
 * stores three filtered speeds and a route counter through the state interface, in a fixed order.
 */
#include "avionics/flight_management/fms/flight_management_system.h"

#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/aerodynamics/zvatmosphere.h"
#include "simulation/modelmanager/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
using fms = flight_management_system;

// Flags of the description vocabulary; nothing in the element tests them.
constexpr uint32 kBodyLink = 0x10000;
constexpr uint32 kMarked = 0x200000;

// Indexed directly by the phase number, so the order must match the phase constants;
// OutputFlightPhaseName returns an empty string for any index outside these eight entries.
constexpr const char* kPhaseNames[] = {"PRE", "TO", "CLB", "CRZ", "DES", "APPR", "GA", "DONE"};
// OutputApproachTypeText subtracts one from the type before indexing, so type 0 and anything above
// 4 give no text.
constexpr const char* kApproachTypeNames[] = {"ILS", "VOR", "NDB", "RNV"};  // types 1 to 4

// The altitude settings in the order of the active values and manual marks.
constexpr float64 fms::* kAltitudeSettings[fms::altitude_count] = {
    &fms::AccelerationAltitude,
    &fms::EngineOutAccelerationAltitude,
    &fms::ThrustReductionAltitude,
    &fms::GoAroundAccelerationAltitude,
    &fms::GoAroundEngineOutAccelerationAltitude,
    &fms::GoAroundThrustReductionAltitude,
    &fms::TransitionAltitude,
    &fms::TransitionLevel,
};

// The air of the standard sea level, for the calibrated airspeed conversions.
constexpr float64 kSeaLevelPressure = 101325.0;
// The product is used as the squared reference speed of sound in both directions of the
// impact-pressure relation, so both conversions share one reference.
constexpr float64 kSeaLevelSoundSquared = 402.455316 * 288.15;
constexpr float64 kHalfGammaMinusOne = 0.201;
// ImpactPressureOfLowAltitudeSpeed raises to the reciprocal of this ratio, and the Mach and
// airspeed conversions raise to the ratio itself, so one constant serves both the forward and the
// inverse relation.
constexpr float64 kGammaMinusOneOverGamma = 0.402 / 1.402;

// Impact pressure of 250 kt calibrated airspeed.
float64 ImpactPressureOfLowAltitudeSpeed()
{
    // Subsonic impact pressure from calibrated airspeed: qc = p0 * ((1 + 0.201 * v^2 /
    // a0^2)^(1.402/0.402) - 1), built from the constants above.
    const float64 v = fms::kLowAltitudeSpeed;
    return kSeaLevelPressure *
           (std::pow(1.0 + kHalfGammaMinusOne * v * v / kSeaLevelSoundSquared, 1.0 / kGammaMinusOneOverGamma) - 1.0);
}

// Registers the aircraft tuning values, the rigid-body link and the resolver inputs that the
// outputs read each step.
void RegisterSettingsAndInputs(zvtypeinfo& type)
{
    // Each Variable binds a description name to a member pointer, so renaming either side breaks
    // descriptions that refer to the name.
    zvproperties<fms>(type)
        .Variable("MinimumDistanceToTopOfDescentForProfile", &fms::MinimumDistanceToTopOfDescentForProfile)
        .Variable("HasAdvancedVerticalNavigation", &fms::HasAdvancedVerticalNavigation)
        .Variable("HasManagedSpeedRange", &fms::HasManagedSpeedRange)
        .Variable("GlideRatio", &fms::GlideRatio)
        .Variable("ReferenceWingArea", &fms::ReferenceWingArea)
        .Variable("CL0", &fms::CL0)
        .Variable("CLAlpha", &fms::CLAlpha)
        .List("FlapClMaxAreaMap", &fms::FlapClMaxAreaMap);
    // Body is optional; StaticPressure falls back to the aircraft position when no rigid body is
    // linked.
    type.AddLinkRigidbody("Body", zvoffset_of(&fms::Body), kBodyLink);
    // Read through Get() by the speed outputs to decide whether the low-altitude speed cap
    // applies.
    type.AddInputFloat64ByResolver("InputAltitude", zvoffset_of(&fms::InputAltitude), 0);
    type.AddInputFloat64ByResolver("InputAirspeed", zvoffset_of(&fms::InputAirspeed), 0);
    type.AddInputFloat64ByResolver("InputWindSpeed", zvoffset_of(&fms::InputWindSpeed), 0);
    type.AddInputFloat64ByResolver("InputWindDirection", zvoffset_of(&fms::InputWindDirection), 0);
    type.AddInputFloat64ByResolver("InputRadarHeight", zvoffset_of(&fms::InputRadarHeight), 0);
    // Also the fallback for the predict-to altitude when a near-zero entry is made or the entry is
    // reset.
    type.AddInputFloat64ByResolver("InputSelectedAltitude", zvoffset_of(&fms::InputSelectedAltitude), 0);
    type.AddInputFloat64ByResolver("InputSelectedAltitudeConstrained",
                                   zvoffset_of(&fms::InputSelectedAltitudeConstrained), 0);
    type.AddInputFloat64ByResolver("InputFuelOnBoard", zvoffset_of(&fms::InputFuelOnBoard), 0);
}

// Registers the flight phase, the destination data, and the speed and altitude settings that
// Initialise copies into active values.
void RegisterPhaseAndSettings(zvtypeinfo& type)
{
    zvproperties<fms>(type)
        .Variable("FlightPhase", &fms::FlightPhase, kMarked)
        .Action<&fms::SetFlightPhase>("SetFlightPhase")
        .Action<&fms::SetApproachPhase>("SetApproachPhase")
        .Function<&fms::OutputFlightPhase>("OutputFlightPhase")
        .Function<&fms::OutputFlightPhaseName>("OutputFlightPhaseName")
        .Variable("DestinationPressure", &fms::DestinationPressure, kMarked)
        .Variable("DestinationTemperature", &fms::DestinationTemperature, kMarked)
        .Variable("DestinationWindDirection", &fms::DestinationWindDirection, kMarked)
        .Variable("DestinationWindSpeed", &fms::DestinationWindSpeed, kMarked)
        .Variable("LandingFlap", &fms::LandingFlap, kMarked)
        .Variable("InitialClimbSpeed", &fms::InitialClimbSpeed)
        .Variable("ApproachAirspeed", &fms::ApproachAirspeed)
        .Variable("GoAroundClimbSpeed", &fms::GoAroundClimbSpeed)
        .Variable("ClimbAirspeed", &fms::ClimbAirspeed)
        .Variable("CruiseAirspeed", &fms::CruiseAirspeed)
        .Variable("DescentAirspeed", &fms::DescentAirspeed)
        .Variable("ClimbMach", &fms::ClimbMach)
        .Variable("ClimbMachHighSpeed", &fms::ClimbMachHighSpeed)
        .Variable("DescentMach", &fms::DescentMach)
        .Variable("DescentMachHighSpeed", &fms::DescentMachHighSpeed)
        .Variable("CruiseMach", &fms::CruiseMach)
        .Variable("SpeedLimit", &fms::SpeedLimit)
        .Variable("AccelerationAltitude", &fms::AccelerationAltitude)
        .Variable("EngineOutAccelerationAltitude", &fms::EngineOutAccelerationAltitude)
        .Variable("ThrustReductionAltitude", &fms::ThrustReductionAltitude)
        .Variable("GoAroundAccelerationAltitude", &fms::GoAroundAccelerationAltitude)
        .Variable("GoAroundEngineOutAccelerationAltitude", &fms::GoAroundEngineOutAccelerationAltitude)
        .Variable("GoAroundThrustReductionAltitude", &fms::GoAroundThrustReductionAltitude)
        .Variable("TransitionAltitude", &fms::TransitionAltitude)
        .Variable("TransitionLevel", &fms::TransitionLevel);
}

// Each altitude action is one template instance keyed by an altitude index, so Set and Reset for a
// given altitude act on the same active slot.
void RegisterActions(zvtypeinfo& type)
{
    zvproperties<fms>(type)
        .Action<&fms::SetInitialClimbSpeed>("SetInitialClimbSpeed")
        .Action<&fms::SetApproachAirspeed>("SetApproachAirspeed")
        .Action<&fms::SetAltitude<fms::transition_altitude>>("SetTransitionAltitude")
        .Action<&fms::SetAltitude<fms::transition_level>>("SetTransitionLevel")
        .Action<&fms::SetAltitude<fms::thrust_reduction_altitude>>("SetThrustReductionAltitude")
        .Action<&fms::SetAltitude<fms::acceleration_altitude>>("SetAccelerationAltitude")
        .Action<&fms::SetAltitude<fms::engine_out_acceleration_altitude>>("SetEngineOutAccelerationAltitude")
        .Action<&fms::SetAltitude<fms::go_around_thrust_reduction_altitude>>("SetGoAroundThrustReductionAltitude")
        .Action<&fms::SetAltitude<fms::go_around_acceleration_altitude>>("SetGoAroundAccelerationAltitude")
        .Action<&fms::SetAltitude<fms::go_around_engine_out_acceleration_altitude>>(
            "SetGoAroundEngineOutAccelerationAltitude")
        .Action<&fms::SetPredictToAltitude>("SetPredictToAltitude")
        .Action<&fms::SetCostIndex>("SetCostIndex")
        .Action<&fms::SetManagedAirspeedDescent>("SetManagedAirspeedDescent")
        .Action<&fms::SetManagedMachNumberDescent>("SetManagedMachNumberDescent")
        .Action<&fms::SetGrossWeight>("SetGrossWeight")
        .Action<&fms::SetDestinationPressure>("SetDestinationPressure")
        .Action<&fms::SetDestinationTemperature>("SetDestinationTemperature")
        .Action<&fms::SetDestinationWindDirection>("SetDestinationWindDirection")
        .Action<&fms::SetDestinationWindSpeed>("SetDestinationWindSpeed")
        .Action<&fms::SetLandingFlap>("SetLandingFlap")
        .Action<&fms::ResetAltitude<fms::transition_altitude>>("ResetTransitionAltitude")
        .Action<&fms::ResetAltitude<fms::transition_level>>("ResetTransitionLevel")
        .Action<&fms::ResetAltitude<fms::thrust_reduction_altitude>>("ResetThrustReductionAltitude")
        .Action<&fms::ResetAltitude<fms::acceleration_altitude>>("ResetAccelerationAltitude")
        .Action<&fms::ResetAltitude<fms::engine_out_acceleration_altitude>>("ResetEngineOutAccelerationAltitude")
        .Action<&fms::ResetAltitude<fms::go_around_thrust_reduction_altitude>>("ResetGoAroundThrustReductionAltitude")
        .Action<&fms::ResetAltitude<fms::go_around_acceleration_altitude>>("ResetGoAroundAccelerationAltitude")
        .Action<&fms::ResetAltitude<fms::go_around_engine_out_acceleration_altitude>>(
            "ResetGoAroundEngineOutAccelerationAltitude")
        .Action<&fms::ResetPredictToAltitude>("ResetPredictToAltitude");
}

// Binds the read-only guidance outputs; none of these calls changes state.
void RegisterGuidanceOutputs(zvtypeinfo& type)
{
    zvproperties<fms>(type)
        .Function<&fms::OutputInitialClimbSpeed>("OutputInitialClimbSpeed")
        .Function<&fms::OutputManagedAirspeed>("OutputManagedAirspeed")
        .Function<&fms::OutputManagedAirspeedUpper>("OutputManagedAirspeedUpper")
        .Function<&fms::OutputManagedAirspeedLower>("OutputManagedAirspeedLower")
        .Function<&fms::OutputManagedMachNumber>("OutputManagedMachNumber")
        .Function<&fms::OutputManagedMachNumberAsSpeed>("OutputManagedMachNumberAsSpeed")
        .Function<&fms::OutputManagedAirspeedClimb>("OutputManagedAirspeedClimb")
        .Function<&fms::OutputManagedAirspeedCruise>("OutputManagedAirspeedCruise")
        .Function<&fms::OutputManagedAirspeedDescent>("OutputManagedAirspeedDescent")
        .Function<&fms::OutputManagedAirspeedDescentManual>("OutputManagedAirspeedDescentManual")
        .Function<&fms::OutputManagedAirspeedApproach>("OutputManagedAirspeedApproach")
        .Function<&fms::OutputManagedMachNumberClimb>("OutputManagedMachNumberClimb")
        .Function<&fms::OutputManagedMachNumberCruise>("OutputManagedMachNumberCruise")
        .Function<&fms::OutputManagedMachNumberDescent>("OutputManagedMachNumberDescent")
        .Function<&fms::OutputManagedMachNumberDescentManual>("OutputManagedMachNumberDescentManual")
        .Function<&fms::OutputApproachAirspeed>("OutputApproachAirspeed")
        .Function<&fms::OutputApproachAirspeedManual>("OutputApproachAirspeedManual")
        .Function<&fms::OutputReferenceSpeed>("OutputReferenceSpeed")
        .Function<&fms::OutputRouteAvailable>("OutputRouteAvailable")
        .Function<&fms::OutputSubmode>("OutputSubmode")
        .Function<&fms::OutputFromIdentifier>("OutputFromIdentifier")
        .Function<&fms::OutputToIdentifier>("OutputToIdentifier")
        .Function<&fms::OutputDepartureRunwayIdentifier>("OutputDepartureRunwayIdentifier")
        .Function<&fms::OutputApproachRunwayIdentifier>("OutputApproachRunwayIdentifier")
        .Function<&fms::OutputApproachIdentifier>("OutputApproachIdentifier")
        .Function<&fms::OutputApproachType>("OutputApproachType")
        .Function<&fms::OutputApproachTypeText>("OutputApproachTypeText")
        .Function<&fms::OutputDestinationSet>("OutputDestinationSet")
        .Function<&fms::OutputDestinationElevation>("OutputDestinationElevation")
        .Function<&fms::OutputDestinationPressure>("OutputDestinationPressure")
        .Function<&fms::OutputDestinationTemperature>("OutputDestinationTemperature")
        .Function<&fms::OutputDestinationWindDirection>("OutputDestinationWindDirection")
        .Function<&fms::OutputDestinationWindSpeed>("OutputDestinationWindSpeed")
        .Function<&fms::OutputLandingFlap>("OutputLandingFlap")
        .Function<&fms::OutputNearestFieldElevation>("OutputNearestFieldElevation")
        .Function<&fms::OutputRemainingDistance>("OutputRemainingDistance")
        .Function<&fms::OutputEqualTimePointIn>("OutputEqualTimePointIn")
        .Function<&fms::OutputEstimatedTimeEnroute>("OutputEstimatedTimeEnroute")
        .Function<&fms::OutputEstimatedTimeArrival>("OutputEstimatedTimeArrival");
}

void RegisterAltitudeOutputs(zvtypeinfo& type)
{
    // Acceleration and thrust reduction altitude come twice: descriptions may link either entry.
    zvproperties<fms>(type)
        .Function<&fms::OutputAltitude<fms::acceleration_altitude>>("OutputAccelerationAltitude")
        .Function<&fms::OutputAltitude<fms::engine_out_acceleration_altitude>>("OutputEngineOutAccelerationAltitude")
        .Function<&fms::OutputAltitude<fms::thrust_reduction_altitude>>("OutputThrustReductionAltitude")
        .Function<&fms::OutputAltitude<fms::transition_altitude>>("OutputTransitionAltitude")
        .Function<&fms::OutputAltitude<fms::transition_level>>("OutputTransitionLevel")
        .Function<&fms::OutputAltitude<fms::acceleration_altitude>>("OutputAccelerationAltitude")
        .Function<&fms::OutputAltitude<fms::thrust_reduction_altitude>>("OutputThrustReductionAltitude")
        .Function<&fms::OutputAltitude<fms::go_around_acceleration_altitude>>("OutputGoAroundAccelerationAltitude")
        .Function<&fms::OutputAltitude<fms::go_around_engine_out_acceleration_altitude>>(
            "OutputGoAroundEngineOutAccelerationAltitude")
        .Function<&fms::OutputAltitude<fms::go_around_thrust_reduction_altitude>>(
            "OutputGoAroundThrustReductionAltitude")
        .Function<&fms::OutputAltitudeManual<fms::transition_altitude>>("OutputTransitionAltitudeManual")
        .Function<&fms::OutputAltitudeManual<fms::transition_level>>("OutputTransitionLevelManual")
        .Function<&fms::OutputAltitudeManual<fms::acceleration_altitude>>("OutputAccelerationAltitudeManual")
        .Function<&fms::OutputAltitudeManual<fms::engine_out_acceleration_altitude>>(
            "OutputEngineOutAccelerationAltitudeManual")
        .Function<&fms::OutputAltitudeManual<fms::thrust_reduction_altitude>>("OutputThrustReductionAltitudeManual")
        .Function<&fms::OutputAltitudeManual<fms::go_around_acceleration_altitude>>(
            "OutputGoAroundAccelerationAltitudeManual")
        .Function<&fms::OutputAltitudeManual<fms::go_around_engine_out_acceleration_altitude>>(
            "OutputGoAroundEngineOutAccelerationAltitudeManual")
        .Function<&fms::OutputAltitudeManual<fms::go_around_thrust_reduction_altitude>>(
            "OutputGoAroundThrustReductionAltitudeManual");
}

// Navigation and vertical-profile outputs, registered under the same names as the member
// functions.
void RegisterNavigationOutputs(zvtypeinfo& type)
{
    zvproperties<fms>(type)
        .Function<&fms::OutputAutotuningILSFrequency>("OutputAutotuningILSFrequency")
        .Function<&fms::OutputAutotuningILSCourse>("OutputAutotuningILSCourse")
        .Function<&fms::OutputNextWaypointIdentifier>("OutputNextWaypointIdentifier")
        .Function<&fms::OutputNextWaypointDistance>("OutputNextWaypointDistance")
        .Function<&fms::OutputNextWaypointTime>("OutputNextWaypointTime")
        .Function<&fms::OutputNextWaypointTrack>("OutputNextWaypointTrack")
        .Function<&fms::OutputNextWaypointBearing>("OutputNextWaypointBearing")
        .Function<&fms::OutputTrack>("OutputTrack")
        .Function<&fms::OutputLateralDeviation>("OutputLateralDeviation")
        .Function<&fms::OutputLateralSpeed>("OutputLateralSpeed")
        .Function<&fms::OutputLateralIntercepted>("OutputLateralIntercepted")
        .Function<&fms::OutputRequiredAccuracy>("OutputRequiredAccuracy")
        .Function<&fms::OutputEstimatedAccuracy>("OutputEstimatedAccuracy")
        .Function<&fms::OutputCostIndex>("OutputCostIndex")
        .Function<&fms::OutputCostIndexManual>("OutputCostIndexManual")
        .Function<&fms::OutputPredictToAltitude>("OutputPredictToAltitude")
        .Function<&fms::OutputHasVerticalProfile>("OutputHasVerticalProfile")
        .Function<&fms::OutputVerticalTrackAlert>("OutputVerticalTrackAlert")
        .Function<&fms::OutputVerticalIntercepted>("OutputVerticalIntercepted")
        .Function<&fms::OutputVerticalGradient>("OutputVerticalGradient")
        .Function<&fms::OutputVerticalDeviation>("OutputVerticalDeviation")
        .Function<&fms::OutputTargetAltitude>("OutputTargetAltitude")
        .Function<&fms::OutputAltitudeConstraint>("OutputAltitudeConstraint")
        .Function<&fms::OutputCruiseAltitude>("OutputCruiseAltitude")
        .Function<&fms::OutputOptimumCruiseAltitude>("OutputOptimumCruiseAltitude")
        .Function<&fms::OutputRecommendedMaximumAltitude>("OutputRecommendedMaximumAltitude")
        .Function<&fms::OutputTopOfDescentWarning>("OutputTopOfDescentWarning")
        .Function<&fms::OutputDragRequiredWarning>("OutputDragRequiredWarning")
        .Function<&fms::OutputTopOfClimbIn>("OutputTopOfClimbIn")
        .Function<&fms::OutputTopOfDescentIn>("OutputTopOfDescentIn")
        .Function<&fms::OutputNextTopOfDescentIn>("OutputNextTopOfDescentIn")
        .Function<&fms::OutputStartOfClimbIn>("OutputStartOfClimbIn")
        .Function<&fms::OutputEndOfDescentIn>("OutputEndOfDescentIn")
        .Function<&fms::OutputInterceptPathIn>("OutputInterceptPathIn")
        .Function<&fms::OutputDecelerationIn>("OutputDecelerationIn")
        .Function<&fms::OutputFL100In>("OutputFL100In")
        .Function<&fms::OutputTopOfClimbTimeManaged>("OutputTopOfClimbTimeManaged")
        .Function<&fms::OutputTopOfClimbTimeSelected>("OutputTopOfClimbTimeSelected")
        .Function<&fms::OutputTopOfClimbTimeExpedite>("OutputTopOfClimbTimeExpedite")
        .Function<&fms::OutputTopOfDescentTimeManaged>("OutputTopOfDescentTimeManaged")
        .Function<&fms::OutputTopOfDescentTimeSelected>("OutputTopOfDescentTimeSelected")
        .Function<&fms::OutputEndOfDescentTimeManaged>("OutputEndOfDescentTimeManaged")
        .Function<&fms::OutputEndOfDescentTimeSelected>("OutputEndOfDescentTimeSelected")
        .Function<&fms::OutputEndOfDescentTimeExpedite>("OutputEndOfDescentTimeExpedite");
}

// Fuel, mass and plan outputs; most values come in a computed and a Manual variant so descriptions
// can show whether the crew overrode the value.
void RegisterPlanOutputs(zvtypeinfo& type)
{
    zvproperties<fms>(type)
        .Function<&fms::OutputCruiseAirTemperature>("OutputCruiseAirTemperature")
        .Function<&fms::OutputCruiseAirTemperatureManual>("OutputCruiseAirTemperatureManual")
        .Function<&fms::OutputGroundAirTemperature>("OutputGroundAirTemperature")
        .Function<&fms::OutputGroundAirTemperatureManual>("OutputGroundAirTemperatureManual")
        .Function<&fms::OutputTropoPause>("OutputTropoPause")
        .Function<&fms::OutputTropoPauseManual>("OutputTropoPauseManual")
        .Function<&fms::OutputFlightNumber>("OutputFlightNumber")
        .Function<&fms::OutputCompanyRouteName>("OutputCompanyRouteName")
        .Function<&fms::OutputAlternateIdentifier>("OutputAlternateIdentifier")
        .Function<&fms::OutputFuelCalculated>("OutputFuelCalculated")
        .Function<&fms::OutputEstimatedFuelArrival>("OutputEstimatedFuelArrival")
        .Function<&fms::OutputTaxiFuel>("OutputTaxiFuel")
        .Function<&fms::OutputTaxiFuelManual>("OutputTaxiFuelManual")
        .Function<&fms::OutputTripFuel>("OutputTripFuel")
        .Function<&fms::OutputTripTime>("OutputTripTime")
        .Function<&fms::OutputReserveFuel>("OutputReserveFuel")
        .Function<&fms::OutputReserveFuelManual>("OutputReserveFuelManual")
        .Function<&fms::OutputReserveFuelFraction>("OutputReserveFuelFraction")
        .Function<&fms::OutputReserveFuelFractionManual>("OutputReserveFuelFractionManual")
        .Function<&fms::OutputAlternateFuel>("OutputAlternateFuel")
        .Function<&fms::OutputAlternateFuelManual>("OutputAlternateFuelManual")
        .Function<&fms::OutputAlternateTime>("OutputAlternateTime")
        .Function<&fms::OutputAlternateTimeManual>("OutputAlternateTimeManual")
        .Function<&fms::OutputFinalFuel>("OutputFinalFuel")
        .Function<&fms::OutputFinalFuelManual>("OutputFinalFuelManual")
        .Function<&fms::OutputFinalTime>("OutputFinalTime")
        .Function<&fms::OutputFinalTimeManual>("OutputFinalTimeManual")
        .Function<&fms::OutputExtraFuel>("OutputExtraFuel")
        .Function<&fms::OutputExtraTime>("OutputExtraTime")
        .Function<&fms::OutputMinimumDestinationFuelOnBoard>("OutputMinimumDestinationFuelOnBoard")
        .Function<&fms::OutputMinimumDestinationFuelOnBoardManual>("OutputMinimumDestinationFuelOnBoardManual")
        .Function<&fms::OutputTripWind>("OutputTripWind")
        .Function<&fms::OutputTripWindManual>("OutputTripWindManual")
        .Function<&fms::OutputZeroFuelMass>("OutputZeroFuelMass")
        .Function<&fms::OutputZeroFuelCenterOfGravity>("OutputZeroFuelCenterOfGravity")
        .Function<&fms::OutputBlockFuel>("OutputBlockFuel")
        .Function<&fms::OutputBlockFuelManual>("OutputBlockFuelManual")
        .Function<&fms::OutputTakeoffMass>("OutputTakeoffMass")
        .Function<&fms::OutputLandingMass>("OutputLandingMass")
        .Function<&fms::OutputGrossMass>("OutputGrossMass")
        .Function<&fms::OutputCenterOfGravity>("OutputCenterOfGravity");
}

// Runs each group against the same type info; a name registered in two groups is added twice, as
// the altitude output group does on purpose.
void RegisterFlightManagementSystem(zvtypeinfo& type)
{
    RegisterSettingsAndInputs(type);
    RegisterPhaseAndSettings(type);
    RegisterActions(type);
    RegisterGuidanceOutputs(type);
    RegisterAltitudeOutputs(type);
    RegisterNavigationOutputs(type);
    RegisterPlanOutputs(type);
}
}  // namespace

// Hooks the element into the type system with zvuniverse as its base and
// RegisterFlightManagementSystem as its property registration.
ZV_REGISTER_TYPE(flight_management_system, zvuniverse, RegisterFlightManagementSystem)

flight_management_system::flight_management_system() : zvuniverse(0, 3, 1)
{
    // Two rows of the flap map: at zero flap angle the middle column is 1.1, and at 35 degrees,
    // converted to radians, it is 2.6.
    FlapClMaxAreaMap.Append({0.0, 1.1, 0.0});
    FlapClMaxAreaMap.Append({35.0 * zvmath::kPi / 180.0, 2.6, 0.0});
}

flight_management_system::~flight_management_system() = default;

// ---- element interface ----

int32 flight_management_system::GetStateDescriptors(uint32* words)
{
    // Three scalar descriptors, one for each value that Get and SetContinuousState copy; the count
    // must match those arrays.
    for (int32 i = 0; i < 3; ++i)
        words[i] = kStateScalar;
    return 3;
}

void flight_management_system::GetContinuousState(float64* y)
{
    // Slot order is the contract with SetContinuousState: vertical speed, then airspeed, then the
    // doubly filtered airspeed.
    y[0] = filtered_vertical_speed;
    y[1] = filtered_airspeed;
    y[2] = doubly_filtered_airspeed;
}

void flight_management_system::SetContinuousState(float64, const float64* y)
{
    filtered_vertical_speed = y[0];
    filtered_airspeed = y[1];
    doubly_filtered_airspeed = y[2];
}

// The integer counter travels as a float64 in the single discrete slot and is truncated back on
// restore.
void flight_management_system::GetDiscreteState(float64* z) { z[0] = float64(route_counter); }

void flight_management_system::SetDiscreteState(const float64* z)
{
    // Truncation followed by a clamp, so a restored 3.7 gives 3 and any negative value gives 0.
    route_counter = std::max(zvmath::TruncateInt32(z[0]), 0);
}

void flight_management_system::Initialise()
{
    // Resets the working phase from the setting, which discards any phase chosen by an action
    // before initialisation.
    phase = int32(FlightPhase);
    active_initial_climb_speed = InitialClimbSpeed;
    active_approach_airspeed = ApproachAirspeed;
    active_go_around_climb_speed = GoAroundClimbSpeed;
    active_climb_airspeed = ClimbAirspeed;
    active_cruise_airspeed = CruiseAirspeed;
    active_descent_airspeed = DescentAirspeed;
    active_climb_mach = ClimbMach;
    active_climb_mach_high_speed = ClimbMachHighSpeed;
    active_descent_mach = DescentMach;
    active_descent_mach_high_speed = DescentMachHighSpeed;
    active_cruise_mach = CruiseMach;
    // Relies on kAltitudeSettings listing the members in the altitude index order; a mismatch
    // would load each active altitude from the wrong setting.
    for (int32 i = 0; i < altitude_count; ++i)
        active_altitudes[i] = this->*kAltitudeSettings[i];
    active_speed_limit = SpeedLimit;
}

// ---- rounding of entries ----

float64 flight_management_system::RoundToKnots(float64 speed)
{
    // Rounds to whole knots but keeps the result in metres per second: a speed equal to 194.4 kt
    // comes back as exactly 194 kt expressed in metres per second.
    return std::round(speed * kMetresPerSecondToKnots) * kKnot;
}

float64 flight_management_system::RoundToFeet(float64 altitude) { return std::round(altitude * kMetresToFeet) * kFoot; }

float64 flight_management_system::RoundToHundredFeet(float64 altitude)
{
    // Rounds to a multiple of 30.48 m, which is 100 ft; 1000 m gives 32.81 steps, so 33 * 30.48 =
    // 1005.84 m.
    return std::round(altitude / 30.48) * 30.48;
}

// Rounds to two decimals: 0.784 gives 78.4, then 78, then 0.78.
float64 flight_management_system::RoundToHundredthMach(float64 mach) { return std::round(mach * 100.0) * 0.01; }

// ---- actions ----

void flight_management_system::SetFlightPhase(float64 value)
{
    // Truncation, so 3.9 requests phase 3; the value is not range checked, and
    // OutputFlightPhaseName returns an empty name for an out-of-range phase.
    const int32 requested = zvmath::TruncateInt32(value);
    // Back to DES from APPR only with the deceleration point still well ahead.
    if (phase == phase_approach && requested == phase_descent &&
        !(remaining_distance > 37040.0 && distance_to_deceleration > 18520.0))
        return;
    // Any other transition is taken at once, including a jump backwards or into the same phase.
    phase = requested;
    FlightPhase = uint32(requested);
}

void flight_management_system::SetApproachPhase(float64)
{
    // Unconditional, unlike SetFlightPhase; there is no distance check when entering the approach.
    phase = phase_approach;
    FlightPhase = phase_approach;
}

void flight_management_system::SetInitialClimbSpeed(float64 value)
{
    // The active value always takes the entry, but the live managed speed follows it only before
    // and during takeoff; in later phases the entry takes effect only through whatever reads the
    // active value.
    active_initial_climb_speed = RoundToKnots(value);
    if (phase == phase_preflight || phase == phase_takeoff)
        managed_airspeed = active_initial_climb_speed;
}

void flight_management_system::SetApproachAirspeed(float64 value)
{
    // Entries of 0.5 or less count as clearing, so sending 0 reverts to the configured approach
    // speed.
    if (value > 0.5)
    {
        active_approach_airspeed = RoundToKnots(value);
        approach_airspeed_manual = true;
        if (phase == phase_approach)
            managed_airspeed = active_approach_airspeed;
    }
    else
    {
        // Clearing does not touch managed_airspeed, so a speed already applied during approach
        // stays until another step changes it.
        active_approach_airspeed = ApproachAirspeed;
        approach_airspeed_manual = false;
    }
}

void flight_management_system::SetPredictToAltitude(float64 value)
{
    // Entries below 15.24 m round to zero and are treated as no entry, for example 10 m gives
    // round(0.33) = 0.
    const float64 rounded = RoundToHundredFeet(value);
    predict_to_altitude = rounded < 0.5 ? InputSelectedAltitude.Get() : rounded;
}

void flight_management_system::ResetPredictToAltitude(float64) { predict_to_altitude = InputSelectedAltitude.Get(); }

void flight_management_system::SetCostIndex(float64 value)
{
    // The threshold makes 0 a valid entry; only negative values such as -1 clear the manual flag
    // and restore the value 20.
    const bool entered = value > -0.5;
    cost_index = entered ? value : 20.0;
    cost_index_manual = entered;
}

void flight_management_system::SetManagedAirspeedDescent(float64 value)
{
    // The flag and the active value are set together, so the descent outputs can tell a crew speed
    // from the setting; 0 restores DescentAirspeed.
    descent_airspeed_manual = value > 0.5;
    active_descent_airspeed = descent_airspeed_manual ? RoundToKnots(value) : DescentAirspeed;
}

void flight_management_system::SetManagedMachNumberDescent(float64 value)
{
    // Same clearing rule as the descent airspeed, with Mach rounded to hundredths, so 0.784 is
    // stored as 0.78.
    descent_mach_manual = value > 0.5;
    active_descent_mach = descent_mach_manual ? RoundToHundredthMach(value) : DescentMach;
}

// The fuel plan is fixed; the action exists for descriptions that link it.
void flight_management_system::SetGrossWeight(float64) {}

// ---- outputs ----

zvstring flight_management_system::OutputFlightPhaseName() const
{
    // Guards both ends before indexing, so a negative or oversized phase gives an empty string
    // rather than reading past the table.
    if (phase < 0 || phase >= int32(std::size(kPhaseNames)))
        return zvstring();
    return zvstring(kPhaseNames[phase]);
}

zvstring flight_management_system::OutputApproachTypeText() const
{
    // Types 1 to 4 map to table indices 0 to 3; type 0 or 5 returns an empty string.
    if (approach_type < 1 || approach_type > int32(std::size(kApproachTypeNames)))
        return zvstring();
    return zvstring(kApproachTypeNames[approach_type - 1]);
}

float64 flight_management_system::StaticPressure() const
{
    // Without an aircraft there is no atmosphere to sample, so the Mach conversions fall back to
    // sea-level pressure, where Mach and calibrated airspeed relate through the reference
    // sea-level speed of sound alone.
    if (!aircraft_link)
        return kSeaLevelPressure;
    // Prefers the linked rigid body position and otherwise asks the aircraft for its own position.
    return aircraft_link->GetPressureAt(Body ? Body->position : aircraft_link->GetPosition());
}

float64 flight_management_system::OutputManagedMachNumberAsSpeed() const
{
    // Converts the managed Mach to calibrated airspeed: the total-pressure ratio at the local
    // static pressure gives the impact pressure, which is then inverted with sea-level reference
    // values.
    const float64 p = StaticPressure();
    const float64 r = zvatmosphere::TotalPressureRatio(managed_mach);
    // Impact pressure is static pressure times (total ratio - 1); this uses the local pressure,
    // not the sea-level one, so the same Mach gives a lower calibrated speed higher up.
    const float64 q = p * (r - 1.0);
    // Inverse of ImpactPressureOfLowAltitudeSpeed: v = sqrt(((qc/p0 + 1)^(0.402/1.402) - 1) * a0^2
    // / 0.201).
    return std::sqrt((std::pow(q / kSeaLevelPressure + 1.0, kGammaMinusOneOverGamma) - 1.0) * kSeaLevelSoundSquared /
                     kHalfGammaMinusOne);
}

float64 flight_management_system::OutputManagedAirspeedClimb() const
{
    // In its own phase the live managed speed is returned as is; outside it the value is a
    // prediction from the active setting.
    if (phase == phase_climb)
        return managed_airspeed;
    // Below kLowAltitude the prediction is capped at kLowAltitudeSpeed; a lower active speed
    // passes through unchanged.
    return InputAltitude.Get() < kLowAltitude ? std::min(active_climb_airspeed, kLowAltitudeSpeed)
                                              : active_climb_airspeed;
}

float64 flight_management_system::OutputManagedAirspeedCruise() const
{
    if (phase == phase_cruise)
        return managed_airspeed;
    // Same rule as the climb prediction, applied to the cruise speed.
    return InputAltitude.Get() < kLowAltitude ? std::min(active_cruise_airspeed, kLowAltitudeSpeed)
                                              : active_cruise_airspeed;
}

float64 flight_management_system::OutputManagedAirspeedDescent() const
{
    // In descent the live managed speed wins over both the crew entry and the low-altitude cap.
    if (phase == phase_descent)
        return managed_airspeed;
    // A crew entry is flown as entered.
    if (InputAltitude.Get() < kLowAltitude && !descent_airspeed_manual)
        return std::min(active_descent_airspeed, kLowAltitudeSpeed);
    // Reached above kLowAltitude, or below it with a crew entry, and returns the active value
    // without a cap.
    return active_descent_airspeed;
}

float64 flight_management_system::OutputManagedMachNumberDescent() const
{
    // The cap applies only outside the descent phase, below kLowAltitude, and while the descent
    // airspeed flag is clear; in every other case the active Mach is returned unchanged.
    const bool limited = phase != phase_descent && InputAltitude.Get() < kLowAltitude && !descent_airspeed_manual;
    if (!limited)
        return active_descent_mach;
    // Static local, so the impact pressure of the low-altitude speed is computed once on the first
    // capped call and reused afterwards.
    static const float64 impact_pressure = ImpactPressureOfLowAltitudeSpeed();
    // Dividing the fixed impact pressure by the local static pressure gives the Mach of the
    // low-altitude speed here; lower static pressure gives a higher Mach.
    const float64 ratio = impact_pressure / StaticPressure() + 1.0;
    // Subsonic Mach from pressure ratio: M = sqrt((ratio^(0.402/1.402) - 1) / 0.201); a ratio of 1
    // gives Mach 0.
    const float64 mach = std::sqrt((std::pow(ratio, kGammaMinusOneOverGamma) - 1.0) / kHalfGammaMinusOne);
    // The smaller of the active Mach and the Mach of the low-altitude speed, so the cap never
    // raises the value.
    return std::min(active_descent_mach, mach);
}

float64 flight_management_system::OutputDecelerationIn() const
{
    // Zero once in approach, and never negative, so a deceleration point already passed reads as
    // 0.
    return phase == phase_approach ? 0.0 : std::max(distance_to_deceleration, 0.0);
}

float64 flight_management_system::OutputExtraFuel() const
{
    // Block fuel minus every planned component; the result is not clamped, so it is negative when
    // the block fuel is below their sum.
    return fuel.block_fuel - fuel.taxi_fuel - fuel.trip_fuel - fuel.route_reserve_fuel - fuel.alternate_fuel -
           fuel.final_fuel;
}
