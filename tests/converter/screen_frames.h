#pragma once
// The application's frames drawn into its screen target, and their pixels read from the top left.
#include "converter/application.h"
#include "zvtest_gl.h"

#include <gtest/gtest.h>

#include <vector>

namespace convert_test
{
using rgb = std::vector<int>;

class screen_frames
{
public:
    screen_frames(application& app_in, int width_in, int height_in) : app(app_in), width(width_in), height(height_in) {}

    // One frame 0.02 s after the last, read back.
    void Frame()
    {
        app.Frame(time += 0.02, 0.02);
        screen = zvtest_target_pixels(*app.ScreenTarget());
        ASSERT_EQ(screen.size(), size_t(width) * size_t(height) * 3);
    }
    // The target's rows count from the bottom.
    rgb Pixel(int x, int y) const
    {
        const size_t at = (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 3;
        return rgb{screen[at], screen[at + 1], screen[at + 2]};
    }

    float64 time = 1.0;

private:
    application& app;
    int width;
    int height;
    std::vector<uint8> screen;
};
}  // namespace convert_test
