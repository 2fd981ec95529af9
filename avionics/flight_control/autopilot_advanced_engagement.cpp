// Switching the advanced autopilot on and off: the engagement update after every channel or
// director switch change, the start of the flight directors, the mode reset after a director
// failure, the channel toggles, the autothrottle mode setter, arm switch and thrust lock, and the
// go-around entry.
#include "avionics/flight_control/autopilot_advanced.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "simulation/modelmanager/rigidbody.h"

#include <cmath>

namespace
{
// Distances in metres; altitude targets further than this from where the aircraft is are reset on
// engagement.
constexpr float64 kAltitudeResetBand = 76.2;   // 250 ft
constexpr float64 kCruiseBand = 12.192;        // 40 ft
constexpr float64 kSelectedNear = 30.48;       // 100 ft
// Vertical speed needed per metre of remaining height, so units are per second.
constexpr float64 kCaptureSlope = 0.11;
constexpr float64 kCaptureOvershoot = 15.24;   // 50 ft
constexpr float64 kLevelClimb = 0.508;         // 100 ft/min
constexpr float64 kLevelBank = 0.1;
constexpr float64 kLeverMargin = 0.001;
constexpr float64 kFourHundredFeet = 121.92;
using namespace autopilot_advanced_numbers;
}  // namespace

// Altitude from the rigid body's position when a body is attached, otherwise the stored Altitude.
float64 autopilot_advanced::BodyAltitude() const { return Body ? zvgeo::Altitude(Body->position) : Altitude; }

void autopilot_advanced::RestartTimer(float64& timer, float64 active_time)
{
    // Only a stopped (negative) timer restarts, and only when its active time is below
    // kAlwaysShown.
    if (timer < 0.0 && active_time < kAlwaysShown)
        timer = 0.0;
}

void autopilot_advanced::RestartSpeedTimer()
{
    if (SelectedSpeedTimer < 0.0 && ActiveTimeSelectedSpeed < kAlwaysShown)
        SelectedSpeedTimer = UseSpeedManaged ? 0.0 : 0.4;
}

void autopilot_advanced::InvoluntaryDisconnect()
{
    // Does nothing, and posts no event, when the autopilot is not engaged.
    if (!AutopilotEngaged)
        return;
    SetPending(kEventDisconnectInvoluntary);
    SetPending(kEventStateChanged);
    // Clearing every channel lets UpdateEngagement see the change and blend the outputs back.
    AutopilotEngaged0 = AutopilotEngaged1 = AutopilotEngaged2 = false;
    UpdateEngagement();
}

void autopilot_advanced::UpdateEngagement()
{
    // The directors follow their switches only while the enable input is above 0.5.
    if (InputEnable.Get() > 0.5)
    {
        FlightDirectorActive0 = FlightDirectorSwitch0;
        FlightDirectorActive1 = FlightDirectorSwitch1;
    }
    else
        FlightDirectorActive0 = FlightDirectorActive1 = false;

    const bool engaged = AutopilotEngaged0 || AutopilotEngaged1 || AutopilotEngaged2;
    // Engagement work runs only on a change, and Sense is taken once for both branches.
    if (engaged != AutopilotEngaged)
    {
        const motion m = Sense();
        if (engaged && HasFlyByWire)
        {
            // The fly-by-wire computer holds the attitude: the commands start from it.
            EngageElevator = EngageAileron = EngageRudder = 0.0;
            BankCommand = FlightDirectorBankCommand = m.sin_bank;
            PitchCommand = FlightDirectorPitchCommand = m.sin_pitch;
        }
        else
        {
            // Taken with the old engagement, so that the outputs blend from where they were.
            EngageElevator = OutputElevator();
            EngageAileron = OutputAileron();
            EngageRudder = OutputRudder();
        }
        if (engaged)
        {
            if (HasAttitudeResetWithAutopilot)
            {
                // A go-around attitude that the autopilot cannot fly is replaced by the pitch
                // mode.
                if (ActiveVerticalMode == kVerticalAttitudeGoAround && !HasCapabilityToFlyGoAroundPitch)
                    EngagePitchMode();
                if (ActiveVerticalMode == kVerticalAttitude)
                    SynchronizePitch(1.0);
                const uint32 lateral = ActiveLateralMode;
                if (lateral == kLateralAttitude || lateral == kLateralLevel || lateral == kLateralHold)
                {
                    SynchronizeBank(1.0);
                    // Bank is kept as the attitude mode only with basic bank mode, outside hold,
                    // and with a bank sine above 0.1; otherwise wings level.
                    const bool banked = HasBasicModeBank && lateral != kLateralHold && std::fabs(m.sin_bank) > kLevelBank;
                    ActiveLateralMode = banked ? kLateralAttitude : kLateralLevel;
                }
            }
            const uint32 vertical = ActiveVerticalMode;
            const float64 body_altitude = BodyAltitude();
            if (HasAltitudeResetWithAutopilot &&
                (vertical == kVerticalHold || vertical == kVerticalAltitude || vertical == kVerticalAltitudeCruise ||
                 vertical == kVerticalAltitudeConstraint))
            {
                // A target more than 250 ft away is replaced by the body altitude plus 8 s of
                // vertical speed; climbing at 5 m/s puts it 40 m up.
                if (std::fabs(AltitudeTarget - Altitude) > kAltitudeResetBand)
                    AltitudeTarget = body_altitude + 8.0 * m.vertical_speed;
                if (vertical == kVerticalAltitudeCruise && std::fabs(InputCruiseAltitude.Get() - AltitudeTarget) > kCruiseBand)
                    ActiveVerticalMode = kVerticalHold;
                // Snaps to the selected altitude when that is within 100 ft of the aircraft and
                // the target differs from it by more than 40 ft.
                if (std::fabs(AltitudeTarget - SelectedAltitude) > kCruiseBand &&
                    std::fabs(SelectedAltitude - Altitude) < kSelectedNear)
                    AltitudeTarget = SelectedAltitude;
            }
            if (HasAltitudeResetWithAutopilot &&
                (vertical == kVerticalAltitudeCapture || vertical == kVerticalAltitudeConstraintCapture))
            {
                const float64 s = SelectedAltitude;
                const float64 h = Altitude;
                const float64 vs = m.vertical_speed;
                // d is the height still to go after 5 s at the present vertical speed. With s−h =
                // 300 and vs = 5, d = 275 and 5 < 0.11·275, so the capture is not good; since |d|
                // > 76.2, the target becomes the body altitude + 50.
                const float64 d = s - h - 5.0 * vs;
                const bool good = s > h ? vs > kCaptureSlope * d : vs < kCaptureSlope * d;
                // Leaving means more than 50 ft beyond the selected altitude and not returning at
                // 100 ft/min or more.
                const bool leaving = (vs > -kLevelClimb && h > s + kCaptureOvershoot) ||
                                     (vs < kLevelClimb && h < s - kCaptureOvershoot);
                if ((leaving || !good) && std::fabs(d) > kAltitudeResetBand)
                    AltitudeTarget = body_altitude + 10.0 * vs;
            }
            // On engagement the commands start from the present attitude.
            PitchCommand = m.sin_pitch;
            BankCommand = m.sin_bank;
        }
        else if (HasFlareModeWithAutopilotOnOnly)
        {
            // Where flare needs the autopilot, disengaging drops the armed flare, rollout and
            // lateral rollout.
            if (ArmedVerticalMode == kVerticalFlare || ArmedVerticalMode == kVerticalRollout)
                ArmedVerticalMode = kVerticalOff;
            if (ArmedLateralMode == kLateralRollout)
                ArmedLateralMode = kLateralOff;
        }
    }
    AutopilotEngaged = engaged;

    // With the autopilot or any director active, the directors start once; StartFlightDirector
    // sets FlightDirectorOn, so later calls skip it.
    if (engaged || FlightDirectorActive0 || FlightDirectorActive1)
    {
        if (!FlightDirectorOn)
        {
            StartFlightDirector();
            if (FlightDirectorSetOnAnyInput)
                FlightDirectorSwitch0 = FlightDirectorSwitch1 = FlightDirectorActive0 = FlightDirectorActive1 = true;
        }
        return;
    }

    FlightDirectorOn = false;
    if (FlightDirectorSynchronizeOff)
    {
        // Only values whose timers have stopped (negative) are synchronized.
        if (SelectedHeadingTimer < 0.0)
        {
            if (UseTrack)
                SynchronizeTrack(0.0);
            else
                SelectedHeading = WholeDegrees(InputHeading.Get());
        }
        if (SelectedVerticalSpeedTimer < 0.0)
        {
            if (UseFlightPathAngle && HasBasicModeFlightPathAngle)
                SynchronizeFlightPathAngle(0.0);
            else
                SynchronizeVerticalSpeed(0.0);
        }
        // Speed is not synchronized while the autothrottle is engaged or below forty feet.
        if (SelectedSpeedTimer < 0.0 && !AutoThrottleEngaged && !BelowFortyFeet)
        {
            SynchronizeSpeed(0.0);
            TargetAirspeedFiltered = TargetAirspeed;
        }
    }
    ActiveLateralMode = ArmedLateralMode = kLateralOff;
    ActiveVerticalMode = ArmedVerticalMode = ArmedApproachMode = kVerticalOff;
    // An airborne, engaged (not armed) autothrottle falls back to speed mode since no vertical
    // mode is left.
    if (AutoThrottleEngaged && !BelowFortyFeet && AutoThrottleMode != kThrottleArm)
        SetAutoThrottleMode(kThrottleSpeed);
    if (VerticalNavigationActive)
    {
        if (UseSpeedManaged)
        {
            SynchronizeSpeed(0.0);
            TargetAirspeedFiltered = TargetAirspeed;
        }
        UseSpeedManaged = VerticalNavigationActive = false;
    }
    if (FlightDirectorSetSpeedManaged && zvmath::TruncateInt32(InputFlightPhase.Get()) != kPhaseApproach)
    {
        UseSpeedManaged = false;
        SynchronizeSpeed(0.0);
        TargetAirspeedFiltered = TargetAirspeed;
    }
    if (BelowFortyFeet)
        PendingFlightPhase = 0;
}

void autopilot_advanced::StartFlightDirector()
{
    FlightDirectorOn = true;
    // Auto-arms altitude capture unless something is armed or an altitude mode is active; on the
    // ground, only when the selected altitude is more than 100 ft up.
    if (HasAutomaticAltitudeArm && ArmedVerticalMode == kVerticalOff && ActiveVerticalMode != kVerticalAltitude &&
        ActiveVerticalMode != kVerticalAltitudeCapture && (!BelowFortyFeet || SelectedAltitude > Altitude + kSelectedNear))
        ArmedVerticalMode = kVerticalAltitudeCapture;
    RestartTimer(SelectedHeadingTimer, ActiveTimeSelectedHeading);
    RestartTimer(SelectedVerticalSpeedTimer, ActiveTimeSelectedVerticalSpeed);
    RestartSpeedTimer();

    if (!BelowFortyFeet)
    {
        if (ActiveLateralMode == kLateralOff)
            RevertLateralMode();
        if (ActiveVerticalMode == kVerticalOff)
            RevertVerticalMode();
    }
    else
        PendingFlightPhase = 0;

    // On the ground with the managed-speed option, a managed airspeed of 0.5 or less counts as
    // none and the selected airspeed stays the target.
    if (FlightDirectorSetSpeedManaged && BelowFortyFeet && !AutoThrottleEngaged)
    {
        const float64 managed = InputManagedAirspeed.Get();
        TargetAirspeed = managed;
        if (managed > 0.5)
        {
            SelectedAirspeed = TargetAirspeedFiltered = managed;
            EngageManagedSpeed();
        }
        else
            TargetAirspeed = SelectedAirspeed;
    }
    if (FlightDirectorArmManagedHeading && RouteAvailable && BelowFortyFeet)
    {
        ArmedLateralMode = kLateralNavigationManaged;
        RestartTimer(SelectedHeadingTimer, ActiveTimeSelectedHeading);
    }
    if (FlightDirectorArmManagedAltitude && RouteAvailable && BelowFortyFeet && Altitude < SelectedAltitude)
    {
        EngageManagedAltitude();
        RestartTimer(SelectedVerticalSpeedTimer, ActiveTimeSelectedVerticalSpeed);
    }

    // Lateral options in order of precedence: bank, then go-around track on the ground, then
    // runway on the ground.
    if (FlightDirectorSetBank)
        RevertLateralMode();
    else if (FlightDirectorSetGoAroundTrack && BelowFortyFeet)
    {
        ActiveLateralMode = kLateralGoAroundTrack;
        SynchronizeGoAroundTrack(1.0);
    }
    else if (FlightDirectorSetRunway && BelowFortyFeet)
        EngageRunwayMode();

    // The pitch option arms capture even over an armed mode; the take-off option arms it only when
    // nothing is armed, and starts the speed timer at its active time.
    if (FlightDirectorSetPitch)
    {
        if (AutopilotEngaged)
            EngagePitchMode();
        else
        {
            HoldPitch = GoAroundPitch;
            ActiveVerticalMode = kVerticalAttitudeGoAround;
        }
        if (HasAutomaticAltitudeArm)
            ArmedVerticalMode = kVerticalAltitudeCapture;
    }
    else if (FlightDirectorSetTakeoff && BelowFortyFeet)
    {
        ActiveVerticalMode = kVerticalTakeoff;
        if (HasAutomaticAltitudeArm && ArmedVerticalMode == kVerticalOff)
            ArmedVerticalMode = kVerticalAltitudeCapture;
        SelectedSpeedTimer = ActiveTimeSelectedSpeed;
    }
}

void autopilot_advanced::ResetModes()
{
    // Disconnects first, so the engagement update runs before the modes are cleared; on the ground
    // a running director restarts its ground modes.
    InvoluntaryDisconnect();
    ActiveLateralMode = ArmedLateralMode = kLateralOff;
    ActiveVerticalMode = ArmedVerticalMode = ArmedApproachMode = kVerticalOff;
    VerticalNavigationActive = false;
    if (BelowFortyFeet)
    {
        if (FlightDirectorOn)
            StartFlightDirector();
    }
    else if (AutoThrottleEngaged && AutoThrottleMode != kThrottleArm)
        SetAutoThrottleMode(kThrottleSpeed);
    SetPending(kEventFlightDirectorFailure);
}

void autopilot_advanced::ToggleAutopilotChannel(int32 channel)
{
    bool* const channels[3] = {&AutopilotEngaged0, &AutopilotEngaged1, &AutopilotEngaged2};
    // Channels outside 0 to 2 are ignored.
    if (channel < 0 || channel > 2)
        return;
    bool& toggled = *channels[channel];
    // On the ground the channel is cleared, with no event posted.
    if (BelowFortyFeet)
    {
        // No engagement on the ground: the switch only disconnects.
        toggled = false;
        return;
    }
    // The inhibit input blocks both engaging and disengaging in the air.
    if (InputInhibit.Get() >= 0.5)
        return;
    toggled = !toggled;
    // AutopilotEngaged still holds the state before this toggle, so the event fires only when the
    // last engaged channel goes off.
    if (!AutopilotEngaged0 && !AutopilotEngaged1 && !AutopilotEngaged2 && AutopilotEngaged)
        SetPending(HasMasterInvoluntaryDisconnect ? kEventDisconnectInvoluntary : kEventDisconnectVoluntary);
    SetPending(kEventStateChanged);
    const bool final_approach = ActiveVerticalMode == kVerticalFinal || ArmedVerticalMode == kVerticalFinal ||
                                ArmedApproachMode == kVerticalFinal;
    // When the autopilot was already engaged, only the toggled channel is kept unless an approach
    // output is at least 0.5 and no final mode is active or armed.
    if (AutopilotEngaged && (OutputApproach() < 0.5 || final_approach))
    {
        // One channel at a time outside an approach that can use several.
        for (bool* other : channels)
            if (other != &toggled)
                *other = false;
    }
}

bool autopilot_advanced::LeversForward() const
{
    // Same forward test as the manual-thrust check in EngageByLevers, read straight from the
    // inputs.
    const float64 climb = InputMaximumClimbThrust.Get() + kLeverMargin;
    const float64 continuous = InputMaximumContinuousThrust.Get() + kLeverMargin;
    const float64 l[4] = {InputThrottle0.Get(), InputThrottle1.Get(), InputThrottle2.Get(), InputThrottle3.Get()};
    if ((l[0] > climb || l[3] > climb) && (l[1] > climb || l[2] > climb))
        return true;
    for (const float64 lever : l)
        if (lever > continuous)
            return true;
    return false;
}

void autopilot_advanced::SetAutoThrottleMode(uint32 mode)
{
    // Nothing happens without an autothrottle; alpha floor can only be left for the take-off hold.
    if (!HasAutoThrottle || (AutoThrottleMode == kThrottleAlphaFloor && mode != kThrottleHoldTakeoff))
        return;
    // The take-off modes are what forward levers ask for; the others wait for the levers to come back.
    const bool lever_modes = mode == kThrottleOff || mode == kThrottleArm || mode == kThrottleHoldTakeoff ||
                             mode == kThrottleTakeoff || mode == kThrottleAlphaFloor;
    // In the lever model, a mode other than these is refused while the levers stand forward.
    if (HasAutoThrottleEngagesWithLever && !lever_modes && LeversForward())
        return;
    // The lever model locks only when leaving off; otherwise every real mode change locks at the
    // highest lever.
    if (HasAutoThrottleEngagesWithLever ? AutoThrottleMode == kThrottleOff : mode != AutoThrottleMode)
        LockThrottle();
    if (mode == kThrottleSpeed || mode == kThrottleMach)
        mode = UseMachNumber ? kThrottleMach : kThrottleSpeed;
    AutoThrottleMode = mode;
    const bool engaged = mode != kThrottleOff && mode != kThrottleArm;
    // The event fires only when the engaged state changes.
    if (engaged != AutoThrottleEngaged)
        SetPending(kEventAutoThrottleStateChanged);
    AutoThrottleEngaged = engaged;
}

void autopilot_advanced::SetAutoThrottleArm(bool on)
{
    const bool was_engaged = AutoThrottleEngaged;
    if (!on)
    {
        // Switching off clears the mode, the lock and the engagement.
        AutoThrottleMode = kThrottleOff;
        ThrottleLocked = AutoThrottleEngaged = false;
        SetPending(kEventAutoThrottleStateChanged);
    }
    else if (AutoThrottleMode == kThrottleOff)
    {
        // In the lever model on the ground it arms only with the lever beyond maximum continuous
        // less the margin, and stays unlocked and not engaged.
        if (HasAutoThrottleEngagesWithLever && BelowFortyFeet)
        {
            // On the ground it arms only with the levers at the take-off detents.
            if (ThrottleLeverPosition > InputMaximumContinuousThrust.Get() - kLeverMargin)
            {
                AutoThrottleMode = kThrottleArm;
                SetPending(kEventAutoThrottleStateChanged);
            }
        }
        else
        {
            // Otherwise it arms locked and flagged engaged; ThrustLaw still treats the armed mode
            // as not driving the thrust.
            AutoThrottleMode = kThrottleArm;
            ThrottleLocked = HasAutoThrottle;
            AutoThrottleEngaged = true;
            SetPending(kEventAutoThrottleStateChanged);
            if (RadarHeight > kFourHundredFeet && VerticalNavigationActive && UseSpeedManaged)
                EngageManagedSpeed();
        }
    }
    // Compares the request with the engagement before the call.
    if (on != was_engaged)
        SetPending(kEventAutoThrottleStateChanged);
}

void autopilot_advanced::LockThrottle()
{
    ThrottleLocked = true;
    // Locks at the highest lever, which UpdateThrottleLeverPosition then feeds to the thrust law.
    ThrottleLockPosition = HighestLever();
}

void autopilot_advanced::EnterGoAround()
{
    // On the ground the autopilot is disconnected.
    if (BelowFortyFeet)
        InvoluntaryDisconnect();
    if (HasGoAroundSetsFlightDirectorsOn)
    {
        FlightDirectorSwitch0 = FlightDirectorSwitch1 = true;
        // The switches are set regardless; the directors become active only while enabled.
        if (InputEnable.Get() > 0.5)
        {
            FlightDirectorActive0 = FlightDirectorActive1 = true;
            FlightDirectorOn = true;
        }
    }
    if (HasGoAroundResetsHeadingTrack && UseTrack)
        SetUseTrack(false);
    if (HasGoAroundResetsVSFPA && UseFlightPathAngle)
        SetUseFlightPathAngle(false);

    // Modes change only with the directors on.
    if (FlightDirectorOn)
    {
        SynchronizeGoAroundTrack(1.0);
        SelectedHeading = WholeDegrees(InputHeading.Get());
        ActiveLateralMode = kLateralGoAroundTrack;
        ArmedApproachMode = kVerticalOff;
        // On the ground the armed lateral mode is kept.
        if (!BelowFortyFeet)
            ArmedLateralMode = kLateralOff;
        if (!FlightDirectorSetPitch)
            ActiveVerticalMode = kVerticalTakeoff;
        else
        {
            // A go-around pitch that the autopilot cannot fly disconnects it and zeroes its fade.
            if (!HasCapabilityToFlyGoAroundPitch && AutopilotEngaged)
            {
                InvoluntaryDisconnect();
                AutopilotFade = 0.0;
            }
            HoldPitch = GoAroundPitch;
            ActiveVerticalMode = kVerticalAttitudeGoAround;
        }
        if (HasAutomaticAltitudeArm && ArmedVerticalMode == kVerticalOff && Altitude < SelectedAltitude)
            ArmedVerticalMode = kVerticalAltitudeCapture;
        // The highest of managed, present and minimum managed speed: 70, 75 and 72 give 75.
        GoAroundSpeed = std::fmax(std::fmax(InputManagedAirspeed.Get(), InputAirspeed.Get()), InputMinimumManagedSpeed.Get());
        if (FlightDirectorSetBank)
            ActiveLateralMode = kLateralLevel;
        // The managed-altitude option arms climb, replacing any capture armed above.
        if (FlightDirectorArmManagedAltitude)
            ArmedVerticalMode = kVerticalClimb;
    }

    if (HasGoAroundTriggerdWithLever)
    {
        // The lever model only arms and waits for the levers; otherwise a mode other than off goes
        // to take-off.
        if (HasAutoThrottleEngagesWithLever)
            SetAutoThrottleMode(kThrottleArm);
        else if (AutoThrottleMode != kThrottleOff)
            SetAutoThrottleMode(kThrottleTakeoff);
    }

    if (BelowFortyFeet)
        PendingFlightPhase = 0;
    else
    {
        // Airborne, the go-around phase is pending and the preselected climb and cruise speeds are
        // cleared.
        PendingFlightPhase = kPhaseGoAround;
        PreselectedClimbSpeed = PreselectedCruiseSpeed = 0.0;
    }
}
