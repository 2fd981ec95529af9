#include "simulation/modelmanager/zvmessage_list.h"

void zvmessage_list::Append(const control_message_header& record)
{
    const uint8* bytes = reinterpret_cast<const uint8*>(&record);
    const uint32 size = record.size > kHeaderSize ? record.size : kHeaderSize;
    for (uint32 i = 0; i < size; ++i)
        buffer.Append(bytes[i]);
    ++count;
}
