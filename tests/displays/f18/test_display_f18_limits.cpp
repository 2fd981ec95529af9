// The F/A-18 head-up display, multipurpose colour display and nozzle gauges on inputs no
// simulation should send (not a number, infinite, far past the int range): every value recorded is
// finite, the painter's stack balances, and what depends on a broken value is left out.
#include "../gallery_inputs.h"
#include "displays/f18/display_f18_mpcd.h"
#include "displays/f18/display_f18_noz.h"
#include "displays/f18/texture_animation_hud.h"
#include "f18_display_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace f18_limits_test
{
using f18_display_test::ExpectBalanced;
using f18_display_test::HasText;
using f18_display_test::Narrow;
using f18_display_test::Texts;

const float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
const float64 kInfinity = std::numeric_limits<float64>::infinity();
const float64 kHostile[] = {kNaN, kInfinity, -kInfinity, 1e30, -1e30, 1e300, 2147483648.0, -2147483649.0};

using hud_input = zvgetinput<float64> texture_animation_hud::*;
const hud_input kHudInputs[] = {
    &texture_animation_hud::InputUpset,          &texture_animation_hud::InputCaged,
    &texture_animation_hud::InputAirspeed,       &texture_animation_hud::InputAltitude,
    &texture_animation_hud::InputRadarAltitude,  &texture_animation_hud::InputVerticalSpeed,
    &texture_animation_hud::InputMach,           &texture_animation_hud::InputAngleOfAttack,
    &texture_animation_hud::InputSideSlipAngle,  &texture_animation_hud::InputAcceleration,
    &texture_animation_hud::InputAccelerationMax, &texture_animation_hud::InputBankAngle,
    &texture_animation_hud::InputPitchAngle,     &texture_animation_hud::InputHeading,
};

// Gear down and the flasher on so that every symbol is asked for; slow or fast (the marker on the
// velocity, the ladder blended).
display_recorder RecordHud(hud_input broken, float64 value, bool fast)
{
    texture_animation_hud hud;
    hud.TargetSize = {512, 512};
    hud.LoadResources(zvstring());
    hud.InputGear.SetConstant(1);
    hud.InputFlasher.SetConstant(1);
    hud.InputAirspeed.SetConstant(100);
    if (fast)
    {
        hud.velocity = {100, 0, 10};
        hud.position = {0, 0, 6.4e6};
    }
    (hud.*broken).SetConstant(value);
    display_recorder recorder;
    hud.PaintScreen(recorder);
    ExpectBalanced(recorder);
    return recorder;
}

TEST(texture_animation_hud_limits, EveryInputBrokenAloneRecordsFiniteValues)
{
    for (const bool fast : {false, true})
        for (const hud_input input : kHudInputs)
            for (const float64 value : kHostile)
            {
                const display_recorder recorder = RecordHud(input, value, fast);
                EXPECT_TRUE(gallery_inputs::AllFinite(recorder.ops)) << value << (fast ? " fast" : " slow");
            }
}

TEST(texture_animation_hud_limits, BrokenValuesLeaveOutTheirNumbersAndHugeOnesStayWhole)
{
    for (const float64 value : kHostile)
    {
        SCOPED_TRACE(value);
        const bool finite = std::isfinite(value);
        // The altitude's thousands and hundreds.
        const display_recorder altitude = RecordHud(&texture_animation_hud::InputAltitude, value, false);
        int32 altitude_texts = 0;
        for (const display_op& op : Texts(altitude))
        {
            const bool thousands = op.values[0] == 383 && op.values[1] == 242;
            altitude_texts += thousands || (op.values[0] == 407 && op.values[1] == 243.2f);
        }
        // None has a number in feet (beyond the int32 range): no number made from a clamp either.
        EXPECT_EQ(altitude_texts, 0);
        // The heading scale's labels: three digits each, or none for a heading that is no number.
        const display_recorder heading = RecordHud(&texture_animation_hud::InputHeading, value, false);
        int32 labels = 0;
        for (const display_op& op : Texts(heading))
            if (op.values[2] == 14 && op.alignment == 1)
            {
                ++labels;
                EXPECT_EQ(Narrow(op.text).size(), 3u) << Narrow(op.text);
            }
        EXPECT_EQ(labels > 0, finite);
    }
}

// The text drawn exactly at (x, y), or "<none>".
std::string TextAt(const display_recorder& recorder, float32 x, float32 y)
{
    for (const display_op& op : Texts(recorder))
        if (op.values[0] == x && op.values[1] == y)
            return Narrow(op.text);
    return "<none>";
}

// Each readout of an ordinary value shows its number; of a finite value beyond the int32 range in
// its unit it shows none, not "inf", nor the number of a clamp or of the 48 kt floor.
TEST(texture_animation_hud_limits, HugeValuesShowNoReadout)
{
    using member = zvgetinput<float64> texture_animation_hud::*;
    const struct
    {
        const char* what;
        member input;
        float64 ordinary;
        float32 x, y;
        const char* text;
    } rows[] = {
        {"airspeed", &texture_animation_hud::InputAirspeed, 100, 157, 242, "194"},
        {"airspeed floor", &texture_animation_hud::InputAirspeed, 10, 157, 242, "48"},
        {"altitude thousands", &texture_animation_hud::InputAltitude, 1000, 383, 242, "3"},
        {"altitude hundreds", &texture_animation_hud::InputAltitude, 1000, 407, 243.2f, "280"},
        {"radio altitude", &texture_animation_hud::InputRadarAltitude, 100, 407, 243.2f, "330"},
        {"vertical speed", &texture_animation_hud::InputVerticalSpeed, 5, 407, 262, "980"},
        {"vertical speed down", &texture_animation_hud::InputVerticalSpeed, -5, 407, 262, "-980"},
        {"angle of attack", &texture_animation_hud::InputAngleOfAttack, 0.1, 130, 200, "5.7"},
        {"mach", &texture_animation_hud::InputMach, 0.5, 130, 180, "0.50"},
        {"acceleration", &texture_animation_hud::InputAcceleration, 9.81, 130, 160, "1.0"},
        {"most acceleration", &texture_animation_hud::InputAccelerationMax, 20, 130, 140, "2.0"},
    };
    for (const auto& row : rows)
        for (const float64 value : {row.ordinary, 1e30, -1e30, 1e308, -1e308, 3e11})
        {
            SCOPED_TRACE(std::string(row.what) + " " + std::to_string(value));
            texture_animation_hud hud;
            hud.TargetSize = {512, 512};
            hud.LoadResources(zvstring());
            hud.InputRadarAltitudeSelected.SetConstant(1);
            // Without a barometric altitude a radio altitude too high for its source shows nothing.
            hud.InputAltitude.SetConstant(NAN);
            hud.InputRadarAltitude.SetConstant(1e4);
            (hud.*(row.input)).SetConstant(value);
            display_recorder recorder;
            hud.PaintScreen(recorder);
            ExpectBalanced(recorder);
            EXPECT_EQ(TextAt(recorder, row.x, row.y), value == row.ordinary ? row.text : "<none>");
        }
}

TEST(display_f18_mpcd_limits, BrokenAnglesLeaveOutTheirMarkersAndNumbers)
{
    using input = zvgetinput<float64> display_f18_mpcd::*;
    for (const input broken : {&display_f18_mpcd::InputHeading, &display_f18_mpcd::InputTrack,
                               &display_f18_mpcd::InputSelectedHeading, &display_f18_mpcd::InputSelectedCourse})
        for (const float64 value : kHostile)
        {
            display_f18_mpcd display;
            display.TargetSize = {221.184, 221.184};
            display.TargetPosition = {0, 0};
            display.TargetScale = {512, 512};
            display.LoadResources(zvstring());
            (display.*broken).SetConstant(value);
            display_recorder recorder;
            display.PaintScreen(recorder);
            ExpectBalanced(recorder);
            EXPECT_TRUE(gallery_inputs::AllFinite(recorder.ops)) << value;
            EXPECT_TRUE(HasText(recorder, "HSEL"));
            if (broken == &display_f18_mpcd::InputHeading)
            {
                EXPECT_EQ(HasText(recorder, "33"), std::isfinite(float32(value))) << "the rose " << value;
            }
            if (broken == &display_f18_mpcd::InputSelectedHeading)
            {
                int32 numbers = 0;
                for (const display_op& op : Texts(recorder))
                    numbers += Narrow(op.text).size() == 4 && Narrow(op.text).back() == '#';
                // Only the course's: a selected heading whose degrees lie beyond the int32 range
                // before the wrap has no direction to show.
                EXPECT_EQ(numbers, 1) << "the selected heading's number " << value;
            }
        }
}

TEST(display_f18_noz_limits, ABrokenNozzleValueHasNoNeedle)
{
    for (const float64 value : kHostile)
    {
        display_f18_noz display;
        display.Engine1Nozzle.SetConstant(value);
        display.Engine2Nozzle.SetConstant(0.5);
        display_recorder recorder;
        display.PaintScreen(recorder);
        ExpectBalanced(recorder);
        EXPECT_TRUE(gallery_inputs::AllFinite(recorder.ops)) << value;
        // Each needle is a kite of two filled triangles.
        EXPECT_EQ(recorder.Named("FillTriangle").size(), std::isfinite(float32(value)) ? 4u : 2u) << value;
    }
}
}  // namespace f18_limits_test
