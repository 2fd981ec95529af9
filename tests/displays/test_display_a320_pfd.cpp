// The A320 primary flight display on the recording painter: its reader with the flash latch and
// the clamps, the pitch mapping, and the attitude indicator's texts, marks and bars where the
// screen puts them.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Named: the suite is compiled as one unit with the other display tests.
namespace a320_pfd_test
{
// Canvas point that the attitude indicator's texts, marks and bars are measured from; the tests
// compare recorded positions against it within about 1e-3.
constexpr float32 kCentreX = 299.93f;
constexpr float32 kCentreY = 330.26f;
// Feet per metre: heights written in feet are divided by this, so RadarAltitude and DecisionHeight
// receive metres. For example, 2500 ft is set as about 762.
constexpr float32 kFeet = 3.28084f;
// Knots per metre per second, used the same way for IndicatedAirspeed: 130 kt is set as about
// 66.9.
constexpr float32 kKnots = 1.9438444f;

// Widens each byte of a plain ASCII string into one char16_t, so it can be compared with a
// recorded op's UTF-16 text.
std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(*c));
    return result;
}

// All four RGBA channels are compared exactly, with no tolerance, so the display must pass the
// palette colours through unchanged for a match.
bool SameColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        if (op.colour[i] != rgba[i])
            return false;
    return true;
}

// Hashes a name the way the display's inputs hash theirs, so every lookup below compares hashes,
// not text.
uint64 Hash(const char* name) { return zvstring_literal(name, uint32(std::strlen(name))).hash; }

void AddInput(display_a320& display, const char* name, float64 value)
{
    a320_display_test::AddConstantInput(display, name, value);
}

// Sets the value of every element of that name, adding one when there is none.
void SetInput(display_a320& display, const char* name, float64 value)
{
    // found records whether any element matched. Duplicates all receive the value, so a later
    // element of the same name cannot override it.
    bool found = false;
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == Hash(name))
        {
            input.Input.SetConstant(value);
            found = true;
        }
    // A new element is appended only when none matched, so repeated Set calls do not grow the
    // input list.
    if (!found)
        AddInput(display, name, value);
}

// The element is first made to exist with a numeric 0, and only then is its text set. A text input
// therefore also reads as 0 as a number.
void SetTextInput(display_a320& display, const char* name, const char* text)
{
    SetInput(display, name, 0);
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == Hash(name))
            input.InputText.SetConstant(zvstring(text));
}

// Each test gets one display. The helpers set inputs, paint into a recorder, and filter the
// recorded ops by name, text, colour and width.
class display_a320_pfd : public testing::Test
{
protected:
    // Every paint through this fixture uses render function 0; the fresh displays further down set
    // the same value themselves before painting.
    display_a320_pfd() { display.RenderFunctionNumber = 0; }

    // Set overwrites an existing element, while Add always appends another.
    // TheLaterOfTwoFlasherElementsDecides depends on that difference.
    void Set(const char* name, float64 value) { SetInput(display, name, value); }
    void Add(const char* name, float64 value) { AddInput(display, name, value); }
    void SetText(const char* name, const char* text) { SetTextInput(display, name, text); }
    // Flasher on in this frame, so that edge inputs are taken when it rises.
    void Flash(bool on) { Set("Flasher", on ? 1 : 0); }

    // Paints one frame into a new recorder and fails the test if the recorder's offsets list is
    // not empty afterwards.
    std::vector<display_op> Paint()
    {
        display_recorder recorder;
        display.PaintScreen(recorder);
        EXPECT_TRUE(recorder.offsets.empty());
        return recorder.ops;
    }
    // The attitude indicator's own ops: the first drawer's, from its first push to the pop that
    // ends it. The scales and the other drawers follow it.
    static std::vector<display_op> Attitude(const std::vector<display_op>& ops)
    {
        // Ops are skipped until the first Push. From there each op is copied and the nesting depth
        // is tracked.
        std::vector<display_op> own;
        int depth = 0;
        for (const display_op& op : ops)
        {
            // rfind at position 0 is a prefix test, so PushClipRect and every other Push op count
            // as pushes.
            const bool push = op.name.rfind("Push", 0) == 0;
            if (own.empty() && !push)
                continue;
            own.push_back(op);
            depth += push ? 1 : (op.name == "Pop" ? -1 : 0);
            // Stops right after the pop that brings depth back to zero. For example, Push, Text,
            // Push, Pop, Pop yields all five ops and nothing after them. If no Push is recorded,
            // the result is empty.
            if (depth == 0)
                break;
        }
        return own;
    }
    std::vector<display_op> PaintAttitude() { return Attitude(Paint()); }
    // Plain texts: the ladder's labels, drawn with their fade style, are left out.
    static std::vector<display_op> Texts(const std::vector<display_op>& ops)
    {
        // Only ops named exactly "Text" are kept; TextStyled ops are dropped.
        std::vector<display_op> texts;
        for (const display_op& op : ops)
            if (op.name == "Text")
                texts.push_back(op);
        return texts;
    }
    // Keeps plain texts whose UTF-16 text equals the given ASCII string exactly.
    static std::vector<display_op> TextsOf(const std::vector<display_op>& ops, const char* text)
    {
        std::vector<display_op> found;
        for (const display_op& op : Texts(ops))
            if (op.text == U(text))
                found.push_back(op);
        return found;
    }
    // Plain lines of a colour and width.
    static std::vector<display_op> Lines(const std::vector<display_op>& ops, const float32 (&colour)[4], float32 width)
    {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if (op.name == "Line" && SameColour(op, colour) && op.values[4] == width)
                found.push_back(op);
        return found;
    }

    display_a320 display;
};

// ---- reader

TEST_F(display_a320_pfd, EveryInputFillsTheMemberOfItsNameAndKind)
{
    // Every entry of the screen's table must agree, field by field, with the state member that
    // Find returns for the same hash.
    const std::span<const display_a320_state::entry> table = display_a320::PFDInputs();
    // The screen's whole input table: attitude and air data, speeds, auto flight, thrust and the
    // landing system.
    EXPECT_EQ(table.size(), 152u);
    for (const display_a320_state::entry& e : table)
    {
        const display_a320_state::entry* member = display_a320_state::Find(e.hash);
        // ASSERT stops this test at the first entry whose hash has no member, before that pointer
        // would be dereferenced.
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->kind, e.kind);
        EXPECT_EQ(member->number, e.number);
        EXPECT_EQ(member->flag, e.flag);
        EXPECT_EQ(member->integer, e.integer);
        EXPECT_EQ(member->text, e.text);
    }
    // Only these wait for the flash, and only the lever warning clears at once.
    const char* const edges[] = {"AltitudeAlert",
                                 "PressureSettingTransitionWarning",
                                 "AutopilotModeReversionLateral",
                                 "AutopilotModeReversionVerticalAltitudeChanged",
                                 "AutopilotModeReversionVerticalNavigationLost",
                                 "DecisionHeightAmberFlagFlashing",
                                 "LeverWarning",
                                 "ThrustLockedWarning",
                                 "ApproachMarker"};
    // Counts the table entries that are in the list. Matching the count against the list's length
    // catches a listed name that has no table entry.
    uint64 edge_count = 0;
    for (const display_a320_state::entry& e : table)
    {
        bool listed = false;
        // Checks all nine names for each entry; listed becomes true on any hash match.
        for (const char* name : edges)
            listed = listed || Hash(name) == e.hash;
        // An entry must be in the flasher group exactly when it is listed. zero_clears must be set
        // on LeverWarning and on no other entry.
        EXPECT_EQ(e.group == display_frame::input_group::flasher_rose, listed);
        EXPECT_EQ(e.zero_clears, e.hash == Hash("LeverWarning"));
        edge_count += listed ? 1 : 0;
    }
    EXPECT_EQ(edge_count, std::size(edges));
}

// Each edge input as the state shows it: 0 or 1 for flags, the integer otherwise.
struct edge_input
{
    const char* name;
    // read converts the member to int32, so flag members and integer members are both checked
    // against the same int expectations.
    std::function<int32(const display_a320_state&)> read;
};

// Has the same nine names as the edges list above. Later tests loop over it to set or reset every
// edge input at once.
const edge_input kEdges[] = {
    {"AltitudeAlert", [](const display_a320_state& s) { return s.AltitudeAlert; }},
    {"ApproachMarker", [](const display_a320_state& s) { return s.ApproachMarker; }},
    {"LeverWarning", [](const display_a320_state& s) { return s.LeverWarning; }},
    {"PressureSettingTransitionWarning",
     [](const display_a320_state& s) { return int32(s.PressureSettingTransitionWarning); }},
    {"AutopilotModeReversionLateral", [](const display_a320_state& s) { return int32(s.AutopilotModeReversionLateral); }},
    {"AutopilotModeReversionVerticalAltitudeChanged",
     [](const display_a320_state& s) { return int32(s.AutopilotModeReversionVerticalAltitudeChanged); }},
    {"AutopilotModeReversionVerticalNavigationLost",
     [](const display_a320_state& s) { return int32(s.AutopilotModeReversionVerticalNavigationLost); }},
    {"ThrustLockedWarning", [](const display_a320_state& s) { return int32(s.ThrustLockedWarning); }},
    {"DecisionHeightAmberFlagFlashing",
     [](const display_a320_state& s) { return int32(s.DecisionHeightAmberFlagFlashing); }},
};

// No Flasher element is ever added here, so no rise happens in the three reads. Every edge member
// stays 0 even though each input is 1.
TEST_F(display_a320_pfd, WithoutAFlasherEdgeInputsStayZero)
{
    for (const edge_input& edge : kEdges)
        Set(edge.name, 1);
    for (int frame = 0; frame < 3; ++frame)
        display.ReadPFDInputs();
    for (const edge_input& edge : kEdges)
        EXPECT_EQ(edge.read(display.state), 0) << edge.name;
}

TEST_F(display_a320_pfd, EdgeInputsChangeOnlyWhenFlasherRises)
{
    // Per frame: Flasher, the value offered, and what the state holds after reading.
    const struct
    {
        float64 flasher;
        float64 value;
        int32 held;
    } frames[] = {
        {0, 1, 0},  // no rise yet
        {1, 1, 1},  // rises: taken
        {1, 0, 1},  // still on: kept (a lever warning of 0 clears, below)
        {0, 0, 1},  // falls: kept
        {1, 0, 0},  // rises again: taken
        {1, 1, 0},  // on in two frames in a row: read in the first only
    };
    // LeverWarning is skipped because its 0 clears at once, which would break the third row. It
    // has its own test below.
    for (const edge_input& edge : kEdges)
    {
        if (std::strcmp(edge.name, "LeverWarning") == 0)
            continue;
        SCOPED_TRACE(edge.name);
        // A fresh display for each edge, so one edge's Flasher history never reaches the next. The
        // first row starts with no earlier rise.
        display_a320 fresh;
        int index = 0;
        for (const auto& f : frames)
        {
            // Flasher and the edge value are both set before the read, so the read sees them
            // together as one frame.
            SetInput(fresh, "Flasher", f.flasher);
            SetInput(fresh, edge.name, f.value);
            fresh.ReadPFDInputs();
            EXPECT_EQ(edge.read(fresh.state), f.held) << "frame " << index++;
        }
    }
}

TEST_F(display_a320_pfd, LeverWarningClearsAtOnceAndWaitsForTheFlashToSet)
{
    const struct
    {
        float64 flasher;
        float64 value;
        int32 held;
    } frames[] = {
        {1, 2, 2},  // rises with warning 2
        {1, 0, 0},  // 2 to 0 clears at once, no rise
        {1, 2, 0},  // 0 to 2 waits
        {0, 2, 0},
        {1, 2, 2},  // the next rise takes it
        {0, 3, 2},
        {1, 3, 3},
    };
    // The rows run in order on the fixture's one display, and each expectation depends on the
    // state left by the row before.
    int index = 0;
    for (const auto& f : frames)
    {
        Set("Flasher", f.flasher);
        Set("LeverWarning", f.value);
        display.ReadPFDInputs();
        EXPECT_EQ(display.state.LeverWarning, f.held) << "frame " << index++;
    }
}

// Elements 0 and 2 are both Flasher, with 1 and 0, and element 1 is ApproachMarker at 2. The later
// element gives Flasher false, so the marker is not taken.
TEST_F(display_a320_pfd, TheLaterOfTwoFlasherElementsDecides)
{
    Add("Flasher", 1);
    Add("ApproachMarker", 2);
    Add("Flasher", 0);
    display.ReadPFDInputs();
    EXPECT_FALSE(display.state.Flasher);
    EXPECT_EQ(display.state.ApproachMarker, 0);

    // Swapping the two values makes the later Flasher 1. That read is a rise from false, so the
    // marker value 2 is taken in the same frame.
    display.Inputs[0].Input.SetConstant(0);
    display.Inputs[2].Input.SetConstant(1);
    display.ReadPFDInputs();
    EXPECT_TRUE(display.state.Flasher);
    EXPECT_EQ(display.state.ApproachMarker, 2);
}

TEST_F(display_a320_pfd, DerateAndFlapConfigurationAreClampedAfterRounding)
{
    const struct
    {
        const char* name;
        float64 value;
        int32 stored;
    } cases[] = {
        {"ActiveEngineDerate", 7.3, 4},  {"ActiveEngineDerate", -0.7, 0}, {"ActiveEngineDerate", 2.5, 3},
        {"ActiveEngineDerate", -12, 0},  {"FlapConfiguration", 5.6, 5},   {"FlapConfiguration", 3.4, 3},
        {"FlapConfiguration", -2, 0},    {"FlapConfiguration", std::nan(""), 0},
    };
    // One display serves every row. Each Set overwrites the same element, so only the current
    // row's value is read. For example, 2.5 stores 3, 5.6 rounds to 6 before the clamp to 5, 7.3
    // clamps to 4, and a NaN flap value stores 0.
    for (const auto& c : cases)
    {
        Set(c.name, c.value);
        display.ReadPFDInputs();
        // Picks the state member that matches the row's input name.
        const int32 stored = std::strcmp(c.name, "FlapConfiguration") == 0 ? display.state.FlapConfiguration
                                                                           : display.state.ActiveEngineDerate;
        EXPECT_EQ(stored, c.stored) << c.name << " " << c.value;
    }
}

// A plain test with no fixture, since PitchToOffset is called without a display. Up to 25 degrees
// the offset grows by about 7.7341504 per degree: 10 gives 77.3415 and 25 gives 193.354. At 30 it
// is 217.33, less than the 232.02 a straight line would give.
TEST(display_a320_pfd_pitch, PitchToOffsetOfTheIndicator)
{
    const struct
    {
        float32 degrees;
        float32 offset;
    } cases[] = {{10, 77.341504f}, {25, 193.35376f}, {30, 217.329625f}, {-12.5f, -96.67688f},
                 {-20, -132.6406775f}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(display_a320::PitchToOffset(c.degrees), c.offset, 1e-4f) << c.degrees;
}

// ---- screen

TEST_F(display_a320_pfd, ScreenIsFramedOnItsCanvasAndEndsWithTheVeil)
{
    // The first op must size the canvas to 674 by 674, the second must fill it with the
    // background, and the last must cover the whole canvas with the veil.
    const std::vector<display_op> ops = Paint();
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops.front().name, "SetCanvasSize");
    EXPECT_EQ(ops.front().values, (std::vector<float32>{674, 674}));
    EXPECT_EQ(ops[1].name, "FillRect");
    EXPECT_TRUE(SameColour(ops[1], a320_background));
    EXPECT_EQ(ops.back().name, "FillRect");
    EXPECT_EQ(ops.back().values, (std::vector<float32>{0, 0, 674, 674}));
    EXPECT_TRUE(SameColour(ops.back(), a320_veil));
}

TEST_F(display_a320_pfd, FailedAttitudeShowsOnlyTheRedFlag)
{
    // The red flag is combined with inputs that would otherwise add texts of their own (radio
    // altitude, side stick, amber flag), so the test shows that only ATT remains.
    Set("AttitudeRedFlag", 1);
    Set("RadarAltitude", 100);
    Set("SideStickIndication", 1);
    Set("AttitudeAmberFlag", 1);
    const std::vector<display_op> ops = PaintAttitude();
    const std::vector<display_op> texts = Texts(ops);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, U("ATT"));
    EXPECT_NEAR(texts[0].values[0], kCentreX, 1e-3f);
    EXPECT_NEAR(texts[0].values[1], kCentreY, 1e-3f);
    EXPECT_EQ(texts[0].values[2], 34.8f);
    EXPECT_EQ(texts[0].alignment, 0x11);
    EXPECT_TRUE(SameColour(texts[0], a320_red));
    // No sphere, no aircraft symbol.
    int fills = 0, outlines = 0;
    // Counts every fill and every outline op among the attitude indicator's own ops; with the red
    // flag both counts must be 0.
    for (const display_op& op : ops)
    {
        fills += op.name == "FillRect" ? 1 : 0;
        outlines += op.name == "Polygon" || op.name == "Rect" || op.name == "Line" ? 1 : 0;
    }
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(outlines, 0);
}

TEST_F(display_a320_pfd, SphereIsClippedAroundTheCentreSkyOverGround)
{
    const std::vector<display_op> ops = Paint();
    size_t clip = 0;
    // Linear search for the first PushClipRect in the full paint; the ASSERT stops the test if
    // there is none.
    while (clip < ops.size() && ops[clip].name != "PushClipRect")
        ++clip;
    ASSERT_LT(clip, ops.size());
    const float32 expected[] = {144.91f, 149.628f, 310.04f, 361.264f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ops[clip].values[size_t(i)], expected[i], 1e-3f) << i;
    std::vector<display_op> fills;
    // Takes the first two FillRect ops after the clip, in order: the sky, then the ground.
    for (size_t i = clip; i < ops.size() && fills.size() < 2; ++i)
        if (ops[i].name == "FillRect")
            fills.push_back(ops[i]);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_TRUE(SameColour(fills[0], a320_blue));
    EXPECT_TRUE(SameColour(fills[1], a320_brown));
    // Pitch and bank 0: the sky stands on the horizon through the centre, the ground hangs below.
    EXPECT_NEAR(fills[0].values[1], kCentreY, 1e-3f);
    // The ground fill's values[1] plus values[3] lands on the centre's y, while the sky's
    // values[1] starts there.
    EXPECT_NEAR(fills[1].values[1] + fills[1].values[3], kCentreY, 1e-3f);
}

TEST_F(display_a320_pfd, FadeStylesGetTheirGradientLineBeforeUse)
{
    // Unlike Paint, this paints after LoadResources, and the fade style colours checked at the end
    // are the ones left after this paint.
    display.LoadResources(zvstring());
    display_recorder recorder;
    display.PaintScreen(recorder);
    int lines = 0;
    bool faded_before_lines = true;
    for (const display_op& op : Attitude(recorder.ops))
    {
        if (op.name == "SetGradientLine")
        {
            // Each of the four gradient lines runs vertically through the centre, from 131.86136
            // above it to 131.86136 below it.
            ++lines;
            EXPECT_NEAR(op.values[0], kCentreX, 1e-3f);
            EXPECT_NEAR(op.values[1], kCentreY - 131.86136f, 1e-3f);
            EXPECT_NEAR(op.values[2], kCentreX, 1e-3f);
            EXPECT_NEAR(op.values[3], kCentreY + 131.86136f, 1e-3f);
        }
        // Stays true only if every styled line, polygon and text comes after all four gradient
        // lines have been set.
        if (op.name == "LineStyled" || op.name == "PolygonStyled" || op.name == "TextStyled")
            faded_before_lines = faded_before_lines && lines == 4;
    }
    EXPECT_EQ(lines, 4);
    EXPECT_TRUE(faded_before_lines);
    // Lent colours go back: the styles keep the colours the resources gave them.
    const float32 red_orange[4] = {1, 0.25f, 0, 1};
    const float32 amber[4] = {0.85f, 0.55f, 0, 1};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(display.FadeStyleRed.colour[i], red_orange[i]);
        EXPECT_EQ(display.FadeStyleAmber.colour[i], amber[i]);
        EXPECT_EQ(display.FadeStyleGreenOnWhite.colour[i], a320_green[i]);
    }
}

TEST_F(display_a320_pfd, RadioAltitudeReadout)
{
    const struct
    {
        float32 feet;
        float32 decision_height_feet;  // 0: none entered
        bool failed;
        const char* text;  // null: no readout
        const a320_colour* colour;
        float32 size;
    } cases[] = {
        {2501, 0, false, nullptr, nullptr, 0},
        {2500, 0, false, "2500", &a320_green, 29},
        {47, 0, false, "45", &a320_amber, 34.8f},
        {9.4f, 0, false, "9", &a320_amber, 34.8f},
        {401, 0, false, "400", &a320_green, 29},
        {300, 200, false, "300", &a320_amber, 34.8f},
        {500, 600, false, "500", &a320_amber, 34.8f},
        {0, 0, true, "RA", &a320_red, 29},
        {1200, 0, true, "RA", &a320_red, 29},
        {9000, 0, true, "RA", &a320_red, 29},
    };
    // One display across the rows. Each row sets all four inputs, so nothing is carried over from
    // the previous row.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feet);
        // Rows show the cutoffs: 2501 ft shows nothing and 2500 shows "2500". 401 shows "400", 47
        // shows "45", and 9.4 shows "9". Any row with the red flag shows "RA".
        Set("RadarAltitude", c.feet / kFeet);
        Set("DecisionHeightEntered", c.decision_height_feet > 0 ? 1 : 0);
        Set("DecisionHeight", c.decision_height_feet / kFeet);
        Set("RadarAltitudeRedFlag", c.failed ? 1 : 0);
        const std::vector<display_op> texts = Texts(PaintAttitude());
        if (!c.text)
        {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        const a320_colour& colour = *c.colour;
        // Only green readouts get a dark copy painted first. A green row therefore expects two
        // Text ops, and the visible one is the last.
        const bool shadowed = c.colour == &a320_green;
        ASSERT_EQ(texts.size(), shadowed ? 2u : 1u);
        const display_op& shown = texts.back();
        EXPECT_EQ(shown.text, U(c.text));
        EXPECT_TRUE(SameColour(shown, colour));
        EXPECT_EQ(shown.values[2], c.size);
        EXPECT_EQ(shown.alignment, 0x01);
        EXPECT_NEAR(shown.values[0], kCentreX, 1e-3f);
        // The readout is centred horizontally on the indicator, 173.632 above its centre's y.
        EXPECT_NEAR(shown.values[1], kCentreY - 173.632f, 1e-3f);
        if (shadowed)
        {
            // The green readout stands on a dark copy 0.7 right and down.
            EXPECT_EQ(texts[0].text, shown.text);
            EXPECT_TRUE(SameColour(texts[0], a320_dark_grey));
            // The dark copy sits 0.7 further in x and 0.7 less in y than the readout it stands
            // under.
            EXPECT_NEAR(texts[0].values[0], kCentreX + 0.7f, 1e-3f);
            EXPECT_NEAR(texts[0].values[1], kCentreY - 173.632f - 0.7f, 1e-3f);
        }
    }
}

TEST_F(display_a320_pfd, DecisionHeightFlagFlashesWithTheFlasher)
{
    // 180 ft against a decision height of 200 ft, with the amber flag set.
    Set("RadarAltitude", 180 / kFeet);
    Set("DecisionHeightEntered", 1);
    Set("DecisionHeight", 200 / kFeet);
    Set("DecisionHeightAmberFlag", 1);
    // The attitude indicator's own: the mode annunciator writes its minimums "DH" too.
    EXPECT_EQ(TextsOf(PaintAttitude(), "DH").size(), 2u);

    // Flashing is an edge input: taken when Flasher rises, then shown only while it is on.
    Set("DecisionHeightAmberFlagFlashing", 1);
    // No Flasher element existed before this, so this paint reads a rise, takes
    // DecisionHeightAmberFlagFlashing, and the flag is drawn while Flasher is 1.
    Flash(true);
    const std::vector<display_op> on = TextsOf(PaintAttitude(), "DH");
    // The second DH text is the flag: amber, 36 below the readout's line, at size 34.8.
    ASSERT_EQ(on.size(), 2u);
    EXPECT_TRUE(SameColour(on[1], a320_amber));
    EXPECT_NEAR(on[1].values[1], kCentreY - 173.632f + 36, 1e-3f);
    EXPECT_EQ(on[1].values[2], 34.8f);
    // With Flasher off, no DH text is left among the attitude ops.
    Flash(false);
    EXPECT_TRUE(TextsOf(PaintAttitude(), "DH").empty());
}

TEST_F(display_a320_pfd, MarkerBeaconShowsWhileTheFlasherIsOn)
{
    const struct
    {
        int32 marker;
        const char* text;
        const a320_colour* colour;
    } cases[] = {{1, "OM", &a320_cyan}, {2, "MM", &a320_yellow_2}, {3, "IM", &a320_white}};
    // High enough for no radio altitude readout.
    Set("RadarAltitude", 3000);
    // Each marker value is taken through the same off, read, on sequence, then checked with
    // Flasher on and again with it off.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Set("ApproachMarker", c.marker);
        // A read with Flasher 0 before turning it on makes the next paint see a clean rise, so the
        // marker is taken in that frame.
        Flash(false);
        display.ReadPFDInputs();
        Flash(true);
        const std::vector<display_op> on = Texts(PaintAttitude());
        ASSERT_EQ(on.size(), 1u);
        EXPECT_EQ(on[0].text, U(c.text));
        EXPECT_TRUE(SameColour(on[0], *c.colour));
        EXPECT_NEAR(on[0].values[0], kCentreX + 155.02f, 1e-3f);
        EXPECT_NEAR(on[0].values[1], kCentreY - 187.632f, 1e-3f);
        EXPECT_EQ(on[0].values[2], 31.9f);
        EXPECT_EQ(on[0].alignment, 0x01);
        Flash(false);
        EXPECT_TRUE(Texts(PaintAttitude()).empty());
        // The taken marker stays in the state after Flasher falls; only its drawing follows
        // Flasher.
        EXPECT_EQ(display.state.ApproachMarker, c.marker);
    }
}

// Angle from straight up, counter-clockwise positive, of a canvas point seen from the centre.
float32 AngleFromUp(float32 x, float32 y) { return std::atan2(-(x - kCentreX), y - kCentreY); }

TEST_F(display_a320_pfd, BankLimitMarksSitAtFortyFiveOrSixtySevenDegrees)
{
    const struct
    {
        float32 max_bank;
        float32 angle;
    } cases[] = {{1.108075f, 0.7852499f}, {1.2f, 1.108075f}, {0, 0.7852499f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.max_bank);
        Set("MaxBank", c.max_bank);
        Set("BankAngleProtectionAvailable", 1);
        std::vector<display_op> ops = PaintAttitude();
        // With protection available, the marks are green width-2 lines, two per side: four in all.
        const std::vector<display_op> pairs = Lines(ops, a320_green, 2);
        ASSERT_EQ(pairs.size(), 4u);
        std::vector<float32> angles;
        // Averaging both ends of both lines in a pair gives the pair's middle on the mark's ray.
        // The first pair gives the positive angle and the second the negative one.
        for (size_t i = 0; i < 4; i += 2)
        {
            // The middle of a pair lies on the mark's ray.
            const float32 x = (pairs[i].values[0] + pairs[i].values[2] + pairs[i + 1].values[0] + pairs[i + 1].values[2]) / 4;
            const float32 y = (pairs[i].values[1] + pairs[i].values[3] + pairs[i + 1].values[1] + pairs[i + 1].values[3]) / 4;
            angles.push_back(AngleFromUp(x, y));
        }
        EXPECT_NEAR(angles[0], c.angle, 1e-4f);
        EXPECT_NEAR(angles[1], -c.angle, 1e-4f);
        EXPECT_TRUE(Lines(ops, a320_amber, 2).empty());

        // Without the protection: amber crosses on the same rays, no green pairs.
        Set("BankAngleProtectionAvailable", 0);
        ops = PaintAttitude();
        EXPECT_TRUE(Lines(ops, a320_green, 2).empty());
        const std::vector<display_op> crosses = Lines(ops, a320_amber, 2);
        ASSERT_EQ(crosses.size(), 4u);
        for (size_t i = 0; i < 4; i += 2)
        {
            const float32 x = (crosses[i].values[0] + crosses[i].values[2]) / 2;
            const float32 y = (crosses[i].values[1] + crosses[i].values[3]) / 2;
            EXPECT_NEAR(std::fabs(AngleFromUp(x, y)), c.angle, 1e-4f);
        }
    }
}

TEST_F(display_a320_pfd, AmberCrossOfTheSixtySevenDegreeLimitSitsOnTheBankScale)
{
    // Protection is never set, so the marks are amber crosses. sin(1.108075) is about 0.895, so
    // the first cross's middle is expected about 163.2 from the centre in x and about +81.4 in y.
    Set("MaxBank", 1.2f);
    const std::vector<display_op> crosses = Lines(PaintAttitude(), a320_amber, 2);
    ASSERT_EQ(crosses.size(), 4u);
    const float32 across = std::sin(1.108075f);
    const float32 x = (crosses[0].values[0] + crosses[0].values[2]) / 2 - kCentreX;
    const float32 y = (crosses[0].values[1] + crosses[0].values[3]) / 2 - kCentreY;
    EXPECT_NEAR(std::fabs(x), 146.02f / across, 1e-3f);
    EXPECT_NEAR(y, std::cos(1.108075f) / across * 146.02f / across, 1e-3f);
}

TEST_F(display_a320_pfd, PitchLimitMarksFollowTheProtection)
{
    Set("MaxPitch", 30 / 57.3);
    Set("MinPitch", -15 / 57.3);
    Set("PitchAngleProtectionAvailable", 1);
    // A full paint, not only the attitude indicator's ops, since the styled limit bars are counted
    // wherever they come.
    std::vector<display_op> ops = Paint();
    int green = 0, amber = 0;
    for (const display_op& op : ops)
        if (op.name == "LineStyled")
        {
            green += SameColour(op, a320_green) ? 1 : 0;
            amber += SameColour(op, a320_amber) ? 1 : 0;
        }
    // Two bars each side, upper and lower mark.
    EXPECT_EQ(green, 8);
    EXPECT_EQ(amber, 0);
    // The upper green bars at 30 degrees, the widest half width beyond 26 degrees.
    bool found = false;
    // Looks for a width-2 green bar starting 51.283386 right of the centre, at the centre's y plus
    // PitchToOffset(30) plus 3.
    for (const display_op& op : ops)
        if (op.name == "LineStyled" && SameColour(op, a320_green) && op.values[4] == 2)
            found = found || (std::fabs(op.values[0] - (kCentreX + 51.283386f)) < 1e-3f &&
                              std::fabs(op.values[1] - (kCentreY + display_a320::PitchToOffset(30) + 3)) < 1e-3f);
    EXPECT_TRUE(found);

    // With protection off, the same eight bars must all turn amber.
    Set("PitchAngleProtectionAvailable", 0);
    ops = Paint();
    green = amber = 0;
    for (const display_op& op : ops)
        if (op.name == "LineStyled")
        {
            green += SameColour(op, a320_green) ? 1 : 0;
            amber += SameColour(op, a320_amber) ? 1 : 0;
        }
    EXPECT_EQ(green, 0);
    EXPECT_EQ(amber, 8);
}

TEST_F(display_a320_pfd, FlightDirectorBarsArePinnedAtTheirLimits)
{
    // The flight director is on with climb and heading modes, so both bars are drawn.
    Set("FlightDirectorActive", 1);
    SetText("AutopilotActiveVerticalMode", "CLB");
    SetText("AutopilotActiveLateralMode", "HDG");
    const struct
    {
        float32 bank;
        float32 command;
        float32 pitch_command;
        float32 roll_x;
        float32 pitch_y;
    } cases[] = {
        {0, 0.5f, 0.5f, 55.34f, 100},
        {0.2f, -0.3f, -0.5f, -55.34f, -100},
        {0, 0.1f, 0, 15.853f, 0},
        {0, 0, 2 / 57.3f, 0, 15.4683f},
    };
    // The rows show the limits. The roll bar moves 15.853 for a 0.1 command and stops at ±55.34.
    // The pitch bar follows PitchToOffset of the command: 2 degrees gives 15.4683, and larger
    // commands stop at ±100.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        Set("BankAngle", c.bank);
        Set("FlightDirectorBank", c.command);
        Set("FlightDirectorPitch", c.pitch_command);
        // The indicator's own lines: the vertical speed pointer is green and 4 wide as well.
        const std::vector<display_op> bars = Lines(PaintAttitude(), a320_green, 4);
        // The pitch bar lies across, the roll bar stands upright.
        ASSERT_EQ(bars.size(), 2u);
        // The first bar is horizontal: both its y values are equal. The second is vertical: both
        // its x values are equal. Each is 166 long.
        EXPECT_NEAR(bars[0].values[1], kCentreY + c.pitch_y, 2e-3f);
        EXPECT_NEAR(bars[0].values[3], kCentreY + c.pitch_y, 2e-3f);
        EXPECT_NEAR(bars[0].values[0] - bars[0].values[2], 166, 1e-3f);
        EXPECT_NEAR(bars[1].values[0], kCentreX + c.roll_x, 5e-3f);
        EXPECT_NEAR(bars[1].values[2], kCentreX + c.roll_x, 5e-3f);
        EXPECT_NEAR(bars[1].values[1] - bars[1].values[3], 166, 1e-3f);
    }
}

TEST_F(display_a320_pfd, FlightDirectorBarsFlashAfterAReversion)
{
    Set("FlightDirectorActive", 1);
    SetText("AutopilotActiveVerticalMode", "ALT");
    SetText("AutopilotActiveLateralMode", "NAV");
    // Which bars are left while Flasher is off: pitch, roll.
    const struct
    {
        const char* reversion;
        bool pitch;
        bool roll;
    } cases[] = {
        {"AutopilotModeReversionLateral", true, false},
        {"AutopilotModeReversionVerticalAltitudeChanged", false, true},
        {"AutopilotModeReversionVerticalNavigationLost", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reversion);
        // All nine edge inputs are reset to 0, so the previous row's reversion does not linger.
        // Then only this row's reversion is set.
        for (const edge_input& edge : kEdges)
            Set(edge.name, 0);
        Set(c.reversion, 1);
        // Off, read, on: the paint after Flash(true) sees a rise and takes the reversion.
        Flash(false);
        display.ReadPFDInputs();
        Flash(true);
        // While Flasher is on, both bars are drawn whatever the reversion.
        EXPECT_EQ(Lines(PaintAttitude(), a320_green, 4).size(), 2u);
        Flash(false);
        const std::vector<display_op> bars = Lines(PaintAttitude(), a320_green, 4);
        int pitch = 0, roll = 0;
        for (const display_op& bar : bars)
        {
            // A bar counts as the pitch bar if its two y values are equal, and as the roll bar if
            // its two x values are equal.
            pitch += bar.values[1] == bar.values[3] ? 1 : 0;
            roll += bar.values[0] == bar.values[2] ? 1 : 0;
        }
        EXPECT_EQ(pitch, c.pitch ? 1 : 0);
        EXPECT_EQ(roll, c.roll ? 1 : 0);
    }
}

TEST_F(display_a320_pfd, TailStrikeMarkOnlyInApproachLowAndMoving)
{
    const struct
    {
        const char* phase;
        float32 feet;
        float32 knots;
        bool shown;
    } cases[] = {
        {"APPR", 300, 130, true},  {"APPR", 399, 43, true},  {"CRZ", 300, 130, false},
        {"", 300, 130, false},     {"APPR", 401, 130, false}, {"APPR", 300, 41, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.phase) + " " + std::to_string(c.feet) + " " + std::to_string(c.knots));
        SetText("FlightPhase", c.phase);
        Set("RadarAltitude", c.feet / kFeet);
        Set("IndicatedAirspeed", c.knots / kKnots);
        int marks = 0;
        // Counts yellow styled polygons over the whole paint; exactly one means the mark is shown.
        for (const display_op& op : Paint())
            marks += op.name == "PolygonStyled" && SameColour(op, a320_yellow_2) ? 1 : 0;
        EXPECT_EQ(marks, c.shown ? 1 : 0);
    }
}

TEST_F(display_a320_pfd, WindShearMessages)
{
    Set("PredictiveWindShearFlag", 1);
    // Each message is painted twice: first in the background colour, then in its own colour on
    // top.
    std::vector<display_op> ahead = TextsOf(Paint(), "W/S AHEAD");
    ASSERT_EQ(ahead.size(), 2u);
    EXPECT_TRUE(SameColour(ahead[0], a320_background));
    EXPECT_TRUE(SameColour(ahead[1], a320_amber));
    EXPECT_NEAR(ahead[1].values[1], kCentreY + 40, 1e-3f);
    EXPECT_EQ(ahead[1].values[2], 31.9f);
    EXPECT_EQ(ahead[1].alignment, 0x21);
    // A flag value of 2 turns the message red, and 0 removes both copies.
    Set("PredictiveWindShearFlag", 2);
    ahead = TextsOf(Paint(), "W/S AHEAD");
    ASSERT_EQ(ahead.size(), 2u);
    EXPECT_TRUE(SameColour(ahead[1], a320_red));
    Set("PredictiveWindShearFlag", 0);
    EXPECT_TRUE(TextsOf(Paint(), "W/S AHEAD").empty());

    // The predictive flag is 0 again. The reactive flag alone gives WIND and SHEAR, each with two
    // copies, and WIND's y is 26.1 greater than SHEAR's.
    Set("ReactiveWindShearFlag", 1);
    const std::vector<display_op> ops = Paint();
    const std::vector<display_op> wind = TextsOf(ops, "WIND");
    const std::vector<display_op> shear = TextsOf(ops, "SHEAR");
    ASSERT_EQ(wind.size(), 2u);
    ASSERT_EQ(shear.size(), 2u);
    EXPECT_TRUE(SameColour(wind[1], a320_red));
    EXPECT_TRUE(SameColour(shear[1], a320_red));
    EXPECT_NEAR(wind[1].values[0], kCentreX - 115.02f, 1e-3f);
    EXPECT_NEAR(shear[1].values[1], kCentreY + 10, 1e-3f);
    EXPECT_NEAR(wind[1].values[1] - shear[1].values[1], 26.1f, 1e-3f);
}

// Inputs of a state of the screen; texts as their own list.
struct pfd_state
{
    // The name is used only in the trace. Texts are kept apart because they go through
    // SetTextInput rather than AddInput.
    const char* name;
    std::vector<std::pair<const char*, float64>> values;
    std::vector<std::pair<const char*, const char*>> texts;
};

// Eight states, from none to a steep attitude with a NaN radio altitude. Indexes 2, 5 and 6
// (cruise, approach, failures) are reused by the painter test below.
const pfd_state kStates[] = {
    {"empty", {}, {}},
    {"attitude failed", {{"AttitudeRedFlag", 1}}, {}},
    {"cruise",
     {{"PitchAngle", 0.0436}, {"BankAngle", 0.1745}, {"RadarAltitude", 10000}, {"FlightDirectorActive", 1},
      {"FlightDirectorBank", 0.2}, {"FlightDirectorPitch", 0.05}, {"MaxPitch", 0.52}, {"MinPitch", -0.26},
      {"MaxBank", 1.2}, {"PitchAngleProtectionAvailable", 1}, {"BankAngleProtectionAvailable", 1}},
     {{"AutopilotActiveVerticalMode", "ALT"}, {"AutopilotActiveLateralMode", "NAV"}}},
    {"flight path",
     {{"FlightPathVectorVisible", 1}, {"FlightDirectorActive", 1}, {"FlightPathAngle", -0.05},
      {"DriftAngle", 0.03}, {"Flasher", 1}, {"AutopilotModeReversionLateral", 1}},
     {{"AutopilotActiveVerticalMode", "FPA"}}},
    {"rollout",
     {{"FlightDirectorActive", 1}, {"FlightDirectorYaw", 0.2}},
     {{"AutopilotActiveVerticalMode", "ROLLOUT"}, {"AutopilotActiveLateralMode", "ROLLOUT"}}},
    {"approach",
     {{"RadarAltitude", 91.44}, {"DecisionHeight", 60.96}, {"DecisionHeightEntered", 1},
      {"DecisionHeightAmberFlag", 1}, {"ApproachMarker", 2}, {"Flasher", 1}, {"IndicatedAirspeed", 70},
      {"SideStickIndication", 1}, {"StickPosX", 0.3}, {"StickPosY", -0.5}, {"PitchAngle", 0.07}},
     {{"FlightPhase", "APPR"}}},
    {"failures",
     {{"SideSlipRedFlag", 1}, {"FlightPathVectorVisible", 1}, {"FlightPathVectorRedFlag", 1},
      {"RadarAltitudeRedFlag", 1}, {"FlightDirectorFailure", 1}, {"HeadingRedFlag", 1},
      {"PredictiveWindShearFlag", 2}, {"ReactiveWindShearFlag", 1}, {"AttitudeAmberFlag", 1}},
     {}},
    {"steep", {{"PitchAngle", 1.2}, {"BankAngle", -2.5}, {"RadarAltitude", std::nan("")}}, {}},
};

TEST_F(display_a320_pfd, PushesAndPopsBalanceInEveryState)
{
    for (const pfd_state& s : kStates)
    {
        SCOPED_TRACE(s.name);
        // A fresh display for each state. Values are appended with AddInput, and texts are set
        // with SetTextInput.
        display_a320 fresh;
        for (const auto& [name, value] : s.values)
            AddInput(fresh, name, value);
        for (const auto& [name, text] : s.texts)
            SetTextInput(fresh, name, text);
        // fresh is not the fixture's display, so it needs its own render function number before
        // painting.
        fresh.RenderFunctionNumber = 0;
        display_recorder recorder;
        fresh.PaintScreen(recorder);
        int depth = 0, deepest = 0;
        bool below_zero = false;
        for (const display_op& op : recorder.ops)
        {
            // Every Push op raises the depth and records the deepest level. Every Pop lowers it
            // and notes whether it ever went negative.
            if (op.name.rfind("Push", 0) == 0)
                deepest = std::max(deepest, ++depth);
            else if (op.name == "Pop")
                below_zero = below_zero || --depth < 0;
        }
        EXPECT_EQ(depth, 0);
        EXPECT_FALSE(below_zero);
        // Within the painter's stack of 16.
        EXPECT_LE(deepest, 16);
    }
}

// Uses the painter from painter_fixture instead of the recorder, with symbol textures registered
// before any test paints.
class display_a320_pfd_painter : public painter_fixture
{
protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        AddSymbolTextures({"cross_circle", "triangle", "star", "diamond"});
    }
};

TEST_F(display_a320_pfd_painter, FramesAfterTheFirstAllocateNothingAndLeaveTheStackEmpty)
{
    display_a320 display;
    display.LoadResources(zvstring());
    // Applies the inputs of cruise, approach and failures in turn to one display. SetInput
    // overwrites, so a name set by a later state keeps the later value.
    for (const pfd_state* busy : {&kStates[2], &kStates[5], &kStates[6]})
    {
        for (const auto& [name, value] : busy->values)
            SetInput(display, name, value);
        for (const auto& [name, text] : busy->texts)
            SetTextInput(display, name, text);
    }
    display.RenderFunctionNumber = 0;
    // The loaded display with all three states applied, and the fixture's painter, are passed to
    // the shared helper for the per-frame checks.
    a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace a320_pfd_test
