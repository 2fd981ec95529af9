#pragma once
// A propeller or tail rotor whose blades are fixed in a spinning body: the body's own motion moves
// the blade elements through the air (8 stations on up to 8 blades, the section optionally blended
// from root to tip), a collective pitch turns every chord, the axial torque is lagged as swirl,
// and the inflow is either the momentum value or, for a tail rotor, a fit through the vortex ring.
// Forces and moments go to the spinning body only.
#include "simulation/aerodynamics/airfoil.h"
#include "simulation/modelmanager/rigidbody.h"

#include <array>

// Settings of the description (links, inputs and outputs are listed in the registration):
// | name                   | unit  | default   | range   | a bad value                                 |
// |------------------------|-------|-----------|---------|---------------------------------------------|
// | R0                     | m     | (0, 0, 0) | any     | the hub, model frame                        |
// | X0, Y0, Z0             | -     | unit axes | unit    | normalised; a zero vector: the default axis |
// | Radius                 | m     | 1         | 0.01-100| outside: error line, 1                      |
// | Pitch                  | m/rev | 1         | any     | geometric pitch while PitchControl is free  |
// | CutOut                 | -     | 0.2       | 0 to 0.9| root cut-out of Radius; outside: 0.2        |
// | LateralDragCoefficient | -     | 0.05      | >= 0    | lateral drag per unit thrust                |
// | NumberBlades           | -     | 2         | 2 to 8  | limited to 2 to 8, with a log line          |
// | AspectRatio            | -     | 9         | 0.5-100 | chord = Radius / AspectRatio; outside: 9    |
// | InducedVelocity        | m/s   | 0         | any     | the inflow state's starting value           |
// | TailRotor              | -     | false     |         | true: the inflow fit through the vortex ring |
// LateralForceCoefficient, TorqueReduction, RotationSpeedStall, ThrustCoefficient and
// TorqueCoefficient are read and kept but not used. PitchControl, when linked, sets the blade
// angle at 70 % radius (rad) instead of Pitch. A sample (the body spins with the shaft):
//     <[propeller][tail_rotor][0]
//         <[vector3_float64][R0][-6 0 1]>
//         <[vector3_float64][X0][0 1 0]>
//         <[float64][Radius][0.8]>
//         <[float64][Pitch][0.3]>
//         <[int32][NumberBlades][2]>
//         <[bool][TailRotor][true]>
//         <[pointer][Body][tail_rotor_hub]>
//         <[zvgetinput<double>][EngineRotationSpeed][tail_shaft.OutputRotationSpeed]>
//     >
class propeller : public zvuniverse
{
    ZV_DECLARE_TYPE(propeller)
public:
    static constexpr int32 kMinBlades = 2;
    static constexpr int32 kMaxBlades = 8;
    // The safe values of the checked settings (the table above).
    static constexpr float64 kSafeRadius = 1.0;
    static constexpr float64 kSafeCutOut = 0.2;
    static constexpr float64 kSafeAspectRatio = 9.0;
    static constexpr int32 kStations = 8;
    // Once damaged, the inflow decays at this rate per second.
    static constexpr float64 kInflowDecay = 100.0;
    // Lag rates (1/s) of the swirl and of the inflow.
    static constexpr float64 kSwirlRate = 20.0;
    static constexpr float64 kInflowRate = 10.0;
    // Damage breaks the blades only above this speed.
    static constexpr float64 kDamageSpeed = 20.0;

    propeller();

    // This class's default section: the airfoil defaults with Cd0 0.04.
    static airfoil& DefaultAirfoil() { return airfoil_class_default<propeller>(); }

    // The tail-rotor inflow ratio v / v_h at the axial ratio mu: momentum theory outside the
    // vortex ring, a quadratic fit for -2 <= mu <= -1.
    static float64 InflowRatio(float64 mu);

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    void Damage(float64);
    // World frame; zero without a body.
    zvvector3d GetWash() const;
    zvvector3d GetSwirl() const;
    zvvector3d GetPosition() const;
    float64 GetRadius() const { return Radius; }
    float64 OutputInducedVelocity() const { return InducedVelocity; }

    // The section the blades use: the linked one, or at each station its blend from the root.
    const airfoil& WorkingAirfoil() const { return working; }

    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    float64 Radius = kSafeRadius;
    float64 Pitch = 1.0;
    float64 CutOut = kSafeCutOut;
    float64 LateralDragCoefficient = 0.05;
    rigidbody* Body = nullptr;
    airfoil* Airfoil = nullptr;
    airfoil* AirfoilRoot = nullptr;
    zvgetinput<float64> EngineRotationSpeed;
    zvgetinput<float64> PitchControl;
    int32 NumberBlades = 2;
    float64 AspectRatio = kSafeAspectRatio;
    float64 LateralForceCoefficient = 1.0;
    float64 TorqueReduction = 0.0;
    zvsetoutput<float64> DamageOnCrash;
    float64 RotationSpeedStall = 0.0;
    float64 InducedVelocity = 0.0;  // the inflow state vi, positive through the disc against the axis
    float64 Thrust = 0.0;
    float64 Efficiency = 0.0;
    float64 ThrustCoefficient = 0.0;
    float64 TorqueCoefficient = 0.0;
    bool TailRotor = false;

    // Hub and axes in body coordinates, from Initialise.
    zvvector3d hub;
    zvvector3d Xh{1, 0, 0};
    zvvector3d Yh{0, 1, 0};
    zvvector3d Zh{0, 0, 1};
    float64 omega = 0.0;  // the last engine speed
    float64 psi = 0.0;    // rotation angle, reported only
    float64 swirl = 0.0;  // lagged axial torque
    float64 swirl_rate = 0.0;
    float64 vi_rate = 0.0;
    float64 blade_cos[kMaxBlades] = {};
    float64 blade_sin[kMaxBlades] = {};
    bool damaged = false;
    uint32 speed_message = 0;
    uint32 angle_message = 0;
    uint32 damaged_message = 0;

private:
    // The steps of Update.
    struct blade_loads
    {
        zvvector3d force;   // world frame
        zvvector3d torque;  // about the body's centre, world frame
    };
    struct blade_axes
    {
        zvvector3d chord;   // world frame
        zvvector3d normal;  // world frame
    };
    // Where a station sits on its blade and how its section lies before the pitch control turns
    // it, in body coordinates: settings only, so worked out when they change, not per evaluation.
    struct station_geometry
    {
        float64 r = 0.0;
        zvvector3d point;   // on the blade, from the hub
        zvvector3d along;   // the chord at the station's helix angle
        zvvector3d across;  // the section's normal direction before turning
    };
    // What the station geometry is made of besides the blade angles (those change only with
    // Initialise, which makes it anew).
    using geometry_settings = std::array<float64, 16>;
    geometry_settings GeometrySettings() const;
    void UpdateStationGeometry();
    // The strip forces of every station of every blade (nothing for a blade without area).
    blade_loads SumBladeForces(const zvvector3d& Xw, const zvvector3d& W, float64 rho, float64 vi);
    // The chord and normal of a station, turned by the pitch control.
    blade_axes StationAxes(const station_geometry& station, float64 turn_cos, float64 turn_sin) const;
    // The rate of the induced velocity: the tail rotor's fit through the vortex ring, or plain
    // momentum theory with the mass flow kept off zero.
    float64 TailRotorInflowRate(float64 w, float64 lateral_square, float64 rho, float64 vi) const;
    float64 MomentumInflowRate(float64 axial_air, float64 thrust, float64 rho, float64 vi) const;

    airfoil working;  // owned, never registered with the model
    station_geometry geometry[kMaxBlades][kStations];
    geometry_settings geometry_from{};  // compared bit for bit
    bool geometry_made = false;
};
