#pragma once
// What the graphics nodes share: a guard that stops an output from re-entering itself through a
// cycle of links, and the reading of the message payloads that feed the input nodes.
#include "foundation/zvmessagepump.h"
#include "paint/graphics.h"

#include <cstring>

// One per node. An output computed while the same node is already computing one (its inputs lead
// back to it) gives its type's default; the first such read is logged with the node's name.
class graphics_evaluation
{
public:
    template <typename T, typename F>
    T Evaluate(const graphics& node, F&& compute)
    {
        if (evaluating)
        {
            ReportCycle(node);
            return zvvalue_default<T>();
        }
        evaluating = true;
        struct reset
        {
            bool& flag;
            ~reset() { flag = false; }
        } guard{evaluating};
        return compute();
    }

private:
    void ReportCycle(const graphics& node);

    bool evaluating = false;
    bool cycle_reported = false;
};

// Inline: every input node tests every message of its id at every output pass.

// True when the message carries the id; id 0 names no message.
inline bool graphics_message_is(const zvmessagepump_iterator& message, uint32 id)
{
    return id != 0 && message.Id() == id;
}

// Copies the first count doubles of the payload; false, with nothing copied, when it is shorter.
inline bool graphics_message_doubles(const zvmessagepump_iterator& message, float64* values, int32 count)
{
    const uint64 bytes = uint64(count) * sizeof(float64);
    const uint8* payload = message.Payload();
    if (!payload || message.PayloadSize() < bytes)
        return false;
    std::memcpy(values, payload, bytes);
    return true;
}

// Both: true when the message carries the id, the values copied only when the payload holds them.
inline bool graphics_receive_doubles(const zvmessagepump_iterator& message, uint32 id, float64* values, int32 count)
{
    if (!graphics_message_is(message, id))
        return false;
    graphics_message_doubles(message, values, count);
    return true;
}
