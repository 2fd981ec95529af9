/*
 * Implements the event elements. Most are stateless Trigger actions that pass, scale, gate, route
 * or swap a value into their event lists. The edge detector and the sound element keep a discrete
 * state, and the pulse keeps a continuous timer. The edge element samples its input as its next
 * discrete state, and in DetectEvents it compares the stored previous value with the input read
 * afresh. input_event takes the control messages that match the hash of its Input, stored by
 * Initialise, and fires one of its three lists according to the message's flags.
 */
#include "simulation/systems/event_elements.h"

#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/control_message_record.h"
#include "simulation/systems/zvsystem_element.h"

namespace
{
using zvsystem_element::kPlainState;
using zvsystem_element::kRunningValue;

void RegisterDemultiplexer(zvtypeinfo& type)
{
    zvproperties<event_demultiplexer>(type)
        .EventList("Events", &event_demultiplexer::Events)
        .Variable("InputSelect", &event_demultiplexer::InputSelect)
        .Action<&event_demultiplexer::Trigger>("Trigger");
}

void RegisterEdge(zvtypeinfo& type)
{
    zvproperties<event_edge>(type)
        .Variable("Threshold", &event_edge::Threshold)
        .Variable("Rising", &event_edge::Rising)
        .Variable("Falling", &event_edge::Falling)
        .Variable("Input", &event_edge::Input)
        .EventList("Events", &event_edge::Events)
        .Variable("Value", &event_edge::Value, kRunningValue);
}

void RegisterEnable(zvtypeinfo& type)
{
    zvproperties<event_enable>(type)
        .EventList("Events", &event_enable::Events)
        .Variable("InputEnable", &event_enable::InputEnable)
        .Action<&event_enable::Trigger>("Trigger");
}

void RegisterLinear(zvtypeinfo& type)
{
    zvproperties<event_linear>(type)
        .Variable("Scaling", &event_linear::Scaling)
        .Variable("Offset", &event_linear::Offset)
        .EventList("Events", &event_linear::Events)
        .Action<&event_linear::Trigger>("Trigger");
}

void RegisterPulse(zvtypeinfo& type)
{
    zvproperties<event_pulse>(type)
        .Variable("Duration", &event_pulse::Duration)
        .Action<&event_pulse::Trigger>("Trigger")
        .Function<&event_pulse::Output>("Output");
}

void RegisterSequence(zvtypeinfo& type)
{
    zvproperties<event_sequence>(type)
        .EventList("Events", &event_sequence::Events)
        .Action<&event_sequence::Trigger>("Trigger");
}

void RegisterSound(zvtypeinfo& type) { zvproperties<event_sound>(type).Action<&event_sound::Trigger>("Trigger"); }

void RegisterSwap(zvtypeinfo& type)
{
    zvproperties<event_swap>(type)
        .Variable("Input0", &event_swap::Input0)
        .Variable("Input1", &event_swap::Input1)
        .Variable("Event0", &event_swap::Event0)
        .Variable("Event1", &event_swap::Event1)
        .Action<&event_swap::Trigger>("Trigger");
}

void RegisterValue(zvtypeinfo& type)
{
    zvproperties<event_value>(type)
        .EventList("Events", &event_value::Events)
        .Variable("Input", &event_value::Input)
        .Action<&event_value::Trigger>("Trigger");
}

// The cockpit's input elements register their lists through the input-list adder.
void RegisterInputEvent(zvtypeinfo& type)
{
    zvproperties<input_event>(type).Variable("Input", &input_event::Input);
    // The three lists are added by their byte offsets within input_event.
    type.AddInputList("Events", zvoffset_of(&input_event::Events), 0);
    type.AddInputList("ToggleEvents", zvoffset_of(&input_event::ToggleEvents), 0);
    type.AddInputList("StepEvents", zvoffset_of(&input_event::StepEvents), 0);
}
}  // namespace

ZV_REGISTER_TYPE(event_demultiplexer, zvuniverse, RegisterDemultiplexer)
ZV_REGISTER_TYPE(event_edge, zvuniverse, RegisterEdge)
ZV_REGISTER_TYPE(event_enable, zvuniverse, RegisterEnable)
ZV_REGISTER_TYPE(event_linear, zvuniverse, RegisterLinear)
ZV_REGISTER_TYPE(event_pulse, zvuniverse, RegisterPulse)
ZV_REGISTER_TYPE(event_sequence, zvuniverse, RegisterSequence)
ZV_REGISTER_TYPE(event_sound, zvuniverse, RegisterSound)
ZV_REGISTER_TYPE(event_swap, zvuniverse, RegisterSwap)
ZV_REGISTER_TYPE(event_value, zvuniverse, RegisterValue)
ZV_REGISTER_TYPE(input_event, zvuniverse, RegisterInputEvent)

// ---- event_demultiplexer ----

void event_demultiplexer::Trigger(float64 value)
{
    // Guarded: NaN or a selection past the integers must not turn into some index by chance.
    const float64 rounded = InputSelect.Get() + 0.5;
    // Adding 0.5 before truncating picks the nearest index for non-negative selections: 1.4 gives
    // 1.9 and index 1, while 1.6 gives 2.1 and index 2.
    if (!zvmath::FitsInt64(rounded))
        return;
    const int64 k = zvmath::TruncateInt64(rounded);
    // An index outside the list fires nothing.
    if (k >= 0 && k < Events.count)
        Events[k].Set(value);
}

// ---- event_edge ----

event_edge::event_edge() : zvuniverse(1, 0, 1) {}

void event_edge::GetDiscreteState(float64* z) { z[0] = Value; }
void event_edge::SetDiscreteState(const float64* z) { Value = z[0]; }
// The input sampled here becomes Value for the next step, so DetectEvents compares the previous
// sample with the present input.
void event_edge::GetNextDiscreteState(float64* z) { z[0] = Input.Get(); }

void event_edge::DetectEvents()
{
    // A previous value equal to the threshold counts for both directions; each check reads anew.
    if (Rising && Value <= Threshold && Input.Get() > Threshold)
        zvfire_event_list(Events, 1.0);
    if (Falling && Value >= Threshold && Input.Get() < Threshold)
        zvfire_event_list(Events, 1.0);
}

// ---- event_enable, event_linear, event_sequence ----

void event_enable::Trigger(float64 value)
{
    // The enable counts as on only above 0.5, so an input of exactly 0.5 blocks the trigger.
    if (InputEnable.Get() > 0.5)
        zvfire_event_list(Events, value);
}

// Example: Scaling 2 and Offset 1 turn a trigger of 3 into 7.
void event_linear::Trigger(float64 value) { zvfire_event_list(Events, value * Scaling + Offset); }

void event_sequence::Trigger(float64 value) { zvfire_event_list(Events, value); }

// ---- event_pulse ----

event_pulse::event_pulse() : zvuniverse(1, 1, 0) {}

int32 event_pulse::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void event_pulse::GetContinuousState(float64* y) { y[0] = remaining_time; }
void event_pulse::SetContinuousState(float64, const float64* y) { remaining_time = y[0]; }
// remaining_time falls by 1 per second whatever its sign; nothing here clamps it at zero.
void event_pulse::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = -1.0; }

// ---- event_sound ----

event_sound::event_sound() : zvuniverse(1, 0, 1) {}

void event_sound::GetDiscreteState(float64* z) { z[0] = trigger_count; }
void event_sound::SetDiscreteState(const float64* z) { trigger_count = z[0]; }
// The next discrete state repeats the present count, so none of these three methods changes it.
void event_sound::GetNextDiscreteState(float64* z) { z[0] = trigger_count; }

void event_sound::RegisterOutputs(zvmodelmanager& manager)
{
    // The id is looked up once from the element's Name plus ".Output", so RegisterOutputs must run
    // before WriteOutputs sends with it.
    output_id = manager.GetMessageId(Name + zvstring(".Output"));
}

void event_sound::WriteOutputs(zvmessagepump& pump) { pump.SendDouble(output_id, trigger_count); }

// ---- event_swap, event_value ----

void event_swap::Trigger(float64)
{
    // Both inputs are read before either event is set, so each output carries the other input's
    // value from before the swap.
    const float64 a = Input0.Get();
    const float64 b = Input1.Get();
    Event0.Set(b);
    Event1.Set(a);
}

void event_value::Trigger(float64)
{
    const int64 n = Events.count;
    // Input is read again for each entry, so every entry gets the value the input has at the
    // moment that entry is set.
    for (int64 i = 0; i < n; ++i)
        Events[i].Set(Input.Get());
}

// ---- input_event ----

void input_event::Initialise() { input_hash = Input.Hash(); }

void input_event::ReceiveMessages(const zvmessage_list& messages)
{
    using record = control_message_record;
    // input_hash is set by Initialise, which therefore has to run before messages arrive for this
    // filter to match.
    ForEachNamedMessage(messages, input_hash, [this](const record& message) {
        const uint32 flags = message.header.flags;
        // Messages carrying kFromElement are dropped before any other flag is tested, whatever
        // else they carry.
        if (flags & record::kFromElement)
            return;
        const float64 value = message.DoubleValue();
        // Toggle takes precedence over step, and step over plain control; a message with none of
        // the three flags fires nothing.
        if (flags & record::kToggle)
            zvfire_event_list(ToggleEvents, value);
        else if (flags & record::kStep)
            zvfire_event_list(StepEvents, value);
        else if (flags & record::kFromControl)
            zvfire_event_list(Events, value);
    });
}
