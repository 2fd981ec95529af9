// The A320 primary flight display's heading scale, landing-system deviation scales and receiver
// data on the recording painter: mark labels about north, the selected heading's triangle or
// value, the course cross or box, the track diamond, the flags, the receiver choice, the deviation
// symbols at and beyond full scale, the vertical deviation of other approaches and the DME text.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Named: the suite is compiled as one unit with the other display tests.
namespace a320_pfd_heading_test
{
// The heading scale's centre on the canvas; every horizontal position below is this centre plus
// degrees times kPerDegree, so a mark 10 degrees right of the heading sits at 299.93 + 61.608 =
// 361.538.
constexpr float32 kCentreX = 299.93f;
constexpr float32 kScaleY = 12;
constexpr float32 kPerDegree = 6.1608f;
// Feet per metre, used to turn the vertical-deviation cases' feet into the metres the altitude
// inputs take.
constexpr float32 kFeet = 3.28084f;
// The heading input of a compass value in degrees (57.3 degrees per radian, 0 east).
constexpr float64 Compass(float64 degrees) { return (90 - degrees) / 57.3; }

// Widens each byte to one char16_t so a literal can be compared with the recorder's UTF-16 text;
// every call here passes plain ASCII.
std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(*c));
    return result;
}

// Compares all four channels exactly, with no tolerance, so a test passes only when the drawer
// used the very colour constant named.
bool SameColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}

// Each test gets a fresh display, but inputs set within a test persist across its draws, so later
// steps inherit everything set before them unless they set it again.
class display_a320_pfd_heading : public testing::Test
{
protected:
    // Set before any input is read or any drawer runs.
    display_a320_pfd_heading() { display.RenderFunctionNumber = 0; }

    void Set(const char* name, float64 value) { a320_display_test::SetConstantInput(display, name, value); }
    void SetText(const char* name, const char* text) { a320_display_test::SetTextInput(display, name, text); }

    // The inputs read as the screen reads them, then one drawer; its pushes and pops balance.
    template <void (display_a320::*Drawer)(display_recorder&)>
    std::vector<display_op> Draw()
    {
        // The inputs are reread on every draw, so a Set between two draws takes effect in the
        // second; without this the drawer would see stale values.
        display.ReadPFDInputs();
        // A new recorder per draw keeps one draw's ops from mixing with the next.
        display_recorder recorder;
        (display.*Drawer)(recorder);
        int depth = 0;
        for (const display_op& op : recorder.ops)
        {
            // rfind at position 0 is a prefix test, so any Push variant such as PushClipRect
            // counts +1 and Pop counts −1; PushClipRect then Pop gives depths 1 then 0.
            depth += op.name.rfind("Push", 0) == 0 ? 1 : (op.name == "Pop" ? -1 : 0);
            // A negative depth would mean a Pop before its Push.
            EXPECT_GE(depth, 0);
        }
        EXPECT_EQ(depth, 0);
        // The recorder's offsets must also be left empty when the drawer returns.
        EXPECT_TRUE(recorder.offsets.empty());
        return recorder.ops;
    }
    // Each wrapper instantiates one drawer template for the recording painter, so these tests
    // check the same drawing code the screen runs, one part at a time.
    std::vector<display_op> Heading() { return Draw<&display_a320::DrawPFDHeadingScale<display_recorder>>(); }
    std::vector<display_op> Deviation() { return Draw<&display_a320::DrawPFDDeviationScales<display_recorder>>(); }
    std::vector<display_op> Data() { return Draw<&display_a320::DrawPFDLandingSystemInfo<display_recorder>>(); }

    // Keeps draw order, which tests rely on when they index results, such as the four background
    // discs coming before the four magenta ones.
    static std::vector<display_op> Named(const std::vector<display_op>& ops, const char* name)
    {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if (op.name == name)
                found.push_back(op);
        return found;
    }
    // Matches both plain and styled text ops, and the whole text exactly.
    static std::vector<display_op> TextsOf(const std::vector<display_op>& ops, const char* text)
    {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if ((op.name == "Text" || op.name == "TextStyled") && op.text == U(text))
                found.push_back(op);
        return found;
    }
    // Only plain "Text" ops count here, so styled texts never appear in these lists; the order is
    // the order drawn.
    static std::vector<std::string> AllTexts(const std::vector<display_op>& ops)
    {
        std::vector<std::string> texts;
        for (const display_op& op : ops)
            if (op.name == "Text")
                texts.emplace_back(op.text.begin(), op.text.end());
        return texts;
    }
    // Receiver 1 tuned with its course set and both signals.
    void TuneReceiver1()
    {
        // Heading and course are both 200, so the course lies at the scale's centre; 9630.3 metres
        // is 5.2 nautical miles at 1852 metres each, and 109.3e6 is shown as "109.30".
        Set("LSSwitch", 1);
        SetText("ILS1Identifier", "IABC");
        Set("ILS1Tuned", 1);
        Set("ILS1CourseSet", 1);
        Set("ILS1Course", Compass(200));
        Set("Heading", Compass(200));
        Set("ILS1Frequency", 109.3e6);
        Set("ILS1LocalizerSignalStrength", 1);
        Set("ILS1GlideSlopeSignalStrength", 1);
        Set("ILS1DMESignalStrength", 1);
        Set("ILS1DMEDistance", 9630.3);
    }

    // The one display that every Set and every draw of a test shares.
    display_a320 display;
};

// ---- heading scale

TEST_F(display_a320_pfd_heading, NorthMarkLabelAboutTheTurn)
{
    const struct
    {
        float64 heading;
        float32 north_x;  // where the north mark stands, canvas
        const char* label;
        int long_marks;  // marks every 10 degrees among the eleven
    } cases[] = {
        {0.5 * zvmath::kPi, kCentreX + 0.0076f * kPerDegree, "0", 5},
        {Compass(359), kCentreX + kPerDegree, "36", 6},
        {Compass(2), kCentreX - 2 * kPerDegree, "0", 5},
    };
    // Heading 359 puts north one degree right of centre and labels it "36"; heading 2 puts it two
    // degrees left and labels it "0". Eleven alternating marks with six long ones must start and
    // end on a long one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Set("Heading", c.heading);
        const std::vector<display_op> ops = Heading();
        const std::vector<display_op> labels = TextsOf(ops, c.label);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_NEAR(labels[0].values[0], c.north_x, 0.01f);
        // Large labels stand 14.8 above the marks' lower end, at kScaleY + 44.
        EXPECT_NEAR(labels[0].values[1], kScaleY + 44 - 14.8f, 1e-3f);
        EXPECT_EQ(labels[0].values[2], 31.9f);
        EXPECT_EQ(labels[0].alignment, 0x21);
        EXPECT_TRUE(SameColour(labels[0], a320_white));
        // Eleven marks every 5 degrees, long ones every 10.
        int long_marks = 0, short_marks = 0;
        // A mark is a line whose fourth value is kScaleY + 44 and whose fifth is 2; a first y of
        // kScaleY + 30 makes it long, anything else short.
        for (const display_op& line : Named(ops, "Line"))
            if (line.values[3] == kScaleY + 44 && line.values[4] == 2)
                (line.values[1] == kScaleY + 30 ? long_marks : short_marks) += 1;
        EXPECT_EQ(long_marks + short_marks, 11);
        EXPECT_EQ(long_marks, c.long_marks);
    }
}

TEST_F(display_a320_pfd_heading, SmallLabelsBetweenTheThirties)
{
    // With the heading at 100, the labels are the tens of degrees divided by ten, in draw order.
    Set("Heading", Compass(100));
    const std::vector<display_op> ops = Heading();
    // Marks from 75 to 125: 90 and 120 labelled large, 80, 100 and 110 small.
    EXPECT_EQ(AllTexts(ops), (std::vector<std::string>{"8", "9", "10", "11", "12"}));
    // Small labels are 23.2 high on a baseline at kScaleY + 28, against 31.9 for the large ones.
    for (const char* small : {"8", "10", "11"})
    {
        const std::vector<display_op> label = TextsOf(ops, small);
        ASSERT_EQ(label.size(), 1u) << small;
        EXPECT_EQ(label[0].values[2], 23.2f);
        EXPECT_NEAR(label[0].values[1], kScaleY + 28, 1e-3f);
    }
    EXPECT_EQ(TextsOf(ops, "12")[0].values[2], 31.9f);
    // The scale's clip and the heading reference over it.
    const std::vector<display_op> clips = Named(ops, "PushClipRect");
    ASSERT_EQ(clips.size(), 1u);
    // The clip is symmetric about the centre: 154.02 is 25 degrees times 6.1608, so the scale
    // spans 50 degrees and is 180 high.
    EXPECT_EQ(clips[0].values, (std::vector<float32>{kCentreX - 154.02f, kScaleY, 308.04f, 180}));
    bool reference = false;
    for (const display_op& line : Named(ops, "Line"))
        reference = reference || (SameColour(line, a320_yellow_2) && line.values[4] == 6 &&
                                  line.values[0] == kCentreX && line.values[1] == kScaleY + 73);
    EXPECT_TRUE(reference);
}

TEST_F(display_a320_pfd_heading, SelectedHeadingTriangleOrValueAtTheEnd)
{
    Set("Heading", Compass(90));
    Set("SelectedHeadingActive", 1);
    // On the scale: the triangle pointing down at the scale.
    Set("SelectedHeading", Compass(100));
    // Selected 100 against heading 90 is 10 degrees right, so the triangle's first point is at
    // 299.93 + 61.608 + 4; it runs from kScaleY + 46 down to kScaleY + 69.
    std::vector<display_op> ops = Heading();
    std::vector<display_op> triangle = Named(ops, "Polyline");
    ASSERT_EQ(triangle.size(), 1u);
    EXPECT_TRUE(SameColour(triangle[0], a320_cyan));
    EXPECT_NEAR(triangle[0].values[0], kCentreX + 10 * kPerDegree + 4, 0.01f);
    EXPECT_NEAR(triangle[0].values[1], kScaleY + 46, 1e-3f);
    EXPECT_NEAR(triangle[0].values[3], kScaleY + 69, 1e-3f);
    EXPECT_EQ(triangle[0].values[8], 2);

    const struct
    {
        float64 selected;
        const char* value;
        float32 x;
        int32 alignment;
    } ends[] = {{Compass(120), "120", 453.95f, 2}, {Compass(60), "060", 145.91f, 0}, {Compass(275), "275", 145.91f, 0}};
    for (const auto& end : ends)
    {
        SCOPED_TRACE(end.value);
        Set("SelectedHeading", end.selected);
        ops = Heading();
        // Off the scale the triangle is replaced by the value, never drawn with it.
        EXPECT_TRUE(Named(ops, "Polyline").empty());
        const std::vector<display_op> value = TextsOf(ops, end.value);
        ASSERT_EQ(value.size(), 1u);
        EXPECT_NEAR(value[0].values[0], end.x, 1e-3f);
        EXPECT_NEAR(value[0].values[1], kScaleY + 45, 1e-3f);
        EXPECT_EQ(value[0].values[2], 26.1f);
        EXPECT_EQ(value[0].alignment, end.alignment);
        EXPECT_TRUE(SameColour(value[0], a320_cyan));
    }
    // With the selected heading inactive, neither triangle nor value is drawn.
    Set("SelectedHeadingActive", 0);
    ops = Heading();
    EXPECT_TRUE(TextsOf(ops, "275").empty());
}

TEST_F(display_a320_pfd_heading, RedFlagHidesTheScaleAndTheAmberFlag)
{
    Set("Heading", Compass(90));
    Set("HeadingAmberFlag", 1);
    std::vector<display_op> ops = Heading();
    std::vector<display_op> check = TextsOf(ops, "CHECK HDG");
    ASSERT_EQ(check.size(), 1u);
    EXPECT_TRUE(SameColour(check[0], a320_amber));
    // The amber flag stands 10 beyond the scale's right end, at 154.02 + 10 from the centre.
    EXPECT_NEAR(check[0].values[0], kCentreX + 164.02f, 1e-3f);
    EXPECT_NEAR(check[0].values[1], kScaleY + 22.5f, 1e-3f);
    EXPECT_EQ(check[0].alignment, 0x10);

    // The amber flag, the active selected heading and a track on the scale are all still set, yet
    // the red flag leaves "HDG" as the only text.
    Set("HeadingRedFlag", 1);
    Set("SelectedHeadingActive", 1);
    Set("Track", Compass(95));
    ops = Heading();
    EXPECT_EQ(AllTexts(ops), (std::vector<std::string>{"HDG"}));
    const display_op flag = TextsOf(ops, "HDG")[0];
    EXPECT_TRUE(SameColour(flag, a320_red));
    EXPECT_EQ(flag.values, (std::vector<float32>{kCentreX, kScaleY + 22.5f, 34.8f}));
    EXPECT_EQ(flag.alignment, 0x11);
    const std::vector<display_op> lines = Named(ops, "Line");
    ASSERT_EQ(lines.size(), 3u);
    for (const display_op& line : lines)
        EXPECT_TRUE(SameColour(line, a320_red));
    // No track diamond and no clip: the scale itself is not drawn under the red flag.
    EXPECT_TRUE(Named(ops, "Polygon").empty());
    EXPECT_TRUE(Named(ops, "PushClipRect").empty());
    // The grey-blue band stays under the frame.
    const std::vector<display_op> band = Named(ops, "FillRect");
    ASSERT_EQ(band.size(), 1u);
    // The band starts at 299.93 − 154.02 = 145.91 on the scale's top, kScaleY = 12, spanning the
    // full 308.04.
    EXPECT_EQ(band[0].values, (std::vector<float32>{145.91f, 12, 308.04f, 45}));
    EXPECT_TRUE(SameColour(band[0], a320_box_grey));
}

TEST_F(display_a320_pfd_heading, TrackDiamondOnTheScaleOnly)
{
    Set("Heading", Compass(90));
    Set("Track", Compass(95));
    std::vector<display_op> ops = Heading();
    const std::vector<display_op> diamonds = Named(ops, "Polygon");
    // The background polygon comes first and the green one over it.
    ASSERT_EQ(diamonds.size(), 2u);
    EXPECT_TRUE(SameColour(diamonds[0], a320_background));
    EXPECT_EQ(diamonds[0].values[8], 4);
    EXPECT_TRUE(SameColour(diamonds[1], a320_green));
    EXPECT_EQ(diamonds[1].values[8], 3);
    // Top corner 7 above the centre, which stands 10 below the scale's top.
    EXPECT_NEAR(diamonds[1].values[0], kCentreX + 5 * kPerDegree, 0.01f);
    EXPECT_NEAR(diamonds[1].values[1], kScaleY + 45 - 10 + 7, 1e-3f);

    // A track 30 degrees off is past the 25-degree half-width, so no diamond is drawn at all.
    Set("Track", Compass(120));
    ops = Heading();
    EXPECT_TRUE(Named(ops, "Polygon").empty());
}

TEST_F(display_a320_pfd_heading, CourseCrossOnTheScaleOrItsValueInABox)
{
    TuneReceiver1();
    std::vector<display_op> ops = Heading();
    const std::vector<display_op> discs = Named(ops, "FillCircle");
    // Four background discs of radius 3 come before four magenta discs of radius 2, so the magenta
    // ones sit on top.
    ASSERT_EQ(discs.size(), 8u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(SameColour(discs[size_t(i)], a320_background));
        EXPECT_EQ(discs[size_t(i)].values[2], 3);
        EXPECT_TRUE(SameColour(discs[size_t(i + 4)], a320_magenta));
        EXPECT_EQ(discs[size_t(i + 4)].values[2], 2);
    }
    // The last disc sits at the centre because course and heading are both 200.
    EXPECT_NEAR(discs[7].values[0], kCentreX, 0.01f);
    EXPECT_NEAR(discs[7].values[1], kScaleY + 34, 1e-3f);
    bool bar = false;
    for (const display_op& line : Named(ops, "Line"))
        bar = bar || (SameColour(line, a320_magenta) && line.values[4] == 4 && line.values[1] == kScaleY + 10.5f);
    EXPECT_TRUE(bar);

    // 40 degrees left of the heading: the box at the left end with the course in it.
    Set("ILS1Course", Compass(160));
    ops = Heading();
    EXPECT_TRUE(Named(ops, "FillCircle").empty());
    const std::vector<display_op> value = TextsOf(ops, "160");
    ASSERT_EQ(value.size(), 1u);
    EXPECT_TRUE(SameColour(value[0], a320_magenta));
    EXPECT_EQ(value[0].values, (std::vector<float32>{kCentreX - 154.02f, kScaleY + 11.5f, 26.1f}));
    EXPECT_EQ(value[0].alignment, 0x11);
    const std::vector<display_op> frame = Named(ops, "Rect");
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_TRUE(SameColour(frame[0], a320_white));
    // The frame's left edge is 22.5 left of the value's x, and its top 2 above the scale.
    EXPECT_NEAR(frame[0].values[0], kCentreX - 154.02f - 22.5f, 1e-3f);
    EXPECT_NEAR(frame[0].values[1], kScaleY - 2, 1e-3f);

    // Without the LS display: no course.
    Set("LSSwitch", 0);
    ops = Heading();
    EXPECT_TRUE(TextsOf(ops, "160").empty());
    EXPECT_TRUE(Named(ops, "Rect").empty());
}

// ---- receiver choice

TEST_F(display_a320_pfd_heading, OnlyTwoSelectsTheSecondReceiver)
{
    TuneReceiver1();
    Set("ILS1LocalizerDeviation", 0.2);
    Set("ILS1GlideSlopeDeviation", -0.2);
    // Only 2 selects the second receiver; 0, 1 and 3 all show receiver 1's course, diamonds,
    // identifier, frequency and "5.2" distance.
    for (const int32 selected : {0, 1, 2, 3})
    {
        SCOPED_TRACE(selected);
        display.ILSSelected = selected;
        const bool shown = selected != 2;
        const std::vector<display_op> heading = Heading();
        EXPECT_EQ(Named(heading, "FillCircle").size(), shown ? 8u : 0u);
        const std::vector<display_op> deviation = Deviation();
        // Localizer and glide slope diamonds.
        EXPECT_EQ(Named(deviation, "Polygon").size(), shown ? 2u : 0u);
        const std::vector<display_op> data = Data();
        EXPECT_EQ(TextsOf(data, "IABC").size(), shown ? 1u : 0u);
        EXPECT_EQ(TextsOf(data, "109.30").size(), shown ? 1u : 0u);
        EXPECT_EQ(TextsOf(data, "5.2").size(), shown ? 1u : 0u);
    }
    // The second receiver's own inputs with 2.
    SetText("ILS2Identifier", "IXYZ");
    Set("ILS2Tuned", 1);
    Set("ILS2Frequency", 110.9e6);
    display.ILSSelected = 2;
    const std::vector<display_op> data = Data();
    EXPECT_EQ(TextsOf(data, "IXYZ").size(), 1u);
    EXPECT_EQ(TextsOf(data, "110.90").size(), 1u);
    EXPECT_TRUE(TextsOf(data, "IABC").empty());
}

// ---- deviation scales

TEST_F(display_a320_pfd_heading, LocalizerDiamondWithinFullScaleHalfDiamondBeyond)
{
    TuneReceiver1();
    const struct
    {
        float64 deviation;
        const char* shape;
        std::vector<float32> first_points;
    } cases[] = {
        {1, "Polyline", {169.93f, 131, 153.93f, 120, 169.93f, 109}},
        {-1.5, "Polyline", {429.93f, 131, 445.93f, 120, 429.93f, 109}},
        // The diamond's top corner, 11 above its centre at x = 299.93 - 128.7.
        {0.99, "Polygon", {171.23f, 131}},
        {-0.5, "Polygon", {364.93f, 131}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deviation);
        Set("ILS1LocalizerDeviation", c.deviation);
        // The glide slope signal is cut so the only polygon or polyline drawn is the localizer's.
        Set("ILS1GlideSlopeSignalStrength", 0);
        const std::vector<display_op> symbols = Named(Deviation(), c.shape);
        ASSERT_EQ(symbols.size(), 1u);
        EXPECT_TRUE(SameColour(symbols[0], a320_magenta));
        // Full scale is 130 from the centre, and positive deviation moves left: 1 puts the half
        // diamond's tip at 299.93 − 130 = 169.93, pointing 16 further out; −1.5 is clamped to the
        // right edge at 429.93; 0.99 gives 0.99 × 130 = 128.7, so 171.23; −0.5 gives 299.93 + 65 =
        // 364.93.
        for (size_t i = 0; i < c.first_points.size(); ++i)
            EXPECT_NEAR(symbols[0].values[i], c.first_points[i], 2e-3f) << i;
    }
    // No signal, or no course: only the dots and the index.
    Set("ILS1LocalizerDeviation", 0);
    Set("ILS1LocalizerSignalStrength", 0);
    std::vector<display_op> ops = Deviation();
    EXPECT_TRUE(Named(ops, "Polygon").empty());
    EXPECT_EQ(Named(ops, "Circle").size(), 8u);
    Set("ILS1LocalizerSignalStrength", 1);
    Set("ILS1CourseSet", 0);
    EXPECT_TRUE(Named(Deviation(), "Polygon").empty());
}

TEST_F(display_a320_pfd_heading, GlideSlopeDotsDiamondAndIndex)
{
    TuneReceiver1();
    // The localizer signal is cut so the only polygon or polyline drawn is the glide slope's.
    Set("ILS1LocalizerSignalStrength", 0);
    const struct
    {
        float64 deviation;
        const char* shape;
        std::vector<float32> first_points;
    } cases[] = {
        {-1, "Polyline", {464.17f, 460.26f, 475.17f, 476.26f, 486.17f, 460.26f}},
        {1, "Polyline", {464.17f, 200.26f, 475.17f, 184.26f, 486.17f, 200.26f}},
        {0.5, "Polygon", {475.17f, 330.26f - 65 + 16}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deviation);
        Set("ILS1GlideSlopeDeviation", c.deviation);
        const std::vector<display_op> ops = Deviation();
        const std::vector<display_op> symbols = Named(ops, c.shape);
        ASSERT_EQ(symbols.size(), 1u);
        // Full scale is again 130 from the index at 330.26, with positive deviation moving up: 1
        // gives 200.26, −1 gives 460.26 with the tip 16 further out, and 0.5 puts the diamond's
        // centre at 330.26 − 65, its first point 16 below it.
        for (size_t i = 0; i < c.first_points.size(); ++i)
            EXPECT_NEAR(symbols[0].values[i], c.first_points[i], 2e-3f) << i;
        // White dots at 65 and 130 both ways, the yellow index across the scale.
        std::vector<float32> dots;
        // The localizer's dots are drawn too, even without its signal; filtering on x = 475.17
        // keeps only the glide slope's four.
        for (const display_op& dot : Named(ops, "Circle"))
            if (dot.values[0] == 475.17f)
            {
                EXPECT_TRUE(SameColour(dot, a320_white_70));
                dots.push_back(dot.values[1]);
            }
        const float32 expected[] = {200.26f, 265.26f, 395.26f, 460.26f};
        ASSERT_EQ(dots.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(dots[i], expected[i], 1e-3f);
        bool index = false;
        for (const display_op& line : Named(ops, "Line"))
            index = index || (SameColour(line, a320_yellow_2) && line.values[0] == 457.17f &&
                              line.values[2] == 499.17f && line.values[4] == 6);
        EXPECT_TRUE(index);
    }
}

TEST_F(display_a320_pfd_heading, VerticalDeviationOfOtherApproaches)
{
    // A target above the aircraft moves the symbol down at 2.132546 per metre: 211 feet is 64.31
    // metres, or 137.15, which still fits as a 15-high rectangle; 212 feet would be about 137.8,
    // and the half symbol is drawn at 137.5 instead.
    SetText("RouteApproachType", "RNAV");
    Set("AutopilotApproach", 1);
    Set("Altitude", 1000);
    const struct
    {
        float64 feet_above;
        const char* shape;
        float32 y;  // first point, or the rectangle's bottom
    } cases[] = {
        {212, "Polyline", 330.26f + 137.5f},
        {211, "Rect", 330.26f + 211 / kFeet * 2.132546f - 7.5f},
        {-211, "Rect", 330.26f - 211 / kFeet * 2.132546f - 7.5f},
        {-212, "Polyline", 330.26f - 137.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet_above);
        // The altitude stays at 1000, so only the target moves the symbol.
        Set("RouteTargetAltitude", 1000 + c.feet_above / kFeet);
        const std::vector<display_op> ops = Deviation();
        const std::vector<display_op> symbol = Named(ops, c.shape);
        ASSERT_EQ(symbol.size(), 1u);
        EXPECT_TRUE(SameColour(symbol[0], a320_magenta));
        EXPECT_NEAR(symbol[0].values[1], c.y, 0.01f);
        const std::vector<display_op> label = TextsOf(ops, "V/DEV");
        ASSERT_EQ(label.size(), 1u);
        EXPECT_TRUE(SameColour(label[0], a320_magenta));
        EXPECT_EQ(label[0].alignment, 2);
    }
    // 211 feet: the rectangle centred 137.15 above the index.
    Set("RouteTargetAltitude", 1000 + 211 / kFeet);
    const display_op box = Named(Deviation(), "Rect")[0];
    EXPECT_NEAR(box.values[1] + 7.5f - 330.26f, 137.15f, 0.01f);
    EXPECT_EQ(box.values[2], 30);
    EXPECT_EQ(box.values[3], 15);
    // Not engaged: nothing; an LS approach instead: the flashing "ILS" only.
    Set("AutopilotApproach", 0);
    EXPECT_TRUE(Deviation().empty());
    // The localizer mode with an ILS approach gives only the amber "ILS", and only while Flasher
    // is 1; with it at 0 the draw is empty.
    Set("AutopilotLocalizer", 1);
    SetText("RouteApproachType", "ILS");
    Set("Flasher", 1);
    std::vector<display_op> ops = Deviation();
    EXPECT_EQ(AllTexts(ops), (std::vector<std::string>{"ILS"}));
    EXPECT_TRUE(SameColour(TextsOf(ops, "ILS")[0], a320_amber));
    EXPECT_EQ(TextsOf(ops, "ILS")[0].values, (std::vector<float32>{454.93f, 152.76f, 34.8f}));
    Set("Flasher", 0);
    EXPECT_TRUE(Deviation().empty());
}

TEST_F(display_a320_pfd_heading, ApproachConditionsFromTheRouteAndTheModes)
{
    // Without the LS display and engaged: "ILS" for an LS approach, the V/DEV scale otherwise.
    Set("AutopilotApproach", 1);
    Set("Flasher", 1);
    const struct
    {
        const char* approach_type;
        const char* active;
        const char* armed;
        bool landing_system;
    } cases[] = {
        {"VOR", "", "", true},         {"", "LOC", "", true},        {"", "LOC_CAPT", "", true},
        {"", "BC", "", true},          {"", "BC_CAPT", "", true},    {"", "ROLLOUT", "", true},
        {"", "LAND", "", true},        {"", "", "LOC_CAPT", true},   {"RNAV", "NAV", "LOC", false},
        {"NDB", "HDG", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.approach_type) + "/" + c.active + "/" + c.armed);
        // All three texts are set every time, so no case inherits another's modes.
        SetText("RouteApproachType", c.approach_type);
        SetText("AutopilotActiveLateralMode", c.active);
        SetText("AutopilotArmedLateralMode", c.armed);
        const std::vector<display_op> ops = Deviation();
        EXPECT_EQ(TextsOf(ops, "ILS").size(), c.landing_system ? 1u : 0u);
        EXPECT_EQ(TextsOf(ops, "V/DEV").size(), c.landing_system ? 0u : 1u);
    }
    // Neither: nothing.
    SetText("RouteApproachType", "");
    SetText("AutopilotActiveLateralMode", "HDG");
    SetText("AutopilotArmedLateralMode", "");
    EXPECT_TRUE(Deviation().empty());
    // With the LS display on another approach: the amber V/DEV flashes over the LS scales.
    SetText("RouteApproachType", "RNAV");
    // With the LS switch on, the LS scales' eight dots still draw and V/DEV turns amber and blinks
    // with Flasher.
    Set("LSSwitch", 1);
    std::vector<display_op> ops = Deviation();
    ASSERT_EQ(TextsOf(ops, "V/DEV").size(), 1u);
    EXPECT_TRUE(SameColour(TextsOf(ops, "V/DEV")[0], a320_amber));
    EXPECT_EQ(Named(ops, "Circle").size(), 8u);
    Set("Flasher", 0);
    EXPECT_TRUE(TextsOf(Deviation(), "V/DEV").empty());
}

// ---- landing-system data

TEST_F(display_a320_pfd_heading, IdentifierAndFrequencyWhenTuned)
{
    TuneReceiver1();
    std::vector<display_op> ops = Data();
    EXPECT_EQ(AllTexts(ops), (std::vector<std::string>{"IABC", "109.30", "5.2", "NM"}));
    // Identifier, frequency and distance go in that draw order on rows 54.05, 27.95 and 1.85, each
    // at x 15 and 29 high.
    const float32 rows[3] = {54.05f, 27.95f, 1.85f};
    const std::vector<display_op> texts = Named(ops, "Text");
    ASSERT_GE(texts.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const display_op& text = texts[i];
        EXPECT_EQ(text.values, (std::vector<float32>{15, rows[i], 29}));
        EXPECT_EQ(text.alignment, 0);
        EXPECT_TRUE(SameColour(text, a320_magenta));
    }
    // An empty identifier leaves its row empty; not tuned: distance only; LS off: nothing.
    SetText("ILS1Identifier", "");
    EXPECT_EQ(AllTexts(Data()), (std::vector<std::string>{"109.30", "5.2", "NM"}));
    Set("ILS1Tuned", 0);
    EXPECT_EQ(AllTexts(Data()), (std::vector<std::string>{"5.2", "NM"}));
    Set("LSSwitch", 0);
    EXPECT_TRUE(Data().empty());
}

TEST_F(display_a320_pfd_heading, DistanceInTenthsShownAboveOneTenthOrWithASignal)
{
    // The receiver is never tuned here; the distance shows with the LS switch alone.
    Set("LSSwitch", 1);
    const struct
    {
        float64 metres;
        float64 signal;
        const char* text;  // empty: nothing
    } cases[] = {
        {185, 0, ""},       {250, 0, ""},        {280, 0, "0.2"},     {0, 0.02, "0.0"},
        {0, 0.01, ""},      {37040, 0, "20"},    {35000, 0, "18.9"},  {100000, 0, "54"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metres);
        Set("ILS1DMEDistance", c.metres);
        Set("ILS1DMESignalStrength", c.signal);
        const std::vector<display_op> ops = Data();
        // An empty expected text means the whole draw must be empty.
        if (*c.text == 0)
        {
            EXPECT_TRUE(ops.empty());
            continue;
        }
        EXPECT_EQ(AllTexts(ops), (std::vector<std::string>{c.text, "NM"}));
        const display_op unit = TextsOf(ops, "NM")[0];
        // The unit is bright cyan, 23.2 high, at x 66, whatever the number.
        EXPECT_EQ(unit.values, (std::vector<float32>{66, 3.85f, 23.2f}));
        EXPECT_EQ(unit.alignment, 0);
        EXPECT_TRUE(SameColour(unit, a320_bright_cyan));
    }
}

TEST_F(display_a320_pfd_heading, WildAnglesAndDeviationsStayOnTheCanvas)
{
    TuneReceiver1();
    Set("SelectedHeadingActive", 1);
    // Each wild value goes either into the heading alone, with every other angle and deviation at
    // 0.3, or into all the others with the heading at 1.0; every one is set again each pass so
    // nothing carries over.
    const char* const kOthers[] = {"SelectedHeading",         "Track",           "ILS1Course",
                                   "ILS1LocalizerDeviation",  "ILS1GlideSlopeDeviation",
                                   "ILS1DMEDistance",         "ILS1Frequency"};
    const float64 wilds[] = {std::nan(""), 1e30, -1e30, 1e6, std::numeric_limits<float64>::infinity()};
    for (const float64 wild : wilds)
        for (const bool wild_heading : {true, false})
        {
            SCOPED_TRACE(std::to_string(wild) + (wild_heading ? " heading" : " others"));
            Set("Heading", wild_heading ? wild : 1.0);
            for (const char* name : kOthers)
                Set(name, wild_heading ? 0.3 : wild);
            // Every value of every op of all three drawers must stay finite and under 1e4 in size.
            for (const std::vector<display_op>& ops : {Heading(), Deviation(), Data()})
                for (const display_op& op : ops)
                    for (const float32 value : op.values)
                        EXPECT_TRUE(std::isfinite(value) && std::fabs(value) < 1e4f) << op.name;
        }
}
}  // namespace a320_pfd_heading_test
