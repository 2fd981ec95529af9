#pragma once
// Event elements: small blocks that route momentary happenings (a press, a crossing, a mode
// change) into the actions of other elements through their event lists, and input_event, which
// turns matching control-message records into such events.
#include "simulation/modelmanager/zvuniverse.h"

// Fires only the entry that InputSelect picks (rounded to the nearest index).
class event_demultiplexer : public zvuniverse
{
    ZV_DECLARE_TYPE(event_demultiplexer)
public:
    // A selection that is not a number or lies outside the list fires nothing.
    void Trigger(float64 value);

    zvevent_list Events;
    zvgetinput<float64> InputSelect;
};

// Fires its list with 1.0 when the input crosses Threshold since the last discrete step.
class event_edge : public zvuniverse
{
    ZV_DECLARE_TYPE(event_edge)
public:
    event_edge();

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void DetectEvents() override;

    float64 Value = 0.0;  // the input at the last discrete step
    float64 Threshold = 0.5;
    bool Rising = true;
    bool Falling = false;
    zvgetinput<float64> Input;
    zvevent_list Events;
};

// Passes a trigger on while InputEnable is above one half.
class event_enable : public zvuniverse
{
    ZV_DECLARE_TYPE(event_enable)
public:
    void Trigger(float64 value);

    zvevent_list Events;
    zvgetinput<float64> InputEnable;
};

// Passes a trigger on as value x Scaling + Offset.
class event_linear : public zvuniverse
{
    ZV_DECLARE_TYPE(event_linear)
public:
    void Trigger(float64 value);

    float64 Scaling = 1.0;
    float64 Offset = 0.0;
    zvevent_list Events;
};

// Output is 1.0 for Duration seconds after the last trigger; a new trigger restarts the time.
class event_pulse : public zvuniverse
{
    ZV_DECLARE_TYPE(event_pulse)
public:
    event_pulse();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;

    void Trigger(float64) { remaining_time = Duration; }
    float64 Output() const { return remaining_time > 0.0 ? 1.0 : 0.0; }

    float64 remaining_time = 0.0;  // runs on below zero: nothing reads it there
    float64 Duration = 1.0;
};

// Passes a trigger on to every entry in order.
class event_sequence : public zvuniverse
{
    ZV_DECLARE_TYPE(event_sequence)
public:
    void Trigger(float64 value);

    zvevent_list Events;
};

// Counts its triggers and publishes the count as "<Name>.Output", for a sound that plays once per
// step of the count.
class event_sound : public zvuniverse
{
    ZV_DECLARE_TYPE(event_sound)
public:
    event_sound();

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    void Trigger(float64) { trigger_count += 1.0; }

    uint32 output_id = 0;
    float64 trigger_count = 0.0;
};

// Pushes Input1 into Event0 and Input0 into Event1.
class event_swap : public zvuniverse
{
    ZV_DECLARE_TYPE(event_swap)
public:
    void Trigger(float64 value);

    zvgetinput<float64> Input0;
    zvgetinput<float64> Input1;
    zvsetoutput<float64> Event0;
    zvsetoutput<float64> Event1;
};

// Fires each entry with Input read just before it, so later entries see what earlier ones changed.
class event_value : public zvuniverse
{
    ZV_DECLARE_TYPE(event_value)
public:
    void Trigger(float64 value);

    zvevent_list Events;
    zvgetinput<float64> Input;
};

// Fires one of its lists for every record named Input: toggle records ToggleEvents, step records
// StepEvents, other records of a cockpit control Events; records of sender elements never.
class input_event : public zvuniverse
{
    ZV_DECLARE_TYPE(input_event)
public:
    void Initialise() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    zvstring Input;
    uint64 input_hash = 0;
    zvevent_list Events;
    zvevent_list ToggleEvents;
    zvevent_list StepEvents;
};
