// The B747 navigation display on the recording painter: its reader, the four modes with the
// moving map over an in-memory navigation object, the range labels and scale, the heading
// readout, the predicted path and the data fields.
#include "b747_display_test.h"
#include "displays/b747/display_b747.h"
#include "map_route_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace b747_nd_test
{
using b747_display_test::ExpectBalanced;
using b747_display_test::ExpectColour;
using b747_display_test::FindText;
using b747_display_test::NameHash;
using b747_display_test::SameColour;
using b747_display_test::Texts;
using b747_display_test::TextStrings;

// The set comparison and the size check together make the reader table match the name list
// exactly: a missing or extra name fails the sets, and a name listed twice in NDInputs leaves the
// sets equal but fails the count.
TEST(display_b747_nd, ReaderTableIsTheWholeInputTableOfTheScreen)
{
    // Every name the navigation display should read; a screen input added or dropped must be added
    // or dropped here too.
    const char* const names[] = {
        "RoseSelect", "RangeSelect", "CTRSwitch", "STASwitch", "NDBSwitch", "ARPTSwitch", "WPTSwitch",
        "ADFVOR1Switch", "ADFVOR2Switch", "Heading", "MagneticTrack", "SelectedHeading", "Declination", "BankAngle",
        "GroundSpeed", "TrueAirSpeed", "WindSpeed", "WindHeading", "VOR1Identifier", "VOR2Identifier", "ILSIdentifier",
        "NDB1Identifier", "NDB2Identifier", "NAV1Frequency", "NAV2Frequency", "ILSNAV1Frequency", "NDBFrequency1",
        "NDBFrequency2", "Radial1", "Radial2", "NDBBearing1", "NDBBearing2", "OBS1", "ILSCourse1", "ToFrom1",
        "ILSToFrom1", "LocalizerDeviation", "ILSLocalizerDeviation", "DMEDistance1", "DMEDistance2", "ILSDMEDistance1",
        "ILSGlideSlopeSignalStrength", "ILSGlideSlopeDeviation", "NextWaypointIdentifier", "NextWaypointDistance",
        "NextWaypointETAHours", "NextWaypointETAMinutes", "TopOfDescentIn", "HasVerticalProfile", "VerticalDeviation"};
    std::set<uint64> wanted;
    for (const char* name : names)
        wanted.insert(NameHash(name));
    std::set<uint64> read;
    for (const display_b747_state::entry& e : display_b747::NDInputs())
    {
        read.insert(e.hash);
        // Each table entry must name a real member of display_b747_state, found by the same hash,
        // and read it as that member's kind.
        const display_b747_state::entry* member = display_b747_state::Find(e.hash);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(e.kind, member->kind);
    }
    EXPECT_EQ(read, wanted);
    EXPECT_EQ(display_b747::NDInputs().size(), std::size(names));
}

// Values set as constants are read when the screen paints: RoseSelect 1.4 gives 1 and RangeSelect
// 2.5 gives 3, so integer inputs round rather than truncate, and CTRSwitch 1 reads as true.
TEST(display_b747_nd, ScreenReadsItsInputsRoundingTheIntegers)
{
    display_b747 display;
    b747_display_test::SetConstantInputs(display, {{"RoseSelect", 1.4}, {"RangeSelect", 2.5}, {"CTRSwitch", 1},
                                                   {"LocalizerDeviation", -0.3}, {"RadarAltitude", 99}});
    b747_display_test::SetTextInput(display, "VOR1Identifier", "ABC");
    const std::vector<display_op> ops = b747_display_test::PaintScreen(display, display_b747::kND);
    EXPECT_EQ(display.state.RoseSelect, 1);
    EXPECT_EQ(display.state.RangeSelect, 3);
    EXPECT_TRUE(display.state.CTRSwitch);
    EXPECT_EQ(display.state.LocalizerDeviation, -0.3f);
    // Not an input of this screen.
    EXPECT_EQ(display.state.RadarAltitude, 0);
    ASSERT_GE(ops.size(), 2u);
    // The screen's first two ops are the 662 by 662 canvas and the background fill, before any
    // instrument draws.
    EXPECT_EQ(ops[0].values, (std::vector<float32>{662, 662}));
    ExpectColour(ops[1], b747_background);
    EXPECT_NE(FindText(ops, "ABC"), nullptr);
}

// A display over a navigation object with the aircraft at the route centre, one VOR, one NDB,
// one airport, one waypoint and a three-leg route ahead.
class display_b747_nd_map : public testing::Test
{
protected:
    // The fixture's map records sit at RouteAt offsets around the aircraft, and the route has
    // three legs, one line per leg numbered 0 to 2, with leg 1 active; RoseSelect 2 is a map mode,
    // and RangeSelect 1 is the second range (10).
    display_b747_nd_map() : navigation(MapNavigationAt(kRouteCentre))
    {
        AddRecord(navigation->GetVORs(), "VVV", RouteAt(3, 4)).Frequency = 113.1e6;
        AddRecord(navigation->GetNDBs(), "NN", RouteAt(-3, 2)).Frequency = 385e3;
        AddRecord(navigation->GetAirports(), "AAAA", RouteAt(4, -3));
        AddRecord(navigation->GetWaypoints(), "WPT", RouteAt(2, -4));
        route_builder build(navigation->GetRoute());
        build.AddLeg("ONE", RouteAt(5, 0));
        build.AddLeg("TWO", RouteAt(10, 2));
        build.AddLeg("THREE", RouteAt(15, 2));
        build.Segments();
        build.Line(RouteAt(0, 0), RouteAt(5, 0), 0);
        build.Line(RouteAt(5, 0), RouteAt(10, 2), 1);
        build.Line(RouteAt(10, 2), RouteAt(15, 2), 2);
        build.Activate(1);
        // The moving map only borrows the navigation object the fixture owns; the destructor
        // clears the pointer before the members go.
        display.moving_map.navigation = navigation.get();
        display.state.RoseSelect = 2;
        display.state.RangeSelect = 1;
    }
    ~display_b747_nd_map() override { display.moving_map.navigation = nullptr; }

    // Records only DrawNavigationDisplay, so the ops hold no canvas size or background, and checks
    // the push and pop balance on every call.
    std::vector<display_op> Draw()
    {
        display_recorder recorder;
        display.DrawNavigationDisplay(recorder);
        ExpectBalanced(recorder);
        return recorder.ops;
    }
    // The ops between the map's push of the state and its pop.
    static std::vector<display_op> MapOps(const std::vector<display_op>& all)
    {
        std::vector<display_op> ops;
        // Depth -1 skips everything up to the first op named exactly "Push"; after it, any op
        // whose name begins with "Push" nests one level and a "Pop" at depth 0 ends the map. Push,
        // PushTranslate, Text, Pop, Pop gives PushTranslate, Text, Pop: the inner push and pop are
        // kept, the outer ones are not. With no plain "Push" the result is empty.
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

    map_navigation_ptr navigation;
    display_b747 display;
};

TEST_F(display_b747_nd_map, SwitchesChooseTheLayersOverTheRoute)
{
    // The route layer's texts (its legs and the empty runway label of a route without one).
    const std::set<std::string> route = {"ONE", "TWO", "THREE", ""};
    // All clear: the route only.
    std::set<std::string> shown;
    // Collecting into a set ignores the order and any repeats of the texts.
    for (const std::string& text : TextStrings(MapOps(Draw())))
        shown.insert(text);
    EXPECT_EQ(shown, route);
    display_b747_state& s = display.state;
    // Each switch adds its own layer: the VOR, NDB, airport and waypoint identifiers join the
    // route's texts.
    s.STASwitch = s.NDBSwitch = s.ARPTSwitch = s.WPTSwitch = true;
    shown.clear();
    for (const std::string& text : TextStrings(MapOps(Draw())))
        shown.insert(text);
    EXPECT_EQ(shown, (std::set<std::string>{"ONE", "TWO", "THREE", "", "VVV", "NN", "AAAA", "WPT"}));
    // Plan mode: the route only, whatever the switches.
    s.RoseSelect = 3;
    shown.clear();
    for (const std::string& text : TextStrings(MapOps(Draw())))
        shown.insert(text);
    EXPECT_EQ(shown, route);
    // Approach and VOR modes draw no map.
    for (int32 mode : {0, 1})
    {
        // Modes 0 and 1 record no plain "Push", so MapOps finds no map and returns nothing.
        s.RoseSelect = mode;
        EXPECT_TRUE(MapOps(Draw()).empty()) << mode;
    }
}

// Per case: the map centre, the radius g in screen units, the metres that radius stands for, and
// the expected map heading. The scale is g / metres / 2 because RangeSelect 1 halves it: 419 /
// 18520 / 2 uncentred, 240 / 9260 / 2 centred.
TEST_F(display_b747_nd_map, MapGeometryByModeAndCentre)
{
    const struct
    {
        int32 mode;
        bool centred;
        float32 cx, cy, g, per_metre;
        float64 heading;
    } cases[] = {
        {2, false, 331, 154, 419, 18520, 0.1 + 0.2},
        {2, true, 331, 331, 240, 9260, 0.1 + 0.2},
        {3, false, 331, 154, 419, 18520, 0.1 + 1.57},
    };
    for (const auto& c : cases)
    {
        // The trace key is the mode times ten plus the centre flag; 21 is mode 2 centred.
        SCOPED_TRACE(c.mode * 10 + c.centred);
        display.state.RoseSelect = c.mode;
        display.state.CTRSwitch = c.centred;
        display.state.RangeSelect = 1;
        display.state.Declination = 0.1f;
        display.state.MagneticTrack = 0.2f;
        const std::vector<display_op> ops = Draw();
        // The op just before the map's first "Push" carries the centre that the map is drawn
        // about.
        const auto push = std::find_if(ops.begin(), ops.end(), [](const display_op& op) { return op.name == "Push"; });
        ASSERT_NE(push, ops.begin());
        EXPECT_EQ((push - 1)->values, (std::vector<float32>{c.cx, c.cy}));
        EXPECT_FLOAT_EQ(float32(display.moving_map.radius), c.g);
        EXPECT_FLOAT_EQ(float32(display.moving_map.scale), c.g / c.per_metre / 2);
        // In mode 2 the heading is Declination plus MagneticTrack, 0.1 + 0.2; in mode 3 it is the
        // declination plus 1.57, whatever the track.
        EXPECT_NEAR(display.moving_map.heading, c.heading, 1e-6);
        EXPECT_EQ(display.moving_map.symbol_size, 30);
    }
}

TEST_F(display_b747_nd_map, TopOfDescentOnTheRoute)
{
    // The top-of-descent point lies 4000 along the route, in the units RouteDistanceScreenPosition
    // takes.
    display.state.TopOfDescentIn = 4000;
    const std::vector<display_op> ops = Draw();
    const display_op* label = FindText(ops, "T/D");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->values[2], 30);
    EXPECT_EQ(label->alignment, 16);
    ExpectColour(*label, b747_green);
    float32 x = 0, y = 0;
    display.moving_map.RouteDistanceScreenPosition(x, y, 4000);
    // The label sits 10 to the right of that route point, offset from the uncentred map centre
    // (331, 154).
    EXPECT_NEAR(label->values[0], 331 + x + 10, 1e-3f);
    EXPECT_NEAR(label->values[1], 154 + y, 1e-3f);
}

// The range label: its text, point and size; and the scale it goes with.
TEST_F(display_b747_nd_map, RangeLabelsAndScaleAgree)
{
    // The seven labels of the range selections; each step doubles the range and halves the scale.
    const char* const labels[] = {"5", "10", "20", "40", "80", "160", "320"};
    const struct
    {
        int32 select;
        int32 index;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {9, 6}, {-2, 0}, {1000000, 6}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.select);
        display.state.RangeSelect = c.select;
        const std::vector<display_op> ops = Draw();
        std::vector<display_op> found;
        // Alignment 16 at size 29 singles out the range label; the T/D label, for one, is drawn at
        // size 30.
        for (const display_op& op : Texts(ops))
            if (op.alignment == 16 && op.values[2] == 29)
                found.push_back(op);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(b747_display_test::Ascii(found[0].text), labels[c.index]);
        // The label stands 20 right of the centre and half the radius (209.5) below it.
        EXPECT_EQ(found[0].values, (std::vector<float32>{331 + 20, 154 + 419 / 2.0f, 29}));
        // The scale is 419 / 18520 halved once per index: index 2 gives 419 / 74080.
        EXPECT_FLOAT_EQ(float32(display.moving_map.scale), std::ldexp(419.0f / 18520, -c.index));
    }
}

// Per case: the range selection, the ground speed and the seconds ahead that the line should start
// from, which are 30 at range 0, 60 at range 1 and 90 at ranges 4 and 6.
TEST_F(display_b747_nd_map, RangeLineFromWhereTheAircraftWillBe)
{
    const struct
    {
        int32 range;
        float32 ground_speed;
        float32 seconds;
    } cases[] = {{0, 0, 30}, {0, 100, 30}, {1, 100, 60}, {4, 100, 90}, {6, 100000, 90}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.range);
        display.state.RangeSelect = c.range;
        display.state.GroundSpeed = c.ground_speed;
        // e is screen units per metre at this range, so seconds times e times ground speed is the
        // screen distance. At range 1 and ground speed 100: 60 × 0.011312 × 100 ≈ 67.9.
        const float32 e = std::ldexp(419.0f / 18520, -c.range);
        // The start never passes the edge at 419: at range 6 with ground speed 100000 the line
        // starts and ends at 154 + 419; at ground speed 0 it starts at the centre.
        const float32 d = std::min(c.seconds * e * c.ground_speed, 419.0f);
        bool found = false;
        for (const display_op& op : b747_display_test::Named(Draw(), "Line"))
            if (op.values[0] == 331 && op.values[2] == 331 && std::fabs(op.values[3] - (154 + 419)) < 1e-3f &&
                std::fabs(op.values[1] - (154 + d)) < 1e-2f)
                found = true;
        EXPECT_TRUE(found);
    }
}

// Arcs of width 2 other than the compass, and lines along the axis from 0, 30 or 60 s ahead to
// 25, 55 or 90 s ahead.
int PathPieces(const std::vector<display_op>& ops, float32 speed_units)
{
    // Counts the pieces of the predicted path, curved or straight.
    int pieces = 0;
    for (const display_op& op : ops)
    {
        // Width-2 arcs count as curved pieces, except those of radius 5 and of radius 419, the
        // compass.
        if (op.name == "ArcBand" && op.values[3] == 2 && op.values[2] != 5 && op.values[2] != 419)
            ++pieces;
        // A straight piece is a line on the vertical axis; speed_units is screen units per second,
        // so dividing its y offsets gives seconds ahead. At zero speed no line is counted and
        // nothing is divided by zero.
        if (op.name == "Line" && op.values[0] == 331 && op.values[2] == 331 && speed_units > 0)
        {
            const float32 from = (op.values[1] - 154) / speed_units;
            const float32 to = (op.values[3] - 154) / speed_units;
            for (const auto& [t0, t1] : {std::pair{0, 25}, std::pair{30, 55}, std::pair{60, 90}})
                pieces += std::fabs(from - float32(t0)) < 1e-2f && std::fabs(to - float32(t1)) < 1e-2f;
        }
    }
    return pieces;
}

// More of the path shows at larger ranges: one piece at range 0, two at range 1, three from range
// 2 up. A bank of 0 gives three straight pieces, while a bank of 1.56 or a ground speed of 0 draws
// none.
TEST_F(display_b747_nd_map, PredictedPathTable)
{
    const struct
    {
        float32 bank;
        float32 ground_speed;
        int32 range;
        int pieces;
    } cases[] = {{0.2f, 100, 0, 1}, {0.2f, 100, 1, 2}, {-0.2f, 100, 5, 3}, {0, 100, 2, 3},
                 {1.56f, 100, 2, 0}, {0.2f, 0, 2, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bank);
        display.state.BankAngle = c.bank;
        display.state.GroundSpeed = c.ground_speed;
        display.state.RangeSelect = c.range;
        const float32 e = std::ldexp(419.0f / 18520, -c.range);
        EXPECT_EQ(PathPieces(Draw(), e * c.ground_speed), c.pieces);
    }
}

// Bank 0.3 at 100 gives a turn rate of -9.81 × tan(0.3) / 100 ≈ -0.0303 per second; at range 0 the
// turn radius is 0.022624 × 100 / 0.0303 ≈ 74.6 screen units.
TEST_F(display_b747_nd_map, RightTurnCurvesAroundACentreOnTheRight)
{
    display.state.BankAngle = 0.3f;
    display.state.GroundSpeed = 100;
    display.state.RangeSelect = 0;
    const float32 e = 419.0f / 18520;
    const float32 rate = -9.81f * std::tan(0.3f) / 100;
    const float32 radius = e * 100 / std::fabs(rate);
    bool found = false;
    // The curve's centre lies one radius to the right of the axis, so the arc starts at angle pi
    // and ends 25 seconds of turn later, near pi - 0.76.
    for (const display_op& op : b747_display_test::Named(Draw(), "ArcBand"))
        if (std::fabs(op.values[2] - radius) < 1e-2f)
        {
            found = true;
            EXPECT_NEAR(op.values[0], 331 + radius, 1e-2f);
            EXPECT_NEAR(op.values[5], zvmath::kPi32, 1e-5f);
            EXPECT_NEAR(op.values[4], zvmath::kPi32 + rate * 25, 1e-5f);
        }
    EXPECT_TRUE(found);
}

// Modes 2 and 3 label the readout TRK and take the track; modes 0 and 1 label it HDG and take the
// heading. The extra 0.01 degree in each input keeps the value off an exact whole degree, and in
// mode 3 a track of pi / 2 reads "360", not "000".
TEST_F(display_b747_nd_map, HeadingReadoutTable)
{
    const struct
    {
        int32 mode;
        float32 heading, track;
        const char* label;
        const char* value;
    } cases[] = {{2, 0.3f, 7.853982f - 90.01f / 57.3f, "TRK", "090"},
                 {3, 0.3f, zvmath::kPi32 / 2, "TRK", "360"},
                 {0, 7.853982f - 45.01f / 57.3f, 0.3f, "HDG", "045"},
                 {1, 7.853982f - 5.01f / 57.3f, 0.3f, "HDG", "005"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        display.state.RoseSelect = c.mode;
        display.state.Heading = c.heading;
        display.state.MagneticTrack = c.track;
        const std::vector<display_op> ops = Draw();
        const display_op* label = FindText(ops, c.label);
        ASSERT_NE(label, nullptr);
        // TRK or HDG sits 55 left of the centre and MAG 55 right of it, both at size 26.1; the
        // value is centred between them at size 29.
        EXPECT_EQ(label->values, (std::vector<float32>{331 - 55, 596, 26.1f}));
        ExpectColour(*label, b747_green);
        const display_op* mag = FindText(ops, "MAG");
        ASSERT_NE(mag, nullptr);
        EXPECT_EQ(mag->values, (std::vector<float32>{331 + 55, 596, 26.1f}));
        const display_op* value = FindText(ops, c.value);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->values, (std::vector<float32>{331, 596, 29}));
        EXPECT_EQ(value->alignment, 1);
        ExpectColour(*value, b747_white);
        // The open box: "360" measures 43.5 on the recorder, plus 8.
        bool box = false;
        for (const display_op& op : b747_display_test::Named(ops, "Line"))
            box = box || (op.values[0] == 331 - 25.75f && op.values[1] == 596 && op.values[2] == 331 + 25.75f);
        EXPECT_TRUE(box);
    }
}

TEST_F(display_b747_nd_map, SpeedsAndWind)
{
    display_b747_state& s = display.state;
    // The speeds are in metres per second: 250 knots / 1.9438444 plus 0.01 reads "250". The same
    // holds for the true airspeed and the wind speed.
    s.GroundSpeed = 250 / 1.9438444f + 0.01f;
    s.TrueAirSpeed = 260 / 1.9438444f + 0.01f;
    s.WindSpeed = 20 / 1.9438444f + 0.01f;
    const struct
    {
        float32 wind_heading;
        const char* shown;
    } cases[] = {{4.712389f, "000"}, {4.712389f - 90.01f / 57.3f, "090"}, {4.712389f + 90.01f / 57.3f, "270"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        s.WindHeading = c.wind_heading;
        const std::vector<display_op> ops = Draw();
        const display_op* wind = FindText(ops, c.shown);
        ASSERT_NE(wind, nullptr);
        EXPECT_EQ(wind->values, (std::vector<float32>{75, 580, 29}));
        ExpectColour(*wind, b747_bright_green);
        EXPECT_NE(FindText(ops, "250"), nullptr);
        EXPECT_NE(FindText(ops, "260"), nullptr);
        EXPECT_NE(FindText(ops, "20"), nullptr);
    }
}

// Mode 0 shows the ILS fields: the frequency to two decimals, the course in degrees, TO for
// ILSToFrom1 1, and 18520 m of distance as "10.0" nautical miles.
TEST_F(display_b747_nd_map, ApproachAndVorDataFields)
{
    display_b747_state& s = display.state;
    s.RoseSelect = 0;
    s.ILSDMEDistance1 = 0.05f;
    s.ILSNAV1Frequency = 109.5e6f;
    s.ILSCourse1 = 7.853982f - 250.01f / 57.3f;
    s.ILSToFrom1 = 1;
    std::vector<display_op> ops = Draw();
    for (const char* text : {"ILS L", "CRS", "DME", "109.50", "250", "---", "TO"})
        EXPECT_NE(FindText(ops, text), nullptr) << text;
    s.ILSDMEDistance1 = 18520;
    ops = Draw();
    EXPECT_NE(FindText(ops, "10.0"), nullptr);

    // Mode 1 shows the VOR fields instead: OBS1 of pi / 2 reads "000", a distance of 0.05 m reads
    // "0.0" and ToFrom1 -1 reads FROM.
    s.RoseSelect = 1;
    s.VOR1Identifier = zvstring("VVV");
    s.NAV1Frequency = 113.1e6f;
    s.OBS1 = zvmath::kPi32 / 2;
    s.DMEDistance1 = 0.05f;
    s.ToFrom1 = -1;
    ops = Draw();
    // North reads 000 here.
    for (const char* text : {"VVV", "113.10", "000", "0.0", "FROM"})
        EXPECT_NE(FindText(ops, text), nullptr) << text;
}

// The arrival time prints as four digits and "z" (9 h 5 min gives "0905z"), and the distance of
// 18520 m reads "10.0" NM.
TEST_F(display_b747_nd_map, NextWaypointAndVerticalDeviation)
{
    display_b747_state& s = display.state;
    s.NextWaypointIdentifier = zvstring("ONE");
    s.NextWaypointETAHours = 9;
    s.NextWaypointETAMinutes = 5;
    s.NextWaypointDistance = 18520;
    s.HasVerticalProfile = true;
    s.VerticalDeviation = 200;  // 656 ft high
    const std::vector<display_op> ops = Draw();
    const std::vector<std::string> texts = TextStrings(ops);
    for (const char* text : {"0905z", "10.0", "NM", "660"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    const display_op* value = FindText(ops, "660");
    ASSERT_NE(value, nullptr);
    // 200 m is about 656 ft and reads "660", at (622, 303) in size 23.2.
    EXPECT_EQ(value->values, (std::vector<float32>{622, 218 + 85, 23.2f}));
}

// An arrival time that is not finite is left out (not "0000z"); the waypoint and distance stay.
TEST_F(display_b747_nd_map, NonFiniteArrivalTimeIsLeftOut)
{
    display_b747_state& s = display.state;
    s.NextWaypointIdentifier = zvstring("ONE");
    s.NextWaypointDistance = 18520;
    for (const float32 value : {std::numeric_limits<float32>::quiet_NaN(), std::numeric_limits<float32>::infinity()})
    {
        SCOPED_TRACE(value);
        s.NextWaypointETAHours = value;
        s.NextWaypointETAMinutes = 5;
        std::vector<std::string> texts = TextStrings(Draw());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "ONE"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "10.0"), texts.end());
        for (const std::string& text : texts)
            EXPECT_TRUE(text.empty() || text.back() != 'z') << text;
        s.NextWaypointETAHours = 9;
        s.NextWaypointETAMinutes = value;
        texts = TextStrings(Draw());
        for (const std::string& text : texts)
            EXPECT_TRUE(text.empty() || text.back() != 'z') << text;
    }
}

TEST_F(display_b747_nd_map, BearingPointersBySwitch)
{
    display_b747_state& s = display.state;
    const struct
    {
        float32 left, right;
        std::vector<std::string> labels;
    } cases[] = {{0, 0, {}}, {1, 0, {"VOR L"}}, {-1, 1, {"ADF L", "VOR R"}}, {0.5f, -0.5f, {}}, {0, -1, {"ADF R"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.labels.size());
        s.ADFVOR1Switch = c.left;
        s.ADFVOR2Switch = c.right;
        std::vector<std::string> labels;
        for (const std::string& text : TextStrings(Draw()))
            if (text == "VOR L" || text == "VOR R" || text == "ADF L" || text == "ADF R")
                labels.push_back(text);
        EXPECT_EQ(labels, c.labels);
    }
}

// Every optional part is switched on, then all four modes are drawn uncentred and centred; Draw
// itself fails the test when the stack does not balance.
TEST_F(display_b747_nd_map, StackBalancedInEveryModeCentredOrNot)
{
    display_b747_state& s = display.state;
    s.ADFVOR1Switch = 1;
    s.ADFVOR2Switch = -1;
    s.ILSGlideSlopeSignalStrength = 1;
    s.HasVerticalProfile = true;
    s.TopOfDescentIn = 3000;
    s.GroundSpeed = 120;
    s.BankAngle = 0.1f;
    s.STASwitch = s.NDBSwitch = s.ARPTSwitch = s.WPTSwitch = true;
    for (int32 mode = 0; mode < 4; ++mode)
        for (bool centred : {false, true})
        {
            SCOPED_TRACE(mode * 10 + centred);
            s.RoseSelect = mode;
            s.CTRSwitch = centred;
            Draw();
        }
}
}  // namespace b747_nd_test
