// The Q400 screens on the display's driver, and the Q400 gallery states run through the gallery
// program: one PNG per screen of each state.
#include "display_gl.h"
#include "gallery_run.h"
#include "../display_inputs.h"
#include "display_recorder.h"
#include "displays/q400/display_q400.h"
#include "scene_data/zvimage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>
#include <string>

namespace
{
namespace fs = std::filesystem;
using display_gl::Near;

// Draws Q400 screens through display_gl_test's Paint and compares pixels with the colours and
// places the recorder reports; the gallery test instead runs the gallery program and reads its
// PNGs.
class display_q400_pixels : public display_gl_test
{
protected:
    void SetUp() override
    {
        display_gl_test::SetUp();
        // The Q400 screens end without a wash.
        veil[3] = 0;
    }
    // Runs the gallery from the program's folder over this class's folders into out; its exit code.
    static int RunGallery(const fs::path& out) { return gallery_run::RunGallery(out, {"q400"}); }
    // Reads the first three channels at column x, row y of a loaded image, alpha if any ignored;
    // the index is computed in size_t, so for a 656-wide image with four channels the pixel (2, 2)
    // starts at (2 * 656 + 2) * 4 = 5256.
    static std::array<int, 3> Pixel(const zvimage& image, uint32 x, uint32 y)
    {
        const size_t i = (size_t(y) * image.width + x) * image.channels;
        return {image.pixels[int64(i)], image.pixels[int64(i + 1)], image.pixels[int64(i + 2)]};
    }
};

// Painted at 164 by 205, a quarter of the 656 by 820 canvas each way, the corners must still read
// as the background (3, 3, 4); At takes canvas coordinates, so (654, 818) is the far corner.
TEST_F(display_q400_pixels, AvailScreenOnTheBackground)
{
    display_q400 display;
    const display_gl::screen_pixels small = Paint(display, 0, 164, 205);
    ASSERT_EQ(small.width, 164u);
    ASSERT_EQ(small.height, 205u);
    const std::array<int, 3> background{3, 3, 4};
    for (const auto& [x, y] : {std::pair{1.0f, 1.0f}, {654.0f, 1.0f}, {1.0f, 818.0f}, {654.0f, 818.0f}})
        EXPECT_TRUE(Near(small.At(x, y), background, 2)) << x << " " << y;
    // At a quarter of the canvas the letters' strokes are thinner than a pixel and never reach
    // full white; the text row is checked on the whole canvas.
    const display_gl::screen_pixels screen = Paint(display, 0);
    ASSERT_EQ(screen.width, 656u);
    // Along the middle row, y 410, at least three near-white pixels show that text was drawn.
    int white = 0;
    for (float32 x = 0; x < 656; x += 1)
        white += Near(screen.At(x, 410), {255, 255, 255}, 60) ? 1 : 0;
    EXPECT_GE(white, 3);
}

TEST_F(display_q400_pixels, AvailTextShowsInItsColour)
{
    display_q400 display;
    ExpectTextPixels(display, 0);
}

// The recorder's first FillRect placed at (295, 668) is the block; its centre is then sampled on a
// half-size paint, 328 by 410, where it must be red within 3 per channel.
TEST_F(display_q400_pixels, OpenDoorBlockIsRed)
{
    display_q400 display;
    display.InputMFDSystemPage.SetConstant(3);
    // Every door open: the front passenger door's block, as the recorder places it.
    display_recorder recorder;
    display.RenderFunctionNumber = 7;
    display.PaintScreen(recorder);
    const display_op* block = nullptr;
    for (const display_op& op : recorder.ops)
        if (!block && op.name == "FillRect" && op.values[0] == 295 && op.values[1] == 668)
            block = &op;
    ASSERT_NE(block, nullptr);
    // The block's centre in canvas units: x plus half the width, y plus half the height.
    const float32 x = block->values[0] + block->values[2] / 2;
    const float32 y = block->values[1] + block->values[3] / 2;
    const display_gl::screen_pixels screen = Paint(display, 7, 328, 410);
    ASSERT_FALSE(screen.Empty());
    EXPECT_TRUE(Near(screen.At(x, y), {255, 26, 0}, 3));
}

// At zero pitch the sky blue must lie 40 canvas units above the centre and the brown 40 below, so
// larger y is higher on screen.
TEST_F(display_q400_pixels, LevelAttitudeSkyAboveGroundBelowTheCentre)
{
    display_q400 display;
    const display_gl::screen_pixels small = Paint(display, 1, 164, 205);
    ASSERT_EQ(small.width, 164u);
    // Ten pixels, four canvas units each, above and below the attitude centre (278.5, 534).
    EXPECT_TRUE(Near(small.At(278.5f, 534 + 40), {0, 77, 179}, 3));
    EXPECT_TRUE(Near(small.At(278.5f, 534 - 40), {128, 77, 0}, 3));
}

// The gallery's "ils" state: NAV1 on an ILS with both signals, LOC* and VS +700.
void SetUpILS(display_q400& display)
{
    // Angles are in radians and other values in SI units: 1.5707963 is a heading of 90 degrees,
    // 0.0436332 a pitch of 2.5 degrees, 109300000 Hz is 109.3 MHz, and 3.556 m/s is the +700
    // ft/min selected vertical speed.
    display_inputs::AddConstantInputs(display, {{"PitchAngle", 0.0436332},
                                                {"Heading", 1.5707963},
                                                {"SelectedHeading", 1.5707963},
                                                {"MagneticTrack", 1.56},
                                                {"NavigationSource", 1},
                                                {"NAV1Frequency", 109300000},
                                                {"NAV1LocalizerSignalStrength", 1},
                                                {"NAV1GlideSlopeSignalStrength", 1},
                                                {"NAV1LocalizerDeviation", -0.05},
                                                {"NAV1GlideSlopeDeviation", 0.2},
                                                {"NAV1SelectedCourse", 1.5707963},
                                                {"NAV1ToFrom", 1},
                                                {"DME1Strength", 1},
                                                {"DME1Distance", 9260},
                                                {"PressureSetting", 101325},
                                                {"VerticalSpeed", 3.4},
                                                {"SelectedVerticalSpeed", 3.556},
                                                {"FlightDirectorActive", 1},
                                                {"AutopilotActive", 1}});
    display_inputs::SetTextInput(display, "AutopilotActiveLateralMode", "LOC_CAPT");
    display_inputs::SetTextInput(display, "AutopilotActiveVerticalMode", "VS");
}

// Distinct pixels along the outlines of the recorded triangles that are near the colour.
int PixelsAlongTriangles(const display_gl::screen_pixels& screen, const std::vector<const display_op*>& triangles,
                         const std::array<int, 3>& colour)
{
    // A set, so samples that land in the same whole canvas unit, on one edge or on an edge two
    // triangles share, count once.
    std::set<std::pair<int, int>> near;
    for (const display_op* t : triangles)
        for (int edge = 0; edge < 3; ++edge)
        {
            // values holds x0, y0, x1, y1, x2, y2; edge 2 wraps to vertex 0, so it runs from
            // values[4], values[5] back to values[0], values[1].
            const float32 x0 = t->values[size_t(2 * edge)], y0 = t->values[size_t(2 * edge + 1)];
            const float32 x1 = t->values[size_t(2 * ((edge + 1) % 3))], y1 = t->values[size_t(2 * ((edge + 1) % 3) + 1)];
            // About fifty steps per edge whatever its length, so a 100-unit edge is sampled every
            // 2 units.
            for (float32 f = 0; f <= 1; f += 0.02f)
            {
                const float32 x = x0 + f * (x1 - x0), y = y0 + f * (y1 - y0);
                if (Near(screen.At(x, y), colour, 40))
                    near.insert({int(x), int(y)});
            }
        }
    return int(near.size());
}

// The recorder's two cyan_b triangles at x 445 form the glide slope diamond; on the painted screen
// at least three distinct points along their outlines must be near (26, 204, 255).
TEST_F(display_q400_pixels, GlideSlopeDiamondIsCyan)
{
    display_q400 display;
    SetUpILS(display);
    display_recorder recorder;
    display.RenderFunctionNumber = 1;
    display.PaintScreen(recorder);
    std::vector<const display_op*> diamond;
    for (const display_op& op : recorder.ops)
        if (op.name == "FillTriangle" && op.values[0] == 445 && std::equal(op.colour, op.colour + 4, q400_cyan_b))
            diamond.push_back(&op);
    ASSERT_EQ(diamond.size(), 2u);
    const display_gl::screen_pixels screen = Paint(display, 1);
    ASSERT_FALSE(screen.Empty());
    EXPECT_GE(PixelsAlongTriangles(screen, diamond, {26, 204, 255}), 3);
}

// The gallery's "vor" state: NAV1 on a VOR, pointer 1 on ADF 1 with a signal, pointer 2 on VOR 2.
void SetUpVOR(display_q400& display)
{
    // The same units: angles in radians, frequencies in Hz and a DME distance of 22000 m;
    // BearingSource1 2 and BearingSource2 1 match the comment's ADF 1 and VOR 2 pointers.
    display_inputs::AddConstantInputs(display, {{"PitchAngle", 0.03},
                                                {"Heading", 1.2},
                                                {"SelectedHeading", 1.1},
                                                {"MagneticTrack", 1.18},
                                                {"NavigationSource", 1},
                                                {"NavigationSourceOtherSide", 2},
                                                {"NAV1Frequency", 112300000},
                                                {"NAV1LocalizerSignalStrength", 1},
                                                {"NAV1GlideSlopeSignalStrength", 0},
                                                {"NAV1LocalizerDeviation", 0.3},
                                                {"NAV1SelectedCourse", 1.0},
                                                {"NAV1ToFrom", 1},
                                                {"DME1Strength", 1},
                                                {"DME1Distance", 22000},
                                                {"BearingSource1", 2},
                                                {"ADF1SignalStrength", 1},
                                                {"ADF1Bearing", 2.0},
                                                {"BearingSource2", 1},
                                                {"NAV2Frequency", 113900000},
                                                {"NAV2LocalizerSignalStrength", 1},
                                                {"NAV2Radial", -0.5},
                                                {"PressureSetting", 101325},
                                                {"FlightDirectorActive", 1}});
    display_inputs::SetTextInput(display, "NAV1Identifier", "KLO");
    display_inputs::SetTextInput(display, "AutopilotActiveLateralMode", "NAV_VOR");
}

TEST_F(display_q400_pixels, BearingPointerTwoIsGreen)
{
    display_q400 display;
    SetUpVOR(display);
    display_recorder recorder;
    display.RenderFunctionNumber = 1;
    display.PaintScreen(recorder);
    // The needle's lines: green and longer than the label's.
    std::vector<const display_op*> needle;
    // The needle is the set of green lines longer than 20 canvas units; the label's shorter green
    // strokes fall out by length, and at least five needle lines must be found.
    for (const display_op& op : recorder.ops)
        if (op.name == "Line" && std::equal(op.colour, op.colour + 4, q400_green) &&
            std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]) > 20)
            needle.push_back(&op);
    ASSERT_GE(needle.size(), 5u);
    const display_gl::screen_pixels screen = Paint(display, 1);
    ASSERT_FALSE(screen.Empty());
    // Each line is sampled as in PixelsAlongTriangles, with each whole canvas unit counted once.
    std::set<std::pair<int, int>> green;
    for (const display_op* line : needle)
        for (float32 f = 0; f <= 1; f += 0.02f)
        {
            const float32 x = line->values[0] + f * (line->values[2] - line->values[0]);
            const float32 y = line->values[1] + f * (line->values[3] - line->values[1]);
            if (Near(screen.At(x, y), {51, 204, 0}, 40))
                green.insert({int(x), int(y)});
        }
    EXPECT_GE(green.size(), 3u);
}

TEST_F(display_q400_pixels, StandbyInstrumentInCruiseAtHalfSize)
{
    // The inputs of tools/gallery/q400/standby-cruise.zvd: 200 kt, 1250 ft, 101325 Pa, bank 10 degrees.
    display_q400 display;
    Run([&] { display.LoadResources(zvstring()); });
    // The inputs in SI units: 102.8889 m/s is 200 kt, 381 m is 1250 ft and 0.1745329 rad is 10
    // degrees of bank.
    display_inputs::AddConstantInputs(display, {{"IndicatedAirspeed", 102.8889}, {"Altitude", 381},
                                                {"PressureSetting", 101325}, {"BankAngle", 0.1745329},
                                                {"PitchAngle", 0}, {"AccelerationY", 0}});
    // The altimeter box from the recorder: its two background rectangles side by side.
    display.RenderFunctionNumber = 2;
    display_recorder recorder;
    display.PaintScreen(recorder);
    // The bounds start inverted, so the first matching rectangle sets all four edges; the
    // rectangles together must span x 250 to 335.
    float32 left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    // The altimeter's background rectangles are picked by size and place: at most 45 wide, 36 tall
    // and from x 250 on.
    for (const display_op& op : recorder.Named("FillRect"))
        if (op.values[2] <= 45 && op.values[3] == 36 && op.values[0] >= 250)
        {
            left = std::min(left, op.values[0]);
            bottom = std::min(bottom, op.values[1]);
            right = std::max(right, op.values[0] + op.values[2]);
            top = std::max(top, op.values[1] + op.values[3]);
        }
    ASSERT_EQ(left, 250);
    ASSERT_EQ(right, 335);

    // Screen 2's canvas is 344 wide, so 172 pixels is half size and one pixel is two canvas units.
    const display_gl::screen_pixels screen = Paint(display, 2, 172, 172);
    ASSERT_EQ(screen.width, 172u);
    ASSERT_EQ(screen.canvas_width, 344);
    // Ten pixels above and below the attitude centre (172.5, 179), 20 canvas units at half size:
    // on the centre column the 5-degree rungs lie there, so twenty pixels right of it, clear of
    // the rungs and the wing.
    const std::array<int, 3> sky = screen.At(212.5f, 199);
    // Sky at 179 + 20 = 199 and ground at 179 - 20 = 159, both at x 172.5 + 40 = 212.5.
    const std::array<int, 3> ground = screen.At(212.5f, 159);
    EXPECT_TRUE(Near(sky, {0, 77, 179}, 3)) << sky[0] << " " << sky[1] << " " << sky[2];
    EXPECT_TRUE(Near(ground, {128, 77, 0}, 3)) << ground[0] << " " << ground[1] << " " << ground[2];
    int white = 0;
    // Inside the altimeter box, starting one unit in from its edge and stepping two canvas units,
    // one pixel at half size; at least five near-white pixels show white drawn in the box.
    for (float32 y = bottom + 1; y < top; y += 2)
        for (float32 x = left + 1; x < right; x += 2)
            white += Near(screen.At(x, y), {255, 255, 255}, 60) ? 1 : 0;
    EXPECT_GE(white, 5);
}

TEST_F(display_q400_pixels, GalleryWritesEachQ400ScreenOfEachState)
{
    // Runs the gallery over the q400 folder into gallery_q400 and expects exit code 0; on failure
    // the message names the log beside the output.
    const fs::path out = fs::absolute("gallery_q400");
    ASSERT_EQ(RunGallery(out), 0) << "see " << out.string() << ".log";
    // The written names must match the list exactly, so a missing or an extra PNG fails; each name
    // is the screen, a dash, then the state, or "empty" for a screen shown with no state.
    std::set<std::string> written;
    for (const fs::directory_entry& file : fs::directory_iterator(out / "q400"))
        written.insert(file.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{
                           "avail-empty.png",
                           "pfd-empty.png",
                           "pfd-pfd-climb.png",
                           "pfd-pfd-ils.png",
                           "pfd-pfd-vor.png",
                           "standby-empty.png",
                           "standby-standby-cruise.png",
                           "engine-empty.png",
                           "radio-empty.png",
                           "fms_data-empty.png",
                           "navigation_display-empty.png",
                           "mfd-empty.png",
                           "hud-empty.png",
                           "hud-hud-approach.png",
                           "mfd_electrical_pilot-mfd.png",
                           "mfd_electrical-mfd.png",
                           "mfd_engine_pilot-mfd.png",
                           "mfd_engine-mfd.png",
                           "mfd_fuel_pilot-mfd.png",
                           "mfd_fuel-mfd.png",
                           "mfd_doors_pilot-mfd.png",
                           "mfd_doors-mfd.png",
                           "fms_data_1-mfd.png",
                           "fms_data_2-mfd.png",
                           "engine-takeoff.png",
                           "mfd_engine-takeoff.png",
                           "radio_main-radios.png",
                           "radio_audio-radios.png",
                           "radio_nav1-radios.png",
                           "radio_adf1-radios.png",
                           "radio_tcas-radios.png",
                           "navigation_display_pilot-nd-route.png",
                           "navigation_display-nd-route.png",
                           "navigation_display_pilot-nd-vor-full.png",
                           "navigation_display-nd-vor-full.png",
                       }));
    // The picture is TargetSize wide and of the canvas's aspect: the 656 x 820 canvas is whole.
    zvimage avail;
    // LoadPng returns 1 on success here; the picture must be the whole 656 by 820 canvas, with at
    // least three channels so Pixel can read red, green and blue.
    ASSERT_EQ(avail.LoadPng(zvstring((out / "q400" / "avail-empty.png").string().c_str()), false, false), 1);
    ASSERT_EQ(avail.width, 656u);
    ASSERT_EQ(avail.height, 820u);
    ASSERT_GE(avail.channels, 3u);
    // Two corners inset by two pixels must be background, and the text row y 410 across x 280 to
    // 375 must hold at least three near-white pixels, as on the driver's own paint.
    EXPECT_TRUE(Near(Pixel(avail, 2, 2), {3, 3, 4}, 2));
    EXPECT_TRUE(Near(Pixel(avail, 653, 817), {3, 3, 4}, 2));
    int white = 0;
    for (uint32 x = 280; x < 376; ++x)
        white += Near(Pixel(avail, x, 410), {255, 255, 255}, 60) ? 1 : 0;
    EXPECT_GE(white, 3);
}
}  // namespace
