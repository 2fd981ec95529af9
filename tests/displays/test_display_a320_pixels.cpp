// The A320's fixed screens on the display's driver: texts where the painter puts them in their
// colours, and the diagonal line's and the background's pixels under the veil.
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

namespace
{
using display_gl::Near;

class display_a320_pixels : public display_gl_test
{
};

TEST_F(display_a320_pixels, FixedScreenTextsShowInTheirColour)
{
    display_a320 display;
    for (int32 screen : {17, 18})
    {
        SCOPED_TRACE(screen);
        ExpectTextPixels(display, screen);
    }
}

TEST_F(display_a320_pixels, DiagonalLineAndBackgroundUnderTheVeil)
{
    display_a320 display;
    const display_gl::screen_pixels screen = Paint(display, 19);
    ASSERT_EQ(screen.width, 674u);
    ASSERT_EQ(screen.height, 674u);
    // Grey-blue and the background, each x 0.97 with the veil's 0.03 of blue.
    EXPECT_EQ(display_gl::UnderVeil(a320_box_grey, a320_veil), (std::array<int, 3>{57, 64, 89}));
    EXPECT_EQ(display_gl::UnderVeil(a320_background, a320_veil), (std::array<int, 3>{5, 7, 20}));
    EXPECT_TRUE(Near(screen.At(337, 337), {57, 64, 89}, 2));
    EXPECT_TRUE(Near(screen.At(2, 671), {5, 7, 20}, 2));
    EXPECT_TRUE(Near(screen.At(671, 2), {5, 7, 20}, 2));
}

TEST_F(display_a320_pixels, OutsideTheTableTheTargetKeepsItsClearColour)
{
    display_a320 display;
    for (int32 number : {-1, 21})
    {
        const display_gl::screen_pixels screen = Paint(display, number, 64, 64);
        ASSERT_EQ(screen.rgb.size(), size_t(screen.stride) * 64u * 3u);
        for (uint8 value : screen.rgb)
            ASSERT_EQ(value, 0) << number;
    }
}
}  // namespace
