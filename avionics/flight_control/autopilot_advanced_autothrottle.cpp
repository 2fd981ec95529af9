// The autothrottle of the advanced autopilot: the thrust law of every integration step, the
// thrust-lever logic of the event step (lock, arming and engagement by the levers, lever warnings,
// take-off, path descent and the retard at the flare) and the push-button action.
#include "avionics/flight_control/autopilot_advanced.h"

#include "foundation/zvmath.h"

#include <cmath>

namespace
{
using ap = autopilot_advanced;

// Tolerance around a detent: a lever within this distance of a detent value counts as standing at
// it, as in the hi/lo band built around the climb thrust.
constexpr float64 kLeverMargin = 0.001;
constexpr float64 kLockRelease = 0.055;   // a lever moved this far takes the thrust back
// Lever position that counts as idle: above it a held idle is left in ReduceFromTakeoffThrust, and
// below it an unlocked autothrottle is switched off in ArmOrDisconnectByLevers.
constexpr float64 kIdleLever = 0.05;
// Heights in metres, compared with RadarHeight.
constexpr float64 kFourHundredFeet = 121.92;
constexpr float64 kHundredFeet = 30.48;
constexpr float64 kRetardHeight = 7.62;   // 25 ft
// Speeds in metres per second, compared with InputAirspeed, the target speeds and the minimum
// speed.
constexpr float64 kRotationSpeed = 33.43888888888889;  // 65 kt
constexpr float64 kFifteenKnots = 7.716666666666667;
constexpr float64 kFourKnots = 2.057777777777778;

// Vertical modes in which the autothrottle takes climb thrust, both when the levers engage it and
// when thrust is reduced after take-off.
bool ClimbMode(uint32 vertical)
{
    return vertical == ap::kVerticalClimb || vertical == ap::kVerticalClimbExpedite || vertical == ap::kVerticalTakeoff ||
           vertical == ap::kVerticalClimbManaged || vertical == ap::kVerticalStepManaged;
}

// Vertical modes for which an engagement by the levers picks the idle thrust mode.
bool IdleDescentMode(uint32 vertical)
{
    return vertical == ap::kVerticalDescent || vertical == ap::kVerticalDescentExpedite || vertical == ap::kVerticalFlare ||
           vertical == ap::kVerticalRollout;
}

// Managed descent and path modes, for which an engagement by the levers picks the descent thrust
// mode.
bool PathMode(uint32 vertical)
{
    return vertical == ap::kVerticalDescentManaged || vertical == ap::kVerticalPathManaged ||
           vertical == ap::kVerticalPathIdle;
}

}  // namespace

// The four levers; one at or below -0.5 does not exist and takes part in no test.
struct autopilot_advanced::lever_set
{
    // Lever positions in the order InputThrottle0 to InputThrottle3; pair indices below refer to
    // this order.
    float64 at[4];
    static bool Exists(float64 lever) { return lever > -0.5; }
    // Strict comparison; when no lever exists the answer is false.
    bool AnyBelow(float64 limit) const
    {
        for (const float64 lever : at)
            if (Exists(lever) && lever < limit)
                return true;
        return false;
    }
    bool AnyAbove(float64 limit) const
    {
        for (const float64 lever : at)
            if (Exists(lever) && lever > limit)
                return true;
        return false;
    }
    // Levers 0 and 3 are the outer pair, 1 and 2 the inner pair.
    bool PairAbove(int32 a, int32 b, float64 limit) const
    {
        // Either lever of the pair is enough; an absent lever never counts, so a pair with both
        // levers absent is never above.
        return (Exists(at[a]) && at[a] > limit) || (Exists(at[b]) && at[b] > limit);
    }
    bool PairBelow(int32 a, int32 b, float64 limit) const
    {
        return (Exists(at[a]) && at[a] < limit) || (Exists(at[b]) && at[b] < limit);
    }
};

// ---- thrust law ----

void autopilot_advanced::ThrustLaw(const law_motion& m)
{
    // The maximum climb thrust caps both speed laws and the idle-path thrust, and is the target of
    // the climb mode.
    const float64 climb = InputMaximumClimbThrust.Get();
    // Without an engaged autothrottle, the target stays the lever position and the final branch
    // turns it into the fast lever-following rate.
    float64 target = ThrottleLeverPosition;
    // Default rate limit, kept by the hold modes, alpha floor and any mode the switch does not
    // list.
    float64 gain = 5.0;
    if (HasAutoThrottle && AutoThrottleEngaged)
    {
        switch (AutoThrottleMode)
        {
        case kThrottleSpeed:
        case kThrottleMach:
        {
            // Below this radar height the rate limit doubles, from 0.07 to 0.14.
            gain = RadarHeight < 975.36 ? 0.14 : 0.07;
            const float64 error = TargetAirspeedFiltered - AirspeedFiltered;
            const float64 ax = m.forward_acceleration;
            // Extra thrust for a bank, growing with the square of the bank sine: a sine of 0.5
            // adds 0.1.
            const float64 turn = 0.4 * m.sin_bank * m.sin_bank;
            // Thrust step: proportional to the speed error, damped by forward acceleration and
            // speed trend, plus a climb term. With error 5 and the other terms zero it is 0.1, so
            // the target becomes ThrustCommand + 0.1 + turn.
            const float64 demand = 0.02 * error - 0.42 * ax + 0.175 * m.sin_climb - 0.4 * SpeedTrend;
            if (ActiveVerticalMode == kVerticalAltitudeSoft)
            {
                // A soft, slower speed hold while the altitude is held softly.
                const float64 k = zvmath::ClampNaNToLow(
                    0.5 * (std::fabs(5.0 * ax) + std::fabs(error) + std::fabs(5.0 * SpeedTrend)), 0.2, 1.0);
                target = zvmath::ClampNaNToLow(k * demand + ThrustCommand + turn, 0.0, climb);
                gain *= k;
            }
            else
                target = zvmath::ClampNaNToLow(demand + ThrustCommand + turn, 0.0, climb);
            break;
        }
        case kThrottleClimb:
            target = climb;
            gain = 0.07;
            break;
        case kThrottleIdle:
            target = 0.0;
            // Below the retard height (25 ft) the pull to idle runs faster, 0.3 instead of 0.07.
            gain = RadarHeight < kRetardHeight ? 0.3 : 0.07;
            break;
        case kThrottleHoldIdle:
            // Locked, the held idle drives thrust to zero; unlocked, it follows the lever at the
            // default gain 5.
            target = ThrottleLocked ? 0.0 : ThrottleLeverPosition;
            break;
        case kThrottleDescent:
            target = 0.0;
            gain = 0.05;
            if (HasManagedSpeedRange && ActiveVerticalMode == kVerticalPathIdle && AirspeedFiltered < TargetAirspeedFiltered)
            {
                // Slow on an idle path: a little thrust, at most 0.4.
                const float64 c = 0.012958963282937365 * (TargetAirspeedFiltered - AirspeedFiltered) +
                                  std::fmin(ThrustCommand, 0.3) - 0.2 * SpeedTrend;
                // A negative c gives idle; otherwise c is capped by 0.4 and by the climb thrust.
                // With ThrustCommand 0.5, a speed error near zero and no trend, c is about 0.3, so
                // the target is about 0.3.
                target = c >= 0.0 ? std::fmin(std::fmin(climb, 0.4), c) : 0.0;
            }
            break;
        case kThrottleTakeoff:
            target = InputMaximumTakeoffThrust.Get();
            gain = 0.6;
            break;
        case kThrottleHoldTakeoff:
            // As with the held idle: locked, it holds the maximum take-off thrust; unlocked, it
            // follows the lever.
            target = ThrottleLocked ? InputMaximumTakeoffThrust.Get() : ThrottleLeverPosition;
            break;
        case kThrottleAlphaFloor:
            target = 1.0;
            break;
        default:
            break;
        }
    }
    // The armed mode is excluded even when AutoThrottleEngaged is set, as SetAutoThrottleArm can
    // do. The rate is 5·gain·error, clamped to ±gain: gain 0.07 and error 0.5 give 0.175, which is
    // clamped to 0.07.
    if (AutoThrottleEngaged && AutoThrottleMode != kThrottleArm)
        ThrustRate = zvmath::ClampNaNToLow(5.0 * gain * (target - ThrustCommand), -gain, gain);
    else if (ThrottleLocked)
        ThrustRate = 0.0;
    else
        ThrustRate =
            zvmath::ClampNaNToLow(50.0 * (target - ThrustCommand), -50.0, 50.0);  // follows the lever almost at once
}

// ---- lever logic ----

void autopilot_advanced::UpdateThrottleLeverPosition()
{
    // The lever position the thrust law follows: the locked position while locked, otherwise the
    // highest lever.
    ThrottleLeverPosition = ThrottleLocked ? ThrottleLockPosition : HighestLever();
}

void autopilot_advanced::UpdateThrottleLevers()
{
    // Without an autothrottle nothing runs, including the tracking of the lock position at the
    // end.
    if (!HasAutoThrottle)
        return;
    const lever_set levers{{InputThrottle0.Get(), InputThrottle1.Get(), InputThrottle2.Get(), InputThrottle3.Get()}};
    const float64 highest = HighestLever();
    const float64 climb = InputMaximumClimbThrust.Get();
    const float64 continuous = InputMaximumContinuousThrust.Get();
    const float64 takeoff = InputMaximumTakeoffThrust.Get();
    const uint32 vertical = ActiveVerticalMode;

    // Released first, so that a moved lever unlocks before the mode logic below reads
    // ThrottleLocked and ThrottleLeverPosition.
    ReleaseThrottleLock(highest);
    // Two lever models: without lever engagement the levers only reduce and take over thrust; with
    // it they arm, engage, disconnect and warn.
    if (!HasAutoThrottleEngagesWithLever)
        ReduceFromTakeoffThrust(climb, vertical);
    else
    {
        const float64 hi = climb + kLeverMargin;
        const float64 lo = climb - kLeverMargin;
        ArmOrDisconnectByLevers(takeoff);
        // Pulled-back test: a lever below half the climb thrust, or below half the highest lever
        // less 0.04. With climb 0.8 and highest 0.8 the limit is min(0.4, 0.36) = 0.36.
        const bool retarded = levers.AnyBelow(std::fmin(0.5 * climb, 0.5 * highest - 0.04));
        EngageByLevers(levers, highest, continuous, hi, vertical);
        // While BelowFortyFeet is set, LeverWarning is not evaluated and keeps its last value.
        if (!BelowFortyFeet)
            WarnOfLevers(levers, highest, continuous, hi, lo, retarded);
    }
    KeepPathSpeed(vertical);
    if (!HasAutoThrottleEngagesWithLever)
        FollowTakenLevers(takeoff);

    // The lock position follows the levers while nothing holds it; taken last, so that the arming
    // above sees where the levers were at the previous step.
    if (!ThrottleLocked)
        ThrottleLockPosition = highest;
}

void autopilot_advanced::ReleaseThrottleLock(float64 highest)
{
    // A highest lever more than 0.055 away from the lock position releases the lock; the lever and
    // the lock position both jump to it.
    if (ThrottleLocked && std::fabs(highest - ThrottleLockPosition) > kLockRelease)
    {
        ThrottleLeverPosition = ThrottleLockPosition = highest;
        ThrottleLocked = false;
        // With fly-by-wire, a released take-off hold goes back to armed. The mode is cleared first
        // because SetAutoThrottleArm only arms from off.
        if (HasFlyByWire && AutoThrottleMode == kThrottleHoldTakeoff)
        {
            AutoThrottleMode = kThrottleOff;
            SetAutoThrottleArm(true);
        }
    }
}

void autopilot_advanced::ReduceFromTakeoffThrust(float64 climb, uint32 vertical)
{
    // A take-off hold whose lock is gone becomes armed.
    if (AutoThrottleMode == kThrottleHoldTakeoff && !ThrottleLocked)
        SetAutoThrottleMode(kThrottleArm);
    if ((AutoThrottleMode == kThrottleHoldIdle && ThrottleLeverPosition > kIdleLever) ||
        (AutoThrottleEngaged && ThrottleLeverPosition < -0.0001))
    {
        // The pilot has pulled or pushed the levers out of the held thrust.
        SetAutoThrottleMode(kThrottleArm);
        ThrottleLocked = false;
        // Also drops every autopilot channel, but only when the autopilot is engaged.
        InvoluntaryDisconnect();
    }
    const bool navigation = VerticalNavigationActive;
    // Thrust reduction is only considered with the levers at or above 0.01 under the climb thrust.
    if (ThrottleLeverPosition > climb - 0.01)
    {
        const bool reduce_from = AutoThrottleMode == kThrottleTakeoff || AutoThrottleMode == kThrottleHoldTakeoff;
        const auto reduce = [&] { SetAutoThrottleMode(ClimbMode(vertical) ? kThrottleClimb : kThrottleArm); };
        // Above the thrust reduction altitude, either take-off mode goes to climb (in a climb
        // mode) or to armed. This needs the lock or vertical navigation.
        if (Altitude > InputThrustReductionAltitude.Get() && reduce_from && (ThrottleLocked || navigation))
            reduce();
        else if (RadarHeight > kFourHundredFeet &&
                 (AutoThrottleMode == kThrottleArm || AutoThrottleMode == kThrottleHoldTakeoff) &&
                 (ThrottleLocked || navigation))
        {
            if (!navigation)
                reduce();
            else if (ClimbMode(vertical))
                SetAutoThrottleMode(kThrottleTakeoff);
            else if (ThrottleLocked)
                SetAutoThrottleMode(kThrottleSpeed);
        }
    }
}

void autopilot_advanced::ArmOrDisconnectByLevers(float64 takeoff)
{
    // Only an autothrottle that is neither engaged nor armed can be armed here.
    if (!AutoThrottleEngaged && AutoThrottleMode != kThrottleArm)
    {
        bool arm = false;
        if (!FlightDirectorOn && InputGround.Get() >= 0.5)
            arm = false;
        else if (FlightDirectorOn && BelowFortyFeet)
            arm = ThrottleLeverPosition >= InputReducedTakeoffThrust.Get() - kLeverMargin ||
                  ThrottleLeverPosition >= takeoff - kLeverMargin;
        else
            arm = RadarHeight < kHundredFeet && ThrottleLeverPosition >= takeoff - kLeverMargin &&
                  ThrottleLockPosition < takeoff - kLeverMargin;
        if (arm)
            SetAutoThrottleMode(kThrottleArm);
    }
    // Levers at idle without a lock switch any mode off as a voluntary disconnect. This runs after
    // the arming above.
    if (ThrottleLeverPosition < kIdleLever && !ThrottleLocked && AutoThrottleMode != kThrottleOff)
    {
        SetAutoThrottleMode(kThrottleOff);
        SetPending(kEventAutoThrottleDisconnectVoluntary);
    }
}

void autopilot_advanced::EngageByLevers(const lever_set& levers, float64 highest, float64 continuous, float64 hi,
                                        uint32 vertical)
{
    const bool outer_high = levers.PairAbove(0, 3, hi);
    const bool inner_high = levers.PairAbove(1, 2, hi);
    const uint32 mode = AutoThrottleMode;
    // Manual thrust: both pairs beyond the climb band, or any lever beyond the maximum continuous
    // thrust, outside the below-forty-feet state.
    if (((outer_high && inner_high) || levers.AnyAbove(continuous + kLeverMargin)) && !BelowFortyFeet)
    {
        // Manual thrust beyond the climb detent.
        const bool kept = mode == kThrottleOff || mode == kThrottleArm || mode == kThrottleAlphaFloor ||
                          (mode == kThrottleHoldTakeoff && ThrottleLocked);
        if (!kept)
            SetAutoThrottleMode(kThrottleArm);
    }
    else if (mode == kThrottleArm)
    {
        // An armed autothrottle engages once the highest lever reaches the top of the climb band
        // or the radar height is 100 ft or more. With the directors on, the vertical mode picks
        // the thrust mode; otherwise it is speed.
        if (highest >= hi || RadarHeight >= kHundredFeet)
        {
            uint32 engage = kThrottleSpeed;
            if (FlightDirectorOn && ClimbMode(vertical))
                engage = kThrottleClimb;
            else if (FlightDirectorOn && IdleDescentMode(vertical))
                engage = kThrottleIdle;
            else if (FlightDirectorOn && PathMode(vertical))
                engage = kThrottleDescent;
            SetAutoThrottleMode(engage);
        }
        else
        {
            // Armed below 100 ft with the levers under the climb band: switched off as a voluntary
            // disconnect.
            SetAutoThrottleMode(kThrottleOff);
            ThrottleLocked = false;
            SetPending(kEventAutoThrottleDisconnectVoluntary);
        }
    }
}

void autopilot_advanced::WarnOfLevers(const lever_set& levers, float64 highest, float64 continuous, float64 hi,
                                      float64 lo, bool retarded)
{
    const bool outer_high = levers.PairAbove(0, 3, hi);
    const bool inner_high = levers.PairAbove(1, 2, hi);
    const bool outer_low = levers.PairBelow(0, 3, lo);
    const bool inner_low = levers.PairBelow(1, 2, lo);
    // The phase is truncated to an integer. It is quiet in phase 0, in phase 1 up to the thrust
    // reduction altitude, and in phase 6 up to the go-around thrust reduction altitude.
    const int32 phase = zvmath::TruncateInt32(InputFlightPhase.Get());
    const bool quiet = phase == 0 || (phase == 1 && Altitude <= InputThrustReductionAltitude.Get()) ||
                       (phase == 6 && Altitude <= InputGoAroundThrustReductionAltitude.Get());
    bool inside = false;
    bool outside = false;
    // Sorts each existing lever into inside or outside the climb band; levers on both sides give
    // warning 3.
    for (const float64 lever : levers.at)
        if (lever_set::Exists(lever))
            (lever >= lo && lever <= hi ? inside : outside) = true;
    const bool armed = AutoThrottleMode == kThrottleArm;
    // Order of priority: quiet, then 2, then 1, then 3, else 0.
    if (quiet)
        LeverWarning = 0;
    else if (retarded &&
             ((highest > continuous + kLeverMargin && armed && Altitude > InputThrustReductionAltitude.Get()) ||
              (highest < continuous - kLeverMargin && AutoThrottleEngaged)))
        LeverWarning = 2;
    else if ((outer_high && inner_high && armed) || (outer_low && inner_low && AutoThrottleEngaged))
        LeverWarning = 1;
    else if (inside && outside)
        LeverWarning = 3;
    else
        LeverWarning = 0;
}

void autopilot_advanced::KeepPathSpeed(uint32 vertical)
{
    if ((vertical == kVerticalPathManaged || vertical == kVerticalPathIdle) && AutoThrottleEngaged)
    {
        const float64 airspeed = InputAirspeed.Get();
        const float64 band_low = InputManagedAirspeed.Get() + InputManagedAirspeedLower.Get();
        // Slow means below the lower edge of the managed band (managed speed plus its lower
        // offset) when speed is managed, or 15 kt under the target when it is selected. In either
        // case, within 15 kt of the minimum speed also counts as slow.
        const bool slow = (UseSpeedManaged ? airspeed < band_low : airspeed < TargetAirspeed - kFifteenKnots) ||
                          airspeed < InputMinimumSpeed.Get() + kFifteenKnots;
        if (slow)
            SetAutoThrottleMode(kThrottleSpeed);
        else if (vertical == kVerticalPathIdle && UseSpeedManaged && airspeed > band_low + kFourKnots)
            SetAutoThrottleMode(kThrottleDescent);
    }
}

void autopilot_advanced::FollowTakenLevers(float64 takeoff)
{
    const uint32 mode = AutoThrottleMode;
    const float64 lever = ThrottleLeverPosition;
    // On the take-off run above 65 kt, with thrust within 0.005 of maximum take-off, the thrust is
    // held.
    if (mode == kThrottleTakeoff && BelowFortyFeet && InputAirspeed.Get() > kRotationSpeed)
    {
        if (ThrustCommand > takeoff - 0.005)
            SetAutoThrottleMode(kThrottleHoldTakeoff);
    }
    else if (!ThrottleLocked)
    {
        const bool full = mode == kThrottleTakeoff || mode == kThrottleClimb;
        const bool idle = mode == kThrottleDescent || mode == kThrottleIdle;
        const bool speed = mode == kThrottleSpeed || mode == kThrottleMach;
        // The pilot has taken the levers when they are pulled below 0.2 in a full-thrust mode,
        // pushed above 0.6 in an idle mode, or at either end in a speed mode.
        if ((full && lever < 0.2) || (idle && lever > 0.6) || (speed && (lever > 0.99 || lever < 0.01)))
        {
            // The pilot has taken the levers.
            SetAutoThrottleMode(kThrottleArm);
            ThrottleLocked = false;
        }
        else if (idle && ThrustCommand < 0.005)
            SetAutoThrottleMode(kThrottleHoldIdle);
    }
}

void autopilot_advanced::RetardThrottle()
{
    // Only below the retard height (25 ft) with an engaged autothrottle.
    if (!HasAutoThrottle || !(RadarHeight < kRetardHeight) || !AutoThrottleEngaged)
        return;
    const uint32 mode = AutoThrottleMode;
    bool retard = false;
    // Without autoland, only the model without lever engagement retards, and only from speed mode.
    if (!HasAutoLandCapabilities)
        retard = !HasAutoThrottleEngagesWithLever && mode == kThrottleSpeed;
    else
    {
        // With autoland, modes already at idle, held, armed or at take-off are left alone; the
        // lever model also needs flare with the autopilot engaged.
        const bool held = mode == kThrottleArm || mode == kThrottleHoldIdle || mode == kThrottleHoldTakeoff ||
                          mode == kThrottleTakeoff || mode == kThrottleIdle;
        const bool flare = ActiveVerticalMode == kVerticalFlare && AutopilotEngaged;
        retard = (!HasAutoThrottleEngagesWithLever || flare) && !held;
    }
    if (!retard)
        return;
    SetAutoThrottleMode(kThrottleIdle);
    // Re-locks at the current highest lever, so the idle law below the retard height runs at gain
    // 0.3 against a fixed lever.
    LockThrottle();
}

void autopilot_advanced::PressAutoThrottleButton()
{
    // From off, the button only arms.
    if (AutoThrottleMode == kThrottleOff)
    {
        SetAutoThrottleArm(true);
        return;
    }
    const bool was_engaged = AutoThrottleEngaged;
    // Set directly rather than through SetAutoThrottleMode, so neither the alpha floor guard nor
    // the lever checks can block the disconnect.
    AutoThrottleMode = kThrottleOff;
    SetPending(kEventAutoThrottleStateChanged);
    if (was_engaged)
    {
        SetPending(kEventAutoThrottleDisconnectInvoluntary);
        const lever_set levers{{InputThrottle0.Get(), InputThrottle1.Get(), InputThrottle2.Get(), InputThrottle3.Get()}};
        const float64 climb = InputMaximumClimbThrust.Get();
        const float64 highest = HighestLever();
        const bool some_low = levers.AnyBelow(0.5 * climb);
        bool all_in_climb = true;
        for (const float64 lever : levers.at)
            if (lever_set::Exists(lever) && std::fabs(lever - climb) > kLeverMargin)
                all_in_climb = false;
        // The thrust stays where it is when the levers stand where the autothrust left it.
        if (!HasAutoThrottleEngagesWithLever ||
            (some_low && std::fabs(highest - InputMaximumContinuousThrust.Get()) <= kLeverMargin) ||
            (!some_low && all_in_climb))
            ThrottleLocked = true;
    }
    AutoThrottleEngaged = false;
}
