// The flight control page on the recording painter: its reader, the elevator and aileron pointers,
// the rudder's turned symbols, the pitch trim text, the spoiler symbol on both pages, the computer
// boxes and the hydraulic letters by availability.
#include "a320_sd_page_test.h"

#include <cmath>
#include <limits>
#include <string>

namespace a320_sd_fctl_test
{
using namespace a320_sd_page_test;
// Screen numbers handed to Paint: the flight control page, and the wheel page, which this file
// paints only to check its spoiler row and its reader.
constexpr int32 kFctl = 6;
constexpr int32 kWheel = 7;

// A point turned anticlockwise about the origin, then moved to (x, y).
void Turned(float32 px, float32 py, float32 angle, float32 x, float32 y, float32& ox, float32& oy)
{
    // Standard rotation of (px, py) by angle in radians, then a shift to (x, y). For example, (0,
    // -85) turned by 0 about (337, 220) gives (337, 135), and turned by pi/2 gives (422, 220).
    ox = x + px * std::cos(angle) - py * std::sin(angle);
    oy = y + px * std::sin(angle) + py * std::cos(angle);
}

// Fixture over sd_page. Every test sets its inputs with Set, paints a screen with Paint and checks
// the recorded display ops.
class display_a320_sd_fctl : public sd_page
{
protected:
    // Sets every spoiler, flight computer and hydraulic availability input to 1, so that a test
    // clearing one of them changes only that one.
    void AllAvailable()
    {
        for (const char* name :
             {"Spoiler1Available", "Spoiler2Available", "Spoiler3Available", "Spoiler4Available", "Spoiler5Available",
              "ELAC1Available", "ELAC2Available", "SEC1Available", "SEC2Available", "SEC3Available",
              "GreenHydraulicsAvailable", "BlueHydraulicsAvailable", "YellowHydraulicsAvailable"})
            Set(name, 1);
    }
    // The green pointer whose apex stands at (x, y); fails unless there is exactly one.
    static void ExpectPointer(const std::vector<display_op>& ops, float32 x, float32 y, float32 pointing)
    {
        // The apex is at (x, y) and the base is 19 units to the side given by pointing (1 puts it
        // at x + 19, -1 at x - 19), spanning y - 8 to y + 8. For example, the left elevator at
        // rest gives (187, 220), (206, 228), (206, 212).
        const std::vector<display_op> found =
            SdFind(ops, "Polygon", {x, y, x + 19 * pointing, y + 8, x + 19 * pointing, y - 8, 2});
        ASSERT_EQ(found.size(), 1u) << "pointer at (" << x << ", " << y << ")";
        SdExpectColour(found[0], a320_green);
    }
};

TEST_F(display_a320_sd_fctl, ReaderFillsItsMembers)
{
    // Each numeric input is paired with a pointer to the state member the reader should fill, so
    // one loop can set them all and another can check them.
    const struct
    {
        const char* name;
        float32 display_a320_state::*member;
    } numbers[] = {
        {"LeftElevatorPosition", &display_a320_state::LeftElevatorPosition},
        {"RightElevatorPosition", &display_a320_state::RightElevatorPosition},
        {"LeftAileronPosition", &display_a320_state::LeftAileronPosition},
        {"RightAileronPosition", &display_a320_state::RightAileronPosition},
        {"RudderPosition", &display_a320_state::RudderPosition},
        {"RudderLimit", &display_a320_state::RudderLimit},
        {"RudderTrimPosition", &display_a320_state::RudderTrimPosition},
        {"PitchTrimPosition", &display_a320_state::PitchTrimPosition},
        {"LeftSpoiler1Position", &display_a320_state::LeftSpoiler1Position},
        {"LeftSpoiler2Position", &display_a320_state::LeftSpoiler2Position},
        {"LeftSpoiler3Position", &display_a320_state::LeftSpoiler3Position},
        {"LeftSpoiler4Position", &display_a320_state::LeftSpoiler4Position},
        {"LeftSpoiler5Position", &display_a320_state::LeftSpoiler5Position},
        {"RightSpoiler1Position", &display_a320_state::RightSpoiler1Position},
        {"RightSpoiler2Position", &display_a320_state::RightSpoiler2Position},
        {"RightSpoiler3Position", &display_a320_state::RightSpoiler3Position},
        {"RightSpoiler4Position", &display_a320_state::RightSpoiler4Position},
        {"RightSpoiler5Position", &display_a320_state::RightSpoiler5Position},
    };
    // The same pairing for the availability inputs, which the state holds as bools.
    const struct
    {
        const char* name;
        bool display_a320_state::*member;
    } flags[] = {
        {"Spoiler1Available", &display_a320_state::Spoiler1Available},
        {"Spoiler2Available", &display_a320_state::Spoiler2Available},
        {"Spoiler3Available", &display_a320_state::Spoiler3Available},
        {"Spoiler4Available", &display_a320_state::Spoiler4Available},
        {"Spoiler5Available", &display_a320_state::Spoiler5Available},
        {"ELAC1Available", &display_a320_state::ELAC1Available},
        {"ELAC2Available", &display_a320_state::ELAC2Available},
        {"SEC1Available", &display_a320_state::SEC1Available},
        {"SEC2Available", &display_a320_state::SEC2Available},
        {"SEC3Available", &display_a320_state::SEC3Available},
        {"GreenHydraulicsAvailable", &display_a320_state::GreenHydraulicsAvailable},
        {"BlueHydraulicsAvailable", &display_a320_state::BlueHydraulicsAvailable},
        {"YellowHydraulicsAvailable", &display_a320_state::YellowHydraulicsAvailable},
    };
    // Each of the 18 inputs gets its own value, 0.125, 0.25 and so on up to 2.25, so a member
    // filled from the wrong input would show a wrong number. These multiples of 0.125 are exact in
    // float32, so EXPECT_EQ can compare them exactly.
    float64 value = 0;
    for (const auto& n : numbers)
        Set(n.name, value += 0.125);
    // 0.51 must read as true. Together with the 0.5 pass below, this puts the threshold strictly
    // above one half.
    for (const auto& f : flags)
        Set(f.name, 0.51);
    // The wheel page's own inputs are not this page's.
    Set("MainWheelTemperature1", 500);
    Set("LeftGearDown", 1);
    Paint(kFctl);
    // Restarted so the checking loop rebuilds the same 0.125-step sequence the setting loop used.
    value = 0;
    for (const auto& n : numbers)
        EXPECT_EQ(display.state.*(n.member), float32(value += 0.125)) << n.name;
    for (const auto& f : flags)
        EXPECT_TRUE(display.state.*(f.member)) << f.name;
    // The wheel temperature and gear inputs were set but must stay at their defaults, because
    // painting this page does not read them.
    EXPECT_EQ(display.state.MainWheelTemperature1, 0);
    EXPECT_FALSE(display.state.LeftGearDown);
    // Exactly 0.5 must read as false for every flag.
    for (const auto& f : flags)
        Set(f.name, 0.5);
    Paint(kFctl);
    for (const auto& f : flags)
        EXPECT_FALSE(display.state.*(f.member)) << f.name;
}

TEST_F(display_a320_sd_fctl, ElevatorAndAileronPointersMoveAgainstTheDeflection)
{
    // For each surface: the scale's x, the y of zero deflection, units per radian, and the side
    // the pointer's base lies on. 162.33804 x 0.5235988 gives 85, and 148.96902 x 0.4363 gives
    // about 65, which match the half lengths of the scale lines checked in ScalesLabelsAndMarks.
    const struct
    {
        const char* input;
        float32 x, origin_y, scale, pointing;
    } surfaces[] = {
        {"LeftElevatorPosition", 187, 220, 162.33804f, 1},
        {"RightElevatorPosition", 487, 220, 162.33804f, -1},
        {"LeftAileronPosition", 92, 459, 148.96902f, 1},
        {"RightAileronPosition", 582, 459, 148.96902f, -1},
    };
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    const float64 infinity = std::numeric_limits<float64>::infinity();
    const struct
    {
        float64 deflection;
        bool shown;  // a deflection with no value (not finite) has no pointer
    } cases[] = {{0, true}, {-0.5235988, true}, {0.2967, true}, {0.1, true}, {nan, false}, {infinity, false}};
    for (const auto& s : surfaces)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(s.input) + " " + std::to_string(c.deflection));
            Set(s.input, c.deflection);
            const std::vector<display_op> ops = Paint(kFctl);
            if (c.shown)
            {
                // The apex y is origin minus deflection times scale. For example, 0.1 on the left
                // aileron gives 459 - 14.9 = 444.1.
                ExpectPointer(ops, s.x, s.origin_y - float32(c.deflection) * s.scale, s.pointing);
                continue;
            }
            // A missing pointer is detected by any polygon whose first x is the scale's x and
            // whose third value is the base x on that surface's side.
            for (const display_op& op : ops)
                EXPECT_FALSE(op.name == "Polygon" && op.values[0] == s.x && op.values[2] == s.x + 19 * s.pointing)
                    << "a pointer at y " << op.values[1];
            // Resets the input after a non-finite case, so NaN or infinity does not linger while
            // the next surface's pointers are checked.
            Set(s.input, 0);
        }
    // Thirty degrees of elevator up moves its pointer 85 units up.
    Set("LeftElevatorPosition", -0.5235988);
    ExpectPointer(Paint(kFctl), 187, 305, 1);
    // A deflection far beyond any travel keeps the pointer on the canvas.
    Set("LeftElevatorPosition", 1e30);
    // The expected apex is 220 - 674 = -454, a fixed offset rather than 1e30 times the scale.
    ExpectPointer(Paint(kFctl), 187, 220 - 674, 1);
}

TEST_F(display_a320_sd_fctl, ScalesLabelsAndMarks)
{
    const std::vector<display_op> ops = Paint(kFctl);
    // Each vertical scale line runs 65 units (ailerons) or about 85 units (elevators) either side
    // of its zero point. Elevators go from 176 to 305 about 220, and ailerons from 394 to 524
    // about 459.
    ExpectLine(ops, 187, 176, 187, 305, a320_white);
    ExpectLine(ops, 487, 176, 487, 305, a320_white);
    ExpectLine(ops, 92, 394, 92, 524, a320_white);
    ExpectLine(ops, 582, 394, 582, 524, a320_white);
    // Each row is x, y, width, height of a white Rect. The left elevator marks start at 181, 6
    // left of its line at 187, while the right elevator's start on its line at 487. The ailerons
    // follow the same pattern at 86 and 582.
    const float32 marks[][4] = {{181, 218, 6, 4},  {181, 176, 6, 9},  {181, 296, 6, 9},  {487, 218, 6, 4},
                                {487, 176, 6, 9},  {487, 296, 6, 9},  {86, 457, 6, 4},   {86, 444, 6, 4},
                                {86, 394, 6, 13},  {86, 502, 6, 22},  {582, 457, 6, 4},  {582, 444, 6, 4},
                                {582, 394, 6, 13}, {582, 502, 6, 22}};
    for (const auto& m : marks)
    {
        // Exactly one matching Rect per mark, so a mark drawn twice also fails.
        const std::vector<display_op> found = SdFind(ops, "Rect", {m[0], m[1], m[2], m[3], 2});
        ASSERT_EQ(found.size(), 1u) << m[0] << " " << m[1];
        SdExpectColour(found[0], a320_white);
    }
    const struct
    {
        float32 x, y;
        const char* text;
    } labels[] = {{141, 280, "L"}, {141, 250, "ELEV"}, {533, 280, "R"}, {533, 250, "ELEV"},
                  {46, 489, "L"},  {46, 459, "AIL"},   {628, 489, "R"}, {628, 459, "AIL"}};
    for (const auto& l : labels)
        ExpectText(TextAt(ops, l.x, l.y), l.text, 29, 0x11, a320_white);
}

TEST_F(display_a320_sd_fctl, HydraulicLettersShowEachSystemsPressure)
{
    const struct
    {
        float32 x, y;
        const char* letter;
        int32 alignment;
    } letters[] = {
        {131, 220, "B", 0x11}, {151, 220, "G", 0x11}, {543, 220, "B", 0x11}, {523, 220, "Y", 0x11},
        {56, 429, "B", 0x11},  {36, 429, "G", 0x11},  {638, 429, "B", 0x11}, {618, 429, "G", 0x11},
        {327, 220, "G", 2},    {337, 220, "B", 1},    {347, 220, "Y", 0},    {417, 339, "G", 2},
        {427, 339, "Y", 1},    {327, 629, "G", 2},    {337, 629, "B", 1},    {347, 629, "Y", 0},
    };
    // Kept in green, blue, yellow order so that index down matches the letter in "GBY".
    const char* systems[] = {"GreenHydraulicsAvailable", "BlueHydraulicsAvailable", "YellowHydraulicsAvailable"};
    // One system down at a time: only its letters turn amber.
    for (int down = -1; down < 3; ++down)
    {
        SCOPED_TRACE(down);
        for (int i = 0; i < 3; ++i)
            Set(systems[i], i == down ? 0 : 1);
        const std::vector<display_op> ops = Paint(kFctl);
        for (const auto& l : letters)
        {
            // For example, down = 1 clears the blue system, so only the "B" letters are expected
            // amber and "G" and "Y" stay green.
            const bool amber = down >= 0 && l.letter[0] == "GBY"[down];
            ExpectText(TextAt(ops, l.x, l.y), l.letter, 29, l.alignment, amber ? a320_amber : a320_green);
        }
    }
}

TEST_F(display_a320_sd_fctl, RudderTrimAndLimitsTurnAboutTheRudderCentre)
{
    const struct
    {
        float64 rudder, trim, limit;
    } cases[] = {{0, 0, 0}, {0.1, -0.05, 0.4363}, {-0.3, 0.2, 0.0611}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rudder) + " " + std::to_string(c.trim) + " " + std::to_string(c.limit));
        Set("RudderPosition", c.rudder);
        Set("RudderTrimPosition", c.trim);
        Set("RudderLimit", c.limit);
        const std::vector<display_op> ops = Paint(kFctl);
        float32 x0, y0, x1, y1, x2, y2;
        // The trim: light blue, turned by 1.8 x its deflection.
        const float32 trim_turn = float32(c.trim) * 1.8f;
        // At zero trim the mark runs straight from (337, 135) to (337, 114), radius 85 to 106.
        Turned(0, -85, trim_turn, 337, 220, x0, y0);
        Turned(0, -106, trim_turn, 337, 220, x1, y1);
        ExpectLine(ops, x0, y0, x1, y1, a320_cyan);
        // The rudder: a green triangle turned the other way.
        const float32 rudder_turn = -float32(c.rudder) * 1.8f;
        Turned(-10, -24, rudder_turn, 337, 220, x0, y0);
        Turned(10, -24, rudder_turn, 337, 220, x1, y1);
        Turned(0, -80, rudder_turn, 337, 220, x2, y2);
        // At zero rudder the corners are (327, 196), (347, 196) and (337, 140), the shape the
        // non-finite cases below must not contain.
        const std::vector<display_op> rudder = SdFind(ops, "Polygon", {x0, y0, x1, y1, x2, y2, 2});
        ASSERT_EQ(rudder.size(), 1u);
        SdExpectColour(rudder[0], a320_green);
        // The travel limits: green, on both sides.
        for (float32 sign : {1.0f, -1.0f})
        {
            // Each limit mark runs from radius 85 to 100, at plus and minus limit times 1.8
            // radians.
            const float32 turn = sign * float32(c.limit) * 1.8f;
            Turned(0, -85, turn, 337, 220, x0, y0);
            Turned(0, -100, turn, 337, 220, x1, y1);
            const std::vector<display_op> limit = SdFindLine(ops, x0, y0, x1, y1);
            // ASSERT_GE rather than ASSERT_EQ: with a zero limit both sides produce the same line,
            // so two matches are expected there.
            ASSERT_GE(limit.size(), 1u) << sign;
            SdExpectColour(limit[0], a320_green);
        }
    }
    // A deflection with no value has no rudder symbol; the scale stays.
    for (const float64 missing : {std::numeric_limits<float64>::quiet_NaN(), std::numeric_limits<float64>::infinity()})
    {
        Set("RudderPosition", missing);
        const std::vector<display_op> ops = Paint(kFctl);
        // No triangle at its rest position, which is where a NaN turned to zero would land.
        EXPECT_TRUE(SdFind(ops, "Polygon", {327, 196, 347, 196, 337, 140, 2}).empty()) << missing;
        for (const display_op& op : ops)
        {
            // Besides having no triangle, no polygon or rotation op may carry a non-finite value
            // from the missing input.
            if (op.name == "Polygon" || op.name == "PushRotate")
            {
                for (const float32 v : op.values)
                    EXPECT_TRUE(std::isfinite(v)) << op.name;
            }
        }
    }
}

TEST_F(display_a320_sd_fctl, RudderScale)
{
    const std::vector<display_op> ops = Paint(kFctl);
    const struct
    {
        float32 radius, a0, a1;
    } arcs[] = {{85, 3.92699f, 5.49779f}, {91, 3.92699f, 4.03695f}, {91, 5.38783f, 5.49779f}, {91, 4.64956f, 4.77522f}};
    for (const auto& a : arcs)
    {
        const std::vector<display_op> found = SdFind(ops, "ArcBand", {337, 220, a.radius, 2, a.a0, a.a1});
        ASSERT_EQ(found.size(), 1u) << a.a0;
        SdExpectColour(found[0], a320_white);
    }
    // Each angle is a band end at radius 91 and gets one tick line from radius 85 to 91.
    for (float32 angle : {3.92699f, 4.03695f, 5.38783f, 5.49779f, 4.64956f, 4.77522f})
    {
        float32 x0, y0, x1, y1;
        Turned(85, 0, angle, 337, 220, x0, y0);
        Turned(91, 0, angle, 337, 220, x1, y1);
        const std::vector<display_op> tick = SdFindLine(ops, x0, y0, x1, y1);
        ASSERT_EQ(tick.size(), 1u) << angle;
        SdExpectColour(tick[0], a320_white);
    }
    ExpectText(TextAt(ops, 337, 265), "RUD", 29, 0x11, a320_white);
}

TEST_F(display_a320_sd_fctl, PitchTrimShowsDegreesWithOneDecimalAndItsSense)
{
    const struct
    {
        float64 trim;
        const char* value;
        const char* sense;
    } cases[] = {{-0.0349, "2.0", "UP"}, {0, "0.0", "UP"},    {1e-5, "0.0", "UP"},
                 {2e-5, "0.0", "DN"},    {0.0611, "3.5", "DN"}, {-0.2, "11.5", "UP"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.trim);
        Set("PitchTrimPosition", c.trim);
        const std::vector<display_op> ops = Paint(kFctl);
        ExpectText(TextAt(ops, 317, 339), "PITCH TRIM", 29, 1, a320_white);
        ExpectText(TextAt(ops, 337, 309), c.value, 29, 2, a320_green);
        ExpectText(TextAt(ops, 342, 309), "\xB0", 29, 1, a320_green);
        ExpectText(TextAt(ops, 352, 309), c.sense, 29, 0, a320_green);
    }
    const std::vector<display_op> ops = Paint(kFctl);
    // Three bracket segments relative to (337, 324). The sign loop draws each on both sides,
    // mirrored about x = 337.
    const float32 bracket[][4] = {{-55, -15, -105, -35}, {-105, -35, -105, -60}, {-105, -60, -40, -50}};
    for (const auto& l : bracket)
        for (float32 sign : {1.0f, -1.0f})
            ExpectLine(ops, 337 + sign * l[0], 324 + l[1], 337 + sign * l[2], 324 + l[3], a320_box_grey);
}

// The spoiler symbol at its place on either page: the base line, and the raised panel above 2.5
// degrees.
TEST_F(display_a320_sd_fctl, SpoilersRiseAboveTwoAndAHalfDegreesOnBothPages)
{
    AllAvailable();
    const struct
    {
        int32 screen;
        float32 left_x, right_x, y, step;
    } pages[] = {{kFctl, 147, 527, 549, 38}, {kWheel, 127, 547, 574, 42}};
    const struct
    {
        float64 deflection;
        bool raised;
    } cases[] = {{0, false}, {0.04363323, false}, {0.0453786, true}, {0.5, true}, {-0.1, false}};
    for (const auto& p : pages)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::to_string(p.screen) + " " + std::to_string(c.deflection));
            for (int n = 1; n <= 5; ++n)
            {
                Set(("LeftSpoiler" + std::to_string(n) + "Position").c_str(), c.deflection);
                Set(("RightSpoiler" + std::to_string(n) + "Position").c_str(), c.deflection);
            }
            const std::vector<display_op> ops = Paint(p.screen);
            for (int n = 1; n <= 5; ++n)
                for (float32 side : {1.0f, -1.0f})
                {
                    SCOPED_TRACE(std::to_string(n) + (side > 0 ? " left" : " right"));
                    // Spoiler 5 sits at the row's outer x, and each lower number is one step
                    // inward and 5 units higher. For example, on the flight control page, left
                    // spoiler 1 is at 147 + 38 x 4 = 299, y 569, and right spoiler 1 is at 527 -
                    // 152 = 375.
                    const float32 x = (side > 0 ? p.left_x : p.right_x) + side * p.step * float32(5 - n);
                    const float32 y = p.y + 5 * float32(5 - n);
                    ExpectLine(ops, x - 6, y, x + 6, y, a320_green);
                    // A raised panel adds a stem from y to y + 27 and a closed triangle between y
                    // + 27 and y + 41. All four lines must be absent when flat, and each present
                    // exactly once when raised.
                    EXPECT_EQ(SdFindLine(ops, x, y, x, y + 27).size(), c.raised ? 1u : 0u);
                    EXPECT_EQ(SdFindLine(ops, x - 6, y + 27, x, y + 41).size(), c.raised ? 1u : 0u);
                    EXPECT_EQ(SdFindLine(ops, x + 6, y + 27, x, y + 41).size(), c.raised ? 1u : 0u);
                    EXPECT_EQ(SdFindLine(ops, x - 6, y + 27, x + 6, y + 27).size(), c.raised ? 1u : 0u);
                    if (c.raised)
                        ExpectLine(ops, x, y, x, y + 27, a320_green);
                    // An available spoiler carries no number text at its base.
                    EXPECT_FALSE(HasTextAt(ops, x, y));
                }
        }
}

TEST_F(display_a320_sd_fctl, AnUnavailableSpoilerPairShowsAmberWithItsNumberOnBothPages)
{
    AllAvailable();
    // One flag covers spoiler 4 on both wings, so both sides are expected amber.
    Set("Spoiler4Available", 0);
    for (int n = 1; n <= 5; ++n)
    {
        // 0.5 would raise every available panel, so the missing stem on spoiler 4 shows that
        // unavailability keeps it flat.
        Set(("LeftSpoiler" + std::to_string(n) + "Position").c_str(), 0.5);
        Set(("RightSpoiler" + std::to_string(n) + "Position").c_str(), 0.5);
    }
    const struct
    {
        int32 screen;
        float32 left_x, right_x, y, step;
    } pages[] = {{kFctl, 147, 527, 549, 38}, {kWheel, 127, 547, 574, 42}};
    for (const auto& p : pages)
    {
        SCOPED_TRACE(p.screen);
        const std::vector<display_op> ops = Paint(p.screen);
        for (float32 side : {1.0f, -1.0f})
        {
            // Spoiler 4 stands one step inwards of the row's outer point, 5 units up.
            const float32 x = (side > 0 ? p.left_x : p.right_x) + side * p.step;
            const float32 y = p.y + 5;
            ExpectLine(ops, x - 6, y, x + 6, y, a320_amber);
            ExpectText(TextAt(ops, x, y), "4", 29, 1, a320_amber);
            // No stem is drawn for spoiler 4 even at 0.5.
            EXPECT_TRUE(SdFindLine(ops, x, y, x, y + 27).empty());
            // Spoiler 3 beside it is unchanged.
            const float32 x3 = x + side * p.step;
            // Spoiler 3 is one level higher again, at y + 5 relative to spoiler 4.
            ExpectLine(ops, x3 - 6, y + 5, x3 + 6, y + 5, a320_green);
            EXPECT_FALSE(HasTextAt(ops, x3, y + 5));
        }
    }
}

TEST_F(display_a320_sd_fctl, ComputerBoxesFrameAndNumberByAvailability)
{
    const struct
    {
        const char* input;
        float32 x, y;
        const char* number;
    } computers[] = {{"ELAC1Available", 187, 444, "1"}, {"ELAC2Available", 214, 428, "2"},
                     {"SEC1Available", 359, 444, "1"},  {"SEC2Available", 386, 428, "2"},
                     {"SEC3Available", 413, 412, "3"}};
    // Each pass clears exactly one computer and sets every other one available.
    for (const auto& failed : computers)
    {
        SCOPED_TRACE(failed.input);
        for (const auto& c : computers)
            Set(c.input, &c == &failed ? 0 : 1);
        const std::vector<display_op> ops = Paint(kFctl);
        for (const auto& c : computers)
        {
            const bool ok = &c != &failed;
            // Top edge from x to x + 88 at y - 14, the right edge down to y + 14, and a 10-unit
            // stub at the bottom whose centre, x + 83, is where the number sits.
            ExpectLine(ops, c.x, c.y - 14, c.x + 88, c.y - 14, ok ? a320_box_grey : a320_amber);
            ExpectLine(ops, c.x + 88, c.y - 14, c.x + 88, c.y + 14, ok ? a320_box_grey : a320_amber);
            ExpectLine(ops, c.x + 78, c.y + 14, c.x + 88, c.y + 14, ok ? a320_box_grey : a320_amber);
            ExpectText(TextAt(ops, c.x + 83, c.y), c.number, 29, 0x12, ok ? a320_green : a320_amber);
        }
        // The ELAC and SEC labels stay white whichever computer has failed.
        ExpectText(TextAt(ops, 187, 444), "ELAC", 29, 0x10, a320_white);
        ExpectText(TextAt(ops, 359, 444), "SEC", 29, 0x10, a320_white);
    }
}

TEST_F(display_a320_sd_fctl, TitleSpeedBrakeAndSpoilerOutline)
{
    const std::vector<display_op> ops = Paint(kFctl);
    // The title uses size 37.7, unlike the 29 of every other text on the page.
    ExpectText(TextAt(ops, 16, 624), "F/CTL", 37.7f, 0, a320_white);
    ExpectText(TextAt(ops, 337, 549), "SPD BRK", 29, 0x11, a320_white);
    // Segments relative to (147, 549). The right outline subtracts the x offsets from 527,
    // mirroring the left one about x = 337.
    const float32 outline[][4] = {{19, 0, 19, -15},   {19, -15, 133, -5}, {133, 0, 133, -5},
                                  {-19, 45, -19, 60}, {-19, 60, 133, 85}, {133, 85, 133, 70}};
    for (const auto& l : outline)
    {
        ExpectLine(ops, 147 + l[0], 549 + l[1], 147 + l[2], 549 + l[3], a320_box_grey);
        ExpectLine(ops, 527 - l[0], 549 + l[1], 527 - l[2], 549 + l[3], a320_box_grey);
    }
    ExpectBalancedPushes(ops);
}
}  // namespace a320_sd_fctl_test
