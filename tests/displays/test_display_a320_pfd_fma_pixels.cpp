// The A320 primary flight display's flight mode annunciator on the display's driver, in the
// gallery's cruise and mode annunciator states: every text of the screen leaves ink of its colour,
// and the cruise auto-thrust column shows green "SPEED" with no amber box around it.
#include "a320_display_test.h"
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

#include <utility>

// Named: the suite builds its sources as one unity file.
namespace a320_pfd_fma_pixels_test
{
using display_gl::Near;

// The inputs of tools/gallery/a320/pfd-cruise.zvd and pfd-fma.zvd.
const std::pair<const char*, float64> kCruise[] = {
    {"PitchAngle", 0.043633},
    {"BankAngle", 0.174533},
    {"Heading", 0.3491},
    {"SelectedHeading", 0.3491},
    {"Track", 0.3491},
    {"IndicatedAirspeed", 128.61},
    {"MachNumber", 0.78},
    {"Altitude", 3761.2},
    {"RadarAltitude", 10668},
    {"VerticalSpeed", 0},
    {"PressureSetting", 101325},
    {"StandardPressureSelected", 1},
    {"SelectedAltitude", 10668},
    {"SelectedAltitudeConstrained", 10668},
    {"FlightDirectorActive", 1},
    {"FlightDirectorActive0", 1},
    {"FlightDirectorActive1", 1},
    {"FlightDirectorBank", 0.1745},
    {"FlightDirectorPitch", 0.0436},
    {"AutopilotActive0", 1},
    {"Flasher", 1},
    {"MaxPitch", 0.5236},
    {"MinPitch", -0.2618},
    {"MaxBank", 1.1694},
    {"PitchAngleProtectionAvailable", 1},
    {"BankAngleProtectionAvailable", 1},
    {"SelectedAirspeed", 133.76},
    {"Vtrend", 0.5},
    {"SpeedLimitsVisible", 1},
    {"FlapConfiguration", 0},
    {"Vgd", 113.18},
    {"Vmax", 174.9},
    {"Vosp", 180},
    {"HighSpeedProtectionAvailable", 1},
    {"HighAngleOfAttackProtectionAvailable", 1},
    {"VLS", 100},
    {"Vap", 92},
    {"Vam", 88},
};
const std::pair<const char*, const char*> kCruiseTexts[] = {
    {"FlightPhase", "CRZ"},
    {"AutopilotActiveVerticalMode", "ALT_CRZ"},
    {"AutopilotActiveLateralMode", "NAV_FMC"},
    {"AutopilotActiveAutoThrustMode", "SPD"},
};
const std::pair<const char*, float64> kFma[] = {
    {"PitchAngle", 0.0524},
    {"BankAngle", 0},
    {"Heading", 1.2217},
    {"SelectedHeading", 1.2217},
    {"Track", 1.2217},
    {"IndicatedAirspeed", 77.17},
    {"Altitude", 868.7},
    {"RadarAltitude", 610},
    {"VerticalSpeed", 5.08},
    {"PressureSetting", 101325},
    {"SelectedAltitude", 914.4},
    {"SelectedAltitudeConstrained", 914.4},
    {"FlightDirectorActive", 1},
    {"FlightDirectorActive0", 1},
    {"FlightDirectorActive1", 1},
    {"FlightDirectorBank", 0},
    {"FlightDirectorPitch", 0.0349},
    {"AutopilotActive0", 1},
    {"AutopilotActive1", 1},
    {"Flasher", 1},
    {"MaxPitch", 0.5236},
    {"MinPitch", -0.2618},
    {"MaxBank", 1.1694},
    {"PitchAngleProtectionAvailable", 1},
    {"BankAngleProtectionAvailable", 1},
    {"ActiveEngineDerate", 2},
    {"EngineDerate", 0.95},
    {"LeftEngineN1Lever", 0.95},
    {"RightEngineN1Lever", 0.95},
    {"FlexibleTakeoffTemperature", 318.15},
    {"AutopilotApproachCapability", 4},
    {"DecisionHeightEntered", 1},
    {"DecisionHeight", 60.96},
    {"Vmax", 174.9},
};
const std::pair<const char*, const char*> kFmaTexts[] = {
    {"AutopilotActiveAutoThrustMode", "ARM"},
    {"AutopilotActiveVerticalMode", "ALT_CAPT"},
    {"AutopilotActiveLateralMode", "LOC_CAPT"},
    {"AutopilotArmedApproachMode", "GS_CAPT"},
};

template <size_t N, size_t M>
void SetInputs(display_a320& display, const std::pair<const char*, float64> (&values)[N],
               const std::pair<const char*, const char*> (&texts)[M])
{
    for (const auto& [name, value] : values)
        a320_display_test::SetConstantInput(display, name, value);
    for (const auto& [name, text] : texts)
        a320_display_test::SetTextInput(display, name, text);
}

// Pixels of the canvas rectangle within the tolerance of the colour.
int CountNear(const display_gl::screen_pixels& screen, float32 x, float32 y, float32 w, float32 h,
              const std::array<int, 3>& colour, int tolerance)
{
    int count = 0;
    for (float32 py = y + 0.5f; py < y + h; py += 1)
        for (float32 px = x + 0.5f; px < x + w; px += 1)
            count += Near(screen.At(px, py), colour, tolerance) ? 1 : 0;
    return count;
}

class display_a320_pfd_fma_pixels : public display_gl_test
{
};

// The pitch ladder's labels are drawn in the attitude's fade style and fade to nothing toward the
// ends of the scale: every other text of the screen must show.
bool Plain(const display_gl::placed_text& text) { return !text.styled; }

TEST_F(display_a320_pfd_fma_pixels, TextsShowInTheirColourInBothStates)
{
    display_a320 cruise;
    SetInputs(cruise, kCruise, kCruiseTexts);
    {
        SCOPED_TRACE("cruise");
        ExpectTextPixels(cruise, 0, 40, Plain);
    }
    display_a320 fma;
    SetInputs(fma, kFma, kFmaTexts);
    {
        SCOPED_TRACE("fma");
        ExpectTextPixels(fma, 0, 40, Plain);
    }
}

TEST_F(display_a320_pfd_fma_pixels, CruiseSpeedModeIsGreenWithoutAnAmberBox)
{
    display_a320 display;
    SetInputs(display, kCruise, kCruiseTexts);
    const display_gl::screen_pixels screen = Paint(display, 0);
    ASSERT_EQ(screen.width, 674u);
    const std::array<int, 3> green = display_gl::UnderVeil(a320_green, a320_veil);
    const std::array<int, 3> amber = display_gl::UnderVeil(a320_amber, a320_veil);
    EXPECT_EQ(green, (std::array<int, 3>{49, 198, 8}));
    EXPECT_EQ(amber, (std::array<int, 3>{210, 136, 8}));
    EXPECT_GE(CountNear(screen, 0, 638, 140, 29, green, 40), 20);
    EXPECT_EQ(CountNear(screen, 0, 638, 140, 29, amber, 40), 0);
}
}  // namespace a320_pfd_fma_pixels_test
