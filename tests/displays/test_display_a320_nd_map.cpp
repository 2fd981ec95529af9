// The A320 navigation display on the recording painter: bearing pointers, the course pointer,
// the deviation scales, the moving map's layers and the route markers, the cross-track deviation
// and the data fields, and no allocation after the first frame with all of them shown.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "foundation/zvmemory.h"
#include "map_route_test_support.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace a320_nd_map_test
{
namespace nd = display_a320_nd;
// Show and the tests turn a compass angle h into the input value (90 - h) * kDeg. Heading 90 gives
// 0 and heading 0 gives 90 * kDeg, and every heading, course, radial and track input below is
// written this way.
constexpr float32 kDeg = nd::kRadiansPerDegree;
// Ring radius expected in mode 3; the layer test also checks that the moving map's radius in that
// mode equals kArcV exactly.
constexpr float32 kArcV = 431.36f;
// The radius for modes 0 to 2; it is exactly half of kArcV, and PLAN's map radius is checked as 2
// * kRoseV.
constexpr float32 kRoseV = 215.68f;
// Centre heights of the two frames; x is 337 in both, so every expected point is written as 337 +
// dx, centre y + dy.
constexpr float32 kArcY = 128.06f;
constexpr float32 kRoseY = 343.74f;
// A deviation of 1 puts the bar kS from the centre, and the VOR case with deviation -3 lands on
// the same offset, so deviation is held to plus or minus full scale.
constexpr float32 kS = 126.1728f;  // full-scale deviation in ROSE

// Widens each byte of a NUL-terminated string to one char16_t with no UTF-8 decoding, so a byte
// above 0x7F becomes the code point of the same value; the test strings use this for their one
// non-ASCII byte.
std::u16string U(const char* text)
{
    std::u16string result;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        result.push_back(char16_t(*c));
    return result;
}

// Exact float comparison of all four components, so a colour must be the very constant the display
// used, not one close to it.
bool SameColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}

// Absolute tolerance of 0.01, wide enough for float sums such as kRoseY - 0.5f * kRoseV done in
// another order, and for sin and cos rounding near zero.
bool Near(float32 a, float32 b) { return std::fabs(a - b) < 0.01f; }

bool HasValues(const display_op& op, std::initializer_list<float32> values)
{
    if (op.values.size() < values.size())
        return false;
    size_t i = 0;
    for (const float32 v : values)
        if (!Near(op.values[i++], v))
            return false;
    return true;
}

// Each test builds a fresh display, sets constant inputs by name, paints into a recorder and
// searches the recorded ops by name and leading values.
class nd_map_screen : public testing::Test
{
protected:
    // Every frame in these tests is painted with render function 4, set before any input is added.
    nd_map_screen() { display.RenderFunctionNumber = 4; }

    void Set(const char* name, float64 value) { a320_display_test::SetConstantInput(display, name, value); }
    void SetText(const char* name, const char* text) { a320_display_test::SetTextInput(display, name, text); }
    // Mode, range and heading in compass degrees (0 north, clockwise); the track along it.
    void Show(int32 mode, float64 range, float64 heading_degrees = 90)
    {
        Set("Mode", mode);
        Set("Range", range);
        // Heading and track get the same value, so the track always lies along the heading in
        // these tests.
        Set("Heading", (90 - heading_degrees) * kDeg);
        Set("Track", (90 - heading_degrees) * kDeg);
    }
    // The recorder is replaced before each paint, so ops never pile up across frames; pointers and
    // references from an earlier Paint, Find or FindText are invalid after the next one.
    const std::vector<display_op>& Paint()
    {
        recorder = map_recorder();
        display.PaintScreen(recorder);
        return recorder.ops;
    }
    std::vector<display_op> Named(const char* name) const { return recorder.Named(name); }
    // Returns the first matching text op in draw order; ExpectText picks among repeats by x.
    const display_op* FindText(const char* text) const
    {
        for (const display_op& op : recorder.ops)
            if (op.name == "Text" && op.text == U(text))
                return &op;
        return nullptr;
    }
    // The ops of one kind with the given leading values.
    int Count(const char* name, std::initializer_list<float32> values) const
    {
        int n = 0;
        for (const display_op& op : recorder.ops)
            n += op.name == name && HasValues(op, values);
        return n;
    }
    // The first op in draw order that matches; later tests compare these pointers to check which
    // op was drawn first.
    const display_op* Find(const char* name, std::initializer_list<float32> values) const
    {
        for (const display_op& op : recorder.ops)
            if (op.name == name && HasValues(op, values))
                return &op;
        return nullptr;
    }
    void ExpectText(const char* text, float32 x, float32 y, float32 size, int32 alignment,
                    const float32 (&colour)[4]) const
    {
        // The one at x when the text shows more than once.
        const display_op* op = FindText(text);
        // ASSERT in a void helper returns from the helper only; the calling test goes on with the
        // failure recorded.
        ASSERT_NE(op, nullptr) << text;
        // Each later match at x overwrites the earlier one, so the last one at x wins; if none is
        // at x, the first match stays and the failure message prints its position.
        for (const display_op& other : recorder.ops)
            if (other.name == "Text" && other.text == U(text) && Near(other.values[0], x))
                op = &other;
        EXPECT_TRUE(HasValues(*op, {x, y, size})) << text << " at " << op->values[0] << " " << op->values[1];
        EXPECT_EQ(op->alignment, alignment) << text;
        EXPECT_TRUE(SameColour(*op, colour)) << text;
    }

    // Owned by the fixture and rebuilt for each test, so inputs set in one test never reach
    // another.
    display_a320 display;
    map_recorder recorder;
};

// ---- bearing pointers

TEST_F(nd_map_screen, PointerOneBySelectorAndSignalBoxBySelectorAlone)
{
    // The rows bracket the thresholds. A selector of plus or minus 0.5 shows nothing, and 0.6
    // selects a source. VOR signal 0.4 hides the pointer while 0.6 shows it, and ADF signal 0.001
    // hides it while 0.0011 shows it. The label box depends on the selector alone.
    const struct
    {
        float64 selector, vor_signal, adf_signal;
        bool vor_pointer, adf_pointer;
        const char* box;
    } cases[] = {
        {0.5, 1, 1, false, false, nullptr},   {-0.5, 1, 1, false, false, nullptr},
        {0.6, 0.4, 1, false, false, "VOR1"},  {0.6, 0.6, 0, true, false, "VOR1"},
        {-0.6, 1, 0.001, false, false, "ADF1"}, {-0.6, 0, 0.0011, false, true, "ADF1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.selector << " " << c.vor_signal << " " << c.adf_signal);
        // Inputs set in earlier rows stay set; Show and the three Set calls overwrite all that the
        // rows vary.
        Show(2, 1);
        Set("ADFVOR1Switch", c.selector);
        Set("NAV1LocalizerSignalStrength", c.vor_signal);
        Set("ADF1SignalStrength", c.adf_signal);
        // Both stations dead ahead: the pointer frame is unturned.
        Set("NAV1Radial", 0);
        Set("ADF1Bearing", 0);
        Paint();
        // ROSE: u = 0.5 V; the shaft toward the station ends at the head.
        const float32 u = 0.5f * kRoseV;
        const float32 tail = kRoseY - u;
        // The VOR shaft stops 19.4112 + 23.94048 short of the ring top at kRoseY - kRoseV, while
        // the ADF shaft below runs all the way to the ring.
        const display_op* vor = Find("Line", {337, tail, 337, kRoseY + 19.4112f - kRoseV + 23.94048f, 3});
        const display_op* adf = Find("Line", {337, kRoseY - kRoseV, 337, tail, 3});
        EXPECT_EQ(vor != nullptr, c.vor_pointer);
        EXPECT_EQ(adf != nullptr, c.adf_pointer);
        EXPECT_TRUE(!vor || SameColour(*vor, a320_white));
        EXPECT_TRUE(!adf || SameColour(*adf, a320_green));
        EXPECT_EQ(Count("FillRect", {0, 0, 120, 120}), c.box ? 1 : 0);
        // The first letter of the expected label tells which of the two texts must appear.
        EXPECT_EQ(FindText("VOR1") != nullptr, c.box && c.box[0] == 'V');
        EXPECT_EQ(FindText("ADF1") != nullptr, c.box && c.box[0] == 'A');
    }
}

TEST_F(nd_map_screen, PointersTurnToTheBearingAndLeavePlan)
{
    // Heading north, station east: the pointer turns a quarter right, its head toward -y turning
    // toward +x... the head points at the station.
    Show(3, 1, 0);
    Set("ADFVOR1Switch", 1);
    Set("NAV1LocalizerSignalStrength", 1);
    Set("NAV1Radial", 0);  // east
    Paint();
    // Rotation by -pi/2: (0, -V) goes to (-V, 0)... the station end sits on the ring.
    const float32 angle = 0 - zvmath::kPi32 / 2;
    // With angle -pi/2, sin is -1 and cos is within float error of 0, so the expected end is (337
    // - kArcV, kArcY); Near absorbs the cos residue times kArcV.
    const float32 x = -std::sin(angle) * -kArcV;
    const float32 y = std::cos(angle) * -kArcV;
    const display_op* ring_end = nullptr;
    // Only the end point and width are checked, so any width-3 line ending there matches,
    // whichever end is its start.
    for (const display_op& op : Named("Line"))
        if (op.values.size() == 5 && Near(op.values[2], 337 + x) && Near(op.values[3], kArcY + y) &&
            op.values[4] == 3)
            ring_end = &op;
    EXPECT_NE(ring_end, nullptr);

    // In mode 4 no line of any kind may have width 3, which removes the pointer shafts along with
    // anything else drawn at that width.
    Set("Mode", 4);
    Paint();
    for (const display_op& op : Named("Line"))
        EXPECT_NE(op.values.back(), 3.0f);
}

TEST_F(nd_map_screen, PointerTwoDoubleLinedVorAndAdf)
{
    // a is about 11.207, the sideways offset of the double lines from the centre line; L is how
    // far the rear part stops short of the ring bottom.
    const float32 a = 19.4112f * 0.57735026f;
    const float32 L = 53.48864f;
    Show(2, 1);
    Set("NAV2Radial", 0);
    Set("ADF2Bearing", 0);
    Set("NAV2LocalizerSignalStrength", 1);
    Set("ADF2SignalStrength", 1);
    Set("ADFVOR2Switch", 1);
    Paint();
    // Pointer two is drawn as polylines of width 3, the last value, whereas pointer one uses
    // lines.
    const auto pointer_lines = [this] {
        std::vector<display_op> found;
        for (const display_op& op : Named("Polyline"))
            if (op.values.back() == 3)
                found.push_back(op);
        return found;
    };
    std::vector<display_op> lines = pointer_lines();
    ASSERT_EQ(lines.size(), 2u);
    // 15 values are 7 points plus the width: the VOR front half with its head. Both halves sit a /
    // 2 to the right of the centre line.
    EXPECT_EQ(lines[0].values.size(), 15u);
    EXPECT_TRUE(HasValues(lines[0], {337 + a / 2, kRoseY - 0.5f * kRoseV}));
    EXPECT_TRUE(HasValues(lines[1], {337 + a / 2, kRoseY + 0.5f * kRoseV, 337 + a / 2, kRoseY + kRoseV - L}));
    EXPECT_TRUE(SameColour(lines[0], a320_white));
    EXPECT_NE(FindText("VOR2"), nullptr);

    // Turning the selector to -1 swaps VOR2 for ADF2 while both signals stay set.
    Set("ADFVOR2Switch", -1);
    Paint();
    lines = pointer_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].values.size(), 11u);
    EXPECT_TRUE(HasValues(lines[1], {337 + a, kRoseY + 0.5f * kRoseV, 337 + a, kRoseY + kRoseV - L, 337,
                                     kRoseY + kRoseV - L - 0.3f * 19.4112f}));
    EXPECT_TRUE(SameColour(lines[1], a320_green));
    EXPECT_NE(FindText("ADF2"), nullptr);
    EXPECT_EQ(Count("FillRect", {554, 0, 120, 120}), 1);
}

// ---- course pointer and deviation scales

TEST_F(nd_map_screen, CoursePointerOutlinedThenMagentaInArcAndRoseNav)
{
    // Only modes 2 and 3 draw the course pointer; modes 0 and 1 have their own arrows and mode 4
    // none.
    for (const int32 mode : {0, 1, 2, 3, 4})
    {
        Show(mode, 1);
        Set("ILS1CourseSet", 1);
        Set("ILS1Course", 0);  // along the heading
        Paint();
        const float32 V = mode == 3 ? kArcV : kRoseV;
        const float32 cy = mode == 3 ? kArcY : kRoseY;
        // The same line is drawn twice: width 5 in the background colour as an outline, then width
        // 3 in magenta on top.
        const display_op* outline = Find("Line", {337, cy + V, 337, cy + V + 38, 5});
        const display_op* pointer = Find("Line", {337, cy + V, 337, cy + V + 38, 3});
        const bool shown = mode == 2 || mode == 3;
        ASSERT_EQ(outline != nullptr, shown) << mode;
        ASSERT_EQ(pointer != nullptr, shown) << mode;
        if (shown)
        {
            // Both pointers point into recorder.ops, so address order is draw order: the outline
            // must come first or it would cover the magenta line.
            EXPECT_LT(outline, pointer);
            EXPECT_TRUE(SameColour(*outline, a320_background));
            EXPECT_TRUE(SameColour(*pointer, a320_magenta));
        }
    }
    Show(3, 1);
    // The heading flag removes the pointer at every width, since Count checks only the four
    // coordinates.
    Set("HeadingRedFlag", 1);
    Paint();
    EXPECT_EQ(Count("Line", {337, kArcY + kArcV, 337, kArcY + kArcV + 38}), 0);
}

TEST_F(nd_map_screen, RoseVorScaleCourseArrowDeviationAndToFrom)
{
    Show(1, 1);
    Paint();
    // No course: the scale alone, turned by pi.
    for (const float32 x : {kS, 0.5f * kS, -kS, -0.5f * kS})
        EXPECT_EQ(Count("Circle", {337 - x, kRoseY, 4.5f, 2}), 1) << x;
    // Without NAV1CourseSet no course arrow is drawn, only the dots.
    EXPECT_EQ(Count("Line", {337, kRoseY - 215.68f, 337, kRoseY - 64.704f}), 0);

    Set("NAV1CourseSet", 1);
    Set("NAV1Course", 0);  // along the heading: the frame is turned by pi
    const struct
    {
        float64 deviation, to_from;
        float32 x;  // bar on the canvas, from the centre
    } cases[] = {{0.5, 1, -0.5f * kS}, {-3, -1, kS}, {0, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deviation);
        Set("NAV1LocalizerDeviation", c.deviation);
        Set("NAV1ToFrom", c.to_from);
        Paint();
        const display_op* arrow = Find("Line", {337, kRoseY - 215.68f, 337, kRoseY - 64.704f, 4});
        ASSERT_NE(arrow, nullptr);
        EXPECT_TRUE(SameColour(*arrow, a320_cyan));
        // The bar spans plus or minus 64.704 about the centre and is drawn from the +y end to the
        // -y end.
        const display_op* bar = Find("Line", {337 + c.x, kRoseY + 64.704f, 337 + c.x, kRoseY - 64.704f, 4});
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(SameColour(*bar, a320_cyan));
        // TO: the mark at the bar's -y end, turned to the top of the screen.
        EXPECT_EQ(Count("Line", {337 + c.x, kRoseY + 64.704f, 337 + c.x - 12, kRoseY + 52.704f}), c.to_from > 0);
        EXPECT_EQ(Count("Line", {337 + c.x, kRoseY - 64.704f, 337 + c.x - 12, kRoseY - 52.704f}), c.to_from < 0);
    }
    EXPECT_EQ(FindText("ILS1"), nullptr);
}

TEST_F(nd_map_screen, RoseIlsGlideSlopeIndexAndHalfDiamondsPastFullScale)
{
    // The glide slope scale stands 305 right of the centre.
    const float32 gx = 337 + 305;
    const struct
    {
        float64 deviation;
        float32 y;  // canvas offset of the diamond, or the half diamond's end
        bool half;
    } cases[] = {{0, 0, false}, {0.99, -158.4f, false}, {1, -160, true}, {-1, 160, true}, {-2.5, 160, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deviation);
        Show(0, 1);
        Set("ILS1GlideSlopeSignalStrength", 1);
        Set("ILS1GlideSlopeDeviation", c.deviation);
        Paint();
        // The upright scale and its centre mark.
        for (const float32 y : {-160.0f, -80.0f, 80.0f, 160.0f})
            EXPECT_EQ(Count("Circle", {gx, kRoseY + y, 4.5f, 2}), 1);
        const display_op* mark = Find("Line", {gx - 18, kRoseY, gx + 23, kRoseY, 6});
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(SameColour(*mark, a320_yellow_2));
        // The polygon is matched by its first vertex, 16 below its centre; the half diamond runs
        // from 11 left of the scale toward the side it overflows.
        const display_op* diamond = Find("Polygon", {gx, kRoseY + c.y + 16});
        const display_op* half = Find("Polyline", {gx - 11, kRoseY + c.y, gx, kRoseY + c.y + (c.y > 0 ? 16 : -16)});
        EXPECT_EQ(diamond != nullptr, !c.half);
        EXPECT_EQ(half != nullptr, c.half);
        EXPECT_TRUE(!half || SameColour(*half, a320_magenta));
    }
    // With no glide slope signal no magenta polygon is left anywhere on the screen.
    Set("ILS1GlideSlopeSignalStrength", 0);
    Paint();
    for (const display_op& op : Named("Polygon"))
        EXPECT_FALSE(SameColour(op, a320_magenta));
}

TEST_F(nd_map_screen, RoseIlsMagentaArrowAndBarWithSignalOnly)
{
    Show(0, 1);
    Set("ILS1CourseSet", 1);
    Set("ILS1Course", 0);
    Set("ILS1LocalizerDeviation", 0.5);
    // Course set and no signal: the arrow is drawn in ILS magenta but the deviation bar is not.
    Paint();
    const display_op* arrow = Find("Line", {337, kRoseY - 215.68f, 337, kRoseY - 64.704f, 4});
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(SameColour(*arrow, a320_magenta));
    EXPECT_EQ(Count("Line", {337 - 0.5f * kS, kRoseY + 64.704f}), 0);
    // Any signal above 0.1 is enough for the bar; 0.5 deviation maps to -0.5 kS as in VOR mode.
    Set("ILS1LocalizerSignalStrength", 0.1);
    Paint();
    const display_op* bar = Find("Line", {337 - 0.5f * kS, kRoseY + 64.704f, 337 - 0.5f * kS, kRoseY - 64.704f, 4});
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(SameColour(*bar, a320_magenta));
}

// ---- cross-track deviation

TEST_F(nd_map_screen, CrossTrackDecimalsByLateralModeAndSide)
{
    // About 1852 metres per mile; the input is in metres and the text is in miles.
    const float32 metres_per_mile = 1 / 5.3996e-4f;
    // LOC shows two decimals for 0.05 while NAV hides it; 0.26 reads "0.3" in both modes, BC_CAPT
    // hides 0.005, and an empty mode shows 1.24 as "1.2". The side letter comes from the sign.
    const struct
    {
        float64 miles;
        const char* mode;
        const char* text;  // nullptr: none
    } cases[] = {{0.05, "LOC", "0.05R"},  {-0.05, "LOC", "0.05L"}, {0.05, "NAV", nullptr},
                 {0.26, "NAV", "0.3R"},  {0.26, "LOC", "0.3R"},   {0.005, "BC_CAPT", nullptr},
                 {1.24, "", "1.2R"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.miles << " " << c.mode);
        Show(3, 1);
        SetText("AutopilotActiveLateralMode", c.mode);
        // Positive deviation reads "L": the sign is turned here so that the table reads as the screen.
        Set("RouteLateralDeviation", -c.miles * metres_per_mile);
        Paint();
        // Identified as green text on the ring's centre line; an ASSERT failure here ends the
        // test, since it sits in the test body.
        int shown = 0;
        for (const display_op& op : Named("Text"))
            if (SameColour(op, a320_green) && Near(op.values[1], kArcY))
            {
                ++shown;
                ASSERT_NE(c.text, nullptr);
                EXPECT_EQ(op.text, U(c.text));
                const bool left = c.miles < 0;
                // Left values stand 45 left of centre with alignment 34, right values 45 right
                // with alignment 32.
                EXPECT_TRUE(Near(op.values[0], left ? 337 - 45 : 337 + 45));
                EXPECT_EQ(op.alignment, left ? 34 : 32);
            }
        EXPECT_EQ(shown, c.text ? 1 : 0);
    }
    // 5000 m is about 2.7 miles to the left, yet mode 4 shows no cross-track value.
    Show(4, 1);
    Set("RouteLateralDeviation", 5000);
    Paint();
    EXPECT_EQ(FindText("2.7L"), nullptr);
}

// ---- data fields

TEST_F(nd_map_screen, SpeedsAndWind)
{
    Show(3, 1);
    // Speeds are input in metres per second: ground speed 236 times 1.9438444 is about 458.7 and
    // shows "459".
    Set("GroundSpeed", 236);
    Set("WindSpeed", 1.9438444);
    Set("TrueAirspeed", 44 / 1.9438444);
    Paint();
    ExpectText("GS", 5, 641.2f, 23.2f, 0, a320_white);
    ExpectText("TAS", 95, 641.2f, 23.2f, 0, a320_white);
    ExpectText("459", 85, 639.2f, 29, 2, a320_green);
    ExpectText("---", 185, 639.2f, 29, 2, a320_green);
    const display_op* dashes = nullptr;
    const std::vector<display_op> texts = Named("Text");
    // Two "---" texts are drawn, for TAS at 185 and wind direction at 50, so this picks the one at
    // 50.
    for (const display_op& op : texts)
        if (op.text == U("---") && Near(op.values[0], 50))
            dashes = &op;
    ASSERT_NE(dashes, nullptr);
    EXPECT_TRUE(HasValues(*dashes, {50, 609.2f, 29}));
    ExpectText("--", 65, 609.2f, 29, 0, a320_green);
    ExpectText("/", 55, 609.2f, 29, 0, a320_white);
    EXPECT_EQ(Count("Line", {50 - 16, 579.925f}), 0);

    Set("TrueAirspeed", 45 / 1.9438444);
    // 10.29 m/s is about 20 knots; a wind heading of 0 is compass 90 and reads "270", the
    // direction the wind comes from.
    Set("WindSpeed", 10.29);
    Set("WindHeading", 0);
    Paint();
    ExpectText("45", 185, 639.2f, 29, 2, a320_green);
    ExpectText("270", 50, 609.2f, 29, 2, a320_green);
    ExpectText("20", 65, 609.2f, 29, 0, a320_green);
    // Blowing east with the heading east: turned a quarter, the tip up.
    const display_op* arrow = Find("Line", {50, 579.925f - 16, 50, 579.925f + 24, 2});
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(SameColour(*arrow, a320_green));

    // The two flags remove the speed and wind values but leave the static "/" label.
    Set("MapRedFlag", 1);
    Set("IndicatedAirspeedRedFlag", 1);
    Paint();
    EXPECT_EQ(FindText("459"), nullptr);
    EXPECT_EQ(FindText("45"), nullptr);
    EXPECT_EQ(FindText("270"), nullptr);
    ExpectText("/", 55, 609.2f, 29, 0, a320_white);
}

TEST_F(nd_map_screen, ChronometerMinutesSecondsOrHoursMinutes)
{
    // 3599 s shows minutes and seconds, "59'59''"; 3600 s switches to hours and minutes, "01H00'",
    // with the first mark at 41 instead of 45; 61.4 s drops the fraction to "01'01''".
    const struct
    {
        float64 seconds;
        const char* texts[4];
        float32 second_mark_x;
    } cases[] = {{3599, {"59", "'", "59", "''"}, 45}, {3600, {"01", "H", "00", "'"}, 41},
                 {61.4, {"01", "'", "01", "''"}, 45}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        Show(3, 1);
        Set("StopwatchTime", c.seconds);
        Paint();
        const display_op* box = Find("FillRect", {5, 100, 100, 31.9f});
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(SameColour(*box, a320_box_grey));
        std::vector<const display_op*> texts;
        // The four chronometer texts are taken in draw order from the band y 100 to 108.5, left of
        // x 100.
        for (const display_op& op : recorder.ops)
            if (op.name == "Text" && op.values[1] >= 100 && op.values[1] <= 108.5f && op.values[0] < 100)
                texts.push_back(&op);
        ASSERT_EQ(texts.size(), 4u);
        // Digits at 11 and 60 use size 29 at y 100; marks at the given x and 90 use size 23.2 at y
        // 108.5.
        const float32 xs[4] = {11, c.second_mark_x, 60, 90};
        const float32 ys[4] = {100, 108.5f, 100, 108.5f};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(texts[size_t(i)]->text, U(c.texts[i])) << i;
            EXPECT_TRUE(HasValues(*texts[size_t(i)], {xs[i], ys[i], i % 2 ? 23.2f : 29}));
            EXPECT_TRUE(SameColour(*texts[size_t(i)], a320_green));
        }
    }
    // A zero time removes the chronometer box and its texts.
    Set("StopwatchTime", 0);
    Paint();
    EXPECT_EQ(Count("FillRect", {5, 100, 100, 31.9f}), 0);
}

TEST_F(nd_map_screen, NextWaypointTrackDistanceAndArrival)
{
    // Tracks round to whole degrees with three digits: 359.6 gives "360", 0 gives "000". Distances
    // of 1000 m and 18500 m (0.54 and 9.99 miles) show one decimal; 36950 m and 37000 m (19.95 and
    // 19.98 miles) show "20".
    const struct
    {
        float64 track_degrees, distance;
        const char* track;
        const char* miles;
    } cases[] = {{360, 18500, "360", "10.0"}, {0, 37000, "000", "20"}, {359.6, 1000, "360", "0.5"},
                 {45, 36950, "045", "20"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.track_degrees);
        Show(3, 1);
        SetText("NextWaypointIdentifier", "WPT02");
        Set("NextWaypointTrack", (90 - c.track_degrees) * kDeg);
        Set("NextWaypointDistance", c.distance);
        // ETA minutes 5.9 give "05", so the minutes are cut, not rounded.
        Set("NextWaypointETAHours", 9);
        Set("NextWaypointETAMinutes", 5.9);
        Paint();
        ExpectText("WPT02", 598, 639.2f, 29, 2, a320_white);
        ExpectText(c.track, 648, 639.2f, 29, 2, a320_green);
        ExpectText("\xB0", 648, 639.2f, 29, 0, a320_bright_cyan);
        ExpectText(c.miles, 620, 609.2f, 29, 2, a320_green);
        ExpectText("NM", 658, 611.2f, 23.2f, 2, a320_bright_cyan);
        ExpectText("09:05", 658, 579.2f, 29, 2, a320_green);
    }
    // Each flag is cleared after its check so only one hides the fields at a time.
    for (const char* hide : {"MapRedFlag", "ModeChange"})
    {
        Set(hide, 1);
        Paint();
        EXPECT_EQ(FindText("WPT02"), nullptr) << hide;
        Set(hide, 0);
    }
    // Mode 1 shows its receiver fields in place of the waypoint fields.
    Show(1, 1);
    Paint();
    EXPECT_EQ(FindText("WPT02"), nullptr);
}

TEST_F(nd_map_screen, RoseVorReceiverFrequencyCourseAndManualMark)
{
    Show(1, 1);
    Set("NAV1Tuned", 1);
    Set("NAV1Frequency", 114.3e6);
    SetText("NAV1Identifier", "MID");
    Set("NAV1CourseSet", 1);
    Set("NAV1Course", (90 - 360) * kDeg);
    // Unlike the waypoint fields, these receiver fields stay while ModeChange is set.
    Set("ModeChange", 1);
    Paint();
    ExpectText("VOR1", 570, 639.2f, 29, 2, a320_white);
    ExpectText("114.30", 658, 639.2f, 29, 2, a320_white);
    ExpectText("MID", 658, 579.2f, 29, 2, a320_white);
    ExpectText("CRS", 610, 609.2f, 29, 2, a320_white);
    ExpectText("360", 658, 609.2f, 29, 2, a320_bright_cyan);
    ExpectText("\xB0", 658, 609.2f, 29, 0, a320_bright_cyan);
    // No manual-tuning mark while NAV1ManuallyTuned is unset.
    EXPECT_EQ(FindText("M"), nullptr);

    // Untuned with the manual flag: the frequency turns to dashes and the mark "M" appears, and
    // the course turns to dashes once CourseSet is cleared.
    Set("NAV1Tuned", 0);
    Set("NAV1ManuallyTuned", 1);
    Set("NAV1CourseSet", 0);
    Paint();
    ExpectText("---.--", 658, 639.2f, 29, 2, a320_white);
    ExpectText("---", 658, 609.2f, 29, 2, a320_bright_cyan);
    ExpectText("M", 580, 581.2f, 23.2f, 2, a320_white);
    // The underline under the mark.
    EXPECT_FALSE(Named("Line").empty());

    Show(0, 1);
    Set("ILS1CourseSet", 1);
    // An input of 90 * kDeg is compass 0, shown as "000" in ILS magenta.
    Set("ILS1Course", 90 * kDeg);
    Paint();
    ExpectText("ILS1", 570, 639.2f, 29, 2, a320_white);
    ExpectText("000", 658, 609.2f, 29, 2, a320_magenta);
}

TEST_F(nd_map_screen, BottomBoxesStationDistanceAndManualMarks)
{
    Show(3, 1);
    Set("ADFVOR1Switch", 1);
    Set("NAV1Frequency", 113.1e6);
    Set("NAV1ManuallyTuned", 1);
    Set("NAV1DMESignalStrength", 1);
    // 40000 m is about 21.6 miles, shown rounded as "22" under the VOR1 box.
    Set("NAV1DMEDistance", 40000);
    Set("ADFVOR2Switch", -1);
    // ADF2 has a frequency but no ADF2Tuned yet.
    Set("ADF2Frequency", 385e3);
    Paint();
    ExpectText("VOR1", 40, 65, 29, 0, a320_white);
    ExpectText("113.10", 40, 35, 29, 0, a320_white);
    ExpectText("M", 130, 37, 23.2f, 2, a320_white);
    ExpectText("22", 75, 5, 29, 2, a320_green);
    ExpectText("NM", 80, 7, 23.2f, 0, a320_bright_cyan);
    ExpectText("ADF2", 634, 65, 29, 2, a320_green);
    // An untuned ADF shows no station.
    EXPECT_EQ(FindText("385.0"), nullptr);
    // Without a tuned station a short width-2 line is drawn in the ADF2 box.
    EXPECT_EQ(Count("Line", {654, 75, 654, 85, 2}), 1);

    Set("ADF2Tuned", 1);
    Set("ADF2ManuallyTuned", 1);
    // A DME signal of 1e-4 is treated as no signal, and the distance reads "--.-".
    Set("NAV1DMESignalStrength", 1e-4);
    Paint();
    ExpectText("385.0", 634, 35, 29, 2, a320_green);
    ExpectText("--.-", 75, 5, 29, 2, a320_green);
    // Tuned manually, ADF2 gets its own "M" at 544; only that one may sit there.
    int marks = 0;
    for (const display_op& op : Named("Text"))
        if (op.text == U("M") && HasValues(op, {544, 37, 23.2f}))
            ++marks;
    EXPECT_EQ(marks, 1);
    // A set identifier replaces the frequency in the same place.
    SetText("ADF2Identifier", "AN");
    Paint();
    ExpectText("AN", 634, 35, 29, 2, a320_green);
}

TEST_F(nd_map_screen, ApproachIdentifierAndMessageBoxes)
{
    Show(3, 1);
    SetText("RouteApproachIdentifier", "ILS07");
    Set("TCASTrafficAdvisoryOnly", 1);
    Set("GPSPrimary", 1);
    Paint();
    ExpectText("ILS07", 287, 639.2f, 31.9f, 0, a320_green);
    // The message boxes are b high and stacked b apart: 61.625 - 36.975 equals 24.65.
    const float32 b = 24.65f;
    for (const auto& [text, y] : {std::pair{"TA ONLY", 61.625f}, std::pair{"GPS PRIMARY", 36.975f}})
    {
        ExpectText(text, 337, y, 29, 0x11, a320_white);
        // Each box is first filled with the background and then framed in white at width 1,
        // centred on x 337 and on its text.
        const display_op* fill = Find("FillRect", {337 - 179.284f, y - b / 2, 358.568f, b});
        ASSERT_NE(fill, nullptr) << text;
        EXPECT_TRUE(SameColour(*fill, a320_background));
        const display_op* frame = Find("Rect", {337 - 179.284f, y - b / 2, 358.568f, b, 1});
        ASSERT_NE(frame, nullptr) << text;
        EXPECT_TRUE(SameColour(*frame, a320_white));
    }
    // Each change flag hides both messages; it is cleared afterwards so the next one is tested
    // alone.
    for (const char* change : {"ModeChange", "RangeChange"})
    {
        Set(change, 1);
        Paint();
        EXPECT_EQ(FindText("TA ONLY"), nullptr) << change;
        EXPECT_EQ(FindText("GPS PRIMARY"), nullptr) << change;
        Set(change, 0);
    }
    // The map flag also removes the approach identifier.
    Set("MapRedFlag", 1);
    Paint();
    EXPECT_EQ(FindText("ILS07"), nullptr);
}

// ---- moving map and route markers

// A navigation object with the aircraft at the route centre, one VOR, one NDB, one airport, one
// waypoint and a three-leg route ahead of it to the east.
class nd_map_with_navigation : public nd_map_screen
{
protected:
    // The map navigation object is owned by this fixture, while display only holds a raw pointer
    // to it.
    nd_map_with_navigation() : navigation(MapNavigationAt(kRouteCentre))
    {
        // RouteAt positions come from the route support helpers; the frequencies match the ones
        // the layer test sets on ADF1 and NAV2.
        AddRecord(navigation->GetVORs(), "VVV", RouteAt(3, 4)).Frequency = 113.1e6;
        AddRecord(navigation->GetNDBs(), "NN", RouteAt(-3, 2)).Frequency = 385e3;
        AddRecord(navigation->GetAirports(), "AAAA", RouteAt(4, -3));
        AddRecord(navigation->GetWaypoints(), "WPT", RouteAt(2, -4));
        // Three legs, each with a matching line segment. ONE has a maximum altitude and TWO a
        // minimum, so the constraint layers have something to draw; Activate selects a leg by
        // index.
        route_builder build(navigation->GetRoute());
        build.AddLeg("ONE", RouteAt(5, 0)).MaxAltitude = 3048;
        build.AddLeg("TWO", RouteAt(10, 2)).MinAltitude = 1524;
        build.AddLeg("RWY09", RouteAt(15, 2));
        build.Segments();
        build.Line(RouteAt(0, 0), RouteAt(5, 0), 0);
        build.Line(RouteAt(5, 0), RouteAt(10, 2), 1);
        build.Line(RouteAt(10, 2), RouteAt(15, 2), 2);
        build.Activate(1);
        build.route.PlannedCruiseAltitude = 10668;
        display.moving_map.navigation = navigation.get();
        // Distinct colours let the layer test tell the route and airport drawings apart by colour
        // alone.
        SetDistinctColours(display.moving_map);
    }
    // navigation, a member of this derived fixture, is destroyed before the base class's display,
    // so the pointer is cleared first to keep display from holding a dangling pointer.
    ~nd_map_with_navigation() override { display.moving_map.navigation = nullptr; }

    // The ops between the map's push and its pop; empty without the push.
    std::vector<display_op> MapOps() const
    {
        // depth -1 means the first Push has not yet been seen; ops before it and the Push itself
        // are not collected.
        std::vector<display_op> ops;
        int depth = -1;
        for (const display_op& op : recorder.ops)
        {
            if (depth < 0)
            {
                if (op.name == "Push")
                    depth = 0;
                continue;
            }
            // Any op whose name begins with "Push" opens a nested level, so nested push and pop
            // ops are copied while the Pop matching the first Push ends the collection without
            // being copied.
            if (op.name.rfind("Push", 0) == 0)
                ++depth;
            else if (op.name == "Pop" && depth-- == 0)
                break;
            ops.push_back(op);
        }
        return ops;
    }
    // The layers as the screen should call them, on their own recorder translated to the centre.
    std::vector<display_op> ExpectedLayers(float32 cx, float32 cy, bool cstr, bool arpt, bool wpt, bool ndb, bool vord,
                                           float32 level, float32 altitude, float32 adf1, float32 nav2)
    {
        // The layers are drawn with the map state that the last Paint left in display.moving_map,
        // so this must be called after Paint.
        map_recorder expected;
        expected.PushTranslate(cx, cy);
        // The ops recorded by PushTranslate are cut off so the result lines up with MapOps, which
        // leaves out the opening push.
        const size_t first = expected.ops.size();
        display_moving_map& map = display.moving_map;
        // The call order here is the order the screen must keep; a reordering in either place
        // fails ExpectSameOps.
        if (cstr)
            map.DrawConstraintCircles(expected);
        map.DrawRouteLegs(expected);
        if (arpt)
            map.DrawAirportsWithRoute(expected);
        if (wpt)
            map.DrawWaypointsCentred(expected);
        map.DrawRouteWaypointsWithConstraints(expected, cstr, level, altitude);
        map.DrawNDBsTuned(expected, ndb, adf1, 0);
        map.DrawVORsTuned(expected, vord, 0, nav2);
        map.DrawDestinationRunwayDefault(expected);
        return std::vector<display_op>(expected.ops.begin() + long(first), expected.ops.end());
    }
    // Exact comparison of names, values, text and colour for each op, after the counts match.
    static void ExpectSameOps(const std::vector<display_op>& got, const std::vector<display_op>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].name, want[i].name) << i;
            EXPECT_EQ(got[i].values, want[i].values) << i << " " << got[i].name;
            EXPECT_EQ(got[i].text, want[i].text) << i;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(got[i].colour[k], want[i].colour[k]) << i << " " << got[i].name;
        }
    }

    // Built before the constructor body runs, so the records and route can be added to it there.
    map_navigation_ptr navigation;
};

TEST_F(nd_map_with_navigation, LayersInOrderWithTheirSwitchesAndFrequencies)
{
    // All layers on, all off, and a mix, so each switch is seen both on and off with the others
    // differing.
    const struct
    {
        bool cstr, arpt, wpt, ndb, vord;
    } cases[] = {{true, true, true, true, true}, {false, false, false, false, false}, {true, false, true, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cstr << c.arpt << c.wpt << c.ndb << c.vord);
        // Range 0 in mode 3 selects nd::Geometry(3, 0), whose map scale is checked below.
        Show(3, 0);
        Set("Declination", 0.1);
        Set("CSTRSwitch", c.cstr);
        Set("ARPTSwitch", c.arpt);
        Set("WPTSwitch", c.wpt);
        Set("NDBSwitch", c.ndb);
        Set("VORDSwitch", c.vord);
        Set("RouteTransitionAltitude", 1524);
        Set("RouteTransitionLevel", 1829);
        Set("ADF1Frequency", 385e3);
        Set("NAV2Frequency", 113.1e6);
        Paint();
        const std::vector<display_op> got = MapOps();
        ASSERT_FALSE(got.empty());
        // The heading input is 0 for compass 90, so the map heading is the declination of 0.1 plus
        // that 0, compared at float precision.
        EXPECT_NEAR(display.moving_map.heading, float64(0.1f) + float64(0.0f), 1e-6);
        EXPECT_EQ(display.moving_map.radius, float64(kArcV));
        EXPECT_EQ(display.moving_map.scale, nd::Geometry(3, 0).map_scale);
        EXPECT_EQ(display.moving_map.symbol_size, 26.1f);
        // Level 1829 and altitude 1524 pass through from the route transition inputs, and the ADF1
        // and NAV2 frequencies go to the NDB and VOR layers.
        const std::vector<display_op> want =
            ExpectedLayers(337, kArcY, c.cstr, c.arpt, c.wpt, c.ndb, c.vord, 1829, 1524, 385e3, 113.1e6);
        ExpectSameOps(got, want);
        // The layers draw something of every kind asked for.
        bool route = false, airport = false;
        for (const display_op& op : got)
        {
            // The route always draws active-leg colour, while airport colour appears only with
            // ARPTSwitch on.
            route = route || SameColour(op, display.moving_map.colours[display_moving_map::kColourActiveLeg]);
            airport = airport || SameColour(op, display.moving_map.colours[display_moving_map::kColourAirport]);
        }
        EXPECT_TRUE(route);
        EXPECT_EQ(airport, c.arpt);
    }
}

TEST_F(nd_map_with_navigation, NoLayersInRoseIlsVorChangeMessagesOrMapFlag)
{
    const struct
    {
        int32 mode;
        const char* flag;
    } cases[] = {{0, nullptr}, {1, nullptr}, {3, "ModeChange"}, {2, "RangeChange"}, {4, "MapRedFlag"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Modes 0 and 1 draw no map, and in modes 3, 2 and 4 the flag in that row removes it.
        Show(c.mode, 1);
        Set("RouteFL100In", 1000);
        if (c.flag)
            Set(c.flag, 1);
        Paint();
        EXPECT_TRUE(Named("Push").empty());
        EXPECT_TRUE(Named("TextureRect").empty());
        // An empty value list matches every circle, so this only checks that the count and the
        // named list agree.
        EXPECT_EQ(Count("Circle", {}), int(Named("Circle").size()));
        // No circle of radius 7, the FL100 marker size in the later test, although RouteFL100In is
        // set.
        for (const display_op& op : Named("Circle"))
            EXPECT_NE(op.values[2], 7.0f);
        if (c.flag)
            Set(c.flag, 0);
    }
    // PLAN centres on the waypoint that the scroll names.
    Show(4, 1);
    Set("FlightPlanScroll", 1);
    Paint();
    EXPECT_FALSE(Named("Push").empty());
    // In PLAN the map radius is twice the ROSE radius and the heading is a quarter turn.
    EXPECT_EQ(display.moving_map.radius, float64(2 * kRoseV));
    EXPECT_NEAR(display.moving_map.heading, zvmath::kPi / 2, 1e-6);
}

TEST_F(nd_map_with_navigation, MarkerAtTheRadiusIsLeftOutJustInsideDrawn)
{
    Show(3, 0);
    SetText("AutopilotActiveLateralMode", "HDG");
    // The same scale the display uses at range 0 in mode 3, taken from the shared geometry.
    const float32 scale = float32(nd::Geometry(3, 0).map_scale);
    // The smallest distance that reaches the radius, and the one just below it.
    float32 at = kArcV / scale;
    while (at * scale < kArcV)
        at = std::nextafter(at, 1e9f);
    while (std::nextafter(at, 0.0f) * scale >= kArcV)
        at = std::nextafter(at, 0.0f);
    // The float just under at scales to under kArcV and must be drawn; at itself must be left out,
    // so the test is strict.
    const float32 below = std::nextafter(at, 0.0f);
    for (const auto& [distance, drawn] : {std::pair{at, false}, std::pair{below, true}})
    {
        SCOPED_TRACE(distance);
        Set("RouteTopOfClimbIn", distance);
        Paint();
        // On the track, straight ahead: the tip at the radius.
        const display_op* marker = Find("Polyline", {337 - 40, kArcY + distance * scale - 15});
        EXPECT_EQ(marker != nullptr, drawn);
    }
    // Top of climb and end of descent need more than 500 m.
    Set("RouteTopOfClimbIn", 500);
    // 500 m is not enough for top of climb, while 501 m is enough for end of descent.
    Set("RouteEndOfDescentIn", 501);
    Paint();
    EXPECT_EQ(Count("Polyline", {337 - 40, kArcY + 500 * scale - 15}), 0);
    EXPECT_EQ(Count("Polyline", {337 - 40, kArcY + 501 * scale + 15}), 1);
}

TEST_F(nd_map_with_navigation, MarkersStandOnTheRouteWithTheirSymbolsAndColours)
{
    Show(3, 0);
    SetText("AutopilotActiveLateralMode", "NAV");
    Set("CSTRSwitch", 1);
    // Every marker input gets the same distance, so all symbols stand on one point of the route.
    const float32 d = 3000;
    for (const char* input : {"RouteFL100In", "RouteEqualTimePointIn", "RouteAltitudeConstraintIn",
                              "RouteTopOfClimbIn", "RouteEndOfDescentIn", "RouteTopOfDescentIn",
                              "RouteStartOfClimbIn", "RouteInterceptPathIn", "RouteDecelerationIn"})
        Set(input, d);
    Set("SelectedAltitude", 3000);
    // The constrained altitude 3 m above the selected one keeps the markers out of the magenta
    // case; 3003.1 below turns them magenta.
    Set("SelectedAltitudeConstrained", 3003);
    Paint();
    // Setting heading 0 matches the painted frame (input 0 and no declination), so the position
    // computed here is where the markers were drawn.
    display.moving_map.SetHeading(float64(0.0f));
    float32 mx = 0, my = 0;
    display.moving_map.RouteDistanceScreenPosition(mx, my, d);
    // A non-finite result would make every Find below fail, so the test stops here.
    ASSERT_TRUE(std::isfinite(mx) && std::isfinite(my));
    const float32 x = 337 + mx, y = kArcY + my;

    // FL100: radius 7, width 3.5; ETP: radius 10 with a label; the altitude constraint: radius 13,
    // both at width 2.
    const display_op* fl100 = Find("Circle", {x, y, 7, 3.5f});
    ASSERT_NE(fl100, nullptr);
    EXPECT_TRUE(SameColour(*fl100, a320_magenta));
    const display_op* etp = Find("Circle", {x, y, 10, 2});
    ASSERT_NE(etp, nullptr);
    EXPECT_TRUE(SameColour(*etp, a320_green));
    ExpectText("(ETP)", x + 15, y - 10, 29, 32, a320_green);
    // Less than 2 NM beyond the end of descent: amber.
    const display_op* constraint = Find("Circle", {x, y, 13, 2});
    ASSERT_NE(constraint, nullptr);
    EXPECT_TRUE(SameColour(*constraint, a320_amber));
    const display_op* climb = Find("Polyline", {x - 40, y - 15, x - 25, y, x, y});
    ASSERT_NE(climb, nullptr);
    EXPECT_TRUE(SameColour(*climb, a320_cyan));
    const display_op* descent_start = Find("Polyline", {x, y, x + 25, y, x + 40, y - 15});
    ASSERT_NE(descent_start, nullptr);
    EXPECT_TRUE(SameColour(*descent_start, a320_white));
    const display_op* intercept = Find("Polyline", {x, y, x - 5.714f, y, x - 11.43f, y - 7.5f});
    ASSERT_NE(intercept, nullptr);
    EXPECT_TRUE(SameColour(*intercept, a320_cyan));
    // Three identical chevrons stand at the same point, one per chevron marker input.
    EXPECT_EQ(Count("Polyline", {x - 6, y + 6, x, y, x - 6, y - 6}), 3);  // chevrons
    ExpectText("D", x, y, 29, 0x11, a320_white);

    // A wider constraint window, or a constraint mode kept by the primary flight display's reader,
    // turns the vertical markers magenta.
    Set("SelectedAltitudeConstrained", 3003.1);
    Set("AutopilotSpeedManaged", 1);
    Set("RouteAltitudeConstraintIn", d + 3704);
    Paint();
    EXPECT_TRUE(SameColour(*Find("Polyline", {x - 40, y - 15}), a320_magenta));
    EXPECT_TRUE(SameColour(*Find("Polyline", {x, y, x + 25, y, x + 40, y - 15}), a320_magenta));
    EXPECT_TRUE(SameColour(*FindText("D"), a320_magenta));
    Set("SelectedAltitudeConstrained", 3000);
    // The armed vertical mode is set on display.state directly, with no input; it is cleared again
    // before the active mode is tried.
    display.state.AutopilotArmedVerticalMode = zvstring("ALT_CSTC");
    Paint();
    EXPECT_TRUE(SameColour(*Find("Polyline", {x - 40, y + 15}), a320_magenta));
    display.state.AutopilotArmedVerticalMode = zvstring();
    display.state.AutopilotActiveVerticalMode = zvstring("ALT_CST");
    Paint();
    EXPECT_TRUE(SameColour(*Find("Polyline", {x - 40, y + 15}), a320_magenta));
    // An active mode without a constraint brings the end-of-descent marker back to cyan.
    display.state.AutopilotActiveVerticalMode = zvstring("CLB");
    Paint();
    EXPECT_TRUE(SameColour(*Find("Polyline", {x - 40, y + 15}), a320_cyan));
    // The constraint without its switch: no ring.
    Set("CSTRSwitch", 0);
    Paint();
    EXPECT_EQ(Count("Circle", {x, y, 13, 2}), 0);
}

// ---- allocation

class nd_map_painter : public painter_fixture
{
};

// Builds its own navigation and route, since this fixture lacks the one above.
TEST_F(nd_map_painter, FramesAfterTheFirstAllocateNothingWithEverythingShown)
{
    map_navigation_ptr navigation = MapNavigationAt(kRouteCentre);
    AddRecord(navigation->GetVORs(), "VVV", RouteAt(3, 4)).Frequency = 113.1e6;
    AddRecord(navigation->GetNDBs(), "NN", RouteAt(-3, 2)).Frequency = 385e3;
    route_builder build(navigation->GetRoute());
    build.AddLeg("ONE", RouteAt(5, 0)).MaxAltitude = 3048;
    build.AddLeg("RWY09", RouteAt(15, 2));
    build.Segments();
    build.Line(RouteAt(0, 0), RouteAt(5, 0), 0);
    build.Line(RouteAt(5, 0), RouteAt(15, 2), 1);
    build.Activate(0);
    display_a320 display;
    display.RenderFunctionNumber = 4;
    display.moving_map.navigation = navigation.get();
    // AddConstantInput returns a reference to the stored input, so its address can be kept to
    // change the value later.
    const auto add = [&](const char* name, float64 value) {
        return &a320_display_test::AddConstantInput(display, name, value);
    };
    // Mode is kept so the loop can change it without adding another input.
    graphics_animation_display_input* mode = add("Mode", 3);
    const std::pair<const char*, float64> inputs[] = {
        {"Range", 0},         {"ADFVOR1Switch", 1},   {"ADFVOR2Switch", -1},   {"NAV1LocalizerSignalStrength", 1},
        {"ADF2SignalStrength", 1}, {"ADF2Tuned", 1}, {"ILS1CourseSet", 1},    {"NAV1CourseSet", 1},
        {"ILS1LocalizerSignalStrength", 1}, {"ILS1GlideSlopeSignalStrength", 1}, {"NAV1Tuned", 1},
        {"NAV1ManuallyTuned", 1}, {"NAV1DMESignalStrength", 1}, {"NAV1DMEDistance", 30000},
        {"WindSpeed", 10}, {"GroundSpeed", 200}, {"TrueAirspeed", 210}, {"StopwatchTime", 4000},
        {"TCASTrafficAdvisoryOnly", 1}, {"GPSPrimary", 1}, {"RouteLateralDeviation", 500},
        {"RouteFL100In", 2000}, {"RouteEqualTimePointIn", 2500}, {"RouteDecelerationIn", 3000},
        {"RouteTopOfClimbIn", 1500}, {"CSTRSwitch", 1}, {"ARPTSwitch", 1}, {"WPTSwitch", 1},
        {"NextWaypointDistance", 9000}, {"NextWaypointETAHours", 12},
    };
    for (const auto& [name, value] : inputs)
        add(name, value);
    // Text inputs are added as numeric inputs and then given constant text.
    add("NextWaypointIdentifier", 0)->InputText.SetConstant(zvstring("ONE"));
    add("RouteApproachIdentifier", 0)->InputText.SetConstant(zvstring("ILS09"));
    add("AutopilotActiveLateralMode", 0)->InputText.SetConstant(zvstring("LOC"));
    // Each mode is checked in turn on the same display; modes after the first may reuse what
    // earlier modes allocated.
    for (int32 m : {3, 2, 4, 0, 1})
    {
        SCOPED_TRACE(testing::Message() << "mode " << m);
        mode->Input.SetConstant(m);
        a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
    }
    // The local navigation would be destroyed after display returns from scope, but the pointer is
    // cleared first so display never holds it past this point.
    display.moving_map.navigation = nullptr;
}
}  // namespace a320_nd_map_test
