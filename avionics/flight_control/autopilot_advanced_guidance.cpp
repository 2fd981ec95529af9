// The guidance update of the advanced autopilot, run inside the event step: the lateral captures and
// reversions, the vertical captures with take-off and go-around by the levers, the managed vertical
// modes and managed speed, the thrust-lever logic, the autoland sequence, the minimum-height
// disconnect and the retard at the flare.
#include "avionics/flight_control/autopilot_advanced.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"

#include <cmath>

namespace
{
using ap = autopilot_advanced;

// Selection window used only while the autopilot is engaged in heading or track mode and the
// reference moved less than a half turn since the last step; otherwise the window is a half turn.
constexpr float64 kWideHeadingWindow = 6.265732014659643;  // 359 deg
constexpr float64 kGroundHeight = 3.048;                   // 10 ft
constexpr float64 kLevelBank = 0.05;
constexpr float64 kReceived = 0.01;                        // a weaker signal counts as not received
// Minimum deviation signal strength before an armed radio mode may capture; the next four are the
// centred, steady, on-track and wings-level limits that complete a beam capture.
constexpr float64 kCaptureStrength = 0.5;
constexpr float64 kCaptureDeviation = 0.1;
constexpr float64 kCaptureDeviationRate = 0.02;
constexpr float64 kCaptureTrackError = 0.03;
constexpr float64 kCaptureBank = 0.07;
// A capture may start within this deviation if the computed time to centre is under kTimeToCentre
// seconds.
constexpr float64 kCaptureRange = 1.9;
constexpr float64 kTimeToCentre = 30.0;
// Deviation, deviation-rate and track-error limit under which the aircraft counts as already on
// the beam.
constexpr float64 kAligned = 0.05;
constexpr float64 kOnCourse = 0.1;
// Tolerance on the intercept-track error, so a capture triggers slightly before the predicted
// track crosses the joining track.
constexpr float64 kInterceptMargin = 0.01;
// Seconds ahead at which the current turn rate is projected onto the track.
constexpr float64 kPredictionTime = 3.0;
// A managed leg is abandoned only beyond this cross-track distance and while the deviation is
// still growing.
constexpr float64 kCrossTrackLimit = 4630.0;               // 2.5 NM
// Radar height above which altitude captures and the managed climb may take over from take-off.
constexpr float64 kFourHundredFeet = 121.92;
// A held target within this of the cruise altitude becomes the cruise hold.
constexpr float64 kCruiseLevel = 1.524;                    // 5 ft
// Capture completes once the altitude is within this of the target.
constexpr float64 kCaptureDone = 6.096;                    // 20 ft
// Tolerance for matching a target to the constraint, and for the cruise phase at capture end.
constexpr float64 kConstraintNear = 13.716;                // 45 ft
// Capture starts once vertical speed passes 0.11 times the remaining height less kCaptureLead
// seconds of climb; with 100 m to go at 10 m/s the threshold is 0.11 * (100 - 50) = 5.5 m/s, so
// capture starts.
constexpr float64 kCaptureSlope = 0.11;
constexpr float64 kCaptureLead = 5.0;                      // seconds of climb taken off the remaining height
// Glide-slope deviation within which the capture completes; the next value is the wider window for
// arming it.
constexpr float64 kGlideSlopeNear = 0.25;
constexpr float64 kGlideSlopeArm = 0.5;
// The capture completes when vertical speed lies within kGlideSlopeClimbBand of -kThreeDegreePath
// * (speed + 1); at 70 m/s that centre is about -3.72 m/s.
constexpr float64 kThreeDegreePath = 0.05241;
constexpr float64 kGlideSlopeClimbBand = 1.016;
// Bands around the managed path within which the final approach mode may engage.
constexpr float64 kFinalLateralBand = 2778.0;             // 1.5 NM
constexpr float64 kFinalVerticalBand = 45.72;             // 150 ft
// A selected vertical speed or path angle larger than these counts as actively joining the final
// path.
constexpr float64 kSelectedVerticalSpeedNear = 0.1016;
constexpr float64 kSelectedPathAngleNear = 0.003490658503988659;  // 0.2 deg
// Levers count as at a thrust detent when within this of the detent value; below kLeverIdle they
// are treated as idle.
constexpr float64 kLeverMargin = 0.001;
constexpr float64 kLeverIdle = 0.05;
// Slats or flaps beyond this count as configured for take-off or go-around.
constexpr float64 kFlapsOut = 0.01;
// On the ground, levers engage take-off only after kGroundTimeLimit and trigger a go-around only
// between kGroundTimeStart and that limit.
constexpr float64 kGroundTimeLimit = 30.0;
constexpr float64 kGroundTimeStart = 0.01;
// Upper margin over InitialClimbSpeed for the speed held while take-off mode runs with vertical
// navigation.
constexpr float64 kTakeoffSpeedMargin = 12.861111111111112;  // 25 kt
// Managed gradients below this, with a managed speed range present, select the idle path and idle
// or descent thrust.
constexpr float64 kIdleGradient = 0.04920907127429806;
// Gradients within this of zero count as a flat profile.
constexpr float64 kFlatGradient = 0.001;
// Height bands around the selected altitude and profile used to join, hold or leave the managed
// path.
constexpr float64 kPathNear = 30.48;                        // 100 ft
constexpr float64 kPathLevel = 15.24;                       // 50 ft
// Heights above the profile at which a non-navigation managed descent starts (near) and flies idle
// descent instead of the path (far).
constexpr float64 kDescentNear = 6.096;
constexpr float64 kDescentFar = 30.48;
constexpr float64 kDescentJoin = 60.96;                     // 200 ft
constexpr float64 kPathFar = 152.4;                         // 500 ft
// Speed margins around the managed range and target airspeed that switch between path and speed
// modes.
constexpr float64 kOneKnot = 0.5144444444444445;
constexpr float64 kFourteenKnots = 7.202222222222223;
constexpr float64 kSixteenKnots = 8.231111111111112;
// 1000 ft/min, as the vertical law flies the managed descent and step climb.
constexpr float64 kManagedVerticalSpeed = 5.08;
// Radar heights that arm the rollout and flare, start the flare, and activate the armed rollout
// lateral mode.
constexpr float64 kRolloutArmHeight = 457.2;                // 1500 ft
constexpr float64 kFlareHeight = 15.24;                     // 50 ft
constexpr float64 kTouchdownHeight = 0.9144;                // 3 ft
// Below this radar height with the autopilot engaged, only a landing mode on an autoland-capable
// aircraft keeps the modes.
constexpr float64 kMinimumHeight = 15.24;
using namespace autopilot_advanced_numbers;

float64 Abs(float64 x) { return std::fabs(x); }

// Brings an angle difference into the half turn either side of zero, so a track of 359 deg against
// a course of 1 deg reads as a small negative error.
float64 WrapHalfTurn(float64 angle) { return zvmath::Wrap(angle, -zvmath::kPi, zvmath::kPi); }

// A timer restarts from zero whenever its selection has a finite shown time.
void StartTimer(float64& timer, float64 active_time)
{
    // Times at or above kAlwaysShown mean the selection stays displayed, so its timer is left as
    // it is.
    if (active_time < ap::kAlwaysShown)
        timer = 0.0;
}

void StartSpeedTimer(ap& a)
{
    // Managed speed restarts the timer from zero; selected speed starts it at 0.4 instead.
    if (a.ActiveTimeSelectedSpeed < ap::kAlwaysShown)
        a.SelectedSpeedTimer = a.UseSpeedManaged ? 0.0 : 0.4;
}

// A phase set directly, past the preselected speeds, which it clears.
void SetPhase(ap& a, int32 phase)
{
    // Writes the pending phase directly instead of through RequestFlightPhase, so the preselected
    // climb and cruise speeds are dropped as well.
    a.PendingFlightPhase = phase;
    a.PreselectedClimbSpeed = a.PreselectedCruiseSpeed = 0.0;
}

void AutoArm(ap& a)
{
    // Replaces whatever vertical mode was armed: altitude capture if automatic arming is fitted,
    // otherwise nothing.
    a.ArmedVerticalMode = a.HasAutomaticAltitudeArm ? ap::kVerticalAltitudeCapture : ap::kVerticalOff;
}

void ThrottleIfEngaged(ap& a, uint32 mode)
{
    if (a.AutoThrottleEngaged)
        a.SetAutoThrottleMode(mode);
}

// The managed modes may also wake an armed autothrottle that the levers do not engage.
void ThrottleIfAble(ap& a, uint32 mode)
{
    // Needs an autothrottle; it then sets the mode if already engaged, or if armed and not waiting
    // for the levers to engage it.
    if (a.HasAutoThrottle &&
        (a.AutoThrottleEngaged || (a.AutoThrottleMode == ap::kThrottleArm && !a.HasAutoThrottleEngagesWithLever)))
        a.SetAutoThrottleMode(mode);
}

// The phase input is truncated to an integer phase number.
int32 FlightPhase(const ap& a) { return zvmath::TruncateInt32(a.InputFlightPhase.Get()); }

bool RadioLateralMode(uint32 mode)
{
    // VOR navigation counts as a radio mode, so it is dropped with the localizer modes on signal
    // loss or a managed navigation source.
    return mode == ap::kLateralLocalizerCapture || mode == ap::kLateralLocalizer ||
           mode == ap::kLateralBackCourseCapture || mode == ap::kLateralBackCourse ||
           mode == ap::kLateralNavigationVor;
}

bool ManagedLateralMode(uint32 mode)
{
    return mode == ap::kLateralNavigationManaged || mode == ap::kLateralNavigationApproach;
}

bool PathMode(uint32 mode) { return mode == ap::kVerticalPathManaged || mode == ap::kVerticalPathIdle; }

// An approach mode lost for want of its signal: the armed approach goes first, else the flown one.
void DropApproach(ap& a)
{
    // Only one thing is dropped per call: an armed approach is cleared and the active vertical
    // mode kept.
    if (a.ArmedApproachMode != ap::kVerticalOff)
    {
        a.ArmedApproachMode = ap::kVerticalOff;
        return;
    }
    const uint32 v = a.ActiveVerticalMode;
    // Only the approach vertical modes are cut and reported; any other active vertical mode is
    // left flying.
    if (v == ap::kVerticalFinal || v == ap::kVerticalGlideSlope || v == ap::kVerticalGlideSlopeCapture)
    {
        a.ActiveVerticalMode = ap::kVerticalOff;
        a.Pending[ap::kEventModeReversionVerticalNavigationLost] = true;
    }
}

// The idle path with DES thrust, or the speed-holding path.
void EnterPath(ap& a, bool idle)
{
    // The path mode and its thrust are set together, so the autothrottle always matches the path
    // variant.
    a.ActiveVerticalMode = idle ? ap::kVerticalPathIdle : ap::kVerticalPathManaged;
    ThrottleIfAble(a, idle ? ap::kThrottleDescent : ap::kThrottleSpeed);
}

// Armed managed modes becoming active; not while a constraint is being captured or held.
void ActivateArmedManaged(ap& a, uint32 start, float64 dz, bool idle)
{
    // The start mode is the one held on entry to ManagedVertical, so a capture begun earlier in
    // this step still blocks activation.
    if (start == ap::kVerticalAltitudeConstraint || start == ap::kVerticalAltitudeConstraintCapture)
        return;
    const uint32 armed = a.ArmedVerticalMode;
    const float64 acceleration = a.InputAccelerationAltitude.Get();
    const bool above_reduction = a.Altitude > a.InputThrustReductionAltitude.Get();
    // An armed managed climb is never activated while the go-around track is flown.
    if (armed == ap::kVerticalClimbManaged && a.ActiveLateralMode != ap::kLateralGoAroundTrack)
    {
        // With vertical navigation, above 400 ft and below the acceleration altitude the climb
        // engages without requesting the climb phase, and climb thrust only comes above the
        // thrust-reduction altitude.
        if (a.VerticalNavigationActive && a.RadarHeight > kFourHundredFeet && a.Altitude < acceleration)
        {
            a.ActiveVerticalMode = ap::kVerticalClimbManaged;
            AutoArm(a);
            a.UseSpeedManaged = true;
            StartSpeedTimer(a);
            if (above_reduction)
                ThrottleIfAble(a, ap::kThrottleClimb);
        }
        else if (a.Altitude > acceleration || start != ap::kVerticalTakeoff)
        {
            // Past the acceleration altitude, or from any mode but take-off, the climb engages
            // with the climb phase; without vertical navigation climb thrust is set at once.
            a.ActiveVerticalMode = ap::kVerticalClimbManaged;
            a.RequestFlightPhase(kPhaseClimb);
            AutoArm(a);
            if (a.VerticalNavigationActive)
            {
                a.UseSpeedManaged = true;
                StartSpeedTimer(a);
                if (above_reduction)
                    ThrottleIfAble(a, ap::kThrottleClimb);
            }
            else
                ThrottleIfAble(a, ap::kThrottleClimb);
        }
    }
    else if (armed == ap::kVerticalDescentManaged)
    {
        // With vertical navigation the managed descent engages at once with managed speed and idle
        // thrust.
        if (a.VerticalNavigationActive)
        {
            a.UseSpeedManaged = true;
            StartSpeedTimer(a);
            a.ActiveVerticalMode = ap::kVerticalDescentManaged;
            SetPhase(a, kPhaseDescent);
            AutoArm(a);
            ThrottleIfAble(a, ap::kThrottleIdle);
        }
        else if (a.InputManagedNextTopOfDescentIn.Get() < 0.0 || dz > kDescentNear)
        {
            // Without it, the descent starts once the top of descent lies behind or the aircraft
            // is more than kDescentNear above the profile; at 20 m above the path is flown, at 40
            // m the idle descent.
            SetPhase(a, kPhaseDescent);
            AutoArm(a);
            if (dz > kDescentFar)
            {
                a.ActiveVerticalMode = ap::kVerticalDescentManaged;
                ThrottleIfAble(a, ap::kThrottleIdle);
            }
            else
                EnterPath(a, idle);
        }
    }
    else if (armed == ap::kVerticalPathManaged && Abs(dz) < kPathLevel)
    {
        // An armed path engages only within kPathLevel of the profile, so the aircraft joins close
        // to it.
        SetPhase(a, kPhaseDescent);
        AutoArm(a);
        EnterPath(a, idle);
    }
    else if ((armed == ap::kVerticalSpeedManaged || armed == ap::kVerticalStepManaged) && a.ActiveVerticalMode != armed)
    {
        // Entered only if not already active, so the target vertical speed and thrust are not
        // reset every step.
        a.ActiveVerticalMode = armed;
        if (armed == ap::kVerticalSpeedManaged)
        {
            SetPhase(a, kPhaseDescent);
            // The managed speed mode descends at the fixed managed rate; the step mode climbs at
            // the same rate.
            a.TargetVerticalSpeed = -kManagedVerticalSpeed;
        }
        else
        {
            a.RequestFlightPhase(kPhaseClimb);
            a.TargetVerticalSpeed = kManagedVerticalSpeed;
        }
        AutoArm(a);
        ThrottleIfAble(a, armed == ap::kVerticalSpeedManaged ? ap::kThrottleSpeed : ap::kThrottleClimb);
    }
}

// The managed climb, descent, path and step modes, driven by the flight management's profile.
void ManagedVertical(ap& a, float64 vz)
{
    const float64 gradient = a.InputManagedVerticalGradient.Get();
    const float64 airspeed = a.InputAirspeed.Get();
    const float64 managed = a.InputManagedAirspeed.Get();
    const float64 upper = managed + a.InputManagedAirspeedUpper.Get();
    const float64 lower = managed + a.InputManagedAirspeedLower.Get();
    const float64 profile = a.InputManagedAltitude.Get();
    const float64 dz = a.Altitude - profile;
    // Idle variants apply only when a managed speed range exists and the profile descends more
    // steeply than kIdleGradient.
    const bool idle = a.HasManagedSpeedRange && gradient < kIdleGradient;
    const uint32 start = a.ActiveVerticalMode;

    // The path turning away from the selected altitude, or a flat profile at it.
    const bool near_selected = Abs(a.Altitude - a.SelectedAltitude) < kPathNear;
    // In a path mode with a sloping profile the path is ended near the selected altitude;
    // otherwise a flat profile at the selected and cruise altitudes, with advanced vertical
    // navigation, turns an altitude hold into the path.
    if (PathMode(start) && (gradient < -kFlatGradient || gradient > kFlatGradient))
    {
        // A descending profile keeps a constraint capture that is already armed; any other case
        // arms the selected altitude capture.
        if (gradient > kFlatGradient || a.ArmedVerticalMode != ap::kVerticalAltitudeConstraintCapture)
            a.ArmedVerticalMode = ap::kVerticalAltitudeCapture;
        if (near_selected)
            a.ActiveVerticalMode = ap::kVerticalAltitudeCapture;
        // A descending profile while below the selected altitude holds the present altitude
        // instead.
        if (gradient < -kFlatGradient && a.Altitude < a.SelectedAltitude)
        {
            a.AltitudeTarget = a.Altitude;
            a.ActiveVerticalMode = ap::kVerticalAltitude;
            a.ArmedVerticalMode = ap::kVerticalOff;
        }
        // Leaving the path drops vertical navigation unless it may also run with altitude hold.
        if (a.ActiveVerticalMode != start && !a.HasVerticalNavigationAltitudeHold)
            a.VerticalNavigationActive = false;
    }
    else if (Abs(gradient) < kFlatGradient &&
             (start == ap::kVerticalAltitude || start == ap::kVerticalAltitudeCapture) &&
             a.HasAdvancedVerticalNavigation && a.VerticalNavigationActive &&
             Abs(a.Altitude - a.SelectedAltitude) < kPathLevel &&
             Abs(a.InputCruiseAltitude.Get() - a.SelectedAltitude) < kPathLevel &&
             !a.HasManagedAltitudeRequiresNavigation)
        a.ActiveVerticalMode = ap::kVerticalPathManaged;

    // Runs after the checks above, so it sees any mode they set but judges the constraint block by
    // the mode held at entry.
    ActivateArmedManaged(a, start, dz, idle);

    // The path: joined, left above or below, or given up for speed.
    if (!a.HasAdvancedVerticalNavigation)
    {
        // Without advanced vertical navigation only an armed path is joined, within kPathLevel,
        // and with selected speed; the switching below is skipped.
        if (a.ArmedApproachMode == ap::kVerticalPathManaged && Abs(dz) < kPathLevel)
        {
            a.ActiveVerticalMode = ap::kVerticalPathManaged;
            SetPhase(a, kPhaseDescent);
            if (a.HasAutomaticAltitudeArm)
                a.ArmedVerticalMode = ap::kVerticalAltitudeCapture;
            a.UseSpeedManaged = false;
            ThrottleIfAble(a, ap::kThrottleSpeed);
        }
        return;
    }
    switch (a.ActiveVerticalMode)
    {
    case ap::kVerticalSpeedManaged:
        // Leaves speed mode for the path when dz - 5 s of vertical speed exceeds -kDescentNear; at
        // 20 m below descending at 3 m/s, -20 + 15 = -5 passes, provided the aircraft is below
        // cruise and the profile descends.
        if (dz - kCaptureLead * vz > -kDescentNear && a.Altitude < a.InputCruiseAltitude.Get() - kPathLevel &&
            gradient < -kFlatGradient)
            EnterPath(a, idle);
        break;
    case ap::kVerticalDescentManaged:
    {
        // Height above the profile projected kCaptureLead seconds ahead; at 40 m above descending
        // at 5 m/s it is 15 m, under kPathNear.
        const float64 e = dz + kCaptureLead * vz;
        const bool near = !a.VerticalNavigationActive || Abs(dz) < kDescentJoin;
        // Without a speed range the path is joined only when slower than the target plus 14 kt and
        // near the profile, or whenever vertical navigation is off.
        const bool slow_enough = airspeed < a.TargetAirspeed + kFourteenKnots && near && !a.HasManagedSpeedRange;
        // With an idle range the path is joined below the range's upper end less a knot, or up to
        // a knot above it once the projection is under the profile.
        const bool in_band = idle && (airspeed < upper - kOneKnot || (e < 0.0 && airspeed < upper + kOneKnot));
        if (e < kPathNear && (slow_enough || in_band))
            EnterPath(a, idle);
        break;
    }
    case ap::kVerticalPathIdle:
        // The idle path gives way to idle descent when far above the profile or fast, to speed
        // mode when far below or slow, and to the speed-holding path when idle no longer applies.
        if (dz > kPathFar || (idle && airspeed > upper + kOneKnot))
        {
            a.ActiveVerticalMode = ap::kVerticalDescentManaged;
            ThrottleIfAble(a, ap::kThrottleDescent);
        }
        else if (dz < -kPathFar || (idle && airspeed < lower - kOneKnot))
        {
            a.ActiveVerticalMode = ap::kVerticalSpeedManaged;
            ThrottleIfAble(a, ap::kThrottleSpeed);
        }
        else if (!idle)
            EnterPath(a, false);
        break;
    case ap::kVerticalPathManaged:
        // The speed-holding path becomes a descent only when faster than target by 16 kt with the
        // selected altitude at least kPathLevel lower.
        if (!idle && airspeed > a.TargetAirspeed + kSixteenKnots && a.SelectedAltitude < a.Altitude - kPathLevel)
        {
            a.ActiveVerticalMode = ap::kVerticalDescentManaged;
            ThrottleIfAble(a, ap::kThrottleDescent);
        }
        break;
    default:
        break;
    }
}
}  // namespace

void autopilot_advanced::UpdateGuidance()
{
    // Lateral runs first, so the glide-slope arming and the landing logic see the lateral modes
    // captured in this step; the retard runs last on the final modes.
    UpdateLateralGuidance();
    UpdateVerticalGuidance();
    UpdateThrottleLevers();
    UpdateLanding();
    RetardThrottle();
}

// ---- lateral ----

void autopilot_advanced::UpdateLateralGuidance()
{
    const motion m = Sense();
    KeepSelectedHeadingNear(m);

    // GroundTime is zeroed whenever the aircraft is above 40 ft and above kGroundHeight; the lever
    // logic compares it against kGroundTimeStart and kGroundTimeLimit.
    if (!BelowFortyFeet && RadarHeight > kGroundHeight)
        GroundTime = 0.0;

    // Updated here so the vertical and lever logic later in the step read the current lever
    // position.
    UpdateThrottleLeverPosition();

    ControlWheelSteering = InputTouchControlSteering.Get() > 0.5;

    // The wings-level mode becomes heading hold on the present heading once the bank sine falls
    // under kLevelBank above 40 ft.
    if (ActiveLateralMode == kLateralLevel && !BelowFortyFeet && Abs(m.sin_bank) < kLevelBank)
    {
        HoldHeading = InputHeading.Get();
        ActiveLateralMode = kLateralHold;
    }

    FollowNavigationSource();

    const float64 d = InputCourseDeviation.Get();
    const float64 c = InputCourseSelected.Get();
    // Reciprocal of the selected course, kept in the range 0 to a full turn.
    const float64 back_course = zvmath::Wrap(c + zvmath::kPi, 0.0, zvmath::kTwoPi);
    // Twice the gap between the raw deviation and its filtered value, used as the deviation rate.
    const float64 rate = 2.0 * (d - CourseDeviationFiltered);
    // Completion runs before the capture, so a beam captured this step completes at the earliest
    // on the next one.
    CompleteBeamCapture(m, d, c, back_course, rate);
    CaptureArmedRadioMode(m, d, c, back_course, rate);
    DropLostRadioMode();
    MonitorManagedNavigation();
    UpdateRunwayModes();
}

void autopilot_advanced::KeepSelectedHeadingNear(const motion& m)
{
    // A selection made up to 359 deg away keeps its turn direction while the autopilot turns.
    const float64 reference = UseTrack ? m.magnetic_track : InputHeading.Get();
    const bool selecting = ActiveLateralMode == kLateralHeading || ActiveLateralMode == kLateralTrack;
    // E.g. a selection of 6.3 rad against a reference of 0.1 rad stays as it is inside the wide
    // window, but the half-turn window moves it to about 0.017 rad.
    const float64 window = AutopilotEngaged && selecting && Abs(reference - PreviousHeading) < zvmath::kPi
                               ? kWideHeadingWindow
                               : zvmath::kPi;
    if (SelectedHeading >= reference + window)
        SelectedHeading -= zvmath::kTwoPi;
    else if (SelectedHeading <= reference - window)
        SelectedHeading += zvmath::kTwoPi;
    // Stored so the next step can tell a steady turn from a jump across the wrap.
    PreviousHeading = reference;
}

void autopilot_advanced::FollowNavigationSource()
{
    // The navigation source decides which of the radio and managed modes may stay.
    if (!HasNavigationSourceSelection)
    {
        // Without source selection, a shown ILS approach turns the managed approach into localizer
        // and glide-slope captures and reverts the final mode.
        if (ApproachType == kApproachIls && OutputApproach() == 1.0)
        {
            if (ActiveLateralMode == kLateralNavigationApproach)
            {
                ActiveLateralMode = kLateralNavigationManaged;
                ArmedLateralMode = kLateralLocalizerCapture;
                ArmedApproachMode = kVerticalGlideSlopeCapture;
            }
            else if (ArmedLateralMode == kLateralNavigationApproach)
            {
                ArmedLateralMode = kLateralLocalizerCapture;
                ArmedApproachMode = kVerticalGlideSlopeCapture;
            }
            if (ActiveVerticalMode == kVerticalFinal)
            {
                RevertVerticalMode();
                SetPending(kEventModeReversionVerticalNavigationLost);
            }
        }
    }
    else if (!(InputNavigationSourceIsFMC.Get() > 0.5))
    {
        // With a source other than the flight management computer, active managed modes are cut
        // and armed ones disarmed.
        if (ManagedLateralMode(ActiveLateralMode))
        {
            ActiveLateralMode = ArmedLateralMode = kLateralOff;
            DropApproach(*this);
        }
        else if (ManagedLateralMode(ArmedLateralMode))
        {
            ArmedLateralMode = kLateralOff;
            ArmedApproachMode = kVerticalOff;
        }
        // An armed path is disarmed, otherwise the active vertical mode is cut.
        if (VerticalNavigationActive || ActiveVerticalMode == kVerticalPathManaged)
        {
            if (ArmedApproachMode == kVerticalPathManaged)
                ArmedApproachMode = kVerticalOff;
            else
                ActiveVerticalMode = kVerticalOff;
        }
        VerticalNavigationActive = false;
    }
    else if (RadioLateralMode(ActiveLateralMode))
    {
        // With the flight management computer as source, radio modes are dropped instead.
        ActiveLateralMode = ArmedLateralMode = kLateralOff;
        DropApproach(*this);
    }
    else if (ArmedLateralMode == kLateralLocalizerCapture || ArmedLateralMode == kLateralBackCourseCapture ||
             ArmedLateralMode == kLateralNavigationVor)
    {
        ArmedLateralMode = kLateralOff;
        ArmedApproachMode = kVerticalOff;
    }
}

void autopilot_advanced::CompleteBeamCapture(const motion& m, float64 d, float64 c, float64 back_course,
                                              float64 rate)
{
    // Capture complete: centred, steady, on the beam's track and wings level.
    if (ActiveLateralMode == kLateralLocalizerCapture || ActiveLateralMode == kLateralBackCourseCapture)
    {
        const bool back = ActiveLateralMode == kLateralBackCourseCapture;
        // Back course flies the reciprocal with the deviation sign reversed.
        const float64 sigma = back ? -1.0 : 1.0;
        const float64 course = back ? back_course : c;
        const float64 e =
            WrapHalfTurn(m.magnetic_track - (sigma * zvmath::ClampNaNToLow(0.5 * d, -0.4, 0.4) + course));
        // All four conditions must hold in the same step; otherwise the capture mode stays.
        if (Abs(d) < kCaptureDeviation && Abs(rate) < kCaptureDeviationRate && Abs(e) < kCaptureTrackError &&
            Abs(m.sin_bank) < kCaptureBank)
        {
            ArmedLateralMode = kLateralOff;
            ActiveLateralMode = back ? kLateralBackCourse : kLateralLocalizer;
        }
    }
}

void autopilot_advanced::CaptureArmedRadioMode(const motion& m, float64 d, float64 c, float64 back_course,
                                                float64 rate)
{
    // Capture of an armed radio mode.
    const uint32 armed = ArmedLateralMode;
    // Needs the aircraft above 40 ft, a valid course and a signal stronger than kCaptureStrength.
    if ((armed == kLateralLocalizerCapture || armed == kLateralBackCourseCapture || armed == kLateralNavigationVor) &&
        !BelowFortyFeet && InputCourseValid.Get() > 0.5 && InputCourseDeviationStrength.Get() > kCaptureStrength)
    {
        const float64 front_error = WrapHalfTurn(m.magnetic_track - c);
        const float64 back_error = WrapHalfTurn(m.magnetic_track - back_course);
        const float64 selected_error = WrapHalfTurn(SelectedHeading - back_course);
        // With a deviation rate inside ±0.001 the time stays at 1000 s, so only the aligned case
        // counts as near; e.g. d = 1.0 and rate 0.05 give 20 s, under kTimeToCentre.
        float64 time_to_centre = 1000.0;
        if (rate > 0.001)
            time_to_centre = d / rate;
        else if (rate < -0.001)
            time_to_centre = -d / rate;
        // A reciprocal-track alignment only counts when back courses are fitted or a back-course
        // capture is armed.
        const bool back_allowed = HasLocalizerBackCourse || armed == kLateralBackCourseCapture;
        const bool aligned = Abs(front_error) < kOnCourse || (Abs(back_error) < kOnCourse && back_allowed);
        const bool near = (Abs(d) < kCaptureRange && time_to_centre < kTimeToCentre) || (Abs(d) < kAligned && aligned);
        if (near)
        {
            // The track three seconds ahead against the track that would join the beam.
            const float64 turn_rate =
                Body && aircraft_link ? zvvec3::Dot(Body->angular_velocity, aircraft_link->GetUpVector()) : 0.0;
            const float64 predicted = m.magnetic_track + kPredictionTime * turn_rate;
            const float64 front_intercept = WrapHalfTurn(CourseInterceptTrack(kLateralLocalizerCapture) - predicted);
            const float64 back_intercept = WrapHalfTurn(CourseInterceptTrack(kLateralBackCourseCapture) - predicted);
            const uint32 lateral = ActiveLateralMode;
            // Heading hold counts as a selected heading only if the selection lies near the back
            // course.
            const bool heading_selected = lateral == kLateralHeading || lateral == kLateralTrack ||
                                          (lateral == kLateralHold && Abs(selected_error) < MaximumBackCourseAngle);
            // The back-course geometry needs the track near the back course, unless a selected
            // heading away from it vetoes it where the selected heading decides.
            const bool back_geometry =
                Abs(back_error) < MaximumBackCourseAngle &&
                !(Abs(selected_error) >= MaximumBackCourseAngle && HasBackCourseUsesSelectedHeading && heading_selected);
            if ((HasLocalizerBackCourse && armed == kLateralLocalizerCapture && back_geometry) ||
                armed == kLateralBackCourseCapture)
            {
                // Triggers when the predicted track reaches the joining track from the side the
                // aircraft is on.
                if ((back_intercept < kInterceptMargin && back_error > 0.0) ||
                    (back_intercept > -kInterceptMargin && back_error < 0.0))
                {
                    // A localizer capture armed where back-course geometry holds becomes a
                    // back-course capture.
                    ActiveLateralMode = kLateralBackCourseCapture;
                    ArmedLateralMode = kLateralOff;
                    StartTimer(SelectedHeadingTimer, ActiveTimeSelectedHeading);
                    if (HasLocalizerHeadingSynchronization)
                        SelectedHeading = back_course;
                }
            }
            else if ((front_intercept < kInterceptMargin && front_error > 0.0) ||
                     (front_intercept > -kInterceptMargin && front_error < 0.0) ||
                     (Abs(rate) < kAligned && Abs(front_error) < kAligned && Abs(d) < kAligned))
            {
                // The armed mode itself goes active, and only this branch sets the approach phase.
                ActiveLateralMode = armed;
                ArmedLateralMode = kLateralOff;
                StartTimer(SelectedHeadingTimer, ActiveTimeSelectedHeading);
                if (HasLocalizerHeadingSynchronization)
                    SelectedHeading = c;
                SetPhase(*this, kPhaseApproach);
            }
        }
    }
}

void autopilot_advanced::DropLostRadioMode()
{
    // The radio signal lost.
    if (RadioLateralMode(ActiveLateralMode) && InputCourseDeviationStrength.Get() < kReceived)
    {
        DropApproach(*this);
        SetPending(kEventModeReversionLateral);
        ActiveLateralMode = ArmedLateralMode = kLateralOff;
    }
}

void autopilot_advanced::MonitorManagedNavigation()
{
    // Managed navigation: the leg intercepted, or the aircraft drifting ever further off it.
    const float64 cross_track = InputManagedLateralDeviation.Get();
    const float64 cross_speed = InputManagedLateralSpeed.Get();
    // An intercepted leg activates an armed managed mode above 40 ft and is not checked for drift.
    if (InputManagedLateralIntercepted.Get() > 0.5)
    {
        if (ManagedLateralMode(ArmedLateralMode) && !BelowFortyFeet)
        {
            ActiveLateralMode = ArmedLateralMode;
            ArmedLateralMode = kLateralOff;
        }
    }
    else if (ManagedLateralMode(ActiveLateralMode) && ((cross_track > kCrossTrackLimit && cross_speed > 0.0) ||
                                                       (cross_track < -kCrossTrackLimit && cross_speed < 0.0)))
    {
        SetPending(kEventModeReversionLateral);
        RevertLateralMode();
        const uint32 v = ActiveVerticalMode;
        // Altitude holds keep flying; only their armed mode is cleared.
        if (v == kVerticalAltitude || v == kVerticalAltitudeConstraint || v == kVerticalAltitudeConstraintCapture)
            ArmedVerticalMode = kVerticalOff;
        else if (In(v, kVerticalClimbManaged, kVerticalStepManaged) || In(v, kVerticalDescentManaged, kVerticalFinal))
        {
            // Managed vertical modes revert with a reported loss of vertical navigation; otherwise
            // an armed managed approach is disarmed.
            RevertVerticalMode();
            SetPending(kEventModeReversionVerticalNavigationLost);
            VerticalNavigationActive = false;
        }
        else if (ArmedApproachMode == kVerticalClimbManaged || ArmedApproachMode == kVerticalStepManaged ||
                 In(ArmedApproachMode, kVerticalDescentManaged, kVerticalFinal))
        {
            ArmedApproachMode = kVerticalOff;
            VerticalNavigationActive = false;
        }
    }
}

void autopilot_advanced::UpdateRunwayModes()
{
    // Runway modes: above 40 ft the runway track is held, or the armed mode takes over.
    if (ActiveLateralMode == kLateralRunway && !BelowFortyFeet)
    {
        // Above 40 ft the runway mode becomes runway track if nothing is armed, else clears so the
        // armed mode can take over.
        if (ArmedLateralMode == kLateralOff)
        {
            ActiveLateralMode = kLateralRunwayTrack;
            SynchronizeGoAroundTrack(0.0);
        }
        else
            ActiveLateralMode = kLateralOff;
    }
    else if (ActiveLateralMode == kLateralGoAroundTrack && BelowFortyFeet)
        SynchronizeGoAroundTrack(0.0);
}

// ---- vertical ----

void autopilot_advanced::UpdateVerticalGuidance()
{
    const motion m = Sense();
    vertical_guidance g;
    g.vz = m.vertical_speed;
    g.speed = std::sqrt(m.speed_squared);
    g.phase = FlightPhase(*this);
    g.cruise = InputCruiseAltitude.Get();
    // Cruise-phase changes are allowed only with a route and outside go-around and approach.
    g.cruise_phase_allowed = RouteAvailable && g.phase != kPhaseGoAround && g.phase != kPhaseApproach;
    const float64 vz = g.vz;

    // The order matters: capture completion precedes a new capture, and the lever modes run after
    // the captures so take-off mode can override them.
    LevelOffAtCruise(g);
    CompleteAltitudeCapture(g);
    CaptureSelectedAltitude(g);
    const float64 glide_strength = InputGlideSlopeStrength.Get();
    const float64 glide_deviation = InputGlideSlopeDeviation.Get();
    CaptureGlideSlopeOrFinal(g, glide_strength, glide_deviation);
    DropLostGlideSlope(glide_strength);
    TakeOffAndGoAroundByLevers(g);
    LeaveTakeoffMode(g);

    // Managed vertical runs only with a route above 40 ft, after the captures of this step.
    if (RouteAvailable && !BelowFortyFeet)
        ManagedVertical(*this, vz);

    // The managed speed lost.
    if (UseSpeedManaged && !HasFlightLevelChangeProfiles && InputManagedAirspeed.Get() < kReceived)
    {
        SynchronizeSpeed(0.0);
        EngageSelectedSpeed();
    }
}

void autopilot_advanced::LevelOffAtCruise(const vertical_guidance& g)
{
    const float64 cruise = g.cruise;
    const bool cruise_phase_allowed = g.cruise_phase_allowed;
    // The cruise level.
    if (ActiveVerticalMode == kVerticalAltitude || ActiveVerticalMode == kVerticalAltitudeConstraint)
    {
        // Cruise hold engages when the held target is no more than kCruiseLevel below cruise
        // altitude, or any amount above it.
        if (cruise - AltitudeTarget < kCruiseLevel && cruise_phase_allowed)
        {
            ActiveVerticalMode = kVerticalAltitudeCruise;
            // Also after AltitudeCruiseTime passes 120 in cruise hold, the hold becomes the soft
            // hold when fitted.
            AltitudeCruiseTime = 0.0;
            RequestFlightPhase(kPhaseCruise);
        }
    }
    else if (ActiveVerticalMode == kVerticalAltitudeCruise && AltitudeCruiseTime > 120.0 && HasSoftAltitudeHold)
        ActiveVerticalMode = kVerticalAltitudeSoft;
}

void autopilot_advanced::CompleteAltitudeCapture(const vertical_guidance& g)
{
    const float64 vz = g.vz;
    const int32 phase = g.phase;
    const float64 cruise = g.cruise;
    const bool cruise_phase_allowed = g.cruise_phase_allowed;
    // Capture complete; otherwise the managed level-off at the cruise altitude.
    if ((ActiveVerticalMode == kVerticalAltitudeCapture || ActiveVerticalMode == kVerticalAltitudeConstraintCapture) &&
        Abs(Altitude - AltitudeTarget) < kCaptureDone)
    {
        // The hold is a constraint only if the target matches both the stored and the input
        // constraint within kConstraintNear.
        const bool constraint = Abs(AltitudeTarget - ConstrainedAltitude) < kConstraintNear &&
                                Abs(AltitudeTarget - InputManagedAltitudeConstraint.Get()) < kConstraintNear;
        // A constraint hold keeps its armed mode so the climb or path can resume.
        if (!constraint)
            ArmedVerticalMode = kVerticalOff;
        ThrottleIfEngaged(*this, kThrottleSpeed);
        if (cruise - AltitudeTarget < kConstraintNear && cruise_phase_allowed)
        {
            AltitudeCruiseTime = 0.0;
            RequestFlightPhase(kPhaseCruise);
        }
        if (!HasAdvancedVerticalNavigation && !UseSpeedManaged)
            VerticalNavigationActive = false;
        ActiveVerticalMode = constraint ? kVerticalAltitudeConstraint : kVerticalAltitude;
        // The hold modes work on the geometric height.
        AltitudeTarget += BodyAltitude() - Altitude;
    }
    else if (HasAdvancedVerticalNavigation && VerticalNavigationActive &&
             (ActiveVerticalMode == kVerticalClimbManaged || ActiveVerticalMode == kVerticalDescentManaged))
    {
        // Managed climbs and descents level at cruise with the same capture slope as the altitude
        // capture, when the selected altitude is within kCaptureDone of cruise.
        const float64 k = kCaptureSlope * (cruise - Altitude - kCaptureLead * vz);
        const bool starts = (cruise <= Altitude && vz < k && ActiveVerticalMode == kVerticalDescentManaged) ||
                            (cruise > Altitude && vz > k && ActiveVerticalMode == kVerticalClimbManaged);
        if (starts && Abs(cruise - SelectedAltitude) < kCaptureDone)
        {
            ThrottleIfEngaged(*this, kThrottleSpeed);
            if (phase != kPhaseGoAround)
                RequestFlightPhase(kPhaseCruise);
            AltitudeTarget = cruise;
            // Ends in the path mode at cruise with nothing armed.
            ActiveVerticalMode = kVerticalPathManaged;
            ArmedVerticalMode = kVerticalOff;
        }
    }
}

void autopilot_advanced::CaptureSelectedAltitude(const vertical_guidance& g)
{
    const float64 vz = g.vz;
    const int32 phase = g.phase;
    // Capture of the selected altitude or of the constraint.
    const bool capture_armed =
        ArmedVerticalMode == kVerticalAltitudeCapture || ArmedVerticalMode == kVerticalAltitudeConstraintCapture;
    // Take-off mode may also capture, even without an armed capture, once above 400 ft.
    if ((capture_armed || ActiveVerticalMode == kVerticalTakeoff) && RadarHeight > kFourHundredFeet)
    {
        const auto reached = [&](float64 target) {
            // Positive threshold when climbing toward the target, negative when descending; with
            // 300 m to go at 10 m/s the threshold is 27.5 m/s and the capture waits.
            const float64 k = kCaptureSlope * (target - Altitude - kCaptureLead * vz);
            return target > Altitude ? vz > k : vz < k;
        };
        const bool selected = reached(SelectedAltitude);
        const bool constraint = ArmedVerticalMode == kVerticalAltitudeConstraintCapture && reached(ConstrainedAltitude);
        if (selected || constraint)
        {
            // A capture with the flight directors off switches both on, and activates them when
            // enabled.
            if (!FlightDirectorOn)
            {
                FlightDirectorSwitch0 = FlightDirectorSwitch1 = true;
                if (InputEnable.Get() > 0.5)
                {
                    FlightDirectorActive0 = FlightDirectorSwitch0;
                    FlightDirectorActive1 = FlightDirectorSwitch1;
                    UpdateEngagement();
                }
            }
            if (phase == kPhaseGoAround)
            {
                // In go-around the speed is the managed speed, not below its minimum; below the
                // acceleration altitude the present airspeed, clamped to its limits, is kept if
                // higher.
                const float64 managed = std::fmax(InputManagedAirspeed.Get(), InputMinimumManagedSpeed.Get());
                const float64 flown =
                    zvmath::ClampNaNToLow(InputAirspeed.Get(), InputMinimumSpeed.Get(), InputMaximumSpeed.Get());
                GoAroundSpeed = Altitude < InputAccelerationAltitude.Get() ? std::fmax(flown, managed) : managed;
            }
            ThrottleIfEngaged(*this, kThrottleSpeed);
            const uint32 v = ActiveVerticalMode;
            if (selected)
            {
                const bool managed_mode =
                    v == kVerticalClimbManaged || In(v, kVerticalAltitudeConstraint, kVerticalSpeedManaged);
                const bool path = ArmedApproachMode == kVerticalPathManaged ||
                                  (!HasAdvancedVerticalNavigation && v == kVerticalPathManaged);
                // Selected speed outside the managed modes ends vertical navigation.
                if (!UseSpeedManaged && !managed_mode)
                    VerticalNavigationActive = false;
                // Capturing with the path armed, or the basic path active, ends both vertical
                // navigation and managed speed.
                if (path)
                    VerticalNavigationActive = UseSpeedManaged = false;
                else if (UseSpeedManaged && HasFlightLevelChangeProfiles && In(v, kVerticalClimb, kVerticalDescentExpedite))
                    UseSpeedManaged = false;
            }
            if (constraint)
            {
                ActiveVerticalMode = kVerticalAltitudeConstraintCapture;
                AltitudeTarget = ConstrainedAltitude;
                // After the constraint the selected altitude decides the next armed mode: climb if
                // above, path if below, nothing if within kConstraintNear.
                if (SelectedAltitude > ConstrainedAltitude + kConstraintNear)
                    ArmedVerticalMode = kVerticalClimbManaged;
                else if (SelectedAltitude < ConstrainedAltitude - kConstraintNear)
                    ArmedVerticalMode = kVerticalPathManaged;
                else
                    ArmedVerticalMode = kVerticalOff;
            }
            else
            {
                ActiveVerticalMode = kVerticalAltitudeCapture;
                ArmedVerticalMode = kVerticalOff;
                AltitudeTarget = SelectedAltitude;
            }
        }
    }
}

void autopilot_advanced::CaptureGlideSlopeOrFinal(const vertical_guidance& g, float64 glide_strength,
                                                  float64 glide_deviation)
{
    const float64 vz = g.vz;
    const float64 speed = g.speed;
    const int32 phase = g.phase;
    // Glide slope and final approach.
    if (ActiveVerticalMode == kVerticalGlideSlopeCapture)
    {
        // E.g. at 70 m/s the capture completes with vertical speed between about -4.74 and -2.70
        // m/s and deviation under kGlideSlopeNear.
        if (glide_strength > kReceived && Abs(glide_deviation) < kGlideSlopeNear &&
            Abs(vz + kThreeDegreePath * (speed + 1.0)) < kGlideSlopeClimbBand)
        {
            ActiveVerticalMode = kVerticalGlideSlope;
            ArmedVerticalMode = kVerticalOff;
        }
    }
    else if (ArmedApproachMode == kVerticalGlideSlopeCapture)
    {
        // The glide slope arms only once the localizer is captured or flown.
        if (glide_strength > kReceived && Abs(glide_deviation) < kGlideSlopeArm &&
            (ActiveLateralMode == kLateralLocalizerCapture || ActiveLateralMode == kLateralLocalizer))
        {
            SetPhase(*this, kPhaseApproach);
            ActiveVerticalMode = kVerticalGlideSlopeCapture;
            ArmedVerticalMode = ArmedApproachMode = kVerticalOff;
            StartTimer(SelectedVerticalSpeedTimer, ActiveTimeSelectedVerticalSpeed);
            // With advanced vertical navigation, the glide slope ends managed speed and vertical
            // navigation.
            if (HasAdvancedVerticalNavigation)
                UseSpeedManaged = VerticalNavigationActive = false;
            ThrottleIfEngaged(*this, kThrottleSpeed);
        }
    }
    else if (ArmedApproachMode == kVerticalFinal && ActiveLateralMode == kLateralNavigationApproach &&
             ((VerticalNavigationActive && ActiveVerticalMode == kVerticalPathManaged) ||
              (phase == kPhaseApproach && Abs(InputManagedLateralDeviation.Get()) < kFinalLateralBand)))
    {
        const float64 dz = Altitude - InputManagedAltitude.Get();
        // Path angle as climb per unit speed, zero when the speed is not positive.
        const float64 climb = speed > 0.0 ? vz / speed : 0.0;
        const float64 gradient = InputManagedVerticalGradient.Get();
        bool joining = false;
        const uint32 v = ActiveVerticalMode;
        // With the vertical path intercepted, a non-trivial selected rate or angle, or a descent,
        // counts as joining; otherwise the path angle must be closing on the profile.
        if (InputManagedVerticalIntercepted.Get() > 0.5)
            joining = (v == kVerticalSpeed && Abs(SelectedVerticalSpeed) > kSelectedVerticalSpeedNear) ||
                      (v == kVerticalFlightPathAngle && Abs(SelectedFlightPathAngle) > kSelectedPathAngleNear) ||
                      v == kVerticalDescent;
        else
            joining = (dz < 0.0 && climb > gradient) || (dz > 0.0 && climb < gradient);
        // The final mode engages from a path mode or while joining, within kFinalVerticalBand of
        // the profile.
        if ((PathMode(ActiveVerticalMode) || joining) && Abs(dz) < kFinalVerticalBand)
        {
            ActiveVerticalMode = kVerticalFinal;
            ArmedVerticalMode = ArmedApproachMode = kVerticalOff;
            StartTimer(SelectedVerticalSpeedTimer, ActiveTimeSelectedVerticalSpeed);
            ThrottleIfEngaged(*this, kThrottleSpeed);
        }
    }
}

void autopilot_advanced::DropLostGlideSlope(float64 glide_strength)
{
    // A glide slope no longer received is not flown.
    if ((ActiveVerticalMode == kVerticalGlideSlope || ActiveVerticalMode == kVerticalGlideSlopeCapture) &&
        glide_strength < kReceived)
    {
        ActiveVerticalMode = kVerticalOff;
        SetPending(kEventModeReversionVerticalNavigationLost);
    }
}

void autopilot_advanced::TakeOffAndGoAroundByLevers(const vertical_guidance& g)
{
    const int32 phase = g.phase;
    // Take-off and go-around by the thrust levers.
    if (HasGoAroundTriggerdWithLever)
    {
        // Take-off needs the levers at the continuous or take-off detent, above idle, after
        // kGroundTimeLimit below 40 ft, configured, and a managed airspeed.
        const float64 lever = ThrottleLeverPosition;
        const float64 continuous = InputMaximumContinuousThrust.Get() - kLeverMargin;
        const float64 takeoff = InputMaximumTakeoffThrust.Get() - kLeverMargin;
        const bool configured = InputSlats.Get() > kFlapsOut || InputFlaps.Get() > kFlapsOut;
        const bool on_ground = InputGround.Get() > 0.5;
        if (BelowFortyFeet && GroundTime > kGroundTimeLimit && configured && (lever >= continuous || lever > takeoff) &&
            lever > kLeverIdle && ActiveVerticalMode != kVerticalTakeoff && InputManagedAirspeed.Get() > 0.5)
        {
            // Without flight directors only the runway mode and the take-off phase are set.
            if (FlightDirectorOn)
            {
                ActiveVerticalMode = kVerticalTakeoff;
                if (HasAutomaticAltitudeArm && ArmedVerticalMode == kVerticalOff)
                    ArmedVerticalMode = kVerticalAltitudeCapture;
            }
            EngageRunwayMode();
            SetPhase(*this, kPhaseTakeoff);
        }
        else
        {
            // Go-around is allowed on the ground early in the ground time, or in the approach
            // phase when airborne.
            const bool allowed = BelowFortyFeet
                                     ? GroundTime > kGroundTimeStart && GroundTime < kGroundTimeLimit && on_ground
                                     : phase == kPhaseApproach;
            // Airborne only the take-off detent triggers; below 40 ft the continuous detent also
            // does.
            if (allowed && configured && (lever > takeoff || (lever > continuous && BelowFortyFeet)))
            {
                // A go-around triggered on the ground disconnects the autopilot first.
                if (on_ground)
                    InvoluntaryDisconnect();
                EnterGoAround();
                SetPhase(*this, kPhaseGoAround);
                if (FlightDirectorOn)
                {
                    ActiveVerticalMode = kVerticalTakeoff;
                    // The altitude is armed only when the selected altitude lies above.
                    if (HasAutomaticAltitudeArm && ArmedVerticalMode == kVerticalOff && Altitude < SelectedAltitude)
                        ArmedVerticalMode = kVerticalAltitudeCapture;
                }
            }
        }
    }
}

void autopilot_advanced::LeaveTakeoffMode(const vertical_guidance& g)
{
    const int32 phase = g.phase;
    // TAKEOFF gives way to the climb past the acceleration altitude.
    if (ActiveVerticalMode == kVerticalTakeoff)
    {
        // Without vertical navigation, below 400 ft or with managed speed, take-off gives way to
        // the climb past the acceleration altitude.
        if (!VerticalNavigationActive || RadarHeight < kFourHundredFeet || UseSpeedManaged)
        {
            if (Altitude > InputAccelerationAltitude.Get() && Altitude < SelectedAltitude &&
                HasSpeedSetsAltitudeDuringTakeoff && ActiveLateralMode != kLateralGoAroundTrack &&
                PendingFlightPhase != kPhaseGoAround && phase != kPhaseGoAround)
            {
                ActiveVerticalMode = kVerticalClimb;
                RequestFlightPhase(kPhaseClimb);
                // Target starts at the airspeed plus ten times the gap between the fast and slow
                // filtered airspeeds.
                TargetAirspeedFiltered = InputAirspeed.Get() + 10.0 * (AirspeedFiltered - AirspeedFilteredSlow);
                if (UseSpeedManaged && !RouteAvailable)
                {
                    UseSpeedManaged = false;
                    SynchronizeSpeed(0.0);
                }
                // An armed managed mode other than altitude capture becomes the active mode
                // instead.
                if (ArmedVerticalMode != kVerticalOff && ArmedVerticalMode != kVerticalAltitudeCapture)
                {
                    ActiveVerticalMode = ArmedVerticalMode;
                    if (HasAutomaticAltitudeArm)
                        ArmedVerticalMode = kVerticalAltitudeCapture;
                }
            }
        }
        else
        {
            // E.g. airspeed 80, target 75, initial climb 70: max is 80, the cap is 82.86, so 80 is
            // held.
            SelectedAirspeed = TargetAirspeed =
                std::fmin(std::fmax(InputAirspeed.Get(), TargetAirspeed), InitialClimbSpeed + kTakeoffSpeedMargin);
            UseSpeedManaged = true;
            StartSpeedTimer(*this);
        }
    }
}

// ---- landing ----

void autopilot_advanced::UpdateLanding()
{
    const bool on_ground = InputGround.Get() > 0.5;
    if (HasAutoLandCapabilities)
    {
        // Where the flare needs the autopilot, arming waits for it to be engaged.
        const bool may_arm = !HasFlareModeWithAutopilotOnOnly || AutopilotEngaged;
        if (may_arm && In(ActiveLateralMode, kLateralLocalizerCapture, kLateralBackCourse) &&
            RadarHeight < kRolloutArmHeight)
            ArmedLateralMode = kLateralRollout;
        // The flare engages below kFlareHeight and arms the rollout; the glide slope arms the
        // flare below kRolloutArmHeight.
        if (may_arm && ArmedVerticalMode == kVerticalFlare && RadarHeight < kFlareHeight)
        {
            ActiveVerticalMode = kVerticalFlare;
            ArmedVerticalMode = kVerticalRollout;
        }
        else if (may_arm && ActiveVerticalMode == kVerticalGlideSlope && RadarHeight < kRolloutArmHeight &&
                 ArmedVerticalMode != kVerticalFlare)
            ArmedVerticalMode = kVerticalFlare;
        // The armed rollout takes over on the ground or below kTouchdownHeight.
        if (ArmedLateralMode == kLateralRollout && (on_ground || RadarHeight < kTouchdownHeight))
        {
            ActiveLateralMode = kLateralRollout;
            ArmedLateralMode = kLateralOff;
        }
        // On the ground the flare becomes rollout; any other mode but rollout disconnects.
        if (on_ground)
        {
            if (ActiveVerticalMode == kVerticalFlare && ArmedVerticalMode == kVerticalRollout)
            {
                ActiveVerticalMode = kVerticalRollout;
                ArmedVerticalMode = kVerticalOff;
            }
            else if (ActiveVerticalMode != kVerticalRollout)
                InvoluntaryDisconnect();
        }
    }

    // The minimum height: only an autoland may fly lower.
    if (!AutopilotEngaged || RadarHeight > kMinimumHeight)
        return;
    // Landing modes, including take-off mode when airborne, are kept on an autoland-capable
    // aircraft.
    const uint32 v = ActiveVerticalMode;
    const bool landing = v == kVerticalGlideSlope || v == kVerticalFlare || v == kVerticalRollout ||
                         (v == kVerticalTakeoff && !on_ground);
    if (HasAutoLandCapabilities && landing)
        return;
    // Where approach modes are kept, the autopilot disconnects instead of reverting.
    if (HasApproachKeepModes)
    {
        InvoluntaryDisconnect();
        return;
    }
    // Otherwise the modes reset with both reversions reported, and managed speed yields to
    // selected speed.
    if (v == kVerticalFinal)
        VerticalNavigationActive = false;
    ResetModes();
    if (UseSpeedManaged)
    {
        // Speed is synchronized only when its timer has run out.
        if (SelectedSpeedTimer <= 0.0)
            SynchronizeSpeed(0.0);
        UseSpeedManaged = false;
    }
    SetPending(kEventModeReversionLateral);
    SetPending(kEventModeReversionVerticalNavigationLost);
    // The selected-speed autothrottle mode is engaged only on aircraft with an autothrottle.
    if (HasAutoThrottle)
        EngageSelectedSpeed();
}
