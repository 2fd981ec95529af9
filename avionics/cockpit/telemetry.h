#pragma once
// The one element per model that gathers what the world outside the model needs to know about
// it; other elements report into it through their telemetry link. Also the free connection: a
// passive element that only gives a description a place to write a link.
#include "simulation/modelmanager/zvuniverse.h"

class rigidbody;

class telemetry : public zvuniverse
{
    ZV_DECLARE_TYPE(telemetry)
public:
    static constexpr uint32 kMaxPositionsPerFrame = 172;
    static constexpr int32 kNoiseSize = 256;

    // Numbers of the fixed messages in the model's id group.
    enum message : uint32
    {
        kOriginPosition = 5,
        kOriginVelocity = 6,
        kOrientation = 7,
        kAngularVelocity = 8,
        kVariometer = 9,
        kRotationSpeed0 = 10,
        kDamaged = 14,
        kContact = 17,
        kAirbrakeControl = 19,
        kSplashPositions = 21,
        kAirspeed = 25,
        kCopilotPosition = 26,
        kPowerPosition = 27,
        kFlapPosition = 28,
        kGearPosition = 29,
        kBrakePosition = 30,
        kLookAtPosition = 31,
        kAirbrakePosition = 32,
        kWinchIsConnected = 33,
        kExtra = 34,
        kYawRate = 35,
        kAirspeedTrend = 36,
        kVariometerCopy = 37,
        kWind = 38,
        kAcceleration = 39,
    };

    // Links the element to itself: that is how the model manager recognises it. Draws the noise
    // table from the process-wide random numbers.
    telemetry();

    void GetContinuousState(float64* y) override;
    // Also forgets the contact reported during the last evaluation: contact elements report anew.
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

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
    // The flap input carried through the FlapPositions table.
    float64 MapFlapPosition(float64 x) const;

    rigidbody* Body = nullptr;
    zvgetinput<float64> Value0, Value1, Value2, Value3, Value4, Value5, Value6, Value7;
    zvstring Name0, Name1, Name2, Name3, Name4, Name5, Name6, Name7;
    zvgetinput<float64> RotationSpeed0, RotationSpeed1, RotationSpeed2, RotationSpeed3;
    bool CompensatedVariometer = false;
    zvgetinput<float64> Airspeed;
    zvgetinput<float64> CopilotPosition;
    zvgetinput<float64> PowerPosition;
    zvgetinput<float64> FlapPosition;
    zvgetinput<float64> GearPosition;
    zvgetinput<float64> BrakePosition;
    zvgetinput<float64> AirbrakePosition;
    zvgetinput<float64> WinchIsConnected;
    zvvector3d LookAtPosition;
    zvslist<zvvector2d> FlapPositions;

    uint32 group = 0;  // (model index + 1) << 16; the fixed ids are group | number
    uint32 vario_id = 0;
    uint32 splash_particle_id = 0;  // registered for the scene; nothing here sends it
    float64 variometer = 0.0;
    float64 airspeed_filtered = 0.0;
    float64 airbrake_control = 0.0;
    float64 yaw_rate_out = 0.0;
    float64 airspeed_trend = 0.0;
    float64 variometer_out = 0.0;
    zvmodelmanager* owner = nullptr;
    bool damaged = false;
    bool contact = false;
    bool contact_latched = false;
    zvvector3d contact_point;
    zvvector4d extra;  // message 34; nothing fills it
    float64 mass = 0.0;
    zvvector3d centre_of_gravity;
    float64 model_length = 0.0;
    float64 terrain_height = 0.0;
    zvvector3d terrain_sample_position;
    uint32 splash_count = 0;
    zvvector3d splash_positions[kMaxPositionsPerFrame];
    // Each entry u^3 with u uniform in [-1, 1): dense near 0.
    float64 noise_table[kNoiseSize] = {};

private:
    // The climb rate the variometer follows: the body velocity along the local up direction.
    float64 ClimbRate() const;
};

// A named place in a description where a link to another element's property can be written.
class freeconnect : public zvuniverse
{
    ZV_DECLARE_TYPE(freeconnect)
public:
    zvgetinput<zvvector3d> GetVector3;
    zvsetoutput<float64> SetValue;
};
