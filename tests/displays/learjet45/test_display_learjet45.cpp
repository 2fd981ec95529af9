// The Learjet 45 display class: its type and properties, the Inputs room, the screen dispatch, the
// input walk of the primary flight display and the resources.
#include "learjet45_display_test.h"
#include "displays/learjet45/display_learjet45.h"
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "map_route_test_support.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using zvtest::Narrow;

namespace
{
using namespace learjet45_display_test;

// A number source that counts how often the walk evaluates it.
struct counted_value
{
    // The number handed back each time the walk evaluates this source.
    float64 value = 0;
    // How many times the source was evaluated, so a test can see that an input was read exactly
    // once, or never.
    int calls = 0;
};

// The callback of a function source: the object pointer is the counted_value given at creation, so
// each call both counts and returns its value.
float64 CountedGet(void* object)
{
    counted_value& counted = *static_cast<counted_value*>(object);
    ++counted.calls;
    return counted.value;
}

// Adds the named input as a constant 0 and then swaps its number source for one that reads and
// counts the given counted_value, which must outlive every frame painted with it.
void AddCountedInput(display_learjet45& display, const char* name, counted_value& counted)
{
    graphics_animation_display_input& input = AddConstantInput(display, name, 0);
    input.Input.Replace(new zvvalue_source_function<float64>(&counted, &CountedGet), 0);
}

// Paints the screen chosen by RenderFunctionNumber and returns only its operations; unlike
// PaintRecorded it does not check that the stack ended where it began.
std::vector<display_op> RecordScreen(display_learjet45& display)
{
    display_recorder recorder;
    display.PaintScreen(recorder);
    return recorder.ops;
}

// The type is registered under its own name with exactly Render, Inputs and RenderFunctionNumber,
// in that order, with their type strings and defaults.
TEST(display_learjet45_type, OneTypeCreatedByNameWithItsThreeProperties)
{
    EXPECT_EQ(Narrow(zvstring(display_learjet45::StaticTypeInfo()->name)), "display_learjet45");
    display_inputs::ExpectRegisteredByName<display_learjet45>(
        "display_learjet45", {{"Render", "void(zvgraphics_render)", display_frame::kRenderFunction},
                              {"Inputs", "list_graphics_animation_display_input", 0},
                              {"RenderFunctionNumber", "int32", 0}});
}

TEST(display_learjet45_type, GraphicsOperationsOfAPaintedObject)
{
    display_learjet45 display;
    display_inputs::ExpectPaintedGraphicsObject(display);
    EXPECT_EQ(display.RenderFunctionNumber, 0);
}

// A new display already holds room for 256 inputs: appending 256 keeps the same storage pointer,
// so nothing is reallocated. The 257th append grows the list to 256 x 3 / 2 + 4 = 388, since 64 /
// 40 is 1 and the max gives 4.
TEST(display_learjet45_type, InputsHaveRoomForTwoHundredAndFiftySix)
{
    display_learjet45 display;
    EXPECT_EQ(display.Inputs.capacity, 256u);
    zv2propertyinfo* inputs = display_learjet45::StaticTypeInfo()->FindProperty(zvstring("Inputs"));
    ASSERT_NE(inputs, nullptr);
    inputs->AppendDefault(&display);
    const graphics_animation_display_input* storage = display.Inputs.items;
    for (int i = 1; i < 256; ++i)
        inputs->AppendDefault(&display);
    EXPECT_EQ(display.Inputs.items, storage);
    EXPECT_EQ(display.Inputs.capacity, 256u);
    inputs->AppendDefault(&display);
    // The list's growth rule for 40-byte elements: 256 x 3 / 2 + max(4, 64 / 40).
    EXPECT_EQ(sizeof(graphics_animation_display_input), 40u);
    EXPECT_EQ(display.Inputs.capacity, 388u);
    EXPECT_EQ(display.Inputs.count, 257);
}

// Only numbers 0 to 3 name screens: 4 and -1 draw nothing, never evaluate the counted PitchAngle
// source and leave the state at 0.
TEST(display_learjet45_screens, NumbersOutsideTheTablePaintNothingAndReadNothing)
{
    for (int32 number : {4, -1})
    {
        display_learjet45 display;
        counted_value pitch{0.1, 0};
        AddCountedInput(display, "PitchAngle", pitch);
        display.RenderFunctionNumber = number;
        EXPECT_TRUE(RecordScreen(display).empty()) << number;
        EXPECT_EQ(pitch.calls, 0) << number;
        EXPECT_EQ(display.state.PitchAngle, 0) << number;
    }
}

// Each screen opens with SetCanvasSize and then a FillRect over the whole canvas in the background
// colour; screen 2 is 195 x 252, and the others are 630 x 764.
TEST(display_learjet45_screens, EveryScreenSetsItsCanvasAndFillsTheBackground)
{
    const struct
    {
        int32 number;
        float32 width, height;
    } screens[] = {{0, 630, 764}, {1, 630, 764}, {2, 195, 252}, {3, 630, 764}};
    for (const auto& s : screens)
    {
        SCOPED_TRACE(s.number);
        display_learjet45 display;
        display.RenderFunctionNumber = s.number;
        const std::vector<display_op> ops = RecordScreen(display);
        ASSERT_GE(ops.size(), 2u);
        EXPECT_EQ(ops[0].name, "SetCanvasSize");
        EXPECT_EQ(ops[0].values, (std::vector<float32>{s.width, s.height}));
        EXPECT_EQ(ops[1].name, "FillRect");
        EXPECT_EQ(ops[1].values, (std::vector<float32>{0, 0, s.width, s.height}));
        ExpectColour(ops[1], learjet45_background);
    }
}

// A fresh display has RenderFunctionNumber 0, so PaintScreen draws the primary flight display from
// default state: heading 0, navigation source 0 and empty mode texts.
TEST(display_learjet45_screens, PfdWithoutInputsDrawsFromZeroedMembers)
{
    display_learjet45 display;
    display_recorder recorder;
    display.PaintScreen(recorder);
    ASSERT_GE(recorder.ops.size(), 2u);
    EXPECT_EQ(recorder.ops[0].name, "SetCanvasSize");
    EXPECT_EQ(recorder.ops[0].values, (std::vector<float32>{630, 764}));
    EXPECT_EQ(recorder.ops[1].name, "FillRect");
    EXPECT_EQ(recorder.ops[1].values, (std::vector<float32>{0, 0, 630, 764}));
    EXPECT_EQ(recorder.offsets.size(), 0u);
    EXPECT_EQ(display.state.MagneticHeading, 0);
    EXPECT_EQ(display.state.NavigationSourceThisSide, 0);
    EXPECT_TRUE(display.state.AutopilotActiveLateralMode.IsEmpty());
    EXPECT_TRUE(display.state.FMS1OperatingMode.IsEmpty());

    // The card stands at 090 ("E" on top of the rose), the course source is NAV1 (both sides on
    // it: yellow), and no text field draws: no mode, identifier, distance or empty text.
    const auto text_at = [&recorder](float32 x, float32 y) -> const display_op* {
        for (const display_op& op : recorder.ops)
            if (op.name == "Text" && std::fabs(op.values[0] - x) < 0.01f && std::fabs(op.values[1] - y) < 0.01f)
                return &op;
        return nullptr;
    };
    // The card turns 0.01745 per degree: "E" stands a little left of the top.
    const std::vector<display_op> texts = recorder.Named("Text");
    // The rose turns with the card, so "E" stands near x 300 and not at the centre of the top.
    const auto east = std::find_if(texts.begin(), texts.end(), [](const display_op& op) { return op.text == U("E"); });
    ASSERT_NE(east, texts.end());
    EXPECT_NEAR(east->values[0], 300, 0.05f);
    EXPECT_NEAR(east->values[1], 252.75f, 0.01f);
    // The source label at (20, 253.9) reads VOR1 in yellow although the navigation source is 0.
    const display_op* source = text_at(20, 253.9f);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->text, U("VOR1"));
    ExpectColour(*source, learjet45_yellow);
    EXPECT_EQ(text_at(20, 279)->text, U("090"));
    EXPECT_EQ(text_at(460, 271)->text, U("090"));
    // These positions, which would hold texts drawn only from non-empty inputs, stay empty.
    EXPECT_EQ(text_at(20, 227.8f), nullptr);
    EXPECT_EQ(text_at(20, 201.7f), nullptr);
    EXPECT_EQ(text_at(20, 136.45f), nullptr);
    // No empty text is drawn, and no text is drawn on the line at y 730.
    for (const display_op& op : texts)
    {
        EXPECT_FALSE(op.text.empty()) << op.values[0] << " " << op.values[1];
        EXPECT_NE(op.values[1], 730);
    }
}

// One PFD frame over the display's inputs.
void ReadPfd(display_learjet45& display)
{
    display.RenderFunctionNumber = 0;
    RecordScreen(display);
}

// The cases fix the conversions. A flag is true only above 0.5: 0.5 gives false and 0.51 gives
// true. An integer rounds halves up, so 0.5 gives 1, 2.49 gives 2 and 2.5 gives 3, while negatives
// go toward zero, so -0.7 gives 0 and -1.6 gives -1. A float member takes the value as it is.
TEST(display_learjet45_walk, FlagsAboveOneHalfIntegersRoundHalfUpTowardZero)
{
    const struct
    {
        float64 value;
        bool flag;
        int32 integer;
    } cases[] = {{0.5, false, 1}, {0.51, true, 1}, {2.49, true, 2}, {2.5, true, 3},
                 {-0.7, false, 0}, {-1.6, false, -1}, {0.49, false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        display_learjet45 display;
        AddConstantInputs(display, {{"LowBankActive", c.value}, {"MarkerBeacon", c.value}, {"Altitude", c.value}});
        ReadPfd(display);
        EXPECT_EQ(display.state.LowBankActive, c.flag);
        EXPECT_EQ(display.state.MarkerBeacon, c.integer);
        EXPECT_EQ(display.state.Altitude, float32(c.value));
    }
}

// When V1 is given twice, the later element (62.5) is the one left in the state, and text inputs
// reach the state unchanged.
TEST(display_learjet45_walk, TheLaterOfTwoElementsWinsAndTextsAreMoved)
{
    display_learjet45 display;
    AddConstantInputs(display, {{"V1", 60}, {"V1", 62.5}});
    SetTextInput(display, "AutopilotActiveLateralMode", "HDG");
    SetTextInput(display, "ADF2Identifier", "XY");
    ReadPfd(display);
    EXPECT_EQ(display.state.V1, 62.5f);
    EXPECT_EQ(Narrow(display.state.AutopilotActiveLateralMode), "HDG");
    EXPECT_EQ(Narrow(display.state.ADF2Identifier), "XY");
}

// Each element is evaluated exactly once per frame, even one with an unknown name or one whose
// value is a text. Only PitchAngle and FMS1OperatingMode change.
TEST(display_learjet45_walk, EveryElementIsEvaluatedOnceAndUnknownNamesChangeNothing)
{
    display_learjet45 display;
    counted_value unknown{1, 0};
    counted_value text{1, 0};
    counted_value pitch{0.25, 0};
    AddCountedInput(display, "NoSuchInput", unknown);
    AddCountedInput(display, "FMS1OperatingMode", text);
    // Index 1 is the FMS1OperatingMode element added just above; its text source supplies the text
    // the state receives.
    display.Inputs[1].InputText.SetConstant(zvstring("APPR"));
    AddCountedInput(display, "PitchAngle", pitch);
    const display_learjet45_state before;
    ReadPfd(display);
    EXPECT_EQ(unknown.calls, 1);
    EXPECT_EQ(text.calls, 1);
    EXPECT_EQ(pitch.calls, 1);
    EXPECT_EQ(display.state.PitchAngle, 0.25f);
    EXPECT_EQ(Narrow(display.state.FMS1OperatingMode), "APPR");
    // Nothing else moved.
    for (const display_learjet45_state::entry& e : display_learjet45_state::Members())
    {
        // Members() lists the state's members with their kinds; each number member other than
        // PitchAngle must still equal its value in a default state.
        if (e.kind == display_frame::input_kind::number && e.number != &display_learjet45_state::PitchAngle)
        {
            EXPECT_EQ(display.state.*(e.number), before.*(e.number));
        }
    }
}

// BankLimited and ApproachMarker reach no member, while LowBankActive does on the next frame.
TEST(display_learjet45_walk, OlderDrawerNamesAreNotInputsTheMappedNamesAre)
{
    display_learjet45 display;
    AddConstantInputs(display, {{"BankLimited", 1}, {"ApproachMarker", 2}});
    ReadPfd(display);
    EXPECT_FALSE(display.state.LowBankActive);
    EXPECT_EQ(display.state.MarkerBeacon, 0);

    SetConstantInput(display, "LowBankActive", 1);
    ReadPfd(display);
    EXPECT_TRUE(display.state.LowBankActive);
}

// Screens 1 to 3 never run the PFD walk, so PitchAngle stays 0 even though its input is 0.2.
TEST(display_learjet45_walk, ScreensOtherThanThePfdLeaveThePfdMembers)
{
    display_learjet45 display;
    AddConstantInputs(display, {{"PitchAngle", 0.2}});
    for (int32 number : {1, 2, 3})
    {
        display.RenderFunctionNumber = number;
        RecordScreen(display);
        EXPECT_EQ(display.state.PitchAngle, 0) << number;
    }
}

// Copies the five symbol textures from ZV_TEXTURE_DIR into texture/ under the working directory,
// replacing older copies, so that LoadResources can find them there.
class display_learjet45_resources : public painter_fixture
{
protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        namespace fs = std::filesystem;
        for (const char* name : {"vortac", "triangle", "circle", "waypoint", "route_waypoint"})
        {
            const std::string file = std::string("symbol_") + name + ".qtx";
            fs::copy_file(fs::path(ZV_TEXTURE_DIR) / file, fs::path("texture") / file,
                          fs::copy_options::overwrite_existing);
        }
    }
    // The name of the style's texture, or an empty string when the style has none.
    static std::string NameOf(const zvpaint_style& style)
    {
        return style.texture.Get() ? Narrow(style.texture.GetName()) : std::string();
    }
};

// LoadResources builds every style even though graphics_aircraft is null and the path is
// arbitrary.
TEST_F(display_learjet45_resources, StylesMapSymbolsAndColoursWithoutAnAircraftRecord)
{
    display_learjet45 display;
    ASSERT_EQ(display.graphics_aircraft, nullptr);
    display.LoadResources(zvstring("any/"));

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(display.PlainWhiteStyle.colour[i], learjet45_white[i]);
    EXPECT_EQ(display.PlainWhiteStyle.gradient.stop_count, 0u);
    EXPECT_EQ(display.PlainWhiteStyle.gradient.on, 0);

    // Each fade style has its own colour and a four-stop gradient, white at 0, 0.01, 0.99 and 1
    // with alpha 0, 1, 1, 0: clear at both ends and solid between.
    const struct
    {
        zvpaint_style display_learjet45::*style;
        learjet45_colour colour;
    } fades[] = {
        {&display_learjet45::FadeWhiteStyle, {1, 1, 1, 1}},
        {&display_learjet45::FadeOrangeStyle, {1, 0.25f, 0, 1}},
        {&display_learjet45::FadeDarkStyle, {0.05f, 0.05f, 0.05f, 1}},
    };
    int index = 0;
    for (const auto& f : fades)
    {
        SCOPED_TRACE(index++);
        const zvpaint_style& style = display.*(f.style);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(style.colour[i], f.colour[i]);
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

    // The map's symbol slots follow this order of texture names, one for each index up to
    // kSymbolCount.
    const char* const symbols[] = {"symbol_vortac", "symbol_triangle", "symbol_circle", "symbol_waypoint",
                                   "symbol_route_waypoint"};
    for (int32 i = 0; i < display_moving_map::kSymbolCount; ++i)
        EXPECT_EQ(NameOf(display.moving_map.symbols[i]), symbols[i]) << i;

    // The map's colour slots: VOR and NDB in cyan, route parts and waypoints in white, the next
    // waypoint and active leg in magenta, airports in green.
    const struct
    {
        int32 index;
        const learjet45_colour& colour;
    } colours[] = {
        {display_moving_map::kColourVOR, learjet45_cyan},
        {display_moving_map::kColourNDB, learjet45_cyan},
        {display_moving_map::kColourRoute, learjet45_white},
        {display_moving_map::kColourRouteWaypoint, learjet45_white},
        {display_moving_map::kColourNextWaypoint, learjet45_magenta},
        {display_moving_map::kColourActiveLeg, learjet45_magenta},
        {display_moving_map::kColourWaypoint, learjet45_white},
        {display_moving_map::kColourAirport, learjet45_green},
    };
    for (const auto& c : colours)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(display.moving_map.colours[c.index][i], c.colour[i]) << c.index;
}

TEST_F(display_learjet45_resources, MapFormatOverARouteAllocatesNothingAfterTheFirstFrame)
{
    map_navigation_ptr navigation = MapNavigationAt(kRouteCentre);
    route_builder build(navigation->GetRoute());
    build.AddLeg("ONE", RouteAt(5, 0));
    build.AddLeg("TWO", RouteAt(10, 2));
    build.AddLeg("THREE", RouteAt(15, 2));
    build.Segments();
    build.Line(RouteAt(0, 0), RouteAt(5, 0), 0).Length = 5000;
    build.Line(RouteAt(5, 0), RouteAt(10, 2), 1).Length = 5000;
    build.Line(RouteAt(10, 2), RouteAt(15, 2), 2).Length = 5000;
    build.Activate(0);
    navigation->GetRoute().RemainingDistance = 15000;

    // Without the symbol textures: a texture switch inside the frame hands the test renderer a
    // draw, which it records by allocating.
    display_learjet45 display;
    display.moving_map.navigation = navigation.get();
    AddConstantInputs(display, {{"HSIMode", 2}, {"NavigationSourceThisSide", 2}, {"FMS1TopOfClimbIn", 3000},
                                {"FMS1TopOfDescentIn", 12000}, {"SelectedAltitude", 10668}, {"WindSpeed", 10},
                                {"FMS1LateralDeviation", 900}, {"FMS1NextWaypointDistance", 9260},
                                {"WeatherRadarActive", 1}, {"WeatherRadarRange", 92599.45}});
    SetTextInput(display, "FMS1NextWaypointIdentifier", "TWO");
    SetTextInput(display, "FMS1OperatingMode", "APPR");
    ExpectLaterFramesAllocateNothing(display, *painter);
    display.moving_map.navigation = nullptr;
}

// After the first frame, each of the four screens paints again without allocating, once resources
// are loaded and a mode text and some numbers are set.
TEST_F(display_learjet45_resources, ScreensAfterTheFirstFrameAllocateNothing)
{
    display_learjet45 display;
    display.LoadResources(zvstring());
    SetTextInput(display, "AutopilotActiveVerticalMode", "ALT");
    AddConstantInputs(display, {{"PitchAngle", 0.05}, {"Altitude", 3000}});
    for (int32 number : {0, 1, 2, 3})
    {
        SCOPED_TRACE(number);
        display.RenderFunctionNumber = number;
        ExpectLaterFramesAllocateNothing(display, *painter);
    }
}
}  // namespace
