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
