// The C90GTx multifunction display on the recording painter: the engine gauges' readouts and
// needles, the fixed checklist, the next-waypoint block and the air data bar.
#include "c90gtx_display_test.h"
#include "displays/c90gtx/display_c90gtx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Named: the suite is compiled in unity batches.
namespace c90gtx_mfd_test
{
using namespace c90gtx_display_test;

// Paints the multifunction screen of a display_c90gtx and checks several parts by the text, place,
// size and colour of the recorded ops. Checked parts: the engine readouts and their unit
// conversions, the large and small dial needles, the fixed checklist, the next-waypoint block and
// the air data bar. Inputs are SI values set on the fixture's one display, and they persist
// between Paint calls within a test. TextsAt finds texts by exact position and NeedleAngle
// measures a needle's direction. A test can therefore check a readout's string or a needle's angle
// without relying on the order of painting.
constexpr float32 kPi = zvmath::kPi32;

class display_c90gtx_mfd : public testing::Test
{
protected:
    void Set(const char* name, float64 value) { SetInput(display, name, value); }
    std::vector<display_op> Paint() { return Record(display, display_c90gtx::kMFD); }
    // Matches x and y exactly, so callers must pass the same float values the display draws at.
    static std::vector<display_op> TextsAt(const std::vector<display_op>& ops, float32 x, float32 y)
    {
        std::vector<display_op> found;
        for (const display_op& op : Named(ops, "Text"))
            if (op.values[0] == x && op.values[1] == y)
                found.push_back(op);
        return found;
    }
    // The angle of a needle's tip from its dial's centre: the Polyline of the colour and width
    // that starts within 10 units of the centre.
    static float32 NeedleAngle(const std::vector<display_op>& ops, float32 cx, float32 cy, const float32* colour,
                               float32 width)
    {
        // Returns the first match. On a large dial the torque needle is green at width 2 and the
        // ITT needle white at width 1, which keeps the two apart.
        for (const display_op& op : Named(ops, "Polyline"))
            if (SameColour(op, colour) && op.values.back() == width &&
                std::hypot(op.values[0] - cx, op.values[1] - cy) < 10)
                // The tip is the outline's fourth point.
                return std::atan2(op.values[7] - cy, op.values[6] - cx);
        // With no match the test fails but goes on with an angle of 0.
        ADD_FAILURE() << "no needle at " << cx << " " << cy;
        return 0;
    }

    display_c90gtx display;
};

TEST_F(display_c90gtx_mfd, EngineReadouts)
{
    // The table traces each conversion. N1 0.935 shows 93.5. 200 * 9.549297 is 1909.86, shown as
    // 1900 in steps of ten. 1083.15 K shows 810. 2073 * 0.7374631 is 1528.76, truncated to 1528.
    // 0.05 * 7936.6416 is 396.8, shown as 396. 689476 * 0.00014504 is about 100.0. 353.15 K shows
    // 80.
    const struct
    {
        const char* input;
        float64 value;
        float32 x, y;
        int32 alignment;
        const char* text;
        const float32* colour;
    } cases[] = {
        {"LeftEngineRotationN1", 0.935, 267, 875, 2, "93.5", c90gtx_white},
        {"RightEngineRotationN1", 0.5, 367, 875, 2, "50.0", c90gtx_white},
        {"LeftEngineProp", 200, 267, 935, 2, "1900", c90gtx_green},
        {"RightEngineProp", 0, 367, 935, 2, "0", c90gtx_green},
        {"LeftEngineITT", 1083.15, 63, 916, 2, "810", c90gtx_white},
        {"RightEngineTorq", 2073, 425, 835, 2, "1528", c90gtx_green},
        {"LeftEngineFuelFlow", 0.05, 571, 935, 0, "396", c90gtx_green},
        {"RightEngineFuelFlow", 0.05, 720, 935, 2, "396", c90gtx_green},
        {"LeftEngineOilPressure", 689476, 571, 914, 0, "100", c90gtx_green},
        {"RightEngineOilTemp", 353.15, 720, 868, 2, "80", c90gtx_green},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        Set(c.input, c.value);
        const std::vector<display_op> texts = TextsAt(Paint(), c.x, c.y);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(Narrow(texts[0].text), c.text);
        EXPECT_TRUE(TextAt(texts[0], c.x, c.y, 23.2f, c.alignment));
        EXPECT_TRUE(SameColour(texts[0], c.colour));
    }
    // Labels appear once each, except ITT and TORQ, which appear once per large dial.
    const std::vector<display_op> ops = Paint();
    std::u16string temperature = U("TEMP");
    temperature += char16_t(0xB0);
    temperature += u'C';
    bool label = false;
    for (const display_op& op : Named(ops, "Text"))
        label = label || (op.text == temperature && TextAt(op, 649, 868, 20.3f, 1));
    EXPECT_TRUE(label);
    for (const char* text : {"N1", " PROP", "FF", "PRESS", "OIL"})
        EXPECT_EQ(TextsOf(ops, text).size(), 1u) << text;
    EXPECT_EQ(TextsOf(ops, "ITT").size(), 2u);
    EXPECT_EQ(TextsOf(ops, "TORQ").size(), 2u);
}

// A readout of a converted value shows an exact input's exact value and truncates any other:
// the SI input that is exactly 252 kt shows 252 (the single-precision product lies just below),
// one a little below it 251.
TEST_F(display_c90gtx_mfd, ExactInputsShowTheirExactReadouts)
{
    const float32 w = 0.5f * 26.1f;  // recorder's width per character
    // Readouts truncate, so a value just short of a step shows the step below. 2559 rpm drops to
    // the tens step 2550, and 1073.1 K is 799.95 and shows 799, while 1073.15 K shows 800 and
    // 263.15 K shows -10.
    const struct
    {
        const char* input;
        float64 value;
        float32 x, y;
        const char* text;
    } cases[] = {
        {"GroundSpeed", 252 / 1.9438444, 12 + 3 * w, 10, "252"},
        {"GroundSpeed", 251.9 / 1.9438444, 12 + 3 * w, 10, "251"},
        {"TrueAirSpeed", 126 / 1.9438444, 156 + 4 * w, 10, "126"},
        {"LeftEngineProp", 2490 / 9.549297, 267, 935, "2490"},
        {"RightEngineProp", 2560 / 9.549297, 367, 935, "2560"},
        {"RightEngineProp", 2559 / 9.549297, 367, 935, "2550"},
        {"LeftEngineITT", 1073.15, 63, 916, "800"},
        {"LeftEngineITT", 1073.1, 63, 916, "799"},
        {"RightEngineTorq", 1500 / 0.7374631, 425, 835, "1500"},
        {"LeftEngineFuelFlow", 250 / 7936.6416, 571, 935, "250"},
        {"RightEngineFuelFlow", 500 / 7936.6416, 720, 935, "500"},
        {"LeftEngineOilPressure", 100 / 0.00014504, 571, 914, "100"},
        {"RightEngineOilTemp", 373.15, 720, 868, "100"},
        {"LeftEngineOilTemp", 273.15, 571, 868, "0"},
        {"RightEngineOilTemp", 263.15, 720, 868, "-10"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.input) + " " + c.text);
        Set(c.input, c.value);
        const std::vector<display_op> ops = Paint();
        const std::vector<display_op> texts = TextsAt(ops, c.x, c.y);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(Narrow(texts[0].text), c.text);
    }
    // The static air temperature of exactly 15 degrees Celsius.
    Set("OutsideAirTemperature", 288.15);
    std::u16string sat = U("15 ");
    sat += char16_t(0xB0);
    sat += u'C';
    const std::vector<display_op> ops = Paint();
    const std::vector<display_op> texts = TextsAt(ops, 444 + 4 * w, 10);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, sat);
}

TEST_F(display_c90gtx_mfd, LargeDialNeedlesReachTheRedMark)
{
    // The red mark: (-63..-53, 0) turned by -0.7851074, i.e. pi - 0.7851074 from the right.
    const float32 red = kPi - 0.7851074f;
    // Each needle angle is the value times a negative factor, so the needle turns clockwise. 2073
    // * -0.001894211 and 1083.15 * -0.0036252597 are both about -3.9267, which equals pi -
    // 0.7851074 modulo 2 pi.
    const struct
    {
        float64 torque, itt;
    } cases[] = {{0, 0}, {2073, 1083.15}, {1036.5, 541.575}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.torque);
        Set("LeftEngineTorq", c.torque);
        Set("RightEngineTorq", c.torque);
        Set("LeftEngineITT", c.itt);
        Set("RightEngineITT", c.itt);
        const std::vector<display_op> ops = Paint();
        // Both large dials, centred at x 133 and 495 on y 897, get the same inputs and must show
        // the same angles.
        for (const float32 cx : {133.0f, 495.0f})
        {
            const float32 torque_expected = float32(c.torque) * -0.001894211f;
            const float32 itt_expected = float32(c.itt) * -0.0036252597f;
            const float32 torque = NeedleAngle(ops, cx, 897, c90gtx_green, 2);
            const float32 itt = NeedleAngle(ops, cx, 897, c90gtx_white, 1);
            // remainder by 2 pi compares angles on the circle, so -3.9267 and 2.3565 count as
            // equal.
            EXPECT_NEAR(std::remainder(torque - torque_expected, 2 * kPi), 0, 1e-3f) << cx;
            EXPECT_NEAR(std::remainder(itt - itt_expected, 2 * kPi), 0, 1e-3f) << cx;
            if (c.torque == 2073)
            {
                EXPECT_NEAR(std::remainder(torque - red, 2 * kPi), 0, 1e-3f);
                EXPECT_NEAR(std::remainder(itt - red, 2 * kPi), 0, 1e-3f);
            }
        }
    }
}

TEST_F(display_c90gtx_mfd, SmallDialNeedles)
{
    // The cases fit an angle of -pi times N1, and of -pi times the propeller speed over 230.6. 0.5
    // and 115.3 point down, while 1 and 230.6 point left.
    const struct
    {
        float64 n1, propeller;
        float32 n1_angle, propeller_angle;  // of the needle's outer end from the centre
    } cases[] = {{0, 0, 0, 0}, {0.5, 115.3, -kPi / 2, -kPi / 2}, {1, 230.6, kPi, kPi}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.n1);
        Set("LeftEngineRotationN1", c.n1);
        Set("LeftEngineProp", c.propeller);
        const std::vector<display_op> ops = Paint();
        // The needle of a dial: the line of width 2 that ends at its centre; the angle of its
        // outer end.
        const auto angle_at = [&ops](float32 cy, const float32* colour) {
            for (const display_op& op : Named(ops, "Line"))
                if (op.values[4] == 2 && SameColour(op, colour) && std::fabs(op.values[2] - 247) < 0.01f &&
                    std::fabs(op.values[3] - cy) < 0.01f)
                    return std::atan2(op.values[1] - cy, op.values[0] - 247);
            ADD_FAILURE() << "no needle at " << cy;
            return 0.0f;
        };
        // Both small dials are centred at x 247. N1 is the white dial at y 869, and the propeller
        // speed the green one at 930.
        EXPECT_NEAR(std::remainder(angle_at(869, c90gtx_white) - c.n1_angle, 2 * kPi), 0, 1e-3f);
        EXPECT_NEAR(std::remainder(angle_at(930, c90gtx_green) - c.propeller_angle, 2 * kPi), 0, 1e-3f);
    }
}

TEST_F(display_c90gtx_mfd, FixedChecklistPage)
{
    const std::vector<display_op> ops = Paint();
    const std::vector<display_op> title = TextsOf(ops, "NORMAL CHECKLIST");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_TRUE(TextAt(title[0], 365, 787, 20.3f, 1));
    EXPECT_TRUE(SameColour(title[0], c90gtx_green));
    // Rows step down 23 from y 741. Items are left-aligned at x 133, and their states
    // right-aligned in green at x 620.
    const struct
    {
        float32 y;
        const char* item;
        const char* state;
    } rows[] = {{741, "TRANSFER PUMPS", "AUTO"},    {718, "CROSSFEED", "AUTO"},
                {695, "ELEC SYST", "CHECK"},        {672, "AVIONIC MASTER", "ON"},
                {649, "SFDS DISPLAY", "INITIALISATION COMPLETE"}, {626, "EXTERNAL LIGHTS", "OFF"},
                {603, "CABIN LIGHTS", "ON"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.item);
        const std::vector<display_op> item = TextsAt(ops, 133, row.y);
        const std::vector<display_op> state = TextsAt(ops, 620, row.y);
        ASSERT_EQ(item.size(), 1u);
        ASSERT_EQ(state.size(), 1u);
        EXPECT_EQ(Narrow(item[0].text), row.item);
        EXPECT_EQ(Narrow(state[0].text), row.state);
        EXPECT_TRUE(TextAt(item[0], 133, row.y, 20.3f, 0));
        EXPECT_TRUE(TextAt(state[0], 620, row.y, 20.3f, 2));
        EXPECT_TRUE(SameColour(state[0], c90gtx_green));
    }
    // The dashed rule: dashes of 10 every 15 from x 112 over 508.
    std::vector<display_op> dashes;
    for (const display_op& op : Named(ops, "Line"))
        if (op.values[1] == 596 && op.values[3] == 596)
            dashes.push_back(op);
    // 34 dashes start at x 112; the last starts at 112 + 33 * 15 = 607 and ends at 617.
    ASSERT_EQ(dashes.size(), 34u);
    EXPECT_TRUE(Near(dashes[0].values, {112, 596, 122, 596, 2}));
    EXPECT_TRUE(Near(dashes[33].values, {607, 596, 617, 596, 2}));
    EXPECT_TRUE(SameColour(dashes[0], c90gtx_white));
}

TEST_F(display_c90gtx_mfd, NextWaypointBlock)
{
    // No identifier: none of the block.
    Set("NextWaypointDistance", 1852);
    // Distance and ETA are set but must not show while the identifier is empty; x 695 is the
    // block's column.
    Set("NextWaypointETAHours", 14);
    for (const display_op& op : Named(Paint(), "Text"))
        EXPECT_NE(op.values[0], 695) << Narrow(op.text);

    SetTextInput(display, "NextWaypointIdentifier", "WPT");
    // Track 0 reads 090 as the headings do, and 18520 m reads 10.0NM. ETA hours of 9.9 show as 09
    // by truncation, and minutes of 5 as 05.
    Set("NextWaypointTrack", 0);
    Set("NextWaypointDistance", 18520);
    Set("NextWaypointETAHours", 9.9);
    Set("NextWaypointETAMinutes", 5);
    std::u16string course = U("090 ");
    course += char16_t(0xB0);
    const struct
    {
        std::u16string text;
        float32 y;
    } lines[] = {{U("WPT"), 480}, {course, 451}, {U("10.0NM"), 422}, {U("09:05"), 393}};
    const std::vector<display_op> ops = Paint();
    for (const auto& line : lines)
    {
        SCOPED_TRACE(Narrow(line.text));
        const std::vector<display_op> texts = TextsAt(ops, 695, line.y);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, line.text);
        EXPECT_TRUE(TextAt(texts[0], 695, line.y, 29, 2));
        EXPECT_TRUE(SameColour(texts[0], c90gtx_green));
    }
    // A track north of east wraps into 0..360.
    Set("NextWaypointTrack", kPi);
    course = U("270 ");
    course += char16_t(0xB0);
    // at(0) throws if nothing is drawn there, which fails the test instead of reading past the
    // end.
    EXPECT_EQ(TextsAt(Paint(), 695, 451).at(0).text, course);
}

TEST_F(display_c90gtx_mfd, AirDataBar)
{
    Set("GroundSpeed", 51.5);  // 100.1 kt
    Set("TrueAirSpeed", 62);   // 120.5 kt
    Set("OutsideAirTemperature", 260);
    const std::vector<display_op> ops = Paint();
    const float32 w = 0.5f * 26.1f;  // recorder's width per character
    std::u16string sat = U("-13 ");
    sat += char16_t(0xB0);
    sat += u'C';
    std::u16string isa = U("10 ");
    isa += char16_t(0xB0);
    isa += u'C';
    // Labels are white and values green, each value starting w per character after its label. GS
    // with its space is 3 characters, so 100 starts at 12 + 3 * w.
    const struct
    {
        std::u16string text;
        float32 x;
        const float32* colour;
    } cases[] = {
        {U("GS "), 12, c90gtx_white},       {U("100"), 12 + 3 * w, c90gtx_green},
        {U("TAS "), 156, c90gtx_white},     {U("120"), 156 + 4 * w, c90gtx_green},
        {U("SAT "), 444, c90gtx_white},     {sat, 444 + 4 * w, c90gtx_green},
        {U("ISA "), 588, c90gtx_white},     {isa, 588 + 4 * w, c90gtx_green},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Narrow(c.text));
        std::vector<display_op> found;
        for (const display_op& op : Named(ops, "Text"))
            if (op.text == c.text && op.values[1] == 10)
                found.push_back(op);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(TextAt(found[0], c.x, 10, 26.1f, 0));
        EXPECT_TRUE(SameColour(found[0], c.colour));
    }
}
}  // namespace c90gtx_mfd_test
