// The ASK 21 panel on the display's driver: the bar, the background and the fan's first segment
// in their colours.
#include "ask21_display_test.h"
#include "display_gl.h"
#include "displays/ask21/display_ask21.h"

#include <gtest/gtest.h>

namespace
{
using display_gl::Near;

class display_ask21_pixels : public display_gl_test
{
};

TEST_F(display_ask21_pixels, BarBackgroundAndSegmentInTheirGreys)
{
    // A 651 x 863 target that the panel fills: one canvas unit per pixel, origin at the bottom.
    display_ask21 display;
    display.target.TargetScale = {651, 651};
    display.target.TargetPosition = {0, 651};
    display.target.TargetSize = {651, 863};
    ask21_display_test::SetConstantInput(display, "VarioValue", 2.0);
    const display_gl::screen_pixels screen =
        display_gl::PaintScreen([this](const std::function<void()>& task) { Run(task); }, display);
    ASSERT_FALSE(screen.Empty());
    ASSERT_EQ(screen.width, 651u);
    ASSERT_EQ(screen.height, 863u);
    const std::array<int, 3> bar = screen.At(28, 219.5f);
    const std::array<int, 3> background = screen.At(100, 100);
    EXPECT_TRUE(Near(bar, {38, 38, 38}, 3)) << bar[0] << " " << bar[1] << " " << bar[2];
    EXPECT_TRUE(Near(background, {103, 105, 102}, 3)) << background[0] << " " << background[1] << " " << background[2];
    // Segment 0's kite, between the hub and its wide end.
    int dark = 0;
    for (float32 x = 110; x < 270; x += 10)
        dark += Near(screen.At(x, 582), {38, 38, 38}, 3);
    EXPECT_GE(dark, 14);
}
}  // namespace
