#pragma once
// The per-patch holder of a patch's material shaders. The scene records only create and destroy it;
// the renderer fills its slots.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"
#include "renderer/zvshader.h"
#include "renderer/zvxglshader.h"

class zvshader_manager
{
public:
    static constexpr int32 kSlotCount = 3;

    zvshader_manager();
    zvshader_manager(const zvshader_manager&) = delete;
    zvshader_manager& operator=(const zvshader_manager&) = delete;
    // Destroys the list, then deletes the shaders of slots 2, 1 and 0 in that order.
    ~zvshader_manager();

    // Deletes the slot's shader, stores the new one (owned), builds it, then stores the flags.
    void SetShader(int32 slot, uint8 flag_byte, zvshader* shader);
    // The program of the slot's shader, or one shared empty handle.
    const zvshader_program& GetProgram(int32 slot) const;
    // The slot's shader; for slots 0 and 1 an enabled override of its program also fills values.
    zvshader* GetShaderState(int32 slot, int32 (&values)[5]) const;
    // Slots 1 and 0: the program's render state becomes enable 1 with 1, 4, 1, 1, 0.
    void EnableStateOverride();
    // Difference of the slot's program ids, 0 when either slot is empty.
    static int32 CompareProgramId(const zvshader_manager& a, const zvshader_manager& b, int32 slot);

    zvshader* shaders[kSlotCount];
    uint8 flags;
    zvslist<zvstring> list;
};
