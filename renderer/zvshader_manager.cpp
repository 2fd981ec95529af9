/*
 * Holds up to three owned material shaders per patch and builds each one as it is stored. It can
 * also read or force the render state of the programs in slots 0 and 1.
 */
#include "renderer/zvshader_manager.h"

zvshader_manager::zvshader_manager() : shaders{nullptr, nullptr, nullptr}, flags(0) {}

zvshader_manager::~zvshader_manager()
{
    list.Release();
    for (int32 slot = kSlotCount - 1; slot >= 0; --slot)
    {
        delete shaders[slot];
        shaders[slot] = nullptr;
    }
}

void zvshader_manager::SetShader(int32 slot, uint8 flag_byte, zvshader* shader)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    // The previous shader is deleted before the new pointer is stored. A null shader just empties
    // the slot, and the result of Build is not checked.
    delete shaders[slot];
    shaders[slot] = shader;
    if (shader)
        shader->Build();
    flags = flag_byte;
}

const zvshader_program& zvshader_manager::GetProgram(int32 slot) const
{
    // Out-of-range or empty slots all get this one static handle, so a reference is returned for
    // any slot.
    static const zvshader_program empty;
    if (slot < 0 || slot >= kSlotCount || !shaders[slot])
        return empty;
    return shaders[slot]->program;
}

zvshader* zvshader_manager::GetShaderState(int32 slot, int32 (&values)[5]) const
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    zvshader* shader = shaders[slot];
    if (shader && slot <= 1 && shader->program.render_state.enable == 1)
        for (int32 i = 0; i < 5; ++i)
            values[i] = shader->program.render_state.values[i];
    return shader;
}

void zvshader_manager::EnableStateOverride()
{
    for (int32 slot = 1; slot >= 0; --slot)
    {
        zvshader* shader = shaders[slot];
        // Slots that have no shader or an unbuilt program are skipped.
        if (!shader || !shader->program.HasProgram())
            continue;
        shader->program.render_state = {1, {1, 4, 1, 1, 0}};
    }
}

int32 zvshader_manager::CompareProgramId(const zvshader_manager& a, const zvshader_manager& b, int32 slot)
{
    if (slot < 0 || slot >= kSlotCount || !a.shaders[slot] || !b.shaders[slot])
        return 0;
    return a.shaders[slot]->program_id - b.shaders[slot]->program_id;
}
