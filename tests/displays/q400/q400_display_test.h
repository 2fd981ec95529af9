#pragma once
// What the Q400 display suites share: inputs bound to constants by name, a recording of one
// screen, colour checks, and the check that a screen, once drawn, draws again without allocating.
#include "../display_inputs.h"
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
inline uint64 Hash(const char* name) { return display_inputs::NameHash(name); }

// Appends an input of that name bound to the value; returns it for a text to be bound as well.
inline graphics_animation_display_input& AddConstantInput(zvslist<graphics_animation_display_input>& inputs,
                                                          const char* name, float64 value)
{
    graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(inputs);
    input.Name.hash = Hash(name);
    input.Input.SetConstant(value);
    return input;
}

using display_inputs::AddConstantInput;
using display_inputs::AddConstantInputs;
using display_inputs::named_value;
using display_inputs::SetConstantInput;
using display_inputs::U;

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

using display_inputs::ExpectLaterFramesAllocateNothing;
}  // namespace q400_display_test
