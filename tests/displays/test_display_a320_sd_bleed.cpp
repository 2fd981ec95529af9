// The bleed page on the recording painter: its reader, the valve rule on every commanded valve,
// the cross-bleed ducts, the precooler and pack limits, the HP valves, ram air, ground air and
// wing anti-ice; and the valve symbol's calls.
#include "a320_sd_page_test.h"

#include <limits>

namespace a320_sd_bleed_test
{
using namespace a320_sd_page_test;
// Page number of the bleed page, passed to Paint.
constexpr int32 kBleed = 11;
// Pi over two as a float32: the angle of a vertical valve bar in ValveAt's convention, where 0 is
// horizontal.
constexpr float32 kQuarter = 1.5707964f;

// The lines that start at r0 and end at r1 from the centre: needles.
std::vector<display_op> BleedRadial(const std::vector<display_op>& ops, float32 cx, float32 cy, float32 r0,
                                    float32 r1)
{
    // Direction counts: the start must lie r0 from the centre and the end r1. A needle drawn
    // outward from 18 to 46 matches (18, 46) but not (46, 18). When r0 equals r1, either order
    // matches.
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == "Line" && SdNear(std::hypot(op.values[0] - cx, op.values[1] - cy), r0) &&
            SdNear(std::hypot(op.values[2] - cx, op.values[3] - cy), r1))
            found.push_back(op);
    return found;
}

// The valve of radius 18 at (x, y): its circle, and the angle of its bar (0 to pi, 0 horizontal).
struct valve_seen
{
    // found stays false unless exactly one circle and one bar were seen; circle and bar are then
    // left default.
    bool found = false;
    display_op circle;
    display_op bar;
    float32 angle = 0;
};

valve_seen ValveAt(const std::vector<display_op>& ops, float32 x, float32 y)
{
    // Both ends 18 from the centre is not enough to make a bar, since any chord of the circle
    // would pass. Only lines whose midpoint is the centre are kept, and exactly one circle and one
    // such line must exist.
    valve_seen v;
    const std::vector<display_op> circles = SdFind(ops, "Circle", {x, y, 18, 2});
    EXPECT_EQ(circles.size(), 1u) << "valve at (" << x << ", " << y << ")";
    const std::vector<display_op> bars = BleedRadial(ops, x, y, 18, 18);
    std::vector<display_op> through;
    for (const display_op& bar : bars)
        if (SdNear((bar.values[0] + bar.values[2]) / 2, x) && SdNear((bar.values[1] + bar.values[3]) / 2, y))
            through.push_back(bar);
    EXPECT_EQ(through.size(), 1u) << "valve bar at (" << x << ", " << y << ")";
    // On a wrong count the gtest failure is already recorded, and found stays false for the caller
    // to check.
    if (circles.size() != 1 || through.size() != 1)
        return v;
    v.found = true;
    v.circle = circles[0];
    v.bar = through[0];
    // atan2 gives (-pi, pi], but a bar drawn either way round must read the same. The angle is
    // folded into [0, pi) with 1e-4 slack: a downward bar at -pi/2 becomes pi/2, and a leftward
    // one at pi becomes 0.
    float32 angle = std::atan2(v.bar.values[3] - v.bar.values[1], v.bar.values[2] - v.bar.values[0]);
    if (angle < -1e-4f)
        angle += zvmath::kPi32;
    if (angle > zvmath::kPi32 - 1e-4f)
        angle -= zvmath::kPi32;
    v.angle = angle;
    return v;
}

// Checks the bar angle within 1e-4 and the same colour on circle and bar. A missing valve returns
// after ValveAt's own failure, so no check runs on default ops.
void ExpectValve(const std::vector<display_op>& ops, float32 x, float32 y, float32 angle, const float32 (&colour)[4])
{
    const valve_seen v = ValveAt(ops, x, y);
    if (!v.found)
        return;
    EXPECT_NEAR(v.angle, angle, 1e-4f) << "valve at (" << x << ", " << y << ")";
    SdExpectColour(v.circle, colour);
    SdExpectColour(v.bar, colour);
}

class display_a320_sd_bleed : public sd_page
{
};

TEST_F(display_a320_sd_bleed, ReaderFillsItsMembersAndLeavesTheUnfedOnesAtZero)
{
    const struct
    {
        const char* name;
        float32 display_a320_state::*member;
    } numbers[] = {
        {"Engine1HighPressureBleedValveTarget", &display_a320_state::Engine1HighPressureBleedValveTarget},
        {"Engine1BleedValvePosition", &display_a320_state::Engine1BleedValvePosition},
        {"Engine1BleedValveTarget", &display_a320_state::Engine1BleedValveTarget},
        {"Engine2HighPressureBleedValveTarget", &display_a320_state::Engine2HighPressureBleedValveTarget},
        {"Engine2BleedValvePosition", &display_a320_state::Engine2BleedValvePosition},
        {"Engine2BleedValveTarget", &display_a320_state::Engine2BleedValveTarget},
        {"WingAntiIce", &display_a320_state::WingAntiIce},
        {"WingAntiIceValvePosition", &display_a320_state::WingAntiIceValvePosition},
        {"WingAntiIceValveTarget", &display_a320_state::WingAntiIceValveTarget},
        {"Precooler1InletPressure", &display_a320_state::Precooler1InletPressure},
        {"Precooler1OverPressure", &display_a320_state::Precooler1OverPressure},
        {"Precooler1OutletTemperature", &display_a320_state::Precooler1OutletTemperature},
        {"Precooler1OutletOverheat", &display_a320_state::Precooler1OutletOverheat},
        {"Precooler2InletPressure", &display_a320_state::Precooler2InletPressure},
        {"Precooler2OverPressure", &display_a320_state::Precooler2OverPressure},
        {"Precooler2OutletTemperature", &display_a320_state::Precooler2OutletTemperature},
        {"Precooler2OutletOverheat", &display_a320_state::Precooler2OutletOverheat},
        {"CrossBleedValvePosition", &display_a320_state::CrossBleedValvePosition},
        {"CrossBleedValveTarget", &display_a320_state::CrossBleedValveTarget},
        {"APUBleedValvePosition", &display_a320_state::APUBleedValvePosition},
        {"APUBleedValveTarget", &display_a320_state::APUBleedValveTarget},
        {"Pack1Flow", &display_a320_state::Pack1Flow},
        {"Pack1FlowValvePosition", &display_a320_state::Pack1FlowValvePosition},
        {"Pack1FlowValveTarget", &display_a320_state::Pack1FlowValveTarget},
        {"Pack1BypassValvePosition", &display_a320_state::Pack1BypassValvePosition},
        {"Pack1OutletTemperature", &display_a320_state::Pack1OutletTemperature},
        {"Pack1CompressorOutletTemperature", &display_a320_state::Pack1CompressorOutletTemperature},
        {"Pack2Flow", &display_a320_state::Pack2Flow},
        {"Pack2FlowValvePosition", &display_a320_state::Pack2FlowValvePosition},
        {"Pack2FlowValveTarget", &display_a320_state::Pack2FlowValveTarget},
        {"Pack2BypassValvePosition", &display_a320_state::Pack2BypassValvePosition},
        {"Pack2OutletTemperature", &display_a320_state::Pack2OutletTemperature},
        {"Pack2CompressorOutletTemperature", &display_a320_state::Pack2CompressorOutletTemperature},
        {"RamAirValvePosition", &display_a320_state::RamAirValvePosition},
        {"GroundHighPressureAirConnected", &display_a320_state::GroundHighPressureAirConnected},
    };
    // The values 0.25, 0.5 and so on up to 8.75 are distinct and exact in float32, so EXPECT_EQ
    // holds after the float64 input is read into a float32 member.
    float64 value = 0;
    for (const auto& n : numbers)
        Set(n.name, value += 0.25);
    Paint(kBleed);
    value = 0;
    for (const auto& n : numbers)
        EXPECT_EQ(display.state.*(n.member), float32(value += 0.25)) << n.name;
    // No input feeds these four members, so they keep their zero. That is why later tests write
    // them straight into display.state.
    EXPECT_EQ(display.state.Engine1HighPressureBleedValvePosition, 0);
    EXPECT_EQ(display.state.Engine2HighPressureBleedValvePosition, 0);
    EXPECT_EQ(display.state.Engine1BleedCaution, 0);
    EXPECT_EQ(display.state.Engine2BleedCaution, 0);
}

TEST_F(display_a320_sd_bleed, FixedLabelsOutletsDuctsAndOutlines)
{
    // No input is set, so every label, duct and outline checked here is fixed, and every valve
    // sits at zero.
    const std::vector<display_op> ops = Paint(kBleed);
    ExpectText(TextAt(ops, 16, 624), "BLEED", 37.7f, 0, a320_white);
    const struct
    {
        float32 x, y;
        const char* text;
        int32 alignment;
    } labels[] = {{337, 491.9f, "RAM", 1}, {337, 465.8f, "AIR", 1}, {337, 246.9f, "APU", 1},
                  {137, 148.9f, "IP", 1},  {537, 148.9f, "IP", 1},  {228, 148.9f, "HP", 1},
                  {446, 148.9f, "HP", 1},  {87, 220, "1", 0x11},    {587, 220, "2", 0x11},
                  {54, 490, "C", 1},       {220, 490, "H", 1},      {54, 420, "LO", 1},
                  {620, 420, "HI", 1}};
    // Each label is checked at its point, in white at size 26.1, with the alignment code given in
    // its row.
    for (const auto& l : labels)
        ExpectText(TextAt(ops, l.x, l.y), l.text, 26.1f, l.alignment, a320_white);
    for (float32 x : {194.0f, 445.0f})
    {
        ExpectText(TextAt(ops, x, 299.1f), "PSI", 26.1f, 0, a320_cyan);
        ExpectText(TextAt(ops, x, 278.22f), "\xB0" "C", 26.1f, 0, a320_cyan);
    }
    // Three green arrowheads, one at each of x 177, 337 and 497: 22 wide at y 600, with the tip at
    // y 625.
    for (float32 x : {177.0f, 337.0f, 497.0f})
    {
        const std::vector<display_op> arrow = SdFind(ops, "Polygon", {x - 11, 600, x + 11, 600, x, 625, 2});
        ASSERT_EQ(arrow.size(), 1u) << x;
        SdExpectColour(arrow[0], a320_green);
    }
    // Each row is x0, y0, x1, y1 of a fixed green duct.
    const float32 green_lines[][4] = {
        {137, 600, 537, 600},    {137, 600, 137, 573},    {537, 600, 537, 573},   {337, 537, 337, 518},
        {137, 402, 137, 328},    {537, 402, 537, 328},    {137, 273, 137, 238},   {537, 273, 537, 238},
        {137, 202, 137, 175},    {537, 202, 537, 175},    {200.5f, 187, 228, 187}, {228, 187, 228, 175},
        {473.5f, 187, 446, 187}, {446, 187, 446, 175},    {337, 292, 337, 273}};
    for (const auto& l : green_lines)
        ExpectLine(ops, l[0], l[1], l[2], l[3], a320_green);
    // The two pack outlines, round x 137 and x 537, are built the same way; only the centre
    // shifts.
    for (float32 x : {137.0f, 537.0f})
    {
        ExpectLine(ops, x - 55, 438, x - 55, 561, a320_box_grey);
        ExpectLine(ops, x + 55, 438, x + 55, 561, a320_box_grey);
        ExpectLine(ops, x - 55, 438, x - 37, 438, a320_box_grey);
        ExpectLine(ops, x + 37, 438, x + 55, 438, a320_box_grey);
        // The clip rect is 110 wide, the box's width, and 152.737 tall, the arch band's radius.
        const std::vector<display_op> clip = SdFind(ops, "PushClipRect", {x - 55, 438, 110, 152.737f});
        ASSERT_EQ(clip.size(), 1u);
        const std::vector<display_op> arch = SdFind(ops, "ArcBand", {x, 420, 152.737f, 2, 1.09956f, 2.04204f});
        ASSERT_EQ(arch.size(), 1u);
        SdExpectColour(arch[0], a320_box_grey);
        const std::vector<display_op> box = SdFind(ops, "Rect", {x - 38, 273, 76, 55, 2});
        ASSERT_EQ(box.size(), 1u);
        SdExpectColour(box[0], a320_box_grey);
        for (float32 y : {490.0f, 420.0f})
        {
            // The dial arcs at y 490 and y 420 span 0.471239 to 2.670354, the same ends the pack
            // needles reach in PackNeedlesFollowFlowAndBypass.
            const std::vector<display_op> arc = SdFind(ops, "ArcBand", {x, y, 38, 2, 0.471239f, 2.670354f});
            ASSERT_EQ(arc.size(), 1u);
            SdExpectColour(arc[0], a320_white);
            ExpectLine(ops, x, y + 38, x, y + 46, a320_white);
        }
    }
    // Nothing switched on: no ground air, no anti-ice, no cross-bleed duct.
    EXPECT_FALSE(HasTextAt(ops, 269, 301.9f));
    EXPECT_FALSE(HasTextAt(ops, 37, 368.05f));
    // The left cross-bleed duct needs the valve commanded open, the APU bleed fully open or ground
    // air; CrossBleedDucts covers each.
    EXPECT_TRUE(SdFindLine(ops, 137, 355, 367, 355).empty());
    ExpectBalancedPushes(ops);
}

TEST_F(display_a320_sd_bleed, EveryCommandedValveAmberFromAHundredthApart)
{
    // Each row names a valve's position input, its command input, and the centre where the valve
    // is drawn.
    const struct
    {
        const char* position;
        const char* command;
        float32 x, y;
    } valves[] = {
        {"Engine1BleedValvePosition", "Engine1BleedValveTarget", 137, 220},
        {"Engine2BleedValvePosition", "Engine2BleedValveTarget", 537, 220},
        {"Pack1FlowValvePosition", "Pack1FlowValveTarget", 137, 420},
        {"Pack2FlowValvePosition", "Pack2FlowValveTarget", 537, 420},
        {"APUBleedValvePosition", "APUBleedValveTarget", 337, 310},
        {"CrossBleedValvePosition", "CrossBleedValveTarget", 385, 355},
    };
    // From the cases: green when the position lies within 0.01 of the command (0.995 against 1,
    // 0.005 against 0). Amber at 0.015 apart (0.985) or 0.5 apart, and amber on a NaN position.
    const struct
    {
        float64 position, command;
        const a320_colour& colour;
    } cases[] = {{0.995, 1, a320_green}, {0.985, 1, a320_amber}, {1, 1, a320_green},   {0, 0, a320_green},
                 {0.5, 0, a320_amber},   {0.005, 0, a320_green}, {std::nan(""), 1, a320_amber}};
    for (const auto& v : valves)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(v.position) + " " + std::to_string(c.position) + " " +
                         std::to_string(c.command));
            Set(v.position, c.position);
            Set(v.command, c.command);
            const std::vector<display_op> ops = Paint(kBleed);
            const valve_seen seen = ValveAt(ops, v.x, v.y);
            ASSERT_TRUE(seen.found);
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ(seen.circle.colour[i], c.colour[i]);
                EXPECT_EQ(seen.bar.colour[i], c.colour[i]);
            }
            // Back to zero, so the next case and the next valve start with every valve shut and
            // matching its command.
            Set(v.position, 0);
            Set(v.command, 0);
        }
}

TEST_F(display_a320_sd_bleed, ValvesTurnWithTheirPositions)
{
    // Engine valves stand above 0.001: 0.0011 stands, 0.001 lies flat. A pack valve already stands
    // at 0.001 and lies flat at 0.0009. The APU valve needs more than 0.999.
    const struct
    {
        const char* name;
        float64 value;
        float32 x, y;
        float32 angle;
    } cases[] = {
        // Engine and pack valves stand across the duct once open.
        {"Engine1BleedValvePosition", 0.0011, 137, 220, kQuarter},
        {"Engine1BleedValvePosition", 0.001, 137, 220, 0},
        {"Engine2BleedValvePosition", 1, 537, 220, kQuarter},
        {"Pack1FlowValvePosition", 0.001, 137, 420, kQuarter},
        {"Pack1FlowValvePosition", 0.0009, 137, 420, 0},
        {"Pack2FlowValvePosition", 0.8, 537, 420, kQuarter},
        // The APU bleed valve only when fully open.
        {"APUBleedValvePosition", 0.9995, 337, 310, kQuarter},
        {"APUBleedValvePosition", 0.999, 337, 310, 0},
        // The cross-bleed valve by its command: horizontal when commanded open.
        {"CrossBleedValveTarget", 1, 385, 355, 0},
        {"CrossBleedValveTarget", 0, 385, 355, kQuarter},
        {"CrossBleedValveTarget", 0.5, 385, 355, kQuarter / 2},
        // The ram air inlet by its position.
        {"RamAirValvePosition", 0.5, 337, 555, kQuarter / 2},
        {"RamAirValvePosition", 1, 337, 555, kQuarter},
        {"RamAirValvePosition", std::nan(""), 337, 555, 0},
    };
    // Traced from the cases: the cross-bleed angle is (1 - command) times pi/2, so 0.5 gives pi/4.
    // The ram air angle is its position times pi/2, and a NaN position draws it flat.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        Set(c.name, c.value);
        const std::vector<display_op> ops = Paint(kBleed);
        const valve_seen seen = ValveAt(ops, c.x, c.y);
        ASSERT_TRUE(seen.found);
        EXPECT_NEAR(seen.angle, c.angle, 1e-4f);
        // Reset, so the next case on the same valve starts from zero.
        Set(c.name, 0);
    }
}

TEST_F(display_a320_sd_bleed, CrossBleedDucts)
{
    // From the cases: the left duct (137 to 367 at y 355) shows on an open command, with the APU
    // bleed fully open, or with ground air connected. The right duct (403 to 537) shows only on an
    // open command, even with the valve at 0.3. The APU riser needs the APU bleed above 0.999.
    const struct
    {
        const char* label;
        float64 command, position, apu, ground;
        bool left, right;
    } cases[] = {
        {"shut, APU bleed open", 0, 0, 1, 0, true, false},
        {"shut, ground air", 0, 0, 0, 1, true, false},
        {"shut, nothing", 0, 0, 0, 0, false, false},
        {"shut, APU bleed not fully open", 0, 0, 0.999, 0, false, false},
        {"open", 1, 1, 0, 0, true, true},
        {"opening", 1, 0.3, 0, 0, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Set("CrossBleedValveTarget", c.command);
        Set("CrossBleedValvePosition", c.position);
        Set("APUBleedValvePosition", c.apu);
        // The target follows the position, so the APU valve itself stays green in every case.
        Set("APUBleedValveTarget", c.apu);
        Set("GroundHighPressureAirConnected", c.ground);
        const std::vector<display_op> ops = Paint(kBleed);
        EXPECT_EQ(SdFindLine(ops, 137, 355, 367, 355).size(), c.left ? 1u : 0u);
        EXPECT_EQ(SdFindLine(ops, 403, 355, 537, 355).size(), c.right ? 1u : 0u);
        if (c.left)
            ExpectLine(ops, 137, 355, 367, 355, a320_green);
        EXPECT_EQ(SdFindLine(ops, 337, 328, 337, 355).size(), c.apu > 0.999 ? 1u : 0u);
    }
    // The plain case: green, bar vertical, the left duct alone.
    Set("CrossBleedValveTarget", 0);
    Set("CrossBleedValvePosition", 0);
    Set("APUBleedValvePosition", 1);
    Set("APUBleedValveTarget", 1);
    Set("GroundHighPressureAirConnected", 0);
    const std::vector<display_op> ops = Paint(kBleed);
    // A cross-bleed valve commanded shut stands vertical, as ValvesTurnWithTheirPositions also
    // checks.
    ExpectValve(ops, 385, 355, kQuarter, a320_green);
    ExpectValve(ops, 337, 310, kQuarter, a320_green);
}

TEST_F(display_a320_sd_bleed, PrecoolerReadoutsAndTheirLimits)
{
    // 30 psi in pascals, at 1.4504e-4 psi per pascal: about 206,840 Pa.
    constexpr float64 kThirtyPsi = 30 / 1.4504e-4;
    // Pressure is amber at 27579 Pa (4.00006 psi) and green at 27590 Pa (4.0017 psi); both print
    // "4". Temperature is amber at 423.15 K (150 °C) and at 423.1, green at 423.2. Caution inputs
    // turn a green readout amber at 0.5 but not at 0.49. 0 K prints "-273" in amber.
    const struct
    {
        float64 pressure, pressure_caution;
        const char* psi;
        const a320_colour& pressure_colour;
        float64 temperature, temperature_caution;
        const char* celsius;
        const a320_colour& temperature_colour;
    } cases[] = {
        {kThirtyPsi, 0.49, "30", a320_green, 473.15, 0, "200", a320_green},
        {27579, 0, "4", a320_amber, 423.15, 0, "150", a320_amber},
        {27579.04, 0, "4", a320_amber, 423.2, 0, "150", a320_green},
        {27590, 0, "4", a320_green, 423.1, 0, "150", a320_amber},
        {kThirtyPsi, 0.5, "30", a320_amber, 473.15, 0.5, "200", a320_amber},
        {0, 0, "0", a320_amber, 0, 0, "-273", a320_amber},
    };
    const struct
    {
        char engine;
        float32 x;
    } engines[] = {{'1', 137}, {'2', 537}};
    // Engine 1's inputs stay set while engine 2 runs; engine 2's checks look only at x 537.
    for (const auto& e : engines)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(1, e.engine) + " " + c.psi + " " + c.celsius);
            const std::string n(1, e.engine);
            Set(("Precooler" + n + "InletPressure").c_str(), c.pressure);
            Set(("Precooler" + n + "OverPressure").c_str(), c.pressure_caution);
            Set(("Precooler" + n + "OutletTemperature").c_str(), c.temperature);
            Set(("Precooler" + n + "OutletOverheat").c_str(), c.temperature_caution);
            const std::vector<display_op> ops = Paint(kBleed);
            ExpectText(TextAt(ops, e.x, 299.1f), c.psi, 26.1f, 1, c.pressure_colour);
            ExpectText(TextAt(ops, e.x, 278.22f), c.celsius, 26.1f, 1,
                       c.temperature_colour);
        }
}

TEST_F(display_a320_sd_bleed, PackTemperaturesAmberFromTheirLimits)
{
    // Outlet temperature is amber from 90 °C (363.15 K) up and green at 363.14. Compressor outlet
    // is amber from 230 °C (503.15 K), and green at 503.14 and at 180 °C.
    const struct
    {
        const char* name;
        float64 kelvin;
        float32 x, y;
        const char* text;
        const a320_colour& colour;
    } cases[] = {
        {"Pack1OutletTemperature", 363.15, 137, 535, "90", a320_amber},
        {"Pack1OutletTemperature", 363.14, 137, 535, "90", a320_green},
        {"Pack2OutletTemperature", 373.15, 537, 535, "100", a320_amber},
        {"Pack1CompressorOutletTemperature", 503.15, 137, 465, "230", a320_amber},
        {"Pack2CompressorOutletTemperature", 503.14, 537, 465, "230", a320_green},
        {"Pack2CompressorOutletTemperature", 453.15, 537, 465, "180", a320_green},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.kelvin));
        Set(c.name, c.kelvin);
        const std::vector<display_op> ops = Paint(kBleed);
        ExpectText(TextAt(ops, c.x, c.y), c.text, 26.1f, 1, c.colour);
        // The unit text sits 25 to the right of the number.
        ExpectText(TextAt(ops, c.x + 25, c.y), "\xB0" "C", 26.1f, 0, a320_cyan);
    }
}

TEST_F(display_a320_sd_bleed, PackNeedlesFollowFlowAndBypass)
{
    // A needle's angle is 2.670354 minus its reading times a span: 1.099557 per unit of flow and
    // 2.199115 per unit of bypass. Flow 2 and bypass 1 both reach 0.471239. Example: flow 0.8
    // gives 2.670354 - 0.879646 = 1.790708. Readings past the dial are held at its ends, so a
    // bypass of -1 gives 2.670354, and a NaN or infinite flow draws no needle.
    const struct
    {
        float64 flow, bypass;
        float32 flow_angle, bypass_angle;
    } cases[] = {
        {0.8, 0.5, 2.670354f - 0.8f * 1.099557f, 2.670354f - 0.5f * 2.199115f},
        {0, 0, 2.670354f, 2.670354f},
        {2, 1, 0.471239f, 0.471239f},
        // Held to the dials.
        {3, 1.5, 0.471239f, 0.471239f},
        // A flow with no value has no needle (NaN: none expected).
        {std::nan(""), -1, std::nanf(""), 2.670354f},
        {std::numeric_limits<float64>::infinity(), 0, std::nanf(""), 2.670354f},
    };
    for (const auto& c : cases)
        for (const char* pack : {"1", "2"})
        {
            SCOPED_TRACE(std::string(pack) + " " + std::to_string(c.flow) + " " + std::to_string(c.bypass));
            const float32 x = pack[0] == '1' ? 137 : 537;
            Set((std::string("Pack") + pack + "Flow").c_str(), c.flow);
            Set((std::string("Pack") + pack + "BypassValvePosition").c_str(), c.bypass);
            const std::vector<display_op> ops = Paint(kBleed);
            // The flow needle runs from radius 18 to 46 round the pack valve at y 420; the bypass
            // needle runs round (x, 490).
            const std::vector<display_op> flow = BleedRadial(ops, x, 420, 18, 46);
            ASSERT_EQ(flow.size(), std::isnan(c.flow_angle) ? 0u : 1u);
            if (!flow.empty())
            {
                SdExpectColour(flow[0], a320_green);
                // The angle is measured from the centre to the needle's outer end, so 0 points
                // along +x.
                EXPECT_NEAR(std::atan2(flow[0].values[3] - 420, flow[0].values[2] - x), c.flow_angle, 1e-4f);
            }
            const std::vector<display_op> bypass = BleedRadial(ops, x, 490, 18, 46);
            ASSERT_EQ(bypass.size(), 1u);
            SdExpectColour(bypass[0], a320_green);
            EXPECT_NEAR(std::atan2(bypass[0].values[3] - 490, bypass[0].values[2] - x), c.bypass_angle, 1e-4f);
        }
}

TEST_F(display_a320_sd_bleed, HighPressureValvesFromTheirMembers)
{
    // Fed by no input: closed and green whatever the stored command.
    Set("Engine1HighPressureBleedValveTarget", 1);
    Set("Engine2HighPressureBleedValveTarget", 0);
    std::vector<display_op> ops = Paint(kBleed);
    // The HP valves at x 182.5 and 491.5 stand vertical when closed, the reverse of the engine
    // valves. Their ducts from the engine line (137 to 164.5, the valve's left edge at 182.5 - 18,
    // and 509.5 to 537) are absent.
    ExpectValve(ops, 182.5f, 187, kQuarter, a320_green);
    ExpectValve(ops, 491.5f, 187, kQuarter, a320_green);
    EXPECT_TRUE(SdFindLine(ops, 137, 187, 164.5f, 187).empty());
    EXPECT_TRUE(SdFindLine(ops, 509.5f, 187, 537, 187).empty());

    // Members set directly: open against a closed command is amber, with its duct.
    const struct
    {
        float32 position, command;
        float32 angle;
        const a320_colour& colour;
        bool duct;
    } cases[] = {{0.5f, 0, 0, a320_amber, true},
                 {0.5f, 1, 0, a320_green, true},
                 {0.001f, 0, kQuarter, a320_green, false},
                 {1, 0.0009f, 0, a320_amber, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.command));
        display.state.Engine1HighPressureBleedValvePosition = c.position;
        display.state.Engine2HighPressureBleedValvePosition = c.position;
        Set("Engine1HighPressureBleedValveTarget", c.command);
        Set("Engine2HighPressureBleedValveTarget", c.command);
        ops = Paint(kBleed);
        ExpectValve(ops, 182.5f, 187, c.angle, c.colour);
        ExpectValve(ops, 491.5f, 187, c.angle, c.colour);
        EXPECT_EQ(SdFindLine(ops, 137, 187, 164.5f, 187).size(), c.duct ? 1u : 0u);
        EXPECT_EQ(SdFindLine(ops, 509.5f, 187, 537, 187).size(), c.duct ? 1u : 0u);
    }
}

TEST_F(display_a320_sd_bleed, EngineNumbersAmberOnTheirCautions)
{
    // Cautions apply from 0.5: engine 2 at 0.5 turns its number amber, while engine 1 at 0.49
    // stays white.
    display.state.Engine2BleedCaution = 0.5f;
    display.state.Engine1BleedCaution = 0.49f;
    const std::vector<display_op> ops = Paint(kBleed);
    ExpectText(TextAt(ops, 87, 220), "1", 26.1f, 0x11, a320_white);
    ExpectText(TextAt(ops, 587, 220), "2", 26.1f, 0x11, a320_amber);
}

TEST_F(display_a320_sd_bleed, RamAirValveAmberWhenOpen)
{
    // The ends of a bar at pi/4 sit about 12.73 from the centre on each axis.
    const float32 diagonal = 18 * std::cos(zvmath::kPi32 / 4);
    // 0.0005 gives an angle of 0.0005 times pi/2, still green, with no duct from the valve's edge
    // at 573 to 600. At 0.5 the valve is amber at pi/4, and that duct shows green.
    Set("RamAirValvePosition", 0.0005);
    std::vector<display_op> ops = Paint(kBleed);
    ExpectValve(ops, 337, 555, 0.0005f * kQuarter, a320_green);
    EXPECT_TRUE(SdFindLine(ops, 337, 573, 337, 600).empty());

    Set("RamAirValvePosition", 0.5);
    ops = Paint(kBleed);
    ExpectValve(ops, 337, 555, kQuarter / 2, a320_amber);
    ExpectLine(ops, 337 - diagonal, 555 - diagonal, 337 + diagonal, 555 + diagonal, a320_amber);
    ExpectLine(ops, 337, 573, 337, 600, a320_green);
}

TEST_F(display_a320_sd_bleed, GroundAirAndWingAntiIce)
{
    // Both switches read as on above 0.5. At 0.51, GND is drawn with its green triangle, and both
    // ANTI ICE labels and arrows appear; a valve at its target keeps the arrows green.
    Set("GroundHighPressureAirConnected", 0.51);
    Set("WingAntiIce", 0.51);
    Set("WingAntiIceValvePosition", 1);
    Set("WingAntiIceValveTarget", 1);
    std::vector<display_op> ops = Paint(kBleed);
    ExpectText(TextAt(ops, 269, 301.9f), "GND", 26.1f, 1, a320_white);
    std::vector<display_op> gnd = SdFind(ops, "Polygon", {258, 328, 280, 328, 269, 349, 2});
    ASSERT_EQ(gnd.size(), 1u);
    SdExpectColour(gnd[0], a320_green);
    ExpectText(TextAt(ops, 37, 368.05f), "ANTI", 26.1f, 0x10, a320_white);
    ExpectText(TextAt(ops, 37, 341.95f), "ICE", 26.1f, 0x10, a320_white);
    ExpectText(TextAt(ops, 637, 368.05f), "ANTI", 26.1f, 0x12, a320_white);
    ExpectText(TextAt(ops, 637, 341.95f), "ICE", 26.1f, 0x12, a320_white);
    const float32 arrows[][7] = {{100, 355, 122, 344, 122, 366, 2}, {574, 355, 552, 366, 552, 344, 2}};
    for (const auto& a : arrows)
    {
        const std::vector<display_op> found = SdFind(ops, "Polygon", {a[0], a[1], a[2], a[3], a[4], a[5], a[6]});
        ASSERT_EQ(found.size(), 1u);
        SdExpectColour(found[0], a320_green);
    }

    // A target of 0 against position 1 turns both arrows amber.
    Set("WingAntiIceValveTarget", 0);
    ops = Paint(kBleed);
    for (const auto& a : arrows)
    {
        const std::vector<display_op> found = SdFind(ops, "Polygon", {a[0], a[1], a[2], a[3], a[4], a[5], a[6]});
        ASSERT_EQ(found.size(), 1u);
        SdExpectColour(found[0], a320_amber);
    }

    // Switched off at 0.5 and with the valve closed.
    Set("GroundHighPressureAirConnected", 0.5);
    Set("WingAntiIce", 0.5);
    Set("WingAntiIceValvePosition", 0.001);
    ops = Paint(kBleed);
    EXPECT_FALSE(HasTextAt(ops, 269, 301.9f));
    EXPECT_TRUE(SdFind(ops, "Polygon", {258, 328}).empty());
    EXPECT_FALSE(HasTextAt(ops, 37, 368.05f));
    EXPECT_FALSE(HasTextAt(ops, 637, 341.95f));
    EXPECT_TRUE(SdFind(ops, "Polygon", {100, 355}).empty());
    EXPECT_TRUE(SdFind(ops, "Polygon", {574, 355}).empty());
}

TEST(display_a320_valve_calls, PushTurnBarCirclePopPopInTheColourSetBefore)
{
    // A flat, a vertical and an in-between angle, so both cos and sin shape the bar's ends.
    const float32 angles[] = {0, zvmath::kPi32 / 2, 0.3f};
    for (float32 angle : angles)
    {
        SCOPED_TRACE(angle);
        display_recorder recorder;
        recorder.SetColor(0.85f, 0.55f, 0, 1);
        // DrawValve is called without a display instance, on a bare recorder whose colour was set
        // first.
        display_a320::DrawValve(recorder, 40, 60, 18, 2, angle);
        EXPECT_EQ(recorder.Names(),
                  (std::vector<std::string>{"PushTranslate", "PushRotate", "Line", "Circle", "Pop", "Pop"}));
        ASSERT_EQ(recorder.ops.size(), 6u);
        // Translate and rotate are pushed, yet the bar and circle are recorded in page
        // coordinates: the bar runs from the centre minus 18 times (cos, sin) to the centre plus
        // it, with width 2.
        EXPECT_EQ(recorder.ops[0].values, (std::vector<float32>{40, 60}));
        EXPECT_EQ(recorder.ops[1].values, (std::vector<float32>{angle}));
        const display_op& bar = recorder.ops[2];
        EXPECT_NEAR(bar.values[0], 40 - 18 * std::cos(angle), 1e-4f);
        EXPECT_NEAR(bar.values[1], 60 - 18 * std::sin(angle), 1e-4f);
        EXPECT_NEAR(bar.values[2], 40 + 18 * std::cos(angle), 1e-4f);
        EXPECT_NEAR(bar.values[3], 60 + 18 * std::sin(angle), 1e-4f);
        EXPECT_EQ(bar.values[4], 2);
        EXPECT_EQ(recorder.ops[3].values, (std::vector<float32>{40, 60, 18, 2}));
        // Every op, the pushes and pops included, carries the colour set before the call, and that
        // colour passes the check against a320_amber.
        for (const display_op& op : recorder.ops)
            SdExpectColour(op, a320_amber);
        // The painter stands where it stood.
        EXPECT_TRUE(recorder.offsets.empty());
        EXPECT_EQ(recorder.a, 1);
        EXPECT_EQ(recorder.ox, 0);
    }
}
}  // namespace a320_sd_bleed_test
