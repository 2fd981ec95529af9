// The C90GTx heading arc over the moving map and the wind indicator on the recording painter: the
// range table and its guard, the map's layers, heading and scale, the marks and the wind.
#include "c90gtx_display_test.h"
#include "displays/c90gtx/display_c90gtx.h"
#include "foundation/zvgeo.h"
#include "map_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Named: the suite is compiled in unity batches.
namespace c90gtx_map_test
{
using namespace c90gtx_display_test;

// Paints a display_c90gtx whose moving map reads from a small test navigation set. The tests check
// the heading arc, range labels, map layers, route, needles, bugs, wind indicator, and the map
// state left in display.moving_map after a frame. The fixture places one NDB, VOR, airport and
// waypoint a mile from the map position, plus a route leg two miles north. It gives every map
// colour its own red channel, so that SymbolsOf and RouteLines can tell the layers apart by colour
// alone. Paint records the kMFD screen unless another screen is passed, and inputs persist across
// calls within a test.
constexpr float32 kPi = zvmath::kPi32;

class display_c90gtx_map : public testing::Test
{
protected:
    display_c90gtx_map()
    {
        // navigation is declared before display, so it is built first and destroyed last, and the
        // raw pointer stored here stays valid for the display's whole life.
        display.moving_map.navigation = navigation.get();
        // Every colour its own, so that each layer's symbols show by their colour.
        for (int32 i = 0; i < display_moving_map::kColourCount; ++i)
        {
            // Red is 0.01 * (index + 1), for example 0.03 for index 2, with green 0.5 and blue
            // 0.25 the same for every index.
            const float32 rgba[4] = {0.01f * float32(i + 1), 0.5f, 0.25f, 1};
            for (int32 j = 0; j < 4; ++j)
                display.moving_map.colours[i][j] = rgba[j];
        }
        // One record of each layer a mile from the aircraft, and a route leg beside it.
        const zvvector2d at = navigation->GetMapPosition();
        // Dividing 1852 m by the length of one map unit at the position's y gives one nautical
        // mile in map units.
        const float64 mile = 1852 / zvgeo::MapUnitLength(at.y);
        AddRecord(navigation->GetNDBs(), "NDB", {at.x + mile, at.y});
        AddRecord(navigation->GetVORs(), "VOR", {at.x - mile, at.y});
        AddRecord(navigation->GetAirports(), "ARP", {at.x, at.y + mile});
        AddRecord(navigation->GetWaypoints(), "WPT", {at.x, at.y - mile});
        zvnav_route& route = navigation->GetRoute();
        // The leg runs from one mile west to one mile east, two miles north of the aircraft.
        zvnav_route_path_element& element = route.Path.AppendNew();
        element.StartPoint = {at.x - mile, at.y + 2 * mile};
        element.EndPoint = {at.x + mile, at.y + 2 * mile};
    }
    void Set(const char* name, float64 value) { SetInput(display, name, value); }
    std::vector<display_op> Paint(int32 screen = display_c90gtx::kMFD) { return Record(display, screen); }
    // Symbols drawn in the colour of a layer.
    static int SymbolsOf(const std::vector<display_op>& ops, int32 colour)
    {
        int count = 0;
        for (const display_op& op : Named(ops, "TextureRect"))
            count += std::fabs(op.colour[0] - 0.01f * float32(colour + 1)) < 1e-6f;
        return count;
    }
    static int RouteLines(const std::vector<display_op>& ops)
    {
        int count = 0;
        for (const display_op& op : ops)
            count += op.name != "TextureRect" && std::fabs(op.colour[0] - 0.01f * float32(display_moving_map::kColourRoute + 1)) < 1e-6f &&
                     op.colour[1] == 0.5f && op.colour[2] == 0.25f;
        return count;
    }

    map_navigation_ptr navigation = MapNavigationAt({20000, 21000});
    display_c90gtx display;
};

TEST_F(display_c90gtx_map, RangeTableAndItsGuard)
{
    // The selection is truncated and held to five entries: 10, 25, 50, 100 and 200. 2.9 gives 50,
    // 7 and infinity give 200, and -3 and NaN give 10. Symbol size shrinks by 3 per entry from 30.
    const struct
    {
        float64 selection;
        const char* range;
        const char* half;
        float32 symbol;
    } cases[] = {
        {0, "10", "5", 30},
        {1, "25", "12.5", 27},
        {2.9, "50", "25", 24},
        {3, "100", "50", 21},
        {4, "200", "100", 18},
        // Beyond the table: the nearest end; no number: the shortest.
        {7, "200", "100", 18},
        {-3, "10", "5", 30},
        {std::numeric_limits<float64>::quiet_NaN(), "10", "5", 30},
        {std::numeric_limits<float64>::infinity(), "200", "100", 18},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.selection);
        Set("NAVRangeSelect", c.selection);
        Set("VORSwitch", 1);
        const std::vector<display_op> ops = Paint();
        std::vector<display_op> outer;
        for (const display_op& op : TextsOf(ops, c.range))
            if (op.values[0] == 100)
                outer.push_back(op);
        ASSERT_EQ(outer.size(), 1u);
        // The outer range label is centred at (100, 310) at size 23.2.
        EXPECT_TRUE(TextAt(outer[0], 100, 310, 23.2f, 1));
        std::vector<display_op> half;
        for (const display_op& op : TextsOf(ops, c.half))
            if (op.values[0] == 230)
                half.push_back(op);
        ASSERT_EQ(half.size(), 1u);
        // Centred on the half-range ring's label point, on its background box.
        EXPECT_TRUE(TextAt(half[0], 230, 253 - 23.2f / 2, 23.2f, 1));
        EXPECT_EQ(display.moving_map.symbol_size, c.symbol);
        // scale is 0.15280777 divided by the range, for example 0.0015280777 at 100; the arc
        // radius stays 283 whatever the range.
        EXPECT_NEAR(display.moving_map.scale, 0.15280777 / std::stod(c.range), 1e-9);
        EXPECT_EQ(display.moving_map.radius, 283);
        // Even the NaN and infinite selections must leave the recorded stack balanced and every
        // recorded value finite.
        EXPECT_TRUE(Balanced(ops));
        EXPECT_TRUE(Finite(ops));
        // The VOR a mile away, within every range.
        EXPECT_EQ(SymbolsOf(ops, display_moving_map::kColourVOR), 1);
    }
}

TEST_F(display_c90gtx_map, LayersFollowTheirSwitchesAndTheRouteIsAlwaysDrawn)
{
    // With no switch set no layer symbol is drawn, yet the route is.
    const std::vector<display_op> none = Paint();
    for (const int32 colour : {display_moving_map::kColourNDB, display_moving_map::kColourVOR,
                               display_moving_map::kColourAirport, display_moving_map::kColourWaypoint})
        EXPECT_EQ(SymbolsOf(none, colour), 0) << colour;
    EXPECT_GT(RouteLines(none), 0);

    const struct
    {
        const char* name;
        int32 colour;
    } layers[] = {{"NDBSwitch", display_moving_map::kColourNDB},
                  {"VORSwitch", display_moving_map::kColourVOR},
                  {"ARPTSwitch", display_moving_map::kColourAirport},
                  {"WPTSwitch", display_moving_map::kColourWaypoint}};
    for (const auto& layer : layers)
    {
        SCOPED_TRACE(layer.name);
        // 0.01 already turns a layer on. Setting it back to 0 after the pass keeps each pass to a
        // single layer.
        Set(layer.name, 0.01);
        const std::vector<display_op> ops = Paint();
        EXPECT_EQ(SymbolsOf(ops, layer.colour), 1);
        EXPECT_GT(RouteLines(ops), 0);
        Set(layer.name, 0);
    }
}

TEST_F(display_c90gtx_map, MarksStayNorthUpWhileTheMapTurnsWithTheDeclination)
{
    Set("Heading", kPi / 2);
    // The map's heading adds the declination, so 0.1 gives pi / 2 + 0.1, while the N label and the
    // readout still go by the heading alone.
    Set("Declination", 0.1);
    const std::vector<display_op> ops = Paint();
    EXPECT_NEAR(display.moving_map.heading, kPi / 2 + 0.1f, 1e-6);
    // "N" on the arc straight above the centre.
    std::vector<display_op> north;
    for (const display_op& op : TextsOf(ops, "N"))
        if (op.values[2] == 23.2f)
            north.push_back(op);
    ASSERT_EQ(north.size(), 1u);
    EXPECT_NEAR(north[0].values[0], 366, 0.2f);
    // The arc is centred at (366, 216) with radius 283, and the N label stands 10 beyond it.
    EXPECT_NEAR(north[0].values[1], 216 + 283 + 10, 0.01f);
    // The heading readout in its box.
    const std::vector<display_op> readout = TextsOf(ops, "000");
    ASSERT_EQ(readout.size(), 1u);
    EXPECT_TRUE(TextAt(readout[0], 366, 216 + 283 + 14.705111f, 29, 1));
    EXPECT_TRUE(SameColour(readout[0], c90gtx_green));
    // 26 marks on the arc.
    int marks = 0;
    // Marks are white width-2 lines whose outer end lies on the arc.
    for (const display_op& op : Named(ops, "Line"))
        marks += std::fabs(std::hypot(op.values[2] - 366, op.values[3] - 216) - 283) < 0.01f &&
                 op.values[4] == 2 && SameColour(op, c90gtx_white);
    EXPECT_EQ(marks, 26);
}

TEST_F(display_c90gtx_map, NeedlesMarkersAndSelectedHeading)
{
    Set("Heading", kPi / 2);
    Set("ADF1Bearing", kPi / 2);
    // NAVRadial pi points the green needle right of the centre, and the ADF needle points down.
    // Both are width-4 lines from 141.5 to 283 out.
    Set("NAVRadial", kPi);
    Set("SelectedHeading", 0);
    Set("Track", kPi);
    const std::vector<display_op> ops = Paint();
    bool adf = false, nav = false;
    for (const display_op& op : Named(ops, "Line"))
    {
        adf = adf || (SameColour(op, c90gtx_magenta) && Near(op.values, {366, 216 - 141.5f, 366, 216 - 283, 4}));
        nav = nav || (SameColour(op, c90gtx_green) && Near(op.values, {366 + 141.5f, 216, 366 + 283, 216, 4}));
    }
    EXPECT_TRUE(adf);
    EXPECT_TRUE(nav);
    std::vector<display_op> track;
    for (const display_op& op : Named(ops, "Circle"))
        if (SameColour(op, c90gtx_yellow))
            track.push_back(op);
    ASSERT_EQ(track.size(), 1u);
    // Track pi puts the yellow circle 291.49 left of the centre with radius 8.49, outside the 283
    // arc.
    EXPECT_TRUE(Near(track[0].values, {366 - 291.49f, 216, 8.49f, 2}));
    const std::vector<display_op> hdg = TextsOf(ops, "HDG 090");
    ASSERT_EQ(hdg.size(), 1u);
    EXPECT_TRUE(TextAt(hdg[0], 186, 511, 26.1f, 0));
    // The aircraft symbol's nose above the centre.
    bool aircraft = false;
    // The aircraft outline is the polygon of 39 values, and its first point, the nose, lies 15
    // above the arc's centre.
    for (const display_op& op : Named(ops, "Polygon"))
        aircraft = aircraft || (op.values.size() == 39 && Near({op.values[0], op.values[1]}, {366, 231}));
    EXPECT_TRUE(aircraft);
}

TEST_F(display_c90gtx_map, PrimaryDisplayMapIgnoresTheMultifunctionDisplaysMapInputs)
{
    // All of these inputs change the MFD map. The PFD map still shows range 10, symbol size 30,
    // heading 0 and no symbols, and it still draws the route.
    Set("NAVRangeSelect", 3);
    Set("Declination", 0.2);
    for (const char* name : {"NDBSwitch", "VORSwitch", "ARPTSwitch", "WPTSwitch"})
        Set(name, 1);
    const std::vector<display_op> ops = Paint(display_c90gtx::kPFDMap);
    EXPECT_EQ(Named(ops, "TextureRect").size(), 0u);
    EXPECT_GT(RouteLines(ops), 0);
    int ranges = 0;
    for (const display_op& op : TextsOf(ops, "10"))
        ranges += op.values[0] == 100 && op.values[1] == 310;
    EXPECT_EQ(ranges, 1);
    EXPECT_EQ(display.moving_map.symbol_size, 30);
    EXPECT_NEAR(display.moving_map.heading, 0, 1e-9);
}

TEST_F(display_c90gtx_map, WindArrowAndKnots)
{
    // Speed is converted from metres per second to knots and truncated. 10.29 gives 20.002 and
    // shows 20, and 5.14 gives 9.991 and shows 9. 63 / 1.9438444 shows exactly 63.
    const struct
    {
        float64 speed;
        const char* knots;
    } cases[] = {{10.29, "20"}, {0, "0"}, {5.14, "9"}, {63 / 1.9438444, "63"}};
    Set("Heading", 1);
    Set("WindHeading", 1);
    for (const auto& c : cases)
    {
        Set("WindSpeed", c.speed);
        const std::vector<display_op> ops = Paint();
        std::vector<display_op> texts;
        for (const display_op& op : Named(ops, "Text"))
            if (op.values[0] == 145 && op.values[1] == 500)
                texts.push_back(op);
        ASSERT_EQ(texts.size(), 1u) << c.speed;
        EXPECT_EQ(Narrow(texts[0].text), c.knots);
        EXPECT_TRUE(SameColour(texts[0], c90gtx_yellow));
        EXPECT_TRUE(TextAt(texts[0], 145, 500, 29, 0));
    }
    // The wind along the nose: the arrow straight up.
    bool arrow = false;
    // The arrow's shaft is 40 long at x 110, from y 484.725 up to 524.725.
    for (const display_op& op : Named(Paint(), "Line"))
        arrow = arrow || (SameColour(op, c90gtx_yellow) && Near(op.values, {110, 484.725f, 110, 524.725f, 2}));
    EXPECT_TRUE(arrow);
}
}  // namespace c90gtx_map_test
