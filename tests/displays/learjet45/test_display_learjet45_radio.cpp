// The Learjet 45 radio tuning screen on the recording painter: the sides, the frequencies'
// decimals, the cursor table, the dim-display overlay and the TCAS altitude band.
#include "learjet45_display_test.h"
#include "displays/learjet45/display_learjet45.h"
#include "display_recorder.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace learjet45_display_test;

// Paints the display as screen 2 into a recorder, so every radio test reads the recorded drawing
// operations; the frame test below sets RenderFunctionNumber to the same 2.
display_recorder Radio(display_learjet45& display) { return PaintRecorded(display, 2); }

// Frequencies go in as hertz and show in megahertz (118.525e6 as "118.525") or, for the ADFs, in
// kilohertz (350.5e3 as "350.5"). A TCASRange of 11112 m is 6 nautical miles, the "6" the side
// test expects at (67, 52).
void SetRadios(display_learjet45& display, float64 page)
{
    AddConstantInputs(display, {{"Page", page},
                                {"COM1Frequency", 118.525e6},
                                {"COM1StandbyFrequency", 121.5e6},
                                {"COM2Frequency", 124.35e6},
                                {"COM2StandbyFrequency", 127.1e6},
                                {"NAV1Frequency", 110.3e6},
                                {"NAV1StandbyFrequency", 113.9e6},
                                {"NAV2Frequency", 108.45e6},
                                {"NAV2StandbyFrequency", 115.0e6},
                                {"ADF1Frequency", 350.5e3},
                                {"ADF2Frequency", 1020e3},
                                {"TransponderCode", 7000},
                                {"TCASMode", 2},
                                {"TCASRange", 11112},
                                {"Cursor", 0}});
}

// Page 0 shows the first radios under COM1/NAV1. Pages 1 and 2 show the second radios' values
// under their own labels. Non-finite and out-of-range pages fall back to page 0's rows.
TEST(display_learjet45_radio, EachSideWithItsLabelsValuesAndColours)
{
    const struct
    {
        float64 page;
        const char *com, *nav, *temp;
        const char *active, *standby, *nav_active, *nav_standby, *adf;
        // These two colours differ by side: on page 0 the code is pale yellow and the TCAS texts
        // yellow; on the other pages the code is yellow and the TCAS texts green.
        const float32* code;
        const float32* tcas;
    } sides[] = {
        {0, "COM1", "NAV1", "TEMP-10", "118.525", "121.500", "110.30", "113.90", "350.5", learjet45_pale_yellow,
         learjet45_yellow},
        {1, "COM2", "NAV2", "TEMP- 2", "124.350", "127.100", "108.45", "115.00", "1020.0", learjet45_yellow,
         learjet45_green},
        {2, "COM3", "NAV3", "TEMP- 2", "124.350", "127.100", "108.45", "115.00", "1020.0", learjet45_yellow,
         learjet45_green},
        // A page without a value, infinite or beyond the int32 range names no side: side 1 shows,
        // never a page name with a saturated number.
        {NAN, "COM1", "NAV1", "TEMP-10", "118.525", "121.500", "110.30", "113.90", "350.5", learjet45_pale_yellow,
         learjet45_yellow},
        {INFINITY, "COM1", "NAV1", "TEMP-10", "118.525", "121.500", "110.30", "113.90", "350.5",
         learjet45_pale_yellow, learjet45_yellow},
        {-INFINITY, "COM1", "NAV1", "TEMP-10", "118.525", "121.500", "110.30", "113.90", "350.5",
         learjet45_pale_yellow, learjet45_yellow},
        {3e9, "COM1", "NAV1", "TEMP-10", "118.525", "121.500", "110.30", "113.90", "350.5", learjet45_pale_yellow,
         learjet45_yellow},
    };
    for (const auto& side : sides)
    {
        SCOPED_TRACE(side.page);
        display_learjet45 display;
        SetRadios(display, side.page);
        const display_recorder recorder = Radio(display);
        const display_op com = OneText(recorder, U(side.com));
        // The values are x, y and text size: the COM label sits at (18.5, 239) at size 14.5 with
        // alignment 16.
        EXPECT_EQ(com.values, (std::vector<float32>{18.5f, 239, 14.5f}));
        EXPECT_EQ(com.alignment, 16);
        ExpectColour(com, learjet45_pale_yellow);
        EXPECT_EQ(OneText(recorder, U(side.nav)).values, (std::vector<float32>{102, 239, 14.5f}));
        const display_op temp = OneText(recorder, U(side.temp));
        EXPECT_EQ(temp.values, (std::vector<float32>{32, 158, 14.5f}));
        ExpectColour(temp, learjet45_cyan);
        // Each readout is found by its exact position, so a moved readout fails here even when its
        // text is right.
        const struct
        {
            float32 x, y;
            const char* text;
            const float32* colour;
        } values[] = {{16, 201, side.active, learjet45_pale_yellow},  {16, 173, side.standby, learjet45_cyan},
                      {107, 201, side.nav_active, learjet45_pale_yellow}, {107, 173, side.nav_standby, learjet45_cyan},
                      {119, 114, side.adf, learjet45_pale_yellow},    {32, 114, "7000", side.code},
                      {28, 102, "1 TA/RA", side.tcas},                {67, 52, "6", side.tcas}};
        for (const auto& v : values)
        {
            const display_op* op = TextAt(recorder, v.x, v.y);
            // ASSERT rather than EXPECT, because the next lines dereference op.
            ASSERT_NE(op, nullptr) << v.text;
            EXPECT_EQ(op->text, U(v.text));
            ExpectColour(*op, v.colour);
        }
        // Only the active COM frequency is drawn at 26.1; the other readouts use 14.5.
        EXPECT_EQ(TextAt(recorder, 16, 201)->values[2], 26.1f);
        ExpectColour(OneText(recorder, U("DCMSC")), learjet45_pale_yellow);
        // Whatever is drawn at (129, 102) stays green on every side, unlike the TCAS mode text
        // beside it.
        ExpectColour(*TextAt(recorder, 129, 102), learjet45_green);
        ExpectColour(OneText(recorder, U("RANGE:")), learjet45_cyan);
    }
}

// Every Line op is checked in drawing order, so an added or reordered line fails the comparison.
TEST(display_learjet45_radio, RulesBrokenByTheMeasuredLabels)
{
    display_learjet45 display;
    const display_recorder recorder = Radio(display);
    std::vector<std::vector<float32>> lines;
    for (const display_op& op : recorder.Named("Line"))
        lines.push_back(op.values);
    // The recorder measures 0.5 x 14.5 per character.
    const float32 unit = 7.25f;
    // Each entry is x1, y1, x2, y2 and width. The first four are the frame's divider and edges.
    // The rest are rules broken by a label. On row 239 the rule resumes at 20 + 4 × 7.25 = 49
    // after the four-character "COM1" and ends at 100.5. It resumes again at 103.5 + 29 = 132.5
    // after "NAV1".
    const std::vector<std::vector<float32>> expected = {
        {97.5f, 239, 97.5f, 14, 2},          {14, 239, 14, 14, 2},
        {181, 239, 181, 14, 2},              {14, 14, 181, 14, 2},
        {14, 239, 17, 239, 2},               {4 * unit + 20, 239, 100.5f, 239, 2},
        {4 * unit + 103.5f, 239, 181, 239, 2}, {14, 145, 17, 145, 2},
        {8 * unit + 20, 145, 100.5f, 145, 2}, {3 * unit + 103.5f, 145, 181, 145, 2},
        {14, 81, 17, 81, 2},                 {9 * unit + 20, 81, 181, 81, 2},
    };
    EXPECT_EQ(lines, expected);
    for (const display_op& op : recorder.Named("Line"))
        ExpectColour(op, learjet45_green);
}

// Cursors 0 and 1 frame the same field. Cursors -3, 9 and 12 all frame the field at (101.5, 58).
TEST(display_learjet45_radio, CursorFramesAndTheDimOverlay)
{
    const struct
    {
        float64 cursor;
        float32 x, y;
    } cursors[] = {{0, 18, 176}, {1, 18, 176}, {2, 101.5f, 176}, {3, 18, 117}, {4, 18, 92}, {5, 101.5f, 117},
                   {6, 18, 58},  {7, 18, 27},  {-3, 101.5f, 58}, {12, 101.5f, 58}, {9, 101.5f, 58}};
    for (const auto& c : cursors)
    {
        SCOPED_TRACE(c.cursor);
        display_learjet45 display;
        AddConstantInput(display, "Cursor", c.cursor);
        const display_recorder recorder = Radio(display);
        const std::vector<display_op> frames = recorder.Named("Polygon");
        ASSERT_EQ(frames.size(), 1u);
        // The frame runs from (x - 2, y - 2) to (x + 77.5, y + 21) at width 2. For cursor 2 that
        // gives (99.5, 174) to (179, 197).
        EXPECT_EQ(frames[0].values, (std::vector<float32>{c.x - 2, c.y - 2, c.x + 77.5f, c.y - 2, c.x + 77.5f,
                                                          c.y + 21, c.x - 2, c.y + 21, 2}));
        ExpectColour(frames[0], learjet45_yellow);
        EXPECT_EQ(TextOps(recorder, U("TUNE TO DIM DISPLAY")).size(), 0u);
        // Without the overlay, the RANGE: label is drawn exactly once.
        EXPECT_EQ(TextOps(recorder, U("RANGE:")).size(), 1u);
    }

    display_learjet45 display;
    // Cursor 8 with a brightness input opens the dim-display overlay. It replaces the cursor frame
    // and hides the RANGE: and NORMAL texts.
    AddConstantInputs(display, {{"Cursor", 8}, {"DisplayBrightness", 0.5}});
    const display_recorder recorder = Radio(display);
    EXPECT_TRUE(recorder.Named("Polygon").empty());
    const display_op tune = OneText(recorder, U("TUNE TO DIM DISPLAY"));
    EXPECT_EQ(tune.values, (std::vector<float32>{97.5f, 81, 17.4f}));
    EXPECT_EQ(tune.alignment, 33);
    ExpectColour(tune, learjet45_magenta);
    const display_op key = OneText(recorder, U("ANY KEY TO RETURN"));
    EXPECT_EQ(key.alignment, 17);
    ExpectColour(key, learjet45_yellow);
    const std::vector<display_op> fills = recorder.Named("FillRect");
    // fills[0] is not checked; only the overlay's background and its brightness bar are.
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[1].values, (std::vector<float32>{12, 14, 171, 67}));
    ExpectColour(fills[1], learjet45_background);
    // The yellow bar's width is the brightness times the outline's width: 0.5 × 100.2 = 50.1.
    EXPECT_EQ(fills[2].values, (std::vector<float32>{47.4f, 38.5f, 50.1f, 19}));
    ExpectColour(fills[2], learjet45_yellow);
    const std::vector<display_op> outlines = recorder.Named("Rect");
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].values, (std::vector<float32>{14, 14, 167, 67, 2}));
    ExpectColour(outlines[0], learjet45_magenta);
    EXPECT_EQ(outlines[1].values, (std::vector<float32>{47.4f, 38.5f, 100.2f, 19, 2}));
    ExpectColour(outlines[1], learjet45_green);
    EXPECT_TRUE(TextOps(recorder, U("RANGE:")).empty());
    EXPECT_TRUE(TextOps(recorder, U("NORMAL")).empty());
}

// The altitude band shows NORMAL for values up to 0.5 in either direction. Only beyond 0.5 does it
// switch to BELOW or ABOVE.
TEST(display_learjet45_radio, TcasModesAndAltitudeBand)
{
    const struct
    {
        float64 band;
        const char* text;
    } bands[] = {{-0.5, "NORMAL"}, {-0.51, "BELOW"}, {0.5, "NORMAL"}, {0.51, "ABOVE"}};
    for (const auto& b : bands)
    {
        SCOPED_TRACE(b.band);
        display_learjet45 display;
        AddConstantInputs(display, {{"TCASAltitudeBand", b.band}, {"TCASMode", 1}});
        const display_recorder recorder = Radio(display);
        const display_op band = OneText(recorder, U(b.text));
        EXPECT_EQ(band.values, (std::vector<float32>{24, 24, 20.3f}));
        ExpectColour(band, learjet45_cyan);
        // TCAS mode 1 shows "1 TA" in the slot where mode 2 shows "1 TA/RA".
        EXPECT_EQ(OneText(recorder, U("1 TA")).values, (std::vector<float32>{28, 102, 14.5f}));
    }
    display_learjet45 display;
    AddConstantInputs(display, {{"TCASMode", 0}, {"TCASVisible", 1}});
    const display_recorder recorder = Radio(display);
    EXPECT_EQ(OneText(recorder, U("1 STANDBY")).values[0], 28);
    // Painting stores the TCASVisible input in the display's state, where this check reads it
    // after the frame.
    EXPECT_TRUE(display.state.TCASVisible);
    // The count of radio inputs is pinned at 18, so adding or dropping one changes this
    // expectation.
    EXPECT_EQ(display_learjet45::RadioInputs().size(), 18u);
}

class display_learjet45_radio_frames : public painter_fixture
{
};

// Cursor 3 draws a cursor frame and cursor 8 takes the dim-display branch. Each case gets a new
// display, so every path starts its frame sequence fresh.
TEST_F(display_learjet45_radio_frames, LaterFramesAllocateNothing)
{
    for (float64 cursor : {3.0, 8.0})
    {
        display_learjet45 display;
        SetRadios(display, 1);
        SetConstantInput(display, "Cursor", cursor);
        // This is the same screen number that Radio paints, so the frames measured here are the
        // radio screen's.
        display.RenderFunctionNumber = 2;
        ExpectLaterFramesAllocateNothing(display, *painter);
    }
}
}  // namespace
