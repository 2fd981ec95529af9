// The event step of the advanced autopilot: approach state, speed target, guidance, mode
// monitoring, pending events, trim and thrust-lever moves; power-up and the refresh.
#include "avionics/flight_control/autopilot_advanced.h"

#include "foundation/zvmath.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"

#include <cmath>

namespace
{
using ap = autopilot_advanced;

// The distances are in metres and the speeds in metres per second, each the named amount
// converted; for example 40 ft × 0.3048 = 12.192 m.
constexpr float64 kFortyFeet = 12.192;
constexpr float64 kFiftyFeet = 15.24;
constexpr float64 kOneHundredTwentyFeet = 36.576;
constexpr float64 kOneHundredFiftyFeet = 45.72;
constexpr float64 kTwoHundredFeet = 60.96;
constexpr float64 kThreeHundredFeet = 91.44;
constexpr float64 kNinetyFeet = 27.432;
constexpr float64 kHundredFeet = 30.48;
constexpr float64 kThousandFeet = 304.8;
constexpr float64 kTwentyFiveHundredFeet = 762.0;
constexpr float64 kTenThousandFeet = 3048.0;
// 250 kt × 1852 / 3600 = 128.611 m/s; the other knot constants use the same factor.
constexpr float64 kTwoHundredFiftyKnots = 128.61111111111111;
constexpr float64 kTwoKnots = 1.028888888888889;
constexpr float64 kFourKnots = 2.057777777777778;
constexpr float64 kSixKnots = 3.086666666666667;
constexpr float64 kRolloutMisalignment = 0.3490658503988659;  // 20 deg
constexpr float64 kSignalLost = 0.95;
// Metres to hundreds of feet (1 / 30.48), so 3048 m becomes 100; used to round altitudes to 100 ft
// steps.
constexpr float64 kHundredsOfFeetPerMetre = 0.03280839895013123;
// Metres per second to steps of 50 ft/min: 1 m/s is 196.85 ft/min, which is 3.937 steps.
constexpr float64 kFiftiesPerMetrePerSecond = 3.937007874015748;
constexpr float64 kFoot = 0.3048;
// One foot per minute in metres per second (0.3048 / 60).
constexpr float64 kFootPerMinute = 0.00508;
constexpr float64 kLevelClimb = 0.508;  // 100 ft/min
constexpr float64 kApproachVerticalSpeed = -2.54;  // -500 ft/min
// The trim demand is clamped to ±kTrimLimit, and only a magnitude above kTrimDeadband sends a trim
// event.
constexpr float64 kTrimLimit = 0.04;
constexpr float64 kTrimDeadband = 0.01;
// Each lever move is clamped to ±kLeverMoveLimit, and a move no larger than kLeverDeadband is not
// sent.
constexpr float64 kLeverMoveLimit = 0.1;
constexpr float64 kLeverDeadband = 0.001;
using namespace autopilot_advanced_numbers;

// The pending events in firing order.
constexpr struct
{
    // Slot in Pending; FirePendingEvents clears it when the event fires.
    ap::event_index index;
    // Member pointer to the output set to 1.0 when this event fires.
    zvsetoutput<float64> ap::*output;
} kFiringOrder[] = {
    {ap::kEventFlightDirectorFailure, &ap::EventFlightDirectorFailure},
    {ap::kEventModeReversionLateral, &ap::EventModeReversionLateral},
    {ap::kEventModeReversionVerticalAltitudeChanged, &ap::EventModeReversionVerticalAltitudeChanged},
    {ap::kEventModeReversionVerticalNavigationLost, &ap::EventModeReversionVerticalNavigationLost},
    {ap::kEventAutoThrottleStateChanged, &ap::EventAutoThrottleStateChanged},
    {ap::kEventAutoThrottleDisconnectVoluntary, &ap::EventAutoThrottleDisconnectVoluntary},
    {ap::kEventAutoThrottleDisconnectInvoluntary, &ap::EventAutoThrottleDisconnectInvoluntary},
    {ap::kEventStateChanged, &ap::EventStateChanged},
    {ap::kEventDisconnectVoluntary, &ap::EventDisconnectVoluntary},
    {ap::kEventDisconnectInvoluntary, &ap::EventDisconnectInvoluntary},
    {ap::kEventRaiseAttention, &ap::EventRaiseAttention},
};

}  // namespace

// The order matters: approach state and route changes come first so the speed target and guidance
// see them; monitoring then sets pending events, which FirePendingEvents emits in the same step;
// trim and lever moves come last, once the modes are settled.
void autopilot_advanced::DetectEvents()
{
    UpdateApproachState();
    UpdateSpeedTarget();
    UpdateGuidance();
    MonitorModes();
    FirePendingEvents();
    MoveTrimAndThrottles();
}

// ---- route and approach ----

void autopilot_advanced::UpdateApproachState()
{
    // The float input counts as true above 0.5.
    const bool route = InputRouteAvailable.Get() > 0.5;
    const bool was = RouteAvailable;
    // Set first, so that the speed target sees the route as it now is.
    RouteAvailable = route;
    // Only edges act: a route appearing recomputes the target airspeed, a route disappearing runs
    // the full loss handling, and an unchanged route does neither.
    if (route && !was)
        UpdateTargetAirspeed();
    else if (!route && was)
        HandleRouteLost();

    // With a source selector, the type follows the selected source: the FMC gives a managed
    // approach only while a route exists; otherwise a glide-slope signal above 0.01 means ILS and
    // a course signal alone means localizer. Without a selector, the type input is rounded to the
    // nearest integer when a route exists, and ILS is assumed otherwise.
    if (HasNavigationSourceSelection)
    {
        if (InputNavigationSourceIsFMC.Get() > 0.5)
            ApproachType = route ? kApproachManaged : kApproachNone;
        else if (InputGlideSlopeStrength.Get() > 0.01)
            ApproachType = kApproachIls;
        else if (InputCourseDeviationStrength.Get() > 0.01)
            ApproachType = kApproachLocalizer;
        else
            ApproachType = kApproachNone;
    }
    else
        ApproachType = route ? zvmath::TruncateInt32(InputApproachType.Get() + 0.5) : kApproachIls;

    // Recomputed after the route flag and approach type are current.
    UpdateAltitudeConstraint();

    // Reset every step and computed only while the approach output is exactly 1.0, so any other
    // value leaves it at 0.
    ApproachCapability = 0;
    if (OutputApproach() != 1.0)
        return;
    if (ApproachType == kApproachIls)
    {
        // On ILS, directors alone give 1. An engaged autopilot with autoland and engaged
        // autothrottle gives 3, or 4 when channels 0 and 1, or 1 and 2, are engaged. Channels 0
        // and 2 without 1 count as 3. Any other engaged case gives 2.
        if (!AutopilotEngaged0 && !AutopilotEngaged1)
            ApproachCapability = 1;
        else if (HasAutoLandCapabilities && HasAutoThrottle && AutoThrottleEngaged)
        {
            const bool dual = (AutopilotEngaged0 && AutopilotEngaged1) || (AutopilotEngaged1 && AutopilotEngaged2);
            ApproachCapability = dual ? 4 : 3;
        }
        else
            ApproachCapability = 2;
    }
    else if (ApproachType == kApproachLocalizer || ApproachType == kApproachManaged)
        ApproachCapability = 1;
}

// Runs only on the step the route disappears, after RouteAvailable has already been cleared.
void autopilot_advanced::HandleRouteLost()
{
    UpdateTargetAirspeed();
    VerticalNavigationActive = false;

    // A managed climb becomes a level change; the descent test below then sees whatever mode
    // EngageLevelChange set.
    if (ActiveVerticalMode == kVerticalClimbManaged)
    {
        EngageLevelChange();
        SetPending(kEventModeReversionVerticalNavigationLost);
    }
    if (In(ActiveVerticalMode, kVerticalDescentManaged, kVerticalFinal))
    {
        RevertVerticalMode();
        SetPending(kEventModeReversionVerticalNavigationLost);
    }
    else
    {
        // When a managed vertical mode is armed but no altitude-holding mode is active, altitude
        // capture is armed instead. Only aircraft with automatic altitude arm get this.
        const bool managed_armed =
            Any(ArmedVerticalMode, {kVerticalClimbManaged, kVerticalDescentManaged, kVerticalSpeedManaged}) ||
            ArmedApproachMode == kVerticalFinal;
        const bool holding = Any(ActiveVerticalMode, {kVerticalAltitude, kVerticalAltitudeCapture, kVerticalAltitudeConstraint}) ||
                             ActiveVerticalMode == kVerticalAltitudeConstraintCapture;
        if (managed_armed && !holding && HasAutomaticAltitudeArm)
            ArmedVerticalMode = kVerticalAltitudeCapture;
    }

    // An active route lateral mode reverts and is reported; a merely armed one is dropped,
    // together with an armed final approach.
    if (In(ActiveLateralMode, kLateralNavigationManaged, kLateralNavigationApproach))
    {
        RevertLateralMode();
        SetPending(kEventModeReversionLateral);
    }
    else if (In(ArmedLateralMode, kLateralNavigationManaged, kLateralNavigationApproach))
    {
        ArmedLateralMode = kLateralOff;
        if (ArmedApproachMode == kVerticalFinal)
            ArmedApproachMode = kVerticalOff;
    }

    // Managed speed falls back to selected speed only outside glide slope, rollout and go-around
    // track, without level-change profiles, outside the approach phase and at or above 40 ft. The
    // phase input is truncated to an integer before the comparison.
    if (UseSpeedManaged && !In(ActiveVerticalMode, kVerticalGlideSlope, kVerticalRollout) &&
        ActiveLateralMode != kLateralGoAroundTrack && !HasFlightLevelChangeProfiles &&
        zvmath::TruncateInt32(InputFlightPhase.Get()) != kPhaseApproach && !BelowFortyFeet)
        EngageSelectedSpeed();
}

// ---- monitoring ----

void autopilot_advanced::MonitorModes()
{
    // A non-precision approach ends at the minimum.
    if (ActiveVerticalMode == kVerticalFinal && Altitude < InputMinimumDescentAltitude.Get() - kFiftyFeet)
        ResetModes();
    // The signal and rollout checks may reset modes before the check below gives the directors a
    // mode again.
    MonitorApproachSignals();
    MonitorRollout();
    // With directors on and airborne, a mode left Off is replaced by the reverted mode, so the
    // bars always have a mode to follow.
    if (FlightDirectorOn && !BelowFortyFeet)
    {
        if (ActiveVerticalMode == kVerticalOff)
            RevertVerticalMode();
        if (ActiveLateralMode == kLateralOff)
            RevertLateralMode();
    }
    // Runs before the limit checks, so any surplus channels are already dropped when those checks
    // run.
    KeepOneChannel();
    if (AutopilotEngaged)
        DisconnectOnLimits();
    // The result is passed on so that director switch changes are not copied in a step where speed
    // protection is holding the directors off.
    const bool protecting = ProtectSpeedModes();
    // An enable input below 0.5 disconnects and clears everything; otherwise attitude limits and
    // director switches are checked.
    if (InputEnable.Get() < 0.5)
        DisableAll();
    else
        MonitorAttitudeAndDirectors(protecting);
    // Last, so power-up settings are applied after the monitoring of this step.
    UpdatePower();
}

void autopilot_advanced::MonitorApproachSignals()
{
    const uint32 lateral = ActiveLateralMode;
    const uint32 vertical = ActiveVerticalMode;
    // A deviation beyond kSignalLost counts as lost only in modes that follow that signal.
    // Glide-slope loss is ignored at or below 150 ft radar height on autoland aircraft.
    const bool lateral_loss = std::fabs(InputCourseDeviation.Get()) > kSignalLost &&
                              (lateral == kLateralLocalizer || lateral == kLateralRollout);
    const bool glide_loss = std::fabs(InputGlideSlopeDeviation.Get()) > kSignalLost &&
                            Any(vertical, {kVerticalGlideSlope, kVerticalFlare, kVerticalRollout}) &&
                            !(HasAutoLandCapabilities && RadarHeight <= kOneHundredFiftyFeet);
    // A flare above 120 ft resets the modes whether or not a signal is lost.
    const bool flare_high = vertical == kVerticalFlare && RadarHeight > kOneHundredTwentyFeet;
    if (lateral_loss || glide_loss)
    {
        // Without keep-modes, or in a high flare, everything resets. Otherwise the vertical mode
        // always reverts, and the lateral mode reverts only on a lateral loss.
        if (flare_high || !HasApproachKeepModes)
            ResetModes();
        else
        {
            if (lateral_loss)
                RevertLateralMode();
            RevertVerticalMode();
        }
    }
    else if (flare_high)
        ResetModes();
}

void autopilot_advanced::MonitorRollout()
{
    if (ActiveLateralMode != kLateralRollout)
        return;
    // Wrapped to ±π so that, for example, a course of 350° and a heading of 10° differ by 20°, not
    // 340°.
    const float64 off = zvmath::Wrap(InputCourseSelected.Get() - InputHeading.Get(), -zvmath::kPi, zvmath::kPi);
    // More than 20° off the course resets the modes. The next check rereads the mode because the
    // reset may have changed it.
    if (std::fabs(off) > kRolloutMisalignment)
        ResetModes();
    // Rollout above 40 ft falls back to localizer capture.
    if (!BelowFortyFeet && ActiveLateralMode == kLateralRollout)
        ActiveLateralMode = kLateralLocalizerCapture;
}

void autopilot_advanced::KeepOneChannel()
{
    // One channel at a time, except on a precision approach and a go-around.
    const int32 channels = int32(AutopilotEngaged0) + int32(AutopilotEngaged1) + int32(AutopilotEngaged2);
    // Several channels stay engaged while glide-slope capture is armed, on glide slope or rollout,
    // or in a takeoff go-around with go-around track.
    const bool several_allowed = ArmedApproachMode == kVerticalGlideSlopeCapture ||
                                 In(ActiveVerticalMode, kVerticalGlideSlope, kVerticalRollout) ||
                                 (ActiveVerticalMode == kVerticalTakeoff && ActiveLateralMode == kLateralGoAroundTrack);
    if (!several_allowed && channels > 1 && AutopilotEngaged)
    {
        // Channel 2 is tested against the old channels 0 and 1 before channel 1 is cleared, so the
        // lowest-numbered channel survives; for example, channels 1 and 2 leave 1, and all three
        // leave 0. Channel 0 is never dropped here.
        AutopilotEngaged2 = AutopilotEngaged2 && !AutopilotEngaged0 && !AutopilotEngaged1;
        AutopilotEngaged1 = AutopilotEngaged1 && !AutopilotEngaged0;
        SetPending(kEventStateChanged);
    }
}

void autopilot_advanced::DisconnectOnLimits()
{
    // Uses the filtered airspeed, while ProtectSpeedModes reads the raw input.
    const float64 airspeed = AirspeedFiltered;
    const bool inhibited = InputInhibit.Get() > 0.5;
    // Overspeed means more than 6 kt above the maximum with a thrust command above 0.1, unless the
    // selected vertical speed is flagged excessive. Underspeed means below the minimum, above 50
    // ft, with a thrust command below 0.7. Override means the autopilot is fully faded in, wheel
    // steering is off and a control input exceeds its threshold.
    const bool overspeed = airspeed > InputMaximumSpeed.Get() + kSixKnots && ThrustCommand > 0.1 &&
                           OutputSelectedVerticalSpeedExcessive() != 1.0;
    const bool underspeed = InputMinimumSpeed.Get() > airspeed && RadarHeight > kFiftyFeet && ThrustCommand < 0.7;
    const bool overridden = AutopilotFade > 0.99 && !ControlWheelSteering &&
                            (std::fabs(InputAileron.Get()) > 0.2 || std::fabs(InputElevator.Get()) > 0.2 ||
                             std::fabs(InputRudder.Get()) > 0.3);
    if (inhibited || overspeed || underspeed || overridden)
        InvoluntaryDisconnect();
}

// Acts only with speed protection, at or above 40 ft and with no autopilot engaged. Returns true
// for as long as a fast or slow condition holds.
bool autopilot_advanced::ProtectSpeedModes()
{
    // Speed-mode protection of the flight directors alone.
    if (!(HasAutomaticSpeedModeProtection && !BelowFortyFeet && !AutopilotEngaged))
        return false;
    const uint32 vertical = ActiveVerticalMode;
    const float64 airspeed = InputAirspeed.Get();
    // Fast is more than 4 kt above the maximum in a climb mode; slow is more than 2 kt below the
    // low-speed limit in a descent mode.
    const bool fast = airspeed > InputMaximumSpeed.Get() + kFourKnots &&
                      Any(vertical, {kVerticalClimb, kVerticalClimbExpedite, kVerticalClimbManaged});
    const bool slow = airspeed < InputVelocityLowSpeed.Get() - kTwoKnots &&
                      Any(vertical, {kVerticalDescent, kVerticalDescentExpedite, kVerticalDescentManaged});
    if (fast || slow)
    {
        // The first step of the condition drops the directors and raises attention; later steps
        // only return true, since FlightDirectorOn is then false.
        if (FlightDirectorOn)
        {
            if (AutoThrottleEngaged)
                SetAutoThrottleMode(kThrottleSpeed);
            SetPending(kEventRaiseAttention);
            FlightDirectorActive0 = FlightDirectorActive1 = FlightDirectorOn = false;
        }
        return true;
    }
    // Once the limits are cleared, with the directors still off, a director switch on, a listed
    // climb or descent mode and speed autothrottle, the speed mode is engaged again.
    if (!FlightDirectorOn && (FlightDirectorSwitch0 || FlightDirectorSwitch1) &&
        (In(vertical, kVerticalClimb, kVerticalDescentExpedite) || vertical == kVerticalClimbManaged ||
         vertical == kVerticalDescentManaged) &&
        AutoThrottleMode == kThrottleSpeed)
    {
        if (UseSpeedManaged)
            EngageManagedSpeed();
        else
            EngageSelectedSpeed();
    }
    return false;
}

void autopilot_advanced::DisableAll()
{
    // Taken first: the disconnect's engagement update already drops the bars.
    const bool directors = FlightDirectorOn;
    // Then the autothrottle and lever lock are cleared, and the modes are reset only if the
    // directors were on before the disconnect.
    InvoluntaryDisconnect();
    UseSpeedManaged = AutoThrottleEngaged = ThrottleLocked = false;
    if (AutoThrottleMode != kThrottleOff)
        AutoThrottleMode = kThrottleOff;
    if (directors)
    {
        FlightDirectorOn = FlightDirectorActive0 = FlightDirectorActive1 = false;
        ResetModes();
    }
}

void autopilot_advanced::MonitorAttitudeAndDirectors(bool protecting)
{
    // The sines are clamped to [-1, 1] so asin always gets a valid argument.
    const motion m = Sense();
    const float64 pitch = std::asin(zvmath::ClampNaNToLow(m.sin_pitch, -1.0, 1.0));
    const float64 bank = std::asin(zvmath::ClampNaNToLow(m.sin_bank, -1.0, 1.0));
    // The attitude limits take precedence; switch changes are copied only when no disconnect
    // happens and speed protection is not active.
    if (std::fabs(bank) > MaximumBank || pitch > MaximumPitch || pitch < MinimumPitch)
        InvoluntaryDisconnect();
    else if (!protecting &&
             (FlightDirectorActive0 != FlightDirectorSwitch0 || FlightDirectorActive1 != FlightDirectorSwitch1))
    {
        // Directors coming on from nothing start from a clean slate.
        if (!FlightDirectorActive0 && !FlightDirectorActive1 && !FlightDirectorOn &&
            (BelowFortyFeet || ActiveVerticalMode == kVerticalOff))
            ResetModes();
        // The active flags follow the switches, and the engagement is then recomputed from them.
        FlightDirectorActive0 = FlightDirectorSwitch0;
        FlightDirectorActive1 = FlightDirectorSwitch1;
        UpdateEngagement();
    }
}

void autopilot_advanced::UpdatePower()
{
    // Losing power clears PowerOnApplied, so the settings below are applied again once on each
    // power-up.
    if (!(InputPowered.Get() >= 0.5))
    {
        PowerOnApplied = false;
        FlightDirectorSwitch0 = FlightDirectorSwitch1 = false;
        return;
    }
    if (PowerOnApplied)
        return;
    // A setting equal to kNotUsed is skipped.
    const auto used = [](float64 setting) { return setting != kNotUsed; };
    if (used(PowerOnSelectedSpeed))
    {
        // A positive speed is used as given; otherwise the speed is synchronized to the current
        // one.
        if (PowerOnSelectedSpeed > 0.01)
            SelectedAirspeed = PowerOnSelectedSpeed;
        else
            SynchronizeSpeed(1.0);
    }
    if (used(PowerOnSelectedHeading))
    {
        if (PowerOnSelectedHeading >= 0.0)
        {
            // The heading is cut to whole degrees and then replaced by the value the output
            // reports.
            SelectedHeading = WholeDegrees(PowerOnSelectedHeading);
            SelectedHeading = OutputSelectedHeading();
        }
        else
            SynchronizeHeading(1.0);
    }
    if (used(PowerOnSelectedAltitude))
    {
        // A negative setting means the current altitude. It is rounded to 100 ft: 1000 m → 32.81 →
        // 33 → 3300 ft = 1005.84 m.
        const float64 x = PowerOnSelectedAltitude >= 0.0 ? PowerOnSelectedAltitude : Altitude;
        SelectedAltitude = RoundHalfAway(x * kHundredsOfFeetPerMetre) * 100.0 * kFoot;
    }
    // Rounded to 50 ft/min: 5 m/s → 19.685 → 20 → 1000 ft/min = 5.08 m/s.
    if (used(PowerOnSelectedVerticalSpeed))
        SelectedVerticalSpeed =
            RoundHalfAway(PowerOnSelectedVerticalSpeed * kFiftiesPerMetrePerSecond) * 50.0 * kFootPerMinute;
    if (used(PowerOnUseManagedSpeed))
    {
        if (ActiveTimeSelectedSpeed < kAlwaysShown)
            SelectedSpeedTimer = UseSpeedManaged ? 0.0 : 0.4;
        if (InputManagedAirspeed.Get() > 0.5)
            EngageManagedSpeed();
    }
    if (used(PowerOnUseTrack))
        SetUseTrack(PowerOnUseTrack > 0.5);
    if (used(PowerOnUseFlightPathAngle))
        SetUseFlightPathAngle(PowerOnUseFlightPathAngle > 0.5);
    if (used(PowerOnSetFlightDirectors))
        FlightDirectorSwitch0 = FlightDirectorSwitch1 = PowerOnSetFlightDirectors > 0.5;
    PowerOnApplied = true;
}

// ---- outputs of the step ----

void autopilot_advanced::FirePendingEvents()
{
    // Fires in table order; each slot is cleared before its output is set, so an event fires at
    // most once per step.
    for (const auto& event : kFiringOrder)
    {
        if (!Pending[event.index])
            continue;
        Pending[event.index] = false;
        (this->*event.output).Set(1.0);
    }
    // The flight phase is sent once, and the sentinel value is restored.
    if (PendingFlightPhase != kNoFlightPhase)
    {
        const int32 phase = PendingFlightPhase;
        PendingFlightPhase = kNoFlightPhase;
        EventSetFlightPhase.Set(float64(phase));
    }
}

void autopilot_advanced::MoveTrimAndThrottles()
{
    // Trim is sent only while the autopilot flies without wheel steering and outside flare and
    // rollout.
    if (AutopilotEngaged && !ControlWheelSteering && ActiveVerticalMode != kVerticalFlare &&
        ActiveVerticalMode != kVerticalRollout)
    {
        // Half the sum of trim and demand, clamped: trim 0.03 with demand 0.05 gives 0.04, which
        // sends 0.0004.
        const float64 f = zvmath::ClampNaNToLow((ElevatorTrim + ElevatorDemand) / 2.0, -kTrimLimit, kTrimLimit);
        if (std::fabs(f) > kTrimDeadband)
            EventTrim.Set(0.01 * f);
    }
    // Levers are driven only while the autothrottle is engaged and does not engage with the lever.
    if (!AutoThrottleEngaged || HasAutoThrottleEngagesWithLever)
        return;
    const zvgetinput<float64>* const levers[4] = {&InputThrottle0, &InputThrottle1, &InputThrottle2, &InputThrottle3};
    zvsetoutput<float64>* const moves[4] = {&EventThrottleMove0, &EventThrottleMove1, &EventThrottleMove2,
                                            &EventThrottleMove3};
    float64 highest = 0.0;
    for (int32 i = 0; i < 4; ++i)
    {
        const float64 lever = levers[i]->Get();
        // The move is 2.5 × (command − lever), clamped: a command of 0.8 against a lever at 0.6
        // gives 0.5 → 0.1, which sends 0.001 and expects 0.601.
        const float64 move = zvmath::ClampNaNToLow(2.5 * (ThrustCommand - lever), -kLeverMoveLimit, kLeverMoveLimit);
        float64 expected = lever;
        if (std::fabs(move) > kLeverDeadband)
        {
            moves[i]->Set(0.01 * move);
            expected = zvmath::ClampNaNToLow(lever + 0.01 * move, 0.0, 1.0);
        }
        // Seeding with lever 0 makes the lock position the highest expected lever of the four.
        if (i == 0 || expected > highest)
            highest = expected;
    }
    ThrottleLockPosition = highest;
}

// ---- refresh ----

void autopilot_advanced::Refresh()
{
    // Every engagement is cleared, and nothing more happens until the power-up settings have been
    // applied.
    AutopilotEngaged = AutopilotEngaged0 = AutopilotEngaged1 = AutopilotEngaged2 = AutoThrottleEngaged = false;
    if (!PowerOnApplied)
        return;
    // The 250 kt cap below 10,000 ft is applied here and again at the end, since engaging a speed
    // mode can change the speed.
    if (InputAltitude0.Get() < kTenThousandFeet)
        SelectedAirspeed = std::fmin(SelectedAirspeed, kTwoHundredFiftyKnots);

    UpdateApproachState();
    RouteAvailable = InputRouteAvailable.Get() > 0.5;
    // The cached altitude, radar height and 40 ft flag are refreshed here because the steps below
    // read them.
    Altitude = BodyAltitude();
    RadarHeight = InputRadarHeight.Get();
    BelowFortyFeet = RadarHeight < kFortyFeet;
    ThrottleLocked = HasAutoThrottle && !BelowFortyFeet;

    ClearModes();
    AutoThrottleMode = kThrottleOff;
    SelectedHeading = WholeDegrees(InputHeading.Get());

    // On the ground the initial climb speed is used with a ground time of 60; airborne with
    // advanced vertical navigation and no armed approach, the speed is synchronized.
    if (BelowFortyFeet)
    {
        SelectedAirspeed = InitialClimbSpeed;
        GroundTime = 60.0;
    }
    else if (HasAdvancedVerticalNavigation && !InitApproachArmed)
    {
        SynchronizeSpeed(0.0);
        GroundTime = 0.0;
    }

    // The filters start at the current values rather than ramping up from zero.
    AirspeedFiltered = AirspeedFilteredSlow = InputAirspeed.Get();
    SpeedTrend = CourseDeviationFiltered = GlideSlopeDeviationFiltered = 0.0;
    FlapsFiltered = InputFlaps.Get();

    // The altitude comes first because the director setup compares against SelectedAltitude.
    RefreshSelectedAltitude();
    if (InitFlightDirectorsOn)
        RefreshFlightDirectors();

    // The autothrottle arms; airborne it also engages, and above 300 ft the thrust command starts
    // at 0.5.
    if (InitAutoThrottleOn && HasAutoThrottle)
    {
        AutoThrottleMode = kThrottleArm;
        if (!BelowFortyFeet)
        {
            if (RadarHeight > kThreeHundredFeet)
                ThrustCommand = 0.5;
            AutoThrottleEngaged = true;
            if (!HasAutoThrottleEngagesWithLever)
                LockThrottle();
            if (UseSpeedManaged && InputManagedAirspeed.Get() > 0.01)
                EngageManagedSpeed();
            else
                EngageSelectedSpeed();
        }
    }
    else
    {
        AutoThrottleEngaged = false;
        AutoThrottleMode = kThrottleOff;
    }

    if (Altitude < kTenThousandFeet)
        SelectedAirspeed = std::fmin(SelectedAirspeed, kTwoHundredFiftyKnots);
    // With selected speed, the filtered target starts at the selected speed.
    if (!UseSpeedManaged)
        TargetAirspeedFiltered = SelectedAirspeed;
}

void autopilot_advanced::RefreshSelectedAltitude()
{
    const float64 low = MinimumSelectableAltitude;
    const float64 high = MaximumSelectableAltitude;
    // From 2500 ft up, the altitude 10 s ahead is snapped to a detent in the direction of the
    // vertical speed: at 3000 m climbing 5 m/s with 100 ft detents, 3050 / 30.48 = 100.07 → 101 →
    // 3078.48 m. Lower down, ground + 2500 ft is rounded up to 1000 ft: ground 100 m → 862 m → 3 →
    // 914.4 m.
    if (RadarHeight >= kTwentyFiveHundredFeet)
    {
        const float64 detent = InputAltitudeStep.Get() > 0.5 ? kThousandFeet : kHundredFeet;
        const float64 vs = Sense().vertical_speed;
        // Both the body and the aircraft link are needed for the position lookup; otherwise the
        // cached altitude is used.
        const float64 here = Body && aircraft_link ? aircraft_link->GetAltitudeAt(Body->position) : Altitude;
        SelectedAltitude = zvmath::ClampNaNToLow(here + 10.0 * vs, low, high);
        UpdateAltitudeConstraint();
        const float64 detents = SelectedAltitude / detent;
        if (vs > kLevelClimb)
            SelectedAltitude = std::ceil(detents) * detent;
        else if (vs < -kLevelClimb)
            SelectedAltitude = std::floor(detents) * detent;
        else
            SelectedAltitude = RoundHalfAway(detents) * detent;
        SelectedAltitude = zvmath::ClampNaNToLow(SelectedAltitude, low, high);
    }
    else
    {
        const float64 ground = Altitude - RadarHeight;
        SelectedAltitude = zvmath::ClampNaNToLow(
            std::ceil((ground + kTwentyFiveHundredFeet) / kThousandFeet) * kThousandFeet, low, high);
    }
    // Recomputed after the snapping; the earlier call saw the unsnapped value.
    UpdateAltitudeConstraint();
    AltitudeTarget = SelectedAltitude;
}

void autopilot_advanced::RefreshFlightDirectors()
{
    FlightDirectorSwitch0 = FlightDirectorSwitch1 = FlightDirectorActive0 = FlightDirectorActive1 = true;
    StartFlightDirector();
    // On the ground, managed speed is dropped when no managed airspeed is supplied.
    if (BelowFortyFeet && InputManagedAirspeed.Get() < 0.01)
        UseSpeedManaged = false;

    const float64 cruise = InputCruiseAltitude.Get();
    // The cruise altitude is preset only on the ground with a route and a cruise altitude above
    // 0.01.
    if (InitCruiseAltitude && RouteAvailable && BelowFortyFeet && cruise > 0.01)
    {
        SelectedAltitude = zvmath::ClampNaNToLow(cruise, MinimumSelectableAltitude, MaximumSelectableAltitude);
        UpdateAltitudeConstraint();
    }

    if (RouteAvailable)
    {
        if (InitManagedHeadingArmed)
        {
            ArmedLateralMode = kLateralNavigationManaged;
            if (ActiveTimeSelectedHeading < kAlwaysShown)
                SelectedHeadingTimer = 0.0;
        }
        if (!FlightDirectorArmManagedAltitude)
        {
            if (BelowFortyFeet)
            {
                // On the ground, vertical navigation is on when the navigation is advanced or the
                // selected altitude lies less than 50 ft above the aircraft.
                if (InitVerticalNavigationArmed)
                    SetVerticalNavigation(HasAdvancedVerticalNavigation || Altitude + kFiftyFeet > SelectedAltitude);
                else if (InitManagedAltitudeArmed)
                    EngageManagedAltitude();
            }
            else if (InitVerticalNavigationArmed && !InitApproachArmed)
            {
                // Airborne, vertical navigation starts only if it is not already active and either
                // the navigation is advanced or the constraint lies more than 90 ft below.
                const bool descend = HasAdvancedVerticalNavigation || ConstrainedAltitude < Altitude - kNinetyFeet;
                SetVerticalNavigation(!VerticalNavigationActive && descend);
            }
            if (ActiveTimeSelectedVerticalSpeed < kAlwaysShown)
                SelectedVerticalSpeedTimer = 0.0;
        }
    }

    if (InitApproachArmed && !BelowFortyFeet)
    {
        if (ApproachType == kApproachNone || ApproachType == kApproachIls)
        {
            SelectedVerticalSpeed = kApproachVerticalSpeed;
            const float64 deviation = std::fabs(InputCourseDeviation.Get());
            // A deviation strictly between 0 and 0.1 with a valid, strong course signal captures
            // the localizer at once; anything else, including exactly 0, only arms it.
            if (deviation > 0.0 && deviation < 0.1 && InputCourseValid.Get() > 0.5 &&
                InputCourseDeviationStrength.Get() > 0.5)
            {
                ActiveLateralMode = kLateralLocalizerCapture;
                ArmedLateralMode = kLateralOff;
                if (HasLocalizerHeadingSynchronization)
                    SelectedHeading = InputCourseSelected.Get();
            }
            else
                ArmedLateralMode = kLateralLocalizerCapture;
            ArmedApproachMode = kVerticalGlideSlopeCapture;
        }
        else if (ApproachType == kApproachManaged)
        {
            ArmedLateralMode = kLateralNavigationApproach;
            ArmedApproachMode = kVerticalFinal;
        }
        if (ApproachType != kApproachNone)
        {
            if (ActiveTimeSelectedHeading < kAlwaysShown)
                SelectedHeadingTimer = 0.0;
            if (ActiveTimeSelectedVerticalSpeed < kAlwaysShown)
                SelectedVerticalSpeedTimer = 0.0;
        }
    }

    // Within 200 ft of the selected altitude, with capture armed or the aircraft level, altitude
    // capture becomes active; with advanced vertical navigation at the cruise altitude, the
    // managed path takes over instead.
    const bool level = ArmedVerticalMode == kVerticalOff && std::fabs(SelectedVerticalSpeed) < 0.1;
    if (std::fabs(Altitude - SelectedAltitude) < kTwoHundredFeet &&
        (ArmedVerticalMode == kVerticalAltitudeCapture || level))
    {
        ActiveVerticalMode = kVerticalAltitudeCapture;
        ArmedVerticalMode = kVerticalOff;
        if (HasAdvancedVerticalNavigation && VerticalNavigationActive && std::fabs(SelectedAltitude - cruise) < 0.01)
        {
            ActiveVerticalMode = kVerticalPathManaged;
            AltitudeTarget = cruise;
        }
    }

    // Without automatic arming, altitude capture is always left armed unless it is already active
    // or another mode is armed.
    if (!HasAutomaticAltitudeArm && ActiveVerticalMode != kVerticalAltitudeCapture && ArmedVerticalMode == kVerticalOff)
        ArmedVerticalMode = kVerticalAltitudeCapture;
}

void autopilot_advanced::ClearModes()
{
    ActiveLateralMode = ArmedLateralMode = kLateralOff;
    ActiveVerticalMode = ArmedVerticalMode = ArmedApproachMode = kVerticalOff;
}
