// The A320 navigation display on the recording painter: its reader, the mode geometry, the
// compass forms, range labels, track and selected heading, TCAS marks, aircraft symbol, lubber
// line, flags and change messages, the receiver choice, and no allocation after the first frame.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "map_test_support.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace a320_nd_test
{
namespace nd = display_a320_nd;
// Show turns compass degrees into the angle the inputs take, (90 - degrees) * kDeg: compass 90
// (east) gives 0 and compass 0 (north) gives pi/2, so the stored angle runs counterclockwise from
// east.
constexpr float32 kDeg = nd::kRadiansPerDegree;
// Compass radius in ARC (mode 3), in canvas units; the range arcs stand at 0.75, 0.5 and 0.25 of
// it, and the geometry test puts 10 NM (18520 m) on it at range 0.
constexpr float32 kArcV = 431.36f;
// Compass radius for every other mode, 0, 1, 2 and 4, and also the value the geometry test expects
// for modes outside those five.
constexpr float32 kRoseV = 215.68f;
// ARC centre: x is half of the 674-wide canvas, and y sits low so the arc opens upwards, since
// larger y lies toward the top of the compass in the recorded values.
constexpr float32 kArcX = 337, kArcY = 128.06f;
// Rose and PLAN centre: the same x, with y higher up the canvas so the full ring fits.
constexpr float32 kRoseX = 337, kRoseY = 343.74f;

// Widens each byte to one UTF-16 code unit so literals compare with display_op::text; only ASCII
// literals come out as the same characters.
std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(*c));
    return result;
}

// Builds the key that InputReader().Find takes from a name, using the name's length without the
// terminator.
uint64 Hash(const char* name) { return zvstring_literal(name, uint32(std::strlen(name))).hash; }

// Exact comparison of all four channels, so an op matches only when it carries the very palette
// constant, not a colour close to it.
bool SameColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}

// The screen's ops after the inputs given so far.
class nd_screen : public testing::Test
{
protected:
    // Function number 4 selects the navigation display among the A320 screens.
    nd_screen() { display.RenderFunctionNumber = 4; }

    // Inputs set here persist on the display across Paint calls, so a later case inherits every
    // input an earlier case set and did not reset.
    void Set(const char* name, float64 value) { a320_display_test::SetConstantInput(display, name, value); }
    void SetText(const char* name, const char* text) { a320_display_test::SetTextInput(display, name, text); }
    // Mode, range and heading in compass degrees (0 north, clockwise).
    void Show(int32 mode, float64 range, float64 heading_degrees = 90)
    {
        Set("Mode", mode);
        Set("Range", range);
        // Track is set with the heading so the track diamond and line stand on the lubber line
        // unless a test moves Track afterwards.
        Set("Heading", (90 - heading_degrees) * kDeg);
        Set("Track", (90 - heading_degrees) * kDeg);
    }
    // A fresh recorder per frame leaves in ops only the latest frame; the returned reference and
    // any pointer from FindText are valid only until the next Paint.
    const std::vector<display_op>& Paint()
    {
        recorder = display_recorder();
        display.PaintScreen(recorder);
        return recorder.ops;
    }
    // Returns copies, so the vector stays usable after the next Paint.
    std::vector<display_op> Named(const char* name) const { return recorder.Named(name); }
    // The texts of the compass, the flags and the change message: those before the data fields,
    // which start with "GS" (test_display_a320_nd_map.cpp checks them).
    std::vector<display_op> Texts() const
    {
        // Only plain "Text" ops are taken; "TextStyled" ops are skipped.
        std::vector<display_op> texts;
        for (const display_op& op : recorder.ops)
        {
            if (op.name != "Text")
                continue;
            // Stops at the first "GS"; a frame that draws no "GS" yields every text op.
            if (op.text == U("GS"))
                break;
            texts.push_back(op);
        }
        return texts;
    }
    // Returns the first match before "GS", pointing into recorder.ops, or null when the text is
    // absent or drawn only after "GS".
    const display_op* FindText(const char* text) const
    {
        for (const display_op& op : recorder.ops)
        {
            if (op.name == "Text" && op.text == U("GS"))
                break;
            if (op.name == "Text" && op.text == U(text))
                return &op;
        }
        return nullptr;
    }
    int CountText(const char* text) const
    {
        // Each call rebuilds Texts(); the bool comparison adds 0 or 1 per op.
        int n = 0;
        for (const display_op& op : Texts())
            n += op.text == U(text);
        return n;
    }
    // Pushes minus pops over the whole screen, and the deepest nesting.
    void ExpectBalanced() const
    {
        // Any op whose name starts with "Push" (clip, translate, rotate) opens a level and each
        // "Pop" closes one; the count must never dip below zero and must end at zero.
        int depth = 0;
        for (const display_op& op : recorder.ops)
        {
            // rfind with position 0 only looks for the prefix at the start, so this is a
            // starts-with test.
            if (op.name.rfind("Push", 0) == 0)
                ++depth;
            else if (op.name == "Pop")
            {
                --depth;
                // An ASSERT here leaves only this helper, not the calling test, so the caller goes
                // on after a failure.
                ASSERT_GE(depth, 0);
            }
        }
        EXPECT_EQ(depth, 0);
    }

    // One display per test: its stored state and inputs carry from frame to frame, which the loops
    // rely on when they change a single input per case.
    display_a320 display;
    display_recorder recorder;
};

// The argument count must match first, so a change in an op's arity fails here before any value is
// compared; tolerance is absolute.
void ExpectOp(const display_op& op, std::vector<float32> values, float32 tolerance = 1e-3f)
{
    ASSERT_EQ(op.values.size(), values.size()) << op.name;
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(op.values[i], values[i], tolerance) << op.name << " value " << i;
}

// ---- reader

TEST(display_a320_nd_reader, KnowsEveryInputOfTheScreenAndNoOther)
{
    using display_frame::input_kind;
    // One-letter aliases keep the table of names and kinds short.
    constexpr input_kind f = input_kind::number, b = input_kind::flag, i = input_kind::integer,
                         t = input_kind::text;
    // Each name appears once; with the count check below this makes the reader's set of names
    // exactly this list.
    std::vector<std::pair<std::string, input_kind>> names = {
        {"Mode", i}, {"Range", i}, {"ModeChange", b}, {"RangeChange", b}, {"Heading", f}, {"Track", f},
        {"Declination", f}, {"GroundSpeed", f}, {"TrueAirspeed", f}, {"WindSpeed", f}, {"WindHeading", f},
        {"SelectedHeading", f}, {"SelectedHeadingActive", b}, {"SelectedAltitude", f},
        {"SelectedAltitudeConstrained", f}, {"AutopilotActiveLateralMode", t}, {"AutopilotArmedLateralMode", t},
        {"AutopilotSpeedManaged", b}, {"ADFVOR1Switch", f}, {"ADFVOR2Switch", f}, {"CSTRSwitch", b},
        {"VORDSwitch", b}, {"NDBSwitch", b}, {"ARPTSwitch", b}, {"WPTSwitch", b}, {"FlightPlanScroll", i},
        {"StopwatchTime", f}, {"RouteApproachIdentifier", t}, {"HeadingRedFlag", b}, {"MapRedFlag", b},
        {"IndicatedAirspeedRedFlag", b}, {"TCASTrafficAdvisoryOnly", b}, {"TCASStandby", b}, {"GPSPrimary", b},
        {"NextWaypointIdentifier", t}, {"NextWaypointTrack", f}, {"NextWaypointDistance", f},
        {"NextWaypointETAHours", f}, {"NextWaypointETAMinutes", f}, {"RouteLateralDeviation", f},
        {"RouteTopOfClimbIn", f}, {"RouteTopOfDescentIn", f}, {"RouteStartOfClimbIn", f},
        {"RouteEndOfDescentIn", f}, {"RouteInterceptPathIn", f}, {"RouteDecelerationIn", f},
        {"RouteFL100In", f}, {"RouteEqualTimePointIn", f}, {"RouteAltitudeConstraintIn", f},
        {"RouteTransitionAltitude", f}, {"RouteTransitionLevel", f},
    };
    // The four receiver blocks and the two ADF blocks.
    for (const std::string r : {"NAV1", "NAV2", "ILS1", "ILS2"})
    {
        // NAV blocks carry Radial and ToFrom where ILS blocks carry the glide slope pair, so 12
        // names per block, 48 in all; the crossed names ILS1Radial and NAV1GlideSlopeDeviation are
        // checked absent below.
        const bool vor = r[0] == 'N';
        names.insert(names.end(), {{r + "Identifier", t}, {r + "Tuned", b}, {r + "ManuallyTuned", b},
                                   {r + "CourseSet", b}, {r + "Frequency", f}, {r + "Course", f},
                                   {r + "LocalizerSignalStrength", f}, {r + "LocalizerDeviation", f},
                                   {r + (vor ? "Radial" : "GlideSlopeSignalStrength"), f},
                                   {r + (vor ? "ToFrom" : "GlideSlopeDeviation"), f},
                                   {r + "DMESignalStrength", f}, {r + "DMEDistance", f}});
    }
    // Six names per ADF block, 12 for the two.
    for (const std::string r : {"ADF1", "ADF2"})
        names.insert(names.end(), {{r + "Identifier", t}, {r + "Tuned", b}, {r + "ManuallyTuned", b},
                                   {r + "SignalStrength", f}, {r + "Bearing", f}, {r + "Frequency", f}});

    const auto& reader = nd::InputReader();
    // A count equal to the list's size, with every listed name found, leaves no room for an extra
    // entry.
    EXPECT_EQ(reader.Count(), names.size());
    for (const auto& [name, kind] : names)
    {
        // Find returns null for an unknown key, which the ASSERT turns into a failure naming the
        // input.
        const display_a320_state::entry* e = reader.Find(Hash(name.c_str()));
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(int(e->kind), int(kind)) << name;
    }
    // Inputs of other screens, and names built from the wrong receiver block, must not be read by
    // this screen.
    for (const char* other : {"PitchAngle", "Altitude", "LeftEngineN1", "ILS1Radial", "NAV1GlideSlopeDeviation"})
        EXPECT_EQ(reader.Find(Hash(other)), nullptr) << other;
}

// The table pins the stored integer for each raw value: Range rounds to nearest with 2.5 going to
// 3, clamps to 0..5 (9 and 1e30 give 5, -3 gives 0) and stores 0 for NaN; FlightPlanScroll rounds
// to nearest with no clamp (-0.6 gives -1, -1.6 gives -2); Mode keeps 7, and -0.6 stores 0.
TEST_F(nd_screen, IntegerInputsRoundClampAndShift)
{
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    const struct
    {
        const char* name;
        float64 value;
        int32 stored;
    } cases[] = {
        {"Range", 2.4, 2},  {"Range", 2.5, 3},   {"Range", 9, 5},          {"Range", -3, 0},
        {"Range", nan, 0},  {"Range", 1e30, 5},  {"FlightPlanScroll", -0.4, 0}, {"FlightPlanScroll", -0.6, -1},
        {"FlightPlanScroll", 2.6, 3}, {"FlightPlanScroll", -1.4, -1}, {"FlightPlanScroll", -1.6, -2},
        {"Mode", 3.4, 3},   {"Mode", 7, 7},      {"Mode", -0.6, 0},
    };
    for (const auto& c : cases)
    {
        // The display only reads inputs while it paints, so each Set needs a Paint before the
        // state is read.
        Set(c.name, c.value);
        Paint();
        // Picks the state field matching the case's name; any name other than Range and Mode reads
        // FlightPlanScroll.
        const int32 stored = std::string(c.name) == "Range"   ? display.state.Range
                             : std::string(c.name) == "Mode" ? display.state.Mode
                                                              : display.state.FlightPlanScroll;
        EXPECT_EQ(stored, c.stored) << c.name << " " << c.value;
    }
}

// PitchAngle is not among the screen's inputs, so its preset 0.25 survives the input of 1; a flag
// of 0.75 reads as true, and a text input is stored as a zvstring.
TEST_F(nd_screen, ReadsOnlyItsOwnInputs)
{
    display.state.PitchAngle = 0.25f;
    Set("PitchAngle", 1);
    Set("TCASStandby", 0.75);
    SetText("AutopilotActiveLateralMode", "HDG");
    Paint();
    EXPECT_EQ(display.state.PitchAngle, 0.25f);
    EXPECT_TRUE(display.state.TCASStandby);
    EXPECT_EQ(display.state.AutopilotActiveLateralMode, zvstring("HDG"));
}

// ---- geometry and frame

TEST(display_a320_nd_geometry, CentreRadiusAndMapScaleByMode)
{
    // Modes 0 to 4 have a compass, mode 3 on the ARC centre and radius, the rest on the rose;
    // range clamps to 0..5 and falls to 0 outside the five modes. The map scale halves per range
    // step: mode 3 at range 2 is 5.399568e-5 * 431.36 / 4, about 0.005823 units per metre.
    const struct
    {
        int32 mode, range;
        bool compass;
        float32 x, y, v;
        float64 scale;
        int32 used_range;
    } cases[] = {
        {3, 2, true, kArcX, kArcY, kArcV, 5.399568e-5 * 431.36 / 4, 2},
        {3, 0, true, kArcX, kArcY, kArcV, 5.399568e-5 * 431.36, 0},
        {0, 2, true, kRoseX, kRoseY, kRoseV, 1.0799136e-4 * 215.68 / 4, 2},
        {1, 5, true, kRoseX, kRoseY, kRoseV, 1.0799136e-4 * 215.68 / 32, 5},
        {2, 1, true, kRoseX, kRoseY, kRoseV, 1.0799136e-4 * 215.68 / 2, 1},
        {4, 3, true, kRoseX, kRoseY, kRoseV, 1.0799136e-4 * 215.68 / 8, 3},
        {4, 9, true, kRoseX, kRoseY, kRoseV, 1.0799136e-4 * 215.68 / 32, 5},
        {7, 0, false, kRoseX, kRoseY, kRoseV, 1.0799136e-4 * 215.68, 0},
        {-1, -2, false, kRoseX, kRoseY, kRoseV, 1.0799136e-4 * 215.68, 0},
    };
    for (const auto& c : cases)
    {
        // Geometry depends only on mode and range, so it is checked without painting.
        const nd::geometry g = nd::Geometry(c.mode, c.range);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " range " << c.range);
        EXPECT_EQ(g.compass, c.compass);
        EXPECT_EQ(g.centre_x, c.x);
        EXPECT_EQ(g.centre_y, c.y);
        EXPECT_EQ(g.radius, c.v);
        // Relative tolerance of one part in a million, as the scales span a factor of 32.
        EXPECT_NEAR(g.map_scale, c.scale, c.scale * 1e-6);
        EXPECT_EQ(g.range, c.used_range);
    }
    // 10 NM on the ARC's radius at range 0: V canvas units for 18520 m.
    EXPECT_NEAR(nd::Geometry(3, 0).map_scale * 18520, 431.36, 1e-3);
}

// In every mode, with the flags off and on, the frame opens with the 674 square canvas, the
// background fill, a clip inset 5 on each side and a translate to the compass centre, and it ends
// with the veil filled over the whole canvas.
TEST_F(nd_screen, FrameClipAndCompassCentreWithBalancedPushesInEveryMode)
{
    const struct
    {
        int32 mode;
        float32 x, y;
    } cases[] = {{0, kRoseX, kRoseY}, {1, kRoseX, kRoseY}, {2, kRoseX, kRoseY}, {3, kArcX, kArcY},
                 {4, kRoseX, kRoseY}};
    for (bool flags : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " flags " << flags);
            Show(c.mode, 1);
            Set("SelectedHeadingActive", 1);
            // With flags on, the selected heading moves to 3.0 radians and both red flags and the
            // mode change message are raised, so all of these must keep the same opening and
            // closing ops.
            Set("SelectedHeading", flags ? 3.0 : 1.0);
            Set("HeadingRedFlag", flags);
            Set("MapRedFlag", flags);
            Set("ModeChange", flags);
            const std::vector<display_op>& ops = Paint();
            // At least five ops, so indices 0 to 3 and back() are all valid.
            ASSERT_GE(ops.size(), 5u);
            EXPECT_EQ(ops[0].name, "SetCanvasSize");
            ExpectOp(ops[0], {674, 674});
            EXPECT_EQ(ops[1].name, "FillRect");
            ExpectOp(ops[1], {0, 0, 674, 674});
            EXPECT_TRUE(SameColour(ops[1], a320_background));
            EXPECT_EQ(ops[2].name, "PushClipRect");
            ExpectOp(ops[2], {5, 5, 664, 664});
            EXPECT_EQ(ops[3].name, "PushTranslate");
            ExpectOp(ops[3], {c.x, c.y});
            EXPECT_EQ(ops.back().name, "FillRect");
            ExpectOp(ops.back(), {0, 0, 674, 674});
            EXPECT_TRUE(SameColour(ops.back(), a320_veil));
            ExpectBalanced();
        }
}

// Outside modes 0 to 4 no clip, translate or shape is drawn; with both red flags raised only the
// heading flag's "HDG" text appears, as the map flag needs a mode of 2 to 4.
TEST_F(nd_screen, ModeOutsideTheFivePaintsNoCompassOnlyTheFlags)
{
    for (int32 mode : {5, 7, -2})  // -2 reads as -1; -1 would round to 0
    {
        SCOPED_TRACE(mode);
        Show(mode, 2);
        Set("HeadingRedFlag", 1);
        Set("MapRedFlag", 1);
        Paint();
        for (const char* drawn : {"PushClipRect", "PushTranslate", "PushRotate", "Circle", "Arc", "ArcBand", "Line",
                                  "FillTriangle", "FillCircle", "Polyline"})
            EXPECT_TRUE(Named(drawn).empty()) << drawn;
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0].text, U("HDG"));
        ExpectBalanced();
    }
}

// ---- compass forms

TEST_F(nd_screen, ArcBandsAndRangeArcs)
{
    // ARC with TCAS standby off and on, at ranges 0 and 2: two white bands meet at 1.5708 radians
    // (straight up) and span about 40 to 140 degrees; the range arcs at 0.75 and 0.5 of the radius
    // span about 10 to 170 degrees.
    for (bool standby : {false, true})
        for (int32 range : {0, 2})
        {
            SCOPED_TRACE(testing::Message() << "range " << range << " standby " << standby);
            Show(3, range);
            Set("TCASStandby", standby);
            Paint();
            const std::vector<display_op> bands = Named("ArcBand");
            ASSERT_EQ(bands.size(), 2u);
            ExpectOp(bands[0], {kArcX, kArcY, kArcV, 2, 0.6983f, 1.5708f});
            ExpectOp(bands[1], {kArcX, kArcY, kArcV, 2, 1.5708f, 2.4433f});
            EXPECT_TRUE(SameColour(bands[0], a320_white));
            const std::vector<display_op> arcs = Named("Arc");
            // The quarter-radius arc, a full half circle from 0 to pi, is drawn only off range 0
            // or in TCAS standby.
            const bool inner = range != 0 || standby;
            ASSERT_EQ(arcs.size(), inner ? 3u : 2u);
            ExpectOp(arcs[0], {kArcX, kArcY, 0.75f * kArcV, 2, 11.5f, 0.1748f, 2.9668f});
            ExpectOp(arcs[1], {kArcX, kArcY, 0.5f * kArcV, 2, 11.5f, 0.1748f, 2.9668f});
            if (inner)
                ExpectOp(arcs[2], {kArcX, kArcY, 0.25f * kArcV, 2, 11.5f, 0, zvmath::kPi32});
        }
}

TEST_F(nd_screen, ArcGraduationsEveryFiveDegreesWithLabelsEveryTen)
{
    Show(3, 2, 90);
    Paint();
    // Marks 40 to 145 degrees: 22 lines, 11 of them long with a label.
    int long_marks = 0, short_marks = 0;
    for (const display_op& op : Named("Line"))
    {
        if (!SameColour(op, a320_white))
            continue;
        const float32 length = std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]);
        long_marks += std::fabs(length - 23.7922f) < 1e-3f;
        short_marks += std::fabs(length - 11.8961f) < 1e-3f;
    }
    EXPECT_EQ(long_marks, 11);
    EXPECT_EQ(short_marks, 11);
    // "9" stands at the top, "12" 30 degrees to the right in the large size.
    const display_op* nine = FindText("9");
    ASSERT_NE(nine, nullptr);
    // "9" stands on the ARC's vertical axis, 27.3610 beyond the ring, in size 31.9.
    ExpectOp(*nine, {kArcX, kArcY + kArcV + 27.3610f, 31.9f});
    EXPECT_EQ(nine->alignment, 1);
    EXPECT_TRUE(SameColour(*nine, a320_white));
    const display_op* twelve = FindText("12");
    ASSERT_NE(twelve, nullptr);
    const float32 r = kArcV + 27.3610f;
    // "12" lies 30 degrees right of the top: x = centre + r sin 30, y = centre + r cos 30, with r
    // the ring radius plus 27.3610.
    ExpectOp(*twelve, {kArcX + r * std::sin(30 * kDeg), kArcY + r * std::cos(30 * kDeg), 31.9f}, 2e-3f);
    const display_op* ten = FindText("10");
    ASSERT_NE(ten, nullptr);
    // "10", not a multiple of 30 degrees, takes the smaller size 23.2 against 31.9 for "9" and
    // "12".
    EXPECT_EQ(ten->values[2], 23.2f);
}

// The three labels nearest the top, left to right.
std::vector<std::u16string> TopLabels(const std::vector<display_op>& texts)
{
    // Keeps white texts beyond the ring's top, orders them by distance from the vertical axis,
    // keeps at most the three nearest, then sorts those by x so they read left to right.
    std::vector<std::pair<float32, std::u16string>> compass;
    for (const display_op& op : texts)
        if (SameColour(op, a320_white) && op.values[1] > kArcY + kArcV)
            compass.push_back({op.values[0], op.text});
    std::sort(compass.begin(), compass.end(), [](const auto& a, const auto& b) {
        return std::fabs(a.first - kArcX) < std::fabs(b.first - kArcX);
    });
    // The min keeps resize from growing the list when fewer than three labels qualify.
    compass.resize(std::min<size_t>(compass.size(), 3));
    std::sort(compass.begin(), compass.end());
    std::vector<std::u16string> labels;
    for (const auto& c : compass)
        labels.push_back(c.second);
    return labels;
}

// Heading 3 puts "0" at the top between "35" and "1", but heading 357 shows "36", so the label for
// 360 is only replaced past 360.
TEST_F(nd_screen, ArcLabelsWrapOnlyPastThreeSixty)
{
    const struct
    {
        float64 heading;
        const char* labels[3];
    } cases[] = {{3, {"35", "0", "1"}}, {357, {"35", "36", "1"}}, {180, {"17", "18", "19"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.heading);
        Show(3, 2, c.heading);
        Paint();
        EXPECT_EQ(TopLabels(Texts()), (std::vector<std::u16string>{U(c.labels[0]), U(c.labels[1]), U(c.labels[2])}));
    }
    // Wrapping the mark values: up by whole turns below 0, down above 360, 360 itself kept.
    const std::pair<int64, int64> marks[] = {{-10, 350}, {-360, 0}, {-725, 355}, {0, 0},
                                             {360, 360}, {370, 10}, {720, 360}, {1085, 5}};
    // WrapMark adds whole turns while below 0 and subtracts them while above 360: -725 goes to -5
    // then 355, 1085 to 725, 365 then 5, and 720 stops at 360.
    for (const auto& [mark, wrapped] : marks)
        EXPECT_EQ(nd::WrapMark(mark), wrapped) << mark;
}

// ROSE NAV at heading 0 puts north up: the ring at kRoseV, white marks of length 14 and 5
// alternating, 36 of each, and one label for each 30 degrees, 0 to 33 in tens of degrees.
TEST_F(nd_screen, RoseCompassGraduationsLabelsAndIndexTriangles)
{
    Show(2, 1, 0);  // north up
    Paint();
    const std::vector<display_op> circles = Named("Circle");
    ASSERT_FALSE(circles.empty());
    ExpectOp(circles[0], {kRoseX, kRoseY, kRoseV, 2});
    int long_marks = 0, short_marks = 0;
    for (const display_op& op : Named("Line"))
    {
        const float32 length = std::hypot(op.values[2] - op.values[0], op.values[3] - op.values[1]);
        long_marks += SameColour(op, a320_white) && std::fabs(length - 14) < 1e-3f;
        short_marks += SameColour(op, a320_white) && std::fabs(length - 5) < 1e-3f;
    }
    EXPECT_EQ(long_marks, 36);
    EXPECT_EQ(short_marks, 36);
    // Steps of 3 tens visit the 12 labels at 30 degree intervals.
    for (int32 tens = 0; tens < 36; tens += 3)
        EXPECT_EQ(CountText(std::to_string(tens).c_str()), 1) << tens;
    const display_op* north = FindText("0");
    ASSERT_NE(north, nullptr);
    // Labels stand 19 outside the ring in size 29: "0" above the centre, "9" to its right.
    ExpectOp(*north, {kRoseX, kRoseY + kRoseV + 19, 29});
    const display_op* east = FindText("9");
    ASSERT_NE(east, nullptr);
    ExpectOp(*east, {kRoseX + kRoseV + 19, kRoseY, 29}, 2e-3f);

    // Seven white triangles at 45 to 315 degrees in steps of 45, none at 0; each apex is one unit
    // outside the ring and each base is 2 * 7.5055537 wide.
    const std::vector<display_op> triangles = Named("FillTriangle");
    ASSERT_EQ(triangles.size(), 7u);
    for (size_t k = 0; k < 7; ++k)
    {
        // Apex one unit outside the ring, clockwise from 45 degrees.
        const float32 a = float32(45 * (k + 1)) * kDeg;
        EXPECT_NEAR(triangles[k].values[0], kRoseX + (kRoseV + 1) * std::sin(a), 2e-3f) << k;
        EXPECT_NEAR(triangles[k].values[1], kRoseY + (kRoseV + 1) * std::cos(a), 2e-3f) << k;
        EXPECT_NEAR(std::hypot(triangles[k].values[2] - triangles[k].values[4],
                               triangles[k].values[3] - triangles[k].values[5]),
                    2 * 7.5055537f, 1e-3f);
        EXPECT_TRUE(SameColour(triangles[k], a320_white));
    }
}

// Among these cases only ROSE NAV (mode 2) at range 0 without TCAS standby drops the dashed ring;
// PLAN at range 0 keeps it. Each of the 20 dashes lies at half the rose radius and spans 0.55 of
// one twentieth of a turn, about 0.1728 radians.
TEST_F(nd_screen, RoseDashedHalfRingUnlessRangeZeroWithoutStandby)
{
    const struct
    {
        int32 mode, range;
        bool standby;
        size_t dashes;
    } cases[] = {{2, 0, false, 0}, {2, 0, true, 20}, {0, 1, false, 20}, {1, 5, false, 20},
                 {4, 0, false, 20}, {4, 3, true, 20}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " range " << c.range << " standby " << c.standby);
        Show(c.mode, c.range);
        Set("TCASStandby", c.standby);
        Paint();
        const std::vector<display_op> dashes = Named("ArcBand");
        ASSERT_EQ(dashes.size(), c.dashes);
        for (const display_op& dash : dashes)
        {
            EXPECT_NEAR(dash.values[2], 0.5f * kRoseV, 1e-4f);
            EXPECT_EQ(dash.values[3], 2);
            EXPECT_NEAR(dash.values[5] - dash.values[4], 0.55f * 2 * zvmath::kPi32 / 20, 1e-5f);
        }
    }
}

// PLAN stays north up at any heading, here 250: four triangles with tips on the ring in the order
// east, north, west, south, so positive y is north.
TEST_F(nd_screen, PlanCompassCardinalTrianglesAndLettersNorthUp)
{
    Show(4, 2, 250);
    Paint();
    const std::vector<display_op> circles = Named("Circle");
    ASSERT_FALSE(circles.empty());
    ExpectOp(circles[0], {kRoseX, kRoseY, kRoseV, 2});
    const std::vector<display_op> triangles = Named("FillTriangle");
    ASSERT_EQ(triangles.size(), 4u);
    // The tip of each triangle on the ring: east, north, west, south.
    const float32 tips[4][2] = {{kRoseV, 0}, {0, kRoseV}, {-kRoseV, 0}, {0, -kRoseV}};
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(triangles[k].values[4], kRoseX + tips[k][0], 1e-3f) << k;
        EXPECT_NEAR(triangles[k].values[5], kRoseY + tips[k][1], 1e-3f) << k;
    }
    const struct
    {
        const char* letter;
        float32 x, y;
        int32 alignment;
    } letters[] = {{"N", 0, kRoseV - 20, 33}, {"E", kRoseV - 25, 0, 18}, {"S", 0, 20 - kRoseV, 1},
                   {"W", 25 - kRoseV, 0, 16}};
    for (const auto& l : letters)
    {
        const display_op* op = FindText(l.letter);
        ASSERT_NE(op, nullptr) << l.letter;
        ExpectOp(*op, {kRoseX + l.x, kRoseY + l.y, 29});
        EXPECT_EQ(op->alignment, l.alignment) << l.letter;
        EXPECT_TRUE(SameColour(*op, a320_white));
    }
    // No graduations, track, selected heading or lubber line in PLAN.
    EXPECT_TRUE(Named("Polygon").empty());
    EXPECT_TRUE(Named("PushRotate").size() == 4u + 1u);  // four triangles and the aircraft
}

// ---- range labels

TEST_F(nd_screen, RangeLabelsOnTheirRings)
{
    // Range labels are the bright cyan texts in size 23.2. ARC's outer ring, 0.75 of 10 NM at
    // range 0, reads 7.5 and the half ring 5; each range step doubles them, so range 2 reads 30
    // and 20 and range 5 reads 240 and 160. The rose covers 5 NM at range 0, so 5.0 and 2.5; range
    // 9 clamps to 5, giving 160 and 80.
    const struct
    {
        int32 mode;
        float64 range;
        const char* inner;
        const char* outer;
    } cases[] = {{3, 2, "20", "30"},  {3, 0, "5", "7.5"},  {3, 5, "160", "240"}, {2, 2, "10", "20"},
                 {0, 0, "2.5", "5.0"}, {1, 9, "80", "160"}, {4, 1, "5", "10"},   {2, -4, "2.5", "5.0"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " range " << c.range);
        Show(c.mode, c.range);
        Paint();
        std::vector<display_op> labels;
        for (const display_op& op : Texts())
            if (SameColour(op, a320_bright_cyan))
                labels.push_back(op);
        for (const display_op& op : labels)
            EXPECT_EQ(op.values[2], 23.2f);
        if (c.mode == 3)
        {
            // ARC writes each ring's value twice, outer ring first, left copy then right copy, 18
            // inside the ring.
            ASSERT_EQ(labels.size(), 4u);
            const float32 r[2] = {0.75f * kArcV - 18, 0.5f * kArcV - 18};
            const char* text[2] = {c.outer, c.inner};
            for (size_t k = 0; k < 2; ++k)
            {
                EXPECT_EQ(labels[2 * k].text, U(text[k]));
                EXPECT_EQ(labels[2 * k + 1].text, U(text[k]));
                ExpectOp(labels[2 * k], {kArcX - r[k] * 0.9063426f, kArcY + r[k] * 0.4225436f, 23.2f});
                ExpectOp(labels[2 * k + 1], {kArcX + r[k] * 0.9063426f, kArcY + r[k] * 0.4225436f, 23.2f});
                EXPECT_EQ(labels[2 * k].alignment, 0);
                EXPECT_EQ(labels[2 * k + 1].alignment, 2);
            }
        }
        else
        {
            // The rose writes each value once, inner ring first, at the lower left of its ring, 18
            // inside.
            ASSERT_EQ(labels.size(), 2u);
            const float32 r[2] = {0.5f * kRoseV - 18, kRoseV - 18};
            const char* text[2] = {c.inner, c.outer};
            for (size_t k = 0; k < 2; ++k)
            {
                EXPECT_EQ(labels[k].text, U(text[k]));
                ExpectOp(labels[k], {kRoseX - r[k] * 0.7072116f, kRoseY - r[k] * 0.7070020f, 23.2f});
                EXPECT_EQ(labels[k].alignment, 16);
            }
        }
    }
}

// ---- track and selected heading

TEST_F(nd_screen, TrackDiamondFollowsTheTrack)
{
    // Heading 90 with the track at compass 100 puts the diamond 10 degrees right of the top.
    Show(3, 2, 90);
    Set("Track", (90 - 100) * kDeg);  // 10 degrees right of the heading
    Paint();
    const std::vector<display_op> polygons = Named("Polygon");
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_TRUE(SameColour(polygons[0], a320_green));
    // The diamond's upper corner on the compass ring, its lower one 20 inside, 10 degrees right.
    const float32 a = 10 * kDeg;
    EXPECT_NEAR(polygons[0].values[0], kArcX + kArcV * std::sin(a), 2e-3f);
    EXPECT_NEAR(polygons[0].values[1], kArcY + kArcV * std::cos(a), 2e-3f);
    EXPECT_NEAR(polygons[0].values[4], kArcX + (kArcV - 20) * std::sin(a), 2e-3f);
    EXPECT_NEAR(polygons[0].values[5], kArcY + (kArcV - 20) * std::cos(a), 2e-3f);
    EXPECT_EQ(polygons[0].values[8], 2);
}

// The green track line shows only in ARC and ROSE NAV; there, these cases draw it with HDG, TRK or
// GA_TRK active, or with no active mode unless NAV_FMC is armed, and never with NAV_APP active.
// ROSE VOR, ROSE ILS and PLAN draw none.
TEST_F(nd_screen, TrackLineOnlyInHeadingModesOrUnarmedNavigation)
{
    const struct
    {
        int32 mode;
        const char* active;
        const char* armed;
        bool line;
    } cases[] = {
        {3, "HDG", "NAV_FMC", true}, {3, "TRK", "", true},       {2, "GA_TRK", "", true},
        {3, "NAV_APP", "", false},   {3, "", "NAV_FMC", false},  {3, "", "", true},
        {2, "", "LOC", true},        {1, "HDG", "", false},      {0, "", "", false},
        {4, "HDG", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.active << "/" << c.armed);
        Show(c.mode, 2);
        SetText("AutopilotActiveLateralMode", c.active);
        SetText("AutopilotArmedLateralMode", c.armed);
        Paint();
        const float32 v = c.mode == 3 ? kArcV : kRoseV;
        const float32 cy = c.mode == 3 ? kArcY : kRoseY;
        int lines = 0;
        for (const display_op& op : Named("Line"))
            if (SameColour(op, a320_green))
            {
                // Show puts the track on the heading, so the line runs straight up from the centre
                // to 20 inside the ring.
                ExpectOp(op, {337, cy, 337, cy + v - 20, 2});
                ++lines;
            }
        EXPECT_EQ(lines, c.line ? 1 : 0);
    }
}

// In ARC an offset up to 50 degrees draws the cyan index on the ring; beyond 50 it writes the
// selected heading instead, 55 outside the ring and turned 0.65 radians toward that side. From
// heading 90, +50.01 reads "140", -50.01 reads "040" with its leading zero, and +120 reads "210".
// Rose modes always draw the index, even 170 degrees away.
TEST_F(nd_screen, SelectedHeadingIndexOrValueBeyondFiftyDegreesInArc)
{
    const struct
    {
        int32 mode;
        float64 offset;  // degrees, positive to the right
        const char* value;
        float32 turn;
    } cases[] = {
        {3, 49.99, nullptr, 0}, {3, -49.99, nullptr, 0}, {3, 50.01, "140", -0.65f}, {3, -50.01, "040", 0.65f},
        {3, 120, "210", -0.65f}, {2, 120, nullptr, 0},   {0, -170, nullptr, 0},     {1, 30, nullptr, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " offset " << c.offset);
        Show(c.mode, 2, 90);
        Set("SelectedHeadingActive", 1);
        // The input is (90 - (90 + offset)) * kDeg, that is -offset in radians, since positive
        // inputs turn counterclockwise.
        Set("SelectedHeading", (90 - (90 + c.offset)) * kDeg);
        Paint();
        const float32 v = c.mode == 3 ? kArcV : kRoseV;
        const float32 cy = c.mode == 3 ? kArcY : kRoseY;
        const std::vector<display_op> index = Named("Polyline");
        std::vector<display_op> values;
        for (const display_op& op : Texts())
            if (SameColour(op, a320_cyan))
                values.push_back(op);
        if (c.value)
        {
            EXPECT_TRUE(index.empty());
            ASSERT_EQ(values.size(), 1u);
            EXPECT_EQ(values[0].text, U(c.value));
            const float32 r = v + 55;
            // A negative turn puts the value on the right: x = 337 - r sin(turn).
            ExpectOp(values[0], {337 - r * std::sin(c.turn), cy + r * std::cos(c.turn), 23.2f}, 2e-3f);
            EXPECT_EQ(values[0].alignment, 1);
            continue;
        }
        EXPECT_TRUE(values.empty());
        ASSERT_EQ(index.size(), 1u);
        EXPECT_TRUE(SameColour(index[0], a320_cyan));
        // The index's inner points stand 4 either side of the compass ring at the selected heading.
        const float32 a = float32(c.offset) * kDeg;
        // The midpoint of the first and fourth points equals the ring point at the offset angle.
        const float32 mid_x = (index[0].values[0] + index[0].values[6]) / 2;
        const float32 mid_y = (index[0].values[1] + index[0].values[7]) / 2;
        EXPECT_NEAR(mid_x, 337 + v * std::sin(a), 5e-3f);
        EXPECT_NEAR(mid_y, cy + v * std::cos(a), 5e-3f);
        EXPECT_EQ(index[0].values.back(), 2);
    }
    // Not active: nothing light blue.
    Set("SelectedHeadingActive", 0);
    Paint();
    EXPECT_TRUE(Named("Polyline").empty());
}

// ---- TCAS marks

TEST_F(nd_screen, TcasMarksAtTheSmallRangesUnlessStandby)
{
    // Five white marks in ARC and twelve on the rose, only at ranges 0 and 1 and never in standby
    // or PLAN; each runs 7 outward from radius r.
    const struct
    {
        int32 mode, range;
        bool standby;
        int marks;
    } cases[] = {{3, 0, false, 5},  {3, 1, false, 5}, {3, 2, false, 0}, {3, 0, true, 0}, {2, 0, false, 12},
                 {0, 1, false, 12}, {1, 5, false, 0}, {2, 1, true, 0},  {4, 0, false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " range " << c.range << " standby " << c.standby);
        Show(c.mode, c.range);
        Set("TCASStandby", c.standby);
        Paint();
        const float32 cx = 337, cy = c.mode == 3 ? kArcY : kRoseY;
        // The marks' radius is the inner ring's over range + 1: 0.25 * 431.36 and 0.5 * 215.68 are
        // both 107.84 at range 0, and 53.92 at range 1.
        const float32 r = (c.mode == 3 ? 0.25f * kArcV : 0.5f * kRoseV) / float32(c.range + 1);
        int marks = 0;
        for (const display_op& op : Named("Line"))
        {
            const float32 inner = std::hypot(op.values[0] - cx, op.values[1] - cy);
            const float32 outer = std::hypot(op.values[2] - cx, op.values[3] - cy);
            // Only lines starting at r and ending at r + 7 from the centre count, which leaves out
            // graduations and ring marks.
            if (std::fabs(inner - r) < 1e-3f && std::fabs(outer - r - 7) < 1e-3f)
            {
                EXPECT_TRUE(SameColour(op, a320_white));
                EXPECT_EQ(op.values[4], 2);
                ++marks;
            }
        }
        EXPECT_EQ(marks, c.marks);
    }
}

// ---- aircraft symbol, lubber line, flags

TEST_F(nd_screen, YellowAircraftSymbolAndLubberLine)
{
    // The aircraft is three yellow bars, with the lubber line as a fourth, 45 long and centred on
    // the ARC ring's top.
    Show(3, 2);
    Paint();
    std::vector<display_op> rects;
    for (const display_op& op : Named("FillRect"))
        if (SameColour(op, a320_yellow_2))
            rects.push_back(op);
    ASSERT_EQ(rects.size(), 4u);
    ExpectOp(rects[0], {kArcX - 2.5f, kArcY - 45, 5, 73});
    ExpectOp(rects[1], {kArcX - 37, kArcY - 2.5f, 74, 5});
    ExpectOp(rects[2], {kArcX - 12, kArcY - 37.5f, 24, 5});
    ExpectOp(rects[3], {kArcX - 2, kArcY + kArcV - 22.5f, 4, 45});
    const std::vector<display_op> discs = Named("FillCircle");
    // The six discs of radius 2.5 cap both ends of each bar: (0, 28) and (0, -45) for the vertical
    // bar, ±37 for the wings, ±12 at -35 for the tail; the lubber line has no caps.
    ASSERT_EQ(discs.size(), 6u);
    const float32 centres[6][2] = {{0, 28}, {0, -45}, {-37, 0}, {37, 0}, {-12, -35}, {12, -35}};
    for (size_t i = 0; i < 6; ++i)
    {
        ExpectOp(discs[i], {kArcX + centres[i][0], kArcY + centres[i][1], 2.5f});
        EXPECT_TRUE(SameColour(discs[i], a320_yellow_2));
    }
}

TEST_F(nd_screen, PlanTurnsTheAircraftToItsHeadingAndDrawsNoLubberLine)
{
    // PLAN drops the lubber line, leaving the three bars.
    Show(4, 2, 0);  // north: the symbol points up
    Paint();
    std::vector<display_op> rects;
    for (const display_op& op : Named("FillRect"))
        if (SameColour(op, a320_yellow_2))
            rects.push_back(op);
    EXPECT_EQ(rects.size(), 3u);
    // At heading 90 the nose cap, at (0, 28) when facing up, moves to (+28, 0), and the left wing
    // cap from (-37, 0) to (0, +37).
    Show(4, 2, 90);  // east: the nose at +x
    Paint();
    const std::vector<display_op> discs = Named("FillCircle");
    ASSERT_EQ(discs.size(), 6u);
    ExpectOp(discs[0], {kRoseX + 28, kRoseY, 2.5f});
    ExpectOp(discs[2], {kRoseX, kRoseY + 37, 2.5f});
    ExpectBalanced();
}

// PLAN hands the moving map a heading of declination plus pi/2, a radius of twice the rose radius,
// the scale from Geometry(4, 1) and symbol size 26.1; a zero position still leaves the aircraft at
// the centre.
TEST_F(nd_screen, PlanPlacesTheMapAndKeepsAnAircraftWithoutPositionAtTheCentre)
{
    // An empty route: every waypoint index centres the map on the aircraft.
    map_navigation_ptr navigation = MapNavigationAt({30000, 20000});
    // The display borrows this raw pointer; it is cleared at the end so the fixture's display,
    // which outlives this local, keeps no pointer to it.
    display.moving_map.navigation = navigation.get();
    Show(4, 1, 90);
    Set("Declination", 0.1);
    Set("FlightPlanScroll", 3);
    for (bool known : {true, false})
    {
        SCOPED_TRACE(known);
        if (!known)
            navigation->position = zvvector3d();
        Paint();
        // The expected declination goes through float32, as 0.1f, to match the stored value.
        EXPECT_NEAR(display.moving_map.heading, float64(0.1f) + zvmath::kPi / 2, 1e-9);
        EXPECT_EQ(display.moving_map.radius, 2 * kRoseV);
        EXPECT_EQ(display.moving_map.scale, nd::Geometry(4, 1).map_scale);
        EXPECT_EQ(display.moving_map.symbol_size, 26.1f);
        const std::vector<display_op> discs = Named("FillCircle");
        ASSERT_EQ(discs.size(), 6u);
        ExpectOp(discs[0], {kRoseX + 28, kRoseY, 2.5f});
        ExpectBalanced();
    }
    display.moving_map.navigation = nullptr;
}

// In ARC, ROSE NAV and PLAN the heading flag draws every ring, band and arc red and leaves out
// triangles, the track diamond, the selected heading index, the yellow bars and their caps.
TEST_F(nd_screen, HeadingFlagTurnsTheCompassRedAndLeavesOutItsMarks)
{
    for (int32 mode : {3, 2, 4})
    {
        SCOPED_TRACE(mode);
        Show(mode, 2);
        Set("HeadingRedFlag", 1);
        Set("SelectedHeadingActive", 1);
        Paint();
        for (const char* shape : {"ArcBand", "Arc", "Circle"})
            for (const display_op& op : Named(shape))
                EXPECT_TRUE(SameColour(op, a320_red)) << shape;
        EXPECT_TRUE(Named("FillTriangle").empty());
        EXPECT_TRUE(Named("Polygon").empty());
        EXPECT_TRUE(Named("Polyline").empty());
        EXPECT_TRUE(Named("FillCircle").empty());
        for (const display_op& op : Named("FillRect"))
            EXPECT_FALSE(SameColour(op, a320_yellow_2));
        // The aircraft: a red ring at the centre.
        const std::vector<display_op> circles = Named("Circle");
        ASSERT_FALSE(circles.empty());
        ExpectOp(circles.back(), {337, mode == 3 ? kArcY : kRoseY, 10, 2});
        // Only the cyan range labels and the flag remain as texts.
        for (const display_op& op : Texts())
            EXPECT_TRUE(SameColour(op, a320_bright_cyan) || op.text == U("HDG"));
        const display_op* flag = FindText("HDG");
        ASSERT_NE(flag, nullptr);
        // "HDG" stands at (337, 471.8) in size 34.8, red.
        ExpectOp(*flag, {337, 471.8f, 34.8f});
        EXPECT_EQ(flag->alignment, 0x11);
        EXPECT_TRUE(SameColour(*flag, a320_red));
    }
}

TEST_F(nd_screen, MapFlagInTheMapModesAndChangeMessages)
{
    for (int32 mode = 0; mode <= 4; ++mode)
    {
        Show(mode, 2);
        Set("MapRedFlag", 1);
        Paint();
        const display_op* flag = FindText("MAP NOT AVAIL");
        // MAP NOT AVAIL appears only in modes 2 to 4 and is red, centred at y 390.92.
        ASSERT_EQ(flag != nullptr, mode >= 2) << mode;
        if (flag)
        {
            ExpectOp(*flag, {337, 390.92f, 34.8f});
            EXPECT_EQ(flag->alignment, 0x11);
            EXPECT_TRUE(SameColour(*flag, a320_red));
        }
    }
    const struct
    {
        bool mode_change, range_change;
        const char* text;
    } cases[] = {{true, false, "MODE CHANGE"}, {false, true, "RANGE CHANGE"}, {true, true, "MODE CHANGE"},
                 {false, false, nullptr}};
    // The map flag is lowered so only the change messages remain to find.
    Set("MapRedFlag", 0);
    for (const auto& c : cases)
    {
        Set("ModeChange", c.mode_change);
        Set("RangeChange", c.range_change);
        Paint();
        const display_op* box = nullptr;
        // The message box is found by its left edge at 237; 237 + 200 / 2 = 337, the canvas's
        // centre line.
        for (const display_op& op : recorder.ops)
            if (op.name == "FillRect" && op.values[0] == 237)
                box = &op;
        if (!c.text)
        {
            EXPECT_EQ(box, nullptr);
            EXPECT_EQ(FindText("MODE CHANGE"), nullptr);
            EXPECT_EQ(FindText("RANGE CHANGE"), nullptr);
            continue;
        }
        ASSERT_NE(box, nullptr) << c.text;
        // The box takes the background colour behind the green text, both at y 387.55.
        ExpectOp(*box, {237, 387.55f, 200, 31.9f});
        EXPECT_TRUE(SameColour(*box, a320_background));
        const display_op* text = FindText(c.text);
        ASSERT_NE(text, nullptr) << c.text;
        ExpectOp(*text, {337, 387.55f, 31.9f});
        EXPECT_EQ(text->alignment, 1);
        EXPECT_TRUE(SameColour(*text, a320_green));
        // MODE CHANGE wins when both changes are raised: only one message is ever drawn.
        EXPECT_EQ(CountText(c.mode_change ? "RANGE CHANGE" : "MODE CHANGE"), 0);
    }
}

// ---- receivers

TEST_F(nd_screen, ReceiverOfTheModeChosenByTheSelectedProperties)
{
    // Distinct values per block let each case tell which block every field of the receiver came
    // from; only NAV2CourseSet and ILS2Tuned are set.
    SetText("NAV1Identifier", "ABC");
    SetText("NAV2Identifier", "DEF");
    SetText("ILS1Identifier", "IAB");
    SetText("ILS2Identifier", "ICD");
    Set("NAV1Frequency", 1e8);
    Set("NAV2Frequency", 2e8);
    Set("ILS1Frequency", 3e8);
    Set("ILS2Frequency", 4e8);
    Set("NAV1ToFrom", 1);
    Set("NAV2ToFrom", -1);
    Set("ILS1GlideSlopeDeviation", 0.25);
    Set("ILS2GlideSlopeDeviation", -0.5);
    Set("NAV2CourseSet", 1);
    Set("ILS2Tuned", 1);
    const struct
    {
        int32 mode, nav, ils;
        const char* label;
        const char* identifier;
        // Mode 1 labels by NAVSelected (2 gives the second VOR, 0 and 3 the first); the other
        // modes label by ILSSelected (2 gives ILS2, 1 and -2 ILS1). In every mode to_from follows
        // NAVSelected and the glide slope ILSSelected, 2 choosing the second block.
        float32 frequency, to_from, glide_slope;
    } cases[] = {
        {1, 0, 2, "VOR1", "ABC", 1e8f, 1, -0.5f}, {1, 2, 0, "VOR2", "DEF", 2e8f, -1, 0.25f},
        {1, 3, 3, "VOR1", "ABC", 1e8f, 1, 0.25f}, {0, 2, 1, "ILS1", "IAB", 3e8f, -1, 0.25f},
        {0, 1, 2, "ILS2", "ICD", 4e8f, 1, -0.5f}, {2, 2, 2, "ILS2", "ICD", 4e8f, -1, -0.5f},
        {3, 0, -2, "ILS1", "IAB", 3e8f, 1, 0.25f}, {4, 0, 2, "ILS2", "ICD", 4e8f, 1, -0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " NAV " << c.nav << " ILS " << c.ils);
        Show(c.mode, 2);
        // Selections are display members, not inputs, so they are set directly.
        display.NAVSelected = c.nav;
        display.ILSSelected = c.ils;
        Paint();
        // Read after the Paint, from the display the frame has updated.
        const nd::receiver r = nd::SelectedReceiver(display);
        ASSERT_NE(r.label, nullptr);
        EXPECT_EQ(*r.label, zvstring(c.label));
        EXPECT_EQ(*r.identifier, zvstring(c.identifier));
        EXPECT_EQ(r.frequency, c.frequency);
        EXPECT_EQ(r.to_from, c.to_from);
        EXPECT_EQ(r.glide_slope_deviation, c.glide_slope);
        // The fourth character of the label is the receiver number.
        const bool second = c.label[3] == '2';
        EXPECT_EQ(r.course_set, c.mode == 1 && second);
        // course_set comes only from NAV2 in mode 1 and tuned only from ILS2 outside it, since
        // only those two flags are set.
        EXPECT_EQ(r.tuned, c.mode != 1 && second);
    }
}

// ---- allocation

class nd_painter : public painter_fixture
{
};

TEST_F(nd_painter, FramesAfterTheFirstAllocateNothing)
{
    // A display of its own, not the fixture's, so only inputs added here exist.
    display_a320 display;
    display.RenderFunctionNumber = 4;
    const auto add = [&](const char* name, float64 value) {
        return &a320_display_test::AddConstantInput(display, name, value);
    };
    // Mode and heading flag are kept so their constants can change between combinations without
    // adding inputs again.
    graphics_animation_display_input* mode = add("Mode", 3);
    graphics_animation_display_input* heading_flag = add("HeadingRedFlag", 0);
    add("Range", 1);
    add("SelectedHeadingActive", 1);
    add("SelectedHeading", 3);
    add("MapRedFlag", 1);
    add("RangeChange", 1);
    // A text input is added with value 0 and then given its text constant.
    add("AutopilotActiveLateralMode", 0)->InputText.SetConstant(zvstring("HDG"));
    // Every compass mode plus 9 from outside the five, each with the heading flag off and on, goes
    // to the shared check named for frames after the first.
    for (int32 m : {3, 2, 4, 0, 1, 9})
        for (float64 flag : {0.0, 1.0})
        {
            SCOPED_TRACE(testing::Message() << "mode " << m << " flag " << flag);
            mode->Input.SetConstant(m);
            heading_flag->Input.SetConstant(flag);
            a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
        }
}
}  // namespace a320_nd_test
