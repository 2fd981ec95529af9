#pragma once
// Instruments that read the attitude and motion of their body (attitude, magnetic heading, rate
// of turn, inertial heading and track), a clock, and a needle that gives any value the inertia
// and damping of a pointer. Angles in radians, directions 0 east and pi/2 north. An instrument
// without a body (or an aircraft) reads 0.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

class attitude_indicator : public zvuniverse
{
    ZV_DECLARE_TYPE(attitude_indicator)
public:
    attitude_indicator();

    // In (-pi/2, 3pi/2]: past pi/2 the body is upside down.
    float64 BankAngle() const;
    float64 PitchAngle() const;

    rigidbody* Body = nullptr;
};

class heading_indicator : public zvuniverse
{
    ZV_DECLARE_TYPE(heading_indicator)
public:
    heading_indicator();

    // Not wrapped again after the variation is taken off.
    float64 MagneticHeading() const;

    rigidbody* Body = nullptr;
};

// A gyro canted 30 degrees toward the tail: yaw rate and some roll rate, settling in a second.
class turn_coordinator : public zvuniverse
{
    ZV_DECLARE_TYPE(turn_coordinator)
public:
    turn_coordinator();

    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    float64 RateOfTurn() const { return GyroRate; }

    rigidbody* Body = nullptr;
    float64 GyroRate = 0.0;
};

// Heading and track; the track follows the velocity plus the unit nose vector through a 0.1 s
// lag, so at rest it equals the heading.
class inertial_reference : public zvuniverse
{
    ZV_DECLARE_TYPE(inertial_reference)
public:
    inertial_reference();

    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    void Refresh() override;

    float64 TrackAngle() const;
    float64 MagneticTrackAngle() const;
    float64 TrueHeading() const;
    float64 MagneticHeading() const;
    // The variation needs no body: it reads whenever there is an aircraft.
    float64 Declination() const;

    rigidbody* Body = nullptr;
    zvvector3d FilteredVelocity;

private:
    void ResetFilter();
};

// In a namespace of its own: the C library's clock would hide a class of that name.
namespace zvcockpit_clock
{
class clock : public zvuniverse
{
    ZV_DECLARE_TYPE(clock)
public:
    clock();

    float64 OutputUniversalTime() const;
    float64 OutputLocalTime() const;
    // The date does not move.
    float64 OutputDay() const { return 17.0; }
    float64 OutputMonth() const { return 6.0; }
    float64 OutputYear() const { return 2016.0; }
};
}  // namespace zvcockpit_clock

// A second-order follower of Input x InputEnable (natural frequency Speed, damping ratio
// Damping), published as "<Name>.Output".
class needle : public zvuniverse
{
    ZV_DECLARE_TYPE(needle)
public:
    needle();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    // Placement puts it on its input again: before it, inputs read from bodies mean nothing.
    void Refresh() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    float64 Output() const { return Position; }

    float64 Speed = 10.0;
    float64 Damping = 1.0;
    zvgetinput<float64> InputEnable{1.0};
    zvgetinput<float64> Input;
    float64 Position = 0.0;
    float64 Velocity = 0.0;
    uint32 output_id = 0;
};
