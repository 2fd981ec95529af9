#pragma once
// The element joining a rotor to its helicopter: control mixing for blade and paddle pitch, the
// inflow (wash) model, the tip-path and flybar planes fed by the blade and paddle elements, the
// cyclic friction between frame and rotor, downwash markers and the crash check.
//
// Every operation needs both Rotor and Frame; without either it does nothing (GetWash gives the
// zero vector). Paddle is optional: without it the flybar tilt counts 0.
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/zvcollision.h"

class rotorhead : public zvuniverse
{
    ZV_DECLARE_TYPE(rotorhead)
public:
    static constexpr int32 kStateCount = 15;
    // (200 g)² in (m/s²)²
    static constexpr float64 kCrashAcceleration = 3849444.0;

    rotorhead();

    // A reference property to a rotor head, for the blade and paddle elements: linking accepts
    // only a rotorhead or a type derived from it.
    static void AddLink(zvtypeinfo& type, const zvstring_literal& name, int32 offset, uint32 flags);

    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;
    void CheckContact(float64 time_step) override;

    // Accumulators and queries of the blade and paddle elements (world coordinates).
    zvvector3d ToDiscPlane(const zvvector3d& direction) const;
    float64 GetBladePitch(const float64 disc[2], const zvvector3d& span);
    float64 GetPaddlePitch(const float64 disc[2]);
    zvvector3d GetWash(const zvvector3d& point) const;
    void AddBladeForce(const zvvector3d& force, const zvvector3d& span);
    void AddBladeLoad(float64 load);
    void AddBladeFlapping(const zvvector3d& span);
    void AddPaddleFlapping(const zvvector3d& span);

    // Momentum theory: the induced-velocity ratio vᵢ/v_h at the axial ratio x = V_c/v_h.
    static float64 InflowRatio(float64 x);
    // The induced velocity for thrust T, axial speed V_c, in-plane speed V_t, density and radius;
    // negative thrust mirrors the curve.
    static float64 InducedVelocity(float64 thrust, float64 axial_speed, float64 inplane_speed, float64 density,
                                   float64 radius);

    zvvector3d flap_normal{0, 0, 1};
    zvvector3d flybar_normal{0, 0, 1};
    rigidbody* Rotor = nullptr;
    rigidbody* Frame = nullptr;
    rigidbody* Paddle = nullptr;
    float64 rotor_speed = 0.0;
    zvvector3d flapping;
    zvvector3d flapping_filtered;
    zvvector3d flybar_flapping;
    float64 SwashplateRotation = 0.0;
    float64 load_filtered = 0.0;
    float64 load_square_sum = 0.0;
    int32 load_count = 0;
    float64 CollectiveTravel = 0.1;
    float64 CyclicTravel = 0.1;
    float64 CyclicFriction = 0.015;
    float64 CyclicPaddle = 0.4;
    float64 CyclicDirect = 0.5;
    float64 ground_distance = 0.0;
    uint32 angle_message = 0;
    uint32 speed_message = 0;
    uint32 flapping_message = 0;
    uint32 flybar_message = 0;
    uint32 aoa_message = 0;
    float64 Radius = 1.0;
    float64 RotationDirection = -1.0;
    float64 inflow = 0.0;
    float64 spare_states[4] = {0, 0, 0, 0};
    zvvector3d force_total;
    zvgetinput<float64> CollectiveControl;
    zvgetinput<float64> CyclicPitchControl;
    zvgetinput<float64> CyclicRollControl;
    zvgetinput<float64> TailControl;
    zvgetinput<float64> CyclicPitchInput;
    zvgetinput<float64> CyclicRollInput;
    zvcollision_sphere shape{0.0};
    zvvector3d flap_sum;
    zvvector3d flybar_sum;
    float64 coning_sum = 0.0;
    int32 flap_count = 0;
    float64 Kx = 0.25;
    bool RotorOffset = false;
    bool crashed = false;

private:
    bool Linked() const { return Rotor && Frame; }
    // The swashplate-rotated frame components (a′, b′) of a disc direction.
    void SwashComponents(const float64 disc[2], float64& a, float64& b) const;
    const rigidbody& WashBody() const { return RotorOffset ? *Rotor : *Frame; }
};
