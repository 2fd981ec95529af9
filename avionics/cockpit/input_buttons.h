#pragma once
// Inputs that hold no value in a range: a push button and a rocker that release themselves, a
// knob that counts clicks, a report of a held message, the last orientation or position sent under
// a name, and one of the aircraft's shared values. None of them has an enable input.
#include "avionics/cockpit/input_element.h"

// Fires Events on a press and EventsRelease once press_time has run out; published as
// "<Name>.Output" (1.0 while pressed).
class input_button : public zvuniverse
{
    ZV_DECLARE_TYPE(input_button)
public:
    input_button();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void DetectEvents() override;
    void Initialise() override;
    void ReceiveMessages(const zvmessage_list& messages) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    zvstring Input;
    uint64 input_hash = 0;
    float64 InputValue = 1.0;  // the record value that presses it
    float64 Duration = 0.125;  // seconds a click holds it
    float64 press_time = 0.0;  // runs down at 1/s without end; 0 at start, so not yet released
    float64 pressed = 0.0;
    uint32 output_id = 0;
    zvevent_list Events;
    zvevent_list EventsRelease;
};

// Up (+16) or down (-16), one unit back toward 0 each message pass; fires one of four lists on
// a change of side. Published as "<Name>.Output" (1, -1 or 0).
class input_button_rocker : public zvuniverse
{
    ZV_DECLARE_TYPE(input_button_rocker)
public:
    input_button_rocker();

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void Initialise() override;
    void ReceiveMessages(const zvmessage_list& messages) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    // Message passes one press lasts.
    static constexpr float64 kPressPasses = 16.0;

    zvstring Input;
    uint64 input_hash = 0;
    uint32 output_id = 0;
    zvevent_list EventsUp;
    zvevent_list EventsUpRelease;
    zvevent_list EventsDown;
    zvevent_list EventsDownRelease;
    float64 rocker_state = 0.0;
};

// Counts the clicks of a detented knob, signed by direction; published as "<Name>.Output".
class input_knob : public zvuniverse
{
    ZV_DECLARE_TYPE(input_knob)
public:
    input_knob();

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void Initialise() override;
    void ReceiveMessages(const zvmessage_list& messages) override;
    void WriteOutputs(zvmessagepump& pump) override;
    void RegisterOutputs(zvmodelmanager& manager) override;

    zvstring Input;
    uint64 input_hash = 0;
    float64 knob_count = 0.0;
    float64 InputValue = 1.0;  // size of one click
    uint32 output_id = 0;
    zvevent_list Events;
};

// 1.0 while held ("active") records keep arriving: in the pass of the last one and the next.
class input_active : public zvuniverse
{
    ZV_DECLARE_TYPE(input_active)
public:
    input_active();

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void Initialise() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    float64 Output() const { return active_passes > 0.5 ? 1.0 : 0.0; }

    zvstring Input;
    uint64 input_hash = 0;
    float64 InputValue = 1.0;
    float64 active_passes = 0.0;  // keeps falling below zero
};

// The last quaternion sent under Input (scalar part first).
class input_orientation : public zvuniverse
{
    ZV_DECLARE_TYPE(input_orientation)
public:
    void Initialise() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    zvquaterniond Output() const { return orientation; }

    zvstring Input;
    uint64 input_hash = 0;
    zvquaterniond orientation{1.0, 0.0, 0.0, 0.0};
};

// The last position sent under Input, in earth-centred coordinates.
class input_position : public zvuniverse
{
    ZV_DECLARE_TYPE(input_position)
public:
    void Initialise() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    zvvector3d Output() const { return position; }

    zvstring Input;
    uint64 input_hash = 0;
    zvvector3d position{6378137.0, 0.0, 0.0};  // on the equator at longitude 0
};

// One of the aircraft's shared values (written by sound elements), picked by the rounded input.
class input_audio_channel : public zvuniverse
{
    ZV_DECLARE_TYPE(input_audio_channel)
public:
    // 0.0 past the shared values; negative inputs land there.
    float64 Output() const;

    zvgetinput<float64> Input;
};
