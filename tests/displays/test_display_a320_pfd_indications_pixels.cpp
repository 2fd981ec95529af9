// The A320 primary flight display's heading scale, landing-system data, pressure setting, metric
// altitude and vertical speed on the display's driver: the vertical speed scale is grey-blue under
// its marks in cruise, and every text of the approach screen leaves ink of its colour.
#include "a320_display_test.h"
#include "display_gl.h"
#include "displays/a320/display_a320.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// Named: the suite is compiled as one unit with the other display tests.
namespace a320_pfd_indications_pixels_test
{
using display_gl::Near;

// The inputs of the gallery's pfd-cruise.zvd that these drawers read.
const a320_display_test::named_value kCruise[] = {
    {"Heading", 0},       {"SelectedHeading", -0.5236}, {"SelectedHeadingActive", 1},     {"Track", 0.0175},
    {"VerticalSpeed", 0}, {"Altitude", 3761.2},         {"RadarAltitude", 10668},         {"PressureSetting", 101325},
    {"StandardPressureSelected", 1},                    {"SelectedAltitudeConstrained", 10668},
};

// And of pfd-approach.zvd (its identifier is set as a text).
const a320_display_test::named_value kApproach[] = {
    {"PitchAngle", 0.0524},
    {"BankAngle", -0.0349},
    {"Heading", 4.3633},
    {"SelectedHeading", 4.3633},
    {"SelectedHeadingActive", 1},
    {"Track", 4.38},
    {"IndicatedAirspeed", 70},
    {"Altitude", 152},
    {"RadarAltitude", 91.44},
    {"VerticalSpeed", -3.5},
    {"LSSwitch", 1},
    {"ILS1Tuned", 1},
    {"ILS1CourseSet", 1},
    {"ILS1Course", 4.3633},
    {"ILS1Frequency", 109.3e6},
    {"ILS1LocalizerSignalStrength", 1},
    {"ILS1LocalizerDeviation", 0.05},
    {"ILS1GlideSlopeSignalStrength", 1},
    {"ILS1GlideSlopeDeviation", -0.1},
    {"ILS1DMESignalStrength", 1},
    {"ILS1DMEDistance", 9630.3},
    {"PressureSetting", 101325},
    {"MetricSwitch", 1},
    {"SelectedAltitude", 914.4},
    {"SelectedAltitudeConstrained", 914.4},
    {"Flasher", 1},
};

class display_a320_pfd_indications_pixels : public display_gl_test
{
protected:
    // The colour most pixels of a canvas rectangle show.
    static std::array<int, 3> MostFrequent(const display_gl::screen_pixels& screen, float32 x, float32 y, float32 w,
                                           float32 h)
    {
        std::map<std::array<int, 3>, int> counts;
        for (float32 py = y + 0.5f; py < y + h; py += 1)
            for (float32 px = x + 0.5f; px < x + w; px += 1)
                ++counts[screen.At(px, py)];
        std::array<int, 3> best{};
        int most = -1;
        for (const auto& [colour, count] : counts)
            if (count > most)
            {
                most = count;
                best = colour;
            }
        return best;
    }
    static bool AnyNear(const display_gl::screen_pixels& screen, float32 x, float32 y, float32 w, float32 h,
                        const std::array<int, 3>& colour, int tolerance)
    {
        for (float32 py = y + 0.5f; py < y + h; py += 1)
            for (float32 px = x + 0.5f; px < x + w; px += 1)
                if (Near(screen.At(px, py), colour, tolerance))
                    return true;
        return false;
    }
};

TEST_F(display_a320_pfd_indications_pixels, VerticalSpeedScaleIsGreyBlueInCruise)
{
    display_a320 display;
    Run([&] { display.LoadResources(zvstring()); });
    a320_display_test::AddConstantInputs(display, kCruise);
    const display_gl::screen_pixels screen = Paint(display, 0);
    ASSERT_EQ(screen.width, 674u);
    const std::array<int, 3> grey = MostFrequent(screen, 622, 130, 15, 60);
    EXPECT_TRUE(Near(grey, {57, 64, 89}, 2)) << grey[0] << " " << grey[1] << " " << grey[2];
    // The heading band is grey-blue too, and the yellow box of STD stands below the altitude scale.
    const std::array<int, 3> band = MostFrequent(screen, 150, 14, 20, 12);
    EXPECT_TRUE(Near(band, {57, 64, 89}, 2)) << band[0] << " " << band[1] << " " << band[2];
    const std::array<int, 3> yellow = display_gl::UnderVeil(a320_yellow_2, a320_veil);
    EXPECT_TRUE(AnyNear(screen, 538, 81, 4, 30, yellow, 40));
}

TEST_F(display_a320_pfd_indications_pixels, ApproachTextsLeaveInk)
{
    display_a320 display;
    Run([&] { display.LoadResources(zvstring()); });
    a320_display_test::AddConstantInputs(display, kApproach);
    a320_display_test::SetTextInput(display, "ILS1Identifier", "IABC");
    display.RenderFunctionNumber = 0;
    std::vector<display_gl::placed_text> texts;
    const display_gl::screen_pixels screen = display_gl::PaintScreen(
        [this](const std::function<void()>& task) { Run(task); }, display, &texts);
    ASSERT_FALSE(screen.Empty());
    // The texts of these drawers: the bottom band (heading scale, receiver data, pressure setting,
    // metric box), the vertical speed scale at the right edge and the selected altitude in metres.
    // The attitude's ladder and the altitude drum fade their texts out and are checked elsewhere.
    std::set<std::string> checked;
    for (const display_gl::placed_text& t : texts)
    {
        if (!(t.y < 115 || t.x >= 600 || (t.x == 446 && t.y == 509)))
            continue;
        const std::array<int, 3> want = display_gl::UnderVeil(t.colour, a320_veil);
        bool found = false;
        for (float32 y = t.box[1]; y <= t.box[1] + t.box[3] && !found; y += 1)
            for (float32 x = t.box[0]; x <= t.box[0] + t.box[2] && !found; x += 1)
                found = Near(screen.At(x, y), want, 40);
        std::string narrow;
        for (int64 i = 0; i < t.text.Length(); ++i)
            narrow.push_back(char(t.text[i]));
        EXPECT_TRUE(found) << "no ink of \"" << narrow << "\" at (" << t.x << ", " << t.y << ")";
        checked.insert(narrow);
    }
    for (const char* text : {"IABC", "109.30", "5.2", "NM", "QNH", "1013", " M", "150", "910", "07", "18", "21", "6"})
        EXPECT_EQ(checked.count(text), 1u) << text;
}
}  // namespace a320_pfd_indications_pixels_test
