// The Concorde dial on the display's driver, in a small target: the needle at rest shows white
// on the centre's row to the left of the centre.
#include "ask21_display_test.h"
#include "display_gl.h"
#include "displays/concorde/display_concorde.h"

#include <gtest/gtest.h>

namespace
{
using display_gl::Near;

class display_concorde_pixels : public display_gl_test
{
};

TEST_F(display_concorde_pixels, NeedleAtRestPointsToNineOClock)
{
    // A 128 x 128 target that the dial fills; one unit of the target properties per pixel.
    display_concorde display;
    display.target.TargetScale = {128, 128};
    display.target.TargetPosition = {0, 128};
    display.target.TargetSize = {128, 128};
    ask21_display_test::SetConstantInput(display, "VerticalSpeed", 0);
    const display_gl::screen_pixels screen =
        display_gl::PaintScreen([this](const std::function<void()>& task) { Run(task); }, display, nullptr, 128, 128);
    ASSERT_FALSE(screen.Empty());
    ASSERT_EQ(screen.width, 128u);
    // Looked up in the dial's 994-unit canvas, one step per target pixel.
    const float32 centre = 497.0f;
    const float32 pixel = 994.0f / 128;
    int white = 0;
    for (float32 x = centre - 60 * pixel; x < centre; x += pixel)
        white += Near(screen.At(x, centre), {255, 255, 255}, 40);
    EXPECT_GE(white, 3);
}
}  // namespace
