// F-15E readouts that truncate a converted value show the whole number of an exact input (250 kt
// given in m/s, 10000 ft in metres), on the multipurpose display and on the head-up display; and
// inputs no simulation should send leave out what depends on them.
#include "../gallery_inputs.h"
#include "displays/f15e/texture_animation_hud_f15e.h"
#include "f15e_display_test.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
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

// Each readout of an ordinary value shows its number; of a finite value beyond the int32 range in
// its unit (for a radial: in degrees before the wrap into one turn) it shows none, not "inf", nor
// the number of a clamp or a wrap. (3e11 m is still a number of nautical miles.)
const float64 kHuge[] = {1e30, -1e30, 1e308, -1e308};

TEST(display_f15e_readouts, HugeValuesShowNoNumber)
{
    const struct
    {
        const char* what;
        int32 screen;
        const char* input;
        float64 ordinary;
        float32 x, y;
        const char* text;
    } rows[] = {
        {"angle of attack", 0, "AngleOfAttack", 0.1, 105, 508, "5.7"},
        {"radial", 1, "Radial1", zvmath::kPi, 140, 90, "090 / 0.0"},
        {"distance", 1, "DMEDistance1", 1852, 140, 90, "270 / 1.0"},
        {"second radial", 1, "Radial2", 0, 540, 90, "270 / 0.0"},
        {"second distance", 1, "DMEDistance2", 18520, 540, 90, "270 / 10.0"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(f15e_display_test::TextAt(mpd_setup({{row.input, row.ordinary}}).Record(row.screen), row.x, row.y),
                  row.text);
        for (const float64 value : kHuge)
        {
            SCOPED_TRACE(value);
            EXPECT_EQ(f15e_display_test::TextAt(mpd_setup({{row.input, value}}).Record(row.screen), row.x, row.y),
                      "<none>");
        }
    }
}

TEST(texture_animation_hud_f15e_readouts, HugeValuesShowNoNumber)
{
    using member = zvgetinput<float64> texture_animation_hud_f15e::*;
    const struct
    {
        const char* what;
        member input;
        float64 ordinary;
        float32 x, y;
        const char* text;
    } rows[] = {
        {"airspeed", &texture_animation_hud_f15e::InputAirspeed, 100, 119, 300, "194"},
        {"angle of attack", &texture_animation_hud_f15e::InputAlpha, 0.1, 99, 280, "5.7"},
        {"mach", &texture_animation_hud_f15e::InputMach, 0.5, 99, 260, "0.50"},
        {"acceleration", &texture_animation_hud_f15e::InputAcceleration, 9.81, 99, 240, "1.0"},
        {"altitude", &texture_animation_hud_f15e::InputAltitude, 1000, 452, 300, "3280"},
        {"radio altitude in feet", &texture_animation_hud_f15e::InputRadarAltitude, 10, 452, 300, "32"},
        {"radio altitude in tens", &texture_animation_hud_f15e::InputRadarAltitude, 500, 452, 300, "1640"},
    };
    for (const auto& row : rows)
        for (const float64 value : {row.ordinary, 1e30, -1e30, 1e308, -1e308, 3e11})
        {
            SCOPED_TRACE(std::string(row.what) + " " + std::to_string(value));
            texture_animation_hud_f15e hud;
            hud.TargetSize = {512, 512};
            hud.LoadResources(zvstring());
            // Without a radio altitude the barometric one shows, and without that nothing.
            hud.InputAltitude.SetConstant(std::numeric_limits<float64>::quiet_NaN());
            hud.InputRadarAltitude.SetConstant(std::numeric_limits<float64>::quiet_NaN());
            (hud.*(row.input)).SetConstant(value);
            display_recorder recorder;
            hud.PaintScreen(recorder);
            const std::vector<display_op> texts = TextsAt(recorder, row.x, row.y);
            if (value == row.ordinary)
            {
                ASSERT_EQ(texts.size(), 1u);
                EXPECT_EQ(f15e_display_test::Narrow(texts[0].text), row.text);
            }
            else
                EXPECT_EQ(texts.size(), 0u);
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
        // None of these has a number in feet; a huge negative radio altitude shows no number of the
        // limit (10 km below) its scale is held at.
        EXPECT_EQ(TextsAt(recorder, 452, 300).size(), 0u) << "altitude";
        EXPECT_EQ(TextsAt(recorder, 398, 300).size(), 1u) << "its letter";
    }
}
}  // namespace f15e_readouts_test
