#pragma once
// A renderer that uploads nothing, made current once: scene and texture loaders expect one.
#include "renderer/zvrenderer.h"
#include "scene_data/zvtexture.h"

namespace zvfuzz
{
class null_renderer final : public zvrenderer
{
public:
    null_renderer() : zvrenderer(0) {}
    void UpdateTexture(zvtexturevalue& record, int32, uint32) override
    {
        record.uploaded_width = record.width;
        record.uploaded_height = record.height;
    }
    bool SupportsPrimitiveRestart() const override { return false; }
    void CreateMeshBuffers(zvxglpatch_buffer&, bool, bool, bool) override {}
};

inline void UseNullRenderer()
{
    static const bool made = [] {
        zvrenderer::SetCurrent(new null_renderer());
        return true;
    }();
    (void)made;
}
}  // namespace zvfuzz
