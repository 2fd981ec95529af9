#pragma once
// Two small flight-control elements for conventionally controlled aircraft: a stand-alone yaw
// damper that adds a damping term with turn coordination and adverse-yaw compensation to the
// pedals above a cut-in speed, and the shell of an airliner's flight augmentation computer that
// carries the gross weight as a state, a simple lift model and the speed outputs displays read.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

class yaw_damper : public zvuniverse
{
    ZV_DECLARE_TYPE(yaw_damper)
public:
    yaw_damper();

    void Update(float64 time) override;

    float64 GetOutput() const { return Output; }

    rigidbody* Body = nullptr;
    zvgetinput<float64> Input;  // rudder pedals, -1 .. 1
    zvgetinput<float64> InputAileron;
    zvgetinput<float64> InputAngleOfAttack;
    zvgetinput<float64> InputEnable;
    float64 Gain = 4.0;
    float64 Limit = 0.2;
    float64 Washout = 0.5;
    float64 KAileron = 0.8;
    float64 KRollRate = 0.5;
    float64 CutInSpeed = 20.57777777777778;  // 40 kt

    float64 Output = 0.0;
};

class flight_augmentation_computer : public zvuniverse
{
    ZV_DECLARE_TYPE(flight_augmentation_computer)
public:
    flight_augmentation_computer();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 OutputGrossWeight() const { return GrossWeight; }
    float64 OutputStallSpeed() const { return StallSpeed; }
    float64 OutputStallSpeedOneG() const { return StallSpeedOneG; }
    float64 OutputBestGlideSpeed() const { return BestGlideSpeed; }
    float64 OutputLowSpeed() const { return LowSpeed; }
    float64 OutputStallWarningSpeed() const { return StallWarningSpeed; }
    float64 OutputAlphaProtectionSpeed() const { return AlphaProtectionSpeed; }
    float64 OutputAlphaLimitSpeed() const { return AlphaLimitSpeed; }

    zvgetinput<float64> InputAngleOfAttack;
    zvgetinput<float64> InputAirspeed;
    zvgetinput<float64> InputGround;
    zvgetinput<float64> InputFlap;
    zvgetinput<float64> InputFOB;
    float64 ReferenceWingArea = 50.0;
    float64 CL0 = 0.3;
    float64 CLAlpha = 5.5;
    zvslist<zvvector3d> FlapClMaxAreaMap;  // flap angle, maximum lift coefficient, area
    float64 GrossWeight = 0.0;

    // Nothing computes these from the lift model yet; they stay 0.
    float64 StallSpeed = 0.0;
    float64 StallSpeedOneG = 0.0;
    float64 BestGlideSpeed = 0.0;
    float64 LowSpeed = 0.0;
    float64 StallWarningSpeed = 0.0;
    float64 AlphaProtectionSpeed = 0.0;
    float64 AlphaLimitSpeed = 0.0;
};
