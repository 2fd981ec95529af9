#pragma once
// What every cockpit input element shares: the walk over the records named by its Input, the
// per-source table that tells apart devices sending values under one name, and the id of its
// "<Name>.Output" message.
#include "simulation/modelmanager/zvuniverse.h"
#include "simulation/systems/control_message_record.h"

// One device or control that sent value records for the element's name.
struct input_source_entry
{
    uint64 source_key = 0;
    float64 last_value = 0.0;
    float64 reference_value = 0.0;  // only the lever uses it
};
static_assert(zvslist<input_source_entry>::GrownCapacity(0) == 4, "the table grows by capacity x 3/2 + 4");

using input_source_table = zvslist<input_source_entry>;

// The entry of the source, or null when it has sent nothing yet.
inline input_source_entry* FindInputSource(input_source_table& table, uint64 source_key)
{
    for (input_source_entry& entry : table)
        if (entry.source_key == source_key)
            return &entry;
    return nullptr;
}

// Calls apply(record) for every record in order whose name hash is input_hash, except the records
// of sender elements; later records act on what earlier ones did.
template <typename F>
void ForEachInputRecord(const zvmessage_list& messages, uint64 input_hash, F&& apply)
{
    ForEachNamedMessage(messages, input_hash, [&](const control_message_record& record) {
        if (!(record.header.flags & control_message_record::kFromElement))
            apply(record);
    });
}

uint32 InputOutputId(const zvuniverse& element, zvmodelmanager& manager);
