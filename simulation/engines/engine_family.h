#pragma once
// What the engine elements share: every engine counts itself in the model summary; a shaft engine
// reads its shaft's speed, pushes one torque and then its inertia into the shaft at each update,
// and carries a damaged flag as its single discrete state.
#include "simulation/modelmanager/zvuniverse.h"

class zvmessagepump;
class zvmodelmanager;

// Not registered: a base of registered engine types only.
class engine_element : public zvuniverse
{
public:
    engine_element(int32 flag_in, int32 ny_in, int32 nz_in) : zvuniverse(flag_in, ny_in, nz_in) {}

    void CollectModelInfo(zvmodel_summary& summary) override;
};

class shaft_engine : public engine_element
{
public:
    explicit shaft_engine(int32 ny_in) : engine_element(0, ny_in, 1) {}

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;

    float64 GetRotationSpeed() const { return RotationSpeed.Get(); }
    // The value is ignored. Without a telemetry element there is nobody to tell.
    void Damage(float64 value);

    // The member of a derived class C, for its own registration.
    template <typename C, typename T>
    static T C::*Own(T shaft_engine::*member)
    {
        return member;
    }

    zvgetinput<float64> RotationSpeed;
    float64 RotationInertia = 0.0;
    zvsetoutput<float64> AddTorque;
    zvsetoutput<float64> AddInertia;
    bool damaged = false;

protected:
    // Whether a discrete value sets the flag; a value that is not a number clears it.
    virtual bool DamagedBy(float64 value) const;
    void PushToShaft(float64 torque);
};

// The message ids of an engine's two published values, "<Name>" followed by each suffix.
struct engine_outputs
{
    uint32 first = 0;
    uint32 second = 0;

    void Register(zvmodelmanager& manager, const zvstring& name, const char* first_suffix, const char* second_suffix);
    void Write(zvmessagepump& pump, float64 first_value, float64 second_value) const;
};
