// The B747 display class: its type and properties, the Inputs room, the display state, the screen
// table with the blank screen, and the paint styles and map resources.
#include "b747_display_test.h"
#include "displays/b747/display_b747.h"
#include "map_test_support.h"
#include "paint/zvgraphics_aircraft.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using zvtest::Narrow;

// Named: the suite builds its sources as one unity file.
namespace b747_class_test
{
using namespace b747_display_test;

// Checks that the type is created by its name and registers exactly these three properties. Each
// triple gives a property's name, its type text and a third value, and only Render has that value
// set to nonzero.
TEST(display_b747_type, CreatedByNameBelowGraphicsWithItsThreeProperties)
{
    display_inputs::ExpectRegisteredByName<display_b747>(
        "display_b747", {{"Render", "void(zvgraphics_render)", 0x8000000},
                   {"Inputs", "list_graphics_animation_display_input", 0},
                   {"RenderFunctionNumber", "int32", 0}});
}

TEST(display_b747_type, GraphicsOperationsOfAPaintedObject)
{
    // A default-built display is checked here, so every answer below is its untouched state. That
    // includes RenderFunctionNumber at 0 and the radio altitude display limit at 2500.
    display_b747 display;
    EXPECT_FALSE(display.IsVisible(nullptr, nullptr, true));
    zvxglsphere sphere;
    EXPECT_FALSE(display.GetBoundingSphere(sphere));
    EXPECT_TRUE(display.PrepareDraw(nullptr, nullptr, 0));
    EXPECT_EQ(display.GetSortOffset(nullptr), 0);
    EXPECT_TRUE(display.GetTextureName().IsEmpty());
    // The display adds exactly one render item for itself, and that item has no geometry, so the
    // whole display is drawn through its own object.
    zvslist<graphics_render_item> items;
    display.AddRenderItems(items);
    ASSERT_EQ(items.count, 1);
    EXPECT_EQ(items[0].object, &display);
    EXPECT_EQ(items[0].geometry, nullptr);
    EXPECT_EQ(display.RenderFunctionNumber, 0);
    EXPECT_EQ(display.state.RadioAltitudeDisplayLimit, 2500);
}

// Inputs is built with room for 128 items. Appending through the reflected property shows that the
// buffer does not move for the first 128 and grows only on the 129th.
TEST(display_b747_type, InputsHaveRoomForOneHundredAndTwentyEight)
{
    display_b747 display;
    EXPECT_EQ(display.Inputs.capacity, 128u);
    zv2propertyinfo* inputs = display_b747::StaticTypeInfo()->FindProperty(zvstring("Inputs"));
    ASSERT_NE(inputs, nullptr);
    inputs->AppendDefault(&display);
    // The storage pointer is taken after the first append, so the check covers items 1 to 128 and
    // does not rely on what an empty list points to.
    const graphics_animation_display_input* storage = display.Inputs.items;
    // This adds 127 more for 128 in all, all of which must fit in the first buffer.
    for (int i = 1; i < 128; ++i)
        inputs->AppendDefault(&display);
    EXPECT_EQ(display.Inputs.items, storage);
    // The 129th item overflows the room, so capacity must pass 128 while count reaches 129.
    inputs->AppendDefault(&display);
    EXPECT_GT(display.Inputs.capacity, 128u);
    EXPECT_EQ(display.Inputs.count, 129);
}

// Every entry in the state's member table must have its own hash, and Find must return that very
// entry by pointer, not an equal copy. An unknown name must give null.
TEST(display_b747_state, EveryInputNameIsOneMemberOfItsKind)
{
    std::set<uint64> hashes;
    for (const display_b747_state::entry& e : display_b747_state::Members())
    {
        // A repeated hash makes insert report false, which would mean two inputs resolve to one
        // member.
        EXPECT_TRUE(hashes.insert(e.hash).second) << "a name twice";
        EXPECT_EQ(display_b747_state::Find(e.hash), &e);
    }
    EXPECT_EQ(display_b747_state::Find(NameHash("NoSuchInput")), nullptr);
    // Names that two screens read, and kinds the screens' tables give.
    const struct
    {
        const char* name;
        display_frame::input_kind kind;
    } cases[] = {
        {"FlapTarget", display_frame::input_kind::number},
        {"LocalizerDeviation", display_frame::input_kind::number},
        {"HydraulicPressure3", display_frame::input_kind::number},
        {"ILSIdentifier", display_frame::input_kind::text},
        {"AutopilotArmedVerticalMode", display_frame::input_kind::text},
        {"RoseSelect", display_frame::input_kind::integer},
        {"ThrottleLeverPosition", display_frame::input_kind::integer},
        {"EICASMemoAutobrake", display_frame::input_kind::integer},
        {"Pack2FlowSelector", display_frame::input_kind::integer},
        {"HydraulicDemandPump4On", display_frame::input_kind::integer},
        {"APUOn", display_frame::input_kind::flag},
        {"Engine3BleedValvePosition", display_frame::input_kind::flag},
        {"RightCenterGearDoorsClosed", display_frame::input_kind::flag},
        {"StabilizerFuelTankPump2LowPressure", display_frame::input_kind::flag},
        {"RightCenterGearTireAftRightTemperature", display_frame::input_kind::number},
    };
    // Each sample name must exist and carry the kind the screens' tables read it as: number, text,
    // integer or flag. A wrong kind would make a screen read the input the wrong way.
    for (const auto& c : cases)
    {
        const display_b747_state::entry* e = display_b747_state::Find(NameHash(c.name));
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->kind, c.kind) << c.name;
    }
}

// The blank screen records exactly two ops: the 662 x 662 canvas size, then a fill of the whole
// canvas in the background colour.
TEST(display_b747_screens, BlankScreenIsTheBackgroundOnly)
{
    display_b747 display;
    // A nonzero pitch is bound so that any read of inputs would show in the state, which must stay
    // at 0.
    SetConstantInput(display, "PitchAngle", 0.3);
    const std::vector<display_op> ops = PaintScreen(display, display_b747::kBlank);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].name, "SetCanvasSize");
    EXPECT_EQ(ops[0].values, (std::vector<float32>{662, 662}));
    EXPECT_EQ(ops[1].name, "FillRect");
    EXPECT_EQ(ops[1].values, (std::vector<float32>{0, 0, 662, 662}));
    ExpectColour(ops[1], b747_background);
    // It reads no inputs.
    EXPECT_EQ(display.state.PitchAngle, 0);
}

// The numbers -1, 12 and 1000 fall outside the table. Each records no op at all, not even the
// canvas size.
TEST(display_b747_screens, NumbersOutsideTheTablePaintNothing)
{
    display_b747 display;
    for (int32 number : {-1, 12, 1000})
        EXPECT_TRUE(PaintScreen(display, number).empty()) << number;
}

// Every screen in the table is painted with the default state. The PaintScreen helper does the
// balance check itself, and SCOPED_TRACE tags any failure with the screen number.
TEST(display_b747_screens, EveryScreenBalancesThePainterStack)
{
    display_b747 display;
    for (int32 number = 0; number < display_b747::kScreenCount; ++number)
    {
        SCOPED_TRACE(number);
        PaintScreen(display, number);
    }
}

// Before each test, after the base fixture's set-up, the fixture copies seven symbol textures into
// a texture directory under the working directory.
class display_b747_resources : public painter_fixture
{
protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        namespace fs = std::filesystem;
        for (const char* name : {"vortac", "ndb", "airport", "waypoint", "route_waypoint", "triangle", "circle"})
        {
            const std::string file = std::string("symbol_") + name + ".qtx";
            // Without overwrite_existing, copy_file fails when the file is already there, so a
            // second test in the same run would fail.
            fs::copy_file(fs::path(ZV_TEXTURE_DIR) / file, fs::path("texture") / file,
                          fs::copy_options::overwrite_existing);
        }
    }
    // This yields an empty string when no texture is loaded, so loaded and unloaded symbol slots
    // compare alike as strings.
    static std::string NameOf(const zvpaint_style& style)
    {
        return style.texture.Get() ? Narrow(style.texture.GetName()) : std::string();
    }
    // A fade style has the given colour and a four-stop gradient that is switched on. Its stops
    // are white with alpha 0, 1, 1, 0 at 0, 0.01, 0.99 and 1, so only the outer hundredth at each
    // end fades.
    static void ExpectFadeStyle(const zvpaint_style& style, const b747_colour& colour)
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(style.colour[i], colour[i]);
        ASSERT_EQ(style.gradient.stop_count, 4u);
        EXPECT_EQ(style.gradient.on, 1);
        const float32 positions[] = {0, 0.01f, 0.99f, 1};
        const float32 alphas[] = {0, 1, 1, 0};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(style.gradient.stops[k].position, positions[k]);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(style.gradient.stops[k].colour[i], 1);
            EXPECT_EQ(style.gradient.stops[k].colour[3], alphas[k]);
        }
    }
    // This holds the state LoadResources must leave: the two fade styles, the background colour in
    // style 4, the symbol textures in slot order, and the moving map's colours.
    void ExpectResources(const display_b747& display)
    {
        ExpectFadeStyle(display.styles[0], b747_white);
        ExpectFadeStyle(display.styles[1], b747_green);
        // Style 4 takes the background colour but, like styles 2, 3 and 5, gets no gradient.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(display.styles[4].colour[i], b747_background[i]);
        for (int32 untouched : {2, 3, 4, 5})
        {
            EXPECT_EQ(display.styles[untouched].gradient.stop_count, 0u) << untouched;
            EXPECT_EQ(display.styles[untouched].gradient.on, 0) << untouched;
        }
        const char* const symbols[] = {"symbol_vortac", "symbol_triangle", "symbol_circle", "symbol_waypoint",
                                       "symbol_route_waypoint"};
        // The names are listed in slot order, and the loop reads one name per slot up to
        // kSymbolCount.
        for (int32 i = 0; i < display_moving_map::kSymbolCount; ++i)
            EXPECT_EQ(NameOf(display.moving_map.symbols[i]), symbols[i]) << i;
        // The reference member binds straight to the shared colour objects, so the expected values
        // are the ones the display is meant to copy.
        const struct
        {
            int32 index;
            const b747_colour& colour;
        } colours[] = {
            {display_moving_map::kColourVOR, b747_blue},
            {display_moving_map::kColourNDB, b747_blue},
            {display_moving_map::kColourRoute, b747_magenta},
            {display_moving_map::kColourRouteWaypoint, b747_white},
            {display_moving_map::kColourActiveLeg, b747_magenta},
            {display_moving_map::kColourNextWaypoint, b747_magenta},
            {display_moving_map::kColourWaypoint, b747_white},
            {display_moving_map::kColourAirport, b747_blue},
        };
        for (const auto& c : colours)
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(display.moving_map.colours[c.index][i], c.colour[i]) << c.index;
    }
};

// Until LoadResources runs, no style has a gradient and no symbol slot has a texture.
TEST_F(display_b747_resources, BeforeLoadingNoGradientsAndNoSymbols)
{
    display_b747 display;
    for (int32 i = 0; i < display_b747::kStyleCount; ++i)
    {
        EXPECT_EQ(display.styles[i].gradient.stop_count, 0u) << i;
        EXPECT_EQ(display.styles[i].gradient.on, 0) << i;
    }
    for (int32 i = 0; i < display_moving_map::kSymbolCount; ++i)
        EXPECT_EQ(NameOf(display.moving_map.symbols[i]), "") << i;
}

// With no graphics_aircraft set, loading still fills the styles, symbols and colours, and the map
// is left without navigation.
TEST_F(display_b747_resources, StylesSymbolsAndMapColoursWithoutADatabase)
{
    display_b747 display;
    display.LoadResources(zvstring("any/"));
    ExpectResources(display);
    EXPECT_EQ(display.moving_map.navigation, nullptr);
}

TEST_F(display_b747_resources, StylesSymbolsAndMapColoursWithAnEmptyDatabase)
{
    // This is navigation at the origin with an empty database. LoadResources must hand this same
    // pointer to the moving map through the aircraft.
    map_navigation_ptr navigation = MapNavigationAt({0, 0});
    zvgraphics_aircraft aircraft(navigation.get());
    display_b747 display;
    display.graphics_aircraft = &aircraft;
    display.LoadResources(zvstring());
    ExpectResources(display);
    EXPECT_EQ(display.moving_map.navigation, navigation.get());
    // The pointer is cleared so the display holds no pointer to the local aircraft.
    display.graphics_aircraft = nullptr;
}

// Each screen is drawn once, and every later frame of it must then allocate nothing. The inputs
// below turn on many optional parts of the screens so that their drawing paths are covered.
TEST_F(display_b747_resources, EveryScreenAfterItsFirstFrameAllocatesNothing)
{
    display_b747 display;
    display.LoadResources(zvstring());
    SetConstantInputs(display, {{"PitchAngle", 0.05}, {"BankAngle", 0.2}, {"RadarAltitude", 100},
                                {"DecisionHeight", 60}, {"FlightDirectorVisible", 1}, {"FlapTarget", 0.2},
                                {"GlideSlopeSignalStrength", 1}});
    SetConstantInputs(display, {{"RoseSelect", 0}, {"ADFVOR1Switch", 1}, {"ADFVOR2Switch", -1}, {"ToFrom1", 1},
                                {"ILSGlideSlopeSignalStrength", 1}, {"EICASFlapsVisible", 1}, {"EICASGearVisible", 1},
                                {"EICASMemoAutobrake", 5}, {"EICASWarningOverspeed", 1}, {"APUOn", 1},
                                {"MaxEGT", 1000}, {"BusTie1", 1}, {"FuelJettisonLeft", 1},
                                {"CenterFuelTankPump1On", 1}, {"Crossfeed1Position", 1}});
    SetConstantInputs(display, {{"Pack1Control", 1}, {"Pack1FlowSelector", 2}, {"Engine1BleedValvePosition", 1},
                                {"LeftIsolationValvePosition", 1}, {"Nacelle1AntiIce", 1},
                                {"ExternalAirConnected", 1}, {"LeftOutflowValvePosition", 0.3},
                                {"HydraulicEngineDrivenPump1On", 1}, {"HydraulicDemandPump2On", 1},
                                {"HydraulicAuxiliaryPump4On", 1}, {"Entry1LeftOpen", 1},
                                {"LeftWingGearDoorsClosed", 1}, {"LeftWingGearTireFrontLeftTemperature", 1500}});
    // A text input is bound as well, so text reading and drawing are part of the later frames too.
    SetTextInput(display, "AutopilotActiveLateralMode", "HDG");
    for (int32 number = 0; number < display_b747::kScreenCount; ++number)
    {
        SCOPED_TRACE(number);
        display.RenderFunctionNumber = number;
        ExpectLaterFramesAllocateNothing(display, *painter);
    }
    // After all screens have drawn on the shared painter, none may have left anything on its
    // stack.
    EXPECT_EQ(painter->GetStackCount(), 0);
}
}  // namespace b747_class_test
