// The ASK 21 panel: its registered properties, the canvas placement, the input walk, the
// variometer fan, the rest of the panel, the Inputs list's text form and a screen without place.
#include "ask21_display_test.h"
#include "displays/ask21/display_ask21.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using zvtest::Narrow;

namespace
{
using ask21_display_test::ExpectColour;
using ask21_display_test::Named;
using ask21_display_test::Record;
using ask21_display_test::SetConstantInput;

TEST(display_ask21_type, CreatedByNameWithItsPropertiesInOrder)
{
    // Creation goes through the base graphics type by name, and the made object must report
    // display_ask21's own type info; the unique_ptr then owns it as a graphics pointer, so it is
    // deleted when the test ends.
    const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("display_ask21"));
    ASSERT_EQ(made.type, display_ask21::StaticTypeInfo());
    std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));

    zvtypeinfo* type = display_ask21::StaticTypeInfo();
    const char* const names[] = {"Render", "TargetScale", "TargetPosition", "TargetSize", "FlipVertically",
                                 "Inputs", "RenderFunctionNumber", "TextureName"};
    const char* const types[] = {"void(zvgraphics_render)", "vector2_float64", "vector2_float64", "vector2_float64",
                                 "bool", "list_graphics_animation_display_input", "int32", "string8"};
    // The count is asserted first so that indexing properties 0 through 7 in the loop stays within
    // the list.
    ASSERT_EQ(type->properties.count, 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(Narrow(zvstring(type->properties[i]->name)), names[i]);
        EXPECT_EQ(Narrow(type->properties[i]->GetTypeName()), types[i]) << names[i];
        // Only the first property, Render, carries kRenderFunction; each of the other seven must
        // have flags of exactly 0.
        EXPECT_EQ(type->properties[i]->flags, i == 0 ? display_frame::kRenderFunction : 0u) << names[i];
    }

    display_ask21 display;
    // Defaults of a plain construction: room for 64 inputs, a 512 by 512 target scale, position x
    // of 0 and a 32 by 32 target size.
    EXPECT_EQ(display.Inputs.capacity, 64u);
    EXPECT_EQ(display.target.TargetScale.x, 512);
    EXPECT_EQ(display.target.TargetScale.y, 512);
    EXPECT_EQ(display.target.TargetPosition.x, 0);
    EXPECT_EQ(display.target.TargetSize.x, 32);
    EXPECT_EQ(display.target.TargetSize.y, 32);
    EXPECT_FALSE(display.FlipVertically);
    EXPECT_EQ(display.RenderFunctionNumber, 0);
}

// Reading text replaces the list rather than adding to it, so the VarioValue element set just
// before is gone: three words give three elements, each with hash 0 and a constant 0.
TEST(display_ask21_inputs, TextFormMakesOneUnconnectedElementPerWord)
{
    display_ask21 display;
    SetConstantInput(display, "VarioValue", 3);
    zv2propertyinfo* inputs = display_ask21::StaticTypeInfo()->FindProperty(zvstring("Inputs"));
    ASSERT_NE(inputs, nullptr);
    inputs->ReadText(&display, zvstring("a b c"));
    ASSERT_EQ(display.Inputs.count, 3);
    for (const graphics_animation_display_input& input : display.Inputs)
    {
        EXPECT_EQ(input.Name.hash, 0u);
        EXPECT_EQ(input.Input.Get(), 0);
    }
    // Empty text leaves the list with no elements.
    inputs->ReadText(&display, zvstring(""));
    EXPECT_EQ(display.Inputs.count, 0);
}

// Painting walks Inputs in order, so a name seen twice keeps its last value; Unknown is skipped,
// and AuxiliaryValue1 then AuxiliaryValue3 both land in state.value, where 3 is left.
TEST(display_ask21_inputs, WalkStoresKnownNamesLaterElementsWin)
{
    display_ask21 display;
    const struct
    {
        const char* name;
        float64 value;
    } inputs[] = {{"Altitude", 1200}, {"VerticalSpeed", 1.5},   {"VarioValue", 1},     {"QNH", 101325},
                  {"Heading", 0.5},   {"WindSpeed", 7},        {"AuxiliaryValue1", 1}, {"AuxiliaryValue3", 3},
                  {"Unknown", 9}};
    for (const auto& input : inputs)
        SetConstantInput(display, input.name, input.value);
    // A second VarioValue element after the first.
    graphics_animation_display_input& again = *graphics_animation_display_input::AppendToList(display.Inputs);
    again.Name.hash = zvstring_literal("VarioValue").hash;
    again.Input.SetConstant(2.5);
    // Recording is what runs the walk; the ops themselves are not checked here.
    Record(display);
    EXPECT_EQ(display.state.altitude, 1200);
    EXPECT_EQ(display.state.vertical_speed, 1.5f);
    EXPECT_EQ(display.state.vario, 2.5f);
    EXPECT_EQ(display.state.qnh, 101325);
    EXPECT_EQ(display.state.heading, 0.5f);
    EXPECT_EQ(display.state.wind_speed, 7);
    EXPECT_EQ(display.state.value, 3);
}

// Any RenderFunctionNumber other than 0 emits only placement and the flush.
TEST(display_ask21_placement, OtherScreenNumbersOnlyPlaceAndFlush)
{
    display_ask21 display;
    display.target.TargetScale = {512, 256};
    display.target.TargetPosition = {64, 128};
    display.target.TargetSize = {32, 48};
    display.RenderFunctionNumber = 1;
    SetConstantInput(display, "VarioValue", 3);
    const std::vector<display_op> ops = Record(display);
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].name, "SetViewport");
    // Worked viewport: x 64/512 = 0.125, y (256 - 128)/256 = 0.5, width 32/512 = 0.0625, and
    // height -48/256 = -0.1875, negative here with FlipVertically left false.
    EXPECT_EQ(ops[0].values, (std::vector<float32>{64.0f / 512, (256.0f - 128) / 256, 32.0f / 512, -48.0f / 256}));
    EXPECT_EQ(ops[1].name, "SetCanvasSize");
    EXPECT_EQ(ops[1].values, (std::vector<float32>{32, 48}));
    EXPECT_EQ(ops[2].name, "ResetTextureMapping");
    EXPECT_EQ(ops[3].name, "Flush");
    EXPECT_EQ(display.target.reciprocal_scale[0], 1.0f / 512);
    EXPECT_EQ(display.target.reciprocal_scale[1], 1.0f / 256);
    // vario keeps its default of 0, proving the walk is skipped on these screens.
    EXPECT_EQ(display.state.vario, 0);  // the inputs are not walked
}

// Each bad scale (zero x, zero y, infinite x) must make the screen record no ops at all, not even
// a flush, and log exactly one line prefixed by the display's Name.
TEST(display_ask21_placement, ZeroOrNonFiniteScaleDrawsNothingAndSaysSo)
{
    for (const zvvector2d scale : {zvvector2d{0, 512}, zvvector2d{512, 0}, zvvector2d{INFINITY, 512}})
    {
        // A fresh capture per iteration, so each count sees only that display's message.
        zvtest::log_capture log("ask21_scale");
        display_ask21 display;
        display.Name = zvstring("panel");
        display.target.TargetScale = scale;
        display.LoadResources(zvstring());
        EXPECT_TRUE(Record(display).empty());
        EXPECT_EQ(log.Count("panel: the target scale leaves the screen without a size"), 1) << log.Text();
    }
    zvtest::log_capture log("ask21_scale_good");
    display_ask21 display;
    display.LoadResources(zvstring());
    // With the default 512 by 512 scale, no logged line mentions the target scale.
    EXPECT_EQ(log.Count("target scale"), 0);
}

// The turns of the fan's segments, in drawing order (the symbol's own turn of 0.9 left out).
std::vector<float32> SegmentTurns(const std::vector<display_op>& ops)
{
    std::vector<float32> turns;
    for (const display_op& op : Named(ops, "PushRotate"))
        if (op.values[0] != 0.9f)
            turns.push_back(op.values[0]);
    return turns;
}

// Segment i turns by -0.13 * i rad; a value lights segments from the first to the last index in
// the table, e.g. 5.0 lights 0 to 19, while 5.25 starts at 1, so past 5 the low end drops out
// until 10 and beyond leave only 19.
TEST(display_ask21_fan, VarioValueChoosesTheSegments)
{
    const struct
    {
        float32 vario;
        int32 first, last;  // last < first with step 1 = none
        int32 step;
    } cases[] = {
        {0, 0, -1, 1},      {0.24f, 0, -1, 1},  {0.25f, 0, 0, 1},    {5.0f, 0, 19, 1},  {5.25f, 1, 19, 1},
        {10.0f, 19, 19, 1}, {50.0f, 19, 19, 1}, {-0.25f, 0, 0, -1},  {-5.0f, 0, -19, -1}, {-5.25f, -1, -19, -1},
        {-10.0f, -19, -19, -1}, {NAN, 0, -1, 1},
        // An infinite value lights no segment (not the full fan).
        {INFINITY, 0, -1, 1},   {-INFINITY, 0, -1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vario);
        display_ask21 display;
        SetConstantInput(display, "VarioValue", c.vario);
        std::vector<float32> want;
        // The sign of step picks an ascending or descending walk, matching the order in which
        // negative values draw from 0 down to -19.
        if (c.step > 0)
            for (int32 i = c.first; i <= c.last; ++i)
                want.push_back(-0.13f * float32(i));
        else
            for (int32 i = c.first; i >= c.last; --i)
                want.push_back(-0.13f * float32(i));
        const std::vector<display_op> ops = Record(display);
        EXPECT_EQ(SegmentTurns(ops), want);
        // Two triangles per segment and the symbol's arrow head.
        EXPECT_EQ(Named(ops, "FillTriangle").size(), 2 * want.size() + 1);
    }
}

// The hub centre is (316, 582); the kite's point sits on it, its wide end lies 220 left at x 96
// with half width 12.5, and its tail lies 245 left at x 71.
TEST(display_ask21_fan, SegmentIsAKitePointingAtTheCentre)
{
    display_ask21 display;
    SetConstantInput(display, "VarioValue", 0.25);
    const std::vector<display_op> ops = Record(display);
    const std::vector<display_op> triangles = Named(ops, "FillTriangle");
    ASSERT_EQ(triangles.size(), 3u);
    // Segment 0 unturned: point on the centre, wide end 220 and tail 245 to the left.
    EXPECT_EQ(triangles[0].values, (std::vector<float32>{316, 582, 96, 594.5f, 96, 569.5f}));
    EXPECT_EQ(triangles[1].values, (std::vector<float32>{96, 594.5f, 71, 582, 96, 569.5f}));
    ExpectColour(triangles[0], ask21_dark_grey);

    // A turned segment keeps its point on the centre and its wide end 220 away.
    SetConstantInput(display, "VarioValue", 1.0);
    const std::vector<display_op> turned = Named(Record(display), "FillTriangle");
    ASSERT_EQ(turned.size(), 9u);
    // Index 6 is the first triangle of segment 3, turned by 3 * -0.13 = -0.39 rad.
    const display_op& fourth = turned[6];
    EXPECT_NEAR(fourth.values[0], 316, 1e-3);
    EXPECT_NEAR(fourth.values[1], 582, 1e-3);
    const float32 mid_x = (fourth.values[2] + fourth.values[4]) / 2 - 316;
    const float32 mid_y = (fourth.values[3] + fourth.values[5]) / 2 - 582;
    // The wide end's midpoint ends up at angle pi - 0.39 from the centre, 220 away, showing the
    // turn keeps the point fixed on the centre.
    EXPECT_NEAR(std::atan2(mid_y, mid_x), zvmath::kPi32 - 0.39f, 1e-4);  // clockwise, upward
    EXPECT_NEAR(std::hypot(mid_x, mid_y), 220, 1e-3);
}

TEST(display_ask21_panel, BackgroundHubSymbolBarAndUnit)
{
    display_ask21 display;
    display.target.TargetSize = {651, 863};
    SetConstantInput(display, "VarioValue", 2);
    const std::vector<display_op> ops = Record(display);
    const std::vector<display_op> sizes = Named(ops, "SetCanvasSize");
    // The first SetCanvasSize comes from placement with the target size; the second is the panel's
    // own.
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[1].values, (std::vector<float32>{651, 863}));
    const std::vector<display_op> rects = Named(ops, "FillRect");
    ASSERT_EQ(rects.size(), 2u);
    // The background fills the whole 651 by 863 canvas; the bar rectangle sits at (13, 172), 30
    // wide and 95 tall.
    EXPECT_EQ(rects[0].values, (std::vector<float32>{0, 0, 651, 863}));
    ExpectColour(rects[0], ask21_grey);
    EXPECT_EQ(rects[1].values, (std::vector<float32>{13, 172, 30, 95}));
    ExpectColour(rects[1], ask21_dark_grey);

    const std::vector<display_op> bands = Named(ops, "ArcBand");
    ASSERT_EQ(bands.size(), 2u);
    // Hub ring: radius 20, width 40, over 0 to 6.28 rad.
    EXPECT_EQ(bands[0].values, (std::vector<float32>{316, 582, 20, 40, 0, 6.28f}));
    ExpectColour(bands[0], ask21_grey);
    // Symbol ring: centred 126 right of the hub, width 7, drawn from 0.3 to 5.98 rad, which leaves
    // a gap of about 0.6 rad around angle 0.
    EXPECT_EQ(bands[1].values, (std::vector<float32>{442, 582, 20, 7, 0.3f, 5.98f}));
    ExpectColour(bands[1], ask21_dark_grey);

    // The arrow head centred on the ring at 0.9 rad, the bar across the ring opposite.
    const std::vector<display_op> triangles = Named(ops, "FillTriangle");
    const display_op& head = triangles.back();
    const float32 co = std::cos(0.9f), si = std::sin(0.9f);
    // The arrow head's first vertex lies 5 out along 0.9 rad; the second lies 20 out along that
    // direction and 15 across it.
    EXPECT_NEAR(head.values[0], 442 + 5 * co, 1e-3);
    EXPECT_NEAR(head.values[1], 582 + 5 * si, 1e-3);
    EXPECT_NEAR(head.values[2], 442 + 20 * co + 15 * si, 1e-3);
    EXPECT_NEAR(head.values[3], 582 + 20 * si - 15 * co, 1e-3);
    // Every filled triangle counterclockwise.
    for (const display_op& t : triangles)
        EXPECT_GT((t.values[2] - t.values[0]) * (t.values[5] - t.values[1]) -
                      (t.values[3] - t.values[1]) * (t.values[4] - t.values[0]),
                  0);
    const std::vector<display_op> lines = Named(ops, "Line");
    ASSERT_EQ(lines.size(), 1u);
    // The bar's start x lies 27.5 back along 0.9 rad, and its end y lies 12.5 back along it.
    EXPECT_NEAR(lines[0].values[0], 442 - 27.5f * co, 1e-3);
    EXPECT_NEAR(lines[0].values[3], 582 - 12.5f * si, 1e-3);
    EXPECT_EQ(lines[0].values[4], 7);

    const std::vector<display_op> texts = Named(ops, "Text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"m");
    // The unit label "m" at (520, 246), size 37.7, alignment 0; the frame ends with the flush.
    EXPECT_EQ(texts[0].values, (std::vector<float32>{520, 246, 37.7f}));
    EXPECT_EQ(texts[0].alignment, 0);
    ExpectColour(texts[0], ask21_dark_grey);
    EXPECT_EQ(ops.back().name, "Flush");
}

// painter_fixture supplies the painter passed to the allocation check.
class display_ask21_frames : public painter_fixture
{
};

TEST_F(display_ask21_frames, LaterFramesAllocateNothing)
{
    display_ask21 display;
    display.target.TargetSize = {651, 863};
    SetConstantInput(display, "VarioValue", 2);
    // With VarioValue 2, eight segments are drawn on each of the two frames the helper paints.
    ask21_display_test::ExpectLaterFramesAllocateNothing(display, *painter);
}
}  // namespace
