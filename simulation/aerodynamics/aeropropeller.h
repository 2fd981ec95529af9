#pragma once
// A propeller on an airframe body, turned at the speed an engine or drivetrain gives it: blade
// elements of an airfoil at 8 stations on up to 8 blades, an induced inflow lagged towards its
// momentum-theory value, its force and moment on the body, its torque and inertia to the
// drivetrain, and its slipstream for the wings behind it.
#include "simulation/aerodynamics/airfoil.h"
#include "simulation/modelmanager/rigidbody.h"

class aeropropeller : public zvuniverse
{
    ZV_DECLARE_TYPE(aeropropeller)
public:
    static constexpr int32 kMinBlades = 2;
    static constexpr int32 kMaxBlades = 8;
    static constexpr int32 kStations = 8;
    // Below this speed, or once damaged, the inflow decays at this rate per second.
    static constexpr float64 kInflowDecay = 100.0;
    // A folding propeller at or below this speed survives Damage.
    static constexpr float64 kFoldingSpeed = 20.0;

    aeropropeller();

    // This class's default section: the airfoil defaults with Cd0 0.04.
    static airfoil& DefaultAirfoil() { return airfoil_class_default<aeropropeller>(); }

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
    void PostInitialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    void Damage(float64);
    // World frame; zero without a body.
    zvvector3d GetWash() const;
    zvvector3d GetPosition() const;
    float64 GetRadius() const { return Radius; }

    // Settings the blade-element sums divide by, checked at initialisation: out of range, NaN or
    // infinite they get an error line and take the safe value (their default).
    //   Radius              m      0 to 100         safe 0.37 (0: blades without area, no force)
    //   AspectRatio                0.5 to 100       safe 9
    //   CutOut              of R   0 to 1           safe 0.2 (1: blades without area, no force)
    //   RotationSpeedStall  rad/s  0.01 to 10000    safe 50 (the blade sums divide by the speed)
    static constexpr float64 kSafeRadius = 0.37;
    static constexpr float64 kSafeAspectRatio = 9.0;
    static constexpr float64 kSafeCutOut = 0.2;
    static constexpr float64 kSafeRotationSpeedStall = 50.0;

    zvvector3d R0;
    zvvector3d X0{1, 0, 0};
    zvvector3d Y0{0, 1, 0};
    zvvector3d Z0{0, 0, 1};
    float64 Radius = kSafeRadius;
    float64 Pitch = 0.37;
    float64 Twist = -0.05;
    float64 CutOut = kSafeCutOut;
    float64 Inertia = 0.002;
    float64 LateralDragCoefficient = 0.05;
    rigidbody* Body = nullptr;
    airfoil* Airfoil = nullptr;
    zvgetinput<float64> EngineRotationSpeed;
    zvsetoutput<float64> AddTorque;
    zvsetoutput<float64> AddInertia;
    zvgetinput<float64> PitchControl;
    float64 PitchChange = 0.0;
    int32 NumberBlades = 2;
    float64 AspectRatio = kSafeAspectRatio;
    float64 LateralForceCoefficient = 1.0;
    bool Folding = false;
    float64 TorqueReduction = 0.0;
    bool LinearTwist = false;
    zvsetoutput<float64> DamageOnCrash;
    float64 SideThrust = 0.0;
    float64 DownThrust = 0.0;
    float64 RotationSpeedStall = kSafeRotationSpeedStall;

    // Hub and axes in body coordinates, from Initialise.
    zvvector3d hub;
    zvvector3d Xh{1, 0, 0};
    zvvector3d Yh{0, 1, 0};
    zvvector3d Zh{0, 0, 1};
    float64 omega = 0.0;  // the last engine speed
    float64 psi = 0.0;    // rotation angle
    float64 vi = 0.0;     // induced velocity, positive through the disc against the thrust axis
    float64 vi_rate = 0.0;
    float64 blade_cos[kMaxBlades] = {};
    float64 blade_sin[kMaxBlades] = {};
    bool damaged = false;
    uint32 speed_message = 0;
    uint32 angle_message = 0;
    uint32 damaged_message = 0;
};
