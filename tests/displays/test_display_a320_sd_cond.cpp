// The air conditioning page on the recording painter: its reader, the labels and cabin outline,
// the zone and duct temperatures, the trim needles and the hot air valve.
#include "a320_sd_page_test.h"

#include <limits>

namespace a320_sd_cond_test
{
using namespace a320_sd_page_test;
// Screen number the air conditioning page is painted under; each Paint below selects it.
constexpr int32 kCond = 13;

class display_a320_sd_cond : public sd_page
{
};

// Each input gets its own value, 0.125 then 0.25 up to 1.375 for the eleventh, so a name read into
// the wrong member shows as a mismatch. Multiples of 0.125 are exact in float32, so the float64
// input and the float32 member compare equal.
TEST_F(display_a320_sd_cond, ReaderFillsItsMembers)
{
    const struct
    {
        const char* name;
        float32 display_a320_state::*member;
    } numbers[] = {
        {"CockpitZoneTemperature", &display_a320_state::CockpitZoneTemperature},
        {"CockpitZoneDuctTemperature", &display_a320_state::CockpitZoneDuctTemperature},
        {"ForwardZoneTemperature", &display_a320_state::ForwardZoneTemperature},
        {"ForwardZoneDuctTemperature", &display_a320_state::ForwardZoneDuctTemperature},
        {"AftZoneTemperature", &display_a320_state::AftZoneTemperature},
        {"AftZoneDuctTemperature", &display_a320_state::AftZoneDuctTemperature},
        {"HotAirValvePosition", &display_a320_state::HotAirValvePosition},
        {"HotAirValveTarget", &display_a320_state::HotAirValveTarget},
        {"CockpitZoneTrimValvePosition", &display_a320_state::CockpitZoneTrimValvePosition},
        {"ForwardZoneTrimValvePosition", &display_a320_state::ForwardZoneTrimValvePosition},
        {"AftZoneTrimValvePosition", &display_a320_state::AftZoneTrimValvePosition},
    };
    float64 value = 0;
    for (const auto& n : numbers)
        Set(n.name, value += 0.125);
    // The members are checked only after a paint, so the values must reach the state through
    // painting this page.
    Paint(kCond);
    // Restarting at zero rebuilds the same sequence, which pairs each member with the value its
    // name was set to.
    value = 0;
    for (const auto& n : numbers)
        EXPECT_EQ(display.state.*(n.member), float32(value += 0.125)) << n.name;
}

TEST_F(display_a320_sd_cond, LabelsZonesAndTemperatures)
{
    // Temperatures arrive in kelvin and are drawn in whole degrees Celsius: 295.15 becomes 22,
    // 289.15 becomes 16 and 270.15 becomes -3, the texts the zone table expects.
    Set("CockpitZoneTemperature", 295.15);
    Set("CockpitZoneDuctTemperature", 289.15);
    Set("ForwardZoneTemperature", 296.15);
    Set("ForwardZoneDuctTemperature", 290.15);
    Set("AftZoneTemperature", 297.15);
    Set("AftZoneDuctTemperature", 270.15);
    const std::vector<display_op> ops = Paint(kCond);
    ExpectText(TextAt(ops, 20, 624), "COND", 37.7f, 0, a320_white);
    const std::vector<display_op> temp = SdFind(ops, "Text", {618, 633});
    ASSERT_EQ(temp.size(), 2u);
    ExpectText(temp[0], "TEMP:", 20.3f, 2, a320_white);
    // The literal is split so the hex escape ends before the C instead of taking it as another
    // digit.
    ExpectText(temp[1], "\xB0" "C", 20.3f, 0, a320_cyan);
    // Two texts share this anchor, so the lookup must find exactly two, checked by index.
    const std::vector<display_op> hot_air = SdFind(ops, "Text", {643, 384});
    ASSERT_EQ(hot_air.size(), 2u);
    ExpectText(hot_air[0], "HOT", 20.3f, 1, a320_white);
    ExpectText(hot_air[1], "AIR", 20.3f, 0x21, a320_white);
    const struct
    {
        float32 x;
        const char* name;
        const char* zone;
        const char* duct;
    } zones[] = {{174, "CKPT", "22", "16"}, {325, "FWD", "23", "17"}, {475, "AFT", "24", "-3"}};
    for (const auto& z : zones)
    {
        SCOPED_TRACE(z.name);
        ExpectText(TextAt(ops, z.x, 546), z.name, 20.3f, 1, a320_white);
        ExpectText(TextAt(ops, z.x, 511), z.zone, 26.1f, 1, a320_green);
        ExpectText(TextAt(ops, z.x, 467), z.duct, 26.1f, 1, a320_green);
        ExpectText(TextAt(ops, z.x - 24, 424), "C", 20.3f, 1, a320_white);
        ExpectText(TextAt(ops, z.x + 24, 424), "H", 20.3f, 1, a320_white);
        ExpectLine(ops, z.x, 384, z.x, 427, a320_green);
        // The dial's scale has radius 18 and width 2 and runs from about pi/4 to 3pi/4, the same
        // angles the trim needle moves between.
        const std::vector<display_op> arc = SdFind(ops, "ArcBand", {z.x, 427, 18, 2, 0.78525f, 2.35575f});
        ASSERT_EQ(arc.size(), 1u);
        SdExpectColour(arc[0], a320_white);
        const std::vector<display_op> hub = SdFind(ops, "Circle", {z.x, 427, 2, 2});
        ASSERT_EQ(hub.size(), 1u);
        SdExpectColour(hub[0], a320_green);
    }
    // The duct line ends at 554, just left of the hot air valve circle at x 574 with radius 18,
    // and resumes at 594 to its right.
    ExpectLine(ops, 554, 384, 174, 384, a320_green);
    ExpectLine(ops, 594, 384, 611, 384, a320_green);
    const float32 outline[][4] = {{148, 582, 529, 582}, {529, 582, 539, 572}, {194, 494, 301, 494},
                                  {347, 494, 453, 494}, {495, 494, 529, 494}, {529, 494, 539, 504},
                                  {243, 494, 243, 582}, {403, 494, 403, 582}};
    for (const auto& l : outline)
        ExpectLine(ops, l[0], l[1], l[2], l[3], a320_frame_grey);
    // Each row is centre x, centre y, radius, start angle and end angle; the band width of 2 is
    // put in at lookup.
    const float32 arcs[][5] = {{148, 653, 157, 4.27525f, 4.7115f},
                               {93, 582, 30, 4.7115f, 5.7585f},
                               {147, 549, 33, 1.5705f, 2.5826f}};
    for (const auto& a : arcs)
    {
        const std::vector<display_op> found = SdFind(ops, "ArcBand", {a[0], a[1], a[2], 2, a[3], a[4]});
        ASSERT_EQ(found.size(), 1u);
        SdExpectColour(found[0], a320_frame_grey);
    }
    ExpectBalancedPushes(ops);
}

// The needle angle falls linearly with trim: 3pi/4 at 0, pi/2 at 0.5 and pi/4 at 1. Trim 2 is held
// at the hot end, and NaN or minus infinity draws no needle.
TEST_F(display_a320_sd_cond, TrimNeedlesTurnFromColdToHot)
{
    const struct
    {
        float64 trim;
        float32 angle;
    } cases[] = {{0.5, 1.5707964f}, {0, 2.3561945f}, {1, 0.7853982f},
                 // Held to the dial.
                 {2, 0.7853982f},
                 // No value: no needle (NaN: none expected).
                 {std::nan(""), std::nanf("")}, {-std::numeric_limits<float64>::infinity(), std::nanf("")}};
    const struct
    {
        const char* name;
        float32 x;
    } zones[] = {{"CockpitZoneTrimValvePosition", 174},
                 {"ForwardZoneTrimValvePosition", 325},
                 {"AftZoneTrimValvePosition", 475}};
    for (const auto& z : zones)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(z.name) + " " + std::to_string(c.trim));
            Set(z.name, c.trim);
            const std::vector<display_op> ops = Paint(kCond);
            // A NaN expected angle marks the no-needle case: no green line may start within 2.5 of
            // the hub.
            if (std::isnan(c.angle))
            {
                for (const display_op& op : ops)
                    EXPECT_FALSE(op.name == "Line" && SdSameColour(op, a320_green) &&
                                 std::hypot(op.values[0] - z.x, op.values[1] - 427) < 2.5f)
                        << "a needle";
                continue;
            }
            // The needle runs from radius 2 to radius 23 about the hub; at pi/2 that is (174, 429)
            // to (174, 450).
            const float32 x0 = z.x + 2 * std::cos(c.angle), y0 = 427 + 2 * std::sin(c.angle);
            const float32 x1 = z.x + 23 * std::cos(c.angle), y1 = 427 + 23 * std::sin(c.angle);
            ExpectLine(ops, x0, y0, x1, y1, a320_green);
        }
    // Half way stands straight up.
    Set("CockpitZoneTrimValvePosition", 0.5);
    // Each zone's loop ends on minus infinity, so the cockpit needle is set again before this
    // check.
    ExpectLine(Paint(kCond), 174, 429, 174, 450, a320_green);
}

// The valve is drawn vertical up to 0.5 and horizontal from 0.51. It turns amber when position and
// command differ, as 0.985 against 1 does, while 0.995 against 1 stays green.
TEST_F(display_a320_sd_cond, HotAirValveOpenAboveHalf)
{
    const struct
    {
        float64 position, command;
        bool vertical;
        const a320_colour& colour;
    } cases[] = {{0.5, 0.5, true, a320_green},  {0.51, 0.51, false, a320_green}, {1, 1, false, a320_green},
                 {0, 0, true, a320_green},      {0.985, 1, false, a320_amber},   {0.995, 1, false, a320_green},
                 {0, 1, true, a320_amber}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.command));
        Set("HotAirValvePosition", c.position);
        Set("HotAirValveTarget", c.command);
        const std::vector<display_op> ops = Paint(kCond);
        // The circle has centre (574, 384) and radius 18; the bar spans its diameter, 366 to 402
        // or 556 to 592.
        const std::vector<display_op> circle = SdFind(ops, "Circle", {574, 384, 18, 2});
        ASSERT_EQ(circle.size(), 1u);
        SdExpectColour(circle[0], c.colour);
        if (c.vertical)
            ExpectLine(ops, 574, 366, 574, 402, c.colour);
        else
            ExpectLine(ops, 556, 384, 592, 384, c.colour);
    }
}
}  // namespace a320_sd_cond_test
