#pragma once
// Timers and discrete-state elements: a countdown with one button, a restartable timeout, a
// rate-limited follower held within a band around its target, a sample-and-hold, and an event
// source that fires when the rounded input moves by more than a threshold.
#include "simulation/modelmanager/zvuniverse.h"

// Counts InitialTime down while running and calls Event once when the time passes zero; the count
// goes on below zero.
class countdown : public zvuniverse
{
    ZV_DECLARE_TYPE(countdown)
public:
    countdown();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void DetectEvents() override;
    void Initialise() override;

    // Stop, then reload, then start.
    void Trigger(float64);
    float64 Output() const { return remaining; }

    bool Running = false;
    float64 InitialTime = 60.0;
    zvsetoutput<float64> Event;
    float64 remaining = 0.0;
    float64 previous = 0.0;  // the remaining time at the last discrete step
};

// Fires Events at every event detection while Value is below zero.
class event_timeout : public zvuniverse
{
    ZV_DECLARE_TYPE(event_timeout)
public:
    event_timeout();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void DetectEvents() override;

    void Trigger(float64)
    {
        Value = Duration;
        Running = true;
    }
    void Set(float64 value) { Value = value; }
    void Reset(float64)
    {
        Value = Duration;
        Running = false;
    }
    void Pause(float64) { Running = false; }
    void Unpause(float64) { Running = true; }
    float64 Output() const { return Value; }
    float64 OutputEnabled() const { return Running ? 1.0 : 0.0; }

    float64 Value = 0.0;
    bool Running = false;
    float64 Duration = 1.0;
    zvevent_list Events;
};

// Follows Input at a rate limited by Speed, and is never left outside Input + Threshold.
class delay_clamped : public zvuniverse
{
    ZV_DECLARE_TYPE(delay_clamped)
public:
    delay_clamped();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Refresh() override;

    float64 Output() const { return x; }
    float64 OutputClamped() const;

    zvgetinput<float64> Input;
    zvgetinput<float64> InputEnable;
    zvvector2d Threshold{-1.0, 1.0};
    float64 Speed = 1.0;
    float64 x = 0.0;
    bool at_lower = false;
    bool at_upper = false;
};

// Takes Input while InputEnable is above one half and holds it otherwise.
class state_frozen : public zvuniverse
{
    ZV_DECLARE_TYPE(state_frozen)
public:
    void DetectEvents() override;
    void Refresh() override;

    float64 Output() const { return Value; }
    void Toggle(float64 value) { Value = Value <= 0.5 ? value : 0.0; }
    void Set(float64 value) { Value = value; }
    void Reset(float64) { Value = 0.0; }

    zvgetinput<float64> Input;
    zvgetinput<float64> InputEnable;
    float64 Value = 0.0;
};

// Latches the rounded input and fires Events when it moves further than Threshold from the latch.
class discrete_hysteresis : public zvuniverse
{
    ZV_DECLARE_TYPE(discrete_hysteresis)
public:
    void DetectEvents() override;
    void Refresh() override;

    float64 Output() const { return latched; }

    zvgetinput<float64> Input;
    zvevent_list Events;
    float64 Threshold = 0.7;
    float64 latched = 0.0;
};
