#pragma once
// The momentum side of a blade-element rotor: the blades add their strip forces to the rotor, the
// rotor turns the thrust along its axis into a lagged induced velocity and publishes it as a wake
// that the aircraft adds to every air-velocity query. The rotor itself applies no force.
#include "foundation/zvvector3.h"
#include "simulation/aerodynamics/aircraft.h"

class rigidbody;

// The rotor's downwash seen from any point: uniform along the axis in hover, skewed along the
// in-plane flow in forward flight, faded out as the hub nears the ground.
class rotor_wake : public wake_source
{
public:
    zvvector3d GetVelocity(const zvvector3d& point) override;

    zvvector3d centre;
    zvvector3d axis;
    zvvector3d direction{1.0, 0.0, 0.0};
    float64 wash = 0.0;
    float64 advance_ratio = 0.0;
    float64 radius = 1.0;
    float64 ground_factor = 0.0;
};

// Settings of the description:
// | name               | unit  | default   | range | a bad value                                      |
// |--------------------|-------|-----------|-------|--------------------------------------------------|
// | Body               | link  | none      |       | none: no hub, no wake, the rotor does nothing    |
// | R0                 | m     | (0, 0, 0) | any   | the hub, model frame                             |
// | X0, Y0, Z0         | -     | unit axes | unit  | normalised; Z0 is the thrust axis; zero gives NaN |
// | Radius             | m     | 1         | > 0   | not checked: the disc area and the wake's width   |
// | InputRotationSpeed | rad/s | 0         | any   | an input, for the blades; the inflow ignores it  |
// The blades (rotor_blade) link to the rotor and add their strip forces. A sample:
//     <[rotor][main_rotor_inflow][0]
//         <[pointer][Body][main_rotor]>
//         <[vector3_float64][R0][0 0 2.68]>
//         <[float64][Radius][5]>
//         <[zvgetinput<double>][InputRotationSpeed][main_rotor_mast.OutputRotationSpeed]>
//     >
class rotor : public zvuniverse
{
    ZV_DECLARE_TYPE(rotor)
public:
    static constexpr int32 kStates = 3;
    // Lag rate (1/s) of the induced velocity.
    static constexpr float64 kInflowRate = 10.0;

    rotor();
    ~rotor() override;

    // The induced velocity that the thrust T drives at the axial air speed u_a and the in-plane
    // air speed s (momentum theory with a vortex-ring fit), before the lag.
    static float64 InducedVelocity(float64 thrust, float64 axial, float64 in_plane, float64 density, float64 radius);

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void PreUpdate() override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;

    // Where the blades put their strip forces (world frame).
    void AddForce(const zvvector3d& force) { force_sum = zvvec3::Add(force_sum, force); }

    rigidbody* Body = nullptr;
    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    float64 Radius = 1.0;
    zvgetinput<float64> InputRotationSpeed;

    // Hub axes and position in body coordinates, from Initialise.
    zvvector3d hub_x{1, 0, 0};
    zvvector3d hub_y{0, 1, 0};
    zvvector3d hub_z{0, 0, 1};
    zvvector3d hub;
    zvvector3d force_sum;
    float64 y[kStates] = {};
    rotor_wake wake;

private:
    // The aircraft that lists the wake, so that it is listed once and taken off again.
    aircraft* wake_owner = nullptr;
};
