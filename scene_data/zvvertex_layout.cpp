/*
 * Computes byte sizes of vertex attributes and, from the entries in order, each entry's byte
 * offset, the stride, a bit per used slot and a signature with one byte per slot.
 */
#include "scene_data/zvvertex_layout.h"

uint32 zvvertex_layout::AttributeSize(int32 type, int32 count)
{
    // A negative component count counts as zero, so the attribute takes no bytes.
    const uint32 components = count > 0 ? uint32(count) : 0;
    switch (type)
    {
    case kUnsignedByte:
        return components;
    case kShort:
        return 2 * components;
    case kFloat:
        return 4 * components;
    // A packed attribute is always one 32-bit word, whatever count says.
    case kPacked:
        return 4;
    default:
        return 0;
    }
}

void zvvertex_layout::Update()
{
    total_size = 0;
    slot_mask = 0;
    signature = 0;
    uint32 running = 0;
    // At most kSlotCount entries are read, even if entry_count is larger.
    const uint32 n = entry_count < uint32(kSlotCount) ? entry_count : uint32(kSlotCount);
    for (uint32 i = 0; i < n; ++i)
    {
        zvvertex_layout_entry& entry = entries[i];
        // Offsets are running sums of the sizes before this entry, including entries whose slot is
        // out of range.
        entry.offset = int32(running);
        if (entry.type == kUnsignedByte || entry.type == kPacked)
            entry.normalized = true;
        else if (entry.type == kShort || entry.type == kFloat)
            entry.normalized = false;
        const uint32 size = AttributeSize(entry.type, entry.count);
        total_size += size;
        running += size;
        // Slots outside 0..7 would shift past the mask and the signature.
        if (entry.slot < 0 || entry.slot >= kSlotCount)
            continue;
        slot_mask |= 1u << entry.slot;
        // Signature byte of the slot is offset plus 16 times count, so 3 floats at byte 12 give 12
        // + 48 = 60.
        const uint64 code = uint64(uint32(entry.offset)) + 16 * uint64(uint32(entry.count));
        signature |= code << (8 * entry.slot);
    }
}
