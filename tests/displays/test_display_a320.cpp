// The A320 display class: its type and properties, the Inputs room, the fixed screens 17 to 20
// on the recording painter, the numbers that paint nothing, the resources and the pitch mapping.
#include "a320_display_test.h"
#include "displays/a320/display_a320.h"
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using zvtest::Narrow;

namespace
{
std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(*c));
    return result;
}

void ExpectColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(op.colour[i], rgba[i]) << op.name << " component " << i;
}

// Paints one screen on a new display, so no state carries from one call to the next, and returns
// the ops the recorder captured, in order.
std::vector<display_op> PaintScreen(int32 number)
{
    display_a320 display;
    display.RenderFunctionNumber = number;
    display_recorder recorder;
    display.PaintScreen(recorder);
    return recorder.ops;
}

// Every fixed screen begins with the canvas and the background and ends with the veil.
void ExpectFrame(const std::vector<display_op>& ops)
{
    // ASSERT stops the test here when there are fewer than three ops, because front, [1] and back
    // must be different ops for the checks below to mean anything.
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops.front().name, "SetCanvasSize");
    // 674 by 674 is the canvas of every fixed screen. The 337 used below is half of it, the canvas
    // centre.
    EXPECT_EQ(ops.front().values, (std::vector<float32>{674, 674}));
    EXPECT_EQ(ops[1].name, "FillRect");
    EXPECT_EQ(ops[1].values, (std::vector<float32>{0, 0, 674, 674}));
    ExpectColour(ops[1], a320_background);
    // The veil fills the same full rectangle as the background but comes last, so it lies over
    // everything the screen drew.
    EXPECT_EQ(ops.back().name, "FillRect");
    EXPECT_EQ(ops.back().values, (std::vector<float32>{0, 0, 674, 674}));
    ExpectColour(ops.back(), a320_veil);
}

TEST(display_a320_type, CreatedByNameBelowGraphicsWithItsProperties)
{
    display_inputs::ExpectRegisteredByName<display_a320>(
        "display_a320", {{"Render", "void(zvgraphics_render)", display_frame::kRenderFunction},
                         {"Inputs", "list_graphics_animation_display_input", 0},
                         {"ILSSelected", "int32", 0},
                         {"NAVSelected", "int32", 0},
                         {"RenderFunctionNumber", "int32", 0}});
}

TEST(display_a320_type, GraphicsOperationsOfAPaintedObject)
{
    display_a320 display;
    // Besides the shared painted-object checks, a new display must start with all three selector
    // integers at zero.
    display_inputs::ExpectPaintedGraphicsObject(display);
    EXPECT_EQ(display.RenderFunctionNumber, 0);
    EXPECT_EQ(display.ILSSelected, 0);
    EXPECT_EQ(display.NAVSelected, 0);
}

TEST(display_a320_type, InputsHaveRoomForOneHundredAndSixty)
{
    display_a320 display;
    // The list reserves 160 slots before anything is appended.
    EXPECT_EQ(display.Inputs.capacity, 160u);
    zv2propertyinfo* inputs = display_a320::StaticTypeInfo()->FindProperty(zvstring("Inputs"));
    ASSERT_NE(inputs, nullptr);
    inputs->AppendDefault(&display);
    // The storage address is taken after the first append. The next 159 appends must keep it,
    // which shows the list is not reallocated for up to 160 entries.
    const graphics_animation_display_input* storage = display.Inputs.items;
    for (int i = 1; i < 160; ++i)
        inputs->AppendDefault(&display);
    EXPECT_EQ(display.Inputs.items, storage);
    EXPECT_EQ(display.Inputs.capacity, 160u);
    // The 161st append is the first to outgrow the reservation, so the capacity must rise and the
    // count must reach 161.
    inputs->AppendDefault(&display);
    EXPECT_GT(display.Inputs.capacity, 160u);
    EXPECT_EQ(display.Inputs.count, 161);
}

TEST(display_a320_screens, NumbersOutsideTheTablePaintNothing)
{
    // A value below, one just above and one far above the fixed screens each produce no ops at
    // all, not even the canvas and frame.
    for (int32 number : {-1, 21, 1000})
        EXPECT_TRUE(PaintScreen(number).empty()) << number;
}

TEST(display_a320_screens, EcamOnNdMessage)
{
    const std::vector<display_op> ops = PaintScreen(17);
    ExpectFrame(ops);
    // The frame (canvas, background and veil) and exactly one text between them.
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[2].name, "Text");
    EXPECT_EQ(ops[2].text, U("ECAM ON ND"));
    // x and y of 337 put the text at the canvas centre. The third value is the text size.
    EXPECT_EQ(ops[2].values, (std::vector<float32>{337, 337, 31.9f}));
    EXPECT_EQ(ops[2].alignment, 0x11);
    ExpectColour(ops[2], a320_green);
}

TEST(display_a320_screens, SelfTestLinesMeetAtTheCentre)
{
    const std::vector<display_op> ops = PaintScreen(18);
    ExpectFrame(ops);
    ASSERT_EQ(ops.size(), 5u);
    const struct
    {
        const char* text;
        int32 alignment;
    } lines[] = {{"SELF TEST IN PROGRESS", 1}, {"(MAX 40 SECONDS)", 0x21}};
    for (int i = 0; i < 2; ++i)
    {
        const display_op& op = ops[size_t(2 + i)];
        EXPECT_EQ(op.name, "Text");
        EXPECT_EQ(op.text, U(lines[i].text));
        EXPECT_EQ(op.values, (std::vector<float32>{337, 337, 34.8f}));
        EXPECT_EQ(op.alignment, lines[i].alignment);
        ExpectColour(op, a320_green);
    }
}

TEST(display_a320_screens, DiagonalLineAndBlankScreen)
{
    const std::vector<display_op> line = PaintScreen(19);
    ExpectFrame(line);
    ASSERT_EQ(line.size(), 4u);
    EXPECT_EQ(line[2].name, "Line");
    // The diagonal runs from 20 % to 80 % of the canvas on both axes: 134.8 = 674 × 0.2 and 539.2
    // = 674 × 0.8.
    EXPECT_EQ(line[2].values, (std::vector<float32>{134.8f, 134.8f, 539.2f, 539.2f, 6}));
    ExpectColour(line[2], a320_box_grey);

    const std::vector<display_op> blank = PaintScreen(20);
    ExpectFrame(blank);
    // Screen 20 is the bare frame, with nothing between background and veil.
    EXPECT_EQ(blank.size(), 3u);
}

TEST(display_a320_pitch, PitchToOffsetJoinsItsThreePieces)
{
    const struct
    {
        float32 degrees;
        float32 offset;
    } cases[] = {{0, 0}, {10, 77.341504f}, {25, 193.35376f}, {35, 193.35376f + 47.95173f},
                 {-12.5f, -96.67688f}, {-22.5f, -96.67688f - 47.95173f}, {-5, -38.670752f}};
    // Up to 25 degrees the offset grows by 7.7341504 per degree (10 → 77.341504, 25 → 193.35376).
    // Past 25 it grows by 4.795173 per degree (35 → 193.35376 + 47.95173). The negative side bends
    // at -12.5 instead: -5 → -38.670752, and -22.5 adds another 47.95173 below -96.67688.
    for (const auto& c : cases)
        EXPECT_NEAR(display_a320::PitchToOffset(c.degrees), c.offset, 1e-3f) << c.degrees;
    // Just past the bend the two pieces must meet, so the mapping has no jump at 25 degrees.
    EXPECT_NEAR(display_a320::PitchToOffset(25.0001f), display_a320::PitchToOffset(25), 1e-3f);
}

TEST(display_a320_receivers, OnlyTwoSelectsTheSecondReceiver)
{
    // Only 2 selects receiver 2. Zero, 1, 3 and negative values all give receiver 1.
    const std::pair<int32, int32> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 1}, {-2, 1}};
    for (const auto& [selected, receiver] : cases)
        EXPECT_EQ(display_a320::SelectedReceiver(selected), receiver) << selected;
}

class display_a320_resources : public painter_fixture
{
protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        namespace fs = std::filesystem;
        // Copies each symbol texture into the relative texture folder before every test.
        // overwrite_existing keeps a later run from failing on files left by an earlier one.
        for (const char* name : {"vortac", "ndb", "airport", "waypoint", "route_waypoint", "cross_circle", "triangle",
                                 "star", "diamond"})
        {
            const std::string file = std::string("symbol_") + name + ".qtx";
            fs::copy_file(fs::path(ZV_TEXTURE_DIR) / file, fs::path("texture") / file,
                          fs::copy_options::overwrite_existing);
        }
    }
    static std::string NameOf(const zvpaint_style& style)
    {
        // Gives an empty string when the style holds no texture, so an unset slot differs from
        // every expected name.
        return style.texture.Get() ? Narrow(style.texture.GetName()) : std::string();
    }
};

TEST_F(display_a320_resources, FadeStylesMapSymbolsAndColours)
{
    display_a320 display;
    display.LoadResources(zvstring("any/"));
    const struct
    {
        zvpaint_style display_a320::*style;
        a320_colour colour;
        a320_colour stops;
    } styles[] = {
        {&display_a320::FadeStyleWhite, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {&display_a320::FadeStyleGreen, {0.2f, 0.8f, 0, 1}, {0.2f, 0.8f, 0, 1}},
        {&display_a320::FadeStyleRed, {1, 0.25f, 0, 1}, {1, 1, 1, 1}},
        {&display_a320::FadeStyleAmber, {0.85f, 0.55f, 0, 1}, {0.8f, 0.5f, 0, 1}},
        {&display_a320::FadeStyleGreenOnWhite, {0.2f, 0.8f, 0, 1}, {1, 1, 1, 1}},
        {&display_a320::FadeStyleBlack, {0, 0, 0, 1}, {1, 1, 1, 1}},
        {&display_a320::FadeStyleWhite2, {1, 1, 1, 1}, {1, 1, 1, 1}},
    };
    int index = 0;
    // The stop RGB can differ from the style colour: red and black fade through white stops, and
    // amber fades through a slightly darker amber.
    for (const auto& s : styles)
    {
        SCOPED_TRACE(index++);
        const zvpaint_style& style = display.*(s.style);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(style.colour[i], s.colour[i]);
        ASSERT_EQ(style.gradient.stop_count, 4u);
        EXPECT_EQ(style.gradient.on, 1);
        // Every fade style ramps alpha from 0 to 1 over the first 1 % and back to 0 over the last
        // 1 %, and all four stops carry the same RGB.
        const float32 positions[] = {0, 0.01f, 0.99f, 1};
        const float32 alphas[] = {0, 1, 1, 0};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(style.gradient.stops[k].position, positions[k]);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(style.gradient.stops[k].colour[i], s.stops[i]);
            EXPECT_EQ(style.gradient.stops[k].colour[3], alphas[k]);
        }
    }
    // The flag text style has no gradient at all.
    EXPECT_EQ(display.FlagTextStyle.gradient.stop_count, 0u);
    EXPECT_EQ(display.FlagTextStyle.gradient.on, 0);

    const char* const symbols[] = {"symbol_cross_circle", "symbol_triangle", "symbol_star", "symbol_diamond",
                                   "symbol_diamond"};
    // The last two symbol slots both use the diamond texture.
    for (int32 i = 0; i < display_moving_map::kSymbolCount; ++i)
        EXPECT_EQ(NameOf(display.moving_map.symbols[i]), symbols[i]) << i;

    const struct
    {
        int32 index;
        a320_colour colour;
    } colours[] = {
        {display_moving_map::kColourVOR, {1, 0.5f, 0.81f, 1}},
        {display_moving_map::kColourNDB, {1, 0.5f, 0.81f, 1}},
        {display_moving_map::kColourTunedVOR, {0.1f, 0.9f, 1, 1}},
        {display_moving_map::kColourTunedNDB, {0.1f, 0.9f, 1, 1}},
        {display_moving_map::kColourRoute, {0.2f, 0.8f, 0, 1}},
        {display_moving_map::kColourRouteWaypoint, {0.2f, 0.8f, 0, 1}},
        {display_moving_map::kColourActiveLeg, {0.2f, 0.8f, 0, 1}},
        {display_moving_map::kColourNextWaypoint, {1, 1, 1, 1}},
        {display_moving_map::kColourWaypoint, {1, 0.5f, 0.81f, 1}},
        {display_moving_map::kColourAirport, {1, 0.5f, 0.81f, 1}},
        {display_moving_map::kColourConstraint, {1, 0.5f, 0.81f, 1}},
    };
    // Navaids, waypoints, airports and constraints share one colour. Tuned aids share another. The
    // route items use the FadeStyleGreen colour, and the next waypoint is white.
    for (const auto& c : colours)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(display.moving_map.colours[c.index][i], c.colour[i]) << c.index;
}

TEST_F(display_a320_resources, ScreensAfterTheFirstFrameAllocateNothing)
{
    display_a320 display;
    // An empty resource path is used here. The loop then checks the four fixed screens and screen
    // 3 on the same display, one after another.
    display.LoadResources(zvstring());
    for (int32 number : {17, 18, 19, 20, 3})
    {
        SCOPED_TRACE(number);
        display.RenderFunctionNumber = number;
        a320_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
    }
    // After every frame, each push on the painter has been popped again.
    EXPECT_EQ(painter->GetStackCount(), 0);
}
}  // namespace
