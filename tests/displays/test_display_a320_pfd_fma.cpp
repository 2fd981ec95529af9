// The A320 primary flight display's flight mode annunciator on the recording painter: the mode
// tables, the thrust column's rules, the joined final approach form, the selected vertical speed
// and path angle with their flashing box, the capability, minimums and engagement columns, the
// separators and the row-3 messages.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// Named: the suite is compiled as one unit with the other display tests.
namespace a320_pfd_fma_test
{
// Baseline y of the three annunciator rows. Each check compares a text op's second value with one
// of these exactly, so moving a row by any amount fails every check in it. Boxes and the
// separators' lower ends are tied to these same values.
constexpr float32 kRow1 = 638;
constexpr float32 kRow2 = 604;
constexpr float32 kRow3 = 570;
// Alignment codes as the recorder stores them in display_op::alignment. ExpectText defaults to
// centred, so only left- and right-aligned texts pass one explicitly.
constexpr int32 kLeft = 0x00;
constexpr int32 kCentred = 0x01;
constexpr int32 kRight = 0x02;

// Widens byte by byte through unsigned char, so a byte such as 0xB0 becomes the code unit 0xB0
// rather than a sign-extended value. That is how the literal "-3.0\xB0" matches the drawer's
// one-unit degree sign.
std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(static_cast<unsigned char>(*c)));
    return result;
}

// Truncates each code unit to a char. This is only meant for the plain ASCII texts that TextsIn
// and the screen test compare, not for general conversion.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// All four channels are compared for exact equality with no tolerance, so a colour matches only
// when every component is identical.
bool SameColour(const display_op& op, const float32* rgba)
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}

// One annunciator frame on the recorder.
struct frame
{
    // Copied from the recorder in drawing order. TextsIn and the screen test depend on that order
    // when they compare whole vectors.
    std::vector<display_op> ops;

    // Every other text helper filters through this, so each call rescans all ops. That is cheap
    // for one annunciator frame.
    std::vector<display_op> Texts() const
    {
        std::vector<display_op> texts;
        for (const display_op& op : ops)
            if (op.name == "Text")
                texts.push_back(op);
        return texts;
    }
    // Whole-string match after widening, so leading or trailing blanks count. For example, " ALT*"
    // and "ALT*" are different texts here.
    std::vector<display_op> TextsOf(const char* text) const
    {
        std::vector<display_op> found;
        for (const display_op& op : Texts())
            if (op.text == U(text))
                found.push_back(op);
        return found;
    }
    // Texts whose point lies in the canvas rectangle.
    std::vector<std::string> TextsIn(float32 x0, float32 x1, float32 y) const
    {
        // The x range is inclusive at both ends and y must equal the row exactly. Results keep
        // drawing order, so comparing against a vector also checks the order of texts within the
        // span.
        std::vector<std::string> found;
        for (const display_op& op : Texts())
            if (op.values[0] >= x0 && op.values[0] <= x1 && op.values[1] == y)
                found.push_back(Narrow(op.text));
        return found;
    }
    // Every "Rect" op counts. Tests use the size of this list to prove that no extra box was
    // drawn.
    std::vector<display_op> Boxes() const
    {
        std::vector<display_op> boxes;
        for (const display_op& op : ops)
            if (op.name == "Rect")
                boxes.push_back(op);
        return boxes;
    }
    // The fifth value must be 2 as well as matching x, y, width and height. A box's y is given as
    // a row baseline; a two-row box starts at kRow2 with height 63.8, and a one-row box has height
    // 29.
    bool HasBox(float32 x, float32 y, float32 w, float32 h, const float32* colour) const
    {
        for (const display_op& box : Boxes())
            if (box.values == std::vector<float32>{x, y, w, h, 2} && SameColour(box, colour))
                return true;
        return false;
    }
    // The lower end of the grey-blue separator at x; -1 when there is none.
    float32 SeparatorFrom(float32 x) const
    {
        // -1 is the "no separator" answer, so a missing line and a line ending at any real y are
        // told apart.
        float32 bottom = -1;
        // Only a vertical grey line at x counts: both x ends equal, top at 674, fifth value 2. Its
        // lower end, values[1], is what tests compare. In the cases shown it is 572 normally and
        // 604 when a row-3 message is drawn across it.
        for (const display_op& op : ops)
            if (op.name == "Line" && op.values[0] == x && op.values[2] == x && op.values[3] == 674 &&
                op.values[4] == 2 && SameColour(op, a320_box_grey))
            {
                // A second match fails the test instead of being silently overwritten, so the
                // drawer must emit each separator once.
                EXPECT_EQ(bottom, -1) << "two separators at " << x;
                bottom = op.values[1];
            }
        return bottom;
    }
};

// Exactly one text of that string, at that point, size, alignment and colour.
void ExpectText(const frame& f, const char* text, float32 x, float32 y, const float32* colour,
                int32 alignment = kCentred, float32 size = 29)
{
    // ASSERT_EQ inside this void helper only returns from the helper. When the count is wrong the
    // remaining checks on that text are skipped, but the calling test goes on.
    const std::vector<display_op> found = f.TextsOf(text);
    ASSERT_EQ(found.size(), 1u) << "\"" << text << "\"";
    const display_op& op = found[0];
    // Position and font size are checked as one vector {x, y, size}. For example, the minimums
    // texts need size 23.2 passed explicitly, because the default is 29.
    EXPECT_EQ(op.values, (std::vector<float32>{x, y, size})) << "\"" << text << "\"";
    EXPECT_EQ(op.alignment, alignment) << "\"" << text << "\"";
    EXPECT_TRUE(SameColour(op, colour)) << "\"" << text << "\"";
}

using inputs = std::vector<std::pair<const char*, float64>>;
using texts = std::vector<std::pair<const char*, const char*>>;

// Numeric inputs are set before text inputs. Both go through the a320_display_test helpers, so
// these tests never touch the display's input storage directly.
void SetInputs(display_a320& display, const inputs& values, const texts& names = {})
{
    for (const auto& [name, value] : values)
        a320_display_test::SetConstantInput(display, name, value);
    for (const auto& [name, text] : names)
        a320_display_test::SetTextInput(display, name, text);
}

// The inputs read as the screen reads them, then the annunciator alone; it pushes nothing.
frame Draw(display_a320& display)
{
    // Inputs are read once per call, so each Draw is one frame. Edge inputs such as Flasher are
    // taken here: a rise counts in the first Draw after Flasher goes from 0 to 1.
    display.ReadPFDInputs();
    display_recorder recorder;
    display.DrawPFDModeAnnunciator(recorder);
    // rfind with position 0 is a prefix test. Any Push or Pop from the annunciator fails the test,
    // because it must leave the painter's stack as it found it.
    for (const display_op& op : recorder.ops)
        EXPECT_TRUE(op.name != "Pop" && op.name.rfind("Push", 0) != 0) << op.name;
    return {recorder.ops};
}

// A fresh display with the inputs, drawn once (its Flasher, if set, rises in that frame).
frame DrawFresh(const inputs& values, const texts& names = {})
{
    // A new display for each case keeps edge state, such as a flash that already rose or a
    // reversion already taken, from leaking into the next case.
    display_a320 fresh;
    SetInputs(fresh, values, names);
    return Draw(fresh);
}

class display_a320_pfd_fma : public testing::Test
{
protected:
    // RenderFunctionNumber is set to 0 before any input is set or frame drawn. The allocation test
    // below does the same for its own displays.
    display_a320_pfd_fma() { display.RenderFunctionNumber = 0; }

    // Writes into the fixture's display, which persists across Draw calls. The flash-sequence
    // checks therefore use this path rather than DrawFresh.
    void Set(const char* name, float64 value) { a320_display_test::SetConstantInput(display, name, value); }
    void Set(const inputs& values, const texts& names = {}) { SetInputs(display, values, names); }
    frame Draw() { return a320_pfd_fma_test::Draw(display); }

    display_a320 display;
};

// ---- mode tables

struct mode_case
{
    // The input text set on the display.
    const char* name;
    // The text expected on the screen, blanks included.
    const char* shown;
};

// The annunciator's mode tables written out again here, so that the drawer's own tables are
// checked against an independent copy.
const mode_case kThrustCases[] = {
    {"SPD", "SPEED"},     {"MACH", "MACH"},       {"DES", "THR IDLE"}, {"IDLE", "THR IDLE"},
    {"THR_LVR", "THR LVR"}, {"CLB", "THR CLB"},   {"SOMETHING", "SOMETHING"},
};
// Unknown names such as "ALT_CAPTX" and "AL" are expected verbatim, as "SOMETHING" is in the
// thrust table. Several FMC names collapse to "DES", and the capture forms keep a leading blank.
const mode_case kVerticalCases[] = {
    {"CLB", "OP CLB"},      {"DES", "OP DES"},     {"HOLD", "ALT"},        {"ALT_CRZ", "ALT CRZ"},
    {"CLB_FMC", "CLB"},     {"DES_FMC", "DES"},    {"PATH_FMC", "DES"},    {"VS_FMC", "DES"},
    {"CLB_EXP", "EXP CLB"}, {"DES_EXP", "EXP DES"}, {"ALT_CST", "ALT CST"}, {"ALT_CAPT", " ALT*"},
    {"ALT_CSTC", " ALT CST*"}, {"GS", "G/S"},       {"GS_CAPT", "G/S*"},    {"TAKEOFF", "SRS"},
    {"OPEN", "OPEN"},       {"ALT_CAPTX", "ALT_CAPTX"}, {"AL", "AL"},
};
// Both capture names, LOC_CAPT and BC_CAPT, are expected as "LOC *", while BC alone shows "LOC
// B/C".
const mode_case kLateralCases[] = {
    {"NAV_FMC", "NAV"},   {"NAV_APP", "APP NAV"}, {"LOC_CAPT", "LOC *"}, {"BC_CAPT", "LOC *"},
    {"BC", "LOC B/C"},    {"TRK", "TRACK"},       {"GA_TRK", "GA TRK"},  {"RWY_TRK", "RWY TRK"},
    {"HDG", "HDG"},       {"LOC", "LOC"},         {"RWY", "RWY"},
};
// Both ALT_CAPT and ALT arm as "ALT". The constraint capture ALT_CSTC is checked separately
// because it is drawn in magenta.
const mode_case kArmedVerticalCases[] = {
    {"DES_FMC", "DES"}, {"CLB_FMC", "CLB"}, {"PATH_FMC", "DES"}, {"ALT_CAPT", "ALT"},
    {"ALT", "ALT"},     {"G/S", "G/S"},
};
// The armed capture names drop the star that their active forms carry.
const mode_case kArmedLateralCases[] = {
    {"NAV_FMC", "NAV"}, {"NAV_APP", "APP NAV"}, {"LOC_CAPT", "LOC"}, {"BC_CAPT", "LOC"}, {"LOC", "LOC"},
};

TEST_F(display_a320_pfd_fma, EveryRowOfTheModeTablesShowsItsTextAtItsPlaceAndColour)
{
    // Each row gets a fresh display with only the auto-thrust mode set, so the only other text
    // expected is the engagement column's "A/THR".
    for (const mode_case& c : kThrustCases)
    {
        SCOPED_TRACE(c.name);
        const frame f = DrawFresh({}, {{"AutopilotActiveAutoThrustMode", c.name}});
        ExpectText(f, c.shown, 70, kRow1, a320_green);
        // The engagement column's white "A/THR" comes with any mode but "ARM".
        ExpectText(f, "A/THR", 618, kRow3, a320_white);
    }
    for (const mode_case& c : kVerticalCases)
    {
        SCOPED_TRACE(c.name);
        const frame f = DrawFresh({}, {{"AutopilotActiveVerticalMode", c.name}});
        // Exactly one text proves that a vertical mode alone brings no armed, lateral, capability
        // or engagement text with it.
        ExpectText(f, c.shown, 212.5f, kRow1, a320_green);
        EXPECT_EQ(f.Texts().size(), 1u);
    }
    for (const mode_case& c : kLateralCases)
    {
        SCOPED_TRACE(c.name);
        const frame f = DrawFresh({}, {{"AutopilotActiveLateralMode", c.name}});
        ExpectText(f, c.shown, 365, kRow1, a320_green);
        EXPECT_EQ(f.Texts().size(), 1u);
    }
    for (const mode_case& c : kArmedVerticalCases)
    {
        SCOPED_TRACE(c.name);
        // Armed vertical modes are left-aligned at x 150, the left edge of column 2, unlike the
        // centred active modes.
        ExpectText(DrawFresh({}, {{"AutopilotArmedVerticalMode", c.name}}), c.shown, 150, kRow2, a320_cyan, kLeft);
    }
    for (const mode_case& c : kArmedLateralCases)
    {
        SCOPED_TRACE(c.name);
        // Armed lateral modes share the active lateral mode's centre, x 365, one row lower.
        ExpectText(DrawFresh({}, {{"AutopilotArmedLateralMode", c.name}}), c.shown, 365, kRow2, a320_cyan);
    }
    // The armed modes that show nothing, and the armed approach mode with its trailing blank.
    EXPECT_TRUE(DrawFresh({}, {{"AutopilotArmedVerticalMode", "FLARE"}}).Texts().empty());
    // ROLLOUT as an armed lateral mode shows nothing, just as FLARE does as an armed vertical
    // mode.
    EXPECT_TRUE(DrawFresh({}, {{"AutopilotArmedLateralMode", "ROLLOUT"}}).Texts().empty());
    // Right-aligned at 275, the trailing blank moves the visible "G/S" half a character to the
    // left of where "FINAL" ends.
    ExpectText(DrawFresh({}, {{"AutopilotArmedApproachMode", "GS_CAPT"}}), "G/S ", 275, kRow2, a320_cyan, kRight);
    ExpectText(DrawFresh({}, {{"AutopilotArmedApproachMode", "FINAL"}}), "FINAL", 275, kRow2, a320_cyan, kRight);
}

// One frame carries three captures at once, so leading blanks, inner blanks and the magenta
// constraint arm are checked together.
TEST_F(display_a320_pfd_fma, CaptureModesKeepTheirBlanksAndTheConstraintArmsInMagenta)
{
    const frame f = DrawFresh({}, {{"AutopilotActiveVerticalMode", "ALT_CAPT"},
                                   {"AutopilotArmedVerticalMode", "ALT_CSTC"},
                                   {"AutopilotActiveLateralMode", "LOC_CAPT"}});
    // The leading blank sets the centred text half a character right of "ALT*".
    ExpectText(f, " ALT*", 212.5f, kRow1, a320_green);
    // Guards against the drawer trimming the blank and drawing a second, unpadded text.
    EXPECT_TRUE(f.TextsOf("ALT*").empty());
    // Only the constraint arm is magenta; the armed vertical modes in the table above are cyan.
    ExpectText(f, "ALT", 150, kRow2, a320_magenta, kLeft);
    // The blank before the star is part of the lateral capture text.
    ExpectText(f, "LOC *", 365, kRow1, a320_green);
}

// ---- joined final approach form

TEST_F(display_a320_pfd_fma, FinalApproachAndLandingModesJoinTheVerticalAndLateralColumns)
{
    // The four vertical names that replace columns 2 and 3 with a single text.
    const struct
    {
        const char* mode;
        const char* shown;
    } joined[] = {{"FINAL_AP", "FINAL APP"}, {"LAND", "LAND"}, {"FLARE", "FLARE"}, {"ROLLOUT", "ROLLOUT"}};
    // Lateral and armed inputs that the joined form must hide. Each of them would otherwise draw
    // in row 1 or 2 between x 140 and 445.
    const texts others = {{"AutopilotActiveLateralMode", "NAV_FMC"},
                          {"AutopilotArmedLateralMode", "LOC_CAPT"},
                          {"AutopilotArmedVerticalMode", "CLB_FMC"},
                          {"AutopilotArmedApproachMode", "GS_CAPT"}};
    for (const auto& c : joined)
    {
        SCOPED_TRACE(c.mode);
        // A copy for each case, so the added vertical mode does not pile up across iterations.
        texts names = others;
        names.emplace_back("AutopilotActiveVerticalMode", c.mode);
        // Capability 3 is set so the check at "CAT3" proves that column 4 is still drawn beside
        // the joined text.
        const frame f = DrawFresh({{"AutopilotApproachCapability", 3}}, names);
        // x 285 is the middle separator's position, so the joined text is centred across both
        // columns.
        ExpectText(f, c.shown, 285, kRow1, a320_green);
        // No separator between the columns, no armed or lateral text; column 4 still drawn.
        EXPECT_EQ(f.SeparatorFrom(285), -1);
        // The span 140–445 covers columns 2 and 3 up to the third separator. Row 2 must be empty
        // there: no armed modes.
        EXPECT_EQ(f.TextsIn(140, 445, kRow2), std::vector<std::string>{});
        // Row 1 holds only the joined text, so the lateral "NAV" is gone.
        EXPECT_EQ(f.TextsIn(140, 445, kRow1), std::vector<std::string>{c.shown});
        ExpectText(f, "CAT3", 504, kRow1, a320_white);
        // No change or reversion input is set, so no box appears.
        EXPECT_TRUE(f.Boxes().empty());
    }
    // A longer name is not recognised: itself in column 2, with the lateral column drawn.
    texts names = others;
    // One extra character means no exact match, so the name falls through to the ordinary vertical
    // table.
    names.emplace_back("AutopilotActiveVerticalMode", "FINAL_APX");
    const frame f = DrawFresh({}, names);
    ExpectText(f, "FINAL_APX", 212.5f, kRow1, a320_green);
    ExpectText(f, "NAV", 365, kRow1, a320_green);
    ExpectText(f, "LOC", 365, kRow2, a320_cyan);
    // With the ordinary form, the middle separator returns and runs down to 572.
    EXPECT_EQ(f.SeparatorFrom(285), 572);
}

TEST_F(display_a320_pfd_fma, VerticalChangeBoxesFollowTheReversionsAndTheFlash)
{
    // Reversions are edge inputs: a fresh display takes them when its Flasher rises in the first
    // frame. The navigation loss shows only in the flash.
    const struct
    {
        // Label used in the trace.
        const char* name;
        // Numeric inputs for the case. Only some include Flasher, which decides whether edge
        // reversions are taken in the first frame.
        inputs values;
        // Whether column 2 should show the white change box.
        bool box;
    } cases[] = {
        {"no change", {{"Flasher", 1}}, false},
        {"mode change", {{"AutopilotModeChangeVertical", 1}}, true},
        {"altitude changed", {{"Flasher", 1}, {"AutopilotModeReversionVerticalAltitudeChanged", 1}}, true},
        {"navigation lost, flash on", {{"Flasher", 1}, {"AutopilotModeReversionVerticalNavigationLost", 1}}, true},
        {"excessive", {{"AutopilotModeChangeVertical", 1}, {"SelectedVerticalSpeedExcessive", 1}}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The column-form box spans x 150 to 275, which is column 2 between the separators at 140
        // and 285 with a margin.
        const frame column = DrawFresh(c.values, {{"AutopilotActiveVerticalMode", "CLB"}});
        EXPECT_EQ(column.HasBox(150, kRow1, 125, 29, a320_white), c.box);
        EXPECT_EQ(column.Boxes().size(), c.box ? 1u : 0u);
        const frame joined = DrawFresh(c.values, {{"AutopilotActiveVerticalMode", "FINAL_AP"}});
        // The joined form's box ignores the excessive vertical speed.
        const bool joined_box = c.box || std::string(c.name) == "excessive";
        // 205.25 + 159.5 / 2 = 285, so the joined box is centred on the joined text. It spans
        // 205.25 to 364.75.
        EXPECT_EQ(joined.HasBox(205.25f, kRow1, 159.5f, 29, a320_white), joined_box);
    }

    // The navigation loss, taken when the flash rose, is hidden while the flash is off.
    Set({{"Flasher", 1}, {"AutopilotModeReversionVerticalNavigationLost", 1}},
        {{"AutopilotActiveVerticalMode", "CLB"}});
    // The first Draw sees the flash rise and takes the navigation loss, so the box shows.
    EXPECT_TRUE(Draw().HasBox(150, kRow1, 125, 29, a320_white));
    // The flash falls without any new reversion input.
    Set("Flasher", 0);
    // ReadPFDInputs has not run since the last Draw, so the flag still holds the value taken when
    // the flash rose.
    EXPECT_TRUE(display.state.AutopilotModeReversionVerticalNavigationLost);
    // The flag is still held, yet no box is drawn: the navigation-loss box shows only while the
    // flash is on.
    EXPECT_TRUE(Draw().Boxes().empty());
}

// ---- selected vertical speed and path angle

TEST_F(display_a320_pfd_fma, SelectedVerticalSpeedAndPathAngleFlashWhenExcessive)
{
    const struct
    {
        // "VS" or "FPA".
        const char* mode;
        bool excessive;
        bool flasher;
        bool value;
        // Whether the amber box around column 2 is expected.
        bool amber_box;
    } cases[] = {
        {"VS", false, false, true, false}, {"VS", false, true, true, false},
        {"VS", true, false, false, false}, {"VS", true, true, true, true},
        {"FPA", false, false, true, false}, {"FPA", true, false, true, false},
        {"FPA", true, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + (c.excessive ? " excessive" : "") + (c.flasher ? " flash" : ""));
        // Both selected values are set in every case. Only the one that matches the mode should
        // appear, which ExpectText's single-match rule confirms.
        const frame f = DrawFresh({{"SelectedVerticalSpeedExcessive", c.excessive ? 1 : 0},
                                   {"Flasher", c.flasher ? 1 : 0},
                                   {"SelectedVerticalSpeed", 5.08},
                                   {"SelectedFlightPathAngle", -0.0523599}},
                                  {{"AutopilotActiveVerticalMode", c.mode}});
        const bool speed = std::string(c.mode) == "VS";
        // The label is left-aligned at 152 and the value right-aligned at 275, both within column
        // 2's box edges at 150 and 275.
        ExpectText(f, speed ? "V/S" : "FPA", 152, kRow1, a320_green, kLeft);
        const char* value = speed ? "+1000" : "-3.0\xB0";
        // An excessive vertical speed hides its value while the flash is off. An excessive path
        // angle keeps its value in both phases.
        if (c.value)
            ExpectText(f, value, 275, kRow1, a320_cyan, kRight);
        else
            EXPECT_TRUE(f.TextsOf(value).empty());
        // For both modes the amber box appears only when excessive and the flash is on. It takes
        // the white change box's place, so exactly one box is ever expected.
        EXPECT_EQ(f.HasBox(150, kRow1, 125, 29, a320_amber), c.amber_box);
        EXPECT_EQ(f.Boxes().size(), c.amber_box ? 1u : 0u);
    }
}

TEST_F(display_a320_pfd_fma, SelectedValuesCarryTheirSign)
{
    const struct
    {
        const char* mode;
        const char* input;
        float64 value;
        const char* shown;
    } cases[] = {
        {"VS", "SelectedVerticalSpeed", -0.0005, "+0"},
        {"VS", "SelectedVerticalSpeed", -0.002, "-0"},
        {"VS", "SelectedVerticalSpeed", 5.08, "+1000"},
        {"VS", "SelectedVerticalSpeed", -7.62, "-1500"},
        {"FPA", "SelectedFlightPathAngle", -0.0523599, "-3.0\xB0"},
        {"FPA", "SelectedFlightPathAngle", 0.0174533, "+1.0\xB0"},
        {"FPA", "SelectedFlightPathAngle", -0.0005, "+0.0\xB0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        const frame f = DrawFresh({{c.input, c.value}}, {{"AutopilotActiveVerticalMode", c.mode}});
        ExpectText(f, c.shown, 275, kRow1, a320_cyan, kRight);
    }
    // The degree sign is the one Latin-1 character.
    const frame f = DrawFresh({{"SelectedFlightPathAngle", -0.0523599}}, {{"AutopilotActiveVerticalMode", "FPA"}});
    const std::vector<display_op> value = f.TextsOf("-3.0\xB0");
    ASSERT_EQ(value.size(), 1u);
    // Five code units: "-", "3", ".", "0" and the degree sign. The sign is one code unit, not a
    // two-byte sequence.
    EXPECT_EQ(value[0].text.size(), 5u);
    // The last unit is 0xB0, matching what U produced from the literal.
    EXPECT_EQ(value[0].text.back(), char16_t(0xB0));
}

// ---- auto-thrust column

TEST_F(display_a320_pfd_fma, FlexibleTemperatureInWholeDegreesWithItsSign)
{
    const struct
    {
        float64 kelvin;
        const char* shown;
    } cases[] = {{318.15, "+45"},
                 {272.0, "+0"},
                 {271.0, "-1"},
                 {233.15, "-39"},
                 // No value, no number: the labels and the box stay.
                 {std::nan(""), nullptr},
                 {std::numeric_limits<float64>::infinity(), nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kelvin);
        // Derate 2 with the left lever at the 0.9 limit gives the MAN / FLX form. The right lever
        // at 0.85 does not stop it.
        const frame f = DrawFresh({{"ActiveEngineDerate", 2},
                                   {"EngineDerate", 0.9},
                                   {"LeftEngineN1Lever", 0.9},
                                   {"RightEngineN1Lever", 0.85},
                                   {"FlexibleTakeoffTemperature", c.kelvin}},
                                  {{"AutopilotActiveAutoThrustMode", "ARM"}});
        // Row 1 is centred at 75, while "FLX" starts at 14 and the number ends at 126. Together
        // they fill the column between x 10 and 130.
        ExpectText(f, "MAN", 75, kRow1, a320_white);
        ExpectText(f, "FLX", 14, kRow2, a320_white, kLeft);
        if (c.shown)
            ExpectText(f, c.shown, 126, kRow2, a320_cyan, kRight);
        else
            EXPECT_TRUE(f.TextsIn(100, 130, kRow2).empty());
        // Unlike the armed-thrust box below, the flexible box is 120 wide from x 10 and spans both
        // rows.
        EXPECT_TRUE(f.HasBox(10, kRow2, 120, 63.8f, a320_white));
        EXPECT_EQ(f.Boxes().size(), 1u);
    }
}

TEST_F(display_a320_pfd_fma, ArmedThrustShowsManualThrustOrTheRatingTheLeversStandAt)
{
    const struct
    {
        const char* name;
        inputs values;
        // Expected texts in column 1, rows 1 and 2, in drawing order. Empty means none.
        std::vector<std::string> row1, row2;
        // The box stays even when no text is drawn. It is amber when the levers do not match the
        // rating.
        const float32* box_colour;
    } cases[] = {
        {"at the limit, no rating", {{"EngineDerate", 0.9}, {"LeftEngineN1Lever", 0.9}}, {}, {}, a320_white},
        {"TOGA", {{"ActiveEngineDerate", 4}, {"EngineDerate", 1}, {"RightEngineN1Lever", 1.004}},
         {"MAN"}, {"TOGA"}, a320_white},
        {"MCT", {{"ActiveEngineDerate", 3}, {"EngineDerate", 0.95}, {"LeftEngineN1Lever", 0.95}},
         {"MAN"}, {"MCT"}, a320_white},
        {"levers away from the limit", {{"ActiveEngineDerate", 4}, {"EngineDerate", 1}, {"LeftEngineN1Lever", 0.99}},
         {"MAN"}, {"THR"}, a320_amber},
        {"climb rating", {{"ActiveEngineDerate", 1}, {"EngineDerate", 0.9}, {"LeftEngineN1Lever", 0.9}},
         {"MAN"}, {"THR"}, a320_amber},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const frame f = DrawFresh(c.values, {{"AutopilotActiveAutoThrustMode", "ARM"}});
        EXPECT_EQ(f.TextsIn(0, 140, kRow1), c.row1);
        EXPECT_EQ(f.TextsIn(0, 140, kRow2), c.row2);
        // Every text left of x 140 must be centred at 75 in white, whatever the rating.
        for (const display_op& text : f.Texts())
            if (text.values[0] < 140)
            {
                EXPECT_EQ(text.values[0], 75);
                EXPECT_EQ(text.alignment, kCentred);
                EXPECT_TRUE(SameColour(text, a320_white));
            }
        // 37.5 + 75 / 2 = 75, so the box is centred on the column's texts.
        EXPECT_TRUE(f.HasBox(37.5f, kRow2, 75, 63.8f, c.box_colour));
        EXPECT_EQ(f.Boxes().size(), 1u);
        // The engagement column's "A/THR" is light blue while armed.
        ExpectText(f, "A/THR", 618, kRow3, a320_cyan);
    }
}

TEST_F(display_a320_pfd_fma, LockedThrustFlashesItsAmberBoxAndHidesTheThrustMessages)
{
    const struct
    {
        const char* mode;
        const char* shown;
    } locks[] = {{"TOGA_LK", "TOGA LK"}, {"AFLOOR", "A. FLOOR"}};
    for (const auto& lock : locks)
        for (const bool flash : {false, true})
        {
            SCOPED_TRACE(std::string(lock.mode) + (flash ? " flash" : ""));
            // Lever, lock and speed-change inputs are all set so the test can show that the lock
            // mode overrides each of them.
            const frame f = DrawFresh({{"Flasher", flash ? 1 : 0}, {"ThrustLockedWarning", 1}, {"LeverWarning", 1},
                                       {"AutopilotModeChangeSpeed", 1}},
                                      {{"AutopilotActiveAutoThrustMode", lock.mode}});
            ExpectText(f, lock.shown, 70, kRow1, a320_green);
            // The amber box replaces the white change box that AutopilotModeChangeSpeed would
            // draw, and shows only in the flash.
            EXPECT_EQ(f.HasBox(10, kRow1, 120, 29, a320_amber), flash);
            EXPECT_EQ(f.Boxes().size(), flash ? 1u : 0u);
            // The lock mode suppresses the thrust messages that ThrustLockedWarning and
            // LeverWarning would put in row 3.
            EXPECT_EQ(f.TextsIn(0, 140, kRow3), std::vector<std::string>{});
        }
}

TEST_F(display_a320_pfd_fma, ThrustLockAndLeverMessagesOnlyInTheFlash)
{
    const struct
    {
        const char* name;
        const char* mode;
        inputs values;
        // Also: the colour is null when there is no message.
        const char* shown;  // null: no message
        const float32* colour;
    } cases[] = {
        {"empty name, lever climb", "", {{"Flasher", 1}, {"LeverWarning", 1}}, "LVR CLB", a320_white},
        {"lever continuous", "SPD", {{"Flasher", 1}, {"LeverWarning", 2}}, "LVR MCT", a320_white},
        {"levers asymmetric", "SPD", {{"Flasher", 1}, {"LeverWarning", 3}}, "LVR ASYM", a320_amber},
        {"lock before levers", "SPD", {{"Flasher", 1}, {"ThrustLockedWarning", 1}, {"LeverWarning", 3}}, "THR LK",
         a320_amber},
        {"unknown lever warning", "SPD", {{"Flasher", 1}, {"LeverWarning", 4}}, nullptr, nullptr},
        {"no flash", "SPD", {{"LeverWarning", 1}, {"ThrustLockedWarning", 1}}, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const frame f = DrawFresh(c.values, {{"AutopilotActiveAutoThrustMode", c.mode}});
        if (c.shown)
        {
            ExpectText(f, c.shown, 70, kRow3, c.colour);
            // One text in the column's row 3 proves that the lock and lever messages are never
            // drawn together.
            EXPECT_EQ(f.TextsIn(0, 140, kRow3).size(), 1u);
        }
        else
            EXPECT_EQ(f.TextsIn(0, 140, kRow3), std::vector<std::string>{});
    }

    // Taken when the flash rose, the message goes and comes back with it.
    Set({{"Flasher", 1}, {"ThrustLockedWarning", 1}});
    // The fixture's display is drawn for the first time, so the flash rises and the lock is taken.
    EXPECT_EQ(Draw().TextsIn(0, 140, kRow3), std::vector<std::string>{"THR LK"});
    Set("Flasher", 0);
    // With the flash off, the message is hidden while the lock stays taken.
    EXPECT_EQ(Draw().TextsIn(0, 140, kRow3), std::vector<std::string>{});
    Set("Flasher", 1);
    // When the flash rises again, the message returns.
    EXPECT_EQ(Draw().TextsIn(0, 140, kRow3), std::vector<std::string>{"THR LK"});
}

TEST_F(display_a320_pfd_fma, ModeChangeBoxesOfTheThrustAndLateralColumns)
{
    // Without an auto-thrust mode nothing is boxed in column 1.
    EXPECT_TRUE(DrawFresh({{"AutopilotModeChangeSpeed", 1}}).Boxes().empty());
    // The change box at 10 with width 120 matches the lock's amber box, spanning column 1.
    EXPECT_TRUE(DrawFresh({{"AutopilotModeChangeSpeed", 1}}, {{"AutopilotActiveAutoThrustMode", "SPD"}})
                    .HasBox(10, kRow1, 120, 29, a320_white));
    for (const char* flag : {"AutopilotModeChangeLateral", "AutopilotModeReversionLateral"})
    {
        SCOPED_TRACE(flag);
        const frame f = DrawFresh({{"Flasher", 1}, {flag, 1}}, {{"AutopilotActiveLateralMode", "HDG"}});
        // 295 + 140 / 2 = 365, the lateral text's centre. One white box serves both the change and
        // the reversion flags.
        EXPECT_TRUE(f.HasBox(295, kRow1, 140, 29, a320_white));
        EXPECT_EQ(f.Boxes().size(), 1u);
        // With no lateral mode, neither flag boxes anything.
        EXPECT_TRUE(DrawFresh({{"Flasher", 1}, {flag, 1}}).Boxes().empty());
    }
}

// ---- capability, minimums, engagement

TEST_F(display_a320_pfd_fma, ApproachCapabilityWithItsSecondLineAndBox)
{
    const struct
    {
        // Values above 3 do not show a higher category: 4 and 5 both give "CAT3".
        float64 capability;
        // Compared against a threshold between 0.4 and 0.5 for capability 3. Ignored for 2 and for
        // 4, which always shows "DUAL".
        float64 single;
        const char* first;  // null: nothing
        const char* second;
    } cases[] = {
        {0, 1, nullptr, nullptr},   {-1, 1, nullptr, nullptr}, {1, 0, "CAT1", nullptr}, {1, 1, "CAT1", "SINGLE"},
        {2, 1, "CAT2", nullptr},    {3, 0.5, "CAT3", "SINGLE"}, {3, 0.4, "CAT3", nullptr}, {4, 0, "CAT3", "DUAL"},
        {4, 1, "CAT3", "DUAL"},     {5, 1, "CAT3", "SINGLE"},  {5, 0, "CAT3", nullptr},
    };
    for (const auto& c : cases)
        for (const bool changed : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.capability) + " single " + std::to_string(c.single) +
                         (changed ? " changed" : ""));
            const frame f = DrawFresh({{"AutopilotApproachCapability", c.capability},
                                       {"AutopilotSingleChannel", c.single},
                                       {"AutopilotApproachCapabilityChanged", changed ? 1 : 0}});
            if (c.first)
                ExpectText(f, c.first, 504, kRow1, a320_white);
            if (c.second)
                ExpectText(f, c.second, 504, kRow2, a320_white);
            // Counts only capability texts, since no other input is set. A second line never
            // appears without a first.
            EXPECT_EQ(f.Texts().size(), size_t(c.first ? 1 : 0) + size_t(c.second ? 1 : 0));
            // A change flag with nothing shown draws no box.
            const bool box = changed && c.first;
            // 455 + 98 / 2 = 504, the text's centre. The box covers both rows when there is a
            // second line, and only row 1 otherwise.
            EXPECT_EQ(f.HasBox(455, kRow2, 98, 63.8f, a320_white), box && c.second);
            EXPECT_EQ(f.HasBox(455, kRow1, 98, 29, a320_white), box && !c.second);
            EXPECT_EQ(f.Boxes().size(), box ? 1u : 0u);
        }
}

TEST_F(display_a320_pfd_fma, MinimumsAsDecisionHeightNoDecisionHeightOrBarometric)
{
    const struct
    {
        const char* name;
        inputs values;
        const char* label;
        const char* feet;
    } cases[] = {
        {"decision height -50", {{"DecisionHeightEntered", 1}, {"DecisionHeight", -50}}, "DH", "-164"},
        {"decision height 200 ft", {{"DecisionHeightEntered", 1}, {"DecisionHeight", 60.96}}, "DH", "200"},
        {"decision height before the minimum",
         {{"DecisionHeightEntered", 1}, {"DecisionHeight", 30.48}, {"MinimumDescentAltitudeEntered", 1},
          {"MinimumDescentAltitude", 152.4}},
         "DH", "100"},
        {"barometric 500 ft", {{"MinimumDescentAltitudeEntered", 1}, {"MinimumDescentAltitude", 152.4}}, "BARO", "500"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const frame f = DrawFresh(c.values);
        // Label left-aligned at 455 and feet right-aligned at 553, both in the smaller 23.2 size.
        // 455 + 98 is the capability box's right edge.
        ExpectText(f, c.label, 455, kRow3, a320_white, kLeft, 23.2f);
        ExpectText(f, c.feet, 553, kRow3, a320_cyan, kRight, 23.2f);
        EXPECT_EQ(f.Texts().size(), 2u);
    }
    const frame none = DrawFresh({{"DecisionHeightEntered", 1}, {"DecisionHeight", -50.1},
                                  {"MinimumDescentAltitudeEntered", 1}, {"MinimumDescentAltitude", 152.4}});
    // "NO DH" is centred at the column's 504 in the full 29 size. The barometric minimum, though
    // entered, is not shown with it.
    ExpectText(none, "NO DH", 504, kRow3, a320_white, kCentred, 29);
    EXPECT_EQ(none.Texts().size(), 1u);
    // Values without their entered flags show nothing.
    EXPECT_TRUE(DrawFresh({{"DecisionHeight", 60.96}, {"MinimumDescentAltitude", 152.4}}).Texts().empty());
}

TEST_F(display_a320_pfd_fma, EngagementColumnNamesAutopilotsDirectorsAndAutoThrust)
{
    const struct
    {
        float64 ap1, ap2;
        const char* autopilots;
        float64 fd1, fd2;
        const char* directors;
    } cases[] = {
        {1, 1, "AP1+2", 1, 1, "1 FD 2"},
        {1, 0, "AP1", 1, 0, "1 FD -"},
        {0, 1, "AP2", 0, 1, "- FD 2"},
        {0, 0, nullptr, 0, 0, nullptr},
    };
    for (const auto& c : cases)
        for (const bool changed : {false, true})
        {
            SCOPED_TRACE(std::string(c.autopilots ? c.autopilots : "none") + (changed ? " changed" : ""));
            // One value drives all three change inputs, so autopilot, director and auto-thrust
            // boxes are checked together.
            const float64 flag = changed ? 1 : 0;
            const frame f = DrawFresh({{"AutopilotActive0", c.ap1},
                                       {"AutopilotActive1", c.ap2},
                                       {"FlightDirectorActive0", c.fd1},
                                       {"FlightDirectorActive1", c.fd2},
                                       {"AutopilotStateChanged", flag},
                                       {"FlightDirectorStateChanged", flag},
                                       {"AutoThrustStateChange", flag}});
            if (c.autopilots)
                ExpectText(f, c.autopilots, 618, kRow1, a320_white);
            if (c.directors)
                ExpectText(f, c.directors, 618, kRow2, a320_white);
            // No auto-thrust mode: no "A/THR" and no box for it.
            EXPECT_TRUE(f.TextsOf("A/THR").empty());
            // 573 + 90 / 2 = 618, the engagement column's centre.
            EXPECT_EQ(f.HasBox(573, kRow1, 90, 29, a320_white), changed && c.autopilots);
            EXPECT_EQ(f.HasBox(573, kRow2, 90, 29, a320_white), changed && c.directors);
            // The table always has autopilots and directors both present or both absent, so a
            // change gives two boxes or none. The auto-thrust change adds none without a mode.
            EXPECT_EQ(f.Boxes().size(), changed && c.autopilots ? 2u : 0u);
        }
    const frame thrust = DrawFresh({{"AutoThrustStateChange", 1}}, {{"AutopilotActiveAutoThrustMode", "CLB"}});
    // A mode, here "CLB", brings the white "A/THR". The change flag then boxes it in row 3.
    ExpectText(thrust, "A/THR", 618, kRow3, a320_white);
    EXPECT_TRUE(thrust.HasBox(573, kRow3, 90, 29, a320_white));
}

// ---- row-3 messages and separators

TEST_F(display_a320_pfd_fma, RowThreeMessageTheFirstThatAppliesAndTheSeparatorsAboutIt)
{
    const struct
    {
        const char* name;
        inputs values;
        const char* shown;  // null: none
        float32 x;
        const float32* colour;
        // Expected lower ends of the separators at x 140 and 285. A message drawn across a
        // separator shortens it to 604, stopping above row 3.
        float32 first_separator, middle_separator;
    } cases[] = {
        {"none", {}, nullptr, 0, nullptr, 572, 572},
        {"pitch trim red",
         {{"UseManPitchTrimRedFlag", 1}, {"UseManPitchTrimAmberFlag", 1}, {"RouteTopOfDescentWarning", 1},
          {"MoreDragMessage", 1}, {"PreselectedAirspeed", 100}},
         "MAN PITCH TRIM ONLY", 285, a320_red, 572, 604},
        {"pitch trim amber",
         {{"UseManPitchTrimAmberFlag", 1}, {"RouteTopOfDescentWarning", 1}, {"PreselectedAirspeed", 100}},
         "USE MAN PITCH TRIM", 285, a320_amber, 572, 604},
        {"decelerate", {{"RouteTopOfDescentWarning", 1}, {"MoreDragMessage", 1}}, "DECELERATE", 285, a320_white, 572,
         604},
        {"more drag", {{"MoreDragMessage", 1}, {"PreselectedAirspeed", 100}}, "MORE DRAG", 285, a320_white, 572, 604},
        {"speed select 250 kt", {{"PreselectedAirspeed", 128.61}}, "SPEED SEL: 250", 140, a320_cyan, 604, 572},
        {"speed select padded", {{"PreselectedAirspeed", 46.3}}, "SPEED SEL:  90", 140, a320_cyan, 604, 572},
        {"speed select 1 kt", {{"PreselectedAirspeed", 0.51}}, "SPEED SEL:   1", 140, a320_cyan, 604, 572},
        {"speed select off at 0.5", {{"PreselectedAirspeed", 0.5}}, nullptr, 0, nullptr, 572, 572},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const frame f = DrawFresh(c.values);
        if (c.shown)
        {
            // Centred messages at 285 cross the middle separator. The speed select at 140 crosses
            // the first one instead, as the separator columns of the table show.
            ExpectText(f, c.shown, c.x, kRow3, c.colour);
            EXPECT_EQ(f.Texts().size(), 1u);
        }
        else
            EXPECT_TRUE(f.Texts().empty());
        EXPECT_EQ(f.SeparatorFrom(140), c.first_separator);
        EXPECT_EQ(f.SeparatorFrom(285), c.middle_separator);
        // The separators at 445 and 563 always reach 572; no row-3 message spans them.
        EXPECT_EQ(f.SeparatorFrom(445), 572);
        EXPECT_EQ(f.SeparatorFrom(563), 572);
    }
}

// ---- on the screen

TEST_F(display_a320_pfd_fma, ScreenPaintsTheAnnunciatorAfterTheAttitude)
{
    // The autopilot and director inputs are set so that the engagement column adds texts in rows 1
    // and 2 after the mode columns.
    Set({{"AutopilotActive0", 1}, {"FlightDirectorActive0", 1}, {"FlightDirectorActive1", 1}},
        {{"AutopilotActiveAutoThrustMode", "SPD"},
         {"AutopilotActiveVerticalMode", "ALT_CRZ"},
         {"AutopilotActiveLateralMode", "NAV_FMC"}});
    display_recorder recorder;
    // The whole screen, not the annunciator alone, so the order of its parts can be checked.
    display.PaintScreen(recorder);
    // The attitude indicator ends where the first push of the screen is popped.
    size_t attitude_end = 0, first_fma = 0;
    // Push/Pop nesting depth. The first return to zero marks the end of the first pushed block.
    int depth = 0;
    std::vector<std::string> shown;
    for (size_t i = 0; i < recorder.ops.size(); ++i)
    {
        const display_op& op = recorder.ops[i];
        // Prefix test, so every Push variant opens a level.
        if (op.name.rfind("Push", 0) == 0)
            ++depth;
        else if (op.name == "Pop" && --depth == 0 && attitude_end == 0)
            attitude_end = i;
        // Any text at a row y counts as annunciator text. The test assumes that no earlier part of
        // the screen draws at exactly these ys.
        if (op.name == "Text" && (op.values[1] == kRow1 || op.values[1] == kRow2 || op.values[1] == kRow3))
        {
            if (shown.empty())
                first_fma = i;
            shown.push_back(Narrow(op.text));
        }
    }
    // Drawing order: the thrust, vertical and lateral columns, then the engagement column's
    // autopilot, directors and "A/THR".
    EXPECT_EQ(shown, (std::vector<std::string>{"SPEED", "ALT CRZ", "NAV", "AP1", "1 FD 2", "A/THR"}));
    EXPECT_GT(attitude_end, 0u);
    // The first annunciator text must come after the attitude block has closed.
    EXPECT_GT(first_fma, attitude_end);
}

class display_a320_pfd_fma_painter : public painter_fixture
{
protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        // Symbol textures registered before any display is built in this fixture.
        AddSymbolTextures({"cross_circle", "triangle", "star", "diamond"});
    }
};

TEST_F(display_a320_pfd_fma_painter, FramesAfterTheFirstAllocateNothing)
{
    // Every number and built text of the annunciator, in two busy states.
    const struct
    {
        inputs values;
        texts names;
    } states[] = {
        {{{"ActiveEngineDerate", 2}, {"EngineDerate", 0.9}, {"LeftEngineN1Lever", 0.9},
          {"FlexibleTakeoffTemperature", 318.15}, {"SelectedVerticalSpeed", -7.62}, {"PreselectedAirspeed", 128.61},
          {"AutopilotApproachCapability", 5}, {"AutopilotSingleChannel", 1}, {"DecisionHeightEntered", 1},
          {"DecisionHeight", 60.96}, {"AutopilotActive0", 1}, {"AutopilotActive1", 1}, {"Flasher", 1},
          {"LeverWarning", 3}},
         {{"AutopilotActiveAutoThrustMode", "ARM"},
          {"AutopilotActiveVerticalMode", "VS"},
          {"AutopilotArmedVerticalMode", "ALT_CSTC"},
          {"AutopilotArmedApproachMode", "GS_CAPT"},
          {"AutopilotActiveLateralMode", "LOC_CAPT"},
          {"AutopilotArmedLateralMode", "NAV_APP"}}},
        {{{"SelectedFlightPathAngle", -0.0523599}, {"MinimumDescentAltitudeEntered", 1},
          {"MinimumDescentAltitude", 152.4}, {"AutopilotApproachCapability", 4}, {"FlightDirectorActive1", 1},
          {"MoreDragMessage", 1}},
         {{"AutopilotActiveAutoThrustMode", "THR_LVR"}, {"AutopilotActiveVerticalMode", "FPA"},
          {"AutopilotActiveLateralMode", "SOME LATERAL MODE"}}},
    };
    for (const auto& s : states)
    {
        // A new display per state, with its resources loaded, so the first-frame allocations of
        // one state are not counted against the other.
        display_a320 display;
        display.LoadResources(zvstring());
        display.RenderFunctionNumber = 0;
        for (const auto& [name, value] : s.values)
            a320_display_test::SetConstantInput(display, name, value);
        for (const auto& [name, text] : s.names)
            a320_display_test::SetTextInput(display, name, text);
        // The helper draws repeatedly on the painter and expects no allocation after the first
        // frame, so every formatted text must reuse storage from the first frame.
        a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
    }
}
}  // namespace a320_pfd_fma_test
