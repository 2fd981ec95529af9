#pragma once
// What the display classes' test suites share: inputs of any display's `Inputs` list bound to
// constants by name, a test's byte text as the recording painter keeps texts, and the check that a
// screen, once drawn, draws again without allocating.
#include "display_recorder.h"
#include "foundation/zvmemory.h"
#include "foundation/zvstring.h"
#include "foundation/zvstringhash.h"
#include "paint/display_input.h"
#include "paint/graphics.h"
#include "paint/zvgraphics_render.h"
#include "paint/zvpaint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

namespace display_inputs
{
struct named_value
{
    const char* name;
    float64 value;
};

inline uint64 NameHash(const char* name) { return zvstring_literal(name, uint32(std::strlen(name))).hash; }

// Appends an input of that name bound to the value; returns it for a text to be bound as well.
template <typename D>
graphics_animation_display_input& AddConstantInput(D& display, const char* name, float64 value)
{
    graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(display.Inputs);
    input.Name.hash = NameHash(name);
    input.Input.SetConstant(value);
    return input;
}

// Binds the first input of that name to the value, appending one when the display has none yet.
template <typename D>
graphics_animation_display_input& SetConstantInput(D& display, const char* name, float64 value)
{
    const uint64 hash = NameHash(name);
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == hash)
        {
            input.Input.SetConstant(value);
            return input;
        }
    return AddConstantInput(display, name, value);
}

// Binds the input of that name to a text (and its number to 0); every input of that name takes it.
template <typename D>
void SetTextInput(D& display, const char* name, const char* text)
{
    SetConstantInput(display, name, 0);
    const uint64 hash = NameHash(name);
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == hash)
            input.InputText.SetConstant(zvstring(text));
}

template <typename D>
void AddConstantInputs(D& display, std::initializer_list<named_value> inputs)
{
    for (const named_value& input : inputs)
        AddConstantInput(display, input.name, input.value);
}

template <typename D>
void SetConstantInputs(D& display, std::initializer_list<named_value> inputs)
{
    for (const named_value& input : inputs)
        SetConstantInput(display, input.name, input.value);
}

// Each byte one unit, as the painter's texts hold the single-byte characters (0xB0 the degree sign).
inline std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(static_cast<unsigned char>(*c)));
    return result;
}

// The first frame may allocate (glyphs, buffers); every later frame of the same screen must not,
// and each leaves the painter's stack empty.
template <typename D>
void ExpectLaterFramesAllocateNothing(D& display, zvpaint& painter)
{
    zvgraphics_render context;
    context.paint = &painter;
    display.Render(context);
    painter.Flush();
    const uint32 before = zvmemory::AllocationCount();
    display.Render(context);
    EXPECT_EQ(zvmemory::AllocationCount(), before);
    painter.Flush();
    EXPECT_EQ(painter.GetStackCount(), 0);
}
// Every push of a recording has its pop, no pop comes before its push, and the pushes never stand
// deeper than the painter's 16 stored states.
inline void ExpectBalancedPushes(const std::vector<display_op>& ops)
{
    int depth = 0;
    int deepest = 0;
    for (const display_op& op : ops)
    {
        if (op.name.rfind("Push", 0) == 0)
            deepest = std::max(deepest, ++depth);
        else if (op.name == "Pop")
        {
            --depth;
            ASSERT_GE(depth, 0) << "a pop without its push";
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_LE(deepest, 16);
}

// A property a display type registers: its name, its kind's type name and its flags.
struct registered_property
{
    const char* name;
    const char* type;
    uint32 flags;
};

// The display type is made by its name below graphics, has the name's hash for its id and registers
// exactly these properties in this order.
template <typename D>
void ExpectRegisteredByName(const char* name, std::initializer_list<registered_property> properties)
{
    zvtypeinfo* type = D::StaticTypeInfo();
    const zvtyped_pointer made = graphics::StaticTypeInfo()->CreateObjectByName(zvstring(name));
    ASSERT_EQ(made.type, type) << name;
    std::unique_ptr<graphics> object(static_cast<graphics*>(made.object));
    EXPECT_EQ(object->GetTypeInfo(), type);
    EXPECT_TRUE(type->IsA(graphics::StaticTypeInfo()));
    EXPECT_EQ(type->id, NameHash(name));
    ASSERT_EQ(type->properties.count, int64(properties.size()));
    int32 i = 0;
    for (const registered_property& expected : properties)
    {
        zv2propertyinfo* property = type->properties[i++];
        std::string registered;
        for (const char* c = property->name.text; c && *c; ++c)
            registered.push_back(*c);
        EXPECT_EQ(registered, expected.name);
        const zvstring kind = property->GetTypeName();
        std::string kind_name;
        for (int64 k = 0; k < kind.Length(); ++k)
            kind_name.push_back(char(kind[k]));
        EXPECT_EQ(kind_name, expected.type) << expected.name;
        EXPECT_EQ(property->flags, expected.flags) << expected.name;
    }
}

// The texts with a digit that a frame draws where the ordinary frame does not draw that text: the
// readings a frame with an input without a value shows although it should not.
inline std::vector<std::string> NewDigitTexts(const std::vector<display_op>& ordinary,
                                              const std::vector<display_op>& frame)
{
    std::vector<std::string> found;
    for (const display_op& op : frame)
    {
        if (op.text.empty() || op.values.size() < 2 ||
            std::none_of(op.text.begin(), op.text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
            continue;
        const bool drawn = std::any_of(ordinary.begin(), ordinary.end(), [&](const display_op& o) {
            return o.text == op.text && o.values.size() >= 2 && o.values[0] == op.values[0] &&
                   o.values[1] == op.values[1];
        });
        if (!drawn)
            found.push_back(std::string(op.text.begin(), op.text.end()));
    }
    return found;
}

// The texts of a frame with a run of eight digits or more: a number formed from a saturated
// integer (2147483647, 21474836, 10737418235 ...) has one, a readout held at its scale's end not.
// Such a number reads the same for a huge value and a four times larger one, where a value printed
// with its decimals does not: a check compares the two frames' sets.
inline std::set<std::u16string> LongNumbers(const std::vector<display_op>& frame)
{
    std::set<std::u16string> found;
    for (const display_op& op : frame)
    {
        int run = 0;
        for (const char16_t c : op.text)
            if ((run = c >= u'0' && c <= u'9' ? run + 1 : 0) >= 8)
                found.insert(op.text);
    }
    return found;
}

// The long numbers that a frame shows alike with one number or integer input at 1e20 and at 4e20
// (and at their negatives): numbers formed from a saturated integer. frame(name, value) paints the
// frame with that input at that value; each text found is given as "<input> <sign>: <text>".
template <typename Names, typename Frame>
std::vector<std::string> SaturatedLongNumbers(const Names& inputs, Frame&& frame)
{
    std::vector<std::string> found;
    for (const auto& input : inputs)
    {
        if (input.kind != decltype(input.kind)::number && input.kind != decltype(input.kind)::integer)
            continue;
        for (const float64 sign : {1.0, -1.0})
        {
            const std::set<std::u16string> larger = LongNumbers(frame(input.name, sign * 4e20));
            for (const std::u16string& text : LongNumbers(frame(input.name, sign * 1e20)))
                if (larger.count(text) != 0)
                    found.push_back(std::string(input.name) + (sign > 0 ? " +: " : " -: ") +
                                    std::string(text.begin(), text.end()));
        }
    }
    return found;
}

// What a painted display answers as a graphics object: never visible in the scene, no bounding
// sphere, nothing to prepare, no sort offset or texture name, and one painted render item of its
// own without geometry.
inline void ExpectPaintedGraphicsObject(graphics& display)
{
    EXPECT_FALSE(display.IsVisible(nullptr, nullptr, true));
    zvxglsphere sphere;
    EXPECT_FALSE(display.GetBoundingSphere(sphere));
    EXPECT_TRUE(display.PrepareDraw(nullptr, nullptr, 0));
    EXPECT_EQ(display.GetSortOffset(nullptr), 0);
    EXPECT_TRUE(display.GetTextureName().IsEmpty());
    zvslist<graphics_render_item> items;
    display.AddRenderItems(items);
    ASSERT_EQ(items.count, 1);
    EXPECT_EQ(items[0].object, &display);
    EXPECT_EQ(items[0].geometry, nullptr);
    EXPECT_EQ(items[0].kind, graphics_render_item::kPainted);
}
// Each number or integer input the class reads at a huge value (beyond the int32 range) in turn,
// the others at 1, on every screen: the texts that print a saturated integer, as
// "<screen> <input> <value>: <text>". A readout of such a value shows nothing or a value held to its
// element's own limit, never the int32 limit.
template <typename D>
std::vector<std::string> SaturatedReadouts(int32 screens)
{
    std::vector<std::string> found;
    const auto names = D::InputNames();
    for (int32 screen = 0; screen < screens; ++screen)
        for (const auto& input : names)
        {
            if (input.kind != decltype(input.kind)::number && input.kind != decltype(input.kind)::integer)
                continue;
            for (const float64 value : {1e30, -1e30})
            {
                std::unique_ptr<D> display = std::make_unique<D>();
                for (const auto& other : names)
                    SetConstantInput(*display, other.name, 1);
                SetConstantInput(*display, input.name, value);
                display->RenderFunctionNumber = screen;
                display_recorder recorder;
                display->PaintScreen(recorder);
                for (const display_op& op : recorder.ops)
                {
                    const std::string text(op.text.begin(), op.text.end());
                    if (text.find("2147483647") != std::string::npos || text.find("2147483648") != std::string::npos)
                        found.push_back(std::to_string(screen) + " " + input.name + " " + std::to_string(value) + ": " +
                                        text);
                }
            }
        }
    return found;
}
}  // namespace display_inputs
