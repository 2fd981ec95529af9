// The Q400 radio control display on the display's driver: a received NAV frequency shows bright green.
#include "../display_inputs.h"
#include "display_gl.h"
#include "displays/q400/display_q400.h"

#include <gtest/gtest.h>

namespace
{
class display_q400_radio_pixels : public display_gl_test
{
protected:
    void SetUp() override
    {
        display_gl_test::SetUp();
        // Runs after the base set-up, so the base's own value for veil[3] is replaced for every
        // test of this suite.
        veil[3] = 0;
    }
};

TEST_F(display_q400_radio_pixels, ReceivedNAVFrequencyIsBrightGreen)
{
    // The gallery's radios state, main page.
    display_q400 display;
    display.IsPilot = true;
    display_inputs::AddConstantInputs(display, {{"Page", 0},
                                                {"VHF1Frequency", 118.3e6},
                                                {"VHF1FrequencyStandby", 121.5e6},
                                                {"NAV1Frequency", 109.3e6},
                                                {"NAV1LocalizerSignalStrength", 1},
                                                {"NAV1GlideSlopeSignalStrength", 1},
                                                {"DME1Strength", 1},
                                                {"ADF1Frequency", 350500},
                                                {"SquawkCode", 7700},
                                                {"Cursor", 3},
                                                {"Mode", 1},
                                                {"MicrophoneSelector", 0},
                                                {"SpeakerAudioOn", 1}});
    // Screen 4, the radio control display, is the one painted.
    display.RenderFunctionNumber = 4;
    std::vector<display_gl::placed_text> texts;
    // PaintScreen hands its work to the fixture's Run and fills texts with each placed string, its
    // point and its box.
    const display_gl::screen_pixels screen =
        display_gl::PaintScreen([this](const std::function<void()>& task) { Run(task); }, display, &texts);
    ASSERT_FALSE(screen.Empty());
    const display_gl::placed_text* nav = nullptr;
    // Picks the text placed at (194, 286.5); if several stand there, the last one found is kept.
    for (const display_gl::placed_text& t : texts)
        if (t.x == 194 && t.y == 286.5f)
            nav = &t;
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->text, zvstring("109.300"));
    int green = 0;
    // Walks the box (x, y, width, height) in whole steps, both edges included, counting pixels
    // within 40 of pure green; five are enough, so blended pixels at the glyphs' edges do not fail
    // the test.
    for (float32 y = nav->box[1]; y <= nav->box[1] + nav->box[3]; y += 1)
        for (float32 x = nav->box[0]; x <= nav->box[0] + nav->box[2]; x += 1)
            green += display_gl::Near(screen.At(x, y), {0, 255, 0}, 40) ? 1 : 0;
    EXPECT_GE(green, 5);
}
}  // namespace
