// The A380 standby navigation display and radio management panel on the recording painter.
#include "a380_display_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace a380_display_test;

// Returns the first Text op with this text, copied into one static object, or null when there is
// none; each call overwrites that object, so a returned pointer holds only until the next call.
const display_op* FirstText(const std::vector<display_op>& ops, const char* text)
{
    const std::vector<display_op> found = TextsOf(ops, text);
    static display_op kept;
    if (found.empty())
        return nullptr;
    kept = found[0];
    return &kept;
}

// Counts Line ops whose width, values[4], and red, green and blue all equal the given ones
// exactly; alpha is not compared.
size_t LinesOf(const std::vector<display_op>& ops, float32 width, const float32 (&colour)[4])
{
    size_t n = 0;
    for (const display_op& op : ops)
        if (op.name == "Line" && op.values[4] == width && op.colour[0] == colour[0] && op.colour[1] == colour[1] &&
            op.colour[2] == colour[2])
            ++n;
    return n;
}

TEST(display_a380_standby_nav, NorthUpCard)
{
    display_a380 display;
    SetInputs(display, {{"Heading", zvmath::kPi / 2}});
    const std::vector<display_op> ops = Record(display, 5);
    ExpectBalancedPushes(ops);
    const display_op* n = FirstText(ops, "N");
    ASSERT_NE(n, nullptr);
    // The card centre is (144, 146) and labels stand 105 - 35.7 = 69.3 from it: N on the centre's
    // x with y raised by 69.3, E on its y with x raised by 69.3, so heading pi/2 leaves the card
    // unturned.
    EXPECT_TRUE(Close(n->values[0], 144, 0.2f));
    EXPECT_TRUE(Close(n->values[1], 146 + 105 - 35.7f, 0.2f));
    const display_op* e = FirstText(ops, "E");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(Close(e->values[0], 144 + 105 - 35.7f, 0.2f));
    EXPECT_TRUE(Close(e->values[1], 146, 0.2f));
    const display_op* w33 = FirstText(ops, "33");
    ASSERT_NE(w33, nullptr);
    // '33' stands 30 degrees from N toward W on the same radius: x 144 - 69.3 × 0.5 = 109.35, y
    // 146 + 69.3 × √3/2 ≈ 206.02.
    EXPECT_TRUE(Close(w33->values[0], 144 - 69.3f * 0.5f, 0.2f));
    EXPECT_TRUE(Close(w33->values[1], 146 + 69.3f * std::sqrt(3.0f) / 2, 0.2f));
    // The other labels checked appear once each.
    EXPECT_EQ(TextsOf(ops, "03").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "S").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "W").size(), 1u);
}

TEST(display_a380_standby_nav, DeviationIndicatorNeedsSignalAndBarIsClamped)
{
    // Signal 0 draws no wide white line whatever the deviation; with signal, the offsets fit 52.5
    // per unit of deviation: -0.5 gives 26.25, while 2 would give 105 and is held at 84.
    const struct
    {
        float64 signal, deviation;
        size_t white_wide_lines;
        float32 bar_offset;
    } cases[] = {{0, 0, 0, 0}, {0.1, 0, 3, 0}, {0.1, 2, 3, 84}, {0.1, -0.5, 3, 26.25f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.signal);
        SCOPED_TRACE(c.deviation);
        display_a380 display;
        // Course along the heading: the bar moves along x.
        SetInputs(display, {{"Heading", zvmath::kPi / 2}, {"NAV1SelectedCourse", zvmath::kPi / 2},
                            {"NAV1SignalStrength", c.signal}, {"NAV1Deviation", c.deviation}});
        const std::vector<display_op> ops = Record(display, 5);
        EXPECT_EQ(LinesOf(ops, 4, a380_white), c.white_wide_lines);
        EXPECT_EQ(LinesOf(ops, 4, a380_yellow), 4u);  // the ADF1 needle, always
        // Without a bar there is no white line to find, and the search below would index before
        // the first op.
        if (c.white_wide_lines == 0)
            continue;
        // Searches from the end for the last width-4 line with red and blue at 1 and turns the
        // reverse iterator into an index: base() points one past the match, hence the minus one.
        const display_op& bar = ops[size_t(std::find_if(ops.rbegin(), ops.rend(), [](const display_op& op) {
                                                return op.name == "Line" && op.values[4] == 4 && op.colour[0] == 1 &&
                                                       op.colour[2] == 1;
                                            }).base() - ops.begin()) - 1];
        // Only the distance from x 144 is compared, so deviations of -0.5 and 0.5 would match the
        // same offset.
        EXPECT_TRUE(Close(std::fabs(bar.values[0] - 144), c.bar_offset, 1e-3f));
    }
}

TEST(display_a380_standby_nav, SelectedHeadingCourseAndDistance)
{
    const struct
    {
        float64 selected;
        const char* text;
    } cases[] = {{0, "90"}, {zvmath::kPi / 2, "0"}};
    for (size_t i = 0; i < 2; ++i)
    {
        display_a380 display;
        SetInputs(display, {{"SelectedHeading", cases[i].selected}, {"DME1Distance", 1852}});
        const std::vector<display_op> ops = Record(display, 5);
        const display_op* value = FirstText(ops, cases[i].text);
        ASSERT_NE(value, nullptr) << cases[i].text;
        // The value stands at (249, 222) in size 29 and magenta; the HDG, course and distance
        // labels sit at fixed places in size 23.2.
        EXPECT_EQ(value->values, (std::vector<float32>{249, 222, 29}));
        ExpectColour(*value, a380_magenta);
        ASSERT_NE(FirstText(ops, "HDG"), nullptr);
        EXPECT_EQ(FirstText(ops, "HDG")->values, (std::vector<float32>{249, 251, 23.2f}));
        ASSERT_NE(FirstText(ops, "090"), nullptr);  // course 0 is east
        EXPECT_EQ(FirstText(ops, "090")->values, (std::vector<float32>{5, 260, 23.2f}));
        // DME1Distance 1852 reads 1.0.
        ASSERT_NE(FirstText(ops, "1.0"), nullptr);
        EXPECT_EQ(FirstText(ops, "1.0")->values, (std::vector<float32>{5, 240, 23.2f}));
    }
}

TEST(display_a380_standby_nav, ReadsGroundSpeed)
{
    display_a380 display;
    SetInputs(display, {{"GroundSpeed", 250}});
    // The ops are discarded; recording screen 5 is what fills display.state, read below.
    Record(display, 5);
    EXPECT_EQ(display.state.GroundSpeed, 250.0f);
}

// Screen 6 records the radio management panel.
std::vector<display_op> Rmp(display_a380& display) { return Record(display, 6); }

TEST(display_a380_rmp, PagesOtherThanTheFirst)
{
    const struct
    {
        float64 page;
        size_t count;
    } cases[] = {{3, 3}, {1, 3}, {5, 3}, {9, 2}, {-2, 2}, {-0.6, 12}};
    for (const auto& c : cases)
    {
        display_a380 display;
        SetInputs(display, {{"Page", c.page}});
        const std::vector<display_op> ops = Rmp(display);
        // -0.6 rounds to page 0: its separators and rows.
        if (c.count > 3)
        {
            EXPECT_EQ(TextsOf(ops, "DATA").size(), 3u);
            continue;
        }
        // Other pages record two or three ops; with three, the last is a red-orange frame round
        // the whole 1691 by 1072 canvas at width 2, and with two there is no frame.
        ASSERT_EQ(ops.size(), c.count) << c.page;
        if (c.count == 3)
        {
            EXPECT_EQ(ops[2].name, "Rect");
            EXPECT_EQ(ops[2].values, (std::vector<float32>{0, 0, 1691, 1072, 2}));
            ExpectColour(ops[2], a380_red_orange);
        }
    }
}

TEST(display_a380_rmp, EmptyRowsShowDataAndTheSquawk)
{
    display_a380 display;
    SetInputs(display, {{"Squawk", 700}, {"Cursor", 0}});
    const std::vector<display_op> ops = Rmp(display);
    ExpectBalancedPushes(ops);
    EXPECT_EQ(TextsOf(ops, "DATA").size(), 3u);
    EXPECT_TRUE(TextsOf(ops, "STBY").empty());
    // Squawk 700 is printed four digits wide.
    ASSERT_EQ(TextsOf(ops, "SQUAWK: 0700").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "SQUAWK: 0700")[0].values, (std::vector<float32>{22, 24.85f, 90.75f}));
    // Cursor 0 draws no box.
    for (const display_op& op : ops)
        EXPECT_NE(op.name, "Rect");
    // Three light grey separators of width 7.
    EXPECT_EQ(LinesOf(ops, 7, a380_light_grey), 3u);
}

TEST(display_a380_rmp, FrequenciesAndTheRowUnderTheCursor)
{
    display_a380 display;
    // Cursor is given twice; the box checked below is row 3's, the later value.
    SetInputs(display, {{"VHF1ActiveFrequency", 118.1e6}, {"VHF1StandbyFrequency", 121.5e6}, {"Cursor", 1},
                        {"VHF2Cursor", 9}, {"VHF3Cursor", 9}, {"Cursor", 3}});
    std::vector<display_op> ops = Rmp(display);
    ASSERT_EQ(TextsOf(ops, "118.100").size(), 1u);
    // Active frequency 118.1e6 reads 118.100 at (22, 794.02) in size 174.9.
    EXPECT_EQ(TextsOf(ops, "118.100")[0].values, (std::vector<float32>{22, 829 - 34.98f, 174.9f}));
    ASSERT_EQ(TextsOf(ops, "121.500").size(), 1u);
    EXPECT_EQ(TextsOf(ops, "STBY").size(), 1u);
    // Row 3 under the cursor without a standby frequency: box and arrows, no cells.
    size_t boxes = 0, black_fills = 0;
    for (const display_op& op : ops)
    {
        if (op.name == "Rect")
        {
            ++boxes;
            EXPECT_EQ(op.values, (std::vector<float32>{1126.5f, 217 - 62.5f, 533, 269, 7}));
            ExpectColour(op, a380_cyan);
        }
        // Black fills narrower than the 1691-wide canvas are the keyed-digit cells; none appear
        // here.
        if (op.name == "FillRect" && op.colour[0] == a380_black[0] && op.values[2] != 1691)
            ++black_fills;
    }
    EXPECT_EQ(boxes, 1u);
    EXPECT_EQ(black_fills, 0u);
}

TEST(display_a380_rmp, KeyedDigitCellsByCursorState)
{
    // Width of one digit cell: states 4 and 5 grow the cell left from the right edge 1582.905 by
    // one and two widths, state 6 is one cell from 1425 to that edge, 1425 + 157.905, and state 9
    // adds three widths ending at 1389.
    constexpr float32 c = 52.635f;
    const struct
    {
        float64 state;
        std::vector<std::vector<float32>> cells;  // left, width
    } cases[] = {
        {3, {}},
        {4, {{1582.905f - c, c}}},
        {5, {{1582.905f - 2 * c, 2 * c}}},
        {6, {{1425, 157.905f}}},
        {9, {{1389 - 3 * c, 3 * c}, {1425, 157.905f}}},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.state);
        display_a380 display;
        SetInputs(display, {{"VHF2StandbyFrequency", 121.5e6}, {"VHF2Cursor", k.state}});
        const std::vector<display_op> ops = Rmp(display);
        std::vector<std::vector<float32>> cells;
        for (const display_op& op : ops)
            if (op.name == "FillRect" && op.values[2] != 1691 && op.colour[0] == a380_black[0])
            {
                // Each cell lies on the VHF2 row: top 523, height 90.75.
                EXPECT_EQ(op.values[1], 523);
                EXPECT_EQ(op.values[3], 90.75f);
                cells.push_back({op.values[0], op.values[2]});
            }
        ASSERT_EQ(cells.size(), k.cells.size());
        for (size_t i = 0; i < cells.size(); ++i)
        {
            EXPECT_TRUE(Close(cells[i][0], k.cells[i][0], 1e-3f));
            EXPECT_TRUE(Close(cells[i][1], k.cells[i][1], 1e-3f));
        }
        // Each cell comes with one cyan line of width 7.
        EXPECT_EQ(LinesOf(ops, 7, a380_cyan), k.cells.size());
    }
}

TEST(display_a380_rmp, TransmissionAndReception)
{
    display_a380 display;
    SetInputs(display, {{"VHF2TransmissionOn", 1}, {"VHF3ReceptionOn", 1}});
    const std::vector<display_op> ops = Rmp(display);
    ASSERT_EQ(TextsOf(ops, "VHF2").size(), 1u);
    ExpectColour(TextsOf(ops, "VHF2")[0], a380_black);
    ExpectColour(TextsOf(ops, "VHF1")[0], a380_white);
    EXPECT_EQ(TextsOf(ops, "VHF2")[0].values, (std::vector<float32>{845.5f, 523 - 26.07f, 130.35f}));
    size_t green = 0, speakers = 0;
    for (const display_op& op : ops)
    {
        // A fill with green 1 and red 0 counts as green; exactly one, behind the transmitting VHF2
        // label, at (697.5, 509), 296 by 108.
        if (op.name == "FillRect" && op.colour[1] == 1 && op.colour[0] == 0)
        {
            ++green;
            EXPECT_EQ(op.values, (std::vector<float32>{697.5f, 523 - 14, 296, 108}));
        }
        // One speaker triangle for the receiving VHF3, found by its first x, 607.5.
        if (op.name == "FillTriangle" && Close(op.values[0], 607.5f))
            ++speakers;
    }
    EXPECT_EQ(green, 1u);
    EXPECT_EQ(speakers, 1u);
}
}  // namespace
