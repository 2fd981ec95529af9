// Mode selection of the advanced autopilot: reverting to the basic modes; heading, track, runway,
// localizer, approach and managed-heading modes; pitch, vertical-speed, flight-path-angle and
// altitude modes, the open level change and expedite, managed altitude and vertical navigation;
// managed and selected speed.
#include "avionics/flight_control/autopilot_advanced.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/modelmanager/rigidbody.h"

#include <cmath>
#include <initializer_list>

namespace
{
// Compared against the sine of the sensed bank, not an angle: when that sine's magnitude exceeds
// this value, RevertLateralMode holds attitude; otherwise it rolls wings level.
constexpr float64 kBankForAttitude = 0.1;
// Bound for the held bank. RevertLateralMode clamps the sensed bank sine to plus or minus this
// value before storing it as both HoldBank and the flight-director bank command.
constexpr float64 kHoldBankLimit = 0.5235987755982988;      // 30 deg
// Largest wrapped difference between heading and selected course that still lets runway mode
// engage.
constexpr float64 kRunwayHeadingLimit = 0.3490658503988659;  // 20 deg
// Half-width of the band around the present altitude inside which the selected altitude counts as
// level rather than above or below. Flight-phase requests and TowardsSelectedAltitude use it.
constexpr float64 kPhaseBand = 15.24;                        // 50 ft
// Difference to the target altitude beyond which level change, managed altitude and vertical
// navigation climb or descend; inside it they capture instead.
constexpr float64 kLevelChangeBand = 30.48;                  // 100 ft
// Limit of a small altitude step in EngageManagedAltitude. A climb of less than this arms the step
// mode, and a descent of less than this arms the speed-managed descent.
constexpr float64 kStepClimb = 472.44;                       // 1550 ft
// Smallest selected vertical speed or flight-path angle that counts as moving toward the selected
// altitude.
constexpr float64 kSelectedThreshold = 0.01;
// Within this distance of the selected altitude, ArmAltitudeCapture activates capture at once
// instead of arming it. Without advanced vertical navigation, the path is only armed when the
// constraint lies more than this below.
constexpr float64 kCaptureNear = 6.096;                      // 20 ft
// Tolerance for treating the constrained altitude as the cruise altitude in SetVerticalNavigation.
constexpr float64 kCruiseNear = 13.716;                      // 45 ft
// Without advanced vertical navigation, ToggleVerticalNavigation only switches on when the
// constrained altitude lies more than this below the aircraft.
constexpr float64 kNavigationDescent = 27.432;               // 90 ft
// Radar-height threshold. Above it, vertical navigation engages managed speed. Below it, managed
// speed under vertical navigation falls back to the initial climb speed.
constexpr float64 kFourHundredFeet = 121.92;
// An early descent arms the speed-managed descent only while the next top of descent is farther
// than this.
constexpr float64 kTopOfDescentNear = 926.0;
// Deviation magnitude must be strictly between zero and this value for direct localizer capture;
// otherwise the localizer is only armed.
constexpr float64 kLocalizerDeviation = 0.1;
// Largest wrapped angle between selected course and ground track for direct localizer capture.
constexpr float64 kLocalizerCourse = 0.2;
using namespace autopilot_advanced_numbers;
}  // namespace

// ---- lateral ----

void autopilot_advanced::ApproachCleanup()
{
    // Clears the armed approach vertical mode once no active lateral mode can fly an approach and
    // no approach lateral mode is armed, so a glide slope or final cannot stay armed alone. It
    // checks the lateral mode as it is at the time of the call.
    if (ArmedApproachMode == kVerticalOff)
        return;
    const bool active = Any(ActiveLateralMode, {kLateralLocalizerCapture, kLateralLocalizer, kLateralBackCourseCapture,
                                                kLateralBackCourse, kLateralNavigationVor, kLateralNavigationApproach});
    const bool armed =
        Any(ArmedLateralMode, {kLateralLocalizerCapture, kLateralNavigationVor, kLateralNavigationApproach});
    if (!active && !armed)
        ArmedApproachMode = kVerticalOff;
}

// Falls back to a basic lateral mode: heading when there is no basic bank mode, attitude hold when
// the bank sine exceeds kBankForAttitude, and wings level otherwise. Approach cleanup runs even
// with the flight director off; the mode only changes with it on. Example: sin_bank 0.3 gives
// attitude hold at 0.3, sin_bank 0.7 is clamped to 0.5236, and sin_bank -0.05 gives level.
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
        HoldBank = FlightDirectorBankCommand = zvmath::ClampNaNToLow(sin_bank, -kHoldBankLimit, kHoldBankLimit);
    }
    else
        ActiveLateralMode = kLateralLevel;
}

// Enters heading or track select according to UseTrack. The selected value is synchronized to the
// present heading or track only when neither select mode is already active, SelectedHeadingTimer
// is zero or negative, and the flight director is on. A running selection therefore keeps the
// pilot's value.
void autopilot_advanced::EngageHeadingMode()
{
    const bool selecting = ActiveLateralMode == kLateralHeading || ActiveLateralMode == kLateralTrack;
    if (!selecting && SelectedHeadingTimer <= 0.0 && FlightDirectorOn)
    {
        if (UseTrack)
            SynchronizeTrack(0.0);
        else
            SelectedHeading = WholeDegrees(InputHeading.Get());
        // With the autopilot off, the director's bank command and rate are zeroed and BankCommand
        // starts from the present bank, so the new mode does not start from a stale command.
        if (!AutopilotEngaged)
        {
            FlightDirectorBankCommand = FlightDirectorBankRate = 0.0;
            BankCommand = Sense().sin_bank;
        }
    }
    // Localizer capture, back-course capture and approach navigation stay armed while heading is
    // flown. Any other armed lateral mode is dropped together with the armed approach.
    if (ArmedLateralMode != kLateralOff &&
        !Any(ArmedLateralMode, {kLateralLocalizerCapture, kLateralBackCourseCapture, kLateralNavigationApproach}))
    {
        ArmedLateralMode = kLateralOff;
        ArmedApproachMode = kVerticalOff;
    }
    // These vertical modes belong to an approach that heading mode has just replaced, so vertical
    // turns off and the navigation-lost event is raised.
    if (Any(ActiveVerticalMode, {kVerticalFinal, kVerticalGlideSlope, kVerticalGlideSlopeCapture, kVerticalFlare}))
    {
        ActiveVerticalMode = kVerticalOff;
        SetPending(kEventModeReversionVerticalNavigationLost);
    }
    // HoldHeading takes the selected value even when no synchronization happened above, so a
    // preselected heading is flown directly.
    HoldHeading = SelectedHeading;
    ActiveLateralMode = UseTrack ? kLateralTrack : kLateralHeading;

    if (!HasManagedAltitudeRequiresNavigation)
        return;
    // Managed vertical modes need lateral navigation: the active one reverts, an armed one gives
    // way to the altitude capture.
    if (ActiveVerticalMode == kVerticalClimbManaged || ActiveVerticalMode == kVerticalStepManaged)
    {
        // A managed climb or step without lateral navigation becomes an open level change toward
        // the selected altitude.
        EngageLevelChange();
        SetPending(kEventModeReversionVerticalNavigationLost);
        return;
    }
    // The other active managed vertical modes that In accepts fall back through RevertVerticalMode
    // to the aircraft's basic vertical mode.
    if (In(ActiveVerticalMode, kVerticalAltitudeConstraint, kVerticalRollout))
    {
        RevertVerticalMode();
        SetPending(kEventModeReversionVerticalNavigationLost);
        return;
    }
    // An armed managed climb or descent, or an armed managed approach path, would be left without
    // navigation. It is replaced by altitude capture, but only when the active mode is not already
    // a holding or capturing mode and automatic arming exists.
    const bool managed_armed =
        Any(ArmedVerticalMode, {kVerticalClimbManaged, kVerticalDescentManaged, kVerticalSpeedManaged}) ||
        Any(ArmedApproachMode, {kVerticalAltitudeConstraintCapture, kVerticalPathManaged, kVerticalPathIdle,
                                kVerticalFinal, kVerticalGlideSlopeCapture});
    const bool holding = Any(ActiveVerticalMode, {kVerticalSpeed, kVerticalFlightPathAngle, kVerticalAltitude,
                                                  kVerticalAltitudeCapture});
    if (managed_armed && !holding && HasAutomaticAltitudeArm)
        ArmedVerticalMode = kVerticalAltitudeCapture;
}

// Switches the lateral reference between track and heading. With a negative SelectedHeadingTimer,
// the selected value is resynchronized to the present track, or to the heading in whole degrees.
// An active heading or track mode is swapped to match the new reference.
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

// Engages runway mode only with the flight director on, below forty feet, deviation under 0.5, a
// receiver signal strength above 0.01, and heading within kRunwayHeadingLimit of the course. The
// wrap makes headings across north compare correctly: heading 0.1 and course 6.2 differ by -6.1,
// which wraps to about 0.18, so runway mode engages. The course is stored as the go-around track.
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

// Direct capture needs all of the following: a deviation strictly between zero and
// kLocalizerDeviation (exactly zero fails), a valid course, a strong signal, and a ground track
// within kLocalizerCourse of the selected course. The negated comparisons also reject NaN inputs.
bool autopilot_advanced::LocalizerCapturable() const
{
    const float64 deviation = std::fabs(InputCourseDeviation.Get());
    if (!(deviation > 0.0 && deviation < kLocalizerDeviation) || !(InputCourseValid.Get() > 0.5) ||
        !(InputCourseDeviationStrength.Get() > 0.5))
        return false;
    // Without a body, the vectors stay zero and the track comes from a zero velocity.
    zvvector3d east{}, north{}, velocity{};
    if (Body)
    {
        east = zvgeo::EastVector(Body->position);
        north = zvgeo::NorthVector(Body->position);
        velocity = Body->velocity;
    }
    // The angle of the velocity does not depend on its length.
    const float64 track = zvmath::Atan2Positive(zvvec3::Dot(velocity, east), zvvec3::Dot(velocity, north));
    // The wrap keeps the difference in minus pi to pi: course 6.25 and track 0.05 differ by 6.2,
    // which becomes about -0.083.
    const float64 course = zvmath::Wrap(InputCourseSelected.Get() - track, -zvmath::kPi, zvmath::kPi);
    return std::fabs(course) < kLocalizerCourse;
}

// Returns true only when the localizer was captured at once. Otherwise localizer capture is armed
// and the active lateral mode stays as it is; EngageApproach uses the result to decide on heading
// synchronization.
bool autopilot_advanced::CaptureOrArmLocalizer()
{
    if (LocalizerCapturable())
    {
        ActiveLateralMode = kLateralLocalizerCapture;
        ArmedLateralMode = kLateralOff;
        return true;
    }
    ArmedLateralMode = kLateralLocalizerCapture;
    return false;
}

// Off removes only an armed managed-navigation mode. On needs a route: it disarms any approach,
// arms managed navigation, clears the armed approach, and resets SelectedHeadingTimer when
// ActiveTimeSelectedHeading is below kAlwaysShown.
void autopilot_advanced::SetManagedHeadingArmed(bool on)
{
    if (!on)
    {
        if (ArmedLateralMode == kLateralNavigationManaged)
            ArmedLateralMode = kLateralOff;
        return;
    }
    if (!RouteAvailable)
        return;
    DisarmApproach();
    ArmedLateralMode = kLateralNavigationManaged;
    ArmedApproachMode = kVerticalOff;
    if (ActiveTimeSelectedHeading < kAlwaysShown)
        SelectedHeadingTimer = 0.0;
}

// Returns false for ILS and localizer approaches, so ToggleLocalizer continues. For any other
// type, an active approach navigation mode is disarmed and the caller stops.
bool autopilot_advanced::DisarmedWithoutLocalizer()
{
    if (ApproachType == kApproachIls || ApproachType == kApproachLocalizer)
        return false;
    if (ActiveLateralMode == kLateralNavigationApproach)
        DisarmApproach();
    return true;
}

// The checks run in a fixed order: armed ILS to localizer alone, disarm an armed localizer,
// approach type, back course to localizer, capture or arm, then unwinding an active localizer.
// Reordering them would change what one press does. Nothing happens below forty feet.
void autopilot_advanced::ToggleLocalizer()
{
    if (BelowFortyFeet)
        return;
    if (ArmedApproachMode == kVerticalGlideSlopeCapture)
    {
        // From an armed ILS approach back to the localizer alone.
        ArmedLateralMode = kLateralLocalizerCapture;
        ArmedApproachMode = kVerticalOff;
        return;
    }
    if (ArmedLateralMode == kLateralLocalizerCapture)
    {
        ArmedLateralMode = kLateralOff;
        ArmedApproachMode = kVerticalOff;
        return;
    }
    if (DisarmedWithoutLocalizer())
        return;
    const uint32 lateral = ActiveLateralMode;
    // An active back course is dropped to the basic lateral mode, and the front localizer is armed
    // in its place.
    if (lateral == kLateralBackCourseCapture || lateral == kLateralBackCourse)
    {
        RevertLateralMode();
        ArmedLateralMode = kLateralLocalizerCapture;
        return;
    }
    if (!Any(lateral, {kLateralLocalizerCapture, kLateralLocalizer, kLateralRollout}))
    {
        CaptureOrArmLocalizer();
        return;
    }
    // On the localizer already: the second press takes the approach, then the localizer, away.
    if (ArmedApproachMode != kVerticalOff)
        ArmedApproachMode = kVerticalOff;
    else if (Any(ActiveVerticalMode, {kVerticalGlideSlope, kVerticalGlideSlopeCapture, kVerticalFlare, kVerticalRollout}))
    {
        RevertVerticalMode();
        SetPending(kEventModeReversionVerticalNavigationLost);
    }
    else
        RevertLateralMode();
}

// Off disarms the approach. On clears any back course first, so the armed localizer does not sit
// beside it. Approach types other than ILS, localizer and managed return before the autopilots are
// touched.
void autopilot_advanced::EngageApproach(bool on)
{
    if (!on)
    {
        DisarmApproach();
        return;
    }
    if (ArmedLateralMode == kLateralBackCourseCapture)
        ArmedLateralMode = kLateralOff;
    else if (ActiveLateralMode == kLateralBackCourseCapture || ActiveLateralMode == kLateralBackCourse)
        RevertLateralMode();

    if (ApproachType == kApproachIls || ApproachType == kApproachLocalizer)
    {
        // The selected heading follows the localizer course only on immediate capture, and only
        // with that option.
        if (CaptureOrArmLocalizer() && HasLocalizerHeadingSynchronization)
            SelectedHeading = InputCourseSelected.Get();
        // ILS arms glide slope capture; a localizer-only approach arms final.
        ArmedApproachMode = ApproachType == kApproachIls ? kVerticalGlideSlopeCapture : kVerticalFinal;
    }
    else if (ApproachType == kApproachManaged)
    {
        // Active managed navigation turns straight into approach navigation; otherwise approach
        // navigation is armed.
        if (ActiveLateralMode == kLateralNavigationManaged)
        {
            ActiveLateralMode = kLateralNavigationApproach;
            ArmedLateralMode = kLateralOff;
        }
        else
            ArmedLateralMode = kLateralNavigationApproach;
        ArmedApproachMode = kVerticalFinal;
    }
    else
        return;
    // All three autopilots engage only when one was already engaged.
    if (HasApproachSetAllAutopilotsOn && AutopilotEngaged)
        AutopilotEngaged0 = AutopilotEngaged1 = AutopilotEngaged2 = true;
}

void autopilot_advanced::DisarmApproach()
{
    // The steps run in order. First, an armed approach lateral mode is dropped together with the
    // armed approach.
    if (Any(ArmedLateralMode,
            {kLateralLocalizerCapture, kLateralBackCourseCapture, kLateralNavigationVor, kLateralNavigationApproach}))
    {
        ArmedLateralMode = kLateralOff;
        ArmedApproachMode = kVerticalOff;
        return;
    }
    // Next, an active final or rollout raises both reversion events and reverts both axes to basic
    // modes.
    if (In(ActiveVerticalMode, kVerticalFinal, kVerticalRollout))
    {
        SetPending(kEventModeReversionLateral);
        SetPending(kEventModeReversionVerticalNavigationLost);
        RevertLateralMode();
        RevertVerticalMode();
        return;
    }
    // Last, an active approach lateral mode is set to off rather than reverted, and the armed
    // approach is cleared.
    if (In(ActiveLateralMode, kLateralLocalizerCapture, kLateralBackCourse) ||
        Any(ActiveLateralMode, {kLateralRollout, kLateralNavigationVor, kLateralNavigationApproach}))
    {
        ActiveLateralMode = kLateralOff;
        ArmedApproachMode = kVerticalOff;
    }
}

// ---- vertical ----

void autopilot_advanced::RevertVerticalMode()
{
    // Picks the basic vertical mode by capability: pitch first, then flight-path angle when it is
    // in use, else vertical speed. A negative SelectedVerticalSpeedTimer resynchronizes the
    // selected value to the present one before engaging. The mode only changes with the flight
    // director on.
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

// Holds the present pitch and arms capture when automatic arming exists. It leaves managed speed
// and vertical navigation, unless a managed path is armed.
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

// Returns +1 when the value climbs faster than the threshold toward a selected altitude more than
// kPhaseBand above, -1 for the mirror case, and 0 otherwise. Example: altitude 3000, selected
// 3020, value 2 gives 1; with selected 3010, 3010 is not above 3015.24, so it gives 0.
int32 autopilot_advanced::TowardsSelectedAltitude(float64 value, float64 threshold) const
{
    if (value > threshold && SelectedAltitude > Altitude + kPhaseBand)
        return 1;
    if (value < -threshold && SelectedAltitude < Altitude - kPhaseBand)
        return -1;
    return 0;
}

void autopilot_advanced::EngageVerticalSpeedMode() { EngageSelectedVerticalMode(false); }

void autopilot_advanced::EngageFlightPathAngleMode() { EngageSelectedVerticalMode(true); }

// Shared engage for vertical speed and flight-path angle. The selected value is synchronized only
// on entry from another mode, with the director on and the selection timer zero or negative.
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
    // Leaving an open climb or expedite descent that In accepts ends managed speed with
    // level-change profiles. Otherwise managed vertical navigation is dropped unless a managed
    // path is armed.
    if (HasFlightLevelChangeProfiles && In(ActiveVerticalMode, kVerticalClimb, kVerticalDescentExpedite))
        UseSpeedManaged = false;
    else if (HasAdvancedVerticalNavigation && UseSpeedManaged && VerticalNavigationActive &&
             ArmedApproachMode != kVerticalPathManaged)
        UseSpeedManaged = VerticalNavigationActive = false;

    // Example: selected vertical speed -5, selected altitude 2000, altitude 3000 gives -1, which
    // arms capture and requests descent. At +5 the result is 0, so capture is disarmed and no
    // phase is requested.
    const int32 towards =
        TowardsSelectedAltitude(path_angle ? SelectedFlightPathAngle : SelectedVerticalSpeed, kSelectedThreshold);
    if (HasAutomaticAltitudeArm)
        ArmedVerticalMode = towards != 0 ? kVerticalAltitudeCapture : kVerticalOff;
    if (towards != 0)
        RequestFlightPhase(towards > 0 ? kPhaseClimb : kPhaseDescent);

    if (AutoThrottleEngaged)
        SetAutoThrottleMode(kThrottleSpeed);
    if (path_angle)
        ActiveVerticalMode = kVerticalFlightPathAngle;
    else
    {
        // Only vertical speed copies the selection into a target here.
        TargetVerticalSpeed = SelectedVerticalSpeed;
        ActiveVerticalMode = kVerticalSpeed;
    }
}

void autopilot_advanced::SetUseFlightPathAngle(bool on)
{
    // The flight-path angle is used only when the aircraft has that basic mode; asking for it
    // otherwise switches to vertical speed. An active select mode is swapped to match.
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

// Opens a climb or descent toward the selected altitude, or captures it when it is close. The
// phase uses the 50 ft band but the mode uses the 100 ft band. Example: altitude 1000, selected
// 1020 requests climb (1020 ≥ 1015.24) but captures, since 1000 is not below 989.52. Nothing
// happens below forty feet.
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
        // Inside the band, a phase is requested only when the selected altitude is the cruise
        // altitude; otherwise the phase is left alone.
        if (std::fabs(s - InputCruiseAltitude.Get()) <= kPhaseBand)
            RequestFlightPhase(kPhaseCruise);
    }
    else
        RequestFlightPhase(kPhaseDescent);
    // The pending altitude-changed event is cleared directly, so an earlier request does not fire
    // after this engagement.
    Pending[kEventModeReversionVerticalAltitudeChanged] = false;

    const bool throttle = AutoThrottleEngaged || AutoThrottleMode == kThrottleArm;
    if (h < s - kLevelChangeBand)
    {
        // A takeoff with managed speed but no route switches to a synchronized selected speed and
        // resets the speed filter before climbing.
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
        // An active altitude hold is kept; anything else captures the selected altitude.
        if (ActiveVerticalMode != kVerticalAltitude)
            ActiveVerticalMode = kVerticalAltitudeCapture;
        AltitudeTarget = s;
        if (throttle)
            SetAutoThrottleMode(kThrottleSpeed);
        if (HasFlightLevelChangeProfiles)
            UseSpeedManaged = false;
    }
    // Vertical navigation survives only when the mode is not capturing, a managed path is armed,
    // and the aircraft is at or above the selected altitude.
    const bool keep_navigation = ActiveVerticalMode != kVerticalAltitudeCapture &&
                                 ArmedApproachMode == kVerticalPathManaged && h >= s;
    if (!keep_navigation)
        VerticalNavigationActive = false;
}

void autopilot_advanced::EngageAltitudeHold()
{
    // Holds the altitude BodyAltitude returns and clears all armed vertical and approach modes.
    // Advanced vertical navigation is left only together with managed speed; without the advanced
    // system it always ends.
    if (HasFlightLevelChangeProfiles && In(ActiveVerticalMode, kVerticalClimb, kVerticalDescentExpedite))
        UseSpeedManaged = false;
    AltitudeTarget = BodyAltitude();
    ActiveVerticalMode = kVerticalHold;
    ArmedVerticalMode = kVerticalOff;
    ArmedApproachMode = kVerticalOff;
    if (AutoThrottleEngaged)
        SetAutoThrottleMode(kThrottleSpeed);
    if (!HasAdvancedVerticalNavigation)
        VerticalNavigationActive = false;
    else if (UseSpeedManaged && VerticalNavigationActive)
        UseSpeedManaged = VerticalNavigationActive = false;
}

// x above 0.5 means on. On does nothing while a capture is active; within kCaptureNear it
// activates capture at once, otherwise it arms it. Off clears the arm when capture is armed or a
// constraint capture is active. Example: selected 1000, altitude 996 activates; altitude 900 arms.
void autopilot_advanced::ArmAltitudeCapture(float64 x)
{
    if (x > 0.5)
    {
        if (ActiveVerticalMode == kVerticalAltitudeCapture || ActiveVerticalMode == kVerticalAltitudeConstraintCapture)
            return;
        if (std::fabs(SelectedAltitude - Altitude) > kCaptureNear)
            ArmedVerticalMode = kVerticalAltitudeCapture;
        else
            ActiveVerticalMode = kVerticalAltitudeCapture;
        return;
    }
    if (ArmedVerticalMode == kVerticalAltitudeCapture || ActiveVerticalMode == kVerticalAltitudeConstraintCapture)
        ArmedVerticalMode = kVerticalOff;
}

// Managed speed always ends; vertical navigation ends too unless a managed path is armed.
void autopilot_advanced::LeaveManagedSpeed()
{
    UseSpeedManaged = false;
    if (ArmedApproachMode != kVerticalPathManaged)
        VerticalNavigationActive = false;
}

// Off reverts to the basic vertical mode. On: with profiles, managed speed is used. Otherwise the
// selected speed is synchronized (always with that option, or when managed speed was on and the
// timer is not positive) and managed speed is left. Active navigation without managed speed is
// also left.
void autopilot_advanced::EngageFlightLevelChange(bool on)
{
    if (!on)
    {
        RevertVerticalMode();
        return;
    }
    if (HasFlightLevelChangeProfiles)
        UseSpeedManaged = true;
    else if (HasAlwaysSynchronizeOnSpeedMode || UseSpeedManaged)
    {
        if (HasAlwaysSynchronizeOnSpeedMode || SelectedSpeedTimer <= 0.0)
        {
            SynchronizeSpeed(1.0);
            TargetAirspeedFiltered = TargetAirspeed;
        }
        LeaveManagedSpeed();
    }
    else if (VerticalNavigationActive)
        LeaveManagedSpeed();
    EngageLevelChange();
    if (!HasFlightLevelChangeProfiles && UseSpeedManaged && SelectedSpeedTimer <= 0.0 &&
        ActiveVerticalMode != kVerticalAltitudeCapture)
    {
        SynchronizeSpeed(0.0);
        TargetAirspeed = SelectedAirspeed;
    }
    // The filter starts at the target so the speed command does not step.
    TargetAirspeedFiltered = TargetAirspeed;
}

// Runs a level change first, then forces managed speed and promotes an open climb or descent to
// expedite, re-requesting the phase. A capture result is left unchanged. Mach is dropped unless
// level-change profiles exist.
void autopilot_advanced::EngageExpedite()
{
    EngageLevelChange();
    UseSpeedManaged = true;
    if (ActiveVerticalMode == kVerticalClimb)
    {
        ActiveVerticalMode = kVerticalClimbExpedite;
        RequestFlightPhase(kPhaseClimb);
    }
    else if (ActiveVerticalMode == kVerticalDescent)
    {
        ActiveVerticalMode = kVerticalDescentExpedite;
        RequestFlightPhase(kPhaseDescent);
    }
    if (!HasFlightLevelChangeProfiles)
        UseMachNumber = false;
}

// Needs a route and, airborne with the navigation requirement, a navigation, localizer or rollout
// lateral mode. The branch follows d, the constrained altitude minus the present one. Example: d
// 20 captures, d 200 arms step, d -200 arms speed-managed descent, and d -1000 arms the managed
// descent unless the early-descent test picks speed-managed.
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
        // Airborne after takeoff with a climb armed, the managed climb goes active at once.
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
    // Every pass that gets past the entry checks updates the constraint and resets the
    // vertical-speed timer when ActiveTimeSelectedVerticalSpeed is below kAlwaysShown.
    UpdateAltitudeConstraint();
    if (ActiveTimeSelectedVerticalSpeed < kAlwaysShown)
        SelectedVerticalSpeedTimer = 0.0;
}

void autopilot_advanced::ToggleVerticalNavigation()
{
    if (!RouteAvailable)
        return;
    // Without advanced navigation, switching on needs the constraint more than kNavigationDescent
    // below; otherwise this call switches off.
    const bool descent_ahead = ConstrainedAltitude < Altitude - kNavigationDescent;
    SetVerticalNavigation(!VerticalNavigationActive && (HasAdvancedVerticalNavigation || descent_ahead));
}

// Has four paths: advanced off, advanced on, basic on and basic off. Only advanced on (past its
// early return) and basic off reach the speed-filter restart at the end. Nothing happens without a
// route.
void autopilot_advanced::SetVerticalNavigation(bool on)
{
    if (!RouteAvailable)
        return;
    // Managed climb, step, and the descent-managed and final pair as In accepts them.
    const auto managed_vertical = [](uint32 mode) {
        return mode == kVerticalClimbManaged || mode == kVerticalStepManaged ||
               In(mode, kVerticalDescentManaged, kVerticalFinal);
    };
    if (HasAdvancedVerticalNavigation && !on)
    {
        if (managed_vertical(ArmedVerticalMode))
        {
            // Off replaces an armed managed mode with capture, or clears it when already holding.
            // Managed speed and navigation stay while a managed mode is active.
            const bool holding = In(ActiveVerticalMode, kVerticalAltitude, kVerticalAltitudeSoft) ||
                                 ActiveVerticalMode == kVerticalAltitudeConstraint ||
                                 ActiveVerticalMode == kVerticalAltitudeConstraintCapture;
            ArmedVerticalMode = holding ? kVerticalOff : kVerticalAltitudeCapture;
        }
        if (!managed_vertical(ActiveVerticalMode))
            UseSpeedManaged = VerticalNavigationActive = false;
        return;
    }
    if (HasAdvancedVerticalNavigation)
    {
        const float64 c = ConstrainedAltitude;
        const float64 h = Altitude;
        const bool at_cruise = std::fabs(c - InputCruiseAltitude.Get()) < kCruiseNear;
        // Example: constraint 3000, altitude 2900 arms managed climb; altitude 3100 is above
        // 3030.48 and takes the descent branch.
        if (h <= c - kLevelChangeBand)
            ArmedVerticalMode = kVerticalClimbManaged;
        else if (h > c + kLevelChangeBand)
        {
            // A passed top of descent (negative distance), or being well above the managed
            // altitude, arms the managed descent.
            if (InputManagedNextTopOfDescentIn.Get() < 0.0 || h - InputManagedAltitude.Get() > kLevelChangeBand)
                ArmedVerticalMode = kVerticalDescentManaged;
            else if (!at_cruise)
            {
                if (!Any(ActiveVerticalMode, {kVerticalDescentManaged, kVerticalPathManaged, kVerticalSpeedManaged}))
                    ArmedVerticalMode = kVerticalPathManaged;
            }
            else
            {
                ActiveVerticalMode = kVerticalPathManaged;
                ArmedVerticalMode = kVerticalAltitudeCapture;
            }
        }
        else if (!BelowFortyFeet)
        {
            // Inside the band and airborne, the constraint is captured, unless it is the cruise
            // altitude, where the managed path goes active instead.
            AltitudeTarget = c;
            if (!at_cruise)
            {
                ActiveVerticalMode = kVerticalAltitudeCapture;
                if (ArmedVerticalMode == kVerticalAltitudeCapture)
                    ArmedVerticalMode = kVerticalOff;
                // Without that option, navigation ends at capture, and the function returns before
                // speed is engaged.
                if (!HasVerticalNavigationAltitudeHold)
                {
                    VerticalNavigationActive = false;
                    return;
                }
            }
            else
                ActiveVerticalMode = kVerticalPathManaged;
        }
        if (ActiveTimeSelectedVerticalSpeed < kAlwaysShown)
            SelectedVerticalSpeedTimer = 0.0;
        // Managed speed engages only above kFourHundredFeet radar height.
        if (RadarHeight > kFourHundredFeet)
            EngageManagedSpeed();
        VerticalNavigationActive = true;
    }
    else if (on)
    {
        // On a radio source, the glide slope is armed only when OutputLocalizer returns exactly
        // 1.0.
        if (HasNavigationSourceSelection && InputNavigationSourceIsFMC.Get() <= 0.5)
        {
            // Flying a radio source: the path becomes the glide slope of the localizer.
            if (OutputLocalizer() == 1.0)
                ArmedApproachMode = kVerticalGlideSlopeCapture;
        }
        else if (ConstrainedAltitude < Altitude - kCaptureNear)
        {
            // From the FMC source, the managed path is armed only when the constraint lies more
            // than kCaptureNear below.
            ArmedApproachMode = kVerticalPathManaged;
            VerticalNavigationActive = true;
        }
        return;
    }
    else
    {
        // Switching off clears an armed path or reverts an active one.
        if (ArmedApproachMode == kVerticalPathManaged)
            ArmedApproachMode = kVerticalOff;
        else if (ActiveVerticalMode == kVerticalPathManaged)
            RevertVerticalMode();
        VerticalNavigationActive = false;
    }
    // The speed filter restarts from the present speed and its trend.
    TargetAirspeedFiltered = 10.0 * (AirspeedFiltered - AirspeedFilteredSlow) + InputAirspeed.Get();
}

// ---- speed ----

uint32 autopilot_advanced::ManagedSpeedThrottleMode() const
{
    // Climbing modes take climb thrust, open descents and the landing modes idle, managed descents
    // descent thrust, and every other mode speed.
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
    // The target is updated first. Without a route, airborne, outside approach and not in the
    // listed modes, the selected speed or Mach (as airspeed) is flown instead.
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
    // A managed speed of 0.01 or less, or NaN, leaves the modes unchanged.
    if (!(managed > 0.01))
        return;
    // Navigating below kFourHundredFeet or the acceleration altitude selects the initial climb
    // speed instead.
    if (VerticalNavigationActive && (RadarHeight < kFourHundredFeet || InputAccelerationAltitude.Get() > Altitude))
    {
        SelectedAirspeed = TargetAirspeed = InitialClimbSpeed;
        SelectedSpeedTimer = ActiveTimeSelectedSpeed;
        UseSpeedManaged = false;
    }
    else if (VerticalNavigationActive || FlightDirectorOn || phase == kPhaseApproach || phase == kPhaseGoAround)
    {
        TargetAirspeed = managed;
        // The selection timer is set to 0 when already managed, or 0.4 on entry, provided
        // ActiveTimeSelectedSpeed is below kAlwaysShown.
        if (ActiveTimeSelectedSpeed < kAlwaysShown)
            SelectedSpeedTimer = UseSpeedManaged ? 0.0 : 0.4;
        UseSpeedManaged = true;
    }
    if (BelowFortyFeet)
        UseMachNumber = false;
    // An armed or engaged autothrottle engages airborne with the throttle mode matching the
    // vertical mode.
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
        // While navigating on managed speed, managed climb, descent and idle path keep managed
        // speed untouched. The managed path and speed-managed modes only switch the throttle to
        // speed.
        if (Any(vertical, {kVerticalClimbManaged, kVerticalDescentManaged, kVerticalPathIdle}))
            return;
        if (vertical == kVerticalPathManaged || vertical == kVerticalSpeedManaged)
        {
            SetAutoThrottleMode(kThrottleSpeed);
            return;
        }
        LeaveManagedSpeed();
        // With a negative timer, the selection starts from the larger of managed and minimum
        // managed speed.
        if (SelectedSpeedTimer < 0.0 && ActiveTimeSelectedSpeed < kAlwaysShown)
            SelectedAirspeed = TargetAirspeed = std::fmax(InputManagedAirspeed.Get(), InputMinimumManagedSpeed.Get());
        SelectedSpeedTimer = ActiveTimeSelectedSpeed;
    }
    else
    {
        if (ActiveTimeSelectedSpeed < kAlwaysShown)
        {
            // Synchronizes when that option is set, or when leaving managed speed with a negative
            // timer.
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
        // Selecting speed airborne during takeoff raises attention, goes to open climb and arms
        // capture.
        if (HasSpeedSetsAltitudeDuringTakeoff && ActiveVerticalMode == kVerticalTakeoff && !BelowFortyFeet)
        {
            SetPending(kEventRaiseAttention);
            ActiveVerticalMode = kVerticalClimb;
            ArmedVerticalMode = kVerticalAltitudeCapture;
        }
        // Captured after the takeoff change, so a converted takeoff counts as climb below.
        const uint32 before = ActiveVerticalMode;
        if (before == kVerticalClimbExpedite || before == kVerticalDescentExpedite)
        {
            ActiveVerticalMode = before == kVerticalClimbExpedite ? kVerticalClimb : kVerticalDescent;
            SetPending(kEventModeReversionVerticalAltitudeChanged);
        }
        // Navigation ends only when both the previous active mode and the armed mode fail the
        // managed test, and no managed path is armed.
        const bool left_managed = Any(before, {kVerticalClimbExpedite, kVerticalDescentExpedite, kVerticalStepManaged}) ||
                                  !In(before, kVerticalClimbManaged, kVerticalSpeedManaged);
        const bool armed_unmanaged =
            ArmedVerticalMode == kVerticalStepManaged || !In(ArmedVerticalMode, kVerticalClimbManaged, kVerticalSpeedManaged);
        if (left_managed && armed_unmanaged && ArmedApproachMode != kVerticalPathManaged)
            VerticalNavigationActive = false;
        // Airborne, an armed or engaged autothrottle engages, with the lever locked unless the
        // lever engages it. The throttle mode follows the vertical mode from before the expedite
        // change.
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
        LeaveManagedSpeed();
        // The elevator holds the selected speed, and capture is armed when automatic arming
        // exists.
        TargetAirspeed = SelectedAirspeed;
        ActiveVerticalMode = kVerticalAirspeed;
        if (HasAutomaticAltitudeArm)
            ArmedVerticalMode = kVerticalAltitudeCapture;
    }
}
