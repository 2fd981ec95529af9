// The B747 electrical and fuel pages on the recording painter: connections and the powered bus,
// pump and valve colours, the fuel flow rules and the jettison items.
#include "b747_display_test.h"
#include "displays/b747/display_b747.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace b747_synoptic_test
{
using namespace b747_display_test;

// Records every op the electrical page draws, with the page template instantiated on the recording
// painter.
std::vector<display_op> Electrical(display_b747& display)
{
    return Record(display, &display_b747::DrawElectricalPage<display_recorder>);
}
std::vector<display_op> Fuel(display_b747& display)
{
    return Record(display, &display_b747::DrawFuelPage<display_recorder>);
}

// Green lines of width 12 along the bus (y 576), as (from, to).
std::vector<std::pair<float32, float32>> PoweredBus(const std::vector<display_op>& ops)
{
    std::vector<std::pair<float32, float32>> lines;
    // A Line's values are x1, y1, x2, y2 and width here. Keeping only green, 12-wide lines that
    // start and end at y 576 leaves out vertical lines and grey open sides. The pairs keep drawing
    // order, and the table test compares them in that order.
    for (const display_op& op : Named(ops, "Line"))
        if (SameColour(op, b747_green) && op.values[4] == 12 && op.values[1] == 576 && op.values[3] == 576)
            lines.emplace_back(op.values[0], op.values[2]);
    return lines;
}

// With a default state no flag is set, so the page must draw nothing green, four ISLN and four OFF
// texts, and twelve amber bus and load labels.
TEST(display_b747_electrical, AllFlagsOff)
{
    display_b747 display;
    const std::vector<display_op> ops = Electrical(display);
    for (const display_op& op : ops)
        EXPECT_FALSE(SameColour(op, b747_green)) << op.name;
    int isln = 0, off = 0, amber_labels = 0;
    for (const display_op& op : Texts(ops))
    {
        const std::string text = Ascii(op.text);
        isln += text == "ISLN";
        off += text == "OFF";
        // A bus label is "BUS " plus one character, five characters in all. The load labels are
        // matched with their surrounding spaces, so other texts containing UTILITY or GALLEY are
        // not counted.
        if ((text.rfind("BUS ", 0) == 0 && text.size() == 5) || text == " UTILITY " || text == " GALLEY ")
        {
            ExpectColour(op, b747_amber);
            ++amber_labels;
        }
    }
    EXPECT_EQ(isln, 4);
    EXPECT_EQ(off, 4);
    EXPECT_EQ(amber_labels, 12);
    // The four connections drawn open: three dark grey lines each.
    int open_sides = 0;
    // Only dark grey lines running exactly from y 582 to y 626 are counted.
    for (const display_op& op : Named(ops, "Line"))
        open_sides += SameColour(op, b747_dark_grey) && op.values[1] == 582 && op.values[3] == 626;
    EXPECT_EQ(open_sides, 8);
}

// Each row sets some flags and the breaker, and lists the green bus segments expected in drawing
// order. BusTie1 and BusTie4 alone give two short pieces, 45 to 57 and 605 to 617, and closing the
// split system breaker joins them into one, 45 to 617. A closed breaker with no flag lights
// nothing.
TEST(display_b747_electrical, PoweredBusLitPointTable)
{
    using points = std::vector<std::pair<float32, float32>>;
    const struct
    {
        // Pointers to the state's bool members, set true one by one through .* below; an empty
        // list leaves every flag at its default.
        std::vector<bool display_b747_state::*> flags;
        bool breaker;
        points lines;
    } cases[] = {
        {{&display_b747_state::BusTie2}, false, {{205, 217}}},
        {{&display_b747_state::BusTie1, &display_b747_state::BusTie4}, false, {{45, 57}, {605, 617}}},
        {{&display_b747_state::BusTie1, &display_b747_state::BusTie4}, true, {{45, 617}}},
        {{&display_b747_state::ExternalPower1Connected, &display_b747_state::BusTie4}, true, {{75, 617}}},
        {{&display_b747_state::APU1Connected, &display_b747_state::BusTie2, &display_b747_state::APU2Connected},
         false,
         {{155, 217}, {495, 507}}},
        {{}, true, {}},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(index++);
        // A fresh display per row keeps flags from earlier rows from lighting this one.
        display_b747 display;
        for (bool display_b747_state::*flag : c.flags)
            display.state.*flag = true;
        // Assigned in every row, so rows with false keep the breaker open whatever the default.
        display.state.SplitSystemBreakerClosed = c.breaker;
        EXPECT_EQ(PoweredBus(Electrical(display)), c.lines);
    }
}

// The generator 2 contactor alone turns the BUS 2 label green at (211, 316) in size 23.2 and draws
// its line green. The ISLN text under bus 2 stays because no bus tie is set.
TEST(display_b747_electrical, BusLabelGreenWithOnlyTheContactorClosed)
{
    display_b747 display;
    display.state.Generator2Contactor = true;
    const std::vector<display_op> ops = Electrical(display);
    const display_op* bus = FindText(ops, "BUS 2");
    ASSERT_NE(bus, nullptr);
    ExpectColour(*bus, b747_green);
    EXPECT_EQ(bus->values, (std::vector<float32>{211, 66 + 250, 23.2f}));
    bool isln = false;
    for (const display_op& op : Texts(ops))
        isln = isln || (Ascii(op.text) == "ISLN" && op.values[0] == 211 && op.values[1] == 66 + 435);
    EXPECT_TRUE(isln);
    bool contactor = false;
    // The contactor is the vertical line at x 211 from y 185 to y 299, 12 wide.
    for (const display_op& op : Named(ops, "Line"))
        contactor = contactor || (op.values == std::vector<float32>{211, 185, 211, 299, 12} && SameColour(op, b747_green));
    EXPECT_TRUE(contactor);
}

// Channel labels 1 to 4, EXT 1, APU 2 and SSB must be cyan at fixed centres with alignment 17. The
// generator 3 warning adds an amber TEMP/ text at channel 3's x of 451.
TEST(display_b747_electrical, LabelsAndDriveWarning)
{
    display_b747 display;
    display.state.Generator3Warning = true;
    const std::vector<display_op> ops = Electrical(display);
    const struct
    {
        const char* text;
        float32 x, y;
    } cyan[] = {{"1", 51, 39}, {"2", 211, 39}, {"3", 451, 39}, {"4", 611, 39}, {"EXT 1", 81, 641},
                {"APU 2", 501, 641}, {"SSB", 331, 545}};
    for (const auto& c : cyan)
    {
        const display_op* text = FindText(ops, c.text);
        ASSERT_NE(text, nullptr) << c.text;
        EXPECT_EQ(text->values, (std::vector<float32>{c.x, c.y, 23.2f})) << c.text;
        EXPECT_EQ(text->alignment, 17);
        ExpectColour(*text, b747_cyan);
    }
    const display_op* drive = FindText(ops, "TEMP/");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->values[0], 451);
    ExpectColour(*drive, b747_amber);
    // Channel 3's loads branch to the left: their labels right-aligned.
    for (const display_op& op : Texts(ops))
    {
        // Only UTILITY labels between SSB's x of 331 and channel 3's x of 451 are checked, which
        // picks channel 3's loads out from the others.
        if (Ascii(op.text) == " UTILITY " && op.values[0] < 451 && op.values[0] > 331)
        {
            EXPECT_EQ(op.alignment, 18);
        }
    }
}

// Tests the fuel flow object alone, built from a state, without drawing.
TEST(display_b747_fuel_flow, RulesOfThePipeSegments)
{
    display_b747_state s;
    // A valve counts as open above 0.1 only.
    s.Crossfeed1Position = 0.1f;
    // At exactly 0.1 the first valve entry is still false, and 0.1001 makes it true, so the
    // comparison is strict.
    EXPECT_FALSE(b747_fuel::flow(s).v[0]);
    s.Crossfeed1Position = 0.1001f;
    EXPECT_TRUE(b747_fuel::flow(s).v[0]);
    // Valve 1 open alone with no pump: no flow at all.
    b747_fuel::flow none(s);
    EXPECT_FALSE(none.LeftManifold());
    EXPECT_FALSE(none.RightManifold());
    EXPECT_FALSE(none.CrossfeedLine(0));
    // Main 1 through valve 1 to the right side needs a right valve open.
    s.MainFuelTank1Pump2On = true;
    EXPECT_FALSE(b747_fuel::flow(s).LeftFeedsRight());
    s.Crossfeed4Position = 1;
    const b747_fuel::flow across(s);
    EXPECT_TRUE(across.LeftFeedsRight());
    EXPECT_TRUE(across.LeftManifold());
    EXPECT_TRUE(across.RightManifold());
    EXPECT_TRUE(across.CrossfeedLine(3));
    EXPECT_FALSE(across.CrossfeedLine(2));
    EXPECT_EQ(across.LeftManifoldEnd(), 362.5f);
    EXPECT_TRUE(across.MainLine(0));
    EXPECT_FALSE(across.CentreLine1());
}

TEST(display_b747_fuel, NoPumpOnNoFeedFlow)
{
    display_b747 display;
    // Position and command are both 1, so the valves are fully open and agree; with no pump on, no
    // green line or polyline may appear.
    display.state.Crossfeed1Position = display.state.Crossfeed1Command = 1;
    display.state.Crossfeed4Position = display.state.Crossfeed4Command = 1;
    for (const display_op& op : Fuel(display))
        EXPECT_FALSE(SameColour(op, b747_green) && (op.name == "Line" || op.name == "Polyline")) << op.name;
}

TEST(display_b747_fuel, CentreLeftPumpThroughValveOne)
{
    display_b747 display;
    display.state.CenterFuelTankPump1On = true;
    display.state.Crossfeed1Position = display.state.Crossfeed1Command = 1;
    const std::vector<display_op> ops = Fuel(display);
    std::vector<std::vector<float32>> flow;
    // The last value of a Line or Polyline is its width. Width 9 picks out the flow pipes, and
    // they are compared in drawing order.
    for (const display_op& op : ops)
        if ((op.name == "Line" || op.name == "Polyline") && SameColour(op, b747_green) && op.values.back() == 9)
            flow.push_back(op.values);
    // The exact points are a polyline down to y 590 then across to x 308.5, a polyline through
    // (51, 368), and a vertical line at x 304 from y 551 to 590.
    const std::vector<std::vector<float32>> wanted = {
        {147, 410.91763f, 147, 590, 308.5f, 590, 9},
        {51, 406, 51, 368, 147, 410.91763f, 9},
        {304, 551, 304, 590, 9},
    };
    EXPECT_EQ(flow, wanted);
}

TEST(display_b747_fuel, ValveColourTable)
{
    // In these rows a gap of 0.01 between position and command stays white, while a gap of 0.011
    // turns amber. Position 0 against command 1 is amber, and 1 against 1 is white.
    const struct
    {
        float32 position, command;
        const b747_colour* colour;
    } cases[] = {{0.25f, 0.26f, &b747_white}, {0.5f, 0.511f, &b747_amber}, {1, 1, &b747_white}, {0, 1, &b747_amber}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        display_b747 display;
        display_recorder recorder;
        // Drawn straight on a local recorder at (89, 385), so only this valve's ops are counted.
        display.DrawValve(recorder, 89, 385, c.position, c.command, true);
        ExpectBalanced(recorder);
        const std::vector<display_op> circles = Named(recorder.ops, "Circle");
        ASSERT_EQ(circles.size(), 1u);
        ExpectColour(circles[0], *c.colour);
        // Closed, the hollow bar stands across the manifold; open, along it.
        const std::vector<display_op> rotations = Named(recorder.ops, "PushRotate");
        ASSERT_EQ(rotations.size(), 1u);
        // The angle is (1 - position) times pi/2 plus 0.4188. Position 1 gives 0.4188, and
        // position 0.25 gives 0.75 * 1.5708 + 0.4188, about 1.5969.
        EXPECT_NEAR(rotations[0].values[0], (1 - c.position) * zvmath::kPi32 / 2 + 0.4188f, 1e-5f);
    }
}

TEST(display_b747_fuel, PumpColourRules)
{
    using b747_fuel::MainPumpColour;
    using b747_fuel::OtherPumpColour;
    // Seven flag combinations with one expected colour each; in these rows only OtherPumpColour
    // returns magenta or cyan.
    EXPECT_EQ(MainPumpColour(true, false, false), b747_green);
    EXPECT_EQ(MainPumpColour(false, true, true), b747_amber);
    EXPECT_EQ(MainPumpColour(false, false, true), b747_white);
    EXPECT_EQ(OtherPumpColour(false, false, true, false), b747_white);
    EXPECT_EQ(OtherPumpColour(true, false, true, true), b747_amber);
    EXPECT_EQ(OtherPumpColour(true, false, false, true), b747_magenta);
    EXPECT_EQ(OtherPumpColour(true, false, false, false), b747_green);
    EXPECT_EQ(OtherPumpColour(false, true, false, true), b747_cyan);
    // An override pump in fault, neither on nor armed, on the page: a white empty box.
    display_b747 display;
    display.state.MainFuelTank2OverridePump1LowPressure = true;
    display_recorder recorder;
    // Drawn at (147, 377) on a local recorder, so every op checked belongs to this pair.
    display.DrawOverridePumpPair(recorder, 147, 377, false, false, true, false, false, false, false);
    for (const display_op& op : recorder.ops)
        ExpectColour(op, b747_white);
    // No bars: only the rounded outline.
    for (const display_op& op : Named(recorder.ops, "Line"))
        EXPECT_FALSE(op.values[4] == 11 || std::fabs(std::fabs(op.values[0] - 147) - 5.5f) < 1e-3f);
}

TEST(display_b747_fuel, MainTanksAmberBelow900Kilograms)
{
    display_b747 display;
    display_b747_state& s = display.state;
    // 899 is one short of 900, so main 1 must be amber while main 2 at 900 is white: the limit is
    // strict.
    s.FuelQuantityMain1 = 899;
    s.FuelQuantityMain2 = 900;
    s.FuelQuantityReserve2 = 100;
    s.FuelQuantityStabilizer = 100;
    s.FuelQuantityCenter = 100;
    const std::vector<display_op> ops = Fuel(display);
    const struct
    {
        float32 x, y;
        const b747_colour* colour;
    } cases[] = {{81, 129.5f, &b747_amber}, {184, 196.5f, &b747_white}, {204, 98.5f, &b747_white},
                 {361, 35.5f, &b747_white}, {371, 418.5f, &b747_white}, {641, 129.5f, &b747_amber}};
    for (const auto& c : cases)
    {
        bool found = false;
        for (const display_op& op : Texts(ops))
            if (op.values[0] == c.x && op.values[1] == c.y)
            {
                found = true;
                ExpectColour(op, *c.colour);
            }
        EXPECT_TRUE(found) << c.x;
    }
    // 899 + 900 + 3 * 100 = 2099, shown as 2.1.
    EXPECT_NE(FindText(ops, "2.1"), nullptr);  // the total
}

TEST(display_b747_fuel, JettisonHidesTheStabilizerArrow)
{
    // Each pass builds a new display with stabilizer transfer and centre pump 1 on, so only the
    // jettison flag differs.
    for (const bool jettison : {false, true})
    {
        SCOPED_TRACE(jettison);
        display_b747 display;
        display.state.StabilizerTransfer = true;
        display.state.FuelJettisonLeft = jettison;
        display.state.CenterFuelTankPump1On = true;
        const std::vector<display_op> ops = Fuel(display);
        bool arrow = false;
        // The arrow is found by its green fill and a third value of 250 - 12.6, within 1e-3.
        for (const display_op& op : Named(ops, "FillRect"))
            arrow = arrow || (SameColour(op, b747_green) && std::fabs(op.values[2] - (250 - 12.6f)) < 1e-3f);
        EXPECT_EQ(arrow, !jettison);
        EXPECT_EQ(FindText(ops, "JETTISON TIME") != nullptr, jettison);
        int magenta = 0;
        // Any magenta op counts, so none may appear while jettison is off.
        for (const display_op& op : ops)
            magenta += SameColour(op, b747_magenta);
        EXPECT_EQ(magenta > 0, jettison);
    }
}

TEST(display_b747_fuel, JettisonFlowBySource)
{
    display_b747 display;
    display_b747_state& s = display.state;
    // Left jettison is fed only by stabilizer pump 1. The magenta pipes are picked by width 9 and
    // compared in drawing order.
    s.FuelJettisonLeft = true;
    s.StabilizerFuelTankPump1On = true;
    s.FuelJettisonTime = 1250;
    const std::vector<display_op> ops = Fuel(display);
    std::vector<std::vector<float32>> flow;
    for (const display_op& op : ops)
        if ((op.name == "Line" || op.name == "Polyline") && SameColour(op, b747_magenta) && op.values.back() == 9)
            flow.push_back(op.values);
    const std::vector<std::vector<float32>> wanted = {
        {331, 140, 331, 164.5f, 9},
        {258.5f, 160, 331, 160, 9},
        {55, 40, 263, 60, 263, 160, 9},
    };
    EXPECT_EQ(flow, wanted);
    EXPECT_NE(FindText(ops, "21"), nullptr);  // 20.8 minutes, rounded
    EXPECT_EQ(Named(ops, "FillTriangle").size(), 1u);  // the left nozzle
}

// Each page reads only its own inputs. After the electrical page BusTie3 is set but
// Crossfeed2Position is still 0; the fuel page then reads 0.7, and the 0.6 on an armed flag
// becomes true.
TEST(display_b747_synoptic, PagesReadTheirInputs)
{
    display_b747 display;
    SetConstantInputs(display, {{"BusTie3", 1}, {"Crossfeed2Position", 0.7}, {"MainFuelTank4Pump2Armed", 0.6}});
    PaintScreen(display, display_b747::kElectricalPage);
    EXPECT_TRUE(display.state.BusTie3);
    EXPECT_EQ(display.state.Crossfeed2Position, 0);
    PaintScreen(display, display_b747::kFuelPage);
    EXPECT_EQ(display.state.Crossfeed2Position, 0.7f);
    EXPECT_TRUE(display.state.MainFuelTank4Pump2Armed);
    // The input list sizes are fixed, so adding or dropping an input on either page changes these
    // counts.
    EXPECT_EQ(display_b747::ElectricalPageInputs().size(), 25u);
    EXPECT_EQ(display_b747::FuelPageInputs().size(), 16u + 3u + 6u + 48u);
}
}  // namespace b747_synoptic_test
