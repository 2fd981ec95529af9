// The B747 engine-indicating display (gauges, status block, flaps, gear, messages) and the engine
// and status pages on the recording painter.
#include "b747_display_test.h"
#include "displays/b747/display_b747.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

// Named: the suite builds its sources as one unity file.
namespace b747_eicas_test
{
using namespace b747_display_test;

// Each helper records a single draw method on the recording painter, without the canvas and
// background that a full PaintScreen adds. Tests that use these set display.state members directly
// instead of going through the input reader.
std::vector<display_op> Engines(display_b747& display)
{
    return Record(display, &display_b747::DrawPrimaryEngines<display_recorder>);
}
std::vector<display_op> Status(display_b747& display)
{
    return Record(display, &display_b747::DrawStatusBlock<display_recorder>);
}
std::vector<display_op> Messages(display_b747& display)
{
    return Record(display, &display_b747::DrawMessages<display_recorder>);
}
std::vector<display_op> EnginePage(display_b747& display)
{
    return Record(display, &display_b747::DrawEnginePage<display_recorder>);
}
std::vector<display_op> StatusPage(display_b747& display)
{
    return Record(display, &display_b747::DrawStatusPage<display_recorder>);
}

// Every entry of the three reader tables must resolve to a state member of the same kind. So a
// name that the screens read always lands in a typed field of display_b747_state.
TEST(display_b747_eicas, ReaderTablesCoverTheirScreens)
{
    // Each table reads its names into the class's members of the same kind.
    for (auto table : {display_b747::EICASInputs(), display_b747::EnginePageInputs(), display_b747::StatusPageInputs()})
        for (const display_b747_state::entry& e : table)
        {
            // Find looks the member up by the entry's hash. A null result means a table name has
            // no member, and ASSERT_NE then ends the whole test.
            const display_b747_state::entry* member = display_b747_state::Find(e.hash);
            ASSERT_NE(member, nullptr);
            EXPECT_EQ(e.kind, member->kind);
        }
    // 16 engine, 2 EGT limits, the lever, 11 values of the status block and the flaps, the flap
    // and gear flags with the gear position, 5 memo flags, 7 warnings and 10 cautions (the
    // autobrake selector is read after the table).
    EXPECT_EQ(display_b747::EICASInputs().size(), 55u);
    // The engine and status page tables are pinned as well. Adding or dropping an input means
    // updating these counts.
    EXPECT_EQ(display_b747::EnginePageInputs().size(), 28u);
    EXPECT_EQ(display_b747::StatusPageInputs().size(), 31u);
    // The flap target is the primary flight display's member.
    bool flap_target = false;
    // Matches on the entry's number pointer rather than its name, so the table must write straight
    // into FlapTarget.
    for (const display_b747_state::entry& e : display_b747::EICASInputs())
        flap_target = flap_target || e.number == &display_b747_state::FlapTarget;
    EXPECT_TRUE(flap_target);
}

TEST(display_b747_eicas, ThrustReferenceModeByLeverTable)
{
    const struct
    {
        float64 lever;
        const char* shown;
    } cases[] = {{2.4, "CLB"}, {-3, "IDL"}, {7, "TO"}, {0.49, "IDL"}, {0.5, "CLB"}, {2.5, "TO"}, {std::nan(""), "IDL"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lever);
        display_b747 display;
        // The lever is only known through the reader, so the full screen is painted rather than
        // one draw method.
        SetConstantInput(display, "ThrottleLeverPosition", c.lever);
        const std::vector<display_op> ops = PaintScreen(display, display_b747::kEICAS);
        std::vector<std::string> modes;
        // Only texts at the mode's place (196, 614) count. Exactly one string must be drawn there.
        for (const display_op& op : Texts(ops))
            if (op.values[0] == 196 && op.values[1] == 614)
                modes.push_back(Ascii(op.text));
        EXPECT_EQ(modes, std::vector<std::string>{c.shown});
    }
}

TEST(display_b747_eicas, TotalAirTemperatureWithItsUnitPlacedByWidth)
{
    const struct
    {
        float32 kelvin;
        const char* shown;
    } cases[] = {{273.15f, "+0"}, {260, "-13"}, {300.9f, "+27"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kelvin);
        display_b747 display;
        display.state.TotalAirTemperature = c.kelvin;
        const std::vector<display_op> ops = Status(display);
        const display_op* value = FindText(ops, c.shown);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->values, (std::vector<float32>{66, 614, 23.2f}));
        EXPECT_EQ(value->alignment, 0);
        const display_op* unit = FindText(ops, "C");
        ASSERT_NE(unit, nullptr);
        // The unit follows the value by half the 23.2 size per character plus 3. For "-13" that is
        // 66 + 0.5 * 23.2 * 3 + 3 = 103.8.
        EXPECT_FLOAT_EQ(unit->values[0], 66 + 0.5f * 23.2f * float32(std::strlen(c.shown)) + 3);
    }
}

TEST(display_b747_eicas, StatusBlockValues)
{
    display_b747 display;
    display_b747_state& s = display.state;
    // Each SI value is set just past the wanted reading so the converted number comes out whole.
    // Pascals go to psi by 0.00014504, metres to feet by 3.28084, and m/s to ft/min by 196.85039.
    s.DuctPressure = 30 / 0.00014504f + 1;
    s.CabinAltitude = 8000 / 3.28084f + 0.01f;
    s.LandingElevationHeight = 500 / 3.28084f + 0.01f;
    // A landing elevation mode below 1 shows MAN.; exactly 1 switches the same place to AUTO.
    s.LandingElevationMode = 0.9f;
    s.CabinVS = -300 / 196.85039f - 0.001f;
    s.DeltaPressure = 8.6f / 0.00014504f;
    // Total fuel is shown in thousands with one decimal (123456 shows as 123.5). The fuel
    // temperature of 263.15 K shows as -10.
    s.FuelTotal = 123456;
    s.FuelTemperature = 263.15f;
    const std::vector<std::string> texts = TextStrings(Status(display));
    for (const char* text : {"30", "8000", "500", "MAN.", "-300", "8.6", "123.5", "-10", "KGSx", "1000"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    // With these inputs exactly two texts in the block read 30.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "30"), 2);
    s.LandingElevationMode = 1;
    const std::vector<std::string> automatic = TextStrings(Status(display));
    EXPECT_NE(std::find(automatic.begin(), automatic.end(), "AUTO"), automatic.end());
}

TEST(display_b747_eicas, N1BarIsUnclampedAboveItsFrame)
{
    display_b747 display;
    display.state.Engine1N1 = 1.25f;
    const std::vector<display_op> ops = Engines(display);
    EXPECT_NE(FindText(ops, "125.0"), nullptr);
    bool bar = false;
    // The white N1 bar starts at (65, 349) and grows 162.5 per unit of N1. At 1.25 that is
    // 203.125, which carries its end past y 546 with no clamp.
    for (const display_op& op : Named(ops, "FillRect"))
        if (op.values[0] == 65 && op.values[1] == 349 && SameColour(op, b747_white))
        {
            bar = true;
            EXPECT_FLOAT_EQ(op.values[3], 203.125f);
            EXPECT_GT(op.values[1] + op.values[3], 546);
        }
    EXPECT_TRUE(bar);
}

TEST(display_b747_eicas, EgtBarsAndMarkersWithAValidScale)
{
    display_b747 display;
    display.state.MaxEGT = 1000;
    display.state.LimitEGT = 900;
    // 773.15 K is 500 C for the readout. The bar, however, divides the raw kelvin value by MaxEGT,
    // giving 0.77315 * 97.
    display.state.Engine2EGT = 773.15f;
    const std::vector<display_op> ops = Engines(display);
    EXPECT_NE(FindText(ops, "500"), nullptr);
    bool bar = false;
    for (const display_op& op : Named(ops, "FillRect"))
        if (op.values[0] == 146 && op.values[1] == 172 && SameColour(op, b747_white))
        {
            bar = true;
            EXPECT_NEAR(op.values[3], 0.77315f * 97, 1e-3f);
        }
    EXPECT_TRUE(bar);
    int amber = 0;
    for (const display_op& op : Named(ops, "Line"))
        if (SameColour(op, b747_amber))
        {
            ++amber;
            // Each amber limit line sits at 174 plus LimitEGT / MaxEGT of the 97-unit scale: 174 +
            // 0.9 * 97 = 261.3. There is one per engine.
            EXPECT_NEAR(op.values[1], 174 + 0.9f * 97, 1e-3f);
        }
    EXPECT_EQ(amber, 4);
}

TEST(display_b747_eicas, EgtWithoutAValidFullScaleDrawsFramesOnly)
{
    // Zero, negative, NaN and infinite maxima are all treated as no valid scale, while every
    // engine is hot at 900.
    for (float32 maximum : {0.0f, -5.0f, std::nanf(""), INFINITY})
    {
        SCOPED_TRACE(maximum);
        display_b747 display;
        display.state.MaxEGT = maximum;
        display.state.LimitEGT = 800;
        for (float32 display_b747_state::*egt : {&display_b747_state::Engine1EGT, &display_b747_state::Engine2EGT,
                                                 &display_b747_state::Engine3EGT, &display_b747_state::Engine4EGT})
            display.state.*egt = 900;
        const std::vector<display_op> ops = Engines(display);
        // No coordinate may become non-finite, so nothing divided by the bad maximum reaches the
        // painter.
        for (const display_op& op : ops)
            for (float32 v : op.values)
                ASSERT_TRUE(std::isfinite(v)) << op.name;
        int frames = 0, fills = 0, red = 0, amber = 0;
        for (const display_op& op : Named(ops, "FillRect"))
            if (op.values[1] == 170 && op.values[3] == 101)
                ++frames;  // the white border of each EGT frame
            else if (op.values[1] == 172 && SameColour(op, b747_white))
                ++fills;
        for (const display_op& op : Named(ops, "Line"))
        {
            // A red line at y 271 is still drawn once per engine without a scale. Amber limit
            // markers are not drawn.
            red += SameColour(op, b747_red) && op.values[1] == 271;
            amber += SameColour(op, b747_amber);
        }
        EXPECT_EQ(frames, 4);
        EXPECT_EQ(fills, 0);
        EXPECT_EQ(red, 4);
        EXPECT_EQ(amber, 0);
    }
}

TEST(display_b747_eicas, GearTable)
{
    const struct
    {
        float32 position;
        const char* shown;
        const b747_colour* colour;
    } cases[] = {{0.1f, "UP", &b747_white},         {0.5f, "\\ \\ \\ \\", &b747_white}, {0.95f, "DOWN", &b747_green},
                 {0.9f, "UP", &b747_white},         {0, "UP", &b747_white}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        display_b747 display;
        display.state.EICASGearVisible = true;
        display.state.GearPosition = c.position;
        const std::vector<display_op> ops = Record(display, &display_b747::DrawGear<display_recorder>);
        const display_op* text = FindText(ops, c.shown);
        ASSERT_NE(text, nullptr);
        // Every state shares one place (505, 298) and size 23.2. Only the text and the colour
        // change.
        EXPECT_EQ(text->values, (std::vector<float32>{505, 298, 23.2f}));
        ExpectColour(*text, *c.colour);
        const display_op* label = FindText(ops, "GEAR");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->alignment, 33);
        ExpectColour(*label, b747_cyan);
    }
    // Without EICASGearVisible nothing at all is recorded, even with the gear fully down.
    display_b747 hidden;
    hidden.state.GearPosition = 1;
    EXPECT_TRUE(Record(hidden, &display_b747::DrawGear<display_recorder>).empty());
}

TEST(display_b747_eicas, FlapTargetMagentaInTransitGreenWhenThere)
{
    for (const auto& [position, colour] : {std::pair{0.30f, &b747_magenta}, std::pair{0.345f, &b747_green}})
    {
        SCOPED_TRACE(position);
        display_b747 display;
        display.state.EICASFlapsVisible = true;
        // 0.3491 rad is 20.0 degrees, drawn as "20". 0.30 is still in transit (magenta), while
        // 0.345, 0.0041 short of the target, already counts as there (green).
        display.state.FlapTarget = 0.3491f;
        display.state.FlapPosition = position;
        const std::vector<display_op> ops = Record(display, &display_b747::DrawFlaps<display_recorder>);
        const display_op* degrees = FindText(ops, "20");
        ASSERT_NE(degrees, nullptr);
        ExpectColour(*degrees, *colour);
        // The flap scale runs 326.61 per radian downward from y 250, so the target sits at 250 -
        // 0.3491 * 326.61 ≈ 135.98. The label and the tick share that y.
        const float32 b = 250 - 0.3491f * 326.61f;
        EXPECT_EQ(degrees->values, (std::vector<float32>{529, b, 20.3f}));
        bool line = false;
        for (const display_op& op : Named(ops, "Line"))
            line = line || (op.values == std::vector<float32>{486, b, 524, b, 4} && SameColour(op, *colour));
        EXPECT_TRUE(line);
        // The white extension from the top of the scale.
        bool extension = false;
        for (const display_op& op : Named(ops, "FillRect"))
            extension = extension || (SameColour(op, b747_white) && op.values[0] == 491 &&
                                      std::fabs(op.values[3] - position * 326.61f) < 1e-3f);
        EXPECT_TRUE(extension);
    }
    display_b747 hidden;
    hidden.state.FlapTarget = 0.3f;
    // Without EICASFlapsVisible nothing is drawn, even with a target set.
    EXPECT_TRUE(Record(hidden, &display_b747::DrawFlaps<display_recorder>).empty());
}

// The messages as (text, canvas y, colour) in drawing order.
struct shown_message
{
    std::string text;
    float32 y;
    const b747_colour* colour;
    // The defaulted equality compares colour pointers. That is why MessageList maps each drawn
    // colour onto the address of the matching b747 constant.
    bool operator==(const shown_message&) const = default;
};

std::vector<shown_message> MessageList(display_b747& display)
{
    std::vector<shown_message> list;
    for (const display_op& op : Texts(Messages(display)))
    {
        // All messages share x 370, size 29 and left alignment. Only the line's y and the colour
        // vary.
        EXPECT_EQ(op.values[0], 370);
        EXPECT_EQ(op.values[2], 29);
        EXPECT_EQ(op.alignment, 0);
        // A colour other than white, red or amber becomes null. No expected entry holds null, so
        // any such message fails the comparison.
        const b747_colour* colour = SameColour(op, b747_white) ? &b747_white
                                    : SameColour(op, b747_red) ? &b747_red
                                    : SameColour(op, b747_amber) ? &b747_amber
                                                                 : nullptr;
        list.push_back({Ascii(op.text), op.values[1], colour});
    }
    return list;
}

TEST(display_b747_messages, NoFlagsNothingDrawn)
{
    display_b747 display;
    EXPECT_TRUE(MessageList(display).empty());
}

TEST(display_b747_messages, MemoAtTheFootWarningAtTheTop)
{
    display_b747 display;
    display.state.EICASWarningConfigurationGear = true;
    display.state.EICASMemoParkingBrakeSet = true;
    // Memos fill from y 330 upward and warnings from y 620 downward, 29 apart. Warnings get a
    // leading '>' and red.
    EXPECT_EQ(MessageList(display), (std::vector<shown_message>{{"PARK BRAKE SET", 330, &b747_white},
                                                                {">CONFIG GEAR", 620, &b747_red}}));
}

TEST(display_b747_messages, SixMemosLeaveFiveLinesForWarnings)
{
    display_b747 display;
    display_b747_state& s = display.state;
    s.EICASMemoSeatbelts = s.EICASMemoNoSmoking = s.EICASMemoDoorsAuto = true;
    s.EICASMemoSpeedbrakeArmed = s.EICASMemoParkingBrakeSet = true;
    s.EICASMemoAutobrake = 3;
    s.EICASWarningOverspeed = s.EICASWarningConfigurationSpoilers = s.EICASWarningConfigurationFlaps = true;
    s.EICASWarningConfigurationGear = s.EICASWarningConfigurationParkingBrake = true;
    s.EICASWarningConfigurationStabilizer = s.EICASWarningAutopilotDisconnect = true;
    s.EICASCautionAirspeedLow = s.EICASCautionAltitudeAlert = true;
    // The eleven lines run 330 to 620. Six memos take 330 to 475, leaving 620 down to 504 for the
    // first five warnings. The last two warnings and both cautions are not drawn.
    const std::vector<shown_message> wanted = {
        {"SEATBELTS ON", 330, &b747_white},     {"NO SMOKING ON", 359, &b747_white},
        {"DOORS AUTO", 388, &b747_white},       {"AUTOBRAKES 3", 417, &b747_white},
        {"SPEEDBRAKE ARMED", 446, &b747_white}, {"PARK BRAKE SET", 475, &b747_white},
        {">OVERSPEED", 620, &b747_red},         {">CONFIG SPOILERS", 591, &b747_red},
        {">CONFIG FLAPS", 562, &b747_red},      {">CONFIG GEAR", 533, &b747_red},
        {">CONFIG PARK BRK", 504, &b747_red},
    };
    EXPECT_EQ(MessageList(display), wanted);
}

TEST(display_b747_messages, CautionsFollowTheWarningsNeverAboveThem)
{
    display_b747 display;
    display_b747_state& s = display.state;
    s.EICASCautionAutobrakes = s.EICASCautionFMCMessage = true;
    s.EICASWarningAutopilotDisconnect = true;
    s.EICASMemoDoorsAuto = true;
    // Cautions are amber and take the lines straight after the last warning. Only some cautions
    // carry a '>'.
    EXPECT_EQ(MessageList(display), (std::vector<shown_message>{{"DOORS AUTO", 330, &b747_white},
                                                                {">AUTOPILOT DISC", 620, &b747_red},
                                                                {"AUTOBRAKES", 591, &b747_amber},
                                                                {">FMC MESSAGE", 562, &b747_amber}}));
    // Ten cautions and no memo: all ten from the top.
    display_b747 full;
    display_b747_state& f = full.state;
    for (bool display_b747_state::*flag :
         {&display_b747_state::EICASCautionAirspeedLow, &display_b747_state::EICASCautionAutopilot,
          &display_b747_state::EICASCautionAutothrottleDisconnect, &display_b747_state::EICASCautionAutobrakes,
          &display_b747_state::EICASCautionSpeedbrakesExtended, &display_b747_state::EICASCautionFlapRelief,
          &display_b747_state::EICASCautionNoAutoland, &display_b747_state::EICASCautionNoLand3,
          &display_b747_state::EICASCautionFMCMessage, &display_b747_state::EICASCautionAltitudeAlert})
        f.*flag = true;
    const std::vector<shown_message> list = MessageList(full);
    // With no memo the ten cautions take 620 down to 620 - 9 * 29 = 359, leaving the 330 line
    // empty.
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), (shown_message{">AIRSPEED LOW", 620, &b747_amber}));
    EXPECT_EQ(list.back(), (shown_message{">ALTITUDE ALERT", 359, &b747_amber}));
}

TEST(display_b747_messages, AutobrakeMemoTableThroughTheReader)
{
    const struct
    {
        float64 selector;
        const char* shown;  // null: no memo
    } cases[] = {{0, nullptr},  {-1, nullptr},         {3, "AUTOBRAKES 3"},   {5, "AUTOBRAKES MAX"},
                 {-2, "AUTOBRAKES RTO"}, {6, "AUTOBRAKES "}, {-1.6, "AUTOBRAKES RTO"}, {-0.6, nullptr},
                 {2.5, "AUTOBRAKES 3"}, {-3, "AUTOBRAKES "}, {std::nan(""), nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.selector);
        display_b747 display;
        SetConstantInput(display, "EICASMemoAutobrake", c.selector);
        // The selector is read after the reader table, so the whole EICAS screen must be painted
        // to reach the memo.
        display.RenderFunctionNumber = display_b747::kEICAS;
        display_recorder recorder;
        display.PaintScreen(recorder);
        std::vector<std::string> memos;
        // Only texts on the foot line (370, 330), where the first memo goes, are collected.
        for (const display_op& op : Texts(recorder.ops))
            if (op.values[0] == 370 && op.values[1] == 330)
                memos.push_back(Ascii(op.text));
        if (c.shown)
            EXPECT_EQ(memos, std::vector<std::string>{c.shown});
        else
            EXPECT_TRUE(memos.empty());
    }
}

TEST(display_b747_engine_page, N2BarFillsTheBoxUpToItsLimit)
{
    const struct
    {
        float32 n2;
        const b747_colour* colour;
        float32 height;
    } cases[] = {{1.15f, &b747_white, 91}, {1.151f, &b747_red, 101}, {0.5f, &b747_white, 0.5f * 79.13044f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.n2);
        display_b747 display;
        display.state.Engine1N2 = c.n2;
        bool bar = false;
        for (const display_op& op : Named(EnginePage(display), "FillRect"))
            if (op.values[0] == 65 && op.values[1] == 469 && !SameColour(op, b747_background) &&
                !(SameColour(op, b747_white) && op.values[2] == 22))
            {
                bar = true;
                ExpectColour(op, *c.colour);
                EXPECT_NEAR(op.values[3], c.height, 1e-3f);
            }
        EXPECT_TRUE(bar);
    }
}

TEST(display_b747_engine_page, ReadoutsTruncatedAndEachColumnItsOwnEngine)
{
    display_b747 display;
    display_b747_state& s = display.state;
    // 300.1 K is 26.95 C and shows 26. The oil pressure is set 10 Pa past 50 psi, and the oil
    // quantity just past 20 after dividing by 264.17206.
    s.Engine1OilTemp = 300.1f;
    s.Engine2OilPressure = 50 / 1.4504e-4f + 10;
    s.Engine3OilQuantity = 20 / 264.17206f + 1e-6f;
    // 1.26 shows 1.3, a fuel flow of 1 shows 7.9, and 0.955 shows 95.5.
    s.Engine4N1Vib = 1.26f;
    s.Engine2FuelFlow = 1;
    s.Engine3N2 = 0.955f;
    const std::vector<display_op> ops = EnginePage(display);
    const struct
    {
        const char* text;
        float32 x, y;
    } cases[] = {{"26", 74, 238}, {"50", 155, 322}, {"20", 235, 153}, {"1.3", 316, 118}, {"7.9", 155, 419},
                 {"95.5", 235, 573}};
    for (const auto& c : cases)
    {
        const display_op* text = FindText(ops, c.text);
        ASSERT_NE(text, nullptr) << c.text;
        // Only x is asserted. It ties each readout to its engine's column at 74, 155, 235 or 316;
        // the y values in the table are not checked.
        EXPECT_FLOAT_EQ(text->values[0], c.x) << c.text;
    }
}

TEST(display_b747_engine_page, N2VibrationChangesNothing)
{
    display_b747 display;
    const std::vector<display_op> before = EnginePage(display);
    SetConstantInputs(display, {{"Engine1N2Vib", 2}, {"Engine2N2Vib", 3}, {"Engine3N2Vib", 1}, {"Engine4N2Vib", 4}});
    const std::vector<display_op> after = PaintScreen(display, display_b747::kEnginePage);
    // The reader does store the vibration, yet the page's ops match the earlier ones exactly.
    EXPECT_EQ(display.state.Engine4N2Vib, 4);
    ASSERT_EQ(after.size(), before.size() + 2);  // the canvas and the background
    for (size_t i = 0; i < before.size(); ++i)
    {
        // Each op is shifted by the two ops that PaintScreen adds ahead of the page's own.
        EXPECT_EQ(after[i + 2].name, before[i].name);
        EXPECT_EQ(after[i + 2].values, before[i].values);
        EXPECT_EQ(after[i + 2].text, before[i].text);
    }
}

TEST(display_b747_engine_page, GaugePointersByEngine)
{
    display_b747 display;
    display_b747_state& s = display.state;
    s.Engine1OilPressure = 100000;
    s.Engine2OilTemp = 373.15f;
    s.Engine4N1Vib = 2;
    const std::vector<display_op> triangles = Named(EnginePage(display), "FillTriangle");
    // Triangles are grouped by gauge, then by engine. Oil pressure uses indices 0 to 3, oil
    // temperature 4 to 7 and vibration 8 to 11.
    ASSERT_EQ(triangles.size(), 12u);
    // Oil pressure of engine 1: tip on the left scale, body to the left.
    EXPECT_FLOAT_EQ(triangles[0].values[0], 114.5f);
    // The pointer's y is 281 plus the pressure in pascals times 4.7294918e-5; 100000 Pa gives
    // about 285.73.
    EXPECT_FLOAT_EQ(triangles[0].values[1], 281 + 100000 * 4.7294918e-5f);
    EXPECT_FLOAT_EQ(triangles[0].values[2], 100.5f);
    // Oil temperature of engine 2: from the right.
    EXPECT_FLOAT_EQ(triangles[5].values[1], 184 + 100 * 0.42372882f);
    EXPECT_FLOAT_EQ(triangles[5].values[2], 128.5f);
    // Vibration of engine 4: body left of its line.
    EXPECT_FLOAT_EQ(triangles[11].values[0], 291.5f);
    // A vibration of 2 gives 60 + 2 * 21.428572 ≈ 102.86. The tip is at x 291.5 with the body at
    // 277.5.
    EXPECT_FLOAT_EQ(triangles[11].values[1], 60 + 2 * 21.428572f);
    EXPECT_FLOAT_EQ(triangles[11].values[2], 277.5f);
}

TEST(display_b747_status_page, HydraulicValuesRounded)
{
    display_b747 display;
    // Here values are rounded, not truncated. 300.1 K (26.95 C) shows 27, the pressure just over
    // 3000 psi shows 3000, and 0.876 shows 0.88.
    display.state.HydraulicTemperature1 = 300.1f;
    display.state.HydraulicPressure2 = 3000 / 1.4504e-4f + 3000;
    display.state.HydraulicQuantity4 = 0.876f;
    const std::vector<display_op> ops = StatusPage(display);
    const struct
    {
        const char* text;
        float32 x, y;
    } cases[] = {{"27", 260, 536}, {"3000", 380, 563}, {"0.88", 620, 590}};
    for (const auto& c : cases)
    {
        const display_op* text = FindText(ops, c.text);
        ASSERT_NE(text, nullptr) << c.text;
        EXPECT_EQ(text->values, (std::vector<float32>{c.x, c.y, 29})) << c.text;
        EXPECT_EQ(text->alignment, 2);
    }
}

TEST(display_b747_status_page, ApuReadoutsOnlyAboveItsOwnThreshold)
{
    // 0.9 and 0.95 both hide the APU readouts; only 0.96 shows them.
    for (const auto& [apu, shown] : {std::pair{0.9, false}, std::pair{0.95, false}, std::pair{0.96, true}})
    {
        SCOPED_TRACE(apu);
        display_b747 display;
        SetConstantInputs(display, {{"APUOn", apu}, {"APUEGT", 573.15}, {"APUN1", 1}, {"APUN2", 0.995},
                                    {"APUOilQuantity", 0.5}});
        const std::vector<display_op> ops = PaintScreen(display, display_b747::kStatusPage);
        int readouts = 0;
        for (const display_op& op : Texts(ops))
            readouts += op.values[1] == 455;
        EXPECT_EQ(readouts, shown ? 4 : 0);
        if (shown)
        {
            // 573.15 K shows as 300, N1 of 1 as 100.0, N2 of 0.995 as 99.5, and oil of 0.5 as
            // 0.50.
            for (const char* text : {"300", "100.0", "99.5", "0.50"})
                EXPECT_NE(FindText(ops, text), nullptr) << text;
        }
    }
}

TEST(display_b747_status_page, SurfacePointers)
{
    display_b747 display;
    display_b747_state& s = display.state;
    s.Elevator1Normalized = 1;
    s.LeftAileron1Normalized = 1;
    s.RightSpoilerNormalized = 0.5f;
    s.Rudder2Normalized = 1;
    const std::vector<display_op> triangles = Named(StatusPage(display), "FillTriangle");
    // A normalised deflection of 1 moves a pointer 67 from the centre at 150. The spoiler's 0.5
    // gives 33.5, and the rudder moves along x at y 260.
    ASSERT_EQ(triangles.size(), 10u);
    // Elevator up, left aileron down, right spoiler half up, rudder left.
    EXPECT_EQ(triangles[0].values[1], 150 + 67);
    EXPECT_EQ(triangles[2].values[1], 150 - 67);
    EXPECT_FLOAT_EQ(triangles[7].values[1], 150 + 33.5f);
    EXPECT_EQ(triangles[9].values[0], 492 - 67);
    EXPECT_EQ(triangles[9].values[1], 260);
    for (const display_op& op : triangles)
        ExpectColour(op, b747_white);
}
}  // namespace b747_eicas_test
