#pragma once
// The per-patch holder of a patch's material shaders. The scene records only create and destroy it;
// the renderer fills its slots.
#include "foundation/zvslist.h"
#include "foundation/zvstring.h"

// A material shader as the manager owns it: deleted through this base.
class zvmaterial_shader
{
public:
    virtual ~zvmaterial_shader() = default;
};

class zvshader_manager
{
public:
    static constexpr int32 kSlotCount = 3;

    zvshader_manager();
    zvshader_manager(const zvshader_manager&) = delete;
    zvshader_manager& operator=(const zvshader_manager&) = delete;
    // Destroys the list, then deletes the shaders of slots 2, 1 and 0 in that order.
    ~zvshader_manager();

    zvmaterial_shader* shaders[kSlotCount];
    uint8 flags;
    zvslist<zvstring> list;
};
