// Selected values and speed targets of the advanced autopilot: the panel's speed, Mach number,
// altitude, vertical speed and path angle with their limits and rounding, the altitude step with
// its mode reversions, the constrained altitude, flight-phase requests, and the speed target with
// Mach crossover and speed protections.
#include "avionics/flight_control/autopilot_advanced.h"

#include "foundation/zvmath.h"

#include <cmath>

namespace
{
constexpr float64 kKnot = 0.5144444444444445;
constexpr float64 kTwoKnots = 1.028888888888889;
constexpr float64 kFiveKnots = 2.5722222222222224;
constexpr float64 kTenKnots = 5.144444444444445;
constexpr float64 kFeetPerMinute = 0.00508;
// Converts metres per second into counts of 50 ft/min, being 1 / (50 × kFeetPerMinute).
constexpr float64 kFiftiesPerMetrePerSecond = 3.937007874015748;
constexpr float64 kTenthDegree = 0.0017453292519943296;
constexpr float64 kMaximumPathAngle = 0.17278759594743864;   // 9.9 deg
// Converts radians into tenths of a degree, being 1800 / π.
constexpr float64 kTenthsPerRadian = 572.9577951308232;
constexpr float64 kDegree = 0.017453292519943295;
constexpr float64 kSelectedThreshold = 0.01;
constexpr float64 kPathAngleThreshold = 0.0008726646259971648;  // 0.05 deg
constexpr float64 kThousandFeet = 304.8;
constexpr float64 kHundredFeet = 30.48;
constexpr float64 kDetentOffset = 0.01;
constexpr float64 kConstraintNear = 6.096;                     // 20 ft
constexpr float64 kPathNear = 13.716;                          // 45 ft
constexpr float64 kStepClimb = 472.44;                         // 1550 ft
constexpr float64 kConstraintMargin = 3.048;                   // 10 ft
constexpr float64 kConstraintLimit = 100000.0;
constexpr float64 kMachPresent = 0.001;
using namespace autopilot_advanced_numbers;
}  // namespace

// Piecewise-linear lookup of y at x = altitude over points expected in ascending x, with the end
// values holding outside the covered range. An empty list gives 0, and a zero-width segment gives
// its left value. With points (0, 100) and (1000, 200), altitude 250 falls in the first segment
// and gives 100 + 100 × 250 / 1000 = 125.
float64 autopilot_advanced::InterpolateProfile(const zvslist<zvvector2d>& profile, float64 altitude)
{
    if (profile.count <= 0)
        return 0.0;
    const zvvector2d* p = profile.items;
    if (!(altitude > p[0].x))
        return p[0].y;  // also for NaN
    if (altitude >= p[profile.count - 1].x)
        return p[profile.count - 1].y;
    // Takes the first segment that brackets the altitude; with ascending x the two end checks
    // above leave one to find.
    for (int64 i = 0; i + 1 < profile.count; ++i)
        if (p[i].x <= altitude && altitude <= p[i + 1].x)
        {
            const float64 span = p[i + 1].x - p[i].x;
            return span > 0.0 ? p[i].y + (p[i + 1].y - p[i].y) * (altitude - p[i].x) / span : p[i].y;
        }
    return 0.0;  // an unordered list
}

// ---- selected values ----

void autopilot_advanced::SetSelectedAirspeed(float64 x)
{
    SelectedAirspeed = zvmath::ClampNaNToLow(x, MinimumSelectableSpeed, MaximumSelectableSpeed);
    // The Mach selection is derived from the clamped airspeed so both selections describe the same
    // speed; SetSelectedMachNumber mirrors this the other way round.
    SelectedMachNumber = AirspeedToMach(SelectedAirspeed);
}

void autopilot_advanced::SetSelectedMachNumber(float64 x)
{
    SelectedMachNumber = zvmath::ClampNaNToLow(x, MinimumSelectableMachNumber, MaximumSelectableMachNumber);
    SelectedAirspeed = MachToAirspeed(SelectedMachNumber);
}

void autopilot_advanced::StepSelectedAirspeed(float64 steps)
{
    if (!std::isfinite(steps))
        return;
    // When speed is managed and the selection timer has run out, SynchronizeSpeed is called before
    // the step is added, so a first click steps from the synchronized SelectedAirspeed; while the
    // timer runs, further clicks skip this.
    if (UseSpeedManaged && SelectedSpeedTimer <= 0.0)
        SynchronizeSpeed(0.0);
    // One step is one knot, kKnot being a knot in metres per second; SetSelectedAirspeed clamps
    // the sum and updates the Mach selection.
    SetSelectedAirspeed(SelectedAirspeed + kKnot * steps);
    // UpdateTargetAirspeed and UpdateSpeedTarget test this timer to tell a recently touched
    // selection.
    SelectedSpeedTimer = ActiveTimeSelectedSpeed;
}

void autopilot_advanced::StepSelectedMachNumber(float64 steps)
{
    if (!std::isfinite(steps))
        return;
    if (UseSpeedManaged && SelectedSpeedTimer <= 0.0)
        SynchronizeSpeed(0.0);
    SetSelectedMachNumber(SelectedMachNumber + steps * MachNumberStepSize);
    SelectedSpeedTimer = ActiveTimeSelectedSpeed;
}

// After a vertical-speed or path-angle step, decides whether altitude capture stays armed. It acts
// only in the selecting mode or in altitude hold or capture, and only with automatic altitude
// arming. A zero from TowardsSelectedAltitude clears the armed mode; otherwise the selecting mode
// arms altitude capture, while hold and capture keep what is armed.
void autopilot_advanced::ArmCaptureAfterStep(float64 value, float64 threshold, uint32 selecting_mode)
{
    const uint32 vertical = ActiveVerticalMode;
    if (vertical != selecting_mode && vertical != kVerticalAltitude && vertical != kVerticalAltitudeCapture)
        return;
    if (!HasAutomaticAltitudeArm)
        return;
    if (TowardsSelectedAltitude(value, threshold) == 0)
        ArmedVerticalMode = kVerticalOff;
    else if (vertical == selecting_mode)
        ArmedVerticalMode = kVerticalAltitudeCapture;
}

void autopilot_advanced::StepSelectedVerticalSpeed(float64 steps)
{
    if (!std::isfinite(steps))
        return;
    const bool selecting = ActiveVerticalMode == kVerticalSpeed || ActiveVerticalMode == kVerticalFlightPathAngle;
    // Resynchronized only with the flight director on, outside the two selecting modes and once
    // the selection timer has run out.
    if (FlightDirectorOn && !selecting && SelectedVerticalSpeedTimer <= 0.0)
        SynchronizeVerticalSpeed(0.0);
    const float64 v = zvmath::ClampNaNToLow(SelectedVerticalSpeed + steps * VerticalSpeedStepSize,
                                            MinimumSelectableVerticalSpeed, MaximumSelectableVerticalSpeed);
    // Rounds to whole 50 ft/min and sets the target too: 5 m/s × 3.937 = 19.69 counts, rounded to
    // 20, gives 20 × 50 × 0.00508 = 5.08 m/s, that is 1000 ft/min.
    SelectedVerticalSpeed = TargetVerticalSpeed = RoundHalfAway(v * kFiftiesPerMetrePerSecond) * 50.0 * kFeetPerMinute;
    SelectedVerticalSpeedTimer = ActiveTimeSelectedVerticalSpeed;
    ArmCaptureAfterStep(SelectedVerticalSpeed, kSelectedThreshold, kVerticalSpeed);
}

void autopilot_advanced::StepSelectedFlightPathAngle(float64 steps)
{
    if (!std::isfinite(steps))
        return;
    const bool selecting = ActiveVerticalMode == kVerticalSpeed || ActiveVerticalMode == kVerticalFlightPathAngle;
    if (FlightDirectorOn && !selecting && SelectedVerticalSpeedTimer <= 0.0)
        SynchronizeFlightPathAngle(0.0);
    const float64 a =
        zvmath::ClampNaNToLow(SelectedFlightPathAngle + kTenthDegree * steps, -kMaximumPathAngle, kMaximumPathAngle);
    // Rounds to a tenth of a degree within ±9.9°: 0.05 rad × 572.96 = 28.6 tenths, rounded to 29,
    // is stored as 2.9° in radians. Unlike the vertical-speed step, the target vertical speed is
    // left alone.
    SelectedFlightPathAngle = RoundHalfAway(a * kTenthsPerRadian) * 0.1 * kDegree;
    SelectedVerticalSpeedTimer = ActiveTimeSelectedVerticalSpeed;
    ArmCaptureAfterStep(SelectedFlightPathAngle, kPathAngleThreshold, kVerticalFlightPathAngle);
}

// The reversion event is flagged and the vertical mode reverted before both selections are
// synchronized.
void autopilot_advanced::RevertAfterAltitudeStep()
{
    SetPending(kEventModeReversionVerticalAltitudeChanged);
    RevertVerticalMode();
    SynchronizeFlightPathAngle(0.0);
    SynchronizeVerticalSpeed(0.0);
}

void autopilot_advanced::StepSelectedAltitude(float64 direction)
{
    if (std::isnan(direction))
        return;
    // The step is 1000 ft when InputAltitudeStep is above 0.5, otherwise 100 ft.
    const float64 k = InputAltitudeStep.Get() > 0.5 ? kThousandFeet : kHundredFeet;
    // A positive direction rounds up to the next multiple of the step, zero or negative rounds
    // down. With 1000 ft steps, 3048 m stepping up gives ceil(3051.048 / 304.8) = 11, so 3352.8 m;
    // 3100 m stepping down gives floor(3096.952 / 304.8) = 10, so 3048 m.
    const float64 s0 = SelectedAltitude;
    const uint32 old_mode = ActiveVerticalMode;
    // The offset keeps a value on a detent from stepping onto itself.
    float64 s = direction > 0.0 ? std::ceil((s0 + kDetentOffset * k) / k) * k
                                : std::floor((s0 - kDetentOffset * k) / k) * k;
    s = zvmath::ClampNaNToLow(s, MinimumSelectableAltitude, MaximumSelectableAltitude);
    SelectedAltitude = s;
    // Updated before the reversion checks, which compare the new selection with
    // ConstrainedAltitude.
    UpdateAltitudeConstraint();

    const float64 h = Altitude;
    const int32 phase = zvmath::TruncateInt32(InputFlightPhase.Get());
    const uint32 vertical = ActiveVerticalMode;
    // Climb and descent modes revert only when the old selection was not exactly the current
    // altitude.
    const bool moved = s0 != h;
    // First stage: reversions caused by the step, judged on the mode active when it was made.
    if (HasAltitudeStepRevertBasic)
    {
        // UpdateAltitudeConstraint sets ConstrainedAltitude to the selection whenever the
        // constraint does not apply, so this distance is then 0.
        const float64 to_constraint = std::fabs(s - ConstrainedAltitude);
        if (vertical == kVerticalAltitudeCapture)
            RevertAfterAltitudeStep();
        else if (vertical == kVerticalAltitudeConstraintCapture)
        {
            // Within 20 ft of the constraint in climb or descent, the capture moves to the
            // selection; otherwise a selection more than 20 ft beyond the constraint against the
            // phase's direction, above it in descent or below it in climb, reverts the mode.
            if ((phase == kPhaseDescent || phase == kPhaseClimb) && to_constraint < kConstraintNear)
            {
                // The new selection is the constraint being captured: capture it as the selection.
                ActiveVerticalMode = kVerticalAltitudeCapture;
                AltitudeTarget = s;
                const uint32 managed = phase == kPhaseDescent ? kVerticalDescentManaged : kVerticalClimbManaged;
                if (ArmedVerticalMode == managed || (phase == kPhaseDescent && ArmedVerticalMode == kVerticalPathManaged))
                    ArmedVerticalMode = kVerticalOff;
            }
            else if ((phase == kPhaseDescent && s > ConstrainedAltitude + kConstraintNear) ||
                     (phase == kPhaseClimb && s < ConstrainedAltitude - kConstraintNear))
                RevertAfterAltitudeStep();
        }
        else if (vertical == kVerticalClimb || vertical == kVerticalClimbExpedite || vertical == kVerticalTakeoff ||
                 vertical == kVerticalClimbManaged || vertical == kVerticalStepManaged)
        {
            // A climb mode reverts when the new selection lies below the aircraft.
            if (s < h && moved)
                RevertAfterAltitudeStep();
        }
        else if (vertical == kVerticalDescent || vertical == kVerticalDescentExpedite ||
                 In(vertical, kVerticalDescentManaged, kVerticalSpeedManaged))
        {
            // A descent mode reverts when the new selection lies above the aircraft.
            if (s > h && moved)
                RevertAfterAltitudeStep();
        }
    }
    else if (!HasAdvancedVerticalNavigation && (vertical == kVerticalPathManaged || vertical == kVerticalPathIdle) &&
             s0 < h && h < s)
        RevertAfterAltitudeStep();

    // Second stage: arming and mode changes judged on the mode left after any reversion above.
    const uint32 now = ActiveVerticalMode;
    if (now == kVerticalSpeed || now == kVerticalFlightPathAngle)
    {
        const float64 value = now == kVerticalSpeed ? SelectedVerticalSpeed : SelectedFlightPathAngle;
        if (HasAutomaticAltitudeArm)
            ArmedVerticalMode = TowardsSelectedAltitude(value, kSelectedThreshold) != 0 ? kVerticalAltitudeCapture
                                                                                       : kVerticalOff;
    }
    else if (now == kVerticalPathManaged || now == kVerticalPathIdle)
    {
        // Within 45 ft of the selection nothing is armed; further away altitude capture is armed.
        if (HasAutomaticAltitudeArm)
            ArmedVerticalMode = std::fabs(s - h) < kPathNear ? kVerticalOff : kVerticalAltitudeCapture;
    }
    else if (now == kVerticalStepManaged)
    {
        // A selection more than 1550 ft above turns a step into a managed climb, with climb thrust
        // when the auto-throttle is engaged.
        if (s > h + kStepClimb)
        {
            ActiveVerticalMode = kVerticalClimbManaged;
            if (AutoThrottleEngaged)
                SetAutoThrottleMode(kThrottleClimb);
        }
    }
    else if (old_mode == kVerticalAltitudeConstraint || old_mode == kVerticalAltitudeConstraintCapture)
    {
        // Tested on old_mode because the first stage may have changed the active mode. An armed
        // managed climb is dropped when the selection is now below the aircraft, an armed path
        // when it is above.
        if ((ArmedVerticalMode == kVerticalClimbManaged && s < h) || (ArmedVerticalMode == kVerticalPathManaged && s > h))
            ArmedVerticalMode = kVerticalOff;
        if (ActiveVerticalMode == kVerticalAltitudeConstraintCapture)
            RevertAfterAltitudeStep();
    }
    else if (!HasAltitudeStepRevertBasic && HasAltitudeStepCorrectedMode)
    {
        // A level change away from the new selection turns round to it.
        if ((now == kVerticalClimb && s < h) || (now == kVerticalDescent && s > h))
            EngageFlightLevelChange(true);
        else if ((now == kVerticalClimbExpedite && s < h) || (now == kVerticalDescentExpedite && s > h))
            EngageExpedite();
    }

    // Above means more than 100 ft over the current altitude, and arming is held off in altitude
    // hold or capture. With managed speed in use and the director arming managed altitude, a
    // selection above arms capture and engages managed altitude; otherwise capture is armed only
    // when nothing was armed for a selection above, or when the director arms managed altitude for
    // one not above.
    if (FlightDirectorOn && BelowFortyFeet)
    {
        // Before take-off: the selection arms the climb towards it.
        const bool above = s > h + kHundredFeet;
        const bool may_arm = HasAutomaticAltitudeArm && ActiveVerticalMode != kVerticalAltitude &&
                             ActiveVerticalMode != kVerticalAltitudeCapture;
        if (above && FlightDirectorArmManagedAltitude && UseSpeedManaged && InputManagedAirspeed.Get() > 0.5)
        {
            if (may_arm)
                ArmedVerticalMode = kVerticalAltitudeCapture;
            EngageManagedAltitude();
        }
        else if (may_arm && (above ? ArmedVerticalMode == kVerticalOff : FlightDirectorArmManagedAltitude))
            ArmedVerticalMode = kVerticalAltitudeCapture;
    }
}

// Decides whether the managed constraint comes before the selection. A magnitude of 100000 or
// more, or NaN, counts as none, and it applies only in the managed modes In tests from
// kVerticalClimbManaged to kVerticalSpeedManaged. In descent or approach it must lie more than 10
// ft above the selection, in other phases more than 10 ft below: climbing to 3048 m with a
// constraint at 1524 m, it applies.
void autopilot_advanced::UpdateAltitudeConstraint()
{
    const float64 c = InputManagedAltitudeConstraint.Get();
    bool applies = false;
    if (std::fabs(c) < kConstraintLimit && In(ActiveVerticalMode, kVerticalClimbManaged, kVerticalSpeedManaged))
    {
        const int32 phase = zvmath::TruncateInt32(InputFlightPhase.Get());
        applies = phase == kPhaseDescent || phase == kPhaseApproach ? c - kConstraintMargin > SelectedAltitude
                                                                    : SelectedAltitude > c + kConstraintMargin;
    }
    if (applies)
    {
        ConstrainedAltitude = c;
        // While the constraint applies, an armed altitude capture becomes the constraint capture.
        if (ArmedVerticalMode == kVerticalAltitudeCapture)
            ArmedVerticalMode = kVerticalAltitudeConstraintCapture;
        return;
    }
    // Without an applying constraint the selection is the constrained altitude, and the armed
    // capture and an active constraint hold fall back to their plain altitude variants.
    ConstrainedAltitude = SelectedAltitude;
    if (ArmedVerticalMode == kVerticalAltitudeConstraintCapture)
        ArmedVerticalMode = kVerticalAltitudeCapture;
    if (ActiveVerticalMode == kVerticalAltitudeConstraint)
        ActiveVerticalMode = kVerticalAltitude;
}

// A climb or cruise request applies its preselected speed once, when one above 0.5 is stored and
// the phase is not already current, then clears it. Any phase from descent to done discards both
// preselections.
void autopilot_advanced::RequestFlightPhase(int32 phase)
{
    PendingFlightPhase = phase;
    const int32 current = zvmath::TruncateInt32(InputFlightPhase.Get());
    if (phase == kPhaseClimb || phase == kPhaseCruise)
    {
        float64& preselected = phase == kPhaseClimb ? PreselectedClimbSpeed : PreselectedCruiseSpeed;
        if (current == phase || !(preselected > 0.5))
            return;
        EngageSelectedSpeed();
        if (UseMachNumber)
        {
            if (HasBasicModePitch && ActiveVerticalMode == kVerticalAirspeed)
                EngagePitchMode();
            else
                EngageSelectedSpeed();
        }
        // Written directly, without SetSelectedAirspeed's clamp; the Mach selection follows in
        // UpdateSpeedTarget when Mach is not in use.
        SelectedAirspeed = preselected;
        preselected = 0.0;
    }
    else if (phase >= kPhaseDescent && phase <= kPhaseDone)
        PreselectedClimbSpeed = PreselectedCruiseSpeed = 0.0;
}

// ---- speed targets ----

void autopilot_advanced::UpdateTargetAirspeed()
{
    // Without a route, airborne and outside the modes and phases that carry their own speed,
    // managed speed is dropped and the selection becomes the target.
    const uint32 vertical = ActiveVerticalMode;
    const int32 phase = zvmath::TruncateInt32(InputFlightPhase.Get());
    const bool profile_modes = HasFlightLevelChangeProfiles && (vertical == kVerticalClimb || vertical == kVerticalDescent);
    if (!RouteAvailable && !BelowFortyFeet && !In(vertical, kVerticalClimbExpedite, kVerticalTakeoff) &&
        !In(vertical, kVerticalFinal, kVerticalRollout) && !profile_modes && ActiveLateralMode != kLateralGoAroundTrack &&
        phase != kPhaseApproach && phase != kPhaseGoAround)
    {
        // Nothing to manage the speed with: the selection rules.
        if (UseSpeedManaged && SelectedSpeedTimer <= 0.0)
        {
            SynchronizeSpeed(0.0);
            TargetAirspeedFiltered = TargetAirspeed;
        }
        UseSpeedManaged = false;
        TargetAirspeed = UseMachNumber ? MachToAirspeed(SelectedMachNumber) : SelectedAirspeed;
        SelectedSpeedTimer = ActiveTimeSelectedSpeed;
        return;
    }

    const float64 managed = InputManagedAirspeed.Get();
    float64 v = 0.0;
    const bool expedite = vertical == kVerticalClimbExpedite || vertical == kVerticalDescentExpedite;
    // Without profiles the expedite modes use fixed limits, the minimum managed speed in climb and
    // 10 kt under the maximum speed in descent, and other modes take the managed airspeed. With
    // profiles the four level-change modes look their speed up by altitude.
    if (!HasFlightLevelChangeProfiles)
    {
        if (vertical == kVerticalClimbExpedite)
            v = InputMinimumManagedSpeed.Get();
        else if (vertical == kVerticalDescentExpedite)
            v = InputMaximumSpeed.Get() - kTenKnots;
        else
            v = managed;
    }
    else if (vertical == kVerticalClimb)
        v = InterpolateProfile(ClimbProfile, Altitude);
    else if (vertical == kVerticalClimbExpedite)
        v = InterpolateProfile(ClimbProfileHighSpeed, Altitude);
    else if (vertical == kVerticalDescent)
        v = InterpolateProfile(DescentProfile, Altitude);
    else if (vertical == kVerticalDescentExpedite)
        v = InterpolateProfile(DescentProfileHighSpeed, Altitude);

    // Mach crossover with 2 kt hysteresis around the managed airspeed, skipped for expedite
    // without profiles. With managed 150 m/s, a Mach speed of 148 m/s is under 148.97 and switches
    // to Mach; it must then rise over 151.03 to switch back. The throttle mode, or without an
    // auto-throttle the vertical mode, follows the switch, and BelowFortyFeet turns Mach off.
    if (HasFlightLevelChangeProfiles || !expedite)
    {
        const float64 m = MachToAirspeed(InputManagedMachNumber.Get());
        if (HasAutomaticMachCrossover && UseSpeedManaged)
        {
            if (BelowFortyFeet)
                UseMachNumber = false;
            else if (!UseMachNumber && m > kMachPresent && m < managed - kTwoKnots)
            {
                UseMachNumber = true;
                if (HasAutoThrottle)
                {
                    if (AutoThrottleMode == kThrottleSpeed)
                        SetAutoThrottleMode(kThrottleMach);
                }
                else if (ActiveVerticalMode == kVerticalAirspeed)
                    ActiveVerticalMode = kVerticalMach;
            }
            else if (UseMachNumber && m > managed + kTwoKnots)
            {
                UseMachNumber = false;
                if (HasAutoThrottle)
                {
                    if (AutoThrottleMode == kThrottleMach)
                        SetAutoThrottleMode(kThrottleSpeed);
                }
                else if (ActiveVerticalMode == kVerticalMach)
                    ActiveVerticalMode = kVerticalAirspeed;
            }
        }
        // Values up to 0.001 count as no Mach target; otherwise the lower of the two speeds is
        // kept.
        if (m > kMachPresent && m <= v)
            v = m;  // the Mach target limits the airspeed
    }
    TargetAirspeed = v;
}

// The managed target comes first, then the hidden selection, the Mach and airspeed selections, the
// go-around speed, and last the floors and caps. TargetAirspeedUnprotected records the target
// before those floors and caps.
void autopilot_advanced::UpdateSpeedTarget()
{
    const int32 phase = zvmath::TruncateInt32(InputFlightPhase.Get());
    const float64 managed = InputManagedAirspeed.Get();
    const float64 minimum_managed = InputMinimumManagedSpeed.Get();
    if (UseSpeedManaged)
        UpdateTargetAirspeed();
    if (!HasFlightLevelChangeProfiles && UseSpeedManaged && SelectedSpeedTimer < 0.0)
    {
        // The hidden selection follows the managed speed, ready for a switch to selected.
        SelectedAirspeed = std::fmax(managed, minimum_managed);
        SelectedMachNumber = InputManagedMachNumber.Get();
    }
    // Whichever of Mach and airspeed is in use drives the other selection.
    if (UseMachNumber)
        SelectedAirspeed = MachToAirspeed(SelectedMachNumber);
    else
        SelectedMachNumber = AirspeedToMach(SelectedAirspeed);
    if (!UseSpeedManaged)
        TargetAirspeed = SelectedAirspeed;

    const bool go_around = phase == kPhaseGoAround && UseSpeedManaged;
    if (go_around)
    {
        // Above the acceleration altitude, or with a NaN input, the go-around speed only ratchets
        // up to the managed and minimum managed speeds; at or below it the stored value is kept.
        if (!(Altitude <= InputAccelerationAltitude.Get()))
            GoAroundSpeed = std::fmax(std::fmax(GoAroundSpeed, managed), minimum_managed);
        TargetAirspeed = GoAroundSpeed;
    }
    TargetAirspeedUnprotected = TargetAirspeed;

    // Floor of 10 kt over InitialClimbSpeed, in go-around and, below the acceleration altitude, in
    // climb and take-off modes.
    const float64 initial_climb = InitialClimbSpeed + kTenKnots;
    const uint32 vertical = ActiveVerticalMode;
    if (go_around)
        TargetAirspeed = std::fmax(std::fmax(GoAroundSpeed, minimum_managed), initial_climb);
    else if ((vertical == kVerticalClimb || vertical == kVerticalTakeoff || vertical == kVerticalClimbManaged) &&
             Altitude < InputAccelerationAltitude.Get())
        TargetAirspeed = std::fmax(TargetAirspeed, initial_climb);

    const uint32 throttle = AutoThrottleMode;
    const bool speed_on_throttle = throttle == kThrottleHoldIdle || throttle == kThrottleSpeed ||
                                   throttle == kThrottleMach || throttle == kThrottleDescent || throttle == kThrottleIdle;
    const float64 maximum = InputMaximumSpeed.Get();
    // Caps apply when the vertical mode protects speed or the throttle holds a speed mode: 5 kt
    // under the maximum when managed, the maximum itself when selected.
    if (HasProtectedSpeedInVerticalMode || speed_on_throttle)
    {
        if (UseSpeedManaged && HasManagedHighSpeedProtection)
            TargetAirspeed = std::fmin(TargetAirspeed, maximum - kFiveKnots);
        else if (!UseSpeedManaged && HasSelectedHighSpeedProtection)
            TargetAirspeed = std::fmin(TargetAirspeed, maximum);
    }
    // The low-speed floor comes last, so it wins over a cap: with a cap of 120 m/s and a minimum
    // speed of 125 m/s the target ends at 125. The minimum managed speed joins as a floor when
    // managed, except in the take-off mode.
    if (UseSpeedManaged ? HasManagedLowSpeedProtection : HasSelectedLowSpeedProtection)
    {
        TargetAirspeed = std::fmax(std::fmax(TargetAirspeed, InputMinimumSpeed.Get()), InputVelocityLowSpeed.Get());
        if (UseSpeedManaged && vertical != kVerticalTakeoff)
            TargetAirspeed = std::fmax(TargetAirspeed, minimum_managed);
    }
}
