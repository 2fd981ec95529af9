/*
 * Registers the fields, actions and functions of the single-value blocks with the type system,
 * then implements what each block does per step. variable and buffer each keep one discrete state,
 * which the model manager reads, sets and advances through the GetDiscreteState, SetDiscreteState
 * and GetNextDiscreteState trio. The proxies copy a value into AddOutput on every Update. Each
 * output block looks up a message id once in RegisterOutputs and then sends its input under that
 * id in every WriteOutputs; message_id stays 0 until RegisterOutputs has run.
 */
#include "simulation/systems/data_blocks.h"

#include "foundation/zvlog.h"
#include "foundation/zvmessagepump.h"
#include "simulation/modelmanager/zvmodelmanager.h"
#include "simulation/systems/zvsystem_element.h"

namespace
{
using zvsystem_element::kRunningValue;

void RegisterVariable(zvtypeinfo& type)
{
    // Only Value carries kRunningValue; the five actions and Output are exposed under these names
    // for other elements to call.
    zvproperties<variable>(type)
        .Variable("Value", &variable::Value, kRunningValue)
        .Action<&variable::Set>("Set")
        .Action<&variable::Reset>("Reset")
        .Action<&variable::Step>("Step")
        .Action<&variable::Toggle>("Toggle")
        .Function<&variable::Output>("Output");
}

void RegisterAddProxy(zvtypeinfo& type)
{
    zvproperties<add_proxy>(type).Variable("Input", &add_proxy::Input).Variable("AddOutput", &add_proxy::AddOutput);
}

void RegisterSetProxy(zvtypeinfo& type)
{
    zvproperties<set_proxy>(type).Action<&set_proxy::SetValue>("SetValue").Variable("AddOutput", &set_proxy::AddOutput);
}

void RegisterBuffer(zvtypeinfo& type)
{
    zvproperties<buffer>(type).Variable("Input", &buffer::Input).Function<&buffer::Output>("Output");
}

void RegisterProbe(zvtypeinfo& type)
{
    zvproperties<probe>(type)
        .Variable("Input", &probe::Input)
        .Variable("Description", &probe::Description)
        .Variable("Unit", &probe::Unit)
        .Variable("Scaling", &probe::Scaling);
}

// Shared by the four output blocks, which expose nothing but their Input; Block must have an Input
// member.
template <typename Block>
void RegisterInputOnly(zvtypeinfo& type)
{
    zvproperties<Block>(type).Variable("Input", &Block::Input);
}

// The block's own name followed by ".Output".
uint32 OwnOutputId(const zvuniverse& block, zvmodelmanager& manager)
{
    // A block named Flaps gets the id registered for "Flaps.Output".
    return manager.GetMessageId(block.Name + zvstring(".Output"));
}
}  // namespace

// Each type is registered as a zvuniverse together with the function that lists its properties;
// the output blocks each get their own instantiation of the template.
ZV_REGISTER_TYPE(variable, zvuniverse, RegisterVariable)
ZV_REGISTER_TYPE(add_proxy, zvuniverse, RegisterAddProxy)
ZV_REGISTER_TYPE(set_proxy, zvuniverse, RegisterSetProxy)
ZV_REGISTER_TYPE(buffer, zvuniverse, RegisterBuffer)
ZV_REGISTER_TYPE(probe, zvuniverse, RegisterProbe)
ZV_REGISTER_TYPE(output, zvuniverse, RegisterInputOnly<output>)
ZV_REGISTER_TYPE(output_free, zvuniverse, RegisterInputOnly<output_free>)
ZV_REGISTER_TYPE(output_text, zvuniverse, RegisterInputOnly<output_text>)
ZV_REGISTER_TYPE(output_vec3, zvuniverse, RegisterInputOnly<output_vec3>)

// ---- variable ----

variable::variable() : zvuniverse(1, 0, 1) {}

void variable::GetDiscreteState(float64* z) { z[0] = Value; }
void variable::SetDiscreteState(const float64* z) { Value = z[0]; }
// The next discrete state is Value unchanged, so Value moves only through the actions or
// SetDiscreteState.
void variable::GetNextDiscreteState(float64* z) { z[0] = Value; }

// At or below 0.5 becomes 1 and above becomes 0, so 0.3 gives 1.0 and 0.7 gives 0.0; NaN fails the
// comparison and gives 0.0.
void variable::Toggle(float64) { Value = Value <= 0.5 ? 1.0 : 0.0; }

// ---- proxies ----

add_proxy::add_proxy() : zvuniverse(0, 0, 0) {}

// Forwards the input unchanged on every update, with no state of its own.
void add_proxy::Update(float64) { AddOutput.Set(Input.Get()); }

set_proxy::set_proxy() : zvuniverse(0, 0, 0) {}

// Pushes stored on every update, so the output is 0.0 until SetValue is first called.
void set_proxy::Update(float64) { AddOutput.Set(stored); }

// ---- buffer and probe ----

buffer::buffer() : zvuniverse(1, 0, 1) {}

void buffer::GetDiscreteState(float64* z) { z[0] = held; }
void buffer::SetDiscreteState(const float64* z) { held = z[0]; }
// The next state is the live input, so after a discrete step held, and therefore Output, show
// Input as it was when the step was taken: a one-step delay.
void buffer::GetNextDiscreteState(float64* z) { z[0] = Input.Get(); }

probe::probe() = default;

// ---- output blocks ----

output::output() = default;

void output::RegisterOutputs(zvmodelmanager& manager) { message_id = OwnOutputId(*this, manager); }

// Sent under message_id, which is 0 if RegisterOutputs has not yet run.
void output::WriteOutputs(zvmessagepump& pump) { pump.SendDouble(message_id, Input.Get()); }

output_free::output_free() = default;

void output_free::RegisterOutputs(zvmodelmanager& manager)
{
    // Named after the element the input reads from; a constant or unlinked input has none.
    const zvuniverse* source = nullptr;
    // When GetObject returns null, source stays null and the warning path below is taken.
    if (void* object = Input.source->GetObject())
        source = static_cast<const zvuniverse*>(object);
    if (source)
    {
        // An input read from an element named Pump publishes as "Pump.Output", not under this
        // block's own name.
        message_id = manager.GetMessageId(source->Name + zvstring(".Output"));
        return;
    }
    // Every output_free that cannot resolve its source shares the id for "invalid".
    zvlog::Print(false, "zvdblock", "WARNING: invalid input for unnamed output\n");
    message_id = manager.GetMessageId(zvstring("invalid"));
}

void output_free::WriteOutputs(zvmessagepump& pump) { pump.SendDouble(message_id, Input.Get()); }

output_text::output_text() = default;

void output_text::RegisterOutputs(zvmodelmanager& manager) { message_id = OwnOutputId(*this, manager); }

// Same pattern as output, but sends a string.
void output_text::WriteOutputs(zvmessagepump& pump) { pump.SendString(message_id, Input.Get()); }

output_vec3::output_vec3() = default;

void output_vec3::RegisterOutputs(zvmodelmanager& manager) { message_id = OwnOutputId(*this, manager); }

// Same pattern as output, but sends a three-component vector.
void output_vec3::WriteOutputs(zvmessagepump& pump) { pump.SendVector3(message_id, Input.Get()); }
