#pragma once
// Blocks that hold, move and publish single values of an aircraft's system wiring: a stored
// number, two proxies that push into actions, a one-step delay, a described tap, and the output
// blocks that publish "<Name>.Output" on the model's message pump.
#include "simulation/modelmanager/zvuniverse.h"

// A stored number that others set, step, toggle and read; its one discrete state.
class variable : public zvuniverse
{
    ZV_DECLARE_TYPE(variable)
public:
    variable();

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;

    void Set(float64 value) { Value = value; }
    void Reset(float64) { Value = 0.0; }
    void Step(float64 value) { Value += value; }
    void Toggle(float64);
    float64 Output() const { return Value; }

    float64 Value = 0.0;
};

// Reads its input once per update and pushes it on.
class add_proxy : public zvuniverse
{
    ZV_DECLARE_TYPE(add_proxy)
public:
    add_proxy();
    void Update(float64 time) override;

    zvgetinput<float64> Input;
    zvsetoutput<float64> AddOutput;
};

// Pushes the last value it was given once per update.
class set_proxy : public zvuniverse
{
    ZV_DECLARE_TYPE(set_proxy)
public:
    set_proxy();
    void Update(float64 time) override;

    void SetValue(float64 value) { stored = value; }

    zvsetoutput<float64> AddOutput;
    float64 stored = 0.0;
};

// Shows its input as it was at the last discrete step.
class buffer : public zvuniverse
{
    ZV_DECLARE_TYPE(buffer)
public:
    buffer();

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;

    float64 Output() const { return held; }

    zvgetinput<float64> Input;
    float64 held = 0.0;
};

// A described tap on a value for whatever inspects the model; no slot uses it.
class probe : public zvuniverse
{
    ZV_DECLARE_TYPE(probe)
public:
    probe();

    zvgetinput<float64> Input;
    zvstring Description{"probe"};
    zvstring Unit;
    float64 Scaling = 1.0;
};

// Publishes its input every frame as "<Name>.Output".
class output : public zvuniverse
{
    ZV_DECLARE_TYPE(output)
public:
    output();
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    zvgetinput<float64> Input;
    uint32 message_id = 0;
};

// Publishes its input under the name of the element the input reads from.
class output_free : public zvuniverse
{
    ZV_DECLARE_TYPE(output_free)
public:
    output_free();
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    zvgetinput<float64> Input;
    uint32 message_id = 0;
};

class output_text : public zvuniverse
{
    ZV_DECLARE_TYPE(output_text)
public:
    output_text();
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    zvgetinput<zvstring> Input;
    uint32 message_id = 0;
};

class output_vec3 : public zvuniverse
{
    ZV_DECLARE_TYPE(output_vec3)
public:
    output_vec3();
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    zvgetinput<zvvector3d> Input;
    uint32 message_id = 0;
};
