// The A320 engine and warning display's warning and memo columns on the display's driver: the red
// CONFIG title on line 0 and every text of the gallery's warning state in its colour.
#include "a320_display_test.h"
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

#include <cstring>

namespace a320_ewd_warnings_test
{
using display_gl::Near;

// The gallery's "warnings" state: engines at idle for take-off, the CONFIG flaps warning,
// A/THR LIMITED toward MCT and four memos.
void AddWarningState(display_a320& display)
{
    const struct
    {
        const char* name;
        float64 value;
    } inputs[] = {{"Flasher", 1},
                  {"LeftEngineFADECPowered", 1},
                  {"RightEngineFADECPowered", 1},
                  {"LeftEngineN1", 0.2},
                  {"RightEngineN1", 0.2},
                  {"LeftEngineN1Max", 0.95},
                  {"RightEngineN1Max", 0.95},
                  {"LeftEngineEGT", 650},
                  {"RightEngineEGT", 650},
                  {"LeftEngineEGTLimit", 1200},
                  {"RightEngineEGTLimit", 1200},
                  {"FuelOnBoard", 12000},
                  {"ConfigurationFlapsNotTakeoff", 1},
                  {"AutoThrustLimited", 1},
                  {"LeverWarning", 2},
                  {"ParkingBrake", 1},
                  {"Ignition", 1},
                  {"APUAvailable", 1},
                  {"AutoBrakeStrength", 2}};
    a320_display_test::AddConstantInputs(display, inputs);
}

// The engine block's small texts never reach their full colour (as on its own tests).
constexpr int kSmallTextTolerance = 50;

class display_a320_ewd_warnings_pixels : public display_gl_test
{
};

TEST_F(display_a320_ewd_warnings_pixels, ConfigTitleIsRedOnLineZero)
{
    display_a320 display;
    AddWarningState(display);
    const display_gl::screen_pixels screen = Paint(display, 2);
    ASSERT_EQ(screen.width, 674u);
    const std::array<int, 3> red = display_gl::UnderVeil(a320_red, veil);
    EXPECT_EQ(red, (std::array<int, 3>{223, 25, 8}));
    int32 inked = 0;
    for (float32 y = 190; y < 217; y += 1)
        for (float32 x = 0; x < 400; x += 1)
            inked += Near(screen.At(x + 0.5f, y + 0.5f), red, 40);
    EXPECT_GE(inked, 20);
}

TEST_F(display_a320_ewd_warnings_pixels, WarningStateTextsShowInTheirColour)
{
    display_a320 display;
    AddWarningState(display);
    ExpectTextPixels(display, 2, kSmallTextTolerance);
}
}  // namespace a320_ewd_warnings_test
