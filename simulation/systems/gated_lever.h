#pragma once
// gated_lever: a lever that moves along a plate with gates, held in a gate by a spring-loaded lock
// that has to be lifted before it can leave. Two bodies, each with position and speed: the lever
// along its travel and the lock from 0 (down, engaged) to 1 (fully lifted). The input commands a
// position; the lever is driven towards the nearest gate while the lock is lifted, ramps around
// each gate force the lock up as the lever leaves, and between gates the lock rides on the plate.
#include "simulation/modelmanager/zvuniverse.h"

class gated_lever : public zvuniverse
{
    ZV_DECLARE_TYPE(gated_lever)
public:
    gated_lever();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    void Refresh() override;

    // Index of the gate nearest to p; a tie goes to the lower gate.
    int64 NearestGate(float64 p) const;
    // Position of gate index, 0 outside the gates.
    float64 GatePosition(int64 index) const;

    float64 Output() const { return lever_position; }
    float64 OutputSpeed() const { return lever_speed; }
    float64 OutputUnlocked() const { return lock_position; }
    float64 OutputUnlockSpeed() const { return lock_speed; }

    float64 CommandMoveAcceleration = 0.0;
    float64 CommandMoveStrength = 5.0;
    float64 CommandMoveDampening = 2.5;
    float64 CommandMoveConstant = 2.0;
    float64 CommandUnlockStrength = 40.0;
    float64 CommandUnlockDampening = 0.1;
    bool CommandReleaseBeforeGate = false;
    float64 GateWidth = 0.2;
    float64 GateSlot = 0.2 * 0.1;  // 0.020000000000000004, as the product comes out
    float64 FractionUnlock = 0.667;
    float64 FractionFix = 0.333;
    float64 LeverFriction = 0.05;
    float64 LeverBouncyness = 0.05;
    float64 LeverInertia = 0.1;  // 1e-6 to 1e6; outside or NaN: an error line, 0.1
    float64 LockFriction = 0.02;
    float64 LockBouncyness = 0.05;
    float64 LockSpring0 = 3.0;
    float64 LockSpringX = 2.0;
    float64 LockInertia = 0.05;  // 1e-6 to 1e6; outside or NaN: an error line, 0.05
    zvgetinput<float64> Input{0.0};
    zvslist<float64> Gates;

    float64 lever_position = 0.0;
    float64 lever_speed = 0.0;
    float64 lock_position = 0.0;
    float64 lock_speed = 0.0;
    int64 gate_count = 0;
    float64 last_input = 0.0;
    int64 commanded_gate = 0;
    float64 commanded_position = 0.0;
    float64 lever_acceleration = 0.0;
    float64 lock_acceleration = 0.0;

private:
    int64 Count() const { return gate_count < Gates.count ? gate_count : Gates.count; }
    void Command(float64 input);
    // Ramp angle and height under the lock at gate offset r, inside the ramp region only.
    void Ramp(float64 r, float64& angle, float64& height) const;
};
