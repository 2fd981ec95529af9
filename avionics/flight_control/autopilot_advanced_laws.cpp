// The continuous side of the advanced autopilot: the state vector with its clamps, the per-step
// update that samples the sensors and runs the thrust, vertical and lateral laws, and the
// derivatives that turn the laws' rates into rate-limited lags on the commands.
#include "avionics/flight_control/autopilot_advanced.h"

#include "foundation/zvgeo.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"

#include <cmath>

namespace
{
using ap = autopilot_advanced;

// Gravity in m/s^2, used by the turn term of the pitch command and by the roll-in term of the
// elevator demand; all lengths and speeds in these laws are in metres and m/s.
constexpr float64 kGravity = 9.81;
// Update compares the radar height with this value to set BelowFortyFeet on every step.
constexpr float64 kFortyFeet = 12.192;
constexpr float64 kGroundHeight = 3.048;                      // 10 ft
constexpr float64 kManualBankLimit = 0.07853981633974483;     // 4.5 deg: below, the automatic limit
constexpr float64 kAutomaticBankLimit = 0.4363323129985824;   // 25 deg
constexpr float64 kMinimumRateOneBank = 0.08726646259971647;  // 5 deg
// SetContinuousState clamps the integrated RunwayYawCommand to plus or minus this value.
constexpr float64 kRunwayYawLimit = 0.2;
// Literals whose bits are fixed, with where they come from.
constexpr float64 kTwoKnots = 1.028888888888889;                     // 2 kt
// VerticalLawTargetSpeed multiplies the height above the managed altitude by this value. For
// example, 30.48 m above adds about 5.14 m/s before the band clamp.
constexpr float64 kKnotPerThousandFeet = 0.16878098571011957;        // (1852 / 3600) / 3.048: 1 kt per 1000 ft
// SpeedOnPitchTerm clamps the speed error (with its trend lead) to plus or minus this value before
// it uses the error.
constexpr float64 kSpeedErrorLimit = 10.28888888888889;              // 20 kt
constexpr float64 kSpeedErrorGain = 0.09719222462203023;             // 1 / 20 kt: a full command at 20 kt
// GlideSlopeTarget multiplies the speed by this value to get the nominal sink rate of the glide
// path.
constexpr float64 kGlideSlopeTangent = 0.05240777928304121;          // tan(3 deg): sink rate per ground speed
constexpr float64 kGlideSlopeDeviationGain = 0.019081136687728206;   // 1 / 52.408 per m of height and dot
// Together with the next constant, this gives the fallback beam distance in CourseInterceptTrack.
// At 1524 m, 1524 x 19.1 + 2000 equals kFarCaptureDistance, so the two branches meet without a
// step.
constexpr float64 kHeightToDistance = 19.09859317102744;             // 1 / (3 deg): distance per height
constexpr float64 kFarCaptureDistance = 31106.255992645816;          // 1524 m (5000 ft) x 1 / (3 deg) + 2000 m
// Used only when the course is invalid: the intercept angle becomes this value times the
// deviation.
constexpr float64 kLocalizerFullScaleAngle = 0.3141592653589793;     // pi / 10, 18 deg
// The full-scale turn-back limit in CourseInterceptTrack applies only while the course-to-track
// angle is below this value.
constexpr float64 kInterceptAngleLimit = 1.9198621771937625;         // 110 deg
constexpr float64 kYawCommandLimit = 0.3490658503988659;             // 20 deg
// Rudder gain grows with speed until vp x this value reaches 0.4, which happens at a vp of 48 m/s.
constexpr float64 kRunwayYawPerSpeed = 0.008333333333333333;         // 1 / 120 m/s
// The VOR correction fade reaches 1 once the beacon distance exceeds the height by 3704 m.
constexpr float64 kHalfPerNauticalMile = 0.0002699784017278618;      // 1 / (2 x 1852 m)
// 0.052 rad/s (3 deg/s, the standard turn rate) / 9.81 m/s^2: tan(bank) = rate x speed / g.
constexpr float64 kStandardTurnRatePerGravity = 0.005300713557594291;
// Used with the bank gap in the managed-leg lead of submode 1 in LateralLaw.
constexpr float64 kBankGainPerRadian = 13.750987083139755;           // 1 / (1 deg / 0.24): 0.24 per degree
// Multiplies vp squared in the managed-leg lead, so the product is v^2/g, the turn radius per unit
// tan(bank).
constexpr float64 kInverseGravity = 0.1019367991845056;              // 1 / 9.81 m/s^2
// Clamps the doubled bank error in LateralLaw, so the roll demand stays within plus or minus 10
// deg.
constexpr float64 kRollErrorLimit = 0.17453292519943295;             // 10 deg

// The states in state-vector order.
constexpr float64 ap::*kStates[ap::kStateCount] = {
    &ap::ElevatorCommand,          &ap::AileronCommand,         &ap::ThrustCommand,
    &ap::FlightDirectorPitchCommand, &ap::FlightDirectorBankCommand, &ap::AirspeedFiltered,
    &ap::SpeedTrend,               &ap::PitchCommand,           &ap::BankCommand,
    &ap::PitchRateCommand,         &ap::ElevatorTrim,           &ap::SelectedSpeedTimer,
    &ap::SelectedHeadingTimer,     &ap::SelectedVerticalSpeedTimer, &ap::CourseDeviationFiltered,
    &ap::AutopilotFade,            &ap::RudderCommand,          &ap::FlightDirectorYawCommand,
    &ap::RunwayYawCommand,         &ap::TargetVerticalSpeed,    &ap::GlideSlopeDeviationFiltered,
    &ap::AirspeedFilteredSlow,     &ap::TargetAirspeedFiltered, &ap::FlapsFiltered,
    &ap::AltitudeCruiseTime,       &ap::GroundTime,
};

// Returns the three consecutive elements starting at 3i, which is row i of a row-major matrix.
// SenseLaws dots rows 0, 1 and 2 with the body vectors to get the roll, pitch and yaw components.
zvvector3d Axis(const zvmatrix3d& m, int32 i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

// NaN gives 0, so a broken counter restarts.
float64 AtLeastZero(float64 x) { return x > 0.0 ? x : 0.0; }

// A heading into [0, 2 pi] by whole turns; exactly 2 pi stays.
float64 WholeTurns(float64 x)
{
    // Adds enough whole turns to bring the value into range. For x = -1: (2pi + 1) / 2pi truncates
    // to 1, so the result is 2pi - 1. For x = -2pi the result is exactly 2pi.
    if (x < 0.0)
        return x + float64(zvmath::TruncateInt64((zvmath::kTwoPi - x) / zvmath::kTwoPi)) * zvmath::kTwoPi;
    // Removes whole turns. For x = 7: 7 / 2pi truncates to 1, giving about 0.717. For x = 4pi the
    // result is 0.
    if (x > zvmath::kTwoPi)
        return x - float64(zvmath::TruncateInt64(x / zvmath::kTwoPi)) * zvmath::kTwoPi;
    return x;
}

// Lists the vertical modes whose target vertical speed comes from SpeedOnPitchTerm. VerticalLaw
// also uses that term in any mode while excessive-vertical-speed protection is active.
bool SpeedOnPitchMode(uint32 mode)
{
    switch (mode)
    {
    case ap::kVerticalAirspeed:
    case ap::kVerticalMach:
    case ap::kVerticalClimb:
    case ap::kVerticalDescent:
    case ap::kVerticalClimbExpedite:
    case ap::kVerticalDescentExpedite:
    case ap::kVerticalTakeoff:
    case ap::kVerticalClimbManaged:
    case ap::kVerticalStepManaged:
    case ap::kVerticalDescentManaged:
    case ap::kVerticalPathIdle:
    case ap::kVerticalSpeedManaged:
        return true;
    default:
        return false;
    }
}
}  // namespace

// ---- states ----

void autopilot_advanced::GetContinuousState(float64* y)
{
    // Copies the states in kStates order. GetDerivatives writes d[k...] by the enum indices, so
    // the enum order and the table order must agree slot for slot.
    for (int32 i = 0; i < kStateCount; ++i)
        y[i] = this->*kStates[i];
}

// The time argument is unused. After the raw copy, the clamps below bring back the limits that
// free integration of the derivatives could break.
void autopilot_advanced::SetContinuousState(float64, const float64* y)
{
    for (int32 i = 0; i < kStateCount; ++i)
        this->*kStates[i] = y[i];
    // SpeedTrend has an asymmetric range, allowing much more negative trend than positive trend.
    SpeedTrend = zvmath::ClampNaNToLow(SpeedTrend, -0.35, 0.05);
    // The filters may lag the signal by 0.2 at most: a jump shows at once.
    const float64 course = InputCourseDeviation.Get();
    // The filtered value follows the live deviation within 0.2. For example, with a live value of
    // 0.5 and a filtered value of 0.1, the filtered value becomes 0.3.
    CourseDeviationFiltered = zvmath::ClampNaNToLow(CourseDeviationFiltered, course - 0.2, course + 0.2);
    const float64 glide = InputGlideSlopeDeviation.Get();
    GlideSlopeDeviationFiltered = zvmath::ClampNaNToLow(GlideSlopeDeviationFiltered, glide - 0.2, glide + 0.2);
    ElevatorTrim = zvmath::ClampNaNToLow(ElevatorTrim, -1.0, 1.0);
    // The fade has a derivative of plus or minus 1, so with this clamp it fully fades in or out in
    // one second and then rests at its bound.
    AutopilotFade = zvmath::ClampNaNToLow(AutopilotFade, 0.0, 1.0);
    RunwayYawCommand = zvmath::ClampNaNToLow(RunwayYawCommand, -kRunwayYawLimit, kRunwayYawLimit);
    // Together with the -1000 derivatives, these clamps make the counters reset to 0 almost at
    // once and stay there.
    AltitudeCruiseTime = AtLeastZero(AltitudeCruiseTime);
    GroundTime = AtLeastZero(GroundTime);
}

// The time and state arguments are ignored. Every rate is built from member values, meaning
// whatever SetContinuousState last stored plus the rates the laws set in Update.
void autopilot_advanced::GetDerivatives(float64, const float64*, float64* derivatives)
{
    float64* const d = derivatives;
    // The surfaces follow their demands within 25 ms, at most 20 units per second.
    const auto lag = [](float64 demand, float64 state) {
        // A gain of 40 per second gives a 25 ms time constant. For example, a gap of 1 gives 40,
        // which the clamp limits to 20.
        return zvmath::ClampNaNToLow(40.0 * (demand - state), -20.0, 20.0);
    };
    const float64 airspeed = InputAirspeed.Get();
    // Trim integration and the autopilot fade both depend on this flag. Control wheel steering
    // counts as not flying.
    const bool flying = AutopilotEngaged && !ControlWheelSteering;
    d[kElevatorCommand] = lag(ElevatorDemand, ElevatorCommand);
    d[kAileronCommand] = lag(AileronDemand, AileronCommand);
    d[kThrustCommand] = ThrustRate;
    d[kFlightDirectorPitchCommand] = FlightDirectorPitchRate;
    d[kFlightDirectorBankCommand] = FlightDirectorBankRate;
    // A first-order lag with a 5 s time constant.
    d[kAirspeedFiltered] = 0.2 * (airspeed - AirspeedFiltered);
    // Sums a 0.1 gain on the filter gap (an acceleration-like signal) and a 0.05 gain on the error
    // from TargetAirspeed, then decays at 0.7 per second. SetContinuousState bounds the result.
    d[kSpeedTrend] = 0.1 * (airspeed - AirspeedFiltered) + 0.05 * (airspeed - TargetAirspeed) - 0.7 * SpeedTrend;
    d[kPitchCommand] = PitchCommandRate;
    d[kBankCommand] = BankCommandRate;
    d[kPitchRateCommand] = PitchRateCommandRate;
    // While flying, trim runs at twice the elevator command, limited to 0.1 per second. Otherwise
    // it decays toward 0 with a 1 s time constant.
    d[kElevatorTrim] = flying ? zvmath::ClampNaNToLow(2.0 * ElevatorCommand, -0.1, 0.1) : -ElevatorTrim;
    // The three selection timers count down at one per second. Nothing here clamps them, so they
    // go negative once they expire.
    d[kSelectedSpeedTimer] = -1.0;
    d[kSelectedHeadingTimer] = -1.0;
    d[kSelectedVerticalSpeedTimer] = -1.0;
    // The course filter has a 0.5 s time constant. The glide-slope filter below uses 10, giving a
    // 0.1 s time constant.
    d[kCourseDeviationFiltered] = 2.0 * (InputCourseDeviation.Get() - CourseDeviationFiltered);
    d[kAutopilotFade] = flying ? 1.0 : -1.0;
    d[kRudderCommand] = lag(RudderDemand, RudderCommand);
    d[kFlightDirectorYawCommand] = FlightDirectorYawRate;
    d[kRunwayYawCommand] = RunwayYawRate;
    d[kTargetVerticalSpeed] = TargetVerticalSpeedRate;
    d[kGlideSlopeDeviationFiltered] = 10.0 * (InputGlideSlopeDeviation.Get() - GlideSlopeDeviationFiltered);
    // These three are unit-gain lags with a 1 s time constant. VerticalLaw uses AirspeedFiltered
    // minus AirspeedFilteredSlow as its speed trend.
    d[kAirspeedFilteredSlow] = AirspeedFiltered - AirspeedFilteredSlow;
    d[kTargetAirspeedFiltered] = TargetAirspeed - TargetAirspeedFiltered;
    d[kFlapsFiltered] = InputFlaps.Get() - FlapsFiltered;
    // Counters run while their condition holds and drop to 0 (held by the clamp) within a millisecond.
    d[kAltitudeCruiseTime] = ActiveVerticalMode == kVerticalAltitudeCruise ? 1.0 : -1000.0;
    // On the ground the timer counts up. In the air below 10 ft radar height it holds its value.
    // Higher up it falls at 1000 per second to the 0 clamp.
    if (InputGround.Get() > 0.5)
        d[kGroundTime] = 1.0;
    else
        d[kGroundTime] = RadarHeight < kGroundHeight ? 0.0 : -1000.0;
}

// ---- update ----

autopilot_advanced::law_motion autopilot_advanced::SenseLaws() const
{
    // Only the base motion part comes from Sense(). The fields derived below are set only when
    // both Body and aircraft_link exist; otherwise the early return leaves them as the type
    // initialises them.
    law_motion m;
    static_cast<motion&>(m) = Sense();
    if (!Body || !aircraft_link)
        return m;
    // speed_plus_one is never below 1, so every division by vp in the laws stays finite even at
    // rest.
    const float64 speed = std::sqrt(m.speed_squared);
    m.speed_plus_one = speed + 1.0;
    m.sin_climb = speed > 0.0 ? m.vertical_speed / speed : 0.0;
    // The roll, pitch and yaw rates are the angular velocity projected onto rows 0, 1 and 2 of the
    // rotation. forward_acceleration uses row 0 in the same way.
    m.roll_rate = zvvec3::Dot(Axis(Body->rotation, 0), Body->angular_velocity);
    m.pitch_rate = zvvec3::Dot(Axis(Body->rotation, 1), Body->angular_velocity);
    m.yaw_rate = zvvec3::Dot(Axis(Body->rotation, 2), Body->angular_velocity);
    m.forward_acceleration = zvvec3::Dot(Axis(Body->rotation, 0), Body->acceleration);
    return m;
}

// Altitude and RadarHeight are read by all three laws, so they must be set before SenseLaws and
// the laws run.
void autopilot_advanced::Update(float64)
{
    // One engaged autopilot flies on its own side's altitude (autopilot 2 on side 0); otherwise the
    // side of the flight director in use.
    const int32 engaged = int32(AutopilotEngaged0) + int32(AutopilotEngaged1) + int32(AutopilotEngaged2);
    // With exactly one autopilot engaged, side 1 is used only if that autopilot is number 1. With
    // two or more engaged, side 0 is used. With none engaged, side 1 is used only when flight
    // director 1 is on and flight director 0 is off.
    bool side1 = false;
    if (engaged == 1)
        side1 = AutopilotEngaged1;
    else
        side1 = engaged == 0 && !FlightDirectorSwitch0 && FlightDirectorSwitch1;
    Altitude = side1 ? InputAltitude1.Get() : InputAltitude0.Get();
    RadarHeight = InputRadarHeight.Get();
    // Refreshed on every step from the radar height just read.
    BelowFortyFeet = RadarHeight < kFortyFeet;

    const law_motion m = SenseLaws();
    ThrustLaw(m);
    VerticalLaw(m);
    LateralLaw(m);
}

// ---- vertical law ----

void autopilot_advanced::VerticalLaw(const law_motion& m)
{
    const float64 sp = m.sin_pitch;
    const float64 sb = m.sin_bank;
    const float64 vz = m.vertical_speed;
    const float64 vp = m.speed_plus_one;
    const uint32 mode = ActiveVerticalMode;
    // With no vertical mode, both pitch commands track the current pitch sine. HoldPitch keeps
    // capturing it, so an attitude mode engaged later starts from the present attitude.
    if (mode == kVerticalOff)
    {
        HoldPitch = sp;
        PitchCommandRate = 8.0 * (sp - PitchCommand);
        FlightDirectorPitchRate = zvmath::ClampNaNToLow(4.0 * (sp - FlightDirectorPitchCommand), -1.0, 1.0);
        return;
    }

    // Softens the pitch-rate demand as speed grows. At a vp of 100, w is 2 and the demand is
    // halved.
    const float64 w = 1.0 + 0.01 * vp;
    // The fast filter minus the slow filter, which is positive while the aircraft accelerates.
    const float64 trend = AirspeedFiltered - AirspeedFilteredSlow;
    // Flaps running ahead of their 1 s filter give a transient term. For example, a gap of 0.1
    // gives -2 times AltitudeCorrectionFactorFlap.
    const float64 flap = -20.0 * (InputFlaps.Get() - FlapsFiltered) * AltitudeCorrectionFactorFlap;
    const float64 bank = std::fabs(sb) * AltitudeCorrectionFactorBank;
    // Compensation for bank, speed trend and flap movement. Most modes add it to their target
    // vertical speed.
    const float64 e = bank - trend * AltitudeCorrectionFactorSpeed + flap;

    const speed_protection protection = ExcessiveVerticalSpeedProtection(mode);
    const float64 target_speed = VerticalLawTargetSpeed(mode, protection);
    float64 speed_term = 0.0;
    // The speed term is computed only when a speed-on-pitch mode or protection needs it. Otherwise
    // it stays 0, and 0 is also the target of modes the switch does not handle.
    if (protection.protect || SpeedOnPitchMode(mode))
        speed_term = SpeedOnPitchTerm(target_speed, trend, vz, flap, bank);
    // The default gain is 0.4. TargetVerticalSpeedOfMode raises it to 0.8 through the reference
    // for the glide-slope modes.
    float64 gain = 0.4;
    const float64 target = TargetVerticalSpeedOfMode(m, e, speed_term, protection.protect, gain);
    PitchAndElevatorCommands(m, target, gain, w);
}

autopilot_advanced::speed_protection autopilot_advanced::ExcessiveVerticalSpeedProtection(uint32 mode) const
{
    // A selected climb the speed cannot sustain (or a descent it cannot afford) flies speed on pitch.
    speed_protection p;
    // Protection applies only above 30.48 m radar height and only in the vertical speed and flight
    // path angle modes. A default speed_protection leaves it off.
    if (HasExcessiveVerticalSpeedProtection && RadarHeight > 30.48 &&
        (mode == kVerticalSpeed || mode == kVerticalFlightPathAngle))
    {
        const float64 selected = mode == kVerticalSpeed ? SelectedVerticalSpeed : SelectedFlightPathAngle;
        const float64 airspeed = InputAirspeed.Get();
        // Low protection applies when the selection is level or a climb and the speed is more than
        // 2 kt below the low speed. High protection applies when a descent is selected and the
        // speed exceeds the maximum speed.
        p.protect_low = selected > -0.0001 && airspeed < InputVelocityLowSpeed.Get() - kTwoKnots;
        p.protect = p.protect_low || (selected < 0.0 && airspeed > InputMaximumSpeed.Get());
    }
    return p;
}

float64 autopilot_advanced::VerticalLawTargetSpeed(uint32 mode, const speed_protection& protection) const
{
    // The filtered target airspeed is used unless a managed mode or protection below replaces it.
    float64 target_speed = TargetAirspeedFiltered;
    if (UseSpeedManaged && HasManagedSpeedRange)
    {
        const float64 managed = InputManagedAirspeed.Get();
        if (mode == kVerticalDescentManaged)
            target_speed = std::fmax(managed + InputManagedAirspeedUpper.Get(), InputMinimumManagedSpeed.Get());
        else if (mode == kVerticalPathIdle)
        {
            // 0.1 kt per foot above the path, within the managed band.
            const float64 above = Altitude - InputManagedAltitude.Get();
            // A steeper-than-path position raises the target. For example, 30.48 m above the path
            // adds about 5.14 m/s, and the result is then held inside the band and above the
            // minimum speed.
            target_speed =
                zvmath::ClampNaNToLow(managed + kKnotPerThousandFeet * above, managed + InputManagedAirspeedLower.Get(),
                                      managed + InputManagedAirspeedUpper.Get());
            target_speed = std::fmax(target_speed, InputMinimumManagedSpeed.Get());
        }
    }
    if (protection.protect)
        target_speed = protection.protect_low ? InputVelocityLowSpeed.Get() : InputMaximumSpeed.Get();
    return target_speed;
}

float64 autopilot_advanced::SpeedOnPitchTerm(float64 target_speed, float64 trend, float64 vz, float64 flap,
                                             float64 bank) const
{
    // The speed error leads by 6.5 s of trend and is clamped to plus or minus 20 kt. It is then
    // normalised into u, which reaches 1 at the clamp.
    const float64 s =
        zvmath::ClampNaNToLow(AirspeedFiltered - target_speed + 6.5 * trend, -kSpeedErrorLimit, kSpeedErrorLimit);
    const float64 u = zvmath::ClampNaNToLow(kSpeedErrorGain * s, -1.0, 1.0);
    // A positive result (fast or accelerating) is used as a target vertical speed, so excess speed
    // becomes a climb. The clamped ThrustRate adds at most plus or minus 6.
    return s + vz + 10.0 * (trend - 0.2 * u) - SpeedTrend + 100.0 * zvmath::ClampNaNToLow(ThrustRate, -0.06, 0.06) +
           flap + bank;
}

float64 autopilot_advanced::TargetVerticalSpeedOfMode(const law_motion& m, float64 e, float64 speed_term,
                                                      bool protect, float64& gain) const
{
    const float64 sp = m.sin_pitch;
    const float64 vz = m.vertical_speed;
    const float64 vp = m.speed_plus_one;
    const uint32 mode = ActiveVerticalMode;
    // The hold modes compare geometric altitude from the body position. The capture modes use the
    // side-selected Altitude.
    const float64 geometric = Body ? zvgeo::Altitude(Body->position) : 0.0;
    float64 target = speed_term;
    switch (mode)
    {
    case kVerticalAltitudeCapture:
    case kVerticalAltitudeConstraintCapture:
        // A gain of 0.11 with a 5 s vertical-speed lead. For example, 300 m below the target at vz
        // 0 gives 33 m/s plus e, which is then held within the selectable limits.
        target = zvmath::ClampNaNToLow(0.11 * (AltitudeTarget - Altitude - 5.0 * vz) + e,
                                       MinimumSelectableVerticalSpeed, MaximumSelectableVerticalSpeed);
        break;
    case kVerticalHold:
    case kVerticalAltitude:
    case kVerticalAltitudeCruise:
    case kVerticalAltitudeConstraint:
        target = zvmath::ClampNaNToLow(0.11 * (AltitudeTarget - geometric - 5.0 * vz) + e, -5.08, 5.08);
        break;
    case kVerticalAltitudeSoft:
        // The soft hold has a gain of 0.04 and a much narrower band than the normal hold.
        target = zvmath::ClampNaNToLow(0.04 * (AltitudeTarget - geometric - 5.0 * vz) + e, -1.016, 1.016);
        break;
    case kVerticalSpeed:
        // Under protection the speed term stays as the target, so the selection is ignored.
        if (!protect)
            target = e + SelectedVerticalSpeed;
        break;
    case kVerticalFlightPathAngle:
        if (!protect)
            target = vp * SelectedFlightPathAngle + e;
        break;
    case kVerticalGlideSlope:
    case kVerticalGlideSlopeCapture:
    case kVerticalFlare:
        gain = 0.8;
        target = GlideSlopeTarget(mode, vp, vz, e);
        break;
    case kVerticalRollout:
        // Makes target minus vz equal -vp x sp, so the pitch command becomes (1 - 0.4) sp plus the
        // turn term.
        target = vz - vp * sp;
        break;
    case kVerticalTakeoff:
        // The takeoff climb is kept between 0.6096 and 25.4 m/s, whatever the speed term gives.
        target = zvmath::ClampNaNToLow(speed_term, 0.6096, 25.4);
        break;
    case kVerticalClimb:
    case kVerticalClimbManaged:
        target = std::fmax(speed_term, 0.0);
        break;
    case kVerticalClimbExpedite:
        target = std::fmax(speed_term, 2.54);
        break;
    case kVerticalSpeedManaged:
        target = e - 5.08;
        break;
    case kVerticalStepManaged:
        target = e + 5.08;
        break;
    case kVerticalDescent:
    case kVerticalDescentExpedite:
    case kVerticalDescentManaged:
        // Descent modes always ask for at least 2.54 m/s down.
        target = std::fmin(speed_term + e, -2.54);
        break;
    case kVerticalPathManaged:
    case kVerticalPathIdle:
    case kVerticalFinal:
    {
        // The path gradient times speed, pulled back by 0.05 m/s per metre of height away from the
        // managed altitude.
        const float64 path = InputManagedVerticalGradient.Get() * vp - 0.05 * (Altitude - InputManagedAltitude.Get()) + e;
        target = mode == kVerticalFinal ? zvmath::ClampNaNToLow(path, -10.16, 2.54)
                                        : zvmath::ClampNaNToLow(path, -20.32, 20.32);
        break;
    }
    case kVerticalAttitude:
    case kVerticalAttitudeGoAround:
        // The target is computed as a pitch-hold equivalent, but PitchAndElevatorCommands replaces
        // the pitch with HoldPitch for these modes anyway.
        target = (HoldPitch - sp) * vp + vz + e;
        break;
    default:
        break;
    }
    return target;
}

float64 autopilot_advanced::GlideSlopeTarget(uint32 mode, float64 vp, float64 vz, float64 e) const
{
    // The glide deviation is scaled by radar height, so the same deviation gives a smaller
    // correction closer to the ground.
    const float64 radar = RadarHeight;
    // A 3 deg descent and a deviation term that shrinks with the height.
    const float64 glide =
        -kGlideSlopeTangent * vp - kGlideSlopeDeviationGain * radar * InputGlideSlopeDeviation.Get() + e;
    // Capture never commands a climb and is limited to 7.62 m/s down.
    if (mode == kVerticalGlideSlopeCapture)
        return zvmath::ClampNaNToLow(glide, -7.62, 0.0);
    // Above 36.576 m a steeper bound is allowed. The shallowest bound is -0.02619 vp in both
    // cases.
    const float64 steepest = radar >= 36.576 ? -0.0787 * vp : -0.0524 * vp;
    float64 target = zvmath::ClampNaNToLow(glide, steepest, -0.02619 * vp);
    if (mode == kVerticalFlare)
    {
        // At 15.24 m radar height the flare uses the whole glide value. Lower down it scales with
        // height, minus the FlareStrength-weighted sink rate.
        const float64 flare = radar * glide / 15.24 - vz * FlareStrength;
        // If the clamped glide target is below the flare value, the flare value wins. Otherwise
        // the target is capped at -0.254, so a descent always remains.
        target = target < flare ? flare : std::fmin(target, -0.254);
    }
    return target;
}

void autopilot_advanced::PitchAndElevatorCommands(const law_motion& m, float64 target, float64 gain, float64 w)
{
    const float64 sp = m.sin_pitch;
    const float64 sb = m.sin_bank;
    const float64 vz = m.vertical_speed;
    const float64 vp = m.speed_plus_one;
    const uint32 mode = ActiveVerticalMode;
    // The turn term takes the sine of the bank as the angle itself: small banks make no difference.
    const float64 turn = std::tan(sb) * kGravity / vp * std::sin(sb);
    // The vertical-speed error is turned into a pitch offset. For example, a target of 5 and vz 0
    // with gain 0.4 at a vp of 101 gives 0.0198 above sp, plus the turn term.
    float64 pitch = (target - vz) * gain / vp + sp + turn;
    if (mode == kVerticalAttitude || mode == kVerticalAttitudeGoAround)
        pitch = HoldPitch;
    else if (mode == kVerticalTakeoff)
        pitch = std::fmin(pitch, MaximumTakeoffPitch);

    const float64 ql = m.pitch_rate;
    // Adds the measured pitch rate, then limits the rate to plus or minus 24 / vp, so faster
    // flight gives a slower pitch command change.
    PitchCommandRate = zvmath::ClampNaNToLow(pitch - PitchCommand + ql, -24.0 / vp, 24.0 / vp);
    FlightDirectorPitchRate = zvmath::ClampNaNToLow(pitch - FlightDirectorPitchCommand, -1.0, 1.0);

    const bool flare = mode == kVerticalFlare;
    float64 rate_demand = 0.0;
    // Under control wheel steering the pilot's elevator input sets the rate. Otherwise the pitch
    // error does, with a gain of 4 in flare or 1.8 elsewhere, divided by w and clamped to plus or
    // minus 2 / vp.
    if (ControlWheelSteering)
        rate_demand = InputElevator.Get() * 2.0 / vp;
    else
        rate_demand = zvmath::ClampNaNToLow((sp - PitchCommand) * (flare ? 4.0 : 1.8) / w, -2.0 / vp, 2.0 / vp);
    PitchRateCommandRate = 4.0 * (rate_demand - PitchRateCommand);

    // Subtracts the turn and roll-in compensations and the measured pitch rate from the rate
    // demand, then doubles the result.
    float64 elevator = 2.0 * (rate_demand - std::cos(sp) * turn * CorrectionFactorTurn -
                              m.roll_rate * 2.0 * kGravity / vp * sb * CorrectionFactorRollIn - ql);
    if (flare)
        elevator *= HasFlyByWire ? 1.2 : FlareStrength;
    // Below a vp of 15 no elevator is demanded. The elevator lag in GetDerivatives then drives the
    // command back to 0.
    ElevatorDemand = vp < 15.0 ? 0.0 : elevator;
    // TargetVerticalSpeed follows the target with a 5 s time constant.
    TargetVerticalSpeedRate = 0.2 * (target - TargetVerticalSpeed);
}

// ---- lateral law ----

float64 autopilot_advanced::CourseInterceptTrack(uint32 mode) const
{
    // Senses the motion again instead of taking the m that LateralLaw was given.
    const law_motion m = SenseLaws();
    const float64 vp = m.speed_plus_one;
    const bool back = mode == kLateralBackCourseCapture || mode == kLateralBackCourse;
    const bool captured = mode == kLateralLocalizer || mode == kLateralBackCourse;
    const float64 sign = back ? -1.0 : 1.0;
    // Captured modes double the gain on the lateral offset.
    const float64 gain = captured ? 0.008 : 0.004;
    const float64 track = m.magnetic_track;

    // Without a usable distance, one that grows with the height (a 3 deg path) up to 5000 ft.
    float64 distance = InputNavigationSourceDistance.Get();
    // A NaN distance fails both comparisons and so takes the fallback. For example, at 300 m radar
    // height the fallback gives about 7730 m.
    if (!(std::fabs(distance) >= 0.1 && std::fabs(distance) <= 37040.0))
        distance = RadarHeight >= 1524.0 ? kFarCaptureDistance : RadarHeight * kHeightToDistance + 2000.0;

    const float64 d = InputCourseDeviation.Get();
    const float64 f = CourseDeviationFiltered;
    // Distance times deviation estimates the lateral offset. The sign is flipped on back-course
    // modes.
    const float64 along_filtered = sign * distance * f;
    const float64 along = sign * distance * d;
    const bool valid = InputCourseValid.Get() > 0.5;
    float64 course = 0.0;
    float64 x = 0.0;
    float64 cross = 0.0;
    if (valid)
    {
        course = InputCourseSelected.Get();
        if (back)
            course = zvmath::Wrap(course + zvmath::kPi, 0.0, zvmath::kTwoPi);
        // The course-to-track angle, wrapped into plus or minus pi.
        x = zvmath::Wrap(course - track, -zvmath::kPi, zvmath::kPi);
        cross = std::sin(x) * vp;
    }
    else
        x = sign * kLocalizerFullScaleAngle * d;  // 18 deg at full scale

    // Combines the raw and filtered offsets with the cross-track speed, relative to vp, plus the
    // angle.
    const float64 n = ((along_filtered + along) * gain + cross) / vp + x;
    // At full-scale deviation, a large cross-track ratio or a fast-changing deviation, the
    // intercept may reach 45 deg; otherwise 30 deg.
    const bool wide = std::fabs(d) > 0.99 || std::fabs(cross / vp) > 0.5 || std::fabs(d - f) > 0.015;
    const float64 limit = wide ? zvmath::kPi / 4.0 : zvmath::kPi / 6.0;
    float64 q = zvmath::ClampNaNToLow(n, -limit, limit) + track;
    if (valid)
    {
        float64 upper = course + limit;
        float64 lower = course - limit;
        // At full scale, turning back towards the beam is held to 30 deg.
        if (std::fabs(d) > 0.99 && std::fabs(d) < 1.99 && std::fabs(x) < kInterceptAngleLimit)
        {
            // Turning back towards the beam from the side the deviation points to is held to 30
            // deg, while the other bound keeps the wider limit.
            if (along > 0.0 && x < 0.0)
                upper = course + zvmath::kPi / 6.0;
            else if (along < 0.0 && x > 0.0)
                lower = course - zvmath::kPi / 6.0;
        }
        // If the band crosses zero and q lies above pi, the band is shifted up one turn so the
        // clamp compares like with like. For example, course 0.2 with a limit of pi/6 gives a band
        // of about 5.96 to 6.81, and q = 6.1 stays unchanged.
        if (lower < 0.0 && q > zvmath::kPi)
        {
            upper += zvmath::kTwoPi;
            lower += zvmath::kTwoPi;
        }
        q = zvmath::Wrap(zvmath::ClampNaNToLow(q, lower, upper), 0.0, zvmath::kTwoPi);
    }
    if (captured)
        q -= 3.0 * m.yaw_rate;
    return WholeTurns(q);
}

void autopilot_advanced::RunwaySteering(const law_motion& m)
{
    const float64 vp = m.speed_plus_one;
    const float64 d = InputCourseDeviation.Get();
    // The lead on the deviation change is limited to plus or minus 0.3.
    const float64 lead = zvmath::ClampNaNToLow(3.0 * (d - CourseDeviationFiltered), -0.3, 0.3);
    float64 yaw =
        zvmath::Wrap(0.3 * CourseDeviationFiltered + (InputCourseSelected.Get() - InputHeading.Get()) + 0.5 * d + lead,
                     -zvmath::kPi, zvmath::kPi);
    // The error is clamped to 0.35, multiplied by 4, and clamped to 20 deg. The command therefore
    // saturates once the wrapped error exceeds about 0.087.
    yaw = zvmath::ClampNaNToLow(4.0 * zvmath::ClampNaNToLow(yaw, -0.35, 0.35), -kYawCommandLimit, kYawCommandLimit);
    // Nearly stopped, both yaw commands decay toward 0 with a 1 s time constant and the rudder
    // goes neutral.
    if (vp < 5.0)
    {
        RudderDemand = 0.0;
        RunwayYawRate = -RunwayYawCommand;
        FlightDirectorYawRate = -FlightDirectorYawCommand;
        return;
    }
    RunwayYawRate = zvmath::ClampNaNToLow(4.0 * (yaw - RunwayYawCommand), -0.5, 0.5);
    FlightDirectorYawRate = zvmath::ClampNaNToLow(4.0 * (yaw - FlightDirectorYawCommand), -1.0, 1.0);
    // The rudder gain rises with speed up to 0.4, acts on the integrated runway yaw command and is
    // damped by the yaw rate. The result is clamped to plus or minus 2 and negated.
    RudderDemand = -zvmath::ClampNaNToLow(
        std::fmin(vp * kRunwayYawPerSpeed, 0.4) * RunwayYawCommand * 8.0 - 7.0 * m.yaw_rate, -2.0, 2.0);
}

void autopilot_advanced::LateralLaw(const law_motion& m)
{
    const float64 sb = m.sin_bank;
    const float64 vp = m.speed_plus_one;
    const uint32 mode = ActiveLateralMode;
    if (mode == kLateralOff)
    {
        // With no lateral mode, the bank commands track the current bank sine and both yaw
        // commands decay.
        BankCommandRate = 8.0 * (sb - BankCommand);
        FlightDirectorBankRate = zvmath::ClampNaNToLow(4.0 * (sb - FlightDirectorBankCommand), -1.0, 1.0);
        RunwayYawRate = -RunwayYawCommand;
        FlightDirectorYawRate = -FlightDirectorYawCommand;
        return;
    }

    const bool manual_limit = BankLimit >= kManualBankLimit;
    // A selected bank limit of at least 4.5 deg is used as it stands. Below that, the maximum bank
    // limit is used, capped at 25 deg.
    float64 limit = manual_limit ? BankLimit : std::fmin(MaximumBankLimit, kAutomaticBankLimit);
    // Modes that set no target keep the held heading.
    float64 target = HoldHeading;
    bool on_track = false;
    bool guided = false;
    // Runway modes steer with the rudder through RunwaySteering and get no bank demand.
    const bool runway = mode == kLateralRunway || mode == kLateralRollout;
    switch (mode)
    {
    case kLateralHeading:
        target = SelectedHeading;
        break;
    case kLateralTrack:
        target = SelectedHeading;
        on_track = true;
        break;
    case kLateralGoAroundTrack:
    case kLateralRunwayTrack:
        target = GoAroundTrack;
        on_track = guided = true;
        break;
    case kLateralRunway:
    case kLateralRollout:
        guided = true;
        break;
    case kLateralLocalizerCapture:
    case kLateralLocalizer:
    case kLateralBackCourseCapture:
    case kLateralBackCourse:
        target = CourseInterceptTrack(mode);
        limit = manual_limit ? BankLimit : MaximumBankLimitLocalizer;
        on_track = guided = true;
        break;
    case kLateralNavigationVor:
    {
        const float64 d = InputCourseDeviation.Get();
        const float64 distance = std::fabs(InputNavigationSourceDistance.Get());
        const float64 height = RadarHeight > 0.0 ? RadarHeight : Altitude;
        // The correction fades in over two nautical miles beyond the height.
        const float64 fade =
            distance > 0.0 ? zvmath::ClampNaNToLow((distance - height) * kHalfPerNauticalMile, 0.0, 1.0) : 1.0;
        // The selected course is corrected by the deviation and its rate, limited to 45 deg and
        // scaled by the distance fade.
        target = InputCourseSelected.Get() + zvmath::ClampNaNToLow(0.8 * d + 8.0 * (d - CourseDeviationFiltered),
                                                                   -zvmath::kPi / 4.0, zvmath::kPi / 4.0) *
                                                 fade;
        on_track = guided = true;
        break;
    }
    case kLateralNavigationManaged:
    case kLateralNavigationApproach:
    {
        if (!manual_limit)
            limit = zvmath::ClampNaNToLow(std::atan(vp * kStandardTurnRatePerGravity), kMinimumRateOneBank,
                                          MaximumBankLimit);
        guided = mode == kLateralNavigationApproach;
        // Adding 0.5 before truncation rounds a non-negative submode to the nearest integer.
        const int32 submode = zvmath::TruncateInt32(InputManagedSubmode.Get() + 0.5);
        if (submode == 1)
        {
            // Roll towards the leg early enough to meet it at the bank limit.
            const float64 speed = InputManagedLateralSpeed.Get();
            const float64 deviation = InputManagedLateralDeviation.Get();
            const float64 side = deviation > 0.0 ? 1.0 : -1.0;
            // Clamped to plus or minus 1, so the target can point up to 90 deg away from the
            // managed track, on the side given by the sign of the deviation.
            const float64 x =
                zvmath::ClampNaNToLow((std::fabs(sb - side * limit) * kBankGainPerRadian * speed + deviation) *
                                          std::tan(limit) / (vp * vp * kInverseGravity),
                                      -1.0, 1.0);
            target = InputManagedTrack.Get() - x * zvmath::kPi / 2.0;
            on_track = true;
        }
        else if (submode == 0)
            target = InputManagedTrack.Get();
        break;
    }
    default:
        break;
    }

    float64 demand = 0.0;
    if (mode == kLateralAttitude)
        demand = HoldBank;
    else if (mode != kLateralLevel && !runway)
    {
        // Track modes compare the magnetic track; the other modes compare the heading.
        float64 error = on_track ? m.magnetic_track - target : InputHeading.Get() - target;
        // A selection more than half a turn away keeps its turn direction.
        if (mode != kLateralHeading && mode != kLateralTrack)
        {
            // Modes other than heading and track take the short way round. In heading and track
            // modes an error beyond half a turn is not wrapped, so it keeps its sign.
            if (error > zvmath::kPi)
                error -= zvmath::kTwoPi;
            else if (error < -zvmath::kPi)
                error += zvmath::kTwoPi;
        }
        // The gain is vp x 0.01 kept between 0.5 and 8. For example, a vp of 101 and an error of
        // 0.2 give 0.202 before the bank limit.
        demand = zvmath::ClampNaNToLow(zvmath::ClampNaNToLow(vp * 0.01, 0.5, 8.0) * error, -limit, limit);
    }
    if (vp < 5.0)
        demand = 0.0;

    if (runway)
        RunwaySteering(m);
    // BankCommand moves at half the gap, at most 0.14 per second. Unguided modes follow the flight
    // director bank command instead of the demand itself.
    BankCommandRate =
        zvmath::ClampNaNToLow(0.5 * ((guided ? demand : FlightDirectorBankCommand) - BankCommand), -0.14, 0.14);
    FlightDirectorBankRate = zvmath::ClampNaNToLow(demand - FlightDirectorBankCommand, -1.0, 1.0);
    if (!runway)
    {
        // Outside runway modes the rudder is neutral, the runway yaw command decays and the flight
        // director yaw command holds its value.
        RudderDemand = 0.0;
        RunwayYawRate = -RunwayYawCommand;
        FlightDirectorYawRate = 0.0;
    }

    // A roll-rate demand of at most 10 deg/s, damped by the roll rate.
    const float64 bank_error = 2.0 * (BankCommand - sb);
    // Doubling and clamping the bank error bounds the roll demand to 10 deg.
    float64 roll = zvmath::ClampNaNToLow(bank_error, -kRollErrorLimit, kRollErrorLimit);
    if (ControlWheelSteering)
        roll += (1.0 - std::fabs(roll)) * zvmath::ClampNaNToLow(bank_error, -0.46, 0.46);
    // The roll demand plus twice its gap from the measured roll rate, clamped to plus or minus 1.
    // The pilot's share under control wheel steering is added after the clamp.
    AileronDemand = zvmath::ClampNaNToLow(roll + 2.0 * (roll - m.roll_rate), -1.0, 1.0);
    if (ControlWheelSteering)
        AileronDemand += 0.25 * InputAileron.Get();
}
