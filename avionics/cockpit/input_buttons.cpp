/*
 * Registers the cockpit's discrete input elements and implements how each one reads the records
 * sent under its Input name. Initialise hashes the name once. Each message pass, ReceiveMessages
 * walks the matching records through ForEachInputRecord and updates a small state that the Get/Set
 * state methods hand out and take back. The button keeps its running-down press time as continuous
 * state through GetDerivatives and reports its release from DetectEvents. The rocker, knob and
 * held-record report keep discrete counters stepped per pass, and WriteOutputs or the registered
 * Output functions publish the results.
 */
#include "avionics/cockpit/input_buttons.h"

#include "foundation/zvmath.h"
#include "foundation/zvmessagepump.h"
#include "simulation/aerodynamics/aircraft.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/zvsystem_element.h"

#include <cmath>
#include <cstring>

namespace
{
using record = control_message_record;
using zvsystem_element::kPlainState;

constexpr float64 kValueTolerance = 0.001;  // how close a record's value must be to InputValue
constexpr float64 kHeldPress = 0.05;        // seconds an "active" record keeps a button pressed

// Strict: with InputValue 1.0, 0.9995 matches and 1.002 does not.
bool Matches(float64 v, float64 wanted) { return std::fabs(v - wanted) < kValueTolerance; }

void RegisterButton(zvtypeinfo& type)
{
    zvproperties<input_button>(type)
        .Variable("Input", &input_button::Input)
        .Variable("InputValue", &input_button::InputValue)
        .Variable("Duration", &input_button::Duration);
    type.AddInputList("Events", zvoffset_of(&input_button::Events), 0);
    type.AddInputList("EventsRelease", zvoffset_of(&input_button::EventsRelease), 0);
}

void RegisterRocker(zvtypeinfo& type)
{
    zvproperties<input_button_rocker>(type).Variable("Input", &input_button_rocker::Input);
    type.AddInputList("EventsUp", zvoffset_of(&input_button_rocker::EventsUp), 0);
    type.AddInputList("EventsUpRelease", zvoffset_of(&input_button_rocker::EventsUpRelease), 0);
    type.AddInputList("EventsDown", zvoffset_of(&input_button_rocker::EventsDown), 0);
    type.AddInputList("EventsDownRelease", zvoffset_of(&input_button_rocker::EventsDownRelease), 0);
}

void RegisterKnob(zvtypeinfo& type)
{
    zvproperties<input_knob>(type)
        .Variable("Input", &input_knob::Input)
        .Variable("InputValue", &input_knob::InputValue);
    type.AddInputList("Events", zvoffset_of(&input_knob::Events), 0);
}

// From here on the types publish through a registered Output function; none of them overrides
// WriteOutputs.
void RegisterActive(zvtypeinfo& type)
{
    zvproperties<input_active>(type)
        .Variable("Input", &input_active::Input)
        .Variable("InputValue", &input_active::InputValue)
        .Function<&input_active::Output>("Output");
}

void RegisterOrientation(zvtypeinfo& type)
{
    zvproperties<input_orientation>(type)
        .Variable("Input", &input_orientation::Input)
        .Function<&input_orientation::Output>("Output");
}

void RegisterPosition(zvtypeinfo& type)
{
    zvproperties<input_position>(type)
        .Variable("Input", &input_position::Input)
        .Function<&input_position::Output>("Output");
}

void RegisterAudioChannel(zvtypeinfo& type)
{
    zvproperties<input_audio_channel>(type)
        .Variable("Input", &input_audio_channel::Input)
        .Function<&input_audio_channel::Output>("Output");
}

// The first n float64 of a record's payload, whatever its value kind says.
void ReadDoubles(const record& message, float64* out, int n)
{
    // Copies raw bytes without conversion, so the payload must hold n doubles; the callers here
    // take 4 for a quaternion and 3 for a position.
    std::memcpy(out, message.payload, sizeof(float64) * size_t(n));
}
}  // namespace

ZV_REGISTER_TYPE(input_button, zvuniverse, RegisterButton)
ZV_REGISTER_TYPE(input_button_rocker, zvuniverse, RegisterRocker)
ZV_REGISTER_TYPE(input_knob, zvuniverse, RegisterKnob)
ZV_REGISTER_TYPE(input_active, zvuniverse, RegisterActive)
ZV_REGISTER_TYPE(input_orientation, zvuniverse, RegisterOrientation)
ZV_REGISTER_TYPE(input_position, zvuniverse, RegisterPosition)
ZV_REGISTER_TYPE(input_audio_channel, zvuniverse, RegisterAudioChannel)

// ---- input_button ----

input_button::input_button() : zvuniverse(1, 1, 1) {}

int32 input_button::GetStateDescriptors(uint32* words)
{
    words[0] = kPlainState;
    return 1;
}

void input_button::GetContinuousState(float64* y) { y[0] = press_time; }
void input_button::SetContinuousState(float64, const float64* y) { press_time = y[0]; }
// press_time falls at 1 per second whatever its sign, so a 0.125 s click crosses zero 0.125 s
// later and keeps falling; DetectEvents watches for that crossing.
void input_button::GetDerivatives(float64, const float64*, float64* derivatives) { derivatives[0] = -1.0; }
void input_button::GetDiscreteState(float64* z) { z[0] = pressed; }
void input_button::SetDiscreteState(const float64* z) { pressed = z[0]; }
void input_button::GetNextDiscreteState(float64* z) { z[0] = pressed; }
void input_button::Initialise() { input_hash = Input.Hash(); }

void input_button::ReceiveMessages(const zvmessage_list& messages)
{
    ForEachInputRecord(messages, input_hash, [this](const record& message) {
        const float64 v = message.DoubleValue();
        if (!Matches(v, InputValue))
            return;
        // A press while still pressed only extends it.
        const float64 before = press_time;
        // An active record gives only 0.05 s, so the button stays pressed while such records keep
        // coming and lets go 0.05 s after the last; a plain record gives the full Duration.
        press_time = (message.header.flags & record::kActive) ? kHeldPress : Duration;
        // Events fire, with the record's value, only when the earlier press had already run out; a
        // record arriving while press_time is still zero or positive just extends it.
        if (before < 0.0)
            zvfire_event_list(Events, v);
        pressed = 1.0;
    });
}

void input_button::DetectEvents()
{
    // Fires once per press: clearing pressed stops a repeat while press_time keeps falling.
    if (press_time < 0.0 && pressed > 1e-6)
    {
        zvfire_event_list(EventsRelease, 1.0);
        pressed = 0.0;
    }
}

void input_button::RegisterOutputs(zvmodelmanager& manager) { output_id = InputOutputId(*this, manager); }

// Reads press_time, not pressed, so the output drops as soon as the time runs out, even before
// DetectEvents clears pressed.
void input_button::WriteOutputs(zvmessagepump& pump) { pump.SendDouble(output_id, press_time > 0.0 ? 1.0 : 0.0); }

// ---- input_button_rocker ----

input_button_rocker::input_button_rocker() : zvuniverse(1, 0, 1) {}

void input_button_rocker::GetDiscreteState(float64* z) { z[0] = rocker_state; }
void input_button_rocker::SetDiscreteState(const float64* z) { rocker_state = z[0]; }
void input_button_rocker::GetNextDiscreteState(float64* z) { z[0] = rocker_state; }
void input_button_rocker::Initialise() { input_hash = Input.Hash(); }

void input_button_rocker::ReceiveMessages(const zvmessage_list& messages)
{
    // Taken before the decay, so the checks at the end see the whole pass's change.
    const float64 old = rocker_state;
    // One unit toward 0 per pass: a press set to 16 reads 15, 14 and so on, and reaches 0, firing
    // its release, on the 16th pass after it.
    if (rocker_state > 0.5)
        rocker_state -= 1.0;
    else if (rocker_state < -0.5)
        rocker_state += 1.0;
    ForEachInputRecord(messages, input_hash, [this](const record& message) {
        const uint32 flags = message.header.flags;
        const float64 v = message.DoubleValue();
        if (flags & record::kStep)
        {
            // Pressing the other side ends a press instead of starting one.
            if (v > 0.5)
                rocker_state = rocker_state < -0.5 ? 0.0 : kPressPasses;
            else if (v < -0.5)
                rocker_state = rocker_state > 0.5 ? 0.0 : -kPressPasses;
        }
        else if (flags & record::kActive)
        {
            // Active records only refresh a press already on that side back to 16, so a held
            // switch does not release; they never start one.
            if (rocker_state > 0.5)
                rocker_state = kPressPasses;
            else if (rocker_state < -0.5)
                rocker_state = -kPressPasses;
        }
    });
    const float64 now = rocker_state;
    // One chain, so at most one list fires per pass: a jump from 16 to -16 through two step
    // records fires only EventsUpRelease.
    if (now > 0.5 && old < 0.5)
        zvfire_event_list(EventsUp, 1.0);
    else if (old > 0.5 && now < 0.5)
        zvfire_event_list(EventsUpRelease, 1.0);
    else if (old > -0.5 && now < -0.5)
        zvfire_event_list(EventsDown, 1.0);
    else if (old < -0.5 && now > -0.5)
        zvfire_event_list(EventsDownRelease, 1.0);
}

void input_button_rocker::RegisterOutputs(zvmodelmanager& manager) { output_id = InputOutputId(*this, manager); }

void input_button_rocker::WriteOutputs(zvmessagepump& pump)
{
    const float64 side = rocker_state > 0.5 ? 1.0 : (rocker_state < -0.5 ? -1.0 : 0.0);
    pump.SendDouble(output_id, side);
}

// ---- input_knob ----

input_knob::input_knob() : zvuniverse(1, 0, 1) {}

void input_knob::GetDiscreteState(float64* z) { z[0] = knob_count; }
void input_knob::SetDiscreteState(const float64* z) { knob_count = z[0]; }
void input_knob::GetNextDiscreteState(float64* z) { z[0] = knob_count; }
void input_knob::Initialise() { input_hash = Input.Hash(); }

void input_knob::ReceiveMessages(const zvmessage_list& messages)
{
    ForEachInputRecord(messages, input_hash, [this](const record& message) {
        // Value records are positions, not clicks.
        if (message.header.flags & record::kValue)
            return;
        const float64 v = message.DoubleValue();
        // Checked without sign: with InputValue 1, both +1 and -1 count and move the count up or
        // down by one, and Events gets the signed value; a record of 2 is dropped.
        if (!Matches(std::fabs(v), InputValue))
            return;
        knob_count += v;
        zvfire_event_list(Events, v);
    });
}

void input_knob::RegisterOutputs(zvmodelmanager& manager) { output_id = InputOutputId(*this, manager); }

void input_knob::WriteOutputs(zvmessagepump& pump) { pump.SendDouble(output_id, knob_count); }

// ---- input_active ----

input_active::input_active() : zvuniverse(1, 0, 1) {}

void input_active::GetDiscreteState(float64* z) { z[0] = active_passes; }
void input_active::SetDiscreteState(const float64* z) { active_passes = z[0]; }
void input_active::GetNextDiscreteState(float64* z) { z[0] = active_passes; }
void input_active::Initialise() { input_hash = Input.Hash(); }

void input_active::ReceiveMessages(const zvmessage_list& messages)
{
    // Decremented before the walk so that a record refills it to 2: the output is 1 in that pass
    // and the next, then 0 as it falls to 0, -1 and so on.
    active_passes -= 1.0;
    ForEachInputRecord(messages, input_hash, [this](const record& message) {
        if ((message.header.flags & record::kActive) && Matches(message.DoubleValue(), InputValue))
            active_passes = 2.0;
    });
}

// ---- input_orientation ----

void input_orientation::Initialise() { input_hash = Input.Hash(); }

void input_orientation::ReceiveMessages(const zvmessage_list& messages)
{
    ForEachInputRecord(messages, input_hash, [this](const record& message) {
        float64 q[4];
        ReadDoubles(message, q, 4);
        // When several records arrive in one pass the last one wins; the four values are stored as
        // sent, without normalising.
        orientation = {q[0], q[1], q[2], q[3]};
    });
}

// ---- input_position ----

void input_position::Initialise() { input_hash = Input.Hash(); }

void input_position::ReceiveMessages(const zvmessage_list& messages)
{
    ForEachInputRecord(messages, input_hash, [this](const record& message) {
        float64 p[3];
        ReadDoubles(message, p, 3);
        position = {p[0], p[1], p[2]};
    });
}

// ---- input_audio_channel ----

float64 input_audio_channel::Output() const
{
    if (!aircraft_link)
        return 0.0;
    // Rounded half up and truncated; a negative index wraps past the shared values and reads 0.
    const uint32 index = uint32(zvmath::TruncateInt32(Input.Get() + 0.5));
    return aircraft_link->GetValue(index);
}
