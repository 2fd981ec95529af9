/*
 * Implements input_lever2, whose Value within Range is driven by control messages addressed under
 * the names in Input0 and Input1, one per side. Initialise hashes those names. Each
 * ReceiveMessages batch clears the per-side blocked flags, then routes each record by name and
 * flags to a step, a speed motion, a raw value or a direct set. Steps go through SideStep, which
 * stops at the inner end of the side's range. Raw values go through ApplyRawValue, which uses the
 * per-side state to synchronise, follow relatively, or catch up proportionally. Output0 and
 * Output1 report Value within each side's range, signed by that side's step size.
 */
#include "simulation/systems/message_levers.h"

#include "simulation/systems/control_message_record.h"
#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace
{
using zvsystem_element::kRunningValue;
using zvsystem_element::Limited;

constexpr float64 kEndTolerance = 0.0001;   // raw values this close to a range end count as there
constexpr float64 kSynchronise = 0.1;       // share of the side's range that counts as meeting
constexpr float64 kAnchorWindow = 0.04;     // raw movement since a step that still moves relatively
constexpr float64 kCatchUpThreshold = 0.001;

void RegisterLever2(zvtypeinfo& type)
{
    zvproperties<input_lever2>(type)
        .Variable("Value", &input_lever2::Value, kRunningValue)
        .Variable("Input0", &input_lever2::Input0)
        .Variable("Input1", &input_lever2::Input1)
        .Variable("Range", &input_lever2::Range)
        .Variable("Range0", &input_lever2::Range0)
        .Variable("Range1", &input_lever2::Range1)
        .Variable("StepSize0", &input_lever2::StepSize0)
        .Variable("StepSize1", &input_lever2::StepSize1)
        .Function<&input_lever2::Output>("Output")
        .Function<&input_lever2::Output0>("Output0")
        .Function<&input_lever2::Output1>("Output1")
        .Action<&input_lever2::Set>("Set")
        .Action<&input_lever2::Step>("Step")
        .Action<&input_lever2::Step0>("Step0")
        .Action<&input_lever2::Step1>("Step1");
}
}  // namespace

ZV_REGISTER_TYPE(input_lever2, zvuniverse, RegisterLever2)

void input_lever2::Initialise()
{
    sides[0].hash = Input0.Hash();
    sides[1].hash = Input1.Hash();
}

// With the defaults, Output1 is −1 times Value limited to [−1, 0]. A Value of −0.4 reads as 0.4,
// and any positive Value reads as 0.
float64 input_lever2::Output0() const { return (StepSize0 < 0.0 ? -1.0 : 1.0) * Limited(Value, Range0); }
float64 input_lever2::Output1() const { return (StepSize1 < 0.0 ? -1.0 : 1.0) * Limited(Value, Range1); }

void input_lever2::Set(float64 value) { Value = Limited(value, Range); }
void input_lever2::Step(float64 value) { Value = Limited(Value + value, Range); }

void input_lever2::Step0(float64 value)
{
    if (!sides[0].blocked)
        SideStep(0, value);
}

void input_lever2::Step1(float64 value)
{
    if (!sides[1].blocked)
        SideStep(1, value);
}

void input_lever2::SideStep(int side, float64 dx)
{
    if (side == 0)
    {
        // Side 0 moving down stops at Range0.x when it starts at or above it. With the defaults,
        // Value 0.05 and dx −0.1 land on 0, not −0.05; a Value already below lo moves on freely.
        const float64 lo = Range0.x;
        if (dx >= 0.0)
            Value = Limited(Value + dx, Range);
        else if (Value >= lo && Value + dx < lo)
            Value = Limited(lo, Range);
        else
            Value = Limited(Value + dx, Range);
        return;
    }
    // Mirror case for side 1: moving up stops at Range1.y.
    const float64 hi = Range1.y;
    if (dx <= 0.0)
        Value = Limited(Value + dx, Range);
    else if (Value <= hi && Value + dx > hi)
        Value = Limited(hi, Range);
    else
        Value = Limited(Value + dx, Range);
}

void input_lever2::DirectSet(int side, float64 x) { Value = Limited(Limited(x, SideRange(side)), Range); }

void input_lever2::ApplyRawValue(int side, float64 x)
{
    side_state& s = sides[side];
    const zvvector2d& range = SideRange(side);
    const float64 lo = range.x;
    const float64 hi = range.y;
    const float64& P = s.previous;

    // Until synchronised, raw values are only recorded. A value synchronises when it lies well
    // inside the side's range or close to Value. With Range0 [0, 1], m is 0.1, so any x in (0.1,
    // 0.9) or within 0.1 of Value qualifies. Even the value that synchronises does not move the
    // lever yet.
    if (!s.synchronised)
    {
        s.previous = x;
        const float64 m = kSynchronise * (hi - lo);
        s.synchronised = (lo + m < x && x < hi - m) || std::fabs(x - Value) < m;
        return;
    }
    // The raw value arriving at an end of the range takes the lever there.
    const bool end_catch = (x >= hi - kEndTolerance && P < hi - kEndTolerance) ||
                           (x <= lo + kEndTolerance && P > lo + kEndTolerance);
    // Once the raw value drifts more than kAnchorWindow from where the last step or set left it,
    // relative following ends.
    if (std::fabs(s.anchor - x) > kAnchorWindow)
        s.moved = false;
    if (s.moved)
    {
        if (end_catch)
            DirectSet(side, x);
        else if (!s.blocked)
            SideStep(side, x - P);
        s.previous = x;
        return;
    }
    // A jump larger than kCatchUpThreshold catches up proportionally. With range [0, 1], P 0.5, x
    // 0.6 and Value 0.2, the target is 1 and next = 0.2 + 0.8·0.1/0.4 = 0.4. A raw value within
    // the threshold of the target sends the lever straight to it.
    if (std::fabs(P - x) > kCatchUpThreshold)
    {
        // The lever covers the same share of its way to the range end as the raw value does.
        const float64 pc = Limited(P, range);
        const float64 xc = Limited(x, range);
        const float64 target = xc > pc ? hi : lo;
        float64 next = target;
        if (std::fabs(target - xc) >= kCatchUpThreshold)
            next = Value + (target - Value) * (xc - pc) / (target - xc);
        Value = Limited(Limited(next, range), Range);
        s.previous = x;
        return;
    }
    // For small changes, arriving at an end sets the lever directly. Otherwise changes above
    // kEndTolerance step relatively. Smaller ones leave previous unchanged, so they add up until
    // they pass the tolerance.
    if (end_catch)
    {
        DirectSet(side, x);
        s.previous = x;
    }
    else if (std::fabs(P - x) > kEndTolerance)
    {
        if (!s.blocked)
            SideStep(side, x - P);
        s.previous = x;
    }
}

void input_lever2::ReceiveMessages(const zvmessage_list& messages)
{
    using record = control_message_record;
    // Blocking lasts one batch. It is cleared here and set again by a prepared record of that
    // side, and it affects only the records after it.
    sides[0].blocked = false;
    sides[1].blocked = false;
    const uint64 names[] = {sides[0].hash, sides[1].hash};
    ForEachNamedMessage(messages, names, [this](const record& message) {
        const uint32 flags = message.header.flags;
        // Records flagged kFromElement are ignored.
        if (flags & record::kFromElement)
            return;
        int side = 0;
        if (message.header.hash == sides[0].hash)
            side = 0;
        else if (message.header.hash == sides[1].hash)
            side = 1;
        else
            return;
        side_state& s = sides[side];
        const float64 k = side == 0 ? StepSize0 : StepSize1;
        const float64 v = message.DoubleValue();
        // A step moves by StepSize times the value and sets the anchor to the last raw value, so
        // nearby raw changes then follow relatively.
        if (flags & record::kStep)
        {
            SideStep(side, k * v);
            s.anchor = s.previous;
            s.moved = true;
        }
        else if (flags & record::kSpeedMotion)
        {
            // Speed motion is scaled by fine_step: a value of 1 with StepSize0 1 moves the lever
            // 0.005.
            SideStep(side, s.fine_step * k * v);
            s.anchor = s.previous;
            s.moved = true;
        }
        else if (flags & record::kValue)
            ApplyRawValue(side, k * v);
        else if ((flags & record::kActive) && !(flags & record::kPrepared))
        {
            DirectSet(side, k * v);
            s.anchor = s.previous;
            s.moved = true;
        }
        if (flags & record::kPrepared)
            s.blocked = true;
    });
}
