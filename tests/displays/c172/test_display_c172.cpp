// The C172 moving map on the recording painter: registration and defaults, the map's heading,
// scale and layers, the layout from the target properties, a scale that leaves no layout, a
// model without navigation, and frames after the first.
#include "c172_display_test.h"
#include "display_inputs.h"
#include "display_magnetic_grid.h"
#include "foundation/zvlink.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Named: the suite is compiled in unity batches.
namespace c172_map_test
{
using namespace c172_display_test;

// The symbol textures the class names, in the painter's texture folder.
class display_c172_resources : public painter_fixture
{
protected:
    // Textures are added before any display in the fixture loads its resources. The grid load must
    // succeed, or every test in the fixture stops here.
    void SetUp() override
    {
        painter_fixture::SetUp();
        AddSymbolTextures({"cross_circle", "triangle", "star", "diamond"});
        ASSERT_TRUE(display_magnetic_grid::LoadGridAt(kAircraft, "c172_grid"))
            << "the magnetic grid must be the first this process loads";
    }
};

// Created through the graphics type's name lookup, then owned by a unique_ptr over the graphics
// base; before any load it is not visible.
TEST(display_c172_type, CreatedByNameWithItsPropertiesInOrderAndDefaults)
{
    const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("display_c172"));
    ASSERT_EQ(made.type, display_c172::StaticTypeInfo());
    std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
    EXPECT_FALSE(object->IsVisible(nullptr, nullptr, true));

    const std::vector<std::string> expected = {
        "Render",        "TargetSize", "TargetPosition", "TargetScale",  "FontSize",
        "ColorAircraft", "ColorVOR",   "ColorNDB",       "ColorAirport", "ColorRoute",
        "ColorWaypoint", "ColorNextWaypoint", "ColorRouteWaypoint", "InputZoom", "InputHeading"};
    std::vector<std::string> names;
    for (zv2propertyinfo* property : display_c172::StaticTypeInfo()->properties)
    {
        const std::string name = zvtest::Narrow(zvstring(property->name));
        names.push_back(name);
        // Only properties whose name begins with Input carry kLinked, and every other property's
        // flags are zero.
        EXPECT_EQ(property->flags, name.rfind("Input", 0) == 0 ? zv2propertyinfo::kLinked : 0u) << name;
    }
    EXPECT_EQ(names, expected);

    const auto& display = static_cast<display_c172&>(*object);
    // Before a load the layout fields keep their defaults: target values of 1000, map_width 1000,
    // map_x 0 and a symbol size of 0.01.
    EXPECT_EQ(display.TargetScale.x, 1000);
    EXPECT_EQ(display.TargetPosition.y, 1000);
    EXPECT_EQ(display.TargetSize.x, 1000);
    EXPECT_EQ(display.FontSize, 10);
    EXPECT_EQ(display.map_width, 1000);
    EXPECT_EQ(display.map_x, 0);
    EXPECT_EQ(display.symbol_size, 0.01);
    EXPECT_EQ(display.ColorRoute.x, 1);
    EXPECT_EQ(display.ColorAircraft.w, 1);
    EXPECT_EQ(display.InputZoom.Get(), 1.0);
    EXPECT_TRUE(display.InputHeading.IsUnconnected());
    EXPECT_EQ(display.InputHeading.Get(), 0.0);
}

// For the layout fractions, width 600 / 1000 and height 300 / 500 both give 0.6, and x 100 / 1000
// and y 50 / 500 both give 0.1. With font size 20 the symbol size comes out 0.04.
TEST_F(display_c172_resources, ResourcesLayOutTheMapAndColourItsLayers)
{
    c172_world world;
    display_c172 display;
    display.TargetScale = {1000, 500};
    display.TargetPosition = {100, 50};
    display.TargetSize = {600, 300};
    display.FontSize = 20;
    display.ColorRoute = Colour(4);
    display.ColorRouteWaypoint = Colour(7);
    display.graphics_aircraft = &world.context;
    display.LoadResources(zvstring());
    EXPECT_TRUE(display.HasLayout());
    EXPECT_FLOAT_EQ(display.map_width, 0.6f);
    EXPECT_FLOAT_EQ(display.map_height, 0.6f);
    EXPECT_FLOAT_EQ(display.map_x, 0.1f);
    EXPECT_FLOAT_EQ(display.map_y, 0.1f);
    EXPECT_DOUBLE_EQ(display.symbol_size, 0.04);
    EXPECT_EQ(display.map.symbol_size, 0.04f);
    // The map points at the world's own navigation object.
    EXPECT_EQ(display.map.navigation, world.navigation.get());
    for (int32 i = 0; i < display_moving_map::kSymbolCount; ++i)
        EXPECT_NE(display.map.symbols[i].texture.Get(), nullptr) << i;
    // The active leg takes the route colour; the runway and constraint slots keep the map's own.
    EXPECT_EQ(display.map.colours[display_moving_map::kColourActiveLeg][0], Colour(4).x);
    EXPECT_EQ(display.map.colours[display_moving_map::kColourRoute][0], Colour(4).x);
    EXPECT_EQ(display.map.colours[display_moving_map::kColourRouteWaypoint][0], Colour(7).x);
    // The runway slot keeps an alpha of 0.8 from the map's own colours.
    EXPECT_EQ(display.map.colours[display_moving_map::kColourDestinationRunway][3], 0.8f);

    // Translated to the rectangle, clipped to it, centred in it.
    const display_recorder recorder = Record(display);
    // The recording opens with a 1 x 1 canvas, a translate, a clip whose first and third values
    // match map_x and map_width, and a second translate. It closes with a Pop.
    ASSERT_GE(recorder.ops.size(), 4u);
    EXPECT_EQ(recorder.ops[0].name, "SetCanvasSize");
    EXPECT_EQ(recorder.ops[0].values, (std::vector<float32>{1, 1}));
    EXPECT_EQ(recorder.ops[1].name, "PushTranslate");
    EXPECT_EQ(recorder.ops[2].name, "PushClipRect");
    EXPECT_FLOAT_EQ(recorder.ops[2].values[0], 0.1f);
    EXPECT_FLOAT_EQ(recorder.ops[2].values[2], 0.6f);
    EXPECT_EQ(recorder.ops[3].name, "PushTranslate");
    EXPECT_EQ(recorder.ops.back().name, "Pop");
}

// The map's heading, scale and layers, one case per row: each row may change the pixel layout
// before the load and the inputs after it, and records one frame.
TEST_F(display_c172_resources, MapHeadingScaleAndLayers)
{
    using display_magnetic_grid::kVariation;
    struct row
    {
        const char* what;
        std::function<void(display_c172&)> before_load;  // after the pixel layout
        std::function<void(display_c172&)> after_load;
        std::function<void(const display_c172&, const display_recorder&)> expect;
    };
    // A no-op for rows that change nothing at that step.
    const auto nothing = [](display_c172&) {};
    const row rows[] = {
        {"both inputs unlinked: heading is the variation, zoom 1", nothing, nothing,
         [](const display_c172& d, const display_recorder&) {
             // With nothing linked, the heading equals the navigation's magnetic variation, and
             // zoom 1 gives a scale of 1e-5 and a radius of 1.
             EXPECT_NEAR(d.map.heading, kVariation, 1e-3);
             EXPECT_EQ(d.map.heading, d.map.navigation->GetMagneticVariation());
             EXPECT_EQ(d.InputZoom.Get(), 1.0);
             EXPECT_DOUBLE_EQ(d.map.scale, 0.00001);
             EXPECT_EQ(d.map.radius, 1.0);
         }},
        {"link text 2 on InputZoom becomes a constant", nothing,
         [](display_c172& d) {
             zvlink_context context;
             // Linking the text 2 makes InputZoom a connected constant of 2, and the scale doubles
             // to 2e-5.
             EXPECT_TRUE(display_c172::StaticTypeInfo()->FindProperty(zvstring("InputZoom"))
                             ->Link(&d, zvstring("2"), context, 0));
         },
         [](const display_c172& d, const display_recorder&) {
             EXPECT_FALSE(d.InputZoom.IsUnconnected());
             EXPECT_EQ(d.InputZoom.Get(), 2.0);
             EXPECT_DOUBLE_EQ(d.map.scale, 0.00002);
         }},
        {"heading input adds to the variation", nothing, [](display_c172& d) { d.InputHeading.SetConstant(0.5); },
         [](const display_c172& d, const display_recorder& r) {
             EXPECT_EQ(d.map.heading, d.map.navigation->GetMagneticVariation() + 0.5);
             // 10 km east at 1e-5 per metre: 0.1 canvas units, turned by pi/2 - heading.
             const display_op* vor = FindText(r, "VOR");
             ASSERT_NE(vor, nullptr);
             const float64 h = d.map.heading;
             const float32 s = d.map.symbol_size;
             // The label is offset by 0.6 and 0.3 symbol sizes from the VOR's point, which lies
             // 0.1 from the centre at 0.5 along the sin and cos of the heading.
             EXPECT_NEAR(vor->values[0], 0.5 + 0.1 * std::sin(h) + 0.6 * s, 1e-4);
             EXPECT_NEAR(vor->values[1], 0.5 + 0.1 * std::cos(h) + 0.3 * s, 1e-4);
         }},
        {"default target properties put the map at (1, 1), outside the canvas",
         [](display_c172& d) {
             // Each value of 1000 over a scale of 1000 puts the map's origin at 1 and its size at
             // 1.
             d.TargetScale = {1000, 1000};
             d.TargetPosition = {1000, 1000};
             d.TargetSize = {1000, 1000};
         },
         nothing,
         [](const display_c172&, const display_recorder& r) {
             const std::vector<display_op> clips = r.Named("PushClipRect");
             ASSERT_EQ(clips.size(), 1u);
             // The clip starts at the canvas's far corner: no point of the 1 x 1 canvas is inside.
             EXPECT_EQ(clips[0].values, (std::vector<float32>{1, 1, 1, 1}));
         }},
        {"an object farther than the map width is not drawn", nothing, nothing,
         [](const display_c172&, const display_recorder& r) {
             EXPECT_NE(FindText(r, "VOR"), nullptr);
             EXPECT_NE(FindText(r, "NDB"), nullptr);
             EXPECT_NE(FindText(r, "ARP"), nullptr);
             // FAR lies beyond the map width and leaves no text.
             EXPECT_EQ(FindText(r, "FAR"), nullptr);
             // VOR, NDB, ARP and the route's ONE and TWO; END is the runway mark.
             EXPECT_EQ(r.Named("TextureRect").size(), 5u);
         }},
        {"ColorRouteWaypoint colours route waypoint labels; the active leg takes ColorRoute", nothing, nothing,
         [](const display_c172& d, const display_recorder& r) {
             const display_op* one = FindText(r, "ONE");
             ASSERT_NE(one, nullptr);
             // ONE takes ColorRouteWaypoint while TWO takes ColorNextWaypoint. Each of the three
             // path lines, the active leg among them, takes ColorRoute.
             EXPECT_TRUE(HasColour(*one, d.ColorRouteWaypoint));
             const display_op* two = FindText(r, "TWO");
             ASSERT_NE(two, nullptr);
             EXPECT_TRUE(HasColour(*two, d.ColorNextWaypoint));
             const std::vector<display_op> lines = RouteLines(r);
             ASSERT_EQ(lines.size(), 3u);
             for (const display_op& line : lines)
                 EXPECT_TRUE(HasColour(line, d.ColorRoute));
         }},
    };
    // Each row gets a fresh world and display, so a link or constant set in one row cannot reach
    // the next. before_load runs after SetOnPixels and before Load, and after_load runs right
    // after Load.
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.what);
        c172_world world;
        display_c172 display;
        SetOnPixels(display);
        r.before_load(display);
        Load(display, &world);
        r.after_load(display);
        const display_recorder recorder = Record(display);
        r.expect(display, recorder);
    }
}

TEST_F(display_c172_resources, PixelTargetClipsToTheCanvasAndPutsTheArrowTipAtTheCentre)
{
    c172_world world;
    display_c172 display;
    LoadOnPixels(display, &world);
    const display_recorder recorder = Record(display);
    const std::vector<display_op> clips = recorder.Named("PushClipRect");
    ASSERT_EQ(clips.size(), 1u);
    // On the 512-pixel target with scale 512, the clip covers the whole 1 x 1 canvas.
    EXPECT_EQ(clips[0].values, (std::vector<float32>{0, 0, 1, 1}));

    // The filled left half, then the outlines of both halves, in ColorAircraft.
    const std::vector<display_op> filled = recorder.Named("FillTriangle");
    ASSERT_EQ(filled.size(), 1u);
    // The tip is at the centre (0.5, 0.5), and the fill covers the left half through (0.48, 0.45)
    // and (0.5, 0.4625).
    ExpectValues(filled[0].values, {0.5f, 0.5f, 0.48f, 0.45f, 0.5f, 0.4625f});
    EXPECT_TRUE(HasColour(filled[0], display.ColorAircraft));
    // The arrow's two outlines are the last polygons (the runway mark is one before them).
    const std::vector<display_op> polygons = recorder.Named("Polygon");
    ASSERT_GE(polygons.size(), 2u);
    // Taken from the end so that polygons drawn earlier by the map don't shift the indexes.
    const std::vector<display_op> outlines(polygons.end() - 2, polygons.end());
    // The two outlines mirror each other about x 0.5, each 0.002 off centre, and both are 0.004
    // wide.
    ExpectValues(outlines[0].values, {0.498f, 0.5f, 0.48f, 0.45f, 0.498f, 0.4625f, 0.004f});
    ExpectValues(outlines[1].values, {0.502f, 0.5f, 0.502f, 0.4625f, 0.52f, 0.45f, 0.004f});
    for (const display_op& outline : outlines)
        EXPECT_TRUE(HasColour(outline, display.ColorAircraft));
    // The arrow is the last thing drawn: nothing of the map covers it.
    EXPECT_EQ(recorder.ops[recorder.ops.size() - 4].name, "Polygon");
}

TEST_F(display_c172_resources, ZeroOrNonFiniteScaleDrawsNothingAndSaysSo)
{
    // A zero x, a zero y or a NaN scale each leave no layout.
    for (const zvvector2d scale : {zvvector2d{0, 512}, zvvector2d{512, 0}, zvvector2d{NAN, 512}})
    {
        // A new capture per case, so the error counts belong to this case only.
        zvtest::log_capture log("c172_scale");
        c172_world world;
        display_c172 display;
        display.Name = zvstring("moving_map");
        display.TargetScale = scale;
        display.graphics_aircraft = &world.context;
        display.LoadResources(zvstring());
        EXPECT_FALSE(display.HasLayout());
        EXPECT_TRUE(Record(display).ops.empty());
        // Exactly one error is logged, naming the display by its Name and the TargetScale
        // property.
        EXPECT_EQ(log.Count("ERROR"), 1) << log.Text();
        EXPECT_EQ(log.Count("display_c172 moving_map: TargetScale"), 1) << log.Text();
    }
}

TEST_F(display_c172_resources, WithoutNavigationOnlyTheArrowIsDrawn)
{
    display_c172 display;
    // A null world leaves graphics_aircraft null, so the map has no navigation.
    LoadOnPixels(display, nullptr);
    EXPECT_EQ(display.map.navigation, nullptr);
    const display_recorder recorder = Record(display);
    // No texts or textures are drawn, only the arrow's fill, and MapHeading falls back to 0.
    EXPECT_TRUE(recorder.Named("TextStyled").empty());
    EXPECT_TRUE(recorder.Named("TextureRect").empty());
    EXPECT_EQ(recorder.Named("FillTriangle").size(), 1u);
    EXPECT_EQ(display.MapHeading(), 0.0);
}

// A heading or zoom input that is no number or infinite leaves the map without a direction or a
// scale: no layer is drawn, the arrow still is, and every recorded value stays finite.
TEST_F(display_c172_resources, NonFiniteHeadingOrZoomDrawsOnlyTheArrow)
{
    constexpr float64 kInfinity = std::numeric_limits<float64>::infinity();
    // A NaN or infinite heading or zoom drops the layers. A huge but finite heading of 1e30 still
    // draws them, as does the plain row with heading 0 and zoom 1.
    const struct
    {
        float64 heading;
        float64 zoom;
        bool layers;
    } cases[] = {
        {std::nan(""), 1, false}, {kInfinity, 1, false}, {-kInfinity, 1, false},  {0, std::nan(""), false},
        {0, kInfinity, false},    {-kInfinity, -kInfinity, false}, {1e30, 1, true}, {0, 1, true},
    };
    // One world serves every case, and each case loads a new display on it.
    c172_world world;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.heading) + " " + std::to_string(c.zoom));
        display_c172 display;
        LoadOnPixels(display, &world);
        display.InputHeading.SetConstant(c.heading);
        display.InputZoom.SetConstant(c.zoom);
        const display_recorder recorder = Record(display);
        EXPECT_EQ(!recorder.Named("TextureRect").empty(), c.layers);
        EXPECT_EQ(recorder.Named("FillTriangle").size(), 1u);
        // Every value of every op is checked, so a non-finite value reaching any draw call fails
        // here.
        for (const display_op& op : recorder.ops)
            for (float32 v : op.values)
                EXPECT_TRUE(std::isfinite(v)) << op.name;
    }
}

TEST_F(display_c172_resources, FramesAfterTheFirstAllocateNothing)
{
    // The quiet 1024 by 512 renderer is set up before the display loads.
    renderer = display_map_world::BeginQuiet(*painter, 1024, 512);
    c172_world world;
    display_c172 display;
    LoadOnPixels(display, &world);
    // A non-zero heading, so that the later frames are measured with the map turned.
    display.InputHeading.SetConstant(1.2);
    display_inputs::ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace c172_map_test
