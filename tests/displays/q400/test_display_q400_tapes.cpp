// The Q400 airspeed and altitude tapes of screens 1 and 8 on the recording painter: scale, marks,
// bands, bugs, the rolling digits and drum, the speed box and the flashing of the head-up twins.
#include "q400_pfd_test.h"

#include "foundation/zvmemory.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace q400_tapes_test
{
using namespace q400_pfd_test;

// Inputs are in SI units, so speeds in knots and heights in feet are multiplied by these before
// they reach the state.
constexpr float64 kKnot = 1 / 1.943844;  // m/s per knot
constexpr float64 kFoot = 1 / 3.28084;   // m per foot

// Runs one draw member on a fresh recorder and returns only its operations, so a tape is checked
// without the rest of its screen.
template <typename F>
std::vector<display_op> Element(display_q400& display, F draw)
{
    display_recorder recorder;
    draw(display, recorder);
    return recorder.ops;
}
// Wrappers for the airspeed and altitude tapes of screens 1 and 8.
std::vector<display_op> Airspeed1(display_q400& d)
{
    return Element(d, [](display_q400& x, display_recorder& p) { x.DrawAirspeedTapeScreen1(p); });
}
std::vector<display_op> Airspeed8(display_q400& d)
{
    return Element(d, [](display_q400& x, display_recorder& p) { x.DrawAirspeedTapeScreen8(p); });
}
std::vector<display_op> Altitude1(display_q400& d)
{
    return Element(d, [](display_q400& x, display_recorder& p) { x.DrawAltitudeTapeScreen1(p); });
}
std::vector<display_op> Altitude8(display_q400& d)
{
    return Element(d, [](display_q400& x, display_recorder& p) { x.DrawAltitudeTapeScreen8(p); });
}

// Keeps the low byte of each UTF-16 unit, which matches for the ASCII digits and letters these
// tests compare.
std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t c : text)
        narrow.push_back(char(c));
    return narrow;
}

bool IsText(const display_op& op) { return op.name == "Text" || op.name == "TextStyled"; }

// The texts at that x (any y), in drawing order: their strings and y.
std::vector<std::pair<std::string, float32>> TextsAtX(const std::vector<display_op>& ops, float32 x)
{
    // Matches on x only, through Near's default tolerance; the results keep the drawing order,
    // which the rolling checks rely on.
    std::vector<std::pair<std::string, float32>> found;
    for (const display_op& op : ops)
        if (IsText(op) && Near(op.values[0], x))
            found.push_back({Narrow(op.text), op.values[1]});
    return found;
}

// The string drawn at that x nearest to y within the tolerance, or "".
std::string TextNear(const std::vector<display_op>& ops, float32 x, float32 y, float32 tolerance = 0.01f)
{
    // Returns the first match in drawing order, not the closest one; an empty string means no
    // match, so expecting "" checks an absence.
    for (const display_op& op : ops)
        if (IsText(op) && Near(op.values[0], x) && Near(op.values[1], y, tolerance))
            return Narrow(op.text);
    return "";
}

bool HasText(const std::vector<display_op>& ops, const char* text)
{
    return !FindTexts(ops, text).empty();
}

// ---- airspeed, screen 1: origin (20, 376), centre 534, 3.761905 per knot

constexpr float32 kCentre1 = 534;
// The x of each speed digit column on screen 1.
constexpr float32 kOnes1 = 78.1f, kTens1 = 61.1f, kHundreds1 = 44.1f;
// Distance between neighbouring digits of a rolling column: 0.85 x 31.9 = 27.115.
constexpr float32 kPitch1 = 0.85f * 31.9f;

TEST(display_q400_airspeed, StandsAtThirtyKnotsWithoutSpeed)
{
    display_q400 display;
    const std::vector<display_op> ops = Airspeed1(display);
    std::vector<std::string> labels;
    for (const auto& [text, y] : TextsAtX(ops, 75))
        labels.push_back(text);
    // Labels stand at x 75 every 20 knots; the 40 label, 10 knots past the centre's 30 at 3.761905
    // per knot, is looked for at 534 + 37.619 = 571.619.
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
    // 30 kt: ones 0 in the window, tens 3 fixed, no hundreds.
    EXPECT_EQ(TextNear(ops, kOnes1, kCentre1), "0");
    EXPECT_EQ(TextNear(ops, kTens1, kCentre1), "3");
    EXPECT_TRUE(TextsAtX(ops, kHundreds1).empty());
    // The "30" label stands at the centre line.
    EXPECT_EQ(TextNear(ops, 75, kCentre1 + 10 * 3.761905f, 0.01f), "40");
}

TEST(display_q400_airspeed, TrendArrowOnlyAboveThirtyKnots)
{
    const struct
    {
        float64 speed;
        float64 trend;
        bool arrow;
    } cases[] = {{15.43, 5, false}, {10, -5, false}, {20, 5, true}, {20, -5, true}, {20, 0.05, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.trend);
        display_q400 display;
        display.state.IndicatedAirspeed = float32(c.speed);
        display.state.Vtrend = float32(c.trend);
        const std::vector<display_op> ops = Airspeed1(display);
        // The arrow's shaft rises or falls from the centre at x 93.
        bool arrow = false;
        // The shaft is a line at x 93 from the centre to any other y, so rising and falling arrows
        // both count.
        for (const display_op& op : ops)
            arrow = arrow || (op.name == "Line" && Near(op.values[0], 93) && Near(op.values[1], kCentre1) &&
                              Near(op.values[2], 93) && !Near(op.values[3], kCentre1));
        EXPECT_EQ(arrow, c.arrow);
    }
}

TEST(display_q400_airspeed, SpeedMarksAndTheSpeedBox)
{
    display_q400 display;
    display_q400_state& s = display.state;
    s.IndicatedAirspeed = float32(110 * kKnot);
    s.V1 = float32(110 * kKnot);
    s.Vr = float32(112 * kKnot);
    s.V2 = 25;  // not set: no value in the box
    s.V1Visible = s.VrVisible = s.V2Visible = true;
    s.Vmo = 200;
    s.VSpeedCursor = 2;
    const std::vector<display_op> ops = Airspeed1(display);
    // V1 lies within 3 knots of Vr: only "Vr" on the tape.
    EXPECT_FALSE(HasText(ops, "V1"));
    const display_op* vr = FindText(ops, "Vr");
    ASSERT_NE(vr, nullptr);
    EXPECT_TRUE(Near(vr->values[0], 103));
    // Vr is 2 knots above the 110-kt airspeed: 534 + 2 x 3.761905 = 541.52.
    EXPECT_TRUE(Near(vr->values[1], kCentre1 + 2 * 3.761905f));
    ExpectRGBA(*vr, q400_cyan);
    // The box: V2 at the foot, then Vr (selected), then V1.
    EXPECT_EQ(TextNear(ops, 25, 376 + 2), "V");
    EXPECT_EQ(TextNear(ops, 38, 376 - 3.075f), "2");
    // V2 is 25 m/s (about 48.6 kt), and its row shows no value.
    EXPECT_EQ(TextNear(ops, 91, 376 + 2), "");
    EXPECT_EQ(TextNear(ops, 38, 376 + 26.1f - 3.075f), "R");
    const display_op* r_value = nullptr;
    for (const display_op& op : ops)
        if (op.name == "Text" && Near(op.values[0], 91) && Near(op.values[1], 376 + 26.1f + 2))
            r_value = &op;
    ASSERT_NE(r_value, nullptr);
    EXPECT_EQ(Narrow(r_value->text), "112");
    // The row picked by VSpeedCursor 2 has its value in the background colour; the other row's
    // value is teal.
    ExpectRGBA(*r_value, q400_background);
    EXPECT_EQ(TextNear(ops, 38, 376 + 2 * 26.1f - 3.075f), "1");
    EXPECT_EQ(TextNear(ops, 91, 376 + 2 * 26.1f + 2), "110");
    ExpectRGBA(*FindText(ops, "110"), q400_teal);
    // A line at 376 + 3 x 26.1 = 454.3 closes the three rows.
    EXPECT_EQ(Find(ops, "Line", {20, 376 + 3 * 26.1f, 103, 376 + 3 * 26.1f, 2}).size(), 1u);
}

TEST(display_q400_airspeed, NoSpeedBoxWithoutTakeOffSpeedsButTheMarkerRows)
{
    display_q400 display;
    // Speed and markers are in m/s here: 60 m/s is 116.6 kt and 65 m/s is 126.4 kt.
    display.state.IndicatedAirspeed = 60;
    display.state.VMarkerFilled = 60;
    display.state.VMarkerOpen = 65;
    display.state.VSpeedCursor = 4;
    const std::vector<display_op> ops = Airspeed1(display);
    EXPECT_FALSE(HasText(ops, "V"));
    EXPECT_EQ(Find(ops, "Line", {20, 376, 123, 376, 2}).size(), 1u);  // the frame's foot only
    EXPECT_TRUE(Find(ops, "Line", {20, 376 + 26.1f, 103, 376 + 26.1f, 2}).empty());
    const std::vector<const display_op*> filled = Find(ops, "FillTriangle", {25, 351.9f, 43, 351.9f, 34, 369.9f});
    ASSERT_EQ(filled.size(), 1u);
    ExpectRGBA(*filled[0], q400_background);  // its row is selected
    // Cursor 4 picks the filled marker's row, which is filled teal.
    const std::vector<const display_op*> rows = Find(ops, "FillRect", {20, 376 - 26.1f, 83, 25.1f});
    ASSERT_EQ(rows.size(), 1u);
    ExpectRGBA(*rows[0], q400_teal);
    // The readouts round to the nearest knot: 116.63 kt shows 117 and 126.35 kt shows 126, one row
    // apart (y 347.9 and 321.8).
    EXPECT_EQ(TextNear(ops, 91, 351.9f - 4), "117");
    EXPECT_EQ(TextNear(ops, 91, 376 - 50.2f - 4), "126");
}

TEST(display_q400_airspeed, OnesAndTensRollTogether)
{
    const struct
    {
        float64 knots;
        // ones' digits and their offsets in pitches; tens likewise
        std::vector<std::pair<std::string, float32>> ones, tens;
    } cases[] = {
        {119.6, {{"1", 1.4f}, {"0", 0.4f}, {"9", -0.6f}}, {{"2", 0.4f}, {"1", -0.6f}}},
        {119.4, {{"0", 0.6f}, {"9", -0.4f}, {"8", -1.4f}}, {{"2", 0.6f}, {"1", -0.4f}}},
        {120.4, {{"1", 0.6f}, {"0", -0.4f}, {"9", -1.4f}}, {{"2", 0}}},
    };
    // At 119.6 kt the ones column stands 9.6 along, so 0 sits 0.4 pitch off, 9 at -0.6 and 1 at
    // 1.4; the tens roll by the same amount while the ones pass from 9 to 0, and at 120.4 the tens
    // stand still on 2.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.knots);
        display_q400 display;
        display.state.IndicatedAirspeed = float32(c.knots * kKnot);
        display.state.Vmo = 200;
        const std::vector<display_op> ops = Airspeed1(display);
        const auto ones = TextsAtX(ops, kOnes1);
        const auto tens = TextsAtX(ops, kTens1);
        ASSERT_EQ(ones.size(), c.ones.size());
        ASSERT_EQ(tens.size(), c.tens.size());
        for (size_t i = 0; i < ones.size(); ++i)
        {
            EXPECT_EQ(ones[i].first, c.ones[i].first);
            EXPECT_NEAR(ones[i].second, kCentre1 + c.ones[i].second * kPitch1, 0.05);
        }
        for (size_t i = 0; i < tens.size(); ++i)
        {
            EXPECT_EQ(tens[i].first, c.tens[i].first);
            EXPECT_NEAR(tens[i].second, kCentre1 + c.tens[i].second * kPitch1, 0.05);
        }
        EXPECT_EQ(TextNear(ops, kHundreds1, kCentre1), "1");
    }
}

// Values are in m/s without the knot factor. Below Vs only an airborne case turns red and draws
// the low band; at Vmo steady, or 2 m/s over with a -1 trend, the box is red, while 1 m/s over
// with that trend stays white.
TEST(display_q400_airspeed, LowSpeedBandAndCriticalColour)
{
    const struct
    {
        const char* name;
        float64 speed, trend, vmo, vs;
        bool on_ground;
        const float32* colour;
        bool low_band;
    } cases[] = {
        {"on ground below Vs", 40, 0, 150, 50, true, q400_white, false},
        {"airborne below Vs", 40, 0, 150, 50, false, q400_red, true},
        {"1 m/s over Vmo slowing", 101, -1, 100, 20, false, q400_white, false},
        {"2 m/s over Vmo slowing", 102, -1, 100, 20, false, q400_red, false},
        {"at Vmo steady", 100, 0, 100, 20, false, q400_red, false},
        {"below Vmo", 99, 1, 100, 20, false, q400_white, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_q400 display;
        display_q400_state& s = display.state;
        s.IndicatedAirspeed = float32(c.speed);
        s.Vtrend = float32(c.trend);
        s.Vmo = float32(c.vmo);
        s.Vs = float32(c.vs);
        s.OnGround = c.on_ground;
        const std::vector<display_op> ops = Airspeed1(display);
        // The box outline: its point at x 93, then the rectangle back to x 20, 36 high about the
        // centre, line width 2.
        const std::vector<const display_op*> outline =
            Find(ops, "Polygon", {93, kCentre1, 78.1f, kCentre1 + 18, 20, kCentre1 + 18, 20, kCentre1 - 18, 78.1f,
                                  kCentre1 - 18, 2});
        ASSERT_EQ(outline.size(), 1u);
        ExpectRGBA(*outline[0], c.colour);
        bool band = false;
        // The low band is the width-10 line at x 108 with y under 400.
        for (const display_op& op : ops)
            band = band || (op.name == "Line" && Near(op.values[0], 108) && Near(op.values[4], 10) &&
                            op.values[1] < 400);
        EXPECT_EQ(band, c.low_band);

        // Screen 8 flashes instead: dark while the flasher is on.
        for (bool flasher : {false, true})
        {
            s.Flasher = flasher;
            const std::vector<display_op> hud = Airspeed8(display);
            const std::vector<const display_op*> box =
                Find(hud, "Polygon", {159, 402, 150.75f, 426, 78, 426, 78, 378, 150.75f, 378, 3});
            ASSERT_EQ(box.size(), 1u);
            // Dark only in the red cases while the flasher is on; the white cases ignore the
            // flasher.
            const bool dark = flasher && c.colour == q400_red;
            ExpectRGBA(*box[0], dark ? q400_background : q400_white);
        }
    }
}

// The speed is 100 kt. Only the exact mode string "SPD" shows the marker, "spd" does not; 120 kt
// expects 534 + 20 x 3.761905 = 609.24, while 200 and 0 kt are held at the tape's ends, 692 and
// 376 (534 ± 158).
TEST(display_q400_airspeed, SelectedSpeedMarkerInSpeedModeOnly)
{
    const struct
    {
        const char* mode;
        float64 target_knots;
        bool shown;
        float32 y;
    } cases[] = {{"VS", 120, false, 0}, {"SPD", 120, true, 534 + 20 * 3.761905f}, {"SPD", 200, true, 692},
                 {"SPD", 0, true, 376}, {"spd", 120, false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.target_knots);
        display_q400 display;
        display.state.IndicatedAirspeed = float32(100 * kKnot);
        display.state.SelectedSpeed = float32(c.target_knots * kKnot);
        display.state.AutopilotActiveVerticalMode = zvstring(c.mode);
        display.state.Vmo = 200;
        const std::vector<display_op> ops = Airspeed1(display);
        bool found = false;
        // The marker is two 8-by-10 fills at x 105, one at its y + 8 and one at its y - 18; every
        // such fill found must be one of these.
        for (const display_op& op : ops)
            if (op.name == "FillRect" && Near(op.values[0], 105) && Near(op.values[2], 8) && Near(op.values[3], 10))
            {
                found = true;
                EXPECT_TRUE(Near(op.values[1], c.y + 8, 0.05f) || Near(op.values[1], c.y - 18, 0.05f)) << op.values[1];
                ExpectRGBA(op, q400_cyan);
            }
        EXPECT_EQ(found, c.shown);
    }
}

TEST(display_q400_airspeed, HeadUpTapeIsWhite)
{
    display_q400 display;
    display_q400_state& s = display.state;
    s.IndicatedAirspeed = float32(120 * kKnot);
    s.V1 = float32(110 * kKnot);
    s.V1Visible = true;
    s.Vmo = 200;
    // V1 is 10 kt below the 120-kt speed; at screen 8's 3.904762 per knot from its centre 238 +
    // 164 = 402, its index character stands at 362.95.
    const std::vector<display_op> ops = Airspeed8(display);
    // Fills, stack operations, gradients and styled text are left out; every other operation must
    // be white or the background colour.
    for (const display_op& op : ops)
        if (op.name != "FillRect" && op.name != "FillTriangle" && op.name.rfind("Push", 0) != 0 && op.name != "Pop" &&
            op.name != "SetGradientLine" && op.name != "TextStyled")
        {
            if (!(std::equal(op.colour, op.colour + 4, q400_white) || std::equal(op.colour, op.colour + 4, q400_background)))
                ADD_FAILURE() << op.name << " " << Narrow(op.text);
        }
    // V1 as a line and its index character.
    EXPECT_EQ(TextNear(ops, 194, 238 + 164 - 10 * 3.904762f, 0.05f), "1");
}

// ---- altitude: screen 1 origin (498, 534), screen 8 (850, 401)

struct drum_x
{
    // Per screen: the centre row's y, the x of each drum column and of the tape labels, and half,
    // the farthest distance from the centre at which a label counts as visible.
    float32 origin_y, pairs, hundreds, thousands, ten_thousands, label;
    float32 half;
};
// Screen 1's half of 158 matches the speed tape's ends at 534 ± 158; screen 8 uses 164.
constexpr drum_x kDrum1 = {534, 598.6f, 569.7f, 552.7f, 535.7f, 564, 158};
constexpr drum_x kDrum8 = {401, 979.6f, 935.8f, 913, 888.3f, 950.8f, 164};

// Feet are converted to metres before they go into the state.
void SetFeet(display_q400& display, float64 feet) { display.state.Altitude = float32(feet * kFoot); }

std::vector<std::string> VisibleLabels(const std::vector<display_op>& ops, const drum_x& d)
{
    std::vector<std::string> labels;
    for (const auto& [text, y] : TextsAtX(ops, d.label))
        if (std::fabs(y - d.origin_y) <= d.half)
            labels.push_back(text);
    return labels;
}

// Counts every styled line of the element, all taken as hatch or cross strokes.
int HatchLines(const std::vector<display_op>& ops)
{
    int count = 0;
    for (const display_op& op : ops)
        count += op.name == "LineStyled" ? 1 : 0;
    return count;
}

TEST(display_q400_altitude, LabelsAndDrumAt1234Feet)
{
    display_q400 display;
    SetFeet(display, 1234);
    const std::vector<display_op> one = Altitude1(display);
    // Screen 1 labels in hundreds of feet, screen 8 in feet.
    EXPECT_EQ(VisibleLabels(one, kDrum1), (std::vector<std::string>{"10", "15"}));
    const std::vector<display_op> eight = Altitude8(display);
    EXPECT_EQ(VisibleLabels(eight, kDrum8), (std::vector<std::string>{"1000", "1500"}));

    // Both screens draw the same pair drum and digits, each at its own columns.
    for (const auto& [ops, d] : {std::pair{&one, kDrum1}, {&eight, kDrum8}})
    {
        std::vector<std::pair<std::string, float32>> pairs = TextsAtX(*ops, d.pairs);
        ASSERT_EQ(pairs.size(), 5u);
        // The pairs are sorted by y before comparing, so their drawing order does not matter.
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        std::vector<std::string> order;
        for (const auto& p : pairs)
            order.push_back(p.first);
        EXPECT_EQ(order, (std::vector<std::string>{"80", "00", "20", "40", "60"}));
        // 20 stands in the box.
        EXPECT_LT(std::fabs(pairs[2].second - d.origin_y), std::fabs(pairs[1].second - d.origin_y));
        EXPECT_EQ(TextNear(*ops, d.hundreds, d.origin_y), "2");
        EXPECT_EQ(TextNear(*ops, d.thousands, d.origin_y), "1");
        EXPECT_TRUE(TextsAtX(*ops, d.ten_thousands).empty());
        for (const display_op& op : *ops)
        {
            if (op.name == "TextStyled")
            {
                EXPECT_EQ(op.alignment, 18);
            }
        }
    }
    // The hatch on screen 1, the crossed box on screen 8.
    EXPECT_EQ(HatchLines(one), 5);
    EXPECT_EQ(HatchLines(eight), 6);
}

TEST(display_q400_altitude, DrumRolls)
{
    const struct
    {
        float64 feet;
        std::vector<std::pair<std::string, float32>> hundreds, thousands, ten_thousands;  // offsets in steps
        int hatch_lines;
        float32 hatch_offset;  // steps
    } cases[] = {
        {9990, {{"0", 0.5f}, {"9", -0.5f}}, {{"0", 0.5f}, {"9", -0.5f}}, {{"1", 0.5f}}, 5, -0.5f},
        {990, {{"0", 0.5f}, {"9", -0.5f}}, {{"1", 0.5f}}, {}, 5, 0},
        {980, {{"9", 0}}, {}, {}, 5, 0},
        {25000, {{"0", 0}}, {{"5", 0}}, {{"2", 0}}, 0, 0},
        {105000, {{"0", 0}}, {{"5", 0}}, {{"10", 0}}, 0, 0},
    };
    // Offsets are in steps of 23.2 for hundreds and 27.84 for the other columns. At 9990 ft three
    // columns roll together half a step between 9 and 0, with the hatch moved -0.5 step; at 990 ft
    // the thousands "1" is half a step in; 980 ft rolls nothing; 25000 ft has no hatch; 105000 ft
    // puts "10" in the ten-thousands column.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet);
        display_q400 display;
        SetFeet(display, c.feet);
        const std::vector<display_op> ops = Altitude1(display);
        // The digits in the window: one standing a whole step off has rolled out of it (a metre
        // input reaches 980 ft only to within a float's step, never exactly).
        const auto check = [&](float32 x, float32 step, const std::vector<std::pair<std::string, float32>>& want) {
            std::vector<std::pair<std::string, float32>> got;
            for (const auto& t : TextsAtX(ops, x))
                if (std::fabs(t.second - 534) < 0.99f * step)
                    got.push_back(t);
            ASSERT_EQ(got.size(), want.size()) << x;
            for (size_t i = 0; i < got.size(); ++i)
            {
                EXPECT_EQ(got[i].first, want[i].first);
                EXPECT_NEAR(got[i].second, 534 + want[i].second * step, 0.05) << got[i].first;
            }
        };
        check(kDrum1.hundreds, 23.2f, c.hundreds);
        check(kDrum1.thousands, 27.84f, c.thousands);
        check(kDrum1.ten_thousands, 27.84f, c.ten_thousands);
        EXPECT_EQ(HatchLines(ops), c.hatch_lines);
        if (c.hatch_lines)
        {
            // At 9990 ft the last clip's y is 534 - 13.92 - 18.85 + 5 = 506.23.
            const std::vector<display_op> translations = Named(ops, "PushClipRect");
            // The hatch's clip follows its roll offset.
            EXPECT_NEAR(translations.back().values[1], 534 + c.hatch_offset * 27.84f - 18.85f + 5, 0.05);
        }
    }
}

TEST(display_q400_altitude, NegativeAltitudeLettersAndReversedRoll)
{
    display_q400 display;
    SetFeet(display, -250);
    const std::vector<display_op> ops = Altitude1(display);
    // At -250 ft the letters N, E, G stand at x 526 at y 475.3, 455 and 434.7, and the hundreds
    // read 2 as they would at +250.
    EXPECT_EQ(TextNear(ops, 526, 534 - 58.7f), "N");
    EXPECT_EQ(TextNear(ops, 526, 534 - 79), "E");
    EXPECT_EQ(TextNear(ops, 526, 534 - 99.3f), "G");
    EXPECT_EQ(TextNear(ops, kDrum1.hundreds, 534), "2");
    // Pairs roll the other way: 40 half a step up, 60 below it.
    EXPECT_EQ(TextNear(ops, kDrum1.pairs, 534 + 0.5f * 23.2f, 0.05f), "40");
    EXPECT_EQ(TextNear(ops, kDrum1.pairs, 534 - 0.5f * 23.2f, 0.05f), "60");
    const std::vector<display_op> eight = Altitude8(display);
    EXPECT_EQ(TextNear(eight, 894.8f, 401 - 82), "E");
    display_q400 positive;
    SetFeet(positive, 250);
    // A positive altitude has no letters, and its "40" stands half a step on the other side from
    // the negative case's.
    EXPECT_FALSE(HasText(Altitude1(positive), "N"));
    EXPECT_EQ(TextNear(Altitude1(positive), kDrum1.pairs, 534 - 0.5f * 23.2f, 0.05f), "40");
}

// With no inputs the altitude reads 0 with the hatch, the thousands column stays empty, the
// readout at (566, 696) reads 0 and the stack ends at depth 0.
TEST(display_q400_altitude, EmptyInputsReadZeroWithTheHatch)
{
    display_q400 display;
    const std::vector<display_op> ops = Altitude1(display);
    EXPECT_EQ(TextNear(ops, kDrum1.hundreds, 534), "0");
    EXPECT_EQ(TextNear(ops, kDrum1.pairs, 534), "00");
    EXPECT_TRUE(TextsAtX(ops, kDrum1.thousands).empty());
    EXPECT_EQ(HatchLines(ops), 5);
    EXPECT_EQ(TextNear(ops, 566, 696), "0");
    int deepest = 0, last = 0;
    StackDepth(ops, deepest, last);
    EXPECT_EQ(last, 0);
}

TEST(display_q400_altitude, SelectedAltitudeBugAndReadout)
{
    display_q400 display;
    SetFeet(display, 5000);
    // 100 ft, far below the 5000-ft altitude, holds the bug at the tape's end at 376, its fill at
    // 376 + 5 = 381.
    display.state.SelectedAltitude = float32(100 * kFoot);
    const std::vector<display_op> one = Altitude1(display);
    // At the tape's lower end: the bracket's rectangles about (496, 534 - 158).
    EXPECT_EQ(Find(one, "FillRect", {491, 381, 5, 10}).size(), 1u);
    EXPECT_EQ(TextNear(one, 566, 696), "100");
    ExpectRGBA(*FindText(one, "100"), q400_cyan_d);
    const std::vector<display_op> eight = Altitude8(display);
    ASSERT_FALSE(Named(eight, "Polygon").empty());
    EXPECT_TRUE(Near(Named(eight, "Polygon")[0].values[1], 401 - 164));
    // Screen 8 splits the readout in two: the thousands at (906, 570) and the rest at (907, 571),
    // so 100 ft gives "0" and "100", and 12500 ft gives "12" and "500".
    EXPECT_EQ(TextNear(eight, 906, 570), "0");
    EXPECT_EQ(TextNear(eight, 907, 571), "100");

    // With the alert the readout turns yellow, and 12500 ft, past the other end, holds the bug at
    // 692 + 5 = 697.
    display.state.AltitudeAlert = true;
    display.state.SelectedAltitude = float32(12500 * kFoot);
    const std::vector<display_op> alert = Altitude1(display);
    EXPECT_EQ(Find(alert, "FillRect", {491, 697, 5, 10}).size(), 1u);
    ExpectRGBA(*FindText(alert, "12500"), q400_yellow);
    const std::vector<display_op> hud = Altitude8(display);
    EXPECT_EQ(TextNear(hud, 906, 570), "12");
    EXPECT_EQ(TextNear(hud, 907, 571), "500");
}

TEST(display_q400_altitude, MinimumDescentAltitudeMarker)
{
    const struct
    {
        float64 mda_feet;
        bool flashing, flasher;
        const float32* colour;  // null: no marker
        bool hud_triangle_dark;
    } cases[] = {
        {0, false, false, nullptr, false},
        {1500, false, false, q400_yellow, false},
        {1500, true, true, q400_yellow, false},
        {1500, true, false, q400_cyan, true},
        {500, true, false, q400_cyan, false},
    };
    // Marker y = 534 + (MDA - altitude) in metres x 0.9424958: 1500 ft at 1000 ft is 152.4 m, so y
    // 677.64. Zero draws no marker; not flashing, or flashing with the flasher on, gives yellow
    // and flashing with it off gives cyan; screen 8's triangle is dark only in the 1500-ft cyan
    // case, not the 500-ft one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mda_feet << " " << c.flashing << " " << c.flasher);
        display_q400 display;
        // As the resource step sets it up: style 7 near-black, style 6 the plain white default.
        display.PaintStyle[7].SetColor(q400_background);
        SetFeet(display, 1000);
        display.state.MinimumDescentAltitude = float32(c.mda_feet * kFoot);
        display.state.MinimumDescentAltitudeFlashing = c.flashing;
        display.state.Flasher = c.flasher;
        const std::vector<display_op> ops = Altitude1(display);
        const float32 y = 534 + float32((c.mda_feet - 1000) * kFoot) * 0.9424958f;
        const std::vector<const display_op*> line = Find(ops, "Line", {493.5f, y, 568, y, 4}, 0.05f);
        ASSERT_EQ(line.size(), c.colour ? 1u : 0u);
        if (!c.colour)
            continue;
        ExpectRGBA(*line[0], c.colour);
        const std::vector<display_op> hud = Altitude8(display);
        const std::vector<display_op> triangles = Named(hud, "PolygonStyled");
        ASSERT_EQ(triangles.size(), 1u);
        ExpectRGBA(triangles[0], c.hud_triangle_dark ? q400_background : q400_white);
    }
}

TEST(display_q400_altitude, GroundBandFromThisSidesFMS)
{
    const struct
    {
        bool pilot;
        float64 fms1, fms2;  // metres relative to the altitude
        float32 height;      // 0: no band
    } cases[] = {
        {true, 168, -500, 316}, {false, 168, -500, 0}, {false, -500, 168, 316},
        {true, -167.7, 0, 0},   {true, -100, 0, 158 - 100 * 0.9424958f},
    };
    // The pilot's side reads FMS1 and the other side FMS2, at 0.9424958 per metre with 158 on each
    // side of the centre: 168 m fills the whole 316, -167.7 m is 158.05 away and past the window
    // so no band, and -100 m leaves 158 - 94.25 = 63.75.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pilot << " " << c.fms1 << " " << c.fms2);
        display_q400 display;
        display.IsPilot = c.pilot;
        display.state.Altitude = 1000;
        display.state.FMS1GroundElevation = float32(1000 + c.fms1);
        display.state.FMS2GroundElevation = float32(1000 + c.fms2);
        const std::vector<display_op> ops = Altitude1(display);
        std::vector<const display_op*> brown;
        for (const display_op& op : ops)
            if (op.name == "FillRect" && std::equal(op.colour, op.colour + 4, q400_brown))
                brown.push_back(&op);
        ASSERT_EQ(brown.size(), c.height > 0 ? 1u : 0u);
        if (!brown.empty())
        {
            EXPECT_TRUE(NearValues(brown[0]->values, {498, 376, 70, c.height}, 0.05f));
        }
    }
}

// Provides the painter the allocation tests draw on.
class display_q400_tapes_frames : public painter_fixture
{
};

TEST_F(display_q400_tapes_frames, HeadUpTapesDrawAgainWithoutAllocating)
{
    display_q400 display;
    display.LoadResources(zvstring());
    display_q400_state& s = display.state;
    s.IndicatedAirspeed = 110;
    s.Vmo = 100;
    s.Vtrend = 1;
    s.Flasher = true;
    s.V1Visible = s.VrVisible = s.V2Visible = true;
    s.V1 = s.Vr = s.V2 = 60;
    s.VMarkerFilled = s.VMarkerOpen = 70;
    s.AutopilotActiveVerticalMode = zvstring("SPD");
    s.Altitude = 3000;
    s.MinimumDescentAltitude = 3500;
    s.MinimumDescentAltitudeFlashing = true;
    // Frame 0 may allocate while things are first set up; only frame 1 is compared, and each frame
    // is flushed before the next.
    for (int frame = 0; frame < 2; ++frame)
    {
        const uint32 before = zvmemory::AllocationCount();
        display.DrawAirspeedTapeScreen8(*painter);
        display.DrawAltitudeTapeScreen8(*painter);
        if (frame == 1)
        {
            EXPECT_EQ(zvmemory::AllocationCount(), before);
        }
        painter->Flush();
    }
    // Both tapes together leave the painter's stack empty.
    EXPECT_EQ(painter->GetStackCount(), 0);
}

TEST_F(display_q400_tapes_frames, PrimaryFlightDisplayWithBothTapesAllocatesNothingLater)
{
    display_q400 display;
    display.LoadResources(zvstring());
    // In SI units: 72.02 m/s is about 140 kt, 376.12 m is 1234 ft, 914.4 m is 3000 ft and 243.84 m
    // is 800 ft.
    AddConstantInputs(display, {{"IndicatedAirspeed", 72.02},
                                {"V1", 55},
                                {"Vr", 57},
                                {"V2", 60},
                                {"V1Visible", 1},
                                {"VrVisible", 1},
                                {"V2Visible", 1},
                                {"Vmo", 128},
                                {"Vtrend", 0.5},
                                {"Altitude", 376.12},
                                {"SelectedAltitude", 914.4},
                                {"MinimumDescentAltitude", 243.84}});
    display.RenderFunctionNumber = 1;
    ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace q400_tapes_test
