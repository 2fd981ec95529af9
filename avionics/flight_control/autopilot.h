#pragma once
// The autopilot and flight director of light aircraft: attitude, heading, navigation, localizer
// and back-course lateral modes; attitude, vertical-speed, altitude-hold, altitude-capture and
// glide-slope vertical modes. It flies by elevator and aileron commands that replace the pilot's
// while engaged, steps an elevator trim, and publishes director commands, mode texts and selected
// values. Attitudes are sines: sin-pitch = forward . up, sin-bank = left . up. Positive elevator
// pitches the nose down, positive aileron raises the left wing.
#include "simulation/modelmanager/zvuniverse.h"
#include "simulation/systems/control_message_record.h"

class rigidbody;

// Settings of the description (the inputs are listed in the registration; unlinked ones read 0; the
// selected altitude starts at 1524 m, 5000 ft, and the knobs step it):
// | name                         | unit | default        | range | a bad value                             |
// |------------------------------|------|----------------|-------|-----------------------------------------|
// | Body                         | link | none           |       | none: every sensed value is 0           |
// | HasIndependantFlightDirector | -    | false          |       | false: the director follows the master  |
// A sample:
//     <[autopilot][Autopilot][0]
//         <[pointer][Body][airframe]>
//         <[zvgetinput<double>][InputElevator][autopilot_pitch_input.Output]>
//         <[zvgetinput<double>][InputAileron][aileron_stick.Output]>
//         <[zvgetinput<double>][InputHeading][heading.MagneticHeading]>
//         <[zvgetinput<double>][InputSelectedHeading][HeadingBug.Output]>
//         <[zvsetoutput<double>][EventTrim][autopilot_trim.Trigger]>
//     >
class autopilot : public zvuniverse
{
    ZV_DECLARE_TYPE(autopilot)
public:
    enum lateral_mode : uint32
    {
        kLateralOff = 0,
        kLateralAttitude = 1,
        kLateralHeading = 2,
        kLateralNavigation = 3,
        kLateralLocalizer = 4,
        kLateralBackCourse = 5,  // only ever armed; active it flies wings level
    };
    enum vertical_mode : uint32
    {
        kVerticalOff = 0,
        kVerticalAttitude = 1,
        kVerticalSpeed = 2,
        kVerticalHold = 3,
        kVerticalCapture = 4,
        kVerticalAltitudeArmed = 5,
        kVerticalGlideSlope = 6,
    };

    // Continuous states.
    enum state_index : int32
    {
        kElevatorCommand,
        kAileronCommand,
        kFlightDirectorPitchCommand,
        kFlightDirectorBankCommand,
        kElevatorTrim,
        kPitchCommand,
        kBankCommand,
        kAutopilotFade,
        kModeTimer,
        kSelectedVerticalSpeedTimer,
        kStateCount
    };
    static constexpr int32 kDiscreteCount = 8;

    static constexpr float64 kModeTimerLength = 10.0;
    static constexpr float64 kDefaultSelectedAltitude = 1524.0;  // 5000 ft
    static constexpr float64 kMinimumVerticalSpeed = -20.32;     // -4000 ft/min
    static constexpr float64 kMaximumVerticalSpeed = 25.4;       // +5000 ft/min

    // Control messages: 12 received, then 10 sent in sending order.
    enum record_index : int32
    {
        kReceiveFlightDirector,
        kReceiveMaster,
        kReceiveDisengage,
        kReceiveHeading,
        kReceiveAltitudeHold,
        kReceiveVerticalSpeed,
        kReceiveApproach,
        kReceiveReverse,
        kReceiveNavigation,
        kReceiveSelectedAltitude,
        kReceiveSelectedVerticalSpeed,
        kReceiveVertical,
        kSendFlightDirectorPitch,
        kSendFlightDirectorBank,
        kSendAileron,
        kSendElevator,
        kSendType,
        kSendEngaged,
        kSendActiveLateralMode,
        kSendArmedLateralMode,
        kSendActiveVerticalMode,
        kSendArmedVerticalMode,
        kRecordCount
    };

    autopilot();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void DetectEvents() override;
    void Initialise() override;
    void SendMessages(zvmessage_list& messages) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    float64 OutputFlightDirectorActive() const { return FlightDirectorOn ? 1.0 : 0.0; }
    float64 OutputFlightDirectorPitch() const;
    float64 OutputFlightDirectorBank() const;
    float64 OutputAutopilotActive() const { return AutopilotEngaged ? 1.0 : 0.0; }
    float64 OutputElevator() const;
    float64 OutputAileron() const;
    float64 OutputSelectedAltitude() const { return SelectedAltitude; }
    float64 OutputSelectedVerticalSpeed() const { return SelectedVerticalSpeed; }
    float64 OutputSelectedVerticalSpeedActive() const { return SelectedVerticalSpeedTimer > 0.0 ? 1.0 : 0.0; }
    float64 OutputAltitudeAlert() const;

    void SetAltitude(float64 x);
    void StepAltitude(float64 x);
    void SetVerticalSpeed(float64 x);
    void StepVerticalSpeed(float64 x);
    void StepVertical(float64 x);

    // After every switch change: takes over the outputs for the fade, engages or releases the
    // autopilot, and starts or stops the director with its modes.
    void UpdateEngagement();

    // The texts of a mode number; empty for any unknown number.
    static const zvstring& LateralModeText(uint32 mode);
    static const zvstring& VerticalModeText(uint32 mode);

    rigidbody* Body = nullptr;
    bool HasIndependantFlightDirector = false;
    zvgetinput<float64> InputEnable;
    zvgetinput<float64> InputElevator;
    zvgetinput<float64> InputAileron;
    zvgetinput<float64> InputHeading;
    zvgetinput<float64> InputSelectedHeading;
    zvgetinput<float64> InputCourseSelected;
    zvgetinput<float64> InputCourseDeviation;
    zvgetinput<float64> InputGlideSlopeDeviation;
    zvsetoutput<float64> EventTrim;

    bool FlightDirectorOn = false;
    bool FlightDirectorSwitch = false;
    bool AutopilotEngaged = false;
    bool AutopilotSwitch = false;
    uint32 ActiveLateralMode = kLateralOff;
    uint32 ArmedLateralMode = kLateralOff;
    uint32 ActiveVerticalMode = kVerticalOff;
    uint32 ArmedVerticalMode = kVerticalOff;
    float64 Altitude = 0.0;
    float64 SelectedAltitude = kDefaultSelectedAltitude;
    float64 SelectedVerticalSpeed = 0.0;
    float64 AltitudeTarget = 0.0;
    float64 PitchReference = 0.0;
    float64 EngageElevator = 0.0;
    float64 EngageAileron = 0.0;
    float64 ElevatorDemand = 0.0;
    float64 AileronDemand = 0.0;

    float64 ElevatorCommand = 0.0;
    float64 AileronCommand = 0.0;
    float64 FlightDirectorPitchCommand = 0.0;
    float64 FlightDirectorBankCommand = 0.0;
    float64 ElevatorTrim = 0.0;
    float64 PitchCommand = 0.0;
    float64 BankCommand = 0.0;
    float64 AutopilotFade = 0.0;
    float64 ModeTimer = 0.0;
    float64 SelectedVerticalSpeedTimer = 0.0;

    uint32 active_lateral_id = 0;
    uint32 armed_lateral_id = 0;
    uint32 active_vertical_id = 0;
    uint32 armed_vertical_id = 0;
    control_message_record records[kRecordCount];

private:
    // What the laws read of the body; all zero without a body or an aircraft.
    struct motion
    {
        float64 sin_pitch = 0.0;
        float64 sin_bank = 0.0;
        float64 vertical_speed = 0.0;
        float64 speed = 0.0;      // |velocity|
        float64 air_speed = 0.0;  // |velocity - wind|
        float64 roll_rate = 0.0;  // forward . omega
        float64 pitch_rate = 0.0; // left . omega
    };
    motion Sense() const;
    void LateralLaw(const motion& m);
    void VerticalLaw(const motion& m);
    void ReceiveSwitch(const control_message_record& record);
    void ReceiveMode(const control_message_record& record);

    // Rates that the laws write for the command states.
    float64 flight_director_pitch_rate = 0.0;
    float64 flight_director_bank_rate = 0.0;
    float64 pitch_command_rate = 0.0;
    float64 bank_command_rate = 0.0;
};
