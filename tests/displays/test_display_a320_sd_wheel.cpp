// The wheel page on the recording painter: its reader, the hottest wheel and the brake temperature
// symbol, the gear symbols and doors, the cautions and the auto brake; and both pages allocate
// nothing after their first frame.
#include "a320_display_test.h"
#include "a320_sd_page_test.h"
#include "a320_sd_wheel_states.h"
#include "painter_fixture.h"

#include <cmath>
#include <limits>
#include <string>

namespace a320_sd_wheel_test
{
using namespace a320_sd_page_test;
// Screen numbers of the flight control and wheel pages; kFctl appears only in the allocation test
// at the end.
constexpr int32 kFctl = 6;
constexpr int32 kWheel = 7;
// Centres of the four main wheels' brake symbols, wheel 1 to 4 from left to right. Arcs, wheel
// numbers and temperatures are all found from these points.
constexpr float32 kWheelPoints[4][2] = {{77, 238}, {177, 238}, {497, 238}, {597, 238}};

class display_a320_sd_wheel : public sd_page
{
protected:
    // Sets MainWheelTemperature1 to 4 from the array in wheel order, in kelvin.
    void SetTemperatures(const float64 (&kelvin)[4])
    {
        for (int i = 0; i < 4; ++i)
            Set(("MainWheelTemperature" + std::to_string(i + 1)).c_str(), kelvin[i]);
    }
    // The one brake arc of that wheel (0 to 3) from angle a0.
    static display_op BrakeArc(const std::vector<display_op>& ops, int wheel, float32 a0, float32 a1)
    {
        // Matches an ArcBand on the wheel's centre, radius 50, the value 3 and the angles a0 to
        // a1. If none is found it returns a default display_op, so the caller's colour check fails
        // instead of indexing an empty vector.
        const std::vector<display_op> found =
            SdFind(ops, "ArcBand", {kWheelPoints[wheel][0], kWheelPoints[wheel][1], 50, 3, a0, a1});
        EXPECT_EQ(found.size(), 1u) << "wheel " << wheel + 1;
        return found.empty() ? display_op{} : found.front();
    }
    static display_op UpperArc(const std::vector<display_op>& ops, int wheel)
    {
        // The upper arc spans 1.09965 to 2.04195, 0.47115 either side of pi/2. The lower arc,
        // 4.24124 to 5.18354, is the same width about 3 pi / 2.
        return BrakeArc(ops, wheel, 1.09965f, 2.04195f);
    }
    // Any colour other than frame grey counts as marked, whether green or amber.
    static bool Marked(const display_op& arc) { return !SdSameColour(arc, a320_frame_grey); }
};

TEST_F(display_a320_sd_wheel, ReaderFillsItsMembers)
{
    const struct
    {
        const char* name;
        bool display_a320_state::*member;
    } flags[] = {
        {"LeftGearDoorOpen", &display_a320_state::LeftGearDoorOpen},
        {"LeftGearDoorClosed", &display_a320_state::LeftGearDoorClosed},
        {"RightGearDoorOpen", &display_a320_state::RightGearDoorOpen},
        {"RightGearDoorClosed", &display_a320_state::RightGearDoorClosed},
        {"NoseGearDoorOpen", &display_a320_state::NoseGearDoorOpen},
        {"NoseGearDoorClosed", &display_a320_state::NoseGearDoorClosed},
        {"LeftGearDown", &display_a320_state::LeftGearDown},
        {"LeftGearUp", &display_a320_state::LeftGearUp},
        {"RightGearDown", &display_a320_state::RightGearDown},
        {"RightGearUp", &display_a320_state::RightGearUp},
        {"NoseGearDown", &display_a320_state::NoseGearDown},
        {"NoseGearUp", &display_a320_state::NoseGearUp},
        {"NoseWheelSteeringWarning", &display_a320_state::NoseWheelSteeringWarning},
        {"LandingGearControlWarning", &display_a320_state::LandingGearControlWarning},
        {"AntiSkidWarning", &display_a320_state::AntiSkidWarning},
        {"AlternateBrakingWarning", &display_a320_state::AlternateBrakingWarning},
        {"Flasher", &display_a320_state::Flasher},
        {"Spoiler1Available", &display_a320_state::Spoiler1Available},
        {"Spoiler5Available", &display_a320_state::Spoiler5Available},
    };
    const struct
    {
        const char* name;
        float32 display_a320_state::*member;
    } numbers[] = {
        {"MainWheelTemperature1", &display_a320_state::MainWheelTemperature1},
        {"MainWheelTemperature2", &display_a320_state::MainWheelTemperature2},
        {"MainWheelTemperature3", &display_a320_state::MainWheelTemperature3},
        {"MainWheelTemperature4", &display_a320_state::MainWheelTemperature4},
        {"LeftSpoiler1Position", &display_a320_state::LeftSpoiler1Position},
        {"RightSpoiler5Position", &display_a320_state::RightSpoiler5Position},
    };
    // 0.51 must read true and 0.5 false, so each flag's cut lies just above 0.5.
    for (const auto& f : flags)
        Set(f.name, 0.51);
    // Each number gets its own value (312.5, 325, 337.5 and so on), so two members read from
    // swapped inputs would fail.
    float64 value = 300;
    for (const auto& n : numbers)
        Set(n.name, value += 12.5);
    // The flight control page's own inputs are not this page's.
    Set("ELAC1Available", 1);
    Set("PitchTrimPosition", 0.1);
    Paint(kWheel);
    for (const auto& f : flags)
        EXPECT_TRUE(display.state.*(f.member)) << f.name;
    value = 300;
    for (const auto& n : numbers)
        EXPECT_EQ(display.state.*(n.member), float32(value += 12.5)) << n.name;
    // After a wheel-page paint these stay false and 0, showing that this page's reader leaves the
    // flight control page's members alone.
    EXPECT_FALSE(display.state.ELAC1Available);
    EXPECT_EQ(display.state.PitchTrimPosition, 0);
    for (const auto& f : flags)
        Set(f.name, 0.5);
    Paint(kWheel);
    for (const auto& f : flags)
        EXPECT_FALSE(display.state.*(f.member)) << f.name;

    // The two auto brake integers round half up.
    const struct
    {
        float64 value;
        int32 stored;
    } integers[] = {{0, 0}, {0.49, 0}, {0.5, 1}, {1.4, 1}, {2.5, 3}, {-0.4, 0}, {std::nan(""), 0}};
    // Beyond half up, -0.4 stores 0 and NaN stores 0.
    for (const auto& i : integers)
    {
        SCOPED_TRACE(i.value);
        Set("AutoBrakeWarning", i.value);
        Set("AutoBrakeStrength", i.value);
        Paint(kWheel);
        EXPECT_EQ(display.state.AutoBrakeWarning, i.stored);
        EXPECT_EQ(display.state.AutoBrakeStrength, i.stored);
    }
}

TEST_F(display_a320_sd_wheel, TheHottestWheelIsTheOneNoOtherExceedsAndTiesGoToTheLowerNumber)
{
    const float32 nan = std::numeric_limits<float32>::quiet_NaN();
    const struct
    {
        float32 kelvin[4];
        int32 hottest;  // 0 to 3
    } cases[] = {
        {{500, 500, 500, 500}, 0}, {{400, 500, 450, 500}, 1}, {{400, 450, 500, 500}, 2}, {{400, 450, 450, 500}, 3},
        {{500, 400, 400, 400}, 0}, {{400, 500, 500, 400}, 1}, {{300, 300, 300, 301}, 3}, {{nan, 350, nan, 340}, 1},
        {{nan, nan, nan, nan}, 0}, {{0, 0, 0, 0}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kelvin[0] << " " << c.kelvin[1] << " " << c.kelvin[2] << " "
                                        << c.kelvin[3]);
        // HottestWheel returns the first index that holds the largest value. NaN wheels are passed
        // over, so {nan, 350, nan, 340} gives 1, while all NaN or all zero give 0.
        EXPECT_EQ(display_a320_sd::HottestWheel(c.kelvin), c.hottest);
    }
    // On the page: only the hottest wheel's upper arc is marked, even when wheels 2 and 4 tie above
    // wheels 1 and 3.
    const float64 pages[][4] = {{400, 500, 450, 500}, {500, 500, 500, 500}, {400, 450, 450, 500}, {400, 450, 500, 500}};
    // marked[p] is the wheel whose upper arc should be coloured for pages[p]. For example, {400,
    // 450, 450, 500} marks index 3, wheel 4.
    const int32 marked[] = {1, 0, 3, 2};
    for (int p = 0; p < 4; ++p)
    {
        SCOPED_TRACE(p);
        SetTemperatures(pages[p]);
        const std::vector<display_op> ops = Paint(kWheel);
        for (int wheel = 0; wheel < 4; ++wheel)
            EXPECT_EQ(Marked(UpperArc(ops, wheel)), wheel == marked[p]) << "wheel " << wheel + 1;
    }
}

// The number prints degrees Celsius in steps of 5 toward zero, so 600 K, which is 326.85 degrees,
// prints 325. The upper arc turns green once above 100 degrees (373.75 K does this and 373.15 K
// does not). Arc and number both turn amber above 300 degrees: 574.2 K does and 573.6 K does not.
TEST_F(display_a320_sd_wheel, BrakeTemperatureMarksTheHottestAboveOneHundredDegrees)
{
    const struct
    {
        float64 kelvin;
        const char* text;
        const float32 (*arc)[4];   // the upper arc of the hottest wheel
        const float32 (*value)[4];
    } cases[] = {
        {373.15, "100", &a320_frame_grey, &a320_green},  // t = 100
        {373.75, "100", &a320_green, &a320_green},       // t = 101
        {573.6, "300", &a320_green, &a320_green},        // t = 300
        {574.2, "300", &a320_amber, &a320_amber},        // t = 301
        {600, "325", &a320_amber, &a320_amber},          // t = 327
        {303.15, "30", &a320_frame_grey, &a320_green},
        {0, "-270", &a320_frame_grey, &a320_green},      // t = -272, truncated toward zero
        // No value: the arcs and the wheel number stay, no temperature.
        {std::nan(""), nullptr, &a320_frame_grey, &a320_green},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kelvin);
        // Wheel 3 is the hottest; wheel 4 has the same temperature and is not.
        SetTemperatures({250, 250, c.kelvin, c.kelvin});
        // With every wheel NaN there is no value anywhere. HottestWheel then falls back to index
        // 0, whose arc stays grey.
        if (std::isnan(c.kelvin))
            SetTemperatures({c.kelvin, c.kelvin, c.kelvin, c.kelvin});
        const std::vector<display_op> ops = Paint(kWheel);
        const int hottest = std::isnan(c.kelvin) ? 0 : 2;
        for (int wheel : {hottest, 3})
        {
            SCOPED_TRACE(wheel + 1);
            const float32 x = kWheelPoints[wheel][0], y = kWheelPoints[wheel][1];
            // The lower arc stays frame grey for every temperature, including on the hottest
            // wheel.
            SdExpectColour(BrakeArc(ops, wheel, 4.24124f, 5.18354f), a320_frame_grey);
            SdExpectColour(UpperArc(ops, wheel), wheel == hottest ? *c.arc : a320_frame_grey);
            if (c.text)
                ExpectText(TextAt(ops, x, y + 25), c.text, 26.1f, 0x11, *c.value);
            else
                EXPECT_FALSE(HasTextAt(ops, x, y + 25));
            // The wheel number stays white at the wheel's centre in every case, including when
            // there is no temperature.
            ExpectText(TextAt(ops, x, y), std::to_string(wheel + 1).c_str(), 26.1f, 0x11, a320_white);
        }
    }
}

// Up wins: with the up flag set nothing is drawn, even if down is set too. Down alone draws green,
// and neither flag draws red, the in-transit case.
TEST_F(display_a320_sd_wheel, GearSymbolsShowNothingUpGreenDownAndRedInTransit)
{
    enum class shown
    {
        nothing,
        green,
        red
    };
    const struct
    {
        bool up, down;
        shown expected;
    } cases[] = {{true, false, shown::nothing},
                 {true, true, shown::nothing},
                 {false, true, shown::green},
                 {false, false, shown::red}};
    const struct
    {
        const char* up;
        const char* down;
        float32 x, y;
    } legs[] = {{"LeftGearUp", "LeftGearDown", 137, 396},
                {"RightGearUp", "RightGearDown", 537, 396},
                {"NoseGearUp", "NoseGearDown", 337, 516}};
    for (const auto& leg : legs)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(leg.up) + (c.up ? " up" : "") + (c.down ? " down" : ""));
            for (const auto& other : legs)
            {
                // The other legs stay up, out of the way.
                Set(other.up, &other == &leg ? c.up : 1);
                Set(other.down, &other == &leg ? c.down : 0);
            }
            const std::vector<display_op> ops = Paint(kWheel);
            for (float32 side : {-1.0f, 1.0f})
            {
                // Each leg has two mirrored right triangles, side -1 and side 1. The right angle
                // sits 3.75 from the leg's x, and each triangle is 22 wide and 30 tall.
                const float32 x = leg.x + 3.75f * side;
                const std::vector<display_op> triangle =
                    SdFind(ops, "Polygon", {x, leg.y, x + 22 * side, leg.y, x, leg.y - 30, 2});
                if (c.expected == shown::nothing)
                {
                    EXPECT_TRUE(triangle.empty());
                    EXPECT_TRUE(SdFindLine(ops, x + 5.5f * side, leg.y - 22.5f, x + 5.5f * side, leg.y).empty());
                    continue;
                }
                const float32(&colour)[4] = c.expected == shown::green ? a320_green : a320_red;
                ASSERT_EQ(triangle.size(), 1u) << side;
                SdExpectColour(triangle[0], colour);
                // The three lines stop under the slope. At 5.5 across, 30 * (1 - 5.5 / 22) = 22.5
                // is left, then 15 at 11 and 7.5 at 16.5.
                ExpectLine(ops, x + 5.5f * side, leg.y - 22.5f, x + 5.5f * side, leg.y, colour);
                ExpectLine(ops, x + 11 * side, leg.y - 15, x + 11 * side, leg.y, colour);
                ExpectLine(ops, x + 16.5f * side, leg.y - 7.5f, x + 16.5f * side, leg.y, colour);
            }
        }
}

// With no inputs, every leg is neither up nor down, so all three show red. Two triangles each
// makes 6, counted among red Polygons with 7 values.
TEST_F(display_a320_sd_wheel, AnEmptyInputListShowsRedGearSymbols)
{
    const std::vector<display_op> ops = Paint(kWheel);
    int red_triangles = 0;
    for (const display_op& op : SdFind(ops, "Polygon", {}))
        if (op.values.size() == 7 && SdSameColour(op, a320_red))
            ++red_triangles;
    EXPECT_EQ(red_triangles, 6);
}

// Each door line is given relative to its pivot and turned by its state's angle: 0 when closed,
// plus or minus 2 when open, and plus or minus 0.9424779 in transit, with the sign fixed per door.
// Closed doors are green and the rest amber.
TEST_F(display_a320_sd_wheel, GearDoorsLieByTheirState)
{
    enum class door_state
    {
        open,
        closed,
        transit,
        both  // open wins
    };
    const struct
    {
        const char* open;
        const char* closed;
        float32 pivot_x, pivot_y;
        float32 line[4];
        float32 turn_open, turn_transit;
    } doors[] = {
        {"LeftGearDoorOpen", "LeftGearDoorClosed", 187, 404, {-100, 0, -3.5f, 0}, 2, 0.9424779f},
        {"RightGearDoorOpen", "RightGearDoorClosed", 487, 404, {3.5f, 0, 100, 0}, -2, -0.9424779f},
        {"NoseGearDoorOpen", "NoseGearDoorClosed", 287, 524, {3.5f, 0, 35, 0}, -2, -0.9424779f},
        {"NoseGearDoorOpen", "NoseGearDoorClosed", 387, 524, {-35, 0, -3.5f, 0}, 2, 0.9424779f},
    };
    for (door_state s : {door_state::open, door_state::closed, door_state::transit, door_state::both})
    {
        SCOPED_TRACE(int(s));
        for (const auto& d : doors)
        {
            Set(d.open, s == door_state::open || s == door_state::both ? 1 : 0);
            Set(d.closed, s == door_state::closed || s == door_state::both ? 1 : 0);
        }
        const std::vector<display_op> ops = Paint(kWheel);
        for (const auto& d : doors)
        {
            SCOPED_TRACE(d.pivot_x);
            const float32 turn =
                s == door_state::closed ? 0 : (s == door_state::transit ? d.turn_transit : d.turn_open);
            const float32 c = std::cos(turn), sn = std::sin(turn);
            // Rotates each end about the pivot: (dx cos - dy sin, dx sin + dy cos).
            const float32 x0 = d.pivot_x + d.line[0] * c - d.line[1] * sn, y0 = d.pivot_y + d.line[0] * sn + d.line[1] * c;
            const float32 x1 = d.pivot_x + d.line[2] * c - d.line[3] * sn, y1 = d.pivot_y + d.line[2] * sn + d.line[3] * c;
            ExpectLine(ops, x0, y0, x1, y1, s == door_state::closed ? a320_green : a320_amber);
            const std::vector<display_op> hinge = SdFind(ops, "Circle", {d.pivot_x, d.pivot_y, 3.5f, 2});
            ASSERT_EQ(hinge.size(), 1u);
            SdExpectColour(hinge[0], a320_white);
        }
    }
    // The white stubs beside the doors.
    const std::vector<display_op> ops = Paint(kWheel);
    const float32 stubs[][4] = {{190.5f, 404, 212, 404}, {52, 404, 77, 404},   {462, 404, 483.5f, 404},
                                {597, 404, 622, 404},    {268.5f, 524, 283.5f, 524}, {390.5f, 524, 405.5f, 524}};
    for (const auto& l : stubs)
        ExpectLine(ops, l[0], l[1], l[2], l[3], a320_white);
}

// Each caution shows at x 337 on its own row only while its input is set. With the flasher on,
// only L/G CTL switches to dark amber; the others stay amber.
TEST_F(display_a320_sd_wheel, CautionsShowWhileSetAndTheGearControlFlashes)
{
    const struct
    {
        const char* input;
        float32 y;
        const char* text;
        bool flashes;
    } cautions[] = {{"NoseWheelSteeringWarning", 386, "N/W STEERING", false},
                    {"LandingGearControlWarning", 366, "L/G CTL", true},
                    {"AntiSkidWarning", 346, "ANTI SKID", false},
                    {"AlternateBrakingWarning", 266, "ALTN BRK", false}};
    for (bool flasher : {false, true})
        for (const auto& shown : cautions)
        {
            SCOPED_TRACE(std::string(shown.text) + (flasher ? " flasher" : ""));
            Set("Flasher", flasher ? 1 : 0);
            for (const auto& c : cautions)
                Set(c.input, &c == &shown ? 1 : 0);
            const std::vector<display_op> ops = Paint(kWheel);
            for (const auto& c : cautions)
            {
                EXPECT_EQ(HasTextAt(ops, 337, c.y), &c == &shown) << c.text;
                if (&c == &shown)
                    ExpectText(TextAt(ops, 337, c.y), c.text, 29, 0x11,
                               c.flashes && flasher ? a320_dark_amber : a320_amber);
            }
        }
}

// With no warning, the strength picks the setting: 1 gives LO, 2 MED, 3 MAX and 4 falls back to
// LO, while 0 hides both texts. Warning 1 shows AUTO BRK green, and 2 or 5 show it amber, each
// darker while the flasher is on. Any of these warnings hides the setting.
TEST_F(display_a320_sd_wheel, AutoBrakeShowsItsWarningOrItsSetting)
{
    const struct
    {
        int32 warning, strength;
        bool flasher;
        const float32 (*colour)[4];  // of "AUTO BRK"; null: nothing at "AUTO BRK"
        const char* setting;          // null: no setting text
    } cases[] = {
        {0, 2, false, &a320_green, "MED"},      {0, 3, false, &a320_green, "MAX"},
        {0, 1, false, &a320_green, "LO"},       {0, 4, false, &a320_green, "LO"},
        {0, 0, false, nullptr, nullptr},        {0, 2, true, &a320_green, "MED"},
        {1, 2, false, &a320_green, nullptr},    {1, 2, true, &a320_dark_green, nullptr},
        {2, 0, false, &a320_amber, nullptr},    {2, 3, true, &a320_dark_amber, nullptr},
        {5, 1, false, &a320_amber, nullptr},    {1, 0, true, &a320_dark_green, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.warning << " " << c.strength << " " << c.flasher);
        Set("AutoBrakeWarning", c.warning);
        Set("AutoBrakeStrength", c.strength);
        Set("Flasher", c.flasher ? 1 : 0);
        const std::vector<display_op> ops = Paint(kWheel);
        EXPECT_EQ(HasTextAt(ops, 337, 176), c.colour != nullptr);
        if (c.colour)
            ExpectText(TextAt(ops, 337, 176), "AUTO BRK", 29, 0x11, *c.colour);
        EXPECT_EQ(HasTextAt(ops, 337, 146), c.setting != nullptr);
        if (c.setting)
            ExpectText(TextAt(ops, 337, 146), c.setting, 29, 0x11, a320_green);
    }
}

TEST_F(display_a320_sd_wheel, TitleLabelsAndNoseArcs)
{
    const std::vector<display_op> ops = Paint(kWheel);
    ExpectText(TextAt(ops, 22, 507), "WHEEL", 34.8f, 0, a320_white);
    for (float32 x : {127.0f, 547.0f})
    {
        // The literal is split so the hex escape stops before the C, which is itself a hex digit.
        ExpectText(TextAt(ops, x, 263), "\xB0" "C", 23.2f, 0x11, a320_cyan);
        ExpectText(TextAt(ops, x, 238), "REL", 23.2f, 0x11, a320_white);
    }
    for (float32 x : {287.0f, 387.0f})
    {
        // The nose wheel symbols carry only grey lower arcs, at 287 and 387 on y 508.
        const std::vector<display_op> arc = SdFind(ops, "ArcBand", {x, 508, 50, 3, 4.24124f, 5.18354f});
        ASSERT_EQ(arc.size(), 1u);
        SdExpectColour(arc[0], a320_frame_grey);
    }
    ExpectBalancedPushes(ops);
}

// Supplies the painter that the allocation check paints into.
class display_a320_sd_wheel_painter : public painter_fixture
{
};

TEST_F(display_a320_sd_wheel_painter, BothPagesAfterTheFirstFrameAllocateNothing)
{
    for (int32 screen : {kFctl, kWheel})
    {
        SCOPED_TRACE(screen);
        display_a320 display;
        // Starts from the landing state and adds inputs that make both pages draw text and flash.
        a320_display_test::AddConstantInputs(display, a320_sd_wheel_states::kLanding);
        // Everything that draws text or flashes: unavailable parts, cautions and a warning.
        a320_display_test::AddConstantInputs(display, {{"Spoiler4Available", 0},
                                                       {"ELAC1Available", 0},
                                                       {"NoseWheelSteeringWarning", 1},
                                                       {"LandingGearControlWarning", 1},
                                                       {"AntiSkidWarning", 1},
                                                       {"AlternateBrakingWarning", 1},
                                                       {"LeftGearDown", 0},
                                                       {"LeftGearDoorClosed", 0},
                                                       {"Flasher", 1},
                                                       {"MainWheelTemperature2", 650}});
        // RenderFunctionNumber selects the page the display paints: first the flight control page,
        // then the wheel page.
        display.RenderFunctionNumber = screen;
        // The first frame may allocate, but every later frame with the same inputs must not.
        a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
    }
}
}  // namespace a320_sd_wheel_test
