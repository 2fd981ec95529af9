// The Q400 display class: its type and properties, the Inputs room, the colours, the input walk's
// modes, the screen dispatch on the recording painter and the resources.
#include "q400_display_test.h"

#include "displays/q400/display_q400.h"
#include "display_recorder.h"
#include "painter_fixture.h"
#include "zvtest_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using zvtest::Narrow;

namespace
{
using namespace q400_display_test;

// Creating the object by name on the graphics base type must produce a display_q400. Its five
// properties are then compared by position, so their order is part of what is checked, along with
// each name, type name and flag word.
TEST(display_q400_type, CreatedByNameBelowGraphicsWithItsProperties)
{
    const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring("display_q400"));
    ASSERT_EQ(made.type, display_q400::StaticTypeInfo());
    // The ASSERT above stops the test before this cast if the type is wrong. The unique_ptr
    // deletes the created object when the test ends.
    std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
    EXPECT_EQ(object->GetTypeInfo(), display_q400::StaticTypeInfo());

    zvtypeinfo* type = display_q400::StaticTypeInfo();
    // The type id is the hash of the literal class name.
    EXPECT_EQ(type->id, zvstring_literal("display_q400").hash);
    const struct
    {
        const char* name;
        const char* type;
        uint32 flags;
    } properties[] = {
        {"Render", "void(zvgraphics_render)", 0x8000000},
        {"Inputs", "list_graphics_animation_display_input", 0},
        {"IsPilot", "bool", 0},
        {"InputMFDSystemPage", "zvgetinput<double>", 0x4000000},
        {"RenderFunctionNumber", "int32", 0},
    };
    // The count is asserted before the loop so that indexing up to 4 cannot read past the property
    // array.
    ASSERT_EQ(type->properties.count, 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Narrow(zvstring(type->properties[i]->name)), properties[i].name);
        EXPECT_EQ(Narrow(type->properties[i]->GetTypeName()), properties[i].type) << properties[i].name;
        EXPECT_EQ(type->properties[i]->flags, properties[i].flags) << properties[i].name;
    }
}

// A default-constructed display: every listed field reads zero, false or empty, and it adds
// exactly one render item, which is the display itself.
TEST(display_q400_type, ConstructedZeroedWithRoomForOneHundredAndTwentyEightInputs)
{
    display_q400 display;
    EXPECT_FALSE(display.IsVisible(nullptr, nullptr, true));
    EXPECT_EQ(display.RenderFunctionNumber, 0);
    EXPECT_FALSE(display.IsPilot);
    EXPECT_EQ(display.InputMFDSystemPage.Get(), 0.0);
    // The system page input reads 0 but does not report itself as unconnected.
    EXPECT_FALSE(display.InputMFDSystemPage.IsUnconnected());
    EXPECT_FALSE(display.state.ImperialUnits);
    EXPECT_EQ(display.state.FuelTank1Quantity, 0);
    EXPECT_EQ(display.state.MenuNumber, 0);
    EXPECT_TRUE(display.GetTextureName().IsEmpty());
    zvslist<graphics_render_item> items;
    display.AddRenderItems(items);
    ASSERT_EQ(items.count, 1);
    EXPECT_EQ(items[0].object, &display);

    EXPECT_EQ(display.Inputs.capacity, 128u);
    EXPECT_EQ(display.Inputs.count, 0);
    zv2propertyinfo* inputs = display_q400::StaticTypeInfo()->FindProperty(zvstring("Inputs"));
    ASSERT_NE(inputs, nullptr);
    // Appends go through the reflected Inputs property, not the list directly. The storage pointer
    // is taken after the first append, and the next 127 appends (128 in total, equal to the
    // capacity) must not move it. Only the 129th append grows the list.
    inputs->AppendDefault(&display);
    const graphics_animation_display_input* storage = display.Inputs.items;
    for (int i = 1; i < 128; ++i)
        inputs->AppendDefault(&display);
    EXPECT_EQ(display.Inputs.items, storage);
    inputs->AppendDefault(&display);
    EXPECT_GT(display.Inputs.capacity, 128u);
    EXPECT_EQ(display.Inputs.count, 129);
}

// Each named copy must equal its base in all four components. Because pink_b is compared with
// pink_a, which is in turn compared with pink, all three must hold the literal {1, 0.5, 1, 1}
// checked below.
TEST(display_q400_colours, CopiesHoldTheirBaseColours)
{
    const struct
    {
        const float32* copy;
        const float32* base;
    } copies[] = {
        {q400_green_a, q400_green},  {q400_white_a, q400_white},     {q400_white_b, q400_white},
        {q400_pink_a, q400_pink},    {q400_white_c, q400_white},     {q400_pink_b, q400_pink_a},
        {q400_magenta_a, q400_magenta}, {q400_cyan_a, q400_cyan},    {q400_cyan_b, q400_cyan},
        {q400_cyan_c, q400_cyan},    {q400_cyan_d, q400_cyan},       {q400_white_d, q400_white},
        {q400_white_e, q400_white},
    };
    for (const auto& c : copies)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.copy[i], c.base[i]);
    // The background and pink_b are also pinned to literal values, since no base colour is listed
    // for the background.
    const float32 background[4] = {0.01f, 0.01f, 0.015f, 1};
    const float32 pink_b[4] = {1, 0.5f, 1, 1};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(q400_background[i], background[i]);
        EXPECT_EQ(q400_pink_b[i], pink_b[i]);
    }
}

// A state of every walk mode, so that the modes are checked apart from any screen.
struct walk_state
{
    // One field per walk mode. The text field checks that a text element replaces or clears the
    // stored string.
    float32 value = 0;
    bool flag = false;
    int32 half = 0;
    int32 nearest = 0;
    int32 cursor = 0;
    zvstring text;
};

using walk_entry = display_frame::input_entry<walk_state>;
// Each entry ties an input name to one field and one conversion mode. Cursor comes from q400_walk,
// not from the generic entry set.
constexpr walk_entry kWalkTable[] = {
    walk_entry::Float("Value", &walk_state::value),
    walk_entry::Flag("Flag", &walk_state::flag),
    walk_entry::Int("Half", &walk_state::half),
    walk_entry::IntNearest("Nearest", &walk_state::nearest),
    q400_walk::Cursor("Cursor", &walk_state::cursor),
    walk_entry::Text("Text", &walk_state::text),
};

TEST(display_q400_walk, ModesConvertAsTheirTablesSay)
{
    const display_frame::input_reader<walk_state> reader(kWalkTable);
    const float64 nan = std::numeric_limits<float64>::quiet_NaN();
    const struct
    {
        const char* name;
        float64 input;
        float32 value;
        bool flag;
        int32 integer;
    } cases[] = {
        {"Flag", 0.5, 0, false, 0},       {"Flag", 0.51, 0, true, 0},      {"Flag", nan, 0, false, 0},
        {"Half", 2.4, 0, false, 2},       {"Half", -0.7, 0, false, 0},     {"Half", 3.6, 0, false, 4},
        {"Half", nan, 0, false, 0},       {"Half", 1e12, 0, false, 2147483647},
        {"Nearest", 2.5, 0, false, 3},    {"Nearest", -2.5, 0, false, -3}, {"Nearest", 2.4, 0, false, 2},
        {"Nearest", nan, 0, false, 0},    {"Cursor", 5.6, 0, false, 5},    {"Cursor", 7, 0, false, 5},
        {"Cursor", -3, 0, false, 0},      {"Value", 1.25, 1.25f, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.input));
        walk_state state;
        // The integer fields start at -99, so an expected 0 proves the walk wrote the field rather
        // than leaving a default.
        state.half = state.nearest = state.cursor = -99;
        zvslist<graphics_animation_display_input> inputs;
        AddConstantInput(inputs, c.name, c.input);
        q400_walk::Walk(reader, inputs, state);
        const std::string name = c.name;
        if (name == "Flag")
            EXPECT_EQ(state.flag, c.flag);
        else if (name == "Half")
            EXPECT_EQ(state.half, c.integer);
        else if (name == "Nearest")
            EXPECT_EQ(state.nearest, c.integer);
        else if (name == "Cursor")
            EXPECT_EQ(state.cursor, c.integer);
        else
            EXPECT_EQ(state.value, c.value);
        // The list is cleared on every pass, so each case walks only its own single input.
        graphics_animation_display_input::ClearList(inputs);
    }
}

// Inputs are applied in list order, so the second Half (6) overwrites the first (1). The Unknown
// name matches no table entry and is skipped. Cursor has no input and keeps its 3. The text
// element with an unconnected InputText replaces "old" with the empty string.
TEST(display_q400_walk, LaterDuplicateWinsUnknownSkippedMissingKept)
{
    const display_frame::input_reader<walk_state> reader(kWalkTable);
    walk_state state;
    state.cursor = 3;
    state.text = zvstring("old");
    zvslist<graphics_animation_display_input> inputs;
    AddConstantInput(inputs, "Half", 1);
    AddConstantInput(inputs, "Unknown", 7);
    AddConstantInput(inputs, "Half", 6);
    // A text element whose InputText is unconnected stores the empty string.
    AddConstantInput(inputs, "Text", 0);
    q400_walk::Walk(reader, inputs, state);
    EXPECT_EQ(state.half, 6);
    EXPECT_EQ(state.cursor, 3);
    EXPECT_TRUE(state.text.IsEmpty());

    // Index 3 is the fourth input appended, the Text one. Once its InputText is bound, the next
    // walk stores that string.
    inputs[3].InputText.SetConstant(zvstring("FMS1"));
    q400_walk::Walk(reader, inputs, state);
    EXPECT_EQ(Narrow(state.text), "FMS1");
    graphics_animation_display_input::ClearList(inputs);
}

// A source that counts how often it is read.
class counting_source final : public zvvalue_source<float64>
{
public:
    // The counter is held by pointer and not owned.
    explicit counting_source(int* reads_in) : reads(reads_in) {}
    float64 GetValue() const override
    {
        ++*reads;
        return 1;
    }
    // A clone shares the same counter, so reads through a copy are still counted.
    zvvalue_source<float64>* Clone() const override { return new counting_source(reads); }

private:
    int* reads;
};

// Every input's Input is read exactly once, even for the Text entry and an unknown name. Half
// receives the 1 that the source returns.
TEST(display_q400_walk, InputReadOnceForEveryElement)
{
    const display_frame::input_reader<walk_state> reader(kWalkTable);
    walk_state state;
    zvslist<graphics_animation_display_input> inputs;
    int reads[3] = {0, 0, 0};
    const char* const names[] = {"Text", "Unknown", "Half"};
    for (int i = 0; i < 3; ++i)
        AddConstantInput(inputs, names[i], 0).Input.Replace(new counting_source(&reads[i]), 0);
    q400_walk::Walk(reader, inputs, state);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reads[i], 1) << names[i];
    EXPECT_EQ(state.half, 1);
    graphics_animation_display_input::ClearList(inputs);
}

// Screen 0 draws the canvas, the background fill and exactly one white AVAIL text. The text sits
// at 328, 410, which is half of the 656 by 820 canvas.
TEST(display_q400_screens, AvailScreen)
{
    display_q400 display;
    const std::vector<display_op> ops = Record(display, 0);
    ExpectCanvas(ops, 656, 820);
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[2].name, "Text");
    EXPECT_EQ(ops[2].text, U("AVAIL"));
    EXPECT_EQ(ops[2].values, (std::vector<float32>{328, 410, 31.9f}));
    EXPECT_EQ(ops[2].alignment, 17);
    ExpectColour(ops[2], q400_white);
}

// Screen numbers 9, -1 and 1000 record no operations at all, not even the canvas or fill.
TEST(display_q400_screens, NumbersOutsideTheTableDrawNothing)
{
    display_q400 display;
    for (int32 number : {9, -1, 1000})
        EXPECT_TRUE(Record(display, number).empty()) << number;
}

TEST(display_q400_screens, SystemPageTruncatesAfterAddingAHalf)
{
    const struct
    {
        float64 input;
        int32 page;
    } cases[] = {{1.49, 1}, {1.5, 2}, {-0.4, 0}, {-0.6, 0}, {4, 4}, {std::numeric_limits<float64>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(display_q400::SystemPage(c.input), c.page) << c.input;
}

// On screen 7, page 0 shows the electrical title, page 2 the fuel title and page 3 the doors
// title. Pages 1 (from 1.49) and 4 show none of these three titles, and each case starts from a
// new display.
TEST(display_q400_screens, SystemPageDispatchAndTheLowerSectionAfterIt)
{
    const char* const titles[] = {" ELECTRICAL ", " FUEL ", " DOORS "};
    const struct
    {
        float64 page;
        const char* title;  // null: none of the three pages
    } cases[] = {{1.49, nullptr}, {1.5, " FUEL "}, {2.6, " DOORS "}, {-0.4, " ELECTRICAL "}, {-0.6, " ELECTRICAL "},
                 {4, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.page);
        display_q400 display;
        display.InputMFDSystemPage.SetConstant(c.page);
        const std::vector<display_op> ops = Record(display, 7);
        for (const char* title : titles)
            EXPECT_EQ(FindText(ops, title) != nullptr, c.title && std::string(c.title) == title) << title;
        // The canvas and fill are checked only for the three titled pages. Later in this test,
        // page 4 shows that they are absent without a page.
        if (c.title)
            ExpectCanvas(ops, 656, 820);
        // The lower section always follows: its separator across the bottom.
        bool separator = false;
        for (const display_op& op : Named(ops, "Line"))
            separator = separator || op.values == std::vector<float32>{10, 230, 646, 230, 3};
        EXPECT_TRUE(separator);
    }
    // No page: the lower section alone, with no canvas or fill before it.
    display_q400 display;
    // With page 4, the very first operation is that separator line, and SetCanvasSize appears
    // nowhere in the recording.
    display.InputMFDSystemPage.SetConstant(4);
    const std::vector<display_op> ops = Record(display, 7);
    ASSERT_FALSE(ops.empty());
    EXPECT_TRUE(Named(ops, "SetCanvasSize").empty());
    EXPECT_EQ(ops[0].name, "Line");
    EXPECT_EQ(ops[0].values, (std::vector<float32>{10, 230, 646, 230, 3}));
}

// Screen 5 uses a smaller 522 by 330 canvas. Its menu input of 1.5 is stored in the state rounded
// to 2.
TEST(display_q400_screens, FMSDataPageCanvasAndMenuNumber)
{
    display_q400 display;
    AddConstantInput(display, "MenuNumber", 1.5);
    const std::vector<display_op> ops = Record(display, 5);
    ExpectCanvas(ops, 522, 330);
    EXPECT_EQ(display.state.MenuNumber, 2);
}

// All inputs are added up front, and each system page walks only its own table. On page 0 both
// tables are skipped, so the state stays zeroed.
TEST(display_q400_screens, DispatchWalksTheFuelAndDoorsInputsOfItsPage)
{
    display_q400 display;
    AddConstantInputs(display, {{"ImperialUnits", 1},
                                {"TransferSwitch", -0.2},
                                {"FuelTank1Quantity", 1000},
                                {"FuelTank2Temperature", 250},
                                {"Tank2AuxiliaryPumpSwitch", 0.51},
                                {"PAXDoorFrontClosed", 1},
                                {"ServiceDoorClosed", 1}});
    // Page 0 walks neither table.
    Record(display, 7);
    EXPECT_FALSE(display.state.ImperialUnits);
    EXPECT_FALSE(display.state.PAXDoorFrontClosed);

    // Page 2 walks the fuel inputs. The switch keeps -0.2 as a float, the pump switch of 0.51
    // counts as on, and the door flag is still untouched.
    display.InputMFDSystemPage.SetConstant(2);
    Record(display, 7);
    EXPECT_TRUE(display.state.ImperialUnits);
    EXPECT_EQ(display.state.TransferSwitch, -0.2f);
    EXPECT_EQ(display.state.FuelTank1Quantity, 1000);
    EXPECT_EQ(display.state.FuelTank2Temperature, 250);
    EXPECT_TRUE(display.state.Tank2AuxiliaryPumpSwitch);
    EXPECT_FALSE(display.state.PAXDoorFrontClosed);

    // Page 3 walks the door inputs. The aft baggage door has no input and stays false, while the
    // units flag set by the fuel walk is not reset.
    display.InputMFDSystemPage.SetConstant(3);
    const std::vector<display_op> ops = Record(display, 7);
    ExpectCanvas(ops, 656, 820);
    EXPECT_TRUE(display.state.PAXDoorFrontClosed);
    EXPECT_TRUE(display.state.ServiceDoorClosed);
    EXPECT_FALSE(display.state.BaggageDoorAftClosed);
    // The units flag stays while another page is shown.
    EXPECT_TRUE(display.state.ImperialUnits);
}

// Copies symbol textures from the texture source directory into a local texture directory under
// the names the moving map loads, overwriting earlier copies so that repeated runs succeed.
class display_q400_resources : public painter_fixture
{
protected:
    void SetUp() override
    {
        painter_fixture::SetUp();
        namespace fs = std::filesystem;
        // The VOR symbol is looked for under its own name; the test gives it the VORTAC's picture.
        const std::pair<const char*, const char*> files[] = {
            {"vortac", "vortac_0"}, {"triangle", "triangle"}, {"cross_circle", "cross_circle"},
            {"waypoint", "waypoint"}, {"route_waypoint", "route_waypoint"}};
        // std::filesystem::copy_file throws if a source file is missing, which fails the setup
        // before any test runs.
        for (const auto& [from, to] : files)
            fs::copy_file(fs::path(ZV_TEXTURE_DIR) / (std::string("symbol_") + from + ".qtx"),
                          fs::path("texture") / (std::string("symbol_") + to + ".qtx"),
                          fs::copy_options::overwrite_existing);
    }
    // Gives an empty name when no texture is set, so a missing symbol fails the comparison instead
    // of being dereferenced.
    static std::string NameOf(const zvpaint_style& style)
    {
        return style.texture.Get() ? Narrow(style.texture.GetName()) : std::string();
    }
    // Expects exactly four gradient stops. Each stop's position comes from positions, its RGB from
    // colour, and its alpha from alphas.
    static void ExpectStops(const zvpaint_style& style, std::initializer_list<float32> positions,
                            const float32 (&colour)[4], std::initializer_list<float32> alphas)
    {
        ASSERT_EQ(style.gradient.stop_count, 4u);
        EXPECT_EQ(style.gradient.on, 1);
        for (uint32 k = 0; k < 4; ++k)
        {
            EXPECT_EQ(style.gradient.stops[k].position, positions.begin()[k]) << k;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(style.gradient.stops[k].colour[i], colour[i]) << k;
            EXPECT_EQ(style.gradient.stops[k].colour[3], alphas.begin()[k]) << k;
        }
    }
};

// Styles 0, 1 and 2 fade from alpha 0 to 1 and back at the edges, with style 2 using wider 0.1 and
// 0.9 stops. Style 1 is red, but its stops are still white. Style 7 keeps the background colour
// opaque at every stop.
TEST_F(display_q400_resources, PaintStyles)
{
    display_q400 display;
    display.LoadResources(zvstring("any/"));
    const float32 white[4] = {1, 1, 1, 1};
    const float32 red[4] = {1, 0.1f, 0, 1};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(display.PaintStyle[0].colour[i], white[i]);
        EXPECT_EQ(display.PaintStyle[1].colour[i], red[i]);
        EXPECT_EQ(display.PaintStyle[2].colour[i], white[i]);
        EXPECT_EQ(display.PaintStyle[7].colour[i], q400_background[i]);
    }
    ExpectStops(display.PaintStyle[0], {0, 0.01f, 0.99f, 1}, white, {0, 1, 1, 0});
    ExpectStops(display.PaintStyle[1], {0, 0.01f, 0.99f, 1}, white, {0, 1, 1, 0});
    ExpectStops(display.PaintStyle[2], {0, 0.1f, 0.9f, 1}, white, {0, 1, 1, 0});
    ExpectStops(display.PaintStyle[7], {0, 0.01f, 0.99f, 1}, q400_background, {1, 1, 1, 1});
    // A default style is the reference showing that entries 3 to 6 are left untouched by
    // LoadResources.
    const zvpaint_style defaults;
    for (int index : {3, 4, 5, 6})
    {
        SCOPED_TRACE(index);
        const zvpaint_style& style = display.PaintStyle[index];
        EXPECT_EQ(style.gradient.stop_count, 0u);
        EXPECT_EQ(style.gradient.on, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(style.colour[i], defaults.colour[i]);
        EXPECT_EQ(style.font, defaults.font);
    }
}

TEST_F(display_q400_resources, MapSymbolsAndColours)
{
    display_q400 display;
    // The symbol names below match the copies the fixture made, including the VOR loaded as
    // symbol_vortac_0.
    display.LoadResources(zvstring());
    const struct
    {
        int32 index;
        const char* name;
    } symbols[] = {
        {display_moving_map::kSymbolVOR, "symbol_vortac_0"},
        {display_moving_map::kSymbolNDB, "symbol_triangle"},
        {display_moving_map::kSymbolAirport, "symbol_cross_circle"},
        {display_moving_map::kSymbolWaypoint, "symbol_waypoint"},
        {display_moving_map::kSymbolRouteWaypoint, "symbol_route_waypoint"},
    };
    for (const auto& s : symbols)
        EXPECT_EQ(NameOf(display.moving_map.symbols[s.index]), s.name) << s.index;

    // The VOR, NDB and airport share blue. The route and both kinds of waypoint use white. The
    // active leg and the next waypoint use pink_b.
    const struct
    {
        int32 index;
        const float32* colour;
    } colours[] = {
        {display_moving_map::kColourVOR, q400_blue},
        {display_moving_map::kColourNDB, q400_blue},
        {display_moving_map::kColourAirport, q400_blue},
        {display_moving_map::kColourRoute, q400_white},
        {display_moving_map::kColourRouteWaypoint, q400_white},
        {display_moving_map::kColourWaypoint, q400_white},
        {display_moving_map::kColourActiveLeg, q400_pink_b},
        {display_moving_map::kColourNextWaypoint, q400_pink_b},
    };
    for (const auto& c : colours)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(display.moving_map.colours[c.index][i], c.colour[i]) << c.index;
    // Loading resources leaves the map's navigation pointer null.
    EXPECT_EQ(display.moving_map.navigation, nullptr);
}

// Each screen, and each walked system page of screen 7, must draw its later frames without
// allocating. The inputs give the menu, fuel and door walks values to store.
TEST_F(display_q400_resources, ScreensAfterTheFirstFrameAllocateNothing)
{
    display_q400 display;
    display.LoadResources(zvstring());
    AddConstantInputs(display, {{"MenuNumber", 1}, {"FuelTank1Quantity", 500}, {"PAXDoorAftClosed", 1}});
    for (int32 number : {0, 5, 7})
    {
        SCOPED_TRACE(number);
        display.RenderFunctionNumber = number;
        ExpectLaterFramesAllocateNothing(display, *painter);
    }
    // Screen 7 is still selected from the loop above, so only the system page changes between
    // these two runs.
    for (float64 page : {2.0, 3.0})
    {
        SCOPED_TRACE(page);
        display.InputMFDSystemPage.SetConstant(page);
        ExpectLaterFramesAllocateNothing(display, *painter);
    }
}
}  // namespace
