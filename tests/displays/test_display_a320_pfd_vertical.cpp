// The A320 primary flight display's vertical speed scale, pressure setting and metric altitude on
// the recording painter: the pointer's place, colour and readout, the marks and the flag, STD or QNH
// in either unit with its flashing and its failure, the metric boxes' rounding; and the whole
// screen, once drawn, drawing again without allocating.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

// Named: the suite is compiled as one unit with the other display tests.
namespace a320_pfd_vertical_test
{
// The scale line of the vertical speed scale and its zero, canvas.
constexpr float32 kScaleX = 639;
// The tip values below are offsets from this zero. A pointer at either end of the scale lies 189
// canvas units from it: at 6000 ft/min, and at ±35 m/s, which is clamped there.
constexpr float32 kZeroY = 330.26f;

// Widens each byte of the narrow string to one char16_t. Only plain ASCII texts therefore compare
// equal to the recorded op.text. An empty input gives an empty string.
std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(*c));
    return result;
}

// Compares all four RGBA components exactly, with no tolerance. The recorded colour must be the
// very constant that the drawer was given.
bool SameColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}

// Owns one display_a320. Inputs set through Set stay on it for the rest of the test, so later
// cases build on earlier ones unless they set the same name again. The pressure flasher test
// depends on this.
class display_a320_pfd_vertical : public testing::Test
{
protected:
    // Every test starts with RenderFunctionNumber at 0. The painter test below sets the same value
    // after loading resources.
    display_a320_pfd_vertical() { display.RenderFunctionNumber = 0; }

    void Set(const char* name, float64 value) { a320_display_test::SetConstantInput(display, name, value); }

    // Takes the drawer as a member-function-pointer template argument, so one body serves the
    // three drawers. Besides returning the ops, it checks that the drawer left the recorder
    // balanced. Every op whose name begins with "Push" opens a level and every "Pop" closes one.
    // The depth may never go below zero and must end at zero. The recorder's offsets must also be
    // left empty.
    template <void (display_a320::*Drawer)(display_recorder&)>
    std::vector<display_op> Draw()
    {
        // Inputs are read once per call, before drawing. Each call is therefore one frame, which
        // the flasher test counts on when it steps the flash between calls.
        display.ReadPFDInputs();
        display_recorder recorder;
        (display.*Drawer)(recorder);
        int depth = 0;
        for (const display_op& op : recorder.ops)
        {
            // rfind with position 0 is a prefix test, so PushClipRect and any other Push op count
            // as +1.
            depth += op.name.rfind("Push", 0) == 0 ? 1 : (op.name == "Pop" ? -1 : 0);
            EXPECT_GE(depth, 0);
        }
        EXPECT_EQ(depth, 0);
        EXPECT_TRUE(recorder.offsets.empty());
        return recorder.ops;
    }
    // The three drawers are member templates, instantiated here on display_recorder.
    std::vector<display_op> VerticalSpeed() { return Draw<&display_a320::DrawPFDVerticalSpeed<display_recorder>>(); }
    std::vector<display_op> Pressure() { return Draw<&display_a320::DrawPFDPressureSetting<display_recorder>>(); }
    std::vector<display_op> Metric() { return Draw<&display_a320::DrawPFDMetricAltitude<display_recorder>>(); }

    // Keeps the recorded order. Indexes such as fills[0] or texts[1] therefore name the first or
    // second op of that kind drawn.
    static std::vector<display_op> Named(const std::vector<display_op>& ops, const char* name)
    {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if (op.name == name)
                found.push_back(op);
        return found;
    }
    // Matches both plain and styled text ops. Asked for "", it matches any op with an empty text.
    static std::vector<display_op> TextsOf(const std::vector<display_op>& ops, const char* text)
    {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if ((op.name == "Text" || op.name == "TextStyled") && op.text == U(text))
                found.push_back(op);
        return found;
    }
    // Narrows each char16_t back to a char by building the string from the range. Because drawing
    // order is kept, the expected vectors in the tests also fix the order of the texts.
    static std::vector<std::string> AllTexts(const std::vector<display_op>& ops)
    {
        std::vector<std::string> texts;
        for (const display_op& op : ops)
            if (op.name == "Text" || op.name == "TextStyled")
                texts.emplace_back(op.text.begin(), op.text.end());
        return texts;
    }
    // The pointer: the one line of width 4.
    static display_op Pointer(const std::vector<display_op>& ops)
    {
        std::vector<display_op> pointer;
        for (const display_op& line : Named(ops, "Line"))
            if (line.values[4] == 4)
                pointer.push_back(line);
        EXPECT_EQ(pointer.size(), 1u);
        return pointer.empty() ? display_op{} : pointer[0];
    }

    display_a320 display;
};

// ---- vertical speed

TEST_F(display_a320_pfd_vertical, PointerPlaceColourAndReadout)
{
    // Each tip is the speed as a fraction c of 6000 ft/min (m/s × 0.0328084), mapped piecewise and
    // scaled by 189. Take 5.08 m/s, which is 1000 ft/min: c = 1/6, and × 3 gives 0.5, so the tip
    // is 94.5 and the readout is "10", in hundreds of ft/min. The readout rounds to the nearest
    // hundred: -7 m/s is 1378 ft/min, shown as "14". It is absent at 1.4 m/s (276 ft/min) and
    // reads "03" at 1.6 m/s (315 ft/min). The same descent turns amber at 200 m radio altitude but
    // not at 400.
    const struct
    {
        float64 speed;   // m/s
        float64 radio;   // m
        float32 tip;     // above the zero, canvas units
        const char* readout;  // empty: none
        bool amber;
    } cases[] = {
        {5.08, 3000, 94.5f, "10", false},
        {1.4, 3000, 1.4f * 0.0328084f * 3 * 189, "", false},
        {1.6, 3000, 1.6f * 0.0328084f * 3 * 189, "03", false},
        {-35, 3000, -189, "69", true},
        {35, 3000, 189, "69", true},
        {-7, 200, (-7 * 0.0328084f * 1.5f - 0.25f) * 189, "14", true},
        {-7, 400, (-7 * 0.0328084f * 1.5f - 0.25f) * 189, "14", false},
        {-11, 700, (-11 * 0.0328084f * 0.375f - 0.625f) * 189, "22", true},
        {-11, 800, (-11 * 0.0328084f * 0.375f - 0.625f) * 189, "22", false},
        // 4000 ft/min at seven eighths.
        {20.32, 3000, 0.875f * 189, "40", false},
    };
    // RadarAltitude is set in every case, so no case inherits the amber threshold state of the one
    // before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        Set("VerticalSpeed", c.speed);
        Set("RadarAltitude", c.radio);
        const std::vector<display_op> ops = VerticalSpeed();
        const display_op pointer = Pointer(ops);
        ASSERT_EQ(pointer.values.size(), 5u);
        EXPECT_NEAR(pointer.values[2], kScaleX, 1e-3f);
        EXPECT_NEAR(pointer.values[3] - kZeroY, c.tip, 0.02f);
        // From the pivot 38 right of the scale, at half the tip's height.
        EXPECT_NEAR(pointer.values[0], kScaleX + 38, 1e-3f);
        EXPECT_NEAR(pointer.values[1] - kZeroY, c.tip / 2, 0.02f);
        EXPECT_TRUE(SameColour(pointer, c.amber ? a320_amber : a320_green));
        const std::vector<display_op> readout = TextsOf(ops, c.readout);
        // No readout means no box behind it: only the scale's two background fills are drawn.
        if (*c.readout == 0)
        {
            EXPECT_TRUE(Named(ops, "FillRect").size() == 2u);
            continue;
        }
        ASSERT_EQ(readout.size(), 1u);
        EXPECT_TRUE(SameColour(readout[0], c.amber ? a320_amber : a320_green));
        // The readout sits 19 right of the scale line. Its vertical place then follows the tip,
        // shifted up or down by the rule in the next check.
        EXPECT_NEAR(readout[0].values[0], kScaleX + 19, 1e-3f);
        // The box stands above the pointer's end when climbing, below it otherwise.
        EXPECT_NEAR(readout[0].values[1] - kZeroY, 11.6f + c.tip + (c.tip > 0 ? 1 : -25), 0.02f);
        EXPECT_EQ(readout[0].values[2], 23.2f);
        EXPECT_EQ(readout[0].alignment, 0x11);
    }
}

TEST_F(display_a320_pfd_vertical, PiecesOfTheScaleJoin)
{
    // 500, 1000, 1500, 2000 and 6000 ft/min (c = n / 6000).
    const struct
    {
        float64 feet_per_minute;
        float32 place;
    } cases[] = {{500, 0.25f}, {1000, 0.5f}, {1500, 0.625f}, {2000, 0.75f}, {6000, 1}, {-1500, -0.625f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet_per_minute);
        Set("VerticalSpeed", c.feet_per_minute / 196.85039);
        Set("RadarAltitude", 3000);
        EXPECT_NEAR(Pointer(VerticalSpeed()).values[3] - kZeroY, c.place * 189, 0.05f);
    }
}

// With no inputs set, only the background, marks, labels, zero index and clip are drawn. Both
// fills are centred on the zero: 420 high at x 622 and 310 high at x 639.
TEST_F(display_a320_pfd_vertical, BackgroundMarksAndLabels)
{
    const std::vector<display_op> ops = VerticalSpeed();
    const std::vector<display_op> fills = Named(ops, "FillRect");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].values, (std::vector<float32>{622, kZeroY - 210, 17, 420}));
    EXPECT_EQ(fills[1].values, (std::vector<float32>{639, kZeroY - 155, 19, 310}));
    EXPECT_TRUE(SameColour(fills[0], a320_box_grey));
    EXPECT_EQ(Named(ops, "FillTriangle").size(), 2u);
    // Labels 1, 2 and 6 both ways, right-aligned 6 left of the scale.
    EXPECT_EQ(AllTexts(ops), (std::vector<std::string>{"1", "1", "2", "2", "6", "6"}));
    for (const display_op& label : Named(ops, "Text"))
    {
        EXPECT_EQ(label.values[0], kScaleX - 6);
        EXPECT_EQ(label.alignment, 0x12);
        EXPECT_TRUE(SameColour(label, a320_white));
    }
    EXPECT_NEAR(TextsOf(ops, "6")[0].values[1], kZeroY + 189, 1e-3f);
    // The second "2" lies 141.75 (0.75 × 189) on the other side of the zero from the first "6",
    // matching the 2000 ft/min place.
    EXPECT_NEAR(TextsOf(ops, "2")[1].values[1], kZeroY - 141.75f, 1e-3f);
    // Twelve marks: wide at the labels, thin at 500, 1500 and 4000 ft/min.
    int wide = 0, thin = 0;
    // Marks are told from the labels' other lines by spanning exactly kScaleX ± 4 in white. Width
    // 6 counts as wide; any other width counts as thin.
    for (const display_op& line : Named(ops, "Line"))
        if (SameColour(line, a320_white) && line.values[0] == kScaleX - 4 && line.values[2] == kScaleX + 4)
            (line.values[4] == 6 ? wide : thin) += 1;
    EXPECT_EQ(wide, 6);
    EXPECT_EQ(thin, 6);
    // The zero index and the pointer's clip.
    bool index = false;
    // The zero index is the only yellow line from x 620 to 639, drawn with width 6.
    for (const display_op& line : Named(ops, "Line"))
        index = index || (SameColour(line, a320_yellow_2) && line.values[0] == 620 && line.values[2] == 639 &&
                          line.values[4] == 6);
    EXPECT_TRUE(index);
    // The single clip bounds the pointer. It starts 76 left of the scale line and is 106.4 wide.
    const std::vector<display_op> clips = Named(ops, "PushClipRect");
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_NEAR(clips[0].values[0], kScaleX - 76, 1e-3f);
    EXPECT_EQ(clips[0].values[2], 106.4f);
}

// A flagged speed replaces the pointer, marks and labels with three red styled letters. They are
// centred on the scale line at size 34.8, each 27.84 lower in y than the one before.
TEST_F(display_a320_pfd_vertical, FailedVerticalSpeedWritesTheRedFlagDownward)
{
    Set("VerticalSpeed", 10);
    Set("VerticalSpeedRedFlag", 1);
    const std::vector<display_op> ops = VerticalSpeed();
    EXPECT_EQ(AllTexts(ops), (std::vector<std::string>{"V", "/", "S"}));
    const std::vector<display_op> letters = Named(ops, "TextStyled");
    ASSERT_EQ(letters.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(SameColour(letters[i], a320_red));
        EXPECT_EQ(letters[i].values[0], kScaleX);
        EXPECT_EQ(letters[i].values[2], 34.8f);
        EXPECT_EQ(letters[i].alignment, 0x11);
        if (i > 0)
        {
            EXPECT_NEAR(letters[i - 1].values[1] - letters[i].values[1], 27.84f, 1e-3f);
        }
    }
    // Only the background under it.
    EXPECT_TRUE(Named(ops, "Line").empty());
    // The two background fills stay even while the flag is shown.
    EXPECT_EQ(Named(ops, "FillRect").size(), 2u);
}

// A huge speed holds the pointer on the scale; a speed with no value (not finite) has no pointer
// and no readout.
TEST_F(display_a320_pfd_vertical, WildSpeedsKeepThePointerOnTheScale)
{
    // Each value also feeds RadarAltitude. Every recorded coordinate must stay finite and within
    // ±1000. Non-finite speeds lose the pointer and readout. ±1e30 keeps a pointer clamped to 189
    // from the zero.
    for (const float64 wild : {std::nan(""), std::numeric_limits<float64>::infinity(),
                               -std::numeric_limits<float64>::infinity(), -1e30, 1e30})
    {
        SCOPED_TRACE(wild);
        Set("VerticalSpeed", wild);
        Set("RadarAltitude", wild);
        const std::vector<display_op> ops = VerticalSpeed();
        for (const display_op& op : ops)
            for (const float32 value : op.values)
                EXPECT_TRUE(std::isfinite(value) && std::fabs(value) < 1000) << op.name;
        if (!std::isfinite(wild))
        {
            for (const display_op& line : Named(ops, "Line"))
                EXPECT_NE(line.values[4], 4) << "a pointer";
            // The scale's labels only.
            EXPECT_EQ(AllTexts(ops), (std::vector<std::string>{"1", "1", "2", "2", "6", "6"}));
            continue;
        }
        EXPECT_LE(std::fabs(Pointer(ops).values[3] - kZeroY), 189.001f);
    }
}

// ---- pressure setting

TEST_F(display_a320_pfd_vertical, StandardOrQnhInEitherUnit)
{
    // 101325 Pa is the standard atmosphere, so the expected settings are 1013 hPa and 29.92 inHg.
    Set("PressureSetting", 101325);
    const struct
    {
        bool standard;
        bool inches;
        std::vector<std::string> texts;
    } cases[] = {
        {true, false, {"STD"}}, {false, false, {"QNH", "1013"}}, {false, true, {"QNH", "29.92"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.texts.back());
        Set("StandardPressureSelected", c.standard);
        Set("PressureSettingUnit", c.inches);
        const std::vector<display_op> ops = Pressure();
        EXPECT_EQ(AllTexts(ops), c.texts);
        const std::vector<display_op> texts = Named(ops, "Text");
        // Standard pressure shows only STD in a yellow outline box of width 2. The QNH cases draw
        // no box, with the label in white at x 509 and the value in cyan at x 569.
        if (c.standard)
        {
            EXPECT_EQ(texts[0].values, (std::vector<float32>{567, 83, 26.1f}));
            EXPECT_EQ(texts[0].alignment, 1);
            EXPECT_TRUE(SameColour(texts[0], a320_bright_cyan));
            const std::vector<display_op> box = Named(ops, "Rect");
            ASSERT_EQ(box.size(), 1u);
            EXPECT_EQ(box[0].values, (std::vector<float32>{540, 83, 54, 26.1f, 2}));
            EXPECT_TRUE(SameColour(box[0], a320_yellow_2));
            continue;
        }
        EXPECT_EQ(texts[0].values, (std::vector<float32>{509, 83, 26.1f}));
        EXPECT_TRUE(SameColour(texts[0], a320_white));
        EXPECT_EQ(texts[1].values, (std::vector<float32>{569, 83, 26.1f}));
        EXPECT_EQ(texts[1].alignment, 0);
        EXPECT_TRUE(SameColour(texts[1], a320_bright_cyan));
        EXPECT_TRUE(Named(ops, "Rect").empty());
    }
    // Hectopascals are truncated.
    Set("PressureSettingUnit", 0);
    // 101399 Pa is 1013.99 hPa. It still shows 1013, so hectopascals are cut, not rounded.
    Set("PressureSetting", 101399);
    EXPECT_EQ(AllTexts(Pressure()), (std::vector<std::string>{"QNH", "1013"}));
}

// Each Pressure() call is one frame. Visibility depends on the warning as it was taken at the last
// rise of Flasher, and on the current phase.
TEST_F(display_a320_pfd_vertical, TransitionWarningFlashesAndFailedAltitudeHides)
{
    Set("PressureSetting", 101325);
    Set("PressureSettingTransitionWarning", 1);
    // The warning is taken when the flash rises, then shows only in its on phase.
    Set("Flasher", 1);
    EXPECT_EQ(AllTexts(Pressure()), (std::vector<std::string>{"QNH", "1013"}));
    Set("Flasher", 0);
    EXPECT_TRUE(Pressure().empty());
    Set("Flasher", 1);
    EXPECT_FALSE(Pressure().empty());
    // Without the warning (taken at the next rise) the flash plays no part; a failed altitude
    // never shows the setting.
    Set("PressureSettingTransitionWarning", 0);
    // These two unchecked draws only pass a falling and a rising frame. The rise takes the cleared
    // warning, after which the off phase still shows the setting.
    Set("Flasher", 0);
    Pressure();
    Set("Flasher", 1);
    Pressure();
    Set("Flasher", 0);
    EXPECT_EQ(AllTexts(Pressure()), (std::vector<std::string>{"QNH", "1013"}));
    // Once the altitude is flagged, both flash phases draw nothing.
    Set("AltitudeRedFlag", 1);
    for (const float64 flasher : {0.0, 1.0})
    {
        Set("Flasher", flasher);
        EXPECT_TRUE(Pressure().empty());
    }
}

// ---- metric altitude

TEST_F(display_a320_pfd_vertical, MetricAltitudeToTheNearestTenMetres)
{
    // The metric readout rounds to the nearest ten metres, with halves going away from zero: 1235
    // gives 1240, -1235 gives -1240, and 4 gives 0. The selected 3048 is shown as 3050.
    Set("MetricSwitch", 1);
    const struct
    {
        float64 metres;
        const char* text;
    } cases[] = {{1234, "1230"}, {1235, "1240"}, {-1235, "-1240"}, {4, "0"}, {10668, "10670"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Set("Altitude", c.metres);
        Set("SelectedAltitudeConstrained", 3048);
        const std::vector<display_op> ops = Metric();
        // Unit and number share one position and differ only in alignment. The same holds for the
        // selected altitude's pair at (446, 509).
        EXPECT_EQ(AllTexts(ops), (std::vector<std::string>{" M", c.text, " M", "3050"}));
        const std::vector<display_op> texts = Named(ops, "Text");
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_NEAR(texts[0].values[0], 588.07f, 1e-3f);
        EXPECT_EQ(texts[0].values[1], 60);
        EXPECT_EQ(texts[0].values[2], 26.1f);
        EXPECT_EQ(texts[0].alignment, 0x10);
        EXPECT_TRUE(SameColour(texts[0], a320_bright_cyan));
        EXPECT_EQ(texts[1].values, texts[0].values);
        EXPECT_EQ(texts[1].alignment, 0x12);
        EXPECT_TRUE(SameColour(texts[1], a320_green));
        // The selected altitude in metres, the number ending where the unit begins.
        for (size_t i = 2; i < 4; ++i)
        {
            EXPECT_EQ(texts[i].values, (std::vector<float32>{446, 509, 26.1f}));
            EXPECT_TRUE(SameColour(texts[i], a320_bright_cyan));
        }
        EXPECT_EQ(texts[2].alignment, 0);
        EXPECT_EQ(texts[3].alignment, 2);
        const std::vector<display_op> box = Named(ops, "Rect");
        ASSERT_EQ(box.size(), 1u);
        EXPECT_EQ(box[0].values[0], 512);
        EXPECT_NEAR(box[0].values[1], 46.95f, 1e-3f);
        EXPECT_EQ(box[0].values[2], 110);
        EXPECT_EQ(box[0].values[3], 26.1f);
        EXPECT_TRUE(SameColour(box[0], a320_yellow_2));
    }
    // Either a flagged altitude or the metric switch off leaves the metric drawer with no ops at
    // all.
    Set("AltitudeRedFlag", 1);
    EXPECT_TRUE(Metric().empty());
    Set("AltitudeRedFlag", 0);
    Set("MetricSwitch", 0);
    EXPECT_TRUE(Metric().empty());
}

// ---- the whole screen

TEST_F(display_a320_pfd_vertical, ScreenPaintsTheDrawersInOrder)
{
    // Each drawer is identified by one signature op: a grey fill's x, the "NM" or "QNH" text, or
    // the metric box at x 512. The switches are set so that the data and metric parts draw at all.
    // Because the expected vector holds each name once, each signature must occur exactly once in
    // the frame.
    Set("MetricSwitch", 1);
    Set("LSSwitch", 1);
    Set("ILS1DMESignalStrength", 1);
    display_recorder recorder;
    display.PaintScreen(recorder);
    // The heading band before the altitude scale's, then the metric box, then the vertical speed.
    std::vector<std::string> order;
    for (const display_op& op : recorder.ops)
    {
        if (op.name == "FillRect" && SameColour(op, a320_box_grey) && op.values[0] == 145.91f)
            order.push_back("heading");
        else if (op.name == "Text" && op.text == U("NM"))
            order.push_back("data");
        else if (op.name == "FillRect" && SameColour(op, a320_box_grey) && op.values[0] == 509)
            order.push_back("altitude");
        else if (op.name == "Text" && op.text == U("QNH"))
            order.push_back("pressure");
        else if (op.name == "Rect" && op.values[0] == 512)
            order.push_back("metric");
        else if (op.name == "FillRect" && SameColour(op, a320_box_grey) && op.values[0] == 622)
            order.push_back("vertical");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"heading", "data", "altitude", "pressure", "metric", "vertical"}));
    EXPECT_TRUE(recorder.offsets.empty());
}

// Registers four symbol textures by name on top of the painter fixture's setup, before any frame
// is painted.
class display_a320_pfd_vertical_painter : public painter_fixture
{
protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        AddSymbolTextures({"cross_circle", "triangle", "star", "diamond"});
    }
};

// Unlike the recorder tests, this test loads resources first. It then runs the allocation helper
// twice on the real painter with inputs that change between frames.
TEST_F(display_a320_pfd_vertical_painter, FramesAfterTheFirstAllocateNothing)
{
    display_a320 display;
    display.LoadResources(zvstring());
    display.RenderFunctionNumber = 0;
    // Every number and flag of the heading scale, the landing system, the pressure setting, the
    // metric altitude and the vertical speed that changes from frame to frame.
    const std::pair<const char*, float64> inputs[] = {
        {"Heading", 0.3}, {"SelectedHeadingActive", 1}, {"SelectedHeading", -0.4}, {"Track", 0.31},
        {"HeadingAmberFlag", 1}, {"LSSwitch", 1}, {"ILS1Tuned", 1}, {"ILS1CourseSet", 1}, {"ILS1Course", 1.2},
        {"ILS1Frequency", 109.3e6}, {"ILS1LocalizerSignalStrength", 1}, {"ILS1LocalizerDeviation", 0.3},
        {"ILS1GlideSlopeSignalStrength", 1}, {"ILS1GlideSlopeDeviation", -2}, {"ILS1DMESignalStrength", 1},
        {"ILS1DMEDistance", 9630}, {"PressureSetting", 101325}, {"MetricSwitch", 1}, {"Altitude", 1234},
        {"SelectedAltitudeConstrained", 3048}, {"VerticalSpeed", -7}, {"RadarAltitude", 200}, {"Flasher", 1},
        {"AutopilotApproach", 1},
    };
    // Numeric inputs are set as constants. The two text inputs need their own setter.
    for (const auto& [name, value] : inputs)
        a320_display_test::SetConstantInput(display, name, value);
    a320_display_test::SetTextInput(display, "ILS1Identifier", "IABC");
    a320_display_test::SetTextInput(display, "RouteApproachType", "RNAV");
    a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
    // And with the flags that take the other paths.
    a320_display_test::SetConstantInput(display, "VerticalSpeedRedFlag", 1);
    a320_display_test::SetConstantInput(display, "HeadingRedFlag", 1);
    a320_display_test::SetConstantInput(display, "LSSwitch", 0);
    a320_display_test::SetConstantInput(display, "PressureSettingUnit", 1);
    a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace a320_pfd_vertical_test
