// The Q400's MFD system pages (electrical, fuel, doors), the lower section of both sides and the
// FMS data pages on the recording painter.
#include "q400_display_test.h"

#include "displays/q400/display_q400.h"
#include "display_recorder.h"
#include "painter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace q400_display_test;

// Default tolerance for comparing computed canvas coordinates in HasPoint and TriangleAt. A
// thousandth of a canvas unit absorbs float rounding without letting a neighbouring point match.
constexpr float32 kTolerance = 1e-3f;

// Sets the system page as a constant input, then records render function 7, so the page chosen
// here decides which page the recording holds. The tests below use 0 for electrical, 2 for fuel, 3
// for doors and 4 for the lower section.
std::vector<display_op> Page(display_q400& display, float64 page)
{
    display.InputMFDSystemPage.SetConstant(page);
    return Record(display, 7);
}

// Reads op.values as x, y pairs. The bound i + 1 < size stops before an odd trailing value such as
// a width, so {x0, y0, x1, y1, w} is tested as two points only.
bool HasPoint(const display_op& op, float32 x, float32 y, float32 tolerance = kTolerance)
{
    for (size_t i = 0; i + 1 < op.values.size(); i += 2)
        if (std::fabs(op.values[i] - x) <= tolerance && std::fabs(op.values[i + 1] - y) <= tolerance)
            return true;
    return false;
}

// The first triangle whose first point lies within the tolerance of (x, y).
const display_op* TriangleAt(const std::vector<display_op>& ops, float32 x, float32 y, float32 tolerance = kTolerance)
{
    // Only the first vertex is compared, so two triangles sharing a first point cannot be told
    // apart here; the first one in paint order wins.
    for (const display_op& op : ops)
        if (op.name == "FillTriangle" && std::fabs(op.values[0] - x) <= tolerance &&
            std::fabs(op.values[1] - y) <= tolerance)
            return &op;
    return nullptr;
}

// With no inputs set, every readout shows its zero or default value. The title sits at x 328, half
// the 656-wide canvas, centred by alignment 1.
TEST(display_q400_electrical, EmptyPageReadsZeroedMembers)
{
    display_q400 display;
    const std::vector<display_op> ops = Page(display, 0);
    ExpectCanvas(ops, 656, 820);
    const display_op* title = FindText(ops, " ELECTRICAL ");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->values, (std::vector<float32>{328, 760, 37.7f}));
    EXPECT_EQ(title->alignment, 1);
    // The frame follows its text.
    EXPECT_EQ((title + 1)->name, "Rect");

    // Each readout string, the x it must stand at and how often it appears there. The same strings
    // also appear elsewhere on the page, so only texts at exactly that x are counted.
    const struct
    {
        const char* text;
        float32 x;
        size_t count;
    } values[] = {{"+0.00", 124, 3}, {"-273", 224, 3}, {"0", 510, 6}, {"0.000", 635, 6}, {"0.0", 111.5f, 3},
                  {"0.0", 186.5f, 3}};
    for (const auto& v : values)
    {
        size_t count = 0;
        for (const display_op* op : FindTexts(ops, v.text))
            count += op->values[0] == v.x ? 1 : 0;
        EXPECT_EQ(count, v.count) << v.text << " at " << v.x;
    }
    // The external-power legends depend on their own inputs, none of which is set here.
    EXPECT_EQ(FindText(ops, "DC EXT"), nullptr);
    EXPECT_EQ(FindText(ops, "AC EXT"), nullptr);
}

// Only the DC input is set, so the AC legend must stay away while both DC texts turn green.
TEST(display_q400_electrical, ExternalPowerShowsInGreen)
{
    display_q400 display;
    AddConstantInput(display, "DCExternalPowerOn", 1);
    const std::vector<display_op> ops = Page(display, 0);
    const display_op* dc = FindText(ops, "DC EXT");
    const display_op* on = FindText(ops, "PWR ON");
    ASSERT_NE(dc, nullptr);
    ASSERT_NE(on, nullptr);
    // Both texts share one anchor and size; only their alignment differs, 1 against 33.
    EXPECT_EQ(dc->values, (std::vector<float32>{117, 771, 29}));
    EXPECT_EQ(on->values, (std::vector<float32>{117, 771, 29}));
    EXPECT_EQ(dc->alignment, 1);
    EXPECT_EQ(on->alignment, 33);
    ExpectColour(*dc, q400_green);
    ExpectColour(*on, q400_green);
    EXPECT_EQ(FindText(ops, "AC EXT"), nullptr);
}

// Tank quantities of 1000 and 2000 sum to a 3000 kg total. In pounds, 3000 × 2.2046225 = 6613.9,
// which is shown as 6614. The pointer's turn grows by the same factor, so the dial angle follows
// the number in the shown unit.
TEST(display_q400_fuel, TotalUnitsAndPointer)
{
    const struct
    {
        bool imperial;
        const char* total;
        const char* unit;
        const char* dial;
        float32 turn;
    } cases[] = {
        {false, "3000", " KG", "KG", 0.7853982f},
        {true, "6614", " LBS", "LBS", 0.7853982f * 2.2046225f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.unit);
        display_q400 display;
        // Both tanks feed the total, so the two quantities must add up to the figure the case
        // expects.
        AddConstantInputs(display, {{"FuelTank1Quantity", 1000}, {"FuelTank2Quantity", 2000}});
        AddConstantInput(display, "ImperialUnits", c.imperial ? 1 : 0);
        const std::vector<display_op> ops = Page(display, 2);
        ExpectCanvas(ops, 656, 820);
        const display_op* total = FindText(ops, c.total);
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->values, (std::vector<float32>{328, 430, 29}));
        EXPECT_EQ(total->alignment, 34);
        const display_op* unit = FindText(ops, c.unit);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->alignment, 32);
        ExpectColour(*unit, q400_blue);
        // Each of the two dials carries the unit legend once, and the other unit's legend must not
        // appear anywhere.
        EXPECT_EQ(FindTexts(ops, c.dial).size(), 2u);
        EXPECT_TRUE(FindTexts(ops, c.imperial ? "KG" : "LBS").empty());
        // The tip of the left dial's pointer, turned clockwise past "0".
        const float32 angle = -1.963495f - c.turn;
        EXPECT_NE(TriangleAt(ops, 108 + 82 * std::cos(angle), 535 + 82 * std::sin(angle), 0.01f), nullptr);
    }
}

// Inputs of ±0.1 leave the transfer box reading OFF, while ±0.2 light an arrow: negative points
// right, positive points left.
TEST(display_q400_fuel, TransferIndication)
{
    const struct
    {
        float64 input;
        const char* shown;  // "OFF", "right" or "left"
    } cases[] = {{-0.1, "OFF"}, {0.1, "OFF"}, {-0.2, "right"}, {0.2, "left"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        display_q400 display;
        AddConstantInput(display, "TransferSwitch", c.input);
        const std::vector<display_op> ops = Page(display, 2);
        // This only proves some OFF text exists; the loop below picks out the transfer box's own
        // one by position, size and alignment 17.
        const display_op* off = FindText(ops, "OFF");
        // The pumps' switch boxes read "OFF" too; the transfer box's is the one at (328, 701).
        bool off_shown = false;
        for (const display_op* op : FindTexts(ops, "OFF"))
            off_shown = off_shown || (op->values == std::vector<float32>{328, 701, 23.2f} && op->alignment == 17);
        EXPECT_NE(off, nullptr);
        EXPECT_EQ(off_shown, std::string(c.shown) == "OFF");
        // The arrows are told apart by their tips, 46 units either side of the centre line at x
        // 328.
        const display_op* right = TriangleAt(ops, 374, 701);
        const display_op* left = TriangleAt(ops, 282, 701);
        EXPECT_EQ(right != nullptr, std::string(c.shown) == "right");
        EXPECT_EQ(left != nullptr, std::string(c.shown) == "left");
        if (right)
        {
            // Right arrow: tip at 374, base 36 units back at x 338, spanning y 686 to 716. The
            // left arrow mirrors it about x 328.
            EXPECT_EQ(right->values, (std::vector<float32>{374, 701, 338, 716, 338, 686}));
        }
        if (left)
        {
            EXPECT_EQ(left->values, (std::vector<float32>{282, 701, 318, 686, 318, 716}));
        }
    }
}

// A pump running while its switch reads off. The running pump is a filled disc of radius 21 at
// (264, 613), and the switch box at (264, 479) still reads OFF.
TEST(display_q400_fuel, PumpRunningWithItsSwitchOff)
{
    display_q400 display;
    AddConstantInputs(display, {{"Tank1AuxiliaryPumpOn", 1}, {"Tank1AuxiliaryPumpSwitch", 0}});
    const std::vector<display_op> ops = Page(display, 2);
    const std::vector<display_op> discs = Named(ops, "FillCircle");
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_EQ(discs[0].values, (std::vector<float32>{264, 613, 21}));
    // Style index 6 keeps the defaults: opaque white.
    ExpectColour(discs[0], q400_white);
    // Also ties the disc's colour to the display's plain style entry, so a change to that style
    // table shows up here.
    ExpectColour(discs[0], display.PaintStyle[display_q400::kPlainStyle].colour);
    bool off_in_box = false;
    for (const display_op* op : FindTexts(ops, "OFF"))
        off_in_box = off_in_box || (op->values[0] == 264 && op->values[1] == 479);
    EXPECT_TRUE(off_in_box);
    const display_op* tank = FindText(ops, "TANK1");
    const display_op* pump = FindText(ops, "AUX PUMP");
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(pump, nullptr);
    // Both pump labels share one anchor and size.
    EXPECT_EQ(tank->values, (std::vector<float32>{264, 556, 23.2f}));
    EXPECT_EQ(pump->values, (std::vector<float32>{264, 556, 23.2f}));
    // The second pump is stopped: an outline.
    EXPECT_FALSE(Named(ops, "Circle").empty());
}

// An open valve prints OPEN in the background colour over a filled 93 × 35 rectangle, so the text
// shows as a cut-out. A closed valve prints CLOSED in white. A count of exactly one OPEN shows the
// second valve does not read open.
TEST(display_q400_fuel, ValveOpenAndClosed)
{
    display_q400 display;
    AddConstantInputs(display, {{"FuelValve1Open", 1}, {"FuelValve2Open", 0}});
    const std::vector<display_op> ops = Page(display, 2);
    const display_op* open = FindText(ops, "OPEN");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->values, (std::vector<float32>{94.5f, 700, 26.1f}));
    ExpectColour(*open, q400_background);
    bool half_filled = false;
    for (const display_op& op : Named(ops, "FillRect"))
        half_filled = half_filled || op.values == std::vector<float32>{48, 695, 93, 35};
    EXPECT_TRUE(half_filled);
    const display_op* closed = FindText(ops, "CLOSED");
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->values, (std::vector<float32>{547.5f, 735, 26.1f}));
    ExpectColour(*closed, q400_white);
    EXPECT_EQ(FindTexts(ops, "OPEN").size(), 1u);
}

// The six door inputs; the door test expects one outline or block for each of them.
const char* const kDoorNames[] = {"PAXDoorFrontClosed",  "PAXDoorAftClosed",    "BaggageDoorFrontClosed",
                                  "BaggageDoorAftClosed", "EmergencyExitClosed", "ServiceDoorClosed"};

TEST(display_q400_doors, ClosedOutlinesAndOpenBlocks)
{
    // Each pass sets every door to the same state, 1 for closed or 0 for open; closed > 0.5 turns
    // that value into the expected case.
    for (float64 closed : {1.0, 0.0})
    {
        SCOPED_TRACE(closed);
        display_q400 display;
        for (const char* name : kDoorNames)
            AddConstantInput(display, name, closed);
        const std::vector<display_op> ops = Page(display, 3);
        ExpectCanvas(ops, 656, 820);
        const display_op* title = FindText(ops, " DOORS ");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->values, (std::vector<float32>{80, 760, 37.7f}));
        // Colours are compared on their red and green channels only, which is enough to separate
        // the green outlines from the red blocks.
        size_t green = 0, red = 0;
        for (const display_op& op : Named(ops, "Rect"))
            green += op.colour[1] == q400_green[1] && op.colour[0] == q400_green[0] ? 1 : 0;
        for (const display_op& op : Named(ops, "FillRect"))
            red += op.colour[0] == q400_red[0] && op.colour[1] == q400_red[1] ? 1 : 0;
        const bool all_closed = closed > 0.5;
        EXPECT_EQ(green, all_closed ? 6u : 0u);
        EXPECT_EQ(red, all_closed ? 0u : 6u);
        // PAX and BAGGAGE appear twice each (front and aft) and SERVICE once. The emergency exit's
        // two-line label comes as a single TextLines op at the left alignment 0.
        EXPECT_EQ(FindTexts(ops, "PAX").size(), all_closed ? 0u : 2u);
        EXPECT_EQ(FindTexts(ops, "BAGGAGE").size(), all_closed ? 0u : 2u);
        EXPECT_EQ(FindTexts(ops, "SERVICE").size(), all_closed ? 0u : 1u);
        const std::vector<display_op> lines = Named(ops, "TextLines");
        if (all_closed)
            EXPECT_TRUE(lines.empty());
        else
        {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].text, U("EMERG\nEXIT"));
            EXPECT_EQ(lines[0].values, (std::vector<float32>{401, 635, 23.2f}));
            EXPECT_EQ(lines[0].alignment, 0);
            ExpectColour(lines[0], q400_red);
        }
        // The nose in the seventh paint style.
        const std::vector<display_op> nose = Named(ops, "EllipseArc");
        ASSERT_EQ(nose.size(), 1u);
        // HasPoint scans every pair in the arc's values, so the nose passes if any recorded point
        // lies at (328, 698).
        EXPECT_TRUE(HasPoint(nose[0], 328, 698));
    }
}

// With IsPilot set, the lower section shows the flight-control title and none of the flap or
// hydraulic labels. A title y of 205 - 14.5 = 190.5 centres the 29-size text on 205. The first op
// is the 3-wide divider at y 230 across the canvas.
TEST(display_q400_lower, PilotSideShowsTheFlightControls)
{
    display_q400 display;
    display.IsPilot = true;
    AddConstantInputs(display, {{"LeftOuterSpoiler", 1}, {"HydraulicPressure1", 20.684e6}, {"FlapDeflection", 0.5}});
    const std::vector<display_op> ops = Page(display, 4);
    const display_op* title = FindText(ops, "PFCS");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->values[0], 328);
    EXPECT_EQ(title->values[1], 205 - 29.0f / 2);
    EXPECT_EQ(title->values[2], 29);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].name, "Line");
    EXPECT_EQ(ops[0].values, (std::vector<float32>{10, 230, 646, 230, 3}));
    ExpectColour(ops[0], q400_white_c);
    EXPECT_EQ(FindText(ops, "FLAP"), nullptr);
    EXPECT_EQ(FindText(ops, "PSI x 1000"), nullptr);

    // Pointer tips: d + L along +y, turned by the angle about the hub (328 + hub x, hub y).
    const float32 turned = 1.5707963f - 1.5f;
    const struct
    {
        float32 hub_x, hub_y, angle, reach;
    } pointers[] = {
        {134, 116, turned, 39},         // LO, deflection 1: 1.5 rad up from flat left
        {198, 116, 1.5707963f, 39},     // LI flat left
        {458, 116, -1.5707963f, 39},    // RI flat right
        {522, 116, -1.5707963f, 39},    // RO flat right
    };
    for (const auto& p : pointers)
    {
        // For the left inner pointer at π/2: x = 198 - 39 = 159 and y = 116. For the left outer
        // pointer at 0.0708 rad: x = 134 - 2.76 = 131.24 and y = 116 + 38.90 = 154.90.
        const float32 x = p.hub_x - p.reach * std::sin(p.angle);
        const float32 y = p.hub_y + p.reach * std::cos(p.angle);
        bool found = false;
        for (const display_op& op : Named(ops, "FillTriangle"))
            found = found || (std::fabs(op.values[4] - x) < 0.01f && std::fabs(op.values[5] - y) < 0.01f);
        EXPECT_TRUE(found) << p.hub_x;
    }
}

// The other side has no flight-control title, and its scale pointers rise with the input. A
// quantity of 0.5 puts the pointer 57.5 above the scale's foot, while 30e6 Pa takes the pressure
// pointer above 115.
TEST(display_q400_lower, OtherSideShowsFlapsAndHydraulics)
{
    const float64 flap15 = 15 * 3.14159265358979 / 180;
    const struct
    {
        const char* name;
        float64 value;
        float32 x;        // the scale's x
        float32 height;   // pointer height above the scale's foot; NaN: above 115
        float64 flap;
        float32 flap_direction;  // radians from +x of the flap pointer
    } cases[] = {
        {"HydraulicPressure1", 20.684e6, 310, 86.25f, 0.610865, 4.141593f - 6.2831853f},
        {"HydraulicPressure2", 30e6, 367, NAN, flap15, -1.16f * 3.14159265f / 180},
        {"HydraulicQuantity1", 0.5, 506, 57.5f, 0, 1.5707963f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        display_q400 display;
        AddConstantInputs(display, {{c.name, c.value}, {"FlapDeflection", c.flap}, {"LeftOuterSpoiler", 1}});
        const std::vector<display_op> ops = Page(display, 4);
        EXPECT_EQ(FindText(ops, "PFCS"), nullptr);
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops[0].values, (std::vector<float32>{10, 230, 646, 230, 3}));
        // The scale's pointer: the triangle whose first point stands on the scale's line.
        float32 height = -1;
        // The scale's pointer is the triangle whose first x equals the scale's x, and 21 is the
        // scale foot's y that is subtracted. If no triangle matches, height stays -1 and the check
        // fails.
        for (const display_op& op : Named(ops, "FillTriangle"))
            if (op.values[0] == c.x)
                height = op.values[1] - 21;
        if (std::isnan(c.height))
            EXPECT_GT(height, 115);
        else
            EXPECT_NEAR(height, c.height, 0.01f);

        // The flap pointer's tip: (0, 53) turned about (82, 142).
        bool found = false;
        // The flap pointer is found by its 53-unit distance from the pivot (82, 142), and its
        // direction by atan2. With no flap deflection it points along +y, at π/2.
        for (const display_op& op : Named(ops, "FillTriangle"))
        {
            const float32 dx = op.values[0] - 82, dy = op.values[1] - 142;
            if (std::fabs(std::hypot(dx, dy) - 53) < 0.01f)
            {
                found = true;
                EXPECT_NEAR(std::atan2(dy, dx), c.flap_direction, 2e-4f);
            }
        }
        EXPECT_TRUE(found);
        // Both unit legends show on this side, in blue.
        for (const char* unit : {"PSI x 1000", "% x 100"})
        {
            const display_op* op = FindText(ops, unit);
            ASSERT_NE(op, nullptr) << unit;
            ExpectColour(*op, q400_blue);
        }
    }
}

// MenuNumber 1.4 shows page 1 and 1.5 shows page 2, so the value is rounded to the nearest page.
// Both 0 and 3 leave only the bare title with no items. Each item is one op after the title, so
// the op count is three plus the number of items.
TEST(display_q400_fms, DataPages)
{
    const struct
    {
        float64 menu;
        const char* title;
        std::vector<const char*> items;
    } cases[] = {
        {1.4, "DATA    1 / 4", {"<  NAV DATA", "<  PILOT DATA", "<  CO DATA", "<  TCAS FILTER", "CABIN DISP  >",
                                "SERVICES  >", "UNILINK  >", "XFILL  >", "MAINT  "}},
        {1.5, "DATA    2 / 4", {"<  IRS1", "<  GPS1", "<  GPS2", "NAV", "NAV", "D ", "GPS/IRS", "DME        0.0  ",
                                "VOR        0.0  "}},
        {0, "DATA    ", {}},
        {3, "DATA    ", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.menu);
        display_q400 display;
        AddConstantInput(display, "MenuNumber", c.menu);
        const std::vector<display_op> ops = Record(display, 5);
        ExpectCanvas(ops, 522, 330);
        // The two ops before the title come first in every recording, so any extra or missing text
        // breaks this count.
        ASSERT_EQ(ops.size(), 3 + c.items.size());
        EXPECT_EQ(ops[2].text, U(c.title));
        EXPECT_EQ(ops[2].values, (std::vector<float32>{157, 295, 37.7f}));
        EXPECT_EQ(ops[2].alignment, 16);
        ExpectColour(ops[2], q400_bright_green);
        for (size_t i = 0; i < c.items.size(); ++i)
        {
            EXPECT_EQ(ops[3 + i].text, U(c.items[i]));
            EXPECT_EQ(ops[3 + i].values[2], 29);
            // The first page's items are white and the second page's are bright green.
            ExpectColour(ops[3 + i], c.menu < 1.5 ? q400_white : q400_bright_green);
        }
    }
    display_q400 display;
    AddConstantInput(display, "MenuNumber", 1);
    const std::vector<display_op> one = Record(display, 5);
    const struct
    {
        const char* text;
        float32 x, y;
        int32 alignment;
    } placed[] = {{"<  NAV DATA", 18, 255, 16}, {"CABIN DISP  >", 510, 255, 18}, {"MAINT  ", 510, 35, 18}};
    for (const auto& p : placed)
    {
        const display_op* op = FindText(one, p.text);
        ASSERT_NE(op, nullptr) << p.text;
        EXPECT_EQ(op->values, (std::vector<float32>{p.x, p.y, 29})) << p.text;
        EXPECT_EQ(op->alignment, p.alignment) << p.text;
    }
    // Switching the same display's menu input shows that the inputs are read again on the next
    // frame.
    SetConstantInput(display, "MenuNumber", 2);
    const std::vector<display_op> two = Record(display, 5);
    const display_op* op = FindText(two, "DME        0.0  ");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->values, (std::vector<float32>{510, 145, 29}));
}

class display_q400_mfd_painter : public painter_fixture
{
};

// Renders each system page on both sides, then the FMS function 5, and expects every frame after
// the first to allocate nothing. The inputs make the menu, fuel, external power, pressure and
// spoiler readouts draw, so their paths run.
TEST_F(display_q400_mfd_painter, PagesAfterTheFirstFrameAllocateNothing)
{
    display_q400 display;
    display.LoadResources(zvstring());
    AddConstantInputs(display, {{"MenuNumber", 2}, {"FuelTank1Quantity", 500}, {"DCExternalPowerOn", 1},
                                {"HydraulicPressure1", 2e7}, {"LeftOuterSpoiler", 0.3}});
    for (bool pilot : {false, true})
    {
        display.IsPilot = pilot;
        for (float64 page : {0.0, 2.0, 3.0, 4.0})
        {
            SCOPED_TRACE(page);
            display.InputMFDSystemPage.SetConstant(page);
            display.RenderFunctionNumber = 7;
            ExpectLaterFramesAllocateNothing(display, *painter);
        }
    }
    display.RenderFunctionNumber = 5;
    ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace
