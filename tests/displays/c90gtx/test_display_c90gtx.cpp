// The C90GTx display class: its type and properties, the Inputs room, the screen table, the
// resources, the conventions its screens share and the readers' shared members.
#include "c90gtx_approach.h"
#include "c90gtx_display_test.h"
#include "displays/c90gtx/display_c90gtx.h"
#include "map_test_support.h"
#include "painter_fixture.h"
#include "paint/zvgraphics_aircraft.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Named: the suite is compiled in unity batches.
namespace c90gtx_class_test
{
using namespace c90gtx_display_test;
using zvtest::Narrow;

// The type must be creatable from its name, with Render bound as the render function and Inputs
// and RenderFunctionNumber as plain properties.
TEST(display_c90gtx_type, CreatedByNameBelowGraphicsWithItsProperties)
{
    display_inputs::ExpectRegisteredByName<display_c90gtx>(
        "display_c90gtx", {{"Render", "void(zvgraphics_render)", display_frame::kRenderFunction},
                   {"Inputs", "list_graphics_animation_display_input", 0},
                   {"RenderFunctionNumber", "int32", 0}});
}

// As a scene object, a fresh display is never visible and has no bounds or texture. It prepares
// without a scene and gives the renderer one painted item that points back at itself, with screen
// 0 as the default.
TEST(display_c90gtx_type, GraphicsOperationsOfAPaintedObject)
{
    display_c90gtx display;
    EXPECT_FALSE(display.IsVisible(nullptr, nullptr, true));
    zvxglsphere sphere;
    EXPECT_FALSE(display.GetBoundingSphere(sphere));
    EXPECT_TRUE(display.PrepareDraw(nullptr, nullptr, 0));
    EXPECT_TRUE(display.GetTextureName().IsEmpty());
    zvslist<graphics_render_item> items;
    display.AddRenderItems(items);
    ASSERT_EQ(items.count, 1);
    EXPECT_EQ(items[0].object, &display);
    EXPECT_EQ(items[0].kind, graphics_render_item::kPainted);
    EXPECT_EQ(display.RenderFunctionNumber, 0);
}

// Room for 128 inputs means appending up to 128 never moves the list, so references into it stay
// valid until the 129th append grows it.
TEST(display_c90gtx_type, InputsHaveRoomForOneHundredAndTwentyEight)
{
    display_c90gtx display;
    EXPECT_EQ(display.Inputs.capacity, 128u);
    zv2propertyinfo* inputs = display_c90gtx::StaticTypeInfo()->FindProperty(zvstring("Inputs"));
    ASSERT_NE(inputs, nullptr);
    inputs->AppendDefault(&display);
    // Taken after the first append; the 127 appends that follow must leave the buffer where it is.
    const graphics_animation_display_input* storage = display.Inputs.items;
    for (int i = 1; i < 128; ++i)
        inputs->AppendDefault(&display);
    EXPECT_EQ(display.Inputs.items, storage);
    inputs->AppendDefault(&display);
    EXPECT_GT(display.Inputs.capacity, 128u);
}

// Only 0 to 4 are screens. Any other number records nothing at all, not even the canvas size;
// negatives included.
TEST(display_c90gtx_screens, NumbersOutsideTheTablePaintNothing)
{
    for (int32 number : {5, -1, 1000})
    {
        display_c90gtx display;
        EXPECT_TRUE(Record(display, number).empty()) << number;
    }
}

// With default inputs, each screen opens with its canvas size and then a fill of the whole canvas
// in the background colour. Screens 0, 1 and 4 share 732 x 970, while 2 and 3 have sizes of their
// own.
TEST(display_c90gtx_screens, EachScreenFillsItsCanvasWithTheBackground)
{
    const struct
    {
        int32 number;
        float32 width, height;
    } screens[] = {{0, 732, 970}, {1, 732, 970}, {2, 293, 273}, {3, 353, 353}, {4, 732, 970}};
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.number);
        display_c90gtx display;
        const std::vector<display_op> ops = Record(display, screen.number);
        ASSERT_GE(ops.size(), 2u);
        EXPECT_EQ(ops[0].name, "SetCanvasSize");
        EXPECT_EQ(ops[0].values, (std::vector<float32>{screen.width, screen.height}));
        EXPECT_EQ(ops[1].name, "FillRect");
        EXPECT_EQ(ops[1].values, (std::vector<float32>{0, 0, screen.width, screen.height}));
        EXPECT_TRUE(SameColour(ops[1], c90gtx_background));
        EXPECT_TRUE(Balanced(ops));
    }
}

// Every screen of the class, on the approach state's inputs of that screen: drawn, with every
// push popped and every coordinate a number.
TEST(display_c90gtx_screens, EveryScreenPaintsBalancedOnApproach)
{
    const struct
    {
        int32 number;
        size_t least;  // operations at least: the screen draws more than its background
    } screens[] = {{0, 400}, {1, 200}, {2, 150}, {3, 30}, {4, 300}};
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.number);
        display_c90gtx display;
        c90gtx_approach::SetScreen(display, screen.number);
        const std::vector<display_op> ops = Record(display, screen.number);
        // Strictly more than the floor, so a screen that drew only its background and a few parts
        // would fail.
        EXPECT_GT(ops.size(), screen.least);
        EXPECT_TRUE(Balanced(ops));
        EXPECT_TRUE(Finite(ops));
    }
}

// Screens 0 and 4 are one recording with the HSI's operations in the place of the map arc's.
TEST(display_c90gtx_screens, PfdScreensDifferOnlyInTheHsiAgainstTheMapArc)
{
    // Both recordings come from this one display, so they differ only in RenderFunctionNumber.
    display_c90gtx display;
    SetInput(display, "PitchAngle", 0.05);
    SetInput(display, "Heading", 1);
    SetInput(display, "IndicatedAirSpeed", 60);
    SetInput(display, "Altitude", 900);
    SetInput(display, "NavigationSource", 1);
    SetInput(display, "NAV1LocalizerSignalStrength", 1);
    SetInput(display, "FlapsTrigger", 1);
    const std::vector<display_op> with_hsi = Record(display, 0);
    const std::vector<display_op> with_map = Record(display, 4);
    display_recorder hsi;
    // The HSI and the map arc are recorded alone so that each can be located inside the full
    // recordings.
    display.DrawHSI(hsi);
    display_recorder map;
    display.DrawMapArc(map);

    bool spliced = false;
    // Tries each split point k, requiring with_hsi to be prefix + HSI ops + tail and with_map to
    // be the same prefix + map ops + the same tail. For example, 500 ops with an 80-op HSI and a
    // 60-op arc need 480 map ops; at k 200 the tails start at 280 and 260, and both are 220 long.
    for (size_t k = 0; k <= with_hsi.size() && !spliced; ++k)
    {
        const size_t tail_hsi = k + hsi.ops.size();
        const size_t tail_map = k + map.ops.size();
        // Skips any k at which a block would run past its recording or the two tails would differ
        // in length.
        if (tail_hsi > with_hsi.size() || tail_map > with_map.size() ||
            with_hsi.size() - tail_hsi != with_map.size() - tail_map)
            continue;
        bool same = true;
        for (size_t i = 0; i < k && same; ++i)
            same = SameOp(with_hsi[i], with_map[i]);
        for (size_t i = 0; i < hsi.ops.size() && same; ++i)
            same = SameOp(with_hsi[k + i], hsi.ops[i]);
        for (size_t i = 0; i < map.ops.size() && same; ++i)
            same = SameOp(with_map[k + i], map.ops[i]);
        // The tails are compared op by op across the two recordings, not against the blocks.
        for (size_t i = 0; tail_hsi + i < with_hsi.size() && same; ++i)
            same = SameOp(with_hsi[tail_hsi + i], with_map[tail_map + i]);
        spliced = same;
    }
    // On a mismatch, reports the first op, counted from the front, where the recordings part,
    // along with the sizes of both blocks to aid diagnosis.
    if (!spliced)
    {
        size_t k = 0;
        while (k < with_hsi.size() && k < with_map.size() && SameOp(with_hsi[k], with_map[k]))
            ++k;
        ADD_FAILURE() << "first difference at " << k << ": " << (k < with_hsi.size() ? with_hsi[k].name : "")
                      << " against " << (k < with_map.size() ? with_map[k].name : "") << "; HSI "
                      << hsi.ops.size() << " ops, map " << map.ops.size();
    }
    // Makes sure the primary display actually drew a full screen, so a near-empty pair of
    // recordings cannot splice trivially.
    EXPECT_GT(with_hsi.size(), 100u);
}

// Before each test, copies the symbol textures into the working texture directory, where the
// display's resources load them by file name.
class display_c90gtx_resources : public painter_fixture
{
protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        namespace fs = std::filesystem;
        for (const char* name : {"vortac", "ndb", "airport", "waypoint", "route_waypoint", "triangle", "circle"})
        {
            const std::string file = std::string("symbol_") + name + ".qtx";
            fs::copy_file(fs::path(ZV_TEXTURE_DIR) / file, fs::path("texture") / file,
                          fs::copy_options::overwrite_existing);
        }
    }
    // Empty when no texture is bound, so a symbol that failed to load shows up as a mismatch
    // against its expected name.
    static std::string NameOf(const zvpaint_style& style)
    {
        return style.texture.Get() ? Narrow(style.texture.GetName()) : std::string();
    }
};

// The aircraft wraps the navigation, and the display reaches the map's database only through
// graphics_aircraft, as the last check confirms.
TEST_F(display_c90gtx_resources, StylesSymbolsAndColoursWithAnEmptyNavigationDatabase)
{
    map_navigation_ptr navigation = MapNavigationAt({0.5, 0.5});
    zvgraphics_aircraft aircraft(navigation.get());
    display_c90gtx display;
    display.graphics_aircraft = &aircraft;
    display.LoadResources(zvstring("any/"));

    struct stop
    {
        float32 position;
        c90gtx_colour colour;
    };
    // Member pointers let one loop check all five styles. A, B and C fade to transparent over
    // their outer 5% or 1%, whereas D and E are two-stop gradients into the dark background.
    const struct
    {
        zvpaint_style display_c90gtx::*style;
        c90gtx_colour colour;
        std::vector<stop> stops;
    } styles[] = {
        {&display_c90gtx::StyleA,
         {1, 1, 1, 1},
         {{0, {1, 1, 1, 0}}, {0.05f, {1, 1, 1, 1}}, {0.95f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}},
        {&display_c90gtx::StyleB,
         {1, 1, 1, 1},
         {{0, {1, 1, 1, 0}}, {0.05f, {1, 1, 1, 1}}, {0.95f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}},
        {&display_c90gtx::StyleC,
         {0.05f, 0.05f, 0.05f, 1},
         {{0, {1, 1, 1, 0}}, {0.01f, {1, 1, 1, 1}}, {0.99f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}},
        {&display_c90gtx::StyleD, {1, 1, 1, 1}, {{0, {0.1f, 0.4f, 0.8f, 1}}, {1, {0.05f, 0.05f, 0.05f, 1}}}},
        {&display_c90gtx::StyleE, {1, 1, 1, 1}, {{0, {0.6f, 0.4f, 0.1f, 1}}, {1, {0.05f, 0.05f, 0.05f, 1}}}},
    };
    // Advanced on each pass, so failure traces label the styles A to E in table order.
    char name = 'A';
    for (const auto& s : styles)
    {
        SCOPED_TRACE(std::string("style ") + name++);
        const zvpaint_style& style = display.*(s.style);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(style.colour[i], s.colour[i]);
        EXPECT_EQ(style.gradient.on, 1);
        ASSERT_EQ(style.gradient.stop_count, s.stops.size());
        for (size_t k = 0; k < s.stops.size(); ++k)
        {
            EXPECT_EQ(style.gradient.stops[k].position, s.stops[k].position);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(style.gradient.stops[k].colour[i], s.stops[k].colour[i]) << k;
        }
    }

    // Ordered by the moving map's symbol slots; the loop runs to kSymbolCount, so this table must
    // have at least that many names.
    const char* const symbols[] = {"symbol_vortac", "symbol_triangle", "symbol_circle", "symbol_waypoint",
                                   "symbol_route_waypoint"};
    for (int32 i = 0; i < display_moving_map::kSymbolCount; ++i)
        EXPECT_EQ(NameOf(display.moving_map.symbols[i]), symbols[i]) << i;
    // VOR and NDB are cyan; the route and its waypoints are white; the next waypoint and the
    // active leg are magenta; airports are green.
    const struct
    {
        int32 index;
        const float32* colour;
    } colours[] = {
        {display_moving_map::kColourVOR, c90gtx_cyan},
        {display_moving_map::kColourNDB, c90gtx_cyan},
        {display_moving_map::kColourRoute, c90gtx_white},
        {display_moving_map::kColourRouteWaypoint, c90gtx_white},
        {display_moving_map::kColourNextWaypoint, c90gtx_magenta},
        {display_moving_map::kColourActiveLeg, c90gtx_magenta},
        {display_moving_map::kColourWaypoint, c90gtx_white},
        {display_moving_map::kColourAirport, c90gtx_green},
    };
    for (const auto& c : colours)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(display.moving_map.colours[c.index][i], c.colour[i]) << c.index;
    EXPECT_EQ(display.moving_map.navigation, navigation.get());
}

// With no aircraft, the map gets no database, yet the styles still load, as StyleC's colour shows.
TEST_F(display_c90gtx_resources, WithoutAnAircraftRecordTheMapHasNoDatabase)
{
    display_c90gtx display;
    display.LoadResources(zvstring());
    EXPECT_EQ(display.moving_map.navigation, nullptr);
    EXPECT_EQ(display.StyleC.colour[0], 0.05f);
}

// All five screens run on one display, so inputs bound for earlier screens stay in place; SetInput
// reuses entries by name, so repeated names add nothing.
TEST_F(display_c90gtx_resources, ScreensAfterTheFirstFrameAllocateNothing)
{
    display_c90gtx display;
    display.LoadResources(zvstring());
    for (int32 number : {0, 1, 2, 3, 4})
    {
        SCOPED_TRACE(number);
        c90gtx_approach::SetScreen(display, number);
        display.RenderFunctionNumber = number;
        ExpectLaterFramesAllocateNothing(display, *painter);
    }
}

// 0 and 360 both come back unchanged, 720 wraps to 0, while -360 gives 360, so the result lies
// within 0 to 360 inclusive, and NaN passes through.
TEST(display_c90gtx_conventions, CompassDegreesWrapByWholeTurns)
{
    const struct
    {
        float32 value, wrapped;
    } cases[] = {{0, 0}, {359.5f, 359.5f}, {360, 360}, {370, 10}, {720, 0}, {-10, 350}, {-360, 360}, {-370, 350}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c90gtx::WrapDegrees(c.value), c.wrapped) << c.value;
    EXPECT_TRUE(std::isnan(c90gtx::WrapDegrees(std::numeric_limits<float32>::quiet_NaN())));
    // 5 pi / 2 - angle, times 57.3 (not 180 / pi): east is 90, north a little over 360.
    EXPECT_FLOAT_EQ(c90gtx::CompassDegrees(0), 7.853982f * 57.3f);
    // North at pi / 2: 5 pi / 2 - pi / 2 = 2 pi, and 6.2832 x 57.3 = 360.03, which the readout
    // wraps to 0.03. At 0, 7.853982 x 57.3 = 450.03 reads as 90.03.
    EXPECT_NEAR(c90gtx::CompassDegrees(float32(zvmath::kPi / 2)), 360.03f, 0.01f);
    EXPECT_NEAR(c90gtx::CompassReadout(float32(zvmath::kPi / 2)), 0.03f, 0.01f);
    EXPECT_NEAR(c90gtx::CompassReadout(0), 90.03f, 0.01f);
}

// The primary display reads the FMS-prefixed names and NAV1Radial into the same state members that
// the multifunction display fills from its unprefixed names.
TEST(display_c90gtx_inputs, BothDisplaysFillTheSharedMembers)
{
    display_c90gtx display;
    SetTextInput(display, "FMSNextWaypointIdentifier", "ALPHA");
    SetInput(display, "FMSNextWaypointTrack", 1.5);
    SetInput(display, "FMSNextWaypointDistance", 1852);
    SetInput(display, "NAV1Radial", 2.5);
    display.ReadPFDInputs();
    EXPECT_EQ(Narrow(display.state.NextWaypointIdentifier), "ALPHA");
    EXPECT_EQ(display.state.NextWaypointTrack, 1.5f);
    EXPECT_EQ(display.state.NextWaypointDistance, 1852.0f);
    EXPECT_EQ(display.state.NAVRadial, 2.5f);

    display_c90gtx mfd;
    SetTextInput(mfd, "NextWaypointIdentifier", "BRAVO");
    SetInput(mfd, "NextWaypointTrack", 0.5);
    SetInput(mfd, "NextWaypointDistance", 100);
    SetInput(mfd, "NAVRadial", 1);
    // The primary display's names are not the multifunction display's.
    SetInput(mfd, "NAV1Radial", 3);
    // NAV1Radial is bound to 3, yet NAVRadial reads 1, so ReadMFDInputs takes only its own name.
    mfd.ReadMFDInputs();
    EXPECT_EQ(Narrow(mfd.state.NextWaypointIdentifier), "BRAVO");
    EXPECT_EQ(mfd.state.NextWaypointTrack, 0.5f);
    EXPECT_EQ(mfd.state.NextWaypointDistance, 100.0f);
    EXPECT_EQ(mfd.state.NAVRadial, 1.0f);
}

// Booleans read 0.5 as false and 0.51 as true, while integers round: 1.5 gives 2 and 1.49 gives 1.
TEST(display_c90gtx_inputs, PrimaryDisplayConversionsAndTheMapInputsItIgnores)
{
    display_c90gtx display;
    SetInput(display, "FlightDirectorVisible", 0.5);
    SetInput(display, "FlapsTrigger", 0.51);
    SetInput(display, "NavigationSource", 1.5);
    SetInput(display, "FMSOperatingMode", 1.49);
    SetInput(display, "NAVRangeSelect", 3);
    SetInput(display, "Declination", 0.2);
    SetInput(display, "VORSwitch", 1);
    SetInput(display, "WatchSeconds", 42);
    SetTextInput(display, "AutopilotArmedApproachMode", "APPR");
    // Even on the map screen, the primary display leaves the map's range, declination and switch
    // inputs at 0, though they are bound.
    display.RenderFunctionNumber = display_c90gtx::kPFDMap;
    display_recorder recorder;
    display.PaintScreen(recorder);
    EXPECT_FALSE(display.state.FlightDirectorVisible);
    EXPECT_TRUE(display.state.FlapsTrigger);
    EXPECT_EQ(display.state.NavigationSource, 2);
    EXPECT_EQ(display.state.FMSOperatingMode, 1);
    EXPECT_EQ(display.state.NAVRangeSelect, 0.0f);
    EXPECT_EQ(display.state.Declination, 0.0f);
    EXPECT_EQ(display.state.VORSwitch, 0.0f);
    // Accepted although nothing shows them.
    EXPECT_EQ(display.state.WatchSeconds, 42.0f);
    // Texts the screens do not show are read into state all the same.
    EXPECT_EQ(Narrow(display.state.AutopilotArmedApproachMode), "APPR");
}
}  // namespace c90gtx_class_test
