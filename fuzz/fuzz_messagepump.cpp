// A message pump holding the input bytes, walked message by message the way the frame loop reads
// one; every message is decoded by its type and copied into a second pump, which is walked too.
#include "foundation/zvmessagepump.h"
#include "zvfuzz_support.h"

#include <cstring>

namespace
{
// Reads every message as its receiver would; returns the number of messages.
uint64 Walk(const zvmessagepump& pump, zvmessagepump* copy)
{
    uint64 messages = 0;
    zvmessagepump_iterator it(pump, 0);
    const zvmessagepump_iterator end(pump, uint64(pump.count));
    volatile uint64 sink = 0;
    while (!(it == end))
    {
        ++messages;
        const uint32 type = it.HeaderWord() >> zvmessagepump::kTypeShift;
        const uint32 size = it.PayloadSize();
        const uint8* payload = it.Payload();
        if (type == zvmessagepump::kTypeCamera)
            sink = sink + it.ReadCameraRecord().first_word;
        else if (payload && size > 0)
            sink = sink + payload[size - 1];
        if (copy)
            copy->CopyMessage(it);
        it.Next();
    }
    // The walk must end exactly at the pump's end.
    if (it.offset != uint64(pump.count))
        __builtin_trap();
    return messages;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::Folder();
    zvmessagepump pump(0, false);
    for (size_t i = 0; i < size; ++i)
        pump.Append(data[i]);
    zvmessagepump copy(uint32(1) << 20, false);
    const uint64 messages = Walk(pump, &copy);
    // What was copied walks as the same number of messages (the copy has room for all of them).
    if (Walk(copy, nullptr) != messages)
        __builtin_trap();
    return 0;
}
