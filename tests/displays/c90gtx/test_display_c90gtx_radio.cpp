// The C90GTx radio tuning page on the recording painter: the radio pair by page, the titles, the
// frequencies and code, the cursor's frame and the page line.
#include "c90gtx_display_test.h"
#include "displays/c90gtx/display_c90gtx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named: the suite is compiled in unity batches.
namespace c90gtx_radio_test
{
using namespace c90gtx_display_test;

// Each test gets a new display with both radio pairs, the ADF and the code set to different
// values, so every field on the page can be told apart by its text.
class display_c90gtx_radio : public testing::Test
{
protected:
    // Frequencies are given in hertz. The expectations show COM with three decimals (118100000 as
    // "118.100"), NAV with two (110300000 as "110.30") and the ADF with one (350000 as "350.0").
    display_c90gtx_radio()
    {
        Set("COM1Frequency", 118100000);
        Set("COM1StandbyFrequency", 121500000);
        Set("COM2Frequency", 119250000);
        Set("COM2StandbyFrequency", 124300000);
        Set("NAV1Frequency", 110300000);
        Set("NAV1StandbyFrequency", 113900000);
        Set("NAV2Frequency", 112100000);
        Set("NAV2StandbyFrequency", 109500000);
        Set("ADF1Frequency", 350000);
        Set("SQUAWK1Code", 1200);
    }
    void Set(const char* name, float64 value) { SetInput(display, name, value); }
    // Each call repaints the radio page from the inputs as they stand, so a Set between two calls
    // changes only the second recording.
    std::vector<display_op> Paint() { return Record(display, display_c90gtx::kRadioPage); }
    // Comparisons are exact float equality, so x and y must be the very values the display
    // computes. Texts sharing the point are joined in drawing order, and no match gives an empty
    // string.
    static std::string TextAt(const std::vector<display_op>& ops, float32 x, float32 y)
    {
        std::string found;
        for (const display_op& op : Named(ops, "Text"))
            if (op.values[0] == x && op.values[1] == y)
                found += Narrow(op.text);
        return found;
    }

    display_c90gtx display;
};

TEST_F(display_c90gtx_radio, PageChoosesTheRadioPair)
{
    const struct
    {
        float64 page;
        const char *com_title, *nav_title, *com, *com_standby, *nav, *nav_standby, *line;
    } cases[] = {
        {0.4, "COM1", "NAV1", "118.100", "121.500", "110.30", "113.90", "NEXT PAGE"},
        {0.6, "COM2", "NAV2", "119.250", "124.300", "112.10", "109.50", "RETURN"},
        // Page 2 keeps its own number in the titles over the second pair.
        {2, "COM3", "NAV3", "119.250", "124.300", "112.10", "109.50", "RETURN"},
    };
    // 0.6 already selects the second pair, so the page value is not simply truncated. Page 2 shows
    // the same second-pair values as 0.6 but titles them 3.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.page);
        // Page is set and not reset on each pass, so each case's recording depends only on its own
        // page value.
        Set("Page", c.page);
        const std::vector<display_op> ops = Paint();
        // Titles centred on their frames' top edges, on a background box.
        EXPECT_EQ(TextAt(ops, 176, 338 - 11.6f), c.com_title);
        EXPECT_EQ(TextAt(ops, 176, 260 - 11.6f), c.nav_title);
        // Active values stand at x 37 and standby values at 319; the next test shows the standby
        // ones right-aligned there.
        EXPECT_EQ(TextAt(ops, 37, 298), c.com);
        EXPECT_EQ(TextAt(ops, 319, 298), c.com_standby);
        EXPECT_EQ(TextAt(ops, 37, 222), c.nav);
        EXPECT_EQ(TextAt(ops, 319, 222), c.nav_standby);
        // The page line reads NEXT PAGE on the first pair's page and RETURN on the second.
        EXPECT_EQ(TextAt(ops, 26, 60), c.line);
    }
}

TEST_F(display_c90gtx_radio, FieldsTheirSizesAndColours)
{
    const std::vector<display_op> ops = Paint();
    const struct
    {
        const char* text;
        float32 x, y, size;
        int32 alignment;
        const float32* colour;
    } cases[] = {
        {"118.100", 37, 298, 31.9f, 0, c90gtx_bright_green}, {"121.500", 319, 298, 31.9f, 2, c90gtx_white},
        {"25 SCL", 319, 276, 20.3f, 2, c90gtx_cyan},         {"110.30", 37, 222, 31.9f, 0, c90gtx_bright_green},
        {"113.90", 319, 222, 31.9f, 2, c90gtx_white},        {"1200", 37, 144, 31.9f, 0, c90gtx_white},
        {"Z-EPHA", 97.5f, 102, 20.3f, 1, c90gtx_white},      {"350.0", 310, 144, 31.9f, 2, c90gtx_bright_green},
        {"ATC", 97.5f, 182 - 11.6f, 23.2f, 1, c90gtx_white}, {"ADF", 255.5f, 182 - 11.6f, 23.2f, 1, c90gtx_white},
        {"NEXT PAGE", 26, 60, 31.9f, 0, c90gtx_white},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::vector<display_op> found = TextsOf(ops, c.text);
        // Exactly one match is required, so each of these strings is drawn once on the page.
        ASSERT_EQ(found.size(), 1u);
        // The name is qualified because the fixture's own three-argument TextAt hides the
        // namespace overload inside the class.
        EXPECT_TRUE(c90gtx_display_test::TextAt(found[0], c.x, c.y, c.size, c.alignment));
        EXPECT_TRUE(SameColour(found[0], c.colour));
    }
    // The four frames of the page, grown by their line width.
    const std::vector<display_op> frames = Named(ops, "Polygon");
    ASSERT_EQ(frames.size(), 4u);
    // A polygon's values are four corners followed by the line width. The first frame spans y 274
    // to 338, and 338 is the edge the COM title is centred on.
    EXPECT_TRUE(Near(frames[0].values, {24, 274, 328, 274, 328, 338, 24, 338, 2}));
}

TEST_F(display_c90gtx_radio, TransponderCodeWithoutLeadingZeros)
{
    // 700 stays "700" rather than "0700".
    for (const auto& [code, text] : {std::pair<float64, const char*>{1200, "1200"}, {700, "700"}, {7000, "7000"}})
    {
        Set("SQUAWK1Code", code);
        EXPECT_EQ(TextAt(Paint(), 37, 144), text);
    }
}

TEST_F(display_c90gtx_radio, CursorFramesOneFieldAtATime)
{
    const struct
    {
        float64 cursor;
        float32 x, y;  // the framed text's point; 0: none
        int32 alignment;
        const float32* text_colour;
    } cases[] = {
        {0, 0, 0, 0, nullptr},
        {5, 0, 0, 0, nullptr},
        {1, 319, 298, 2, c90gtx_white},
        {2, 319, 222, 2, c90gtx_white},
        {3, 37, 144, 0, c90gtx_white},
        {4, 310, 144, 2, c90gtx_bright_green},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cursor);
        Set("Cursor", c.cursor);
        const std::vector<display_op> ops = Paint();
        const std::vector<display_op> frames = Named(ops, "Polygon");
        // No text colour marks a cursor without a field: 0 and 5 add no polygon beyond the four
        // page frames.
        if (!c.text_colour)
        {
            EXPECT_EQ(frames.size(), 4u);
            continue;
        }
        // The cursor's frame is drawn after the four page frames, so it is the fifth polygon.
        ASSERT_EQ(frames.size(), 5u);
        // The cursor's frame: white, width 2, around the text's measured extent with a margin of 1.
        const display_op& frame = frames[4];
        EXPECT_TRUE(SameColour(frame, c90gtx_white));
        EXPECT_EQ(frame.values.back(), 2);
        std::vector<display_op> texts;
        for (const display_op& op : Named(ops, "Text"))
            if (op.values[0] == c.x && op.values[1] == c.y)
                texts.push_back(op);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(SameColour(texts[0], c.text_colour));
        // Text width is taken as half the size per character. For cursor 1 the text is "121.500",
        // so w = 0.5 × 31.9 × 7 = 111.65.
        const float32 w = 0.5f * 31.9f * float32(texts[0].text.size());
        // For right-aligned text at 319 this gives left = 319 − 111.65 − 2 = 205.35. The frame's x
        // then runs from 203.35 to 205.35 + 111.65 + 4 = 321.
        const float32 left = c.alignment == 2 ? c.x - w - 2 : c.x - 1;
        EXPECT_NEAR(frame.values[0], left - 2, 0.01f);
        // The bottom edge sits 0.08 × size below the text point, grown by the width: 298 + 2.552 −
        // 2 = 298.552.
        EXPECT_NEAR(frame.values[1], c.y + 0.08f * 31.9f - 2, 0.01f);
        EXPECT_NEAR(frame.values[2], left + w + 2 + 2, 0.01f);
    }
}
}  // namespace c90gtx_radio_test
