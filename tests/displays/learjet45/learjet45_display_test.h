#pragma once
// What the Learjet 45 display suites share: inputs bound to constants by name, and the check that
// a screen, once drawn, draws again without allocating.
#include "displays/learjet45/display_learjet45.h"
#include "foundation/zvmemory.h"
#include "paint/zvgraphics_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace learjet45_display_test
{
struct named_value
{
    const char* name;
    float64 value;
};

inline std::u16string U(const char* text)
{
    std::u16string result;
    for (const char* c = text; *c; ++c)
        result.push_back(char16_t(*c));
    return result;
}

template <typename Op>
void ExpectColour(const Op& op, const float32 (&rgba)[4])
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(op.colour[i], rgba[i]) << op.name << " component " << i;
}

inline uint64 HashOf(const char* name) { return zvstring_literal(name, uint32(std::strlen(name))).hash; }

// Appends an input of that name bound to the value; returns it for a text to be bound as well.
inline graphics_animation_display_input& AddConstantInput(display_learjet45& display, const char* name,
                                                          float64 value)
{
    graphics_animation_display_input& input = *graphics_animation_display_input::AppendToList(display.Inputs);
    input.Name.hash = HashOf(name);
    input.Input.SetConstant(value);
    return input;
}

// Binds the input of that name to the value, appending it when the display has none yet.
inline void SetConstantInput(display_learjet45& display, const char* name, float64 value)
{
    const uint64 hash = HashOf(name);
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == hash)
        {
            input.Input.SetConstant(value);
            return;
        }
    AddConstantInput(display, name, value);
}

// Binds the input of that name to a text (and its number to 0).
inline void SetTextInput(display_learjet45& display, const char* name, const char* text)
{
    SetConstantInput(display, name, 0);
    const uint64 hash = HashOf(name);
    for (graphics_animation_display_input& input : display.Inputs)
        if (input.Name.hash == hash)
            input.InputText.SetConstant(zvstring(text));
}

inline void AddConstantInputs(display_learjet45& display, std::initializer_list<named_value> inputs)
{
    for (const named_value& input : inputs)
        AddConstantInput(display, input.name, input.value);
}

// The first frame may allocate (glyphs, buffers); every later frame of the same screen must not,
// and each leaves the painter's stack empty.
inline void ExpectLaterFramesAllocateNothing(display_learjet45& display, zvpaint& painter)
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
}  // namespace learjet45_display_test
