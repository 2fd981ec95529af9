// The F/A-18 multipurpose colour display on the recording painter: registration and defaults, its
// resources, the page frame, the compass page's rose, markers, numbers and legends, the map over
// it, a scale that leaves no layout, a model without navigation, and frames after the first.
#include "display_inputs.h"
#include "display_magnetic_grid.h"
#include "display_map_world.h"
#include "displays/f18/display_f18_mpcd.h"
#include "f18_display_test.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named: the suite is compiled in unity batches.
namespace f18_mpcd_test
{
using display_map_world::kAircraft;
using f18_display_test::FindText;
using f18_display_test::Texts;

// The exact RGBA that the page style and the nine route and navaid colour slots are expected to
// hold, compared component by component.
constexpr float32 kGreen[4] = {0, 1, 0, 1};
constexpr float32 kHalfPi = display_f18_mpcd_layout::kHalfPi;
constexpr float32 kTwoPi = display_f18_mpcd_layout::kTwoPi;

// All four components must match exactly, so ink that is only nearly green (alpha 0.8, say) fails.
bool IsGreen(const display_op& op)
{
    return op.colour[0] == 0 && op.colour[1] == 1 && op.colour[2] == 0 && op.colour[3] == 1;
}

// The symbol textures the class names, in the painter's texture folder, and the grid of 10
// degrees east at the aircraft.
class display_f18_mpcd_resources : public painter_fixture
{
protected:
    // The four symbol textures are added before any test calls LoadResources, and
    // ResourcesSetThePageStyleAndEveryMapColourGreen expects every map symbol to have a texture.
    // The grid load is an ASSERT, so no test in the fixture runs on a different grid.
    void SetUp() override
    {
        painter_fixture::SetUp();
        AddSymbolTextures({"cross_circle", "triangle", "star", "diamond"});
        ASSERT_TRUE(display_magnetic_grid::LoadGridAt(kAircraft, "mpcd_grid"))
            << "the magnetic grid must be the first this process loads";
    }
    // The page of 432 thousandths at the canvas origin, the compass centre on the map centre.
    void Load(display_f18_mpcd& display, display_map_world::world* world)
    {
        // A scale of 1000 with a size of 432 makes the page 0.432 of the unit canvas on each side,
        // which is the clip rect PageFrameBackgroundAndMap expects. A null world leaves
        // graphics_aircraft null, and the page then draws without a map.
        display.TargetScale = {1000, 1000};
        display.TargetPosition = {0, 0};
        display.TargetSize = {432, 432};
        display.graphics_aircraft = world ? &world->context : nullptr;
        display.LoadResources(zvstring());
    }
    // Paints one frame into a fresh recorder and checks that the pushes and pops balance, so every
    // test that records through this helper checks the balance too.
    static display_recorder Record(display_f18_mpcd& display)
    {
        display_recorder recorder;
        display.PaintScreen(recorder);
        f18_display_test::ExpectBalanced(recorder);
        return recorder;
    }
};

// The object comes back as a raw pointer from the type registry. The unique_ptr takes ownership so
// it is deleted when the test ends.
TEST(display_f18_mpcd_type, CreatedByNameWithItsPropertiesInOrderAndDefaults)
{
    const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("display_f18_mpcd"));
    ASSERT_EQ(made.type, display_f18_mpcd::StaticTypeInfo());
    std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
    EXPECT_EQ(object->GetTypeInfo(), display_f18_mpcd::StaticTypeInfo());

    // The registered order is checked as a whole. Each name starting with "Input" must carry
    // kLinked and every other property no flag; rfind with position 0 is a prefix test.
    const std::vector<std::string> expected = {"Render",       "TargetSize",  "TargetPosition",
                                               "TargetScale",  "FontSize",    "InputHeading",
                                               "InputTrack",   "InputSelectedHeading", "InputSelectedCourse"};
    std::vector<std::string> names;
    for (zv2propertyinfo* property : display_f18_mpcd::StaticTypeInfo()->properties)
    {
        const std::string name = zvtest::Narrow(zvstring(property->name));
        names.push_back(name);
        EXPECT_EQ(property->flags, name.rfind("Input", 0) == 0 ? zv2propertyinfo::kLinked : 0u) << name;
    }
    EXPECT_EQ(names, expected);

    // These are the defaults before LoadResources has computed a layout, which is why page_width
    // reads 1000 rather than a fraction of the canvas.
    const auto& display = static_cast<display_f18_mpcd&>(*object);
    EXPECT_EQ(display.TargetScale.y, 1000);
    EXPECT_EQ(display.TargetPosition.x, 1000);
    EXPECT_EQ(display.TargetSize.y, 1000);
    EXPECT_EQ(display.FontSize, 18);
    EXPECT_EQ(display.page_width, 1000);
    EXPECT_EQ(display.page_y, 0);
    EXPECT_EQ(display.symbol_size, 0.01f);
    for (const zvgetinput<float64>* input : {&display.InputHeading, &display.InputTrack,
                                             &display.InputSelectedHeading, &display.InputSelectedCourse})
        EXPECT_TRUE(input->IsUnconnected());
}

// Worked layout: width 256/512 and height 128/256 both give 0.5. Position 128/512 and 64/256 both
// give 0.25.
TEST_F(display_f18_mpcd_resources, ResourcesSetThePageStyleAndEveryMapColourGreen)
{
    display_map_world::world world;
    display_f18_mpcd display;
    display.TargetScale = {512, 256};
    display.TargetPosition = {128, 64};
    display.TargetSize = {256, 128};
    display.FontSize = 16;
    display.graphics_aircraft = &world.context;
    display.LoadResources(zvstring());
    EXPECT_TRUE(display.HasLayout());
    EXPECT_EQ(display.page_width, 0.5f);
    EXPECT_EQ(display.page_height, 0.5f);
    EXPECT_EQ(display.page_x, 0.25f);
    EXPECT_EQ(display.page_y, 0.25f);
    EXPECT_EQ(display.symbol_size, 0.0625f);
    EXPECT_EQ(display.map.symbol_size, 0.0625f);
    EXPECT_EQ(display.map.navigation, world.navigation.get());
    EXPECT_EQ(display.page_style.font, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(display.page_style.colour[i], kGreen[i]);
    // Nine slots are set green; the tuned-VOR and constraint slots are left alone, as the check on
    // alpha 0.8 below shows.
    for (int32 slot : {display_moving_map::kColourVOR, display_moving_map::kColourNDB,
                       display_moving_map::kColourAirport, display_moving_map::kColourDestinationRunway,
                       display_moving_map::kColourRoute, display_moving_map::kColourRouteWaypoint,
                       display_moving_map::kColourActiveLeg, display_moving_map::kColourNextWaypoint,
                       display_moving_map::kColourWaypoint})
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(display.map.colours[slot][i], kGreen[i]) << slot;
    // The tuned and constraint slots keep the map's own.
    EXPECT_EQ(display.map.colours[display_moving_map::kColourTunedVOR][3], 0.8f);
    // Each symbol slot must hold a texture, which depends on the textures SetUp added.
    for (int32 i = 0; i < display_moving_map::kSymbolCount; ++i)
        EXPECT_NE(display.map.symbols[i].texture.Get(), nullptr) << i;
}

// The expected op order is: canvas size 1 x 1, translate to the page, clip to the 0.432 page,
// background fill, then a 0.001 scale, so every later op is written in thousandths of the page.
TEST_F(display_f18_mpcd_resources, PageFrameBackgroundAndMap)
{
    display_map_world::world world;
    display_f18_mpcd display;
    Load(display, &world);
    display.InputHeading.SetConstant(1.0);
    const display_recorder recorder = Record(display);
    ASSERT_GE(recorder.ops.size(), 5u);
    EXPECT_EQ(recorder.ops[0].name, "SetCanvasSize");
    EXPECT_EQ(recorder.ops[0].values, (std::vector<float32>{1, 1}));
    EXPECT_EQ(recorder.ops[1].name, "PushTranslate");
    EXPECT_EQ(recorder.ops[2].name, "PushClipRect");
    EXPECT_EQ(recorder.ops[2].values, (std::vector<float32>{0, 0, 0.432f, 0.432f}));
    // The background over the whole canvas from the page's corner, clipped to the page.
    EXPECT_EQ(recorder.ops[3].name, "FillRect");
    EXPECT_EQ(recorder.ops[3].values, (std::vector<float32>{0, 0, 1, 1}));
    const float32 background[4] = {0, 0.03f, 0, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(recorder.ops[3].colour[i], background[i]);
    EXPECT_EQ(recorder.ops[4].name, "PushScale");
    EXPECT_EQ(recorder.ops[4].values, (std::vector<float32>{0.001f}));

    // The map: heading-up over the page centre, 0.216 wide, 1e-5 per metre, under 10 degrees east.
    EXPECT_EQ(display.map.radius, 0.216);
    // With 10 degrees east the variation is about -0.1745 rad, so an input heading of 1.0 gives a
    // map heading near 0.8255. The map radius 0.216 is half the 0.432 page.
    EXPECT_EQ(display.map.scale, 0.00001);
    EXPECT_NEAR(display.map.heading, 1.0 - 0.1745, 1e-3);
    EXPECT_EQ(display.map.heading, 1.0 + display.map.navigation->GetMagneticVariation());
    const std::vector<display_op> texts = Texts(recorder);
    const display_op* vor = FindText(texts, "VOR");
    ASSERT_NE(vor, nullptr);
    const float64 h = display.map.heading;
    const float32 s = display.symbol_size;
    // The VOR label lies 0.1 canvas units from the centre along the map heading, which is 10 km at
    // 1e-5 per metre. It is then shifted right by 0.6 and up by 0.3 symbol sizes.
    EXPECT_NEAR(vor->values[0], 0.216 + 0.1 * std::sin(h) + 0.6 * s, 1e-4);
    EXPECT_NEAR(vor->values[1], 0.216 + 0.1 * std::cos(h) + 0.3 * s, 1e-4);
    EXPECT_TRUE(IsGreen(*vor));
    // Beyond the radius: the far VOR and the route's waypoints; the legs are drawn whole, in green.
    EXPECT_EQ(FindText(texts, "FAR"), nullptr);
    EXPECT_EQ(FindText(texts, "ONE"), nullptr);
    // Legs are recognised by their line width equal to kPathWidth. All three are drawn even though
    // the waypoints they join lie beyond the radius and get no label.
    int legs = 0;
    for (const display_op& op : recorder.Named("Line"))
        if (op.values[4] == display_moving_map::kPathWidth)
        {
            ++legs;
            EXPECT_TRUE(IsGreen(op));
        }
    EXPECT_EQ(legs, 3);
}

// The compass page, one case per row: heading h and selected heading s (radians counterclockwise
// from east) in, the rose, the selected-heading marker and the HSEL number out.
TEST_F(display_f18_mpcd_resources, RoseMarkersAndNumbers)
{
    // One case per row: a description for SCOPED_TRACE, the two inputs, and a check run on that
    // row's recording.
    struct row
    {
        const char* what;
        float32 h, s;
        std::function<void(const display_recorder&)> expect;
    };
    // The rose centre on the canvas: (216, 216) thousandths from the page corner at the origin.
    constexpr float32 kCentre = 0.216f;
    // Finds the width-1 line that runs from radius 0.160 to radius 0.167 about the rose centre. On
    // a miss it records a failure and returns an empty op, whose zero-length values then fail the
    // size ASSERT in the row that called it.
    const auto marker_box = [](const display_recorder& r) {
        // The box's first line starts at (0, 160) of the turned frame.
        for (const display_op& op : r.Named("Line"))
        {
            const float32 from = std::hypot(op.values[0] - kCentre, op.values[1] - kCentre);
            const float32 to = std::hypot(op.values[2] - kCentre, op.values[3] - kCentre);
            if (op.values[4] == 1 && std::fabs(from - 0.160f) < 1e-5f && std::fabs(to - 0.167f) < 1e-5f)
                return op;
        }
        ADD_FAILURE() << "no selected-heading box";
        return display_op{};
    };
    // s_full = pi/2 - 2 pi, so that pi/2 - s_full is exactly 2 pi in floats; the ASSERT before the
    // loop guards this.
    const float32 s_full = kHalfPi - kTwoPi;
    const row rows[] = {
        {"h = pi/2: rose unrotated, N at the top", kHalfPi, 0,
         [](const display_recorder& r) {
             const std::vector<display_op> texts = Texts(r);
             const display_op* n = FindText(texts, "N");
             ASSERT_NE(n, nullptr);
             // With h = pi/2 the rose is unturned, so N sits 0.155 straight above the centre and E
             // the same distance to the right.
             EXPECT_NEAR(n->values[0], kCentre, 1e-6);
             EXPECT_NEAR(n->values[1], kCentre + 0.155f, 1e-6);
             EXPECT_EQ(n->alignment, 17);
             EXPECT_EQ(n->font, 1);
             EXPECT_TRUE(IsGreen(*n));
             const display_op* e = FindText(texts, "E");
             ASSERT_NE(e, nullptr);
             EXPECT_NEAR(e->values[0], kCentre + 0.155f, 1e-6);
             // "3" stands at 030 degrees, "33" at 330, each upright.
             const display_op* three = FindText(texts, "3");
             ASSERT_NE(three, nullptr);
             // "3" is at 30 degrees clockwise from north: x = 0.216 + 0.155 * 0.5 = 0.2935 and y =
             // 0.216 + 0.155 * 0.866 = 0.3502. "33" mirrors it on x.
             EXPECT_NEAR(three->values[0], kCentre + 0.155f * std::sin(0.5236f), 1e-5);
             EXPECT_NEAR(three->values[1], kCentre + 0.155f * std::cos(0.5236f), 1e-5);
             const display_op* thirty_three = FindText(texts, "33");
             ASSERT_NE(thirty_three, nullptr);
             EXPECT_NEAR(thirty_three->values[0], kCentre - 0.155f * std::sin(0.5236f), 1e-5);
         }},
        {"s = pi/2 reads 000 and a degree sign", 0, kHalfPi,
         [](const display_recorder& r) {
             const std::vector<display_op> texts = Texts(r);
             const display_op* number = FindText(texts, "000#");
             ASSERT_NE(number, nullptr);
             EXPECT_EQ(number->text, display_inputs::U("000\xB0"));
             // The HSEL number sits at (52, 40.5) thousandths, just below the HSEL legend at (52,
             // 55).
             EXPECT_NEAR(number->values[0], 0.052f, 1e-6);
             EXPECT_NEAR(number->values[1], 0.0405f, 1e-6);
             EXPECT_EQ(number->alignment, 0);
         }},
        {"s - h = -0.1: the marker 0.1 rad clockwise of the top", 1.0f, 0.9f,
         [&marker_box](const display_recorder& r) {
             const display_op box = marker_box(r);
             ASSERT_EQ(box.values.size(), 5u);
             // s - h = -0.1 puts the box 0.160 * sin 0.1 ≈ 0.016 right of the centre and 0.160 *
             // cos 0.1 ≈ 0.159 above it. The frame's turn is recorded wrapped to 2 pi - 0.1 ≈
             // 6.183.
             EXPECT_NEAR(box.values[0], kCentre + 0.160f * std::sin(0.1f), 1e-5);
             EXPECT_NEAR(box.values[1], kCentre + 0.160f * std::cos(0.1f), 1e-5);
             bool turned = false;
             for (const display_op& op : r.Named("PushRotate"))
                 turned = turned || std::fabs(op.values[0] - (kTwoPi - 0.1f)) < 1e-5f;
             EXPECT_TRUE(turned) << "wrapped to 2 pi - 0.1, counterclockwise";
         }},
        {"pi/2 - s = 2 pi exactly stays 2 pi and reads 360", 0, s_full,
         [](const display_recorder& r) { EXPECT_TRUE(HasText(r, "360#")); }},
        {"s = 1e30 has no direction once wrapped: HSEL without a number", 0, 1e30f,
         [](const display_recorder& r) {
             EXPECT_TRUE(HasText(r, "HSEL"));
             int32 numbers = 0;
             // Any text at the number's position counts, so a wrapped remnant such as "000#" would
             // also fail the row.
             for (const display_op& op : Texts(r))
                 numbers += std::fabs(op.values[0] - 0.052f) < 1e-6f && std::fabs(op.values[1] - 0.0405f) < 1e-6f;
             EXPECT_EQ(numbers, 0);
         }},
    };
    // The last row's premise: the subtraction gives 2 pi exactly in floats.
    ASSERT_EQ(kHalfPi - s_full, kTwoPi);
    // Each row gets a fresh display without a world, so only the compass page is drawn.
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.what);
        display_f18_mpcd display;
        Load(display, nullptr);
        display.InputHeading.SetConstant(r.h);
        display.InputSelectedHeading.SetConstant(r.s);
        r.expect(Record(display));
    }
}

TEST_F(display_f18_mpcd_resources, LegendsMarkersAndAircraftSymbol)
{
    display_f18_mpcd display;
    Load(display, nullptr);
    // pi/2 - 0.5236 rad counterclockwise from east is 30 degrees clockwise from north, which CSEL
    // shows as "030#".
    display.InputSelectedCourse.SetConstant(kHalfPi - 0.5236f);  // 030
    const display_recorder recorder = Record(display);
    const std::vector<display_op> texts = Texts(recorder);
    const struct
    {
        const char* text;
        float32 x, y;
        int32 alignment;
    } legends[] = {
        {"HSEL", 52, 55, 0},     {"CSEL", 352, 55, 0},   {"030#", 352, 40.5f, 0}, {"POS/INS", 70, 422, 33},
        {"DATA", 350, 422, 33},  {"1", 412, 221.5f, 18}, {"SENSORS", 70, 10, 1},  {"AUTO", 350, 10, 1},
        // Vertical legends: a letter i lines down from the start, which the centred codes move up
        // by half the text.
        {"Y", 412, 325 + 1 * 11.6f, 18}, {"C", 10, 325 + 0.5f * 11.6f, 16}, {"Q", 412, 45 - 2 * 11.6f, 2},
    };
    for (const auto& l : legends)
    {
        SCOPED_TRACE(l.text);
        const display_op* op = FindText(texts, l.text);
        ASSERT_NE(op, nullptr);
        // The table's positions are in thousandths and scaled by 0.001; values[2] is the text
        // size, 14.5 for every legend.
        EXPECT_NEAR(op->values[0], l.x * 0.001f, 1e-6);
        EXPECT_NEAR(op->values[1], l.y * 0.001f, 1e-6);
        EXPECT_EQ(op->values[2], 14.5f);
        EXPECT_EQ(op->alignment, l.alignment);
    }
    // The rose's letters and numbers, HSEL and CSEL with their numbers, the top and bottom rows,
    // "1", and one text per letter of WYPT, NAVDSG, SEQ1 and the left column.
    EXPECT_EQ(texts.size(), 4u + 8u + 4u + 10u + 1u + 4u + 6u + 4u + 16u);

    // The aircraft symbol's fuselage from the rose centre, 24 ticks, the track diamond at the top.
    const std::vector<display_op> lines = recorder.Named("Line");
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines[0].values[0], 0.216f, 1e-6);
    EXPECT_NEAR(lines[0].values[3], 0.231f, 1e-6);
    // A tick runs from radius 0.150 to 0.160; 24 of them means one every 15 degrees.
    int ticks = 0;
    for (const display_op& op : lines)
        ticks += std::fabs(std::hypot(op.values[0] - 0.216f, op.values[1] - 0.216f) - 0.150f) < 1e-5f &&
                 std::fabs(std::hypot(op.values[2] - 0.216f, op.values[3] - 0.216f) - 0.160f) < 1e-5f;
    EXPECT_EQ(ticks, 24);
    // Track 0 and heading 0: the diamond at the top, then the up and down arrows' heads.
    const std::vector<display_op> polygons = recorder.Named("Polygon");
    // The diamond is at 0.216 + 0.1435 = 0.3595, straight up for track 0. The two arrowheads are
    // at 0.271 and 0.172.
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_NEAR(polygons[0].values[0], 0.216f, 1e-6);
    EXPECT_NEAR(polygons[0].values[1], 0.216f + 0.1435f, 1e-6);
    EXPECT_NEAR(polygons[1].values[1], 0.271f, 1e-6);
    EXPECT_NEAR(polygons[2].values[1], 0.172f, 1e-6);
}

TEST_F(display_f18_mpcd_resources, ZeroOrNonFiniteScaleDrawsNothingAndSaysSo)
{
    // Each case has a zero or NaN component in the scale. There must be no layout, no recorded op
    // at all (not even SetCanvasSize), and exactly one error that names the type, the Name and
    // TargetScale.
    for (const zvvector2d scale : {zvvector2d{0, 512}, zvvector2d{512, 0}, zvvector2d{NAN, 512}})
    {
        zvtest::log_capture log("mpcd_scale");
        display_map_world::world world;
        display_f18_mpcd display;
        display.Name = zvstring("mpcd");
        display.TargetScale = scale;
        display.graphics_aircraft = &world.context;
        display.LoadResources(zvstring());
        EXPECT_FALSE(display.HasLayout());
        display_recorder recorder;
        display.PaintScreen(recorder);
        EXPECT_TRUE(recorder.ops.empty());
        EXPECT_EQ(log.Count("ERROR"), 1) << log.Text();
        EXPECT_EQ(log.Count("display_f18_mpcd mpcd: TargetScale"), 1) << log.Text();
    }
}

TEST_F(display_f18_mpcd_resources, WithoutNavigationThePageHasNoMap)
{
    // Without a world, no TextureRect (map symbol) is drawn, yet the compass legends still are.
    // MapHeading returns the raw 0.7 with no variation added.
    display_f18_mpcd display;
    Load(display, nullptr);
    display.InputHeading.SetConstant(0.7);
    const display_recorder recorder = Record(display);
    EXPECT_TRUE(recorder.Named("TextureRect").empty());
    EXPECT_TRUE(f18_display_test::HasText(recorder, "HSEL"));
    EXPECT_EQ(display.MapHeading(), 0.7);
}

TEST_F(display_f18_mpcd_resources, FramesAfterTheFirstAllocateNothing)
{
    // The real painter is used here, with all four inputs connected, so the frames
    // ExpectLaterFramesAllocateNothing compares draw the markers and the map.
    renderer = display_map_world::BeginQuiet(*painter, 1024, 512);
    display_map_world::world world;
    display_f18_mpcd display;
    Load(display, &world);
    display.InputHeading.SetConstant(0.4);
    display.InputTrack.SetConstant(0.5);
    display.InputSelectedHeading.SetConstant(1.1);
    display.InputSelectedCourse.SetConstant(2.2);
    display_inputs::ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace f18_mpcd_test
