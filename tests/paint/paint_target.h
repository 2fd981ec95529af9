#pragma once
// Painting one frame into a fresh colour target on the test display's driver and reading it back,
// with the program's shader files and the generated display font.
#include "paint/zvpaint.h"

#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvxglshader.h"
#include "scene_data/zvtexture_types.h"
#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace paint_target
{
// texture/ in the current folder with the default colour texture and the display font.
inline void PrepareTextures()
{
    namespace fs = std::filesystem;
    fs::remove_all("texture");
    fs::create_directories("texture");
    for (const char* name : {"paint_color.qtx", "fontdisplay.qff"})
        fs::copy_file(fs::path(ZV_TEXTURE_DIR) / name, fs::path("texture") / name);
}

// On the render thread: a width x height target cleared to black, painted by draw, read back
// into pixels (RGB, rows bottom-up).
inline void Paint(zvrenderer* renderer, uint32 width, uint32 height, const std::function<void(zvpaint&)>& draw,
                  zvslist<uint8>& pixels)
{
    zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
    zvpaint painter(zvstring("en"), false);
    zvrenderer_framebuffer target;
    ASSERT_TRUE(target.Create(width, height, 1, zvrenderer_framebuffer::kAttachmentColour, zvtexture_types::type_rgba,
                              zvtexture_types::target_2d, false, false, 0, false));
    zvrenderer_common_uniforms* view = renderer->BeginView(&target);
    const float32 black[4] = {0, 0, 0, 1};
    renderer->BeginRenderPass(view, &target, 0, true, false, false, black, target.GetViewport(), zvstring("paint"));
    painter.BeginTarget(view, target.GetViewport());
    draw(painter);
    painter.Flush();
    renderer->EndRenderPass(view);
    renderer->EndView(view);
    uint32 read_width = width;
    uint32 read_height = height;
    ASSERT_TRUE(target.ReadPixels(read_width, read_height, pixels));
    ASSERT_EQ(pixels.count, int64(width) * height * 3);
}
}  // namespace paint_target
