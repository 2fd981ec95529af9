#pragma once
// The inertial reference system of an airliner: attitude, headings, tracks, rates, accelerations
// and position, read from the rigid body that carries the aircraft instead of integrated from
// sensors. One element stands for three units that share the values and differ only in their
// availability; a unit is available once the element has run, without an alignment.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

class inertial_reference_system : public zvuniverse
{
    ZV_DECLARE_TYPE(inertial_reference_system)
public:
    static constexpr float64 kGravity = 9.81;
    // At and below this ground speed the tracks are the headings.
    static constexpr float64 kTrackSpeed = 5.0;
    // tan of the pitch is taken at most this far: pi/2 - 0.001.
    static constexpr float64 kPitchLimit = 1.5697963267948967;

    inertial_reference_system();
    ~inertial_reference_system() override;

    // Read the body, then compute.
    void Update(float64 time) override;
    // The rates, accelerations and angles to 0, then read the body and compute.
    void Refresh() override;

    zvvector3d OutputPosition() const { return position; }
    zvvector3d OutputVelocity() const { return velocity; }
    zvvector3d OutputUp() const { return up; }
    zvvector3d OutputX() const { return X; }
    zvvector3d OutputY() const { return Y; }
    zvvector3d OutputZ() const { return Z; }
    zvvector3d OutputAcceleration() const { return acceleration; }
    zvvector3d OutputGravitation() const { return gravitation; }
    float64 OutputPRate() const { return p_rate; }
    float64 OutputQRate() const { return q_rate; }
    float64 OutputRRate() const { return r_rate; }
    float64 OutputAccelerationX() const { return acceleration_x; }
    float64 OutputAccelerationY() const { return acceleration_y; }
    float64 OutputAccelerationZ() const { return acceleration_z; }
    float64 OutputAccelerationUp() const { return acceleration_up; }
    float64 OutputGravitationX() const { return gravitation_x; }
    float64 OutputGravitationY() const { return gravitation_y; }
    float64 OutputGravitationZ() const { return gravitation_z; }
    float64 OutputPitchRate() const { return pitch_rate; }
    float64 OutputRollRate() const { return roll_rate; }
    float64 OutputYawRate() const { return yaw_rate; }
    float64 OutputPitchAngle() const { return pitch; }
    float64 OutputBankAngle() const { return bank; }
    float64 OutputDeclination() const { return declination; }
    float64 OutputMagneticHeading() const { return magnetic_heading; }
    float64 OutputTrueHeading() const { return true_heading; }
    float64 OutputHeading() const { return magnetic_heading; }
    float64 OutputHeadingIsTrueNorth() const { return 0.0; }
    float64 OutputLatitude() const { return latitude; }
    float64 OutputLongitude() const { return longitude; }
    float64 OutputTrueTrackAngle() const { return true_track; }
    float64 OutputMagneticTrackAngle() const { return magnetic_track; }
    float64 OutputFlightPathAngle() const { return flight_path; }
    float64 OutputDriftAngle() const { return drift; }
    float64 OutputGroundSpeed() const { return ground_speed; }
    float64 OutputAttitudeAvailable0() const { return Available(InputEnable0, InputSelectedAttitudeOff0); }
    float64 OutputAttitudeAvailable1() const { return Available(InputEnable1, InputSelectedAttitudeOff1); }
    float64 OutputAttitudeAvailable2() const { return Available(InputEnable2, InputSelectedAttitudeOff2); }
    float64 OutputNorthAvailable0() const { return OutputAttitudeAvailable0(); }
    float64 OutputNorthAvailable1() const { return OutputAttitudeAvailable1(); }
    float64 OutputNorthAvailable2() const { return OutputAttitudeAvailable2(); }
    float64 OutputPositionAvailable0() const;
    float64 OutputPositionAvailable1() const;
    float64 OutputPositionAvailable2() const;

    rigidbody* Body = nullptr;
    zvgetinput<float64> InputEnable0{1.0};
    zvgetinput<float64> InputEnable1{1.0};
    zvgetinput<float64> InputEnable2{1.0};
    zvgetinput<float64> InputSelectedAttitudeOff0{0.0};
    zvgetinput<float64> InputSelectedAttitudeOff1{0.0};
    zvgetinput<float64> InputSelectedAttitudeOff2{0.0};
    zvgetinput<float64> InputSelectedNavigationOff0{0.0};
    zvgetinput<float64> InputSelectedNavigationOff1{0.0};
    zvgetinput<float64> InputSelectedNavigationOff2{0.0};

    // Copies of the body's motion; X, Y and Z are the rows of its orientation matrix.
    zvvector3d position;
    zvvector3d velocity;
    zvvector3d acceleration;
    zvvector3d w;
    zvvector3d X{1.0, 0.0, 0.0};
    zvvector3d Y{0.0, 1.0, 0.0};
    zvvector3d Z{0.0, 0.0, 1.0};

    zvvector3d up;
    zvvector3d gravitation;
    float64 p_rate = 0.0;
    float64 q_rate = 0.0;
    float64 r_rate = 0.0;
    float64 acceleration_x = 0.0;
    float64 acceleration_y = 0.0;
    float64 acceleration_z = 0.0;
    float64 acceleration_up = 0.0;
    float64 gravitation_x = 0.0;
    float64 gravitation_y = 0.0;
    float64 gravitation_z = 0.0;
    float64 pitch_rate = 0.0;
    float64 roll_rate = 0.0;
    float64 yaw_rate = 0.0;
    float64 pitch = 0.0;
    float64 bank = 0.0;
    float64 declination = 0.0;
    float64 magnetic_heading = 0.0;
    float64 true_heading = 0.0;
    float64 latitude = 0.0;
    float64 longitude = 0.0;
    float64 true_track = 0.0;
    float64 magnetic_track = 0.0;
    float64 flight_path = 0.0;
    float64 drift = 0.0;
    float64 ground_speed = 0.0;

private:
    // False without a body: nothing is read and nothing changes.
    bool ReadBody();
    void Compute();
    // Powered, the part not switched off, and the element has run.
    float64 Available(const zvgetinput<float64>& enable, const zvgetinput<float64>& selected_off) const;
};
