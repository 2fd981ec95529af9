#pragma once
// Drag at one point of a body: aerodrag, a fixed drag area; aerodynamic_drag, a drag area whose
// effective speed weights the flow along, against and across an axis differently; airbrake, a
// controlled plate that reports its deployment to the telemetry; and sail, a flat sail in a fixed
// wind of its own. Points and axes come from the model frame and are turned into the body frame at
// initialisation; without a Body the elements do nothing.
#include "simulation/modelmanager/rigidbody.h"

class aerodrag : public zvuniverse
{
    ZV_DECLARE_TYPE(aerodrag)
public:
    aerodrag();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    rigidbody* Body = nullptr;
    zvvector3d R0;
    float64 Kd = 0.0;

    zvvector3d point;  // body frame
};

class aerodynamic_drag : public zvuniverse
{
    ZV_DECLARE_TYPE(aerodynamic_drag)
public:
    // Squared speed factors along +X0 (1.4) and against it (0.4), and the factor across it.
    static constexpr float64 kForward = 1.9599999999999997;
    static constexpr float64 kBackward = 0.16000000000000003;
    static constexpr float64 kAcross = 0.9;

    aerodynamic_drag();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    rigidbody* Body = nullptr;
    zvvector3d R0;
    zvvector3d X0{1.0, 0.0, 0.0};
    float64 Area = 0.0;

    // The side and normal axes, rebuilt from X0 at initialisation (model frame).
    zvvector3d side{0.0, 1.0, 0.0};
    zvvector3d normal{0.0, 0.0, 1.0};
    zvvector3d point, axis_x, axis_y, axis_z;  // body frame
};

class airbrake : public zvuniverse
{
    ZV_DECLARE_TYPE(airbrake)
public:
    airbrake();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    // Control clamped to [0, 1]; anything not >= 0, NaN included, is 0.
    static float64 Deployment(float64 control);

    rigidbody* Body = nullptr;
    zvvector3d R0;
    zvvector3d X0{1.0, 0.0, 0.0};
    float64 Cd = 0.0;
    float64 Area = 0.0;
    zvgetinput<float64> Control;

    zvvector3d point, axis;  // body frame
};

class sail : public zvuniverse
{
    ZV_DECLARE_TYPE(sail)
public:
    // The sail's own wind, blowing along world -y whatever the aircraft's wind.
    static constexpr float64 kWindSpeed = 8.0;

    sail();

    void Update(float64 time) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    rigidbody* Body = nullptr;
    zvvector3d R0;
    zvvector3d X0{1.0, 0.0, 0.0};
    zvvector3d Y0{0.0, 1.0, 0.0};
    zvvector3d Z0{0.0, 0.0, 1.0};
    float64 Area = 0.0;

    zvvector3d point, axis_x, axis_y, axis_z;  // body frame
};
