#pragma once
// Painting one frame into a fresh colour target on the test display's driver and reading it back,
// with the program's shader files and the generated display font.
#include "paint/zvpaint.h"

#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvxglshader.h"
#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace paint_target
{
// texture/ in the current folder with the default colour texture and the display font.
inline void PrepareTextures() { zvtest_prepare_texture_folder(ZV_TEXTURE_DIR, {"paint_color.qtx", "fontdisplay.qff"}); }

// On the render thread: a width x height target cleared to black (or to clear), painted by draw,
// read back into pixels (RGB, rows bottom-up).
inline void Paint(zvrenderer*, uint32 width, uint32 height, const std::function<void(zvpaint&)>& draw,
                  zvslist<uint8>& pixels, const float32* clear = nullptr)
{
    zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
    zvpaint painter(zvstring("en"), false);
    const std::vector<uint8> bytes =
        zvtest_render_into_target(width, height, "paint", [&](zvrenderer_common_uniforms* view, zvrenderer_framebuffer& target) {
            painter.BeginTarget(view, target.GetViewport());
            draw(painter);
            painter.Flush();
        }, clear);
    ASSERT_EQ(bytes.size(), size_t(width) * height * 3);
    pixels.count = 0;
    pixels.AssignBytes(bytes.data(), 0, bytes.size());
}
}  // namespace paint_target
