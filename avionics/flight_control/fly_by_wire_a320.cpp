/*
 * Models a fly-by-wire flight-control computer as a zvuniverse with continuous and discrete state.
 * Sense reads the stick, pedals, air data and the linked rigid body's attitude into members.
 * SetContinuousState then clamps the integrated states and derives the complementary mode weights,
 * and GetDerivatives turns the members the control laws leave behind into rates. Sense must run
 * before SetContinuousState, because that method reads StickPitch and IndicatedAirspeed. Refresh
 * re-seeds every state for a ground or airborne start. The Output methods blend surface positions
 * with the direct inputs by the autopilot fade, and gate each spoiler on one hydraulic system and
 * one SEC.
 */
#include "avionics/flight_control/fly_by_wire_a320.h"

#include "foundation/zvmath.h"
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/rigidbody.h"

#include <algorithm>
#include <cmath>

namespace
{
using fbw = fly_by_wire_a320;

// Stick and pedal readings with magnitude under 0.001 are treated as exactly zero.
constexpr float64 kStickDeadband = 0.001;
// Just short of a right angle, so that the bank-rate term stays finite.
constexpr float64 kPitchForTangent = 1.5697963267948967;
// Airspeed lag that the integrator may carry away from the airspeed before it snaps back.
constexpr float64 kAirspeedLagJump = 40.0;
// Lowest value the flare pitch memory may hold; SetContinuousState raises anything lower, NaN
// included, to this floor.
constexpr float64 kFlareMemoryFloor = -0.03490658503988659;  // -2 deg
// In the flare pitch law, the flare memory ramps only while the radar height is below this value.
constexpr float64 kFlareMemoryHeight = 9.144;                 // 30 ft
// Refresh counts the aircraft as on ground when the ground input exceeds 0.4, a looser test than
// the 0.5 used by Sense.
constexpr float64 kGroundInput = 0.4;
// The alternative ground test in Refresh: a radar height below 20 ft counts as on ground, whatever
// the ground input says.
constexpr float64 kGroundHeight = 6.096;                      // 20 ft
// TimeOnGround starts here rather than at zero after a ground Refresh, as if the aircraft had
// already stood for 100 s.
constexpr float64 kTimeOnGroundAtRefresh = 100.0;
constexpr float64 kSurfaceGain = 20.0;
constexpr float64 kGroundModePitch = 0.04363323129985824;     // 2.5 deg
// High angle-of-attack protection counts as available in the flight pitch law only once the
// flight-mode weight exceeds this value.
constexpr float64 kHighAlphaFlightWeight = 0.02;

// Decodes a flag stored as a float; NaN compares false, so it reads as off.
bool IsTrue(float64 state) { return state > 0.5; }
float64 FromBool(bool on) { return on ? 1.0 : 0.0; }
// Sense applies this to the elevator, aileron and rudder inputs.
float64 Deadband(float64 stick) { return std::fabs(stick) < kStickDeadband ? 0.0 : stick; }
// Returns the three consecutive entries starting at index 3*i; Sense uses i = 0, 1 and 2 as the
// body's forward, left and up axes.
zvvector3d Row(const zvmatrix3d& m, int32 i) { return {m.m[3 * i], m.m[3 * i + 1], m.m[3 * i + 2]}; }

// Publishes the inputs, events and Output functions under string names, so other parts of the
// model can link to them.
void RegisterFlyByWireA320(zvtypeinfo& type)
{
    zvproperties<fbw>(type)
        .Variable("InputAvailableELAC1", &fbw::InputAvailableELAC1)
        .Variable("InputAvailableELAC2", &fbw::InputAvailableELAC2)
        .Variable("InputAvailableSEC1", &fbw::InputAvailableSEC1)
        .Variable("InputAvailableSEC2", &fbw::InputAvailableSEC2)
        .Variable("InputAvailableSEC3", &fbw::InputAvailableSEC3)
        .Variable("InputAvailableFAC1", &fbw::InputAvailableFAC1)
        .Variable("InputAvailableFAC2", &fbw::InputAvailableFAC2)
        .Variable("InputAvailableSFCCSlat1", &fbw::InputAvailableSFCCSlat1)
        .Variable("InputAvailableSFCCSlat2", &fbw::InputAvailableSFCCSlat2)
        .Variable("InputAvailableSFCCFlap1", &fbw::InputAvailableSFCCFlap1)
        .Variable("InputAvailableSFCCFlap2", &fbw::InputAvailableSFCCFlap2)
        .Variable("InputAvailableLGCIU1", &fbw::InputAvailableLGCIU1)
        .Variable("InputAvailableLGCIU2", &fbw::InputAvailableLGCIU2)
        .Variable("InputAvailableHydraulicsGreen", &fbw::InputAvailableHydraulicsGreen)
        .Variable("InputAvailableHydraulicsBlue", &fbw::InputAvailableHydraulicsBlue)
        .Variable("InputAvailableHydraulicsYellow", &fbw::InputAvailableHydraulicsYellow);
    // Body is linked as a rigid body rather than a scalar variable; Sense reads its rotation,
    // angular velocity and velocity through it.
    type.AddLinkRigidbody("Body", zvoffset_of(&fbw::Body), 0x10000);
    zvproperties<fbw>(type)
        .Variable("InputAvailableIR1", &fbw::InputAvailableIR1)
        .Variable("InputAvailableIR2", &fbw::InputAvailableIR2)
        .Variable("InputAvailableIR3", &fbw::InputAvailableIR3)
        .Variable("InputAccelerationPilot", &fbw::InputAccelerationPilot)
        .Variable("InputAvailableADR1", &fbw::InputAvailableADR1)
        .Variable("InputAvailableADR2", &fbw::InputAvailableADR2)
        .Variable("InputAvailableADR3", &fbw::InputAvailableADR3)
        .Variable("InputIndicatedAirspeed", &fbw::InputIndicatedAirspeed)
        .Variable("InputTrueAirspeed", &fbw::InputTrueAirspeed)
        .Variable("InputVelocityLowSpeed", &fbw::InputVelocityLowSpeed)
        .Variable("InputVelocityMaximumOperating", &fbw::InputVelocityMaximumOperating)
        .Variable("InputAngleOfAttack", &fbw::InputAngleOfAttack)
        .Variable("InputAngleOfAttackProtection", &fbw::InputAngleOfAttackProtection)
        .Variable("InputAngleOfAttackLimit", &fbw::InputAngleOfAttackLimit)
        .Variable("InputAngleOfAttackFloor", &fbw::InputAngleOfAttackFloor)
        .Variable("InputSideSlipAngle", &fbw::InputSideSlipAngle)
        .Variable("InputAvailableSideStick1", &fbw::InputAvailableSideStick1)
        .Variable("InputAvailableSideStick2", &fbw::InputAvailableSideStick2)
        .Variable("InputElevator", &fbw::InputElevator)
        .Variable("InputAileron", &fbw::InputAileron)
        .Variable("InputRudder", &fbw::InputRudder)
        .Variable("InputSlats", &fbw::InputSlats)
        .Variable("InputFlaps", &fbw::InputFlaps)
        .Variable("InputHorizontalStabilizer", &fbw::InputHorizontalStabilizer)
        .Variable("InputAutopilotFade", &fbw::InputAutopilotFade)
        .Variable("InputAutopilotActive", &fbw::InputAutopilotActive)
        .Variable("InputThrottle0", &fbw::InputThrottle0)
        .Variable("InputThrottle1", &fbw::InputThrottle1)
        .Variable("InputThrottle2", &fbw::InputThrottle2)
        .Variable("InputThrottle3", &fbw::InputThrottle3)
        .Variable("InputAvailableLeftElevatorActuatorBlue", &fbw::InputAvailableLeftElevatorActuatorBlue)
        .Variable("InputAvailableLeftElevatorActuatorGreen", &fbw::InputAvailableLeftElevatorActuatorGreen)
        .Variable("InputAvailableRightElevatorActuatorBlue", &fbw::InputAvailableRightElevatorActuatorBlue)
        .Variable("InputAvailableRightElevatorActuatorYellow", &fbw::InputAvailableRightElevatorActuatorYellow)
        .Variable("InputAvailableLeftAileronActuatorBlue", &fbw::InputAvailableLeftAileronActuatorBlue)
        .Variable("InputAvailableLeftAileronActuatorGreen", &fbw::InputAvailableLeftAileronActuatorGreen)
        .Variable("InputAvailableRightAileronActuatorBlue", &fbw::InputAvailableRightAileronActuatorBlue)
        .Variable("InputAvailableRightAileronActuatorGreen", &fbw::InputAvailableRightAileronActuatorGreen)
        .Variable("InputAvailableRudderActuatorGreen", &fbw::InputAvailableRudderActuatorGreen)
        .Variable("InputAvailableRudderActuatorBlue", &fbw::InputAvailableRudderActuatorBlue)
        .Variable("InputAvailableRudderActuatorYellow", &fbw::InputAvailableRudderActuatorYellow)
        .Variable("InputAvailableTHSGreen", &fbw::InputAvailableTHSGreen)
        .Variable("InputAvailableTHSYellow", &fbw::InputAvailableTHSYellow)
        .Variable("InputAvailableTHSNotYammed", &fbw::InputAvailableTHSNotYammed)
        .Variable("InputAvailableLeftSpoiler1", &fbw::InputAvailableLeftSpoiler1)
        .Variable("InputAvailableLeftSpoiler2", &fbw::InputAvailableLeftSpoiler2)
        .Variable("InputAvailableLeftSpoiler3", &fbw::InputAvailableLeftSpoiler3)
        .Variable("InputAvailableLeftSpoiler4", &fbw::InputAvailableLeftSpoiler4)
        .Variable("InputAvailableLeftSpoiler5", &fbw::InputAvailableLeftSpoiler5)
        .Variable("InputAvailableRightSpoiler1", &fbw::InputAvailableRightSpoiler1)
        .Variable("InputAvailableRightSpoiler2", &fbw::InputAvailableRightSpoiler2)
        .Variable("InputAvailableRightSpoiler3", &fbw::InputAvailableRightSpoiler3)
        .Variable("InputAvailableRightSpoiler4", &fbw::InputAvailableRightSpoiler4)
        .Variable("InputAvailableRightSpoiler5", &fbw::InputAvailableRightSpoiler5)
        .Variable("InputAvailableSlatActuatorBlue", &fbw::InputAvailableSlatActuatorBlue)
        .Variable("InputAvailableSlatActuatorGreen", &fbw::InputAvailableSlatActuatorGreen)
        .Variable("InputAvailableFlapActuatorYellow", &fbw::InputAvailableFlapActuatorYellow)
        .Variable("InputAvailableFlapActuatorGreen", &fbw::InputAvailableFlapActuatorGreen)
        .Variable("InputNotEmergencyElectricsFromRat", &fbw::InputNotEmergencyElectricsFromRat)
        .Variable("InputAvailableYawDamper", &fbw::InputAvailableYawDamper)
        .Variable("InputRadarHeight", &fbw::InputRadarHeight)
        .Variable("InputGround", &fbw::InputGround)
        .Variable("InputGear", &fbw::InputGear)
        .Variable("InputAvailableRadarAltimeter1", &fbw::InputAvailableRadarAltimeter1)
        .Variable("InputAvailableRadarAltimeter2", &fbw::InputAvailableRadarAltimeter2)
        .Variable("EventAutopilotDisconnect", &fbw::EventAutopilotDisconnect)
        .Variable("EventAlphaFloor", &fbw::EventAlphaFloor)
        .Variable("EventTrim", &fbw::EventTrim)
        .Variable("EventRudderTrim", &fbw::EventRudderTrim)
        .Function<&fbw::OutputElevator>("OutputElevator")
        .Function<&fbw::OutputAileron>("OutputAileron")
        .Function<&fbw::OutputRudder>("OutputRudder")
        .Function<&fbw::OutputGroundMode>("OutputGroundMode")
        .Function<&fbw::OutputAutopilotEnabled>("OutputAutopilotEnabled")
        .Function<&fbw::OutputYawDamperEnabled>("OutputYawDamperEnabled")
        .Function<&fbw::OutputSpoiler1Enabled>("OutputSpoiler1Enabled")
        .Function<&fbw::OutputSpoiler2Enabled>("OutputSpoiler2Enabled")
        .Function<&fbw::OutputSpoiler3Enabled>("OutputSpoiler3Enabled")
        .Function<&fbw::OutputSpoiler4Enabled>("OutputSpoiler4Enabled")
        .Function<&fbw::OutputSpoiler5Enabled>("OutputSpoiler5Enabled")
        .Function<&fbw::OutputRudderTravelLimit>("OutputRudderTravelLimit")
        .Function<&fbw::OutputAileronLeftEnabled>("OutputAileronLeftEnabled")
        .Function<&fbw::OutputAileronRightEnabled>("OutputAileronRightEnabled")
        .Function<&fbw::OutputPitchProtectionAvailable>("OutputPitchProtectionAvailable")
        .Function<&fbw::OutputBankProtectionAvailable>("OutputBankProtectionAvailable")
        .Function<&fbw::OutputHighSpeedProtectionAvailable>("OutputHighSpeedProtectionAvailable")
        .Function<&fbw::OutputHighAngleOfAttackProtectionAvailable>("OutputHighAngleOfAttackProtectionAvailable")
        .Function<&fbw::OutputUseManPitchTrimRedFlag>("OutputUseManPitchTrimRedFlag")
        .Function<&fbw::OutputUseManPitchTrimAmberFlag>("OutputUseManPitchTrimAmberFlag")
        .Function<&fbw::OutputMaximumPitch>("OutputMaximumPitch")
        .Function<&fbw::OutputMinimumPitch>("OutputMinimumPitch")
        .Function<&fbw::OutputMaximumBank>("OutputMaximumBank")
        .Function<&fbw::OutputCStar>("OutputCStar")
        .Function<&fbw::OutputCStarCommand>("OutputCStarCommand")
        .Function<&fbw::OutputRollRate>("OutputRollRate")
        .Function<&fbw::OutputRollCommandMean>("OutputRollCommandMean")
        .Function<&fbw::OutputModelRollRate>("OutputModelRollRate")
        .Function<&fbw::OutputModelBankAngle>("OutputModelBankAngle");
}
}  // namespace

// Registers the type with zvuniverse as its base, using the property table built above.
ZV_REGISTER_TYPE(fly_by_wire_a320, zvuniverse, RegisterFlyByWireA320)

fly_by_wire_a320::fly_by_wire_a320() : zvuniverse(1, kStateCount, kDiscreteCount) {}

// A NaN state comes back as lo: fmax drops it.
bool fly_by_wire_a320::IsAvailable(const zvgetinput<float64>& input) { return input.Get() > 0.5; }

// ---- sensing ----

void fly_by_wire_a320::Sense()
{
    // The sticks and pedals are read on every step; the laws see the deadbanded values.
    StickPitch = Deadband(InputElevator.Get());
    StickRoll = Deadband(InputAileron.Get());
    Pedals = Deadband(InputRudder.Get());

    // Zeroed first, so that with no Body the attitude, rates and speed read as zero rather than
    // keeping the last step's values.
    Pitch = Bank = 0.0;
    RollRate = PitchRate = YawRate = 0.0;
    Speed = 0.0;
    if (Body)
    {
        // Each body axis is taken as a row of the rotation; Row explains the index layout.
        const zvvector3d forward = Row(Body->rotation, 0);
        const zvvector3d left = Row(Body->rotation, 1);
        const zvvector3d body_up = Row(Body->rotation, 2);
        // Without the aircraft link there is no world vertical, so Pitch and Bank stay 0 while the
        // body rates are still measured.
        if (aircraft_link)
        {
            const zvvector3d up = aircraft_link->GetUpVector();
            // The nose's component along world up is the sine of the pitch; for a level nose it is
            // 0, and pointing straight up it is 1.
            const float64 sin_pitch = zvvec3::Dot(forward, up);
            // A rounding past 1 must not make a NaN of a vertical attitude.
            Pitch = std::asin(zvmath::ClampNaNToLow(sin_pitch, -1.0, 1.0));
            // The vertical seen across the nose; none when the nose points straight up or down.
            zvvector3d n = zvvec3::Subtract(up, zvvec3::Scale(forward, sin_pitch));
            // When the nose is vertical this residual has no usable length, so Bank keeps its 0.
            if (zvvec3::NormalizeIfLong(n))
            {
                // Bank is positive when the vertical leans toward the left axis, that is, with the
                // left wing up.
                Bank = std::asin(zvmath::ClampNaNToLow(zvvec3::Dot(n, left), -1.0, 1.0));
                // Inverted flight mirrors the angle so the bank can run past 90 degrees; n·left =
                // 0.5 with n pointing away from body up gives pi − pi/6, which is 150 degrees.
                if (zvvec3::Dot(n, body_up) < 0.0)
                    Bank = zvmath::kPi - Bank;
            }
        }
        // Body-axis rates are the projections of the world angular velocity on the forward, left
        // and up axes.
        RollRate = zvvec3::Dot(Body->angular_velocity, forward);
        PitchRate = zvvec3::Dot(Body->angular_velocity, left);
        YawRate = zvvec3::Dot(Body->angular_velocity, body_up);
        Speed = zvvec3::Length(Body->velocity);
    }
    // The next lines are the Euler attitude kinematics. Wings level at zero pitch they reduce to
    // PitchAttitudeRate = PitchRate and BankRate = RollRate.
    const float64 sin_bank = std::sin(Bank);
    const float64 cos_bank = std::cos(Bank);
    PitchAttitudeRate = PitchRate * cos_bank - YawRate * sin_bank;
    // The pitch is clamped just short of ±90 degrees before the tangent, so the yaw and pitch
    // coupling stays finite.
    BankRate = RollRate + std::tan(zvmath::ClampNaNToLow(Pitch, -kPitchForTangent, kPitchForTangent)) *
                              (YawRate * cos_bank + PitchRate * sin_bank);

    PilotAcceleration = InputAccelerationPilot.Get();
    IndicatedAirspeed = InputIndicatedAirspeed.Get();
    // A magnitude: the laws divide by it plus 1, so a link that reads below 0 (or not a number)
    // counts as standing air.
    const float64 true_airspeed = InputTrueAirspeed.Get();
    TrueAirspeed = true_airspeed > 0.0 ? true_airspeed : 0.0;
    MaximumOperatingSpeed = InputVelocityMaximumOperating.Get();
    LowestSelectableSpeed = InputVelocityLowSpeed.Get();
    // The lag follows the airspeed with a 1 s time constant, so a steady acceleration of 2 knots
    // per second settles to a trend of 2. This reads the lag left from the previous step.
    SpeedTrend = IndicatedAirspeed - IndicatedAirspeedLag;

    AngleOfAttack = InputAngleOfAttack.Get();
    AlphaMax = InputAngleOfAttackLimit.Get();
    AlphaFloor = InputAngleOfAttackFloor.Get();
    AlphaProt = InputAngleOfAttackProtection.Get();
    SideSlipAngle = InputSideSlipAngle.Get();

    AutopilotActive = InputAutopilotActive.Get();
    // The fade counts only while the autopilot is active: active 1 with fade 0.3 gives a blend of
    // 0.3, and active 0 gives 0 for any fade of 0 or more.
    AutopilotBlend = std::min(AutopilotActive, InputAutopilotFade.Get());

    Flaps = InputFlaps.Get();
    Slats = InputSlats.Get();
    Stabilizer = InputHorizontalStabilizer.Get();
    // Ground and gear flags use a 0.5 threshold; NaN reads as false.
    OnGround = InputGround.Get() > 0.5;
    GearDown = InputGear.Get() > 0.5;
    RadarHeight = InputRadarHeight.Get();
}

// ---- states ----

int32 fly_by_wire_a320::GetStateDescriptors(uint32* words)
{
    // Every continuous state is a plain scalar; the returned count tells the caller how many slots
    // to allocate.
    for (int32 i = 0; i < kStateCount; ++i)
        words[i] = kStateScalar;
    return kStateCount;
}

// The slot layout must match SetContinuousState and GetDerivatives, which use the same index
// constants.
void fly_by_wire_a320::GetContinuousState(float64* y)
{
    y[kElevatorPosition] = ElevatorPosition;
    y[kAileronPosition] = AileronPosition;
    y[kRudderPosition] = RudderPosition;
    y[kPitchTrim] = PitchTrim;
    y[kRollIntegral] = RollIntegral;
    y[kReserved] = ReservedState;
    y[kPitchRateDemand] = PitchRateDemand;
    y[kCStarFiltered] = CStarFiltered;
    y[kTimeOnGround] = TimeOnGround;
    y[kPushTime] = PushTime;
    y[kGroundModeWeight] = GroundModeWeight;
    y[kFlightModeWeight] = FlightModeWeight;
    y[kRollFlightWeight] = RollFlightWeight;
    y[kYawFlightWeight] = YawFlightWeight;
    y[kIndicatedAirspeedLag] = IndicatedAirspeedLag;
    y[kAngleOfAttackLag] = AngleOfAttackLag;
    y[kHighSpeedWeight] = HighSpeedWeight;
    y[kAlphaProtectionWeight] = AlphaProtectionWeight;
    y[kLowPitchWeight] = LowPitchWeight;
    y[kCStarCommandFiltered] = CStarCommandFiltered;
    y[kRollCommandMean] = RollCommandMean;
    y[kModelRollRate] = ModelRollRate;
    y[kModelBankAngle] = ModelBankAngle;
    y[kFlarePitchMemory] = FlarePitchMemory;
    y[kFlapsLag] = FlapsLag;
}

// The time argument is unused; the state depends only on y and on the members Sense has just set.
void fly_by_wire_a320::SetContinuousState(float64, const float64* y)
{
    ElevatorPosition = y[kElevatorPosition];
    AileronPosition = y[kAileronPosition];
    RudderPosition = y[kRudderPosition];
    // Elevator and trim together never pass full deflection.
    PitchTrim = zvmath::ClampNaNToLow(
        zvmath::ClampNaNToLow(y[kElevatorPosition] + y[kPitchTrim], -1.0, 1.0) - y[kElevatorPosition], -1.0, 1.0);
    // The roll integral and the reserved state are held to ±1, so the integrator cannot wind past
    // them.
    RollIntegral = zvmath::ClampNaNToLow(y[kRollIntegral], -1.0, 1.0);
    ReservedState = zvmath::ClampNaNToLow(y[kReserved], -1.0, 1.0);
    PitchRateDemand = y[kPitchRateDemand];
    CStarFiltered = y[kCStarFiltered];
    TimeOnGround = y[kTimeOnGround];
    // PushTime is capped at 2 s, and it is cleared whenever the stick is not pushed past
    // StickPushThreshold. That threshold is tested against the StickPitch read by Sense.
    PushTime = zvmath::ClampNaNToLow(y[kPushTime], 0.0, 2.0);
    if (StickPitch < StickPushThreshold)
        PushTime = 0.0;

    // The flare weight is whatever the ground and flight weights leave: ground 0.3 and flight 0.5
    // give 0.2, and raw weights summing past 1 give 0.
    GroundModeWeight = zvmath::ClampNaNToLow(y[kGroundModeWeight], 0.0, 1.0);
    FlightModeWeight = zvmath::ClampNaNToLow(y[kFlightModeWeight], 0.0, 1.0);
    FlareModeWeight = zvmath::ClampNaNToLow(1.0 - y[kFlightModeWeight] - y[kGroundModeWeight], 0.0, 1.0);
    RollFlightWeight = zvmath::ClampNaNToLow(y[kRollFlightWeight], 0.0, 1.0);
    // The roll and yaw ground weights are the complements of their flight weights, so each pair
    // always sums to 1 inside the clamps.
    RollGroundWeight = zvmath::ClampNaNToLow(1.0 - y[kRollFlightWeight], 0.0, 1.0);
    YawFlightWeight = zvmath::ClampNaNToLow(y[kYawFlightWeight], 0.0, 1.0);
    YawGroundWeight = zvmath::ClampNaNToLow(1.0 - y[kYawFlightWeight], 0.0, 1.0);

    IndicatedAirspeedLag = y[kIndicatedAirspeedLag];
    // Example: with a lag of 100 and an airspeed of 150 the gap is 50, which exceeds 40, so the
    // lag becomes 150.
    if (std::fabs(IndicatedAirspeedLag - IndicatedAirspeed) > kAirspeedLagJump)
        IndicatedAirspeedLag = IndicatedAirspeed;
    AngleOfAttackLag = y[kAngleOfAttackLag];
    HighSpeedWeight = zvmath::ClampNaNToLow(y[kHighSpeedWeight], 0.0, 1.0);
    AlphaProtectionWeight = zvmath::ClampNaNToLow(y[kAlphaProtectionWeight], 0.0, 1.0);
    LowPitchWeight = zvmath::ClampNaNToLow(y[kLowPitchWeight], 0.0, 1.0);
    CStarCommandFiltered = y[kCStarCommandFiltered];
    // The roll model is clamped to the maximum roll rate and bank held in the members from the
    // previous step.
    RollCommandMean = zvmath::ClampNaNToLow(y[kRollCommandMean], -MaximumRollRate, MaximumRollRate);
    ModelRollRate = zvmath::ClampNaNToLow(y[kModelRollRate], -MaximumRollRate, MaximumRollRate);
    ModelBankAngle = zvmath::ClampNaNToLow(y[kModelBankAngle], -MaximumBankNow, MaximumBankNow);
    // A NaN slot fails this comparison and also lands on the floor.
    FlarePitchMemory = y[kFlarePitchMemory] > kFlareMemoryFloor ? y[kFlarePitchMemory] : kFlareMemoryFloor;
    FlapsLag = y[kFlapsLag];
}

// Writes four rates from the pointer onward: ground weight, flight weight, roll flight weight and
// yaw flight weight. The index constants must keep that order after kGroundModeWeight.
void fly_by_wire_a320::LawWeightRates(float64* rates) const
{
    if (ControlLaw == kNormalLaw)
    {
        // Normal law: the ground weight moves at 0.2 per second, so it needs 5 s to go fully
        // across. The flight weight rises at 0.2 but falls at 1.0, so it drops out in 1 s. The
        // roll weight changes in 0.5 s and the yaw weight in about 3 s.
        rates[0] = PitchLaw == kPitchGround ? 0.2 : -0.2;
        rates[1] = PitchLaw == kPitchFlight ? 0.2 : -1.0;
        rates[2] = RollLaw == kRollFlight ? 2.0 : -2.0;
        rates[3] = YawLaw == kYawFlight ? 0.333 : -0.333;
    }
    else if (ControlLaw == kAlternateLawAirData || ControlLaw == kAlternateLaw)
    {
        // The flight-mode weight belongs to the alternate pitch law here.
        rates[0] = PitchLaw == kPitchGround ? 0.333 : -0.333;
        // In the alternate laws every weight moves at 0.333 per second, about 3 s end to end.
        rates[1] = PitchLaw == kPitchAlternate ? 0.333 : -0.333;
        rates[2] = RollLaw == kRollFlight ? 0.333 : -0.333;
        rates[3] = YawLaw == kYawFlight ? 0.333 : -0.333;
    }
    else
        rates[0] = rates[1] = rates[2] = rates[3] = 0.0;
}

// Drives the low-pitch weight up at 1 per second in two cases: pitch more than kDegree below
// MinimumPitch with any attitude rate at all, or pitch within that band below MinimumPitch with
// the nose rising. In every other case the weight decays at 1 per second.
float64 fly_by_wire_a320::LowPitchRate() const
{
    const float64 low = MinimumPitch - kDegree;
    if (Pitch < low && PitchAttitudeRate != 0.0)
        return 1.0;
    if (Pitch >= low && Pitch < MinimumPitch && PitchAttitudeRate > 0.0)
        return 1.0;
    return -1.0;
}

// Surfaces act as first-order lags limited to their own rate. Command 0.5 with position 0.2 asks
// for 6 per second, then SurfaceRateLimit[i] clamps it. The elevator, aileron and rudder index
// constants must be consecutive.
void fly_by_wire_a320::GetDerivatives(float64, const float64* y, float64* derivatives)
{
    const float64 commands[3] = {ElevatorCommand, AileronCommand, RudderCommand};
    for (int32 i = 0; i < 3; ++i)
        derivatives[kElevatorPosition + i] = zvmath::ClampNaNToLow(
            (commands[i] - y[kElevatorPosition + i]) * kSurfaceGain, -SurfaceRateLimit[i], SurfaceRateLimit[i]);
    // An autopilot's trim takes over: the computer's own trim fades out.
    derivatives[kPitchTrim] = AutopilotActive < 0.5 ? PitchTrimRate : -PitchTrim;
    // These rates come straight from the derivative members that the laws set; the reserved state
    // never moves.
    derivatives[kRollIntegral] = RollIntegralDerivative;
    derivatives[kReserved] = 0.0;
    derivatives[kPitchRateDemand] = PitchRateDemandDerivative;
    derivatives[kCStarFiltered] = CStarFilteredDerivative;

    // TimeOnGround counts seconds on ground, and the member is cleared at once whenever the
    // aircraft is airborne.
    derivatives[kTimeOnGround] = OnGround ? 1.0 : 0.0;
    if (!OnGround)
        TimeOnGround = 0.0;
    // PushTime counts seconds with the stick pushed past the threshold; SetContinuousState caps it
    // at 2.
    derivatives[kPushTime] = StickPitch > StickPushThreshold ? 1.0 : 0.0;
    if (!(StickPitch > StickPushThreshold))
        PushTime = 0.0;

    LawWeightRates(derivatives + kGroundModeWeight);
    // The airspeed and angle-of-attack lags follow their inputs with a 1 s time constant.
    derivatives[kIndicatedAirspeedLag] = IndicatedAirspeed - y[kIndicatedAirspeedLag];
    derivatives[kAngleOfAttackLag] = AngleOfAttack - y[kAngleOfAttackLag];
    // Each protection weight ramps at 1 per second toward 1 when its protection is active and
    // toward 0 otherwise, so a full change takes 1 s.
    derivatives[kHighSpeedWeight] = HighSpeedProtectionActive ? 1.0 : -1.0;
    derivatives[kAlphaProtectionWeight] = AlphaProtectionActive ? 1.0 : -1.0;
    derivatives[kLowPitchWeight] = LowPitchRate();
    derivatives[kCStarCommandFiltered] = CStarCommandFilteredDerivative;
    derivatives[kRollCommandMean] = RollCommandMeanDerivative;
    derivatives[kModelRollRate] = ModelRollRateDerivative;
    derivatives[kModelBankAngle] = ModelBankAngleDerivative;
    // Outside the flare the memory follows the attitude with a lag of 1 s; in the flare it runs
    // the attitude ramp below 30 ft.
    if (PitchLaw != kPitchFlare)
        derivatives[kFlarePitchMemory] = Pitch - y[kFlarePitchMemory];
    else
        derivatives[kFlarePitchMemory] = RadarHeight < kFlareMemoryHeight ? FlarePitchRate : 0.0;
    // The flaps lag also follows with a 1 s time constant.
    derivatives[kFlapsLag] = Flaps - y[kFlapsLag];
}

// Seven slots: the four law selectors as numbers, then the three protection flags as 1 or 0.
// SetDiscreteState must read them back in the same order.
void fly_by_wire_a320::GetDiscreteState(float64* z)
{
    z[0] = float64(ControlLaw);
    z[1] = float64(PitchLaw);
    z[2] = float64(RollLaw);
    z[3] = float64(YawLaw);
    z[4] = FromBool(AlphaProtectionActive);
    z[5] = FromBool(AlphaFloorActive);
    z[6] = FromBool(HighSpeedProtectionActive);
}

// The next discrete state is the current one, so this method causes no mode change on its own.
void fly_by_wire_a320::GetNextDiscreteState(float64* z) { GetDiscreteState(z); }

void fly_by_wire_a320::SetDiscreteState(const float64* z)
{
    // The selectors are truncated back to integers, and the flags are decoded with the 0.5
    // threshold.
    ControlLaw = zvmath::TruncateInt32(z[0]);
    PitchLaw = zvmath::TruncateInt32(z[1]);
    RollLaw = zvmath::TruncateInt32(z[2]);
    YawLaw = zvmath::TruncateInt32(z[3]);
    AlphaProtectionActive = IsTrue(z[4]);
    AlphaFloorActive = IsTrue(z[5]);
    HighSpeedProtectionActive = IsTrue(z[6]);
}

// ---- placement ----

void fly_by_wire_a320::Refresh()
{
    // Sense must run first, because the bank and bank rate it measures seed the roll model below.
    Sense();
    const bool on_ground = InputGround.Get() > kGroundInput || InputRadarHeight.Get() < kGroundHeight;
    if (on_ground)
    {
        PitchLaw = kPitchGround;
        RollLaw = kRollGround;
        YawLaw = kYawGround;
    }
    else
    {
        PitchLaw = kPitchFlight;
        RollLaw = kRollFlight;
        YawLaw = kYawFlight;
    }
    // The mode weights are set to match the chosen laws. The flight and flare weights start at 0
    // even when airborne, so the flight pitch weight ramps in through GetDerivatives.
    GroundModeWeight = on_ground ? 1.0 : 0.0;
    RollFlightWeight = on_ground ? 0.0 : 1.0;
    RollGroundWeight = 1.0 - RollFlightWeight;
    YawFlightWeight = RollFlightWeight;
    YawGroundWeight = RollGroundWeight;
    TimeOnGround = on_ground ? kTimeOnGroundAtRefresh : 0.0;
    FlightModeWeight = 0.0;
    FlareModeWeight = 0.0;

    // The roll model starts on the measured bank and bank rate, so the model and the aircraft
    // agree at the first step.
    ModelBankAngle = Bank;
    ModelRollRate = BankRate;

    ElevatorCommand = AileronCommand = RudderCommand = 0.0;
    PitchRateDemand = 0.0;
    PitchTrim = 0.0;
    RollIntegral = 0.0;
    ReservedState = 0.0;
    CStarFiltered = 0.0;
    CStarCommandFiltered = 0.0;
    RollCommandMean = 0.0;
    HighSpeedWeight = 0.0;
    AlphaProtectionWeight = 0.0;
    LowPitchWeight = 0.0;
    FlarePitchMemory = 0.0;
    PushTime = 0.0;
    AlphaProtectionActive = false;
    AlphaFloorActive = false;
    HighSpeedProtectionActive = false;

    // The lags start on the current inputs, so SpeedTrend reads 0 and the lag derivatives start at
    // 0.
    IndicatedAirspeedLag = InputIndicatedAirspeed.Get();
    AngleOfAttackLag = InputAngleOfAttack.Get();
    FlapsLag = InputFlaps.Get();
}

// ---- outputs ----

float64 fly_by_wire_a320::OutputElevator() const
{
    // Example: a blend of 0.25, position plus trim of 0.4 and an input of −0.2 give 0.3 − 0.05 =
    // 0.25. The result is then clamped to ±1, NaN going to −1.
    return zvmath::ClampNaNToLow(
        (ElevatorPosition + PitchTrim) * (1.0 - AutopilotBlend) + AutopilotBlend * InputElevator.Get(), -1.0, 1.0);
}

float64 fly_by_wire_a320::OutputAileron() const
{
    // The same blend as the elevator, without a trim term.
    return zvmath::ClampNaNToLow(AileronPosition * (1.0 - AutopilotBlend) + AutopilotBlend * InputAileron.Get(), -1.0,
                                 1.0);
}

float64 fly_by_wire_a320::OutputRudder() const
{
    return zvmath::ClampNaNToLow(RudderPosition * (1.0 - AutopilotBlend) + AutopilotBlend * InputRudder.Get(), -1.0,
                                 1.0);
}

float64 fly_by_wire_a320::OutputGroundMode() const
{
    // Reports ground mode in three cases: the ground pitch law; the ground roll law with pitch
    // under 2.5 degrees; or the direct pitch law while the ground flag is set.
    return FromBool(PitchLaw == kPitchGround || (RollLaw == kRollGround && Pitch < kGroundModePitch) ||
                    (PitchLaw == kPitchDirect && OnGround));
}

float64 fly_by_wire_a320::OutputSpoiler1Enabled() const
{
    // Each spoiler needs its own hydraulic system and SEC to be available, plus its enable member.
    // Spoilers 1 and 5 use green, 2 and 4 yellow, 3 blue.
    return FromBool(IsAvailable(InputAvailableHydraulicsGreen) && IsAvailable(InputAvailableSEC3) && SpoilerEnabled1);
}

float64 fly_by_wire_a320::OutputSpoiler2Enabled() const
{
    return FromBool(IsAvailable(InputAvailableHydraulicsYellow) && IsAvailable(InputAvailableSEC3) && SpoilerEnabled2);
}

float64 fly_by_wire_a320::OutputSpoiler3Enabled() const
{
    return FromBool(IsAvailable(InputAvailableSEC1) && IsAvailable(InputAvailableHydraulicsBlue) && SpoilerEnabled3);
}

float64 fly_by_wire_a320::OutputSpoiler4Enabled() const
{
    return FromBool(IsAvailable(InputAvailableHydraulicsYellow) && IsAvailable(InputAvailableSEC1) && SpoilerEnabled4);
}

float64 fly_by_wire_a320::OutputSpoiler5Enabled() const
{
    return FromBool(IsAvailable(InputAvailableHydraulicsGreen) && IsAvailable(InputAvailableSEC2) && SpoilerEnabled5);
}

float64 fly_by_wire_a320::OutputHighAngleOfAttackProtectionAvailable() const
{
    // Available only in normal law, and then only in the flare pitch law or in the flight pitch
    // law once the flight weight passes 0.02.
    const bool flight = PitchLaw == kPitchFlight && FlightModeWeight > kHighAlphaFlightWeight;
    return FromBool(ControlLaw == kNormalLaw && (flight || PitchLaw == kPitchFlare));
}
