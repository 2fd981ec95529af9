// The Q400 airspeed tape on the display's driver: the readout's rolling digits leave white ink.
#include "../display_inputs.h"
#include "display_gl.h"
#include "displays/q400/display_q400.h"

#include <gtest/gtest.h>

namespace
{
class display_q400_tapes_pixels : public display_gl_test
{
protected:
    void SetUp() override
    {
        display_gl_test::SetUp();
        veil[3] = 0;
    }
};

TEST_F(display_q400_tapes_pixels, AirspeedReadoutIsWhite)
{
    // The gallery's climb state: 140 kt, well between the stall and the maximum speed.
    display_q400 display;
    display.IsPilot = true;
    display_inputs::AddConstantInputs(display, {{"PitchAngle", 0.0873},
                                                {"BankAngle", 0.349},
                                                {"IndicatedAirspeed", 72.02},
                                                {"V1", 56.6},
                                                {"Vr", 58.1},
                                                {"V2", 61.7},
                                                {"V1Visible", 1},
                                                {"VrVisible", 1},
                                                {"V2Visible", 1},
                                                {"Vs", 48},
                                                {"Vmo", 128.6},
                                                {"Vtrend", 0.5},
                                                {"Altitude", 376.12},
                                                {"SelectedAltitude", 914.4},
                                                {"MinimumDescentAltitude", 243.84}});
    display.RenderFunctionNumber = 1;
    // The readout box as the recorder places it: the background rectangle at the tape's centre.
    display_recorder recorder;
    display.PaintScreen(recorder);
    const display_op* box = nullptr;
    for (const display_op& op : recorder.ops)
        if (!box && op.name == "FillRect" && op.values[0] == 20 && op.values[2] == 58.1f && op.values[3] == 36)
            box = &op;
    ASSERT_NE(box, nullptr);
    const display_gl::screen_pixels screen = Paint(display, 1);
    ASSERT_FALSE(screen.Empty());
    int white = 0;
    for (float32 y = box->values[1]; y <= box->values[1] + box->values[3]; y += 1)
        for (float32 x = box->values[0]; x <= box->values[0] + box->values[2]; x += 1)
            white += display_gl::Near(screen.At(x, y), {255, 255, 255}, 60) ? 1 : 0;
    EXPECT_GE(white, 5);
}
}  // namespace
