// A widget screen drawn by the application's painter on the display's OpenGL driver: the state of
// an element decides what the screen target shows.
#include "converter/application.h"
#include "converter/zvgesture_menu.h"
#include "paint/zvpaint.h"
#include "renderer/zvrenderer_framebuffer.h"
#include "renderer/zvxglshader.h"

#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Renders a gesture menu of three rectangles through a real application on an OpenGL session, then
// reads back the screen to check how each element state is drawn. The menu builds its rectangles
// with the painter the application owns. Its Paint hands the viewport to that painter, draws the
// tree and flushes. The test registers and opens the menu, sizes the application and runs one
// frame. It then samples single pixels: full white for active, about a quarter grey for inactive,
// and black for hidden and for the background.
constexpr int32 kScreenWidth = 800;
constexpr int32 kScreenHeight = 600;

// Three white rectangles side by side: active, inactive, hidden.
class three_rects : public zvgesture_menu
{
public:
    three_rects(const zvstring& name, zvpaint* painter) : zvgesture_menu(name, painter)
    {
        const float32 white[4] = {1, 1, 1, 1};
        const int32 states[3] = {zvgui_element::kActive, zvgui_element::kInactive, zvgui_element::kHidden};
        for (int32 k = 0; k < 3; ++k)
        {
            // x = 0.1, 0.4 and 0.7 with width 0.2 give centres at 0.2, 0.5 and 0.8; y runs from
            // 0.3 to 0.5, centred at 0.4.
            auto* rect = new zvgui_rect(0.1f + 0.3f * float32(k), 0.3f, 0.2f, 0.2f, white);
            rect->state = states[k];
            tree.AppendChild(tree.Root(), rect);
        }
    }

    void Paint(const zvprogram_viewport& viewport, zvrenderer_common_uniforms* view) override
    {
        zvrenderer_viewport record;
        record.x = viewport.x;
        record.y = viewport.y;
        record.width = viewport.width;
        record.height = viewport.height;
        // Height over width, 600 / 800 = 0.75, the same aspect the canvas is scaled by.
        record.aspect = float32(viewport.height) / float32(viewport.width);
        // The target is begun before the tree draws and flushed after, so the tree's shapes go out
        // within this frame's target.
        painter->BeginTarget(view, record);
        tree.Draw();
        painter->Flush();
    }
};

TEST(GestureMenuOnDisplay, ActiveInactiveAndHiddenRectanglesOverBlack)
{
    zvtest_prepare_texture_folder(ZV_TEXTURE_DIR, {"paint_color.qtx"});

    zvtest_gl_session session(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(session.Ready());
    std::vector<uint8> screen;
    // All GL work runs inside the session, including deleting the application; only the copied
    // pixels leave it.
    session.Run([&] {
        zvxglshader::SetShaderFolder(zvstring(ZV_SHADER_DIR "/"));
        auto* app = new application(zvstring(""));
        app->Init();
        ASSERT_NE(app->paint, nullptr);
        const zvstring name("menu_rects");
        zvpaint* painter = app->paint;
        // Name and painter are captured by value, so each factory call builds a menu on the
        // application's painter.
        zvprogram_modules::Register(name, [name, painter] { return new three_rects(name, painter); });
        zvprogram_modules::Open(name);
        app->Resize(kScreenWidth, kScreenHeight);
        ASSERT_NE(app->ScreenTarget(), nullptr);
        app->Frame(1.0, 0.016);
        screen = zvtest_target_pixels(*app->ScreenTarget());
        delete app;
    });
    // Three bytes per pixel with no row padding, which the pixel lambda's indexing relies on.
    ASSERT_EQ(screen.size(), size_t(kScreenWidth) * kScreenHeight * 3);
    // Centres at x = 0.2, 0.5, 0.8 and y = 0.4 of the canvas: rows count from the bottom.
    const auto pixel = [&](int x, int y) {
        // The samples use x = 0.2 × 800 = 160 and row 0.4 / 0.75 × 600 = 320.
        const size_t at = (size_t(y) * kScreenWidth + size_t(x)) * 3;
        return std::vector<int>{screen[at], screen[at + 1], screen[at + 2]};
    };
    EXPECT_EQ(pixel(160, 320), (std::vector<int>{255, 255, 255}));
    // Inactive is drawn at about a quarter of full alpha over black, roughly 255 / 4 ≈ 64 per
    // channel.
    for (const int channel : pixel(400, 320))
        EXPECT_NEAR(channel, 64, 2);
    // The hidden rectangle draws nothing.
    EXPECT_EQ(pixel(640, 320), (std::vector<int>{0, 0, 0}));
    // Outside the rectangles the screen stays black.
    EXPECT_EQ(pixel(300, 320), (std::vector<int>{0, 0, 0}));
    // Row 100 is outside the rectangles' band, which covers rows 0.3 / 0.75 × 600 = 240 to 400.
    EXPECT_EQ(pixel(160, 100), (std::vector<int>{0, 0, 0}));
}
}  // namespace
