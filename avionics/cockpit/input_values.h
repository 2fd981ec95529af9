#pragma once
// Value input elements: a value held as the element's one discrete state, set by the control
// records named by Input and by actions of other elements. input_value is the shared base; the
// family differs in how a value, a step or a toggle moves it and in the events it fires.
#include "avionics/cockpit/input_element.h"

class input_value : public zvuniverse
{
    ZV_DECLARE_TYPE(input_value)
public:
    input_value();

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void Initialise() override;

    float64 Output() const { return Value; }
    // Messages apply only while this holds; read once per message pass.
    bool Enabled() const { return InputEnable.Get() > 0.5; }

    zvgetinput<float64> InputEnable{1.0};  // unlinked: enabled
    zvstring Input;
    uint64 input_hash = 0;
    float64 Value = 0.0;
};

// On or off: values switch it only on a source's own crossing of one half, unless the record
// comes from a cockpit control.
class input_binary : public input_value
{
    ZV_DECLARE_TYPE(input_binary)
public:
    void ReceiveMessages(const zvmessage_list& messages) override;

    void Set(float64 x) { Value = x > 0.5 ? 1.0 : 0.0; }
    void Reset(float64) { Value = 0.0; }
    void Toggle(float64) { Value = Value <= 0.5 ? 1.0 : 0.0; }
    void Step(float64 x);

    input_source_table source_table;
};

// A value wrapped into Range by whole periods; steps move it by StepSize.
class input_cyclic : public input_value
{
    ZV_DECLARE_TYPE(input_cyclic)
public:
    void ReceiveMessages(const zvmessage_list& messages) override;

    void Set(float64 x) { Store(Wrapped(x)); }
    void Reset(float64) { Value = 0.0; }
    void Step(float64 x) { Store(Wrapped(Value + x * StepSize)); }

    float64 StepSize = 1.0;
    zvvector2d Range{0.0, 1.0};

private:
    float64 Wrapped(float64 x) const;
    void Store(float64 next);
};

// Positions within Range, one per unit; a change of more than half a position fires EventsUp or
// EventsDown. With Toggle, setting the current position again returns it to 0.
class input_discrete : public input_value
{
    ZV_DECLARE_TYPE(input_discrete)
public:
    void ReceiveMessages(const zvmessage_list& messages) override;

    void Set(float64 x);
    void Reset(float64);
    void Step(float64 x);

    zvvector2d Range{0.0, 1.0};
    bool Toggle = false;
    zvevent_list EventsUp;
    zvevent_list EventsDown;

private:
    void Move(float64 next);
};

// Positions within Range that run round: past one end to the other.
class input_discrete_cyclic : public input_value
{
    ZV_DECLARE_TYPE(input_discrete_cyclic)
public:
    void ReceiveMessages(const zvmessage_list& messages) override;

    void Set(float64 x);
    void Reset(float64) { Value = 0.0; }
    void Step(float64 x);

    zvvector2d Range{0.0, 1.0};
    bool Toggle = false;

private:
    float64 Cycled(float64 x) const;
};

// Positions within Range whose top position is spring-loaded: 0.2 s after it was reached (or
// after the last "active" record) it falls back one position.
class input_discrete_momentary : public input_value
{
    ZV_DECLARE_TYPE(input_discrete_momentary)
public:
    input_discrete_momentary();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void DetectEvents() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    void Set(float64 x);
    void Reset(float64);
    void Step(float64 x);

    zvvector2d Range{0.0, 1.0};
    float64 release_time = 0.0;  // runs on below zero
    zvevent_list EventsUp;
    zvevent_list EventsDown;

private:
    void Move(float64 next);
};

// On or off, firing Events when it goes on and EventsRelease when it goes off; published as
// "<Name>.Output". Not disabled by InputEnable.
class input_switch : public input_value
{
    ZV_DECLARE_TYPE(input_switch)
public:
    void ReceiveMessages(const zvmessage_list& messages) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    void Set(float64 x) { Change(x > 0.5 ? 1.0 : 0.0); }
    void Reset(float64) { Change(0.0); }
    void Toggle(float64) { Change(Value > 0.5 ? 0.0 : 1.0); }
    void Step(float64 x);

    input_source_table source_table;
    uint32 output_id = 0;
    zvevent_list Events;
    zvevent_list EventsRelease;

private:
    void Change(float64 next);
};
