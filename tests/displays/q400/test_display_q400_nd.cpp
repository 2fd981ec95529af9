// The Q400 navigation display on the recording painter: its walk and paint order, the course
// source and data blocks, the moving map with its layers, route marks and range labels over an
// in-memory navigation, the compass card, bearing pointers and course deviation, and no
// allocation after the first frame.
#include "q400_display_test.h"

#include "displays/q400/display_q400.h"
#include "display_recorder.h"
#include "map_route_test_support.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace q400_nd_test
{
using namespace q400_display_test;
using display_inputs::SetConstantInputs;
using display_inputs::SetTextInput;

// Shorthand for the library's float π. Heading and course angles here put north at π/2.
constexpr float32 kPi = zvmath::kPi32;
// The arc's radius in canvas units. The arc presentation draws the compass card and its markers at
// this distance from the centre (334, 365).
constexpr float32 kR = 385;
// 0.3 × 385 = 115.5, the distance of a deviation dot from the centre. A deviation of 1 moves the
// bar this far.
constexpr float32 kG = 0.3f * kR;
// Degrees to radians, π/180.
constexpr float32 kDegree = 0.017453292f;
// The recorder measures every character half its size wide.
constexpr float32 kHalf = display_recorder::kWidthPerSize;

// Absolute tolerance in canvas units; the default 0.01 suits positions computed with trig.
bool Close(float32 a, float32 b, float32 tolerance = 0.01f) { return std::fabs(a - b) <= tolerance; }

// Exact comparison of all four channels, alpha included, since the expected colours are fixed
// constants.
bool SameColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}

// Texts of that string at the point.
std::vector<const display_op*> TextsAt(const std::vector<display_op>& ops, const char* text, float32 x, float32 y,
                                       float32 tolerance = 0.01f)
{
    // A huge tolerance such as 1e9 turns this into "this string anywhere", as the layer test uses
    // it.
    std::vector<const display_op*> found;
    for (const display_op* op : FindTexts(ops, text))
        if (Close(op->values[0], x, tolerance) && Close(op->values[1], y, tolerance))
            found.push_back(op);
    return found;
}

// Any text at the point.
const display_op* AnyTextAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    // Matches any string, so a null result shows that nothing at all is drawn at the point.
    for (const display_op& op : ops)
        if (op.name == "Text" && Close(op.values[0], x) && Close(op.values[1], y))
            return &op;
    return nullptr;
}

// The ops of that name whose leading values are these.
int Count(const std::vector<display_op>& ops, const char* name, std::initializer_list<float32> values,
          float32 tolerance = 0.01f)
{
    // Only the leading values are compared, so a caller can pin a shape by its position and leave
    // later values, such as widths, free. Ops with fewer values than given are skipped.
    int n = 0;
    for (const display_op& op : ops)
    {
        if (op.name != name || op.values.size() < values.size())
            continue;
        bool same = true;
        size_t i = 0;
        for (const float32 v : values)
            same = same && Close(op.values[i++], v, tolerance);
        n += same ? 1 : 0;
    }
    return n;
}

// Counts by name and exact colour only, for shapes whose colour alone marks them, such as the
// green wind arrow or the red flag.
int CountColour(const std::vector<display_op>& ops, const char* name, const float32 (&rgba)[4])
{
    int n = 0;
    for (const display_op& op : ops)
        n += op.name == name && SameColour(op, rgba) ? 1 : 0;
    return n;
}

// Whether the ops hold the expected ones one after the other (names, values and colours).
bool Contains(const std::vector<display_op>& ops, const std::vector<display_op>& expected)
{
    // Slides the expected run over every start position in the recording; an empty run counts as
    // found.
    if (expected.empty())
        return true;
    for (size_t start = 0; start + expected.size() <= ops.size(); ++start)
    {
        bool same = true;
        for (size_t i = 0; i < expected.size() && same; ++i)
        {
            const display_op& a = ops[start + i];
            const display_op& b = expected[i];
            // Text is compared exactly and values within 1e-3, so a run recorded from the same map
            // state matches even with float rounding.
            same = a.name == b.name && a.text == b.text && a.values.size() == b.values.size();
            for (size_t j = 0; same && j < a.values.size(); ++j)
                same = Close(a.values[j], b.values[j], 1e-3f);
            // Pushes and pops record the painter's colour of the moment, which the layers leave alone.
            const bool drawn = a.name.rfind("Push", 0) != 0 && a.name != "Pop";
            for (int j = 0; drawn && same && j < 4; ++j)
                same = a.colour[j] == b.colour[j];
        }
        if (same)
            return true;
    }
    return false;
}

// The path's lengths in metres and the distance left to fly, all of it ahead of the aircraft, so
// that points along the route can be found.
void MeasurePath(zvnav_route& route)
{
    // Each element's length is its map-unit distance scaled by the unit length at its start y.
    // RemainingDistance is the sum of the lengths, as if the aircraft stood at the path's start.
    route.RemainingDistance = 0;
    for (zvnav_route_path_element& element : route.Path)
    {
        const float64 units =
            std::hypot(element.EndPoint.x - element.StartPoint.x, element.EndPoint.y - element.StartPoint.y);
        element.Length = units * zvgeo::MapUnitLength(element.StartPoint.y);
        route.RemainingDistance += element.Length;
    }
}

// A pilot's navigation display in the arc with the FMS as course source, over a navigation with
// one VOR, one NDB, one airport and a three-leg route to a runway, the aircraft flying north. A map
// unit there is about 9.3 m: at range 1 the VOR stands about 140 canvas units away.
class display_q400_nd : public testing::Test
{
protected:
    display_q400_nd()
    {
        // The VOR, NDB and airport stand off the route, on different sides, so each layer draws at
        // its own place.
        AddRecord(navigation->GetVORs(), "VVV", RouteAt(900, 1200)).Frequency = 113.1e6;
        AddRecord(navigation->GetNDBs(), "NN", RouteAt(-900, 600)).Frequency = 385e3;
        AddRecord(navigation->GetAirports(), "AAAA", RouteAt(1200, -900));
        // Three legs ending at ONE, TWO and RWY09, with one line per leg joining the points in
        // order. Activate(0) makes the first leg the active one.
        route_builder build(navigation->GetRoute());
        build.AddLeg("ONE", RouteAt(0, 1500));
        build.AddLeg("TWO", RouteAt(600, 3000));
        build.AddLeg("RWY09", RouteAt(600, 4500));
        build.Segments();
        build.Line(RouteAt(0, 0), RouteAt(0, 1500), 0);
        build.Line(RouteAt(0, 1500), RouteAt(600, 3000), 1);
        build.Line(RouteAt(600, 3000), RouteAt(600, 4500), 2);
        build.Activate(0);
        MeasurePath(navigation->GetRoute());
        // The fixture draws the pilot's side flying north. Heading π/2 reads 000 because the
        // heading box shows 90° minus the angle. Range 1 with MapDataSelect 3 shows both map
        // layers.
        display.IsPilot = true;
        display.moving_map.navigation = navigation.get();
        SetDistinctColours(display.moving_map);
        SetConstantInputs(display, {{"Heading", kPi / 2}, {"SelectedHeading", kPi / 2}, {"MagneticTrack", kPi / 2},
                                    {"Range", 1}, {"MapDataSelect", 3}});
    }
    // Detaches the display from the navigation before the members are destroyed.
    ~display_q400_nd() override { display.moving_map.navigation = nullptr; }

    void Set(const char* name, float64 value) { SetConstantInput(display, name, value); }
    // Render function 6 draws the navigation display.
    std::vector<display_op> Nd() { return Record(display, 6); }

    // The map's route layers as the screen calls them, around the arc centre.
    std::vector<display_op> ExpectedRoute()
    {
        display_recorder expected;
        expected.PushTranslate(334, 365);
        expected.Push();
        const size_t first = expected.ops.size();
        display.moving_map.DrawRouteWaypoints(expected, true);
        display.moving_map.DrawDestinationRunway(expected, true);
        return std::vector<display_op>(expected.ops.begin() + long(first), expected.ops.end());
    }
    // The same, for the VOR layer or the airport layer, chosen by the flag.
    std::vector<display_op> ExpectedLayer(bool vors)
    {
        display_recorder expected;
        expected.PushTranslate(334, 365);
        expected.Push();
        const size_t first = expected.ops.size();
        if (vors)
            display.moving_map.DrawVORs(expected);
        else
            display.moving_map.DrawAirports(expected);
        return std::vector<display_op>(expected.ops.begin() + long(first), expected.ops.end());
    }

    // Declared before display, so the navigation is built first and outlives the display.
    map_navigation_ptr navigation = MapNavigationAt(kRouteCentre);
    display_q400 display;
};

// ---- walk, canvas and paint order

TEST_F(display_q400_nd, CanvasClipThenDataThenDMEAndTheLowerSection)
{
    // With the NAV source the clip starts at y 235, with the FMS source at 265. Its values are x,
    // y, width and height, so the height is 820 minus that top.
    for (const bool nav : {false, true})
    {
        SCOPED_TRACE(nav);
        Set("NavigationSourceNAV", nav ? 1 : 0);
        const std::vector<display_op> ops = Nd();
        ExpectCanvas(ops, 656, 820);
        ASSERT_GE(ops.size(), 3u);
        const float32 w = nav ? 235 : 265;
        EXPECT_EQ(ops[2].name, "PushClipRect");
        EXPECT_EQ(ops[2].values, (std::vector<float32>{0, w, 656, 820 - w}));
        // The DME lines close the screen; the pilot's flight-control strip follows them.
        const display_op* dme2 = FindText(ops, "DME2 ");
        const display_op* spoilers = FindText(ops, "SPOILERS");
        ASSERT_NE(dme2, nullptr);
        ASSERT_NE(spoilers, nullptr);
        // Pointers into the same recording compare in paint order: TAS first, then the DME lines,
        // then the flight-control strip.
        EXPECT_LT(dme2, spoilers);
        EXPECT_LT(FindText(ops, "TAS"), dme2);
    }
}

TEST_F(display_q400_nd, WalkReadsTheFlightControlValuesAndTheModes)
{
    SetConstantInputs(display, {{"LeftOuterSpoiler", 0.25}, {"Rudder", -0.5}, {"RightElevator", 0.125},
                                {"Range", 2.4}, {"FullMode", 0.6}, {"BearingSource2", 1.5}, {"NAV2Radial", 1.25}});
    SetTextInput(display, "FMS2NextWaypointIdentifier", "ABC");
    display_recorder recorder;
    display.RenderNavigationDisplay(recorder);
    EXPECT_EQ(display.state.LeftOuterSpoiler, 0.25f);
    EXPECT_EQ(display.state.Rudder, -0.5f);
    EXPECT_EQ(display.state.RightElevator, 0.125f);
    EXPECT_EQ(display.state.Range, 2);
    EXPECT_TRUE(display.state.FullMode);
    EXPECT_EQ(display.state.BearingSource2, 2);
    EXPECT_EQ(display.state.NAV2Radial, 1.25f);
    EXPECT_TRUE(display.state.FMS2NextWaypointIdentifier == zvstring("ABC"));
}

// ---- course source block

TEST_F(display_q400_nd, CourseSourceNameColourAndLines)
{
    const struct
    {
        bool pilot;
        bool nav;
        float64 frequency;
        float64 glide_slope;
        const char* name;
        const char* second;
    } cases[] = {
        {true, true, 109.3e6, 0, "ILS1", "109.300"},  {false, true, 109.3e6, 0, "ILS2", "109.300"},
        {true, true, 109.2e6, 0, "VOR1", "109.200"},  {true, true, 112.1e6, 0.02, "ILS1", "112.100"},
        {true, true, 111.9e6, 0, "ILS1", "111.900"},  {true, true, 108.1e6, 0, "ILS1", "108.100"},
        {false, true, 112.1e6, 0.01, "VOR2", "112.100"}, {true, false, 109.3e6, 0, "FMS1", nullptr},
        {false, false, 109.3e6, 0, "FMS2", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.frequency);
        display.IsPilot = c.pilot;
        // Only the drawn side's receiver gets the case's values and the other side reads zero, so
        // reading the wrong side would show in the name and the frequency.
        SetConstantInputs(display, {{"NavigationSourceNAV", c.nav ? 1.0 : 0.0},
                                    {"NAV1Frequency", c.pilot ? c.frequency : 0},
                                    {"NAV2Frequency", c.pilot ? 0 : c.frequency},
                                    {"NAV1GlideSlopeSignalStrength", c.pilot ? c.glide_slope : 0},
                                    {"NAV2GlideSlopeSignalStrength", c.pilot ? 0 : c.glide_slope}});
        const std::vector<display_op> ops = Nd();
        const std::vector<const display_op*> name = TextsAt(ops, c.name, 579, 782);
        ASSERT_EQ(name.size(), 1u);
        EXPECT_EQ(name[0]->values[2], 31.9f);
        EXPECT_EQ(name[0]->alignment, 2);
        ExpectColour(*name[0], c.nav ? q400_cyan_b : q400_pink_b);
        // The second line is looked for as any text at its point, so an FMS case fails if anything
        // at all is drawn there.
        const display_op* second = AnyTextAt(ops, 645, 758.51f);
        if (c.second)
        {
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(second->text, U(c.second));
        }
        else
            EXPECT_EQ(second, nullptr);
    }
}

// Courses 0 and -π/2 read 090 and 180, that is 90° minus the angle. 1852 m reads 1.0 NM and 3704 m
// reads 2.0. A DME strength of 0.01 turns the distance into --.-. A time of 0 hides the time line,
// while 61 s reads 00:01.
TEST_F(display_q400_nd, NAVSourceReadsItsSideReceiverAndDME)
{
    // Each side's receiver set apart: side 1 at 113.1 MHz, course 090, 1 NM; side 2 at 112.3 MHz,
    // course 180, 2 NM, 61 s.
    SetConstantInputs(display, {{"NavigationSourceNAV", 1}, {"NAV1Frequency", 113.1e6}, {"NAV2Frequency", 112.3e6},
                                {"NAV1SelectedCourse", 0}, {"NAV2SelectedCourse", -kPi / 2},
                                {"DME1Distance", 1852}, {"DME2Distance", 3704}, {"DME1Time", 0}, {"DME2Time", 61}});
    const struct
    {
        bool pilot;
        float64 strength;
        const char* name;
        const char* course;
        const char* frequency;
        const char* distance;
        const char* time;
    } cases[] = {
        {true, 1, "VOR1", "090", "113.100", "1.0", nullptr},
        {false, 1, "VOR2", "180", "112.300", "2.0", "00:01"},
        {false, 0.01, "VOR2", "180", "112.300", "--.-", "00:01"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.strength);
        display.IsPilot = c.pilot;
        SetConstantInputs(display, {{"DME1Strength", c.strength}, {"DME2Strength", c.strength}});
        const std::vector<display_op> ops = Nd();
        EXPECT_EQ(TextsAt(ops, c.name, 579, 782).size(), 1u);
        const std::vector<const display_op*> course = TextsAt(ops, c.course, 639, 782);
        ASSERT_EQ(course.size(), 1u);
        ExpectColour(*course[0], q400_cyan_b);
        EXPECT_EQ(TextsAt(ops, c.frequency, 645, 758.51f).size(), 1u);
        EXPECT_EQ(TextsAt(ops, c.distance, 605, 735.02f).size(), 1u);
        const display_op* time = AnyTextAt(ops, 645, 711.53f);
        ASSERT_EQ(time != nullptr, c.time != nullptr);
        if (time)
        {
            EXPECT_EQ(time->text, U(c.time));
        }
    }
}

// Without a waypoint identifier the course reads 360 whatever the track, the waypoint line stays
// empty, and the distance reads --.- beside a white NM.
TEST_F(display_q400_nd, FMSWithoutAWaypointReads360AndNoDistance)
{
    SetConstantInputs(display, {{"FMS1NextWaypointTrack", 1.0}, {"FMS1NextWaypointDistance", 18520},
                                {"FMS1LateralDeviation", 1852}});
    const std::vector<display_op> ops = Nd();
    ASSERT_EQ(TextsAt(ops, "FMS1", 579, 782).size(), 1u);
    const std::vector<const display_op*> course = TextsAt(ops, "360", 639, 782);
    ASSERT_EQ(course.size(), 1u);
    ExpectColour(*course[0], q400_pink_b);
    const std::vector<const display_op*> degree = TextsAt(ops, "\xb0", 645, 782);
    ASSERT_EQ(degree.size(), 1u);
    EXPECT_EQ(degree[0]->alignment, 1);
    ExpectColour(*degree[0], q400_white);
    EXPECT_EQ(AnyTextAt(ops, 645, 758.51f), nullptr);
    ASSERT_EQ(TextsAt(ops, "--.-", 605, 735.02f).size(), 1u);
    const std::vector<const display_op*> miles = TextsAt(ops, " NM", 645, 735.02f);
    ASSERT_EQ(miles.size(), 1u);
    EXPECT_EQ(miles[0]->values[2], 23.2f);
    ExpectColour(*miles[0], q400_white);
    // No cross-track readout.
    EXPECT_EQ(AnyTextAt(ops, 289, 240), nullptr);
    EXPECT_EQ(AnyTextAt(ops, 334, 240), nullptr);
}

// A track of π/2 - 45° reads 045, and 18520 m reads 10.0 NM. A lateral deviation of -3704 m shows
// R and 2.0; +1852 m turns the side to L.
TEST_F(display_q400_nd, FMSWaypointDistanceCourseAndCrossTrack)
{
    SetTextInput(display, "FMS1NextWaypointIdentifier", "ONE");
    SetConstantInputs(display, {{"FMS1NextWaypointTrack", kPi / 2 - 45 * kDegree},
                                {"FMS1NextWaypointDistance", 18520},
                                {"FMS1LateralDeviation", -2 * 1852}});
    std::vector<display_op> ops = Nd();
    EXPECT_EQ(TextsAt(ops, "045", 639, 782).size(), 1u);
    EXPECT_EQ(TextsAt(ops, "ONE", 645, 758.51f).size(), 1u);
    EXPECT_EQ(TextsAt(ops, "10.0", 605, 735.02f).size(), 1u);
    const std::vector<const display_op*> side = TextsAt(ops, "R", 289, 240);
    ASSERT_EQ(side.size(), 1u);
    ExpectColour(*side[0], q400_pink_b);
    EXPECT_EQ(side[0]->alignment, 1);
    EXPECT_EQ(TextsAt(ops, "2.0", 334, 240).size(), 1u);
    const std::vector<const display_op*> miles = TextsAt(ops, "NM", 379, 240);
    ASSERT_EQ(miles.size(), 1u);
    EXPECT_EQ(miles[0]->values[2], 23.2f);

    Set("FMS1LateralDeviation", 1852);
    ops = Nd();
    EXPECT_EQ(TextsAt(ops, "L", 289, 240).size(), 1u);
    // The full rose has no cross-track readout.
    Set("FullMode", 1);
    ops = Nd();
    // The full rose drops the cross-track line even with a deviation set.
    EXPECT_EQ(AnyTextAt(ops, 289, 240), nullptr);
}

// ---- time, DME and wind

TEST_F(display_q400_nd, TimeDMEAndWindReadouts)
{
    // Each case uses a fresh display with no navigation, so only its one input differs from the
    // defaults. 3661 s reads 01:01. 216059.6 s, which is 60 h 0 min 59.6 s, reads 00:01. DME1 at
    // 0.5 m reads --- NM, while DME2 at 1.2 m reads 0.0 NM. DME values start after the
    // five-character label: 15 + 5 × 0.5 × 26.1 = 80.25. A 3 kt wind shows dashes at y 360.1, and
    // 20 kt shows its speed at 354.88.
    const struct
    {
        const char* name;
        float64 value;
        const char* text;  // null: nothing at the point
        float32 x, y;
    } cases[] = {
        {"FMS1NextWaypointTime", 3661, "01:01", 645, 711.53f},
        {"FMS1NextWaypointTime", 0, nullptr, 645, 711.53f},
        {"FMS1NextWaypointTime", 60 * 3600 + 59.6, "00:01", 645, 711.53f},
        {"DME1Distance", 0.5, "--- NM", 15 + 5 * kHalf * 26.1f, 235},
        {"DME1Distance", 1852, "1.0 NM", 15 + 5 * kHalf * 26.1f, 235},
        {"DME2Distance", 1.2, "0.0 NM", 495 + 5 * kHalf * 26.1f, 235},
        {"WindSpeed", 3 / 1.943844, "--- ", 105, 360.1f},
        {"WindSpeed", 20 / 1.943844, "20", 105, 354.88f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.value);
        display_q400 fresh;
        fresh.IsPilot = true;
        SetTextInput(fresh, "FMS1NextWaypointIdentifier", "ONE");
        SetConstantInput(fresh, c.name, c.value);
        const std::vector<display_op> ops = Record(fresh, 6);
        const display_op* at = AnyTextAt(ops, c.x, c.y);
        if (!c.text)
        {
            EXPECT_EQ(at, nullptr);
            continue;
        }
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at->text, U(c.text));
        // The wind's arrow shows with its speed only.
        const bool arrow = std::string(c.name) == "WindSpeed" && c.text[0] != '-';
        EXPECT_EQ(CountColour(ops, "Line", q400_green), arrow ? 3 : 0);
    }
    // A display with no inputs still labels both DME lines in white.
    display_q400 fresh;
    const std::vector<display_op> ops = Record(fresh, 6);
    for (const auto& [label, x] : {std::pair{"DME1 ", 15.0f}, std::pair{"DME2 ", 495.0f}})
    {
        const std::vector<const display_op*> found = TextsAt(ops, label, x, 235);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->values[2], 26.1f);
        ExpectColour(*found[0], q400_white);
    }
}

// 100 m/s × 1.943844 = 194.4 reads 194, and 110 m/s reads 214 knots. The wind direction π/2 equals
// the heading, so the arrow stands upright: an 18-unit line centred on (41.1, 370.54).
TEST_F(display_q400_nd, SpeedsInKnotsAndTheWindArrowTurnsWithTheWind)
{
    SetConstantInputs(display, {{"TrueAirspeed", 100}, {"GroundSpeed", 110}, {"WindSpeed", 10},
                                {"WindDirection", kPi / 2}});
    const std::vector<display_op> ops = Nd();
    const std::vector<const display_op*> tas = TextsAt(ops, "194", 105, 334);
    ASSERT_EQ(tas.size(), 1u);
    ExpectColour(*tas[0], q400_white);
    const std::vector<const display_op*> gs = TextsAt(ops, "214", 105, 310.8f);
    ASSERT_EQ(gs.size(), 1u);
    ExpectColour(*gs[0], q400_pink_b);
    EXPECT_EQ(TextsAt(ops, "TAS", 15, 334).size(), 1u);
    EXPECT_EQ(TextsAt(ops, "GS", 15, 310.8f).size(), 1u);
    // Wind from the heading's direction: the arrow turned a quarter, along the y axis.
    EXPECT_EQ(Count(ops, "Line", {41.1f, 370.54f - 9, 41.1f, 370.54f + 9, 2}, 1e-3f), 1);
}

// ---- bearing labels

TEST_F(display_q400_nd, BearingLabelsBySource)
{
    const struct
    {
        float64 one, two;
        const char* first;
        const char* second;
    } cases[] = {
        {7, 0, "    ", nullptr}, {0, 0, nullptr, nullptr}, {1, 2, "VOR1", "ADF2"},
        {3, 4, "FMS1", "AUX2"},  {4, 3, "AUX1", "FMS2"},   {2, 1, "ADF1", "VOR2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.one);
        SetConstantInputs(display, {{"BearingSource1", c.one}, {"BearingSource2", c.two}});
        const std::vector<display_op> ops = Nd();
        EXPECT_EQ(Count(ops, "Circle", {24.5f, 281.8f, 7.5f, 2}), c.first ? 1 : 0);
        const display_op* first = AnyTextAt(ops, 57, 281.8f);
        const display_op* second = AnyTextAt(ops, 574.5f, 281.8f);
        ASSERT_EQ(first != nullptr, c.first != nullptr);
        ASSERT_EQ(second != nullptr, c.second != nullptr);
        if (first)
        {
            EXPECT_EQ(first->text, U(c.first));
            EXPECT_EQ(first->alignment, 16);
            ExpectColour(*first, q400_white);
        }
        if (second)
        {
            EXPECT_EQ(second->text, U(c.second));
            ExpectColour(*second, q400_green);
            EXPECT_EQ(Count(ops, "Polygon", {563.25f, 275.55f, 569.5f, 281.8f, 563.25f, 288.05f, 557, 281.8f, 2}),
                      1);
            EXPECT_EQ(Count(ops, "Line", {563.25f, 288.05f, 547, 288.05f, 2}), 1);
        }
    }
}

// ---- map layers, range and route

TEST_F(display_q400_nd, MapDataSelectChoosesTheLayersAndTheirLabels)
{
    const struct
    {
        float64 select;
        bool vors, airports;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {4, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.select);
        Set("MapDataSelect", c.select);
        const std::vector<display_op> ops = Nd();
        EXPECT_EQ(Contains(ops, ExpectedLayer(true)), c.vors);
        EXPECT_EQ(Contains(ops, ExpectedLayer(false)), c.airports);
        EXPECT_EQ(TextsAt(ops, "VVV", 0, 0, 1e9f).size(), c.vors ? 1u : 0u);
        EXPECT_EQ(TextsAt(ops, "AAAA", 0, 0, 1e9f).size(), c.airports ? 1u : 0u);
        const std::vector<const display_op*> nav = TextsAt(ops, "NAV", 15, 426);
        const std::vector<const display_op*> apt = TextsAt(ops, "APT", 15, 396);
        EXPECT_EQ(nav.size(), c.vors ? 1u : 0u);
        EXPECT_EQ(apt.size(), c.airports ? 1u : 0u);
        if (!apt.empty())
            ExpectColour(*apt[0], q400_blue);
    }
}

// The range index is clamped to 0..5: 6 and 40 give 5, while -1 and -7 give 0. The outer label
// reads 10 × 2^index and the inner label half that, so index 3 gives 80 and 40. The scale is
// radius × 5.399568e-5 / 2^index. Since 5.399568e-5 is 1/18520, at index 0 the radius spans 18520
// m, which is 10 NM.
TEST_F(display_q400_nd, RangeLabelsAndScaleKeepTheCodeInRange)
{
    const struct
    {
        bool full;
        float64 range;
        const char* outer;
        const char* inner;
        int32 scale_range;
    } cases[] = {
        {false, 0, "10", "5", 0},   {false, 3, "80", "40", 3},   {true, 0, "10", "5", 0},
        {false, 5, "320", "160", 5}, {true, 5, "320", "160", 5}, {false, 6, "320", "160", 5},
        {false, -1, "10", "5", 0},  {true, 40, "320", "160", 5}, {true, -7, "10", "5", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.range);
        SCOPED_TRACE(c.full);
        SetConstantInputs(display, {{"FullMode", c.full ? 1.0 : 0.0}, {"Range", c.range}});
        const std::vector<display_op> ops = Nd();
        const float32 radius = c.full ? 240 : 385;
        // For the arc at index 3: 385 / 18520 / 8 = 0.0025986 canvas units per metre.
        EXPECT_DOUBLE_EQ(display.moving_map.scale, std::ldexp(5.399568e-5 * radius, -c.scale_range));
        EXPECT_DOUBLE_EQ(display.moving_map.radius, radius);
        EXPECT_EQ(display.moving_map.symbol_size, 30);
        // The full rose puts both labels in boxes at fixed points; the arc puts the outer label on
        // the arc and the inner label on its own filled box.
        if (c.full)
        {
            // On boxes: the text placed at its point.
            const std::vector<const display_op*> outer = TextsAt(ops, c.outer, 154, 334);
            const std::vector<const display_op*> inner = TextsAt(ops, c.inner, 244, 424);
            ASSERT_EQ(outer.size(), 1u);
            ASSERT_EQ(inner.size(), 1u);
            ExpectColour(*outer[0], q400_cyan_a);
            EXPECT_EQ(outer[0]->alignment, 1);
            EXPECT_EQ(outer[0]->values[2], 23.2f);
        }
        else
        {
            // The arc's outer label sits 45° down-left on the arc, at 334 - 272.2 = 61.8 and 365 +
            // 272.2 = 637.2.
            const std::vector<const display_op*> outer =
                TextsAt(ops, c.outer, 334 - 0.707f * kR, 365 + 0.707f * kR, 1e-3f);
            const std::vector<const display_op*> inner = TextsAt(ops, c.inner, 133, 365);
            ASSERT_EQ(outer.size(), 1u);
            ASSERT_EQ(inner.size(), 1u);
            EXPECT_EQ(outer[0]->alignment, 32);
            EXPECT_EQ(inner[0]->alignment, 16);
            ExpectColour(*inner[0], q400_cyan_a);
            // The box under the inner label.
            const float32 w = kHalf * 23.2f * float32(std::string(c.inner).size()) + 3;
            EXPECT_EQ(Count(ops, "FillRect", {131, 365 - 0.4f * 23.2f, w, 0.8f * 23.2f}, 1e-3f), 1);
        }
    }
}

// The marks are placed by the map's own RouteDistanceScreenPosition at the FMS distance. The text
// is offset by (15, 7), with a circle of radius 10 on the point. A distance of 0 hides its mark,
// source 3 reads FMS2's distances, and the NAV source drops the route, runway and marks.
TEST_F(display_q400_nd, RouteRunwayAndMarksOnlyWithTheFMS)
{
    SetConstantInputs(display, {{"FMS1TopOfDescentIn", 9000}, {"FMS1TopOfClimbIn", 4000}});
    std::vector<display_op> ops = Nd();
    const std::vector<display_op> route = ExpectedRoute();
    ASSERT_FALSE(route.empty());
    EXPECT_TRUE(Contains(ops, route));
    ASSERT_EQ(FindTexts(ops, "<TOD>").size(), 1u);
    ASSERT_EQ(FindTexts(ops, "<TOC>").size(), 1u);
    // The marks stand at their distances along the route.
    float32 x = 0, y = 0;
    display.moving_map.RouteDistanceScreenPosition(x, y, 9000);
    const display_op* tod = FindText(ops, "<TOD>");
    EXPECT_TRUE(Close(tod->values[0], 334 + x + 15, 1e-3f) && Close(tod->values[1], 365 + y + 7, 1e-3f));
    EXPECT_EQ(tod->values[2], 30);
    ExpectColour(*tod, q400_white);
    EXPECT_EQ(Count(ops, "Circle", {334 + x, 365 + y, 10, 2}, 1e-3f), 1);

    Set("FMS1TopOfDescentIn", 0);
    ops = Nd();
    EXPECT_TRUE(FindTexts(ops, "<TOD>").empty());
    EXPECT_EQ(FindTexts(ops, "<TOC>").size(), 1u);

    // NavigationSource 3 reads FMS2's distances.
    SetConstantInputs(display, {{"NavigationSource", 3}, {"FMS2TopOfDescentIn", 5000}});
    ops = Nd();
    EXPECT_EQ(FindTexts(ops, "<TOD>").size(), 1u);
    EXPECT_TRUE(FindTexts(ops, "<TOC>").empty());

    SetConstantInputs(display, {{"NavigationSourceNAV", 1}, {"FMS2TopOfClimbIn", 5000}});
    ops = Nd();
    EXPECT_FALSE(Contains(ops, ExpectedRoute()));
    // The route's lines are counted by the map's active-leg and route colours, so none of either
    // may remain on the NAV source.
    EXPECT_EQ(CountColour(ops, "Line", display.moving_map.colours[display_moving_map::kColourActiveLeg]), 0);
    EXPECT_EQ(CountColour(ops, "Line", display.moving_map.colours[display_moving_map::kColourRoute]), 0);
    EXPECT_TRUE(FindTexts(ops, "RWY09").empty());
    EXPECT_TRUE(FindTexts(ops, "<TOD>").empty());
    EXPECT_TRUE(FindTexts(ops, "<TOC>").empty());
}

// Without a navigation, the marks and any textured map go, but the rest of the screen is still
// drawn.
TEST_F(display_q400_nd, NoNavigationDrawsTheScreenWithoutTheMap)
{
    display.moving_map.navigation = nullptr;
    Set("FMS1TopOfDescentIn", 9000);
    const std::vector<display_op> ops = Nd();
    EXPECT_TRUE(FindTexts(ops, "<TOD>").empty());
    EXPECT_EQ(Named(ops, "TextureRect").size(), 0u);
    EXPECT_FALSE(FindTexts(ops, "HDG").empty() && FindTexts(ops, "TAS").empty());
}

// Weather mode 2 draws the sector lines as TEST in yellow and 3 as ON in green. Modes 0 and 1 draw
// none, and 7 reads WX OFF yet still draws lines. Terrain replaces the text with TERR ON and uses
// four-point lines, and the full rose draws no sector lines.
TEST_F(display_q400_nd, SectorLinesAndWeatherText)
{
    const struct
    {
        bool terrain;
        float64 radar;
        bool full;
        int lines;  // dashed sector polylines: 0, 3 points each side (weather) or 4 (terrain)
        const char* text;
        const float32* colour;
    } cases[] = {
        {false, 0, false, 0, "WX OFF", q400_white},  {false, 1, false, 0, "WX STBY", q400_white},
        {false, 2, false, 3, "WX TEST", q400_yellow}, {false, 3, false, 3, "WX ON", q400_green},
        {true, 1, false, 4, "TERR ON", q400_white},   {true, 0, false, 4, "TERR ON", q400_white},
        {true, 3, true, 0, "TERR ON", q400_white},    {false, 7, false, 3, "WX OFF", q400_white},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.radar);
        SetConstantInputs(display, {{"ShowTerrain", c.terrain ? 1.0 : 0.0}, {"WeatherRadarMode", c.radar},
                                    {"FullMode", c.full ? 1.0 : 0.0}});
        const std::vector<display_op> ops = Nd();
        const std::vector<const display_op*> text = TextsAt(ops, c.text, 15, 788.1f);
        ASSERT_EQ(text.size(), 1u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(text[0]->colour[i], c.colour[i]);
        const std::vector<display_op> dashes = Named(ops, "LineStyled");
        EXPECT_EQ(dashes.empty(), c.lines == 0);
        if (c.lines == 0)
            continue;
        // The first dash starts at the first corner, high on the left.
        EXPECT_TRUE(Close(dashes[0].values[0], 334 - 272.2361f, 1e-3f));
        EXPECT_TRUE(Close(dashes[0].values[1], 365 + 385 * 0.7072116f, 1e-3f));
        EXPECT_EQ(dashes[0].values[4], 2.5f);
        ExpectColour(dashes[0], q400_white);
        // Terrain runs to (-27, 0), weather to (-18.5, 7.6) off the centre.
        bool terrain_end = false;
        // Only the terrain sector ends at (307, 365), 27 left of the centre.
        for (const display_op& d : dashes)
            terrain_end = terrain_end || (Close(d.values[2], 334 - 27, 1e-3f) && Close(d.values[3], 365, 1e-3f));
        EXPECT_EQ(terrain_end, c.lines == 4);
    }
}

// The side masks reach the sector's corners: the left one is 63.76 wide and the right one starts
// at 604.24. Both run to 365 + radius × 0.7072116, which is 637.27 on the arc and 534.73 on the
// rose. The arc draws its aircraft symbol at (334, 365) with two rings of bands. The rose has its
// own centre, (334, 514), with radius 240.
TEST_F(display_q400_nd, MasksAndAircraftSymbolOfEachPresentation)
{
    for (const bool full : {false, true})
    {
        SCOPED_TRACE(full);
        Set("FullMode", full ? 1 : 0);
        const std::vector<display_op> ops = Nd();
        const float32 h = (full ? 240 : 385) * 0.7072116f + 365;
        EXPECT_EQ(Count(ops, "FillRect", {0, 230, 63.76389f, h}, 1e-3f), 1);
        EXPECT_EQ(Count(ops, "FillRect", {604.2361f, 230, 49.76389f, h}, 1e-3f), 1);
        EXPECT_EQ(Count(ops, "FillTriangle", {184.795f, 230, 61.76389f, 476.0621f, 61.76389f, 230}, 1e-3f), 1);
        // The arc's symbol at its centre, the rose's heading north.
        EXPECT_EQ(Count(ops, "Line", {314, 365, 354, 365, 2.5f}, 1e-3f), full ? 0 : 1);
        EXPECT_EQ(Count(ops, "Line", {304, 514, 364, 514, 3}, 1e-3f), full ? 1 : 0);
        EXPECT_EQ(Count(ops, "Circle", {334, 514, 240, 2}), full ? 1 : 0);
        EXPECT_EQ(TextsAt(ops, "N", 334, 757).size(), full ? 1u : 0u);
        EXPECT_EQ(TextsAt(ops, "W", 86, 514).size(), full ? 1u : 0u);
        EXPECT_EQ(Count(ops, "ArcBand", {334, 365, 385, 2}), full ? 0 : 2);
        EXPECT_EQ(Count(ops, "ArcBand", {334, 365, 200, 2}), full ? 0 : 2);
    }
}

// ---- compass, pointers, course

TEST_F(display_q400_nd, CompassCardNorthUpAndTheHeadingBox)
{
    // Straight up is north at heading π/2. Labels stand at 1.05 × 385 = 404.25 from the centre, so
    // "3" at 30° sits at 334 + 202.1 and 365 + 350.1; a tolerance of 1 covers text placement.
    const std::vector<display_op> ops = Nd();
    // Labels at 1.05 R around the arc centre, turned by the card.
    const float32 y = 1.05f * kR;
    const struct
    {
        const char* text;
        float32 degrees;  // right of straight up
    } labels[] = {{"N", 0}, {"3", 30}, {"33", -30}};
    for (const auto& l : labels)
    {
        SCOPED_TRACE(l.text);
        const float32 a = l.degrees * kDegree;
        const std::vector<const display_op*> found =
            TextsAt(ops, l.text, 334 + y * std::sin(a), 365 + y * std::cos(a), 1.0f);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->values[2], 29);
    }
    // The heading box text stands at 365 + 385 + 20 = 770.
    const std::vector<const display_op*> box = TextsAt(ops, "000", 334, 365 + kR + 20);
    ASSERT_EQ(box.size(), 1u);
    ExpectColour(*box[0], q400_white);
    // 22 ticks, long at the tens.
    int ticks = 0;
    // Counts only lines running from 1.05 R in to R; the arc shows 11 of them.
    for (const display_op& op : ops)
        ticks += op.name == "Line" && op.values.size() == 5 &&
                 Close(std::hypot(op.values[2] - 334, op.values[3] - 365), kR, 0.05f) &&
                 Close(std::hypot(op.values[0] - 334, op.values[1] - 365), kR * 1.05f, 0.05f);
    EXPECT_EQ(ticks, 11);

    // A heading 0.001 rad past north is 359.94°, shown as 360 rather than 000. π/2 - 10° reads
    // 010.
    Set("Heading", kPi / 2 + 0.001f);
    EXPECT_EQ(TextsAt(Nd(), "360", 334, 365 + kR + 20).size(), 1u);
    Set("Heading", kPi / 2 - 10 * kDegree);
    EXPECT_EQ(TextsAt(Nd(), "010", 334, 365 + kR + 20).size(), 1u);
}

// A single pointer is a line from 335 to 385 right of the centre; a dual pointer is a polygon
// starting 340 right of it. With radial π and the heading north, the VOR pointer points right as
// well. A 109.3 MHz receiver draws neither shape, and sources 3 and 4 give neither shape at these
// points.
TEST_F(display_q400_nd, BearingPointersByTheirSourceAndSignal)
{
    const struct
    {
        float64 one, two;
        float64 adf_signal;
        float64 nav_frequency;
        bool single, dual;
    } cases[] = {
        {2, 0, 0, 113e6, true, false},    {1, 0, 0, 113e6, true, false},  {1, 0, 0, 109.3e6, false, false},
        {0, 2, 0, 113e6, false, true},    {0, 1, 0, 113e6, false, true},  {0, 1, 0, 109.3e6, false, false},
        {3, 4, 1, 113e6, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.one);
        SCOPED_TRACE(c.two);
        SCOPED_TRACE(c.nav_frequency);
        SetConstantInputs(display, {{"BearingSource1", c.one}, {"BearingSource2", c.two},
                                    {"ADF1SignalStrength", c.adf_signal}, {"ADF2SignalStrength", c.adf_signal},
                                    {"ADF1Bearing", 1.0}, {"ADF2Bearing", 1.0},
                                    {"NAV1LocalizerSignalStrength", 1}, {"NAV2LocalizerSignalStrength", 1},
                                    {"NAV1Frequency", c.nav_frequency}, {"NAV2Frequency", c.nav_frequency},
                                    {"NAV1Radial", kPi / 2 + kPi / 2}, {"NAV2Radial", kPi / 2 + kPi / 2}});
        const std::vector<display_op> ops = Nd();
        // Without an ADF signal the pointer points right; a VOR station west (radial pi) points
        // right as well with the heading north.
        const int single = Count(ops, "Line", {334 + 335, 365, 334 + kR, 365, 2}, 1e-3f);
        const int dual = Count(ops, "Polygon", {334 + 340, 365}, 1e-3f);
        EXPECT_EQ(single, c.single ? 1 : 0);
        EXPECT_EQ(dual, c.dual ? 1 : 0);
    }
}

// h = 0.22 × 385 = 84.7, and the bar's first point lies at y 365 + 84.7 + 15.4 = 465.1. The bar
// moves against the deviation by kG per unit and stops at 1.2 kG, so 0.5 gives -57.75 and 2 gives
// -138.6.
TEST_F(display_q400_nd, CourseDeviationBarTriangleAndFlag)
{
    const float32 h = 0.22f * kR;
    const struct
    {
        bool nav;
        float64 signal;
        float64 deviation;
        float64 to_from;
        float32 bar_x;  // NaN: no bar
        bool to, from, red;
    } cases[] = {
        {true, 1, 2, 1, -1.2f * kG, true, false, false},  {true, 1, -2, -1, 1.2f * kG, false, true, false},
        {true, 1, 0.5, 0, -0.5f * kG, false, false, false}, {true, 0, 0.5, 1, NAN, false, false, true},
        {false, 1, 0.5, 1, NAN, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deviation);
        SCOPED_TRACE(c.nav);
        SetConstantInputs(display, {{"NavigationSourceNAV", c.nav ? 1.0 : 0.0},
                                    {"NAV1SelectedCourse", kPi / 2}, {"NAV1Frequency", 113e6},
                                    {"NAV1LocalizerSignalStrength", c.signal},
                                    {"NAV1LocalizerDeviation", c.deviation}, {"NAV1ToFrom", c.to_from}});
        const std::vector<display_op> ops = Nd();
        const int bars = std::isnan(c.bar_x) ? 0 : Count(ops, "Polygon", {334 + c.bar_x, 365 + h + 15.4f}, 1e-3f);
        EXPECT_EQ(bars, std::isnan(c.bar_x) ? 0 : 1);
        if (bars)
        {
            const std::vector<display_op> polygons = Named(ops, "Polygon");
            for (const display_op& p : polygons)
                if (Close(p.values[0], 334 + c.bar_x, 1e-3f))
                    ExpectColour(p, q400_cyan_b);
        }
        // ToFrom 1 draws the TO triangle, -1 the FROM triangle and 0 neither. Without a localizer
        // signal the bar goes and two red flag lines appear. The FMS source draws no bar and no
        // dot at +kG.
        const float32 l = h - 2;
        EXPECT_EQ(Count(ops, "Polygon", {334 - 13.8564f, 365 + l - 24, 334 + 13.8564f, 365 + l - 24}, 1e-3f),
                  c.to ? 1 : 0);
        EXPECT_EQ(Count(ops, "Polygon", {334 + 13.8564f, 365 + 24 - l, 334 - 13.8564f, 365 + 24 - l}, 1e-3f),
                  c.from ? 1 : 0);
        EXPECT_EQ(CountColour(ops, "Line", q400_red), c.red ? 2 : 0);
        EXPECT_EQ(Count(ops, "Circle", {334 + kG, 365, 6, 2}, 1e-3f), c.nav ? 1 : 0);
    }
}

// The selected heading shows when it is 45° or more off, or when it is active. So 44 is hidden, 45
// and 315 are shown, and 316 (that is, -44) is hidden. The two marker triangles are drawn in every
// case.
TEST_F(display_q400_nd, SelectedHeadingLineAndBlockFromFortyFiveDegreesOff)
{
    const struct
    {
        float32 off_degrees;
        bool active;
        bool shown;
    } cases[] = {{44, false, false}, {44, true, true}, {45, false, true}, {-45, false, true}, {0, false, false},
                 {-44, false, false}, {315, false, true}, {316, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.off_degrees);
        SCOPED_TRACE(c.active);
        SetConstantInputs(display, {{"SelectedHeading", kPi / 2 - c.off_degrees * kDegree},
                                    {"SelectedHeadingActive", c.active ? 1.0 : 0.0}});
        const std::vector<display_op> ops = Nd();
        EXPECT_EQ(CountColour(ops, "Line", q400_cyan_d) > 0, c.shown);
        EXPECT_EQ(TextsAt(ops, "HDG", 15, 722).size(), c.shown ? 1u : 0u);
        // The marker at the arc, off by the selected heading.
        const float32 a = c.off_degrees * kDegree;
        int marker = 0;
        for (const display_op& t : Named(ops, "FillTriangle"))
            marker += SameColour(t, q400_cyan_d) && Close(t.values[0], 334 + kR * std::sin(a), 1e-2f) &&
                      Close(t.values[1], 365 + kR * std::cos(a), 1e-2f);
        EXPECT_EQ(marker, 2);
    }
    SetConstantInputs(display, {{"SelectedHeading", kPi / 2 - 90 * kDegree}, {"SelectedHeadingActive", 0}});
    const std::vector<display_op> ops = Nd();
    // The value after "HDG", the degree sign after the value.
    const float32 x = 15 + 3 * kHalf * 26.1f;
    const std::vector<const display_op*> value = TextsAt(ops, "090", x, 720);
    ASSERT_EQ(value.size(), 1u);
    ExpectColour(*value[0], q400_cyan_d);
    EXPECT_EQ(value[0]->values[2], 31.9f);
    EXPECT_EQ(TextsAt(ops, "\xb0", x + 3 * kHalf * 31.9f, 720).size(), 1u);
    // The dashes run from the aircraft to the marker, straight right, centred on the line.
    std::vector<display_op> dashes;
    for (const display_op& l : Named(ops, "Line"))
        if (SameColour(l, q400_cyan_d))
            dashes.push_back(l);
    // At 90° off, the line runs right along y 364: 20 dashes, each 10 long, every 20 units, from
    // 334 up to the last one at 714..724.
    ASSERT_EQ(dashes.size(), 20u);
    EXPECT_EQ(Count(dashes, "Line", {334, 364, 344, 364, 2}, 1e-3f), 1);
    EXPECT_EQ(Count(dashes, "Line", {714, 364, 724, 364, 2}, 1e-3f), 1);
}

// The heading box and the selected heading's value: whole degrees of an ordinary angle; no number
// for one beyond the int32 range in degrees (its remainder of a turn says nothing).
TEST_F(display_q400_nd, HeadingReadoutsShowNoNumberBeyondTheirRange)
{
    const struct
    {
        float64 angle;
        const char* text;  // "": no number
    } cases[] = {{0, "090"}, {kPi / 2 - 10 * kDegree, "010"}, {1e30, ""}, {-1e30, ""}, {3e11, ""}, {-3e11, ""}};
    const float32 selected_x = 15 + 3 * kHalf * 26.1f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        SetConstantInputs(display, {{"Heading", c.angle}, {"SelectedHeading", c.angle}, {"SelectedHeadingActive", 1}});
        const std::vector<display_op> ops = Nd();
        const display_op* heading = AnyTextAt(ops, 334, 365 + kR + 20);
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text, U(c.text));
        EXPECT_EQ(TextsAt(ops, "HDG", 15, 722).size(), 1u);
        const display_op* selected = AnyTextAt(ops, selected_x, 720);
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->text, U(c.text));
    }
}

// A track 20° right of north puts the pink mark on the arc at 334 + 385 sin 20° = 465.7 and 365 +
// 385 cos 20° = 726.8.
TEST_F(display_q400_nd, TrackMarkTurnsWithTheTrack)
{
    Set("MagneticTrack", kPi / 2 - 20 * kDegree);
    const std::vector<display_op> ops = Nd();
    const float32 a = 20 * kDegree;
    const std::vector<display_op> triangles = Named(ops, "FillTriangle");
    int found = 0;
    for (const display_op& t : triangles)
        found += SameColour(t, q400_pink_b) && Close(t.values[0], 334 + kR * std::sin(a), 1e-2f) &&
                 Close(t.values[1], 365 + kR * std::cos(a), 1e-2f);
    EXPECT_EQ(found, 1);
}

// ---- allocation

class display_q400_nd_painter : public painter_fixture
{
};

// Builds the fixture's navigation without the NDB and walks all eight side, presentation and
// source combinations, each expected to allocate nothing after its first frame. The inputs switch
// on the layers, marks, wind, pointers, deviation, DME, time and terrain, so their paths all run.
TEST_F(display_q400_nd_painter, LaterFramesAllocateNothing)
{
    map_navigation_ptr navigation = MapNavigationAt(kRouteCentre);
    AddRecord(navigation->GetVORs(), "VVV", RouteAt(900, 1200)).Frequency = 113.1e6;
    AddRecord(navigation->GetAirports(), "AAAA", RouteAt(1200, -900));
    route_builder build(navigation->GetRoute());
    build.AddLeg("ONE", RouteAt(0, 1500));
    build.AddLeg("TWO", RouteAt(600, 3000));
    build.AddLeg("RWY09", RouteAt(600, 4500));
    build.Segments();
    build.Line(RouteAt(0, 0), RouteAt(0, 1500), 0);
    build.Line(RouteAt(0, 1500), RouteAt(600, 3000), 1);
    build.Line(RouteAt(600, 3000), RouteAt(600, 4500), 2);
    build.Activate(0);
    MeasurePath(navigation->GetRoute());
    display_q400 display;
    display.LoadResources(zvstring());
    display.moving_map.navigation = navigation.get();
    display.RenderFunctionNumber = 6;
    AddConstantInputs(display, {{"Heading", 1.0}, {"SelectedHeading", 2.0}, {"MapDataSelect", 3},
                                {"FMS1TopOfDescentIn", 9000}, {"FMS1TopOfClimbIn", 4000}, {"WindSpeed", 10},
                                {"BearingSource1", 2}, {"BearingSource2", 1}, {"NAV2LocalizerSignalStrength", 1},
                                {"NAV1LocalizerSignalStrength", 1}, {"NAV1ToFrom", 1}, {"DME1Distance", 5000},
                                {"FMS1NextWaypointTime", 600}, {"ShowTerrain", 1}, {"Range", 1}});
    SetTextInput(display, "FMS1NextWaypointIdentifier", "ONE");
    for (const bool pilot : {true, false})
        for (const bool full : {false, true})
            for (const bool nav : {false, true})
            {
                SCOPED_TRACE(testing::Message() << pilot << full << nav);
                display.IsPilot = pilot;
                SetConstantInputs(display, {{"FullMode", full ? 1.0 : 0.0}, {"NavigationSourceNAV", nav ? 1.0 : 0.0}});
                ExpectLaterFramesAllocateNothing(display, *painter);
            }
    // Detaches the navigation before the locals are destroyed.
    display.moving_map.navigation = nullptr;
}
}  // namespace q400_nd_test
