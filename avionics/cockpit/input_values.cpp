/*
 * Value input elements that move one number, Value, in response to control records and to actions
 * of other elements. Each type registers its settings and actions, and each derived type reads,
 * once per message pass, the records that match the Input hash set in Initialise, then moves Value
 * by its own Set, Step and Toggle rules. Value is the element's only discrete state. The discrete
 * and momentary types fire EventsUp or EventsDown after a move, and input_switch fires edge events
 * and publishes Value each output pass. input_discrete_momentary also has a continuous timer,
 * release_time, which the solver counts down and DetectEvents checks.
 */
#include "avionics/cockpit/input_values.h"

#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/zvsystem_element.h"

#include <cmath>

namespace
{
using record = control_message_record;
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

// Tolerance for comparing positions: a Toggle match, the top-position test, the Cycled bounds, and
// the momentary timer reaching zero.
constexpr float64 kPositionTolerance = 1e-6;
constexpr float64 kSpringDelay = 0.2;   // seconds at the top position before it falls back
constexpr float64 kActiveHold = 0.05;   // seconds an "active" record keeps it there

// x below Range.x gives Range.x, else at most Range.y; NaN stays NaN for the caller to refuse.
float64 Clamped(float64 x, const zvvector2d& range)
{
    if (x < range.x)
        return range.x;
    return range.y < x ? range.y : x;
}

// A change of more than half a position up or down.
void FireStepEvents(float64 value, float64 old, zvevent_list& up, zvevent_list& down)
{
    // For example, old 1 and new 2 fires up, and old 2 and new 1 fires down. A change of exactly
    // 0.5, or no change, fires nothing.
    if (value - old > 0.5)
        zvfire_event_list(up, 1.0);
    else if (value - old < -0.5)
        zvfire_event_list(down, 1.0);
}

void RegisterInputValue(zvtypeinfo& type)
{
    zvproperties<input_value>(type)
        .Variable("InputEnable", &input_value::InputEnable)
        .Variable("Input", &input_value::Input)
        .Variable("Value", &input_value::Value, kRunningValue)
        .Function<&input_value::Output>("Output");
}

void RegisterBinary(zvtypeinfo& type)
{
    zvproperties<input_binary>(type)
        .Action<&input_binary::Set>("Set")
        .Action<&input_binary::Reset>("Reset")
        .Action<&input_binary::Toggle>("Toggle")
        .Action<&input_binary::Step>("Step");
}

void RegisterCyclic(zvtypeinfo& type)
{
    zvproperties<input_cyclic>(type)
        .Variable("Range", &input_cyclic::Range)
        .Variable("StepSize", &input_cyclic::StepSize)
        .Action<&input_cyclic::Set>("Set")
        .Action<&input_cyclic::Reset>("Reset")
        .Action<&input_cyclic::Step>("Step");
}

void RegisterDiscrete(zvtypeinfo& type)
{
    zvproperties<input_discrete>(type)
        .Variable("Range", &input_discrete::Range)
        .Variable("Toggle", &input_discrete::Toggle)
        .Action<&input_discrete::Set>("Set")
        .Action<&input_discrete::Reset>("Reset")
        .Action<&input_discrete::Step>("Step");
    type.AddInputList("EventsUp", zvoffset_of(&input_discrete::EventsUp), 0);
    type.AddInputList("EventsDown", zvoffset_of(&input_discrete::EventsDown), 0);
}

void RegisterDiscreteCyclic(zvtypeinfo& type)
{
    zvproperties<input_discrete_cyclic>(type)
        .Variable("Range", &input_discrete_cyclic::Range)
        .Variable("Toggle", &input_discrete_cyclic::Toggle)
        .Action<&input_discrete_cyclic::Set>("Set")
        .Action<&input_discrete_cyclic::Reset>("Reset")
        .Action<&input_discrete_cyclic::Step>("Step");
}

void RegisterDiscreteMomentary(zvtypeinfo& type)
{
    zvproperties<input_discrete_momentary>(type)
        .Variable("Range", &input_discrete_momentary::Range)
        .Action<&input_discrete_momentary::Set>("Set")
        .Action<&input_discrete_momentary::Reset>("Reset")
        .Action<&input_discrete_momentary::Step>("Step");
    type.AddInputList("EventsUp", zvoffset_of(&input_discrete_momentary::EventsUp), 0);
    type.AddInputList("EventsDown", zvoffset_of(&input_discrete_momentary::EventsDown), 0);
}

void RegisterSwitch(zvtypeinfo& type)
{
    type.AddInputList("Events", zvoffset_of(&input_switch::Events), 0);
    type.AddInputList("EventsRelease", zvoffset_of(&input_switch::EventsRelease), 0);
    zvproperties<input_switch>(type)
        .Action<&input_switch::Set>("Set")
        .Action<&input_switch::Reset>("Reset")
        .Action<&input_switch::Toggle>("Toggle")
        .Action<&input_switch::Step>("Step");
}
}  // namespace

ZV_REGISTER_TYPE(input_value, zvuniverse, RegisterInputValue)
ZV_REGISTER_TYPE(input_binary, input_value, RegisterBinary)
ZV_REGISTER_TYPE(input_cyclic, input_value, RegisterCyclic)
ZV_REGISTER_TYPE(input_discrete, input_value, RegisterDiscrete)
ZV_REGISTER_TYPE(input_discrete_cyclic, input_value, RegisterDiscreteCyclic)
ZV_REGISTER_TYPE(input_discrete_momentary, input_value, RegisterDiscreteMomentary)
ZV_REGISTER_TYPE(input_switch, input_value, RegisterSwitch)

uint32 InputOutputId(const zvuniverse& element, zvmodelmanager& manager)
{
    // The id is looked up by name, so an element named "Gear" publishes under "Gear.Output".
    return manager.GetMessageId(element.Name + zvstring(".Output"));
}

// ---- input_value ----

input_value::input_value() : zvuniverse(1, 0, 1) {}

void input_value::GetDiscreteState(float64* z) { z[0] = Value; }
void input_value::SetDiscreteState(const float64* z) { Value = z[0]; }
void input_value::GetNextDiscreteState(float64* z) { z[0] = Value; }
// The hash is computed once from the Input name and is passed to ForEachInputRecord on every
// message pass.
void input_value::Initialise() { input_hash = Input.Hash(); }

// ---- input_binary ----

void input_binary::Step(float64 x)
{
    // Steps with a size of 0.5 or less leave Value as it is. Stepping past either end stays at
    // that end instead of wrapping round.
    if (x > 0.5)
        Value = 1.0;
    else if (x < -0.5)
        Value = 0.0;
}

void input_binary::ReceiveMessages(const zvmessage_list& messages)
{
    if (!Enabled())
        return;
    // Flags are tested in order (toggle, then step, then value), and only the first match acts on
    // a record.
    ForEachInputRecord(messages, input_hash, [this](const record& message) {
        const uint32 flags = message.header.flags;
        const float64 v = message.DoubleValue();
        if (flags & record::kToggle)
            Toggle(v);
        else if (flags & record::kStep)
            Step(v);
        else if (flags & record::kValue)
        {
            // A device switches it only on its own crossing; a cockpit control sets it outright.
            input_source_entry* source = FindInputSource(source_table, message.header.source_key);
            // The table keys each source by source_key and keeps its last value. A source that
            // sends 0 and then 1 switches Value on, while repeated 1s switch nothing again, so
            // other records can move Value in between.
            if (source)
            {
                if (v > 0.5 && source->last_value < 0.5)
                    Value = 1.0;
                else if (v < 0.5 && source->last_value > 0.5)
                    Value = 0.0;
                source->last_value = v;
            }
            // This runs after the crossing test, so a control's plain threshold decides the final
            // Value.
            if (flags & record::kFromControl)
                Set(v);
            // A source's first record only stores its value; it switches nothing unless it comes
            // from a control.
            if (!source)
                source_table.Append({message.header.source_key, v, 0.0});
        }
    });
}

// ---- input_cyclic ----

float64 input_cyclic::Wrapped(float64 x) const { return zvmath::Wrap(x, Range.x, Range.y); }

// A value that wraps to no number (NaN or an infinity in) would stick for good: it is refused.
void input_cyclic::Store(float64 next)
{
    if (!std::isnan(next))
        Value = next;
}

void input_cyclic::ReceiveMessages(const zvmessage_list& messages)
{
    if (!Enabled())
        return;
    ForEachInputRecord(messages, input_hash, [this](const record& message) {
        const float64 v = message.DoubleValue();
        // With Range 0 to 360, StepSize 10 and Value 355, a step of 1 gives 365, which wraps into
        // Range as 5.
        if (message.header.flags & record::kValue)
            Store(Wrapped(v));
        else if (message.header.flags & record::kStep)
            Store(Wrapped(v * StepSize + Value));
    });
}

// ---- input_discrete ----

void input_discrete::Move(float64 next)
{
    if (std::isnan(next))
        return;
    // Clamped passes NaN through, so Move refuses it here; no event fires and Value stays.
    const float64 old = Value;
    Value = next;
    FireStepEvents(Value, old, EventsUp, EventsDown);
}

void input_discrete::Set(float64 x)
{
    // With Toggle on and Value 2, Set(2) gives 0. This path returns before FireStepEvents, so no
    // event fires.
    if (Toggle && std::fabs(Value - x) < kPositionTolerance)
    {
        Value = 0.0;
        return;
    }
    Move(Clamped(x, Range));
}

// 0 even when Range excludes it.
void input_discrete::Reset(float64)
{
    const float64 old = Value;
    Value = 0.0;
    FireStepEvents(Value, old, EventsUp, EventsDown);
}

// With Range 0 to 3 and Value 3, Step(1) clamps back to 3 and fires nothing.
void input_discrete::Step(float64 x) { Move(Clamped(Value + x, Range)); }

void input_discrete::ReceiveMessages(const zvmessage_list& messages)
{
    if (!Enabled())
        return;
    ForEachInputRecord(messages, input_hash, [this](const record& message) {
        const float64 v = message.DoubleValue();
        if (message.header.flags & record::kValue)
            Set(v);
        else if (message.header.flags & record::kStep)
            Step(v);
    });
}

// ---- input_discrete_cyclic ----

float64 input_discrete_cyclic::Cycled(float64 x) const
{
    // The value jumps to the opposite end rather than wrapping by whole periods. With Range 0 to
    // 4, both 3 + 2 and 4 + 1 give 0, and 0 - 1 gives 4.
    if (x > Range.y + kPositionTolerance)
        return Range.x;
    if (x < Range.x - kPositionTolerance)
        return Range.y;
    return x;
}

void input_discrete_cyclic::Set(float64 x)
{
    // A NaN x fails the fabs test, because comparisons with NaN are false, and is then refused by
    // the isnan check.
    if (Toggle && std::fabs(Value - x) < kPositionTolerance)
        Value = 0.0;
    else if (!std::isnan(x))
        Value = Cycled(x);
}

void input_discrete_cyclic::Step(float64 x)
{
    // Every comparison in Cycled is false for NaN, so NaN comes back unchanged and is refused
    // here.
    const float64 next = Cycled(Value + x);
    if (!std::isnan(next))
        Value = next;
}

void input_discrete_cyclic::ReceiveMessages(const zvmessage_list& messages)
{
    if (!Enabled())
        return;
    ForEachInputRecord(messages, input_hash, [this](const record& message) {
        const float64 v = message.DoubleValue();
        if (message.header.flags & record::kValue)
            Set(v);
        else if (message.header.flags & record::kStep)
            Step(v);
    });
}

// ---- input_discrete_momentary ----

input_discrete_momentary::input_discrete_momentary() { ny = 1; }

// release_time is the one continuous state and is described as a plain state.
int32 input_discrete_momentary::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void input_discrete_momentary::GetContinuousState(float64* y) { y[0] = release_time; }
void input_discrete_momentary::SetContinuousState(float64, const float64* y) { release_time = y[0]; }

void input_discrete_momentary::GetDerivatives(float64, const float64*, float64* derivatives)
{
    // The timer falls by one per second of simulation time: kSpringDelay runs out 0.2 s after it
    // is armed, and the timer goes on below zero.
    derivatives[0] = -1.0;
}

// Arms the spring whenever the value lands on the top position.
void input_discrete_momentary::Move(float64 next)
{
    if (std::isnan(next))
        return;
    const float64 old = Value;
    Value = next;
    // Every landing on the top position re-arms the timer, including a repeated Set of the top
    // position, so a control that keeps sending it holds the top.
    if (Value > Range.y - kPositionTolerance)
        release_time = kSpringDelay;
    FireStepEvents(Value, old, EventsUp, EventsDown);
}

void input_discrete_momentary::Set(float64 x) { Move(Clamped(x, Range)); }

void input_discrete_momentary::Reset(float64)
{
    const float64 old = Value;
    Value = 0.0;
    FireStepEvents(Value, old, EventsUp, EventsDown);
}

void input_discrete_momentary::Step(float64 x) { Move(Clamped(Value + x, Range)); }

void input_discrete_momentary::DetectEvents()
{
    // The timer must have run out while Value is still at the top. For example, with Range 0 to 2
    // and Value 2, Value drops to 1 and EventsDown fires.
    if (!(release_time < kPositionTolerance && Value > Range.y - kPositionTolerance))
        return;
    const float64 old = Value;
    const float64 back = Value - 1.0;
    // The position one below the top is clamped into Range.
    Value = back < Range.x ? Range.x : (Range.y < back ? Range.y : back);
    // A range narrower than one position is still at the top: wait once more.
    if (Value > Range.y - kPositionTolerance)
        release_time = kSpringDelay;
    FireStepEvents(Value, old, EventsUp, EventsDown);
}

void input_discrete_momentary::ReceiveMessages(const zvmessage_list& messages)
{
    if (!Enabled())
        return;
    ForEachInputRecord(messages, input_hash, [this](const record& message) {
        const uint32 flags = message.header.flags;
        const float64 v = message.DoubleValue();
        // This is tested apart from the value and step flags. An active-only record holds the
        // position for 0.05 s, but a record that also sets the top position re-arms the full 0.2 s
        // through Move.
        if (flags & record::kActive)
            release_time = kActiveHold;
        if (flags & record::kValue)
            Set(v);
        else if (flags & record::kStep)
            Step(v);
    });
}

// ---- input_switch ----

// Every change is followed by the edge events from the value before it; exactly one half on
// either side fires nothing.
void input_switch::Change(float64 next)
{
    // Only a crossing of one half fires: Set(1) when Value is already 1 fires nothing.
    const float64 old = Value;
    Value = next;
    if (Value > 0.5 && old < 0.5)
        zvfire_event_list(Events, 1.0);
    else if (old > 0.5 && Value < 0.5)
        zvfire_event_list(EventsRelease, 1.0);
}

void input_switch::Step(float64 x)
{
    if (x > 0.5)
        Change(1.0);
    else if (x < -0.5)
        Change(0.0);
}

void input_switch::ReceiveMessages(const zvmessage_list& messages)
{
    ForEachInputRecord(messages, input_hash, [this](const record& message) {
        const uint32 flags = message.header.flags;
        const float64 v = message.DoubleValue();
        if (flags & record::kToggle)
            Toggle(v);
        else if (flags & record::kStep)
            Step(v);
        else if (flags & record::kValue)
        {
            input_source_entry* source = FindInputSource(source_table, message.header.source_key);
            if (source)
            {
                // The last value is read before it is overwritten, so the crossing compares
                // against this source's previous record.
                const float64 last = source->last_value;
                source->last_value = v;
                if (v > 0.5 && last < 0.5)
                    Change(1.0);
                else if (v < 0.5 && last > 0.5)
                    Change(0.0);
            }
            // If the crossing has already switched Value, Change finds no further crossing here
            // and fires nothing. A control going from 0 to 1 therefore fires Events once.
            if (flags & record::kFromControl)
                Set(v);
            if (!source)
                source_table.Append({message.header.source_key, v, 0.0});
        }
    });
}

void input_switch::RegisterOutputs(zvmodelmanager& manager) { output_id = InputOutputId(*this, manager); }

// Value is sent under the id from RegisterOutputs; until that has run, output_id is still 0.
void input_switch::WriteOutputs(zvmessagepump& pump) { pump.SendDouble(output_id, Value); }
