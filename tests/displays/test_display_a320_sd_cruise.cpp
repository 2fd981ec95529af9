// The cruise page's drawers on the recording painter (engine figures, cabin air, zone
// temperatures), the whole part of converted values, and every system page walked with empty
// inputs and the cabin pages' cruise state; no allocation after the first frame of those pages.
#include "a320_sd_cabin_state.h"
#include "a320_sd_page_test.h"
#include "painter_fixture.h"

#include <limits>
#include <optional>

namespace a320_sd_cruise_test
{
using namespace a320_sd_page_test;
// Screen number the cruise page is painted under.
constexpr int32 kCruise = 3;
// The system page screen numbers the walk over every page paints: 3, and 5 to 16.
constexpr int32 kSdScreens[] = {3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

class display_a320_sd_cruise : public sd_page
{
};

// Fuel used shows its whole part, 1234.7 as 1234, with the total 2534 centred between the two. Oil
// quantity is scaled by about 1057 and rounded to one decimal, 0.0142 to 15.0 and 0.0138 to 14.6.
// Vibrations round to one decimal, 1.26 to 1.3.
TEST_F(display_a320_sd_cruise, EngineFigures)
{
    Set("LeftEngineFuelUsed", 1234.7);
    Set("RightEngineFuelUsed", 1300.2);
    Set("LeftEngineOilQTY", 0.0142);
    Set("RightEngineOilQTY", 0.0138);
    Set("LeftEngineN1Vib", 0.84);
    Set("RightEngineN1Vib", 0.9);
    Set("LeftEngineN2Vib", 1.26);
    Set("RightEngineN2Vib", 1.3);
    const std::vector<display_op> ops = Paint(kCruise);
    ExpectText(TextAt(ops, 340, 531), "2534", 26.1f, 1, a320_green);
    // Left-engine values use alignment 2 at x 230 and right-engine values use alignment 0 at x
    // 450, either side of the labels centred at 340.
    const struct
    {
        float32 x, y;
        const char* text;
        int32 alignment;
    } values[] = {{230, 558, "1234", 2}, {450, 558, "1300", 0}, {230, 458, "15.0", 2}, {450, 458, "14.6", 0},
                  {230, 401, "0.8", 2},  {450, 401, "0.9", 0},  {230, 371, "1.3", 2},  {450, 371, "1.3", 0}};
    for (const auto& v : values)
        ExpectText(TextAt(ops, v.x, v.y), v.text, 26.1f, v.alignment, a320_green);
}

TEST_F(display_a320_sd_cruise, EngineLabelsAndLeaders)
{
    const std::vector<display_op> ops = Paint(kCruise);
    ExpectText(TextAt(ops, 340, 631), "CRUISE", 37.7f, 1, a320_white);
    // The title underline spans 56.55 either side of its centre; the ENG underline below is 14.5
    // per character for its three letters.
    ExpectLine(ops, 340 - 56.55f, 631, 340 + 56.55f, 631, a320_white);
    ExpectText(TextAt(ops, 51, 592), "ENG", 29, 0, a320_white);
    ExpectLine(ops, 51, 592, 51 + 3 * 14.5f, 592, a320_white);
    ExpectText(TextAt(ops, 340, 581), "F.USED", 26.1f, 1, a320_white);
    ExpectText(TextAt(ops, 340, 558), "1+2", 26.1f, 1, a320_white);
    ExpectText(TextAt(ops, 340, 481), "OIL", 26.1f, 1, a320_white);
    const std::vector<display_op> vib = SdFind(ops, "Text", {340, 408});
    ASSERT_EQ(vib.size(), 2u);
    ExpectText(vib[0], "VIB ", 26.1f, 2, a320_white);
    ExpectText(vib[1], "N1", 26.1f, 0, a320_white);
    ExpectText(TextAt(ops, 340, 378), "N2", 26.1f, 0, a320_white);
    ExpectText(TextAt(ops, 340, 511), "KG", 23.2f, 1, a320_cyan);
    ExpectText(TextAt(ops, 340, 458), "QT", 23.2f, 1, a320_cyan);
    // Each labelled row has grey leaders slanting 6 down and outward from the label column, 275 to
    // 255 on the left and 405 to 425 on the right.
    for (float32 y : {581.0f, 481.0f, 420.0f, 390.0f})
    {
        ExpectLine(ops, 275, y, 255, y - 6, a320_frame_grey);
        ExpectLine(ops, 405, y, 425, y - 6, a320_frame_grey);
    }
    // Nothing arrived: zeros everywhere.
    ExpectText(TextAt(ops, 340, 531), "0", 26.1f, 1, a320_green);
    // With no input the oil figure still keeps its one decimal.
    ExpectText(TextAt(ops, 230, 458), "0.0", 26.1f, 2, a320_green);
}

TEST_F(display_a320_sd_cruise, CabinAirFigures)
{
    // Vertical speed and altitude are converted to feet and cut toward zero. -2.54 gives -500,
    // -1.0 gives -196 rather than -197, 0.004 gives 0, and 10 and -10 give 32 and -32. NaN or
    // infinity leaves the text empty.
    const struct
    {
        float64 vertical_speed;
        const char* feet_per_minute;
        float64 altitude;
        const char* feet;
    } cases[] = {{-2.54, "-500", 2500, "8202"},  {0, "0", 0, "0"},          {2.54, "500", 1981.2, "6500"},
                 {-1.0, "-196", 10, "32"},       {0.004, "0", -10, "-32"},
                 // No value: no number.
                 {std::numeric_limits<float64>::quiet_NaN(), "", std::numeric_limits<float64>::quiet_NaN(), ""},
                 {std::numeric_limits<float64>::infinity(), "", -std::numeric_limits<float64>::infinity(), ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vertical_speed);
        Set("CabinVerticalSpeed", c.vertical_speed);
        Set("CabinAltitude", c.altitude);
        const std::vector<display_op> ops = Paint(kCruise);
        ExpectText(TextAt(ops, 581, 198), c.feet_per_minute, 26.1f, 2, a320_green);
        ExpectText(TextAt(ops, 581, 118), c.feet, 26.1f, 2, a320_green);
    }
    // The same landing elevation and pressure difference show the same figures in either mode, 120
    // as 394 and 55158 as 8.0; only the mode word changes.
    const struct
    {
        float64 automatic;
        const char* mode;
    } modes[] = {{1, "AUTO"}, {0, "MANUAL"}};
    for (const auto& m : modes)
    {
        Set("LandingElevationAuto", m.automatic);
        Set("LandingElevation", 120);
        Set("DeltaPressure", 55158);
        const std::vector<display_op> ops = Paint(kCruise);
        ExpectText(TextAt(ops, 430, 289), m.mode, 26.1f, 0, a320_green);
        ExpectText(TextAt(ops, 590, 289), "394", 26.1f, 2, a320_green);
        ExpectText(TextAt(ops, 297, 243), "8.0", 26.1f, 2, a320_green);
    }
}

TEST_F(display_a320_sd_cruise, CabinAirLabels)
{
    const std::vector<display_op> ops = Paint(kCruise);
    ExpectText(TextAt(ops, 50, 289), "AIR", 29, 0, a320_white);
    ExpectLine(ops, 50, 289, 50 + 3 * 14.5f, 289, a320_white);
    ExpectText(TextAt(ops, 309, 289), "LDG ELEV", 26.1f, 0, a320_white);
    ExpectText(TextAt(ops, 239, 243), "P", 26.1f, 0, a320_white);
    ExpectText(TextAt(ops, 581, 230), "CAB V/S", 26.1f, 1, a320_white);
    ExpectText(TextAt(ops, 581, 144), "CAB ALT", 26.1f, 1, a320_white);
    // The delta left of P is a triangle given by its three corners, with its tip at y 260 above a
    // base at y 248.
    const std::vector<display_op> delta = SdFind(ops, "Polygon", {227, 248, 235, 248, 231, 260, 2});
    ASSERT_EQ(delta.size(), 1u);
    SdExpectColour(delta[0], a320_white);
    ExpectText(TextAt(ops, 602, 289), "FT", 23.2f, 0, a320_cyan);
    ExpectText(TextAt(ops, 334, 243), "PSI", 23.2f, 0, a320_cyan);
    ExpectText(TextAt(ops, 590, 198), "FT/MIN", 23.2f, 0, a320_cyan);
    ExpectText(TextAt(ops, 590, 118), "FT", 23.2f, 0, a320_cyan);
}

TEST_F(display_a320_sd_cruise, CabinZonesInWholeDegrees)
{
    // Zone temperatures convert from kelvin and are cut toward zero: 296.9 is 23.75 and shows 23,
    // 272.65 is -0.5 and shows 0, and 0 shows -273.
    const struct
    {
        float64 kelvin;
        const char* celsius;
    } cases[] = {{295.15, "22"}, {296.15, "23"}, {296.9, "23"}, {270.15, "-3"}, {272.65, "0"}, {0, "-273"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kelvin);
        Set("CockpitZoneTemperature", c.kelvin);
        Set("ForwardZoneTemperature", c.kelvin);
        Set("AftZoneTemperature", c.kelvin);
        const std::vector<display_op> ops = Paint(kCruise);
        for (float32 x : {50.0f, 139.0f, 241.0f})
            ExpectText(TextAt(ops, x, 148), c.celsius, 26.1f, 0, a320_green);
    }
    const std::vector<display_op> ops = Paint(kCruise);
    ExpectText(TextAt(ops, 30, 178), "CKPT", 23.2f, 0, a320_white);
    ExpectText(TextAt(ops, 139, 178), "FWD", 23.2f, 0, a320_white);
    ExpectText(TextAt(ops, 241, 178), "AFT", 23.2f, 0, a320_white);
    ExpectText(TextAt(ops, 319, 148), "\xB0" "C", 23.2f, 0, a320_cyan);
    const float32 lines[][4] = {{39, 143, 302, 143}, {80, 205, 291, 205}, {110, 143, 110, 205}, {212, 143, 212, 163},
                                {302, 143, 302, 202}};
    for (const auto& l : lines)
        ExpectLine(ops, l[0], l[1], l[2], l[3], a320_frame_grey);
    // Arcs are compared in drawn order by exact value, each as centre, radius, width, start angle
    // and end angle.
    const std::vector<float32> arcs[] = {{37.6f, 164.5f, 21.5f, 2, -2.4314f, -1.5708f},
                                         {35, 162, 18, 2, -4.4156f, -2.4314f},
                                         {292, 160.5f, 44.5f, 2, -5.3504f, -4.7167f}};
    // The empty value list is expected to match every arc band on the page, exactly these three.
    const std::vector<display_op> drawn = SdFind(ops, "ArcBand", {});
    ASSERT_EQ(drawn.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(drawn[i].values, arcs[i]);
        SdExpectColour(drawn[i], a320_frame_grey);
    }
}

// Every system page, empty and in the cabin pages' cruise state: framed, balanced, veiled.
TEST_F(display_a320_sd_cruise, EverySystemPagePaintsBalancedUnderTheVeil)
{
    // One display is kept across all thirteen screens in each state, so each page also paints
    // after the pages before it on the same object.
    for (bool cruise : {false, true})
    {
        display_a320 page;
        if (cruise)
            a320_sd_cabin_state::AddCruise(page);
        for (int32 number : kSdScreens)
        {
            SCOPED_TRACE(std::to_string(number) + (cruise ? " cruise" : " empty"));
            page.RenderFunctionNumber = number;
            display_recorder recorder;
            page.PaintScreen(recorder);
            const std::vector<display_op>& ops = recorder.ops;
            ASSERT_GE(ops.size(), 3u);
            // Each frame starts by sizing the canvas and ends with a full 674 by 674 fill in the
            // veil colour over everything drawn.
            EXPECT_EQ(ops.front().name, "SetCanvasSize");
            ExpectBalancedPushes(ops);
            EXPECT_EQ(ops.back().name, "FillRect");
            EXPECT_EQ(ops.back().values, (std::vector<float32>{0, 0, 674, 674}));
            SdExpectColour(ops.back(), a320_veil);
        }
    }
}

TEST_F(display_a320_sd_cruise, CabinPagesInTheCruiseState)
{
    a320_sd_cabin_state::AddCruise(display);
    // The same cruise state shows -500 and 6500 on page 3, and -0.5 and 6500 on page 15.
    std::vector<display_op> ops = Paint(kCruise);
    ExpectText(TextAt(ops, 581, 198), "-500", 26.1f, 2, a320_green);
    ExpectText(TextAt(ops, 581, 118), "6500", 26.1f, 2, a320_green);
    ExpectText(TextAt(ops, 297, 243), "8.0", 26.1f, 2, a320_green);
    ops = Paint(15);
    ExpectText(TextAt(ops, 606, 446), "6500", 26.1f, 18, a320_green);
    ExpectText(TextAt(ops, 406, 480), "-0.5", 26.1f, 18, a320_green);
    ExpectText(TextAt(ops, 174, 446), "8.0", 26.1f, 18, a320_green);
    ops = Paint(14);
    // Page 14 draws six SLIDE labels, some padded on the left and some on the right.
    size_t slides = 0;
    for (const display_op& op : ops)
        slides += op.name == "Text" && (op.text == SdU("SLIDE   ") || op.text == SdU("   SLIDE")) ? 1 : 0;
    EXPECT_EQ(slides, 6u);
    // At (561, 624) two texts are drawn, and the second reads 1850.
    EXPECT_EQ(SdFind(ops, "Text", {561, 624}).at(1).text, SdU("1850"));
}

// Paints through the fixture's painter rather than a recorder.
class display_a320_sd_cabin_painter : public painter_fixture
{
};

TEST_F(display_a320_sd_cabin_painter, CabinPagesAfterTheFirstFrameAllocateNothing)
{
    // A new display is made for each state and reused across its three cabin screens, where frames
    // after the first must not allocate.
    for (bool open : {false, true})
    {
        display_a320 display;
        if (open)
            a320_sd_cabin_state::AddDoorsOpen(display);
        else
            a320_sd_cabin_state::AddCruise(display);
        for (int32 number : {3, 14, 15})
        {
            SCOPED_TRACE(number);
            display.RenderFunctionNumber = number;
            a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
        }
    }
}
}  // namespace a320_sd_cruise_test
