#pragma once
// The one element per model that gathers what the world outside the model needs to know about
// it; other elements report into it through their telemetry link.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

class telemetry : public zvuniverse
{
    ZV_DECLARE_TYPE(telemetry)
public:
    static constexpr uint32 kMaxPositionsPerFrame = 172;
    static constexpr int32 kNoiseSize = 256;

    // Links the element to itself: that is how the model manager recognises it. Draws the noise
    // table from the process-wide random numbers.
    telemetry();

    void SetMassProperties(float64 mass_in, const zvvector3d& centre_of_gravity_in);
    void SetModelLength(float64 length) { model_length = length; }
    float64 GetModelLength() const { return model_length; }
    void SetContactPoint(const zvvector3d& point);
    // Reported with the next output pass; also marks the owning model as changed.
    void SetDamaged();
    // Kept until the output pass; beyond 172 in one frame they are dropped.
    void AppendPosition(const zvvector3d& point);
    // The model's airbrake position as the airbrake element reports it.
    void SetAirbrakeControl(float64 value) { airbrake_control = value; }
    // Linear interpolation between neighbouring noise values, index = integer part of x, wrapping
    // at 256.
    float64 Noise(float64 x) const;

    rigidbody* Body = nullptr;
    zvmodelmanager* owner = nullptr;
    float64 airbrake_control = 0.0;
    bool damaged = false;
    bool contact = false;
    zvvector3d contact_point;
    float64 mass = 0.0;
    zvvector3d centre_of_gravity;
    float64 model_length = 0.0;
    uint32 splash_count = 0;
    zvvector3d splash_positions[kMaxPositionsPerFrame];
    // Each entry u^3 with u uniform in [-1, 1): dense near 0.
    float64 noise_table[kNoiseSize] = {};
};
