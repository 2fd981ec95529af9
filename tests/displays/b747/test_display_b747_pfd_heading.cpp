// The B747 primary flight display's heading rose, ILS block and flight mode annunciator on the
// recording painter.
#include "b747_display_test.h"
#include "displays/b747/display_b747.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace b747_heading_test
{
using namespace b747_display_test;

// HeadingAngle subtracts a compass heading, divided by 57.3, from this constant, so a larger
// heading gives a smaller angle: for 90 it gives 7.853982 - 1.5707 = 6.2833.
constexpr float32 kCompass = 7.853982f;
// The heading angle of a compass heading in the display's degrees.
float32 HeadingAngle(float32 degrees) { return kCompass - degrees / 57.3f; }

// Each of these three helpers passes one drawing method, instantiated for display_recorder, to
// Record and returns the ops it captured, so a test sees only that part of the display.
std::vector<display_op> Rose(display_b747& display)
{
    return Record(display, &display_b747::DrawHeading<display_recorder>);
}
std::vector<display_op> Ils(display_b747& display)
{
    return Record(display, &display_b747::DrawILSDeviation<display_recorder>);
}
std::vector<display_op> Modes(display_b747& display)
{
    return Record(display, &display_b747::DrawModeAnnunciator<display_recorder>);
}

// Rose labels (size 29 or 23.2, alignment 33) in drawing order with their sizes.
std::vector<std::pair<std::string, float32>> RoseLabels(const std::vector<display_op>& ops)
{
    // Only alignment-33 texts are kept, and values[2] of a text op is its size, so each pair shows
    // whether a label is large (29) or small (23.2).
    std::vector<std::pair<std::string, float32>> labels;
    for (const display_op& op : Texts(ops))
        if (op.alignment == 33)
            labels.emplace_back(Ascii(op.text), op.values[2]);
    return labels;
}

TEST(display_b747_heading, NorthPutsALarge36UnderTheIndex)
{
    display_b747 display;
    // The heading is set directly rather than through HeadingAngle, and the expectations below
    // read this angle as north.
    display.state.Heading = zvmath::kPi32 / 2;
    const std::vector<display_op> ops = Rose(display);
    const display_op* north = FindText(ops, "36");
    ASSERT_NE(north, nullptr);
    EXPECT_EQ(north->values[2], 29);
    // hdg = 360.03: the scale turned by 0.03 degrees of heading, the label 10 below the rim.
    EXPECT_NEAR(north->values[0], 310, 0.5f);
    // The rose centre is at (310, -71) and labels lie 180 from it, so a label at the top of the
    // scale lands at y 109. The "0" and track checks use the same centre and radius.
    EXPECT_NEAR(north->values[1], -71 + 180, 0.01f);
    const auto labels = RoseLabels(ops);
    const auto at = std::find_if(labels.begin(), labels.end(), [](const auto& l) { return l.first == "36"; });
    ASSERT_NE(at, labels.end());
    // These guards keep the neighbour lookups below inside the vector: 36 must be neither the
    // first nor the last label drawn.
    ASSERT_NE(at, labels.begin());
    ASSERT_NE(at + 1, labels.end());
    // Labels alternate large and small, and the label after 36 reads 1, not 37 or 01.
    EXPECT_EQ(*(at - 1), (std::pair<std::string, float32>{"35", 23.2f}));
    EXPECT_EQ(*(at + 1), (std::pair<std::string, float32>{"1", 23.2f}));
}

TEST(display_b747_heading, SevenAndAHalfDegreesTurnsTheScaleByFiveDegreesOfArc)
{
    display_b747 display;
    // HeadingAngle(7.5) = 7.853982 - 7.5 / 57.3, about 7.7231.
    display.state.Heading = HeadingAngle(7.5f);
    const std::vector<display_op> ops = Rose(display);
    const auto labels = RoseLabels(ops);
    const std::vector<std::pair<std::string, float32>> wanted = {
        {"32", 29}, {"33", 23.2f}, {"34", 29}, {"35", 23.2f}, {"0", 29}, {"1", 23.2f},
        {"2", 29},  {"3", 23.2f},  {"4", 29},  {"5", 23.2f},  {"6", 29}};
    // Eleven labels run from 32 through 6, large on 32, 34, 0, 2, 4 and 6 and small in between.
    // North reads "0" here, unlike the "36" of the previous test.
    EXPECT_EQ(labels, wanted);
    // 22 ticks: 11 labelled, 11 at the fives.
    int short_ticks = 0;
    // A short tick is any Line whose length, the hypot of its end-point differences, is 5 to
    // within 1e-3. Each bool adds as 0 or 1.
    for (const display_op& op : Named(ops, "Line"))
        short_ticks += std::fabs(std::hypot(op.values[0] - op.values[2], op.values[1] - op.values[3]) - 5) < 1e-3f;
    EXPECT_EQ(short_ticks, 11);
    // The "0" label: one 10 degree step of arc left of the top, plus the 5 degrees of turn.
    const display_op* zero = FindText(ops, "0");
    ASSERT_NE(zero, nullptr);
    // This is 15 degrees in radians. sin gives 0.2588 and cos gives 0.9659, so the label is
    // expected near (263.41, 102.87) on the 180-unit circle about (310, -71).
    const float32 angle = 15 * 0.017453292f;
    EXPECT_NEAR(zero->values[0], 310 - 180 * std::sin(angle), 0.02f);
    EXPECT_NEAR(zero->values[1], -71 + 180 * std::cos(angle), 0.02f);
}

// The selected heading marker's two frames (magenta Polygons of RectFrameColour).
int MarkerFrames(const std::vector<display_op>& ops)
{
    // Every non-text op drawn in magenta is counted. Callers only ask whether the count is
    // positive, so the exact number of pieces does not matter.
    int frames = 0;
    for (const display_op& op : ops)
        frames += op.name != "Text" && SameColour(op, b747_magenta);
    return frames;
}

TEST(display_b747_heading, SelectedHeadingMarkerFrom42LeftTo36Right)
{
    // The limits are asymmetric: 40 left is shown and 43 left is not, while 35 right is shown and
    // 40 right is not. The rows 340, 400 and -400 expect the same results as 20 right, 40 left and
    // 40 right.
    const struct
    {
        float32 offset;  // degrees, positive to the left
        bool shown;
    } cases[] = {{40, true}, {-40, false}, {-35, true}, {0, true}, {43, false}, {340, true}, {400, true}, {-400, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        display_b747 display;
        display.state.Heading = HeadingAngle(90);
        // HeadingAngle subtracts degrees, so adding to the angle lowers the compass heading. That
        // is why a positive offset means left.
        display.state.SelectedHeading = display.state.Heading + c.offset / 57.3f;
        EXPECT_EQ(MarkerFrames(Rose(display)) > 0, c.shown);
    }
}

TEST(display_b747_heading, SelectedHeadingReadoutReads360ForNorth)
{
    // The north angle reads 360 rather than 000, and smaller headings are padded to three digits,
    // so 5 reads 005. 359.4 reads 359.
    const struct
    {
        float32 selected;
        const char* shown;
    } cases[] = {{zvmath::kPi32 / 2, "360"}, {HeadingAngle(90), "090"}, {HeadingAngle(5), "005"},
                 {HeadingAngle(359.4f), "359"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        display_b747 display;
        display.state.SelectedHeading = c.selected;
        const std::vector<display_op> ops = Rose(display);
        const display_op* readout = FindText(ops, c.shown);
        ASSERT_NE(readout, nullptr);
        // The readout and the MAG label share y 24 and size 26.1; only x and colour tell them
        // apart.
        EXPECT_EQ(readout->values, (std::vector<float32>{260, 24, 26.1f}));
        ExpectColour(*readout, b747_magenta);
        const display_op* mag = FindText(ops, "MAG");
        ASSERT_NE(mag, nullptr);
        EXPECT_EQ(mag->values, (std::vector<float32>{360, 24, 26.1f}));
        ExpectColour(*mag, b747_green);
    }
}

TEST(display_b747_heading, TrackLineTwiceTheTrackAngleOfArc)
{
    display_b747 display;
    display.state.Heading = HeadingAngle(100);
    display.state.MagneticTrack = HeadingAngle(110);  // 10 degrees right
    const std::vector<display_op> ops = Rose(display);
    const display_op* track = nullptr;
    const std::vector<display_op> lines = Named(ops, "Line");
    // The track line is the only Line expected to start exactly at the rose centre. If several
    // did, the last one would be kept.
    for (const display_op& op : lines)
        if (op.values[0] == 310 && op.values[1] == -71)
            track = &op;
    ASSERT_NE(track, nullptr);
    // Ten degrees of track becomes 20 degrees of arc, so the far end is expected at (310 + 190 sin
    // 20°, -71 + 190 cos 20°), about (374.98, 107.54).
    const float32 arc = 20 * 0.017453292f;
    EXPECT_NEAR(track->values[2], 310 + 190 * std::sin(arc), 0.05f);
    EXPECT_NEAR(track->values[3], -71 + 190 * std::cos(arc), 0.05f);
}

TEST(display_b747_heading, BottomStripMasksTheFootOfTheRose)
{
    display_b747 display;
    const std::vector<display_op> fills = Named(Rose(display), "FillRect");
    ASSERT_FALSE(fills.empty());
    // The strip must be the last FillRect recorded, so it paints over what the rose drew beneath
    // it. Drawing it earlier would fail this check.
    EXPECT_EQ(fills.back().values, (std::vector<float32>{120, 0, 380, 20}));
    ExpectColour(fills.back(), b747_background);
}

TEST(display_b747_ils, NothingWithoutReception)
{
    // Zero and NaN signal strength both suppress the whole block, even with a distance set.
    for (float32 signal : {0.0f, std::nanf("")})
    {
        display_b747 display;
        display.state.GlideSlopeSignalStrength = signal;
        display.state.ILSDistance = 18520;
        EXPECT_TRUE(Ils(display).empty());
    }
}

TEST(display_b747_ils, DotsPointersAndTexts)
{
    display_b747 display;
    display_b747_state& s = display.state;
    s.GlideSlopeSignalStrength = 1;
    s.LocalizerDeviation = 2;
    s.GlideSlopeDeviation = -0.5f;
    // No identifier is set, so the frequency is shown in its place as "110.30". The table below
    // expects the same fallback, giving "0.00" for a zero frequency.
    s.ILSFrequency = 110.3e6f;
    // 18520 m is 10 nautical miles of 1852 m each, shown as "10.0".
    s.ILSDistance = 18520;
    s.ILSCourse = HeadingAngle(250);
    const std::vector<display_op> ops = Ils(display);
    const std::vector<display_op> dots = Named(ops, "ArcBand");
    ASSERT_EQ(dots.size(), 8u);
    for (const display_op& op : dots)
        ExpectColour(op, b747_dim_white);
    const std::vector<display_op> diamonds = Named(ops, "Polygon");
    // The glide slope pointer is expected first and the localizer pointer second, so the drawing
    // order is part of the check.
    ASSERT_EQ(diamonds.size(), 2u);
    // Glide slope half a unit low: 50 units up; the localizer pinned 130 units left.
    EXPECT_NEAR(diamonds[0].values[1], 325 + 50 + 10, 1e-3f);
    EXPECT_NEAR(diamonds[1].values[0], 310 - 130, 1e-3f);
    for (const display_op& op : diamonds)
        ExpectColour(op, b747_magenta);
    EXPECT_EQ(TextStrings(ops), (std::vector<std::string>{"110.30", "DME ", "10.0", "CRS ", "250"}));
}

// The rows set these rules: 0.05 m shows "---" while 0.1 m shows "0.0", a course of 0.2 degrees
// reads 360 like north itself, and an empty identifier falls back to the frequency.
TEST(display_b747_ils, IdentifierDistanceAndCourseTable)
{
    const struct
    {
        const char* identifier;
        float32 distance;
        float32 course;
        std::vector<std::string> shown;
    } cases[] = {
        {"IABC", 0.05f, HeadingAngle(360), {"IABC", "DME ", "---", "CRS ", "360"}},
        {"", 0.1f, HeadingAngle(5), {"0.00", "DME ", "0.0", "CRS ", "005"}},
        {"X", 1852, HeadingAngle(0.2f), {"X", "DME ", "1.0", "CRS ", "360"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        display_b747 display;
        // Half strength is enough to draw the block; above, only zero or NaN hid it.
        display.state.GlideSlopeSignalStrength = 0.5f;
        display.state.ILSIdentifier = zvstring(c.identifier);
        display.state.ILSDistance = c.distance;
        display.state.ILSCourse = c.course;
        EXPECT_EQ(TextStrings(Ils(display)), c.shown);
    }
}

// Each row holds the five autopilot mode strings given to the state and the texts expected, in
// drawing order.
struct mode_case
{
    const char* autothrottle;
    const char* lateral;
    const char* armed_lateral;
    const char* vertical;
    const char* armed_vertical;
    bool change;
    std::vector<std::string> shown;
};

TEST(display_b747_fma, ModeTable)
{
    // Matching is exact and case-sensitive: "NAV_FMC" becomes LNAV, but "NAV_FMC " and "nav_fmc"
    // are printed as given. Autothrottle ARM, armed lateral HDG and armed vertical ALT draw
    // nothing, while an active vertical ROLLOUT draws one empty text.
    const mode_case cases[] = {
        {"ARM", "", "", "", "", false, {}},
        {"SPD", "", "", "", "", false, {"SPD"}},
        {"CLB", "", "", "", "", false, {"THR REF"}},
        {"DES", "", "", "", "", false, {"IDLE"}},
        {"", "LOC", "", "", "", false, {"LOC"}},
        {"", "HDG", "", "", "", false, {"HDG SEL"}},
        {"", "NAV_FMC", "", "", "", false, {"LNAV"}},
        {"", "GA_TRK", "", "", "", false, {"TO/GA"}},
        {"", "HOLD", "", "", "", false, {"HDG HOLD"}},
        {"", "NAV_FMC ", "", "", "", false, {"NAV_FMC "}},
        {"", "nav_fmc", "", "", "", false, {"nav_fmc"}},
        {"", "", "HDG", "", "", false, {}},
        {"", "", "LOC_CAPT", "", "", false, {"LOC"}},
        {"", "", "NAV_FMC", "", "", false, {"LNAV"}},
        {"", "", "ROLLOUT", "", "", false, {"ROLLOUT"}},
        {"", "", "", "VNAV", "", false, {"VNAV"}},
        {"", "", "", "SPD_FMC", "", false, {"VNAV SPD"}},
        {"", "", "", "ALT_FMC", "", false, {"VNAV ALT"}},
        {"", "", "", "PATH_FMC", "", false, {"VNAV PTH"}},
        {"", "", "", "MACH_FMC", "", false, {"VNAV MACH"}},
        {"", "", "", "CLB", "", false, {"FLCH SPD"}},
        {"", "", "", "GS", "", false, {"G/S"}},
        {"", "", "", "VS", "", false, {"V/S"}},
        {"", "", "", "TAKEOFF", "", false, {"TO/GA"}},
        {"", "", "", "ROLLOUT", "", false, {""}},
        {"", "", "", "", "GS_CAPT", false, {"G/S"}},
        {"", "", "", "", "FLARE", false, {"FLARE"}},
        {"", "", "", "", "VNAV", false, {"VNAV"}},
        {"", "", "", "", "ALT", false, {}},
    };
    for (const mode_case& c : cases)
    {
        // The trace joins all five modes so that a failing row can be told apart in the output.
        SCOPED_TRACE(std::string(c.autothrottle) + "|" + c.lateral + "|" + c.armed_lateral + "|" + c.vertical + "|" +
                     c.armed_vertical);
        display_b747 display;
        display_b747_state& s = display.state;
        s.AutopilotActiveAutoThrottleMode = zvstring(c.autothrottle);
        s.AutopilotActiveLateralMode = zvstring(c.lateral);
        s.AutopilotArmedLateralMode = zvstring(c.armed_lateral);
        s.AutopilotActiveVerticalMode = zvstring(c.vertical);
        s.AutopilotArmedVerticalMode = zvstring(c.armed_vertical);
        EXPECT_EQ(TextStrings(Modes(display)), c.shown);
    }
}

TEST(display_b747_fma, ColumnsColoursAndFrames)
{
    display_b747 display;
    display_b747_state& s = display.state;
    s.AutopilotActiveAutoThrottleMode = zvstring("SPD");
    s.AutopilotActiveLateralMode = zvstring("HDG");
    s.AutopilotArmedLateralMode = zvstring("LOC_CAPT");
    s.AutopilotActiveVerticalMode = zvstring("ALT");
    s.AutopilotArmedVerticalMode = zvstring("GS_CAPT");
    // This is the only mode-change flag set, which gives the single frame counted below.
    s.AutopilotModeChangeLateral = true;
    const std::vector<display_op> ops = Modes(display);
    const std::vector<display_op> texts = Texts(ops);
    // There is one text per mode field, in the order autothrottle, active lateral, armed lateral,
    // active vertical, armed vertical.
    ASSERT_EQ(texts.size(), 5u);
    // There are three columns, at x 150, 308 and 456. Active modes sit on the upper row (y 620) in
    // green and armed modes on the lower row (y 590) in white.
    const struct
    {
        const char* text;
        float32 x, y;
        const b747_colour& colour;
    } wanted[] = {{"SPD", 150, 620, b747_green},
                  {"HDG SEL", 308, 620, b747_green},
                  {"LOC", 308, 590, b747_white},
                  {"ALT", 456, 620, b747_green},
                  {"G/S", 456, 590, b747_white}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Ascii(texts[i].text), wanted[i].text);
        EXPECT_EQ(texts[i].values, (std::vector<float32>{wanted[i].x, wanted[i].y, 29}));
        EXPECT_EQ(texts[i].alignment, 1);
        ExpectColour(texts[i], wanted[i].colour);
    }
    // Only the lateral mode is framed; the separators are dim grey.
    const std::vector<display_op> lines = Named(ops, "Line");
    ASSERT_GE(lines.size(), 2u);
    // The first separator stands between the autothrottle and lateral columns, at x 225, spanning
    // both rows from 590 to 650.
    EXPECT_EQ(lines[0].values, (std::vector<float32>{225, 590, 225, 650, 4}));
    ExpectColour(lines[0], b747_dim_grey);
    // "HDG SEL" measures 7 x 14.5 units on the recorder.
    const std::vector<display_op> frames = Named(ops, "Rect");
    ASSERT_EQ(frames.size(), 1u);
    // The frame is centred on the text. It is 7 × 14.5 = 101.5 wide, so it starts at 308 - 50.75 =
    // 257.25, and its height of 29 equals the text size.
    EXPECT_EQ(frames[0].values, (std::vector<float32>{308 - 7 * 14.5f / 2, 620, 7 * 14.5f, 29, 2}));
    ExpectColour(frames[0], b747_green);
}

TEST(display_b747_fma, AutopilotStatusTable)
{
    // No channel and no director shows nothing, the director alone shows FD, one channel shows
    // CMD, and two or three channels show LAND 2 or LAND 3. With FlightDirectorVisible false
    // nothing is drawn, even with two channels.
    const struct
    {
        bool visible, director;
        int channels;
        const char* shown;
    } cases[] = {{true, false, 0, nullptr}, {true, true, 0, "FD"},      {true, false, 1, "CMD"},
                 {true, true, 2, "LAND 2"}, {true, false, 3, "LAND 3"}, {false, true, 2, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.channels);
        display_b747 display;
        display_b747_state& s = display.state;
        s.FlightDirectorVisible = c.visible;
        s.FlightDirectorActive = c.director;
        // Channel counts map onto the three flags unevenly: one sets Active0, two adds Active2,
        // and three adds Active1.
        s.AutopilotActive0 = c.channels >= 1;
        s.AutopilotActive1 = c.channels >= 3;
        s.AutopilotActive2 = c.channels >= 2;
        const std::vector<display_op> texts = Texts(Modes(display));
        if (!c.shown)
        {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        // Every mode string is left empty, so the status is the only text drawn.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(Ascii(texts[0].text), c.shown);
        EXPECT_EQ(texts[0].values, (std::vector<float32>{308, 508, 29}));
        ExpectColour(texts[0], b747_green);
    }
}
}  // namespace b747_heading_test
