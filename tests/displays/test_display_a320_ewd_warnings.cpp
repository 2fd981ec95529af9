// The A320 engine and warning display's warning column (warnings, cautions, checklists, sign
// memos) and its memo column on the recording painter.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

namespace a320_ewd_warnings_test
{
using S = display_a320_state;
// Positions are compared within this margin because expected x values are float sums such as 20 +
// 13.05 × n, which need not match the drawn value bit for bit.
constexpr float32 kTolerance = 1e-3f;
// ExpectText requires every drawn text to have exactly this size, with no tolerance.
constexpr float32 kSize = 26.1f;
// The recorder measures every character 0.5 x size wide.
constexpr float32 kChar = 13.05f;

// Widens each byte to one char16_t. The unsigned char cast zero-extends bytes of 0x80 and above
// instead of sign-extending them. Recorded op.text is compared against strings built this way.
std::u16string U(const std::string& text)
{
    std::u16string result;
    for (char c : text)
        result.push_back(char16_t(static_cast<unsigned char>(c)));
    return result;
}

// Keeps only the low eight bits of each code unit, so it returns the original text only for
// strings that U built.
std::string Narrow(const std::u16string& text)
{
    std::string result;
    for (char16_t c : text)
        result.push_back(char(c));
    return result;
}

// Compares four components for exact equality. The expected colours are the same a320_ constants
// the display draws with, so no tolerance is needed.
bool SameColour(const float32* a, const float32* b)
{
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

float32 LineY(int n) { return 190.0f - 25.0f * float32(n); }

class display_a320_ewd_warnings : public testing::Test
{
protected:
    // Each call uses a fresh recorder, so the ops reflect only the state set on s before the call.
    std::vector<display_op> Warnings()
    {
        display_recorder recorder;
        display.DrawWarnings(recorder);
        return recorder.ops;
    }
    // Like Warnings, but for the memo column, which ExpectText later finds at x 460.
    std::vector<display_op> Memos()
    {
        display_recorder recorder;
        display.DrawMemos(recorder);
        return recorder.ops;
    }
    // Drops lines, fills and other ops so that size checks count only drawn strings.
    static std::vector<display_op> Texts(const std::vector<display_op>& ops)
    {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if (op.name == "Text")
                found.push_back(op);
        return found;
    }
    // Counts texts that match exactly, at any position and in any colour. The tests use it to
    // prove that a message is absent or appears only once.
    static int Count(const std::vector<display_op>& ops, const std::string& text)
    {
        int count = 0;
        for (const display_op& op : ops)
            if (op.name == "Text" && op.text == U(text))
                ++count;
        return count;
    }
    // The one text of that string at (x, y), in that colour, size 26.1, with that alignment.
    static void ExpectText(const std::vector<display_op>& ops, const std::string& text, float32 x, float32 y,
                           const float32* colour, int32 alignment = 0)
    {
        // Tags any failure below with the text being looked for.
        SCOPED_TRACE(text);
        // Every text at the point is checked for colour, size and alignment, but the final check
        // needs exactly one. A duplicate drawn at the same place fails, and so does none.
        int32 matches = 0;
        for (const display_op& op : ops)
            if (op.name == "Text" && op.text == U(text) && std::fabs(op.values[0] - x) < kTolerance &&
                std::fabs(op.values[1] - y) < kTolerance)
            {
                ++matches;
                EXPECT_TRUE(SameColour(op.colour, colour));
                EXPECT_EQ(op.values[2], kSize);
                EXPECT_EQ(op.alignment, alignment);
            }
        EXPECT_EQ(matches, 1) << "at (" << x << ", " << y << ")";
    }
    // A title at (20, y) underlined by a width 2 line as wide as the text, both in the colour.
    static void ExpectTitle(const std::vector<display_op>& ops, const std::string& title, float32 y,
                            const float32* colour)
    {
        // For "CONFIG", width is 6 × 13.05 = 78.3, so the underline must run from (20, y) to
        // (98.3, y) with a width of 2.
        ExpectText(ops, title, 20, y, colour);
        const float32 width = kChar * float32(title.size());
        int32 underlines = 0;
        for (const display_op& op : ops)
            if (op.name == "Line" && op.values == std::vector<float32>{20, y, 20 + width, y, 2})
            {
                ++underlines;
                EXPECT_TRUE(SameColour(op.colour, colour));
            }
        EXPECT_EQ(underlines, 1) << title;
    }
    // A titled message: the message behind the title at 20 + title width + 13.05.
    static void ExpectTitled(const std::vector<display_op>& ops, const std::string& title, const std::string& message,
                             int line, const float32* colour)
    {
        // The title is drawn at 20 on the given line. For "CONFIG", the message starts at 20 +
        // 78.3 + 13.05 = 111.35, one character width after the title.
        ExpectTitle(ops, title, LineY(line), colour);
        ExpectText(ops, message, 20 + kChar * float32(title.size()) + 13.05f, LineY(line), colour);
    }
    // An action at x 60 to 400: label and blank, the value right-aligned, the dots between.
    static void ExpectAction(const std::vector<display_op>& ops, const std::string& label, const std::string& value,
                             int line, const float32* colour)
    {
        // The label, with its trailing blank, starts at 60, and the value is right-aligned
        // (alignment 2) at 400. The dots run from the label's end in the same colour.
        const float32 y = LineY(line);
        ExpectText(ops, label + " ", 60, y, colour);
        ExpectText(ops, value, 400, y, colour, 2);
        // For " - VFE", 7 characters give an end of 60 + 91.35 = 151.35. The room is 330 - 151.35
        // = 178.65, which truncates to 13 widths, so 14 dots are drawn.
        const float32 end = 60 + kChar * float32(label.size() + 1);
        // The min caps the run at 51 dots, matching DotCount's upper bound in DotRunCounts.
        const int dots = 1 + std::min(int(std::trunc((400 - 70 - end) / kChar)), 50);
        ExpectText(ops, std::string(size_t(dots), '.'), end, y, colour);
    }

    // Each TEST_F gets a new display, so state set in one test does not carry into another.
    display_a320 display;
    // Tests set display state directly through this alias and then call Warnings or Memos.
    display_a320_state& s = display.state;
};

// With no condition raised and autobrake at 0, neither column draws any op, not even a title or a
// line.
TEST_F(display_a320_ewd_warnings, NoConditionAndNoSignDrawNothing)
{
    s.Flasher = true;
    s.AutoBrakeStrength = 0;
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(Memos().empty());
}

// The flaps and spoiler config warnings take two lines each, with a title line and then the
// message alone at x 60. PARK BRK ON and AP OFF fit behind their titles on one line. That gives 4
// titles plus 4 messages, 8 texts.
TEST_F(display_a320_ewd_warnings, ConfigWarningsAndTitledMessagesInOrder)
{
    s.ConfigurationFlapsNotTakeoff = true;
    s.ConfigurationSpoilerNotRetracted = true;
    s.ConfigurationParkingBrakeOn = true;
    s.AutopilotDisconnectedInvoluntary = true;
    const std::vector<display_op> ops = Warnings();
    ExpectTitle(ops, "CONFIG", LineY(0), a320_red);
    ExpectText(ops, "FLAPS NOT IN T.O CONFIG", 60, LineY(1), a320_red);
    ExpectTitle(ops, "CONFIG", LineY(2), a320_red);
    ExpectText(ops, "SPD BRK NOT RETRACTED", 60, LineY(3), a320_red);
    ExpectTitled(ops, "CONFIG", "PARK BRK ON", 4, a320_red);
    ExpectTitled(ops, "AUTO FLT", "AP OFF", 5, a320_red);
    EXPECT_EQ(Texts(ops).size(), 8u);
}

TEST_F(display_a320_ewd_warnings, LandingMemoNeedsTwoFreeLinesOrMore)
{
    s.ShowLandingChecklist = true;
    s.ConfigurationSlatsNotTakeoff = true;
    s.ConfigurationParkingBrakeOn = true;
    EXPECT_EQ(Count(Warnings(), "LDG"), 0);

    s.ConfigurationParkingBrakeOn = false;
    const std::vector<display_op> ops = Warnings();
    ExpectTitle(ops, "LDG", 140, a320_green);
    ExpectText(ops, "LDG GEAR ", 100, 140, a320_green);
    ExpectText(ops, "DN", 400, 140, a320_cyan, 2);
    ExpectText(ops, "FLAPS ", 100, 40, a320_green);
}

// With every item done, each item is one green text with no value and no dots: 5 items plus the
// title make 6 texts. The take-off checklist flag is ignored while the landing one is set.
TEST_F(display_a320_ewd_warnings, LandingMemoWithEveryItemDoneHasNoDots)
{
    s.ShowLandingChecklist = true;
    s.ShowTakeOffChecklist = true;  // the landing memo wins
    s.LandingGearDown = s.SeatBelts = s.CabinReady = s.GroundSpoilersArmed = s.FlapsInLandingConfiguration = true;
    std::vector<display_op> ops = Warnings();
    ExpectTitle(ops, "LDG", 190, a320_green);
    ExpectText(ops, "LDG GEAR DN", 100, 190, a320_green);
    ExpectText(ops, "SIGNS ON", 100, 165, a320_green);
    ExpectText(ops, "CABIN CHECK", 100, 140, a320_green);
    ExpectText(ops, "SPLRS ARM", 100, 115, a320_green);
    ExpectText(ops, "FLAPS FULL", 100, 90, a320_green);
    EXPECT_EQ(Texts(ops).size(), 6u);
    EXPECT_EQ(Count(ops, "T.O"), 0);

    // LandingFlap3 changes only the flaps item's wording.
    s.LandingFlap3 = true;
    ops = Warnings();
    ExpectText(ops, "FLAPS CONF 3", 100, 90, a320_green);
    // Once flaps are out of landing configuration, the item splits into a label and a cyan value
    // "CONF 3" right-aligned at 400.
    s.FlapsInLandingConfiguration = false;
    ExpectText(Warnings(), "CONF 3", 400, 90, a320_cyan, 2);
}

// AutoBrakeStrength 3 reads MAX and SeatBelts ticks the signs item. Cabin, flaps and config test
// stay pending, each with a cyan right-aligned value.
TEST_F(display_a320_ewd_warnings, TakeOffMemoEndsWithTheConfigurationTest)
{
    s.ShowTakeOffChecklist = true;
    s.AutoBrakeStrength = 3;
    s.SeatBelts = true;
    std::vector<display_op> ops = Warnings();
    ExpectTitle(ops, "T.O", 190, a320_green);
    ExpectText(ops, "AUTO BRK MAX", 100, 190, a320_green);
    ExpectText(ops, "SIGNS ON", 100, 165, a320_green);
    ExpectText(ops, "CABIN ", 100, 140, a320_green);
    ExpectText(ops, "CHECK", 400, 140, a320_cyan, 2);
    ExpectText(ops, "FLAPS ", 100, 90, a320_green);
    ExpectText(ops, "T.O", 400, 90, a320_cyan, 2);
    // "T.O CONFIG " ends at 243.55: 86.45 of room hold 6 dot widths, so 7 dots.
    ExpectText(ops, "T.O CONFIG ", 100, 65, a320_green);
    ExpectText(ops, "TEST", 400, 65, a320_cyan, 2);
    // The dot run takes the pending value's cyan, not the label's green.
    ExpectText(ops, ".......", 243.55f, 65, a320_cyan);

    // A passed configuration test joins label and result into one green text and removes the cyan
    // TEST.
    s.TakeOffConfiguration = true;
    ops = Warnings();
    ExpectText(ops, "T.O CONFIG NORMAL", 100, 65, a320_green);
    EXPECT_EQ(Count(ops, "TEST"), 0);
}

// Both gear conditions draw a single "NOT DOWN". The red config one takes the place of the amber
// caution.
TEST_F(display_a320_ewd_warnings, SecondGearWarningGivesWayToTheRedOne)
{
    s.GearNotDownWarning = true;
    s.ConfigurationLandingGearNotDown = true;
    std::vector<display_op> ops = Warnings();
    EXPECT_EQ(Count(ops, "NOT DOWN"), 1);
    ExpectTitled(ops, "GEAR", "NOT DOWN", 0, a320_red);

    s.ConfigurationLandingGearNotDown = false;
    ops = Warnings();
    EXPECT_EQ(Count(ops, "NOT DOWN"), 1);
    ExpectTitled(ops, "GEAR", "NOT DOWN", 0, a320_amber);
}

TEST_F(display_a320_ewd_warnings, OverspeedShowsItsLimits)
{
    const struct
    {
        bool gear_up;
        float32 vfe;
        std::vector<std::pair<std::string, std::string>> limits;
    } cases[] = {
        {true, 180, {{" - VMO/MMO", "350/.82"}}},
        {true, 100, {{" - VFE", "194"}}},
        {false, 180, {{" - VLE", "280/.67"}}},
        {false, 100, {{" - VLE", "280/.67"}, {" - VFE", "194"}}},
        {true, 100.5f, {{" - VFE", "195"}}},
        {true, std::nanf(""), {{" - VMO/MMO", "350/.82"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.gear_up << " " << c.vfe);
        // State persists across cases, so only GearUp and VFE differ between iterations.
        s.OverspeedWarning = true;
        s.GearUp = c.gear_up;
        s.VFE = c.vfe;
        const std::vector<display_op> ops = Warnings();
        ExpectTitle(ops, "OVERSPEED", 190, a320_red);
        for (size_t i = 0; i < c.limits.size(); ++i)
            ExpectAction(ops, c.limits[i].first, c.limits[i].second, int(i) + 1, a320_red);
        // One title plus three texts for each limit: the label, the value and the dots.
        EXPECT_EQ(Texts(ops).size(), 1 + 3 * c.limits.size());
    }
}

// The title and message are red, but the action line is cyan.
TEST_F(display_a320_ewd_warnings, GearNotDownlockedHasALightBlueAction)
{
    s.LandingGearNotDownlocked = true;
    const std::vector<display_op> ops = Warnings();
    ExpectTitled(ops, "L/G", "GEAR NOT DOWNLOCKED", 0, a320_red);
    ExpectAction(ops, " - L/G", "GRVTY EXTN", 1, a320_cyan);
}

// Only lever warning 2 gives MCT; 0, 1 and 3 all give CLB.
TEST_F(display_a320_ewd_warnings, ThrustLimitedActionFollowsTheLeverWarning)
{
    for (int32 lever : {0, 1, 2, 3})
    {
        SCOPED_TRACE(lever);
        s.AutoThrustLimited = true;
        s.LeverWarning = lever;
        const std::vector<display_op> ops = Warnings();
        ExpectTitled(ops, "AUTO FLT", "A/THR LIMITED", 0, a320_amber);
        ExpectAction(ops, " - THR LEVERS", lever == 2 ? "MCT" : "CLB", 1, a320_cyan);
    }
}

TEST_F(display_a320_ewd_warnings, CautionsKeepToTheEightLines)
{
    s.AutoThrustLimited = true;
    s.AutoThrustDisconnectedInvoluntary = true;
    s.ThrustLockedWarning = true;
    s.GearNotDownWarning = true;
    s.SpeedBrakeDisagree = true;
    s.SpeedBrakeOutCaution = true;
    s.LandingElevationFault = true;
    s.SeatBelts = true;
    std::vector<display_op> ops = Warnings();
    ExpectTitled(ops, "AUTO FLT", "A/THR LIMITED", 0, a320_amber);
    ExpectTitled(ops, "AUTO FLT", "A/THR OFF", 2, a320_amber);
    ExpectAction(ops, " - THR LEVERS", "MOVE", 3, a320_cyan);
    ExpectTitled(ops, "ENG", "THRUST LOCKED", 4, a320_amber);
    ExpectAction(ops, " - THR LEVERS", "MOVE", 5, a320_cyan);
    ExpectTitled(ops, "GEAR", "NOT DOWN", 6, a320_amber);
    // Two lines no longer fit on line 7, one does.
    EXPECT_EQ(Count(ops, "SPD BRK DISAGREE"), 0);
    ExpectTitled(ops, "SPD BRK", "NOT RECTRACTED", 7, a320_amber);
    EXPECT_EQ(Count(ops, "LDG ELEV FAULT"), 0);
    EXPECT_EQ(Count(ops, "SEAT BELTS"), 0);

    // Red warnings and the auto-thrust cautions are never dropped: they run on past line 7, while
    // the other cautions stop for want of room.
    s.ConfigurationSlatsNotTakeoff = s.ConfigurationFlapsNotTakeoff = s.ConfigurationPitchTrim = true;
    s.ConfigurationRudderTrim = s.ConfigurationSpoilerNotRetracted = s.ConfigurationParkingBrakeOn = true;
    s.OverspeedWarning = s.LandingGearNotDownlocked = true;
    ops = Warnings();
    EXPECT_EQ(Count(ops, "CONFIG"), 6);
    ExpectText(ops, "SPD BRK NOT RETRACTED", 60, LineY(9), a320_red);
    ExpectTitled(ops, "CONFIG", "PARK BRK ON", 10, a320_red);
    ExpectTitle(ops, "OVERSPEED", LineY(11), a320_red);
    ExpectAction(ops, " - VLE", "280/.67", 12, a320_red);
    // The gear is not up and VFE is left at its default, so both VLE and a VFE of "0" appear.
    ExpectAction(ops, " - VFE", "0", 13, a320_red);
    ExpectTitled(ops, "L/G", "GEAR NOT DOWNLOCKED", 14, a320_red);
    ExpectAction(ops, " - L/G", "GRVTY EXTN", 15, a320_cyan);
    ExpectTitled(ops, "AUTO FLT", "A/THR LIMITED", 16, a320_amber);
    ExpectTitled(ops, "AUTO FLT", "A/THR OFF", 18, a320_amber);
    ExpectAction(ops, " - THR LEVERS", "MOVE", 19, a320_cyan);
    for (const char* dropped : {"THRUST LOCKED", "NOT DOWN", "SPD BRK DISAGREE", "NOT RECTRACTED", "LDG ELEV FAULT",
                                "SEAT BELTS"})
        EXPECT_EQ(Count(ops, dropped), 0) << dropped;

    // Seven lines used by warnings: one more red warning still shows on line 7 and beyond, a caution
    // with an action does not.
    s.ConfigurationRudderTrim = s.ConfigurationSpoilerNotRetracted = s.OverspeedWarning = false;
    s.LandingGearNotDownlocked = s.AutoThrustLimited = s.AutoThrustDisconnectedInvoluntary = false;
    s.ConfigurationSlatsNotTakeoff = s.ConfigurationFlapsNotTakeoff = s.ConfigurationPitchTrim = true;
    s.ConfigurationParkingBrakeOn = true;
    s.GearNotDownWarning = false;
    s.SpeedBrakeOutCaution = false;
    s.ThrustLockedWarning = true;
    ops = Warnings();
    ExpectTitled(ops, "CONFIG", "PARK BRK ON", 6, a320_red);
    EXPECT_EQ(Count(ops, "THRUST LOCKED"), 0);
    s.ConfigurationRudderTrim = true;
    ops = Warnings();
    ExpectTitle(ops, "CONFIG", LineY(6), a320_red);
    ExpectText(ops, "RUDDER TRIM NOT IN RANGE", 60, LineY(7), a320_red);
    ExpectTitled(ops, "CONFIG", "PARK BRK ON", 8, a320_red);
    EXPECT_EQ(Count(ops, "THRUST LOCKED"), 0);
    s.ConfigurationRudderTrim = s.ThrustLockedWarning = false;

    // One caution each: the one-line ones at line 7, the two-line ones not.
    s.ConfigurationRudderTrim = s.ConfigurationSpoilerNotRetracted = s.OverspeedWarning = false;
    s.LandingGearNotDownlocked = s.AutoThrustLimited = s.AutoThrustDisconnectedInvoluntary = false;
    s.ThrustLockedWarning = s.SpeedBrakeDisagree = s.SpeedBrakeOutCaution = s.LandingElevationFault = false;
    s.ConfigurationSlatsNotTakeoff = s.ConfigurationFlapsNotTakeoff = s.ConfigurationPitchTrim = true;
    s.ConfigurationParkingBrakeOn = true;
    s.AntiSkidWarning = s.LandingGearNotUplocked = true;
    s.GearNotDownWarning = true;
    ops = Warnings();
    EXPECT_EQ(Count(ops, "A/SKID N/WS FAULT"), 0);
    EXPECT_EQ(Count(ops, "GEAR NOT UPLOCKED"), 0);
    ExpectTitled(ops, "GEAR", "NOT DOWN", 7, a320_amber);
}

// Three two-line cautions, each with a cyan action: 3 × (title, message, label, value, dots) = 15
// texts.
TEST_F(display_a320_ewd_warnings, CautionsWithRoomShowTheirActions)
{
    s.LandingGearNotUplocked = true;
    s.AntiSkidWarning = true;
    s.SpeedBrakeDisagree = true;
    const std::vector<display_op> ops = Warnings();
    ExpectTitled(ops, "L/G", "GEAR NOT UPLOCKED", 0, a320_amber);
    ExpectAction(ops, " MAX SPEED", "280/.67", 1, a320_cyan);
    ExpectTitled(ops, "BRAKES", "A/SKID N/WS FAULT", 2, a320_amber);
    ExpectAction(ops, " MAX BRK PR", "1000PSI", 3, a320_cyan);
    ExpectTitled(ops, "F/CTL", "SPD BRK DISAGREE", 4, a320_amber);
    ExpectAction(ops, " - SPD BRK LEVER", "RETRACT", 5, a320_cyan);
    EXPECT_EQ(Texts(ops).size(), 15u);

    s.LandingGearNotUplocked = s.AntiSkidWarning = s.SpeedBrakeDisagree = false;
    s.LandingElevationFault = true;
    s.SpeedBrakeOutCaution = true;
    s.ConfigurationSpoilerNotRetracted = true;
    const std::vector<display_op> fault = Warnings();
    EXPECT_EQ(Count(fault, "NOT RECTRACTED"), 0);
    ExpectTitled(fault, "CAB PR", "LDG ELEV FAULT", 2, a320_amber);
    ExpectAction(fault, " - LDG ELEV", "MAN ADJUST", 3, a320_cyan);
}

// Sign memos sit at x 20 in the warning column and close up when one goes. Any warning removes all
// of them.
TEST_F(display_a320_ewd_warnings, SignMemosOnlyOnAnEmptyColumn)
{
    s.SeatBelts = s.NoSmoking = s.GroundSpoilersArmed = true;
    std::vector<display_op> ops = Warnings();
    ExpectText(ops, "SEAT BELTS", 20, 190, a320_green);
    ExpectText(ops, "NO SMOKING", 20, 165, a320_green);
    ExpectText(ops, "GND SPLRS ARMED", 20, 140, a320_green);

    s.SeatBelts = false;
    ExpectText(Warnings(), "NO SMOKING", 20, 190, a320_green);

    s.AutopilotDisconnectedInvoluntary = true;
    ops = Warnings();
    EXPECT_EQ(Count(ops, "NO SMOKING"), 0);
    EXPECT_EQ(Count(ops, "GND SPLRS ARMED"), 0);
}

// DotCount gives 0 for room that is zero, negative or NaN. Otherwise it gives 1 + trunc(room /
// dot): 9.9 over 10 gives 1, and 10 gives 2. The result is capped at 51. A dot width that is zero,
// negative or NaN gives the cap.
TEST_F(display_a320_ewd_warnings, DotRunCounts)
{
    const struct
    {
        float32 room, dot;
        int32 count;
    } cases[] = {
        {0, 10, 0},     {-5, 10, 0},          {std::nanf(""), 10, 0}, {9.9f, 10, 1},
        {10, 10, 2},    {499, 10, 50},        {500, 10, 51},          {1e30f, 10, 51},
        {5, 0, 51},     {5, std::nanf(""), 51}, {5, -1, 51},          {std::numeric_limits<float32>::infinity(), 10, 51},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.room << " / " << c.dot);
        const int32 count = a320_ewd::DotCount(c.room, c.dot);
        EXPECT_EQ(count, c.count);
        if (count > 0)
        {
            // Dots must build a string with exactly the counted number of characters.
            EXPECT_EQ(a320_ewd::Dots(count).Length(), count);
        }
    }
}

TEST_F(display_a320_ewd_warnings, ActionLineWithoutRoomHasNoDots)
{
    display_recorder recorder;
    // "ABCDEFGHIJKLMNOPQRSTU " is 22 characters, 287.1 wide: it ends past 400 - 70.
    display_a320::DrawActionLine(recorder, 60, 400, 100, zvstring("ABCDEFGHIJKLMNOPQRSTU"), zvstring("X"), kSize);
    // Only the label and value ops are recorded: no dot text is drawn when the room is gone.
    ASSERT_EQ(recorder.ops.size(), 2u);
    EXPECT_EQ(recorder.ops[0].text, U("ABCDEFGHIJKLMNOPQRSTU "));
    EXPECT_EQ(recorder.ops[1].text, U("X"));
}

// At most eight memos show, in a fixed table order. The inhibits are magenta, AP OFF red, A/THR
// OFF amber and the rest green. A PTU direction of 0.5 places HYD PTU between PARK BRK and
// IGNITION.
TEST_F(display_a320_ewd_warnings, MemoColumnKeepsTableOrderOnEightLines)
{
    s.LandingInhibit = s.TakeOffInhibit = s.AutopilotDisconnectedVoluntary = true;
    s.AutoThrustDisconnectedVoluntary = s.ParkingBrake = s.Ignition = s.PredictiveWindShearOff = true;
    s.SpeedBrakeOut = s.CabinReady = s.TCASStandby = s.APUAvailable = s.LandingLights = s.BrakeFan = true;
    s.SwitchingPanelWarning = s.LandingFlap3 = s.OuterTankFuelCrossFeed = true;
    s.PTUDirection = 0.5f;
    s.AutoBrakeStrength = 2;
    s.CrossFeedValvePosition = 1;
    s.APUBleedValvePosition = 1;
    std::vector<display_op> ops = Texts(Memos());
    const char* first[] = {"LDG INHIBIT", "T.O. INHIBIT", "AP OFF",   "A/THR OFF",
                           "PARK BRK",    "HYD PTU",      "IGNITION", "PRED W/S OFF"};
    ASSERT_EQ(ops.size(), 8u);
    for (int i = 0; i < 8; ++i)
        ExpectText(ops, first[i], 460, LineY(i), i < 2 ? a320_magenta : (i == 2 ? a320_red : (i == 3 ? a320_amber : a320_green)));

    // The later ones in turn, once the first go out.
    s.LandingInhibit = s.TakeOffInhibit = s.AutopilotDisconnectedVoluntary = false;
    s.AutoThrustDisconnectedVoluntary = s.ParkingBrake = s.Ignition = s.PredictiveWindShearOff = false;
    s.PTUDirection = 0;
    ops = Texts(Memos());
    const char* later[] = {"SPD BRK", "CABIN READY", "TCAS STBY",   "APU BLEED",
                           "LDG LT",  "BRK FAN",     "SWITCHG PNL", "GWPS FLAP 3"};
    ASSERT_EQ(ops.size(), 8u);
    for (int i = 0; i < 8; ++i)
        ExpectText(ops, later[i], 460, LineY(i), a320_green);
    // Autobrake strength 2 shows as AUTO BRK MED, and a cross-feed position of 1 gives FUEL X FEED
    // last.
    s.SpeedBrakeOut = s.CabinReady = s.TCASStandby = s.LandingLights = s.BrakeFan = false;
    ops = Texts(Memos());
    const char* last[] = {"APU BLEED", "SWITCHG PNL", "GWPS FLAP 3", "AUTO BRK MED", "OUTR TK FUEL XFR",
                          "FUEL X FEED"};
    ASSERT_EQ(ops.size(), 6u);
    for (int i = 0; i < 6; ++i)
        ExpectText(ops, last[i], 460, LineY(i), a320_green);
}

TEST_F(display_a320_ewd_warnings, MemoColumnConditions)
{
    // Asserts that exactly one memo is drawn, with that text at that y. A failed ASSERT returns
    // only from the lambda.
    const auto only = [&](const char* text, float32 y) {
        const std::vector<display_op> ops = Texts(Memos());
        ASSERT_EQ(ops.size(), 1u) << text;
        EXPECT_EQ(ops[0].text, U(text));
        EXPECT_EQ(ops[0].values[1], y) << text;
    };
    s.TakeOffInhibit = true;
    only("T.O. INHIBIT", 190);
    s.LandingInhibit = true;
    ExpectText(Memos(), "T.O. INHIBIT", 460, 165, a320_magenta);

    s.TakeOffInhibit = s.LandingInhibit = false;
    s.APUAvailable = true;
    // A bleed position of 0.999 still reads APU AVAIL, and 0.9991 switches to APU BLEED. APU BLEED
    // shows even without the APU available. At 0.5 the column is empty.
    s.APUBleedValvePosition = 0.999f;
    only("APU AVAIL", 190);
    s.APUBleedValvePosition = 0.9991f;
    only("APU BLEED", 190);
    s.APUAvailable = false;
    only("APU BLEED", 190);
    s.APUBleedValvePosition = 0.5f;
    EXPECT_TRUE(Memos().empty());

    const struct
    {
        int32 strength;
        const char* text;
    } brakes[] = {{1, "AUTO BRK LO"}, {2, "AUTO BRK MED"}, {3, "AUTO BRK MAX"}, {4, "AUTO BRK LO"}, {-1, nullptr}};
    for (const auto& b : brakes)
    {
        s.AutoBrakeStrength = b.strength;
        s.ShowTakeOffChecklist = false;
        if (b.text)
            only(b.text, 190);
        else
            EXPECT_TRUE(Memos().empty());
        s.ShowTakeOffChecklist = true;
        EXPECT_TRUE(Memos().empty()) << b.strength;
    }

    s.AutoBrakeStrength = 0;
    s.ShowTakeOffChecklist = false;
    // A PTU direction of magnitude 0.02 shows HYD PTU, while 0.01 and 0 do not.
    for (float32 ptu : {-0.02f, 0.02f})
    {
        s.PTUDirection = ptu;
        only("HYD PTU", 190);
    }
    for (float32 quiet : {-0.01f, 0.01f, 0.0f})
    {
        s.PTUDirection = quiet;
        EXPECT_TRUE(Memos().empty()) << quiet;
    }
    s.PTUDirection = 0;
    // A cross-feed position of 0.01 is too little for FUEL X FEED and 0.02 is enough.
    s.CrossFeedValvePosition = 0.01f;
    EXPECT_TRUE(Memos().empty());
    s.CrossFeedValvePosition = 0.02f;
    only("FUEL X FEED", 190);
}

TEST_F(display_a320_ewd_warnings, MemoColumnFlashing)
{
    const struct
    {
        // Member pointers let one loop set each memo and its flashing condition.
        bool S::*memo;
        bool S::*flashing;
        const char* text;
        const float32* steady;
        const float32* flasher_on;
        const float32* flasher_off;
    } cases[] = {
        {&S::ParkingBrake, &S::ParkingBrakeWarning, "PARK BRK", a320_green, a320_dark_amber, a320_amber},
        {&S::PredictiveWindShearOff, &S::ShowTakeOffChecklist, "PRED W/S OFF", a320_green, a320_dark_amber,
         a320_amber},
        {&S::SpeedBrakeOut, &S::SpeedBrakeOutCaution, "SPD BRK", a320_green, a320_dark_amber, a320_amber},
        {&S::CabinReady, &S::CabinReadyFlashing, "CABIN READY", a320_green, a320_dark_green, a320_green},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        s.*c.memo = true;
        s.Flasher = true;
        // Without the flashing condition, the memo is drawn in its steady colour whatever the
        // flasher is.
        ExpectText(Memos(), c.text, 460, 190, c.steady);
        s.*c.flashing = true;
        // While flashing, flasher on gives the dark colour and flasher off the bright one.
        ExpectText(Memos(), c.text, 460, 190, c.flasher_on);
        s.Flasher = false;
        ExpectText(Memos(), c.text, 460, 190, c.flasher_off);
        // Both flags are cleared so the next case starts with an empty column.
        s.*c.memo = s.*c.flashing = false;
    }
}

// Through the screen: the inputs reach both columns when the flasher changes.
TEST_F(display_a320_ewd_warnings, ScreenDrawsBothColumnsFromItsInputs)
{
    const struct
    {
        const char* name;
        float64 value;
    } inputs[] = {{"Flasher", 1}, {"ConfigurationFlapsNotTakeoff", 1}, {"ParkingBrake", 1}, {"Ignition", 1}};
    // The values go in as display inputs rather than direct state, so they reach the columns only
    // through the display's input handling.
    a320_display_test::AddConstantInputs(display, inputs);
    display.RenderFunctionNumber = 2;
    display_recorder recorder;
    display.PaintScreen(recorder);
    ExpectText(recorder.ops, "FLAPS NOT IN T.O CONFIG", 60, 165, a320_red);
    ExpectText(recorder.ops, "PARK BRK", 460, 190, a320_green);
    ExpectText(recorder.ops, "IGNITION", 460, 165, a320_green);
    // Both columns come before the veil.
    EXPECT_EQ(recorder.ops.back().name, "FillRect");
}

class display_a320_ewd_warnings_painter : public painter_fixture
{
};

TEST_F(display_a320_ewd_warnings_painter, FramesAfterTheFirstAllocateNothing)
{
    display_a320 display;
    display.RenderFunctionNumber = 2;
    const struct
    {
        const char* name;
        float64 value;
    } inputs[] = {{"Flasher", 1},           {"OverspeedWarning", 1},        {"VFE", 100},
                  {"AutoThrustLimited", 1}, {"LeverWarning", 2},            {"ShowTakeOffChecklist", 1},
                  {"ParkingBrake", 1},      {"ParkingBrakeWarning", 1},     {"APUAvailable", 1},
                  {"LandingInhibit", 1},    {"ConfigurationPitchTrim", 1},  {"PTUDirection", 0.5}};
    a320_display_test::AddConstantInputs(display, inputs);
    // The inputs raise warnings, actions, the take-off checklist, flashing memos and APU memos
    // together, so every drawing path is exercised in the frames that are checked.
    a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace a320_ewd_warnings_test
