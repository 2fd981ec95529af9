#pragma once
// auto_brake: the selector and controller of an automatic wheel brake. The crew selects a
// position; the description maps each position to a brake strength and an engagement delay. With
// the trigger true and enough ground speed a timer runs, and once it has passed the delay both
// brake outputs carry the strength until a pedal, a lost trigger, a cleared selection or a
// disengage message ends it. Two continuous states (trigger timer t, warning timer w) and two
// discrete states (engaged, warning level).
//
// Besides its own position message it listens for two fixed messages that disengage it while
// they are active (0x80): "AutobrakeDisengage" (the crew's disconnect button) and "AutobrakeFault"
// (a failure reported by another system).
#include "simulation/modelmanager/zvuniverse.h"

class auto_brake : public zvuniverse
{
    ZV_DECLARE_TYPE(auto_brake)
public:
    static constexpr float64 kTriggerThreshold = 0.5;

    auto_brake();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void GetDiscreteState(float64* z) override;
    void SetDiscreteState(const float64* z) override;
    void GetNextDiscreteState(float64* z) override;
    void Initialise() override;
    void Refresh() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    void DisengageVoluntary(float64);
    void DisengageInoluntary(float64);
    void Set(float64 value);
    void Toggle(float64 value);
    void Step(float64 value);
    void Reset(float64);
    void SetRejectedTakeoff(float64);

    float64 Output() const { return SelectedPosition; }
    float64 OutputStrength() const { return PositionIsRejectedTakeoff ? RejectedTakeoffPosition : SelectedPosition; }
    float64 OutputRejectedTakeOffArmed() const { return PositionIsRejectedTakeoff ? 1.0 : 0.0; }
    float64 OutputWarning() const { return warning_timer > 0.001 ? warning_level : 0.0; }
    float64 OutputLeft() const { return engaged ? strength : InputLeftBrake.Get(); }
    float64 OutputRight() const { return engaged ? strength : InputRightBrake.Get(); }
    float64 OutputDecelerating() const { return engaged ? 1.0 : 0.0; }

    // A pedal pressed past the threshold, or past the strength while engaged, takes over.
    bool PedalOverride() const;

    float64 WarningLong = 1e9;
    float64 WarningShort = 0.0;
    bool ResetPositionOnDisengage = false;
    bool StepToRejectedTakeoffPosition = true;
    float64 RejectedTakeoffPosition = -1.0;
    zvgetinput<float64> InputTrigger{0.0};
    zvstring InputPosition;
    float64 SelectedPosition = 0.0;
    bool PositionIsRejectedTakeoff = false;
    zvslist<zvvector3d> StrengthDelayMap;  // (position, strength, delay in s), ascending position
    zvgetinput<float64> InputLeftBrake{0.0};
    zvgetinput<float64> InputRightBrake{0.0};
    float64 ThresholdBrake = 1.1;
    zvgetinput<float64> InputGroundSpeed{0.0};
    zvgetinput<float64> InputGround{0.0};
    float64 ThresholdGroundSpeed = 0.0;

    bool engaged = false;
    float64 strength = 0.0;
    float64 delay = 0.0;
    float64 warning_level = 1.0;  // 1 short, 2 long
    float64 trigger_timer = 0.0;
    float64 warning_timer = 0.0;
    uint64 position_hash = 0;
    const uint64 disengage_hash;
    const uint64 fault_hash;

private:
    // Limits the selection to the map's range and takes strength and delay from its entry.
    void LookupEntry();
    bool Triggered() const { return InputTrigger.Get() > kTriggerThreshold; }
    bool FastEnough() const;
    // After the crew or a disengage message ended an engagement: the selection is cleared, or the
    // element disarmed until the next selection.
    void EndEngagement();
};
