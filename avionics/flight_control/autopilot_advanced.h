#pragma once
// The airliner autopilot: three autopilots sharing one set of laws, two flight directors, an
// autothrottle with thrust-lever logic, selected and managed targets, and the flight-mode texts
// that annunciators and displays show. Capability flags (Has*) and settings let one class fly like
// quite different airliners. Attitudes are sines: sin-pitch = forward . up, sin-bank = left . up.
// Angles are radians, heights metres, speeds metres per second, thrust and controls normalised.
#include "foundation/zvslist.h"
#include "simulation/modelmanager/zvuniverse.h"
#include "simulation/systems/control_message_record.h"

#include <initializer_list>

class rigidbody;

// Flight phases as the flight management numbers them, and the approach types the autopilot tells
// apart.
namespace autopilot_advanced_numbers
{
constexpr int32 kPhaseTakeoff = 1;
constexpr int32 kPhaseClimb = 2;
constexpr int32 kPhaseCruise = 3;
constexpr int32 kPhaseDescent = 4;
constexpr int32 kPhaseApproach = 5;
constexpr int32 kPhaseGoAround = 6;
constexpr int32 kPhaseDone = 7;
constexpr int32 kApproachNone = 0;
constexpr int32 kApproachIls = 1;
constexpr int32 kApproachLocalizer = 2;
constexpr int32 kApproachManaged = 4;

// Whether a mode number is one of the listed ones.
constexpr bool Any(uint32 mode, std::initializer_list<uint32> modes)
{
    for (const uint32 m : modes)
        if (mode == m)
            return true;
    return false;
}
}  // namespace autopilot_advanced_numbers

// The numeric settings of the description (the Has* and FlightDirector* flags, all false or true as
// initialised below, say which behaviours a type has; inputs and outputs are listed in the
// registration). Nothing here is checked unless the last column says so:
// | name                                  | unit | default              | range      | a bad value            |
// |---------------------------------------|------|----------------------|------------|------------------------|
// | Minimum/MaximumSelectableSpeed        | m/s  | 51.44444, 205.26333  | min <= max | the selection's limits |
// | Minimum/MaximumSelectableMachNumber   | -    | 0.45, 0.99           | min <= max | the selection's limits |
// | MachNumberStepSize                    | -    | 0.01                 | >= 1e-5    | raised to 1e-5, logged |
// | Minimum/MaximumSelectableAltitude     | m    | 0, 15240             | min <= max | the selection's limits |
// | VerticalSpeedStepSize                 | m/s  | 0.508 (100 ft/min)   | > 0        | one step of the knob   |
// | Minimum/MaximumSelectableVerticalSpeed| m/s  | -30.48, 30.48        | min <= max | the selection's limits |
// | MaximumPitch, MinimumPitch            | rad  | pi / 6, -pi / 9      | min < max  | past them: disconnect  |
// | MaximumBank                           | rad  | pi / 4               | > 0        | past it: disconnect    |
// | MaximumBankLimit                      | rad  | 0.43633 (25 deg)     | > 0        | the automatic bank limit |
// | MaximumBankLimitLocalizer             | rad  | pi / 6               | > 0        | on the localizer       |
// | MaximumBackCourseAngle                | rad  | pi / 4               | 0 to pi    | back course within it  |
// | GoAroundPitch, MaximumTakeoffPitch    | rad  | pi / 20, pi / 10     | > 0        | the pitch targets      |
// | FlareStrength                         | -    | 0.6                  | 0 to 1     | the flare's gain       |
// | ActiveTimeSelected{Speed,Heading,VerticalSpeed} | s | 100000 (always) | >= 0 | how long a selection shows |
// | InitialClimbSpeed                     | m/s  | 77.16667 (150 kt)    | > 0        | the take-off speed target |
// | Climb/DescentMach(HighSpeed)          | -    | 0.75, 0.78           | > 0        | the crossover Mach numbers |
// | SelectedAirspeed                      | m/s  | 102.88889 (200 kt)   | selectable | the first selection    |
// A sample (each further input linked makes more modes available):
//     <[autopilot_advanced][autopilot][0]
//         <[pointer][Body][airframe]>
//         <[zvgetinput<double>][InputPowered][dc_essential_bus.Output]>
//         <[zvgetinput<double>][InputAltitude0][altimeter.PressureAltitude]>
//         <[zvgetinput<double>][InputAirspeed][airspeed_indicator.IndicatedAirspeed]>
//         <[zvgetinput<double>][InputHeading][heading_indicator.MagneticHeading]>
//         <[bool][HasAutoThrottle][true]>
//         <[float64][MaximumSelectableAltitude][12500]>
//     >
class autopilot_advanced : public zvuniverse
{
    ZV_DECLARE_TYPE(autopilot_advanced)
public:
    enum lateral_mode : uint32
    {
        kLateralOff = 0,
        kLateralAttitude = 1,             // ATT
        kLateralLevel = 2,                // LVL
        kLateralHold = 3,                 // HOLD
        kLateralHeading = 4,              // HDG
        kLateralTrack = 5,                // TRK
        kLateralGoAroundTrack = 6,        // GA_TRK
        kLateralLocalizerCapture = 7,     // LOC_CAPT
        kLateralLocalizer = 8,            // LOC
        kLateralBackCourseCapture = 9,    // BC_CAPT
        kLateralBackCourse = 10,          // BC
        kLateralRunway = 11,              // RWY
        kLateralRunwayTrack = 12,         // RWY_TRK
        kLateralRollout = 13,             // ROLLOUT
        kLateralNavigationVor = 14,       // NAV_VOR
        kLateralNavigationManaged = 15,   // NAV_FMC
        kLateralNavigationApproach = 16,  // NAV_APP
        kLateralModeCount
    };
    enum vertical_mode : uint32
    {
        kVerticalOff = 0,
        kVerticalAttitude = 1,                  // ATT
        kVerticalAttitudeGoAround = 2,          // ATT_GA
        kVerticalSpeed = 3,                     // VS
        kVerticalFlightPathAngle = 4,           // FPA
        kVerticalHold = 5,                      // HOLD
        kVerticalAltitude = 6,                  // ALT
        kVerticalAltitudeCapture = 7,           // ALT_CAPT
        kVerticalAltitudeCruise = 8,            // ALT_CRZ
        kVerticalAltitudeSoft = 9,              // ALT_SOFT
        kVerticalAirspeed = 10,                 // SPD
        kVerticalMach = 11,                     // MACH
        kVerticalClimb = 12,                    // CLB
        kVerticalDescent = 13,                  // DES
        kVerticalClimbExpedite = 14,            // CLB_EXP
        kVerticalDescentExpedite = 15,          // DES_EXP
        kVerticalTakeoff = 16,                  // TAKEOFF
        kVerticalClimbManaged = 17,             // CLB_FMC
        kVerticalStepManaged = 18,              // STEP_FMC
        kVerticalAltitudeConstraint = 19,       // ALT_CST
        kVerticalAltitudeConstraintCapture = 20,// ALT_CSTC
        kVerticalDescentManaged = 21,           // DES_FMC
        kVerticalPathManaged = 22,              // PATH_FMC
        kVerticalPathIdle = 23,                 // PATHIDLE
        kVerticalSpeedManaged = 24,             // VS_FMC
        kVerticalFinal = 25,                    // FINAL
        kVerticalGlideSlope = 26,               // GS
        kVerticalGlideSlopeCapture = 27,        // GS_CAPT
        kVerticalFlare = 28,                    // FLARE
        kVerticalRollout = 29,                  // ROLLOUT
        kVerticalModeCount
    };
    enum autothrottle_mode : uint32
    {
        kThrottleOff = 0,
        kThrottleArm = 1,        // ARM
        kThrottleHoldIdle = 2,   // HOLDIDLE
        kThrottleHoldTakeoff = 3,// HOLDTOGA
        kThrottleSpeed = 4,      // SPD
        kThrottleMach = 5,       // MACH
        kThrottleClimb = 6,      // CLB
        kThrottleDescent = 7,    // DES
        kThrottleIdle = 8,       // IDLE
        kThrottleTakeoff = 9,    // TOGA
        kThrottleAlphaFloor = 10,// AFLOOR
        kThrottleModeCount
    };

    // Continuous states, in state-vector order.
    enum state_index : int32
    {
        kElevatorCommand,
        kAileronCommand,
        kThrustCommand,
        kFlightDirectorPitchCommand,
        kFlightDirectorBankCommand,
        kAirspeedFiltered,
        kSpeedTrend,
        kPitchCommand,
        kBankCommand,
        kPitchRateCommand,
        kElevatorTrim,
        kSelectedSpeedTimer,
        kSelectedHeadingTimer,
        kSelectedVerticalSpeedTimer,
        kCourseDeviationFiltered,
        kAutopilotFade,
        kRudderCommand,
        kFlightDirectorYawCommand,
        kRunwayYawCommand,
        kTargetVerticalSpeed,
        kGlideSlopeDeviationFiltered,
        kAirspeedFilteredSlow,
        kTargetAirspeedFiltered,
        kFlapsFiltered,
        kAltitudeCruiseTime,
        kGroundTime,
        kStateCount
    };
    static constexpr int32 kDiscreteCount = 22;

    // Event outputs fired with 1.0 by the event step when pending.
    enum event_index : int32
    {
        kEventStateChanged,
        kEventFlightDirectorFailure,
        kEventDisconnectVoluntary,
        kEventDisconnectInvoluntary,
        kEventModeReversionLateral,
        kEventModeReversionVerticalAltitudeChanged,
        kEventModeReversionVerticalNavigationLost,
        kEventRaiseAttention,
        kEventAutoThrottleStateChanged,
        kEventAutoThrottleDisconnectVoluntary,
        kEventAutoThrottleDisconnectInvoluntary,
        kEventThrottleMove0,
        kEventThrottleMove1,
        kEventThrottleMove2,
        kEventThrottleMove3,
        kEventCount
    };

    // Control messages sent, in sending order.
    enum record_index : int32
    {
        kSendFlightDirectorPitch,
        kSendFlightDirectorBank,
        kSendFlightDirectorYaw,
        kSendEngaged,
        kSendThrottleEngaged,
        kSendThrottleCommand,
        kSendSpeedManaged,
        kSendType,
        kSendActiveLateralMode,
        kSendArmedLateralMode,
        kSendActiveVerticalMode,
        kSendArmedVerticalMode,
        kSendArmedApproachMode,
        kSendActiveAutoThrottleMode,
        kSendAutoThrottleType,
        kRecordCount
    };

    // Control messages received from the glare-shield panel.
    enum receive_index : int32
    {
        kReceiveFlightDirector,
        kReceiveFlightDirector0,
        kReceiveFlightDirector1,
        kReceiveMaster,
        kReceiveMaster0,
        kReceiveMaster1,
        kReceiveMaster2,
        kReceiveFlightDirectorClear,
        kReceiveFlightDirectorClear0,
        kReceiveFlightDirectorClear1,
        kReceiveThrottleArm,
        kReceiveThrottleDisengage,
        kReceiveDisengage,
        kReceiveSelectedAltitude,
        kReceiveSelectedVerticalSpeed,
        kReceiveSelectedAirspeed,
        kReceiveSelectedMachNumber,
        kReceiveSelectedSpeed,
        kReceiveSelectedHeading,
        kReceiveSelectedChange,
        kReceiveSpeed,
        kReceiveSpeedIntervention,
        kReceiveManagedSpeed,
        kReceiveVerticalSpeedZero,
        kReceiveThrust,
        kReceiveAltitudeArm,
        kReceiveGoAroundTrigger,
        kReceiveUseMachNumber,
        kReceiveUseTrack,
        kReceiveUseTrackAndFlightPathAngle,
        kReceiveUseFlightPathAngle,
        kReceiveBankLimit,
        kReceiveHeading,
        kReceiveHeadingHold,
        kReceiveManagedHeading,
        kReceiveNavigation,
        kReceiveManagedAltitude,
        kReceiveFlightLevelChange,
        kReceiveVerticalNavigation,
        kReceiveLocalizer,
        kReceiveBackCourse,
        kReceiveApproach,
        kReceiveVerticalSpeed,
        kReceiveAltitudeHold,
        kReceiveAltitude,
        kReceiveAltitudeIntervention,
        kReceiveExpedite,
        kReceiveCount
    };

    // The six published mode texts, in publishing order.
    enum published_index : int32
    {
        kPublishActiveLateral,
        kPublishArmedLateral,
        kPublishActiveVertical,
        kPublishArmedVertical,
        kPublishArmedApproach,
        kPublishActiveAutoThrottle,
        kPublishCount
    };

    static constexpr float64 kNotUsed = -10000.0;          // a power-on setting that is not applied
    static constexpr float64 kAlwaysShown = 100000.0;      // an ActiveTime* at or above: always shown
    static constexpr int32 kNoFlightPhase = 8;

    autopilot_advanced();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void Initialise() override;
    void DetectEvents() override;
    void Refresh() override;
    void ReceiveMessages(const zvmessage_list& messages) override;
    void SendMessages(zvmessage_list& messages) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    // ---- float getters ----
    float64 OutputElevator() const;
    float64 OutputAileron() const;
    float64 OutputRudder() const;
    float64 OutputThrottle0() const { return OutputThrottle(0); }
    float64 OutputThrottle1() const { return OutputThrottle(1); }
    float64 OutputThrottle2() const { return OutputThrottle(2); }
    float64 OutputThrottle3() const { return OutputThrottle(3); }
    float64 OutputThrottleLocked() const;
    float64 OutputLeverWarning() const { return float64(LeverWarning); }
    float64 OutputSelectedHeading() const;
    float64 OutputSelectedHeadingActive() const;
    float64 OutputSelectedAltitude() const { return SelectedAltitude; }
    float64 OutputSelectedAltitudeConstrained() const { return ConstrainedAltitude; }
    float64 OutputSelectedAltitudeIsConstrained() const;
    float64 OutputSelectedVerticalSpeed() const { return SelectedVerticalSpeed; }
    float64 OutputSelectedVerticalSpeedActive() const;
    float64 OutputSelectedVerticalSpeedExcessive() const;
    float64 OutputSelectedFlightPathAngle() const { return SelectedFlightPathAngle; }
    float64 OutputSelectedAirspeed() const { return SelectedAirspeed; }
    float64 OutputSelectedMachNumber() const { return SelectedMachNumber; }
    float64 OutputSelectedSpeedActive() const;
    float64 OutputPreselectedAirspeed() const;
    float64 OutputPreselectedAirspeedClimb() const { return PreselectedClimbSpeed; }
    float64 OutputPreselectedAirspeedCruise() const { return PreselectedCruiseSpeed; }
    float64 OutputTargetAirspeed() const;
    float64 OutputTargetMachNumber() const;
    float64 OutputTargetVerticalSpeed() const { return TargetVerticalSpeed; }
    float64 OutputFlightDirectorPitch() const { return FlightDirectorOn ? FlightDirectorPitchCommand : 0.0; }
    float64 OutputFlightDirectorBank() const { return FlightDirectorOn ? FlightDirectorBankCommand : 0.0; }
    float64 OutputFlightDirectorYaw() const { return FlightDirectorOn ? FlightDirectorYawCommand : 0.0; }
    float64 OutputFlightDirectorActive() const;
    float64 OutputFlightDirectorActive0() const;
    float64 OutputFlightDirectorActive1() const;
    float64 OutputFlightDirectorSetOn0() const;
    float64 OutputFlightDirectorSetOn1() const;
    float64 OutputAutopilotActive() const;
    float64 OutputAutopilotActive0() const;
    float64 OutputAutopilotActive1() const;
    float64 OutputAutopilotActive2() const;
    float64 OutputAutopilotFade() const { return AutopilotFade; }
    float64 OutputAutoThrottleActive() const;
    float64 OutputAutoThrottleEnabled() const;
    float64 OutputAltitudeAlert() const;
    float64 OutputHeadingManaged() const;
    float64 OutputLateralNavigation() const;
    float64 OutputSelectedNavigation() const;
    float64 OutputAltitudeManaged() const;
    float64 OutputVerticalNavigation() const;
    float64 OutputThrust() const;
    float64 OutputSpeed() const;
    float64 OutputFlightLevelChange() const;
    float64 OutputLocalizer() const;
    float64 OutputApproach() const;
    float64 OutputApproachIsILS() const;
    float64 OutputApproachCapability() const { return float64(ApproachCapability); }
    float64 OutputExpedite() const;
    float64 OutputUseSpeedManaged() const;
    float64 OutputUseMachNumber() const;
    float64 OutputUseTrack() const;
    float64 OutputUseFlightPathAngle() const;
    float64 OutputBankLimit() const { return BankLimit; }

    // ---- string getters ----
    zvstring OutputActiveLateralMode() const;
    zvstring OutputActiveVerticalMode() const;
    zvstring OutputActiveAutoThrottleMode() const;
    zvstring OutputArmedLateralMode() const;
    zvstring OutputArmedVerticalMode() const;
    zvstring OutputArmedApproachMode() const;

    // ---- actions ----
    void StepHeading(float64 x);
    void SynchronizeHeading(float64 x);
    void SynchronizeTrack(float64 x);
    void SynchronizeGoAroundTrack(float64 x);
    void SynchronizeSpeed(float64 x);
    void SynchronizeVerticalSpeed(float64 x);
    void SynchronizeFlightPathAngle(float64 x);
    void SynchronizePitch(float64 x);
    void SynchronizeBank(float64 x);
    void Disable(float64 x);
    void Disengage(float64 x);
    void DisengageVoluntary(float64 x);
    void SetAlphaFloor(float64 x);
    void TriggerGoAround(float64 x);
    void RemoveThrottleLock(float64 x);
    void SetUseManagedAirspeed(float64 x);
    void PreselectClimbSpeed(float64 x);
    void PreselectCruiseSpeed(float64 x);

    // ---- mode texts: empty for any unknown number ----
    // Lateral and vertical texts read "CWS" under control wheel steering.
    const zvstring& LateralText(uint32 mode) const;
    const zvstring& VerticalText(uint32 mode) const;
    static const zvstring& LateralModeText(uint32 mode);
    static const zvstring& VerticalModeText(uint32 mode);
    static const zvstring& AutoThrottleModeText(uint32 mode);

    // ---- engagement, flight directors and autothrottle switching ----
    void UpdateEngagement();
    void StartFlightDirector();
    void ResetModes();
    void ToggleAutopilotChannel(int32 channel);
    void SetAutoThrottleMode(uint32 mode);
    void SetAutoThrottleArm(bool on);
    void LockThrottle();
    void EnterGoAround();

    // ---- mode selection ----
    void RevertLateralMode();
    void RevertVerticalMode();
    void EngageHeadingMode();
    void EngageRunwayMode();
    void SetUseTrack(bool on);
    void ToggleLocalizer();
    void EngageApproach(bool on);
    void DisarmApproach();
    void SetManagedHeadingArmed(bool on);
    void EngagePitchMode();
    void EngageVerticalSpeedMode();
    void EngageFlightPathAngleMode();
    void SetUseFlightPathAngle(bool on);
    void EngageAltitudeHold();
    void ArmAltitudeCapture(float64 x);
    void EngageLevelChange();
    void EngageFlightLevelChange(bool on);
    void EngageExpedite();
    void EngageManagedAltitude();
    void SetVerticalNavigation(bool on);
    void ToggleVerticalNavigation();
    void EngageSelectedSpeed();
    void EngageManagedSpeed();

    // ---- event step ----
    void UpdateApproachState();
    void HandleRouteLost();
    void MonitorModes();
    // The steps of MonitorModes.
    void MonitorApproachSignals();
    void MonitorRollout();
    void KeepOneChannel();
    // Inhibit, speed limits and a pilot's override disconnect an engaged autopilot.
    void DisconnectOnLimits();
    // True while the directors are held off by the speed-mode protection.
    bool ProtectSpeedModes();
    // The enable input gone: everything off.
    void DisableAll();
    void MonitorAttitudeAndDirectors(bool protecting);
    // Pending events fired with 1.0 in their fixed order, then cleared; the pending flight phase.
    void FirePendingEvents();
    // Trim and thrust-lever moves sent as events.
    void MoveTrimAndThrottles();
    // Power-on settings once per rise of the power; without power both switches go off.
    void UpdatePower();
    // The selected altitude and the director modes a freshly placed aircraft starts with.
    void RefreshSelectedAltitude();
    void RefreshFlightDirectors();
    // Every lateral and vertical mode, armed and active, and the armed approach mode off.
    void ClearModes();

    // ---- panel commands ----
    // Near the ground the protected land mode cannot be left from the panel.
    bool CommandsLocked() const;
    // The name of a received message, by its index.
    static const char* ReceivedName(int32 index);
    // One record from the panel: its name index, flags and value.
    void ReceivePanelRecord(int32 name, uint32 flags, float64 value);

    // ---- guidance update, run inside the event step ----
    // Lever position, lateral steps, vertical steps with the managed ones, thrust levers, landing,
    // retard.
    void UpdateGuidance();
    // Heading window, ground timer, wheel steering, navigation captures, reversions, runway modes.
    void UpdateLateralGuidance();
    // Vertical captures, take-off and go-around, then the managed vertical and managed speed steps.
    void UpdateVerticalGuidance();
    // Autoland arming and the minimum-height disconnect.
    void UpdateLanding();

    // ---- selected values and speed targets ----
    // Calibrated airspeed and Mach number at the static pressure around the body.
    float64 MachToAirspeed(float64 mach) const;
    float64 AirspeedToMach(float64 airspeed) const;
    static float64 InterpolateProfile(const zvslist<zvvector2d>& profile, float64 altitude);
    void SetSelectedAirspeed(float64 x);
    void SetSelectedMachNumber(float64 x);
    void StepSelectedAirspeed(float64 steps);
    void StepSelectedMachNumber(float64 steps);
    void StepSelectedVerticalSpeed(float64 steps);
    void StepSelectedFlightPathAngle(float64 steps);
    void StepSelectedAltitude(float64 direction);
    void UpdateAltitudeConstraint();
    void RequestFlightPhase(int32 phase);
    void UpdateTargetAirspeed();
    void UpdateSpeedTarget();

    // ---- control laws ----
    // The track that brings a localizer or back-course mode onto its course, in [0, 2 pi].
    float64 CourseInterceptTrack(uint32 mode) const;

    // ---- autothrottle ----
    // The lever position the guidance works with, taken at its start.
    void UpdateThrottleLeverPosition();
    // Lock release, arming and engagement by the levers, lever warnings and the automatic mode
    // changes of take-off and path descent.
    void UpdateThrottleLevers();
    // The steps of UpdateThrottleLevers; the lever-engagement ones only where HasAutoThrottleEngagesWithLever.
    struct lever_set;
    void ReleaseThrottleLock(float64 highest);
    void ReduceFromTakeoffThrust(float64 climb, uint32 vertical);
    void ArmOrDisconnectByLevers(float64 takeoff);
    void EngageByLevers(const lever_set& levers, float64 highest, float64 continuous, float64 hi, uint32 vertical);
    void WarnOfLevers(const lever_set& levers, float64 highest, float64 continuous, float64 hi, float64 lo,
                      bool retarded);
    // Speed mode when a path descent gets slow, idle descent again when it is fast.
    void KeepPathSpeed(uint32 vertical);
    // The autothrottle lets go of levers the pilot has taken.
    void FollowTakenLevers(float64 takeoff);
    // Thrust to idle at the flare.
    void RetardThrottle();
    void PressAutoThrottleButton();

    // ---- links, inputs and settings ----
    rigidbody* Body = nullptr;

    zvgetinput<float64> InputPowered;
    zvgetinput<float64> InputEnable;
    zvgetinput<float64> InputInhibit;
    zvgetinput<float64> InputElevator;
    zvgetinput<float64> InputAileron;
    zvgetinput<float64> InputRudder;
    zvgetinput<float64> InputFlaps;
    zvgetinput<float64> InputSlats;
    zvgetinput<float64> InputThrottle0;
    zvgetinput<float64> InputThrottle1;
    zvgetinput<float64> InputThrottle2;
    zvgetinput<float64> InputThrottle3;
    zvgetinput<float64> InputMaximumClimbThrust;
    zvgetinput<float64> InputMaximumContinuousThrust;
    zvgetinput<float64> InputMaximumTakeoffThrust;
    zvgetinput<float64> InputReducedTakeoffThrust;
    zvgetinput<float64> InputTouchControlSteering;
    zvgetinput<float64> InputAltitude0;
    zvgetinput<float64> InputAltitude1;
    zvgetinput<float64> InputAirspeed;
    zvgetinput<float64> InputAngleOfAttack;
    zvgetinput<float64> InputHeading;
    zvgetinput<float64> InputGround;
    zvgetinput<float64> InputRadarHeight;
    zvgetinput<float64> InputCourseDeviation;
    zvgetinput<float64> InputCourseSelected;
    zvgetinput<float64> InputCourseValid;
    zvgetinput<float64> InputCourseDeviationStrength;
    zvgetinput<float64> InputGlideSlopeDeviation;
    zvgetinput<float64> InputGlideSlopeStrength;
    zvgetinput<float64> InputNavigationSourceDistance;
    zvgetinput<float64> InputNavigationSourceIsFMC;
    zvgetinput<float64> InputAltitudeStep;
    zvgetinput<float64> InputVelocityLowSpeed;
    zvgetinput<float64> InputMinimumManagedSpeed;
    zvgetinput<float64> InputMinimumSpeed;
    zvgetinput<float64> InputMaximumSpeed;
    zvgetinput<float64> InputMinimumDescentAltitude;
    zvgetinput<float64> InputMinimumDescentAltitudeEntered;
    zvgetinput<float64> InputFlightPhase;
    zvgetinput<float64> InputRouteAvailable;
    zvgetinput<float64> InputApproachType;
    zvgetinput<float64> InputAccelerationAltitude;
    zvgetinput<float64> InputThrustReductionAltitude;
    zvgetinput<float64> InputGoAroundThrustReductionAltitude;
    zvgetinput<float64> InputCruiseAltitude;
    zvgetinput<float64> InputManagedAirspeed;
    zvgetinput<float64> InputManagedAirspeedUpper;
    zvgetinput<float64> InputManagedAirspeedLower;
    zvgetinput<float64> InputManagedMachNumber;
    zvgetinput<float64> InputManagedSubmode;
    zvgetinput<float64> InputManagedTrack;
    zvgetinput<float64> InputManagedLateralSpeed;
    zvgetinput<float64> InputManagedLateralDeviation;
    zvgetinput<float64> InputManagedLateralIntercepted;
    zvgetinput<float64> InputManagedAltitude;
    zvgetinput<float64> InputManagedAltitudeConstraint;
    zvgetinput<float64> InputManagedVerticalGradient;
    zvgetinput<float64> InputManagedVerticalIntercepted;
    zvgetinput<float64> InputManagedNextTopOfDescentIn;

    bool HasFlyByWire = false;
    bool HasBasicModeBank = false;
    bool HasNavigationSourceSelection = false;
    bool HasDisarmNavigationOnHeadingStep = false;
    bool HasAttitudeResetWithAutopilot = true;
    bool HasBasicModePitch = false;
    bool HasVerticalStepWheel = false;
    bool HasPitchStep = true;
    bool HasBasicModeFlightPathAngle = false;
    bool HasAdvancedVerticalNavigation = true;
    bool HasVerticalNavigationAltitudeHold = false;
    bool HasManagedAltitudeRequiresNavigation = false;
    bool HasAltitudeStepRevertBasic = false;
    bool HasAltitudeStepCorrectedMode = true;
    bool HasFlightLevelChangeProfiles = false;
    bool HasAutomaticAltitudeArm = true;
    bool HasAutomaticSpeedModeProtection = false;
    bool HasExcessiveVerticalSpeedProtection = false;
    bool HasSpeedSetsAltitudeDuringTakeoff = false;
    bool HasAltitudeResetWithAutopilot = true;
    bool HasProtectedSpeedInVerticalMode = false;
    bool HasProtectedLandMode = false;
    bool HasLocalizerHeadingSynchronization = false;
    bool HasLocalizerBackCourse = false;
    bool HasBackCourseUsesSelectedHeading = true;
    bool HasAutoLandCapabilities = false;
    bool HasApproachKeepModes = false;
    bool HasSoftAltitudeHold = false;
    bool HasApproachSetAllAutopilotsOn = false;
    bool HasFlareModeWithAutopilotOnOnly = false;
    bool HasCapabilityToFlyGoAroundPitch = false;
    bool HasGoAroundTriggerdWithLever = false;
    bool HasGoAroundSetsFlightDirectorsOn = false;
    bool HasGoAroundResetsHeadingTrack = false;
    bool HasGoAroundResetsVSFPA = false;
    bool HasMasterInvoluntaryDisconnect = false;
    bool HasAutoThrottle = false;
    bool HasAutoThrottleEngagesWithLever = false;
    bool HasManagedLowSpeedProtection = false;
    bool HasManagedHighSpeedProtection = false;
    bool HasSelectedLowSpeedProtection = false;
    bool HasSelectedHighSpeedProtection = false;
    bool HasMachNumberCalculation = false;
    bool HasAutomaticMachCrossover = true;
    bool HasAlwaysAllowManualMachCrossover = false;
    bool HasAlwaysSynchronizeOnSpeedMode = false;
    bool HasManagedSpeedRange = false;

    bool FlightDirectorArmManagedHeading = false;
    bool FlightDirectorArmManagedAltitude = false;
    bool FlightDirectorSetSpeedManaged = false;
    bool FlightDirectorSetRunway = false;
    bool FlightDirectorSetGoAroundTrack = false;
    bool FlightDirectorSetTakeoff = false;
    bool FlightDirectorSetPitch = false;
    bool FlightDirectorSetBank = false;
    bool FlightDirectorSynchronizeOff = false;
    bool FlightDirectorSetOnAnyInput = false;

    float64 AltitudeCorrectionFactorSpeed = 1.8;
    float64 AltitudeCorrectionFactorBank = 2.0;
    float64 AltitudeCorrectionFactorFlap = 5.0;
    float64 CorrectionFactorRollIn = 1.0;
    float64 CorrectionFactorTurn = 1.0;
    float64 ActiveTimeSelectedSpeed = kAlwaysShown;
    float64 ActiveTimeSelectedHeading = kAlwaysShown;
    float64 ActiveTimeSelectedVerticalSpeed = kAlwaysShown;
    float64 MinimumSelectableSpeed = 51.44444;
    float64 MaximumSelectableSpeed = 205.26333;
    float64 MinimumSelectableMachNumber = 0.45;
    float64 MaximumSelectableMachNumber = 0.99;
    float64 MachNumberStepSize = 0.01;
    float64 MinimumSelectableAltitude = 0.0;
    float64 MaximumSelectableAltitude = 15240.0;
    float64 VerticalSpeedStepSize = 0.508;
    float64 MinimumSelectableVerticalSpeed = -30.48;
    float64 MaximumSelectableVerticalSpeed = 30.48;
    float64 MaximumBackCourseAngle;
    float64 FlareStrength = 0.6;
    float64 MinimumHeightApproachEngagement = -15.24;
    float64 DefaultMinimumDescentAltitude = -15.24;
    float64 GoAroundPitch;
    float64 MaximumTakeoffPitch;
    float64 MaximumPitch;
    float64 MinimumPitch;
    float64 MaximumBank;
    float64 MaximumBankLimit = 0.43633;
    float64 MaximumBankLimitLocalizer;
    float64 InitialClimbSpeed = 77.16667;
    float64 ClimbMach = 0.75;
    float64 DescentMach = 0.75;
    float64 ClimbMachHighSpeed = 0.78;
    float64 DescentMachHighSpeed = 0.78;
    float64 SelectedAirspeed = 102.88889;

    // (altitude, airspeed) pairs by ascending altitude.
    zvslist<zvvector2d> ClimbProfile;
    zvslist<zvvector2d> ClimbProfileHighSpeed;
    zvslist<zvvector2d> DescentProfile;
    zvslist<zvvector2d> DescentProfileHighSpeed;

    float64 PowerOnSelectedSpeed = kNotUsed;
    float64 PowerOnSelectedHeading = kNotUsed;
    float64 PowerOnSelectedAltitude = kNotUsed;
    float64 PowerOnSelectedVerticalSpeed = kNotUsed;
    float64 PowerOnUseManagedSpeed = kNotUsed;
    float64 PowerOnUseTrack = kNotUsed;
    float64 PowerOnUseFlightPathAngle = kNotUsed;
    float64 PowerOnSetFlightDirectors = kNotUsed;

    bool InitFlightDirectorsOn = false;
    bool InitAutoThrottleOn = false;
    bool InitManagedHeadingArmed = false;
    bool InitManagedAltitudeArmed = false;
    bool InitVerticalNavigationArmed = false;
    bool InitApproachArmed = false;
    bool InitCruiseAltitude = true;
    bool UseSpeedManaged = false;
    bool UseMachNumber = false;
    bool UseTrack = false;
    bool UseFlightPathAngle = false;

    zvsetoutput<float64> EventTrim;
    zvsetoutput<float64> EventSetFlightPhase;
    zvsetoutput<float64> EventStateChanged;
    zvsetoutput<float64> EventFlightDirectorFailure;
    zvsetoutput<float64> EventDisconnectVoluntary;
    zvsetoutput<float64> EventDisconnectInvoluntary;
    zvsetoutput<float64> EventModeReversionLateral;
    zvsetoutput<float64> EventModeReversionVerticalAltitudeChanged;
    zvsetoutput<float64> EventModeReversionVerticalNavigationLost;
    zvsetoutput<float64> EventRaiseAttention;
    zvsetoutput<float64> EventAutoThrottleStateChanged;
    zvsetoutput<float64> EventAutoThrottleDisconnectVoluntary;
    zvsetoutput<float64> EventAutoThrottleDisconnectInvoluntary;
    zvsetoutput<float64> EventThrottleMove0;
    zvsetoutput<float64> EventThrottleMove1;
    zvsetoutput<float64> EventThrottleMove2;
    zvsetoutput<float64> EventThrottleMove3;

    // ---- internal state ----
    uint32 ActiveLateralMode = kLateralOff;
    uint32 ArmedLateralMode = kLateralOff;
    uint32 ActiveVerticalMode = kVerticalOff;
    uint32 ArmedVerticalMode = kVerticalOff;
    uint32 ArmedApproachMode = kVerticalOff;  // a vertical mode number
    uint32 AutoThrottleMode = kThrottleOff;
    bool AutoThrottleEngaged = false;
    bool AutopilotEngaged = false;
    bool AutopilotEngaged0 = false;
    bool AutopilotEngaged1 = false;
    bool AutopilotEngaged2 = false;
    bool FlightDirectorSwitch0 = false;
    bool FlightDirectorSwitch1 = false;
    bool FlightDirectorActive0 = false;
    bool FlightDirectorActive1 = false;
    bool FlightDirectorOn = false;
    bool ControlWheelSteering = false;
    bool VerticalNavigationActive = false;
    bool ThrottleLocked = false;
    float64 ThrottleLeverPosition = 0.0;
    float64 ThrottleLockPosition = 0.0;
    int32 LeverWarning = 0;
    bool PowerOnApplied = true;
    float64 Altitude = 0.0;
    float64 RadarHeight = 0.0;
    bool BelowFortyFeet = false;
    float64 SelectedHeading;
    float64 SelectedAltitude = 3048.0;
    float64 ConstrainedAltitude = 3048.0;
    bool SelectedAltitudeIsConstrained = false;
    float64 SelectedVerticalSpeed = 0.0;
    float64 SelectedFlightPathAngle = 0.0;
    float64 SelectedMachNumber = 0.5;
    float64 HoldHeading;
    float64 HoldBank = 0.0;
    float64 HoldPitch = 0.0;
    float64 GoAroundTrack;
    float64 AltitudeTarget = 3048.0;
    float64 TargetAirspeed = 102.88889;
    float64 TargetAirspeedUnprotected = 102.88889;
    float64 GoAroundSpeed = 102.88889;
    float64 BankLimit = 0.0;
    float64 PreselectedClimbSpeed = 0.0;
    float64 PreselectedCruiseSpeed = 0.0;
    float64 PreviousHeading = 0.0;
    float64 EngageElevator = 0.0;
    float64 EngageAileron = 0.0;
    float64 EngageRudder = 0.0;
    int32 PendingFlightPhase = kNoFlightPhase;
    int32 ApproachType = 0;
    int32 ApproachCapability = 0;
    bool RouteAvailable = true;
    bool Pending[kEventCount] = {};

    // The continuous states.
    float64 ElevatorCommand = 0.0;
    float64 AileronCommand = 0.0;
    float64 ThrustCommand = 0.0;
    float64 FlightDirectorPitchCommand = 0.0;
    float64 FlightDirectorBankCommand = 0.0;
    float64 AirspeedFiltered = 0.0;
    float64 SpeedTrend = 0.0;
    float64 PitchCommand = 0.0;
    float64 BankCommand = 0.0;
    float64 PitchRateCommand = 0.0;
    float64 ElevatorTrim = 0.0;
    float64 SelectedSpeedTimer = 0.0;
    float64 SelectedHeadingTimer = 0.0;
    float64 SelectedVerticalSpeedTimer = 0.0;
    float64 CourseDeviationFiltered = 0.0;
    float64 AutopilotFade = 0.0;
    float64 RudderCommand = 0.0;
    float64 FlightDirectorYawCommand = 0.0;
    float64 RunwayYawCommand = 0.0;
    float64 TargetVerticalSpeed = 0.0;
    float64 GlideSlopeDeviationFiltered = 0.0;
    float64 AirspeedFilteredSlow = 0.0;
    float64 TargetAirspeedFiltered = 0.0;
    float64 FlapsFiltered = 0.0;
    float64 AltitudeCruiseTime = 0.0;
    float64 GroundTime = 0.0;

    // Rates and demands that the laws write for the command states.
    float64 ElevatorDemand = 0.0;
    float64 AileronDemand = 0.0;
    float64 RudderDemand = 0.0;
    float64 ThrustRate = 0.0;
    float64 PitchCommandRate = 0.0;
    float64 PitchRateCommandRate = 0.0;
    float64 FlightDirectorPitchRate = 0.0;
    float64 TargetVerticalSpeedRate = 0.0;
    float64 BankCommandRate = 0.0;
    float64 FlightDirectorBankRate = 0.0;
    float64 FlightDirectorYawRate = 0.0;
    float64 RunwayYawRate = 0.0;

    uint32 published_ids[kPublishCount] = {};
    control_message_record records[kRecordCount];
    control_message_record received[kReceiveCount];
    // The hashes of received, in ascending order: the names a round is searched for.
    uint64 received_names[kReceiveCount] = {};

private:
    // What the rules read of the body; zero without a body or an aircraft.
    struct motion
    {
        float64 sin_pitch = 0.0;
        float64 sin_bank = 0.0;
        float64 vertical_speed = 0.0;   // velocity . up
        float64 speed_squared = 0.0;
        float64 magnetic_track = 0.0;   // ground track less the magnetic variation
    };
    motion Sense() const;
    // What the steps of UpdateVerticalGuidance share, taken once at its start.
    struct vertical_guidance
    {
        float64 vz = 0.0;     // vertical speed
        float64 speed = 0.0;  // |velocity|
        int32 phase = 0;      // the flight phase
        float64 cruise = 0.0;  // the cruise altitude
        bool cruise_phase_allowed = false;
    };
    // The cruise level: altitude hold becomes cruise, a long cruise the soft hold.
    void LevelOffAtCruise(const vertical_guidance& g);
    // Capture complete; otherwise the managed level-off at the cruise altitude.
    void CompleteAltitudeCapture(const vertical_guidance& g);
    // Capture of the selected altitude or of the constraint.
    void CaptureSelectedAltitude(const vertical_guidance& g);
    void CaptureGlideSlopeOrFinal(const vertical_guidance& g, float64 glide_strength, float64 glide_deviation);
    // A glide slope no longer received is not flown.
    void DropLostGlideSlope(float64 glide_strength);
    void TakeOffAndGoAroundByLevers(const vertical_guidance& g);
    // TAKEOFF gives way to the climb past the acceleration altitude.
    void LeaveTakeoffMode(const vertical_guidance& g);
    // The steps of UpdateLateralGuidance.
    // A selection made up to 359 deg away keeps its turn direction while the autopilot turns.
    void KeepSelectedHeadingNear(const motion& m);
    // The navigation source decides which of the radio and managed modes may stay.
    void FollowNavigationSource();
    // Capture complete: centred, steady, on the beam's track and wings level.
    void CompleteBeamCapture(const motion& m, float64 d, float64 c, float64 back_course, float64 rate);
    void CaptureArmedRadioMode(const motion& m, float64 d, float64 c, float64 back_course, float64 rate);
    void DropLostRadioMode();
    // Managed navigation: the leg intercepted, or the aircraft drifting ever further off it.
    void MonitorManagedNavigation();
    // Above 40 ft the runway track is held, or the armed mode takes over.
    void UpdateRunwayModes();
    // Half away from zero, through the guarded conversion: NaN gives 0.
    static float64 RoundHalfAway(float64 x);
    static float64 WholeDegrees(float64 angle);
    static bool In(uint32 mode, uint32 low, uint32 high) { return mode >= low && mode <= high; }
    // Armed approach modes that no longer match a lateral approach mode are dropped.
    void ApproachCleanup();
    // One routine for VS and FPA: synchronise, arm the capture towards the selected altitude, engage.
    void EngageSelectedVerticalMode(bool path_angle);
    // +1 when the selected value climbs towards a selected altitude above, -1 when it descends
    // towards one below, 0 otherwise.
    int32 TowardsSelectedAltitude(float64 value, float64 threshold) const;
    // After a step of the selected vertical speed or path angle in the selecting mode, ALT or ALT_CAPT.
    void ArmCaptureAfterStep(float64 value, float64 threshold, uint32 selecting_mode);
    // The localizer course is close enough, and the beam off centre, to capture at once.
    bool LocalizerCapturable() const;
    // LOC_CAPT active alone when capturable, else armed; true when captured.
    bool CaptureOrArmLocalizer();
    // Without a localizer approach to arm, a managed approach flown is disarmed; true then.
    bool DisarmedWithoutLocalizer();
    void LeaveManagedSpeed();
    // A vertical reversion after a change of the selected altitude.
    void RevertAfterAltitudeStep();
    float64 BodyAltitude() const;
    uint32 ManagedSpeedThrottleMode() const;
    float64 OutputThrottle(int32 lever) const;
    float64 Blend(float64 engaged_from, float64 command, float64 pilot) const;
    float64 HighestLever() const;
    bool LeversForward() const;
    void SetPending(event_index event) { Pending[event] = true; }
    void InvoluntaryDisconnect();
    // A timer started when its shown time is finite; the speed timer starts short of zero unmanaged.
    void RestartTimer(float64& timer, float64 active_time);
    void RestartSpeedTimer();
    bool HideModeTexts() const { return HasProtectedSpeedInVerticalMode && !FlightDirectorOn; }

    // Panel command groups; each returns true when the record's name is one of its own.
    bool ReceiveDirectorSwitch(int32 name, uint32 flags, float64 value);
    bool ReceiveChannels(int32 name, uint32 flags, float64 value);
    bool ReceiveAutoThrottle(int32 name, uint32 flags, float64 value);
    bool ReceiveSelectedValue(int32 name, uint32 flags, float64 value);
    void ReceiveVerticalWheel(float64 value);
    bool ReceiveUnlockedMode(int32 name, uint32 flags, float64 value);
    bool ReceiveAnyTimeMode(int32 name, uint32 flags, float64 value);
    void ReceiveDirectorMode(int32 name, uint32 flags, float64 value);
    // The buttons ReceiveDirectorMode hands on, by what they do.
    void ReceiveHeadingButton(uint32 flags);
    // Wings level on the current heading, approach arming dropped.
    void HoldHeadingLevel();
    void ReceiveFlightLevelChangeButton(uint32 flags);
    void ReceiveVerticalSpeedButton(uint32 flags);
    void ReceiveAltitudeHoldButton(uint32 flags);
    // Path navigation resumed, or a descent armed below the selected altitude.
    void InterveneOnAltitude();
    void ReceiveApproach();
    void ReceiveBackCourse();
    void ReceiveNavigation();
    void ReceiveUseMachNumber();
    // A director-clear button of one side.
    void ClearDirectorSide(bool& switch_own, bool& bar_own, bool bar_other, bool channel_engaged);
    // NAV_FMC armed from the panel, or disarmed when a managed lateral mode is already there.
    void ToggleManagedHeading();
    void ArmManagedHeading();
    // Back to heading: an expired selection follows the aircraft, TRK becomes HDG.
    void SelectHeadingReference();

    // What the laws read of the body besides the attitude; zero without a body or an aircraft.
    struct law_motion : motion
    {
        float64 speed_plus_one = 1.0;       // |velocity| + 1, never zero
        float64 sin_climb = 0.0;            // unit velocity . up
        float64 roll_rate = 0.0;            // forward . angular velocity
        float64 pitch_rate = 0.0;           // left . angular velocity
        float64 yaw_rate = 0.0;             // body up . angular velocity
        float64 forward_acceleration = 0.0;
    };
    law_motion SenseLaws() const;
    void ThrustLaw(const law_motion& m);
    void VerticalLaw(const law_motion& m);
    // The steps of VerticalLaw.
    struct speed_protection
    {
        bool protect = false;      // the selected vertical mode flies speed on pitch
        bool protect_low = false;  // towards the low speed (else the maximum speed)
    };
    speed_protection ExcessiveVerticalSpeedProtection(uint32 mode) const;
    float64 VerticalLawTargetSpeed(uint32 mode, const speed_protection& protection) const;
    float64 SpeedOnPitchTerm(float64 target_speed, float64 trend, float64 vz, float64 flap, float64 bank) const;
    // The vertical speed the active mode asks for; the glide-slope modes raise the gain.
    float64 TargetVerticalSpeedOfMode(const law_motion& m, float64 e, float64 speed_term, bool protect,
                                      float64& gain) const;
    float64 GlideSlopeTarget(uint32 mode, float64 vp, float64 vz, float64 e) const;
    void PitchAndElevatorCommands(const law_motion& m, float64 target, float64 gain, float64 w);
    void LateralLaw(const law_motion& m);
    // The runway modes steer along the course with the rudder.
    void RunwaySteering(const law_motion& m);
};
