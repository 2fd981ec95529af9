// The C90GTx primary flight display's speed tape, altitude tape and vertical speed scale on the
// recording painter: the drums' columns, the labels and marks, the never-exceed band, the
// selected values and the vertical speed pointer and readout.
#include "c90gtx_display_test.h"
#include "displays/c90gtx/display_c90gtx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Named: the suite is compiled in unity batches.
namespace c90gtx_tapes_test
{
using namespace c90gtx_display_test;

// The inputs are in m/s and m. These factors give knots and feet, in single precision like the
// values compared.
constexpr float32 kKnots = 1.9438444f;
constexpr float32 kFeet = 3.28084f;

// The input in m/s or m whose single-precision product with the factor is exactly the value.
float32 Exact(float32 value, float32 factor)
{
    // Dividing starts near the answer. The loop then steps one ulp toward the side where the
    // product falls short, at most 64 times, and returns the last try even if it never matches
    // exactly.
    float32 input = value / factor;
    for (int i = 0; i < 64 && input * factor != value; ++i)
        input = std::nextafter(input, input * factor < value ? 1e30f : -1e30f);
    return input;
}

// No inputs are set here, so each test starts from the display's defaults plus what it sets.
class display_c90gtx_tapes : public testing::Test
{
protected:
    void Set(const char* name, float64 value) { SetInput(display, name, value); }
    std::vector<display_op> Paint() { return Record(display, display_c90gtx::kPFD); }
    // Styled texts at canvas x, in drawing order.
    static std::vector<display_op> Column(const std::vector<display_op>& ops, float32 x)
    {
        // A tolerance of 0.001 lets computed x values match constants such as 124.6 that float
        // sums may miss by an ulp.
        std::vector<display_op> found;
        for (const display_op& op : Named(ops, "TextStyled"))
            if (std::fabs(op.values[0] - x) < 0.001f)
                found.push_back(op);
        return found;
    }
    // Returns the first op in the column with that text, or null. The pointer points into column,
    // so column must outlive it.
    static const display_op* Find(const std::vector<display_op>& column, const char* text)
    {
        for (const display_op& op : column)
            if (op.text == U(text))
                return &op;
        return nullptr;
    }
    // The styled text at canvas x in the recording: a pointer into the ops, which the caller keeps
    // (a column of them would be a temporary).
    static const display_op* FindAt(const std::vector<display_op>& ops, float32 x, const char* text)
    {
        for (const display_op& op : ops)
            if (op.name == "TextStyled" && std::fabs(op.values[0] - x) < 0.001f && op.text == U(text))
                return &op;
        return nullptr;
    }
    // Deleting the rvalue overloads stops Find(Column(...)) or FindAt(Paint(), ...) from
    // compiling, so no pointer into a destroyed vector can be returned.
    static const display_op* Find(std::vector<display_op>&&, const char*) = delete;
    static const display_op* FindAt(std::vector<display_op>&&, float32, const char*) = delete;

    display_c90gtx display;
};

TEST_F(display_c90gtx_tapes, SpeedLabelsFromZeroAndTheDrumsAtRest)
{
    const std::vector<display_op> ops = Paint();
    std::vector<std::string> labels;
    // Speed labels are the size-29 texts at x 125.
    for (const display_op& op : Named(ops, "Text"))
        if (op.values[0] == 125 && op.values[2] == 29)
        {
            labels.push_back(Narrow(op.text));
            const float32 knots = std::stof(Narrow(op.text));
            // Labels stand 3 per knot above 717, lowered by 14.5, and right-aligned. For "40" that
            // gives 717 + 120 − 14.5 = 822.5.
            EXPECT_TRUE(TextAt(op, 125, 717 + knots * 3 - 14.5f, 29, 2));
        }
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "20", "40", "60"}));

    // Units at 69 + 55.6: 0 in the window, 1 and 2 above it, nothing below 0.
    const std::vector<display_op> units = Column(ops, 124.6f);
    ASSERT_EQ(units.size(), 3u);
    // The units drum is right-aligned at 124.6, and its 0 is drawn first at 716 − 18.85 = 697.15.
    EXPECT_TRUE(TextAt(units[0], 124.6f, 716 - 0.5f * 37.7f, 37.7f, 2));
    EXPECT_EQ(Narrow(units[0].text), "0");
    // Tens and hundreds: no digit of their own at the window's middle row.
    for (const float32 x : {107.6f, 90.6f})
        for (const display_op& op : Column(ops, x))
            EXPECT_GT(std::fabs(op.values[1] - (716 - 0.5f * 37.7f)), 1) << Narrow(op.text);
}

TEST_F(display_c90gtx_tapes, TensAndHundredsTurnNearTheirNextDigit)
{
    const struct
    {
        float32 knots;
        const char* tens_next;     // the tens column's next digit
        float32 tens_turn;         // of a pitch
        const char* hundreds_next;
        float32 hundreds_turn;
    } cases[] = {
        {99.95f, "0", 0.95f, "1", 0.95f},
        {95, "0", 0, "1", 0},
        {88, "9", 0, "1", 0},
        {199.5f, "0", 0.5f, "2", 0.5f},
    };
    // One pitch is 0.8 × 37.7 = 30.16.
    const float32 pitch = 0.8f * 37.7f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.knots);
        Set("IndicatedAirSpeed", c.knots / kKnots);
        const std::vector<display_op> ops = Paint();
        const display_op* tens = FindAt(ops, 107.6f, c.tens_next);
        ASSERT_NE(tens, nullptr);
        // The next digit rests at 716 + 11.31 = 727.31 and rises by turn × pitch. At 95 and 88 kt
        // it has not moved; at 99.95 it is 0.95 of a pitch up and at 199.5 it is half. So these
        // columns turn only through the last knot before they change.
        EXPECT_NEAR(tens->values[1], 716 + 0.3f * 37.7f - c.tens_turn * pitch, 0.02f);
        const display_op* hundreds = FindAt(ops, 90.6f, c.hundreds_next);
        ASSERT_NE(hundreds, nullptr);
        EXPECT_NEAR(hundreds->values[1], 716 + 0.3f * 37.7f - c.hundreds_turn * pitch, 0.02f);
    }
}

TEST_F(display_c90gtx_tapes, NeverExceedBandAndSpeedMarks)
{
    // Vne 30 kt: the labels 0 and 20 keep a white edge, the band starts 30 units above 20.
    Set("Vne", Exact(30, kKnots));
    Set("Vc", Exact(20, kKnots));  // on the label 20: drawn by it
    Set("Va", Exact(25, kKnots));
    const std::vector<display_op> ops = Paint();
    float32 band_start = 1e9f;
    int red = 0;
    // Line values are x1, y1, x2, y2 and width. The band is the red lines of width 4.
    for (const display_op& op : Named(ops, "Line"))
        if (SameColour(op, c90gtx_red) && op.values[4] == 4)
        {
            ++red;
            band_start = std::min(band_start, op.values[1]);
            EXPECT_TRUE(op.values[0] == 139 || op.values[0] == 141);
        }
    EXPECT_EQ(red, 4);  // labels 40 and 60
    // 30 kt at 3 per knot puts the band's lowest point at 717 + 90 = 807.
    EXPECT_NEAR(band_start, 717 + 60 + 30, 0.01f);
    int white_edges = 0;
    // White edges are the vertical lines at x 140.
    for (const display_op& op : Named(ops, "Line"))
        white_edges += op.values[0] == 140 && op.values[2] == 140 && SameColour(op, c90gtx_white);
    EXPECT_EQ(white_edges, 2);  // labels 0 and 20

    const std::vector<display_op> vc = TextsOf(ops, "Vc");
    ASSERT_EQ(vc.size(), 1u);
    // Speed marks are left-aligned at x 142 and size 20.3. Vc at 20 kt stands at 717 + 60 − 14.5 =
    // 762.5, and Va at 25 kt 15 higher.
    EXPECT_TRUE(TextAt(vc[0], 142, 717 + 60 - 14.5f, 20.3f, 0));
    const std::vector<display_op> va = TextsOf(ops, "Va");
    ASSERT_EQ(va.size(), 1u);
    EXPECT_TRUE(TextAt(va[0], 142, 717 + 75 - 14.5f, 20.3f, 0));
    // Marks of zero lie on the label 0.
    for (const char* name : {"Vlo", "App", "Down", "Vs"})
        EXPECT_EQ(TextsOf(ops, name).size(), 1u) << name;
}

TEST_F(display_c90gtx_tapes, SelectedSpeedRoundsToTheKnot)
{
    Set("SelectedSpeed", 120.6 / kKnots);
    // 120.6 kt is shown as "121", so the value is rounded, not truncated.
    const std::vector<display_op> texts = TextsOf(Paint(), "121");
    ASSERT_EQ(texts.size(), 1u);
    // The selected speed is drawn left-aligned at (114, 870) in cyan.
    EXPECT_TRUE(TextAt(texts[0], 81 + 33, 866 + 4, 29, 0));
    EXPECT_TRUE(SameColour(texts[0], c90gtx_cyan));
}

TEST_F(display_c90gtx_tapes, TwentyFootDrumAndTurningThousands)
{
    Set("Altitude", 4995 / kFeet);
    const std::vector<display_op> ops = Paint();
    // The twenty-foot drum three quarters of the way from 80 to 00.
    const std::vector<display_op> twenty = Column(ops, 643);
    const display_op* eighty = Find(twenty, "80");
    const display_op* zero = Find(twenty, "00");
    ASSERT_NE(eighty, nullptr);
    ASSERT_NE(zero, nullptr);
    // 4995 ft is 15 of the 20 ft from 4980 to 5000, so the drum is 0.75 of its 23.2 step along.
    // That puts 80 at 721 − 14.5 − 17.4 = 689.1 and 00 at 721 + 8.7 − 17.4 = 712.3.
    EXPECT_NEAR(eighty->values[1], 721 - 14.5f - 0.75f * 23.2f, 0.02f);
    EXPECT_NEAR(zero->values[1], 721 + 8.7f - 0.75f * 23.2f, 0.02f);
    EXPECT_EQ(eighty->values[2], 29);
    // Hundreds (9) and thousands (4) half a pitch into their turn.
    const float32 half_pitch = 0.5f * 0.8f * 31.9f;
    const display_op* nine = FindAt(ops, 616, "9");
    ASSERT_NE(nine, nullptr);
    // Half a pitch is 0.5 × 0.8 × 31.9 = 12.76, so both columns stand at 721 − 15.95 − 12.76 =
    // 692.29.
    EXPECT_NEAR(nine->values[1], 721 - 15.95f - half_pitch, 0.05f);
    const display_op* four = FindAt(ops, 601, "4");
    ASSERT_NE(four, nullptr);
    EXPECT_NEAR(four->values[1], 721 - 15.95f - half_pitch, 0.05f);
    EXPECT_EQ(four->values[2], 31.9f);
    // No ten-thousands digit of its own.
    EXPECT_EQ(FindAt(ops, 586, "0"), nullptr);
}

TEST_F(display_c90gtx_tapes, AltitudeLabelsEveryHundredFeet)
{
    Set("Altitude", Exact(3500, kFeet));
    const std::vector<display_op> ops = Paint();
    std::vector<std::string> labels;
    int zeros = 0;
    for (const display_op& op : Named(ops, "Text"))
        if (op.values[0] == 617)
        {
            // A right-aligned label holds the count of hundreds, so "34" is 3400 ft. Each has a
            // left-aligned "00" beside it.
            const float32 feet = float32(op.alignment == 2 ? std::stoi(Narrow(op.text)) * 100 : 0);
            if (op.alignment == 2)
            {
                labels.push_back(Narrow(op.text));
                // At 0.62 per foot around 3500 at 722, "34" stands at 722 − 62 − 14.5 = 645.5.
                EXPECT_TRUE(TextAt(op, 617, 722 + (feet - 3500) * 0.62f - 14.5f, 29, 2));
            }
            else
                zeros += op.alignment == 0 && op.text == U("00");
        }
    EXPECT_EQ(labels, (std::vector<std::string>{"33", "34", "35", "36", "37"}));
    EXPECT_EQ(zeros, 5);
}

TEST_F(display_c90gtx_tapes, AltitudeBelowZeroShowsItsMagnitudeWithAMinus)
{
    Set("Altitude", -120 / kFeet);
    const std::vector<display_op> ops = Paint();
    // The minus stands at the readout's centre row, 721 − 15.95.
    const display_op* minus = FindAt(ops, 586, "-");
    ASSERT_NE(minus, nullptr);
    EXPECT_NEAR(minus->values[1], 721 - 15.95f, 0.01f);
    // 120 ft: the hundreds show their own 1, the twenty-foot drum 20.
    const display_op* one = FindAt(ops, 616, "1");
    ASSERT_NE(one, nullptr);
    EXPECT_NEAR(one->values[1], 721 - 15.95f, 0.05f);
    const display_op* twenty = FindAt(ops, 643, "20");
    ASSERT_NE(twenty, nullptr);
    EXPECT_NEAR(twenty->values[1], 721 - 14.5f, 0.05f);
    // Above 0 ft no minus.
    Set("Altitude", 120 / kFeet);
    const std::vector<display_op> unsigned_ops = Paint();
    EXPECT_EQ(FindAt(unsigned_ops, 586, "-"), nullptr);
}

TEST_F(display_c90gtx_tapes, SelectedAltitudeToTheNearestFoot)
{
    const struct
    {
        float64 metres;
        const char* thousands;  // null: none
        const char* last;
    } cases[] = {
        {4999.99 / kFeet, "5", "000"},
        {5005 / kFeet, "5", "005"},
        {800 / kFeet, nullptr, "800"},
        {1524, "5", "000"},
        {0, nullptr, "000"},
        {-1500 / kFeet, "-1", "500"},
        {-500 / kFeet, "-", "500"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres);
        Set("SelectedAltitude", c.metres);
        std::vector<display_op> texts;
        // Both selected-altitude texts share y 890.5, and no other text there is counted.
        for (const display_op& op : Named(Paint(), "Text"))
            if (op.values[1] == 721 + 169.5f)
                texts.push_back(op);
        ASSERT_EQ(texts.size(), c.thousands ? 2u : 1u);
        // The last three digits are drawn first, right-aligned at 643.
        EXPECT_EQ(Narrow(texts[0].text), c.last);
        EXPECT_TRUE(TextAt(texts[0], 643, 890.5f, 29, 2));
        EXPECT_TRUE(SameColour(texts[0], c90gtx_cyan));
        if (c.thousands)
        {
            EXPECT_EQ(Narrow(texts[1].text), c.thousands);
            // Left of the three digits by their measured width (0.5 x size per character here).
            EXPECT_TRUE(TextAt(texts[1], 643 - 3 * 0.5f * 29, 890.5f, 31.9f, 2));
        }
    }
}

TEST_F(display_c90gtx_tapes, VerticalSpeedPointerAndReadout)
{
    const struct
    {
        float32 feet_per_minute;
        float32 mark;
        const char* readout;  // null: none
        bool above;
    } cases[] = {
        {0, 0, nullptr, false},      {500, 0.25f, "500", true},   {1000, 0.5f, "1000", true},
        {2000, 0.75f, "2000", true}, {3000, 0.875f, "3000", true}, {4000, 1, "4000", true},
        {6000, 1, "6000", true},     {-2000, -0.75f, "2000", false}, {-50, -0.025f, nullptr, false},
        // Odd multiples of 50 ft/min round away from zero.
        {150, 0.075f, "200", true},  {-150, -0.075f, "200", false}, {450, 0.225f, "500", true},
        {-450, -0.225f, "500", false}, {2250, 0.78125f, "2300", true}, {-2250, -0.78125f, "2300", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet_per_minute);
        // The input is in m/s; 196.85039 ft/min make 1 m/s.
        Set("VerticalSpeed", c.feet_per_minute / 196.85039);
        const std::vector<display_op> ops = Paint();
        std::vector<display_op> pointers;
        for (const display_op& op : Named(ops, "Line"))
            if (SameColour(op, c90gtx_green) && op.values[0] == 722)
                pointers.push_back(op);
        ASSERT_EQ(pointers.size(), 1u);
        // Mark is piecewise linear: 0 to 0.5 over the first 1000 ft/min, to 0.75 at 2000 and to 1
        // at 4000, held beyond that. 2250 gives 0.75 + 0.25 × 250/2000 = 0.78125. The line then
        // runs from (722, 818.75) to (692, 840.6).
        EXPECT_TRUE(Near(pointers[0].values, {722, 725 + c.mark * 120, 692, 725 + c.mark * 148, 2}, 0.05f));
        std::vector<display_op> readouts;
        for (const display_op& op : Named(ops, "Text"))
            if (op.values[0] == 722 && op.values[2] == 23.2f)
                readouts.push_back(op);
        // No readout is shown at 0 or −50, while ±150 already shows one. Readouts give the
        // magnitude rounded to 100, with 150 going to 200.
        if (!c.readout)
        {
            EXPECT_TRUE(readouts.empty());
            continue;
        }
        ASSERT_EQ(readouts.size(), 1u);
        EXPECT_EQ(Narrow(readouts[0].text), c.readout);
        // Climb readouts are right-aligned at (722, 915); descents are at (722, 540) with
        // alignment 34.
        EXPECT_TRUE(c.above ? TextAt(readouts[0], 722, 915, 23.2f, 2) : TextAt(readouts[0], 722, 540, 23.2f, 34));
        EXPECT_TRUE(SameColour(readouts[0], c90gtx_green));
    }
}

TEST_F(display_c90gtx_tapes, VerticalSpeedScaleAndTarget)
{
    const std::vector<display_op> ops = Paint();
    int marks = 0;
    for (const display_op& op : Named(ops, "Line"))
        marks += op.values[0] == 712 && op.values[2] == 692 && SameColour(op, c90gtx_white);
    EXPECT_EQ(marks, 9);
    const struct
    {
        const char* text;
        int count;
    } labels[] = {{"1", 2}, {"2", 2}, {"4", 2}};
    for (const auto& label : labels)
    {
        int found = 0;
        for (const display_op& op : TextsOf(ops, label.text))
            found += op.values[0] == 687 && op.alignment == 2;
        EXPECT_EQ(found, label.count) << label.text;
    }
    bool circle = false;
    for (const display_op& op : Named(ops, "Circle"))
        circle = circle || op.values[2] == 7;
    // No radius-7 target circle is drawn while the flight director is off.
    EXPECT_FALSE(circle);

    Set("FlightDirectorActive", 1);
    const struct
    {
        float64 target;
        float32 y;
    } targets[] = {{0, 725}, {10, 540 + 185 + 91.0433f}, {100, 901}, {-100, 549}};
    for (const auto& t : targets)
    {
        Set("TargetVerticalSpeed", t.target);
        std::vector<display_op> circles;
        for (const display_op& op : Named(Paint(), "Circle"))
            if (op.values[2] == 7)
                circles.push_back(op);
        ASSERT_EQ(circles.size(), 1u) << t.target;
        // Circle values are x, y, radius and width. The target is always at x 699, radius 7 and
        // width 2.
        EXPECT_TRUE(Near(circles[0].values, {699, t.y, 7, 2}, 0.01f)) << t.target;
        EXPECT_TRUE(SameColour(circles[0], c90gtx_magenta));
    }
}
}  // namespace c90gtx_tapes_test
