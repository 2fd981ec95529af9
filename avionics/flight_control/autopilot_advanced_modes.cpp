// Mode selection and speed targets of the advanced autopilot that the engagement and the
// go-around reach: reverting to the basic modes, heading, runway, pitch, vertical-speed and
// flight-path-angle modes, the open level change, managed altitude and speed, the constrained
// altitude, flight-phase requests and the managed speed target.
#include "avionics/flight_control/autopilot_advanced.h"

#include "foundation/zvmath.h"

#include <cmath>
#include <initializer_list>

namespace
{
constexpr float64 kBankForAttitude = 0.1;
constexpr float64 kHoldBankLimit = 0.5235987755982988;      // 30 deg
constexpr float64 kRunwayHeadingLimit = 0.3490658503988659;  // 20 deg
constexpr float64 kPhaseBand = 15.24;                        // 50 ft
constexpr float64 kLevelChangeBand = 30.48;                  // 100 ft
constexpr float64 kStepClimb = 472.44;                       // 1550 ft
constexpr float64 kSelectedThreshold = 0.01;
constexpr float64 kConstraintMargin = 3.048;                 // 10 ft
constexpr float64 kConstraintLimit = 100000.0;
constexpr float64 kFourHundredFeet = 121.92;
constexpr float64 kTopOfDescentNear = 926.0;
constexpr float64 kTwoKnots = 1.028888888888889;
constexpr float64 kTenKnots = 5.144444444444445;
constexpr float64 kMachPresent = 0.001;
constexpr int32 kPhaseClimb = 2;
constexpr int32 kPhaseCruise = 3;
constexpr int32 kPhaseDescent = 4;
constexpr int32 kPhaseApproach = 5;
constexpr int32 kPhaseGoAround = 6;
constexpr int32 kPhaseDone = 7;

bool Any(uint32 mode, std::initializer_list<uint32> modes)
{
    for (const uint32 m : modes)
        if (mode == m)
            return true;
    return false;
}
}  // namespace

// ---- lateral ----

void autopilot_advanced::ApproachCleanup()
{
    if (ArmedApproachMode == kVerticalOff)
        return;
    const bool active = Any(ActiveLateralMode, {kLateralLocalizerCapture, kLateralLocalizer, kLateralBackCourseCapture,
                                                kLateralBackCourse, kLateralNavigationVor, kLateralNavigationApproach});
    const bool armed =
        Any(ArmedLateralMode, {kLateralLocalizerCapture, kLateralNavigationVor, kLateralNavigationApproach});
    if (!active && !armed)
        ArmedApproachMode = kVerticalOff;
}

void autopilot_advanced::RevertLateralMode()
{
    ApproachCleanup();
    if (!FlightDirectorOn)
        return;
    if (!HasBasicModeBank)
    {
        EngageHeadingMode();
        return;
    }
    const float64 sin_bank = Sense().sin_bank;
    if (std::fabs(sin_bank) > kBankForAttitude)
    {
        ActiveLateralMode = kLateralAttitude;
        HoldBank = FlightDirectorBankCommand = Clamp(sin_bank, -kHoldBankLimit, kHoldBankLimit);
    }
    else
        ActiveLateralMode = kLateralLevel;
}

void autopilot_advanced::EngageHeadingMode()
{
    const bool selecting = ActiveLateralMode == kLateralHeading || ActiveLateralMode == kLateralTrack;
    if (!selecting && SelectedHeadingTimer <= 0.0 && FlightDirectorOn)
    {
        if (UseTrack)
            SynchronizeTrack(0.0);
        else
            SelectedHeading = WholeDegrees(InputHeading.Get());
        if (!AutopilotEngaged)
        {
            FlightDirectorBankCommand = FlightDirectorBankRate = 0.0;
            BankCommand = Sense().sin_bank;
        }
    }
    if (ArmedLateralMode != kLateralOff &&
        !Any(ArmedLateralMode, {kLateralLocalizerCapture, kLateralBackCourseCapture, kLateralNavigationApproach}))
    {
        ArmedLateralMode = kLateralOff;
        ArmedApproachMode = kVerticalOff;
    }
    if (Any(ActiveVerticalMode, {kVerticalFinal, kVerticalGlideSlope, kVerticalGlideSlopeCapture, kVerticalFlare}))
    {
        ActiveVerticalMode = kVerticalOff;
        SetPending(kEventModeReversionVerticalNavigationLost);
    }
    HoldHeading = SelectedHeading;
    ActiveLateralMode = UseTrack ? kLateralTrack : kLateralHeading;

    if (HasManagedAltitudeRequiresNavigation)
    {
        // Managed vertical modes need lateral navigation.
        if (ActiveVerticalMode == kVerticalClimbManaged || ActiveVerticalMode == kVerticalStepManaged)
        {
            EngageLevelChange();
            SetPending(kEventModeReversionVerticalNavigationLost);
        }
        else if (In(ActiveVerticalMode, kVerticalAltitudeConstraint, kVerticalRollout))
        {
            RevertVerticalMode();
            SetPending(kEventModeReversionVerticalNavigationLost);
        }
        return;
    }
    const bool managed_armed =
        Any(ArmedVerticalMode, {kVerticalClimbManaged, kVerticalDescentManaged, kVerticalSpeedManaged}) ||
        Any(ArmedApproachMode, {kVerticalAltitudeConstraintCapture, kVerticalPathManaged, kVerticalPathIdle,
                                kVerticalFinal, kVerticalGlideSlopeCapture});
    const bool holding = Any(ActiveVerticalMode, {kVerticalSpeed, kVerticalFlightPathAngle, kVerticalAltitude,
                                                  kVerticalAltitudeCapture});
    if (managed_armed && !holding && HasAutomaticAltitudeArm)
        ArmedVerticalMode = kVerticalAltitudeCapture;
}

void autopilot_advanced::SetUseTrack(bool on)
{
    UseTrack = on;
    if (SelectedHeadingTimer < 0.0)
    {
        if (on)
            SynchronizeTrack(0.0);
        else
            SelectedHeading = WholeDegrees(InputHeading.Get());
    }
    if (on && ActiveLateralMode == kLateralHeading)
        ActiveLateralMode = kLateralTrack;
    else if (!on && ActiveLateralMode == kLateralTrack)
        ActiveLateralMode = kLateralHeading;
}

void autopilot_advanced::EngageRunwayMode()
{
    const float64 course = InputCourseSelected.Get();
    if (FlightDirectorOn && BelowFortyFeet && std::fabs(InputCourseDeviation.Get()) < 0.5 &&
        InputCourseDeviationStrength.Get() > 0.01 &&
        std::fabs(zvmath::Wrap(InputHeading.Get() - course, -zvmath::kPi, zvmath::kPi)) < kRunwayHeadingLimit)
    {
        GoAroundTrack = course;
        ActiveLateralMode = kLateralRunway;
    }
}

// ---- vertical ----

void autopilot_advanced::RevertVerticalMode()
{
    ApproachCleanup();
    if (!FlightDirectorOn)
        return;
    if (HasBasicModePitch)
        EngagePitchMode();
    else if (HasBasicModeFlightPathAngle && UseFlightPathAngle)
    {
        if (SelectedVerticalSpeedTimer < 0.0)
            SynchronizeFlightPathAngle(0.0);
        EngageFlightPathAngleMode();
    }
    else
    {
        if (SelectedVerticalSpeedTimer < 0.0)
            SynchronizeVerticalSpeed(0.0);
        EngageVerticalSpeedMode();
    }
}

void autopilot_advanced::EngagePitchMode()
{
    ActiveVerticalMode = kVerticalAttitude;
    SynchronizePitch(0.0);
    if (HasAutomaticAltitudeArm)
        ArmedVerticalMode = kVerticalAltitudeCapture;
    if (HasAdvancedVerticalNavigation && UseSpeedManaged && VerticalNavigationActive &&
        ArmedApproachMode != kVerticalPathManaged)
        UseSpeedManaged = VerticalNavigationActive = false;
}

void autopilot_advanced::EngageVerticalSpeedMode() { EngageSelectedVerticalMode(false); }

void autopilot_advanced::EngageFlightPathAngleMode() { EngageSelectedVerticalMode(true); }

void autopilot_advanced::EngageSelectedVerticalMode(bool path_angle)
{
    const bool selecting = ActiveVerticalMode == kVerticalSpeed || ActiveVerticalMode == kVerticalFlightPathAngle;
    if (FlightDirectorOn && !selecting && SelectedVerticalSpeedTimer <= 0.0)
    {
        if (path_angle)
            SynchronizeFlightPathAngle(0.0);
        else
            SynchronizeVerticalSpeed(0.0);
    }
    if (HasFlightLevelChangeProfiles && In(ActiveVerticalMode, kVerticalClimb, kVerticalDescentExpedite))
        UseSpeedManaged = false;
    else if (HasAdvancedVerticalNavigation && UseSpeedManaged && VerticalNavigationActive &&
             ArmedApproachMode != kVerticalPathManaged)
        UseSpeedManaged = VerticalNavigationActive = false;

    const float64 x = path_angle ? SelectedFlightPathAngle : SelectedVerticalSpeed;
    if (x > kSelectedThreshold && SelectedAltitude > Altitude + kPhaseBand)
    {
        if (HasAutomaticAltitudeArm)
            ArmedVerticalMode = kVerticalAltitudeCapture;
        RequestFlightPhase(kPhaseClimb);
    }
    else if (x < -kSelectedThreshold && SelectedAltitude < Altitude - kPhaseBand)
    {
        if (HasAutomaticAltitudeArm)
            ArmedVerticalMode = kVerticalAltitudeCapture;
        PendingFlightPhase = kPhaseDescent;
        PreselectedClimbSpeed = PreselectedCruiseSpeed = 0.0;
    }
    else if (HasAutomaticAltitudeArm)
        ArmedVerticalMode = kVerticalOff;

    if (AutoThrottleEngaged)
        SetAutoThrottleMode(kThrottleSpeed);
    if (path_angle)
        ActiveVerticalMode = kVerticalFlightPathAngle;
    else
    {
        TargetVerticalSpeed = SelectedVerticalSpeed;
        ActiveVerticalMode = kVerticalSpeed;
    }
}

void autopilot_advanced::SetUseFlightPathAngle(bool on)
{
    UseFlightPathAngle = on && HasBasicModeFlightPathAngle;
    if (UseFlightPathAngle)
    {
        SynchronizeFlightPathAngle(1.0);
        if (ActiveVerticalMode == kVerticalSpeed)
            ActiveVerticalMode = kVerticalFlightPathAngle;
    }
    else
    {
        SynchronizeVerticalSpeed(0.0);
        if (ActiveVerticalMode == kVerticalFlightPathAngle)
            ActiveVerticalMode = kVerticalSpeed;
    }
}

void autopilot_advanced::EngageLevelChange()
{
    if (BelowFortyFeet)
        return;
    const float64 s = SelectedAltitude;
    const float64 h = Altitude;
    if (s >= h + kPhaseBand)
        RequestFlightPhase(kPhaseClimb);
    else if (s >= h - kPhaseBand)
    {
        if (std::fabs(s - InputCruiseAltitude.Get()) <= kPhaseBand)
            RequestFlightPhase(kPhaseCruise);
    }
    else
    {
        PendingFlightPhase = kPhaseDescent;
        PreselectedClimbSpeed = PreselectedCruiseSpeed = 0.0;
    }
    Pending[kEventModeReversionVerticalAltitudeChanged] = false;

    const bool throttle = AutoThrottleEngaged || AutoThrottleMode == kThrottleArm;
    if (h < s - kLevelChangeBand)
    {
        if (ActiveVerticalMode == kVerticalTakeoff && UseSpeedManaged && !RouteAvailable)
        {
            UseSpeedManaged = false;
            SynchronizeSpeed(0.0);
            TargetAirspeedFiltered = TargetAirspeed;
        }
        ActiveVerticalMode = kVerticalClimb;
        if (throttle)
            SetAutoThrottleMode(kThrottleClimb);
        if (HasAutomaticAltitudeArm)
            ArmedVerticalMode = kVerticalAltitudeCapture;
    }
    else if (h > s + kLevelChangeBand)
    {
        ActiveVerticalMode = kVerticalDescent;
        if (throttle)
            SetAutoThrottleMode(kThrottleIdle);
        if (HasAutomaticAltitudeArm)
            ArmedVerticalMode = kVerticalAltitudeCapture;
    }
    else
    {
        ArmedVerticalMode = kVerticalOff;
        if (ActiveVerticalMode != kVerticalAltitude)
            ActiveVerticalMode = kVerticalAltitudeCapture;
        AltitudeTarget = s;
        if (throttle)
            SetAutoThrottleMode(kThrottleSpeed);
        if (HasFlightLevelChangeProfiles)
            UseSpeedManaged = false;
    }
    const bool keep_navigation = ActiveVerticalMode != kVerticalAltitudeCapture &&
                                 ArmedApproachMode == kVerticalPathManaged && h >= s;
    if (!keep_navigation)
        VerticalNavigationActive = false;
}

void autopilot_advanced::EngageManagedAltitude()
{
    if (!RouteAvailable)
        return;
    if (HasManagedAltitudeRequiresNavigation && !BelowFortyFeet &&
        !Any(ActiveLateralMode, {kLateralLocalizerCapture, kLateralLocalizer, kLateralBackCourseCapture,
                                 kLateralRollout, kLateralNavigationManaged, kLateralNavigationApproach}))
        return;
    const float64 d = ConstrainedAltitude - Altitude;
    const uint32 vertical = ActiveVerticalMode;
    if (std::fabs(d) < kLevelChangeBand)
    {
        if (!BelowFortyFeet && vertical != kVerticalAltitude && vertical != kVerticalAltitudeCapture)
        {
            AltitudeTarget = ConstrainedAltitude;
            ActiveVerticalMode = kVerticalAltitudeCapture;
            if (ArmedVerticalMode == kVerticalAltitudeCapture)
                ArmedVerticalMode = kVerticalOff;
        }
    }
    else if (d > 0.0 && d < kStepClimb && vertical != kVerticalClimbManaged)
        ArmedVerticalMode = kVerticalStepManaged;
    else if (d <= -kLevelChangeBand)
    {
        if (d > -kStepClimb && !Any(vertical, {kVerticalDescentManaged, kVerticalPathManaged, kVerticalPathIdle}))
            ArmedVerticalMode = kVerticalSpeedManaged;
        else if (!VerticalNavigationActive && Altitude - InputManagedAltitude.Get() < kLevelChangeBand &&
                 InputManagedNextTopOfDescentIn.Get() > kTopOfDescentNear && vertical != kVerticalSpeedManaged &&
                 vertical != kVerticalDescentManaged)
            ArmedVerticalMode = kVerticalSpeedManaged;
        else if (!In(vertical, kVerticalDescentManaged, kVerticalSpeedManaged))
            ArmedVerticalMode = kVerticalDescentManaged;
    }
    else if (vertical != kVerticalStepManaged)
    {
        const bool climb_armed = ArmedVerticalMode == kVerticalClimbManaged || ArmedVerticalMode == kVerticalClimb;
        if (vertical == kVerticalTakeoff && climb_armed && !BelowFortyFeet)
        {
            ActiveVerticalMode = kVerticalClimbManaged;
            RequestFlightPhase(kPhaseClimb);
            if (HasAutomaticAltitudeArm)
                ArmedVerticalMode = kVerticalAltitudeCapture;
        }
        else if (vertical == kVerticalTakeoff && BelowFortyFeet)
        {
            // Before take-off the climb is armed by the take-off itself.
        }
        else if (vertical == kVerticalClimbManaged)
            ArmedVerticalMode = kVerticalAltitudeCapture;
        else
            ArmedVerticalMode = kVerticalClimbManaged;
    }
    UpdateAltitudeConstraint();
    if (ActiveTimeSelectedVerticalSpeed < kAlwaysShown)
        SelectedVerticalSpeedTimer = 0.0;
}

// ---- speed ----

uint32 autopilot_advanced::ManagedSpeedThrottleMode() const
{
    const uint32 v = ActiveVerticalMode;
    if (Any(v, {kVerticalClimb, kVerticalClimbExpedite, kVerticalTakeoff, kVerticalClimbManaged, kVerticalStepManaged}))
        return kThrottleClimb;
    if (Any(v, {kVerticalDescent, kVerticalDescentExpedite, kVerticalFlare, kVerticalRollout}))
        return kThrottleIdle;
    if (Any(v, {kVerticalDescentManaged, kVerticalPathManaged, kVerticalPathIdle}))
        return kThrottleDescent;
    return kThrottleSpeed;
}

void autopilot_advanced::EngageManagedSpeed()
{
    UpdateTargetAirspeed();
    const int32 phase = zvmath::TruncateInt32(InputFlightPhase.Get());
    const uint32 vertical = ActiveVerticalMode;
    const bool managed_modes = In(vertical, kVerticalClimbExpedite, kVerticalTakeoff) ||
                               In(vertical, kVerticalFinal, kVerticalRollout);
    if (!RouteAvailable && !BelowFortyFeet && phase != kPhaseApproach && !managed_modes)
    {
        UseSpeedManaged = false;
        TargetAirspeed = UseMachNumber ? MachToAirspeed(SelectedMachNumber) : SelectedAirspeed;
        return;
    }
    const float64 managed = InputManagedAirspeed.Get();
    if (!(managed > 0.01))
        return;
    if (VerticalNavigationActive && (RadarHeight < kFourHundredFeet || InputAccelerationAltitude.Get() > Altitude))
    {
        SelectedAirspeed = TargetAirspeed = InitialClimbSpeed;
        SelectedSpeedTimer = ActiveTimeSelectedSpeed;
        UseSpeedManaged = false;
    }
    else if (VerticalNavigationActive || FlightDirectorOn || phase == kPhaseApproach || phase == kPhaseGoAround)
    {
        TargetAirspeed = managed;
        if (ActiveTimeSelectedSpeed < kAlwaysShown)
            SelectedSpeedTimer = UseSpeedManaged ? 0.0 : 0.4;
        UseSpeedManaged = true;
    }
    if (BelowFortyFeet)
        UseMachNumber = false;
    if ((AutoThrottleEngaged || AutoThrottleMode == kThrottleArm) && !BelowFortyFeet)
    {
        AutoThrottleEngaged = true;
        SetAutoThrottleMode(ManagedSpeedThrottleMode());
    }
}

void autopilot_advanced::EngageSelectedSpeed()
{
    const uint32 vertical = ActiveVerticalMode;
    if (VerticalNavigationActive && UseSpeedManaged)
    {
        if (Any(vertical, {kVerticalClimbManaged, kVerticalDescentManaged, kVerticalPathIdle}))
            return;
        if (vertical == kVerticalPathManaged || vertical == kVerticalSpeedManaged)
        {
            SetAutoThrottleMode(kThrottleSpeed);
            return;
        }
        if (ArmedApproachMode != kVerticalPathManaged)
            VerticalNavigationActive = false;
        UseSpeedManaged = false;
        if (SelectedSpeedTimer < 0.0 && ActiveTimeSelectedSpeed < kAlwaysShown)
            SelectedAirspeed = TargetAirspeed = std::fmax(InputManagedAirspeed.Get(), InputMinimumManagedSpeed.Get());
        SelectedSpeedTimer = ActiveTimeSelectedSpeed;
    }
    else
    {
        if (ActiveTimeSelectedSpeed < kAlwaysShown)
        {
            if (HasAlwaysSynchronizeOnSpeedMode || (UseSpeedManaged && SelectedSpeedTimer < 0.0))
            {
                SynchronizeSpeed(0.0);
                TargetAirspeedFiltered = TargetAirspeed;
            }
            SelectedSpeedTimer = ActiveTimeSelectedSpeed;
        }
        UseSpeedManaged = false;
    }

    if (HasAutoThrottle)
    {
        if (HasSpeedSetsAltitudeDuringTakeoff && ActiveVerticalMode == kVerticalTakeoff && !BelowFortyFeet)
        {
            SetPending(kEventRaiseAttention);
            ActiveVerticalMode = kVerticalClimb;
            ArmedVerticalMode = kVerticalAltitudeCapture;
        }
        const uint32 before = ActiveVerticalMode;
        if (before == kVerticalClimbExpedite || before == kVerticalDescentExpedite)
        {
            ActiveVerticalMode = before == kVerticalClimbExpedite ? kVerticalClimb : kVerticalDescent;
            SetPending(kEventModeReversionVerticalAltitudeChanged);
        }
        const bool left_managed = Any(before, {kVerticalClimbExpedite, kVerticalDescentExpedite, kVerticalStepManaged}) ||
                                  !In(before, kVerticalClimbManaged, kVerticalSpeedManaged);
        const bool armed_unmanaged =
            ArmedVerticalMode == kVerticalStepManaged || !In(ArmedVerticalMode, kVerticalClimbManaged, kVerticalSpeedManaged);
        if (left_managed && armed_unmanaged && ArmedApproachMode != kVerticalPathManaged)
            VerticalNavigationActive = false;
        if (!BelowFortyFeet && (AutoThrottleEngaged || AutoThrottleMode == kThrottleArm))
        {
            AutoThrottleEngaged = true;
            if (!HasAutoThrottleEngagesWithLever)
                LockThrottle();
            uint32 mode = kThrottleSpeed;
            if (Any(before, {kVerticalClimb, kVerticalClimbExpedite, kVerticalClimbManaged}))
                mode = kThrottleClimb;
            else if (before == kVerticalDescent)
                mode = kThrottleIdle;
            else if (before == kVerticalDescentExpedite || before == kVerticalDescentManaged)
                mode = kThrottleDescent;
            SetAutoThrottleMode(mode);
        }
    }
    else if (FlightDirectorOn)
    {
        // Without autothrust the elevator flies the speed.
        UseSpeedManaged = false;
        if (ArmedApproachMode != kVerticalPathManaged)
            VerticalNavigationActive = false;
        TargetAirspeed = SelectedAirspeed;
        ActiveVerticalMode = kVerticalAirspeed;
        if (HasAutomaticAltitudeArm)
            ArmedVerticalMode = kVerticalAltitudeCapture;
    }
}

// ---- selected values and speed targets ----

float64 autopilot_advanced::InterpolateProfile(const zvslist<zvvector2d>& profile, float64 altitude)
{
    if (profile.count <= 0)
        return 0.0;
    const zvvector2d* p = profile.items;
    if (!(altitude > p[0].x))
        return p[0].y;  // also for NaN
    if (altitude >= p[profile.count - 1].x)
        return p[profile.count - 1].y;
    for (int64 i = 0; i + 1 < profile.count; ++i)
        if (p[i].x <= altitude && altitude <= p[i + 1].x)
        {
            const float64 span = p[i + 1].x - p[i].x;
            return span > 0.0 ? p[i].y + (p[i + 1].y - p[i].y) * (altitude - p[i].x) / span : p[i].y;
        }
    return 0.0;
}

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
        if (ArmedVerticalMode == kVerticalAltitudeCapture)
            ArmedVerticalMode = kVerticalAltitudeConstraintCapture;
        return;
    }
    ConstrainedAltitude = SelectedAltitude;
    if (ArmedVerticalMode == kVerticalAltitudeConstraintCapture)
        ArmedVerticalMode = kVerticalAltitudeCapture;
    if (ActiveVerticalMode == kVerticalAltitudeConstraint)
        ActiveVerticalMode = kVerticalAltitude;
}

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
        SelectedAirspeed = preselected;
        preselected = 0.0;
    }
    else if (phase >= kPhaseDescent && phase <= kPhaseDone)
        PreselectedClimbSpeed = PreselectedCruiseSpeed = 0.0;
}

void autopilot_advanced::UpdateTargetAirspeed()
{
    const uint32 vertical = ActiveVerticalMode;
    const int32 phase = zvmath::TruncateInt32(InputFlightPhase.Get());
    const bool profile_modes = HasFlightLevelChangeProfiles && (vertical == kVerticalClimb || vertical == kVerticalDescent);
    if (!RouteAvailable && !BelowFortyFeet && !In(vertical, kVerticalClimbExpedite, kVerticalTakeoff) &&
        !In(vertical, kVerticalFinal, kVerticalRollout) && !profile_modes && ActiveLateralMode != kLateralGoAroundTrack &&
        phase != kPhaseApproach && phase != kPhaseGoAround)
    {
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
        if (m > kMachPresent && m <= v)
            v = m;  // the Mach target limits the airspeed
    }
    TargetAirspeed = v;
}
