/*
 * Implements an advanced autopilot, flight director and autothrottle element whose laws read the
 * linked body through Sense and whose outputs mix autopilot commands with the pilot's inputs.
 * Registration exposes the settings, inputs, events, pilot actions and getter functions by name.
 * The constructor fills default input constants, speed profiles and message records. Mode numbers,
 * engagement flags and Use* choices are packed into the discrete state, and both the getters and
 * the messages turn them into texts. The actions change selected targets, timers and modes in
 * place. RegisterOutputs must run before WriteOutputs, because WriteOutputs only sends to the ids
 * that RegisterOutputs has stored.
 */
#include "avionics/flight_control/autopilot_advanced.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/aerodynamics/zvatmosphere.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/zvsystem_element.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
using ap = autopilot_advanced;
using zvsystem_element::FromBool;
using zvsystem_element::ToBool;

// Passed as the extra argument to the Init* settings and to the selected-speed and Use* variables,
// so those registrations differ from the plain ones.
constexpr uint32 kRunning = zvsystem_element::kRunningValue;
constexpr float64 kDegree = 0.017453292519943295;
constexpr float64 kDegreesPerRadian = 57.29577951308232;
// Converts m/s to knots. SynchronizeSpeed multiplies by it, rounds to whole knots and converts
// back with kKnot.
constexpr float64 kKnotsPerMetrePerSecond = 1.9438444924406046;
constexpr float64 kKnot = 0.5144444444444445;
constexpr float64 kHundredFeetPerMinute = 0.508;
// 30.48 m/s is 6000 ft/min. SynchronizeVerticalSpeed clamps the synchronized value to plus or
// minus this, whatever the selectable limits are.
constexpr float64 kFixedVerticalSpeedLimit = 30.48;
constexpr float64 kMaximumFlightPathAngle = 0.17278759594743864;  // 9.9 deg
// Scales radians to tenths of a degree, so SynchronizeFlightPathAngle can round the path angle to
// 0.1 degree steps.
constexpr float64 kTenthsOfDegreesPerRadian = 572.9577951308232;
constexpr float64 kHoldPitchLow = -0.3490658503988659;   // -20 deg
constexpr float64 kHoldPitchHigh = 0.5235987755982988;   // 30 deg
constexpr float64 kHoldBankLimit = 0.5235987755982988;   // 30 deg
// OutputAltitudeAlert is on only while the distance to the selected altitude lies strictly between
// these two values.
constexpr float64 kAlertNear = 76.2;                     // 250 ft
constexpr float64 kAlertFar = 304.8;                     // 1000 ft
// Margin below the low-speed input, used by the excessive vertical speed check.
constexpr float64 kTwoKnots = 1.028888888888889;
// Floor that Initialise applies to MachNumberStepSize, so SynchronizeSpeed never divides by zero
// or by a negative step.
constexpr float64 kMinimumMachStep = 0.00001;
// Below this input airspeed, SynchronizeFlightPathAngle selects 0 instead of measuring the path.
constexpr float64 kAirspeedForPathAngle = 5.0;
// Each pair is altitude in metres and speed in m/s. The constructor copies both points into all
// four climb and descent profile lists.
constexpr float64 kProfile[][2] = {{3048.0, 128.61111}, {3352.8, 144.04444}};  // 10000 ft 250 kt, 11000 ft 280 kt

// A mode number from a state value, truncated; NaN, negative or past 32 bits names no mode.
uint32 ModeNumber(float64 value)
{
    // A value that cannot fit an int64 is either NaN, which gives 0 (off), or too large, which
    // gives UINT32_MAX. UINT32_MAX is past every text table, so its text is empty.
    if (!zvmath::FitsInt64(value))
        return value != value ? 0u : UINT32_MAX;
    // Truncation toward zero: 3.7 gives mode 3, and -0.5 gives 0. -1.2 gives -1, which the range
    // test then turns into UINT32_MAX.
    const int64 mode = zvmath::TruncateInt64(value);
    return mode >= 0 && mode <= int64(UINT32_MAX) ? uint32(mode) : UINT32_MAX;
}

// Row i of a row-major 3x3 matrix. Sense dots row 0 and row 1 of the body rotation with the up
// vector to get the sines of pitch and bank.
zvvector3d Row(const zvmatrix3d& m, int32 i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

// The order must match the record indices. The constructor hashes each name into records[i] in
// this order, and SendMessages addresses the records by those indices.
const char* const kRecordNames[ap::kRecordCount] = {
    "FlightDirector.Pitch",       "FlightDirector.Bank",         "FlightDirector.Yaw",
    "Autopilot.Engaged",          "Autopilot.ThrottleEngaged",   "Autopilot.ThrottleCommand",
    "Autopilot.SpeedManaged",     "Autopilot.Type",              "Autopilot.ActiveLateralMode",
    "Autopilot.ArmedLateralMode", "Autopilot.ActiveVerticalMode", "Autopilot.ArmedVerticalMode",
    "Autopilot.ArmedApproachMode", "Autopilot.ActiveAutoThrottleMode", "AutoThrottle.Type",
};

// Appended to the element's Name in RegisterOutputs. The order must match the texts array in
// WriteOutputs.
const char* const kPublishedSuffixes[ap::kPublishCount] = {
    ".OutputActiveLateralMode",  ".OutputArmedLateralMode",  ".OutputActiveVerticalMode",
    ".OutputArmedVerticalMode",  ".OutputArmedApproachMode", ".OutputActiveAutoThrottleMode",
};

// Binds every setting, input, event, action and getter to its name on the type. Actions take one
// float64 argument, and Functions publish the const getters.
void RegisterAutopilotAdvanced(zvtypeinfo& type)
{
    // Without this link, Sense returns all zeros, and the Mach conversions fall back to sea-level
    // pressure.
    type.AddLinkRigidbody("Body", zvoffset_of(&ap::Body), 0x10000);
    zvproperties<ap>(type)
        .Variable("InputEnable", &ap::InputEnable)
        .Variable("InputInhibit", &ap::InputInhibit)
        .Variable("InputPowered", &ap::InputPowered)
        .Variable("PowerOnSelectedSpeed", &ap::PowerOnSelectedSpeed)
        .Variable("PowerOnSelectedHeading", &ap::PowerOnSelectedHeading)
        .Variable("PowerOnSelectedAltitude", &ap::PowerOnSelectedAltitude)
        .Variable("PowerOnSelectedVerticalSpeed", &ap::PowerOnSelectedVerticalSpeed)
        .Variable("PowerOnUseManagedSpeed", &ap::PowerOnUseManagedSpeed)
        .Variable("PowerOnUseTrack", &ap::PowerOnUseTrack)
        .Variable("PowerOnUseFlightPathAngle", &ap::PowerOnUseFlightPathAngle)
        .Variable("PowerOnSetFlightDirectors", &ap::PowerOnSetFlightDirectors)
        .Variable("HasFlyByWire", &ap::HasFlyByWire)
        .Variable("HasAutoThrottle", &ap::HasAutoThrottle)
        .Variable("HasAutoLandCapabilities", &ap::HasAutoLandCapabilities)
        .Variable("HasBasicModeBank", &ap::HasBasicModeBank)
        .Variable("HasBasicModePitch", &ap::HasBasicModePitch)
        .Variable("HasBasicModeFlightPathAngle", &ap::HasBasicModeFlightPathAngle)
        .Variable("HasPitchStep", &ap::HasPitchStep)
        .Variable("HasVerticalStepWheel", &ap::HasVerticalStepWheel)
        .Variable("HasManagedLowSpeedProtection", &ap::HasManagedLowSpeedProtection)
        .Variable("HasManagedHighSpeedProtection", &ap::HasManagedHighSpeedProtection)
        .Variable("HasSelectedLowSpeedProtection", &ap::HasSelectedLowSpeedProtection)
        .Variable("HasSelectedHighSpeedProtection", &ap::HasSelectedHighSpeedProtection)
        .Variable("HasApproachSetAllAutopilotsOn", &ap::HasApproachSetAllAutopilotsOn)
        .Variable("HasFlareModeWithAutopilotOnOnly", &ap::HasFlareModeWithAutopilotOnOnly)
        .Variable("HasApproachKeepModes", &ap::HasApproachKeepModes)
        .Variable("HasSoftAltitudeHold", &ap::HasSoftAltitudeHold)
        .Variable("HasCapabilityToFlyGoAroundPitch", &ap::HasCapabilityToFlyGoAroundPitch)
        .Variable("HasAdvancedVerticalNavigation", &ap::HasAdvancedVerticalNavigation)
        .Variable("HasVerticalNavigationAltitudeHold", &ap::HasVerticalNavigationAltitudeHold)
        .Variable("HasNavigationSourceSelection", &ap::HasNavigationSourceSelection)
        .Variable("HasMachNumberCalculation", &ap::HasMachNumberCalculation)
        .Variable("HasAutomaticMachCrossover", &ap::HasAutomaticMachCrossover)
        .Variable("HasAlwaysAllowManualMachCrossover", &ap::HasAlwaysAllowManualMachCrossover)
        .Variable("HasAlwaysSynchronizeOnSpeedMode", &ap::HasAlwaysSynchronizeOnSpeedMode)
        .Variable("HasManagedSpeedRange", &ap::HasManagedSpeedRange)
        .Variable("HasManagedAltitudeRequiresNavigation", &ap::HasManagedAltitudeRequiresNavigation)
        .Variable("HasGoAroundTriggerdWithLever", &ap::HasGoAroundTriggerdWithLever)
        .Variable("HasGoAroundSetsFlightDirectorsOn", &ap::HasGoAroundSetsFlightDirectorsOn)
        .Variable("HasGoAroundResetsHeadingTrack", &ap::HasGoAroundResetsHeadingTrack)
        .Variable("HasGoAroundResetsVSFPA", &ap::HasGoAroundResetsVSFPA)
        .Variable("HasMasterInvoluntaryDisconnect", &ap::HasMasterInvoluntaryDisconnect)
        .Variable("HasAltitudeStepRevertBasic", &ap::HasAltitudeStepRevertBasic)
        .Variable("HasAltitudeStepCorrectedMode", &ap::HasAltitudeStepCorrectedMode)
        .Variable("HasSpeedSetsAltitudeDuringTakeoff", &ap::HasSpeedSetsAltitudeDuringTakeoff)
        .Variable("HasAltitudeResetWithAutopilot", &ap::HasAltitudeResetWithAutopilot)
        .Variable("HasProtectedSpeedInVerticalMode", &ap::HasProtectedSpeedInVerticalMode)
        .Variable("HasProtectedLandMode", &ap::HasProtectedLandMode)
        .Variable("HasAutoThrottleEngagesWithLever", &ap::HasAutoThrottleEngagesWithLever)
        .Variable("HasLocalizerHeadingSynchronization", &ap::HasLocalizerHeadingSynchronization)
        .Variable("HasLocalizerBackCourse", &ap::HasLocalizerBackCourse)
        .Variable("HasBackCourseUsesSelectedHeading", &ap::HasBackCourseUsesSelectedHeading)
        .Variable("HasDisarmNavigationOnHeadingStep", &ap::HasDisarmNavigationOnHeadingStep)
        .Variable("HasAttitudeResetWithAutopilot", &ap::HasAttitudeResetWithAutopilot)
        .Variable("HasFlightLevelChangeProfiles", &ap::HasFlightLevelChangeProfiles)
        .Variable("HasAutomaticAltitudeArm", &ap::HasAutomaticAltitudeArm)
        .Variable("HasAutomaticSpeedModeProtection", &ap::HasAutomaticSpeedModeProtection)
        .Variable("HasExcessiveVerticalSpeedProtection", &ap::HasExcessiveVerticalSpeedProtection)
        .Variable("AltitudeCorrectionFactorSpeed", &ap::AltitudeCorrectionFactorSpeed)
        .Variable("AltitudeCorrectionFactorBank", &ap::AltitudeCorrectionFactorBank)
        .Variable("AltitudeCorrectionFactorFlap", &ap::AltitudeCorrectionFactorFlap)
        .Variable("CorrectionFactorRollIn", &ap::CorrectionFactorRollIn)
        .Variable("CorrectionFactorTurn", &ap::CorrectionFactorTurn)
        .Variable("FlightDirectorArmManagedHeading", &ap::FlightDirectorArmManagedHeading)
        .Variable("FlightDirectorArmManagedAltitude", &ap::FlightDirectorArmManagedAltitude)
        .Variable("FlightDirectorSetSpeedManaged", &ap::FlightDirectorSetSpeedManaged)
        .Variable("FlightDirectorSetRunway", &ap::FlightDirectorSetRunway)
        .Variable("FlightDirectorSetGoAroundTrack", &ap::FlightDirectorSetGoAroundTrack)
        .Variable("FlightDirectorSetTakeoff", &ap::FlightDirectorSetTakeoff)
        .Variable("FlightDirectorSetPitch", &ap::FlightDirectorSetPitch)
        .Variable("FlightDirectorSetBank", &ap::FlightDirectorSetBank)
        .Variable("FlightDirectorSetOnAnyInput", &ap::FlightDirectorSetOnAnyInput)
        .Variable("FlightDirectorSynchronizeOff", &ap::FlightDirectorSynchronizeOff)
        .Variable("InitFlightDirectorsOn", &ap::InitFlightDirectorsOn, kRunning)
        .Variable("InitAutoThrottleOn", &ap::InitAutoThrottleOn, kRunning)
        .Variable("InitManagedHeadingArmed", &ap::InitManagedHeadingArmed, kRunning)
        .Variable("InitManagedAltitudeArmed", &ap::InitManagedAltitudeArmed, kRunning)
        .Variable("InitVerticalNavigationArmed", &ap::InitVerticalNavigationArmed, kRunning)
        .Variable("InitApproachArmed", &ap::InitApproachArmed, kRunning)
        .Variable("InitCruiseAltitude", &ap::InitCruiseAltitude, kRunning)
        .Variable("InitialClimbSpeed", &ap::InitialClimbSpeed)
        .Variable("ClimbMach", &ap::ClimbMach)
        .Variable("ClimbMachHighSpeed", &ap::ClimbMachHighSpeed)
        .List("ClimbProfile", &ap::ClimbProfile)
        .List("ClimbProfileHighSpeed", &ap::ClimbProfileHighSpeed)
        .Variable("DescentMach", &ap::DescentMach)
        .Variable("DescentMachHighSpeed", &ap::DescentMachHighSpeed)
        .List("DescentProfile", &ap::DescentProfile)
        .List("DescentProfileHighSpeed", &ap::DescentProfileHighSpeed)
        .Variable("MinimumSelectableAltitude", &ap::MinimumSelectableAltitude)
        .Variable("MaximumSelectableAltitude", &ap::MaximumSelectableAltitude)
        .Variable("MinimumSelectableSpeed", &ap::MinimumSelectableSpeed)
        .Variable("MaximumSelectableSpeed", &ap::MaximumSelectableSpeed)
        .Variable("MinimumSelectableMachNumber", &ap::MinimumSelectableMachNumber)
        .Variable("MaximumSelectableMachNumber", &ap::MaximumSelectableMachNumber)
        .Variable("MachNumberStepSize", &ap::MachNumberStepSize)
        .Variable("MinimumSelectableVerticalSpeed", &ap::MinimumSelectableVerticalSpeed)
        .Variable("MaximumSelectableVerticalSpeed", &ap::MaximumSelectableVerticalSpeed)
        .Variable("VerticalSpeedStepSize", &ap::VerticalSpeedStepSize)
        .Variable("MaximumBackCourseAngle", &ap::MaximumBackCourseAngle)
        .Variable("FlareStrength", &ap::FlareStrength)
        .Variable("MinimumHeightApproachEngagement", &ap::MinimumHeightApproachEngagement)
        .Variable("GoAroundPitch", &ap::GoAroundPitch)
        .Variable("MaximumTakeoffPitch", &ap::MaximumTakeoffPitch)
        .Variable("MaximumPitch", &ap::MaximumPitch)
        .Variable("MinimumPitch", &ap::MinimumPitch)
        .Variable("MaximumBank", &ap::MaximumBank)
        .Variable("MaximumBankLimit", &ap::MaximumBankLimit)
        .Variable("MaximumBankLimitLocalizer", &ap::MaximumBankLimitLocalizer)
        .Variable("ActiveTimeSelectedSpeed", &ap::ActiveTimeSelectedSpeed)
        .Variable("ActiveTimeSelectedHeading", &ap::ActiveTimeSelectedHeading)
        .Variable("ActiveTimeSelectedVerticalSpeed", &ap::ActiveTimeSelectedVerticalSpeed)
        .Variable("InputElevator", &ap::InputElevator)
        .Variable("InputAileron", &ap::InputAileron)
        .Variable("InputRudder", &ap::InputRudder)
        .Variable("InputFlaps", &ap::InputFlaps)
        .Variable("InputSlats", &ap::InputSlats)
        .Variable("InputHeading", &ap::InputHeading)
        .Variable("InputAltitude0", &ap::InputAltitude0)
        .Variable("InputAltitude1", &ap::InputAltitude1)
        .Variable("InputAirspeed", &ap::InputAirspeed)
        .Variable("InputAngleOfAttack", &ap::InputAngleOfAttack)
        .Variable("InputThrottle0", &ap::InputThrottle0)
        .Variable("InputThrottle1", &ap::InputThrottle1)
        .Variable("InputThrottle2", &ap::InputThrottle2)
        .Variable("InputThrottle3", &ap::InputThrottle3)
        .Variable("InputMaximumContinuousThrust", &ap::InputMaximumContinuousThrust)
        .Variable("InputMaximumClimbThrust", &ap::InputMaximumClimbThrust)
        .Variable("InputMaximumTakeoffThrust", &ap::InputMaximumTakeoffThrust)
        .Variable("InputReducedTakeoffThrust", &ap::InputReducedTakeoffThrust)
        .Variable("InputTouchControlSteering", &ap::InputTouchControlSteering)
        .Variable("InputCourseSelected", &ap::InputCourseSelected)
        .Variable("InputCourseValid", &ap::InputCourseValid)
        .Variable("InputCourseDeviation", &ap::InputCourseDeviation)
        .Variable("InputCourseDeviationStrength", &ap::InputCourseDeviationStrength)
        .Variable("InputGlideSlopeStrength", &ap::InputGlideSlopeStrength)
        .Variable("InputGlideSlopeDeviation", &ap::InputGlideSlopeDeviation)
        .Variable("InputNavigationSourceDistance", &ap::InputNavigationSourceDistance)
        .Variable("InputNavigationSourceIsFMC", &ap::InputNavigationSourceIsFMC)
        .Variable("InputGround", &ap::InputGround)
        .Variable("InputRadarHeight", &ap::InputRadarHeight)
        .Variable("InputAltitudeStep", &ap::InputAltitudeStep)
        .Variable("InputMinimumSpeed", &ap::InputMinimumSpeed)
        .Variable("InputMinimumManagedSpeed", &ap::InputMinimumManagedSpeed)
        .Variable("InputMaximumSpeed", &ap::InputMaximumSpeed)
        .Variable("InputVelocityLowSpeed", &ap::InputVelocityLowSpeed)
        .Variable("DefaultMinimumDescentAltitude", &ap::DefaultMinimumDescentAltitude)
        .Variable("InputMinimumDescentAltitude", &ap::InputMinimumDescentAltitude)
        .Variable("InputMinimumDescentAltitudeEntered", &ap::InputMinimumDescentAltitudeEntered)
        .Variable("EventSetFlightPhase", &ap::EventSetFlightPhase)
        .Variable("InputFlightPhase", &ap::InputFlightPhase)
        .Variable("InputRouteAvailable", &ap::InputRouteAvailable)
        .Variable("InputApproachType", &ap::InputApproachType)
        .Variable("InputAccelerationAltitude", &ap::InputAccelerationAltitude)
        .Variable("InputThrustReductionAltitude", &ap::InputThrustReductionAltitude)
        .Variable("InputGoAroundThrustReductionAltitude", &ap::InputGoAroundThrustReductionAltitude)
        .Variable("InputCruiseAltitude", &ap::InputCruiseAltitude)
        .Variable("InputManagedAirspeed", &ap::InputManagedAirspeed)
        .Variable("InputManagedAirspeedUpper", &ap::InputManagedAirspeedUpper)
        .Variable("InputManagedAirspeedLower", &ap::InputManagedAirspeedLower)
        .Variable("InputManagedMachNumber", &ap::InputManagedMachNumber)
        .Variable("InputManagedSubmode", &ap::InputManagedSubmode)
        .Variable("InputManagedTrack", &ap::InputManagedTrack)
        .Variable("InputManagedLateralSpeed", &ap::InputManagedLateralSpeed)
        .Variable("InputManagedLateralDeviation", &ap::InputManagedLateralDeviation)
        .Variable("InputManagedLateralIntercepted", &ap::InputManagedLateralIntercepted)
        .Variable("InputManagedNextTopOfDescentIn", &ap::InputManagedNextTopOfDescentIn)
        .Variable("InputManagedAltitude", &ap::InputManagedAltitude)
        .Variable("InputManagedAltitudeConstraint", &ap::InputManagedAltitudeConstraint)
        .Variable("InputManagedVerticalGradient", &ap::InputManagedVerticalGradient)
        .Variable("InputManagedVerticalIntercepted", &ap::InputManagedVerticalIntercepted)
        .Variable("EventTrim", &ap::EventTrim)
        .Variable("EventStateChanged", &ap::EventStateChanged)
        .Variable("EventFlightDirectorFailure", &ap::EventFlightDirectorFailure)
        .Variable("EventDisconnectVoluntary", &ap::EventDisconnectVoluntary)
        .Variable("EventDisconnectInvoluntary", &ap::EventDisconnectInvoluntary)
        .Variable("EventModeReversionLateral", &ap::EventModeReversionLateral)
        .Variable("EventModeReversionVerticalAltitudeChanged", &ap::EventModeReversionVerticalAltitudeChanged)
        .Variable("EventModeReversionVerticalNavigationLost", &ap::EventModeReversionVerticalNavigationLost)
        .Variable("EventRaiseAttention", &ap::EventRaiseAttention)
        .Variable("EventAutoThrottleStateChanged", &ap::EventAutoThrottleStateChanged)
        .Variable("EventAutoThrottleDisconnectVoluntary", &ap::EventAutoThrottleDisconnectVoluntary)
        .Variable("EventAutoThrottleDisconnectInvoluntary", &ap::EventAutoThrottleDisconnectInvoluntary)
        .Variable("EventThrottleMove0", &ap::EventThrottleMove0)
        .Variable("EventThrottleMove1", &ap::EventThrottleMove1)
        .Variable("EventThrottleMove2", &ap::EventThrottleMove2)
        .Variable("EventThrottleMove3", &ap::EventThrottleMove3)
        .Action<&ap::StepHeading>("StepHeading")
        .Action<&ap::SynchronizeHeading>("SynchronizeHeading")
        .Action<&ap::SynchronizeTrack>("SynchronizeTrack")
        .Action<&ap::SynchronizeGoAroundTrack>("SynchronizeGoAroundTrack")
        .Action<&ap::SynchronizeSpeed>("SynchronizeSpeed")
        .Action<&ap::SynchronizeVerticalSpeed>("SynchronizeVerticalSpeed")
        .Action<&ap::SynchronizeFlightPathAngle>("SynchronizeFlightPathAngle")
        .Action<&ap::SynchronizePitch>("SynchronizePitch")
        .Action<&ap::SynchronizeBank>("SynchronizeBank")
        .Action<&ap::Disable>("Disable")
        .Action<&ap::Disengage>("Disengage")
        .Action<&ap::DisengageVoluntary>("DisengageVoluntary")
        .Action<&ap::SetAlphaFloor>("SetAlphaFloor")
        .Action<&ap::TriggerGoAround>("TriggerGoAround")
        .Action<&ap::RemoveThrottleLock>("RemoveThrottleLock")
        .Action<&ap::SetUseManagedAirspeed>("SetUseManagedAirspeed")
        .Action<&ap::PreselectClimbSpeed>("PreselectClimbSpeed")
        .Action<&ap::PreselectCruiseSpeed>("PreselectCruiseSpeed")
        .Function<&ap::OutputElevator>("OutputElevator")
        .Function<&ap::OutputAileron>("OutputAileron")
        .Function<&ap::OutputRudder>("OutputRudder")
        .Function<&ap::OutputThrottle0>("OutputThrottle0")
        .Function<&ap::OutputThrottle1>("OutputThrottle1")
        .Function<&ap::OutputThrottle2>("OutputThrottle2")
        .Function<&ap::OutputThrottle3>("OutputThrottle3")
        .Function<&ap::OutputThrottleLocked>("OutputThrottleLocked")
        .Function<&ap::OutputLeverWarning>("OutputLeverWarning")
        .Function<&ap::OutputSelectedHeading>("OutputSelectedHeading")
        .Function<&ap::OutputSelectedHeadingActive>("OutputSelectedHeadingActive")
        .Function<&ap::OutputSelectedAltitude>("OutputSelectedAltitude")
        .Function<&ap::OutputSelectedAltitudeConstrained>("OutputSelectedAltitudeConstrained")
        .Function<&ap::OutputSelectedAltitudeIsConstrained>("OutputSelectedAltitudeIsConstrained")
        .Function<&ap::OutputSelectedVerticalSpeed>("OutputSelectedVerticalSpeed")
        .Function<&ap::OutputSelectedVerticalSpeedActive>("OutputSelectedVerticalSpeedActive")
        .Function<&ap::OutputSelectedVerticalSpeedExcessive>("OutputSelectedVerticalSpeedExcessive")
        .Function<&ap::OutputSelectedFlightPathAngle>("OutputSelectedFlightPathAngle")
        .Function<&ap::OutputSelectedAirspeed>("OutputSelectedAirspeed")
        .Function<&ap::OutputSelectedMachNumber>("OutputSelectedMachNumber")
        .Function<&ap::OutputSelectedSpeedActive>("OutputSelectedSpeedActive")
        .Function<&ap::OutputPreselectedAirspeed>("OutputPreselectedAirspeed")
        .Function<&ap::OutputPreselectedAirspeedClimb>("OutputPreselectedAirspeedClimb")
        .Function<&ap::OutputPreselectedAirspeedCruise>("OutputPreselectedAirspeedCruise")
        .Function<&ap::OutputTargetAirspeed>("OutputTargetAirspeed")
        .Function<&ap::OutputTargetMachNumber>("OutputTargetMachNumber")
        .Function<&ap::OutputTargetVerticalSpeed>("OutputTargetVerticalSpeed")
        .Function<&ap::OutputFlightDirectorPitch>("OutputFlightDirectorPitch")
        .Function<&ap::OutputFlightDirectorBank>("OutputFlightDirectorBank")
        .Function<&ap::OutputFlightDirectorYaw>("OutputFlightDirectorYaw")
        .Function<&ap::OutputFlightDirectorActive>("OutputFlightDirectorActive")
        .Function<&ap::OutputFlightDirectorActive0>("OutputFlightDirectorActive0")
        .Function<&ap::OutputFlightDirectorActive1>("OutputFlightDirectorActive1")
        .Function<&ap::OutputFlightDirectorSetOn0>("OutputFlightDirectorSetOn0")
        .Function<&ap::OutputFlightDirectorSetOn1>("OutputFlightDirectorSetOn1")
        .Function<&ap::OutputAutopilotActive>("OutputAutopilotActive")
        .Function<&ap::OutputAutopilotActive0>("OutputAutopilotActive0")
        .Function<&ap::OutputAutopilotActive1>("OutputAutopilotActive1")
        .Function<&ap::OutputAutopilotActive2>("OutputAutopilotActive2")
        .Function<&ap::OutputAutopilotFade>("OutputAutopilotFade")
        .Function<&ap::OutputAutoThrottleActive>("OutputAutoThrottleActive")
        .Function<&ap::OutputAutoThrottleEnabled>("OutputAutoThrottleEnabled")
        .Function<&ap::OutputAltitudeAlert>("OutputAltitudeAlert")
        .Function<&ap::OutputHeadingManaged>("OutputHeadingManaged")
        .Function<&ap::OutputLateralNavigation>("OutputLateralNavigation")
        .Function<&ap::OutputSelectedNavigation>("OutputSelectedNavigation")
        .Function<&ap::OutputAltitudeManaged>("OutputAltitudeManaged")
        .Function<&ap::OutputVerticalNavigation>("OutputVerticalNavigation")
        .Function<&ap::OutputThrust>("OutputThrust")
        .Function<&ap::OutputSpeed>("OutputSpeed")
        .Function<&ap::OutputFlightLevelChange>("OutputFlightLevelChange")
        .Function<&ap::OutputLocalizer>("OutputLocalizer")
        .Function<&ap::OutputApproach>("OutputApproach")
        .Function<&ap::OutputApproachIsILS>("OutputApproachIsILS")
        .Function<&ap::OutputApproachCapability>("OutputApproachCapability")
        .Function<&ap::OutputExpedite>("OutputExpedite")
        .Function<&ap::OutputUseSpeedManaged>("OutputUseSpeedManaged")
        .Function<&ap::OutputUseMachNumber>("OutputUseMachNumber")
        .Function<&ap::OutputUseTrack>("OutputUseTrack")
        .Function<&ap::OutputUseFlightPathAngle>("OutputUseFlightPathAngle")
        .Function<&ap::OutputBankLimit>("OutputBankLimit")
        .Function<&ap::OutputActiveLateralMode>("OutputActiveLateralMode")
        .Function<&ap::OutputActiveVerticalMode>("OutputActiveVerticalMode")
        .Function<&ap::OutputActiveAutoThrottleMode>("OutputActiveAutoThrottleMode")
        .Function<&ap::OutputArmedLateralMode>("OutputArmedLateralMode")
        .Function<&ap::OutputArmedVerticalMode>("OutputArmedVerticalMode")
        .Function<&ap::OutputArmedApproachMode>("OutputArmedApproachMode")
        .Variable("SelectedAirspeed", &ap::SelectedAirspeed, kRunning)
        .Variable("UseSpeedManaged", &ap::UseSpeedManaged, kRunning)
        .Variable("UseMachNumber", &ap::UseMachNumber, kRunning)
        .Variable("UseTrack", &ap::UseTrack, kRunning)
        .Variable("UseFlightPathAngle", &ap::UseFlightPathAngle, kRunning);
}
}  // namespace

// Registers the type as a zvuniverse, with RegisterAutopilotAdvanced filling in its members.
ZV_REGISTER_TYPE(autopilot_advanced, zvuniverse, RegisterAutopilotAdvanced)

float64 autopilot_advanced::RoundHalfAway(float64 x)
{
    const float64 whole = float64(zvmath::TruncateInt64(x));
    if (std::fabs(x - whole) >= 0.5)
        return x < 0.0 ? whole - 1.0 : whole + 1.0;
    return whole;
}

// Rounds an angle in radians to whole degrees: 0.7854 rad is 45.0004 degrees, which rounds to 45
// and returns 0.785398 rad.
float64 autopilot_advanced::WholeDegrees(float64 angle) { return RoundHalfAway(angle * kDegreesPerRadian) * kDegree; }

// Defaults, in degrees: back-course angle 45, go-around pitch 9, take-off pitch 18, pitch limits
// -20 to 30, bank 45, localizer bank 30. The selected heading, hold heading and go-around track
// all start at 90.
autopilot_advanced::autopilot_advanced()
    : zvuniverse(1, kStateCount, kDiscreteCount),
      MaximumBackCourseAngle(zvmath::kPi / 4.0),
      GoAroundPitch(zvmath::kPi / 20.0),
      MaximumTakeoffPitch(zvmath::kPi / 10.0),
      MaximumPitch(zvmath::kPi / 6.0),
      MinimumPitch(-zvmath::kPi / 9.0),
      MaximumBank(zvmath::kPi / 4.0),
      MaximumBankLimitLocalizer(zvmath::kPi / 6.0),
      SelectedHeading(zvmath::kPi / 2.0),
      HoldHeading(zvmath::kPi / 2.0),
      GoAroundTrack(zvmath::kPi / 2.0)
{
    // Gives each input a fixed value through SetConstant. For example, the throttles read -1, the
    // radar height reads 60.96 m (200 ft), the low and minimum speeds read 51.44 m/s (100 kt), and
    // the maximum speed reads 174.9 m/s (340 kt).
    const struct
    {
        zvgetinput<float64>* input;
        float64 value;
    } constants[] = {
        {&InputPowered, 1.0},
        {&InputEnable, 1.0},
        {&InputInhibit, 0.0},
        {&InputElevator, 0.0},
        {&InputAileron, 0.0},
        {&InputRudder, 0.0},
        {&InputFlaps, 0.0},
        {&InputSlats, 0.0},
        {&InputThrottle0, -1.0},
        {&InputThrottle1, -1.0},
        {&InputThrottle2, -1.0},
        {&InputThrottle3, -1.0},
        {&InputMaximumClimbThrust, 0.87},
        {&InputMaximumContinuousThrust, 0.95},
        {&InputMaximumTakeoffThrust, 0.98},
        {&InputReducedTakeoffThrust, 1.0},
        {&InputTouchControlSteering, 0.0},
        {&InputAltitude0, 0.0},
        {&InputAltitude1, 0.0},
        {&InputAirspeed, 0.0},
        {&InputAngleOfAttack, 0.0},
        {&InputHeading, 0.0},
        {&InputGround, 0.0},
        {&InputRadarHeight, 60.96},
        {&InputCourseDeviation, 0.0},
        {&InputCourseSelected, -1.0},
        {&InputCourseValid, 1.0},
        {&InputCourseDeviationStrength, 0.0},
        {&InputGlideSlopeDeviation, 0.0},
        {&InputGlideSlopeStrength, 0.0},
        {&InputNavigationSourceDistance, 0.0},
        {&InputNavigationSourceIsFMC, 1.0},
        {&InputVelocityLowSpeed, 51.44444},
        {&InputMinimumManagedSpeed, 51.44444},
        {&InputMinimumSpeed, 51.44444},
        {&InputMaximumSpeed, 174.91111},
        {&InputMinimumDescentAltitude, 121.92},
        {&InputMinimumDescentAltitudeEntered, 0.0},
        {&InputAccelerationAltitude, 396.24},
        {&InputThrustReductionAltitude, 457.2},
        {&InputGoAroundThrustReductionAltitude, 457.2},
    };
    for (const auto& c : constants)
        c.input->SetConstant(c.value);

    // Two points: 10000 ft at 250 kt and 11000 ft at 280 kt. Every profile list gets the same
    // copy, so unset profiles match one another.
    const zvvector2d profile[] = {{kProfile[0][0], kProfile[0][1]}, {kProfile[1][0], kProfile[1][1]}};
    for (zvslist<zvvector2d>* list : {&ClimbProfile, &ClimbProfileHighSpeed, &DescentProfile, &DescentProfileHighSpeed})
        list->CopyFromRange(profile, profile + 2);

    // Records that this element sends are marked kFromElement. Those it receives, in the next
    // loop, are marked kFromControl.
    for (int32 i = 0; i < kRecordCount; ++i)
        records[i] = control_message_record(zvstring(kRecordNames[i]).Hash(), control_message_record::kFromElement);
    for (int32 i = 0; i < kReceiveCount; ++i)
    {
        // received_names keeps the header hash of each received record. It is sorted ascending
        // after the loop, so its order no longer matches the received array.
        received[i] = control_message_record(zvstring(ReceivedName(i)).Hash(), control_message_record::kFromControl);
        received_names[i] = received[i].header.hash;
    }
    std::sort(received_names, received_names + kReceiveCount);
}

// ---- mode texts ----

const zvstring& autopilot_advanced::LateralModeText(uint32 mode)
{
    // The index is the mode number, and index 0 is the empty text used for off.
    static const zvstring texts[kLateralModeCount] = {
        zvstring(),           zvstring("ATT"),     zvstring("LVL"),     zvstring("HOLD"),    zvstring("HDG"),
        zvstring("TRK"),      zvstring("GA_TRK"),  zvstring("LOC_CAPT"), zvstring("LOC"),    zvstring("BC_CAPT"),
        zvstring("BC"),       zvstring("RWY"),     zvstring("RWY_TRK"), zvstring("ROLLOUT"), zvstring("NAV_VOR"),
        zvstring("NAV_FMC"),  zvstring("NAV_APP"),
    };
    // Any number past the table, including the UINT32_MAX that ModeNumber gives for bad state
    // values, shows the empty text.
    return mode < kLateralModeCount ? texts[mode] : texts[0];
}

const zvstring& autopilot_advanced::VerticalModeText(uint32 mode)
{
    static const zvstring texts[kVerticalModeCount] = {
        zvstring(),          zvstring("ATT"),      zvstring("ATT_GA"),   zvstring("VS"),       zvstring("FPA"),
        zvstring("HOLD"),    zvstring("ALT"),      zvstring("ALT_CAPT"), zvstring("ALT_CRZ"),  zvstring("ALT_SOFT"),
        zvstring("SPD"),     zvstring("MACH"),     zvstring("CLB"),      zvstring("DES"),      zvstring("CLB_EXP"),
        zvstring("DES_EXP"), zvstring("TAKEOFF"),  zvstring("CLB_FMC"),  zvstring("STEP_FMC"), zvstring("ALT_CST"),
        zvstring("ALT_CSTC"), zvstring("DES_FMC"), zvstring("PATH_FMC"), zvstring("PATHIDLE"), zvstring("VS_FMC"),
        zvstring("FINAL"),   zvstring("GS"),       zvstring("GS_CAPT"),  zvstring("FLARE"),    zvstring("ROLLOUT"),
    };
    return mode < kVerticalModeCount ? texts[mode] : texts[0];
}

const zvstring& autopilot_advanced::AutoThrottleModeText(uint32 mode)
{
    // Indexed by autothrottle mode number. Unknown numbers fall back to the empty text at index 0.
    static const zvstring texts[kThrottleModeCount] = {
        zvstring(),     zvstring("ARM"), zvstring("HOLDIDLE"), zvstring("HOLDTOGA"), zvstring("SPD"),   zvstring("MACH"),
        zvstring("CLB"), zvstring("DES"), zvstring("IDLE"),    zvstring("TOGA"),     zvstring("AFLOOR"),
    };
    return mode < kThrottleModeCount ? texts[mode] : texts[0];
}

// While control wheel steering is on, every lateral text shows CWS instead of the mode, both in
// the getters and in the messages and published outputs.
const zvstring& autopilot_advanced::LateralText(uint32 mode) const
{
    static const zvstring kSteering("CWS");
    return ControlWheelSteering ? kSteering : LateralModeText(mode);
}

const zvstring& autopilot_advanced::VerticalText(uint32 mode) const
{
    static const zvstring kSteering("CWS");
    return ControlWheelSteering ? kSteering : VerticalModeText(mode);
}

// ---- states ----

int32 autopilot_advanced::GetStateDescriptors(uint32* words)
{
    // Every continuous state is a plain scalar, and the return value is their count.
    for (int32 i = 0; i < kStateCount; ++i)
        words[i] = kStateScalar;
    return kStateCount;
}

// Layout shared with SetDiscreteState: 0 to 9 are the flags below, 10 to 14 the mode numbers, 15
// the lever warning and 16 to 21 the route, navigation and Use* flags. Any change must be made in
// both methods.
void autopilot_advanced::GetDiscreteState(float64* z)
{
    const bool flags[10] = {FlightDirectorOn,  FlightDirectorSwitch0, FlightDirectorSwitch1, FlightDirectorActive0,
                            FlightDirectorActive1, AutopilotEngaged, AutopilotEngaged0,     AutopilotEngaged1,
                            AutopilotEngaged2, AutoThrottleEngaged};
    for (int32 i = 0; i < 10; ++i)
        z[i] = FromBool(flags[i]);
    z[10] = float64(ActiveLateralMode);
    z[11] = float64(ArmedLateralMode);
    z[12] = float64(ActiveVerticalMode);
    z[13] = float64(ArmedVerticalMode);
    z[14] = float64(AutoThrottleMode);
    z[15] = float64(LeverWarning);
    z[16] = FromBool(RouteAvailable);
    z[17] = FromBool(VerticalNavigationActive);
    z[18] = FromBool(UseSpeedManaged);
    z[19] = FromBool(UseMachNumber);
    z[20] = FromBool(UseTrack);
    z[21] = FromBool(UseFlightPathAngle);
}

// The next discrete state is the current one, so this method never proposes a jump. Discrete
// values change only through the actions and the other methods that write these members.
void autopilot_advanced::GetNextDiscreteState(float64* z) { GetDiscreteState(z); }

void autopilot_advanced::SetDiscreteState(const float64* z)
{
    bool* const flags[10] = {&FlightDirectorOn,  &FlightDirectorSwitch0, &FlightDirectorSwitch1, &FlightDirectorActive0,
                             &FlightDirectorActive1, &AutopilotEngaged, &AutopilotEngaged0,     &AutopilotEngaged1,
                             &AutopilotEngaged2, &AutoThrottleEngaged};
    for (int32 i = 0; i < 10; ++i)
        *flags[i] = ToBool(z[i]);
    // Mode numbers pass through ModeNumber, so NaN turns a mode off and a negative or oversized
    // value becomes UINT32_MAX.
    ActiveLateralMode = ModeNumber(z[10]);
    ArmedLateralMode = ModeNumber(z[11]);
    ActiveVerticalMode = ModeNumber(z[12]);
    ArmedVerticalMode = ModeNumber(z[13]);
    AutoThrottleMode = ModeNumber(z[14]);
    // Rounds to the nearest integer for non-negative values: 1.6 becomes 2. A value such as -0.7
    // gives -0.2, which truncates to 0.
    LeverWarning = zvmath::TruncateInt32(z[15] + 0.5);
    RouteAvailable = ToBool(z[16]);
    VerticalNavigationActive = ToBool(z[17]);
    UseSpeedManaged = ToBool(z[18]);
    UseMachNumber = ToBool(z[19]);
    UseTrack = ToBool(z[20]);
    UseFlightPathAngle = ToBool(z[21]);
}

// ---- sensing ----

autopilot_advanced::motion autopilot_advanced::Sense() const
{
    // Every field stays zero when the body or the aircraft link is missing. The laws then see a
    // level aircraft at rest, heading north.
    motion m;
    if (!Body || !aircraft_link)
        return m;
    const zvvector3d up = aircraft_link->GetUpVector();
    // Sine of pitch, from the forward row dotted with local up. Sine of bank uses the left row.
    m.sin_pitch = zvvec3::Dot(Row(Body->rotation, 0), up);
    m.sin_bank = zvvec3::Dot(Row(Body->rotation, 1), up);
    m.vertical_speed = zvvec3::Dot(Body->velocity, up);
    m.speed_squared = zvvec3::Dot(Body->velocity, Body->velocity);
    // The angle of the velocity does not depend on its length.
    const float64 track = zvmath::Atan2Positive(zvvec3::Dot(Body->velocity, zvgeo::EastVector(Body->position)),
                                                zvvec3::Dot(Body->velocity, zvgeo::NorthVector(Body->position)));
    // True track from the east and north velocity components, minus the magnetic variation. The
    // result is not wrapped again after the subtraction.
    m.magnetic_track = track - aircraft_link->GetMagneticVariation();
    return m;
}

float64 autopilot_advanced::MachToAirspeed(float64 mach) const
{
    // Uses the static pressure at the body, or 101325 Pa without a body. It converts the Mach
    // number's total-pressure ratio into an impact pressure and then into an airspeed. Mach 0
    // gives a ratio of 1, so x is 0 and the result is 0.
    const float64 p = Body && aircraft_link ? aircraft_link->GetPressureAt(Body->position) : 101325.0;
    const float64 x =
        std::pow(1.0 + p * (zvatmosphere::TotalPressureRatio(mach) - 1.0) / 101325.0, 0.28673323823109836) - 1.0;
    return x > 0.0 ? std::sqrt(576952.7328626866 * x) : 0.0;
}

float64 autopilot_advanced::AirspeedToMach(float64 airspeed) const
{
    const float64 p = Body && aircraft_link ? aircraft_link->GetPressureAt(Body->position) : 101325.0;
    // The inverse of MachToAirspeed: the airspeed gives an impact pressure referenced to 101325,
    // which divided by the local pressure gives the Mach number.
    const float64 q = 101325.0 * (std::pow(1.0 + 1.7332442382901367e-6 * airspeed * airspeed, 3.487562189054727) - 1.0);
    // A pressure of zero or less gives x = 0, so the Mach number is 0 instead of dividing by zero.
    // An airspeed of 0 also gives 0.
    const float64 x = p > 0.0 ? std::pow(q / p + 1.0, 0.28673323823109836) - 1.0 : 0.0;
    return x > 0.0 ? std::sqrt(4.975124378109454 * x) : 0.0;
}

// ---- float getters ----

float64 autopilot_advanced::Blend(float64 engaged_from, float64 command, float64 pilot) const
{
    // AutopilotFade runs from 0 to 1. While engaged, it moves the output from the value captured
    // at engagement toward the command. After release, the output slides from that captured value
    // back to the pilot.
    const float64 f = AutopilotFade;
    if (AutopilotEngaged)
        return (1.0 - f) * engaged_from + f * zvmath::ClampNaNToLow(command, -1.0, 1.0);
    // Released with f = 1, the captured value is held, and with f = 0 the pilot has full control.
    // The pilot input is passed through unclamped.
    return f * engaged_from + (1.0 - f) * pilot;
}

float64 autopilot_advanced::OutputElevator() const
{
    // The trim is added before the clamp in Blend, so trim plus command together can never exceed
    // plus or minus 1.
    return Blend(EngageElevator, ElevatorTrim + ElevatorCommand, InputElevator.Get());
}

float64 autopilot_advanced::OutputAileron() const { return Blend(EngageAileron, AileronCommand, InputAileron.Get()); }

float64 autopilot_advanced::OutputRudder() const { return Blend(EngageRudder, RudderCommand, InputRudder.Get()); }

float64 autopilot_advanced::OutputThrottle(int32 lever) const
{
    // lever must be 0 to 3. The public OutputThrottle0 to 3 functions supply the index.
    const zvgetinput<float64>* const levers[4] = {&InputThrottle0, &InputThrottle1, &InputThrottle2, &InputThrottle3};
    const float64 position = levers[lever]->Get();
    // With the autothrottle off and no lock, the lever drives the engine directly.
    if (!AutoThrottleEngaged && !ThrottleLocked)
        return position;
    // Hold-takeoff and alpha-floor modes command thrust regardless of the lever, as does any
    // autothrottle that is not engaged by lever.
    if (!HasAutoThrottleEngagesWithLever || AutoThrottleMode == kThrottleHoldTakeoff ||
        AutoThrottleMode == kThrottleAlphaFloor)
        return ThrustCommand;
    // Lever-engaged autothrust never pushes past the lever.
    return ThrustCommand < position ? ThrustCommand : position;
}

float64 autopilot_advanced::OutputThrottleLocked() const
{
    // Reports the lock only when it is set and the autothrottle is neither running nor armed, or
    // when the mode is one of the two that hold thrust.
    const bool active = AutoThrottleEngaged || AutoThrottleMode == kThrottleArm;
    const bool held = AutoThrottleMode == kThrottleHoldTakeoff || AutoThrottleMode == kThrottleAlphaFloor;
    return FromBool(ThrottleLocked && (!active || held));
}

float64 autopilot_advanced::OutputSelectedHeading() const
{
    // Wraps the stored heading into 0 to 2 pi for display, since StepHeading keeps it only within
    // one turn of the reference. -0.5 gives 1 turn added, which is 5.78. 7.0 gives 1 turn taken
    // off, which is 0.717.
    const float64 x = SelectedHeading;
    if (x < 0.0)
        return x + float64(zvmath::TruncateInt64((zvmath::kTwoPi - x) / zvmath::kTwoPi)) * zvmath::kTwoPi;
    if (x > zvmath::kTwoPi)
        return x - float64(zvmath::TruncateInt64(x / zvmath::kTwoPi)) * zvmath::kTwoPi;
    return x;  // exactly 2 pi stays
}

float64 autopilot_advanced::OutputSelectedHeadingActive() const
{
    const bool selecting = ActiveLateralMode == kLateralHeading || ActiveLateralMode == kLateralTrack;
    // Shown while flying heading or track, while the knob timer runs, or at any time the director
    // is off.
    return FromBool(selecting || SelectedHeadingTimer > 0.0 || !FlightDirectorOn);
}

// Nothing in the element marks a constrained selection, so this reads 0 unless set from outside.
float64 autopilot_advanced::OutputSelectedAltitudeIsConstrained() const { return FromBool(SelectedAltitudeIsConstrained); }

float64 autopilot_advanced::OutputSelectedVerticalSpeedActive() const
{
    const bool selecting = ActiveVerticalMode == kVerticalSpeed || ActiveVerticalMode == kVerticalFlightPathAngle;
    return FromBool(selecting || SelectedVerticalSpeedTimer > 0.0 || !FlightDirectorOn);
}

float64 autopilot_advanced::OutputSelectedVerticalSpeedExcessive() const
{
    // The check applies only with the protection enabled, above 30.48 m (100 ft) radar height and
    // with the director on. A NaN radar height fails the test and disables the check.
    if (!HasExcessiveVerticalSpeedProtection || !(RadarHeight > 30.48) || !FlightDirectorOn)
        return 0.0;
    const float64 airspeed = InputAirspeed.Get();
    const bool slow = airspeed < InputVelocityLowSpeed.Get() - kTwoKnots;
    const bool fast = airspeed > InputMaximumSpeed.Get();
    // Too slow with a climb, or with anything above -0.0001 so that level counts too, or too fast
    // with a descent selected. The path angle is tested with the same signs.
    const auto excessive = [&](float64 selected) { return (selected > -0.0001 && slow) || (selected < 0.0 && fast); };
    if (ActiveVerticalMode == kVerticalSpeed)
        return FromBool(excessive(SelectedVerticalSpeed));
    if (ActiveVerticalMode == kVerticalFlightPathAngle)
        return FromBool(excessive(SelectedFlightPathAngle));
    return 0.0;
}

float64 autopilot_advanced::OutputSelectedSpeedActive() const
{
    return FromBool(!UseSpeedManaged || SelectedSpeedTimer > 0.0);
}

float64 autopilot_advanced::OutputPreselectedAirspeed() const
{
    // The flight phase is truncated to an integer: 1 gives the climb preset, 2 the cruise preset,
    // and any other phase gives 0.
    switch (zvmath::TruncateInt32(InputFlightPhase.Get()))
    {
    case 1:
        return PreselectedClimbSpeed;
    case 2:
        return PreselectedCruiseSpeed;
    default:
        return 0.0;
    }
}

float64 autopilot_advanced::OutputTargetAirspeed() const
{
    if (!UseSpeedManaged)
        return SelectedAirspeed;
    // The protected target is returned only with HasProtectedSpeedInVerticalMode. Otherwise the
    // unprotected managed target is returned.
    return HasProtectedSpeedInVerticalMode ? TargetAirspeed : TargetAirspeedUnprotected;
}

float64 autopilot_advanced::OutputTargetMachNumber() const
{
    // Managed speed converts the current target airspeed at the local pressure, while selected
    // speed reports the stored Mach number.
    return UseSpeedManaged ? AirspeedToMach(TargetAirspeed) : SelectedMachNumber;
}

float64 autopilot_advanced::OutputFlightDirectorActive() const { return FromBool(FlightDirectorOn); }
float64 autopilot_advanced::OutputFlightDirectorActive0() const { return FromBool(FlightDirectorActive0); }
float64 autopilot_advanced::OutputFlightDirectorActive1() const { return FromBool(FlightDirectorActive1); }
float64 autopilot_advanced::OutputFlightDirectorSetOn0() const { return FromBool(FlightDirectorSwitch0); }
float64 autopilot_advanced::OutputFlightDirectorSetOn1() const { return FromBool(FlightDirectorSwitch1); }
float64 autopilot_advanced::OutputAutopilotActive() const { return FromBool(AutopilotEngaged); }
float64 autopilot_advanced::OutputAutopilotActive0() const { return FromBool(AutopilotEngaged0); }
float64 autopilot_advanced::OutputAutopilotActive1() const { return FromBool(AutopilotEngaged1); }
float64 autopilot_advanced::OutputAutopilotActive2() const { return FromBool(AutopilotEngaged2); }

float64 autopilot_advanced::OutputAutoThrottleActive() const
{
    // Counts the armed state as active. OutputAutoThrottleEnabled below does not.
    return FromBool(AutoThrottleEngaged || AutoThrottleMode == kThrottleArm);
}

float64 autopilot_advanced::OutputAutoThrottleEnabled() const
{
    return FromBool(AutoThrottleEngaged && AutoThrottleMode != kThrottleArm);
}

float64 autopilot_advanced::OutputAltitudeAlert() const
{
    // A NaN altitude fails both comparisons, so there is no alert. At 1000 m with 1200 m selected,
    // the 200 m distance lies in the band and the alert is on, unless a landing-range vertical
    // mode is active.
    const float64 distance = std::fabs(Altitude - SelectedAltitude);
    const bool landing = In(ActiveVerticalMode, kVerticalFinal, kVerticalGlideSlopeCapture);
    return FromBool(distance > kAlertNear && distance < kAlertFar && !landing);
}

float64 autopilot_advanced::OutputHeadingManaged() const
{
    const uint32 a = ActiveLateralMode;
    const uint32 r = ArmedLateralMode;
    // Managed when a localizer, back-course, rollout or managed/approach navigation mode is active
    // or armed. Back course counts only when active.
    const bool active = In(a, kLateralLocalizerCapture, kLateralBackCourse) || a == kLateralRollout ||
                        a == kLateralNavigationManaged || a == kLateralNavigationApproach;
    const bool armed = r == kLateralLocalizerCapture || r == kLateralRollout || r == kLateralNavigationManaged ||
                       r == kLateralNavigationApproach;
    return FromBool(active || armed);
}

float64 autopilot_advanced::OutputLateralNavigation() const
{
    return FromBool(In(ActiveLateralMode, kLateralNavigationManaged, kLateralNavigationApproach) ||
                    In(ArmedLateralMode, kLateralNavigationManaged, kLateralNavigationApproach));
}

float64 autopilot_advanced::OutputSelectedNavigation() const
{
    return FromBool(In(ActiveLateralMode, kLateralNavigationVor, kLateralNavigationManaged) ||
                    In(ArmedLateralMode, kLateralNavigationVor, kLateralNavigationManaged));
}

float64 autopilot_advanced::OutputAltitudeManaged() const
{
    const uint32 r = ArmedVerticalMode;
    const uint32 p = ArmedApproachMode;
    const bool armed = r == kVerticalClimbManaged || r == kVerticalDescentManaged || r == kVerticalSpeedManaged;
    const bool approach = p == kVerticalAltitudeConstraintCapture || p == kVerticalPathManaged ||
                          p == kVerticalPathIdle || p == kVerticalFinal || p == kVerticalGlideSlopeCapture;
    // Also true for any active vertical mode in the take-off to rollout range, and for managed
    // climb, descent or speed armed, or a path or final mode armed for the approach.
    return FromBool(In(ActiveVerticalMode, kVerticalTakeoff, kVerticalRollout) || armed || approach);
}

float64 autopilot_advanced::OutputVerticalNavigation() const { return FromBool(VerticalNavigationActive); }

float64 autopilot_advanced::OutputThrust() const
{
    // Shows thrust mode only in autothrottle climb below the thrust reduction altitude. Above it,
    // the climb mode does not show as thrust.
    return FromBool(AutoThrottleEngaged && AutoThrottleMode == kThrottleClimb &&
                    InputThrustReductionAltitude.Get() > Altitude);
}

float64 autopilot_advanced::OutputSpeed() const
{
    return FromBool(AutoThrottleEngaged && AutoThrottleMode == kThrottleSpeed && !UseSpeedManaged);
}

float64 autopilot_advanced::OutputFlightLevelChange() const
{
    return FromBool(In(ActiveVerticalMode, kVerticalClimb, kVerticalDescentExpedite));
}

float64 autopilot_advanced::OutputExpedite() const
{
    return FromBool(In(ActiveVerticalMode, kVerticalClimbExpedite, kVerticalDescentExpedite));
}

float64 autopilot_advanced::OutputLocalizer() const
{
    const bool localizer = ArmedLateralMode == kLateralLocalizerCapture || ArmedLateralMode == kLateralBackCourseCapture ||
                           In(ActiveLateralMode, kLateralLocalizerCapture, kLateralBackCourse);
    // The localizer indication ends once a glide slope is armed for the approach or any
    // glide-slope-to-rollout mode is active, after which OutputApproach reports it instead.
    return FromBool(localizer && ArmedApproachMode != kVerticalGlideSlopeCapture &&
                    !In(ActiveVerticalMode, kVerticalGlideSlope, kVerticalRollout));
}

float64 autopilot_advanced::OutputApproach() const
{
    const uint32 r = ArmedLateralMode;
    const uint32 a = ActiveLateralMode;
    const bool vertical = ArmedApproachMode == kVerticalFinal || ArmedApproachMode == kVerticalGlideSlopeCapture ||
                          In(ActiveVerticalMode, kVerticalFinal, kVerticalRollout);
    const bool lateral = r == kLateralLocalizerCapture || r == kLateralBackCourseCapture || r == kLateralNavigationVor ||
                         r == kLateralNavigationApproach || In(a, kLateralLocalizerCapture, kLateralBackCourse) ||
                         a == kLateralRollout || a == kLateralNavigationVor || a == kLateralNavigationApproach;
    // An approach needs both a vertical part, armed or active from final onward, and a lateral
    // part, which may be localizer, back course, VOR or approach navigation, armed or active.
    return FromBool(vertical && lateral);
}

float64 autopilot_advanced::OutputApproachIsILS() const
{
    const uint32 a = ActiveLateralMode;
    const bool vertical = ArmedApproachMode == kVerticalGlideSlopeCapture ||
                          In(ActiveVerticalMode, kVerticalGlideSlope, kVerticalRollout);
    // ILS requires the glide slope and the localizer itself. VOR and navigation approaches do not
    // count here, while they do count for OutputApproach.
    const bool lateral = ArmedLateralMode == kLateralLocalizerCapture || a == kLateralLocalizerCapture ||
                         a == kLateralLocalizer || a == kLateralRollout;
    return FromBool(vertical && lateral);
}

float64 autopilot_advanced::OutputUseSpeedManaged() const { return FromBool(UseSpeedManaged); }
float64 autopilot_advanced::OutputUseMachNumber() const { return FromBool(UseMachNumber); }
float64 autopilot_advanced::OutputUseTrack() const { return FromBool(UseTrack); }
float64 autopilot_advanced::OutputUseFlightPathAngle() const { return FromBool(UseFlightPathAngle); }

// ---- string getters ----

zvstring autopilot_advanced::OutputActiveLateralMode() const
{
    // HideModeTexts blanks the getter texts only. SendMessages and WriteOutputs still carry the
    // mode texts.
    return HideModeTexts() ? zvstring() : LateralText(ActiveLateralMode);
}

zvstring autopilot_advanced::OutputArmedLateralMode() const
{
    return HideModeTexts() ? zvstring() : LateralText(ArmedLateralMode);
}

zvstring autopilot_advanced::OutputActiveVerticalMode() const
{
    return HideModeTexts() ? zvstring() : VerticalText(ActiveVerticalMode);
}

zvstring autopilot_advanced::OutputArmedVerticalMode() const
{
    return HideModeTexts() ? zvstring() : VerticalText(ArmedVerticalMode);
}

zvstring autopilot_advanced::OutputArmedApproachMode() const
{
    return HideModeTexts() ? zvstring() : VerticalText(ArmedApproachMode);
}

// The autothrottle text is never blanked by HideModeTexts.
zvstring autopilot_advanced::OutputActiveAutoThrottleMode() const { return AutoThrottleModeText(AutoThrottleMode); }

// ---- actions ----

void autopilot_advanced::StepHeading(float64 x)
{
    // An infinite or NaN step is ignored, so a bad input cannot poison the selected heading.
    if (!std::isfinite(x))
        return;
    const bool selecting = ActiveLateralMode == kLateralHeading || ActiveLateralMode == kLateralTrack;
    // Outside heading and track modes, with the timer run out and the director on, the first step
    // starts again from where the aircraft points instead of from an old selection.
    if (!selecting && SelectedHeadingTimer <= 0.0 && FlightDirectorOn)
    {
        if (UseTrack)
            SynchronizeTrack(0.0);
        else
            SelectedHeading = WholeDegrees(InputHeading.Get());
    }
    const float64 reference = UseTrack ? Sense().magnetic_track : InputHeading.Get();
    // Adds x degrees and rounds to whole degrees. The result is kept within one turn of the
    // reference but not wrapped, and OutputSelectedHeading wraps it for display.
    float64 heading = WholeDegrees(SelectedHeading + x * kDegree);
    // Reference 6.0 rad and a sum of 12.5 rad: 12.5 is more than 6.0 + 2 pi = 12.28, so it becomes
    // 6.22.
    if (heading > reference + zvmath::kTwoPi)
        heading -= zvmath::kTwoPi;
    else if (heading < reference - zvmath::kTwoPi)
        heading += zvmath::kTwoPi;
    SelectedHeading = heading;
    // Each step restarts the display timer for the selection.
    SelectedHeadingTimer = ActiveTimeSelectedHeading;
    // In heading mode, the held heading follows the knob at once.
    if (ActiveLateralMode == kLateralHeading)
        HoldHeading = SelectedHeading;
    if (ArmedLateralMode == kLateralNavigationManaged && HasDisarmNavigationOnHeadingStep && BelowFortyFeet)
        ArmedLateralMode = kLateralOff;
}

void autopilot_advanced::SynchronizeHeading(float64) { SelectedHeading = WholeDegrees(InputHeading.Get()); }

void autopilot_advanced::SynchronizeTrack(float64) { SelectedHeading = WholeDegrees(Sense().magnetic_track); }

void autopilot_advanced::SynchronizeGoAroundTrack(float64)
{
    const motion m = Sense();
    // At 1 m/s or more, the track is used. When slower, the velocity direction is too noisy, so
    // the heading is used.
    GoAroundTrack = m.speed_squared >= 1.0 ? m.magnetic_track : InputHeading.Get();
}

void autopilot_advanced::SynchronizeSpeed(float64)
{
    if (UseMachNumber)
    {
        const float64 step = MachNumberStepSize;
        // Rounds the current Mach number to the step: with a step of 0.01, Mach 0.784 gives 78.4,
        // which rounds to 78, so 0.78. The airspeed is then derived from it so that both values
        // agree.
        const float64 mach = RoundHalfAway(AirspeedToMach(InputAirspeed.Get()) / step) * step;
        SelectedMachNumber = zvmath::ClampNaNToLow(mach, MinimumSelectableMachNumber, MaximumSelectableMachNumber);
        SelectedAirspeed = MachToAirspeed(SelectedMachNumber);
        return;
    }
    // Whole knots: 100.3 m/s is 194.97 kt, which rounds to 195 kt and becomes 100.32 m/s. A NaN
    // airspeed clamps to the minimum selectable speed.
    const float64 airspeed = RoundHalfAway(InputAirspeed.Get() * kKnotsPerMetrePerSecond) * kKnot;
    SelectedAirspeed = zvmath::ClampNaNToLow(airspeed, MinimumSelectableSpeed, MaximumSelectableSpeed);
    SelectedMachNumber = AirspeedToMach(SelectedAirspeed);
}

void autopilot_advanced::SynchronizeVerticalSpeed(float64)
{
    // The nearest whole 100 ft/min; the offset makes the cut a floor for climbs down to -10000 ft/min.
    const float64 hundreds = float64(zvmath::TruncateInt64(Sense().vertical_speed * 1.968503937007874 + 100.5)) - 100.0;
    SelectedVerticalSpeed =
        zvmath::ClampNaNToLow(hundreds * kHundredFeetPerMinute, -kFixedVerticalSpeedLimit, kFixedVerticalSpeedLimit);
}

void autopilot_advanced::SynchronizeFlightPathAngle(float64)
{
    float64 angle = 0.0;
    // Without a body, aircraft link or enough airspeed, the selected path angle becomes 0.
    if (InputAirspeed.Get() > kAirspeedForPathAngle && Body && aircraft_link)
    {
        const float64 speed = std::sqrt(zvvec3::Dot(Body->velocity, Body->velocity));
        // Sine of the path angle: vertical speed over total speed. A zero speed gives 0 instead of
        // a division.
        const float64 climb = speed > 0.0 ? Sense().vertical_speed / speed : 0.0;
        // Rounds to 0.1 degree: a ratio of 0.05 gives 0.05002 rad, which is 28.66 tenths, which
        // rounds to 29, so 2.9 degrees. The clamp then keeps it within plus or minus 9.9 degrees.
        angle = RoundHalfAway(std::asin(zvmath::ClampNaNToLow(climb, -1.0, 1.0)) * kTenthsOfDegreesPerRadian) * 0.1 *
                kDegree;
        angle = zvmath::ClampNaNToLow(angle, -kMaximumFlightPathAngle, kMaximumFlightPathAngle);
    }
    SelectedFlightPathAngle = angle;
}

void autopilot_advanced::SynchronizePitch(float64)
{
    HoldPitch = zvmath::ClampNaNToLow(Sense().sin_pitch, kHoldPitchLow, kHoldPitchHigh);
    // In attitude modes, the director command jumps to the new hold value at once, instead of
    // waiting for the law.
    if (ActiveVerticalMode == kVerticalAttitude || ActiveVerticalMode == kVerticalAttitudeGoAround)
        FlightDirectorPitchCommand = HoldPitch;
}

void autopilot_advanced::SynchronizeBank(float64)
{
    HoldBank = zvmath::ClampNaNToLow(Sense().sin_bank, -kHoldBankLimit, kHoldBankLimit);
    // Level and hold modes share the bank hold with attitude mode, so they take the new value at
    // once too.
    if (ActiveLateralMode == kLateralAttitude || ActiveLateralMode == kLateralLevel || ActiveLateralMode == kLateralHold)
        FlightDirectorBankCommand = HoldBank;
}

// Disable and Disengage are both involuntary disconnects. Only DisengageVoluntary raises the
// voluntary event.
void autopilot_advanced::Disable(float64 x) { Disengage(x); }

void autopilot_advanced::Disengage(float64) { InvoluntaryDisconnect(); }

void autopilot_advanced::DisengageVoluntary(float64)
{
    // All three channels are cleared before UpdateEngagement runs, so it sees every channel off.
    // When nothing was engaged, no event is raised.
    AutopilotEngaged0 = AutopilotEngaged1 = AutopilotEngaged2 = false;
    if (!AutopilotEngaged)
        return;
    UpdateEngagement();
    SetPending(kEventDisconnectVoluntary);
    SetPending(kEventStateChanged);
}

float64 autopilot_advanced::HighestLever() const
{
    const float64 levers[4] = {InputThrottle0.Get(), InputThrottle1.Get(), InputThrottle2.Get(), InputThrottle3.Get()};
    // Starts from lever 0, so a NaN in lever 0 is kept unless a later lever compares greater.
    float64 highest = levers[0];
    for (const float64 lever : levers)
        if (lever > highest)
            highest = lever;
    return highest;
}

void autopilot_advanced::SetAlphaFloor(float64 x)
{
    // Alpha floor applies only to fly-by-wire aircraft and only above forty feet.
    if (!HasFlyByWire || BelowFortyFeet)
        return;
    const float64 highest = HighestLever();
    // Any argument above 0.5 triggers alpha floor: it disconnects the autopilot, then, if there is
    // an autothrottle, locks the throttle at the highest lever and engages it. The state-changed
    // event is raised only when the autothrottle was not already engaged.
    if (x > 0.5)
    {
        Disengage(x);
        if (!HasAutoThrottle)
            return;
        ThrottleLockPosition = highest;
        AutoThrottleMode = kThrottleAlphaFloor;
        ThrottleLocked = true;
        if (!AutoThrottleEngaged)
        {
            AutoThrottleEngaged = true;
            SetPending(kEventAutoThrottleStateChanged);
        }
    }
    else if (AutoThrottleMode == kThrottleAlphaFloor)
    {
        ThrottleLocked = HasAutoThrottle;
        ThrottleLockPosition = highest;
        AutoThrottleMode = kThrottleHoldTakeoff;
    }
}

void autopilot_advanced::TriggerGoAround(float64)
{
    // With the directors off, a go-around switches them on only when FlightDirectorSetOnAnyInput
    // allows it, and activates them only when the element is enabled.
    if (!FlightDirectorOn)
    {
        if (!FlightDirectorSetOnAnyInput)
            return;
        FlightDirectorSwitch0 = FlightDirectorSwitch1 = true;
        if (InputEnable.Get() > 0.5)
        {
            FlightDirectorActive0 = FlightDirectorSwitch0;
            FlightDirectorActive1 = FlightDirectorSwitch1;
            UpdateEngagement();
        }
    }
    EnterGoAround();
    // A go-around leaves managed speed when vertical navigation was active, and turns vertical
    // navigation off too.
    if (HasAdvancedVerticalNavigation && UseSpeedManaged && VerticalNavigationActive)
        UseSpeedManaged = VerticalNavigationActive = false;
    // Thrust is chosen here only for an armed or engaged autothrottle that is not triggered by the
    // lever.
    if (!HasAutoThrottle || HasGoAroundTriggerdWithLever || !(AutoThrottleEngaged || AutoThrottleMode == kThrottleArm))
        return;
    // Below forty feet, a lever above 0.4 selects take-off thrust. Higher up, take-off thrust is
    // selected in an approach or in take-off mode. Otherwise the thrust mode is left as it was.
    const bool takeoff_thrust = BelowFortyFeet ? ThrottleLeverPosition > 0.4
                                               : OutputApproach() == 1.0 || ActiveVerticalMode == kVerticalTakeoff;
    if (takeoff_thrust)
        AutoThrottleMode = kThrottleTakeoff;
}

void autopilot_advanced::RemoveThrottleLock(float64) { ThrottleLocked = false; }

void autopilot_advanced::SetUseManagedAirspeed(float64 x)
{
    const float64 managed = InputManagedAirspeed.Get();
    // Managed speed needs a request above 0.5 and a managed airspeed above 0.5. Both targets jump
    // to the managed value, so the filter does not start from an old target.
    if (x > 0.5 && managed > 0.5)
    {
        TargetAirspeed = TargetAirspeedFiltered = managed;
        // When changing from selected to managed, the selected speed stays shown for 0.4 s, unless
        // the timer is set to always shown.
        if (ActiveTimeSelectedSpeed < kAlwaysShown)
            SelectedSpeedTimer = UseSpeedManaged ? 0.0 : 0.4;
        UseSpeedManaged = true;
        return;
    }
    // Otherwise the speed becomes selected, synchronized to the current airspeed, and the filtered
    // target is reset to the current target.
    UseSpeedManaged = false;
    SynchronizeSpeed(0.0);
    TargetAirspeedFiltered = TargetAirspeed;
}

void autopilot_advanced::PreselectClimbSpeed(float64 x) { PreselectedClimbSpeed = x; }

void autopilot_advanced::PreselectCruiseSpeed(float64 x) { PreselectedCruiseSpeed = x; }

// ---- initialisation, messages and published texts ----

void autopilot_advanced::Initialise()
{
    // All three selection timers start as always shown. A configured time shorter than that starts
    // hidden instead, except the speed, which flashes for 0.4 s when not managed.
    SelectedSpeedTimer = SelectedHeadingTimer = SelectedVerticalSpeedTimer = kAlwaysShown;
    if (ActiveTimeSelectedHeading < kAlwaysShown)
        SelectedHeadingTimer = 0.0;
    if (ActiveTimeSelectedSpeed < kAlwaysShown)
        SelectedSpeedTimer = UseSpeedManaged ? 0.0 : 0.4;
    if (ActiveTimeSelectedVerticalSpeed < kAlwaysShown)
        SelectedVerticalSpeedTimer = 0.0;
    // A step below the minimum, or a NaN step, is replaced and logged, so SynchronizeSpeed never
    // divides by zero.
    if (!(MachNumberStepSize >= kMinimumMachStep))
    {
        MachNumberStepSize = kMinimumMachStep;
        LogCorrectedSetting("MachNumberStepSize", MachNumberStepSize);
    }
    // Powered from the start: the power-on settings are not applied.
    PowerOnApplied = InputPowered.Get() > 0.5;
}

void autopilot_advanced::SendMessages(zvmessage_list& messages)
{
    // Each helper writes the value into its record and appends that record's header. Records are
    // therefore appended in the order of the calls below.
    const auto number = [&](int32 index, float64 value) {
        records[index].SetDouble(value);
        messages.Append(records[index].header);
    };
    const auto text = [&](int32 index, const zvstring& value) {
        records[index].SetText(value);
        messages.Append(records[index].header);
    };
    // Director errors, command sine minus current sine, are sent only while a director is on.
    // Otherwise those records are not sent at all.
    if (FlightDirectorOn)
    {
        const motion m = Sense();
        number(kSendFlightDirectorPitch, FlightDirectorPitchCommand - m.sin_pitch);
        number(kSendFlightDirectorBank, FlightDirectorBankCommand - m.sin_bank);
        number(kSendFlightDirectorYaw, FlightDirectorYawCommand);
    }
    number(kSendEngaged, FromBool(AutopilotEngaged));
    number(kSendThrottleEngaged, FromBool(AutoThrottleEngaged));
    // Thrust is clamped to 0..1, and a NaN thrust is sent as 0.
    number(kSendThrottleCommand, zvmath::ClampNaNToLow(ThrustCommand, 0.0, 1.0));
    number(kSendSpeedManaged, FromBool(UseSpeedManaged));
    static const zvstring kType("ADV");
    text(kSendType, kType);
    text(kSendActiveLateralMode, LateralText(ActiveLateralMode));
    text(kSendArmedLateralMode, LateralText(ArmedLateralMode));
    text(kSendActiveVerticalMode, VerticalText(ActiveVerticalMode));
    text(kSendArmedVerticalMode, VerticalText(ArmedVerticalMode));
    text(kSendArmedApproachMode, VerticalText(ArmedApproachMode));
    text(kSendActiveAutoThrottleMode, AutoThrottleModeText(AutoThrottleMode));
    // The autothrottle type is sent only with an autothrottle: 2 when it engages with the lever, 1
    // otherwise.
    if (HasAutoThrottle)
        number(kSendAutoThrottleType, HasAutoThrottleEngagesWithLever ? 2.0 : 1.0);
}

void autopilot_advanced::RegisterOutputs(zvmodelmanager& manager)
{
    // Each id is looked up under the element's name plus its suffix. WriteOutputs needs these ids,
    // so this must run first.
    for (int32 i = 0; i < kPublishCount; ++i)
        published_ids[i] = manager.GetMessageId(Name + zvstring(kPublishedSuffixes[i]));
}

void autopilot_advanced::WriteOutputs(zvmessagepump& pump)
{
    // Unlike the getters, never blanked.
    const zvstring* const texts[kPublishCount] = {
        &LateralText(ActiveLateralMode),  &LateralText(ArmedLateralMode),   &VerticalText(ActiveVerticalMode),
        &VerticalText(ArmedVerticalMode), &VerticalText(ArmedApproachMode), &AutoThrottleModeText(AutoThrottleMode),
    };
    for (int32 i = 0; i < kPublishCount; ++i)
        if (published_ids[i] != 0)  // a nameless element has no ids
            pump.SendString(published_ids[i], *texts[i]);
}
