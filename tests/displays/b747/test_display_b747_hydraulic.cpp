// The B747 hydraulic page on the recording painter: which lines are pressurised by which pump,
// the demand pump's colours, the reservoir level, the auxiliary pump and the page's reader.
#include "b747_display_test.h"
#include "displays/b747/display_b747.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace b747_hydraulic_test
{
using namespace b747_display_test;
using lines = std::vector<std::vector<float32>>;

// System 1's column as the page places it.
constexpr float32 kX = 76, kY = 100;

// The pump inputs that System passes to DrawHydraulicSystem. The cases use demand modes 0, 1, 2
// and 3.
struct pumps
{
    bool engine_pump = false;
    int32 demand = 0;
    bool valve = false;
    bool auxiliary = false;
};

std::vector<display_op> System(int32 number, const pumps& p, float32 quantity = 0.5f)
{
    display_b747 display;
    display_recorder recorder;
    // The pressure and temperature are fixed. 20684000 Pa times 1.4504e-4 is 3000 psi, and 330 K
    // is 56.85 C, shown as 57.
    display.DrawHydraulicSystem(recorder, kX, kY, number, p.engine_pump, p.demand, p.valve, p.auxiliary, quantity,
                                20684000, 330);
    // The recorder is checked after the draw, before its ops are returned.
    ExpectBalanced(recorder);
    return recorder.ops;
}

// A path of the column moved onto the canvas, with the flow width.
std::vector<float32> At(std::initializer_list<float32> points)
{
    std::vector<float32> values;
    int i = 0;
    for (float32 v : points)
        values.push_back(v + (i++ % 2 == 0 ? kX : kY));
    // The trailing 9 is the flow width that Pressurised filters on.
    values.push_back(9);
    return values;
}

// The pressurised lines (green, width 9) in drawing order.
lines Pressurised(const std::vector<display_op>& ops)
{
    lines found;
    for (const display_op& op : ops)
        if ((op.name == "Line" || op.name == "Polyline") && SameColour(op, b747_green) && op.values.back() == 9)
            found.push_back(op.values);
    return found;
}

const display_op* TextAt(const std::vector<display_op>& ops, const char* text, float32 x, float32 y)
{
    const std::u16string wanted = U(text);
    for (const display_op& op : ops)
        if (op.name == "Text" && op.text == wanted && op.values[0] == x && op.values[1] == y)
            return &op;
    return nullptr;
}

TEST(display_b747_hydraulic, PumpTable)
{
    // The demand pump's flow runs from the reservoir down the left branch at x -43 to the common
    // outlet at (0, 445).
    const lines demand = {At({-12, 116, -12, 180, -43, 180, -43, 276}), At({-43, 324, -43, 395, 0, 395, 0, 445})};
    // The engine pump's flow takes the right branch at x 43 to the same outlet, plus the valve
    // pipe and the pump box span.
    const lines engine = {At({12, 132, 12, 180, 43, 180, 43, 209}), At({43, 375, 43, 395, 0, 395, 0, 445}),
                          At({43, 180, 43, 395}), At({43, 340, 43, 374})};
    lines both = demand;
    both.insert(both.end(), engine.begin(), engine.end());
    const struct
    {
        const char* what;
        pumps p;
        lines pressurised;
        const b747_colour* demand_colour;
        const char* demand_text;
        bool arrow;
    } cases[] = {
        {"engine pump on, valve closed: the demand pump in automatic runs", {true, 1, false}, demand, &b747_green,
         "AUTO", true},
        {"engine pump delivering: the demand pump stands by", {true, 1, true}, engine, &b747_cyan, "AUTO", true},
        {"demand pump mode 3: green, nothing pressurised", {false, 3, true}, {}, &b747_green, "AUTO", true},
        {"demand pump on with the engine pump", {true, 2, true}, both, &b747_green, "AUTO", true},
        {"everything off", {false, 0, true}, {}, &b747_amber, "OFF", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<display_op> ops = System(1, c.p);
        EXPECT_EQ(Pressurised(ops), c.pressurised);
        const display_op* text = TextAt(ops, c.demand_text, kX - 43, kY + 300);
        ASSERT_NE(text, nullptr);
        ExpectColour(*text, *c.demand_colour);
        bool circle = false;
        for (const display_op& op : Named(ops, "Circle"))
            if (op.values == std::vector<float32>{kX - 43, kY + 300, 24, 2})
            {
                circle = true;
                ExpectColour(op, *c.demand_colour);
            }
        EXPECT_TRUE(circle);
        // The arrow, and the valve in the colour it leaves.
        EXPECT_EQ(Named(ops, "FillTriangle").size(), c.arrow ? 2u : 0u);
        const std::vector<display_op> circles = Named(ops, "Circle");
        ASSERT_FALSE(circles.empty());
        // The first circle drawn is the valve at (kX + 43, kY + 225), radius 16. It is green when
        // flow passes and dark grey otherwise.
        EXPECT_EQ(circles[0].values, (std::vector<float32>{kX + 43, kY + 225, 16, 2}));
        ExpectColour(circles[0], c.arrow ? b747_green : b747_dark_grey);
        // The pump box: green whenever the pump is on.
        bool box = false;
        for (const display_op& op : Named(ops, "Rect"))
            if (op.values == std::vector<float32>{kX + 19.5f, kY + 340, 47, 34, 2})
            {
                box = true;
                // The engine pump box is green when that pump is on. Otherwise it is amber, with
                // OFF inside it.
                ExpectColour(op, c.p.engine_pump ? b747_green : b747_amber);
            }
        EXPECT_TRUE(box);
        EXPECT_EQ(TextAt(ops, "OFF", kX + 43, kY + 357) != nullptr, !c.p.engine_pump);
    }
}

TEST(display_b747_hydraulic, ClosedValveShowsAHollowBarInTheValveColour)
{
    const std::vector<display_op> ops = System(1, {false, 2, false});
    std::vector<display_op> bars;
    for (const display_op& op : Named(ops, "Line"))
        if (op.values[0] == kX + 27 && op.values[1] == kY + 225 && op.values[2] == kX + 59)
            bars.push_back(op);
    // The green bar 13 wide is drawn first and the background bar 9 wide over it, which leaves a
    // hollow outline.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].values[4], 13);
    ExpectColour(bars[0], b747_green);
    EXPECT_EQ(bars[1].values[4], 9);
    ExpectColour(bars[1], b747_background);
    // Closed, the valve's pipe starts below it.
    bool pipe = false;
    for (const display_op& op : Named(ops, "Line"))
        pipe = pipe || op.values == std::vector<float32>{kX + 43, kY + 241, kX + 43, kY + 340, 13};
    EXPECT_TRUE(pipe);
}

TEST(display_b747_hydraulic, LevelLineIsNotClamped)
{
    const std::vector<display_op> ops = System(2, {}, 1.5f);
    std::vector<display_op> levels;
    for (const display_op& op : Named(ops, "Line"))
        if (op.values.back() == 6)
            levels.push_back(op);
    ASSERT_EQ(levels.size(), 1u);
    // At a quantity of 1.5 the level line lands at kY + 170.5, past the box's far edge at kY +
    // 160.
    EXPECT_EQ(levels[0].values, (std::vector<float32>{kX - 25.5f, kY + 170.5f, kX + 25.5f, kY + 170.5f, 6}));
    ExpectColour(levels[0], b747_green);
    const std::vector<display_op> boxes = Named(ops, "Rect");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].values, (std::vector<float32>{kX - 26.5f, kY + 100, 53, 60, 2}));
    EXPECT_GT(levels[0].values[1], boxes[0].values[1] + boxes[0].values[3]);
    // The readouts stack above the column: quantity at +75, pressure at +50 and temperature at
    // +25.
    EXPECT_NE(TextAt(ops, "1.50", kX, kY + 75), nullptr);
    EXPECT_NE(TextAt(ops, "3000", kX, kY + 50), nullptr);
    EXPECT_NE(TextAt(ops, "57", kX, kY + 25), nullptr);
}

TEST(display_b747_hydraulic, OnlySystemFourHasAnAuxiliaryPump)
{
    for (int32 number = 1; number <= 3; ++number)
    {
        SCOPED_TRACE(number);
        // Systems 1 to 3 ignore the auxiliary flag. No AUX label, no arrow, no flow and nothing at
        // the auxiliary x of kX + 120 appear.
        const std::vector<display_op> ops = System(number, {false, 0, true, true});
        EXPECT_EQ(FindText(ops, "AUX"), nullptr);
        EXPECT_TRUE(Named(ops, "FillTriangle").empty());
        EXPECT_TRUE(Pressurised(ops).empty());
        for (const display_op& op : ops)
            EXPECT_FALSE(op.values.size() > 1 && op.values[0] == kX + 120) << op.name;
    }
    // System 4's auxiliary pump alone pressurises the system.
    const std::vector<display_op> on = System(4, {false, 0, true, true});
    EXPECT_EQ(Named(on, "FillTriangle").size(), 2u);
    // System 4's auxiliary flow runs down x 120 to the common outlet, joined by its own pump span.
    const lines auxiliary = {At({12, 132, 12, 180, 120, 180, 120, 276}), At({120, 324, 120, 395, 0, 395, 0, 445}),
                             At({120, 276, 120, 324})};
    EXPECT_EQ(Pressurised(on), auxiliary);
    const display_op* label = FindText(on, "AUX");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->values, (std::vector<float32>{kX + 93.5f, kY + 300, 20.3f}));
    EXPECT_EQ(label->alignment, 18);
    ExpectColour(*label, b747_cyan);
    const std::vector<display_op> off = System(4, {false, 0, true, false});
    EXPECT_TRUE(Named(off, "FillTriangle").empty());
    const display_op* text = TextAt(off, "OFF", kX + 120, kY + 300);
    ASSERT_NE(text, nullptr);
    // With the auxiliary pump off, its OFF label is dark grey at the pump's place.
    ExpectColour(*text, b747_dark_grey);
}

TEST(display_b747_hydraulic, PageLabelsAndColumns)
{
    display_b747 display;
    display.state.HydraulicAuxiliaryPump4On = true;
    const std::vector<display_op> ops = Record(display, &display_b747::DrawHydraulicPage<display_recorder>);
    // The page puts the four system columns 144 apart, starting at x 76.
    const float32 columns[] = {76, 220, 364, 508};
    const char* const numbers[] = {"1", "2", "3", "4"};
    for (int i = 0; i < 4; ++i)
    {
        const display_op* number = TextAt(ops, numbers[i], columns[i], 100);
        ASSERT_NE(number, nullptr) << i;
        ExpectColour(*number, b747_cyan);
        EXPECT_EQ(number->alignment, 1);
    }
    // Only system 4 passes its auxiliary pump.
    int aux = 0;
    for (const display_op& op : Texts(ops))
        aux += Ascii(op.text) == "AUX";
    // With HydraulicAuxiliaryPump4On set, exactly one AUX label and one pair of arrows appear on
    // the whole page.
    EXPECT_EQ(aux, 1);
    EXPECT_EQ(Named(ops, "FillTriangle").size(), 2u);
    for (const char* label : {"QTY", "PRESS", "TEMP"})
    {
        const display_op* text = FindText(ops, label);
        ASSERT_NE(text, nullptr) << label;
        // The shared row labels sit at x 292 in cyan.
        EXPECT_EQ(text->values[0], 292);
        ExpectColour(*text, b747_cyan);
    }
}

TEST(display_b747_hydraulic, ScreenReadsItsInputsIntoTheStatusPagesMembers)
{
    display_b747 display;
    SetConstantInputs(display, {{"HydraulicDemandPump3On", 2.6}, {"HydraulicShutOffValve2", 0.7},
                                {"HydraulicAuxiliaryPump4On", 0.4}, {"HydraulicQuantity1", 0.75}});
    PaintScreen(display, display_b747::kHydraulicPage);
    // The reader rounds the pump mode (2.6 becomes 3) and turns 0.7 into true and 0.4 into false
    // for the valve and auxiliary flags.
    EXPECT_EQ(display.state.HydraulicDemandPump3On, 3);
    EXPECT_TRUE(display.state.HydraulicShutOffValve2);
    EXPECT_FALSE(display.state.HydraulicAuxiliaryPump4On);
    EXPECT_EQ(display.state.HydraulicQuantity1, 0.75f);
    // The status page reads the same member.
    display_b747 status;
    SetConstantInputs(status, {{"HydraulicQuantity1", 0.5}});
    PaintScreen(status, display_b747::kStatusPage);
    // A value read on the status page lands in the same member that the hydraulic page fills.
    EXPECT_EQ(status.state.HydraulicQuantity1, 0.5f);
    EXPECT_EQ(display_b747::HydraulicPageInputs().size(), 25u);
}
}  // namespace b747_hydraulic_test
