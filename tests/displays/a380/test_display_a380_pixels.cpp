// The A380 screens on the display's driver, and the A380 gallery states painted by the gallery
// program: one PNG per screen and state at its canvas size.
#include "a380_display_test.h"
#include "display_gl.h"
#include "../gallery_run.h"
#include "scene_data/zvimage.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;
using display_gl::Near;

// The canvas fill as read back from painted pixels; the test pattern and the undrawn gallery
// screens are compared with it within 2 per channel.
constexpr std::array<int, 3> kBlack = {5, 8, 13};

// A380 screens have no final wash.
class display_a380_gl : public display_gl_test
{
protected:
    // Zeroes each component of the inherited veil before any test paints; ExpectTextPixelsExcept
    // passes this veil to UnderVeil when it derives the ink colour it searches for, so a nonzero
    // veil would shift every expected text colour.
    display_a380_gl()
    {
        for (float32& v : veil)
            v = 0;
    }

    // Every text the screen places but those skip names has ink of its colour (within the
    // tolerance) in its measured box.
    template <typename Skip>
    void ExpectTextPixelsExcept(display_a380& display, int32 screen_number, Skip skip, int tolerance = 40)
    {
        // The screen number selects what the display renders; PaintScreen below paints that screen
        // and records into texts each text it places.
        display.RenderFunctionNumber = screen_number;
        std::vector<display_gl::placed_text> texts;
        // Painting work goes through the fixture's Run, and each placed text comes back with its
        // colour and measured box for the loop below.
        const display_gl::screen_pixels screen = display_gl::PaintScreen(
            [this](const std::function<void()>& task) { Run(task); }, display, &texts);
        // An empty result leaves nothing to sample, so the test stops here rather than report
        // every text as missing ink.
        ASSERT_FALSE(screen.Empty());
        int checked = 0;
        for (const display_gl::placed_text& t : texts)
        {
            // Texts the caller's predicate names are neither searched nor counted toward the
            // minimum below.
            if (skip(t))
                continue;
            // The expected ink is the text's colour passed through the veil, which the constructor
            // keeps at zero.
            const std::array<int, 3> want = display_gl::UnderVeil(t.colour, veil);
            bool found = false;
            // The box is read as left, top, width, height and scanned one unit at a time with both
            // ends included, stopping at the first pixel within tolerance: a box 10 wide and 20
            // high takes at most 11 by 21, 231 samples.
            for (float32 y = t.box[1]; y <= t.box[1] + t.box[3] && !found; y += 1)
                for (float32 x = t.box[0]; x <= t.box[0] + t.box[2] && !found; x += 1)
                    found = Near(screen.At(x, y), want, tolerance);
            // Each UTF-16 unit is cast to char only to name the text in a failure message.
            std::string narrow;
            for (int64 i = 0; i < t.text.Length(); ++i)
                narrow.push_back(char(t.text[i]));
            EXPECT_TRUE(found) << "no ink of \"" << narrow << "\" at (" << t.x << ", " << t.y << ")";
            // Every checked text counts, found or not, so a miss is reported by the expectation
            // above rather than by a low count.
            ++checked;
        }
        // More than five checked texts are required, so a skip predicate or a screen that leaves
        // almost nothing to check still fails.
        EXPECT_GT(checked, 5);
    }

    // The pitch ladder's labels fade beyond the bands and the heading scale's at its ends; the
    // recorder tests place them.
    void ExpectPfdTextPixels(display_a380& display)
    {
        // Screen 0 is painted. Skipped are texts of size 23.2 anchored strictly inside x 122 to
        // 366 and y 330 to 620, and texts on row 238 left of 130 or right of 358: a text at (120,
        // 238) is skipped, one at (244, 238) is checked.
        ExpectTextPixelsExcept(display, 0, [](const display_gl::placed_text& t) {
            return (t.size == 23.2f && t.x > 122 && t.x < 366 && t.y > 330 && t.y < 620) ||
                   (t.y == 238 && (t.x < 130 || t.x > 358));
        });
    }
};

// The primary flight display in cruise and on approach, as the gallery states have them.
void SetPfdCruise(display_a380& display)
{
    // Sets the cruise inputs by name, then the three autopilot mode texts; the pixel tests paint
    // screen 0 after this.
    a380_display_test::SetInputs(display, {{"PitchAngle", 0.043633}, {"BankAngle", 0.174533},
                                           {"FlightDirectorActive", 1}, {"RadarAltitude", 10668},
                                           {"IndicatedAirSpeed", 128.6}, {"MachNumber", 0.85}, {"Altitude", 10668},
                                           {"StandardPressureSelected", 1}, {"SelectedAltitude", 10768},
                                           {"SelectedAirspeed", 128.6}, {"VerticalSpeed", 0},
                                           {"Heading", 0}, {"SelectedHeading", -0.5236}, {"Track", -0.1745},
                                           {"AutopilotActive0", 1}, {"FlightDirectorActive0", 1},
                                           {"FlightDirectorActive1", 1}});
    a380_display_test::SetText(display, "AutopilotActiveAutoThrustMode", "SPD");
    a380_display_test::SetText(display, "AutopilotActiveVerticalMode", "ALT_CRZ");
    a380_display_test::SetText(display, "AutopilotActiveLateralMode", "NAV_FMC");
}
// Landing-system inputs with the decision height entered, then the vertical and thrust modes and
// the landing-system identifier as text.
void SetPfdApproach(display_a380& display)
{
    a380_display_test::SetInputs(
        display, {{"PitchAngle", 0.0436}, {"RadarAltitude", 91.44}, {"DecisionHeight", 60.96},
                  {"DecisionHeightEntered", 1}, {"VerticalSpeed", -3.556}, {"LSSwitch", 1},
                  {"ILS1GlideSlopeSignalStrength", 1}, {"FlightDirectorActive", 1}, {"IndicatedAirSpeed", 70},
                  {"Altitude", 150}, {"SelectedAltitude", 600}, {"PressureSetting", 101325}, {"FlapLeverPosition", 3},
                  {"Vflap", 72}, {"Vminsel", 65}, {"Vap", 62}, {"Vam", 58}, {"Vmax", 90},
                  {"Heading", 0.1745}, {"ILS1Course", 0.1745}, {"ILS1LocalizerDeviation", 0.5},
                  {"ILS1GlideSlopeDeviation", -0.3}, {"ILS1Frequency", 110.3e6}, {"ILS1Distance", 9260},
                  {"FlapPosition", 0.75}, {"SlatPosition", 0.5}, {"AutopilotApproachCapability", 3},
                  {"AutopilotActive0", 1}, {"AutopilotActive1", 1}});
    a380_display_test::SetText(display, "AutopilotActiveVerticalMode", "LAND");
    a380_display_test::SetText(display, "AutopilotActiveAutoThrustMode", "SPD");
    a380_display_test::SetText(display, "ILS1Identifier", "IBBB");
}

// Adds raw pixel reads of the PNG files the gallery program writes to the A380 fixture.
class display_a380_gallery : public display_a380_gl
{
protected:
    // Reads the first three channels of a pixel, so any fourth channel is ignored. The index is (y
    // × width + x) × channels: x 10, y 2 in a 560-wide four-channel image gives (1120 + 10) × 4 =
    // 4520. Callers keep x and y inside the image, since nothing here checks them.
    static std::array<int, 3> Pixel(const zvimage& image, uint32 x, uint32 y)
    {
        const size_t i = (size_t(y) * image.width + x) * image.channels;
        return {image.pixels[int64(i)], image.pixels[int64(i + 1)], image.pixels[int64(i + 2)]};
    }
};

// The gallery paints each screen whole, on a target as wide as the state's TargetSize and of its
// canvas's aspect.
struct picture_size
{
    // Expected PNG dimensions in pixels, compared exactly with the decoded image.
    uint32 width, height;
};
// Keyed by the part of a file name before its first '-', so 'nd_vor-nd-rose.png' looks up
// 'nd_vor'; every written file must have its key here.
const std::map<std::string, picture_size> kScreenSizes = {
    {"pfd", {560, 748}},         {"standby", {290, 290}},   {"ewd", {566, 750}},     {"sd", {564, 752}},
    {"nd", {564, 748}},          {"standby_nav", {290, 290}}, {"rmp", {1691, 1072}}, {"test_pattern", {512, 512}},
    {"nd_vor", {564, 748}},      {"nd_ils", {564, 748}},    {"nd_plan", {564, 748}}};
// The states beyond empty and cruise, each painting some of the screens.
const char* const kStateScreens[] = {"pfd-approach.png", "pfd-rollout.png", "standby-approach.png", "ewd-reverse.png",
                                     "nd_vor-nd-rose.png", "nd_ils-nd-rose.png", "nd_plan-nd-rose.png"};
// Screens that draw on their black canvas.
const std::set<std::string> kDrawingScreens = {"pfd", "standby", "ewd", "sd", "nd", "standby_nav", "rmp", "test_pattern"};

TEST_F(display_a380_gallery, WritesEachScreenOfEachStateAtItsCanvasSize)
{
    // Absolute, so the path handed to the gallery run and the one read back here name the same
    // directory.
    const fs::path out = fs::absolute("gallery");
    // A nonzero result stops the test; the message points at the run's log, the output path with
    // '.log' appended.
    ASSERT_EQ(gallery_run::RunGallery(out, {"a380"}), 0) << "see " << out.string() << ".log";

    std::set<std::string> written;
    // Only file names are kept, so the comparison below is independent of where the directory
    // lies.
    for (const fs::directory_entry& file : fs::directory_iterator(out / "a380"))
        written.insert(file.path().filename().string());
    std::set<std::string> expected;
    // rfind at position 0 is a starts-with test: the nd_ variants get no empty or cruise file, so
    // eight screens give 16 names and the seven state files make 23 expected names.
    for (const char* state : {"empty", "cruise"})
        for (const auto& [screen, size] : kScreenSizes)
            if (screen.rfind("nd_", 0) != 0)
                expected.insert(screen + "-" + state + ".png");
    for (const char* name : kStateScreens)
        expected.insert(name);
    // Set equality fails on a missing file and on an extra one alike.
    EXPECT_EQ(written, expected);

    for (const std::string& name : written)
    {
        SCOPED_TRACE(name);
        zvimage image;
        // LoadPng must return 1; its two false arguments are passed as they stand.
        ASSERT_EQ(image.LoadPng(zvstring((out / "a380" / name).string().c_str()), false, false), 1);
        // The screen key runs up to the first '-': 'pfd-approach.png' gives 'pfd'.
        const std::string screen = name.substr(0, name.find('-'));
        ASSERT_EQ(kScreenSizes.count(screen), 1u);
        EXPECT_EQ(image.width, kScreenSizes.at(screen).width);
        // Height is asserted rather than merely expected, since the sampling loops below use it as
        // their bound.
        ASSERT_EQ(image.height, kScreenSizes.at(screen).height);
        ASSERT_GE(image.channels, 3u);
        // Every file but an empty one of a screen outside kDrawingScreens stops here after the
        // size checks.
        if (name.find("-empty.png") == std::string::npos || kDrawingScreens.count(screen))
            continue;
        // Screens without drawing yet: black everywhere (the outermost pixels are the fill's
        // smoothed edge).
        int off = 0;
        // Samples every seventh pixel from 2 up to the size minus 3 in both directions, two pixels
        // off each edge, and counts those further than 2 from kBlack.
        for (uint32 y = 2; y + 2 < image.height; y += 7)
            for (uint32 x = 2; x + 2 < image.width; x += 7)
                off += Near(Pixel(image, x, y), kBlack, 2) ? 0 : 1;
        EXPECT_EQ(off, 0);
    }

    // The tallest screens keep their top: the mode annunciator's green "SPEED" stands in the
    // primary flight display's top rows (rows read bottom-up).
    zvimage pfd;
    ASSERT_EQ(pfd.LoadPng(zvstring((out / "a380" / "pfd-cruise.png").string().c_str()), false, false), 1);
    ASSERT_EQ(pfd.height, 748u);
    int speed = 0;
    // Rows 712 to 735 of the 748-high image and x 0 to 139; with rows stored bottom-up these lie
    // near the screen's top, and at least 40 pixels there must be within 60 of the green.
    for (uint32 y = pfd.height - 36; y < pfd.height - 12; ++y)
        for (uint32 x = 0; x < 140; ++x)
            speed += Near(Pixel(pfd, x, y), {51, 204, 0}, 60) ? 1 : 0;
    EXPECT_GE(speed, 40);
}

TEST_F(display_a380_gl, AttitudeSkyAndGroundBesideTheCentre)
{
    display_a380 display;
    // Default inputs on screen 0: the sample at y 505 must be sky and the one 60 lower at y 445
    // ground, each within 2 per channel.
    const display_gl::screen_pixels screen = Paint(display, 0);
    ASSERT_FALSE(screen.Empty());
    EXPECT_EQ(screen.width, 560u);
    EXPECT_EQ(screen.height, 748u);
    const std::array<int, 3> sky = screen.At(334, 505);
    const std::array<int, 3> ground = screen.At(334, 445);
    EXPECT_TRUE(Near(sky, {28, 99, 199}, 2)) << sky[0] << " " << sky[1] << " " << sky[2];
    EXPECT_TRUE(Near(ground, {89, 38, 8}, 2)) << ground[0] << " " << ground[1] << " " << ground[2];
}

// The most frequent colour of a canvas rectangle.
std::array<int, 3> MostFrequent(const display_gl::screen_pixels& screen, float32 x0, float32 y0, float32 w, float32 h)
{
    // Counts each colour at pixel centres, offset by 0.5, over the rectangle: a 60 by 290 area
    // gives 17400 samples. On a tie the colour first in the map's order wins, since only a
    // strictly larger count replaces it; an empty rectangle returns {0, 0, 0}.
    std::map<std::array<int, 3>, int> counts;
    for (float32 y = y0 + 0.5f; y < y0 + h; y += 1)
        for (float32 x = x0 + 0.5f; x < x0 + w; x += 1)
            ++counts[screen.At(x, y)];
    std::array<int, 3> best{};
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
        {
            most = count;
            best = colour;
        }
    return best;
}

TEST_F(display_a380_gl, SpeedAndAltitudeTapesAreGrey)
{
    display_a380 display;
    SetPfdCruise(display);
    const display_gl::screen_pixels screen = Paint(display, 0);
    ASSERT_FALSE(screen.Empty());
    // Rectangles as left, top, width, height: x 28 to 88 and x 407 to 457, both from y 328; the
    // commonest colour in each must be the grey within 2.
    for (const auto& area : {std::array<float32, 4>{28, 328, 60, 290}, std::array<float32, 4>{407, 328, 50, 296}})
    {
        const std::array<int, 3> colour = MostFrequent(screen, area[0], area[1], area[2], area[3]);
        EXPECT_TRUE(Near(colour, {59, 61, 69}, 2)) << area[0] << ": " << colour[0] << " " << colour[1] << " "
                                                   << colour[2];
    }
}

TEST_F(display_a380_gl, PfdTextsInCruiseAndOnApproach)
{
    // Each state gets its own display, so the approach inputs inherit no cruise value.
    display_a380 cruise;
    SetPfdCruise(cruise);
    ExpectPfdTextPixels(cruise);
    display_a380 approach;
    SetPfdApproach(approach);
    ExpectPfdTextPixels(approach);
}

TEST_F(display_a380_gl, StandbySkyAboveTheAttitudeCentre)
{
    display_a380 display;
    const display_gl::screen_pixels screen = Paint(display, 1);
    ASSERT_FALSE(screen.Empty());
    EXPECT_EQ(screen.width, 290u);
    // Screen 1: samples x 142 at y 208.5, 30 past the 178.5 the test's name calls the attitude
    // centre, and expects sky.
    const std::array<int, 3> sky = screen.At(142, 178.5f + 30);
    EXPECT_TRUE(Near(sky, {28, 99, 199}, 2)) << sky[0] << " " << sky[1] << " " << sky[2];
}

TEST_F(display_a380_gl, EngineDisplayTextsEmptyAndInCruise)
{
    // The thin percent signs never reach their full colour.
    constexpr int kTolerance = 80;
    display_a380 empty;
    ExpectTextPixels(empty, 2, kTolerance);
    display_a380 cruise;
    // Builds names such as 'Engine1Thrust' and 'Engine4EGT': sixteen inputs, four per engine.
    for (const char* engine : {"Engine1", "Engine2", "Engine3", "Engine4"})
        for (const auto& [name, value] : {std::pair{"Thrust", 0.85}, {"N1", 0.86}, {"N1Target", 0.87}, {"EGT", 600.0}})
            a380_display_test::SetInput(cruise, (std::string(engine) + name).c_str(), value);
    a380_display_test::SetInputs(cruise, {{"ThrottleLever", 0.85}, {"ThrottleLeverPosition", 1}});
    ExpectTextPixels(cruise, 2, kTolerance);
}

TEST_F(display_a380_gl, NavigationDisplayTextsInArcAndPlan)
{
    // Screen 4 is painted for each of the two Mode values, each on a fresh display.
    for (float64 mode : {3.0, 4.0})
    {
        SCOPED_TRACE(mode);
        display_a380 display;
        a380_display_test::SetInputs(
            display, {{"Mode", mode}, {"Zoom", 2}, {"Heading", 0}, {"WindHeading", 3.1416}, {"WindSpeed", 10.3},
                      {"GroundSpeed", 240}, {"TrueAirSpeed", 235}, {"ADFVOR1Switch", 1}, {"NAV1Frequency", 113.1e6},
                      {"DME1Distance", 25000}, {"NextWaypointDistance", 46300}, {"NextWaypointETAHours", 14},
                      {"NextWaypointETAMinutes", 35}, {"StopwatchTime", 205}});
        a380_display_test::SetText(display, "NextWaypointIdentifier", "ONE");
        a380_display_test::SetText(display, "NAV1Identifier", "VVV");
        // The compass labels stand turned around the arc; the thin "/" never reaches its colour.
        ExpectTextPixelsExcept(
            display, 4,
            [](const display_gl::placed_text& t) {
                // Skips white centred texts anchored below y 298 in value, i.e. with y above 298,
                // and every lone '/', and searches the rest with tolerance 60.
                return (t.colour[0] == 1 && t.colour[1] == 1 && t.colour[2] == 1 && t.alignment == 1 && t.y > 298) ||
                       t.text == zvstring("/");
            },
            60);
    }
}

TEST_F(display_a380_gl, TestPatternOuterCircleIsRedOrangeAndBetweenIsBlack)
{
    display_a380 display;
    const display_gl::screen_pixels screen = Paint(display, 7);
    ASSERT_FALSE(screen.Empty());
    // The outer circle crosses the middle row at x 455, on a pixel edge: the line of width 1
    // shares its ink between two pixels, so the brightest one holds about half of red-orange.
    std::array<int, 3> brightest{};
    // Scans x 453 to 457 on row 255 and keeps the pixel with the largest red, so the line is found
    // wherever its ink falls within two pixels of 455.
    for (float32 x = 453; x <= 457; x += 1)
    {
        const std::array<int, 3> p = screen.At(x, 255);
        if (p[0] > brightest[0])
            brightest = p;
    }
    // Red above 100 with green under 80, blue under 20 and red over three times green: (128, 40,
    // 10) passes, (128, 64, 10) fails the last check.
    EXPECT_GT(brightest[0], 100);
    EXPECT_LT(brightest[1], 80);
    EXPECT_LT(brightest[2], 20);
    EXPECT_GT(brightest[0], 3 * brightest[1]);
    // x 355 on the same row lies inside the outer circle and must be canvas black.
    const std::array<int, 3> between = screen.At(355, 255);
    EXPECT_TRUE(Near(between, kBlack, 2)) << between[0] << " " << between[1] << " " << between[2];
}

TEST_F(display_a380_gl, TestPatternCanvasIsBlackAtCentreAndCorners)
{
    display_a380 display;
    const display_gl::screen_pixels screen = Paint(display, 7);
    ASSERT_FALSE(screen.Empty());
    EXPECT_EQ(screen.width, 512u);
    EXPECT_EQ(screen.height, 512u);
    // The centre and the four pixel centres 2.5 inside each corner.
    for (const auto& [x, y] : {std::pair{256.f, 256.f}, {2.5f, 2.5f}, {509.5f, 2.5f}, {2.5f, 509.5f}, {509.5f, 509.5f}})
    {
        const std::array<int, 3> pixel = screen.At(x, y);
        EXPECT_TRUE(Near(pixel, kBlack, 2)) << x << ", " << y << ": " << pixel[0] << " " << pixel[1] << " " << pixel[2];
    }
}
}  // namespace
