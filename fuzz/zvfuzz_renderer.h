#pragma once
// The tests' renderer without its records, made current once: scene and texture loaders expect one.
#include "scene_data/zvtexture.h"
#include "tests/zvtest_renderer.h"

namespace zvfuzz
{
class null_renderer final : public recording_renderer
{
public:
    // Keeps nothing, so that long runs do not grow.
    void UpdateTexture(zvtexturevalue& record, int32, uint32) override
    {
        record.uploaded_width = record.width;
        record.uploaded_height = record.height;
    }
};

inline void UseNullRenderer()
{
    static const bool made = [] {
        zvrenderer::SetCurrent(new null_renderer());
        return true;
    }();
    (void)made;
}

// The recording base keeps every other call; targets that draw or create buffers drop them after
// each input, so long runs do not grow.
inline void ForgetRendererCalls()
{
    if (auto* renderer = dynamic_cast<recording_renderer*>(zvrenderer::Current()))
        renderer->ClearRecorded();
}
}  // namespace zvfuzz
