// The hydraulic page on the recording painter: its reader, the pressure rule of the three systems,
// the reservoir gauges, the PTU arrows and the pumps.
#include "a320_sd_page_test.h"

#include <limits>

namespace a320_sd_hyd_test
{
using namespace a320_sd_page_test;
// Passed to every Paint call in this file to select the page under test.
constexpr int32 kHyd = 8;

// An empty fixture; the tests use sd_page's helpers as they stand.
class display_a320_sd_hyd : public sd_page
{
};

TEST_F(display_a320_sd_hyd, ReaderFillsItsMembers)
{
    // Numeric inputs, checked through pointers to float32 members. The fire valves are stored as
    // numbers here; how the painter reads them is covered in
    // FireValvesOverheatRatAndYellowElectricPump.
    const struct
    {
        const char* name;
        float32 display_a320_state::*member;
    } numbers[] = {
        {"GreenHydraulicsPressure", &display_a320_state::GreenHydraulicsPressure},
        {"GreenHydraulicsFireValve", &display_a320_state::GreenHydraulicsFireValve},
        {"GreenHydraulicsReservoirQuantity", &display_a320_state::GreenHydraulicsReservoirQuantity},
        {"BlueHydraulicsPressure", &display_a320_state::BlueHydraulicsPressure},
        {"BlueHydraulicsReservoirQuantity", &display_a320_state::BlueHydraulicsReservoirQuantity},
        {"YellowHydraulicsPressure", &display_a320_state::YellowHydraulicsPressure},
        {"YellowHydraulicsFireValve", &display_a320_state::YellowHydraulicsFireValve},
        {"YellowHydraulicsReservoirQuantity", &display_a320_state::YellowHydraulicsReservoirQuantity},
        {"PTUDirection", &display_a320_state::PTUDirection},
    };
    const struct
    {
        const char* name;
        bool display_a320_state::*member;
    } flags[] = {
        {"GreenHydraulicsAvailable", &display_a320_state::GreenHydraulicsAvailable},
        {"GreenHydraulicsReservoirOverheat", &display_a320_state::GreenHydraulicsReservoirOverheat},
        {"GreenHydraulicsReservoirLowAirPressure", &display_a320_state::GreenHydraulicsReservoirLowAirPressure},
        {"GreenHydraulicsPumpAvailable", &display_a320_state::GreenHydraulicsPumpAvailable},
        {"GreenHydraulicsPumpOverheat", &display_a320_state::GreenHydraulicsPumpOverheat},
        {"GreenHydraulicsPumpPressureLow", &display_a320_state::GreenHydraulicsPumpPressureLow},
        {"BlueHydraulicsAvailable", &display_a320_state::BlueHydraulicsAvailable},
        {"BlueHydraulicsReservoirOverheat", &display_a320_state::BlueHydraulicsReservoirOverheat},
        {"BlueHydraulicsReservoirLowAirPressure", &display_a320_state::BlueHydraulicsReservoirLowAirPressure},
        {"BlueHydraulicsPumpAvailable", &display_a320_state::BlueHydraulicsPumpAvailable},
        {"BlueHydraulicsPumpOverheat", &display_a320_state::BlueHydraulicsPumpOverheat},
        {"BlueHydraulicsPumpPressureLow", &display_a320_state::BlueHydraulicsPumpPressureLow},
        {"YellowHydraulicsAvailable", &display_a320_state::YellowHydraulicsAvailable},
        {"YellowHydraulicsReservoirOverheat", &display_a320_state::YellowHydraulicsReservoirOverheat},
        {"YellowHydraulicsReservoirLowAirPressure", &display_a320_state::YellowHydraulicsReservoirLowAirPressure},
        {"YellowHydraulicsElectricPump", &display_a320_state::YellowHydraulicsElectricPump},
        {"YellowHydraulicsElectricPumpOverheat", &display_a320_state::YellowHydraulicsElectricPumpOverheat},
        {"YellowHydraulicsPumpAvailable", &display_a320_state::YellowHydraulicsPumpAvailable},
        {"YellowHydraulicsPumpOverheat", &display_a320_state::YellowHydraulicsPumpOverheat},
        {"YellowHydraulicsPumpPressureLow", &display_a320_state::YellowHydraulicsPumpPressureLow},
        {"RamAirTurbine", &display_a320_state::RamAirTurbine},
        {"PTUAvailable", &display_a320_state::PTUAvailable},
    };
    // Steps of 0.25 give each member a distinct value that is exact in float32.
    float64 value = 1;
    for (const auto& n : numbers)
        Set(n.name, value += 0.25);
    for (const auto& f : flags)
        Set(f.name, 0.6);
    Paint(kHyd);
    value = 1;
    for (const auto& n : numbers)
        EXPECT_EQ(display.state.*(n.member), float32(value += 0.25)) << n.name;
    for (const auto& f : flags)
        EXPECT_TRUE(display.state.*(f.member)) << f.name;
    // Fed 0.5, the same flags must read false. Together with 0.6 above, this places the boolean
    // cut between 0.5 and 0.6, with 0.5 itself false.
    for (const auto& f : flags)
        Set(f.name, 0.5);
    Paint(kHyd);
    for (const auto& f : flags)
        EXPECT_FALSE(display.state.*(f.member)) << f.name;
}

TEST_F(display_a320_sd_hyd, NameTriangleAndNumberTurnAmberAtOrBelow1450Psi)
{
    // Each row gives the input in pascals, the whole-psi figure shown and whether the system
    // counts as pressurised. 9997242 and 9997243 differ by one pascal and both show 1450, yet only
    // the higher is pressurised, so the colour follows the raw pressure, not the rounded figure.
    const struct
    {
        float64 pascals;
        const char* psi;
        bool pressurised;
    } cases[] = {{9997242, "1450", false}, {9997243, "1450", true}, {20684271, "3000", true}, {8997729, "1305", false},
                 {0, "0", false}};
    // Each system's input, the x of its column and its name.
    const struct
    {
        const char* input;
        float32 x;
        const char* name;
    } systems[] = {{"GreenHydraulicsPressure", 120, "GREEN"},
                   {"BlueHydraulicsPressure", 337, "BLUE"},
                   {"YellowHydraulicsPressure", 554, "YELLOW"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pascals);
        for (const auto& s : systems)
            Set(s.input, c.pascals);
        const std::vector<display_op> ops = Paint(kHyd);
        for (const auto& s : systems)
        {
            SCOPED_TRACE(s.name);
            // When pressurised, the name is white and the number green; otherwise both are amber.
            ExpectText(TextAt(ops, s.x, 539), s.name, 29, 0x11, c.pressurised ? a320_white : a320_amber);
            ExpectText(TextAt(ops, s.x, 511), c.psi, 29, 0x11, c.pressurised ? a320_green : a320_amber);
            // The triangle's apex is at y 574.75+25 above a base 21 wide, with a stem from the
            // base down to 560.75. The polygon's last value must be 2.
            const std::vector<display_op> triangle =
                SdFind(ops, "Polygon", {s.x, 574.75f + 25, s.x - 10.5f, 574.75f, s.x + 10.5f, 574.75f});
            ASSERT_EQ(triangle.size(), 1u);
            EXPECT_EQ(triangle[0].values.back(), 2);
            SdExpectColour(triangle[0], c.pressurised ? a320_green : a320_amber);
            ExpectLine(ops, s.x, 574.75f, s.x, 560.75f, c.pressurised ? a320_green : a320_amber);
        }
        // The two PSI units sit at 228.5 and 445.5, the midpoints between columns 120/337 and
        // 337/554, and stay cyan whatever the pressure.
        ExpectText(TextAt(ops, 228.5f, 511), "PSI", 26.1f, 0x11, a320_cyan);
        ExpectText(TextAt(ops, 445.5f, 511), "PSI", 26.1f, 0x11, a320_cyan);
    }
}

TEST_F(display_a320_sd_hyd, ReservoirPointerStandsAtItsLevelAndTurnsAmberAtTheLimit)
{
    // The level is the quantity times a per-gauge scale: 8068.966 for GREEN (0.012 gives 96.83),
    // 18000 for BLUE (0.003 gives 54) and 9360 for YELLOW (0.0035 gives 32.76), held to 117 at
    // most. Per the rows, the pointer goes amber at 0.0035 but not 0.0036 for GREEN, and at 0.0024
    // but not 0.003 for BLUE.
    const struct
    {
        const char* input;
        float32 x;
        float64 quantity;
        float32 level;  // gauge units above the base
        bool low;
    } cases[] = {
        {"GreenHydraulicsReservoirQuantity", 120, 0.012, 96.82759f, false},
        {"GreenHydraulicsReservoirQuantity", 120, 0.0035, 28.24138f, true},
        {"GreenHydraulicsReservoirQuantity", 120, 0.0036, 29.04828f, false},
        {"BlueHydraulicsReservoirQuantity", 337, 0.0024, 43.2f, true},
        {"BlueHydraulicsReservoirQuantity", 337, 0.003, 54, false},
        {"YellowHydraulicsReservoirQuantity", 554, 0.0035, 32.76f, true},
        // Held to the gauge: a full scale at most.
        {"YellowHydraulicsReservoirQuantity", 554, 1, 117, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.input) + " " + std::to_string(c.quantity));
        Set(c.input, c.quantity);
        const std::vector<display_op> ops = Paint(kHyd);
        const float32(&colour)[4] = c.low ? a320_amber : a320_green;
        // The pointer is a base tick at y 110 plus an arrowhead whose tip touches the gauge line
        // at x. Its arms reach back 14 and out 9.5 above and below the level.
        ExpectLine(ops, c.x - 14, 110, c.x, 110, colour);
        ExpectLine(ops, c.x - 14, 110 + c.level - 9.5f, c.x, 110 + c.level, colour);
        ExpectLine(ops, c.x - 14, 110 + c.level + 9.5f, c.x, 110 + c.level, colour);
    }
    // A quantity with no value has no pointer: no line ends at the gauge's edge but the scale's.
    for (const float64 missing : {std::nan(""), std::numeric_limits<float64>::infinity()})
    {
        // NaN and infinity are both treated as having no value; infinity is not held to the full
        // scale. The base tick also starts at x 540, so the check means no part of the pointer is
        // drawn.
        Set("YellowHydraulicsReservoirQuantity", missing);
        for (const display_op& op : Paint(kHyd))
            EXPECT_FALSE(op.name == "Line" && op.values[0] == 554 - 14) << missing;
    }
    // The fixed parts of the GREEN gauge: its green band, white scale and amber low part.
    const std::vector<display_op> ops = Paint(kHyd);
    // The green band runs from 0.012 on the GREEN scale (96.83) to the top at 117, that is, y 227.
    const std::vector<display_op> band = SdFind(ops, "Rect", {120, 110 + 96.82758f, 5, 20.17241f, 2});
    ASSERT_EQ(band.size(), 1u);
    SdExpectColour(band[0], a320_green);
    // The white scale line runs from the low limit, 0.0035 on the GREEN scale (28.24), up to 227.
    // The amber rectangle fills from the base up to that same limit.
    ExpectLine(ops, 120, 110 + 0.0035f * 8068.966f, 120, 227, a320_white);
    const std::vector<display_op> low = SdFind(ops, "Rect", {120, 110, 5, 0.0035f * 8068.966f, 2});
    ASSERT_EQ(low.size(), 1u);
    SdExpectColour(low[0], a320_amber);
}

TEST_F(display_a320_sd_hyd, PtuArrowsFollowItsDirection)
{
    enum class shown
    {
        outlines,
        towards_green,
        towards_yellow
    };
    // Per the rows, a direction must exceed 0.01 in size to show arrows: positive points them
    // towards GREEN, negative towards YELLOW. 0, ±0.01 and NaN show outlines only.
    const struct
    {
        float64 direction;
        shown expected;
    } cases[] = {{0.01, shown::outlines},        {-0.01, shown::outlines},        {0, shown::outlines},
                 {0.011, shown::towards_green},  {-0.011, shown::towards_yellow}, {0.02, shown::towards_green},
                 {std::nan(""), shown::outlines}};
    // Every row runs in both availability states. Availability changes only the colour (green or
    // amber) and the PTU label, not which arrows show.
    for (bool available : {true, false})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.direction) + (available ? " available" : " unavailable"));
            Set("PTUAvailable", available ? 1 : 0);
            Set("PTUDirection", c.direction);
            const std::vector<display_op> ops = Paint(kHyd);
            const float32(&colour)[4] = available ? a320_green : a320_amber;
            ExpectText(TextAt(ops, 445.5f, 454), "PTU", 26.1f, 0x11, available ? a320_white : a320_amber);
            // The half-ring of radius 20 around 337,454 spans pi to two pi, with a line on each
            // side of it in the same colour.
            const std::vector<display_op> arc = SdFind(ops, "ArcBand", {337, 454, 20, 2});
            ASSERT_EQ(arc.size(), 1u);
            EXPECT_FLOAT_EQ(arc[0].values[4], zvmath::kPi32);
            EXPECT_FLOAT_EQ(arc[0].values[5], zvmath::kTwoPi32);
            SdExpectColour(arc[0], colour);
            ExpectLine(ops, 240, 454, 317, 454, colour);
            ExpectLine(ops, 357, 454, 382.5f, 454, colour);

            // Each arrow: its apex, then the two corners of its back.
            const float32 places[] = {217, 382.5f, 485.5f};
            // With no direction, the three arrows are outlines only: the first two face left and
            // the third faces right. No line joins GREEN's column at 120, and none runs from 508.5
            // to YELLOW's column at 554.
            if (c.expected == shown::outlines)
            {
                EXPECT_TRUE(SdFind(ops, "FillTriangle", {}).empty());
                const bool left[] = {true, true, false};
                for (int i = 0; i < 3; ++i)
                {
                    const float32 tip = left[i] ? places[i] : places[i] + 23;
                    const float32 back = left[i] ? places[i] + 23 : places[i];
                    const std::vector<display_op> outline =
                        SdFind(ops, "Polygon", {tip, 454, back, 441.5f, back, 466.5f, 2});
                    ASSERT_EQ(outline.size(), 1u) << i;
                    SdExpectColour(outline[0], colour);
                }
                EXPECT_TRUE(SdFindLine(ops, 120, 454, 217, 454).empty());
                EXPECT_TRUE(SdFindLine(ops, 120, 454, 240, 454).empty());
                EXPECT_TRUE(SdFindLine(ops, 508.5f, 454, 554, 454).empty());
                continue;
            }
            // Towards GREEN, each tip sits at its place and the back 23 to the right; towards
            // YELLOW, the two swap.
            const bool left = c.expected == shown::towards_green;
            for (float32 place : places)
            {
                const float32 tip = left ? place : place + 23;
                const float32 back = left ? place + 23 : place;
                const std::vector<display_op> arrow = SdFind(ops, "FillTriangle", {tip, 454, back, 441.5f, back, 466.5f});
                ASSERT_EQ(arrow.size(), 1u) << place;
                SdExpectColour(arrow[0], colour);
            }
            EXPECT_TRUE(SdFind(ops, "Polygon", {217, 454, 240, 441.5f}).empty());
            // The line from GREEN at 120 reaches the first arrow's tip: 217 when it points left,
            // 240 when it points right.
            ExpectLine(ops, 120, 454, left ? 217 : 240, 454, colour);
            ExpectLine(ops, 508.5f, 454, 554, 454, colour);
        }
}

TEST_F(display_a320_sd_hyd, PumpsShowLowPressureRunningOrOff)
{
    enum class symbol
    {
        lo,
        running,
        off
    };
    // Per the rows, low pressure shows LO whether the pump runs or not. Otherwise a running pump
    // shows the green bar and a stopped one the amber cross-bar.
    const struct
    {
        bool running, low;
        symbol expected;
    } cases[] = {{true, true, symbol::lo}, {false, true, symbol::lo}, {true, false, symbol::running},
                 {false, false, symbol::off}};
    // Each box is centred on its system's column: 97+23 = 120 for GREEN, 531+23 = 554 for YELLOW
    // and 314+23 = 337 for BLUE. BLUE's box sits lower, at 279.
    const struct
    {
        const char* running;
        const char* low;
        float32 x, y;  // lower-left corner of the 46 x 39 box
        float32 label_x, label_y;
        const char* label;
        int32 alignment;
    } pumps[] = {
        {"GreenHydraulicsPumpAvailable", "GreenHydraulicsPumpPressureLow", 97, 318, 163, 318, "1", 0},
        {"YellowHydraulicsPumpAvailable", "YellowHydraulicsPumpPressureLow", 531, 318, 511, 318, "2", 2},
        {"BlueHydraulicsPumpAvailable", "BlueHydraulicsPumpPressureLow", 314, 279, 380, 318, "ELEC", 0},
    };
    for (const auto& c : cases)
        for (const auto& p : pumps)
        {
            SCOPED_TRACE(std::string(p.label) + (c.running ? " running" : " off") + (c.low ? " low" : ""));
            // Both of this pump's inputs are written on every iteration, so nothing from the
            // previous row carries over for it.
            Set(p.running, c.running ? 1 : 0);
            Set(p.low, c.low ? 1 : 0);
            const std::vector<display_op> ops = Paint(kHyd);
            const float32 xc = p.x + 23, yc = p.y + 19.5f;
            const std::vector<display_op> box = SdFind(ops, "Rect", {p.x, p.y, 46, 39, 2});
            ASSERT_EQ(box.size(), 1u);
            switch (c.expected)
            {
            case symbol::lo:
                ExpectText(TextAt(ops, xc, yc), "LO", 26.1f, 0x11, a320_amber);
                SdExpectColour(box[0], a320_amber);
                EXPECT_TRUE(SdFindLine(ops, xc, p.y, xc, p.y + 39).empty());
                break;
            case symbol::running:
                ExpectLine(ops, xc, p.y, xc, p.y + 39, a320_green);
                SdExpectColour(box[0], a320_green);
                EXPECT_FALSE(HasTextAt(ops, xc, yc));
                break;
            case symbol::off:
                ExpectLine(ops, p.x, yc, p.x + 46, yc, a320_amber);
                SdExpectColour(box[0], a320_amber);
                break;
            }
            // The label follows the running input alone: white when running, amber when not, even
            // while LO is shown.
            ExpectText(TextAt(ops, p.label_x, p.label_y), p.label, 29, p.alignment,
                       c.running ? a320_white : a320_amber);
        }
}

TEST_F(display_a320_sd_hyd, FireValvesOverheatRatAndYellowElectricPump)
{
    for (bool on : {true, false})
    {
        SCOPED_TRACE(on);
        // The fire valves read open at 1 and 0.6 and shut at 0.5 and 0, so a fractional value
        // counts as open only above one half.
        Set("GreenHydraulicsFireValve", on ? 1 : 0.5);
        Set("YellowHydraulicsFireValve", on ? 0.6 : 0);
        Set("BlueHydraulicsPumpOverheat", on ? 1 : 0);
        Set("YellowHydraulicsElectricPumpOverheat", on ? 1 : 0);
        Set("YellowHydraulicsElectricPump", on ? 1 : 0);
        Set("RamAirTurbine", on ? 1 : 0);
        const std::vector<display_op> ops = Paint(kHyd);
        for (float32 x : {120.0f, 554.0f})
        {
            // An open fire valve is a green circle of radius 20 with a vertical bar in line with
            // its column; a shut one is amber with a horizontal bar.
            const std::vector<display_op> circle = SdFind(ops, "Circle", {x, 278, 20, 2});
            ASSERT_EQ(circle.size(), 1u);
            SdExpectColour(circle[0], on ? a320_green : a320_amber);
            if (on)
                ExpectLine(ops, x, 258, x, 298, a320_green);
            else
                ExpectLine(ops, x - 20, 278, x + 20, 278, a320_amber);
        }
        // Each OVHT note is drawn only while its overheat input is on; the ELEC and RAT labels
        // stay white either way.
        EXPECT_EQ(HasTextAt(ops, 380, 289), on);
        EXPECT_EQ(HasTextAt(ops, 612.5f, 431.15f), on);
        if (on)
        {
            ExpectText(TextAt(ops, 380, 289), "OVHT", 29, 0, a320_amber);
            ExpectText(TextAt(ops, 612.5f, 431.15f), "OVHT", 26.1f, 0x10, a320_amber);
        }
        ExpectText(TextAt(ops, 612.5f, 392), "ELEC", 26.1f, 0x10, a320_white);
        ExpectText(TextAt(ops, 278.5f, 392), "RAT", 26.1f, 0x12, a320_white);

        // The yellow electric pump's arrow points left into the line, the RAT's right.
        const char* kind = on ? "FillTriangle" : "Polygon";
        // When on, each arrow is filled green and joined to its line (554 to 578 for ELEC, 290 to
        // BLUE's 337 for RAT). When off, it is a white outline with no joining line.
        const std::vector<display_op> elec = SdFind(ops, kind, {578, 392, 601, 379.5f, 601, 404.5f});
        ASSERT_EQ(elec.size(), 1u);
        SdExpectColour(elec[0], on ? a320_green : a320_white);
        const std::vector<display_op> rat = SdFind(ops, kind, {313, 392, 290, 379.5f, 290, 404.5f});
        ASSERT_EQ(rat.size(), 1u);
        SdExpectColour(rat[0], on ? a320_green : a320_white);
        EXPECT_EQ(SdFindLine(ops, 554, 392, 578, 392).size(), on ? 1u : 0u);
        EXPECT_EQ(SdFindLine(ops, 290, 392, 337, 392).size(), on ? 1u : 0u);
    }
}

TEST_F(display_a320_sd_hyd, TitleAndSupplyLines)
{
    const std::vector<display_op> ops = Paint(kHyd);
    ExpectText(TextAt(ops, 337, 624), "HYD", 37.7f, 1, a320_white);
    // Green supply segments in each column run from the gauge top at 227 to the fire valve (258),
    // from the valve (298) to the pump box (318), and from the box top (357) down to 482. BLUE's
    // column runs from 227 to its box at 279, and from the box top at 318 down to 482.
    const float32 lines[][4] = {{120, 227, 120, 258}, {554, 227, 554, 258}, {120, 298, 120, 318},
                                {554, 298, 554, 318}, {337, 227, 337, 279}, {120, 357, 120, 482},
                                {337, 318, 337, 482}, {554, 357, 554, 482}};
    for (const auto& l : lines)
        ExpectLine(ops, l[0], l[1], l[2], l[3], a320_green);
    ExpectBalancedPushes(ops);
}
}  // namespace a320_sd_hyd_test
