/*
 * Registers the three continuous inputs with one shared property list and implements how each one
 * turns the records sent under Input into a value. Each message pass, ReceiveMessages sorts the
 * records by flag into a per-pass rate, a speed motion, an active sum, absolute values and steps.
 * Between passes the state vector is integrated from GetDerivatives; it holds Value, deflection,
 * its rate, the start direction and, for input_control, a hold offset. There, motion_rate drives
 * Value and the active sum drives the damped deflection. ProjectState clamps Value, and Output
 * adds the parts and clamps again.
 */
#include "avionics/cockpit/input_controls.h"

#include "simulation/systems/zvsystem_element.h"

#include <algorithm>
#include <cmath>

namespace
{
using record = control_message_record;
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

constexpr int32 kHoldPasses = 4;           // passes a plain record holds its offset
constexpr float64 kHoldDecay = 2.0;        // 1/s once the hold ends
constexpr float64 kPickupTolerance = 0.02; // a source this close to its reference moves one to one
constexpr float64 kPickupFloor = 0.01;     // smallest remaining device travel the scaling divides by

// The same eleven properties for the three types; the members live in the shared base.
template <typename C>
void RegisterContinuous(zvtypeinfo& type)
{
    using base = input_continuous;
    // Output and the actions are taken from C, so input_control registers its own Output, which
    // adds hold_offset.
    zvproperties<C>(type)
        .template Variable<zvgetinput<float64>>("InputEnable", &base::InputEnable)
        .template Variable<zvstring>("Input", &base::Input)
        .template Function<&C::Output>("Output")
        .template Variable<uint32>("Positions", &base::Positions)
        .template Variable<float64>("Value", &base::Value, kRunningValue)
        .template Variable<zvvector2d>("Range", &base::Range)
        .template Variable<float64>("Speed", &base::Speed)
        .template Variable<float64>("StepSize", &base::StepSize)
        .template Action<&C::Set>("Set")
        .template Action<&C::Reset>("Reset")
        .template Action<&C::Step>("Step");
}
}  // namespace

ZV_REGISTER_TYPE(input_control, zvuniverse, RegisterContinuous<input_control>)
ZV_REGISTER_TYPE(input_default, zvuniverse, RegisterContinuous<input_default>)
ZV_REGISTER_TYPE(input_lever, zvuniverse, RegisterContinuous<input_lever>)

// ---- input_continuous ----

input_continuous::input_continuous(int32 state_count) : zvuniverse(1, state_count, 0) {}

float64 input_continuous::Clamped(float64 x) const
{
    if (x < Range.x)
        return Range.x;
    return Range.y < x ? Range.y : x;
}

int32 input_continuous::GetStateDescriptors(uint32* words)
{
    for (int32 i = 0; i < ny; ++i)
        words[i] = kPlainState;
    return ny;
}

// The slot order must match SetContinuousState and the derivative indices; input_control appends
// hold_offset as slot 4.
void input_continuous::GetContinuousState(float64* y)
{
    y[0] = Value;
    y[1] = deflection;
    y[2] = deflection_rate;
    y[3] = active_direction;
}

void input_continuous::SetContinuousState(float64, const float64* y)
{
    Value = y[0];
    deflection = y[1];
    deflection_rate = y[2];
    active_direction = y[3];
}

void input_continuous::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // While a press is held the deflection follows it at 2 rad/s, on release it returns at 4 rad/s;
    // critically damped both ways. A press shorter than one pass still counts through the decaying
    // start direction.
    float64 target = 0.0;
    // An active sum above 0.1 in size is the target itself, so two held records of 1 aim at 2;
    // otherwise the decaying start direction gives ±1.
    if (std::fabs(active_sum) > 0.1)
        target = active_sum;
    else if (active_direction > 0.001)
        target = 1.0;
    else if (active_direction < -0.001)
        target = -1.0;
    const bool held = std::fabs(target) > 0.5;
    const float64 k = held ? 4.0 : 16.0;
    const float64 c = held ? 4.0 : 8.0;
    derivatives[0] = motion_rate;
    derivatives[1] = deflection_rate;
    derivatives[2] = target * k - deflection_rate * c - deflection * k;
    // The decay is capped at 10 per second: from 1 the start direction falls linearly to 0.2 in
    // 0.08 s, then exponentially at rate 50, passing 0.001 about 0.11 s later.
    derivatives[3] = std::clamp(-50.0 * active_direction, -10.0, 10.0);
}

void input_continuous::Initialise()
{
    input_hash = Input.Hash();
    // Detents override a configured StepSize: Range 0 to 1 with 5 positions gives 0.25.
    if (Positions > 1)
        StepSize = (Range.y - Range.x) / (float64(Positions) - 1.0);
}

void input_continuous::ProjectState() { Value = Clamped(Value); }

void input_continuous::ApplyActive(float64 v, float64& sum)
{
    sum += v;
    // Compared with the previous pass's active_sum, not the running sum, so a press held across
    // passes keeps its first direction; only a fresh press or a reversal restarts it.
    if ((v > 0.5 && active_sum < 0.1) || (v < -0.5 && active_sum > -0.1))
        active_direction = v;
}

// ---- input_control ----

input_control::input_control() : input_continuous(5) {}

void input_control::GetContinuousState(float64* y)
{
    input_continuous::GetContinuousState(y);
    y[4] = hold_offset;
}

void input_control::SetContinuousState(float64 time, const float64* y)
{
    input_continuous::SetContinuousState(time, y);
    hold_offset = y[4];
}

void input_control::GetDerivatives(float64 time, const float64* y, float64* derivatives)
{
    input_continuous::GetDerivatives(time, y, derivatives);
    // Fixed while hold_passes counts down, then decaying with a 0.5 s time constant.
    derivatives[4] = hold_passes == 0 ? -kHoldDecay * hold_offset : 0.0;
}

void input_control::ReceiveMessages(const zvmessage_list& messages)
{
    // Counted down before the walk: a plain record setting 4 keeps the offset over that pass and
    // the next three, and the decay starts in the fourth pass after it.
    if (hold_passes > 0)
        --hold_passes;
    rate_input = 0.0;
    motion_rate = 0.0;
    // When disabled, the per-pass rates and the active sum clear, but hold_passes still counts
    // down.
    if (!Enabled())
    {
        active_sum = 0.0;
        return;
    }
    float64 sum = 0.0;
    uint32 best = 0;
    ForEachInputRecord(messages, input_hash, [&](const record& message) {
        const uint32 flags = message.header.flags;
        const float64 v = message.DoubleValue();
        // The first matching flag decides, so a record flagged both active and value counts only
        // as active; rate records of one pass add up here, whereas the other two types keep the
        // last one.
        if (flags & record::kActive)
            ApplyActive(v, sum);
        else if (flags & record::kRate)
            rate_input += v;
        else if (flags & record::kSpeedMotion)
            motion_rate += v * Speed;
        else if (flags & record::kValue)
        {
            // The highest priority wins; among equals the later record.
            if (message.header.priority >= best)
            {
                // Because best starts at 0 and the test is >=, priority 0 records still apply;
                // Value is set unclamped.
                Value = v;
                best = message.header.priority;
            }
        }
        else if (Positions > 1)
            Value = Clamped(Value + v * StepSize);
        else
        {
            // The offset is clamped to Range as a value of its own: with Range 0 to 1, records of
            // 0.7 and 0.6 leave 1.
            hold_offset = Clamped(hold_offset + v);
            hold_passes = kHoldPasses;
        }
    });
    active_sum = sum;
}

// ---- input_default ----

input_default::input_default() : input_continuous(4) {}

void input_default::ReceiveMessages(const zvmessage_list& messages)
{
    rate_input = 0.0;
    motion_rate = 0.0;
    if (!Enabled())
    {
        active_sum = 0.0;
        return;
    }
    float64 sum = 0.0;
    uint32 best = 0;
    ForEachInputRecord(messages, input_hash, [&](const record& message) {
        const uint32 flags = message.header.flags;
        const float64 v = message.DoubleValue();
        // Same flag order as input_control, but a later rate record replaces an earlier one.
        if (flags & record::kActive)
            ApplyActive(v, sum);
        else if (flags & record::kRate)
            rate_input = v;
        else if (flags & record::kSpeedMotion)
            motion_rate += v * Speed;
        else if (flags & record::kValue)
        {
            if (message.header.priority < best)
                return;
            best = message.header.priority;
            Value = v;
            if (Positions > 1)
            {
                // Nearest detent, unclamped; an empty range has only the one.
                const float64 span = Range.y - Range.x;
                // With Range 0 to 1 and 5 positions: 0.6 gives 2.9, truncated to 2, so 0.5; 0.63
                // gives 3.02, so 0.75; 1.2 gives 5.3, so 1.25, which ProjectState then clamps.
                const float64 gaps = float64(Positions) - 1.0;
                if (span == 0.0)
                    Value = Range.x;
                else
                    Value = Range.x + span / gaps * std::trunc((v - Range.x) / span * gaps + 0.5);
            }
        }
        else if (Positions > 1)
            Value = Clamped(Value + v * StepSize);
        else
            Value = Clamped(Value + v);
    });
    active_sum = sum;
}

// ---- input_lever ----

input_lever::input_lever() : input_continuous(4) {}

void input_lever::PickUp(uint64 source_key, float64 v)
{
    // The first record of a new source only registers it, with reference and last value both v,
    // and leaves the lever where it is.
    input_source_entry* source = FindInputSource(source_table, source_key);
    if (!source)
    {
        source_table.Append({source_key, v, v});
        return;
    }
    const float64 d = v - source->last_value;
    // Within 0.02 of its reference the source moves the lever one to one. Otherwise the move is
    // scaled: with Value 0.5, a device going from 0.6 to 0.7 gives 0.5 + 0.1 × 0.5 / 0.3 ≈ 0.667,
    // and one going from 0.4 to 0.3 gives ≈ 0.333.
    if (std::fabs(v - source->reference_value) < kPickupTolerance)
        Value += d;
    else
    {
        // A source that moves away on its own re-anchors the other sources where they stand.
        for (input_source_entry& other : source_table)
            if (&other != source)
                other.reference_value = other.last_value;
        // The lever covers its remaining travel (ends taken as 0 and 1) in the proportion the
        // device covers its own.
        if (d > 0.0)
            Value = Clamped(Value + d * (1.0 - Value) / std::max(1.0 - v, kPickupFloor));
        else
            Value = Clamped(Value + d * Value / std::max(v, kPickupFloor));
    }
    source->last_value = v;
}

void input_lever::ReceiveMessages(const zvmessage_list& messages)
{
    // Disabled, the last pass's rates stay: a motion in progress goes on.
    if (!Enabled())
        return;
    rate_input = 0.0;
    motion_rate = 0.0;
    float64 sum = 0.0;
    // Once set, later source values in the pass are ignored; earlier ones have already moved the
    // lever.
    bool absolute = false;
    ForEachInputRecord(messages, input_hash, [&](const record& message) {
        const uint32 flags = message.header.flags;
        const float64 v = message.DoubleValue();
        // Records with none of these flags do nothing. A toggle on Range 0 to 1 sends a Value of
        // 0.5 or below to 1 and anything above to 0.
        if (flags & record::kActive)
            ApplyActive(v, sum);
        else if (flags & record::kToggle)
            Value = Value <= (Range.x + Range.y) / 2.0 ? Range.y : Range.x;
        else if (flags & record::kRate)
            rate_input = v;
        else if (flags & record::kSpeedMotion)
            motion_rate += v * Speed;
        else if (flags & record::kValue)
        {
            // Clamped and kept out of the source table, so a device's next record still measures
            // its travel from its own last value.
            if (message.header.priority == kAbsolutePriority)
            {
                Value = Clamped(v);
                absolute = true;
            }
            else if (!absolute)
                PickUp(message.header.source_key, v);
        }
        else if (flags & record::kStep)
        {
            // Every source is re-anchored where it stands, as when one source moves on its own.
            for (input_source_entry& source : source_table)
                source.reference_value = source.last_value;
            Value = Clamped(Value + (Positions > 1 ? v * StepSize : v));
        }
    });
    active_sum = sum;
}
