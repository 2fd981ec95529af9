// The application's frame on the display's OpenGL driver: a module's letterboxed viewport drawn
// into the screen target and presented in the window.
#include "converter/application.h"
#include "converter/zvprogram_modules.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvshader_materials.h"
#include "renderer/zvxglshader.h"
#include "shared/system/windows/zvwinogl.h"

#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Fills its viewport red.
class red_module : public zvprogram_module
{
public:
    using zvprogram_module::zvprogram_module;

    void Paint(const zvprogram_viewport& viewport, zvrenderer_common_uniforms* view) override
    {
        zvrenderer* renderer = zvrenderer::Current();
        if (!material.program.HasProgram())
            material.Build();
        zvrenderer_viewport area;
        area.x = viewport.x;
        area.y = viewport.y;
        area.width = viewport.width;
        area.height = viewport.height;
        renderer->SetViewport(view, area);
        renderer->SetRenderStateValues(view, zvrenderer_blend(), 0, 1, 1, 0);
        const float32 corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        zvslist<zvrenderer_vertex_colored> vertices;
        for (const auto& corner : corners)
            vertices.Append(zvrenderer_vertex_colored{{1, 0, 0, 1}, {corner[0], corner[1], 0, 1}});
        renderer->DrawImmediateColored(view, &material, zvrenderer::kTriangles, vertices);
    }

    zvshader_simple_vcolor material;
};

constexpr int32 kWindowWidth = 1600;
constexpr int32 kWindowHeight = 600;

std::vector<uint8> g_window_pixels;

// The window's image as it is handed to the swap: the frame terminator runs just before it.
void GLAPIENTRY CaptureWindow()
{
    g_window_pixels.assign(size_t(kWindowWidth) * kWindowHeight * 3, 0);
    zvgl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    zvgl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    zvgl.ReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGB, GL_UNSIGNED_BYTE, g_window_pixels.data());
}

TEST(ApplicationOnDisplay, ALetterboxedModuleIsPresentedBetweenBlackBars)
{
    zvtest_gl_session session(kWindowWidth, kWindowHeight);
    ASSERT_TRUE(session.Ready());
    std::vector<uint8> screen;
    session.Run([&] {
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
        auto* app = new application(zvstring(""));
        app->Init();
        const zvstring name("red");
        zvprogram_modules::Register(name, [name] { return new red_module(name); });
        zvprogram_modules::Open(name);
        app->Resize(kWindowWidth, kWindowHeight);
        ASSERT_NE(app->ScreenTarget(), nullptr);
        const PFNGLFRAMETERMINATORGREMEDYPROC terminator = zvgl.FrameTerminatorGREMEDY;
        zvgl.FrameTerminatorGREMEDY = CaptureWindow;
        g_window_pixels.clear();
        app->Frame(1.0, 0.016);
        zvgl.FrameTerminatorGREMEDY = terminator;
        EXPECT_EQ(zvprogram_modules::Viewport().x, 200);
        EXPECT_EQ(zvprogram_modules::Viewport().width, 1200);

        // The image the frame drew into the screen target (rows bottom-up).
        screen = zvtest_target_pixels(*app->ScreenTarget());
        delete app;
    });
    const std::vector<int> red = {255, 0, 0};
    const std::vector<int> black = {0, 0, 0};
    const auto pixel = [](const std::vector<uint8>& image, int x, int y) {
        const size_t at = (size_t(y) * kWindowWidth + size_t(x)) * 3;
        return std::vector<int>{image[at], image[at + 1], image[at + 2]};
    };
    // The screen target: the viewport's edges to the pixel.
    ASSERT_EQ(screen.size(), size_t(kWindowWidth) * kWindowHeight * 3);
    for (const int x : {200, 800, 1399})
        EXPECT_EQ(pixel(screen, x, 300), red) << x;
    for (const int x : {0, 100, 199, 1400, 1500, 1599})
        for (const int y : {0, 300, 599})
            EXPECT_EQ(pixel(screen, x, y), black) << x << " " << y;
    // The window: the present filters the image, which blurs each edge by one pixel (199 and 200,
    // 1399 and 1400 mix red and black); the bars and the centre are as drawn.
    ASSERT_EQ(g_window_pixels.size(), size_t(kWindowWidth) * kWindowHeight * 3);
    for (const int x : {201, 800, 1398})
        EXPECT_EQ(pixel(g_window_pixels, x, 300), red) << x;
    for (const int x : {0, 100, 198, 1401, 1500, 1599})
        for (const int y : {0, 300, 599})
            EXPECT_EQ(pixel(g_window_pixels, x, y), black) << x << " " << y;
}
}  // namespace
