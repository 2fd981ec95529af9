// The Q400 audio and radio control display (screen 4) on the recording painter: grid, pages,
// frequency and code texts, the tunable rule, the cursor and the option boxes.
#include "q400_display_test.h"

#include "displays/q400/display_q400.h"
#include "display_recorder.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace q400_radio_test
{
using namespace q400_display_test;

// Tests of render function 4 of display_q400 on a recording painter. Each test sets constant
// inputs on a display, records one frame into a list of display_op, and finds ops in that list by
// name and anchor position. TextAt and FillAt match positions within kTolerance. VerticalLabel
// rebuilds a stacked name from single-character texts. Boxed depends on the op order: a selection
// box must be recorded immediately before the text it sits behind. Most checks build a fresh
// display, so no input carries from one case to the next, and the last test checks that repeated
// frames on each page allocate nothing.
constexpr float32 kTolerance = 1e-3f;

// A colour of a table row, named by its palette constant.
void ExpectColourOf(const display_op& op, const float32* rgba)
{
    // Compares all four components with exact equality, so rgba must point to at least four floats
    // holding the very palette values the display uses.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(op.colour[i], rgba[i]) << op.name << " component " << i;
}


// Records render function 4 with no Page input set by this helper, so it shows whatever page the
// display already holds, or its default.
std::vector<display_op> Radio(display_q400& display) { return Record(display, 4); }

std::vector<display_op> RadioPage(display_q400& display, float64 page)
{
    // The page is set before the frame is recorded; for example, 1 selects the audio page and 2 to
    // 9 select the detail pages used below.
    SetConstantInput(display, "Page", page);
    return Record(display, 4);
}

// Keeps each UTF-16 unit as one char. This is only suitable for the ASCII labels and digits that
// these tests compare.
std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t c : text)
        narrow.push_back(char(c));
    return narrow;
}

// Returns the first Text op whose anchor (values[0], values[1]) lies within kTolerance of (x, y).
// If two texts share an anchor, the earlier-drawn one wins. The pointer points into ops, so it
// stays valid only while that vector lives, and Boxed and the tests step to its neighbours from
// it.
const display_op* TextAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    for (const display_op& op : ops)
        if (op.name == "Text" && std::fabs(op.values[0] - x) <= kTolerance && std::fabs(op.values[1] - y) <= kTolerance)
            return &op;
    return nullptr;
}

std::string TextStringAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    const display_op* op = TextAt(ops, x, y);
    return op ? Narrow(op->text) : std::string("<none>");
}

// The name written one character per line from (x + 7, y) downward.
std::string VerticalLabel(const std::vector<display_op>& ops, float32 x, float32 y,
                          std::vector<const display_op*>* characters = nullptr)
{
    std::string label;
    // Reads at most eight characters, each 22.33 lower than the last. For VHF1 at (7, 382), the
    // characters sit at x 14 and y 382, 359.67, 337.34 and 315.01. The fifth probe at 292.68 finds
    // no match, so the label is "VHF1".
    for (int i = 0; i < 8; ++i)
    {
        const display_op* op = TextAt(ops, x + 7, y - 22.33f * float32(i));
        // Requires a single character of size 29 and alignment 33, so any other text at the probed
        // point ends the label instead of joining it. The result is always the unbroken run from
        // the top.
        if (!op || op->text.size() != 1 || op->values[2] != 29 || op->alignment != 33)
            break;
        label.push_back(char(op->text[0]));
        // Collecting the matched ops lets a test check their colours, for example a name drawn in
        // the background colour on a reversing box.
        if (characters)
            characters->push_back(op);
    }
    return label;
}

// A filled rectangle whose corner lies at (x, y), or null.
const display_op* FillAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    // Works like TextAt but for FillRect ops, matching the rectangle's first two values as its
    // corner.
    for (const display_op& op : ops)
        if (op.name == "FillRect" && std::fabs(op.values[0] - x) <= kTolerance &&
            std::fabs(op.values[1] - y) <= kTolerance)
            return &op;
    return nullptr;
}

// The array reference fixes the length at four at compile time. Components must match exactly.
bool SameColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}

// The text drawn right after a filled box of that colour.
bool Boxed(const display_op* text, const float32 (&box)[4])
{
    // A null text gives false without any dereference. A true result needs three things: the op
    // just before the text is a FillRect, that rect has the box colour, and the text itself has
    // the background colour. Reversed text on a filled box passes. A plain cyan standby text fails
    // on the colour check even if some box happened to precede it.
    return text && (text - 1)->name == "FillRect" && SameColour(*(text - 1), box) && SameColour(*text, q400_background);
}

TEST(display_q400_radio, EmptyInputsShowTheMainPageAndTheBottomRow)
{
    display_q400 display;
    const std::vector<display_op> ops = Radio(display);
    // 382 split into four rows gives the row height 95.5, so the expected grid lines lie at 286.5,
    // 191 and 95.5. 404 split in half gives the column line at 202.
    ExpectCanvas(ops, 404, 382);
    const std::vector<display_op> lines = Named(ops, "Line");
    ASSERT_GE(lines.size(), 4u);
    const std::vector<float32> grid[4] = {
        {0, 286.5f, 404, 286.5f, 2}, {0, 191, 404, 191, 2}, {0, 95.5f, 404, 95.5f, 2}, {202, 0, 202, 382, 2}};
    for (int i = 0; i < 4; ++i)
    {
        // Assumes the four grid lines are the first Line ops recorded, in this order: top to
        // bottom, then the vertical one.
        EXPECT_EQ(lines[size_t(i)].values, grid[i]);
        ExpectColour(lines[size_t(i)], q400_white);
    }

    EXPECT_EQ(VerticalLabel(ops, 7, 382), "VHF1");
    EXPECT_EQ(VerticalLabel(ops, 209, 382), "VHF2");
    EXPECT_EQ(VerticalLabel(ops, 7, 286.5f), "VOR1");
    EXPECT_EQ(VerticalLabel(ops, 209, 286.5f), "VOR2");
    EXPECT_EQ(VerticalLabel(ops, 7, 191), "ADF1");
    EXPECT_EQ(VerticalLabel(ops, 209, 191), "ADF2");
    // Active and standby of the two VHF and the two NAV fields; both ADF fields.
    EXPECT_EQ(FindTexts(ops, "0.000").size(), 8u);
    // Four "0.0" texts: the active and standby values of ADF1 and ADF2.
    EXPECT_EQ(FindTexts(ops, "0.0").size(), 4u);
    const display_op* vhf1 = TextAt(ops, 194, 382);
    ASSERT_NE(vhf1, nullptr);
    EXPECT_EQ(Narrow(vhf1->text), "0.000");
    EXPECT_EQ(vhf1->values[2], 40.6f);
    EXPECT_EQ(vhf1->alignment, 34);
    ExpectColour(*vhf1, q400_bright_green);
    // The standby value sits 89.2 below its active value and is smaller, at 34.8 against 40.6.
    const display_op* standby = TextAt(ops, 194, 382 - 89.2f);
    ASSERT_NE(standby, nullptr);
    EXPECT_EQ(standby->values[2], 34.8f);
    EXPECT_EQ(standby->alignment, 2);
    ExpectColour(*standby, q400_cyan_c);
    // ADF fields put their values in the middle of the cell.
    const display_op* adf = TextAt(ops, 108, 191);
    ASSERT_NE(adf, nullptr);
    EXPECT_EQ(Narrow(adf->text), "0.0");
    EXPECT_EQ(adf->alignment, 33);
    ExpectColour(*adf, q400_white);

    // The bottom-row label starts at 83.9, below the 95.5 row line, unlike the other rows whose
    // labels start on their top line.
    EXPECT_EQ(VerticalLabel(ops, 7, 83.9f), "INT");
    const display_op* microphone = TextAt(ops, 55, 90.5f);
    ASSERT_NE(microphone, nullptr);
    EXPECT_EQ(Narrow(microphone->text), "VHF1");
    EXPECT_EQ(microphone->alignment, 32);
    ExpectColour(*microphone, q400_bright_green);
    EXPECT_EQ(VerticalLabel(ops, 209, 95.5f), "ATC1");
    // The transponder code is drawn as two pairs of digits separated by two spaces; the active and
    // standby codes both read "00  00" with no inputs.
    EXPECT_EQ(TextStringAt(ops, 310, 95.5f), "00  00");
    EXPECT_EQ(TextStringAt(ops, 310, 95.5f - 89.2f), "00  00");
    const display_op* mode = TextAt(ops, 264, 47.75f);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(Narrow(mode->text), "SBY");
    ExpectColour(*mode, q400_green);
    EXPECT_EQ(FindText(ops, "FMS TUNE"), nullptr);
    // With no inputs set, the main page records no polygon; the speaker symbol of the audio page
    // test is absent here.
    EXPECT_TRUE(Named(ops, "Polygon").empty());
}

TEST(display_q400_radio, NAVNameByTheILSRuleAndColourByReception)
{
    const struct
    {
        float64 frequency;
        float64 strength;
        const char* name;
        const char* text;
        const float32* colour;
    } cases[] = {
        {109.3e6, 0, "ILS1", "109.300", q400_white},       {109.2e6, 0, "VOR1", "109.200", q400_white},
        {112.1e6, 0, "VOR1", "112.100", q400_white},       {108.0e6, 0, "VOR1", "108.000", q400_white},
        {108.1e6, 0.01, "ILS1", "108.100", q400_white},    {110.3e6, 0.011, "ILS1", "110.300", q400_bright_green},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        display_q400 display;
        AddConstantInputs(display, {{"NAV1Frequency", c.frequency},
                                    {"NAV1LocalizerSignalStrength", c.strength},
                                    {"NAV1GlideSlopeSignalStrength", c.strength},
                                    {"DME1Strength", c.strength}});
        const std::vector<display_op> ops = Radio(display);
        EXPECT_EQ(VerticalLabel(ops, 7, 286.5f), c.name);
        const display_op* active = TextAt(ops, 194, 286.5f);
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(Narrow(active->text), c.text);
        ExpectColourOf(*active, c.colour);
        // The audio page names its bar the same way.
        const std::vector<display_op> audio = RadioPage(display, 1);
        // The audio page places its bars 39.9 apart from x 7, and NAV1's bar is the third (k = 2),
        // matching VOR1 in the audio page's name list.
        EXPECT_EQ(VerticalLabel(audio, 7 + 2 * 39.9f, 191), c.name);
    }
    // Any one strength above 0.01 is enough.
    for (const char* input : {"NAV2LocalizerSignalStrength", "NAV2GlideSlopeSignalStrength", "DME2Strength"})
    {
        display_q400 display;
        AddConstantInput(display, input, 0.5);
        ExpectColour(*TextAt(Radio(display), 396, 286.5f), q400_bright_green);
    }
}

TEST(display_q400_radio, ADFTextsInThirtyTwoBitFloats)
{
    const struct
    {
        bool one_kilohertz;
        float64 page;
        const char* text;
        float32 y;
    } cases[] = {
        {false, 0, "350.5", 191},
        {true, 0, "351", 191},
        {false, 7, "350.5", 382},
        {true, 7, "350.5", 382},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.one_kilohertz << " page " << c.page);
        display_q400 display;
        AddConstantInputs(display, {{"ADF1Frequency", 350500}, {"ADF1FrequencyStandby", 350500},
                                    {"ADF11KHZ", c.one_kilohertz ? 1.0 : 0.0}});
        const std::vector<display_op> ops = RadioPage(display, c.page);
        EXPECT_EQ(TextStringAt(ops, 108, c.y), c.text);
        // Two matches are expected because the active and standby inputs carry the same frequency.
        EXPECT_EQ(FindTexts(ops, c.text).size(), 2u);
    }
}

TEST(display_q400_radio, TransponderCodeSystemAndMode)
{
    const struct
    {
        float64 code;
        const char* text;
    } codes[] = {{7700, "77  00"}, {0, "00  00"}, {1200, "12  00"}, {1234.4, "12  34"}, {7.6, "00  08"}};
    for (const auto& c : codes)
    {
        display_q400 display;
        AddConstantInputs(display, {{"SquawkCode", c.code}, {"SquawkCodeStandby", 1200}});
        const std::vector<display_op> ops = Radio(display);
        EXPECT_EQ(TextStringAt(ops, 310, 95.5f), c.text) << c.code;
        EXPECT_EQ(TextStringAt(ops, 310, 95.5f - 89.2f), "12  00");
    }
    display_q400 display;
    AddConstantInput(display, "ATCSystem", 1);
    // An ATCSystem of 1 renames the transponder cell ATC2.
    EXPECT_EQ(VerticalLabel(Radio(display), 209, 95.5f), "ATC2");

    const struct
    {
        float64 mode;
        const char* text;
    } modes[] = {{0, "SBY"}, {1, "ON"}, {2, "ON    ALT"}, {3, "ON    ALT"}};
    for (const auto& m : modes)
    {
        display_q400 moded;
        AddConstantInput(moded, "ATCMode", m.mode);
        const std::vector<display_op> ops = Radio(moded);
        const display_op* text = TextAt(ops, 264, 47.75f);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Narrow(text->text), m.text);
        EXPECT_EQ(text->alignment, 16);
        EXPECT_EQ(text->values[2], 26.1f);
        ExpectColour(*text, q400_green);
    }
}

TEST(display_q400_radio, TunableFieldsByModeAndSide)
{
    // Cursor 1 to 6: VHF1, VHF2, NAV1, NAV2, ADF1, ADF2; a cyan box behind a tunable field's standby.
    const struct
    {
        bool pilot;
        int32 mode;
        bool tunable[6];
    } cases[] = {
        {true, 1, {true, false, true, false, true, false}},
        {false, 1, {false, true, false, true, false, true}},
        {true, 3, {true, false, false, false, true, false}},
        {false, 3, {false, true, false, false, false, true}},
        {true, 2, {true, true, true, true, true, true}},
        {true, 0, {false, false, false, false, false, false}},
    };
    // Each standby lies 89.2 below its row's top line: 382, 286.5 and 191 give 292.8, 197.3 and
    // 101.8. The ADF fields use the mid-cell x values 108 and 310.
    const float32 standby[6][2] = {{194, 292.8f}, {396, 292.8f}, {194, 197.3f}, {396, 197.3f}, {108, 101.8f},
                                   {310, 101.8f}};
    for (const auto& c : cases)
        for (int32 cursor = 1; cursor <= 6; ++cursor)
        {
            SCOPED_TRACE(testing::Message() << "pilot " << c.pilot << " mode " << c.mode << " cursor " << cursor);
            display_q400 display;
            display.IsPilot = c.pilot;
            AddConstantInputs(display, {{"Mode", float64(c.mode)}, {"Cursor", float64(cursor)}});
            const std::vector<display_op> ops = Radio(display);
            const display_op* text = TextAt(ops, standby[cursor - 1][0], standby[cursor - 1][1]);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(Boxed(text, q400_cyan_c), c.tunable[cursor - 1]);
            // An untunable standby keeps plain cyan text, while a tunable one is drawn in the
            // background colour on a cyan box.
            if (!c.tunable[cursor - 1])
                ExpectColour(*text, q400_cyan_c);
            const display_op* fms = FindText(ops, "FMS TUNE");
            // FMS TUNE appears only when the mode is 3, whichever cursor or side is set.
            EXPECT_EQ(fms != nullptr, c.mode == 3);
            if (fms)
            {
                EXPECT_EQ(fms->values, (std::vector<float32>{55, 47.75f, 26.1f}));
                EXPECT_EQ(fms->alignment, 16);
                ExpectColour(*fms, q400_green);
            }
        }
}

TEST(display_q400_radio, CursorBoxAndFlashingName)
{
    // The selected tunable VHF1: a box of the standby text's measured size, right-aligned at (187, -89.2).
    {
        display_q400 display;
        display.IsPilot = true;
        AddConstantInputs(display, {{"Mode", 1}, {"Cursor", 1}, {"VHF1FrequencyStandby", 121.5e6}});
        const std::vector<display_op> ops = Radio(display);
        const display_op* text = TextAt(ops, 194, 292.8f);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Narrow(text->text), "121.500");
        ASSERT_TRUE(Boxed(text, q400_cyan_c));
        // The expected width counts each of the seven characters of "121.500" as half the text
        // size: 0.5 × 34.8 × 7 = 121.8. The box therefore spans x 72.2 to 194 and is 34.8 high,
        // the standby text size.
        const float32 w = 0.5f * 34.8f * 7;
        EXPECT_NEAR((text - 1)->values[0], 194 - w, 1e-3);
        EXPECT_NEAR((text - 1)->values[1], 292.8f, 1e-3);
        EXPECT_NEAR((text - 1)->values[2], w, 1e-3);
        EXPECT_NEAR((text - 1)->values[3], 34.8f, 1e-3);
        // The name of a tunable field is never reversed.
        EXPECT_EQ(FillAt(ops, 2, 287), nullptr);
    }
    // The selected VHF2 of the pilot's display under mode 1 is not tunable: its name flashes.
    for (bool flasher : {false, true, false})
    {
        SCOPED_TRACE(flasher);
        display_q400 display;
        display.IsPilot = true;
        AddConstantInputs(display, {{"Mode", 1}, {"Cursor", 2}, {"Flasher", flasher ? 1.0 : 0.0}});
        const std::vector<display_op> ops = Radio(display);
        std::vector<const display_op*> characters;
        EXPECT_EQ(VerticalLabel(ops, 209, 382, &characters), "VHF2");
        const display_op* box = FillAt(ops, 204, 287);
        EXPECT_EQ(box != nullptr, flasher);
        if (box)
        {
            ExpectColour(*box, q400_white);
            // The reversing box is 0.5 × 29 + 10 = 24.5 wide, from the label's character size of
            // 29, and 95 high, nearly the 95.5 row height.
            EXPECT_NEAR(box->values[2], 0.5f * 29 + 10, 1e-3);
            EXPECT_EQ(box->values[3], 95);
        }
        for (const display_op* character : characters)
            ExpectColour(*character, flasher ? q400_background : q400_white);
        // VHF2 is the other side's field under mode 1, so its standby gets no cyan box even while
        // selected.
        EXPECT_FALSE(Boxed(TextAt(ops, 396, 292.8f), q400_cyan_c));
    }
}

TEST(display_q400_radio, DetailPagesAlwaysReverseTheNameAndBoxTheSelectedStandby)
{
    display_q400 display;
    AddConstantInputs(display, {{"Cursor", 1}, {"Mode", 0}, {"VHF2FrequencyStandby", 118.3e6}});
    // On page 3 the top-left name is VHF2 although Cursor is 1 and the mode is 0. The name is
    // reversed and the standby at (194, 287) is boxed, which the main page would not do under mode
    // 0.
    const std::vector<display_op> ops = RadioPage(display, 3);
    std::vector<const display_op*> characters;
    EXPECT_EQ(VerticalLabel(ops, 7, 382, &characters), "VHF2");
    ASSERT_NE(FillAt(ops, 2, 287), nullptr);
    for (const display_op* character : characters)
        ExpectColour(*character, q400_background);
    const display_op* standby = TextAt(ops, 194, 287);
    ASSERT_NE(standby, nullptr);
    EXPECT_EQ(Narrow(standby->text), "118.300");
    EXPECT_TRUE(Boxed(standby, q400_cyan_c));
    // (101, 143.25) is the middle of the left cell of the third row: x 202 / 2, y 191 − 47.75.
    const display_op* channels = TextAt(ops, 101, 143.25f);
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(Narrow(channels->text), "CHANNELS");
    EXPECT_EQ(channels->alignment, 17);
}

TEST(display_q400_radio, OptionBoxes)
{
    {
        display_q400 display;
        AddConstantInput(display, "VHF1SquelchOpen", 1);
        const std::vector<display_op> ops = RadioPage(display, 2);
        const display_op* title = TextAt(ops, 310, 286.5f);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(Narrow(title->text), "SQUELCH");
        // The chosen option is reversed on a green box. The unchosen one stays white with no box.
        const display_op* on = TextAt(ops, 229, 191.5f);
        const display_op* off = TextAt(ops, 391, 191.5f);
        ASSERT_NE(on, nullptr);
        ASSERT_NE(off, nullptr);
        EXPECT_EQ(Narrow(on->text), "ON");
        EXPECT_EQ(Narrow(off->text), "OFF");
        EXPECT_TRUE(Boxed(on, q400_green));
        ExpectColour(*off, q400_white);
        EXPECT_FALSE(Boxed(off, q400_green));
    }
    {
        display_q400 display;
        AddConstantInput(display, "TCASAltitudeBand", 3);
        const std::vector<display_op> ops = RadioPage(display, 9);
        // An altitude band of 3 matches none of ABOVE, NORM or BELOW, so all three are drawn
        // unchosen.
        for (const char* row : {"ABOVE", "NORM", "BELOW"})
        {
            const display_op* text = FindText(ops, row);
            ASSERT_NE(text, nullptr) << row;
            ExpectColour(*text, q400_white);
            EXPECT_FALSE(Boxed(text, q400_green)) << row;
        }
        // REL is chosen while the altitude is relative; TA/RA for advisory 0.
        EXPECT_TRUE(Boxed(FindText(ops, "REL"), q400_green));
        EXPECT_FALSE(Boxed(FindText(ops, "ABS"), q400_green));
        EXPECT_TRUE(Boxed(FindText(ops, "TA/RA"), q400_green));
        EXPECT_TRUE(Boxed(FindText(ops, "ALT1"), q400_green));
        EXPECT_TRUE(Boxed(FindText(ops, "ATC1"), q400_green));
        const display_op* title = FindText(ops, "TCAS/ATC");
        ASSERT_NE(title, nullptr);
        ExpectColour(*title, q400_background);
        // The title box is 202 wide and 34.8 high, with its corner at x 101 and y 384.61 − 34.8 =
        // 349.81.
        EXPECT_EQ((title - 1)->values, (std::vector<float32>{101, 384.61f - 34.8f, 202, 34.8f}));
    }
    // A selector of 7 passes whether no text is drawn at the microphone anchor or an empty one is,
    // because both compare as "". A selector of −1 reads VHF1, the same as with no input.
    for (const auto& [selector, name] : {std::pair{5.0, "SERV/INT"}, {6.0, "PA"}, {7.0, ""}, {-1.0, "VHF1"}})
    {
        display_q400 display;
        AddConstantInput(display, "MicrophoneSelector", selector);
        const std::vector<display_op> ops = Radio(display);
        const display_op* text = TextAt(ops, 55, 90.5f);
        EXPECT_EQ(text ? Narrow(text->text) : std::string(), name) << selector;
    }
    {
        display_q400 display;
        AddConstantInputs(display, {{"NAV1AutoTuning", 1}, {"MarkerTest", 1}});
        const std::vector<display_op> ops = RadioPage(display, 5);
        const display_op* fms = TextAt(ops, 101, 276.5f);
        const display_op* tune = TextAt(ops, 101, 238.8f);
        ASSERT_NE(fms, nullptr);
        ASSERT_NE(tune, nullptr);
        EXPECT_EQ(Narrow(fms->text), "FMS");
        EXPECT_EQ(Narrow(tune->text), "AUTO TUNE");
        EXPECT_TRUE(Boxed(fms, q400_green));
        EXPECT_TRUE(Boxed(tune, q400_green));
        const display_op* marker = FindText(ops, "MKR TEST");
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->values, (std::vector<float32>{303, 238.75f, 37.7f}));
        ASSERT_TRUE(Boxed(marker, q400_green));
        // The box height is 0.85 × 37.7 = 32.045, and its corner sits half that below the text
        // anchor: 238.75 − 16.0225 = 222.7275, which centres it vertically on the text.
        EXPECT_NEAR((marker - 1)->values[3], 32.045f, 1e-4);
        EXPECT_NEAR((marker - 1)->values[1], 238.75f - 32.045f / 2, 1e-3);
    }
    {
        display_q400 display;
        const std::vector<display_op> ops = RadioPage(display, 5);
        EXPECT_FALSE(Boxed(FindText(ops, "FMS"), q400_green));
        EXPECT_FALSE(Boxed(FindText(ops, "MKR TEST"), q400_green));
        // With no inputs on page 5, no option on that page is boxed and AUTO TUNE stays white.
        ExpectColour(*FindText(ops, "AUTO TUNE"), q400_white);
    }
    {
        // ADF page: antenna, 1 kHz spacing, test and BFO off chosen.
        display_q400 display;
        AddConstantInputs(display, {{"ADF2ANT", 1}, {"ADF21KHZ", 1}, {"ADF2Test", 1}});
        const std::vector<display_op> ops = RadioPage(display, 8);
        EXPECT_EQ(VerticalLabel(ops, 7, 382), "ADF2");
        EXPECT_FALSE(Boxed(FindText(ops, "ADF"), q400_green));
        // The option at (303, 286.5) is the one chosen by ADF2ANT.
        EXPECT_TRUE(Boxed(TextAt(ops, 303, 286.5f), q400_green));
        EXPECT_TRUE(Boxed(FindText(ops, "1 KHZ"), q400_green));
        EXPECT_FALSE(Boxed(FindText(ops, "0.5 KHZ"), q400_green));
        EXPECT_TRUE(Boxed(FindText(ops, "TEST"), q400_green));
        EXPECT_TRUE(Boxed(FindText(ops, "BFO OFF"), q400_green));
        EXPECT_FALSE(Boxed(FindText(ops, "BFO ON"), q400_green));
        const display_op* box = FindText(ops, "1 KHZ") - 1;
        // The box for "1 KHZ" ends at x 162 with a width of 122, so its corner is at 40. Its
        // height is 29.58, which is 0.85 × 34.8, and it starts 2.61 above the row line at 191.
        EXPECT_EQ(box->values, (std::vector<float32>{162 - 122, 191 + 2.61f, 122, 29.58f}));
    }
}

TEST(display_q400_radio, AudioPageLabelsAndBars)
{
    display_q400 display;
    AddConstantInputs(display, {{"SpeakerAudioOn", 1}, {"SpeakerVolume", 1.5}, {"MarkerVolume", 0.5}});
    const std::vector<display_op> ops = RadioPage(display, 1);
    // The top-left label is " HF " with its spaces kept, since VerticalLabel accepts any single
    // character of the right size.
    EXPECT_EQ(VerticalLabel(ops, 7, 382), " HF ");
    const char* names[10] = {"VHF1", "VHF2", "VOR1", "VOR2", "DME1", "DME2", "ADF1", "ADF2", "MKR ", "SPKR"};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(VerticalLabel(ops, 7 + 39.9f * float32(k), 191), names[k]) << k;
    // SPKR is the tenth bar (k = 9), so its corner x is 27 + 39.9 × 9 = 386.1.
    const float32 x = 27 + 39.9f * 9;
    const display_op* bar = FillAt(ops, x, 101);
    ASSERT_NE(bar, nullptr);
    // The bar height is the volume times the 55-high outline: 1.5 × 55 = 82.5, so a volume above 1
    // grows past the outline. The marker volume of 0.5 gives 27.5.
    EXPECT_NEAR(bar->values[3], 82.5f, 1e-4);
    EXPECT_EQ(bar->values[2], 8);
    ExpectColour(*bar, q400_green);
    // The outline must be the op recorded immediately after its bar; its values[4] is a line width
    // of 1.4.
    const display_op& outline = *(bar + 1);
    EXPECT_EQ(outline.name, "Rect");
    EXPECT_EQ(outline.values[3], 55);
    EXPECT_NEAR(outline.values[4], 1.4f, 1e-6);
    const display_op* marker = FillAt(ops, 27 + 39.9f * 8, 101);
    ASSERT_NE(marker, nullptr);
    EXPECT_NEAR(marker->values[3], 27.5f, 1e-4);
    // The marker bar is white while the speaker bar, whose audio is switched on here, is green.
    ExpectColour(*marker, q400_white);
    // The speaker symbol of the bottom row.
    const std::vector<display_op> polygons = Named(ops, "Polygon");
    ASSERT_EQ(polygons.size(), 1u);
    // Six points of the speaker symbol, followed by the width 2. It is the only polygon on this
    // page.
    EXPECT_EQ(polygons[0].values,
              (std::vector<float32>{194, 8, 194, 36, 179, 28, 171, 28, 171, 16, 179, 16, 2}));
    ExpectColour(polygons[0], q400_bright_green);
}

TEST(display_q400_radio, PagesOutsideTheTableDrawTheGridAndBottomRowOnly)
{
    // -1.5 reads as page -1 (an input of -1 reads as 0: plus a half, then truncated).
    for (float64 page : {10.0, -1.5})
    {
        SCOPED_TRACE(page);
        display_q400 display;
        const std::vector<display_op> ops = RadioPage(display, page);
        // A page of 10 is kept as 10, past the last page with content, and −1.5 becomes −1.
        // Neither page draws anything above the bottom row.
        EXPECT_EQ(display.state.Page, page > 0 ? 10 : -1);
        ExpectCanvas(ops, 404, 382);
        for (const display_op& op : ops)
        {
            if (op.name == "Text")
            {
                // Every text must lie at or below 95.5, the bottom row's top line, so nothing of a
                // page body is drawn.
                EXPECT_LE(op.values[1], 95.5f) << Narrow(op.text);
            }
        }
        EXPECT_EQ(VerticalLabel(ops, 7, 83.9f), "INT");
        EXPECT_EQ(VerticalLabel(ops, 209, 95.5f), "ATC1");
        EXPECT_EQ(Named(ops, "Line").size(), 4u);
    }
}

class display_q400_radio_frames : public painter_fixture
{
};

TEST_F(display_q400_radio_frames, LaterFramesOfEveryPageAllocateNothing)
{
    display_q400 display;
    display.LoadResources(zvstring());
    display.IsPilot = true;
    // The inputs turn on the flasher, FMS tune mode, the selected VHF1 box, the option boxes and
    // the speaker bar, so the allocation check covers those drawing paths as well.
    AddConstantInputs(display, {{"Page", 0},
                                {"Cursor", 1},
                                {"Mode", 3},
                                {"Flasher", 1},
                                {"VHF1Frequency", 118.3e6},
                                {"NAV1Frequency", 109.3e6},
                                {"ADF1Frequency", 350500},
                                {"SquawkCode", 7700},
                                {"SpeakerAudioOn", 1},
                                {"NAV1AutoTuning", 1},
                                {"MarkerTest", 1}});
    display.RenderFunctionNumber = 4;
    // The same display is reused across pages 0 to 10, including page 10, which draws only the
    // grid and the bottom row. Only Page changes between checks.
    for (int32 page = 0; page <= 10; ++page)
    {
        SCOPED_TRACE(page);
        SetConstantInput(display, "Page", page);
        ExpectLaterFramesAllocateNothing(display, *painter);
    }
}
}  // namespace q400_radio_test
