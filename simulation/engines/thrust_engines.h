#pragma once
// Engines that push a thrust force into the rigid body they are mounted on instead of driving a
// shaft: the shared mounting (axes and point taken into body coordinates once, at initialisation),
// a simple spooling turbine and a rocket.
#include "simulation/engines/engine_family.h"

#include "foundation/zvmath.h"

#include <cmath>

class rigidbody;

// Not registered: a base of registered thrust engines only. Each derived type registers the
// mounting's properties itself, in its own order, through Own.
class thrust_engine : public engine_element
{
public:
    // 200 g squared: a body that took more than this has crashed.
    static constexpr float64 kCrashAcceleration2 = 3849444.0;
    // A crashed engine spins down with a time constant of 0.01 s.
    static constexpr float64 kCrashStopRate = 100.0;

    thrust_engine(int32 flag_in, int32 ny_in, int32 nz_in) : engine_element(flag_in, ny_in, nz_in) {}

    // The member of a derived class C, for its own registration.
    template <typename C, typename T>
    static T C::*Own(T thrust_engine::*member)
    {
        return member;
    }

    // Takes the axes and the point into body coordinates; without a body they stay as they are.
    void Mount();
    // A body-coordinate vector in world axes, by the body's current orientation (no translation).
    zvvector3d ToWorld(const zvvector3d& v) const;
    // F (world) into the body's force sum, and the lever of the mounting point times F into its
    // torque sum.
    void ApplyForce(const zvvector3d& force) const;
    // Thrust times the unit vector along the direction; nothing when the direction has no length.
    void ApplyThrust(float64 thrust, const zvvector3d& direction) const;
    // The world thrust direction with the two vectoring terms, not yet normalised.
    zvvector3d VectoredDirection(float64 y_term, float64 z_term) const;
    // Whether the body has taken a crash; false without a body.
    bool Crashed() const;

    rigidbody* Body = nullptr;
    zvvector3d X0{1.0, 0.0, 0.0};
    zvvector3d Y0{0.0, 1.0, 0.0};
    zvvector3d Z0{0.0, 0.0, 1.0};
    zvvector3d R0;

    // The mounting in body coordinates; the axes keep the lengths of X0, Y0 and Z0.
    zvvector3d x_axis{1.0, 0.0, 0.0};
    zvvector3d y_axis{0.0, 1.0, 0.0};
    zvvector3d z_axis{0.0, 0.0, 1.0};
    zvvector3d point;
};

// Settings of the description (the body link and the inputs are listed in the registration):
// | name                 | unit  | default   | range  | a bad value                                     |
// |----------------------|-------|-----------|--------|-------------------------------------------------|
// | R0                   | m     | (0, 0, 0) | any    | the thrust point, model frame                   |
// | X0, Y0, Z0           | -     | unit axes | unit   | kept as given: a longer X0 loses its ram sooner |
// | MaximumThrust        | N     | 100       | >= 0   | thrust at full spool, standing still            |
// | IdleFraction         | -     | 0.2       | 0 to 1 | the spool at lever -1; not checked              |
// | RotationInertia      | s     | 4         | > 0    | the spool-up time scale; 0 divides              |
// | VectorYAmount        | -     | 0         | any    | Y0 share per unit VectorYControl                |
// | VectorZAmount        | -     | 0         | any    | Z0 share per unit VectorZControl                |
// | MaximumRotationSpeed | -     | 10000     |        | read and kept, not used                         |
// | IdleRotationSpeed    | -     | 0         |        | read and kept, not used                         |
// Thrust = MaximumThrust x spool² x (1 - forward speed / 300 m/s); the lever runs from -1 to 1. A
// direction without length pushes nothing. A sample:
//     <[turbine][jet][0]
//         <[pointer][Body][fuselage]>
//         <[vector3_float64][R0][-2 0 0.3]>
//         <[float64][MaximumThrust][2500]>
//         <[zvgetinput<double>][ThrottleControl][throttle.Output]>
//     >
class turbine : public thrust_engine
{
    ZV_DECLARE_TYPE(turbine)
public:
    // The ram factor falls by this per m/s of forward speed: no thrust at 300 m/s.
    static constexpr float64 kRamPerSpeed = 0.0033333333333333335;

    turbine();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    float64 GetRotationSpeed() const { return 100.0 * spool; }
    // The spool fraction the lever asks for.
    float64 Target() const;

    zvgetinput<float64> ThrottleControl;
    float64 MaximumThrust = 100.0;
    float64 MaximumRotationSpeed = 10000.0;
    float64 IdleRotationSpeed = 0.0;
    float64 RotationInertia = 4.0;  // 1e-6 to 1e9 kg m2; outside or NaN: an error line, 4
    zvgetinput<float64> VectorYControl;
    zvgetinput<float64> VectorZControl;
    float64 VectorYAmount = 0.0;
    float64 VectorZAmount = 0.0;
    float64 IdleFraction = 0.2;

    float64 spool = 0.0;  // N
    uint32 percentage_message = 0;
};

// Settings of the description (the body link and the inputs are listed in the registration):
// | name          | unit | default   | range | a bad value                                      |
// |---------------|------|-----------|-------|--------------------------------------------------|
// | R0            | m    | (0, 0, 0) | any   | the thrust point, model frame                    |
// | X0, Y0, Z0    | -    | unit axes | any   | the direction is normalised; zero pushes nothing |
// | MaximumThrust | N    | 100       | >= 0  | thrust at lever 1 (the lever is kept to 0..1)    |
// | VectorYAmount | -    | 0         | any   | Y0 share per unit VectorYControl                 |
// | VectorZAmount | -    | 0         | any   | Z0 share per unit VectorZControl                 |
// | IdleFraction  | -    | 0.2       |       | read and kept, not used                          |
// A sample:
//     <[rocketengine][booster][0]
//         <[pointer][Body][fuselage]>
//         <[vector3_float64][R0][-3 0 0]>
//         <[float64][MaximumThrust][800]>
//         <[zvgetinput<double>][ThrottleControl][booster_switch.Output]>
//     >
class rocketengine : public thrust_engine
{
    ZV_DECLARE_TYPE(rocketengine)
public:
    rocketengine();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    zvgetinput<float64> ThrottleControl;
    float64 MaximumThrust = 100.0;
    zvgetinput<float64> VectorYControl;
    zvgetinput<float64> VectorZControl;
    float64 VectorYAmount = 0.0;
    float64 VectorZAmount = 0.0;
    float64 IdleFraction = 0.2;

    float64 angle = 0.0;
    float64 speed = 0.0;
    float64 fraction = 0.0;
    float64 torque_sum = 0.0;
    float64 inertia_sum = 0.0;
    uint32 angle_message = 0;
    uint32 speed_message = 0;
    uint32 percentage_message = 0;
};

namespace thrust_detail
{
// e / (|e| + 0.02) / inertia: about 50 e / inertia near the target, at most 1 / inertia per second.
inline float64 SpoolRate(float64 target, float64 spool, float64 inertia)
{
    const float64 e = target - spool;
    return e / (std::fabs(e) + 0.02) / inertia;
}
}  // namespace thrust_detail
