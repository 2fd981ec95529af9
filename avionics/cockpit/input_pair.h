#pragma once
// The value pair of a control head: an active value in use and a standby value being prepared,
// swapped on request. The standby value is tuned in large and small steps (the small knob changes
// the fraction without carrying into the whole part) or entered digit by digit behind a cursor.
// With manual mode off, Output is an external value (an automatic tuning source, say).
#include "avionics/cockpit/input_element.h"

class input_pair : public zvuniverse
{
    ZV_DECLARE_TYPE(input_pair)
public:
    input_pair();

    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void Initialise() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    float64 Output() const { return Manual > 0.5 ? Active : InputExternal.Get(); }
    float64 OutputStandby() const { return Standby; }
    float64 OutputCursor() const { return float64(cursor); }
    float64 OutputManual() const { return Manual; }

    void Set(float64 x);
    void Reset(float64);
    void Step(float64 x) { Tune(Active, x, true); }
    void SetStandby(float64 x) { Standby = Clamped(x); }
    void ResetStandby(float64) { Standby = 0.0; }
    void StepStandby(float64 x) { Tune(Standby, x, false); }
    void Swap(float64);
    void SetDigit(float64 x);
    void StepDigit(float64 x);
    void ClearDigit(float64);
    void StepCursor(float64 x);
    void SetManual(float64 x) { Manual = x > 0.5 ? 1.0 : 0.0; }

    // Digit entry runs from 10^(kFirstDigit - 1) down to 10^kLastDigit; StepDigit moves digits
    // up to 10^kLastStepDigit.
    static constexpr int32 kFirstDigit = 9;
    static constexpr int32 kLastDigit = 3;
    static constexpr int32 kLastStepDigit = 6;
    static constexpr int32 kNoEntry = -1;

    zvgetinput<float64> InputEnable{1.0};  // unlinked: enabled
    zvgetinput<float64> InputExternal;     // unlinked: reads 0.0 and says so
    zvstring Input;
    uint64 input_hash = 0;
    zvstring InputSwap;
    uint64 swap_hash = 0;
    float64 Active = 0.0;
    float64 Standby = 0.0;
    float64 Manual = 1.0;
    uint32 Positions = 2;
    zvvector2d Range{0.0, 1.0};
    float64 step = 1.0;       // small step, from Range and Positions
    float64 StepLarge = 1.0;  // large step in small steps
    int32 cursor = kNoEntry;

private:
    float64 Clamped(float64 x) const;
    // A small or large tuning step on value; the active value's large units are centred on the grid.
    void Tune(float64& value, float64 x, bool centred);
};
