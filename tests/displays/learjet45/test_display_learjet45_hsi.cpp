// The Learjet 45 PFD's horizontal situation indicator on the recording painter: the card in its
// three formats, heading bug and off-scale arrow, course sources with their deviation scales,
// to/from, bearing pointers, data fields, wind, the weather radar range and, over an in-memory
// navigation object, the route with the top of descent and climb.
#include "learjet45_display_test.h"
#include "displays/learjet45/display_learjet45.h"
#include "display_recorder.h"
#include "map_route_test_support.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace learjet45_hsi_test
{
using namespace learjet45_display_test;

// Radians per degree; angle inputs are given in radians, so the cases write degrees times this.
constexpr float64 kDegree = 0.017453292519943295;

// Reads the PFD inputs first because DrawHsi draws from what ReadPfdInputs took in. A fresh
// recorder per call keeps each case's operations apart. The draw must also leave the recorder's
// offsets empty.
display_recorder HsiOf(display_learjet45& display)
{
    display.ReadPfdInputs();
    display_recorder recorder;
    display.DrawHsi(recorder);
    EXPECT_TRUE(recorder.offsets.empty());
    return recorder;
}

// Matches the whole text exactly and keeps drawing order; an empty result means that text was not
// drawn at all.
std::vector<display_op> TextsOf(const display_recorder& recorder, const char* text)
{
    std::vector<display_op> found;
    for (const display_op& op : recorder.Named("Text"))
        if (op.text == U(text))
            found.push_back(op);
    return found;
}

// Returns the first Text whose anchor lies within 0.01 of (x, y) on both axes, or null. Fields are
// found by position, so a misplaced field shows up as null rather than as a wrong text.
const display_op* TextAt(const display_recorder& recorder, float32 x, float32 y)
{
    for (const display_op& op : recorder.ops)
        if (op.name == "Text" && std::fabs(op.values[0] - x) < 0.01f && std::fabs(op.values[1] - y) < 0.01f)
            return &op;
    return nullptr;
}

// Lines of one width, in drawing order.
std::vector<display_op> LinesOfWidth(const display_recorder& recorder, float32 width)
{
    // Line values are x1, y1, x2, y2 and width, as the arrow checks below spell out. The width at
    // index 4 is compared exactly, so only lines drawn with that very value are kept.
    std::vector<display_op> found;
    for (const display_op& op : recorder.Named("Line"))
        if (op.values[4] == width)
            found.push_back(op);
    return found;
}

// Values through the sector clip's two turns, which cancel up to rounding.
void ExpectNear(const display_op& op, const std::vector<float32>& values)
{
    // The sizes must agree before the loop so it never reads past either vector; the 1e-3
    // tolerance takes up the rounding left by the clip's two rotations.
    ASSERT_EQ(op.values.size(), values.size()) << op.name;
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(op.values[i], values[i], 1e-3f) << op.name << " value " << i;
}

// The course pointer's tail, head and the deviation bar are the lines of width 4; the bar is the
// third.
const display_op* DeviationBar(const std::vector<display_op>& wide)
{
    // Any other count gives null, which the callers assert against; for example, two lines when
    // the red cross replaces the bar.
    return wide.size() == 3 ? &wide[2] : nullptr;
}

TEST(display_learjet45_hsi, LateralFullScaleByPhase)
{
    // Phase text maps to a per-metre factor, compared exactly. Matching is case-sensitive and on
    // the whole text, so "appr" and "APP" fall through, like "" and CLB, to the smallest factor.
    const struct
    {
        const char* phase;
        float32 factor;
    } cases[] = {{"DES", 0.00053996f}, {"TO", 0.00053996f}, {"GA", 0.00053996f}, {"APPR", 0.001799867f},
                 {"CLB", 0.000107992f}, {"", 0.000107992f}, {"appr", 0.000107992f}, {"APP", 0.000107992f}};
    // In the FMS test, 278 m times the APPR factor is about 0.5 of full scale, which puts the bar
    // about 33.77 right of 300.
    for (const auto& c : cases)
        EXPECT_EQ(display_learjet45::LateralFullScale(zvstring(c.phase)), c.factor) << c.phase;
}

TEST(display_learjet45_hsi, CardLabelAndBoxByFormat)
{
    // Heading 0 is 090: "E" on top of the rose at (300, 165 + 135 - 47.25), and the arc's box.
    display_learjet45 rose;
    // Default inputs give heading 0 and the rose format, with the card centred at (300, 165) and
    // radius 135. Labels stand on radius 87.75, which is 135 - 47.25.
    const display_recorder card = HsiOf(rose);
    const std::vector<display_op> east = TextsOf(card, "E");
    ASSERT_EQ(east.size(), 1u);
    // The card turns 0.01745 per degree, a little short of pi/2 at 90.
    EXPECT_NEAR(east[0].values[0], 300, 0.05f);
    EXPECT_NEAR(east[0].values[1], 252.75f, 1e-3f);
    // North to the left.
    const std::vector<display_op> north = TextsOf(card, "N");
    ASSERT_EQ(north.size(), 1u);
    EXPECT_NEAR(north[0].values[0], 300 - 87.75f, 1e-3f);
    EXPECT_NEAR(north[0].values[1], 165, 1e-3f);
    // The rose format draws no polyline at all.
    EXPECT_EQ(card.Named("Polyline").size(), 0u);
    // 72 ticks, 12 labels; the rose's reference triangle and its seven marks.
    size_t ticks = 0;
    for (const display_op& op : LinesOfWidth(card, 2))
        ticks += std::fabs(std::hypot(op.values[2] - 300, op.values[3] - 165) - 135) < 0.01f;
    EXPECT_EQ(ticks, 72u);

    // Modes 1 and 2 both give the arc card, centred at (300, 100) with radius 200, and its labels
    // sit on radius 152.75.
    for (float64 mode : {1.0, 2.0})
    {
        SCOPED_TRACE(mode);
        display_learjet45 arc;
        AddConstantInputs(arc, {{"HSIMode", mode}});
        const display_recorder recorder = HsiOf(arc);
        // Only the labels that reach into the sector: 060, 090 and 120.
        std::vector<std::string> labels;
        for (const display_op& op : recorder.Named("Text"))
            if (std::fabs(std::hypot(op.values[0] - 300, op.values[1] - 100) - 152.75f) < 0.01f)
                labels.emplace_back(op.text.begin(), op.text.end());
        EXPECT_EQ(labels, (std::vector<std::string>{"6", "E", "12"}));
        // The heading box is the white text at (300, 333) with alignment 0x11; heading 0 shows as
        // 090 here as well.
        const display_op* box = TextAt(recorder, 300, 333);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text, U("090"));
        EXPECT_EQ(box->alignment, 0x11);
        ExpectColour(*box, learjet45_white);
        // The card's circle of radius 200 and the sector clip about the centre.
        bool circle = false;
        for (const display_op& op : recorder.Named("Circle"))
            circle = circle || (op.values == std::vector<float32>{300, 100, 200, 2});
        EXPECT_TRUE(circle);
        // The first four operations build the sector clip. They translate to the centre, turn by
        // pi/4, clip to a rectangle, then turn back by -pi/4, so later drawing is unrotated inside
        // a clip turned 45 degrees.
        ASSERT_GE(recorder.ops.size(), 4u);
        EXPECT_EQ(recorder.ops[0].name, "PushTranslate");
        EXPECT_EQ(recorder.ops[1].name, "PushRotate");
        EXPECT_FLOAT_EQ(recorder.ops[1].values[0], zvmath::kPi32 / 4);
        EXPECT_EQ(recorder.ops[2].name, "PushClipRect");
        EXPECT_EQ(recorder.ops[3].name, "PushRotate");
        EXPECT_FLOAT_EQ(recorder.ops[3].values[0], -zvmath::kPi32 / 4);
    }
}

TEST(display_learjet45_hsi, HeadingBugOffTheArcShowsTheArrow)
{
    // Selected heading is set relative to MagneticHeading 0.5, positive counter-clockwise, and the
    // arrow x is measured from 300. Both wrap cases lie 0.1 from the heading once a whole turn is
    // removed, so they stay inside the sector with no arrow. In rose format, 60 degrees is still
    // on the card.
    const struct
    {
        const char* name;
        float64 mode;
        float64 selected;  // relative to the heading, counter-clockwise
        bool arrow;
        float32 x;  // arrow point relative to the centre
    } cases[] = {
        {"60 right", 1, -60 * kDegree, true, 140},
        {"60 left", 1, 60 * kDegree, true, -140},
        {"30 right", 1, -30 * kDegree, false, 0},
        {"a turn and a little right", 1, 2 * zvmath::kPi - 0.1, false, 0},
        {"a turn less a little left", 2, -2 * zvmath::kPi + 0.1, false, 0},
        {"rose", 0, -60 * kDegree, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_learjet45 display;
        AddConstantInputs(display, {{"HSIMode", c.mode}, {"MagneticHeading", 0.5}, {"SelectedHeading", 0.5 + c.selected}});
        const display_recorder recorder = HsiOf(display);
        std::vector<display_op> arrow;
        // Arrow lines are picked by magenta's second and third colour components only.
        for (const display_op& op : recorder.Named("Line"))
            if (op.colour[1] == learjet45_magenta[1] && op.colour[2] == learjet45_magenta[2])
                arrow.push_back(op);
        ASSERT_EQ(arrow.size(), c.arrow ? 3u : 0u);
        if (c.arrow)
        {
            // side turns the barbs back towards the centre. For the arrow at +140, side is -1, so
            // the first barb starts at 300 + 140 - 12 = 428, y 272.
            const float32 side = c.x > 0 ? -1.0f : 1.0f;
            ExpectNear(arrow[0], {300 + c.x + 12 * side, 272, 300 + c.x, 260, 2});
            ExpectNear(arrow[1], {300 + c.x, 260, 300 + c.x, 269, 2});
            ExpectNear(arrow[2], {300 + c.x, 260, 300 + c.x + 9 * side, 260, 2});
        }
        // The bug's tip stands on the card where the selected heading is; 60 degrees is off the sector.
        const std::vector<display_op> polygons = recorder.Named("Polygon");
        const display_op* bug = nullptr;
        for (const display_op& op : polygons)
            if (op.values.size() == 15 && op.colour[2] == learjet45_magenta[2])
                bug = &op;
        ASSERT_NE(bug, nullptr);
        // The rose centres at 165 with radius 135, the arc formats at 100 with radius 200; the tip
        // must lie on that circle.
        const float32 cy = c.mode == 0 ? 165 : 100;
        const float32 g = c.mode == 0 ? 135 : 200;
        // atan2(-dx, dy) gives the tip's angle counter-clockwise from straight up, the same
        // convention as the selected offset. remainder folds the difference into half a turn, so a
        // 2π - 0.1 case compares as -0.1 against -0.1.
        const float32 angle = std::atan2(-(bug->values[0] - 300), bug->values[1] - cy);
        EXPECT_NEAR(std::remainder(angle - float32(c.selected), 2 * zvmath::kPi32), 0, 1e-4f);
        EXPECT_NEAR(std::hypot(bug->values[0] - 300, bug->values[1] - cy), g, 1e-3f);
    }
    // The selected heading readout.
    display_learjet45 display;
    // 20 degrees counter-clockwise from east reads 070, since heading 0 reads 090.
    AddConstantInputs(display, {{"SelectedHeading", 20 * kDegree}});
    const display_recorder recorder = HsiOf(display);
    const display_op* readout = TextAt(recorder, 460, 271);
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->text, U("070"));
    ExpectColour(*readout, learjet45_magenta);
    ASSERT_NE(TextAt(recorder, 460, 300), nullptr);
    EXPECT_EQ(TextAt(recorder, 460, 300)->text, U("HDG"));
}

TEST(display_learjet45_hsi, FmsDeviationScalesWithThePhaseAndShowsItsSensitivity)
{
    // Source 2 is FMS1 and source 3 is FMS2; only the source's deviation, distance and identifier
    // are set. The bar x is 300 plus deviation times the phase factor times 67.5, held within 81
    // of 300. For example, 278 m in APPR is 0.5, giving 333.77; -1852 m in GA is -1, giving 232.5;
    // and 50000 m in CLB is 5.4 scales, stopped at 381. For source 3, the bar follows FMS2's APPR,
    // not FMS1's DES.
    const struct
    {
        const char* name;
        float64 source;
        const char* fms1;
        const char* fms2;
        float64 deviation;  // of the source's FMS, m
        float32 bar;        // canvas x
        const char* sensitivity;
    } cases[] = {
        {"FMS1 approach", 2, "APPR", "", 278, 333.774f, "APP"},
        {"FMS2 approach, FMS1 descent", 3, "DES", "APPR", 278, 333.774f, "TERM"},
        {"FMS1 go-around", 2, "GA", "APPR", -1852, 232.5f, "TERM"},
        {"FMS1 en route, beyond", 2, "CLB", "", 50000, 381, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_learjet45 display;
        const bool one = c.source == 2;
        AddConstantInputs(display, {{"NavigationSourceThisSide", c.source},
                                    {"NavigationSourceOtherSide", 0},
                                    {one ? "FMS1LateralDeviation" : "FMS2LateralDeviation", c.deviation},
                                    {one ? "FMS1NextWaypointDistance" : "FMS2NextWaypointDistance", 9260}});
        SetTextInput(display, one ? "FMS1NextWaypointIdentifier" : "FMS2NextWaypointIdentifier", "WPT01");
        SetTextInput(display, "FMS1OperatingMode", c.fms1);
        SetTextInput(display, "FMS2OperatingMode", c.fms2);
        const display_recorder recorder = HsiOf(display);
        const std::vector<display_op> wide = LinesOfWidth(recorder, 4);
        const display_op* bar = DeviationBar(wide);
        ASSERT_NE(bar, nullptr);
        EXPECT_NEAR(bar->values[0], c.bar, 0.01f);
        EXPECT_EQ(bar->values[0], bar->values[2]);
        ExpectColour(*bar, learjet45_white);
        // The cyan sensitivity text sits at (100, 253.9). The table expects APP, TERM or nothing,
        // and nothing for the en-route CLB case.
        const display_op* sensitivity = TextAt(recorder, 100, 253.9f);
        if (c.sensitivity)
        {
            ASSERT_NE(sensitivity, nullptr);
            EXPECT_EQ(sensitivity->text, U(c.sensitivity));
            ExpectColour(*sensitivity, learjet45_cyan);
        }
        else
            EXPECT_EQ(sensitivity, nullptr);
        // Source text, the waypoint in the source colour, the distance and the track number.
        const display_op* source = TextAt(recorder, 20, 253.9f);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->text, U(one ? "FMS1" : "FMS2"));
        const display_op* identifier = TextAt(recorder, 20, 227.8f);
        ASSERT_NE(identifier, nullptr);
        EXPECT_EQ(identifier->text, U("WPT01"));
        ExpectColour(*identifier, learjet45_magenta);
        const display_op* distance = TextAt(recorder, 20, 201.7f);
        ASSERT_NE(distance, nullptr);
        EXPECT_EQ(distance->text, U("5.0 NM"));
        ExpectColour(*distance, learjet45_white);
        // FMS sources label the number " DTK", with the leading space; the receiver sources show "
        // CRS" at the same spot.
        ASSERT_NE(TextAt(recorder, 70, 280), nullptr);
        EXPECT_EQ(TextAt(recorder, 70, 280)->text, U(" DTK"));
        // Guided to the FMS: always "to".
        size_t to = 0;
        // A to triangle is a 7-value polygon ending in 3 whose third point lies above its first.
        // Larger y is up on this canvas, as the "E" at 252.75 shows.
        for (const display_op& op : recorder.Named("Polygon"))
            to += op.values.size() == 7 && op.values[6] == 3 && op.values[5] > op.values[1];
        EXPECT_EQ(to, 1u);
    }
}

TEST(display_learjet45_hsi, ReceiverDeviationToFromAndTheRedCross)
{
    // NAV1 is read with the default this-side source. Signal 1 against 0.01 decides whether the
    // cross appears. A to/from of ±0.02 gives to or from, while ±0.005 gives neither. Receiver
    // deviation runs opposite to the FMS: +0.5 puts the bar at 300 - 33.75 = 266.25, and ±3 stops
    // at 219 and 381.
    const struct
    {
        const char* name;
        float64 signal;
        float64 to_from;
        float64 deviation;
        int triangle;  // 1 to, -1 from, 0 none
        float32 bar;   // 0: the red cross
    } cases[] = {
        {"to", 1, 0.02, 0.5, 1, 266.25f},   {"from", 1, -0.02, -0.5, -1, 333.75f},
        {"neither", 1, 0.005, 0, 0, 300},    {"three scales left", 1, 0.005, 3, 0, 219},
        {"three scales right", 1, -0.005, -3, 0, 381}, {"no signal", 0.01, 1, 0.5, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_learjet45 display;
        AddConstantInputs(display, {{"NavigationSourceOtherSide", 1},
                                    {"NAV1LocalizerSignalStrength", c.signal},
                                    {"NAV1ToFrom", c.to_from},
                                    {"NAV1LocalizerDeviation", c.deviation}});
        const display_recorder recorder = HsiOf(display);
        std::vector<display_op> triangles;
        for (const display_op& op : recorder.Named("Polygon"))
            if (op.values.size() == 7 && op.values[6] == 3)
                triangles.push_back(op);
        ASSERT_EQ(triangles.size(), c.triangle != 0 ? 1u : 0u);
        if (c.triangle != 0)
        {
            // The triangle's base lies 24.3 from the centre on the to or from side, and its apex
            // 20.25 further out the same way.
            const float32 y = 165 + c.triangle * 24.3f;
            EXPECT_NEAR(triangles[0].values[1], y, 1e-3f);
            EXPECT_NEAR(triangles[0].values[5], y + c.triangle * 20.25f, 1e-3f);
            ExpectColour(triangles[0], learjet45_green);
        }
        const std::vector<display_op> wide = LinesOfWidth(recorder, 4);
        std::vector<display_op> red;
        for (const display_op& op : recorder.Named("Line"))
            if (op.colour[0] == learjet45_red[0] && op.colour[1] == learjet45_red[1])
                red.push_back(op);
        // A bar value of 0 marks the no-signal case, where only the pointer's two wide lines
        // remain.
        if (c.bar == 0)
        {
            // The pointer stays, the cross replaces bar and triangle.
            EXPECT_EQ(wide.size(), 2u);
            ASSERT_EQ(red.size(), 2u);
            // The first red stroke runs from 232.5 to 367.5, which is 67.5 either side of the
            // centre, the width of one scale.
            EXPECT_EQ(red[0].values, (std::vector<float32>{232.5f, 154, 367.5f, 176, 2}));
            continue;
        }
        EXPECT_TRUE(red.empty());
        const display_op* bar = DeviationBar(wide);
        ASSERT_NE(bar, nullptr);
        EXPECT_NEAR(bar->values[0], c.bar, 1e-3f);
        // The bar's first end lies 40.5 below the card centre, and in receiver green.
        EXPECT_NEAR(bar->values[1], 165 - 40.5f, 1e-3f);
        ExpectColour(*bar, learjet45_green);
        // Not tuned to an ILS: a VOR.
        EXPECT_EQ(TextAt(recorder, 20, 253.9f)->text, U("VOR1"));
    }
}

TEST(display_learjet45_hsi, SourcesWithoutCourse)
{
    // Sources 5 and -2 read INVALID. The FMS cases get a distance and a deviation but no next
    // waypoint identifier. None of the cases draws the pointer or a triangle, yet the four scale
    // dots of radius 5.5 stay.
    const struct
    {
        float64 source;
        const char* text;
    } cases[] = {{5, "INVALID"}, {-2, "INVALID"}, {2, "FMS1"}, {3, "FMS2"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        display_learjet45 display;
        AddConstantInputs(display, {{"NavigationSourceThisSide", c.source}, {"FMS1NextWaypointDistance", 9260},
                                    {"FMS1LateralDeviation", 500}});
        const display_recorder recorder = HsiOf(display);
        EXPECT_TRUE(LinesOfWidth(recorder, 4).empty());
        EXPECT_EQ(recorder.Named("FillTriangle").size(), 0u);
        // The dots remain; no number, identifier or distance.
        size_t dots = 0;
        for (const display_op& op : recorder.Named("Circle"))
            dots += op.values[2] == 5.5f;
        EXPECT_EQ(dots, 4u);
        ASSERT_NE(TextAt(recorder, 20, 253.9f), nullptr);
        EXPECT_EQ(TextAt(recorder, 20, 253.9f)->text, U(c.text));
        // Neither the course number at (20, 279) nor the identifier or distance fields appear.
        EXPECT_EQ(TextAt(recorder, 20, 279), nullptr);
        EXPECT_EQ(TextAt(recorder, 20, 227.8f), nullptr);
        EXPECT_EQ(TextAt(recorder, 20, 201.7f), nullptr);
    }
}

TEST(display_learjet45_hsi, CourseNumberSourceTextAndColours)
{
    // The course angle counts counter-clockwise from east in radians and reads as 90 minus it in
    // degrees, wrapped. pi/2 gives 360 rather than 000, pi gives 270, and 89/57.3 (about 89
    // degrees) gives 001. 5pi/2 wraps back to 360.
    const struct
    {
        float64 course;
        const char* number;
    } numbers[] = {{zvmath::kPi / 2, "360"}, {0, "090"}, {-zvmath::kPi / 2, "180"}, {zvmath::kPi, "270"},
                   {89 / 57.3, "001"}, {5 * zvmath::kPi / 2, "360"}};
    for (const auto& n : numbers)
    {
        SCOPED_TRACE(n.number);
        display_learjet45 display;
        AddConstantInputs(display, {{"SelectedCourse1", n.course}, {"NavigationSourceOtherSide", 1}});
        const display_recorder recorder = HsiOf(display);
        const display_op* number = TextAt(recorder, 20, 279);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text, U(n.number));
        EXPECT_EQ(number->values[2], 34.8f);
        ExpectColour(*number, learjet45_green);
        EXPECT_EQ(TextAt(recorder, 70, 280)->text, U(" CRS"));
    }
    // Receiver 2 on an ILS by its frequency or its glide slope; both sides alike: yellow.
    const struct
    {
        float64 frequency, glide_slope, other;
        const char* text;
        const learjet45_colour& colour;
        const learjet45_colour& identifier;
    } sources[] = {{109.3e6, 0, 0, "ILS2", learjet45_green, learjet45_green},
                   {113.1e6, 0.5, 0, "ILS2", learjet45_green, learjet45_green},
                   {113.1e6, 0, 0, "VOR2", learjet45_green, learjet45_green},
                   {113.1e6, 0, 1, "VOR2", learjet45_yellow, learjet45_yellow}};
    for (const auto& s : sources)
    {
        SCOPED_TRACE(s.text);
        display_learjet45 display;
        AddConstantInputs(display, {{"NavigationSourceThisSide", 1}, {"NavigationSourceOtherSide", s.other},
                                    {"NAV2Frequency", s.frequency}, {"NAV2GlideSlopeSignalStrength", s.glide_slope},
                                    {"DME2Strength", 1}, {"DME2Distance", 18520}});
        SetTextInput(display, "NAV2Identifier", "IZV");
        const display_recorder recorder = HsiOf(display);
        const display_op* source = TextAt(recorder, 20, 253.9f);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->text, U(s.text));
        ExpectColour(*source, s.colour);
        const display_op* identifier = TextAt(recorder, 20, 227.8f);
        ASSERT_NE(identifier, nullptr);
        EXPECT_EQ(identifier->text, U("IZV"));
        ExpectColour(*identifier, s.identifier);
        EXPECT_EQ(TextAt(recorder, 20, 201.7f)->text, U("10.0 NM"));
        // Without a sensitivity on the receivers.
        EXPECT_EQ(TextAt(recorder, 100, 253.9f), nullptr);
    }
}

TEST(display_learjet45_hsi, BearingPointersAndLegends)
{
    // BearingSelect 1 picks NAV1, 2 an ADF, and values above 3 an FMS (9 gives FMS1, 4 gives
    // FMS2); 0 and -2 show nothing. A legend can stand without its needle, as with the ILS-tuned
    // NAV1, the FMS choices and ADF2 with an empty identifier. The arc format draws neither
    // legends nor needles.
    const struct
    {
        const char* name;
        std::vector<named_value> inputs;
        const char* adf;  // ADF1 and ADF2 identifier
        const char* legend1;
        const char* legend2;
        bool needle1;
        bool needle2;
    } cases[] = {
        {"VOR and ADF", {{"BearingSelect1", 1}, {"BearingSelect2", 2}, {"NAV1LocalizerSignalStrength", 1},
                         {"NAV1Frequency", 113.1e6}}, "ZV", "NAV1", "ADF2", true, true},
        {"ILS-tuned", {{"BearingSelect1", 1}, {"NAV1LocalizerSignalStrength", 1}, {"NAV1Frequency", 109.3e6}}, "",
         "NAV1", nullptr, false, false},
        {"beyond 3 is FMS", {{"BearingSelect1", 9}, {"BearingSelect2", 4}}, "", "FMS1", "FMS2", false, false},
        {"off", {{"BearingSelect1", 0}, {"BearingSelect2", -2}}, "ZV", nullptr, nullptr, false, false},
        {"no ADF station", {{"BearingSelect2", 2}}, "", nullptr, "ADF2", false, false},
        {"arc format", {{"HSIMode", 1}, {"BearingSelect1", 2}, {"BearingSelect2", 2}}, "ZV", nullptr, nullptr, false,
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_learjet45 display;
        for (const named_value& input : c.inputs)
            AddConstantInput(display, input.name, input.value);
        SetTextInput(display, "ADF1Identifier", c.adf);
        SetTextInput(display, "ADF2Identifier", c.adf);
        const display_recorder recorder = HsiOf(display);
        // Legend 1 sits at (60.3, 60) in cyan and legend 2 at (60.3, 30) in grey.
        const display_op* legend1 = TextAt(recorder, 60.3f, 60);
        const display_op* legend2 = TextAt(recorder, 60.3f, 30);
        ASSERT_EQ(legend1 != nullptr, c.legend1 != nullptr);
        ASSERT_EQ(legend2 != nullptr, c.legend2 != nullptr);
        if (legend1)
        {
            EXPECT_EQ(legend1->text, U(c.legend1));
            ExpectColour(*legend1, learjet45_cyan);
        }
        if (legend2)
        {
            EXPECT_EQ(legend2->text, U(c.legend2));
            ExpectColour(*legend2, learjet45_grey);
        }
        size_t cyan = 0, grey = 0;
        // Needles are width-3 lines told apart by colour components. Needle 1 is two cyan lines
        // and needle 2 is seven grey ones.
        for (const display_op& op : LinesOfWidth(recorder, 3))
        {
            cyan += op.colour[0] == learjet45_cyan[0] && op.colour[1] == learjet45_cyan[1];
            grey += op.colour[0] == learjet45_grey[0];
        }
        EXPECT_EQ(cyan, c.needle1 ? 2u : 0u);
        EXPECT_EQ(grey, c.needle2 ? 7u : 0u);
    }
    // Radial 090 with heading 090: the station lies behind, the head points down.
    display_learjet45 display;
    // With the default heading, the head is a circle of radius 9.45 centred 63.45 below the rose
    // centre, on the vertical through 300.
    AddConstantInputs(display, {{"BearingSelect1", 1}, {"NAV1LocalizerSignalStrength", 1}});
    const display_recorder recorder = HsiOf(display);
    bool head = false;
    for (const display_op& op : recorder.Named("Circle"))
        head = head || (std::fabs(op.values[0] - 300) < 1e-3f && std::fabs(op.values[1] - (165 - 63.45f)) < 1e-3f &&
                        op.values[2] == 9.45f);
    EXPECT_TRUE(head);
}

TEST(display_learjet45_hsi, WindAndRangeTexts)
{
    // Wind speeds below 1.55 draw no text or arrow, while 1.55 reads 3 and 10.29 reads 20. A wind
    // heading equal to the magnetic heading makes the arrow upright.
    const struct
    {
        float64 wind;
        const char* text;
    } winds[] = {{1.54, nullptr}, {1.55, "3"}, {10.29, "20"}};
    for (const auto& w : winds)
    {
        SCOPED_TRACE(w.wind);
        display_learjet45 display;
        AddConstantInputs(display, {{"WindSpeed", w.wind}, {"WindHeading", 0.5}, {"MagneticHeading", 0.5}});
        const display_recorder recorder = HsiOf(display);
        const display_op* speed = TextAt(recorder, 20, 136.45f);
        ASSERT_EQ(speed != nullptr, w.text != nullptr);
        if (speed)
        {
            EXPECT_EQ(speed->text, U(w.text));
            ExpectColour(*speed, learjet45_white);
            // The arrow at (70, 149.5) along the heading: upward.
            bool shaft = false;
            for (const display_op& op : recorder.Named("Line"))
                shaft = shaft || (std::fabs(op.values[0] - 70) < 1e-4f && std::fabs(op.values[1] - 141) < 1e-4f &&
                                  std::fabs(op.values[3] - 164.5f) < 1e-4f);
            EXPECT_TRUE(shaft);
        }
    }

    // The half-range text sits at (390, 135). With the radar off it reads 50 whatever the range
    // input is; with the radar on it is half the range in NM, so 92599.45 gives 25 and 18520 gives
    // 5. Tilt is shown in degrees, and only with the radar on, along with WX: 0.0873 reads 5° and
    // -0.0349 reads -2°.
    const struct
    {
        const char* name;
        float64 active, range, tilt;
        const char* half;
        const char16_t* tilt_text;
    } ranges[] = {{"default", 0, 92599.45, 0.0873, "50", nullptr},
                  {"radar at half the default", 1, 92599.45, 0.0873, "25", u"5\u00b0"},
                  {"radar at 10 NM, tilted down", 1, 18520, -0.0349, "5", u"-2\u00b0"}};
    for (const auto& r : ranges)
    {
        SCOPED_TRACE(r.name);
        display_learjet45 display;
        AddConstantInputs(display, {{"HSIMode", 1}, {"WeatherRadarActive", r.active}, {"WeatherRadarRange", r.range},
                                    {"WeatherRadarTilt", r.tilt}});
        const display_recorder recorder = HsiOf(display);
        const display_op* half = TextAt(recorder, 390, 135);
        ASSERT_NE(half, nullptr);
        EXPECT_EQ(half->text, U(r.half));
        // There is exactly one ring, at radius 100 (half the card's 200) about the arc centre,
        // spanning 0.4712389 to 2.670354 radians.
        const std::vector<display_op> ring = recorder.Named("ArcBand");
        ASSERT_EQ(ring.size(), 1u);
        EXPECT_EQ(ring[0].values, (std::vector<float32>{300, 100, 100, 2, 0.4712389f, 2.670354f}));
        const display_op* tilt = TextAt(recorder, 210, 106);
        ASSERT_EQ(tilt != nullptr, r.tilt_text != nullptr);
        if (tilt)
        {
            EXPECT_EQ(tilt->text, std::u16string(r.tilt_text));
            ExpectColour(*tilt, learjet45_cyan);
            ASSERT_NE(TextAt(recorder, 210, 135), nullptr);
            EXPECT_EQ(TextAt(recorder, 210, 135)->text, U("WX"));
        }
    }
}

// A display over a navigation object with one VOR, one NDB, one airport and a three-leg route
// of 15 km ahead, in the map format.
class display_learjet45_hsi_map : public testing::Test
{
protected:
    // The fixture owns the navigation object centred at kRouteCentre and gives the display its raw
    // pointer. The records are a VOR with a frequency, an NDB and an airport, each placed with
    // RouteAt.
    display_learjet45_hsi_map() : navigation(MapNavigationAt(kRouteCentre))
    {
        AddRecord(navigation->GetVORs(), "VVV", RouteAt(3, 4)).Frequency = 113.1e6;
        AddRecord(navigation->GetNDBs(), "NN", RouteAt(-3, 2)).Frequency = 385e3;
        AddRecord(navigation->GetAirports(), "AAAA", RouteAt(4, -3));
        // The legs go through RouteAt(5, 0), (10, 2) and (15, 2). Each line is 5000 long, so the
        // three add up to the 15000 set as the remaining distance; the route is activated at index
        // 0.
        route_builder build(navigation->GetRoute());
        build.AddLeg("ONE", RouteAt(5, 0));
        build.AddLeg("TWO", RouteAt(10, 2));
        build.AddLeg("THREE", RouteAt(15, 2));
        build.Segments();
        build.Line(RouteAt(0, 0), RouteAt(5, 0), 0).Length = 5000;
        build.Line(RouteAt(5, 0), RouteAt(10, 2), 1).Length = 5000;
        build.Line(RouteAt(10, 2), RouteAt(15, 2), 2).Length = 5000;
        build.Activate(0);
        navigation->GetRoute().RemainingDistance = 15000;
        display.moving_map.navigation = navigation.get();
        // These inputs set the map format, heading 0.3, declination 0.05 and selected altitude
        // 10668, and each test adds inputs to them.
        AddConstantInputs(display, {{"HSIMode", 2}, {"MagneticHeading", 0.3}, {"Declination", 0.05},
                                    {"SelectedAltitude", 10668}});
    }
    // Clears the display's pointer before the members are destroyed, so the display keeps no
    // address of the navigation object past the fixture.
    ~display_learjet45_hsi_map() override { display.moving_map.navigation = nullptr; }

    // The route point at a distance, on the canvas.
    void RoutePoint(float32 distance, float32& x, float32& y) const
    {
        // RouteDistanceScreenPosition gives the point relative to the map centre; adding (300,
        // 100) moves it onto the canvas, where the arc card is centred.
        display.moving_map.RouteDistanceScreenPosition(x, y, distance);
        x += 300;
        y += 100;
    }

    map_navigation_ptr navigation;
    display_learjet45 display;
};

// A selected altitude that is not finite leaves the top of climb's flight level out (not "FL00");
// the mark and its label stay.
TEST_F(display_learjet45_hsi_map, TopOfClimbWithoutAFiniteSelectedAltitudeHasNoFlightLevel)
{
    // Both NaN and infinity still draw the #TOC label once.
    for (const float64 value : {std::numeric_limits<float64>::quiet_NaN(), std::numeric_limits<float64>::infinity()})
    {
        SCOPED_TRACE(value);
        SetConstantInput(display, "SelectedAltitude", value);
        SetConstantInput(display, "FMS1TopOfClimbIn", 3000);
        const display_recorder recorder = HsiOf(display);
        EXPECT_EQ(TextsOf(recorder, "#TOC").size(), 1u);
        // rfind(u"FL", 0) returns 0 only for a text that starts with FL, so every recorded text is
        // checked.
        for (const display_op& op : recorder.ops)
            EXPECT_NE(op.text.rfind(u"FL", 0), 0u) << std::string(op.text.begin(), op.text.end());
    }
}

TEST_F(display_learjet45_hsi_map, MapSettingsRouteAndTopOfClimbWithTheFlightLevel)
{
    AddConstantInputs(display, {{"FMS1TopOfClimbIn", 3000}, {"FMS1TopOfDescentIn", 12000}});
    const display_recorder recorder = HsiOf(display);
    // The map heading is magnetic heading plus declination, 0.3 + 0.05 = 0.35. The scale is 200
    // canvas units over 185198.9 m, with symbol size 29.
    EXPECT_NEAR(display.moving_map.heading, 0.35, 1e-6);
    EXPECT_EQ(display.moving_map.radius, 200);
    EXPECT_FLOAT_EQ(float32(display.moving_map.scale), 200 / 185198.9f);
    EXPECT_EQ(display.moving_map.symbol_size, 29);
    // The route's three legs.
    EXPECT_EQ(LinesOfWidth(recorder, display_moving_map::kPathWidth).size(), 3u);

    const struct
    {
        const char* text;
        float32 distance;
    } marks[] = {{"#TOC", 3000}, {"#TOD", 12000}};
    for (const auto& m : marks)
    {
        SCOPED_TRACE(m.text);
        float32 x = 0, y = 0;
        RoutePoint(m.distance, x, y);
        const std::vector<display_op> label = TextsOf(recorder, m.text);
        ASSERT_EQ(label.size(), 1u);
        // Each mark's label sits 10 right of its route point, with alignment 0x10, and a radius-10
        // circle is centred on the point.
        EXPECT_NEAR(label[0].values[0], x + 10, 1e-3f);
        EXPECT_NEAR(label[0].values[1], y, 1e-3f);
        EXPECT_EQ(label[0].alignment, 0x10);
        ExpectColour(label[0], learjet45_white);
        bool circle = false;
        for (const display_op& op : recorder.Named("Circle"))
            circle = circle || (std::fabs(op.values[0] - x) < 1e-3f && std::fabs(op.values[1] - y) < 1e-3f &&
                                op.values[2] == 10);
        EXPECT_TRUE(circle);
    }
    float32 x = 0, y = 0;
    RoutePoint(3000, x, y);
    // Selected altitude 10668 shows as FL350 beside the top of climb, symbol_size (29) lower than
    // the mark's label.
    const std::vector<display_op> level = TextsOf(recorder, "FL350");
    ASSERT_EQ(level.size(), 1u);
    EXPECT_NEAR(level[0].values[0], x + 10, 1e-3f);
    EXPECT_NEAR(level[0].values[1], y - 29, 1e-3f);
    // No deviation scale on the map; the aircraft below the centre.
    size_t dots = 0;
    // The map format has no deviation dots of radius 5.5. The aircraft is the 37-value polygon
    // starting at (300, 100).
    for (const display_op& op : recorder.Named("Circle"))
        dots += op.values[2] == 5.5f;
    EXPECT_EQ(dots, 0u);
    bool aircraft = false;
    for (const display_op& op : recorder.Named("Polygon"))
        aircraft = aircraft || (op.values.size() == 37 && op.values[0] == 300 && op.values[1] == 100);
    EXPECT_TRUE(aircraft);
}

TEST_F(display_learjet45_hsi_map, MarksOnlyAheadOfTheirSourceAndTheCrossTrackText)
{
    // Source 3 takes FMS2's distances, while sources 0 and 1 take FMS1's. A mark is drawn for 3000
    // or 6000 but not for 0 or -5, and FL350 appears only with the top of climb. The fixture's
    // display and inputs carry over from case to case.
    const struct
    {
        const char* name;
        float64 source;
        float64 toc1, toc2, tod1, tod2;
        bool climb, descent;
    } cases[] = {
        {"no top of climb", 0, 0, 3000, 0, 0, false, false},
        {"FMS2's marks for source 3", 3, 3000, 0, 5000, 6000, false, true},
        {"FMS1's marks for source 1", 1, 3000, 0, -5, 6000, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetConstantInput(display, "NavigationSourceThisSide", c.source);
        SetConstantInput(display, "FMS1TopOfClimbIn", c.toc1);
        SetConstantInput(display, "FMS2TopOfClimbIn", c.toc2);
        SetConstantInput(display, "FMS1TopOfDescentIn", c.tod1);
        SetConstantInput(display, "FMS2TopOfDescentIn", c.tod2);
        const display_recorder recorder = HsiOf(display);
        EXPECT_EQ(TextsOf(recorder, "#TOC").size(), c.climb ? 1u : 0u);
        EXPECT_EQ(TextsOf(recorder, "FL350").size(), c.climb ? 1u : 0u);
        EXPECT_EQ(TextsOf(recorder, "#TOD").size(), c.descent ? 1u : 0u);
    }

    // The cross-track text sits at (300, 46) with alignment 0x21. FMS1 deviation -1852 reads 1.00L
    // and 926 reads 0.50R, so negative is left; 0 draws nothing.
    const struct
    {
        float64 lateral;
        const char* text;
    } offsets[] = {{-1852, "1.00L"}, {926, "0.50R"}, {0, nullptr}};
    for (const auto& o : offsets)
    {
        SCOPED_TRACE(o.lateral);
        // The mark inputs keep their values from the last case above, since the fixture's display
        // is reused.
        SetConstantInput(display, "NavigationSourceThisSide", 2);
        SetConstantInput(display, "FMS1LateralDeviation", o.lateral);
        SetTextInput(display, "FMS1NextWaypointIdentifier", "TWO");
        const display_recorder recorder = HsiOf(display);
        const display_op* text = TextAt(recorder, 300, 46);
        ASSERT_EQ(text != nullptr, o.text != nullptr);
        if (text)
        {
            EXPECT_EQ(text->text, U(o.text));
            EXPECT_EQ(text->alignment, 0x21);
        }
    }
}

TEST(display_learjet45_hsi, MapFormatWithoutNavigationDrawsTheRest)
{
    // No navigation object is attached, so neither mark is drawn even at 3000, yet the range text
    // 50 still is.
    display_learjet45 display;
    AddConstantInputs(display, {{"HSIMode", 2}, {"FMS1TopOfClimbIn", 3000}, {"FMS1TopOfDescentIn", 3000}});
    const display_recorder recorder = HsiOf(display);
    EXPECT_TRUE(TextsOf(recorder, "#TOC").empty());
    EXPECT_TRUE(TextsOf(recorder, "#TOD").empty());
    EXPECT_EQ(TextAt(recorder, 390, 135)->text, U("50"));
}
}  // namespace learjet45_hsi_test
