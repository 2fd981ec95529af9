// The door and oxygen page on the recording painter: its reader, each door's rectangle from its
// own flag, the labels of open doors and armed slides, the oxygen pressure and the outline.
#include "a320_sd_cabin_state.h"
#include "a320_sd_page_test.h"

namespace a320_sd_door_test
{
using namespace a320_sd_page_test;
// Page number handed to Paint for every frame drawn in this file.
constexpr int32 kDoor = 14;

// Each door with its flag, its rectangle as drawn (left, bottom, width, height) and the texts of
// its label when open, in the order of drawing.
struct door_case
{
    // Name of the input that reads above 0.5 when this door is closed; tests set it to 0 to open
    // just this door.
    const char* flag;
    // The left edge is the door's centre less half its width, as DrawDoorSymbol places it: the
    // left forward cabin door at 296 with width 12 centres on 302, where its CABIN and SLIDE
    // labels are drawn.
    float32 rect[4];
    // Empty for the two cockpit exits and the two forward cabin exits, which draw no label when
    // open; the aft exits draw three texts at one point.
    std::vector<std::string> open_label;
};

// Tests pair recorded rectangles and labels with this table by index, so the entries must stay in
// the order the page draws them; reordering either side makes the wrong door fail.
const door_case kDoorCases[] = {
    {"ForwardAvionicBayDoorClosed", {324.5f, 561, 25, 14}, {"AVIONIC-------  "}},
    {"LeftCockpitEmergencyExitClosedAndLocked", {313, 520, 12, 22}, {}},
    {"RightCockpitEmergencyExitClosedAndLocked", {349, 520, 12, 22}, {}},
    {"LeftForwardCabinDoorClosedAndLocked", {296, 467, 12, 22}, {"CABIN----------  "}},
    {"RightForwardCabinDoorClosedAndLocked", {366, 467, 12, 22}, {"  ----------CABIN"}},
    {"AftAvionicBayDoorClosedAndLocked", {337, 436, 22, 12}, {"  -------AVIONIC"}},
    {"ForwardCargoDoorClosedAndLocked", {359, 398, 20, 25}, {"  -------CARGO"}},
    {"LeftForwardCabinEmergencyExitClosedAndLocked", {296, 302, 12, 22}, {}},
    {"RightForwardCabinEmergencyExitClosedAndLocked", {366, 302, 12, 22}, {}},
    {"LeftAftCabinEmergencyExitClosedAndLocked", {296, 265, 12, 22}, {"EMER        ", "----  ", "EXIT         "}},
    {"RightAftCabinEmergencyExitClosedAndLocked", {366, 265, 12, 22}, {"        EMER", "  ----", "        EXIT"}},
    {"AftCargoDoorClosedAndLocked", {359, 219, 20, 25}, {"  -------CARGO"}},
    {"BulkCargoDoorClosedAndLocked", {357, 187, 12, 20}, {"  -------BULK"}},
    {"LeftAftCabinDoorClosedAndLocked", {296, 154, 12, 22}, {"CABIN----------  "}},
    {"RightAftCabinDoorClosedAndLocked", {366, 154, 12, 22}, {"  ----------CABIN"}},
};

// Fixture for the door page; every test paints with kDoor and reads the recorded operations back.
class display_a320_sd_door : public sd_page
{
protected:
    // Inputs keep their values between paints, so tests call this first and then clear only the
    // flag under test.
    void CloseAll()
    {
        for (const char* flag : a320_sd_cabin_state::kClosedFlags)
            Set(flag, 1);
    }
    // The page's own texts: everything above the lower area.
    static std::vector<display_op> PageTexts(const std::vector<display_op>& ops)
    {
        std::vector<display_op> texts;
        // values[1] is the text's y; texts at 92 or below are dropped so the comparisons see only
        // the page's own strings.
        for (const display_op& op : ops)
            if (op.name == "Text" && op.values[1] > 92)
                texts.push_back(op);
        return texts;
    }
    // Keeps the drawing order, so the result compares directly against the expected label lists.
    static std::vector<std::string> Strings(const std::vector<display_op>& texts)
    {
        std::vector<std::string> strings;
        for (const display_op& op : texts)
            strings.push_back(SdNarrow(op.text));
        return strings;
    }
    // Filters by operation name and keeps recording order, so index i still matches kDoorCases[i].
    static std::vector<display_op> Named(const std::vector<display_op>& ops, const char* name)
    {
        std::vector<display_op> found;
        for (const display_op& op : ops)
            if (op.name == name)
                found.push_back(op);
        return found;
    }
    // Only the first four values are compared; the outline width in a Rect's fifth value is
    // checked separately where it matters.
    static void ExpectRect(const display_op& op, const float32 (&rect)[4])
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(op.values[size_t(i)], rect[i]) << op.name << " value " << i;
    }
};

TEST_F(display_a320_sd_door, ReaderFillsEveryFlagAndTheOxygen)
{
    const struct
    {
        const char* name;
        bool display_a320_state::*member;
    } flags[] = {
        {"LeftForwardCabinDoorClosedAndLocked", &display_a320_state::LeftForwardCabinDoorClosedAndLocked},
        {"LeftForwardCabinSlideArmed", &display_a320_state::LeftForwardCabinSlideArmed},
        {"RightForwardCabinDoorClosedAndLocked", &display_a320_state::RightForwardCabinDoorClosedAndLocked},
        {"RightForwardCabinSlideArmed", &display_a320_state::RightForwardCabinSlideArmed},
        {"LeftAftCabinDoorClosedAndLocked", &display_a320_state::LeftAftCabinDoorClosedAndLocked},
        {"LeftAftCabinSlideArmed", &display_a320_state::LeftAftCabinSlideArmed},
        {"RightAftCabinDoorClosedAndLocked", &display_a320_state::RightAftCabinDoorClosedAndLocked},
        {"RightAftCabinSlideArmed", &display_a320_state::RightAftCabinSlideArmed},
        {"ForwardCargoDoorClosedAndLocked", &display_a320_state::ForwardCargoDoorClosedAndLocked},
        {"AftCargoDoorClosedAndLocked", &display_a320_state::AftCargoDoorClosedAndLocked},
        {"BulkCargoDoorClosedAndLocked", &display_a320_state::BulkCargoDoorClosedAndLocked},
        {"ForwardAvionicBayDoorClosed", &display_a320_state::ForwardAvionicBayDoorClosed},
        {"AftAvionicBayDoorClosedAndLocked", &display_a320_state::AftAvionicBayDoorClosedAndLocked},
        {"LeftCockpitEmergencyExitClosedAndLocked", &display_a320_state::LeftCockpitEmergencyExitClosedAndLocked},
        {"RightCockpitEmergencyExitClosedAndLocked", &display_a320_state::RightCockpitEmergencyExitClosedAndLocked},
        {"LeftForwardCabinEmergencyExitClosedAndLocked",
         &display_a320_state::LeftForwardCabinEmergencyExitClosedAndLocked},
        {"RightForwardCabinEmergencyExitClosedAndLocked",
         &display_a320_state::RightForwardCabinEmergencyExitClosedAndLocked},
        {"LeftAftCabinEmergencyExitClosedAndLocked", &display_a320_state::LeftAftCabinEmergencyExitClosedAndLocked},
        {"RightAftCabinEmergencyExitClosedAndLocked", &display_a320_state::RightAftCabinEmergencyExitClosedAndLocked},
        {"LeftAftCabinEmergencyExitSlideArmed", &display_a320_state::LeftAftCabinEmergencyExitSlideArmed},
        {"RightAftCabinEmergencyExitSlideArmed", &display_a320_state::RightAftCabinEmergencyExitSlideArmed},
    };
    // A flag is above 0.5.
    for (float64 value : {0.6, 0.5})
    {
        // Every flag gets the same value in one pass, and the oxygen pressure is set too, so one
        // paint exercises the whole reader.
        for (const auto& f : flags)
            Set(f.name, value);
        Set("CockpitOxygenPressure", 12755000);
        // The state is filled while painting, so display.state is only read after this call.
        Paint(kDoor);
        for (const auto& f : flags)
            EXPECT_EQ(display.state.*(f.member), value > 0.5) << f.name << " " << value;
        // 12755000 is below 2^24, so the float32 member holds it exactly and an exact comparison
        // is sound.
        EXPECT_EQ(display.state.CockpitOxygenPressure, 12755000.0f);
    }
}

TEST_F(display_a320_sd_door, EmptyInputsShowEveryDoorOpenWithItsLabel)
{
    // Nothing is set, so every door flag reads as not closed and each door is drawn as an open
    // outline.
    const std::vector<display_op> ops = Paint(kDoor);
    const std::vector<display_op> outlines = Named(ops, "Rect");
    // One Rect per door; any other outline on the page would break the index pairing below.
    ASSERT_EQ(outlines.size(), std::size(kDoorCases));
    std::vector<std::string> labels;
    for (size_t i = 0; i < outlines.size(); ++i)
    {
        SCOPED_TRACE(kDoorCases[i].flag);
        ExpectRect(outlines[i], kDoorCases[i].rect);
        // The fifth Rect value is the line width, 2 for every open door.
        EXPECT_EQ(outlines[i].values[4], 2);
        SdExpectColour(outlines[i], a320_amber);
        // Labels are gathered in door order, giving the sequence the page must draw them in.
        labels.insert(labels.end(), kDoorCases[i].open_label.begin(), kDoorCases[i].open_label.end());
    }
    // Only the page's fill and the veil fill whole rectangles.
    EXPECT_EQ(Named(ops, "FillRect").size(), 2u);

    const std::vector<display_op> texts = PageTexts(ops);
    // The first four page texts are the title, CKPT OXY, the pressure and PSI, as the all-closed
    // test shows, so the door labels begin at index four.
    ASSERT_GE(texts.size(), 4u);
    const std::vector<std::string> strings = Strings(texts);
    EXPECT_EQ(std::vector<std::string>(strings.begin() + 4, strings.end()), labels);
    for (size_t i = 4; i < texts.size(); ++i)
    {
        SdExpectColour(texts[i], a320_amber);
        // values[2] is the text size; every door label uses 23.2.
        EXPECT_EQ(texts[i].values[2], 23.2f);
    }
    ExpectBalancedPushes(ops);
}

TEST_F(display_a320_sd_door, AllClosedWithoutSlidesShowOnlyGreenRectangles)
{
    CloseAll();
    // 12755000 Pa divided by about 6894.76 Pa per psi gives 1850.
    Set("CockpitOxygenPressure", 12755000);
    const std::vector<display_op> ops = Paint(kDoor);
    EXPECT_TRUE(Named(ops, "Rect").empty());
    std::vector<display_op> doors;
    // The green colour separates the door fills from the other filled rectangles the page draws.
    for (const display_op& op : Named(ops, "FillRect"))
        if (SdSameColour(op, a320_green))
            doors.push_back(op);
    ASSERT_EQ(doors.size(), std::size(kDoorCases));
    for (size_t i = 0; i < doors.size(); ++i)
    {
        SCOPED_TRACE(kDoorCases[i].flag);
        ExpectRect(doors[i], kDoorCases[i].rect);
    }
    // With every door closed and no slide armed, only the four fixed texts remain.
    EXPECT_EQ(Strings(PageTexts(ops)), (std::vector<std::string>{"DOOR / OXY", "CKPT OXY", "1850", "  PSI"}));
}

TEST_F(display_a320_sd_door, EachDoorFollowsItsOwnFlag)
{
    for (const door_case& open : kDoorCases)
    {
        SCOPED_TRACE(open.flag);
        // Resetting every flag on each pass keeps the previous door from staying open.
        CloseAll();
        Set(open.flag, 0);
        const std::vector<display_op> ops = Paint(kDoor);
        const std::vector<display_op> outlines = Named(ops, "Rect");
        ASSERT_EQ(outlines.size(), 1u);
        ExpectRect(outlines[0], open.rect);
        SdExpectColour(outlines[0], a320_amber);
        size_t green = 0;
        for (const display_op& op : Named(ops, "FillRect"))
            green += SdSameColour(op, a320_green) ? 1 : 0;
        // The other fourteen doors stay filled green.
        EXPECT_EQ(green, std::size(kDoorCases) - 1);
        const std::vector<display_op> texts = PageTexts(ops);
        const std::vector<std::string> strings = Strings(texts);
        // Doors with an empty label list must add no text beyond the four fixed ones.
        EXPECT_EQ(std::vector<std::string>(strings.begin() + 4, strings.end()), open.open_label);
    }
}

TEST_F(display_a320_sd_door, ForwardLeftCabinDoorAndItsSlide)
{
    const struct
    {
        float64 closed, slide;
        const char* text;  // null: nothing beside the door
        bool white;
    } cases[] = {{0, 0, "CABIN----------  ", false},
                 {0, 1, "CABIN----------  ", false},
                 {1, 1, "SLIDE   ", true},
                 {1, 0, nullptr, false}};
    // An open door beats an armed slide: both open cases show the amber CABIN label, only closed
    // with the slide armed shows a white SLIDE, and closed without it shows nothing.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.closed) + " " + std::to_string(c.slide));
        CloseAll();
        Set("LeftForwardCabinDoorClosedAndLocked", c.closed);
        Set("LeftForwardCabinSlideArmed", c.slide);
        const std::vector<display_op> ops = Paint(kDoor);
        // Closed doors are filled and open ones outlined, so the operation looked up follows the
        // closed value.
        const std::vector<display_op> door = SdFind(ops, c.closed > 0.5 ? "FillRect" : "Rect", {296, 467, 12, 22});
        ASSERT_EQ(door.size(), 1u);
        SdExpectColour(door[0], c.closed > 0.5 ? a320_green : a320_amber);
        if (!c.text)
        {
            // 302, 478 is the door's centre, 296 + 6 and 467 + 11, the point its label would use.
            EXPECT_FALSE(HasTextAt(ops, 302, 478));
            continue;
        }
        // SLIDE and CABIN share the point, size 23.2 and alignment 18; only the colour differs.
        ExpectText(TextAt(ops, 302, 478), c.text, 23.2f, 18, c.white ? a320_white : a320_amber);
    }
}

TEST_F(display_a320_sd_door, SlidesOfTheOtherDoorsAndExits)
{
    const struct
    {
        const char* slide;
        float32 x, y;
        const char* text;
        int32 alignment;
    } slides[] = {{"RightForwardCabinSlideArmed", 372, 478, "   SLIDE", 16},
                  {"LeftAftCabinSlideArmed", 302, 165, "SLIDE   ", 18},
                  {"RightAftCabinSlideArmed", 372, 165, "   SLIDE", 16},
                  {"LeftAftCabinEmergencyExitSlideArmed", 302, 282, "SLIDE   ", 18},
                  {"RightAftCabinEmergencyExitSlideArmed", 372, 282, "   SLIDE", 16}};
    for (const auto& s : slides)
    {
        SCOPED_TRACE(s.slide);
        // Set only updates inputs, so the previous pass's slide would stay armed; resetting the
        // state and clearing the inputs leaves one armed slide per pass.
        display.state = display_a320_state();
        graphics_animation_display_input::ClearList(display.Inputs);
        CloseAll();
        Set(s.slide, 1);
        const std::vector<display_op> ops = Paint(kDoor);
        ExpectText(TextAt(ops, s.x, s.y), s.text, 23.2f, s.alignment, a320_white);
        // Five texts: the four fixed ones plus this slide's label.
        EXPECT_EQ(PageTexts(ops).size(), 5u);
    }
}

TEST_F(display_a320_sd_door, BulkDoorOpenWithTheAftCargoDoorClosed)
{
    CloseAll();
    Set("BulkCargoDoorClosedAndLocked", 0);
    const std::vector<display_op> ops = Paint(kDoor);
    // The fifth value 2 is the outline width, so this matches only the open outline.
    const std::vector<display_op> bulk = SdFind(ops, "Rect", {357, 187, 12, 20, 2});
    ASSERT_EQ(bulk.size(), 1u);
    SdExpectColour(bulk[0], a320_amber);
    // 363, 197 is the bulk door's centre, 357 + 6 and 187 + 10.
    ExpectText(TextAt(ops, 363, 197), "  -------BULK", 23.2f, 16, a320_amber);
    const std::vector<display_op> cargo = SdFind(ops, "FillRect", {359, 219, 20, 25});
    ASSERT_EQ(cargo.size(), 1u);
    SdExpectColour(cargo[0], a320_green);
    // 369, 231 is the aft cargo door's centre; closed, it has no label.
    EXPECT_FALSE(HasTextAt(ops, 369, 231));
}

TEST_F(display_a320_sd_door, EmergencyExitLabelsStandAboveAndBelowTheirPoint)
{
    CloseAll();
    Set("LeftAftCabinEmergencyExitClosedAndLocked", 0);
    Set("RightAftCabinEmergencyExitClosedAndLocked", 0);
    // An armed slide on an open exit still yields the amber EMER, dashes and EXIT texts rather
    // than SLIDE.
    Set("LeftAftCabinEmergencyExitSlideArmed", 1);
    const std::vector<display_op> ops = Paint(kDoor);
    const struct
    {
        float32 x;
        const char* texts[3];
        int32 alignments[3];
    } exits[] = {{302, {"EMER        ", "----  ", "EXIT         "}, {2, 18, 34}},
                 {372, {"        EMER", "  ----", "        EXIT"}, {0, 16, 32}}};
    for (const auto& e : exits)
    {
        // The three texts of an exit share one point and are told apart only by alignment.
        const std::vector<display_op> texts = SdFind(ops, "Text", {e.x, 282});
        ASSERT_EQ(texts.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            ExpectText(texts[i], e.texts[i], 23.2f, e.alignments[i], a320_amber);
    }
}

TEST_F(display_a320_sd_door, OxygenPressureInWholePsi)
{
    const struct
    {
        float64 pascals;
        const char* psi;
    } cases[] = {{12755000, "1850"}, {0, "0"}, {3447.4, "1"}, {3440, "0"}, {13789500, "2000"}};
    // 3447.4 Pa is just over half a psi and shows 1, 3440 Pa is about 0.499 psi and shows 0, and
    // 13789500 Pa is 2000 psi.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pascals);
        Set("CockpitOxygenPressure", c.pascals);
        const std::vector<display_op> ops = Paint(kDoor);
        // Label, value and unit share one point at size 29 and differ only by alignment and
        // colour.
        const std::vector<display_op> texts = SdFind(ops, "Text", {561, 624});
        ASSERT_EQ(texts.size(), 3u);
        ExpectText(texts[0], "CKPT OXY", 29, 1, a320_white);
        ExpectText(texts[1], c.psi, 29, 34, a320_green);
        ExpectText(texts[2], "  PSI", 29, 32, a320_cyan);
    }
}

TEST_F(display_a320_sd_door, TitleAndFuselage)
{
    const std::vector<display_op> ops = Paint(kDoor);
    ExpectText(TextAt(ops, 337, 624), "DOOR / OXY", 37.7f, 1, a320_white);
    // Underlined: 10 characters of 18.85 on the recorder, centred.
    ExpectLine(ops, 337 - 94.25f, 624, 337 + 94.25f, 624, a320_white);

    const std::vector<display_op> sides = SdFind(ops, "Polyline", {});
    ASSERT_EQ(sides.size(), 2u);
    // Each list is three x, y points followed by the line width 2; the sides mirror about x 337,
    // 302 and 372 being 35 either side and 292 and 382 being 45.
    EXPECT_EQ(sides[0].values, (std::vector<float32>{302, 115, 292, 131, 292, 519, 2}));
    EXPECT_EQ(sides[1].values, (std::vector<float32>{372, 115, 382, 131, 382, 519, 2}));
    for (const display_op& side : sides)
        SdExpectColour(side, a320_frame_grey);
    // These two lines mirror about 337 as well: 292 and 382 are 45 either side, 176 and 498 are
    // 161 either side.
    ExpectLine(ops, 292, 337, 176, 301, a320_frame_grey);
    ExpectLine(ops, 382, 337, 498, 301, a320_frame_grey);
    const std::vector<display_op> nose = SdFind(ops, "ArcBand", {});
    ASSERT_EQ(nose.size(), 2u);
    // The checks below use the first three values as centre x, centre y and radius and the last
    // two as angles in radians; the arcs mirror about 337, their centres 398 and 276 being 61
    // either side.
    EXPECT_EQ(nose[0].values, (std::vector<float32>{398, 519, 106, 2, 2.18125f, 3.141f}));
    EXPECT_EQ(nose[1].values, (std::vector<float32>{276, 519, 106, 2, 0, 0.95975f}));
    for (const display_op& arc : nose)
        SdExpectColour(arc, a320_frame_grey);
    // The nose's arcs meet the sides, and each other near the centre line (within a quarter unit).
    EXPECT_NEAR(398 + 106 * std::cos(3.141), 292, 0.01);
    // cos(2.18125) is about −0.5732, giving 398 − 60.76 = 337.24, inside the quarter unit.
    EXPECT_NEAR(398 + 106 * std::cos(2.18125), 337, 0.25);
    // cos(0.95975) is about 0.5737, giving 276 + 60.81 = 336.81.
    EXPECT_NEAR(276 + 106 * std::cos(0.95975), 337, 0.25);
}

TEST_F(display_a320_sd_door, DoorSymbolLeavesItsColourForTheLabel)
{
    for (bool closed : {true, false})
    {
        SCOPED_TRACE(closed);
        // A fresh recorder per pass, so ops holds only the symbol and colour holds what the call
        // left current.
        display_recorder recorder;
        display_a320::DrawDoorSymbol(recorder, closed, 100, 50, 12, 22);
        ASSERT_EQ(recorder.ops.size(), 1u);
        const display_op& op = recorder.ops[0];
        EXPECT_EQ(op.name, closed ? "FillRect" : "Rect");
        // x 100 is the centre, 100 − 12 / 2 = 94, while y 50 is the bottom edge and stays as
        // given.
        const float32 rect[4] = {94, 50, 12, 22};
        ExpectRect(op, rect);
        if (!closed)
        {
            EXPECT_EQ(op.values[4], 2);
        }
        // The recorder's current colour after the call is the colour a following label would be
        // drawn in.
        const float32* colour = closed ? a320_green : a320_amber;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(recorder.colour[i], colour[i]);
    }
}
}  // namespace a320_sd_door_test
