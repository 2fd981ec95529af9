#pragma once
// What the Q400 display suites share: inputs bound to constants by name, a recording of one
// screen, colour checks, and the check that a screen, once drawn, draws again without allocating.
#include "display_recorder.h"
#include "displays/q400/display_q400.h"
#include "foundation/zvmemory.h"
#include "paint/zvgraphics_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace q400_display_test
{
struct named_value
{
    const char* name;
    float64 value;
};

inline uint64 Hash(const char* name) { return zvstring_literal(name, uint32(std::strlen(name))).hash; }

// Appends an input of that name bound to the value; returns it for a text to be bound as well.
inline graphics_animation_display_input& AddConstantInput(zvslist<graphics_animation_display_input>& inputs,
                                                          const char* name, float64 value)
{
    graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(inputs);
    input.Name.hash = Hash(name);
    input.Input.SetConstant(value);
    return input;
}

inline graphics_animation_display_input& AddConstantInput(display_q400& display, const char* name, float64 value)
{
    return AddConstantInput(display.Inputs, name, value);
}

// Binds the input of that name to the value, appending it when the display has none yet.
inline void SetConstantInput(display_q400& display, const char* name, float64 value)
{
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == Hash(name))
        {
            input.Input.SetConstant(value);
            return;
        }
    AddConstantInput(display, name, value);
}

inline void AddConstantInputs(display_q400& display, std::initializer_list<named_value> inputs)
{
    for (const named_value& input : inputs)
        AddConstantInput(display, input.name, input.value);
}

inline std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(*c));
    return result;
}

inline void ExpectColour(const display_op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(op.colour[i], rgba[i]) << op.name << " component " << i;
}

inline std::vector<display_op> Named(const std::vector<display_op>& ops, const char* name)
{
    std::vector<display_op> found;
    for (const display_op& op : ops)
        if (op.name == name)
            found.push_back(op);
    return found;
}

// Every text operation (Text, TextStyled, TextLines) of that string.
inline std::vector<const display_op*> FindTexts(const std::vector<display_op>& ops, const char* text)
{
    std::vector<const display_op*> found;
    const std::u16string wanted = U(text);
    for (const display_op& op : ops)
        if ((op.name == "Text" || op.name == "TextStyled" || op.name == "TextLines") && op.text == wanted)
            found.push_back(&op);
    return found;
}

// The first text operation of that string, or null.
inline const display_op* FindText(const std::vector<display_op>& ops, const char* text)
{
    const std::vector<const display_op*> found = FindTexts(ops, text);
    return found.empty() ? nullptr : found.front();
}

// The display's screen on the recording painter.
inline std::vector<display_op> Record(display_q400& display, int32 screen)
{
    display.RenderFunctionNumber = screen;
    display_recorder recorder;
    display.PaintScreen(recorder);
    return recorder.ops;
}

// The canvas of that size and the background fill of all of it, as the first two operations.
inline void ExpectCanvas(const std::vector<display_op>& ops, float32 width, float32 height)
{
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[0].name, "SetCanvasSize");
    EXPECT_EQ(ops[0].values, (std::vector<float32>{width, height}));
    EXPECT_EQ(ops[1].name, "FillRect");
    EXPECT_EQ(ops[1].values, (std::vector<float32>{0, 0, width, height}));
    ExpectColour(ops[1], q400_background);
}

// The first frame may allocate (glyphs, buffers); every later frame of the same screen must not,
// and each leaves the painter's stack empty.
inline void ExpectLaterFramesAllocateNothing(display_q400& display, zvpaint& painter)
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
}  // namespace q400_display_test
