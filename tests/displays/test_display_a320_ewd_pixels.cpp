// The A320 engine and warning display on the display's driver: the amber "XX" of an unpowered
// thrust limit, and every text of a cruise and a take-off state in its colour.
#include "a320_display_test.h"
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

#include <cstring>

namespace a320_ewd_test
{
using display_gl::Near;

struct named_value
{
    const char* name;
    float64 value;
};

void AddInputs(display_a320& display, std::initializer_list<named_value> inputs)
{
    a320_display_test::AddConstantInputs(display, inputs);
}

// Both engines alike, FADECs powered (taken at the flasher's rise in the first frame).
void AddEngines(display_a320& display, float64 n1, float64 egt, float64 fuel_flow, float64 n2)
{
    AddInputs(display, {{"Flasher", 1},
                        {"LeftEngineFADECPowered", 1},
                        {"RightEngineFADECPowered", 1},
                        {"LeftEngineN1", n1},
                        {"RightEngineN1", n1},
                        {"LeftEngineN1Max", 0.95},
                        {"RightEngineN1Max", 0.95},
                        {"LeftEngineN1Lever", n1},
                        {"RightEngineN1Lever", n1},
                        {"LeftEngineN1IdleFraction", 0.2},
                        {"RightEngineN1IdleFraction", 0.2},
                        {"LeftEngineEGT", egt},
                        {"RightEngineEGT", egt},
                        {"LeftEngineEGTLimit", 1200},
                        {"RightEngineEGTLimit", 1200},
                        {"LeftEngineN2", n2},
                        {"RightEngineN2", n2},
                        {"LeftEngineFuelFlow", fuel_flow},
                        {"RightEngineFuelFlow", fuel_flow},
                        {"FuelOnBoard", 12000}});
}

// The thrust limit's "%" at size 23.2 has strokes thinner than two pixels: where it falls between
// pixels, none of them reaches its full light blue (42 off at best), though its ink is plain.
constexpr int kSmallTextTolerance = 50;

class display_a320_ewd_pixels : public display_gl_test
{
};

TEST_F(display_a320_ewd_pixels, EmptyThrustLimitShowsAmberXX)
{
    display_a320 display;
    const display_gl::screen_pixels screen = Paint(display, 2);
    ASSERT_EQ(screen.width, 674u);
    const std::array<int, 3> amber = display_gl::UnderVeil(a320_amber, veil);
    EXPECT_EQ(amber, (std::array<int, 3>{210, 136, 8}));
    int32 inked = 0;
    for (float32 y = 615; y < 655; y += 1)
        for (float32 x = 590; x < 650; x += 1)
            inked += Near(screen.At(x + 0.5f, y + 0.5f), amber, 40);
    EXPECT_GE(inked, 10);
}

TEST_F(display_a320_ewd_pixels, CruiseTextsShowInTheirColour)
{
    display_a320 display;
    AddEngines(display, 0.85, 800, 0.35, 0.92);
    AddInputs(display, {{"ActiveEngineDerate", 1}, {"EngineDerate", 0.893}});
    ExpectTextPixels(display, 2, kSmallTextTolerance);
}

TEST_F(display_a320_ewd_pixels, TakeoffTextsShowInTheirColour)
{
    display_a320 display;
    AddEngines(display, 0.2, 650, 0.1, 0.6);
    AddInputs(display, {{"ActiveEngineDerate", 2},
                        {"EngineDerate", 0.915},
                        {"FlexibleTakeoffTemperature", 318.15},
                        {"FlapConfiguration", 2},
                        {"FlapPosition", 0.1},
                        {"FlapTarget", 0.17453292},
                        {"SlatPosition", 0.31415927},
                        {"SlatTarget", 0.31415927},
                        {"EnginesIdle", 1},
                        {"LeftEngineAvailTrigger", 1},
                        {"RightEngineAvailTrigger", 1}});
    ExpectTextPixels(display, 2, kSmallTextTolerance);
}
}  // namespace a320_ewd_test
