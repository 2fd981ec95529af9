#pragma once
// Model servos: the position runs towards the commanded one, exponentially for small errors and at
// close to the rate limit for large ones. The command maps to a target through a cubic or a table.
#include "simulation/modelmanager/zvuniverse.h"

namespace zvservo
{
// Position rate towards the target under the rate limit.
float64 Rate(float64 target, float64 position, float64 speed_limit);
}  // namespace zvservo

class servoclassic : public zvuniverse
{
    ZV_DECLARE_TYPE(servoclassic)
public:
    servoclassic();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 Target() const;
    float64 Output() const { return Position; }

    float64 Speed = 50.0;
    float64 Position = 0.0;  // the state
    float64 P0 = 0.0;
    float64 P1 = 1.0;
    float64 P2 = 0.0;
    float64 P3 = 0.0;
    zvgetinput<float64> Input;
};

class servolinear : public zvuniverse
{
    ZV_DECLARE_TYPE(servolinear)
public:
    servolinear();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    // Takes the points both lists have.
    void Initialise() override;

    float64 Target() const;
    float64 Output() const { return Position; }

    zvgetinput<float64> Input;
    float64 OutputSpeed = 50.0;
    float64 Position = 0.0;  // the state
    zvslist<float64> InputPosition;   // commands, ascending
    zvslist<float64> OutputPosition;  // positions for them

    uint32 point_count = 0;
};
