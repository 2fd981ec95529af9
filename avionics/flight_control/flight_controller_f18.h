#pragma once
// The digital flight control computer of a fighter: a load-factor and pitch-rate law with an
// angle-of-attack limiter, a roll-rate law, a yaw damper with turn coordination and aileron-rudder
// interconnect, and leading- and trailing-edge flap schedules of angle of attack, Mach number and
// airspeed. It carries a simple autopilot (attitude, heading and altitude holds) whose commands
// blend into the stick filters through an authority state. Attitudes are sines: sin-pitch =
// forward . up, sin-bank = left . up; positive stick pitch pushes the nose down.
#include "simulation/modelmanager/zvuniverse.h"
#include "simulation/systems/control_message_record.h"

class rigidbody;

class flight_controller_f18 : public zvuniverse
{
    ZV_DECLARE_TYPE(flight_controller_f18)
public:
    enum state_index : int32
    {
        kPitchStickFiltered,
        kRollStickFiltered,
        kFlapSequence,
        kSlatSequence,
        kPitchIntegral,
        kAutopilotAuthority,
        kStateCount
    };

    // Surface limits and gains, kept at the single-precision values the computer stores.
    static constexpr float64 AngleOfAttackLimit = 0.38397243246436;     // 22 deg
    static constexpr float64 TaileronMinimum = -0.34906584769487;       // -20 deg
    static constexpr float64 TaileronMaximum = 0.41887901723385;        // 24 deg
    static constexpr float64 TaileronRollGain = 0.8;
    static constexpr float64 AileronMinimum = -0.43633230961859;        // -25 deg
    static constexpr float64 AileronMaximum = 0.73303828015924;         // 42 deg
    static constexpr float64 RudderLimit = 0.69813169538975;            // 40 deg
    static constexpr float64 TrailingEdgeMinimum = -0.13962633907795;   // -8 deg
    static constexpr float64 TrailingEdgeMaximum = 0.69813169538975;    // 40 deg
    static constexpr float64 TrailingEdgeGroundUp = 0.03490658476949;   // 2 deg
    static constexpr float64 TrailingEdgeGroundHalf = 0.52359877154231; // 30 deg
    static constexpr float64 TrailingEdgeRollGain = 0.3;
    static constexpr float64 LeadingEdgeMinimum = -0.08726646192372;    // -5 deg
    static constexpr float64 LeadingEdgeMaximum = 0.59341194108129;     // 34 deg
    static constexpr float64 LeadingEdgeGroundFlaps = 0.20943950861692; // 12 deg
    static constexpr float64 LeadingEdgeGroundUp = 0.05235987715423;    // 3 deg
    static constexpr float64 LeadingEdgeRollLimit = 0.08726646192372;   // 5 deg

    flight_controller_f18();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Refresh() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    // Surface commands.
    float64 OutputLeftAileron() const;
    float64 OutputRightAileron() const;
    float64 OutputLeftTaileron() const;
    float64 OutputRightTaileron() const;
    float64 OutputLeftRudder() const;
    float64 OutputRightRudder() const { return OutputLeftRudder(); }
    float64 OutputLeftSlat() const;
    float64 OutputRightSlat() const;
    float64 OutputLeftFlap() const;
    float64 OutputRightFlap() const;
    float64 OutputFlapWarning() const;

    // Autopilot actions.
    void DisconnectAutopilot(float64 x);
    void SetAutopilotOnOff(float64 x);
    void SetAttitudeHold(float64 x);
    void SetHeadingSelect(float64 x);
    void ToggleHeadingSelect(float64 x);
    void SetBaroAltitudeHold(float64 x);
    void SetRadarAltitudeHold(float64 x);
    void ToggleAltitudeHold(float64 x);
    void SetCoupledHold(float64 x);
    void StepHeading(float64 x);
    void StepCourse(float64 x);
    void StepUpDown(float64 x);
    void StepLeftRight(float64 x);

    // Autopilot outputs.
    float64 OutputAutopilotActive() const { return AutopilotEngaged ? 1.0 : 0.0; }
    float64 OutputYawDamperActive() const;
    float64 OutputSelectedHeading() const { return HeadingReference; }
    float64 OutputSelectedBaroAltitude() const { return SelectedBaroAltitude; }
    float64 OutputSelectedRadarAltitude() const { return SelectedRadarAltitude; }
    float64 OutputAttitudeHoldActive() const
    {
        return PitchAttitudeHold || RollAttitudeHold || HeadingHold ? 1.0 : 0.0;
    }
    float64 OutputHeadingSelectActive() const { return HeadingSelect ? 1.0 : 0.0; }
    float64 OutputBaroHoldActive() const { return BaroAltitudeHold ? 1.0 : 0.0; }
    float64 OutputRadarHoldActive() const { return RadarAltitudeHold ? 1.0 : 0.0; }
    float64 OutputAltitudeHoldActive() const { return BaroAltitudeHold || RadarAltitudeHold ? 1.0 : 0.0; }
    float64 OutputCoupledHoldActive() const { return CoupledHold ? 1.0 : 0.0; }
    zvstring OutputActiveLateralMode() const;
    zvstring OutputActiveVerticalMode() const;

    // Clears every mode flag and the trims.
    void Disengage();

    rigidbody* Body = nullptr;
    zvgetinput<float64> InputElevator;
    zvgetinput<float64> InputAileron;
    zvgetinput<float64> InputRudder;
    zvgetinput<float64> InputRudderTrim;
    zvgetinput<float64> InputFlaps;
    zvgetinput<float64> InputMachNumber;
    zvgetinput<float64> InputAngleOfAttack;
    zvgetinput<float64> InputSideSlipAngle;
    zvgetinput<float64> InputOnGround;
    zvgetinput<float64> EnableYawDamper;
    float64 FlapSequence = 0.0;
    float64 SlatSequence = 0.0;
    float64 MinimumAcceleration = -29.43;  // -3 g
    float64 MaximumAcceleration = 73.58;   // 7.5 g
    zvgetinput<float64> InputBaroAltitude;
    zvgetinput<float64> InputRadarAltitude;
    zvgetinput<float64> InputMagneticHeading;
    zvgetinput<float64> InputSelectedHeading;
    zvgetinput<float64> InputTerrainAlert;
    zvgetinput<float64> InputTerrainDistance;  // accepted, not used
    zvgetinput<float64> InputTerrainTime;
    zvsetoutput<float64> EventStepSelectedHeading;
    bool DisconnectOnStickInput = false;

    // Continuous states besides the flap sequences.
    float64 PitchStickFiltered = 0.0;
    float64 RollStickFiltered = 0.0;
    float64 PitchIntegral = 0.0;
    float64 AutopilotAuthority = 0.0;

    // Working values of the laws.
    float64 PitchRateError = 0.0;
    float64 PitchCommand = 0.0;
    float64 RollCommand = 0.0;
    float64 RudderCommand = 0.0;
    float64 TrailingEdgeSchedule = 0.0;
    float64 LeadingEdgeSchedule = 0.0;

    // Autopilot modes, references and commands.
    bool AutopilotEngaged = false;
    bool PitchAttitudeHold = false;
    bool RollAttitudeHold = false;
    bool HeadingSelect = false;
    bool HeadingHold = false;
    bool BaroAltitudeHold = false;
    bool RadarAltitudeHold = false;
    bool CoupledHold = false;
    float64 PitchReference = 0.0;
    float64 BankReference = 0.0;
    float64 HeadingReference = 0.0;
    float64 SelectedBaroAltitude = 0.0;
    float64 SelectedRadarAltitude = 0.0;
    float64 PitchTrimInput = 0.0;
    float64 RollTrimInput = 0.0;
    float64 AutopilotPitchCommand = 0.0;
    float64 AutopilotRollCommand = 0.0;

private:
    // What the laws read of the body and the air; all zero without a body or an aircraft.
    struct motion
    {
        float64 speed = 0.0;       // V, through the air
        float64 sin_pitch = 0.0;   // forward . up
        float64 sin_bank = 0.0;    // left . up
        float64 pitch_rate = 0.0;  // omega . left, positive nose down
        float64 roll_rate = 0.0;   // omega . forward
        float64 yaw_rate = 0.0;    // omega . the body's up axis
        float64 climb_sine = 0.0;  // the unit velocity . up
        float64 gravity_z = 0.0;   // gravity along the body's up axis
        float64 side_acceleration = 0.0;
        float64 vertical_speed = 0.0;
        float64 up_alignment = 0.0;  // up . the body's up axis
    };
    motion Sense() const;
    bool OnGround() const;
    bool HasVerticalMode() const { return PitchAttitudeHold || BaroAltitudeHold || RadarAltitudeHold; }
    bool HasLateralMode() const { return RollAttitudeHold || HeadingHold || HeadingSelect || CoupledHold; }
    void EngageHeadingHold();
    void EngageRollAttitudeHold();
    void EngageAltitudeHold(bool radar);
    void PitchLaw(const motion& m);
    void RollLaw(const motion& m);
    void YawLaw(const motion& m);
    void FlapSchedules(const motion& m);
    void AutopilotStep(const motion& m);
    void ReceiveTrim(const control_message_record& message, bool pitch);
    void ReceiveSelectedAltitude(const control_message_record& message);

    // The roll-rate error of the last update, for the aileron-rudder interconnect.
    float64 roll_rate_error = 0.0;
};
