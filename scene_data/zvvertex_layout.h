#pragma once
// The compact description of an interleaved vertex that the GPU side works with: one entry per
// attribute in the order the attributes lie in the vertex.
#include "foundation/zvtypes.h"

struct zvvertex_layout_entry
{
    int32 slot = 0;
    int32 type = 0;   // component type, zvvertex_layout::kUnsignedByte ...
    int32 count = 0;  // components
    int32 offset = 0; // bytes from the start of the vertex
    bool normalized = false;
};

struct zvvertex_layout
{
    // Attribute slots.
    static constexpr int32 kSlotPosition = 0;
    static constexpr int32 kSlotNormal = 1;
    static constexpr int32 kSlotColour = 2;
    static constexpr int32 kSlotWeights = 3;
    static constexpr int32 kSlotTexCoord0 = 4;
    static constexpr int32 kSlotCount = 8;

    // Component types.
    static constexpr int32 kUnsignedByte = 0;
    static constexpr int32 kShort = 1;
    static constexpr int32 kFloat = 2;
    static constexpr int32 kPacked = 3;  // three signed 10-bit components in one 32-bit word

    uint32 total_size = 0;  // stride in bytes; 0 = not computed
    uint32 slot_mask = 0;
    uint64 signature = 0;
    uint32 entry_count = 0;
    zvvertex_layout_entry entries[kSlotCount];

    // Byte size of an attribute of that type and component count (0 for an unknown type).
    static uint32 AttributeSize(int32 type, int32 count);
    // Recomputes total size, slot mask, signature, byte offsets and the normalized flags from the
    // entries in order.
    void Update();
    // Buffers and merging treat layouts as equal on stride and signature; the slot mask is ignored.
    bool SameFormat(const zvvertex_layout& other) const
    {
        return total_size == other.total_size && signature == other.signature;
    }
};
