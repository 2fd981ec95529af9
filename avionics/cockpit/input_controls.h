#pragma once
// Continuous control inputs: one value of a lever, a trim wheel or an axis inside Range, moved by
// absolute values, steps, a speed motion and a per-pass rate, with a critically damped deflection
// on top while "active" records keep coming. Output is the clamped sum.
#include "avionics/cockpit/input_element.h"

// What the three continuous inputs share. Not a registered type: each of them is a direct child of
// zvuniverse and registers the same properties itself.
class input_continuous : public zvuniverse
{
public:
    explicit input_continuous(int32 state_count);

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void Initialise() override;
    void ProjectState() override;

    float64 Output() const { return Clamped(Value + deflection + rate_input); }
    void Set(float64 x) { Value = Clamped(x); }
    void Reset(float64) { Value = 0.0; }
    void Step(float64 x) { Value = Clamped(Value + x); }

    zvgetinput<float64> InputEnable{1.0};  // unlinked: enabled
    zvstring Input;
    uint64 input_hash = 0;
    float64 Value = 0.0;       // may leave Range between projections; Output never does
    uint32 Positions = 0;      // above 1: detents StepSize apart
    zvvector2d Range{0.0, 1.0};
    float64 Speed = 0.5;
    float64 StepSize = 1.0;
    float64 motion_rate = 0.0;       // of the last message pass
    float64 deflection = 0.0;
    float64 active_sum = 0.0;        // of the last message pass
    float64 rate_input = 0.0;        // of the last message pass
    float64 active_direction = 0.0;  // the value that started a press, falling off to 0
    float64 deflection_rate = 0.0;

protected:
    float64 Clamped(float64 x) const;
    bool Enabled() const { return InputEnable.Get() > 0.5; }
    // An "active" record: adds to the pass's sum and starts a press when none was held.
    void ApplyActive(float64 v, float64& sum);
};

// Plain records without detents push a hold offset that decays once they stop coming.
class input_control : public input_continuous
{
    ZV_DECLARE_TYPE(input_control)
public:
    input_control();

    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    float64 Output() const { return Clamped(Value + deflection + hold_offset + rate_input); }

    float64 hold_offset = 0.0;
    int32 hold_passes = 0;  // message passes before hold_offset starts to decay
};

// Value records snap to the nearest detent.
class input_default : public input_continuous
{
    ZV_DECLARE_TYPE(input_default)
public:
    input_default();

    void ReceiveMessages(const zvmessage_list& messages) override;
};

// A lever that hardware levers pick up: each source moves it from where it stands, so a lever
// and a device that disagree meet at the end the device moves to. Toggle records throw it to the
// other end.
class input_lever : public input_continuous
{
    ZV_DECLARE_TYPE(input_lever)
public:
    input_lever();

    void ReceiveMessages(const zvmessage_list& messages) override;

    // The priority word of an absolute setting, which overrides every source for the pass.
    static constexpr uint32 kAbsolutePriority = 202;

    input_source_table source_table;

private:
    void PickUp(uint64 source_key, float64 v);
};
