#pragma once
// The fly-by-wire computer of an A320-type airliner: between the side-sticks and pedals (or an
// autopilot flying through them) and the elevator, aileron and rudder. Each step it senses the
// stick, air data and attitude, keeps the blending weights, filters and integrators of its
// sub-laws as continuous states and its laws and protection flags as discrete states, moves the
// surfaces towards their commands at a limited rate and publishes them with its status flags.
// Angles are radians, speeds m/s; stick, pedal and surface values are -1 .. 1. Body axes: x
// forward, y left, z up. A positive elevator pushes the nose down; positive bank and positive
// roll rate raise the left wing.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

class fly_by_wire_a320 : public zvuniverse
{
    ZV_DECLARE_TYPE(fly_by_wire_a320)
public:
    // Overall laws (ControlLaw).
    enum control_law : int32
    {
        kNormalLaw = 0,
        kAlternateLawAirData = 1,
        kAlternateLaw = 2,
        kAbnormalAttitudeLaw = 3,
        kDirectLaw = 4,
        kMechanicalBackup = 5,
    };
    // Pitch sub-laws (PitchLaw).
    enum pitch_law : int32
    {
        kPitchFlight = 0,  // C*
        kPitchFlare = 1,
        kPitchGround = 2,
        kPitchAlternate = 3,
        kPitchDirect = 4,
        kPitchMechanical = 5,
    };
    // Roll sub-laws (RollLaw).
    enum roll_law : int32
    {
        kRollFlight = 0,
        kRollGround = 1,
        kRollDirect = 2,
        kRollMechanical = 3,
    };
    // Yaw sub-laws (YawLaw); 2 is never chosen.
    enum yaw_law : int32
    {
        kYawFlight = 0,
        kYawGround = 1,
        kYawMechanical = 3,
    };

    // Continuous states, in state-vector order.
    enum state_index : int32
    {
        kElevatorPosition,
        kAileronPosition,
        kRudderPosition,
        kPitchTrim,
        kRollIntegral,
        kReserved,
        kPitchRateDemand,
        kCStarFiltered,
        kTimeOnGround,
        kPushTime,
        kGroundModeWeight,
        kFlightModeWeight,
        kRollFlightWeight,
        kYawFlightWeight,
        kIndicatedAirspeedLag,
        kAngleOfAttackLag,
        kHighSpeedWeight,
        kAlphaProtectionWeight,
        kLowPitchWeight,
        kCStarCommandFiltered,
        kRollCommandMean,
        kModelRollRate,
        kModelBankAngle,
        kFlarePitchMemory,
        kFlapsLag,
        kStateCount
    };
    // ControlLaw, PitchLaw, RollLaw, YawLaw, then the alpha-protection, alpha-floor and
    // high-speed flags.
    static constexpr int32 kDiscreteCount = 7;

    static constexpr float64 kDegree = 0.017453292519943295;

    static constexpr float64 MaximumPitchRate = 0.55;
    static constexpr float64 MaximumRollRate = 0.2617993877991494;          // 15 deg/s
    static constexpr float64 MaximumRollAcceleration = 0.3490658503988659;  // 20 deg/s^2
    static constexpr float64 NeutralBank = 0.5759586531581288;              // 33 deg
    static constexpr float64 NeutralBankProtected = 0.0;
    static constexpr float64 MaximumBank = 1.1693705988362009;              // 67 deg
    static constexpr float64 ReducedMaximumBank = 0.7853981633974483;       // 45 deg
    static constexpr float64 BankLimitMargin = 0.08726646259971647;         // 5 deg
    static constexpr float64 MaximumPitchHighSpeed = 0.5235987755982988;    // 30 deg
    static constexpr float64 MaximumPitchLowSpeed = 0.4363323129985824;     // 25 deg
    static constexpr float64 MaximumPitchFullFlaps = 0.3490658503988659;    // 20 deg
    static constexpr float64 MinimumPitch = -0.2617993877991494;            // -15 deg
    static constexpr float64 PitchLimitMargin = 0.08726646259971647;        // 5 deg
    static constexpr float64 MaximumLoadClean = 24.525;                     // 2.5 g
    static constexpr float64 MinimumLoadClean = -19.62;                     // -2 g
    static constexpr float64 MaximumLoadSlats = 19.62;                      // 2 g
    static constexpr float64 MinimumLoadSlats = -9.81;                      // -1 g
    static constexpr float64 HighSpeedMarginLow = 3.086666666666667;        // 6 kt
    static constexpr float64 HighSpeedMarginHigh = 7.716666666666667;       // 15 kt
    static constexpr float64 FlarePitchTarget = -0.03490658503988659;       // -2 deg
    static constexpr float64 FlareTime = 8.0;
    // Elevator, aileron, rudder: 80 deg/s.
    static constexpr float64 SurfaceRateLimit[3] = {1.3962634015954636, 1.3962634015954636, 1.3962634015954636};
    static constexpr float64 StickExitThreshold = 0.5333333333333333;
    static constexpr float64 StickPushThreshold = 0.03333333333333333;
    static constexpr float64 TrimUpperLimitNormal = 0.06981317007977318;           // 4 deg
    static constexpr float64 TrimLowerLimitNormal = -0.2617993877991494;           // -15 deg
    static constexpr float64 TrimUpperLimitAlphaProtection = 0.061086523819801536;  // 3.5 deg

    fly_by_wire_a320();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void DetectEvents() override;
    void Refresh() override;

    // Roll-rate demand of the normal roll law before its roll model: stick, spiral stability, the
    // soft and hard bank limits. Sets NeutralBankNow and MaximumBankNow.
    float64 NormalRollRateCommand();

    // Refreshes the sensed values from the inputs and the body.
    void Sense();

    float64 OutputElevator() const;
    float64 OutputAileron() const;
    float64 OutputRudder() const;
    float64 OutputGroundMode() const;
    float64 OutputAutopilotEnabled() const { return AutopilotEnabledFlag ? 1.0 : 0.0; }
    float64 OutputYawDamperEnabled() const { return YawFlightWeight; }
    float64 OutputSpoiler1Enabled() const;
    float64 OutputSpoiler2Enabled() const;
    float64 OutputSpoiler3Enabled() const;
    float64 OutputSpoiler4Enabled() const;
    float64 OutputSpoiler5Enabled() const;
    // Published for the surfaces and warnings that read them; nothing here limits them.
    float64 OutputRudderTravelLimit() const { return 1.0; }
    float64 OutputAileronLeftEnabled() const { return 1.0; }
    float64 OutputAileronRightEnabled() const { return 1.0; }
    float64 OutputPitchProtectionAvailable() const { return ControlLaw == kNormalLaw ? 1.0 : 0.0; }
    float64 OutputBankProtectionAvailable() const { return ControlLaw == kNormalLaw ? 1.0 : 0.0; }
    float64 OutputHighSpeedProtectionAvailable() const { return ControlLaw == kNormalLaw ? 1.0 : 0.0; }
    float64 OutputHighAngleOfAttackProtectionAvailable() const;
    float64 OutputUseManPitchTrimRedFlag() const { return PitchLaw == kPitchMechanical ? 1.0 : 0.0; }
    float64 OutputUseManPitchTrimAmberFlag() const { return PitchLaw == kPitchDirect ? 1.0 : 0.0; }
    float64 OutputMaximumPitch() const { return MaximumPitchNow; }
    float64 OutputMinimumPitch() const { return MinimumPitchNow; }
    float64 OutputMaximumBank() const { return MaximumBankNow; }
    float64 OutputCStar() const { return CStar; }
    float64 OutputCStarCommand() const { return CStarCommand; }
    float64 OutputRollRate() const { return BankRate; }
    float64 OutputRollCommandMean() const { return RollCommandMean; }
    float64 OutputModelRollRate() const { return ModelRollRate; }
    float64 OutputModelBankAngle() const { return ModelBankAngle; }

    rigidbody* Body = nullptr;

    // Availability: available above 0.5; every one defaults to a constant 1.
    zvgetinput<float64> InputAvailableELAC1{1.0};
    zvgetinput<float64> InputAvailableELAC2{1.0};
    zvgetinput<float64> InputAvailableSEC1{1.0};
    zvgetinput<float64> InputAvailableSEC2{1.0};
    zvgetinput<float64> InputAvailableSEC3{1.0};
    zvgetinput<float64> InputAvailableFAC1{1.0};
    zvgetinput<float64> InputAvailableFAC2{1.0};
    zvgetinput<float64> InputAvailableSFCCSlat1{1.0};
    zvgetinput<float64> InputAvailableSFCCSlat2{1.0};
    zvgetinput<float64> InputAvailableSFCCFlap1{1.0};
    zvgetinput<float64> InputAvailableSFCCFlap2{1.0};
    zvgetinput<float64> InputAvailableLGCIU1{1.0};
    zvgetinput<float64> InputAvailableLGCIU2{1.0};
    zvgetinput<float64> InputAvailableHydraulicsGreen{1.0};
    zvgetinput<float64> InputAvailableHydraulicsBlue{1.0};
    zvgetinput<float64> InputAvailableHydraulicsYellow{1.0};
    zvgetinput<float64> InputAvailableIR1{1.0};
    zvgetinput<float64> InputAvailableIR2{1.0};
    zvgetinput<float64> InputAvailableIR3{1.0};
    zvgetinput<float64> InputAccelerationPilot{0.0};
    zvgetinput<float64> InputAvailableADR1{1.0};
    zvgetinput<float64> InputAvailableADR2{1.0};
    zvgetinput<float64> InputAvailableADR3{1.0};
    zvgetinput<float64> InputIndicatedAirspeed{0.0};
    zvgetinput<float64> InputTrueAirspeed{0.0};
    zvgetinput<float64> InputVelocityLowSpeed{61.733333333333334};           // 120 kt
    zvgetinput<float64> InputVelocityMaximumOperating{174.91111111111113};   // 340 kt
    zvgetinput<float64> InputAngleOfAttack{0.0};
    zvgetinput<float64> InputAngleOfAttackProtection{0.17};
    zvgetinput<float64> InputAngleOfAttackLimit{0.22};
    zvgetinput<float64> InputAngleOfAttackFloor{0.22};
    zvgetinput<float64> InputSideSlipAngle{0.0};
    zvgetinput<float64> InputAvailableSideStick1{1.0};
    zvgetinput<float64> InputAvailableSideStick2{1.0};
    zvgetinput<float64> InputElevator{0.0};
    zvgetinput<float64> InputAileron{0.0};
    zvgetinput<float64> InputRudder{0.0};
    zvgetinput<float64> InputSlats{0.0};
    zvgetinput<float64> InputFlaps{0.0};
    zvgetinput<float64> InputHorizontalStabilizer{0.0};
    zvgetinput<float64> InputAutopilotFade{0.0};
    zvgetinput<float64> InputAutopilotActive{0.0};
    // Accepted for the descriptions that wire them; not read.
    zvgetinput<float64> InputThrottle0;
    zvgetinput<float64> InputThrottle1;
    zvgetinput<float64> InputThrottle2;
    zvgetinput<float64> InputThrottle3;
    zvgetinput<float64> InputAvailableLeftElevatorActuatorBlue{1.0};
    zvgetinput<float64> InputAvailableLeftElevatorActuatorGreen{1.0};
    zvgetinput<float64> InputAvailableRightElevatorActuatorBlue{1.0};
    zvgetinput<float64> InputAvailableRightElevatorActuatorYellow{1.0};
    zvgetinput<float64> InputAvailableLeftAileronActuatorBlue{1.0};
    zvgetinput<float64> InputAvailableLeftAileronActuatorGreen{1.0};
    zvgetinput<float64> InputAvailableRightAileronActuatorBlue{1.0};
    zvgetinput<float64> InputAvailableRightAileronActuatorGreen{1.0};
    zvgetinput<float64> InputAvailableRudderActuatorGreen{1.0};
    zvgetinput<float64> InputAvailableRudderActuatorBlue{1.0};
    zvgetinput<float64> InputAvailableRudderActuatorYellow{1.0};
    zvgetinput<float64> InputAvailableTHSGreen{1.0};
    zvgetinput<float64> InputAvailableTHSYellow{1.0};
    zvgetinput<float64> InputAvailableTHSNotYammed{1.0};
    zvgetinput<float64> InputAvailableLeftSpoiler1{1.0};
    zvgetinput<float64> InputAvailableLeftSpoiler2{1.0};
    zvgetinput<float64> InputAvailableLeftSpoiler3{1.0};
    zvgetinput<float64> InputAvailableLeftSpoiler4{1.0};
    zvgetinput<float64> InputAvailableLeftSpoiler5{1.0};
    zvgetinput<float64> InputAvailableRightSpoiler1{1.0};
    zvgetinput<float64> InputAvailableRightSpoiler2{1.0};
    zvgetinput<float64> InputAvailableRightSpoiler3{1.0};
    zvgetinput<float64> InputAvailableRightSpoiler4{1.0};
    zvgetinput<float64> InputAvailableRightSpoiler5{1.0};
    zvgetinput<float64> InputAvailableSlatActuatorBlue{1.0};
    zvgetinput<float64> InputAvailableSlatActuatorGreen{1.0};
    zvgetinput<float64> InputAvailableFlapActuatorYellow{1.0};
    zvgetinput<float64> InputAvailableFlapActuatorGreen{1.0};
    zvgetinput<float64> InputNotEmergencyElectricsFromRat{1.0};
    zvgetinput<float64> InputAvailableYawDamper{1.0};
    zvgetinput<float64> InputRadarHeight{0.0};
    zvgetinput<float64> InputGround{0.0};
    zvgetinput<float64> InputGear{0.0};
    zvgetinput<float64> InputAvailableRadarAltimeter1{1.0};
    zvgetinput<float64> InputAvailableRadarAltimeter2{1.0};

    zvsetoutput<float64> EventAutopilotDisconnect;
    zvsetoutput<float64> EventAlphaFloor;
    zvsetoutput<float64> EventTrim;
    zvsetoutput<float64> EventRudderTrim;  // registered for the descriptions; never pushed

    // Laws and protections (discrete states).
    int32 ControlLaw = kNormalLaw;
    int32 PitchLaw = kPitchFlight;
    int32 RollLaw = kRollFlight;
    int32 YawLaw = kYawFlight;
    bool AlphaProtectionActive = false;
    bool AlphaFloorActive = false;
    bool HighSpeedProtectionActive = false;
    bool StabilizerReset = false;
    bool AutopilotEnabledFlag = true;
    bool SpoilerEnabled1 = true;
    bool SpoilerEnabled2 = true;
    bool SpoilerEnabled3 = true;
    bool SpoilerEnabled4 = true;
    bool SpoilerEnabled5 = true;

    float64 MaximumPitchNow = MaximumPitchHighSpeed;
    float64 MinimumPitchNow = MinimumPitch;
    float64 NeutralBankNow = NeutralBank;
    float64 MaximumBankNow = MaximumBank;
    float64 TrimLowerLimit = TrimLowerLimitNormal;
    float64 TrimUpperLimit = TrimUpperLimitNormal;
    float64 FlarePitchRate = 0.0;
    float64 ElevatorCommand = 0.0;
    float64 AileronCommand = 0.0;
    float64 RudderCommand = 0.0;
    float64 PitchTrimRate = 0.0;
    float64 CStar = 0.0;
    float64 CStarCommand = 0.0;

    // Continuous states.
    float64 ElevatorPosition = 0.0;
    float64 AileronPosition = 0.0;
    float64 RudderPosition = 0.0;
    float64 PitchTrim = 0.0;  // elevator trim integrator
    float64 RollIntegral = 0.0;
    float64 ReservedState = 0.0;
    float64 PitchRateDemand = 0.0;
    float64 CStarFiltered = 0.0;
    float64 TimeOnGround = 0.0;
    float64 PushTime = 0.0;
    float64 GroundModeWeight = 0.0;
    float64 FlightModeWeight = 0.0;
    float64 RollFlightWeight = 0.0;
    float64 YawFlightWeight = 0.0;
    float64 IndicatedAirspeedLag = 0.0;
    float64 AngleOfAttackLag = 0.0;
    float64 HighSpeedWeight = 0.0;
    float64 AlphaProtectionWeight = 0.0;
    float64 LowPitchWeight = 0.0;
    float64 CStarCommandFiltered = 0.0;
    float64 RollCommandMean = 0.0;
    float64 ModelRollRate = 0.0;
    float64 ModelBankAngle = 0.0;
    float64 FlarePitchMemory = 0.0;
    float64 FlapsLag = 0.0;
    // Follow from the weight states when they are set.
    float64 FlareModeWeight = 0.0;
    float64 RollGroundWeight = 0.0;
    float64 YawGroundWeight = 0.0;

    // Derivatives that the continuous update zeroes and each active sub-law adds its weighted
    // part to.
    float64 RollIntegralDerivative = 0.0;
    float64 PitchRateDemandDerivative = 0.0;
    float64 CStarFilteredDerivative = 0.0;
    float64 CStarCommandFilteredDerivative = 0.0;
    float64 RollCommandMeanDerivative = 0.0;
    float64 ModelRollRateDerivative = 0.0;
    float64 ModelBankAngleDerivative = 0.0;

    // Sensed values.
    float64 StickPitch = 0.0;
    float64 StickRoll = 0.0;
    float64 Pedals = 0.0;
    float64 IndicatedAirspeed = 0.0;
    float64 SpeedTrend = 0.0;
    float64 TrueAirspeed = 0.0;
    float64 MaximumOperatingSpeed = 0.0;
    float64 LowestSelectableSpeed = 0.0;
    float64 AngleOfAttack = 0.0;
    float64 AlphaMax = 0.0;
    float64 AlphaFloor = 0.0;
    float64 AlphaProt = 0.0;
    float64 SideSlipAngle = 0.0;  // read, not used by the laws
    float64 Pitch = 0.0;
    float64 Bank = 0.0;
    float64 RollRate = 0.0;
    float64 PitchRate = 0.0;
    float64 YawRate = 0.0;
    float64 PitchAttitudeRate = 0.0;
    float64 BankRate = 0.0;
    float64 PilotAcceleration = 0.0;
    float64 Speed = 0.0;
    float64 AutopilotActive = 0.0;
    float64 AutopilotBlend = 0.0;
    float64 Flaps = 0.0;
    float64 Slats = 0.0;
    float64 Stabilizer = 0.0;
    bool GearDown = false;
    float64 RadarHeight = 0.0;
    bool OnGround = false;

    static bool IsAvailable(const zvgetinput<float64>& input);

private:
    // A pitch sub-law's contribution, already weighted.
    struct pitch_part
    {
        float64 elevator = 0.0;
        float64 trim = 0.0;
    };

    bool InertialReferenceAny() const;
    bool LeftAileronAvailable() const;
    bool RightAileronAvailable() const;

    // Discrete update, in its order: the law the availabilities allow, then the sub-laws for it.
    int32 SelectLaw();
    void ApplyLaw(int32 law);
    void ApplyAlternateLaw(int32 law);
    void ApplyNormalLaw();
    void ApplySpoilerEnables();
    void RunProtections();
    void LeaveProtections();
    void RunAutomaticTrim();

    // Continuous update.
    void UpdatePitch();
    pitch_part GroundLaw(float64 w);
    pitch_part FlareLaw(float64 w);
    pitch_part CStarLaw(float64 w);
    pitch_part AlphaProtectionLaw() const;  // unweighted
    float64 DirectRollLaw(float64 w) const;
    float64 NormalRollLaw(float64 w);
    float64 RudderLaw() const;
    // The limited stick of the C* law in flight mode; sets MaximumPitchNow.
    float64 PitchLimitedStick();

    // The rates of the four law weights (states 10 to 13) for the present laws.
    void LawWeightRates(float64* rates) const;
    float64 LowPitchRate() const;
};
