#pragma once
// Two elements that show the airflow at a point of the aircraft without acting on its flight.
// yawstring measures the air velocity past a point of a body in its own axes and publishes it as
// "<Name>.Direction"; indicator_string is the string itself, eight light point masses hanging from
// an anchor, pulled by springs, blown by the air, jittered a little and kept off a curved surface.
#include "simulation/modelmanager/rigidbody.h"

class yawstring : public zvuniverse
{
    ZV_DECLARE_TYPE(yawstring)
public:
    yawstring();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    rigidbody* Body = nullptr;
    zvvector3d R0;
    zvvector3d X0{1.0, 0.0, 0.0};
    zvvector3d Y0{0.0, 1.0, 0.0};
    zvvector3d Z0{0.0, 0.0, 1.0};
    float64 Cdx = 0.0;
    float64 Cdy = 0.0;
    float64 Cdz = 0.0;
    float64 Cly = 0.0;
    float64 Clz = 0.0;

    zvvector3d point, axis_x, axis_y, axis_z;  // body frame
    uint32 direction_message = 0;
    // The air past the probe in its own axes (m/s, not normalised).
    zvvector3d direction{1.0, 0.0, 0.0};
};

class indicator_string : public zvuniverse
{
    ZV_DECLARE_TYPE(indicator_string)
public:
    static constexpr int32 kPoints = 8;
    static constexpr float64 kPointMass = 0.0001;

    indicator_string();

    // The eight points, made once; a second call hands out nothing.
    zvslist<zvuniverse*> CreateSubElements() override;
    void Update(float64 time) override;
    void Initialise() override;

    // Point k (0 .. 7) in body axes, shifted by the body's reference position; zero without body
    // or point.
    zvvector3d PointInBody(int32 k) const;
    template <int32 K>
    zvvector3d Output() const
    {
        return PointInBody(K - 1);
    }

    rigidbody* Body = nullptr;
    zvvector3d R0;
    zvvector3d X0{1.0, 0.0, 0.0};
    zvvector3d Y0{0.0, 1.0, 0.0};
    zvvector3d Z0{0.0, 0.0, 1.0};
    static constexpr zvvector3d kDirection{1.0, 0.0, 0.0};
    zvvector3d Direction = kDirection;
    zvvector3d Normal{0.0, 0.0, 1.0};
    zvvector3d Tangent{0.0, 1.0, 0.0};
    float64 Distance = 0.0;
    float64 Length = 0.2;

    zvslist<pointmass*> points;  // elements of the model, not owned here
    zvvector3d anchor, axis_x, axis_y, axis_z, normal, tangent, direction;  // body frame
};
