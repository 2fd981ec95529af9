// The B747 air-conditioning and bleed page on the recording painter: where air flows, the packs,
// the outflow valves, the zone boxes and the page's reader.
#include "b747_display_test.h"
#include "displays/b747/display_b747.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace b747_air_conditioning_test
{
using namespace b747_display_test;
using lines = std::vector<std::vector<float32>>;

// This records the page drawer alone, without reading inputs. The tests therefore set state fields
// directly, and the recorder's balance check still applies.
std::vector<display_op> Page(display_b747& display)
{
    return Record(display, &display_b747::DrawAirConditioningPage<display_recorder>);
}

// The green flow lines (width 9) in drawing order.
lines Flow(const std::vector<display_op>& ops)
{
    lines flow;
    // Flow lines are picked out by green colour and a last value of 9, which is the line width.
    // The other four values are the endpoints.
    for (const display_op& op : Named(ops, "Line"))
        if (SameColour(op, b747_green) && op.values.back() == 9)
            flow.push_back(op.values);
    return flow;
}

// Each case sets some flags true and the three packs' control and flow, then compares the page's
// green flow lines exactly and in order. For example, the APU alone with pack 2 on gives pack 2's
// riser at x 331 and the line from the APU down to the manifold.
TEST(display_b747_air_conditioning, BleedFlowTable)
{
    using s = display_b747_state;
    const struct
    {
        const char* what;
        // These are pointers to the state's bool members, and each listed one is set true for the
        // case.
        std::vector<bool s::*> flags;
        int32 pack1, pack2, pack3;  // control and flow alike
        // Each line is x0, y0, x1, y1 and width, just as the recorder stores a Line.
        lines flow;
    } cases[] = {
        {"packs and wings off: only the nacelle stubs, whatever valves are open",
         {&s::Engine1BleedValvePosition, &s::Engine2BleedValvePosition, &s::Engine3BleedValvePosition,
          &s::Engine4BleedValvePosition, &s::APUBleedValvePosition, &s::LeftIsolationValvePosition,
          &s::RightIsolationValvePosition, &s::ExternalAirConnected, &s::Nacelle1AntiIce, &s::Nacelle3AntiIce},
         0,
         0,
         0,
         {{96.5f, 88, 121, 88, 9}, {411.5f, 88, 436, 88, 9}}},
        {"engine 1 feeds pack 3 through both isolation valves",
         {&s::Engine1BleedValvePosition, &s::LeftIsolationValvePosition, &s::RightIsolationValvePosition},
         0,
         0,
         1,
         {{101, 62, 101, 88, 9},
          {101, 88, 101, 200, 9},
          {101, 200, 101, 225, 9},
          {101, 225, 101, 284.5f, 9},
          {101, 280, 335.5f, 280, 9},
          {326.5f, 280, 561, 280, 9},
          {561, 275.5f, 561, 336, 9}}},
        {"engine 4 feeds the left wing anti-ice",
         {&s::Engine4BleedValvePosition, &s::LeftIsolationValvePosition, &s::RightIsolationValvePosition,
          &s::LeftWingAntiIce},
         0,
         0,
         0,
         {{561, 62, 561, 88, 9},
          {561, 88, 561, 200, 9},
          {561, 200, 561, 225, 9},
          {101, 225, 101, 284.5f, 9},
          {561, 225, 561, 284.5f, 9},
          {101, 280, 335.5f, 280, 9},
          {326.5f, 280, 561, 280, 9},
          {105.5f, 225, 81, 225, 9}}},
        {"the APU alone feeds pack 2",
         {&s::APUBleedValvePosition},
         0,
         1,
         0,
         {{331, 275.5f, 331, 336, 9}, {331, 186, 331, 284.5f, 9}}},
        {"a pack on without a source: nothing",
         {&s::LeftIsolationValvePosition, &s::RightIsolationValvePosition},
         1,
         1,
         1,
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh display is used for each case so that flags from earlier cases do not carry
        // over.
        display_b747 display;
        for (bool s::*flag : c.flags)
            display.state.*flag = true;
        display.state.Pack1Control = display.state.Pack1FlowSelector = c.pack1;
        display.state.Pack2Control = display.state.Pack2FlowSelector = c.pack2;
        display.state.Pack3Control = display.state.Pack3FlowSelector = c.pack3;
        // The float vectors are compared exactly, so an extra line, a missing line or a different
        // drawing order all fail.
        EXPECT_EQ(Flow(Page(display)), c.flow);
    }
}

// HI FLOW appears only when pack 1's flow selector is above 1. For example, with radius 24 it sits
// at y 360 + 2.5 x 24 = 420 above pack 1 at x 101, centred and white.
TEST(display_b747_air_conditioning, HighFlowShowsAbovePackOne)
{
    for (const int32 flow : {1, 2, 5})
    {
        SCOPED_TRACE(flow);
        display_b747 display;
        display.state.Pack1Control = 1;
        display.state.Pack1FlowSelector = flow;
        const std::vector<display_op> ops = Page(display);
        const display_op* high = FindText(ops, "HI FLOW");
        ASSERT_EQ(high != nullptr, flow > 1);
        if (high)
        {
            EXPECT_EQ(high->values, (std::vector<float32>{101, 360 + 2.5f * 24, 20.3f}));
            EXPECT_EQ(high->alignment, 17);
            ExpectColour(*high, b747_white);
        }
    }
}

// DrawPack is called for pack 2 at (331, 360) with radius 24. Modes 0, 1 and 2 each put one text
// in the circle, while mode 3 puts none.
TEST(display_b747_air_conditioning, PackModeTextsAndAnUnknownModeStillDemands)
{
    const struct
    {
        int32 mode;
        const char* text;
    } cases[] = {{0, "OFF"}, {1, "A"}, {2, "B"}, {3, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        display_b747 display;
        display_recorder recorder;
        display.DrawPack(recorder, 331, 360, 24, 2, false, c.mode, 20.3f);
        ExpectBalanced(recorder);
        const std::vector<display_op> circles = Named(recorder.ops, "Circle");
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0].values, (std::vector<float32>{331, 360, 24, 2}));
        ExpectColour(circles[0], b747_dark_grey);
        std::vector<std::string> inside;
        // Only texts placed at the circle's centre count as the mode text. The pack number sits
        // higher up, at 360 + 1.6 x 24 = 398.4.
        for (const display_op& op : Texts(recorder.ops))
            if (op.values[0] == 331 && op.values[1] == 360)
            {
                inside.push_back(Ascii(op.text));
                ExpectColour(op, b747_dark_grey);
            }
        EXPECT_EQ(inside, c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        const display_op* number = FindText(recorder.ops, "2");
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->values, (std::vector<float32>{331, 360 + 1.6f * 24, 20.3f}));
        // The drawer leaves cyan in effect for the page's labels.
        const float32* colour = recorder.colour;
        EXPECT_TRUE(colour[0] == 0 && colour[1] == 1 && colour[2] == 1 && colour[3] == 1);
    }
    // Mode 3 on pack 2 with the APU: demand, so pack 2's riser shows.
    display_b747 display;
    display.state.Pack2Control = 3;
    display.state.Pack2FlowSelector = 1;
    display.state.APUBleedValvePosition = true;
    const lines flow = Flow(Page(display));
    EXPECT_EQ(flow, (lines{{331, 275.5f, 331, 336, 9}, {331, 186, 331, 284.5f, 9}}));
}

// The labels drawn after the packs must come out cyan, at the given anchor, size and alignment.
TEST(display_b747_air_conditioning, LabelsAfterThePacksAreCyan)
{
    display_b747 display;
    display.state.Nacelle2AntiIce = true;
    display.state.RightWingAntiIce = true;
    const std::vector<display_op> ops = Page(display);
    const struct
    {
        const char* text;
        float32 x, y;
        int32 alignment;
    } cases[] = {{"PACK CONTROL", 216, 360, 17}, {"APU", 331, 166, 17}, {"ENG", 173.5f, 42, 17},
                 {"NAC", 173.5f, 88, 1},         {"WING", 616, 225, 1}, {"DUCT", 46, 325, 1},
                 {"4", 561, 42, 17}};
    for (const auto& c : cases)
    {
        const display_op* text = FindText(ops, c.text);
        ASSERT_NE(text, nullptr) << c.text;
        EXPECT_EQ(text->values, (std::vector<float32>{c.x, c.y, 20.3f})) << c.text;
        EXPECT_EQ(text->alignment, c.alignment) << c.text;
        ExpectColour(*text, b747_cyan);
    }
    // Only the sides with anti-ice on are labelled.
    int nac = 0, wing = 0;
    for (const display_op& op : Texts(ops))
    {
        nac += Ascii(op.text) == "NAC";
        wing += Ascii(op.text) == "WING";
    }
    EXPECT_EQ(nac, 1);
    EXPECT_EQ(wing, 1);
    // EXT is drawn only when external air is connected, and here it is not.
    EXPECT_EQ(FindText(ops, "EXT"), nullptr);
}

// The needle turns with the position through the left side: 0 points to dy -33, 0.5 to dx -33 and
// 1 to dy +33. For example, 0.5 ends at (459, 532).
TEST(display_b747_air_conditioning, OutflowValveNeedle)
{
    const struct
    {
        float32 position;
        float32 dx, dy;
    } cases[] = {{0.5f, -33, 0}, {0, 0, -33}, {1, 0, 33}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        display_b747 display;
        display_recorder recorder;
        // The auto flag passed in is the same test as the expected text, position above 0.7, so
        // AUTO and MAN each get a case.
        display.DrawOutflowValve(recorder, 492, 532, 33, c.position, c.position > 0.7f, zvstring("L"), 20.3f);
        ExpectBalanced(recorder);
        std::vector<display_op> needles;
        for (const display_op& op : Named(recorder.ops, "Line"))
            if (SameColour(op, b747_white))
                needles.push_back(op);
        // The needle is the only white line the valve draws.
        ASSERT_EQ(needles.size(), 1u);
        EXPECT_EQ(needles[0].values[0], 492);
        EXPECT_EQ(needles[0].values[1], 532);
        EXPECT_NEAR(needles[0].values[2], 492 + c.dx, 1e-3f);
        EXPECT_NEAR(needles[0].values[3], 532 + c.dy, 1e-3f);
        const display_op* mode = FindText(recorder.ops, c.position > 0.7f ? "AUTO" : "MAN");
        ASSERT_NE(mode, nullptr);
        EXPECT_NEAR(mode->values[0], 492 - 0.3f * 33, 1e-4f);
        EXPECT_NEAR(mode->values[1], 532 - 33 - 2.03f, 1e-4f);
        EXPECT_EQ(mode->alignment, 33);
        const std::vector<display_op> arcs = Named(recorder.ops, "ArcBand");
        ASSERT_EQ(arcs.size(), 1u);
        // The dial's band runs from 0.4 pi to 1.6 pi, whatever the position.
        EXPECT_NEAR(arcs[0].values[4], 0.4f * zvmath::kPi32, 1e-6f);
        EXPECT_NEAR(arcs[0].values[5], 1.6f * zvmath::kPi32, 1e-6f);
    }
}

// Each of the five zone boxes must show its own zone's values. The target is 11 + i and the actual
// is 21.4 + i, in degrees Celsius stored as kelvin, and 21.4 is shown as 21.
TEST(display_b747_air_conditioning, EachZoneBoxShowsItsOwnZone)
{
    display_b747 display;
    display_b747_state& s = display.state;
    float32 display_b747_state::*const targets[] = {
        &display_b747_state::MainDeckZoneATemperatureTarget, &display_b747_state::MainDeckZoneBTemperatureTarget,
        &display_b747_state::MainDeckZoneCTemperatureTarget, &display_b747_state::MainDeckZoneDTemperatureTarget,
        &display_b747_state::MainDeckZoneETemperatureTarget};
    float32 display_b747_state::*const actuals[] = {
        &display_b747_state::MainDeckZoneATemperature, &display_b747_state::MainDeckZoneBTemperature,
        &display_b747_state::MainDeckZoneCTemperature, &display_b747_state::MainDeckZoneDTemperature,
        &display_b747_state::MainDeckZoneETemperature};
    for (int i = 0; i < 5; ++i)
    {
        s.*targets[i] = 273.15f + 11 + float32(i);
        s.*actuals[i] = 273.15f + 21.4f + float32(i);
    }
    s.ForwardCargoTemperature = 273.15f + 7;
    s.ZoneTemperatureMaster = 273.15f + 30;
    const std::vector<display_op> ops = Page(display);
    const char* const labels[] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(labels[i]);
        // The boxes step 70 apart from x 31. For example, zone C (i = 2) has x 171, with target 13
        // at 176 in magenta and actual 23 at 235 in white.
        const float32 x = 31 + 70 * float32(i);
        const std::string target = std::to_string(11 + i), actual = std::to_string(21 + i);
        const display_op* t = FindText(ops, target.c_str());
        const display_op* a = FindText(ops, actual.c_str());
        ASSERT_NE(t, nullptr);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(t->values, (std::vector<float32>{x + 5, 510 + 17, 20.3f}));
        EXPECT_EQ(t->alignment, 16);
        ExpectColour(*t, b747_magenta);
        EXPECT_EQ(a->values, (std::vector<float32>{x + 64, 510 + 17, 20.3f}));
        EXPECT_EQ(a->alignment, 18);
        ExpectColour(*a, b747_white);
    }
    const display_op* cargo = FindText(ops, "7");
    ASSERT_NE(cargo, nullptr);
    EXPECT_EQ(cargo->values, (std::vector<float32>{66 + 34.5f, 455 + 17, 20.3f}));
    const display_op* master = FindText(ops, "30");
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->values, (std::vector<float32>{311, 582, 20.3f}));
    ExpectColour(*master, b747_magenta);
    EXPECT_NE(FindText(ops, "TEMP\xB0" "C"), nullptr);
}

// The zone box outline leaves an open gap in its top edge, 5 units wider on each side than the
// label's measured width, and the label sits in that gap.
TEST(display_b747_air_conditioning, ZoneBoxLeavesAGapForItsLabel)
{
    display_b747 display;
    display_recorder recorder;
    display.DrawZoneBox(recorder, 101, 565, 69, 34, 290, 295, zvstring("U/D"), 20.3f);
    ExpectBalanced(recorder);
    const std::vector<display_op> outlines = Named(recorder.ops, "Polyline");
    ASSERT_EQ(outlines.size(), 1u);
    // The recorder measures 0.5 x size per character: "U/D" is 30.45 wide.
    const float32 l = 3 * 0.5f * 20.3f;
    // The outline starts at the gap's left end on the top edge (y 599), runs round the four
    // corners and ends at the gap's right end. The gap spans 101 + 19.275 - 5 = 115.275 to 101 +
    // 34.5 + 15.225 + 5 = 155.725, and the last value is the width 2.
    const std::vector<float32> expected = {101 + (69 - l) / 2 - 5, 599, 101, 599, 101, 565, 170, 565, 170, 599,
                                           101 + 34.5f + l / 2 + 5, 599, 2};
    ASSERT_EQ(outlines[0].values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(outlines[0].values[i], expected[i], 1e-4f) << i;
    ExpectColour(outlines[0], b747_dark_grey);
    const display_op* label = FindText(recorder.ops, "U/D");
    ASSERT_NE(label, nullptr);
    // The label sits 2.03 above the top edge and is drawn in cyan, not in the outline's grey.
    EXPECT_NEAR(label->values[1], 599 + 2.03f, 1e-4f);
    ExpectColour(*label, b747_cyan);
}

// A valve bar lies along its duct when the valve is open and across it when closed. Duct pressure
// is shown in whole psi.
TEST(display_b747_air_conditioning, BleedValveBarsAndDuctPressures)
{
    display_b747 display;
    display.state.Engine2BleedValvePosition = true;
    display.state.LeftIsolationValvePosition = true;
    display.state.LeftDuctPressure = 275790;  // 40 psi
    display.state.ExternalAirConnected = true;
    const std::vector<display_op> ops = Page(display);
    // Engine 2 open: the bar vertical along its duct; engine 1 closed: across it.
    auto bar = [&](float32 x0, float32 y0, float32 x1, float32 y1) {
        for (const display_op& op : Named(ops, "Line"))
            if (op.values == std::vector<float32>{x0, y0, x1, y1, 2} && SameColour(op, b747_dark_grey))
                return true;
        return false;
    };
    EXPECT_TRUE(bar(251.5f, 113, 251.5f, 157));
    EXPECT_TRUE(bar(79, 140.5f, 123, 140.5f));
    EXPECT_TRUE(bar(194, 285.5f, 238, 285.5f));  // left isolation open: along the manifold
    EXPECT_TRUE(bar(451.5f, 258, 451.5f, 302));  // right isolation closed
    // 275790 Pa is shown as 40 psi at the left duct, in white.
    const display_op* duct = FindText(ops, "40");
    ASSERT_NE(duct, nullptr);
    EXPECT_EQ(duct->values, (std::vector<float32>{46, 280, 20.3f}));
    ExpectColour(*duct, b747_white);
    const display_op* ext = FindText(ops, "EXT");
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->values, (std::vector<float32>{322, 289, 20.3f}));
    EXPECT_EQ(ext->alignment, 2);
}

// Inputs pass through the screen's reader into the state. Integers round 1.6 and 2.4 both to 2, a
// flag is false at 0.5 and true at 0.6, and plain numbers are kept as given.
TEST(display_b747_air_conditioning, ScreenReadsItsInputs)
{
    display_b747 display;
    SetConstantInputs(display, {{"Pack2Control", 1.6}, {"Pack3FlowSelector", 2.4}, {"APUBleedValvePosition", 0.6},
                                {"RightIsolationValvePosition", 0.5}, {"LeftOutflowValvePosition", 0.25},
                                {"MainDeckZoneDTemperature", 295}});
    const std::vector<display_op> ops = PaintScreen(display, display_b747::kAirConditioningPage);
    ASSERT_GE(ops.size(), 2u);
    // The first op is the 662 x 662 canvas size, which shows the screen ran through its frame.
    EXPECT_EQ(ops[0].values, (std::vector<float32>{662, 662}));
    EXPECT_EQ(display.state.Pack2Control, 2);
    EXPECT_EQ(display.state.Pack3FlowSelector, 2);
    EXPECT_TRUE(display.state.APUBleedValvePosition);
    EXPECT_FALSE(display.state.RightIsolationValvePosition);
    EXPECT_EQ(display.state.LeftOutflowValvePosition, 0.25f);
    EXPECT_EQ(display.state.MainDeckZoneDTemperature, 295);
    // The page's reader table lists 43 inputs.
    EXPECT_EQ(display_b747::AirConditioningPageInputs().size(), 43u);
}
}  // namespace b747_air_conditioning_test
