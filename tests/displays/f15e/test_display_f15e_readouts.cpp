// F-15E readouts that truncate a converted value show the whole number of an exact input (250 kt
// given in m/s, 10000 ft in metres), on the multipurpose display and on the head-up display; and
// inputs no simulation should send leave out what depends on them.
#include "../gallery_inputs.h"
#include "displays/f15e/texture_animation_hud_f15e.h"
#include "f15e_display_test.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace f15e_readouts_test
{
using f15e_display_test::mpd_setup;

constexpr float64 kMetresPerFoot = 0.3048;
constexpr float64 kMetresPerSecondPerKnot = 1852.0 / 3600.0;

// The texts drawn exactly at (x, y).
std::vector<display_op> TextsAt(const display_recorder& recorder, float32 x, float32 y)
{
    std::vector<display_op> found;
    for (const display_op& op : recorder.ops)
        if ((op.name == "Text" || op.name == "TextStyled") && op.values[0] == x && op.values[1] == y)
            found.push_back(op);
    return found;
}

void ExpectText(const display_recorder& recorder, float32 x, float32 y, const char* text, const float32 (&colour)[4])
{
    const std::vector<display_op> texts = TextsAt(recorder, x, y);
    ASSERT_EQ(texts.size(), 1u) << x << ", " << y;
    EXPECT_EQ(f15e_display_test::Narrow(texts[0].text), text);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(texts[0].colour[i], colour[i]) << "component " << i;
}

TEST(display_f15e_readouts, ExactInputsShowTheirWholeNumber)
{
    const struct
    {
        const char* what;
        int32 screen;
        const char* input;
        float64 value;
        float32 x, y;
        const char* text;
        const float32 (&colour)[4];
    } cases[] = {
        {"airspeed 250 kt", 0, "CalibratedAirspeed", 250 * kMetresPerSecondPerKnot, 125, 552, "250", f15e_green},
        {"airspeed 300 kt", 0, "CalibratedAirspeed", 300 * kMetresPerSecondPerKnot, 125, 552, "300", f15e_green},
        {"altitude 10000 ft", 0, "Altitude", 10000 * kMetresPerFoot, 617, 552, "10000", f15e_green},
        {"altitude 41000 ft", 0, "Altitude", 41000 * kMetresPerFoot, 617, 552, "41000", f15e_green},
        {"climb 2000 ft/min", 0, "VerticalSpeed", 2000 * kMetresPerFoot / 60, 617, 508, "2000", f15e_green},
        {"N1 95 %", 2, "Engine1N1", 0.95, 208, 442, "95", f15e_white},
        {"N1 87 %", 2, "Engine2N1", 0.87, 351, 442, "87", f15e_white},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        mpd_setup setup({{c.input, c.value}});
        ExpectText(setup.Record(c.screen), c.x, c.y, c.text, c.colour);
    }
}

TEST(texture_animation_hud_f15e_readouts, ExactAltitudesShowTheirWholeNumber)
{
    const struct
    {
        const char* what;
        float64 altitude;
        float64 radar;
        const char* text;
    } cases[] = {
        {"barometric 10000 ft", 10000 * kMetresPerFoot, 3000, "10000"},
        {"barometric 35000 ft", 35000 * kMetresPerFoot, 3000, "35000"},
        {"radar 100 ft", 0, 100 * kMetresPerFoot, "100"},
        {"radar 2500 ft", 0, 2500 * kMetresPerFoot, "2500"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        texture_animation_hud_f15e hud;
        hud.TargetSize = {512, 512};
        hud.LoadResources(zvstring());
        hud.InputAltitude.SetConstant(c.altitude);
        hud.InputRadarAltitude.SetConstant(c.radar);
        display_recorder recorder;
        hud.PaintScreen(recorder);
        ExpectText(recorder, 452, 300, c.text, hud_frame::kGreen);
    }
}

// Not a number, infinite or huge: the numbers and pointers that depend on the value are left out
// (a number beyond the int32 range has none to show), the boxes and letters stay.
TEST(display_f15e_readouts, HostileValuesLeaveOutWhatDependsOnThem)
{
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    const float64 infinity = std::numeric_limits<float64>::infinity();
    for (const float64 value : {nan, infinity, -infinity, 1e30, -1e30, -2147483649.0})
    {
        SCOPED_TRACE(value);
        mpd_setup setup({{"CalibratedAirspeed", value},
                         {"Altitude", value},
                         {"PitchAngle", value},
                         {"BankAngle", value},
                         {"Heading", value},
                         {"SelectedHeading", value},
                         {"BalanceIndicator", value}});
        for (int32 screen = 0; screen < 3; ++screen)
            EXPECT_TRUE(gallery_inputs::AllFinite(setup.Record(screen).ops)) << screen;
        const display_recorder adi = setup.Record(0);
        EXPECT_EQ(TextsAt(adi, 125, 552).size(), 0u) << "airspeed";
        EXPECT_EQ(TextsAt(adi, 40, 552).size(), 1u) << "the C beside the box";

        texture_animation_hud_f15e hud;
        hud.TargetSize = {512, 512};
        hud.LoadResources(zvstring());
        for (zvgetinput<float64> texture_animation_hud_f15e::*input :
             {&texture_animation_hud_f15e::InputAltitude, &texture_animation_hud_f15e::InputHeading,
              &texture_animation_hud_f15e::InputPitchAngle, &texture_animation_hud_f15e::InputBankAngle,
              &texture_animation_hud_f15e::InputRadarAltitude})
            (hud.*input).SetConstant(value);
        display_recorder recorder;
        hud.PaintScreen(recorder);
        EXPECT_TRUE(gallery_inputs::AllFinite(recorder.ops));
        // A huge negative radio altitude is held at its limit (10 km below) and shows; any other
        // value here leaves the altitude's number out.
        EXPECT_EQ(TextsAt(recorder, 452, 300).size(), std::isfinite(value) && value < 0 ? 1u : 0u) << "altitude";
        EXPECT_EQ(TextsAt(recorder, 398, 300).size(), 1u) << "its letter";
    }
}
}  // namespace f15e_readouts_test
