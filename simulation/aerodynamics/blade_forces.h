#pragma once
// The aerodynamic halves of a model-helicopter rotor head built from rigid bodies: each main blade
// and the paddle bar is a body of its own, and the rotor head gives them their pitch from the
// swashplate and the wash at any point, and collects their forces, loads and flapping.
// Both need their Body and their RotorHead; without either they do nothing.
#include "simulation/aerodynamics/airfoil.h"
#include "simulation/modelmanager/rigidbody.h"
#include "simulation/modelmanager/rotorhead.h"

// What blades and paddles share: the body and rotor head they link, the size they scale, and the
// direction of their span in the rotor disc, taken once at initialisation.
class rotor_blade_section : public zvuniverse
{
public:
    // Lengths scale with a, areas with a².
    void Scale(float64 length_factor, float64 mass_factor) override;
    void Initialise() override;

    rigidbody* Body = nullptr;
    rotorhead* RotorHead = nullptr;
    float64 area;
    float64 length;               // the blade's length, or the distance of each paddle from the bar centre
    float64 disc[3] = {0, 0, 0};  // the span (body y) in the rotor's x and y, from Initialise

protected:
    rotor_blade_section(int32 states, float64 area_in, float64 length_in);
    // Body and rotor head are linked, and the model's world is there to ask.
    bool Ready() const { return Body && RotorHead && aircraft_link; }
};

// One main blade: seven strips along the body's y axis, each with a lagged attachment factor.
class bladeforce : public rotor_blade_section
{
    ZV_DECLARE_TYPE(bladeforce)
public:
    static constexpr int32 kStrips = 7;
    static constexpr int32 kStates = 8;  // the last one is not used and keeps a zero rate
    static constexpr float64 kAttachmentRate = 10.0;

    bladeforce();

    // This class's default section: the airfoil defaults with attached and stall ranges of 0.1.
    static airfoil& DefaultAirfoil() { return airfoil_class_default<bladeforce>(); }
    // Where strip k lies along the blade axis from the body origin.
    static float64 StripOffset(int32 k, float64 blade_length);

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    airfoil* Airfoil = nullptr;
    rigidbody* Flybar = nullptr;  // takes the blades' pitching moment when linked

    float64 attachment[kStates] = {};
    float64 attachment_rate[kStates] = {};
};

// The paddle bar: a flat-plate paddle at each end, and a stop against its flapping.
class paddleforce : public rotor_blade_section
{
    ZV_DECLARE_TYPE(paddleforce)
public:
    // The bar flaps freely while its axis stays within this of the rotor plane (as a cosine).
    static constexpr float64 kFlappingStop = 0.4;

    paddleforce();

    static airfoil& DefaultAirfoil() { return airfoil_class_default<paddleforce>(); }

    void Update(float64 time) override;

    airfoil* Airfoil = nullptr;
};
