// The A380 display class: its type and properties, the Inputs room, the screen table with its
// canvases, the numbers that paint nothing, screen 5's own reader, the two fixed heights and the
// resources.
#include "a380_display_test.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using zvtest::Narrow;

namespace
{
using namespace a380_display_test;

// Each property is given as name, type string and a third value; only Render carries
// display_frame::kRenderFunction there, the other two carry 0.
TEST(display_a380_type, CreatedByNameBelowGraphicsWithItsProperties)
{
    display_inputs::ExpectRegisteredByName<display_a380>(
        "display_a380", {{"Render", "void(zvgraphics_render)", display_frame::kRenderFunction},
                   {"Inputs", "list_graphics_animation_display_input", 0},
                   {"RenderFunctionNumber", "int32", 0}});
}

TEST(display_a380_type, GraphicsOperationsOfAPaintedObject)
{
    display_a380 display;
    display_inputs::ExpectPaintedGraphicsObject(display);
    EXPECT_EQ(display.RenderFunctionNumber, 0);
}

// The list starts with room for 128 inputs. The storage pointer is taken after the first append,
// then 127 more appends fill the list to exactly 128 without moving it; the 129th append is the
// first to grow the capacity, to whatever GrownCapacity gives for 128.
TEST(display_a380_type, InputsHaveRoomForOneHundredAndTwentyEight)
{
    display_a380 display;
    EXPECT_EQ(display.Inputs.capacity, 128u);
    zv2propertyinfo* inputs = display_a380::StaticTypeInfo()->FindProperty(zvstring("Inputs"));
    ASSERT_NE(inputs, nullptr);
    inputs->AppendDefault(&display);
    const graphics_animation_display_input* storage = display.Inputs.items;
    for (int i = 1; i < 128; ++i)
        inputs->AppendDefault(&display);
    EXPECT_EQ(display.Inputs.items, storage);
    EXPECT_EQ(display.Inputs.capacity, 128u);
    inputs->AppendDefault(&display);
    EXPECT_EQ(display.Inputs.capacity, zvslist<graphics_animation_display_input>::GrownCapacity(128));
    EXPECT_EQ(display.Inputs.count, 129);
}

TEST(display_a380_screens, NumbersOutsideTheTablePaintNothingAndReadNothing)
{
    int reads = 0;
    display_a380 display;
    graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(display.Inputs);
    input.Name.hash = HashOf("Heading");
    // The source counts its reads through the context pointer and always yields 1.0, so the
    // counter shows whether a screen evaluated Heading at all.
    input.Input.Replace(new zvvalue_source_function<float64>(&reads,
                                                             [](void* counter) {
                                                                 ++*static_cast<int*>(counter);
                                                                 return 1.0;
                                                             }),
                        0);
    // Screens run from 0 to 7, so 8, -1 and 1000 each fall outside on one side or the other and
    // must neither record a call nor evaluate an input.
    for (int32 number : {8, -1, 1000})
        EXPECT_TRUE(Record(display, number).empty()) << number;
    EXPECT_EQ(reads, 0);
    // The same source is read by a screen of the table.
    Record(display, 5);
    EXPECT_EQ(reads, 1);
}

TEST(display_a380_screens, EachScreenClearsItsCanvasWithBlackAndNoVeilFollows)
{
    // Canvas width and height of screens 0 to 7, indexed by screen number.
    const float32 canvases[8][2] = {{560, 748}, {290, 290}, {566, 750}, {564, 752},
                                    {564, 748}, {290, 290}, {1691, 1072}, {512, 512}};
    for (int32 number = 0; number < 8; ++number)
    {
        SCOPED_TRACE(number);
        display_a380 display;
        const std::vector<display_op> ops = Record(display, number);
        ASSERT_GE(ops.size(), 2u);
        EXPECT_EQ(ops[0].name, "SetCanvasSize");
        const float32 w = canvases[number][0], h = canvases[number][1];
        EXPECT_EQ(ops[0].values, (std::vector<float32>{w, h}));
        EXPECT_EQ(ops[1].name, "FillRect");
        EXPECT_EQ(ops[1].values, (std::vector<float32>{0, 0, w, h}));
        ExpectColour(ops[1], a380_black);
        // A second fill of exactly the canvas rectangle would hide everything painted before it,
        // so none may follow the first.
        for (size_t i = 2; i < ops.size(); ++i)
            EXPECT_FALSE(ops[i].name == "FillRect" && ops[i].values == (std::vector<float32>{0, 0, w, h}))
                << "a fill of the whole canvas at call " << i;
        ExpectBalancedPushes(ops);
    }
}

// Screen 5 takes Heading and ADF1Bearing from the inputs into the shared state but leaves Altitude
// and PitchAngle at the 123 and 0.25 set directly, even though inputs of 5 and 0.5 exist for them.
TEST(display_a380_screens, StandbyNavigationReadsOnlyItsOwnInputs)
{
    display_a380 display;
    display.state.Altitude = 123;
    display.state.PitchAngle = 0.25f;
    SetInputs(display, {{"Altitude", 5}, {"PitchAngle", 0.5}, {"Heading", 1.5}, {"ADF1Bearing", 0.75}});
    Record(display, 5);
    EXPECT_EQ(display.state.Altitude, 123);
    EXPECT_EQ(display.state.PitchAngle, 0.25f);
    EXPECT_EQ(display.state.Heading, 1.5f);
    EXPECT_EQ(display.state.ADF1Bearing, 0.75f);
}

// Inputs of 10 and 1000 under these two names do not move the defaults of 2500 and 30 on any of
// the eight screens.
TEST(display_a380_screens, FixedHeightsKeepTheirValuesWhateverTheInputs)
{
    display_a380 display;
    EXPECT_EQ(display.state.RadioAltitudeCeiling, 2500);
    EXPECT_EQ(display.state.LowHeightThreshold, 30);
    SetInputs(display, {{"RadioAltitudeCeiling", 10}, {"LowHeightThreshold", 1000}});
    for (int32 number = 0; number < 8; ++number)
        Record(display, number);
    EXPECT_EQ(display.state.RadioAltitudeCeiling, 2500);
    EXPECT_EQ(display.state.LowHeightThreshold, 30);
}

class display_a380_resources : public painter_fixture
{
protected:
    // After the base fixture's set-up, copies the nine symbol textures from ZV_TEXTURE_DIR into a
    // texture folder under the working directory, overwriting copies left by earlier runs.
    void SetUp() override
    {
        painter_fixture::SetUp();
        namespace fs = std::filesystem;
        for (const char* name : {"vortac", "ndb", "airport", "waypoint", "route_waypoint", "cross_circle", "triangle",
                                 "star", "diamond"})
        {
            const std::string file = std::string("symbol_") + name + ".qtx";
            fs::copy_file(fs::path(ZV_TEXTURE_DIR) / file, fs::path("texture") / file,
                          fs::copy_options::overwrite_existing);
        }
    }
    // Gives an empty string for a style with no texture, so an unloaded symbol compares as empty.
    static std::string NameOf(const zvpaint_style& style)
    {
        return style.texture.Get() ? Narrow(style.texture.GetName()) : std::string();
    }
};

// Each fade style is a colour plus a four-stop gradient whose alpha runs 0, 1, 1, 0 at 0, 0.01,
// 0.99 and 1, so it fades only in the outer hundredths; the stop RGB can differ from the style
// colour, as LimitStyleGreen has a green colour and white stops.
TEST_F(display_a380_resources, FadeStylesMapSymbolsAndColours)
{
    display_a380 display;
    display.LoadResources(zvstring("any/"));
    const struct
    {
        zvpaint_style display_a380::*style;
        a380_colour colour;
        a380_colour stops;
    } styles[] = {
        {&display_a380::FadeStyleWhite, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {&display_a380::FadeStyleGreen, {0, 1, 0, 1}, {0, 1, 0, 1}},
        {&display_a380::LimitStyleGreen, {0.2f, 0.8f, 0, 1}, {1, 1, 1, 1}},
        {&display_a380::FadeStyleBlack, {0, 0, 0, 1}, {1, 1, 1, 1}},
        {&display_a380::FadeStyleWhite2, {1, 1, 1, 1}, {1, 1, 1, 1}},
    };
    int index = 0;
    for (const auto& s : styles)
    {
        SCOPED_TRACE(index++);
        const zvpaint_style& style = display.*(s.style);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(style.colour[i], s.colour[i]);
        ASSERT_EQ(style.gradient.stop_count, 4u);
        EXPECT_EQ(style.gradient.on, 1);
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

    // The symbol slots in order; the last two slots both hold the diamond texture.
    const char* const symbols[] = {"symbol_cross_circle", "symbol_triangle", "symbol_star", "symbol_diamond",
                                   "symbol_diamond"};
    for (int32 i = 0; i < display_moving_map::kSymbolCount; ++i)
        EXPECT_EQ(NameOf(display.moving_map.symbols[i]), symbols[i]) << i;

    // VOR, NDB and plain waypoints share one colour, the route, route waypoint and active leg
    // another, and the next waypoint is white.
    const struct
    {
        int32 index;
        a380_colour colour;
    } colours[] = {
        {display_moving_map::kColourVOR, {1, 0.2f, 0.9f, 1}},
        {display_moving_map::kColourNDB, {1, 0.2f, 0.9f, 1}},
        {display_moving_map::kColourRoute, {0.2f, 0.8f, 0, 1}},
        {display_moving_map::kColourRouteWaypoint, {0.2f, 0.8f, 0, 1}},
        {display_moving_map::kColourActiveLeg, {0.2f, 0.8f, 0, 1}},
        {display_moving_map::kColourNextWaypoint, {1, 1, 1, 1}},
        {display_moving_map::kColourWaypoint, {1, 0.2f, 0.9f, 1}},
    };
    for (const auto& c : colours)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(display.moving_map.colours[c.index][i], c.colour[i]) << c.index;
}

TEST_F(display_a380_resources, ScreensAfterTheFirstFrameAllocateNothing)
{
    display_a380 display;
    display.LoadResources(zvstring());
    // Paths that draw only with these inputs: keyed-digit cells, the standby frequency, the
    // deviation indicator, transmission and reception.
    SetInputs(display, {{"VHF1ActiveFrequency", 118.1e6}, {"VHF1StandbyFrequency", 121.5e6}, {"Cursor", 1},
                        {"VHF1Cursor", 9}, {"VHF1TransmissionOn", 1}, {"VHF1ReceptionOn", 1}, {"Squawk", 7000},
                        {"NAV1SignalStrength", 1}, {"NAV1ToFrom", -1}, {"DME1Distance", 46300},
                        {"Engine1FuelFlow", 1.2}, {"GrossWeightCG", 0.315}, {"LandingElevationHeight", 400}});
    for (int32 number = 0; number < 8; ++number)
    {
        SCOPED_TRACE(number);
        display.RenderFunctionNumber = number;
        // RenderFunctionNumber is set before each call because the helper paints whatever screen
        // the display holds; each screen's first frame may allocate, and only the frames after it
        // are checked.
        ExpectLaterFramesAllocateNothing(display, *painter);
    }
}
}  // namespace
