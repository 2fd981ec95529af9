// The A380 navigation display on the recording painter: modes, the map layers with their
// switches and geometry, the stopwatch, speeds and wind, the bearing pointer boxes and fields,
// plan mode and the rose and arc compasses with their pointers and courses.
#include "a380_display_test.h"
#include "map_route_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace a380_display_test;

// The navigation display is screen 4.
std::vector<display_op> Nd(display_a380& display) { return Record(display, 4); }

// Texts at the point.
std::vector<display_op> TextsAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    // Plain and styled texts both count, each coordinate within 0.05, so texts at computed
    // positions still match the rounded points the tests give.
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if ((op.name == "Text" || op.name == "TextStyled") && Close(op.values[0], x, 0.05f) &&
            Close(op.values[1], y, 0.05f))
            found.push_back(op);
    return found;
}

// Counts calls of that name whose third value equals the radius exactly; calls with two values or
// fewer are skipped before values[2] is read.
int Count(const std::vector<display_op>& ops, const char* name, float32 radius)
{
    int n = 0;
    for (const display_op& op : ops)
        n += op.name == name && op.values.size() > 2 && op.values[2] == radius ? 1 : 0;
    return n;
}

// A navigation object with one VOR, NDB, airport and waypoint near the aircraft and a route.
class display_a380_nd_map : public testing::Test
{
protected:
    // display is declared before navigation, so it is built first and receives the navigation
    // pointer in the constructor body. The records sit at small offsets around kRouteCentre
    // through RouteAt; the route has two legs, ONE then RWY09, drawn as line indices 0 and 1, and
    // Activate(1) is called once both lines exist.
    display_a380_nd_map() : navigation(MapNavigationAt(kRouteCentre))
    {
        AddRecord(navigation->GetVORs(), "VVV", RouteAt(3, 4)).Frequency = 113.1e6;
        AddRecord(navigation->GetNDBs(), "NN", RouteAt(-3, 2)).Frequency = 385e3;
        AddRecord(navigation->GetAirports(), "AAAA", RouteAt(4, -3));
        AddRecord(navigation->GetWaypoints(), "WPT", RouteAt(2, -4));
        route_builder build(navigation->GetRoute());
        build.AddLeg("ONE", RouteAt(5, 0));
        build.AddLeg("RWY09", RouteAt(10, 2));
        build.Segments();
        build.Line(RouteAt(0, 0), RouteAt(5, 0), 0);
        build.Line(RouteAt(5, 0), RouteAt(10, 2), 1);
        build.Activate(1);
        // A raw pointer taken with get(); the fixture's navigation keeps owning the object.
        display.moving_map.navigation = navigation.get();
        SetDistinctColours(display.moving_map);
    }
    // Members are destroyed in reverse order, navigation before display, so the pointer is cleared
    // in the body, which runs first, and display never holds a pointer to a freed object.
    ~display_a380_nd_map() override { display.moving_map.navigation = nullptr; }

    // The ops between the map's plain push and its pop.
    static std::vector<display_op> MapOps(const std::vector<display_op>& all)
    {
        // depth stays -1 until the first call named exactly Push; calls before it, PushTranslate
        // included, are skipped. After it, every call whose name begins with Push deepens the
        // nesting, and the Pop that finds depth 0 ends the scan without being kept. Example: Push,
        // PushTranslate, Line, Pop, Circle, Pop gives PushTranslate, Line, Pop, Circle.
        std::vector<display_op> ops;
        int depth = -1;
        for (const display_op& op : all)
        {
            if (depth < 0)
            {
                if (op.name == "Push")
                    depth = 0;
                continue;
            }
            if (op.name.rfind("Push", 0) == 0)
                ++depth;
            else if (op.name == "Pop" && depth-- == 0)
                break;
            ops.push_back(op);
        }
        return ops;
    }
    // The layers as the screen should call them, translated to the centre.
    std::vector<display_op> ExpectedLayers(float32 cx, float32 cy, bool ndb, bool vor, bool airport, bool waypoint)
    {
        // Must run after the screen has been painted, since the layer calls read the heading,
        // radius and scale the paint left in moving_map. The translate and push are recorded and
        // then cut off, matching MapOps, which starts after the screen's own plain Push; layers
        // follow in NDB, VOR, airport, waypoint order, then route legs and the destination runway.
        display_recorder expected;
        expected.PushTranslate(cx, cy);
        expected.Push();
        const size_t first = expected.ops.size();
        display_moving_map& map = display.moving_map;
        if (ndb)
            map.DrawNDBs(expected);
        if (vor)
            map.DrawVORs(expected);
        if (airport)
            map.DrawAirports(expected);
        if (waypoint)
            map.DrawWaypoints(expected);
        map.DrawRouteLegs(expected);
        map.DrawDestinationRunwayDefault(expected);
        return std::vector<display_op>(expected.ops.begin() + long(first), expected.ops.end());
    }

    display_a380 display;
    map_navigation_ptr navigation;
};

TEST_F(display_a380_nd_map, LayersInOrderWithTheirSwitchesAndGeometry)
{
    // Mode 3 is the arc, centred at (285, 298) with radius 344; the other modes centre at (285,
    // 475) with radius 200. Rose ranges double per zoom step from 9260 m, so zoom 9 gives 9260 *
    // 512, while the arc at zoom 2 already spans 18520 * 4.
    const struct
    {
        int32 mode;
        int32 zoom;
        bool ndb, vor, airport, waypoint;
        float32 cx, cy, radius;
        float64 range;
        float64 heading;
    } cases[] = {
        {3, 2, true, true, true, true, 285, 298, 344, 18520 * 4, 0.3},
        {2, 0, false, true, false, true, 285, 475, 200, 9260, 0.3},
        {4, 1, true, false, true, false, 285, 475, 200, 9260 * 2, zvmath::kPi / 2},
        {7, 3, true, true, true, true, 285, 475, 200, 9260 * 8, 0.3},
        {-2, 9, false, false, false, false, 285, 475, 200, 9260 * 512, 0.3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // The fixture's one display serves every case, so each case sets every input it relies on.
        SetInputs(display, {{"Mode", float64(c.mode)}, {"Zoom", float64(c.zoom)}, {"NDBSwitch", float64(c.ndb)},
                            {"VORDSwitch", float64(c.vor)}, {"ARPTSwitch", float64(c.airport)},
                            {"WPTSwitch", float64(c.waypoint)}, {"Heading", 0.2},
                            {"Declination", 0.1}});
        const std::vector<display_op> ops = Nd(display);
        ExpectBalancedPushes(ops);
        // Inputs pass through float32, so the expected heading adds float64(0.1f) and
        // float64(0.2f); in plan mode 4 the map heading is the declination plus pi/2 whatever the
        // Heading input.
        EXPECT_NEAR(display.moving_map.heading, float64(0.1f) + (c.mode == 4 ? zvmath::kPi / 2 : float64(0.2f)), 1e-6);
        EXPECT_EQ(display.moving_map.radius, float64(c.radius));
        // Scale is pixels per metre, for the arc case 344 / 74080.
        EXPECT_DOUBLE_EQ(display.moving_map.scale, float64(c.radius) / c.range);
        EXPECT_EQ(display.moving_map.symbol_size, 30.0f);
        std::vector<display_op> got = MapOps(ops);
        std::vector<display_op> want = ExpectedLayers(c.cx, c.cy, c.ndb, c.vor, c.airport, c.waypoint);
        if (c.mode == 4)
            got.resize(want.size());  // the plan's aircraft symbol follows the layers
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].name, want[i].name) << i;
            EXPECT_EQ(got[i].values, want[i].values) << i;
            EXPECT_EQ(got[i].text, want[i].text) << i;
        }
        // VVV is the VOR record's identifier, so its text follows the VOR switch.
        EXPECT_EQ(TextsOf(got, "VVV").size(), c.vor ? 1u : 0u);
    }
}

// The map has no orientation without a declination, nor a heading-up map without a heading: no
// layer is drawn, in the arc and in the plan.
TEST_F(display_a380_nd_map, MapWithoutOrientationIsLeftOut)
{
    constexpr float64 kNaN = std::numeric_limits<float64>::quiet_NaN();
    constexpr float64 kInfinity = std::numeric_limits<float64>::infinity();
    const struct
    {
        int32 mode;
        const char* input;
    } cases[] = {{3, "Declination"}, {4, "Declination"}, {3, "Heading"}};
    // Each case first restores a valid orientation of Heading 0.2 and Declination 0.1, then
    // overrides one input; only the finite 0.1 leaves VVV drawn, while NaN and both infinities
    // leave it out.
    for (const auto& c : cases)
        for (const float64 value : {0.1, kNaN, kInfinity, -kInfinity})
        {
            SCOPED_TRACE(testing::Message() << c.mode << " " << c.input << " " << value);
            SetInputs(display, {{"Mode", float64(c.mode)}, {"VORDSwitch", 1}, {"Heading", 0.2}, {"Declination", 0.1}});
            SetInputs(display, {{c.input, value}});
            const std::vector<display_op> ops = Nd(display);
            ExpectBalancedPushes(ops);
            EXPECT_EQ(TextsOf(MapOps(ops), "VVV").size(), std::isfinite(value) ? 1u : 0u);
        }
}

TEST(display_a380_nd, OtherModesDrawNoCompassAndNoTopRightField)
{
    // The reader rounds half up and truncates toward zero: -1.5 stores -1.
    for (float64 mode : {7.0, -1.5})
    {
        SCOPED_TRACE(mode);
        display_a380 display;
        // 205 s is 3 min 25 s; switch 1 names VOR1 and switch -1 names ADF2.
        SetInputs(display, {{"Mode", mode}, {"StopwatchTime", 205}, {"ADFVOR1Switch", 1}, {"ADFVOR2Switch", -1}});
        SetText(display, "NextWaypointIdentifier", "WPT1");
        const std::vector<display_op> ops = Nd(display);
        EXPECT_EQ(Count(ops, "Circle", 200), 0);
        EXPECT_EQ(Count(ops, "ArcBand", 344), 0);
        EXPECT_TRUE(TextsOf(ops, "WPT1").empty());
        EXPECT_EQ(TextsOf(ops, "03' 25\" ").size(), 1u);
        EXPECT_EQ(TextsOf(ops, "VOR1").size(), 1u);
        EXPECT_EQ(TextsOf(ops, "ADF2").size(), 1u);
    }
}

TEST(display_a380_nd, StopwatchBoxAndText)
{
    const struct
    {
        float64 seconds;
        const char* text;
    } cases[] = {{0, nullptr}, {205, "03' 25\" "}, {59.9, "00' 59\" "}, {3600, "60' 00\" "}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        display_a380 display;
        SetInputs(display, {{"StopwatchTime", c.seconds}, {"Mode", 2}});
        const std::vector<display_op> ops = Nd(display);
        const std::vector<display_op> texts = TextsAt(ops, 20, 317);
        int boxes = 0;
        for (const display_op& op : ops)
            if (op.name == "FillRect" && op.values[0] == 14 && op.values[1] == 317)
            {
                ++boxes;
                ExpectColour(op, a380_dark_grey);
                // Box width 0.5 * 29 * 8 + 4 = 120.
                EXPECT_EQ(op.values[2], 0.5f * 29 * 8 + 4);
            }
        EXPECT_EQ(boxes, c.text ? 1 : 0);
        ASSERT_EQ(texts.size(), c.text ? 1u : 0u);
        if (c.text)
        {
            EXPECT_EQ(texts[0].text, U(c.text));
            ExpectColour(texts[0], a380_bright_green);
        }
    }
}

TEST(display_a380_nd, WindDirectionAndArrow)
{
    display_a380 display;
    SetInputs(display, {{"WindHeading", zvmath::kPi}, {"Heading", zvmath::kPi / 2}, {"WindSpeed", 10.29},
                        {"GroundSpeed", 128.6}, {"TrueAirSpeed", 5}, {"Mode", 2}});
    const std::vector<display_op> ops = Nd(display);
    // Each field is found by its exact point: the wind direction at (55, 684), its speed at (70,
    // 684), and the two speeds below at y 714.
    const std::vector<display_op> direction = TextsAt(ops, 55, 684);
    ASSERT_EQ(direction.size(), 1u);
    EXPECT_EQ(direction[0].text, U("90"));
    EXPECT_EQ(TextsAt(ops, 70, 684)[0].text, U("20"));
    EXPECT_EQ(TextsAt(ops, 40, 714)[0].text, U("249"));
    EXPECT_EQ(TextsAt(ops, 165, 714)[0].text, U("009"));
    // The arrow's shaft runs from right to left: its head at x 55 - 24.
    bool left = false;
    // Only green lines whose ends both lie at y 654.725 are checked; the arrow passes when one
    // runs from x 71 to x 31, its head at the smaller x.
    for (const display_op& op : ops)
        if (op.name == "Line" && op.colour[1] == 1 && op.colour[0] == 0 && Close(op.values[1], 654.725f, 0.05f) &&
            Close(op.values[3], 654.725f, 0.05f))
            left = left || (Close(op.values[0], 55 + 16, 0.05f) && Close(op.values[2], 55 - 24, 0.05f));
    EXPECT_TRUE(left);
}

// Switch values beyond ±0.5 select a source and 0.5 exactly does not: 0.51 gives VOR1 on the left
// and ADF2 on the right, -1 and 1 give ADF1 and VOR2. Each shown source adds one 120-wide box at y
// 196.
TEST(display_a380_nd, PointerBoxesAndTheirFields)
{
    const struct
    {
        float64 first, second;
        bool box1, box2;
    } cases[] = {{0.5, -0.5, false, false}, {0.51, -0.51, true, true}, {-1, 1, true, true}, {0, 0, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        display_a380 display;
        SetInputs(display, {{"ADFVOR1Switch", c.first}, {"ADFVOR2Switch", c.second}, {"NAV1Frequency", 113.1e6},
                            {"DME1Distance", 18520}, {"ADF2Frequency", 385e3}, {"ADF1Frequency", 385e3},
                            {"NAV2Frequency", 110.5e6}, {"Mode", 7}});
        const std::vector<display_op> ops = Nd(display);
        int boxes = 0;
        for (const display_op& op : ops)
            boxes += op.name == "FillRect" && op.values[1] == 196 && op.values[2] == 120 ? 1 : 0;
        EXPECT_EQ(boxes, int(c.box1) + int(c.box2));
        if (c.first > 0.5)
        {
            // VOR frequencies show in MHz with two decimals, 113.1e6 as 113.10, ADF frequencies in
            // kHz with one decimal, 385e3 as 385.0; the DME distance 18520 m shows as 10.0, at
            // 1852 m to the nautical mile.
            EXPECT_EQ(TextsAt(ops, 40, 281)[0].text, U("VOR1"));
            EXPECT_EQ(TextsAt(ops, 40, 251)[0].text, U("113.10"));
            EXPECT_EQ(TextsAt(ops, 70, 221)[0].text, U("10.0"));
            EXPECT_EQ(TextsAt(ops, 524, 281)[0].text, U("ADF2"));
            EXPECT_EQ(TextsAt(ops, 524, 251)[0].text, U("385.0"));
        }
        if (c.first < -0.5)
        {
            EXPECT_EQ(TextsAt(ops, 40, 281)[0].text, U("ADF1"));
            ExpectColour(TextsAt(ops, 40, 281)[0], a380_green);
            EXPECT_EQ(TextsAt(ops, 524, 281)[0].text, U("VOR2"));
            EXPECT_EQ(TextsAt(ops, 524, 251)[0].text, U("110.50"));
        }
    }
}

TEST(display_a380_nd, RangeLabelsAndZoomPastTheTable)
{
    // Arc labels pair as 40 and 60 or 320 and 480, the outer one and a half times the inner; rose
    // labels double, as 20 and 40. Zoom 9 past the table still gives labels, and zoom -1 gives the
    // same 2.5 and 5.0 as zoom 0.
    const struct
    {
        int32 mode;
        float64 zoom;
        const char* inner;
        const char* outer;
    } cases[] = {{3, 3, "40", "60"}, {2, 3, "20", "40"}, {3, 9, "320", "480"},
                 {2, 9, "160", "320"}, {4, -1, "2.5", "5.0"}, {0, 0, "2.5", "5.0"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.zoom);
        display_a380 display;
        SetInputs(display, {{"Mode", float64(c.mode)}, {"Zoom", c.zoom}});
        const std::vector<display_op> ops = Nd(display);
        if (c.mode == 3)
        {
            // Arc labels sit at fixed offsets from the arc centre (285, 298): the inner at (-129,
            // +78.3), the outer at (+193.5, +130.5).
            ASSERT_EQ(TextsAt(ops, 285 - 129, 298 + 78.3f).size(), 1u);
            EXPECT_EQ(TextsAt(ops, 285 - 129, 298 + 78.3f)[0].text, U(c.inner));
            EXPECT_EQ(TextsAt(ops, 285 + 193.5f, 298 + 130.5f)[0].text, U(c.outer));
        }
        else
        {
            // Rose labels sit on the diagonal from (285, 475), the inner 65 and the outer 130 back
            // in both x and y.
            ASSERT_EQ(TextsAt(ops, 285 - 65, 475 - 65).size(), 1u);
            EXPECT_EQ(TextsAt(ops, 285 - 65, 475 - 65)[0].text, U(c.inner));
            EXPECT_EQ(TextsAt(ops, 285 - 130, 475 - 130)[0].text, U(c.outer));
            ExpectColour(TextsAt(ops, 285 - 130, 475 - 130)[0], a380_cyan);
        }
    }
}

// The position of a compass label: its rotation turns (0, R + y) about the centre.
std::vector<display_op> CompassLabels(const std::vector<display_op>& ops, float32 size)
{
    // Compass labels are centred texts with alignment 1, pure white, of one size, 29 or 23.2 in
    // these tests.
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "Text" && op.values[2] == size && op.alignment == 1 && op.colour[0] == 1 && op.colour[1] == 1 &&
            op.colour[2] == 1)
            found.push_back(op);
    return found;
}

// Returns a pointer into labels, valid only while that vector lives unchanged; nullptr when no
// label has the text.
const display_op* At(const std::vector<display_op>& labels, const char* text)
{
    for (const display_op& op : labels)
        if (op.text == U(text))
            return &op;
    return nullptr;
}

TEST(display_a380_nd, RoseAndArcLabels)
{
    display_a380 display;
    // Heading pi/2 is the math angle of compass 0 (see Compass), so the rose is north up: 0 stands
    // 215 above the centre (285, 475), and 3, for 30 degrees, lies 215 * sin(30 / 57.3) to the
    // right.
    SetInputs(display, {{"Mode", 2}, {"Heading", zvmath::kPi / 2}});
    std::vector<display_op> labels = CompassLabels(Nd(display), 29);
    ASSERT_NE(At(labels, "0"), nullptr);
    EXPECT_TRUE(Close(At(labels, "0")->values[0], 285, 0.2f));
    EXPECT_TRUE(Close(At(labels, "0")->values[1], 475 + 215, 0.2f));
    ASSERT_NE(At(labels, "3"), nullptr);
    EXPECT_TRUE(Close(At(labels, "3")->values[0], 285 + 215 * std::sin(30 / 57.3f), 0.3f));
    ASSERT_NE(At(labels, "33"), nullptr);
    EXPECT_TRUE(Close(At(labels, "33")->values[0], 285 - 215 * std::sin(30 / 57.3f), 0.3f));
    EXPECT_EQ(labels.size(), 12u);

    // In the arc the top label reads 36, not 0.
    SetInputs(display, {{"Mode", 3}});
    labels = CompassLabels(Nd(display), 29);
    ASSERT_NE(At(labels, "36"), nullptr);
    EXPECT_TRUE(Close(At(labels, "36")->values[0], 285, 0.2f));

    // Heading 0 is compass 90, so 9 is at the top and the arc spans 4 to 15, split between the two
    // label sizes.
    SetInputs(display, {{"Heading", 0}});
    const std::vector<display_op> ops = Nd(display);
    std::vector<display_op> all = CompassLabels(ops, 29);
    const std::vector<display_op> small = CompassLabels(ops, 23.2f);
    all.insert(all.end(), small.begin(), small.end());
    ASSERT_EQ(all.size(), 12u);  // 40 to 150 in tens
    ASSERT_NE(At(all, "9"), nullptr);
    EXPECT_TRUE(Close(At(all, "9")->values[0], 285, 0.5f));
    EXPECT_NE(At(all, "4"), nullptr);
    EXPECT_NE(At(all, "15"), nullptr);
    EXPECT_EQ(At(all, "3"), nullptr);
    EXPECT_EQ(At(all, "16"), nullptr);
}

// The rotation pushed just before the first op of the colour and width that follows it.
float32 TurnBefore(const std::vector<display_op>& ops, const std::string& name, const float32 (&colour)[4], float32 width)
{
    // -100 stands for no rotation seen yet and -200 for no matching call, both far from the angles
    // compared; the call's last value is taken as its width.
    float32 turn = -100;
    for (const display_op& op : ops)
    {
        if (op.name == "PushRotate")
            turn = op.values[0];
        if (op.name == name && op.values.back() == width && op.colour[0] == colour[0] && op.colour[1] == colour[1] &&
            op.colour[2] == colour[2])
            return turn;
    }
    return -200;
}

// With the selected heading equal to the heading, the marker's rotation is a whole turn: fmod
// folds 2pi or -2pi to 0 in the rose, and the arc accepts either 0 or 2pi.
TEST(display_a380_nd, SelectedHeadingOnTheLubberLine)
{
    display_a380 display;
    SetInputs(display, {{"Mode", 2}, {"Heading", 1}, {"SelectedHeading", 1}});
    std::vector<display_op> ops = Nd(display);
    const float32 rose = TurnBefore(ops, "Polygon", a380_cyan, 3);
    EXPECT_TRUE(Close(std::fmod(rose, zvmath::kTwoPi32), 0, 1e-5f)) << rose;
    SetInputs(display, {{"Mode", 3}});
    const float32 arc = TurnBefore(Nd(display), "Polygon", a380_cyan, 3);
    EXPECT_TRUE(Close(arc, 0, 1e-5f) || Close(arc, zvmath::kTwoPi32, 1e-5f)) << arc;
}

TEST(display_a380_nd, VorCourseDeviationAndChevron)
{
    const struct
    {
        float64 deviation, to_from;
        float32 bar;
        int chevron;  // +1 toward the head, -1 toward the tail, 0 none
    } cases[] = {{2, 1, 90, 1}, {0.5, 0, 40, 0}, {-2, -1, -90, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deviation);
        display_a380 display;
        SetInputs(display, {{"Mode", 1}, {"Heading", zvmath::kPi}, {"NAV1SelectedCourse", 0},
                            {"NAV1Deviation", c.deviation}, {"NAV1ToFrom", c.to_from}, {"NAV1Frequency", 113.1e6}});
        const std::vector<display_op> ops = Nd(display);
        // Course pi - heading + course = 0: the frame is upright.
        std::vector<display_op> cyan;
        for (const display_op& op : ops)
            if (op.name == "Line" && op.values[4] == 4 && op.colour[0] == 0 && op.colour[1] == 1 && op.colour[2] == 1)
                cyan.push_back(op);
        // The bar is the fourth cyan width-4 line, and any chevron lines follow it.
        ASSERT_EQ(cyan.size(), 4u + (c.chevron ? 2u : 0u));
        EXPECT_TRUE(Close(cyan[3].values[0], 285 + c.bar, 1e-3f)) << cyan[3].values[0];
        if (c.chevron)
        {
            EXPECT_TRUE(Close(cyan[4].values[1], 475 - 60 * float32(c.chevron), 1e-3f));
        }
        EXPECT_EQ(TextsOf(ops, "VOR1").size(), 1u);
        EXPECT_EQ(TextsOf(ops, "113.10").size(), 1u);
    }
}

// Signal 0.4 draws no pointer line yet keeps the box, while 0.6 draws two, so the threshold lies
// above 0.4 and at most 0.6.
TEST(display_a380_nd, PointerNeedsSignalAndAdfComesFirst)
{
    display_a380 display;
    SetInputs(display, {{"Mode", 2}, {"ADFVOR1Switch", 1}, {"NAV1SignalStrength", 0.4}});
    std::vector<display_op> ops = Nd(display);
    int pointer_lines = 0;
    for (const display_op& op : ops)
        pointer_lines += op.name == "Line" && Close(std::fabs(op.values[3] - op.values[1]), 100, 0.1f) &&
                                 op.values[4] == 2
                             ? 1
                             : 0;
    EXPECT_EQ(pointer_lines, 0);
    EXPECT_EQ(TextsOf(ops, "VOR1").size(), 1u);  // the box still shows
    SetInputs(display, {{"NAV1SignalStrength", 0.6}});
    ops = Nd(display);
    pointer_lines = 0;
    // Here the length is measured with hypot, so the two lines count at any angle, not only when
    // vertical.
    for (const display_op& op : ops)
        pointer_lines += op.name == "Line" && Close(std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]),
                                                    100, 0.1f) && op.values[4] == 2
                             ? 1
                             : 0;
    EXPECT_EQ(pointer_lines, 2);
}

// NAV and LOC draw no green line from the arc centre (285, 298); TRK, HDG, GA_TRK and an empty
// mode each draw one.
TEST(display_a380_nd, ArcTrackLineByLateralMode)
{
    const struct
    {
        const char* mode;
        bool line;
    } cases[] = {{"NAV", false}, {"TRK", true}, {"", true}, {"HDG", true}, {"GA_TRK", true}, {"LOC", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        display_a380 display;
        SetInputs(display, {{"Mode", 3}});
        SetText(display, "AutopilotActiveLateralMode", c.mode);
        int lines = 0;
        for (const display_op& op : Nd(display))
            lines += op.name == "Line" && op.colour[0] == a380_green[0] && op.colour[1] == a380_green[1] &&
                             Close(op.values[0], 285) && Close(op.values[1], 298)
                         ? 1
                         : 0;
        EXPECT_EQ(lines, c.line ? 1 : 0);
    }
}

// The ILS rose draws three magenta width-4 lines without glide slope signal and a fourth with it;
// the frequency 110.3e6 shows as 110.30 in magenta either way.
TEST(display_a380_nd, IlsRoseLocalizerBarNeedsGlideSlope)
{
    for (float64 signal : {0.0, 1.0})
    {
        SCOPED_TRACE(signal);
        display_a380 display;
        SetInputs(display, {{"Mode", 0}, {"Heading", zvmath::kPi}, {"ILS1Course", 0}, {"ILS1LocalizerDeviation", 0.5},
                            {"ILS1GlideSlopeSignalStrength", signal}, {"ILS1Frequency", 110.3e6}});
        const std::vector<display_op> ops = Nd(display);
        int magenta = 0;
        for (const display_op& op : ops)
            magenta += op.name == "Line" && op.values[4] == 4 && op.colour[0] == 1 && op.colour[1] == a380_magenta[1]
                           ? 1
                           : 0;
        EXPECT_EQ(magenta, signal != 0 ? 4 : 3);
        ASSERT_EQ(TextsOf(ops, "110.30").size(), 1u);
        ExpectColour(TextsOf(ops, "110.30")[0], a380_magenta);
        EXPECT_EQ(TextsOf(ops, "ILS1").size(), 1u);
    }
}

TEST(display_a380_nd, PlanModeCompass)
{
    display_a380 display;
    SetInputs(display, {{"Mode", 4}, {"Zoom", 2}});
    const std::vector<display_op> ops = Nd(display);
    ExpectBalancedPushes(ops);
    EXPECT_EQ(Count(ops, "Circle", 200), 1);
    const struct
    {
        const char* text;
        float32 x, y;
        int32 alignment;
    } letters[] = {{"N", 285, 655, 0x21}, {"E", 460, 475, 0x12}, {"S", 285, 295, 1}, {"W", 110, 475, 0x10}};
    for (const auto& l : letters)
    {
        const std::vector<display_op> texts = TextsOf(ops, l.text);
        ASSERT_EQ(texts.size(), 1u) << l.text;
        EXPECT_TRUE(Close(texts[0].values[0], l.x) && Close(texts[0].values[1], l.y)) << l.text;
        EXPECT_EQ(texts[0].alignment, l.alignment);
    }
    // Zoom 2 gives the inner label 10 at 65 and the outer 20 at 130 back along the diagonal.
    EXPECT_EQ(TextsAt(ops, 155, 345)[0].text, U("20"));
    EXPECT_EQ(TextsAt(ops, 220, 410)[0].text, U("10"));
}

TEST(display_a380_nd, NextWaypointField)
{
    display_a380 display;
    // Compass(95) turns 95 degrees into the math angle the input expects; the track then shows as
    // 095 followed by two spaces, with the degree sign as a separate cyan text at the same point
    // (558, 714).
    SetInputs(display, {{"Mode", 3}, {"NextWaypointTrack", Compass(95)}, {"NextWaypointDistance", 18520},
                        {"NextWaypointETAHours", 7}, {"NextWaypointETAMinutes", 5}});
    SetText(display, "NextWaypointIdentifier", "ABCDE");
    const std::vector<display_op> ops = Nd(display);
    ASSERT_EQ(TextsAt(ops, 405, 714).size(), 1u);
    const std::vector<display_op> track = TextsAt(ops, 558, 714);
    ASSERT_EQ(track.size(), 2u);
    EXPECT_EQ(track[0].text, U("095  "));
    EXPECT_EQ(track[1].text, U(" \xB0"));
    ExpectColour(track[1], a380_cyan);
    // 18520 m reads 10.0, and the ETA of 7 hours and 5 minutes reads 07:05, both fields
    // zero-padded.
    EXPECT_EQ(TextsAt(ops, 510, 684)[0].text, U("10.0"));
    EXPECT_EQ(TextsAt(ops, 558, 654)[0].text, U("07:05"));
}
}  // namespace
