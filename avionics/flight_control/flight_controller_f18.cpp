/*
 * Runs a flight control computer as a simulation element. Each Update senses the rigid body's
 * attitude, rates and airspeed, runs the pitch, roll and yaw laws and the flap schedules, and then
 * steps the autopilot. The integrator advances six continuous states through GetDerivatives. There
 * the stick filters blend pilot input with autopilot commands by the authority state, and the flap
 * and slat sequences chase their schedules at capped rates. The Output functions read what the
 * last Update left behind, so their values lag the inputs by one update. Messages and registered
 * actions switch autopilot modes and references, and AutopilotStep turns them into commands on the
 * next update.
 */
#include "avionics/flight_control/flight_controller_f18.h"

#include "avionics/cockpit/instrument_mount.h"
#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace
{
using f18 = flight_controller_f18;
using record = control_message_record;
using instrument_mount::Row;
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

// Link identifier passed with the Body rigidbody link at registration.
constexpr uint32 kBodyLink = 0x10000;
// In m/s^2; feeds gravity_z in Sense and the turn terms of the yaw damper and autopilot.
constexpr float64 kGravity = 9.81;
// Radians per degree; StepHeading and pitch-trim steps scale by it.
constexpr float64 kDegree = 0.017453292519943295;
constexpr float64 kAttitudeBankLimit = 0.087266461924;  // 5 deg: above it the bank is held
// Bound on PitchReference, a pitch sine, for StepUpDown and for pitch trim while engaged.
constexpr float64 kPitchReferenceLimit = 0.707107;      // 45 deg
// Largest bank sine the heading modes command.
constexpr float64 kHeadingBankLimit = 0.707107;         // 45 deg
// Bound on BankReference when StepLeftRight adjusts an active roll attitude hold.
constexpr float64 kBankStepLimit = 0.939693;            // 70 deg
// Bound on BankReference when StepLeftRight turns heading hold into roll attitude hold.
constexpr float64 kBankLimit = 0.965926;                // 75 deg
// AutopilotStep disengages when the magnitude of the bank sine exceeds this.
constexpr float64 kBankDisengage = 0.966;
// AutopilotStep disengages when the magnitude of the pitch sine exceeds this.
constexpr float64 kPitchDisengage = 0.766;
// In m/s. Above it, with flaps lowered, OutputFlapWarning reads 1. Below it, FlapSchedules adds
// slow-flight flap.
constexpr float64 kFlapWarningSpeed = 128.6;  // 250 kt
// Per m/s below kFlapWarningSpeed, scaled by TrailingEdgeMaximum: at 100 m/s the extra flap is
// 0.698 * 0.01946 * 28.6, about 0.389 rad.
constexpr float64 kFlapSpeedGain = 0.019455252918287938;
// Converts metres to hundreds of feet for selected-altitude steps; kHundredFeet converts back.
constexpr float64 kHundredsOfFeetPerMetre = 0.03280839895013123;
constexpr float64 kHundredFeet = 30.48;
// Upper clamp on the selected barometric altitude in ReceiveSelectedAltitude; the radar one below
// plays the same role for radar hold.
constexpr float64 kMaximumBaroAltitude = 15240.0;  // 50000 ft
constexpr float64 kMaximumRadarAltitude = 1524.0;  // 5000 ft

// The messages the autopilot answers, by their hashes. The pitch-step pair is our own naming.
constexpr uint64 kTrim = zvstring_literal("Controls.Trim").hash;
constexpr uint64 kAileronTrim = zvstring_literal("Controls.AileronTrim").hash;
// Both master names are handled identically: a value sets engagement, a press toggles it.
constexpr uint64 kMaster = zvstring_literal("Autopilot.Master").hash;
constexpr uint64 kMaster1 = zvstring_literal("Autopilot.Master1").hash;
constexpr uint64 kDisengage = zvstring_literal("Autopilot.Disengage").hash;
// StepUpDown gets the message value as is for step up and negated for step down.
constexpr uint64 kPitchStepUp = zvstring_literal("Autopilot.PitchStepUp").hash;
constexpr uint64 kPitchStepDown = zvstring_literal("Autopilot.PitchStepDown").hash;
// Engages barometric altitude hold; radar hold is reached only through the action or
// ToggleAltitudeHold.
constexpr uint64 kAltitudeHold = zvstring_literal("Autopilot.AltitudeHold").hash;
constexpr uint64 kSelectedAltitude = zvstring_literal("Autopilot.SelectedAltitude").hash;
// Engages heading select, which then follows InputSelectedHeading.
constexpr uint64 kHeading = zvstring_literal("Autopilot.Heading").hash;

// NaN gives lo, so a broken value never leaves the range.
float64 Dot(const zvvector3d& a, const zvvector3d& b) { return zvvec3::Dot(a, b); }
// Weight of the flap sequence in aileron droop and of the roll share on the flaps: 1 with the
// switch above 0.1, else 0.5.
float64 FlapFactor(float64 flaps) { return flaps > 0.1 ? 1.0 : 0.5; }

// Publishes the inputs and tunables as named variables, the surface and mode outputs as functions,
// and the autopilot entry points as actions. The flap and slat sequences are marked kRunningValue.
void RegisterFlightController(zvtypeinfo& type)
{
    // Body is filled through this link; until it is, Sense returns an all-zero motion.
    type.AddLinkRigidbody("Body", zvoffset_of(&f18::Body), kBodyLink);
    zvproperties<f18>(type)
        .Variable("InputElevator", &f18::InputElevator)
        .Variable("InputAileron", &f18::InputAileron)
        .Variable("InputRudder", &f18::InputRudder)
        .Variable("InputRudderTrim", &f18::InputRudderTrim)
        .Variable("InputFlaps", &f18::InputFlaps)
        .Variable("InputMachNumber", &f18::InputMachNumber)
        .Variable("InputAngleOfAttack", &f18::InputAngleOfAttack)
        .Variable("InputSideSlipAngle", &f18::InputSideSlipAngle)
        .Variable("InputOnGround", &f18::InputOnGround)
        .Variable("EnableYawDamper", &f18::EnableYawDamper)
        .Variable("FlapSequence", &f18::FlapSequence, kRunningValue)
        .Variable("SlatSequence", &f18::SlatSequence, kRunningValue)
        .Variable("MinimumAcceleration", &f18::MinimumAcceleration)
        .Variable("MaximumAcceleration", &f18::MaximumAcceleration)
        .Function<&f18::OutputLeftAileron>("OutputLeftAileron")
        .Function<&f18::OutputRightAileron>("OutputRightAileron")
        .Function<&f18::OutputLeftTaileron>("OutputLeftTaileron")
        .Function<&f18::OutputRightTaileron>("OutputRightTaileron")
        .Function<&f18::OutputLeftRudder>("OutputLeftRudder")
        .Function<&f18::OutputRightRudder>("OutputRightRudder")
        .Function<&f18::OutputLeftSlat>("OutputLeftSlat")
        .Function<&f18::OutputRightSlat>("OutputRightSlat")
        .Function<&f18::OutputLeftFlap>("OutputLeftFlap")
        .Function<&f18::OutputRightFlap>("OutputRightFlap")
        .Function<&f18::OutputFlapWarning>("OutputFlapWarning")
        .Variable("InputBaroAltitude", &f18::InputBaroAltitude)
        .Variable("InputRadarAltitude", &f18::InputRadarAltitude)
        .Variable("InputMagneticHeading", &f18::InputMagneticHeading)
        .Variable("InputSelectedHeading", &f18::InputSelectedHeading)
        .Variable("InputTerrainAlert", &f18::InputTerrainAlert)
        .Variable("InputTerrainDistance", &f18::InputTerrainDistance)
        .Variable("InputTerrainTime", &f18::InputTerrainTime)
        .Action<&f18::DisconnectAutopilot>("DisconnectAutopilot")
        .Action<&f18::SetAutopilotOnOff>("SetAutopilotOnOff")
        .Action<&f18::SetAttitudeHold>("SetAttitudeHold")
        .Action<&f18::SetHeadingSelect>("SetHeadingSelect")
        .Action<&f18::ToggleHeadingSelect>("ToggleHeadingSelect")
        .Action<&f18::SetBaroAltitudeHold>("SetBaroAltitudeHold")
        .Action<&f18::SetRadarAltitudeHold>("SetRadarAltitudeHold")
        .Action<&f18::ToggleAltitudeHold>("ToggleAltitudeHold")
        .Action<&f18::SetCoupledHold>("SetCoupledHold")
        .Action<&f18::StepHeading>("StepHeading")
        .Action<&f18::StepCourse>("StepCourse")
        .Action<&f18::StepUpDown>("StepUpDown")
        .Action<&f18::StepLeftRight>("StepLeftRight")
        .Variable("EventStepSelectedHeading", &f18::EventStepSelectedHeading)
        .Function<&f18::OutputAutopilotActive>("OutputAutopilotActive")
        .Function<&f18::OutputYawDamperActive>("OutputYawDamperActive")
        .Function<&f18::OutputSelectedHeading>("OutputSelectedHeading")
        .Function<&f18::OutputSelectedBaroAltitude>("OutputSelectedBaroAltitude")
        .Function<&f18::OutputSelectedRadarAltitude>("OutputSelectedRadarAltitude")
        .Function<&f18::OutputAttitudeHoldActive>("OutputAttitudeHoldActive")
        .Function<&f18::OutputHeadingSelectActive>("OutputHeadingSelectActive")
        .Function<&f18::OutputBaroHoldActive>("OutputBaroHoldActive")
        .Function<&f18::OutputRadarHoldActive>("OutputRadarHoldActive")
        .Function<&f18::OutputAltitudeHoldActive>("OutputAltitudeHoldActive")
        .Function<&f18::OutputCoupledHoldActive>("OutputCoupledHoldActive")
        .Variable("DisconnectOnStickInput", &f18::DisconnectOnStickInput)
        .Function<&f18::OutputActiveLateralMode>("OutputActiveLateralMode")
        .Function<&f18::OutputActiveVerticalMode>("OutputActiveVerticalMode");
}
}  // namespace

// Registers the type under zvuniverse with the property table built above.
ZV_REGISTER_TYPE(flight_controller_f18, zvuniverse, RegisterFlightController)

flight_controller_f18::flight_controller_f18() : zvuniverse(1, kStateCount, 0)
{
    // Every float input defaults to a constant 0, so an unconnected input reads as centred
    // controls, flaps up, airborne and no terrain alert.
    zvgetinput<float64>* const zero_inputs[] = {
        &InputElevator,      &InputAileron,         &InputRudder,          &InputRudderTrim,
        &InputFlaps,         &InputMachNumber,      &InputAngleOfAttack,   &InputSideSlipAngle,
        &InputOnGround,      &InputBaroAltitude,    &InputRadarAltitude,   &InputMagneticHeading,
        &InputSelectedHeading, &InputTerrainAlert,  &InputTerrainDistance, &InputTerrainTime};
    for (zvgetinput<float64>* input : zero_inputs)
        input->SetConstant(0.0);
    // Defaults to 1 because YawLaw and OutputYawDamperActive test it against 0.5.
    EnableYawDamper.SetConstant(1.0);
}

// ---- states ----

int32 flight_controller_f18::GetStateDescriptors(uint32* words)
{
    // All six states are declared plain, in state_index order.
    for (int32 i = 0; i < kStateCount; ++i)
        words[i] = kPlainState;
    return kStateCount;
}

void flight_controller_f18::GetContinuousState(float64* y)
{
    // The index order here must match SetContinuousState and GetDerivatives, which read the same
    // slots.
    y[kPitchStickFiltered] = PitchStickFiltered;
    y[kRollStickFiltered] = RollStickFiltered;
    y[kFlapSequence] = FlapSequence;
    y[kSlatSequence] = SlatSequence;
    y[kPitchIntegral] = PitchIntegral;
    y[kAutopilotAuthority] = AutopilotAuthority;
}

void flight_controller_f18::SetContinuousState(float64, const float64* y)
{
    // The stick filters are held to the stick range of -1 to 1 as they come back from the
    // integrator.
    PitchStickFiltered = zvmath::ClampNaNToLow(y[kPitchStickFiltered], -1.0, 1.0);
    RollStickFiltered = zvmath::ClampNaNToLow(y[kRollStickFiltered], -1.0, 1.0);
    // The sequences are stored unclamped; their rate limit lives in GetDerivatives and the surface
    // limits in the outputs.
    FlapSequence = y[kFlapSequence];
    SlatSequence = y[kSlatSequence];
    // Anti-windup: the integrator stays within 0.4 of the taileron travel, about -0.140 to 0.168
    // rad.
    PitchIntegral = zvmath::ClampNaNToLow(y[kPitchIntegral], 0.4 * TaileronMinimum, 0.4 * TaileronMaximum);
    AutopilotAuthority = y[kAutopilotAuthority];
}

void flight_controller_f18::GetDerivatives(float64, const float64* y, float64* derivatives)
{
    // Authority a runs from 0 (pilot only) to 1 (autopilot only).
    const float64 a = y[kAutopilotAuthority];
    // Blended pitch stick: at a = 0.5, elevator 0.4, no trim and autopilot 0.2, it is 0.4 * 0.5 +
    // 0.5 * 0.2 = 0.3; pitch trim enters at 0.2 weight, roll trim below at 0.5.
    const float64 pitch_stick = zvmath::ClampNaNToLow(
        (InputElevator.Get() + 0.2 * PitchTrimInput) * (1.0 - a) + a * AutopilotPitchCommand, -1.0, 1.0);
    const float64 roll_stick = zvmath::ClampNaNToLow(
        (InputAileron.Get() + 0.5 * RollTrimInput) * (1.0 - a) + a * AutopilotRollCommand, -1.0, 1.0);
    // First-order lags with a 0.2 s time constant towards the blended sticks.
    derivatives[kPitchStickFiltered] = (pitch_stick - y[kPitchStickFiltered]) * 5.0;
    derivatives[kRollStickFiltered] = (roll_stick - y[kRollStickFiltered]) * 5.0;
    // The sequences move towards the schedules at no more than 0.3 rad/s for flaps and 0.5 rad/s
    // for slats.
    derivatives[kFlapSequence] = zvmath::ClampNaNToLow(TrailingEdgeSchedule - y[kFlapSequence], -0.3, 0.3);
    derivatives[kSlatSequence] = zvmath::ClampNaNToLow(LeadingEdgeSchedule - y[kSlatSequence], -0.5, 0.5);
    // On the ground the integrator bleeds off instead of winding up against the wheels.
    derivatives[kPitchIntegral] = InputOnGround.Get() >= 0.5
                                      ? (-0.1 - InputAngleOfAttack.Get()) * y[kPitchIntegral]
                                      : PitchRateError;
    // Engaging, authority rises at 50 * (1 - a) capped at 0.8/s, so about 1.25 s to full.
    // Released, it falls at 50 * a capped at 1.4/s, about 0.7 s from full.
    derivatives[kAutopilotAuthority] = AutopilotEngaged ? zvmath::ClampNaNToLow((1.0 - a) * 50.0, -0.8, 0.8)
                                                        : zvmath::ClampNaNToLow(-50.0 * a, -1.4, 1.4);
}

// Zeroes the filters, the integrator and the authority and clears every mode; the flap and slat
// sequences are kept.
void flight_controller_f18::Refresh()
{
    PitchStickFiltered = 0.0;
    RollStickFiltered = 0.0;
    PitchIntegral = 0.0;
    AutopilotAuthority = 0.0;
    Disengage();
}

// ---- sensing and surfaces ----

bool flight_controller_f18::OnGround() const { return InputOnGround.Get() > 0.5; }

// Reads the body and the aircraft each call; callers take one snapshot per Update and pass it to
// every law.
flight_controller_f18::motion flight_controller_f18::Sense() const
{
    motion m;
    if (!Body || !aircraft_link)
        return m;
    // The local vertical comes from the aircraft.
    const zvvector3d up = aircraft_link->GetUpVector();
    // The rows of the body rotation serve as the forward, left and up axes.
    const zvvector3d forward = Row(Body->rotation, 0);
    const zvvector3d left = Row(Body->rotation, 1);
    const zvvector3d body_up = Row(Body->rotation, 2);
    const zvvector3d& omega = Body->angular_velocity;
    // Airspeed is the length of the velocity relative to the aircraft's wind.
    m.speed = zvvec3::Length(zvvec3::Subtract(Body->velocity, aircraft_link->GetWind()));
    m.sin_pitch = Dot(forward, up);
    m.sin_bank = Dot(left, up);
    m.pitch_rate = Dot(omega, left);
    m.roll_rate = Dot(omega, forward);
    m.yaw_rate = Dot(omega, body_up);
    // At rest there is no flight path to climb along.
    zvvector3d direction = Body->velocity;
    m.climb_sine = zvvec3::NormalizeIfLong(direction) ? Dot(direction, up) : 0.0;
    zvvector3d radial = Body->position;
    // Position normalised gives the radial direction; if it is too short to normalise, gravity_z
    // stays 0.
    if (zvvec3::NormalizeIfLong(radial))
        m.gravity_z = kGravity * Dot(radial, body_up);
    m.side_acceleration = Dot(Body->acceleration, left);
    // Vertical speed is the velocity along the aircraft's up vector.
    m.vertical_speed = Dot(up, Body->velocity);
    m.up_alignment = Dot(up, body_up);
    return m;
}

// The flap droop is common to both ailerons, and the roll command is added on the left and
// subtracted on the right. With flaps 0.5 and FlapSequence 0.2 the left aileron is 0.2 +
// RollCommand.
float64 flight_controller_f18::OutputLeftAileron() const
{
    return zvmath::ClampNaNToLow(FlapFactor(InputFlaps.Get()) * FlapSequence + RollCommand, AileronMinimum,
                                 AileronMaximum);
}

float64 flight_controller_f18::OutputRightAileron() const
{
    return zvmath::ClampNaNToLow(FlapFactor(InputFlaps.Get()) * FlapSequence - RollCommand, AileronMinimum,
                                 AileronMaximum);
}

// The tailerons carry the pitch command plus 0.8 of the roll command differentially, left adding
// and right subtracting.
float64 flight_controller_f18::OutputLeftTaileron() const
{
    return zvmath::ClampNaNToLow(PitchCommand + TaileronRollGain * RollCommand, TaileronMinimum, TaileronMaximum);
}

float64 flight_controller_f18::OutputRightTaileron() const
{
    return zvmath::ClampNaNToLow(PitchCommand - TaileronRollGain * RollCommand, TaileronMinimum, TaileronMaximum);
}

float64 flight_controller_f18::OutputLeftRudder() const
{
    // Rudder trim is added to the law's command and limited to the rudder travel; the right rudder
    // returns this same value.
    return zvmath::ClampNaNToLow(InputRudderTrim.Get() + RudderCommand, -RudderLimit, RudderLimit);
}

namespace
{
// Slat roll share: the roll command scaled by LeadingEdgeRollLimit and clamped to it, so a command
// of 2 still gives 0.0873.
float64 SlatRoll(float64 roll_command)
{
    using c = flight_controller_f18;
    return zvmath::ClampNaNToLow(c::LeadingEdgeRollLimit * roll_command, -c::LeadingEdgeRollLimit,
                                 c::LeadingEdgeRollLimit);
}

// A trailing-edge flap with its share of the roll command: it may rise towards the roll but never
// below 0.3 of its own position.
float64 RollingFlap(float64 flap, float64 roll_share)
{
    using c = flight_controller_f18;
    // With flap 0.4, a share of -0.3 gives h = 0.1, below 0.12, so the result is 0.12; a share of
    // +0.2 gives h = 0.6, and min(0.4, 0.6) is 0.4.
    const float64 h = flap + roll_share;
    const float64 r = h >= 0.3 * flap ? (flap < h ? flap : h) : 0.3 * flap;
    return zvmath::ClampNaNToLow(r, c::TrailingEdgeMinimum, c::TrailingEdgeMaximum);
}
}  // namespace

// The slat sequence plus its roll share on the left and minus it on the right, limited to the slat
// travel.
float64 flight_controller_f18::OutputLeftSlat() const
{
    return zvmath::ClampNaNToLow(SlatSequence + SlatRoll(RollCommand), LeadingEdgeMinimum, LeadingEdgeMaximum);
}

float64 flight_controller_f18::OutputRightSlat() const
{
    return zvmath::ClampNaNToLow(SlatSequence - SlatRoll(RollCommand), LeadingEdgeMinimum, LeadingEdgeMaximum);
}

float64 flight_controller_f18::OutputLeftFlap() const
{
    // The roll share is 0.3 * FlapFactor * RollCommand, with opposite signs on the two sides.
    return RollingFlap(FlapSequence, TrailingEdgeRollGain * FlapFactor(InputFlaps.Get()) * RollCommand);
}

float64 flight_controller_f18::OutputRightFlap() const
{
    return RollingFlap(FlapSequence, -TrailingEdgeRollGain * FlapFactor(InputFlaps.Get()) * RollCommand);
}

float64 flight_controller_f18::OutputFlapWarning() const
{
    // Uses the body's velocity, not the wind-relative speed; without a body the warning stays off.
    const float64 speed = Body ? zvvec3::Length(Body->velocity) : 0.0;
    return InputFlaps.Get() > 0.1 && speed > kFlapWarningSpeed ? 1.0 : 0.0;
}

// ---- laws ----

void flight_controller_f18::PitchLaw(const motion& m)
{
    // Pitch law: load demand becomes a pitch-rate demand, then a PI loop on the rate error sets
    // PitchCommand.
    const float64 v = m.speed;
    // Integral gain falls off at low speed: at 0 m/s the raw value is negative and the floor 0.2
    // applies; at 100 m/s it is 1 - 1/4.6, about 0.78.
    const float64 kq = std::fmax(1.0 - 1.0 / (0.04 * v + 0.6), 0.2);
    // The load demand keeps the remaining load gz - a within the two limits.
    const float64 a = zvmath::ClampNaNToLow(1.33 * MaximumAcceleration * PitchStickFiltered,
                                            m.gravity_z - MaximumAcceleration, m.gravity_z - MinimumAcceleration);
    // Load becomes a pitch rate by dividing by the speed: a = 50 at v = 199 gives 0.25 rad/s,
    // unless that exceeds half the stick magnitude, which caps it.
    float64 demand = a / (v + 1.0);
    if (std::fabs(demand) > std::fabs(0.5 * PitchStickFiltered))
        demand = 0.5 * PitchStickFiltered;
    // The limiter adds 0.9 rad/s per radian of angle of attack beyond 22 deg, or beyond -11 deg on
    // the negative side.
    const float64 alpha = InputAngleOfAttack.Get();
    if (alpha > AngleOfAttackLimit)
        demand += 0.9 * (alpha - AngleOfAttackLimit);
    else if (alpha < -0.5 * AngleOfAttackLimit)
        demand += 0.9 * (alpha + 0.5 * AngleOfAttackLimit);
    // The rate error is also the integrator's derivative in flight, read by GetDerivatives.
    PitchRateError = demand - m.pitch_rate;
    PitchCommand = 4.0 * kq * PitchIntegral + 0.8 * PitchRateError;
    // Below 5 m/s the law is bypassed, and the elevator input maps straight onto taileron travel.
    if (v < 5.0)
        PitchCommand = InputElevator.Get() * TaileronMaximum;
}

void flight_controller_f18::RollLaw(const motion& m)
{
    roll_rate_error = 3.0 * RollStickFiltered - m.roll_rate;  // 3 rad/s at full stick
    // Gain is min(1/(0.003 V + 1), 1) times the aileron's negative travel, 0.873: at 200 m/s,
    // 0.625 * 0.873 = 0.545 per rad/s. The stored roll_rate_error feeds YawLaw, so RollLaw has to
    // run first.
    RollCommand = std::fmin(1.0 / (0.003 * m.speed + 1.0), 1.0) * (-2.0 * AileronMinimum) * roll_rate_error;
}

void flight_controller_f18::YawLaw(const motion& m)
{
    const float64 v = m.speed;
    // Speed washout: 1 at rest, 0.5 at 200 m/s.
    const float64 k2 = 1.0 / (0.005 * v + 1.0);
    const float64 pedals = InputRudder.Get();
    // Without the damper the rudder follows the pedals scaled by k2.
    RudderCommand = pedals * k2;
    if (EnableYawDamper.Get() > 0.5)
    {
        // With the autopilot engaged, the pedals are left out of the damper term.
        const float64 ped = AutopilotEngaged ? 0.0 : pedals;
        // Angle of attack is clamped so the tangent in the roll-coupling term stays bounded.
        const float64 alpha = zvmath::ClampNaNToLow(InputAngleOfAttack.Get(), -0.43, 0.43);
        // Sideslip feedback, biased by a quarter of the scaled pedals.
        float64 y = (0.25 * k2 * ped - InputSideSlipAngle.Get()) * 10.0 * k2;
        // The turn term divides by the airspeed itself: standing still it has no turn to follow.
        const float64 turn = v != 0.0 ? std::fabs(m.gravity_z) * std::sin(m.sin_bank) / v : 0.0;
        // Turn coordination, the roll-rate term tilted by angle of attack, and yaw-rate feedback
        // share one gain of 8.
        y += 8.0 * (turn + std::tan(alpha) * m.roll_rate + m.yaw_rate);
        y -= 3.3 * m.side_acceleration / (v + 1.0);
        // Aileron-rudder interconnect. TrailingEdgeSchedule here is the previous update's, because
        // FlapSchedules runs after YawLaw.
        y += 2.0 * alpha * roll_rate_error * (1.0 + 2.0 * TrailingEdgeSchedule);
        RudderCommand = y;
    }
    // Both paths end in the -1 to 1 range.
    RudderCommand = zvmath::ClampNaNToLow(RudderCommand, -1.0, 1.0);
    // On the ground the pedals drive the rudder directly and unclamped, overriding damper and
    // washout.
    if (OnGround())
        RudderCommand = pedals;
}

namespace
{
// Trailing-edge flap of angle of attack alpha and Mach number mach, before the flap switch.
float64 TrailingEdgeOfAlpha(float64 alpha, float64 mach)
{
    // Piecewise in alpha: zero at or below 0, rising at 1.545 per rad up to 11 deg, then max(0,
    // -1.889 * (alpha - d)). d falls from 0.436 as Mach rises past 0.6, down to 0.349.
    float64 b = 0.0;
    if (alpha <= 0.0)
        b = 0.0;
    else if (alpha < 0.191986216232181)  // 11 deg
        b = alpha * 1.5454545454545436;
    else
    {
        const float64 d = zvmath::ClampNaNToLow(0.436332309618592 - (mach - 0.6) * 0.46542113025983334,
                                                0.349065847694874, 0.436332309618592);
        b = std::fmax(0.0, (alpha - d) * -1.8888888888888933);
    }
    // The cap falls with Mach: 17 deg below 0.6, 0.218 at Mach 0.75, zero from 1.05 up.
    float64 cap = 0.0;
    if (mach < 0.6)
        cap = 0.296705970540643;  // 17 deg
    else if (mach < 0.9)
        cap = (0.9 - mach) * 0.40724348897735335 + 0.157079631462693;
    else if (mach < 1.05)
        cap = (1.05 - mach) * 1.04719754308462;
    return zvmath::ClampNaNToLow(b, 0.0, cap);
}

float64 LeadingEdgeOfAlpha(float64 alpha, float64 mach)
{
    // The negated test also sends NaN to 0.
    if (!(alpha > 0.0))
        return 0.0;
    // Above Mach 0.76 the schedule shifts by up to 0.0524 rad; at Mach 0.8 the shift is 0.0175.
    const float64 shift = zvmath::ClampNaNToLow((mach - 0.76) * 0.4363323096185925, 0.0, 0.0523598771542311);
    // Trace: alpha 0.2 at Mach 0.8 gives (0.2 - 0.0175) * 1.36, about 0.248, under the 34 deg cap.
    const float64 l = (alpha - shift) * 1.3600000000000112;
    // The cap is 34 deg to Mach 0.93, tapers in two segments through Mach 1.05, and is zero from
    // 1.15 up.
    float64 cap = 0.0;
    if (mach <= 0.93)
        cap = 0.59341194108129;  // 34 deg
    else if (mach < 1.0)
        cap = 0.59341194108129 - (mach - 0.93) * 2.243994735181328;
    else if (mach < 1.05)
        cap = 0.436332309618592 - (mach - 1.0) * 3.4906584769487394;
    else if (mach < 1.15)
        cap = (1.15 - mach) * 2.61799385771155;
    return zvmath::ClampNaNToLow(l, 0.0, cap);
}
}  // namespace

void flight_controller_f18::FlapSchedules(const motion& m)
{
    const float64 flaps = InputFlaps.Get();
    const float64 alpha = InputAngleOfAttack.Get();
    const float64 mach = InputMachNumber.Get();
    // On the ground the flap switch alone fixes both schedules, and angle of attack and speed are
    // ignored.
    if (InputOnGround.Get() >= 0.5)
    {
        if (flaps < 0.1)
            TrailingEdgeSchedule = TrailingEdgeGroundUp;
        else if (flaps >= 0.7)
            TrailingEdgeSchedule = TrailingEdgeMaximum;
        else
            TrailingEdgeSchedule = TrailingEdgeGroundHalf;
        // The switch standing exactly at 0.7 selects neither position.
        if (flaps < 0.1)
            LeadingEdgeSchedule = LeadingEdgeGroundUp;
        else if (flaps < 0.7 || flaps > 0.7)
            LeadingEdgeSchedule = LeadingEdgeGroundFlaps;
        else
            LeadingEdgeSchedule = 0.0;
        // The return keeps the in-flight schedules from overwriting the ground positions.
        return;
    }
    // In the air the switch only adds slow-flight flap on top of the alpha schedule.
    const float64 b = TrailingEdgeOfAlpha(alpha, mach);
    // Slower than 250 kt the lowered flaps add more the slower the aircraft flies.
    const float64 slow = std::fmax(0.0, TrailingEdgeMaximum * kFlapSpeedGain * (kFlapWarningSpeed - m.speed));
    // A switch at exactly 0.7, or at or below 0.1, gets the alpha schedule alone.
    if (flaps > 0.1 && flaps < 0.7)
        TrailingEdgeSchedule = std::fmin(b + slow, TrailingEdgeGroundHalf);
    else if (flaps > 0.7)
        TrailingEdgeSchedule = std::fmin(b + slow, TrailingEdgeMaximum);
    else
        TrailingEdgeSchedule = b;
    // In the air the slats follow angle of attack and Mach regardless of the switch.
    LeadingEdgeSchedule = LeadingEdgeOfAlpha(alpha, mach);
}

void flight_controller_f18::Update(float64)
{
    // The order matters. RollLaw sets roll_rate_error for YawLaw; YawLaw reads the previous flap
    // schedule; AutopilotStep runs last, and its commands reach the surfaces only through the
    // stick blend in GetDerivatives.
    const motion m = Sense();
    PitchLaw(m);
    RollLaw(m);
    YawLaw(m);
    FlapSchedules(m);
    AutopilotStep(m);
}

// ---- autopilot ----

float64 flight_controller_f18::OutputYawDamperActive() const
{
    // Reports airborne with the damper enabled; YawLaw itself overrides the rudder on the ground
    // instead.
    return InputOnGround.Get() < 0.5 && EnableYawDamper.Get() > 0.5 ? 1.0 : 0.0;
}

zvstring flight_controller_f18::OutputActiveLateralMode() const
{
    // Built once and shared by every call.
    static const zvstring att("ATT"), hold("HOLD"), hdg("HDG"), nav("NAV"), none("NONE");
    // Precedence when several lateral flags are set: attitude, heading hold, heading select,
    // coupled.
    if (RollAttitudeHold)
        return att;
    if (HeadingHold)
        return hold;
    if (HeadingSelect)
        return hdg;
    return CoupledHold ? nav : none;
}

zvstring flight_controller_f18::OutputActiveVerticalMode() const
{
    // Vertical precedence: pitch attitude, then barometric, then radar hold.
    static const zvstring att("ATT"), balt("BALT"), ralt("RALT"), none("NONE");
    if (PitchAttitudeHold)
        return att;
    if (BaroAltitudeHold)
        return balt;
    return RadarAltitudeHold ? ralt : none;
}

// The authority state is not touched; GetDerivatives lets it decay, so the autopilot commands fade
// out over a fraction of a second. References and selected altitudes are kept.
void flight_controller_f18::Disengage()
{
    AutopilotEngaged = false;
    PitchAttitudeHold = false;
    RollAttitudeHold = false;
    HeadingSelect = false;
    HeadingHold = false;
    BaroAltitudeHold = false;
    RadarAltitudeHold = false;
    CoupledHold = false;
    PitchTrimInput = 0.0;
    RollTrimInput = 0.0;
}

void flight_controller_f18::DisconnectAutopilot(float64) { Disengage(); }

void flight_controller_f18::SetAutopilotOnOff(float64 x)
{
    // A value above 0.5 engages; anything else clears every mode.
    AutopilotEngaged = x > 0.5;
    if (!AutopilotEngaged)
    {
        Disengage();
        return;
    }
    if (InputOnGround.Get() >= 0.5)
        return;  // the next update disengages again
    // Banked beyond 5 deg it holds the current attitude; otherwise it holds the current heading
    // with wings level.
    if (std::fabs(Sense().sin_bank) > kAttitudeBankLimit)
        SetAttitudeHold(1.0);
    else
        EngageHeadingHold();
}

// Captures the current pitch and bank sines as references and makes attitude the only mode;
// ignored on the ground.
void flight_controller_f18::SetAttitudeHold(float64)
{
    if (OnGround())
        return;
    const motion m = Sense();
    PitchAttitudeHold = true;
    RollAttitudeHold = true;
    HeadingSelect = false;
    HeadingHold = false;
    BaroAltitudeHold = false;
    RadarAltitudeHold = false;
    CoupledHold = false;
    PitchReference = m.sin_pitch;
    BankReference = m.sin_bank;
    AutopilotEngaged = true;
}

// Holds the current magnetic heading with a level-bank reference, and adds pitch attitude hold if
// no vertical mode is active.
void flight_controller_f18::EngageHeadingHold()
{
    if (OnGround())
        return;
    RollAttitudeHold = false;
    HeadingSelect = false;
    HeadingHold = true;
    CoupledHold = false;
    HeadingReference = InputMagneticHeading.Get();
    BankReference = 0.0;
    AutopilotEngaged = true;
    if (!HasVerticalMode())
    {
        PitchAttitudeHold = true;
        PitchReference = Sense().sin_pitch;
    }
}

// Holds the current bank and leaves any vertical mode as it is.
void flight_controller_f18::EngageRollAttitudeHold()
{
    if (OnGround())
        return;
    RollAttitudeHold = true;
    HeadingSelect = false;
    HeadingHold = false;
    CoupledHold = false;
    BankReference = Sense().sin_bank;
    AutopilotEngaged = true;
}

// HeadingReference takes the selected heading, but AutopilotStep steers to InputSelectedHeading
// live while this mode is on.
void flight_controller_f18::SetHeadingSelect(float64)
{
    if (OnGround())
        return;
    RollAttitudeHold = false;
    HeadingSelect = true;
    HeadingHold = false;
    CoupledHold = false;
    HeadingReference = InputSelectedHeading.Get();
    // Already engaged, the vertical mode is left as it was.
    if (AutopilotEngaged)
        return;
    AutopilotEngaged = true;
    if (!HasVerticalMode())
    {
        PitchAttitudeHold = true;
        PitchReference = Sense().sin_pitch;
    }
}

void flight_controller_f18::ToggleHeadingSelect(float64)
{
    if (OnGround())
        return;
    // Engaged and not yet in heading select selects it; disengaged or already selecting falls back
    // to roll attitude hold.
    if (AutopilotEngaged && !HeadingSelect)
        SetHeadingSelect(1.0);
    else
        EngageRollAttitudeHold();
}

// Captures the current barometric or radar altitude as the target and replaces pitch attitude
// hold; adds roll attitude hold if no lateral mode is active.
void flight_controller_f18::EngageAltitudeHold(bool radar)
{
    if (OnGround())
        return;
    PitchAttitudeHold = false;
    BaroAltitudeHold = !radar;
    RadarAltitudeHold = radar;
    if (radar)
        SelectedRadarAltitude = InputRadarAltitude.Get();
    else
        SelectedBaroAltitude = InputBaroAltitude.Get();
    AutopilotEngaged = true;
    if (!HasLateralMode())
    {
        RollAttitudeHold = true;
        BankReference = Sense().sin_bank;
    }
}

void flight_controller_f18::SetBaroAltitudeHold(float64) { EngageAltitudeHold(false); }
void flight_controller_f18::SetRadarAltitudeHold(float64) { EngageAltitudeHold(true); }

// Swaps between barometric and radar hold only while one of them is active; otherwise it does
// nothing.
void flight_controller_f18::ToggleAltitudeHold(float64 x)
{
    if (RadarAltitudeHold)
        SetBaroAltitudeHold(x);
    else if (BaroAltitudeHold)
        SetRadarAltitudeHold(x);
}

// No coupled navigation source: these are accepted and do nothing.
void flight_controller_f18::SetCoupledHold(float64) {}
void flight_controller_f18::StepCourse(float64) {}

// Steps in degrees with no wrapping here; AutopilotStep wraps the heading error once into -pi..pi.
void flight_controller_f18::StepHeading(float64 x)
{
    if (std::isfinite(x))
        HeadingReference += x * kDegree;
}

// Each unit moves the pitch sine by 0.04 * kDegree, the same step pitch trim uses while engaged;
// positive x lowers the reference.
void flight_controller_f18::StepUpDown(float64 x)
{
    if (std::isfinite(x))
        PitchReference = zvmath::ClampNaNToLow(PitchReference - x * 0.0006981317007977319, -kPitchReferenceLimit,
                                               kPitchReferenceLimit);
}

void flight_controller_f18::StepLeftRight(float64 x)
{
    if (!std::isfinite(x))
        return;
    // Each unit is 0.2 * kDegree of bank sine.
    const float64 c = x * 0.003490658503988659;
    // In heading hold the first step converts to roll attitude hold, starting from BankReference,
    // which EngageHeadingHold left at 0.
    if (RollAttitudeHold)
        BankReference = zvmath::ClampNaNToLow(BankReference + c, -kBankStepLimit, kBankStepLimit);
    else if (HeadingHold)
    {
        RollAttitudeHold = true;
        HeadingHold = false;
        BankReference = zvmath::ClampNaNToLow(BankReference + c, -kBankLimit, kBankLimit);
    }
    else if (HeadingSelect)
        EventStepSelectedHeading.Set(-x);
}

// First checks the disengage conditions, then computes the pitch and roll commands that
// GetDerivatives blends in by authority.
void flight_controller_f18::AutopilotStep(const motion& m)
{
    if (AutopilotEngaged)
    {
        // Counts as stick input only when enabled and the elevator exceeds 0.2 or the aileron 0.1
        // in magnitude.
        const bool stick = DisconnectOnStickInput &&
                           (std::fabs(InputElevator.Get()) > 0.2 || std::fabs(InputAileron.Get()) > 0.1);
        // The conditions are: on the ground, bank or pitch beyond the limits, inverted (body up
        // against local up), or stick input.
        if (OnGround() || std::fabs(m.sin_bank) > kBankDisengage || m.up_alignment < 0.0 ||
            std::fabs(m.sin_pitch) > kPitchDisengage || stick)
            Disengage();
    }
    if (!AutopilotEngaged)
    {
        AutopilotPitchCommand = 0.0;
        AutopilotRollCommand = 0.0;
        return;
    }
    const float64 v = m.speed;
    // The gain is 0.004 up to about 249 m/s and 1/(v + 1) above that.
    const float64 c = std::fmin(1.0 / (v + 1.0), 0.004);
    // Turn compensation grows with the square of the bank sine: at 199 m/s and bank sine 0.5,
    // 9.81/200 * 0.25 * 1.075, about 0.0132.
    const float64 turn = kGravity / (v + 1.0) * m.sin_bank * m.sin_bank * (1.0 + 0.3 * m.sin_bank * m.sin_bank);
    if (PitchAttitudeHold)
        AutopilotPitchCommand = c * ((m.sin_pitch - PitchReference) * 1000.0 - 20.0 * m.pitch_rate) - 7.0 * turn;
    else if (BaroAltitudeHold)
    {
        // Altitude error with a 3 s vertical-speed lead, limited to twice the airspeed in metres.
        const float64 e = zvmath::ClampNaNToLow(InputBaroAltitude.Get() - SelectedBaroAltitude + 3.0 * m.vertical_speed,
                                                -2.0 * v, 2.0 * v);
        AutopilotPitchCommand = c * (1.5 * v * m.climb_sine - 750.0 * m.pitch_rate + 0.25 * e) - 10.0 * turn;
    }
    else if (RadarAltitudeHold)
    {
        const float64 e = zvmath::ClampNaNToLow(
            InputRadarAltitude.Get() - SelectedRadarAltitude + 5.0 * m.vertical_speed, -2.0 * v, 2.0 * v);
        // Pull up harder the closer the terrain warning's time to impact.
        const float64 time = InputTerrainTime.Get();
        float64 pull_up = 0.0;
        if (InputTerrainAlert.Get() > 0.0 && time > 0.0 && time < 15.0)
            pull_up = ((time - 15.0) * 0.06666666666666667) * ((time - 15.0) * 0.06666666666666667);
        AutopilotPitchCommand =
            c * (150.0 * m.climb_sine - 750.0 * m.pitch_rate + 0.25 * e - 500.0 * pull_up) - 10.0 * turn;
    }
    else
        AutopilotPitchCommand = 0.0;

    // Roll attitude hold is proportional on the bank-sine error with roll-rate damping.
    if (RollAttitudeHold)
        AutopilotRollCommand = 1.5 * (BankReference - m.sin_bank) - 0.2 * m.roll_rate;
    else if (HeadingHold || HeadingSelect)
    {
        const float64 reference = HeadingHold ? HeadingReference : InputSelectedHeading.Get();
        // Wrapped once into -pi..pi: a reference of 0.1 against a heading of 6.2 gives -6.1, which
        // becomes 0.183.
        float64 e = reference - InputMagneticHeading.Get();
        if (e > zvmath::kPi)
            e -= 2.0 * zvmath::kPi;
        else if (e < -zvmath::kPi)
            e += 2.0 * zvmath::kPi;
        // The error maps to a bank sine at -2 per radian, so a 0.2 rad error asks for -0.4 within
        // the 0.707 cap.
        const float64 bank = zvmath::ClampNaNToLow(-2.0 * e, -kHeadingBankLimit, kHeadingBankLimit);
        AutopilotRollCommand = 0.2 * (bank - m.sin_bank) - 0.2 * m.roll_rate;
    }
    else
        AutopilotRollCommand = 0.0;
}

// ---- messages ----

void flight_controller_f18::ReceiveTrim(const control_message_record& message, bool pitch)
{
    const float64 v = message.DoubleValue();
    // A message carrying a value sets the trim; one without a value is a step.
    const bool has_value = (message.header.flags & record::kValue) != 0;
    if (AutopilotEngaged)
    {
        // Engaged, set-value trims are ignored. Steps move the pitch reference by 0.04 * kDegree
        // per unit, or the bank through StepLeftRight.
        if (has_value)
            return;
        if (pitch)
            PitchReference =
                zvmath::ClampNaNToLow(PitchReference - v * 0.04 * kDegree, -kPitchReferenceLimit, kPitchReferenceLimit);
        else
            StepLeftRight(v);
        return;
    }
    // Disengaged, a value sets the trim directly with a 0.001 dead band, and a step adds about
    // 0.005 per unit within -1..1.
    float64& trim = pitch ? PitchTrimInput : RollTrimInput;
    if (has_value)
        trim = std::fabs(v) < 0.001 ? 0.0 : v;
    else if (std::fabs(v) > 0.001)
        trim = zvmath::ClampNaNToLow(trim + v * (pitch ? 0.004999999888241291 : 0.005), -1.0, 1.0);
}

void flight_controller_f18::ReceiveSelectedAltitude(const control_message_record& message)
{
    const float64 v = message.DoubleValue();
    const uint32 flags = message.header.flags;
    // The target is the radar one while radar hold is on, otherwise the barometric one.
    float64& selected = RadarAltitudeHold ? SelectedRadarAltitude : SelectedBaroAltitude;
    const float64 limit = RadarAltitudeHold ? kMaximumRadarAltitude : kMaximumBaroAltitude;
    if (flags & record::kValue)
        selected = zvmath::ClampNaNToLow(v, 0.0, limit);
    else if (flags & record::kFromControl)
    {
        // Steps in whole hundreds of feet; std::round takes halves away from zero.
        const float64 hundreds = std::round(selected * kHundredsOfFeetPerMetre + v);
        // Trace: 1000 m is 32.81 hundreds; a step of +1 gives 33.81, rounded to 34, and back to
        // 1036.32 m.
        selected = zvmath::ClampNaNToLow(hundreds * kHundredFeet, 0.0, limit);
    }
}

void flight_controller_f18::ReceiveMessages(const zvmessage_list& messages)
{
    static constexpr uint64 kNames[] = {kTrim,          kAileronTrim,  kMaster,        kMaster1,      kSelectedAltitude,
                                        kDisengage,     kPitchStepUp,  kPitchStepDown, kAltitudeHold, kHeading};
    // Only the listed names reach the handler.
    ForEachNamedMessage(messages, kNames, [this](const control_message_record& message) {
        const uint32 flags = message.header.flags;
        const float64 v = message.DoubleValue();
        // Records of sender elements are not the pilot's; a broken value is nobody's.
        if ((flags & record::kFromElement) || !std::isfinite(v))
            return;
        const uint64 hash = message.header.hash;
        // A record from a control counts as a press; the step, disengage, hold and heading
        // messages act only on a press.
        const bool pressed = (flags & record::kFromControl) != 0;
        if (hash == kTrim || hash == kAileronTrim)
            ReceiveTrim(message, hash == kTrim);
        else if (hash == kMaster || hash == kMaster1)
        {
            // A value sets engagement by the 0.5 threshold; a press toggles the current state.
            if (flags & record::kValue)
                SetAutopilotOnOff(v);
            else if (pressed)
                SetAutopilotOnOff(AutopilotEngaged ? 0.0 : 1.0);
        }
        else if (hash == kSelectedAltitude)
            ReceiveSelectedAltitude(message);
        else if (!pressed)
            return;
        else if (hash == kDisengage)
            Disengage();
        else if (hash == kPitchStepUp)
            StepUpDown(v);
        else if (hash == kPitchStepDown)
            StepUpDown(-v);
        else if (hash == kAltitudeHold)
            SetBaroAltitudeHold(v);
        else if (hash == kHeading)
            SetHeadingSelect(v);
    });
}
