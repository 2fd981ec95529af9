// The B747 doors and gear pages on the recording painter: open doors, brake temperatures and tyre
// pressures of the wheels, gear doors and the pages' readers.
#include "b747_display_test.h"
#include "displays/b747/display_b747.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace b747_doors_gear_test
{
using namespace b747_display_test;

// This records the doors page drawer alone, with the state set directly.
std::vector<display_op> Doors(display_b747& display)
{
    return Record(display, &display_b747::DrawDoorsPage<display_recorder>);
}
std::vector<display_op> Gear(display_b747& display)
{
    return Record(display, &display_b747::DrawGearPage<display_recorder>);
}

// With every door closed, the page has no amber and no Rect. Each op is sorted as a label, a cyan
// leader or a white outline piece.
TEST(display_b747_doors, AllClosedShowsOnlyOutlineLabelsAndLeaders)
{
    display_b747 display;
    const std::vector<display_op> ops = Doors(display);
    int outline = 0, labels = 0, leaders = 0;
    for (const display_op& op : ops)
    {
        EXPECT_FALSE(SameColour(op, b747_amber)) << op.name;
        EXPECT_NE(op.name, "Rect");
        // Texts are tested first, so the cyan labels are not counted as leaders.
        if (op.name == "Text")
        {
            ++labels;
            ExpectColour(op, b747_cyan);
            EXPECT_EQ(op.values[2], 23.2f);
            EXPECT_EQ(op.alignment, 16);
        }
        else if (SameColour(op, b747_cyan))
            ++leaders;
        else if (op.name != "Push" && op.name != "Pop")
        {
            ++outline;
            ExpectColour(op, b747_white);
        }
    }
    EXPECT_EQ(labels, 16);
    EXPECT_EQ(leaders, 16);
    // Two sides, three nose arcs, the tail cone and eleven lines.
    EXPECT_EQ(outline, 2 + 3 + 1 + 11);
    const std::vector<display_op> tail = Named(ops, "EllipseArc");
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_EQ(tail[0].values[0], 331);
    EXPECT_EQ(tail[0].values[1], 155);
    // The tail cone is the only EllipseArc, centred at (331, 155).
    EXPECT_EQ(tail[0].values[3], 1.35f);
    // The centre electrical leader runs through the gap of the right leading edge.
    bool leader = false;
    for (const display_op& op : Named(ops, "Line"))
        leader = leader || (op.values == std::vector<float32>{391, 412.5f, 449, 412.5f, 2} && SameColour(op, b747_cyan));
    EXPECT_TRUE(leader);
}

// Opening one door at a time must give exactly one amber Rect, as x, y, width, height and line
// width.
TEST(display_b747_doors, EachOpenDoorItsAmberBox)
{
    using s = display_b747_state;
    const struct
    {
        bool s::*door;
        std::vector<float32> box;
    } cases[] = {
        {&s::Entry1LeftOpen, {291, 535, 20, 10, 2}},       {&s::Entry3RightOpen, {351, 350, 20, 10, 2}},
        {&s::Entry5LeftOpen, {291, 150, 20, 10, 2}},       {&s::Entry2RightOpen, {351, 442.5f, 20, 10, 2}},
        {&s::EntryUpperLeftOpen, {306, 470, 20, 10, 2}},   {&s::EntryUpperRightOpen, {336, 470, 20, 10, 2}},
        {&s::MainElectricDoorOpen, {321, 560, 10, 10, 2}}, {&s::CenterElectricDoorOpen, {321, 402.5f, 20, 20, 2}},
        {&s::ForwardCargoDoorOpen, {351, 485, 20, 34, 2}}, {&s::AftCargoDoorOpen, {351, 195, 20, 34, 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.box[1]);
        display_b747 display;
        // Only this door is set, on a fresh display, so no other box can appear.
        display.state.*c.door = true;
        const std::vector<display_op> boxes = Named(Doors(display), "Rect");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].values, c.box);
        ExpectColour(boxes[0], b747_amber);
    }
}

// Door flags are read with 0.6 counting as open and 0.5 as closed, and the open door's box is the
// only Rect.
TEST(display_b747_doors, ScreenReadsItsFlags)
{
    display_b747 display;
    SetConstantInputs(display, {{"Entry4RightOpen", 0.6}, {"AftCargoDoorOpen", 0.5}});
    const std::vector<display_op> ops = PaintScreen(display, display_b747::kDoorsPage);
    EXPECT_TRUE(display.state.Entry4RightOpen);
    EXPECT_FALSE(display.state.AftCargoDoorOpen);
    const std::vector<display_op> boxes = Named(ops, "Rect");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].values, (std::vector<float32>{351, 250, 20, 10, 2}));
    EXPECT_EQ(display_b747::DoorsPageInputs().size(), 16u);
}

// The brake temperature is converted from kelvin to Celsius and shown in thousands, truncated
// toward zero. For example, 1274 K is 1000.85 C and shows "1", 1272 K is 998.85 C and shows "0", 0
// K is -273.15 C and shows "0", and -2000 K shows "-2".
TEST(display_b747_gear, BrakeTemperatureInThousandsTowardZero)
{
    const struct
    {
        float32 kelvin;
        const char* text;
    } cases[] = {{1272, "0"}, {1274, "1"}, {0, "0"}, {273.15f - 999, "0"}, {273.15f + 500, "0"},
                 {2500, "2"}, {-2000, "-2"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kelvin);
        display_b747 display;
        display_recorder recorder;
        // The wheel is at (111, 420) with a pressure of 1379000 Pa, which is about 200.01 psi, and
        // it is mirrored.
        display.DrawWheel(recorder, 111, 420, 1379000, c.kelvin, true);
        ExpectBalanced(recorder);
        const std::vector<display_op> texts = Texts(recorder.ops);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(Ascii(texts[0].text), c.text);
        EXPECT_EQ(texts[0].values, (std::vector<float32>{111, 420, 20.3f}));
        EXPECT_EQ(texts[0].alignment, 17);
        ExpectColour(texts[0], b747_white);
        // 200 psi, mirrored: to the left, right-aligned.
        EXPECT_EQ(Ascii(texts[1].text), "200");
        EXPECT_EQ(texts[1].values, (std::vector<float32>{91, 420, 20.3f}));
        EXPECT_EQ(texts[1].alignment, 18);
    }
}

// Pressure is converted to psi and rounded, with no upper limit. For example, 1e7 Pa is 1450.4 psi
// and shows "1450", while 3447000 Pa is 499.94 psi and shows "500".
TEST(display_b747_gear, TyrePressuresAreNotClamped)
{
    const struct
    {
        float32 pascals;
        const char* text;
    } cases[] = {{0, "0"}, {1e7f, "1450"}, {3447000, "500"}};
    for (const auto& c : cases)
    {
        display_b747 display;
        display_recorder recorder;
        display.DrawWheel(recorder, 151, 420, c.pascals, 300, false);
        const std::vector<display_op> texts = Texts(recorder.ops);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(Ascii(texts[1].text), c.text);
        // When not mirrored, the pressure sits 20 to the right of the wheel at 151 and is
        // left-aligned.
        EXPECT_EQ(texts[1].values, (std::vector<float32>{171, 420, 20.3f}));
        EXPECT_EQ(texts[1].alignment, 16);
    }
}

// The gear door flags count as closed only strictly above 0.1. Two of the five gear doors are
// driven here.
TEST(display_b747_gear, DoorInputsCountClosedAboveOneTenth)
{
    const struct
    {
        float64 value;
        bool closed;
    } cases[] = {{0.2, true}, {0.1, false}, {0.11, true}, {0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        display_b747 display;
        SetConstantInputs(display, {{"LeftWingGearDoorsClosed", c.value}, {"FrontGearDoorClosed", c.value}});
        const std::vector<display_op> ops = PaintScreen(display, display_b747::kGearPage);
        EXPECT_EQ(display.state.LeftWingGearDoorsClosed, c.closed);
        EXPECT_EQ(display.state.FrontGearDoorClosed, c.closed);
        int closed_texts = 0;
        for (const display_op& op : Texts(ops))
            if (Ascii(op.text) == "CLOSED")
            {
                ++closed_texts;
                // Each CLOSED text must sit at one of the two doors' places.
                EXPECT_TRUE((op.values[0] == 131 && op.values[1] == 280) || (op.values[0] == 331 && op.values[1] == 535));
            }
        EXPECT_EQ(closed_texts, c.closed ? 2 : 0);
        // Each open door: five amber hatching lines in its amber box.
        int hatching = 0;
        for (const display_op& op : Named(ops, "Line"))
            hatching += SameColour(op, b747_amber);
        // Each open door draws five amber hatching lines. With both driven doors closed, three
        // doors remain open for 15 lines, and otherwise five doors are open for 25.
        EXPECT_EQ(hatching, 5 * (c.closed ? 3 : 5));
    }
}

// The right centre gear's aft right wheel shows 1274 K as "1" and 1379000 Pa as "200". The nose
// tyres show 200 (left, right-aligned) and 203 (right, left-aligned) from 1400000 Pa.
TEST(display_b747_gear, TrucksWheelsAndLabels)
{
    display_b747 display;
    display_b747_state& s = display.state;
    s.RightCenterGearTireAftRightTemperature = 1274;
    s.RightCenterGearTireAftRightPressure = 1379000;
    s.FrontGearLeftTirePressure = 1379000;
    s.FrontGearRightTirePressure = 1400000;
    const std::vector<display_op> ops = Gear(display);
    // The right centre gear's aft right wheel: (451 + 20, 140 - 40), not mirrored.
    const display_op* brake = FindText(ops, "1");
    ASSERT_NE(brake, nullptr);
    EXPECT_EQ(brake->values, (std::vector<float32>{471, 100, 20.3f}));
    // Every other tyre has pressure 0, so exactly two texts read 200: the main wheel, which is
    // drawn first, then the left nose tyre.
    std::vector<display_op> tyres;
    for (const display_op& op : Texts(ops))
        if (Ascii(op.text) == "200")
            tyres.push_back(op);
    ASSERT_EQ(tyres.size(), 2u);
    EXPECT_EQ(tyres[0].values, (std::vector<float32>{491, 100, 20.3f}));
    EXPECT_EQ(tyres[1].values, (std::vector<float32>{289, 595, 20.3f}));
    EXPECT_EQ(tyres[1].alignment, 18);
    const display_op* right = FindText(ops, "203");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->values, (std::vector<float32>{373, 595, 20.3f}));
    EXPECT_EQ(right->alignment, 16);
    for (const char* label : {"BRAKE TEMP", "TIRE PRESS", "GEAR DOORS"})
    {
        const display_op* text = FindText(ops, label);
        ASSERT_NE(text, nullptr) << label;
        EXPECT_EQ(text->values[0], 331);
        EXPECT_EQ(text->values[2], 29);
        ExpectColour(*text, b747_cyan);
    }
    // Sixteen main wheels and two nose tyres, each a rounded outline with two straight sides.
    int sides = 0;
    for (const display_op& op : Named(ops, "Line"))
        sides += SameColour(op, b747_dark_grey) && op.values[0] == op.values[2] &&
                 op.values[3] - op.values[1] == 70 - 2 * 10;
    EXPECT_EQ(sides, 2 * 18);
    // The gear page reads 39 inputs in all.
    EXPECT_EQ(display_b747::GearPageInputs().size(), 2u + 5u + 32u);
}
}  // namespace b747_doors_gear_test
