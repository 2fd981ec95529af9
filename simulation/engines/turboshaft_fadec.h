/*
 * Declares the engine control element, its inputs, settings, state members and the outputs read by
 * other elements.
 */
#pragma once
// The full-authority engine control of a free-turbine engine: a lagged fuel flow command from a
// torque demand schedule between minimum-fuel and NH-topping limits, the torque fraction limits of
// the power management, and a start sequence with automatic abort, relight and fuel cut-off.
#include "simulation/modelmanager/zvuniverse.h"

class turboshaft_fadec : public zvuniverse
{
    ZV_DECLARE_TYPE(turboshaft_fadec)
public:
    // Used only for the reverse torque fraction limit.
    static constexpr float64 kRatedPower = 1118549.808;  // W, 1500 hp
    // The start fuel schedule: a x nh^2 + b.
    static constexpr float64 kStartFuelSquare = 0.3;
    static constexpr float64 kStartFuelConstant = 0.025;
    // Matches the eleven slots written by GetContinuousState, y[0] to y[10].
    static constexpr int32 kContinuousStates = 11;

    turboshaft_fadec();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void DetectEvents() override;
    void Refresh() override;

    void TriggerStart(float64 value);
    void CancelStart(float64 value);

    // Inclusive threshold: an enable of exactly 0.5 counts as on.
    bool Enabled() const { return InputEnable.Get() >= 0.5; }
    float64 Output() const { return Value; }
    float64 OutputTorqueFraction() const { return InputTorque.Get() / DesignTorque; }
    float64 OutputTorqueFractionMaximum() const { return torque_fraction_maximum; }
    float64 OutputTorqueFractionNormal() const { return torque_fraction_normal; }
    float64 OutputTorqueFractionClimb() const { return torque_fraction_climb; }
    float64 OutputTorqueFractionCruise() const { return torque_fraction_cruise; }
    float64 OutputTorqueFractionReverse() const { return torque_fraction_reverse; }
    // A lit igniter reads 0 once neither relight nor an armed start remains.
    float64 OutputIgnition0() const { return igniter0 && (relight || start_armed) ? 1.0 : 0.0; }
    float64 OutputIgnition1() const { return igniter1 && (relight || start_armed) ? 1.0 : 0.0; }
    float64 OutputStart() const { return starting ? 1.0 : 0.0; }

    zvgetinput<float64> InputEnable;
    // Continuous state 8. It is held to -0.1..0.5 on each state set.
    float64 NHUndergoverning = 0.0;
    // Continuous state 5. A state set never leaves it negative.
    float64 Value = 0.03;  // fuel flow command
    zvgetinput<float64> InputTorque;
    zvgetinput<float64> InputNH;
    zvgetinput<float64> InputNP;
    zvgetinput<float64> InputITT;
    zvgetinput<float64> InputBurning;
    zvgetinput<float64> StaticTemperature;
    zvgetinput<float64> StaticPressure;
    zvgetinput<float64> TotalPressure;
    zvgetinput<float64> InputTotalTemperature;
    zvgetinput<float64> InputTargetTorqueFraction;
    zvgetinput<float64> InputTargetRotationSpeed;
    zvgetinput<float64> InputTargetBladePitch;
    zvgetinput<float64> InputUndergoverningActive;
    zvgetinput<float64> InputPowerLever;
    zvgetinput<float64> InputFeather;
    zvgetinput<float64> InputStart;
    zvgetinput<float64> InputCutOff;
    zvgetinput<float64> InputIgnition;
    zvgetinput<float64> InputGround;
    zvsetoutput<float64> EventStarterCutOut;
    float64 DesignTorque = 35404.6;
    float64 UndergoverningSpeed = 69.11;
    // Upper NH of the start fuel schedule.
    float64 NHIdleFraction = 0.642;
    float64 NHMaxFraction = 1.08;
    // Ground aborts trigger above it, and ground start fuel is held back from 90% of it.
    float64 MaximumStartITT = 1193.15;
    // Continuous state 7. It is added to torque_target to form the scheduled torque, and driven
    // back at 0.2/s once outside the band.
    float64 TorqueError = 0.0;  // torque trim

    // Continuous states beside Value, TorqueError and NHUndergoverning.
    float64 filtered_nh = 0.0;
    float64 filtered_np = 0.0;
    float64 filtered_itt = 0.0;
    float64 filtered_torque_fraction = 0.0;
    float64 torque_target = 0.0;  // rate limited
    // Advances only while starting, and is reset by an abort, the end of a start and Refresh.
    float64 start_timer = 0.0;    // s

    // Of the last enabled update.
    float64 torque_fraction_maximum = 1.0;
    float64 torque_fraction_normal = 0.9;
    float64 torque_fraction_climb = 0.87;
    float64 torque_fraction_cruise = 0.87;
    float64 torque_fraction_reverse = 0.35;
    float64 fuel_rate = 0.0;
    float64 torque_target_rate = 0.0;
    float64 torque_trim_rate = 0.0;

    bool active = false;
    bool starting = false;
    bool start_armed = false;
    // 0 lights igniter0 on the ground and any other value lights igniter1.
    int32 igniter_selection = 1;
    bool igniter0 = false;
    bool igniter1 = false;
    bool fuel_cut_off = false;
    // Set in flight for an unlit engine above kFuelNH. It is cleared by start completion, an
    // abort, cut-off, or a ground stop without flame.
    bool relight = false;  // continuous ignition
};
