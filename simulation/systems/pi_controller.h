#pragma once
// A proportional-integral controller: the error of target and value, an integral whose rate
// saturates for large errors and which is held within a range when the state is gathered, and the
// weighted sum of both as the output.
#include "simulation/modelmanager/zvuniverse.h"

class pi_controller : public zvuniverse
{
    ZV_DECLARE_TYPE(pi_controller)
public:
    pi_controller();

    int32 GetStateDescriptors(uint32* words) override;
    // The anti-windup: the integral is gathered within IntegralRange and set back unlimited.
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    // k e for small errors, tending to IntegralSpeed with the sign of e for large ones.
    float64 IntegrationRate() const;
    float64 Output() const { return Kp * error + Ki * Integral; }

    float64 Integral = 0.0;
    zvgetinput<float64> InputTarget;
    zvgetinput<float64> InputValue;
    float64 IntegralSpeed = 1.0;
    float64 IntegralStiffness = 50.0;
    zvvector2d IntegralRange{-1.0, 1.0};
    float64 Kp = 0.0;
    float64 Ki = 0.0;
    float64 error = 0.0;  // of the last update
};
