#include "graphics/graphics_evaluation.h"

#include "foundation/zvlog.h"
#include "foundation/zvmessagepump.h"

#include <cstring>

void graphics_evaluation::ReportCycle(const graphics& node)
{
    if (cycle_reported)
        return;
    cycle_reported = true;
    zvlog::Print(false, "graphics", "(graphics link cycle at '%s')\n", node.Name);
}

bool graphics_message_is(const zvmessagepump_iterator& message, uint32 id)
{
    return id != 0 && message.Id() == id;
}

bool graphics_message_doubles(const zvmessagepump_iterator& message, float64* values, int32 count)
{
    const uint64 bytes = uint64(count) * sizeof(float64);
    const uint8* payload = message.Payload();
    if (!payload || message.PayloadSize() < bytes)
        return false;
    std::memcpy(values, payload, bytes);
    return true;
}

bool graphics_receive_doubles(const zvmessagepump_iterator& message, uint32 id, float64* values, int32 count)
{
    if (!graphics_message_is(message, id))
        return false;
    graphics_message_doubles(message, values, count);
    return true;
}
