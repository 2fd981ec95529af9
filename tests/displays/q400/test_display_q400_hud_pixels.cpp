// The Q400 head-up display on the display's driver: white symbols over whatever the target holds.
#include "display_gl.h"
#include "q400_hud_test.h"

#include <gtest/gtest.h>

namespace q400_hud_pixels_test
{
class display_q400_hud_pixels : public display_gl_test
{
protected:
    void SetUp() override
    {
        display_gl_test::SetUp();
        veil[3] = 0;
    }
};

TEST_F(display_q400_hud_pixels, BoresightCentreIsWhiteOverBlack)
{
    display_q400 display;
    q400_hud_test::SetUpApproach(display);
    const display_gl::screen_pixels screen = Paint(display, 8);
    ASSERT_FALSE(screen.Empty());
    ASSERT_EQ(screen.width, 1024u);
    EXPECT_TRUE(display_gl::Near(screen.At(512, 512), {255, 255, 255}, 40));
    // Away from every symbol the target's black shows through.
    EXPECT_TRUE(display_gl::Near(screen.At(1000, 20), {0, 0, 0}, 2));
}

TEST_F(display_q400_hud_pixels, SecondFrameLeavesWhatTheTargetHeld)
{
    // Two frames into one target without a clear between them; between the two a green square
    // stands in for what another layer left there.
    display_q400 display;
    q400_hud_test::SetUpApproach(display);
    display.RenderFunctionNumber = 8;
    paint_target::PrepareTextures();
    const float32 clear[4] = {0.2f, 0.0f, 0.4f, 1};
    zvslist<uint8> pixels;
    Run([&] {
        paint_target::Paint(
            nullptr, 1024, 1024,
            [&](zvpaint& painter) {
                zvgraphics_render context;
                context.paint = &painter;
                display.Render(context);
                painter.SetCanvasSize(1024, 1024);
                painter.SetColor(0, 1, 0, 1);
                painter.FillRect(20, 20, 40, 40);
                display.Render(context);
            },
            pixels, clear);
    });
    ASSERT_EQ(pixels.count, int64(1024) * 1024 * 3);
    display_gl::screen_pixels screen;
    screen.width = screen.height = screen.stride = 1024;
    screen.canvas_width = screen.canvas_height = 1024;
    screen.rgb.assign(pixels.items, pixels.items + pixels.count);
    EXPECT_TRUE(display_gl::Near(screen.At(40, 40), {0, 255, 0}, 2));
    EXPECT_TRUE(display_gl::Near(screen.At(1000, 20), {51, 0, 102}, 2));
    EXPECT_TRUE(display_gl::Near(screen.At(512, 512), {255, 255, 255}, 40));
}
}  // namespace q400_hud_pixels_test
