// The Q400 engine display on the display's driver: a caution readout leaves yellow ink.
#include "../display_inputs.h"
#include "display_gl.h"
#include "displays/q400/display_q400.h"

#include <gtest/gtest.h>

namespace
{
// Fixture that reuses the display_gl_test setup and then changes only veil[3].
class display_q400_engine_pixels : public display_gl_test
{
protected:
    void SetUp() override
    {
        display_gl_test::SetUp();
        // Runs after the base SetUp so that the base class cannot overwrite this zero.
        veil[3] = 0;
    }
};

TEST_F(display_q400_engine_pixels, CautionTorqueReadoutIsYellow)
{
    // The gallery's take-off state: engine 2 at 102 % torque.
    display_q400 display;
    display_inputs::AddConstantInputs(display, {{"LeftEnginePowerRating", 1},
                                                {"RightEnginePowerRating", 1},
                                                {"LeftEngineBleed", 1},
                                                {"RightEngineBleed", 1},
                                                {"LeftEngineTorque", 0.98},
                                                {"RightEngineTorque", 1.02},
                                                {"LeftEnginePropellerSpeed", 105},
                                                {"RightEnginePropellerSpeed", 105},
                                                {"LeftEngineITT", 1050},
                                                {"RightEngineITT", 1155},
                                                {"LeftEngineNH", 0.95},
                                                {"RightEngineNH", 0.95},
                                                {"AutoFeatherArmed", 1}});
    display.RenderFunctionNumber = 3;
    std::vector<display_gl::placed_text> texts;
    const display_gl::screen_pixels screen =
        display_gl::PaintScreen([this](const std::function<void()>& task) { Run(task); }, display, &texts);
    ASSERT_FALSE(screen.Empty());
    const display_gl::placed_text* torque = nullptr;
    // Matches the anchor by exact equality. If several texts share (459, 609), the last one found
    // wins.
    for (const display_gl::placed_text& t : texts)
        if (t.x == 459 && t.y == 609)
            torque = &t;
    ASSERT_NE(torque, nullptr);
    EXPECT_EQ(torque->text, zvstring("102"));
    int yellow = 0;
    // The box reads as x, y, width and height. Both edges are included, and it is sampled once per
    // pixel.
    for (float32 y = torque->box[1]; y <= torque->box[1] + torque->box[3]; y += 1)
        for (float32 x = torque->box[0]; x <= torque->box[0] + torque->box[2]; x += 1)
            yellow += display_gl::Near(screen.At(x, y), {255, 255, 0}, 40) ? 1 : 0;
    // Five pixels within 40 of pure yellow are enough. The test needs only some yellow ink in the
    // box, not a solid fill.
    EXPECT_GE(yellow, 5);
}
}  // namespace
