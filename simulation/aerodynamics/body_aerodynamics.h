#pragma once
// The forces of a body's non-lifting shape. aerofuselage describes a fuselage by up to 16
// cross-section stations and gives each half of each segment between them an axial, side and
// vertical drag and a cross-flow lift, with a drag rise near Mach 1; bodyaerodynamics is the simple
// form, an ellipsoid with one drag coefficient per body axis acting at one point.
#include "simulation/modelmanager/rigidbody.h"

class aerofuselage : public zvuniverse
{
    ZV_DECLARE_TYPE(aerofuselage)
public:
    static constexpr int32 kStations = 16;

    aerofuselage();
    ~aerofuselage() override;

    void Update(float64 time) override;
    // Lengths scale with the length factor; the coefficients stay.
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    // N from the five coordinate lists (at most 16); the shape words padded with zeros to N.
    void NormaliseStations();
    // The Mach factor of the drag: 1.5 at Mach 1, near 1 far from it.
    static float64 DragRise(float64 mach);

    zvvector3d R0;
    zvvector3d X0{1.0, 0.0, 0.0};
    zvvector3d Y0{0.0, 1.0, 0.0};
    zvvector3d Z0{0.0, 0.0, 1.0};
    rigidbody* Body = nullptr;
    zvslist<float64> StationX;
    zvslist<float64> StationY;
    zvslist<float64> StationZ;
    zvslist<float64> StationWidth;
    zvslist<float64> StationHeight;
    zvslist<uint32> StationShape;
    float64 Cdx = 0.0;
    float64 Cdy = 0.0;
    float64 Cdz = 0.0;
    float64 Cly = 0.0;
    float64 Clz = 0.0;
    float64 Cm = 0.0;
    float64 Offset = 0.0;
    bool HasSwimmer = false;

    int32 station_count = 0;
    int32 segment_count = 0;
    // Body frame, from Initialise; the axes keep their lengths.
    zvvector3d reference;
    zvvector3d axis_x, axis_y, axis_z;
    zvvector3d centres[kStations - 1];
};

class bodyaerodynamics : public zvuniverse
{
    ZV_DECLARE_TYPE(bodyaerodynamics)
public:
    // Stands where other elements use half the air density.
    static constexpr float64 kForceFactor = 0.66;

    bodyaerodynamics();

    void Update(float64 time) override;
    void Initialise() override;

    rigidbody* Body = nullptr;
    zvvector3d AerodynamicCenter;
    float64 HalfAxis[3] = {0.0, 0.0, 0.0};
    float64 CWs[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

    float64 area_x = 0.0;
    float64 area_y = 0.0;
    float64 area_z = 0.0;
    float64 k = 0.0;
};
