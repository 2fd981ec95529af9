// The fuel page on the recording painter: its reader, the fuel on board and its caution, the
// valves' colours and bars, the six pumps, the transfer valves and the tank figures.
#include "a320_sd_page_test.h"

namespace a320_sd_fuel_test
{
using namespace a320_sd_page_test;
// Passed to every Paint call in this file to select the page under test.
constexpr int32 kFuel = 9;

// Adds only Normal() to sd_page. Inputs written with Set stay in place from one row of a test to
// the next, so each loop below rewrites every input that its expectations depend on.
class display_a320_sd_fuel : public sd_page
{
protected:
    // Every pump running, every valve open as commanded: nothing in caution.
    void Normal()
    {
        // Setting each pump to 1 keeps both centre pumps running, which per the caution rows below
        // is enough on its own to keep the FOB figure white.
        for (const char* pump : {"LeftFuelTankPump1", "LeftFuelTankPump2", "RightFuelTankPump1", "RightFuelTankPump2",
                                 "CenterFuelTankPump1", "CenterFuelTankPump2"})
            Set(pump, 1);
        // Position and Target both at 1 make each valve agree with its command. Per the valve
        // rows, a gap of 0.015 turns a valve amber while a gap of 0.005 does not.
        for (const char* valve : {"Engine1LPValve", "Engine2LPValve", "APULPValve", "CrossFeedValve"})
        {
            Set((std::string(valve) + "Position").c_str(), 1);
            Set((std::string(valve) + "Target").c_str(), 1);
        }
    }
};

TEST_F(display_a320_sd_fuel, ReaderFillsItsMembers)
{
    // Pairs each input name with the float32 member the reader must store it in. The
    // pointer-to-member lets one loop write and check them all.
    const struct
    {
        const char* name;
        float32 display_a320_state::*member;
    } numbers[] = {
        {"FuelQuantityLeftInnerTank", &display_a320_state::FuelQuantityLeftInnerTank},
        {"FuelQuantityLeftOuterTank", &display_a320_state::FuelQuantityLeftOuterTank},
        {"FuelQuantityCenterTank", &display_a320_state::FuelQuantityCenterTank},
        {"FuelQuantityRightInnerTank", &display_a320_state::FuelQuantityRightInnerTank},
        {"FuelQuantityRightOuterTank", &display_a320_state::FuelQuantityRightOuterTank},
        {"FuelTemperatureLeftInnerTank", &display_a320_state::FuelTemperatureLeftInnerTank},
        {"FuelTemperatureLeftOuterTank", &display_a320_state::FuelTemperatureLeftOuterTank},
        {"FuelTemperatureRightInnerTank", &display_a320_state::FuelTemperatureRightInnerTank},
        {"FuelTemperatureRightOuterTank", &display_a320_state::FuelTemperatureRightOuterTank},
        {"LeftEngineFuelUsed", &display_a320_state::LeftEngineFuelUsed},
        {"RightEngineFuelUsed", &display_a320_state::RightEngineFuelUsed},
        {"Engine1LPValveTarget", &display_a320_state::Engine1LPValveTarget},
        {"Engine2LPValveTarget", &display_a320_state::Engine2LPValveTarget},
        {"APULPValveTarget", &display_a320_state::APULPValveTarget},
        {"Engine1LPValvePosition", &display_a320_state::Engine1LPValvePosition},
        {"Engine2LPValvePosition", &display_a320_state::Engine2LPValvePosition},
        {"APULPValvePosition", &display_a320_state::APULPValvePosition},
        {"CrossFeedValveTarget", &display_a320_state::CrossFeedValveTarget},
        {"CrossFeedValvePosition", &display_a320_state::CrossFeedValvePosition},
        {"LeftTransferValveTarget", &display_a320_state::LeftTransferValveTarget},
        {"LeftTransferValvePosition", &display_a320_state::LeftTransferValvePosition},
        {"RightTransferValveTarget", &display_a320_state::RightTransferValveTarget},
        {"RightTransferValvePosition", &display_a320_state::RightTransferValvePosition},
    };
    // The boolean inputs. Each is fed 0.6 and must read back true, so a fractional value above one
    // half counts as set.
    const struct
    {
        const char* name;
        bool display_a320_state::*member;
    } flags[] = {
        {"FuelLevelLowLeftInnerTank", &display_a320_state::FuelLevelLowLeftInnerTank},
        {"FuelLevelLowRightInnerTank", &display_a320_state::FuelLevelLowRightInnerTank},
        {"LeftFuelTankPump1", &display_a320_state::LeftFuelTankPump1},
        {"LeftFuelTankPump1LowPressure", &display_a320_state::LeftFuelTankPump1LowPressure},
        {"LeftFuelTankPump1ShutOffRequired", &display_a320_state::LeftFuelTankPump1ShutOffRequired},
        {"LeftFuelTankPump2", &display_a320_state::LeftFuelTankPump2},
        {"LeftFuelTankPump2LowPressure", &display_a320_state::LeftFuelTankPump2LowPressure},
        {"LeftFuelTankPump2ShutOffRequired", &display_a320_state::LeftFuelTankPump2ShutOffRequired},
        {"RightFuelTankPump1", &display_a320_state::RightFuelTankPump1},
        {"RightFuelTankPump1LowPressure", &display_a320_state::RightFuelTankPump1LowPressure},
        {"RightFuelTankPump1ShutOffRequired", &display_a320_state::RightFuelTankPump1ShutOffRequired},
        {"RightFuelTankPump2", &display_a320_state::RightFuelTankPump2},
        {"RightFuelTankPump2LowPressure", &display_a320_state::RightFuelTankPump2LowPressure},
        {"RightFuelTankPump2ShutOffRequired", &display_a320_state::RightFuelTankPump2ShutOffRequired},
        {"CenterFuelTankPump1", &display_a320_state::CenterFuelTankPump1},
        {"CenterFuelTankPump1LowPressure", &display_a320_state::CenterFuelTankPump1LowPressure},
        {"CenterFuelTankPump1ShutOffRequired", &display_a320_state::CenterFuelTankPump1ShutOffRequired},
        {"CenterFuelTankPump2", &display_a320_state::CenterFuelTankPump2},
        {"CenterFuelTankPump2LowPressure", &display_a320_state::CenterFuelTankPump2LowPressure},
        {"CenterFuelTankPump2ShutOffRequired", &display_a320_state::CenterFuelTankPump2ShutOffRequired},
        {"APUMaster", &display_a320_state::APUMaster},
    };
    // Each number gets its own value (1.5, 2.0, 2.5 and so on), so a reader that swapped two
    // members would fail. Halves are exact in both float64 and float32, so the equality survives
    // the narrowing.
    float64 value = 1;
    for (const auto& n : numbers)
        Set(n.name, value += 0.5);
    for (const auto& f : flags)
        Set(f.name, 0.6);
    // The reader runs as part of painting; the returned ops are not needed here.
    Paint(kFuel);
    value = 1;
    // Restarting at 1 replays the same sequence of values in the same order as the writes above.
    for (const auto& n : numbers)
        EXPECT_EQ(display.state.*(n.member), float32(value += 0.5)) << n.name;
    for (const auto& f : flags)
        EXPECT_TRUE(display.state.*(f.member)) << f.name;
}

TEST_F(display_a320_sd_fuel, FuelOnBoardInWholeTensAndItsCaution)
{
    Normal();
    Set("FuelQuantityLeftOuterTank", 690.1);
    Set("FuelQuantityLeftInnerTank", 5000.2);
    Set("FuelQuantityCenterTank", 965.1);
    Set("FuelQuantityRightInnerTank", 5000.1);
    Set("FuelQuantityRightOuterTank", 690.1);
    // The five tanks add up to 12345.6, yet the figure reads 12340. It drops to the ten below
    // rather than rounding to the nearest ten, which would be 12350.
    const std::vector<display_op> ops = Paint(kFuel);
    ExpectText(TextAt(ops, 337, 550.5f), "12340", 29, 0x11, a320_white);
    ExpectText(TextAt(ops, 337, 581.5f), "FOB", 29, 1, a320_white);
    // The centre tank's 965.1 shows as a whole 965, not in tens.
    ExpectText(TextAt(ops, 337, 159.5f), "965", 29, 0x11, a320_green);

    // Each row gives the centre pumps, their shut-off requests, both inner tanks' low flags, the
    // transfer valve positions and whether the FOB turns amber. Per the rows, it is amber when
    // neither centre pump runs and neither needs shutting off. It is also amber when both inner
    // tanks are low and neither transfer valve has reached 0.1. One running pump, one shut-off
    // request, one tank not low or one valve at 0.1 keeps it white.
    const struct
    {
        bool centre1, centre2, shut_off1, shut_off2;
        bool low_left, low_right;
        float64 left_transfer, right_transfer;
        bool amber;
    } cases[] = {
        {false, false, false, false, false, false, 0, 0, true},
        {true, false, false, false, false, false, 0, 0, false},
        {false, true, false, false, false, false, 0, 0, false},
        {false, false, true, false, false, false, 0, 0, false},
        {false, false, false, true, false, false, 0, 0, false},
        {true, true, false, false, true, true, 0.05, 0.09, true},
        {true, true, false, false, true, true, 0.1, 0.05, false},
        {true, true, false, false, true, false, 0, 0, false},
        {true, true, false, false, false, true, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        // &c - cases is the row's index, shown in any failure message.
        SCOPED_TRACE(&c - cases);
        Set("CenterFuelTankPump1", c.centre1);
        Set("CenterFuelTankPump2", c.centre2);
        Set("CenterFuelTankPump1ShutOffRequired", c.shut_off1);
        Set("CenterFuelTankPump2ShutOffRequired", c.shut_off2);
        Set("FuelLevelLowLeftInnerTank", c.low_left);
        Set("FuelLevelLowRightInnerTank", c.low_right);
        Set("LeftTransferValvePosition", c.left_transfer);
        Set("RightTransferValvePosition", c.right_transfer);
        const std::vector<display_op> page = Paint(kFuel);
        // Binds to one of the two colour arrays without copying. Both arrays have the same type,
        // so the conditional yields an lvalue.
        const float32(&colour)[4] = c.amber ? a320_amber : a320_white;
        ExpectText(TextAt(page, 337, 581.5f), "FOB", 29, 1, colour);
        ExpectText(TextAt(page, 337, 550.5f), "12340", 29, 0x11, colour);
        // The FOB frame is two rectangles, the inner one inset by 6 on each side (272+6 = 278,
        // 130-12 = 118). Each must be drawn exactly once and carry the caution colour.
        for (const auto& r : {SdFind(page, "Rect", {272, 522, 130, 57, 1.5f}), SdFind(page, "Rect", {278, 528, 118, 45, 1.5f})})
        {
            ASSERT_EQ(r.size(), 1u);
            SdExpectColour(r[0], colour);
        }
    }
}

TEST_F(display_a320_sd_fuel, ValvesByPositionAndCommand)
{
    // Which of the valve's two bars the row expects to see; the other must be absent.
    enum class bar
    {
        open,
        closed
    };
    // Each valve's circle centre and the end points of its open and closed bars. The bars span the
    // circle's diameter, e.g. 136±23 gives 113 and 159. The cross-feed valve's open bar is
    // horizontal, while the others' open bars are vertical.
    const struct
    {
        const char* valve;
        float32 x, y;
        float32 open[4];
        float32 closed[4];
    } valves[] = {
        {"Engine1LPValve", 136, 538, {136, 515, 136, 561}, {113, 538, 159, 538}},
        {"Engine2LPValve", 540, 538, {540, 515, 540, 561}, {517, 538, 563, 538}},
        {"CrossFeedValve", 337, 414, {314, 414, 360, 414}, {337, 391, 337, 437}},
        {"APULPValve", 217, 461, {217, 438, 217, 484}, {194, 461, 240, 461}},
    };
    // Rows refer to valves by index into the table above. Per the rows, the circle and bar turn
    // amber when position and command differ by 0.015 but not by 0.005. An open bar shows for
    // positions of 0.5 and 1, a closed one for 0 and 0.01. With APUMaster on, the APU valve is
    // amber when closed and green when open.
    const struct
    {
        int valve;
        float64 position, command;
        bool master;
        bool amber;
        bar shown;
    } cases[] = {
        {0, 1, 1, false, false, bar::open},        {0, 0.5, 1, false, true, bar::open},
        {0, 0, 0, false, true, bar::closed},       {1, 0.5, 0.505, false, false, bar::open},
        {1, 0.5, 0.515, false, true, bar::open},   {1, 0.01, 0.01, false, false, bar::closed},
        {2, 0, 0, false, false, bar::closed},      {2, 1, 1, false, false, bar::open},
        {2, 0.5, 0.505, false, false, bar::open},  {2, 0.5, 0.485, false, true, bar::open},
        {2, 0, 1, false, true, bar::closed},       {3, 0, 0, false, false, bar::closed},
        {3, 0, 0, true, true, bar::closed},        {3, 1, 1, true, false, bar::open},
        {3, 1, 0.5, false, true, bar::open},
    };
    for (const auto& c : cases)
    {
        const auto& v = valves[c.valve];
        SCOPED_TRACE(std::string(v.valve) + " " + std::to_string(c.position) + " " + std::to_string(c.command) +
                     (c.master ? " master" : ""));
        // Only this valve and APUMaster are written per row; the other valves keep what earlier
        // rows set, and each row checks only its own valve's drawing.
        Set((std::string(v.valve) + "Position").c_str(), c.position);
        Set((std::string(v.valve) + "Target").c_str(), c.command);
        Set("APUMaster", c.master);
        const std::vector<display_op> ops = Paint(kFuel);
        const float32(&colour)[4] = c.amber ? a320_amber : a320_green;
        // Exactly one circle of radius 23 must be drawn at the valve, in the row's colour.
        const std::vector<display_op> circle = SdFind(ops, "Circle", {v.x, v.y, 23, 1.5f});
        ASSERT_EQ(circle.size(), 1u);
        SdExpectColour(circle[0], colour);
        const float32* shown = c.shown == bar::open ? v.open : v.closed;
        const float32* hidden = c.shown == bar::open ? v.closed : v.open;
        ExpectLine(ops, shown[0], shown[1], shown[2], shown[3], colour);
        // The absent bar is checked for every valve except the cross-feed (index 2), whose circle
        // and shown bar are still checked above.
        if (c.valve != 2)
        {
            EXPECT_TRUE(SdFindLine(ops, hidden[0], hidden[1], hidden[2], hidden[3]).empty());
        }
    }
}

TEST_F(display_a320_sd_fuel, PumpsRunningLowOrStopped)
{
    enum class symbol
    {
        running,
        lo,
        crossbar
    };
    // The corner of each pump's 60 x 46 box. The centre used below is x+30, y+23; for example,
    // LeftFuelTankPump2 at 179,253 is centred at 209,276.
    const struct
    {
        const char* pump;
        float32 x, y;
    } pumps[] = {{"LeftFuelTankPump1", 106, 253},   {"LeftFuelTankPump2", 179, 253},
                 {"RightFuelTankPump1", 437, 253},  {"RightFuelTankPump2", 510, 253},
                 {"CenterFuelTankPump1", 261, 208}, {"CenterFuelTankPump2", 353, 208}};
    // Per the rows, a stopped pump shows the cross-bar, green when its shut-off is required and
    // amber otherwise. A running pump without low pressure shows the green vertical bar. Running
    // with low pressure expects an amber LO for pumps 1, 2 and 4, even with shut-off required, but
    // the cross-bar for pump 0.
    const struct
    {
        int pump;
        bool running, low, shut_off;
        symbol shown;
        bool amber;
    } cases[] = {
        {1, true, true, false, symbol::lo, true},          {1, true, false, false, symbol::running, false},
        {1, false, false, false, symbol::crossbar, true},  {1, false, false, true, symbol::crossbar, false},
        {1, false, true, false, symbol::crossbar, true},   {0, true, true, false, symbol::crossbar, true},
        {0, true, true, true, symbol::crossbar, false},    {0, true, false, false, symbol::running, false},
        {0, false, false, true, symbol::crossbar, false},  {2, true, true, false, symbol::lo, true},
        {3, false, false, true, symbol::crossbar, false},  {4, true, true, true, symbol::lo, true},
        {5, false, false, false, symbol::crossbar, true},  {5, false, false, true, symbol::crossbar, false},
    };
    for (const auto& c : cases)
    {
        const auto& p = pumps[c.pump];
        SCOPED_TRACE(std::string(p.pump) + (c.running ? " running" : " stopped") + (c.low ? " low" : "") +
                     (c.shut_off ? " shut-off" : ""));
        // The pump drawn before this one is in fault, so that no colour can leak from it.
        for (const auto& other : pumps)
        {
            Set(other.pump, 1);
            Set((std::string(other.pump) + "LowPressure").c_str(), 1);
            Set((std::string(other.pump) + "ShutOffRequired").c_str(), 0);
        }
        Set(p.pump, c.running);
        Set((std::string(p.pump) + "LowPressure").c_str(), c.low);
        Set((std::string(p.pump) + "ShutOffRequired").c_str(), c.shut_off);
        const std::vector<display_op> ops = Paint(kFuel);
        const float32(&colour)[4] = c.amber ? a320_amber : a320_green;
        // The box centre: LO text is anchored there, and the bars pass through it.
        const float32 xc = p.x + 30, yc = p.y + 23;
        const std::vector<display_op> box = SdFind(ops, "Rect", {p.x, p.y, 60, 46, 1.5f});
        ASSERT_EQ(box.size(), 1u);
        SdExpectColour(box[0], colour);
        // Text is drawn at the centre only for LO; the other two symbols are lines.
        EXPECT_EQ(HasTextAt(ops, xc, yc), c.shown == symbol::lo);
        switch (c.shown)
        {
        case symbol::lo:
            ExpectText(TextAt(ops, xc, yc), "LO", 29, 0x11, colour);
            break;
        case symbol::running:
            // The running bar spans the box's full height through its centre; the cross-bar below
            // spans its full width.
            ExpectLine(ops, xc, p.y, xc, p.y + 46, colour);
            break;
        case symbol::crossbar:
            ExpectLine(ops, p.x, yc, p.x + 60, yc, colour);
            break;
        }
    }
}

TEST_F(display_a320_sd_fuel, TransferValvesTurnWithTheirPosition)
{
    // r is the bar's length from the valve centre and s is cos 45°. A half-open valve therefore
    // ends 85·0.7071 ≈ 60.10 out on each axis.
    const float32 r = 85, s = std::sqrt(0.5f);
    // The bar turns through position times a quarter turn. At 0 it ends at y−r; at 1 it lies
    // horizontal, with the left valve to +x and the right valve to −x. The last row shows
    // positions held to 0..1: 2 draws as 1 and −1 as 0.
    const struct
    {
        float64 left, right;
        float32 left_end[2], right_end[2];  // where the bar ends, from the valve centre
    } cases[] = {{0, 0, {0, -r}, {0, -r}},
                 {1, 1, {r, 0}, {-r, 0}},
                 {0.5, 0.5, {r * s, -r * s}, {-r * s, -r * s}},
                 {2, -1, {r, 0}, {0, -r}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.right));
        Set("LeftTransferValvePosition", c.left);
        Set("RightTransferValvePosition", c.right);
        const std::vector<display_op> ops = Paint(kFuel);
        for (float32 x : {102.0f, 572.0f})
        {
            // Each transfer valve is a circle of radius 5 at y 209, green whatever its position.
            const std::vector<display_op> circle = SdFind(ops, "Circle", {x, 209, 5, 1.5f});
            ASSERT_EQ(circle.size(), 1u);
            SdExpectColour(circle[0], a320_green);
        }
        const float32* ends[] = {c.left_end, c.right_end};
        const float32 xs[] = {102, 572};
        for (int i = 0; i < 2; ++i)
        {
            // The bar starts at the circle's edge, at the end point scaled by 5/r, e.g. (3.54,
            // −3.54) for a half-open left valve.
            const float32 start[2] = {ends[i][0] * 5 / r, ends[i][1] * 5 / r};
            ExpectLine(ops, xs[i] + start[0], 209 + start[1], xs[i] + ends[i][0], 209 + ends[i][1], a320_green);
        }
    }
}

TEST_F(display_a320_sd_fuel, TitleTanksTemperaturesAndFuelUsed)
{
    // The inner tanks are not set in this test; the left inner figure below reads 0.
    Set("FuelQuantityLeftOuterTank", 690.4);
    Set("FuelQuantityRightOuterTank", 690.6);
    // Temperatures are given in kelvin and shown as whole degrees Celsius: 288.15 K gives 15,
    // 263.15 K gives −10 and 274.15 K gives 1.
    Set("FuelTemperatureLeftOuterTank", 288.15);
    Set("FuelTemperatureLeftInnerTank", 263.15);
    Set("FuelTemperatureRightInnerTank", 274.15);
    Set("FuelTemperatureRightOuterTank", 300.15);
    Set("LeftEngineFuelUsed", 1520.4);
    Set("RightEngineFuelUsed", 1539.6);
    const std::vector<display_op> ops = Paint(kFuel);
    // The title and unit sit at x 272 and 402, the left and right edges of the FOB frame.
    ExpectText(TextAt(ops, 272, 629), "FUEL", 37.7f, 0, a320_white);
    ExpectText(TextAt(ops, 402, 629), "KG", 31.9f, 2, a320_white);
    // Tank figures round to the nearest whole unit (690.4 to 690, 690.6 to 691), unlike the FOB's
    // tens.
    ExpectText(TextAt(ops, 55, 166.5f), "690", 29, 0x11, a320_green);
    ExpectText(TextAt(ops, 619, 166.5f), "691", 29, 0x11, a320_green);
    ExpectText(TextAt(ops, 182, 159.5f), "0", 29, 0x11, a320_green);
    ExpectText(TextAt(ops, 55, 99), "15", 20.3f, 1, a320_green);
    ExpectText(TextAt(ops, 182, 99), "-10", 20.3f, 1, a320_green);
    ExpectText(TextAt(ops, 492, 99), "1", 20.3f, 1, a320_green);
    ExpectText(TextAt(ops, 619, 99), "27", 20.3f, 1, a320_green);
    // The literal is split so that the C is not read as a further hex digit of the escape.
    ExpectText(TextAt(ops, 102, 99), "\xB0" "C", 20.3f, 1, a320_cyan);
    ExpectText(TextAt(ops, 572, 99), "\xB0" "C", 20.3f, 1, a320_cyan);
    ExpectText(TextAt(ops, 80, 616), "F.USED", 29, 0, a320_green);
    ExpectText(TextAt(ops, 490, 616), "F.USED", 29, 0, a320_green);
    ExpectText(TextAt(ops, 178, 614), "1", 37.7f, 0, a320_green);
    ExpectText(TextAt(ops, 583, 614), "2", 37.7f, 0, a320_green);
    // Fuel used rounds as well: 1520.4 shows as 1520 and 1539.6 as 1540.
    ExpectText(TextAt(ops, 136, 578.5f), "1520", 37.7f, 1, a320_green);
    ExpectText(TextAt(ops, 540, 578.5f), "1540", 37.7f, 1, a320_green);
    ExpectText(TextAt(ops, 40, 354), "LEFT", 29, 0, a320_green);
    ExpectText(TextAt(ops, 634, 354), "RIGHT", 29, 2, a320_green);
    ExpectText(TextAt(ops, 337, 339.5f), "CTR", 29, 1, a320_green);
    // A thick grey line runs from the page edge to x 102, and a grey bar 9 high runs from 102 to
    // 572, the x of the two transfer valves.
    const std::vector<display_op> wall = SdFind(ops, "Line", {0, 200.5f, 102, 186.5f, 9});
    ASSERT_EQ(wall.size(), 1u);
    SdExpectColour(wall[0], a320_box_grey);
    const std::vector<display_op> bar = SdFind(ops, "FillRect", {102, 182, 470, 9});
    ASSERT_EQ(bar.size(), 1u);
    SdExpectColour(bar[0], a320_box_grey);
    ExpectBalancedPushes(ops);
}
}  // namespace a320_sd_fuel_test
