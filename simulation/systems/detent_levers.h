#pragma once
// Levers with detents: a lever that follows a position command into the nearest detent at a
// limited rate, and a lever set directly by control messages. Both deliver the value of the detent
// they rest in, and a blend of the two neighbours' values in the gap between them.
#include "simulation/modelmanager/zvuniverse.h"

// One detent of a lever's Map, held by value in the list.
class detent : public zvuniverse
{
    ZV_DECLARE_TYPE(detent)
public:
    detent() = default;
    // The list moves its detents when it grows: settings copied, event lists taken over.
    detent(detent&& other) noexcept;

    float64 NominalX = 0.0;
    float64 SnapMinimumX = 0.0;
    float64 SnapMaximumX = 1.0;
    float64 Value = 0.0;
    zvevent_list Events;         // the lever came to rest in this detent
    zvevent_list EventsRelease;  // the lever moved out of it
};

namespace detent_rules
{
// Touching snap ranges are widened by this much on both sides of the lower detent, so that a
// position on the shared edge is inside a detent whichever way rounding goes.
constexpr float64 kTouchWidening = 4.440892098500626e-16;

void WidenTouchingRanges(zvslist<detent>& map, int64 n);
}  // namespace detent_rules

// A lever driven by a position command; its position (the one state) lags the snapped command.
class detent_lever : public zvuniverse
{
    ZV_DECLARE_TYPE(detent_lever)
public:
    detent_lever();

    int32 GetStateDescriptors(uint32* words) override;
    void GetContinuousState(float64* y) override;
    void SetContinuousState(float64 time, const float64* y) override;
    void Update(float64 time) override;
    void GetDerivatives(float64 time, const float64* y, float64* derivatives) override;
    void DetectEvents() override;
    void Initialise() override;
    void Refresh() override;

    float64 Output() const { return output_value; }
    float64 OutputLever() const { return lever_position; }
    float64 OutputDetent() const { return float64(detent_index); }

    // The command snapped into a detent; gaps pass it through.
    float64 Snap(float64 x) const;
    // The value at lever position x; sets the detent index (kept in a gap) and the fractional position.
    float64 LookUp(float64 x);

    zvgetinput<float64> Input{0.0};
    float64 Speed = 5.0;  // 1e-3 to 1e6 (the rate divides by it); outside or NaN: an error line, 5
    zvevent_list EventsDetentActivated;
    zvslist<detent> Map;

    int64 detent_count = 0;
    float64 target_position = 0.0;
    float64 lever_position = 0.0;
    float64 output_value = 0.0;
    int32 detent_index = -1;
    float64 fractional_position = 0.0;
};

// A lever set by control messages named Input: set by value (with tracking), or stepped.
class input_detent_lever : public zvuniverse
{
    ZV_DECLARE_TYPE(input_detent_lever)
public:
    input_detent_lever();

    void DetectEvents() override;
    void Initialise() override;
    void Refresh() override;
    void ReceiveMessages(const zvmessage_list& messages) override;

    float64 Output() const { return output_value; }
    float64 OutputLever() const { return snapped_value; }
    float64 OutputDetent() const { return float64(detent_index); }

    // As the driven lever's rule, except that the end detents never snap.
    float64 Snap(float64 x) const;
    // The value at x; the detent index is -1 in a gap.
    float64 LookUp(float64 x);
    // A new raw value x from a "value" message.
    void SetByValue(float64 x);

    zvstring Input;
    float64 Value = 0.0;
    zvevent_list EventsNewDetent;
    zvevent_list Events;
    zvslist<detent> Map;

    uint64 input_hash = 0;
    bool tracking = true;
    float64 previous_raw = 0.0;
    int64 detent_count = 0;
    float64 snapped_value = 0.0;
    float64 output_value = 0.0;
    int32 detent_index = -1;
    int32 notified_index = -1;
    float64 fractional_position = 0.0;
};
