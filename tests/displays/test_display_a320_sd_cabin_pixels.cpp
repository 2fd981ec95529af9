// The cruise, door and cabin pressure pages on the display's driver: the green door rectangles
// as the veil leaves them, and every text of the cruise and doors-open states in its colour.
#include "a320_sd_cabin_state.h"
#include "display_gl.h"
#include "display_recorder.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Named: the suite's files share translation units.
namespace a320_sd_cabin_pixels_test
{
class display_a320_sd_cabin_pixels : public display_gl_test
{
};

TEST_F(display_a320_sd_cabin_pixels, ClosedDoorsShowGreenUnderTheVeil)
{
    display_a320 display;
    a320_sd_cabin_state::AddCruise(display);
    display.RenderFunctionNumber = 14;
    display_recorder recorder;
    display.PaintScreen(recorder);
    std::vector<display_op> doors;
    for (const display_op& op : recorder.ops)
        if (op.name == "FillRect" && op.colour[0] == a320_green[0] && op.colour[1] == a320_green[1] &&
            op.colour[2] == a320_green[2])
            doors.push_back(op);
    ASSERT_EQ(doors.size(), 15u);

    const display_gl::screen_pixels screen = Paint(display, 14);
    ASSERT_EQ(screen.width, 674u);
    const std::array<int, 3> green{49, 198, 8};
    EXPECT_EQ(display_gl::UnderVeil(a320_green, a320_veil), green);
    for (const display_op& door : doors)
    {
        const float32 x = door.values[0] + door.values[2] / 2;
        const float32 y = door.values[1] + door.values[3] / 2;
        const std::array<int, 3> pixel = screen.At(x, y);
        EXPECT_TRUE(display_gl::Near(pixel, green, 3))
            << "door at (" << x << ", " << y << "): " << pixel[0] << " " << pixel[1] << " " << pixel[2];
    }
    // Between the doors the cabin floor is the background.
    EXPECT_TRUE(display_gl::Near(screen.At(337, 300), display_gl::UnderVeil(a320_background, a320_veil), 3));
}

TEST_F(display_a320_sd_cabin_pixels, OpenDoorIsAnAmberOutline)
{
    display_a320 display;
    a320_sd_cabin_state::AddDoorsOpen(display);
    const display_gl::screen_pixels screen = Paint(display, 14);
    const std::array<int, 3> background = display_gl::UnderVeil(a320_background, a320_veil);
    // The forward left cabin door (296, 467, 12, 22): amber left edge, hollow middle. A line of
    // width 2 covers its pixels only in part, so its amber shows by its hue.
    const auto amber = [](const std::array<int, 3>& p) {
        return p[0] >= 120 && std::abs(float32(p[0]) / float32(p[1]) - 0.85f / 0.55f) < 0.1f && p[2] < 30;
    };
    bool edge = false;
    for (float32 x = 294; x <= 299; x += 1)
        edge = edge || amber(screen.At(x, 478));
    EXPECT_TRUE(edge);
    EXPECT_TRUE(display_gl::Near(screen.At(302, 478), background, 3));
}

TEST_F(display_a320_sd_cabin_pixels, TextsShowInTheirColour)
{
    const struct
    {
        const char* state;
        void (*add)(display_a320&);
    } states[] = {{"cruise", a320_sd_cabin_state::AddCruise}, {"doors-open", a320_sd_cabin_state::AddDoorsOpen}};
    for (const auto& s : states)
        for (int32 screen : {3, 14, 15})
        {
            SCOPED_TRACE(std::string(s.state) + " " + std::to_string(screen));
            display_a320 display;
            s.add(display);
            ExpectTextPixels(display, screen);
        }
}
}  // namespace a320_sd_cabin_pixels_test
